#include <kvhost/model/pdmsymbols.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/pdm.hxx>
#include <kvhost/reuse/kruutils.hxx>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

namespace {

struct State {
    std::set<tag_t> readOnly;
    std::set<std::string> failing;
    std::map<std::string, std::string> images;
    std::vector<std::string> deletedAppdata;
    int allowedErrors = 0;
};
State& S() {
    static State s;
    return s;
}
bool Fails(const std::string& operation) { return S().failing.erase(operation) > 0; }

constexpr const char* kFolderPrefix = "dxfolder:";
constexpr const char* kItemPrefix = "dxitem:";

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

std::string KRU_DX_get_UID_from_tag(tag_t object) {
    if (kvhost::pdm::FolderExists(object)) return kFolderPrefix + std::to_string(object);
    const std::string id = KRU_DX_ask_item_id(object);
    return id.empty() ? std::string() : kItemPrefix + id;
}

tag_t KRU_DX_get_tag_from_UID(const std::string& uid) {
    if (StartsWith(uid, kFolderPrefix)) {
        try {
            const tag_t t = static_cast<tag_t>(std::stoul(uid.substr(std::char_traits<char>::length(kFolderPrefix))));
            return kvhost::pdm::FolderExists(t) ? t : NULL_TAG;
        } catch (const std::exception&) {
            return NULL_TAG;
        }
    }
    if (StartsWith(uid, kItemPrefix))
        return KVMGR_ask_part_tag(uid.substr(std::char_traits<char>::length(kItemPrefix)).c_str());
    return NULL_TAG;
}

std::string KRU_DX_ask_folder_path_object(const std::string& path) {
    const std::string uid = KRU_AskUidOfFolderPath(ZEV::UString(path)).str();
    if (!uid.empty()) return uid;
    const tag_t folder = KVMGR__locate_container(path.c_str());
    return folder ? KRU_DX_get_UID_from_tag(folder) : std::string();
}

std::vector<tag_t> KRU_DX_list_folder_contents(const std::string& folderUid) {
    const tag_t folder = KRU_DX_get_tag_from_UID(folderUid);
    if (!kvhost::pdm::FolderExists(folder)) return {};
    std::vector<tag_t> out = kvhost::pdm::ChildFolders(folder);
    for (tag_t part : KVMGR_list_folder_contents(folder)) out.push_back(part);
    return out;
}

bool KRU_DX_is_object_folder(tag_t object) { return kvhost::pdm::FolderExists(object); }

std::string KRU_DX_ask_folder_name(const std::string& folderUid) {
    return kvhost::pdm::FolderName(KRU_DX_get_tag_from_UID(folderUid));
}

std::string KRU_DX_ask_item_id(tag_t item) { return kvhost::pdm::PartNumber(item); }

std::string KRU_DX_ask_configured_revision(tag_t item) {
    const std::string id = KRU_DX_ask_item_id(item);
    if (id.empty()) return {};
    std::vector<std::string> revisions = kvhost::assembly::ServerRevisions(id);
    std::sort(revisions.begin(), revisions.end());
    return revisions.empty() ? std::string() : revisions.back();
}

std::string KRU_DX_encode_part_filename(const char* itemId, const char* revisionId, const char*, const char*) {
    if (!itemId || !*itemId || !revisionId || !*revisionId) return {};
    return KVMGR_encode_part_filename(itemId, revisionId, "", "");
}

std::string KRU_DX_convert_name_to_cli(const std::string& name) { return KVMGR_convert_name_to_cli(name.c_str()).str(); }

std::string KRU_DX_ask_local_part_file(const std::string& name) {
    return kvhost::assembly::ServerPartFile(KVMGR_decode_cli_part_file(name));
}

std::string KRU_DX_export_image_dataset(const std::string& name, const std::string& directory) {
    auto it = S().images.find(KVMGR_decode_cli_part_file(name));
    if (it == S().images.end() || directory.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    const std::filesystem::path to =
        std::filesystem::path(directory) / std::filesystem::path(it->second).filename();
    std::filesystem::copy_file(it->second, to, std::filesystem::copy_options::overwrite_existing, ec);
    return ec ? std::string() : to.string();
}

int PDI_create_container(const char* name, const char*, tag_t* container) {
    if (container) *container = NULL_TAG;
    if (!name || !*name || Fails("create")) return 1;
    const tag_t made = kvhost::pdm::AddFolder(name);
    if (container) *container = made;
    return 0;
}

int PDI_delete_container(tag_t container) {
    if (Fails("delete")) return 1;
    return kvhost::pdm::DeleteFolder(container) ? 0 : 1;
}

void PDI_allow_all_errors() { ++S().allowedErrors; }

int KVMGR__c2c_add_to_container(tag_t parent, tag_t child, int) {
    if (Fails("add")) return 1;
    if (S().readOnly.count(parent)) return 1;
    return kvhost::pdm::SetFolderParent(child, parent) ? 0 : 1;
}

int KVMGR__c2c_set_model_name(tag_t object, const char* name) {
    if (!name || Fails("rename") || S().readOnly.count(object)) return 1;
    return kvhost::pdm::RenameFolder(object, name) ? 0 : 1;
}

int KVMGR_pdi_ask_model_object_access(tag_t object, int* bits) {
    if (bits) *bits = 0;
    if (!kvhost::pdm::FolderExists(object) && KRU_DX_ask_item_id(object).empty()) return 1;
    if (bits) *bits = S().readOnly.count(object) ? 4 : 6;
    return 0;
}

int KVMGR_ask_default_container(tag_t* container) {
    if (container) *container = kvhost::pdm::DefaultContainer();
    return 0;
}

std::string KVMGR_decode_cli_part_file(const std::string& cli) { return cli; }

int KVMGR_delete_appdata(const std::string& name) {
    if (name.empty()) return 1;
    S().deletedAppdata.push_back(name);
    return 0;
}

namespace kvhost::pdmsymbols {
void SetReadOnly(tag_t object, bool readOnly) {
    if (readOnly)
        S().readOnly.insert(object);
    else
        S().readOnly.erase(object);
}
void FailNext(const std::string& operation) { S().failing.insert(operation); }
void SetImage(const std::string& name, const std::string& file) { S().images[name] = file; }
std::vector<std::string> DeletedAppdata() { return S().deletedAppdata; }
int AllowedErrors() { return S().allowedErrors; }
void Reset() { S() = State(); }
}  // namespace kvhost::pdmsymbols
