// What the 2D-section and beam-section templates ask of the host: the 2D part of a
// library file and its spreadsheet, unsaved changes of a loaded part, the work view
// and the menu bar's states. (Simulation parts: model/physmat.hxx.)
#pragma once
#include <kvhost/core/om.hxx>

#include <string>

// The 2D part of a library file: the part loaded from it (loaded when needed and
// then remembered as opened by the library, as KRU_ask_part_of_filename_new does);
// 0 when there is none. A file that is there but no readable part throws.
tag_t KRU_ask_2D_part_of_filename(const char* file, int native);
// Whether a spreadsheet of the part lies beside it: the part's base name with the
// extension of a spreadsheet file type (".xls", ".xlsx", ".xlsm", in that order);
// *name is that file.
bool KRU_check_spreadsheet_exists(const char* file, std::string* name);
// Whether the loaded part holds changes its file does not (not saved since); false
// for anything that is no loaded part.
bool PART_is_modified(tag_t part);

// The main menu bar is in the state.
bool kvUImenuBarInState(int state);
// The work view (one per session in the stand-in) and whether a view is a
// modelling view (true unless a test says otherwise).
tag_t DSS_VIEW_ask_work_view();
bool VIEW_is_modeling_type(tag_t view);

namespace kvhost::sections {
void SetWorkViewModeling(bool modeling);
void Reset();
}  // namespace kvhost::sections
