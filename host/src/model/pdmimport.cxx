#include <kvhost/model/pdmimport.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/library.hxx>
#include <kvhost/model/partfile.hxx>
#include <kvhost/model/pdm.hxx>

#include <filesystem>
#include <mutex>

namespace {
std::vector<std::string>& ImportedNames() {
    static auto* v = new std::vector<std::string>;
    return *v;
}

// The attribute a naming rule "${TITLE}" names, as text; fallback without one.
std::string ByRule(const std::vector<kvhost::part::Attribute>& attributes, const std::string& rule,
                   const std::string& fallback) {
    if (rule.size() > 3 && rule.rfind("${", 0) == 0 && rule.back() == '}') {
        const std::string title = rule.substr(2, rule.size() - 3);
        for (const kvhost::part::Attribute& a : attributes)
            if (a.title == title) {
                const std::string text = kvhost::part::ValueText(a.value);
                if (!text.empty()) return text;
            }
    }
    return fallback;
}
}  // namespace

namespace ZEV::DataManagement::Services {

std::vector<std::string> IDxNavigatorService::GetObjectIdsFromPaths(const std::vector<ZEV::UString>& paths) {
    std::vector<std::string> ids;
    for (const ZEV::UString& p : paths) ids.push_back(kvhost::pdmlib::FolderUid(p.str()));
    return ids;
}

ZEV::UString IReuseLibraryNavigatorService::ExportDataset(const std::string& folderId, const ZEV::UString& name,
                                                          const ZEV::UString& type, const ZEV::UString& directory) {
    return ZEV::UString(kvhost::pdmlib::ExportFolderDataset(folderId, name.str(), type.str(), directory.str()));
}

bool IReuseLibraryNavigatorService::StoreDataset(const std::string& folderId, const ZEV::UString& name,
                                                 const ZEV::UString& fileName, const ZEV::UString& localFile,
                                                 const ZEV::UString& type) {
    return kvhost::pdmlib::StoreFolderDataset(folderId, name.str(), fileName.str(), localFile.str(), type.str());
}

IDxNavigatorService* ServiceFactory::GetDxNavigatorService() { return Services::GetDxNavigatorService(); }
IReuseLibraryNavigatorService* ServiceFactory::GetReuseLibraryNavigatorService() {
    return Services::GetReuseLibraryNavigatorService();
}

IDxNavigatorService* GetDxNavigatorService() {
    static IDxNavigatorService service;
    return RTENV_ask_kvmanager_active() ? &service : nullptr;
}

IReuseLibraryNavigatorService* GetReuseLibraryNavigatorService() {
    static IReuseLibraryNavigatorService service;
    return RTENV_ask_kvmanager_active() ? &service : nullptr;
}

}  // namespace ZEV::DataManagement::Services

namespace ZEV::VQOpen::PDM {

void PartOperationImportBuilder::SetOption(int, int) {}

void PartOperationImportBuilder::SetFileList(const std::vector<ZEV::UString>& files, std::vector<ZEV::UString>* accepted) {
    for (const ZEV::UString& f : files) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(f.str(), ec)) {
            ERROR_lprintf("Import: %s is no file\n", f.c_str());
            continue;
        }
        m_files.push_back(f.str());
        if (accepted) accepted->push_back(f);
    }
}

void PartOperationImportBuilder::GetLogicalObjects(std::vector<std::string>* objects) const {
    if (objects) *objects = m_files;
}

void PartOperationImportBuilder::Validate() {}

void PartOperationImportBuilder::CreateSpecsForLogicalObjects(const std::vector<std::string>& objects, int) {
    m_specs = objects;
}

int PartOperationImportBuilder::Commit() {
    tag_t folder = NULL_TAG;
    if (!m_folder.empty()) {
        const std::string path = m_folder[0] == ':' ? m_folder.substr(1) : m_folder;
        folder = KVMGR__locate_container(path.c_str());
        if (!folder) {
            ERROR_lprintf("Import: no server folder %s\n", m_folder.c_str());
            return 1;
        }
    }
    int failed = 0;
    for (const std::string& file : m_specs) {
        std::vector<kvhost::part::Attribute> attributes;
        std::string error;
        if (!kvhost::part::ReadAttributes(file, &attributes, &error)) {
            ERROR_lprintf("Import: %s\n", error.c_str());
            ++failed;
            continue;
        }
        const std::string stem = std::filesystem::path(file).stem().string();
        const std::string number = ByRule(attributes, m_numberRule, stem);
        const std::string revision = ByRule(attributes, m_revisionRule, "A");
        const std::string name = ByRule(attributes, m_nameRule, stem);
        kvhost::assembly::AddServerPart(number, revision, file);
        if (folder) KVMGR_add_to_folder(KVMGR_ask_part_tag(number.c_str()), folder);
        const std::string full = "@DX/" + number + "/" + revision + "/prt/" + name;
        m_results.emplace_back(full);
        ImportedNames().push_back(full);
    }
    return failed ? 1 : 0;
}

int PdmSession::CreatePartOperationImportBuilder(PartOperationImportBuilder** builder) {
    if (!builder) return 1;
    *builder = RTENV_ask_kvmanager_active() ? new PartOperationImportBuilder : nullptr;
    return *builder ? 0 : 1;
}

}  // namespace ZEV::VQOpen::PDM

namespace kvhost::pdmimport {
std::vector<std::string> Imported() { return ImportedNames(); }
void Reset() { ImportedNames().clear(); }
}  // namespace kvhost::pdmimport

#include <kvhost/reuse/krucore.hxx>

ZEV::UString ZEV::Tooling::ReuseLibraryCachedDataService::GetDecodedName(const ZEV::UString& name) {
    // "@DX/<number>/<revision>[/<type>/<name>]"
    const std::string& text = name.str();
    if (text.rfind("@DX/", 0) != 0) return name;
    const std::size_t a = text.find('/', 4);
    if (a == std::string::npos || a == 4) return name;
    const std::size_t b = text.find('/', a + 1);
    const std::string revision = text.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
    if (revision.empty()) return name;
    return ZEV::UString(text.substr(4, a - 4) + "/" + revision);
}
