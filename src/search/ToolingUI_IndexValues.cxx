#include "search/ToolingUI_IndexValues.hxx"

#include "libraries/drafting/Layout2dUI_DefinitionItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewCadenasItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewFolderClassificationItem.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/krunav_item_ops.hxx"
#include "navigator/krunav_types.hxx"
#include "navigator/krunav_utils.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/search/client.hxx>

#include <memory>

using ZEV::ToolingUI::IndexSearchService;
using ZEV::ToolingUI::MemberViewCadenasItem;
using ZEV::ToolingUI::MemberViewItem;

namespace {

bool IsFolderName(const ZEV::UString& type) { return STR_compare_i(type.c_str(), "Folder") == 0; }

ZEV::UString Translated(const ZEV::UString& name) {
    ZEV::UString translated;
    return !name.empty() && KRU_get_translated_descriptive_name(name, &translated) ? translated : name;
}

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

// Up to (not including) the last ".", when there is one.
std::string WithoutLastDot(const std::string& text) {
    const std::size_t dot = text.rfind('.');
    return dot == std::string::npos ? text : text.substr(0, dot);
}

// Without the extension of its last component.
std::string WithoutExtension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path : path.substr(0, dot);
}

// A catalog part's preview.
void CadenasImage(MemberViewItem* w, KRUNAV_index_values_t& v) {
    if (v.fileType != KRUNAV_FILE_TYPE_CADENAS_PART) return;
    if (char* image = w->GetPaletteImage(0)) {
        v.imageFile = ZEV::UString(image);
        SM_free(image);
    }
}

}  // namespace

KRUNAV_index_work_item::KRUNAV_index_work_item(MemberViewItem* item, bool refresh) : m_item(item) {
    if (item && refresh && item->GetPartType() == KRUNAV_FILE_TYPE_NOT_RECOGNISED) m_refreshed = item->Refresh();
}

KRUNAV_index_work_item::~KRUNAV_index_work_item() {
    if (!m_refreshed || !ZEV::OM::OM_valid_pointer(m_refreshed)) return;
    for (MemberViewItem* sibling : KRUNAV__take_settled_siblings(m_refreshed)) ZEV::OM::OM_delete_object(sibling);
    ZEV::OM::OM_delete_object(m_refreshed);
}

bool KRUNAV__is_library_below_root(int ruleType) {
    return ruleType == KRUNAV_ROOT_NODE_UDF || ruleType == KRUNAV_ROOT_NODE_CUSTOM_SYMBOL;
}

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
    case KRUNAV_FILE_TYPE_NOT_RECOGNISED:
        // The tooling catalogs and their classifications.
        if (ruleType >= KRUNAV_ROOT_NODE_MOLD_STANDARD && ruleType <= KRUNAV_ROOT_NODE_ENGINEERING_DIE) return "Folder";
        return {};
    default: return {};
    }
}

