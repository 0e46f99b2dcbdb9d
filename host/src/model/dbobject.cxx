#include <kvhost/model/dbobject.hxx>

#include <kvhost/core/config.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/model/pdm.hxx>
#include <kvhost/model/pdmstore.hxx>
#include <kvhost/reuse/navservice.hxx>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using ZEV::DataManagement::DatabaseObjectPtr;
using ZEV::DataManagement::IPropertyQuery;
namespace store = kvhost::pdmstore;

std::vector<std::vector<std::string>>& Resolved() {
    static auto* lists = new std::vector<std::vector<std::string>>;
    return *lists;
}
std::vector<std::vector<std::string>>& Forms() {
    static auto* lists = new std::vector<std::vector<std::string>>;
    return *lists;
}
std::vector<std::string> Texts(const std::vector<ZEV::UString>& uids) {
    std::vector<std::string> out;
    for (const ZEV::UString& u : uids) out.push_back(u.str());
    return out;
}

std::vector<std::string>& Lookups() {
    static auto* lookups = new std::vector<std::string>;
    return *lookups;
}

// Only a store that is there is asked: looking a name up makes none.
bool StoreThere() {
    std::error_code ec;
    return std::filesystem::exists(store::StoreFile(), ec) && store::Available();
}

int ClassTypeOfItem(const std::string& type) {
    if (type == "CollaborativeDesign") return 57;
    if (type == "DesignElement") return 75;
    return 116;
}

DatabaseObjectPtr OfRevision(const store::Item& item, const store::Revision& revision) {
    auto object = std::make_shared<IPropertyQuery>();
    object->uid = revision.uid;
    object->classType = 117;
    object->objectType = item.type + "Revision";
    object->displayName = item.name.empty() ? item.itemId : item.name;
    object->itemId = item.itemId;
    object->revisionId = revision.id;
    object->itemUid = item.uid;
    return object;
}

// The name of a revision; the fields of a full name may not be empty.
std::string NameOf(const store::Item& item, const store::Revision& revision) {
    return "@DX/" + item.itemId + "/" + revision.id + "/" + (item.type.empty() ? "Item" : item.type) + "/" +
           (item.name.empty() ? item.itemId : item.name);
}

// The revision of the uid: the revision itself, or the last revision of an item.
bool RevisionOf(const std::string& uid, store::Item* item, store::Revision* revision) {
    if (uid.empty() || !StoreThere() || !store::FindItem(uid, item) || item->revisions.empty()) return false;
    *revision = item->revisions.back();
    return true;
}

// Splits "@DX/<number>/<revision>/..." or "<number>/<revision>".
bool NumberAndRevision(const std::string& name, std::string* number, std::string* revision) {
    std::string rest = name;
    if (rest.rfind("@DX/", 0) == 0) rest.erase(0, 4);
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos || slash == 0) return false;
    *number = rest.substr(0, slash);
    const std::size_t end = rest.find('/', slash + 1);
    *revision = rest.substr(slash + 1, end == std::string::npos ? std::string::npos : end - slash - 1);
    return !revision->empty();
}

bool FindByName(const std::string& name, store::Item* item, store::Revision* revision) {
    std::string number, id;
    if (!NumberAndRevision(name, &number, &id) || !StoreThere() || !store::FindItemByNumber(number, item))
        return false;
    for (const store::Revision& r : item->revisions)
        if (r.id == id) {
            *revision = r;
            return true;
        }
    return false;
}

}  // namespace

namespace ZEV::DataManagement {
std::vector<std::string> IPropertyQuery::GetTypeChain() const {
    if (classType == 117) {
        std::vector<std::string> chain{objectType};
        if (objectType != "ItemRevision") chain.push_back("ItemRevision");
        return chain;
    }
    std::vector<std::string> chain{objectType};
    if (objectType != "Item") chain.push_back("Item");
    return chain;
}
}  // namespace ZEV::DataManagement

DatabaseObjectPtr PDM_ask_database_object(const ZEV::DataManagement::DatabaseIdentifier& id) {
    if (id.IsNull() || !StoreThere()) return nullptr;
    store::Item item;
    if (!store::FindItem(id.Uid(), &item)) return nullptr;
    if (item.uid != id.Uid()) {
        for (const store::Revision& r : item.revisions)
            if (r.uid == id.Uid()) return OfRevision(item, r);
        return nullptr;
    }
    auto object = std::make_shared<IPropertyQuery>();
    object->uid = item.uid;
    object->classType = ClassTypeOfItem(item.type);
    object->objectType = item.type;
    object->displayName = item.name.empty() ? item.itemId : item.name;
    object->itemId = item.itemId;
    object->itemUid = item.uid;
    return object;
}

