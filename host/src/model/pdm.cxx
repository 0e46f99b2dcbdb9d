#include <kvhost/model/pdm.hxx>
#include <kvhost/model/dbobject.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/model/pdmsymbols.hxx>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>

namespace {
constexpr tag_t kFirstServerTag = 0x50000000;

struct State {
    std::vector<std::string> numbers;   // part tag - kFirstServerTag: index
    std::set<std::string> readOnly;
    std::map<std::string, std::string> foreign;
    std::set<std::string> throwOn;
    std::vector<std::vector<tag_t>> folders;   // folder tag - kFirstServerTag - 0x08000000: index
    struct FolderInfo {
        std::string name, owner;
        tag_t parent = NULL_TAG;
    };
    std::vector<FolderInfo> folderInfo;   // parallel to folders
    tag_t defaultContainer = NULL_TAG;
    struct Krx {
        std::string displayName, xml;
    };
    std::map<std::string, Krx> krx;   // by server name
    bool failNextExport = false;
    struct Dataset {
        std::string number, revision, type, name, referenceType, file;
    };
    std::vector<Dataset> datasets;   // dataset tag - kFirstDatasetTag: index
};
State& S() {
    static auto* s = new State;
    return *s;
}
constexpr tag_t kFirstFolderTag = kFirstServerTag + 0x08000000;
constexpr tag_t kFirstDatasetTag = kFirstServerTag + 0x0C000000;

const State::Dataset* DatasetOf(tag_t tag) {
    if (tag < kFirstDatasetTag) return nullptr;
    const std::size_t i = tag - kFirstDatasetTag;
    return i < S().datasets.size() ? &S().datasets[i] : nullptr;
}

std::vector<tag_t>* Folder(tag_t folder) {
    if (folder < kFirstFolderTag) return nullptr;
    const std::size_t i = folder - kFirstFolderTag;
    return i < S().folders.size() ? &S().folders[i] : nullptr;
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = text.find('/', start);
        out.push_back(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) return out;
        start = slash + 1;
    }
}
}  // namespace

bool KVMGR_decode_part_filename(const char* partName, std::string* number, std::string* revision,
                                std::string* fileType, std::string* fileName) {
    for (std::string* s : {number, revision, fileType, fileName})
        if (s) s->clear();
    if (!partName || !*partName) return false;
    const std::string name(partName);
    if (name.size() > KVMGR_MAX_PART_NAME) {
        ERROR_lprintf("KVMGR: part name of %zu bytes is too long\n", name.size());
        return false;
    }
    std::vector<std::string> f = Split(name);
    if (f.size() == 5 && f[0] == "@DX") f.erase(f.begin());
    else if (f.size() != 2) return false;
    if (f[0].empty()) return false;
    if (number) *number = f[0];
    if (revision) *revision = f[1];
    if (f.size() == 4) {
        if (fileType) *fileType = f[2];
        if (fileName) *fileName = f[3];
    }
    return true;
}

std::string KVMGR_encode_part_filename(const char* number, const char* revision, const char*, const char*) {
    if (!number || !*number) return {};
    return std::string(number) + "/" + (revision ? revision : "");
}

tag_t KVMGR_ask_part_tag(const char* number) {
    if (!number || !*number) return NULL_TAG;
    // Items of the server's store (symbol folders hold those).
    if (kvhost::assembly::ServerRevisions(number).empty()) return kvhost::pdmsymbols::StoreItemTag(number);
    auto& n = S().numbers;
    auto it = std::find(n.begin(), n.end(), number);
    if (it == n.end()) it = n.insert(n.end(), number);
    return kFirstServerTag + static_cast<tag_t>(it - n.begin());
}

std::vector<std::string> KVMGR_list_part_revisions(tag_t part) {
    if (part < kFirstServerTag || part >= kFirstFolderTag) return {};
    const std::size_t i = part - kFirstServerTag;
    if (i >= S().numbers.size()) return {};
    return kvhost::assembly::ServerRevisions(S().numbers[i]);
}

bool KVMGR_is_part_rev_writable(const char* partName) {
    return partName && KVMGR_check_file_existence(partName) == 0 && !S().readOnly.count(partName);
}