bool KRUNAV_get_index_info_from_member_view_item(MemberViewItem* item, int ruleType, bool libraryBelowRoot,
                                                 KRUNAV_index_values_t& v) {
    if (!item) return false;
    // A managed item's item id comes from its server object; no item holds one on
    // this host (GetDatabaseObjectPtr is always empty).
    const KRUNAV_index_work_item work(item, RefreshedFirst(ruleType));
    MemberViewItem* w = work.Get();

    const int partType = w->GetPartType();
    const ZEV::UString pathId = w->GetPathId();
    if ((partType == KRUNAV_FILE_TYPE_PART || partType == KRUNAV_FILE_TYPE_REUSABLE_COMPONENT ||
         partType == KRUNAV_FILE_TYPE_REUSABLE_OBJECT || partType == KRUNAV_FILE_TYPE_2D_SECTION) &&
        !pathId.empty() && !KRUNAV_check_part_exists(pathId.c_str(), w->IsRootNativeItem()))
        return false;

    v.path = pathId;
    v.descriptiveName = Translated(w->GetDescriptiveName());
    v.fileType = partType;
    v.krxFile = w->GetKrxFile();
    const bool managed = RTENV_ask_kvmanager_active();
    if (!managed) {
        v.fileName = KRU_get_filename_noext(v.path);
        if (ruleType == KRUNAV_ROOT_NODE_CADENAS && v.fileType != KRUNAV_FILE_TYPE_FOLDER)
            if (const std::size_t dot = v.fileName.str().rfind('.'); dot != std::string::npos)
                v.fileName = ZEV::UString(v.fileName.str().substr(0, dot));
    }
    // The product-data-management values of a managed member come from its server
    // object and its decoded name, which this host does not hold.

    ZEV::OM::Object* parent = w->GetParent();
    if (ZEV::OM::IsSubClass<MemberViewItem>(parent)) v.parentPath = static_cast<MemberViewItem*>(parent)->GetPathId();
    KRUNAV_ask_path_of_object(w, libraryBelowRoot, v.library, &v.level);
    v.type = KRUNAV_ask_index_type_of_item(w, ruleType);

    if (ruleType == KRUNAV_ROOT_NODE_2D_COMPONENT) {
        if (ZEV::OM::IsSubClass<ZEV::Layout2dUI::DefinitionItem>(w)) {
            auto* definition = static_cast<ZEV::Layout2dUI::DefinitionItem*>(w);
            v.toolingLibraryDataType = static_cast<int>(definition->GetLocation());
            v.itemId = definition->GetUniqueId();
        }
    } else if (ruleType != KRUNAV_ROOT_NODE_CLASSIFICATION && IsFolderName(v.type)) {
        v.fileType = KRUNAV_FILE_TYPE_FOLDER;
    }
    // Classification values and the tooling standard parts are gathered by their kinds.

    v.descriptiveNameDisplay = v.descriptiveName;
    if (!v.classifiedName.empty() && STR_compare_i(v.classifiedName.c_str(), v.descriptiveName.c_str()) != 0)
        v.descriptiveName = v.descriptiveName + " " + v.classifiedName;
    std::string name = v.descriptiveName.str();
    if (v.fileType != KRUNAV_FILE_TYPE_FOLDER) {
        const std::vector<MemberViewItem*> chain = KRUNAV__ask_item_chain(w);
        for (std::size_t i = 1; i < chain.size(); ++i) name += " " + Translated(chain[i]->GetDescriptiveName()).str();
    }
    v.name = Tooling_Search_replace_string_for_index(ZEV::UString(name));
    v.descriptiveName = Tooling_Search_replace_string_for_index(v.descriptiveName);

    if (ruleType == KRUNAV_ROOT_NODE_CADENAS && v.fileType != KRUNAV_FILE_TYPE_FOLDER &&
        ZEV::OM::IsSubClass<MemberViewCadenasItem>(w)) {
        auto* part = static_cast<MemberViewCadenasItem*>(w);
        v.catalogName = ZEV::UString(WithoutLastDot(part->GetVirtualPath().str()));
        v.className = ZEV::UString(WithoutLastDot(part->GetRelativePath().str()));
        v.itemName = ZEV::UString(WithoutExtension(part->GetPreviewUrlRelativePath().str()));
        std::vector<ZEV::UString> names;
        part->GetAttributes(names);
        for (const ZEV::UString& attribute : names) v.attributeStrings.emplace_back(attribute, ZEV::UString());
        CadenasImage(w, v);
        return true;
    }
    if (v.fileType == KRUNAV_FILE_TYPE_FOLDER) return true;
    IndexSearchService* service = IndexSearchService::GetInstance();
    // A fastener assembly configuration takes its attributes from the companion
    // design library, which gathers them with its kind.
    const ZEV::UString decoded = KRU_DX_decode_cli_part_file(v.path.c_str());
    if (service->GetCreateIndexForAttribute() && v.fileType != KRUNAV_FILE_TYPE_FASTENER_ASSEMBLY)
        KRU_read_part_attributes_for_index(decoded.c_str(), v.attributeStrings, v.attributeInts, v.attributeDoubles);
    if (service->GetCreateIndexForExpression()) {
        int units = 2;
        KRU_read_part_expressions_for_index(decoded.c_str(), v.expressionStrings, v.expressionInts,
                                            v.expressionDoubles, units);
        if (units == 0) v.unit = "metric";
        else if (units == 1) v.unit = "inch";
    }
    CadenasImage(w, v);
    return true;
}
