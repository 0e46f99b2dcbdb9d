#include <kvhost/model/partload.hxx>

#include <kvhost/core/user.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assembly.hxx>

namespace {
bool g_designInContext = true;
}

int PART_ask_load_status(const char* file) {
    if (!file || !*file) return 0;
    int status = 0;
    if (kvhost::assembly::FindLoaded(file) != NULL_TAG) status |= PART_LOAD_STATUS_LOADED;
    if (CFI_is_file(file)) status |= PART_LOAD_STATUS_ON_DISK;
    return status;
}

tag_t PART_ask_part_of_filename(const char* file) { return file ? kvhost::assembly::FindLoaded(file) : NULL_TAG; }

tag_t PART_load(const char* file, int, PART_load_status_s* status) {
    std::string error;
    const tag_t part = file ? kvhost::assembly::LoadPart(file, &error) : NULL_TAG;
    if (!part && status) {
        status->files.push_back(file ? file : "");
        status->errors.push_back(error.empty() ? "cannot be loaded" : error);
    }
    return part;
}

void PART_process_load_status(const PART_load_status_s* status) {
    if (!status || status->files.empty()) return;
    std::string text;
    for (std::size_t i = 0; i < status->files.size(); ++i)
        text += (i ? "\n" : "") + status->files[i] + ": " + status->errors[i];
    UI_error_box("Load Part", text.c_str());
}

void PART_free_load_status(PART_load_status_s* status) {
    if (!status) return;
    status->files.clear();
    status->errors.clear();
}

int ASSY_design_in_context_ok() { return g_designInContext ? 1 : 0; }

namespace ZEV::Part::Context {
unsigned int GetCoreWorkPartTag() { return CONTEXT_ask_work_part(); }
}  // namespace ZEV::Part::Context

namespace kvhost::partload {
void SetDesignInContextOk(bool ok) { g_designInContext = ok; }
void Reset() { g_designInContext = true; }
}  // namespace kvhost::partload
