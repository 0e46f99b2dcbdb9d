// Loading a part by file for the host's Replace Component command: the load
// status of a file, the load with its problems reported, and whether design in
// context (editing a component in place) is possible now.
#pragma once
#include <kvhost/core/om.hxx>

#include <string>
#include <vector>

// Bits of PART_ask_load_status.
enum : int {
    PART_LOAD_STATUS_LOADED = 1,    // a part is loaded from the file
    PART_LOAD_STATUS_ON_DISK = 2,   // the file exists
};
// The file's load status: a mask of the bits above (0: no such file, not loaded).
int PART_ask_load_status(const char* file);
// The part loaded from the file; 0 when none is.
tag_t PART_ask_part_of_filename(const char* file);

// The problems of a load, one per file that could not be loaded.
struct PART_load_status_s {
    std::vector<std::string> files;
    std::vector<std::string> errors;
};
// Loads the part file (option 0: the part alone); 0 with the problem in *status.
tag_t PART_load(const char* file, int option, PART_load_status_s* status);
// Tells the user of the problems of a load (an error box "Load Part"); nothing for none.
void PART_process_load_status(const PART_load_status_s* status);
void PART_free_load_status(PART_load_status_s* status);

// 1 when design in context is possible now, else 0 (a test refuses it).
int ASSY_design_in_context_ok();

namespace ZEV::Part::Context {
// The work part of the core session; 0 without one.
unsigned int GetCoreWorkPartTag();
}  // namespace ZEV::Part::Context

namespace kvhost::partload {
void SetDesignInContextOk(bool ok);
void Reset();
}  // namespace kvhost::partload
