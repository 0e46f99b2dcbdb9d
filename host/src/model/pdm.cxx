#include <kvhost/model/pdm.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/model/assembly.hxx>

#include <algorithm>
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
    if (!number || !*number || kvhost::assembly::ServerRevisions(number).empty()) return NULL_TAG;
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
    const std::vector<tag_t>* f = Folder(folder);
    return f ? *f : std::vector<tag_t>();
}

int KVMGR_add_to_folder(tag_t part, tag_t folder) {
    std::vector<tag_t>* f = Folder(folder);
    if (!f || KVMGR_list_part_revisions(part).empty() || std::find(f->begin(), f->end(), part) != f->end()) return 1;
    f->push_back(part);
    return 0;
}

int PDI_remove_from_container(tag_t folder, tag_t part) {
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
tag_t AddFolder(const std::string&) {
    S().folders.emplace_back();
    return kFirstFolderTag + static_cast<tag_t>(S().folders.size() - 1);
}
void Reset() { S() = State(); }
}  // namespace kvhost::pdm
