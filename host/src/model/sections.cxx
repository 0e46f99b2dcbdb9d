#include <kvhost/model/sections.hxx>

#include <kvhost/core/session.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/model/partfile.hxx>

namespace {
struct State {
    bool modelingView = true;
};
State& S() {
    static auto* s = new State;
    return *s;
}
constexpr tag_t kWorkView = 1;

}  // namespace

tag_t KRU_ask_2D_part_of_filename(const char* file, int native) { return KRU_ask_part_of_filename_new(file, native); }

bool KRU_check_spreadsheet_exists(const char* file, std::string* name) {
    if (name) name->clear();
    if (!file || !*file) return false;
    const std::string base = CFI_remove_extension(file, CFI_TYPE_PART);
    for (int type : {CFI_TYPE_XLS, CFI_TYPE_XLSX, CFI_TYPE_XLSM}) {
        std::string candidate;
        if (CFI_add_extension(base.c_str(), type, &candidate) != 0 || !CFI_is_file(candidate.c_str())) continue;
        if (name) *name = candidate;
        return true;
    }
    return false;
}

bool PART_is_modified(tag_t part) {
    const kvhost::assembly::LoadedPart* p = kvhost::assembly::Find(part);
    if (!p) return false;
    kvhost::part::PartFile onDisk;
    std::string error;
    if (!kvhost::part::Read(p->file, &onDisk, &error)) return true;   // nothing saved holds it
    return kvhost::part::Serialize(onDisk) != kvhost::part::Serialize(p->data);
}

bool kvUImenuBarInState(int state) { return smUIinState(MB_ask_main_menubar(), state); }
tag_t DSS_VIEW_ask_work_view() { return kWorkView; }
bool VIEW_is_modeling_type(tag_t view) { return view == kWorkView && S().modelingView; }


namespace kvhost::sections {
void SetWorkViewModeling(bool modeling) { S().modelingView = modeling; }
void Reset() { S() = State{}; }
}  // namespace kvhost::sections
