/*
 * Turns one server object identifier into navigator member items. KRUNAV_create_database_object
 * follows one of three routes: a null identifier is resolved through the owner's diagramming
 * symbol, design objects are made straight from their display name, and items and item revisions
 * first have their file type worked out. The routes that make something end in Make, which fills
 * the output array, and then Keep, which ties the first made item to its server object. NameOf
 * supplies the names the host knows. The state kept between calls here is the cached
 * customized-name switch.
 */
#include "libraries/managed/krunav_database_object.hxx"

#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/krunav_config_context.hxx"
#include "navigator/krunav_file_types.hxx"
#include "navigator/krunav_rules.hxx"

#include <kvhost/core/config.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/model/classification.hxx>
#include <kvhost/model/dbobject.hxx>
#include <kvhost/model/pdm.hxx>
#include <kvhost/reuse/diagramming.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/reuse/navservice.hxx>
#include <kvhost/reuse/reusedata.hxx>

#include <memory>
#include <optional>
#include <string>

namespace {

using ZEV::DataManagement::DatabaseIdentifier;
using ZEV::DataManagement::DatabaseObjectPtr;
using ZEV::OM::Object;
using ZEV::ToolingUI::MemberViewClassificationItem;
using ZEV::ToolingUI::MemberViewItem;

// The first four constants are compared with the class type a server object reports; anything else
// makes no item.
constexpr int kItem = 116;
constexpr int kItemRevision = 117;
constexpr int kCollaborativeDesign = 57;
constexpr int kDesignElement = 75;
// Unlike the constants above, this is a file type handed to Make, not a class type.
constexpr int kCollaborativeDesignFileType = 19;

// An empty optional means the default has not been read yet, which a plain bool could not tell
// from false. Reader and reset share this one static through the reference.
std::optional<bool>& CustomizedNames() {
    static std::optional<bool> on;
    return on;
}

bool CustomizedNamesOn() {
    if (!CustomizedNames()) CustomizedNames() = KRU_ask_bool_default("KRU_ENABLE_CUSTOMIZED_DESCRIPTIVE_NAME", false);
    return *CustomizedNames();
}

// The tests run from left to right: null, then pointer validity, then class, so the static_cast is
// reached only by a real MemberViewItem. Callers need just one null check.
MemberViewItem* ItemOf(Object* object) {
    return object && ZEV::OM::OM_valid_pointer(object) && ZEV::OM::IsSubClass<MemberViewItem>(object)
               ? static_cast<MemberViewItem*>(object)
               : nullptr;
}

// Null stands both for an unusable owner and for one of another class; callers treat the two
// alike.
std::shared_ptr<ZEV::Classification::IClassificationObject> ClassificationObjectOf(Object* owner) {
    if (!owner || !ZEV::OM::OM_valid_pointer(owner) || !ZEV::OM::IsSubClass<MemberViewClassificationItem>(owner))
        return nullptr;
    return static_cast<MemberViewClassificationItem*>(owner)->GetClassificationObjectPtr();
}

bool IEquals(const std::string& a, const std::string& b) { return STR_compare_i(a.c_str(), b.c_str()) == 0; }

// The part name and the rest of what the host answers for a server object.
struct Named {
    // Empty when the host returns no name; the item route then skips recognition by name.
    std::string partName;
    DatabaseObjectPtr object;
    ZEV::UString revisionId, objectType, displayName;
};

Named NameOf(const DatabaseIdentifier& id) {
    Named named;
    // The host fills the buffer; what is taken from it is bounded by it too.
    char buffer[KRU_CLI_NAME_BUFFER] = {};
    int reserved = 0;
    // The name is taken from the returned pointer, not from the buffer, and must be copied into
    // partName before SM_free releases it.
    char* name = KRU_get_cli_name_from_database_object(id, &named.object, buffer, &reserved, &named.revisionId,
                                                       &named.objectType, &named.displayName);
    named.partName = name ? name : "";
    SM_free(name);
    return named;
}

// Does nothing when the owner is null or not a member item.
void SetFilterOut(Object* owner, bool out) {
    if (MemberViewItem* item = ItemOf(owner)) item->SetIsFilterOut(out);
}

void Make(const std::string& name, const std::string& path, const std::string& companion, int fileType, int* count,
          Object*** objects) {
    KRUNAV_create_object_item(nullptr, name.c_str(), path.c_str(), companion.c_str(), fileType, count, objects);
}

// The first made item keeps the server object it stands for.
void Keep(int count, Object** objects, const DatabaseObjectPtr& object, const ZEV::UString& revisionId) {
    // With a count of 0, no array, or a first object that is not a member item, nothing is stored.
    MemberViewItem* first = count > 0 && objects ? ItemOf(objects[0]) : nullptr;
    if (!first) return;
    if (object) {
        first->SetDorvexUid(object->GetUid().c_str());
        first->SetDatabaseObjectPtr(object);
    }
    // Written even without a server object, so an empty revision id replaces whatever the item
    // held.
    first->SetItemRevisionId(revisionId);
}

}  // namespace

