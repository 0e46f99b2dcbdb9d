/*
 * Finds the imported item of a cloud urn, imports a part as a new item, and writes the urn-to-item
 * map back as a JSON dataset. GetDxItem fills the map from the server while it is empty, AddDxItem
 * adds to it in memory only, and UpdateDxMapping stores the whole map. Calls therefore go lookup,
 * import, store: loading happens only for an empty map, so the stored entries have to be in it
 * before an import adds one. Item names are held encoded in the map and decoded on lookup.
 */
#include "libraries/managed/ToolingUI_ContentSync.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/json.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/files/tempfiles.hxx>
#include <kvhost/model/pdmimport.hxx>
#include <kvhost/reuse/krucore.hxx>

#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>

namespace ZEV::ToolingUI {

namespace {

constexpr const char* kDataset = "CloudDxItems";
constexpr const char* kDatasetFile = "CloudDxItems.json";
constexpr const char* kDatasetType = "Text";

// The lines of the file joined with no separator; empty when it cannot be opened.
std::string ReadTextFileToString(const std::string& path) {
    // Line breaks are dropped, which JSON allows between tokens, so a dataset spread over several
    // lines still parses.
    std::string text;
    try {
        std::ifstream in(path);
        if (!in) return text;
        // Each line whole: a NUL byte must not cut it short and make a broken file look whole.
        for (std::string line; std::getline(in, line);) text += kvhost::utf8::Sanitize(line);
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, __FILE__, __LINE__).Report();
        // A half-read file must not pass as content: the empty text makes Load mark the dataset
        // unreadable.
        text.clear();
    }
    return text;
}

struct BuilderDeleter {
    // The builder is ended through its own Destroy, not by delete.
    void operator()(ZEV::VQOpen::PDM::PartOperationImportBuilder* b) const {
        if (b) b->Destroy();
    }
};

}  // namespace

ContentSync* ContentSync::GetInstance() {
    static ContentSync* instance = new ContentSync;
    return instance;
}

// Set the path before the id is first resolved: once m_containerId is filled, GetContainerId
// returns it without looking at the path.
void ContentSync::SetContainerPath(const ZEV::UString& path) { m_containerPath = path; }

std::string ContentSync::GetContainerId() {
    if (!m_containerId.empty()) return m_containerId;
    auto* navigator = ZEV::DataManagement::Services::ServiceFactory::GetDxNavigatorService();
    if (!navigator) return m_containerId;
    const std::vector<std::string> ids = navigator->GetObjectIdsFromPaths({m_containerPath});
    // Only an id that is not empty is kept, so a failed lookup is tried again at the next call.
    if (!ids.empty() && !ids.front().empty()) m_containerId = ids.front();
    return m_containerId;
}