std::string KVMGR_identify_master_or_foreign_dset(const char* partName, bool, bool* foreign) {
    if (foreign) *foreign = false;
    const std::string name = partName ? partName : "";
    if (S().throwOn.count(name)) throw std::runtime_error("the server could not identify the dataset of " + name);
    auto it = S().foreign.find(name);
    if (it == S().foreign.end()) return name;
    if (foreign) *foreign = true;
    return it->second;
}

std::vector<tag_t> KVMGR_list_folder_contents(tag_t folder) {
    if (kvhost::pdmsymbols::IsStoreTag(folder)) return kvhost::pdmsymbols::ContainerItems(folder);
    const std::vector<tag_t>* f = Folder(folder);
    return f ? *f : std::vector<tag_t>();
}

int KVMGR_add_to_folder(tag_t part, tag_t folder) {
    if (kvhost::pdmsymbols::IsStoreTag(folder)) return kvhost::pdmsymbols::AddItem(part, folder);
    std::vector<tag_t>* f = Folder(folder);
    if (!f || KVMGR_list_part_revisions(part).empty() || std::find(f->begin(), f->end(), part) != f->end()) return 1;
    f->push_back(part);
    return 0;
}

int PDI_remove_from_container(tag_t folder, tag_t part) {
    if (kvhost::pdmsymbols::IsStoreTag(folder)) return kvhost::pdmsymbols::RemoveItem(folder, part);
    std::vector<tag_t>* f = Folder(folder);
    auto it = f ? std::find(f->begin(), f->end(), part) : std::vector<tag_t>::iterator();
    if (!f || it == f->end()) return 1;
    f->erase(it);
    return 0;
}

int KVMGR_VQ_get_datasets_for_itemrev(const char* itemId, const char* revision, const char* relation,
                                      const char* datasetType, std::vector<tag_t>* datasets) {
    if (datasets) datasets->clear();
    if (!itemId || !revision || KVMGR_check_file_existence((std::string(itemId) + "/" + revision).c_str()) != 0)
        return 1;
    if (!relation || std::string(relation) != "Orva_specification" || !datasetType) return 0;
    for (std::size_t i = 0; i < S().datasets.size(); ++i) {
        const State::Dataset& d = S().datasets[i];
        if (d.number == itemId && d.revision == revision && d.type == datasetType && datasets)
            datasets->push_back(kFirstDatasetTag + static_cast<tag_t>(i));
    }
    return 0;
}

std::string KVMGR_VQ_ask_dataset_name(tag_t dataset) {
    const State::Dataset* d = DatasetOf(dataset);
    return d ? d->name : std::string();
}

int KVMGR_VQ_export_named_refs(tag_t dataset, const char* referenceType, const char* directory,
                               std::vector<std::string>* files) {
    if (files) files->clear();
    const State::Dataset* d = DatasetOf(dataset);
    if (!d || !referenceType || !directory || d->referenceType != referenceType) return 1;
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::path(directory) / std::filesystem::path(d->file).filename();
    std::filesystem::copy_file(d->file, target, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        ERROR_lprintf("Export of %s failed: %s\n", d->file.c_str(), ec.message().c_str());
        return 1;
    }
    if (files) files->push_back(target.string());
    return 0;
}