void KRUNAV__reset_customized_descriptive_name_for_tests() { CustomizedNames().reset(); }

// The owner's filter-out flag is touched on the item route only; the null-identifier and design
// routes leave it as it was.
ZEV::UString KRUNAV_create_database_object(Object* owner, DatabaseIdentifier id, int* count, Object*** objects) {
    int madeCount = 0;
    Object** made = nullptr;
    // Locals stand in for null output arguments, so the code below can write through n and out
    // without testing them again.
    int* n = count ? count : &madeCount;
    Object*** out = objects ? objects : &made;
    *n = 0;
    *out = nullptr;
    ZEV::DiagrammingKRU::IApplication* diagramming = ZEV::DiagrammingKRU::GetCurrentApplication();

    if (id.IsNull()) {
        // Only a diagramming symbol stands for a classification object that classifies nothing.
        auto object = ClassificationObjectOf(owner);
        if (!diagramming || !object) return {};
        auto symbol = diagramming->GetSymbolClassificationObject(object);
        if (!symbol) return {};
        const ZEV::UString* uid = symbol->GetClassifiedDatabaseId();
        // A symbol that classifies nothing has no uid; the lookup then runs with a default
        // identifier, and the item is still made under the symbol's identifier.
        const Named named = NameOf(uid ? DatabaseIdentifier(uid->str()) : DatabaseIdentifier());
        Make(symbol->GetIdentifier().str(), named.partName, "", KRUNAV_FILE_TYPE_DIAGRAMMING_SYMBOL, n, out);
        Keep(*n, *out, named.object, named.revisionId);
        return {};
    }

    const DatabaseObjectPtr object = PDM_ask_database_object(id);
    // A missing object gets class type 0, which matches no route and leaves at the item check
    // below. That is also why object can be dereferenced in the design branch.
    const int classType = object ? object->GetClassType() : 0;
    auto* navigator = ZEV::Tooling::ReuseLibraryNavigatorService::GetInstance();
    if (classType == kCollaborativeDesign || classType == kDesignElement) {
        const std::string name = object->GetDisplayName();
        // The display name serves as both name and path. Class type 57 gives file type 19, and 75
        // gives the design element type.
        Make(name, name, "", classType == kCollaborativeDesign ? kCollaborativeDesignFileType
                                                               : KRUNAV_FILE_TYPE_DESIGN_ELEMENT,
             n, out);
        Keep(*n, *out, object, {});
        return {};
    }
    if (classType != kItem && classType != kItemRevision) return {};

    Named named = NameOf(id);
    auto* cache = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance();
    // -1 means not known yet and sends the code into the recognition block below; that is also the
    // start value when there is no cache service.
    int fileType = cache ? KRUNAV_ask_file_type_id(cache->GetFileType(ZEV::UString(named.partName))) : -1;

    const std::string type = named.objectType.str();
    // Material wins over the cached file type. The type name is compared without regard to case
    // first, and the navigator is asked only if neither name matches.
    if (!type.empty() && (IEquals(type, "M4GenMaterial") || IEquals(type, "Mat1Material") ||
                          (navigator && (navigator->IsOfType(ZEV::UString(id.Uid()), "Mat1Material") ||
                                         navigator->IsOfType(ZEV::UString(id.Uid()), "Mat1MaterialRevision")))))
        fileType = KRUNAV_FILE_TYPE_MATERIAL;

    if (diagramming)
        if (auto own = ClassificationObjectOf(owner))
            if (auto symbol = diagramming->GetSymbolClassificationObject(own)) {
                // This comes after the material test, so a symbol overrides it. Only the file type
                // and part name change; the object, revision id and display name still belong to
                // the identifier passed in.
                fileType = KRUNAV_FILE_TYPE_DIAGRAMMING_SYMBOL;
                const ZEV::UString* uid = symbol->GetClassifiedDatabaseId();
                named.partName = NameOf(uid ? DatabaseIdentifier(uid->str()) : DatabaseIdentifier()).partName;
            }

    const bool customized = CustomizedNamesOn();
    std::string exported;
    // A part already known as a reusable component comes in again only when customized names are
    // on, because its display name must then be read from the exported dataset.
    if (fileType == -1 || fileType == 0 || (fileType == KRUNAV_FILE_TYPE_REUSABLE_COMPONENT && customized)) {
        bool krx = false;
        ZEV::UString datasetName;
        if (classType == kItem) {
            auto* classification = ZEV::DataManagement::Services::ServiceFactory::GetClassificationService();
            const ZEV::UString rule = classification ? classification->GetRevisionRule() : ZEV::UString();
            // The rule's context for the look-up only; the one before comes back on every path.
            const ZEV::ToolingUI::ScopedConfigurationContext scope(
                ZEV::DataManagement::Services::ServiceFactory::GetConfigurationService(),
                rule.empty() ? nullptr : std::make_shared<ZEV::DataManagement::ConfigurationContext>(rule.str()));
            // Must run while scope is alive, since the revision found depends on the configuration
            // context in force.
            const DatabaseObjectPtr revision = KRU_DX_GetItemRevFromItemBySetting(named.object);
            if (!revision) {
                SetFilterOut(owner, true);
                return named.revisionId;
            }
            krx = navigator && navigator->HasDatasetOfKind(ZEV::UString(revision->GetUid()), "KRX", &datasetName);
        } else {
            // A revision is asked for its datasets directly; an item has to go through its
            // revision, as above.
            krx = navigator && navigator->HasDatasetOfKind(ZEV::UString(id.Uid()), "KRX", &datasetName);
        }
        if (krx) {
            fileType = KRUNAV_FILE_TYPE_REUSABLE_COMPONENT;
            // With customized names off the export is not attempted, and exported reaches Make as
            // an empty companion.
            if (customized &&
                KRU_ask_exported_dataset(named.partName.c_str(), true, "KRX", datasetName.c_str(), &exported)) {
                KRUReuseData data;
                data.SetXmlFile(exported.c_str());
                // Both settings have to be in place before ReadXmlFile is called.
                data.SetReadCompData(false);
                // The stand-in's descriptions are of reusable components only.
                if (data.ReadXmlFile() != 0) {
                    fileType = KRUNAV_FILE_TYPE_REUSABLE_COMPONENT;
                    // An empty name in the file keeps the display name the host gave.
                    if (!data.GetDispName().empty()) named.displayName = data.GetDispName();
                }
            }
            // Stored under the part name, the same key the cache lookup near the top uses.
            if (cache)
                cache->AddItem(ZEV::UString(named.partName), KRUNAV_ask_registered_file_type_token(fileType));
        } else if (!named.partName.empty()) {
            fileType = KRUNAV_get_file_type(named.partName.c_str(), id, named.objectType);
            // An unrecognized part still gets an item, with file type 0 instead of -1.
            if (fileType == -1) fileType = 0;
        }
    }
    // On failed recognition nothing is made and the owner's flag keeps its earlier value.
    if (fileType != KRUNAV_FILE_TYPE_RECOGNITION_FAILED) {
        SetFilterOut(owner, false);
        Make(named.displayName.str(), named.partName, exported, fileType, n, out);
        Keep(*n, *out, named.object, named.revisionId);
    }
    if (!objects) {
        for (int i = 0; i < madeCount; ++i) ZEV::OM::OM_delete_object(made[i]);
        SM_free(made);
    }
    return {};
}