char* KRU_get_cli_name_from_database_object(const ZEV::DataManagement::DatabaseIdentifier& id,
                                            DatabaseObjectPtr* object, char* nameBuffer, int* reserved,
                                            ZEV::UString* revisionId, ZEV::UString* objectType,
                                            ZEV::UString* displayName) {
    if (object) object->reset();
    if (nameBuffer) nameBuffer[0] = '\0';
    if (reserved) *reserved = 0;
    if (revisionId) *revisionId = ZEV::UString();
    if (objectType) *objectType = ZEV::UString();
    if (displayName) *displayName = ZEV::UString();
    DatabaseObjectPtr found = PDM_ask_database_object(id);
    if (!found) return nullptr;
    if (object) *object = found;
    if (objectType) *objectType = ZEV::UString(found->objectType);
    if (displayName) *displayName = ZEV::UString(found->displayName);
    store::Item item;
    store::Revision revision;
    std::string name;
    if (RevisionOf(found->uid, &item, &revision)) {
        name = NameOf(item, revision);
        if (revisionId) *revisionId = ZEV::UString(revision.id);
    }
    if (nameBuffer) {
        const std::size_t n = std::min(name.size(), KRU_CLI_NAME_BUFFER - 1);
        std::memcpy(nameBuffer, name.data(), n);
        nameBuffer[n] = '\0';
    }
    return SM_string_copy(name.c_str());
}

DatabaseObjectPtr KRU_DX_GetItemRevFromItemBySetting(const DatabaseObjectPtr& item) {
    auto* config = ZEV::DataManagement::Services::ServiceFactory::GetConfigurationService();
    const ZEV::DataManagement::ConfigurationContextPtr context =
        config ? config->GetCurrentConfigurationContext() : nullptr;
    Lookups().push_back(context ? context->GetRevisionRuleName() : std::string());
    if (!item || item->classType != 116) return nullptr;
    store::Item found;
    store::Revision revision;
    if (!RevisionOf(item->uid, &found, &revision)) return nullptr;
    return OfRevision(found, revision);
}

namespace ZEV::Tooling {

bool ReuseLibraryNavigatorService::IsOfType(const ZEV::UString& uid, const ZEV::UString& typeName) {
    DatabaseObjectPtr object = PDM_ask_database_object(ZEV::DataManagement::DatabaseIdentifier(uid.str()));
    if (!object) return false;
    const std::vector<std::string> chain = object->GetTypeChain();
    return std::find(chain.begin(), chain.end(), typeName.str()) != chain.end();
}

bool ReuseLibraryNavigatorService::HasDatasetOfKind(const ZEV::UString& uid, const ZEV::UString& kind,
                                                    ZEV::UString* datasetName) {
    if (datasetName) *datasetName = ZEV::UString();
    store::Item item;
    store::Revision revision;
    if (!RevisionOf(uid.str(), &item, &revision)) return false;
    for (const store::Dataset& d : revision.datasets)
        if (d.kind == kind.str()) {
            if (datasetName) *datasetName = ZEV::UString(d.name);
            return true;
        }
    return false;
}

ZEV::UString ReuseLibraryNavigatorService::GetManagedName(const ZEV::UString& uid) {
    store::Item item;
    store::Revision revision;
    if (!RevisionOf(uid.str(), &item, &revision)) return {};
    return ZEV::UString(NameOf(item, revision));
}

}  // namespace ZEV::Tooling

void KRU_ResolvePartFilesForWSO(const std::vector<ZEV::UString>& uids) { Resolved().push_back(Texts(uids)); }
void KRU_GetKVPartFormsForWSO(const std::vector<ZEV::UString>& uids) { Forms().push_back(Texts(uids)); }

namespace kvhost::dbobject {

std::string RevisionUidOfName(const std::string& name) {
    store::Item item;
    store::Revision revision;
    return FindByName(name, &item, &revision) ? revision.uid : std::string();
}

std::string DecodeStoreName(const std::string& name) {
    store::Item item;
    store::Revision revision;
    if (name.rfind("@DX/", 0) != 0 || !FindByName(name, &item, &revision)) return {};
    return item.itemId + "/" + revision.id;
}

bool ExportStoreDataset(const std::string& serverName, const std::string& kind, const std::string& displayName,
                        std::string* file) {
    store::Item item;
    store::Revision revision;
    if (!FindByName(serverName, &item, &revision)) return false;
    for (const store::Dataset& d : revision.datasets) {
        if (d.kind != kind) continue;
        std::error_code ec;
        const std::filesystem::path dir = std::filesystem::path(kvhost::settings::HomeDir()) / "export";
        std::filesystem::create_directories(dir, ec);
        const std::filesystem::path target =
            dir / (kvhost::pdm::ExportFileName(!displayName.empty() ? displayName : d.name.empty() ? item.itemId : d.name) + "." +
                   kvhost::pdm::ExportFileName(kind));
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(d.bytes.data()), static_cast<std::streamsize>(d.bytes.size()));
        if (!out.flush()) {
            ERROR_lprintf("Export of the %s dataset of %s to %s failed\n", kind.c_str(), serverName.c_str(),
                          target.string().c_str());
            return false;
        }
        if (file) *file = target.string();
        return true;
    }
    return false;
}

std::vector<std::string> RuleLookups() { return Lookups(); }
std::vector<std::vector<std::string>> ResolvedPartFiles() { return Resolved(); }
std::vector<std::vector<std::string>> AskedPartForms() { return Forms(); }
void Reset() {
    Lookups().clear();
    Resolved().clear();
    Forms().clear();
}

}  // namespace kvhost::dbobject