namespace {
std::string ServerNameOf(const char* name) {
    if (!name || !*name) return {};
    std::string decoded = name[0] == '@' ? KRU_DX_decode_cli_part_file(name).str() : std::string(name);
    std::string number, revision;
    if (!KVMGR_decode_part_filename(decoded.c_str(), &number, &revision, nullptr, nullptr)) return {};
    const std::string server = KVMGR_encode_part_filename(number.c_str(), revision.c_str(), nullptr, nullptr);
    return KVMGR_check_file_existence(server.c_str()) == 0 ? server : std::string();
}

std::string FileNameOf(std::string text) { return kvhost::pdm::ExportFileName(std::move(text)); }

bool IEquals(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

State::FolderInfo* InfoOf(tag_t folder) {
    if (folder < kFirstFolderTag) return nullptr;
    const std::size_t i = folder - kFirstFolderTag;
    return i < S().folderInfo.size() ? &S().folderInfo[i] : nullptr;
}

// The folders from the top down to the folder.
std::vector<tag_t> ChainOf(tag_t folder) {
    std::vector<tag_t> chain;
    for (tag_t f = folder; InfoOf(f) && chain.size() <= S().folderInfo.size(); f = InfoOf(f)->parent)
        chain.insert(chain.begin(), f);
    return chain;
}

std::string PathOf(tag_t folder) {
    std::string path;
    for (tag_t f : ChainOf(folder)) path += (path.empty() ? "" : ":") + InfoOf(f)->name;
    return path;
}
}  // namespace

bool KRU_ask_part_from_krx_dataset(const char* name, std::string* serverName) {
    const std::string server = ServerNameOf(name);
    if (serverName) *serverName = server;
    return !server.empty();
}

std::string KRU_ask_krx_dataset_display_name(const char* serverName) {
    const std::string name = serverName ? serverName : "";
    auto it = S().krx.find(name);
    if (it != S().krx.end() && !it->second.displayName.empty()) return it->second.displayName;
    return name.substr(0, name.find('/'));
}

bool KRU_ask_krx_dataset(const char* number, const char* revision) {
    if (!number || !revision) return false;
    return S().krx.count(KVMGR_encode_part_filename(number, revision, nullptr, nullptr)) != 0;
}

bool KRU_ask_exported_dataset(const char* serverName, bool, const char* type, const char* displayName,
                              std::string* file) {
    if (file) file->clear();
    auto it = serverName ? S().krx.find(serverName) : S().krx.end();
    if (!type || std::string(type) != "KRX") return false;
    // Parts of the store keep their descriptions as datasets there.
    if (it == S().krx.end())
        return serverName && kvhost::dbobject::ExportStoreDataset(serverName, type, displayName ? displayName : "", file);
    if (S().failNextExport) {
        S().failNextExport = false;
        ERROR_lprintf("Export of the KRX dataset of %s failed\n", serverName);
        return false;
    }
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(kvhost::settings::HomeDir()) / "export";
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path target =
        dir / (FileNameOf(displayName && *displayName ? displayName : it->second.displayName) + ".krx");
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << it->second.xml;
    if (!out.flush()) {
        ERROR_lprintf("Export of the KRX dataset of %s to %s failed\n", serverName, target.string().c_str());
        return false;
    }
    if (file) *file = target.string();
    return true;
}

tag_t KVMGR__locate_container(const char* path) {
    if (!path || !*path) return NULL_TAG;
    for (std::size_t i = 0; i < S().folderInfo.size(); ++i) {
        const tag_t tag = kFirstFolderTag + static_cast<tag_t>(i);
        if (IEquals(PathOf(tag), path)) return tag;
    }
    return NULL_TAG;
}

int KVMGR_set_default_container_details(tag_t folder) {
    if (folder != NULL_TAG && !InfoOf(folder)) return 1;
    S().defaultContainer = folder;
    return 0;
}

void KVMGR_ask_default_container_details(std::vector<std::string>* names, std::vector<tag_t>* tags) {
    if (names) names->clear();
    if (tags) tags->clear();
    for (tag_t f : ChainOf(S().defaultContainer)) {
        if (names) names->push_back(InfoOf(f)->name);
        if (tags) tags->push_back(f);
    }
}

std::string PDI_ask_object_owner(tag_t folder) {
    const State::FolderInfo* info = InfoOf(folder);
    return info ? info->owner : std::string();
}

int PDMUI_invoke_modal_dialog(const char* className) {
    if (!className || std::string(className) != "ZEV::PdmUI::UicompFolderSelect") {
        ERROR_lprintf("PDMUI: no modal dialog %s\n", className ? className : "(null)");
        return -1;
    }
    std::vector<std::string> names;
    KVMGR_ask_default_container_details(&names, nullptr);
    std::string current;
    for (const std::string& n : names) current += (current.empty() ? "" : ":") + n;
    const kvhost::user::Answer a =
        kvhost::user::Ask(className, kvhost::user::Kind::Dialog, "Select Folder", current);
    if (a.value == "cancel" || !a.answered) return -1;
    if (a.value == "ok") return -2;
    const tag_t chosen = KVMGR__locate_container(a.value.c_str());
    if (chosen == NULL_TAG) {
        ERROR_lprintf("Select Folder: no folder %s; cancelled\n", a.value.c_str());
        return -1;
    }
    KVMGR_set_default_container_details(chosen);
    return -2;
}

std::string KRU_format_file_name(const char* path) {
    return path ? std::filesystem::path(path).lexically_normal().string() : std::string();
}

namespace kvhost::pdm {
void AddSpecificationDataset(const std::string& number, const std::string& revision, const std::string& type,
                             const std::string& name, const std::string& referenceType, const std::string& file) {
    S().datasets.push_back({number, revision, type, name, referenceType, file});
}
void SetReadOnly(const std::string& partName, bool readOnly) {
    if (readOnly) S().readOnly.insert(partName);
    else S().readOnly.erase(partName);
}
void SetForeignDataset(const std::string& partName, const std::string& dataset) { S().foreign[partName] = dataset; }
void ThrowOnIdentify(const std::string& partName) { S().throwOn.insert(partName); }
tag_t AddFolder(const std::string& name, tag_t parent, const std::string& owner) {
    std::string who = owner;
    if (who.empty()) {
        const char* user = std::getenv("USER");
        who = user && *user ? user : "user";
    }
    S().folders.emplace_back();
    S().folderInfo.push_back({name, who, InfoOf(parent) ? parent : NULL_TAG});
    return kFirstFolderTag + static_cast<tag_t>(S().folders.size() - 1);
}
void SetKrxDataset(const std::string& serverName, const std::string& displayName, const std::string& xml) {
    S().krx[serverName] = {displayName, xml};
}
std::string KrxDataset(const std::string& serverName) {
    auto it = S().krx.find(serverName);
    return it == S().krx.end() ? std::string() : it->second.xml;
}
void FailNextExport() { S().failNextExport = true; }
bool FolderExists(tag_t folder) { return InfoOf(folder) != nullptr && !InfoOf(folder)->name.empty(); }
std::string FolderName(tag_t folder) { return InfoOf(folder) ? InfoOf(folder)->name : std::string(); }
tag_t FolderParent(tag_t folder) { return InfoOf(folder) ? InfoOf(folder)->parent : NULL_TAG; }
std::vector<tag_t> ChildFolders(tag_t folder) {
    std::vector<tag_t> out;
    for (std::size_t i = 0; i < S().folderInfo.size(); ++i)
        if (S().folderInfo[i].parent == folder && folder != NULL_TAG && !S().folderInfo[i].name.empty())
            out.push_back(kFirstFolderTag + static_cast<tag_t>(i));
    return out;
}
bool SetFolderParent(tag_t folder, tag_t parent) {
    if (!InfoOf(folder) || (parent && !InfoOf(parent)) || folder == parent) return false;
    InfoOf(folder)->parent = parent;
    return true;
}
bool RenameFolder(tag_t folder, const std::string& name) {
    if (!InfoOf(folder) || InfoOf(folder)->name.empty() || name.empty()) return false;
    InfoOf(folder)->name = name;
    return true;
}
// A deleted folder keeps its slot (tags stay unique) with an empty name; its
// sub-folders go with it.
bool DeleteFolder(tag_t folder) {
    if (!FolderExists(folder)) return false;
    for (tag_t child : ChildFolders(folder)) DeleteFolder(child);
    InfoOf(folder)->name.clear();
    InfoOf(folder)->parent = NULL_TAG;
    Folder(folder)->clear();
    if (S().defaultContainer == folder) S().defaultContainer = NULL_TAG;
    return true;
}
tag_t DefaultContainer() { return S().defaultContainer; }
std::string PartNumber(tag_t part) {
    if (part < kFirstServerTag || part >= kFirstFolderTag) return {};
    const std::size_t i = part - kFirstServerTag;
    return i < S().numbers.size() ? S().numbers[i] : std::string();
}
void Reset() { S() = State(); }
}  // namespace kvhost::pdm

namespace kvhost::pdm {
std::string ExportFileName(std::string text) {
    for (char& c : text)
        if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|' ||
            static_cast<unsigned char>(c) < 32)
            c = '_';
    if (text.empty() || text == "." || text == "..") text = "export";
    return text;
}
}  // namespace kvhost::pdm
