// The interface of the companion design-side library ("libtessalor_des"), looked
// up by its type name on every use: the library may come and go with the session.
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/reuse/designlib.hxx>

inline constexpr const char* KRUNAV_DESIGN_LIBRARY = kvhost::designlib::kLibrary;
inline constexpr const char* KRUNAV_DESIGN_UTILS_TYPE = kvhost::designlib::kInterfaceType;

// The design library's interface when it is loaded, else null.
TESSALORDesignUtils* KRUNAV__ask_design_utils();

// Edits the component occurrence as a reusable component through the design
// library; nothing without it (krunav_pulldown.hxx).
void KRUNAV_edit_kru_comp(tag_t occurrence);