ZEV::UString ContentSync::GetDxMappingFile() {
    const std::string id = GetContainerId();
    auto* service = ZEV::DataManagement::Services::ServiceFactory::GetReuseLibraryNavigatorService();
    if (id.empty() || !service) return ZEV::UString();
    // A folder of this process's own: no other user's file is read or replaced.
    const std::string dir = CFI_ask_private_temp_directory();
    if (dir.empty()) return ZEV::UString();
    const ZEV::UString path = service->ExportDataset(id, ZEV::UString(kDataset), ZEV::UString(kDatasetType),
                                                     ZEV::UString(dir));
    if (path.str().empty()) return path;
    std::error_code ec;
    // Adds owner write and leaves the other permission bits alone. With the error code a failure
    // does not throw, and the path is returned all the same.
    std::filesystem::permissions(path.str(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add, ec);
    return path;
}

void ContentSync::Load() {
    const ZEV::UString file = GetDxMappingFile();
    if (file.str().empty()) {
        // No dataset yet: the first write-back makes it.
        m_unreadable = false;
        return;
    }
    const std::string text = ReadTextFileToString(file.str());
    CFI_delete_file(file.c_str());
    std::optional<ZEV::Json::JsonValue> doc = ZEV::Json::JsonValue::Parse(text);
    const ZEV::Json::JsonValue imports = doc ? doc->Member("imports") : ZEV::Json::JsonValue();
    // The test on doc stands before doc->IsObject(), since broken text leaves doc without a value.
    // An empty imports array passes: it is a readable dataset with no entries.
    if (text.empty() || !doc || !doc->IsObject() || !imports.IsArray()) {
        ERROR_lprintf("Cloud Library: %s of %s cannot be read; the mapping stays empty\n", kDatasetFile,
                      m_containerPath.c_str());
        m_unreadable = true;
        return;
    }
    m_unreadable = false;
    for (std::size_t i = 0; i < imports.Size(); ++i) {
        const ZEV::Json::JsonValue entry = imports.At(i);
        const std::string urn = entry.Member("designRevUrn").GetString();
        const std::string item = entry.Member("dxId").GetString();
        // A repeated urn keeps its first entry. An entry with an empty dxId is kept too: GetDxItem
        // answers it with an empty name, and UpdateDxMapping writes it back.
        if (!urn.empty()) m_mapping.emplace(urn, item);
    }
}

ZEV::UString ContentSync::GetDxItem(const ZEV::UString& urn) {
    // A map still empty after a load is loaded again at the next lookup, which also lets a dataset
    // that has become readable clear m_unreadable.
    if (RTENV_ask_kvmanager_active() && m_mapping.empty()) Load();
    auto it = m_mapping.find(urn.str());
    if (it == m_mapping.end() || it->second.empty()) return ZEV::UString();
    return ZEV::Tooling::ReuseLibraryCachedDataService::GetDecodedName(ZEV::UString(it->second));
}

ZEV::UString ContentSync::AddDxItem(const ZEV::UString& urn, const ZEV::UString& partPath,
                                    const ZEV::UString& folderPath) {
    static ZEV::UString itemType;
    // Asked once and kept while it is not empty; an empty setting is asked for again at the next
    // import.
    if (itemType.str().empty()) itemType = KRU_ask_string_default("KRU_DRAVOLITH_LIBRARY_ITEM_TYPE", "");
    auto* session = dynamic_cast<ZEV::VQOpen::PDM::PdmSession*>(JA_ask_unjournalled_interface("VQOpen.PDM.PdmSession"));
    ZEV::VQOpen::PDM::PartOperationImportBuilder* made = nullptr;
    if (!session || session->CreatePartOperationImportBuilder(&made) != 0 || !made) return ZEV::UString();
    // Deleted on every way out.
    std::unique_ptr<ZEV::VQOpen::PDM::PartOperationImportBuilder, BuilderDeleter> builder(made);
    if (!folderPath.str().empty()) builder->SetDestinationFolder(folderPath);
    builder->SetItemType(itemType);
    builder->SetOption(0, 2);
    builder->SetOption(1, 1);
    builder->SetOption(2, 1);
    builder->SetNumberAttr(ZEV::UString("${DB_PART_NO}"));
    builder->SetRevisionAttr(ZEV::UString("${DB_PART_REV}"));
    builder->SetDefaultName(ZEV::UString("${DB_PART_NAME}"));
    builder->SetDefaultDescription(ZEV::UString("${DB_PART_DESC}"));
    builder->SetFlag(false);
    builder->SetOption(3, 2);
    std::vector<ZEV::UString> accepted;
    builder->SetFileList({partPath}, &accepted);
    std::vector<std::string> objects;
    builder->GetLogicalObjects(&objects);
    builder->Validate();
    builder->CreateSpecsForLogicalObjects(objects, 0);
    // Without a logical object nothing is committed; an empty result list then ends the call below
    // before the map is touched.
    if (!objects.empty()) builder->Commit();
    const std::vector<ZEV::UString> results = builder->GetResultPartsSpecifications();
    if (results.empty()) return ZEV::UString();
    const ZEV::UString text = results.front();
    ERROR_lprintf("Imported DX Item %s\n", text.c_str());
    // Stored in the encoded form that GetDxItem decodes. For a urn already mapped the entry stays
    // as it was, while the caller still gets the new part's name.
    m_mapping.emplace(urn.str(), KVMGR_convert_name_to_cli(text.c_str()).str());
    return text;
}

void ContentSync::UpdateDxMapping() {
    const std::string id = GetContainerId();
    if (id.empty()) return;
    if (m_unreadable) {
        ERROR_lprintf("Cloud Library: %s of %s was not readable; it is not replaced\n", kDatasetFile,
                      m_containerPath.c_str());
        return;
    }
    auto* service = ZEV::DataManagement::Services::ServiceFactory::GetReuseLibraryNavigatorService();
    const std::string dir = CFI_ask_private_temp_directory();
    if (!service || dir.empty()) return;
    ZEV::Json::JsonValue imports = ZEV::Json::JsonValue::MakeArray();
    // The member names must stay those Load reads. The map is sorted, so the entries come out in
    // urn order.
    for (const auto& [urn, item] : m_mapping) {
        ZEV::Json::JsonValue entry = ZEV::Json::JsonValue::MakeObject();
        entry.Set("designRevUrn", ZEV::Json::JsonValue::MakeString(urn));
        entry.Set("dxId", ZEV::Json::JsonValue::MakeString(item));
        imports.Append(entry);
    }
    ZEV::Json::JsonValue doc = ZEV::Json::JsonValue::MakeObject();
    doc.Set("imports", imports);
    std::string local;
    if (CFI_merge_filespec(dir.c_str(), kDataset, CFI_TYPE_JSON, &local) != 0) return;
    CFI_delete_file(local.c_str());
    {
        // The inner block closes the stream, and so flushes it, before StoreDataset is given the
        // file.
        std::ofstream out(local, std::ios::binary | std::ios::trunc);
        out << doc.Serialize() << '\n';
        if (!out) {
            ERROR_lprintf("Cloud Library: cannot write %s\n", local.c_str());
            return;
        }
    }
    // A refused store is only logged. The map stays in memory, so a later call writes it again in
    // full.
    if (!service->StoreDataset(id, ZEV::UString(kDataset), ZEV::UString(kDatasetFile), ZEV::UString(local),
                               ZEV::UString(kDatasetType)))
        ERROR_lprintf("Cloud Library: %s was not stored in %s\n", kDatasetFile, m_containerPath.c_str());
    CFI_delete_file(local.c_str());
}

void ContentSync::ResetForTests() {
    m_mapping.clear();
    m_containerId.clear();
    m_containerPath = ZEV::UString(":DravolithLibrary");
    m_unreadable = false;
}

}  // namespace ZEV::ToolingUI
