/*
 * Turns one member view item into its index values, collected in a KRUNAV_index_values_t.
 * KRUNAV_get_index_info_from_member_view_item drives the work: it wraps the item in a
 * KRUNAV_index_work_item, which may refresh it, turns down items whose part is missing, fills the
 * common fields, and then branches by rule type and item class into the helpers. The helpers write
 * into the same structure and read fields set earlier, such as path and descriptiveName, so the
 * order of the steps matters. Two options of IndexSearchService decide whether attributes and
 * expressions are read from part files. The search name is put together late, once the
 * classification step has supplied the classified item's name.
 */
#include "search/ToolingUI_IndexValues.hxx"

#include "libraries/drafting/Layout2dUI_DefinitionItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewCadenasItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewFolderClassificationItem.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/krunav_item_ops.hxx"
#include "navigator/krunav_types.hxx"
#include "navigator/krunav_utils.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <cstdlib>
#include <kvhost/core/session.hxx>
#include <kvhost/model/classification.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/model/pdm.hxx>
#include <kvhost/reuse/tooling.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/search/client.hxx>

#include <memory>

using ZEV::ToolingUI::IndexSearchService;
using ZEV::ToolingUI::MemberViewItem;

namespace {

bool IsFolderName(const ZEV::UString& type) { return STR_compare_i(type.c_str(), "Folder") == 0; }

// Falls back to the name as given when it is empty or has no translation, so a caller can use the
// result without a check.
ZEV::UString Translated(const ZEV::UString& name) {
    ZEV::UString translated;
    return !name.empty() && KRU_get_translated_descriptive_name(name, &translated) ? translated : name;
}

// Tells by rule type whether an item may be refreshed before its values are read. A rule type not
// listed here, a newly added one included, gets the refresh.
bool RefreshedFirst(int ruleType) {
    switch (ruleType) {
    case KRUNAV_ROOT_NODE_UDF:
    case KRUNAV_ROOT_NODE_CUSTOM_SYMBOL:
    case KRUNAV_ROOT_NODE_MOLD_STANDARD:
    case 9:
    case KRUNAV_ROOT_NODE_PRESSURE_DIE_CASTING:
    case 11:
        return false;
    default:
        return true;
    }
}

// The file the item's palette shows (its image, or a standard part's part file).
ZEV::UString PaletteImage(MemberViewItem* item, int index) {
    // The buffer belongs to this function: it is copied into the result before SM_free releases
    // it. A null file gives an empty text, which callers take as "no image".
    char* file = item->GetPaletteImage(index);
    ZEV::UString out(file ? file : "");
    SM_free(file);
    return out;
}

// Cuts at the last c and drops it: "a.b.c" with '.' gives "a.b". A text without c comes back
// whole.
std::string BeforeLast(const std::string& s, char c) {
    const std::size_t at = s.rfind(c);
    return at == std::string::npos ? s : s.substr(0, at);
}

// The catalog and classification a standard-part item lies in: the nearest item of
// node type 1 and 2 among itself and its ancestors; its library is the root-most one.
struct StandardPartPlace {
    // A field stays empty when no item of the chain supplies it.
    ZEV::UString catalog, classification, libraryName, libraryPath;
};

// The chain starts with the item itself and ends with its root-most ancestor, so the first match
// on the way up is the nearest one.
StandardPartPlace PlaceOf(ZEV::ToolingUI::FormavexStandardMemberViewItem* item) {
    StandardPartPlace place;
    const std::vector<MemberViewItem*> chain = KRUNAV__ask_item_chain(item);
    for (MemberViewItem* link : chain) {
        // Ancestors of other classes have no node type, so they are passed over before the cast.
        // They still count for the library, which is taken from the end of the chain.
        if (!ZEV::OM::IsSubClass<ZEV::ToolingUI::FormavexStandardMemberViewItem>(link)) continue;
        auto* standard = static_cast<ZEV::ToolingUI::FormavexStandardMemberViewItem*>(link);
        // The empty() tests keep the nearest match; without them an outer catalog or
        // classification would overwrite the inner one.
        if (standard->GetNodeType() == 1 && place.catalog.empty()) place.catalog = standard->GetDescriptiveName();
        if (standard->GetNodeType() == 2 && place.classification.empty())
            place.classification = standard->GetDescriptiveName();
    }
    place.libraryName = chain.back()->GetDescriptiveName();
    place.libraryPath = chain.back()->GetPathId();
    return place;
}

// A classification entry's path: the ancestors' path ids, root first, joined by "/".
std::string AncestorPath(MemberViewItem* item) {
    const std::vector<MemberViewItem*> chain = KRUNAV__ask_item_chain(item);
    std::string out;
    // Runs from the root-most ancestor down to index 1 and leaves out index 0, the item itself.
    // For a chain of item, B, A it visits 2 and then 1 and gives "A/B"; an item without a parent
    // gives an empty text.
    for (std::size_t i = chain.size(); i-- > 1;) out += (out.empty() ? "" : "/") + chain[i]->GetPathId().str();
    return out;
}

// Compares names without regard to case, so "Length" and "LENGTH" count as one name. The template
// serves the text, integer and double lists alike, as it reads just the first half of a pair.
template <typename Pairs>
bool Listed(const Pairs& pairs, const ZEV::UString& name) {
    for (const auto& p : pairs)
        if (STR_compare_i(p.first.c_str(), name.c_str()) == 0) return true;
    return false;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // A text of blanks alone must leave here, because substr throws when its start is npos.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A definition's name: its short name, else its description.
ZEV::UString AttributeName(const ZEV::Classification::ClassificationAttribute& definition) {
    return ZEV::UString(Trimmed(
        (definition.GetShortName().empty() ? definition.GetDescription() : definition.GetShortName()).str()));
}

// A storage class's attributes: their names and ids, with empty values.
void GatherClassAttributes(const ZEV::UString& classId, KRUNAV_index_values_t& v) {
    // Lists what can be searched for in the class itself, which has no values of its own.
    auto* service = ZEV::DataManagement::Services::ServiceFactory::GetClassificationService();
    if (!service) return;
    for (const auto& definition : service->GetClassAttributes(classId)) {
        if (!definition) continue;
        const ZEV::UString name = AttributeName(*definition);
        // A repeated name is listed once, but each definition adds its id, so the name and id
        // lists can differ in length and must not be matched by position.
        if (!Listed(v.classNameStrings, name)) v.classNameStrings.emplace_back(name, ZEV::UString());
        v.classIdStrings.emplace_back(ZEV::UString(std::to_string(definition->GetId())), ZEV::UString());
    }
}

// An object's values by the value type of their definitions; a name listed before
// keeps its first value and the id gets an empty one.
void GatherObjectValues(const std::shared_ptr<ZEV::Classification::IClassificationObject>& object,
                        KRUNAV_index_values_t& v) {
    // The name lists hold a name once per value type, while the id lists get an entry for each
    // value with a known definition. With ids 1001 and 1002 both named "Length" and integer values
    // 40 and 50, classNameInts gets Length 40, and classIdInts gets 1001 with 40 and 1002 with 0.
    auto* service = ZEV::DataManagement::Services::ServiceFactory::GetClassificationService();
    if (!object || !service) return;
    for (const auto& [id, value] : object->GetAttributeValues()) {
        const auto definition = service->GetAttribute(id);
        if (!definition) continue;
        const ZEV::UString name = AttributeName(*definition);
        const ZEV::UString idText(std::to_string(id));
        // The kind is asked for the object's own unit system, so one attribute can land in
        // different lists for objects of different units. Kind 2 is stored as an integer, 3 as a
        // double and any other as text.
        switch (definition->GetFormatKind(object->GetUnitSystem())) {
        case 2: {
            // atoi reads the leading number and stops: "12 mm" gives 12, and a text that starts
            // with no number gives 0.
            const int number = std::atoi(value.c_str());
            const bool fresh = !Listed(v.classNameInts, name);
            if (fresh) v.classNameInts.emplace_back(name, number);
            v.classIdInts.emplace_back(idText, fresh ? number : 0);
            break;
        }
        case 3: {
            const double number = std::atof(value.c_str());
            const bool fresh = !Listed(v.classNameDoubles, name);
            if (fresh) v.classNameDoubles.emplace_back(name, number);
            v.classIdDoubles.emplace_back(idText, fresh ? number : 0.0);
            break;
        }
        default: {
            const bool fresh = !Listed(v.classNameStrings, name);
            if (fresh) v.classNameStrings.emplace_back(name, value);
            v.classIdStrings.emplace_back(idText, fresh ? value : ZEV::UString());
            break;
        }
        }
    }
}

// Needs v.path and v.descriptiveName filled before the call: it falls back on the name and
// rebuilds the path from the old one. It also replaces the parentPath set by the caller.
void GatherClassificationValues(MemberViewItem* w, KRUNAV_index_values_t& v) {
    using namespace ZEV::ToolingUI;
    if (ZEV::OM::IsSubClass<MemberViewFolderClassificationItem>(w)) {
        auto* cls = static_cast<MemberViewFolderClassificationItem*>(w);
        v.classType = cls->GetClassificationType();
        v.imageFile = cls->GetImageFile();
        v.iconName = cls->GetIconFile();
        v.cid = cls->GetPathId();
        // Attribute names are gathered for classes of type 2 alone; other classes are indexed
        // without them.
        if (v.classType == 2) GatherClassAttributes(cls->GetPathId(), v);
    } else if (ZEV::OM::IsSubClass<MemberViewClassificationItem>(w)) {
        auto* object = static_cast<MemberViewClassificationItem*>(w);
        v.classType = 3;
        v.iconName = object->GetIconName();
        // The classified item may be of another class, so it is cast after the class test, and the
        // branch below handles the case where there is none to use.
        MemberViewItem* classified = ZEV::OM::IsSubClass<MemberViewItem>(object->GetClassifiedItem())
                                         ? static_cast<MemberViewItem*>(object->GetClassifiedItem())
                                         : nullptr;
        if (classified) {
            v.classifiedName = classified->GetDescriptiveName();
            v.classifiedType = ZEV::UString(object->GetPaletteTitle() ? object->GetPaletteTitle() : "");
            v.fileType = classified->GetPartType();
            v.imageFile = PaletteImage(classified, 7);
            v.itemRevisionId = classified->GetItemRevisionId();
        } else {
            // Taking the object's own name here makes the later comparison with descriptiveName
            // find them equal, so the name is not appended a second time.
            v.classifiedName = v.descriptiveName;
            v.classifiedType = "Classification Object";
        }
        GatherObjectValues(object->GetClassificationObjectPtr(), v);
    }
    // Here parentPath becomes the whole chain of ancestor ids instead of the direct parent's id
    // alone.
    const std::string ancestors = AncestorPath(w);
    v.parentPath = ZEV::UString(ancestors);
    std::string own = v.path.str();
    if (ZEV::OM::IsSubClass<MemberViewClassificationItem>(w)) {
        // An object's path ends in its descriptive name, a class's in its path id. With ancestors
        // "A/B", an object named "Bolt" gets the path "A/B/Bolt".
        own = w->GetDescriptiveName().str();
        auto* object = static_cast<MemberViewClassificationItem*>(w);
        if (ZEV::OM::IsSubClass<MemberViewItem>(object->GetClassifiedItem()))
            v.classifiedPathId = static_cast<MemberViewItem*>(object->GetClassifiedItem())->GetPathId();
    }
    // Without ancestors the own part stands alone, so the path does not start with a slash.
    v.path = ZEV::UString(ancestors.empty() ? own : ancestors + "/" + own);
}

void GatherPartValues(IndexSearchService* service, KRUNAV_index_values_t& v) {
    // A fastener assembly configuration takes its attributes from the companion
    // design library, whose interface lists no configurations on this machine.
    const ZEV::UString decoded = KRU_DX_decode_cli_part_file(v.path.c_str());
    if (service->GetCreateIndexForAttribute() && v.fileType != KRUNAV_FILE_TYPE_FASTENER_ASSEMBLY)
        KRU_read_part_attributes_for_index(decoded.c_str(), v.attributeStrings, v.attributeInts, v.attributeDoubles);
    if (service->GetCreateIndexForExpression()) {
        // 2 stands for neither unit: 0 gives metric, 1 gives inch, and any other value leaves
        // v.unit as it was.
        int units = 2;
        KRU_read_part_expressions_for_index(decoded.c_str(), v.expressionStrings, v.expressionInts,
                                            v.expressionDoubles, units);
        if (units == 0) v.unit = "metric";
        else if (units == 1) v.unit = "inch";
    }
}

}  // namespace

// Refreshes just items whose part type is not recognised yet. The item that Refresh returns is
// kept in m_refreshed and belongs to this object, while the item passed in stays the caller's.
KRUNAV_index_work_item::KRUNAV_index_work_item(MemberViewItem* item, bool refresh) : m_item(item) {
    if (item && refresh && item->GetPartType() == KRUNAV_FILE_TYPE_NOT_RECOGNISED) m_refreshed = item->Refresh();
}

// The validity test guards against an item that was deleted in the meantime. The siblings are
// taken from the refreshed item and deleted first, since it must still exist when they are asked
// for.
KRUNAV_index_work_item::~KRUNAV_index_work_item() {
    if (!m_refreshed || !ZEV::OM::OM_valid_pointer(m_refreshed)) return;
    for (MemberViewItem* sibling : KRUNAV__take_settled_siblings(m_refreshed)) ZEV::OM::OM_delete_object(sibling);
    ZEV::OM::OM_delete_object(m_refreshed);
}

// For these two rule types the root-most ancestor is a root shared by several libraries, so its
// name can't serve as the library name.
bool KRUNAV__is_library_below_root(int ruleType) {
    return ruleType == KRUNAV_ROOT_NODE_UDF || ruleType == KRUNAV_ROOT_NODE_CUSTOM_SYMBOL;
}

// The class tests come before the part type, and the classification tests before the general
// folder test, so an item that passes both is reported as a classification entry. An empty result
// means the item has no index type.
ZEV::UString KRUNAV_ask_index_type_of_item(MemberViewItem* item, int ruleType) {
    using namespace ZEV::ToolingUI;
    if (!item) return {};
    if (ZEV::OM::IsSubClass<MemberViewFolderClassificationItem>(item)) return "Classification Class";
    if (ZEV::OM::IsSubClass<MemberViewClassificationItem>(item)) return "Classification Object";
    if (ZEV::OM::IsSubClass<MemberViewFolderItem>(item)) return "Folder";
    switch (item->GetPartType()) {
    case KRUNAV_FILE_TYPE_PART: return "Part";
    case KRUNAV_FILE_TYPE_REUSABLE_COMPONENT: return "Reusable Component";
    case KRUNAV_FILE_TYPE_UDF: return "UDF";
    case KRUNAV_FILE_TYPE_REUSABLE_OBJECT: return "Reusable Object";
    case KRUNAV_FILE_TYPE_PRODUCT_TEMPLATE: return "QRV";
    case KRUNAV_FILE_TYPE_CUSTOM_SYMBOL: return "Custom Symbol";
    case KRUNAV_FILE_TYPE_2D_SECTION: return "2D Section";
    case KRUNAV_FILE_TYPE_BEAM_SECTION: return "Beam Section";
    case KRUNAV_FILE_TYPE_STANDARD_PART:
    case KRUNAV_FILE_TYPE_ELECTRODE_STANDARD_PART: return "Standard Part";
    case KRUNAV_FILE_TYPE_MATERIAL: return "Material";
    case KRUNAV_FILE_TYPE_FASTENER_ASSEMBLY: return "Fastener Assembly Configuration";
    case KRUNAV_FILE_TYPE_CADENAS_PART: return "CADENAS Part";
    // The range test relies on the numbering of the rule types: one added between mold standard
    // and engineering die would be reported as a folder too.
    case KRUNAV_FILE_TYPE_NOT_RECOGNISED:
        // The tooling catalogs and their classifications.
        if (ruleType >= KRUNAV_ROOT_NODE_MOLD_STANDARD && ruleType <= KRUNAV_ROOT_NODE_ENGINEERING_DIE) return "Folder";
        return {};
    default: return {};
    }
}

// Returns false, with v untouched, for a null item or a missing part. The lists in v are appended
// to, so pass a fresh structure for each item.
bool KRUNAV_get_index_info_from_member_view_item(MemberViewItem* item, int ruleType, bool libraryBelowRoot,
                                                 KRUNAV_index_values_t& v) {
    if (!item) return false;
    // A managed item's item id comes from its server object; no item holds one on
    // this host (GetDatabaseObjectPtr is always empty).
    const KRUNAV_index_work_item work(item, RefreshedFirst(ruleType));
    // From here on w is read and not item. work must stay in scope to the end, because its
    // destructor deletes the refreshed item.
    MemberViewItem* w = work.Get();

    const int partType = w->GetPartType();
    const ZEV::UString pathId = w->GetPathId();
    // Just these four kinds are checked for an existing part, and an empty path id skips the
    // check. It comes before the first write to v, so a stale entry leaves nothing behind.
    if ((partType == KRUNAV_FILE_TYPE_PART || partType == KRUNAV_FILE_TYPE_REUSABLE_COMPONENT ||
         partType == KRUNAV_FILE_TYPE_REUSABLE_OBJECT || partType == KRUNAV_FILE_TYPE_2D_SECTION) &&
        !pathId.empty() && !KRUNAV_check_part_exists(pathId.c_str(), w->IsRootNativeItem()))
        return false;

    // Set first because the file name, the decoding of the part name and the classification path
    // are all derived from it.
    v.path = pathId;
    v.descriptiveName = Translated(w->GetDescriptiveName());
    v.fileType = partType;
    v.krxFile = w->GetKrxFile();
    const bool managed = RTENV_ask_kvmanager_active();
    if (!managed) {
        // CADENAS names lose one more ending after the extension: a remaining "bolt.x" becomes
        // "bolt", and a name without a dot stays as it is.
        v.fileName = KRU_get_filename_noext(v.path);
        if (ruleType == KRUNAV_ROOT_NODE_CADENAS && v.fileType != KRUNAV_FILE_TYPE_FOLDER)
            if (const std::size_t dot = v.fileName.str().rfind('.'); dot != std::string::npos)
                v.fileName = ZEV::UString(v.fileName.str().substr(0, dot));
    }
    if (managed && !ZEV::OM::IsSubClass<ZEV::ToolingUI::MemberViewFolderItem>(w)) {
        // No member holds a server object on this machine: the values come from the
        // decoded part name.
        std::string number, revision, fileType, fileName;
        // When the name can't be decoded, item id, type and name are left as they were, and the
        // item is still indexed.
        if (KVMGR_decode_part_filename(KRU_DX_decode_cli_part_file(v.path.c_str()).c_str(), &number, &revision,
                                       &fileType, &fileName)) {
            v.itemId = ZEV::UString(number);
            v.itemType = ZEV::UString(fileType);
            v.itemName = ZEV::UString(fileName);
        }
        if (const ZEV::UString image = PaletteImage(w, 0); !image.empty()) v.imageFile = image;
    }
    if (managed) {
        v.itemUID = ZEV::UString(w->GetDorvexUid() ? w->GetDorvexUid() : "");
        v.itemRevisionId = w->GetItemRevisionId();
    }

    ZEV::OM::Object* parent = w->GetParent();
    // The direct parent's path id; an item whose parent is not a member view item keeps its
    // parentPath unchanged.
    if (ZEV::OM::IsSubClass<MemberViewItem>(parent)) v.parentPath = static_cast<MemberViewItem*>(parent)->GetPathId();
    KRUNAV_ask_path_of_object(w, libraryBelowRoot, v.library, &v.level);
    // Must precede the branches below, which recognise folders by this text.
    v.type = KRUNAV_ask_index_type_of_item(w, ruleType);

    if (ruleType == KRUNAV_ROOT_NODE_2D_COMPONENT) {
        if (ZEV::OM::IsSubClass<ZEV::Layout2dUI::DefinitionItem>(w)) {
            auto* definition = static_cast<ZEV::Layout2dUI::DefinitionItem*>(w);
            v.toolingLibraryDataType = static_cast<int>(definition->GetLocation());
            v.itemId = definition->GetUniqueId();
        }
    } else if (ruleType == KRUNAV_ROOT_NODE_CLASSIFICATION) {
        GatherClassificationValues(w, v);
    } else if (IsFolderName(v.type)) {
        // Tooling catalogs arrive here with an unrecognised part type but the type text "Folder".
        // Setting the file type makes the later tests treat them as folders, so no part is read
        // for them.
        v.fileType = KRUNAV_FILE_TYPE_FOLDER;
    }
    IndexSearchService* service = IndexSearchService::GetInstance();
    // Kept for the end of the function as well, where it stops a standard part from being read a
    // second time through its path.
    const bool standardPart = ZEV::OM::IsSubClass<ZEV::ToolingUI::FormavexStandardMemberViewItem>(w);
    if (standardPart) {
        auto* standard = static_cast<ZEV::ToolingUI::FormavexStandardMemberViewItem*>(w);
        const StandardPartPlace place = PlaceOf(standard);
        v.catalogName = place.catalog;
        v.className = place.classification;
        v.wizardType = standard->GetWizardType();
        v.toolingLibraryDataType = standard->GetLibraryDataType();
        const ZEV::UString partFile = PaletteImage(standard, 0);
        v.imageFile = partFile;
        // The unit is the library's, whatever the part says.
        if (const ZEV::Tooling::StandardPartClientData* library = ZEV::Tooling::ToolingDataBaseCollection::GetLibrary(
                v.wizardType, v.toolingLibraryDataType, place.libraryName, place.libraryPath))
            v.unit = library->unit != 0 ? "inch" : "metric";
        // A standard part's attributes and expressions come from its palette part file, so without
        // such a file none are read.
        if (v.fileType != KRUNAV_FILE_TYPE_FOLDER && !partFile.empty()) {
            if (service->GetCreateIndexForAttribute())
                KRU_read_part_attributes_for_index(partFile.c_str(), v.attributeStrings, v.attributeInts,
                                                   v.attributeDoubles);
            if (service->GetCreateIndexForExpression()) {
                int units = 2;
                KRU_read_part_expressions_for_index(partFile.c_str(), v.expressionStrings, v.expressionInts,
                                                    v.expressionDoubles, units);
            }
        }
    }

    // Saved before the classified name is appended and characters are replaced, so the display
    // text stays as the user knows it.
    v.descriptiveNameDisplay = v.descriptiveName;
    // An object "Fixing" that classifies "Bolt" becomes "Fixing Bolt". Names that differ in case
    // alone are not doubled.
    if (!v.classifiedName.empty() && STR_compare_i(v.classifiedName.c_str(), v.descriptiveName.c_str()) != 0)
        v.descriptiveName = v.descriptiveName + " " + v.classifiedName;
    std::string name = v.descriptiveName.str();
    // Members carry their ancestors' names, so a search for a folder's name can find what lies in
    // it: "Hex Bolt" in "Bolts" in "Metric" gives "Hex Bolt Bolts Metric". The loop starts at 1
    // because chain[0] is the item itself. Folders keep their own name alone.
    if (v.fileType != KRUNAV_FILE_TYPE_FOLDER) {
        const std::vector<MemberViewItem*> chain = KRUNAV__ask_item_chain(w);
        for (std::size_t i = 1; i < chain.size(); ++i) name += " " + Translated(chain[i]->GetDescriptiveName()).str();
    }
    // Replacement comes after joining, so it covers the ancestors' names too.
    v.name = Tooling_Search_replace_string_for_index(ZEV::UString(name));
    v.descriptiveName = Tooling_Search_replace_string_for_index(v.descriptiveName);

    if (ruleType == KRUNAV_ROOT_NODE_CADENAS) {
        if (v.fileType != KRUNAV_FILE_TYPE_FOLDER && ZEV::OM::IsSubClass<ZEV::ToolingUI::MemberViewCadenasItem>(w)) {
            auto* part = static_cast<ZEV::ToolingUI::MemberViewCadenasItem*>(w);
            const std::string virtualPath = part->GetVirtualPath().str(), relative = part->GetRelativePath().str();
            // Catalog and class are the paths without their last ending; a path without a dot
            // leaves the field unset.
            if (virtualPath.find('.') != std::string::npos) v.catalogName = ZEV::UString(BeforeLast(virtualPath, '.'));
            if (relative.find('.') != std::string::npos) v.className = ZEV::UString(BeforeLast(relative, '.'));
            v.itemName = ZEV::UString(CFI_remove_extension(part->GetPreviewUrlRelativePath().c_str()));
            // The catalog's attribute names, each with an empty value.
            std::vector<ZEV::UString> attributes;
            part->GetAttributes(attributes);
            for (const ZEV::UString& attribute : attributes) v.attributeStrings.emplace_back(attribute, ZEV::UString());
        }
    } else if (v.fileType != KRUNAV_FILE_TYPE_FOLDER && !standardPart) {
        // Reached by the remaining members, those that are neither folders, standard parts nor
        // below a CADENAS root, and reads their part file by v.path.
        GatherPartValues(service, v);
    }
    // An empty palette image keeps whatever imageFile an earlier step stored.
    if (v.fileType == KRUNAV_FILE_TYPE_CADENAS_PART)
        if (const ZEV::UString image = PaletteImage(w, 0); !image.empty()) v.imageFile = image;
    // Success means that the item can be indexed, not that each field was found; optional values
    // may still be empty.
    return true;
}
