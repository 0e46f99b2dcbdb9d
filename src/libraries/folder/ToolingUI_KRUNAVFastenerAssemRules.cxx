#include "libraries/folder/ToolingUI_KRUNAVFastenerAssemRules.hxx"

#include "libraries/folder/ToolingUI_KRUNAVFastenerAssemRootNode.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "libraries/folder/ToolingUI_MemberViewFastenerAssemItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/krunav_design_utils.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_types.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/callback.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/reuse/designlib.hxx>
#include <kvhost/reuse/rootentries.hxx>

namespace ZEV::ToolingUI {

using ZEV::OM::Object;

namespace {

constexpr int kFastenerPartType = 16;

void Clear(int* count, Object*** entities) {
    if (count) *count = 0;
    if (entities) *entities = nullptr;
}

MemberViewItem* ItemOf(Object* object) {
    return ZEV::OM::IsSubClass<MemberViewItem>(object) ? static_cast<MemberViewItem*>(object) : nullptr;
}

// The names joined by "\n" and three blanks, ended by "\n"; empty for none.
std::string ListText(const std::vector<ZEV::UString>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) text += (i ? "\n   " : "") + names[i].str();
    return names.empty() ? text : text + "\n";
}

}  // namespace

std::shared_ptr<ZEV::Tooling::IFastenerConfigurationFileData> KRUNAV__ask_fastener_configuration_data() {
    TESSALORDesignUtils* design = KRUNAV__ask_design_utils();
    return design ? design->GetFastenerConfigurationData() : nullptr;
}

bool KRUNAVFastenerAssemRules::CanApplyRule(Object* object, KRUNAVNode*) {
    if (ZEV::OM::IsSubClass<MemberViewFastenerAssemItem>(object)) return true;
    MemberViewItem* item = ItemOf(object);
    return item && item->GetRuleType() == KRUNAV_ROOT_NODE_FASTENER_ASSEMBLY;
}

bool KRUNAVFastenerAssemRules::HasChildren(Object* object, ZEV::NAV_node*, unsigned char) {
    return ZEV::OM::IsSubClass<MemberViewFastenerAssemItem>(object) &&
           static_cast<MemberViewFastenerAssemItem*>(object)->IsRootItem();
}

KRUNAVNode* KRUNAVFastenerAssemRules::AskRootNode(KRUNAVNav* navigator, Object*) {
    return KRUNAV__ask_root_node_of_class<KRUNAVFastenerAssemRootNode>(navigator);
}

KRUNAVNode* KRUNAVFastenerAssemRules::CreateRootNode(Object* object, int, ZEV::OM::Set*) {
    if (!object) return nullptr;
    return KRUNAVFastenerAssemRootNodeFactory::Object(ZEV::OM::OM_ask_object_tag(object));
}

bool KRUNAVFastenerAssemRules::OnNodeOperation(KRUNAVNavBase*, KRUNAVNode*, int, KRUNAVNode**, char** text) {
    if (text) *text = nullptr;
    return false;
}

void KRUNAVFastenerAssemRules::CreateRootNodes(int option, ZEV::OM::Set* rootNodes) {
    // The child builder reads the setting itself; the attribute keeps what it was
    // when the roots were last made.
    SetShowFilterIndicator(KRUNAV_get_show_fastener_assembly_filter_status() != 0);
    if (!rootNodes) return;
    {
        ZEV::OM::SetIterator it(rootNodes);
        while (Object* o = it.Next())
            if (KRUNAV__is_fastener_root_node(o, nullptr)) return;
    }
    KRUNAVNavBase* navigator = GetNavigator();
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection =
        ZEV::OM::OM_valid_pointer(navigator) ? navigator->GetLibraryEntrySet() : nullptr;
    if (!collection) return;
    const std::vector<ZEV::Tooling::ReuseLibraryRootNodeEntry*> entries =
        collection->GetRootNodeEntryByCategory(KRUNAV_CATEGORY_FOLDER, false);
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        ZEV::Tooling::ReuseLibraryRootNodeEntry* entry = entries[static_cast<std::size_t>(i)];
        if (!entry || STR_compare_i(entry->GetLibraryName().c_str(), KRUNAV_FASTENER_LIBRARY_NAME) != 0) continue;
        // A hidden entry stays out of the tree, as every library's does.
        if (entry->IsHide()) return;
        // The path as written in the entry: the configurations live in no folder.
        ZEV::UString path = entry->GetLibraryPath();
        MemberViewItem* item = KRUNAV_RootNodeService_GetRootNodeItem(path);
        if (!item) {
            MemberViewFolderItem* folder = MemberViewFolderItemFactory::Create(NULL_TAG);
            folder->SetDescriptiveName(entry->GetLibraryName());
            folder->SetPathId(path);
            folder->SetRuleType(KRUNAV_ROOT_NODE_FASTENER_ASSEMBLY);
            folder->SetIsRootItem(true);
            folder->AddStatusFlag(MemberViewItem::LibraryRootItem);
            KRUNAV_RootNodeService_AddRootNodeItem(path, folder);
            item = folder;
        }
        KRUNAVNode* node = CreateRootNode(item, option, rootNodes);
        KRUNAV__keep_library_root_node(node, KRUNAV__is_fastener_root_node(node, nullptr), rootNodes, *entry, i);
        return;
    }
}

void KRUNAVFastenerAssemRules::AskChildEntities(Object* object, ZEV::NAV_node*, unsigned char, int* count,
                                                Object*** entities) {
    Clear(count, entities);
    MemberViewItem* item = ItemOf(object);
    if (!item) return;
    int cachedCount = 0;
    Object** cached = nullptr;
    item->AskChildren(&cachedCount, &cached);
    if (cachedCount <= 0) {
        SM_free(cached);
        const std::vector<Object*> made = KRUNAV__ask_fastener_configuration_items(item);
        item->SetChildren(static_cast<int>(made.size()), const_cast<Object**>(made.data()));
        item->AskChildren(&cachedCount, &cached);
    }
    if (count) *count = cachedCount;
    if (entities)
        *entities = cached;
    else
        SM_free(cached);
}

std::vector<Object*> KRUNAV__ask_fastener_configuration_items(MemberViewItem* parent) {
    std::vector<Object*> made;
    const auto data = KRUNAV__ask_fastener_configuration_data();
    if (!data) return made;
    const bool filter = KRUNAV_get_show_fastener_assembly_filter_status() != 0;
    for (int i = 0; i < data->GetCount(); ++i) {
        const ZEV::Tooling::IFastenerConfiguration* configuration = data->GetConfiguration(i);
        if (!configuration || (filter && !KRUNAV__fastener_parts_exist(*configuration))) continue;
        const ZEV::UString name = configuration->GetName();
        MemberViewFastenerAssemItem* item = MemberViewFastenerAssemItemFactory::Create(NULL_TAG);
        item->SetDescriptiveName(name);
        item->SetRuleType(KRUNAV_ROOT_NODE_FASTENER_ASSEMBLY);
        item->SetParent(parent);
        item->SetPartType(kFastenerPartType);
        item->SetPathId(name);
        item->SetToolTipText(KRUNAV__describe_fastener_configuration(name));
        made.push_back(item);
    }
    return made;
}

bool KRUNAV__fastener_parts_exist(const ZEV::Tooling::IFastenerConfiguration& configuration) {
    const ZEV::UString library = KRUNAV_ask_fastener_lib();
    const bool managed = TOOLING_is_in_orva();
    for (const auto& list : {configuration.GetMainComponents(), configuration.GetTopComponents(),
                             configuration.GetBottomComponents()})
        for (const ZEV::Tooling::IFastenerComponent* component : list) {
            if (!component || component->GetName().empty()) return false;
            const ZEV::UString krx = KRU_get_related_krx_file(component->GetPartPath());
            if (krx.empty()) return false;
            if (managed) {
                if (!KRU_encode_krx_dataset(krx)) return false;
            } else if (CFI_ask_file_exist(KRU_get_path_from_relative_path(library, krx).c_str()) != 0) {
                return false;
            }
        }
    return true;
}

ZEV::UString KRUNAV__describe_fastener_configuration(const ZEV::UString& name) {
    const auto data = KRUNAV__ask_fastener_configuration_data();
    if (!data) return {};
    const ZEV::Tooling::IFastenerConfiguration* found = nullptr;
    for (int i = 0; i < data->GetCount() && !found; ++i) {
        const ZEV::Tooling::IFastenerConfiguration* c = data->GetConfiguration(i);
        if (c && !c->GetName().empty() && STR_compare_i(c->GetName().c_str(), name.c_str()) == 0) found = c;
    }
    if (!found) return {};
    std::vector<ZEV::UString> main, top, bottom;
    KRU_GetStackVectorFromConfig(name, data.get(), &main, &top, &bottom);
    const std::string standard = found->GetStandard().str();
    const std::string topText = ListText(top);
    // A configuration without a main fastener shows an empty line there.
    std::string text = "Standard:" + standard + "\nForm:" + found->GetForm().str() + "\nScrewType:" +
                       found->GetScrewType().str() + "\nFastener Configuration:\n" + standard + ":\n   " +
                       (main.empty() ? std::string() : main.front().str()) + "\nTop Stacks:\n";
    if (!topText.empty()) text += "   " + topText;
    text += "Bottom Stacks:\n   " + ListText(bottom);
    return ZEV::UString(text);
}

bool KRUNAV__is_fastener_configuration_writable() {
    if (KRUNAV_use_dxe_file()) return KRUNAV_check_dxe_file_permitted(1);
    return CFI_is_access_permitted(KRU_get_fastener_configuration_file().c_str(), 2);
}

bool KRUNAV__is_fastener_root_node(Object* member, void*) {
    return ZEV::OM::IsSubClass<KRUNAVFastenerAssemRootNode>(member);
}

void KRUNAV__reindex_fastener_library() {
    IndexSearchService* service = IndexSearchService::GetInstance();
    const ZEV::UString name(KRUNAV_FASTENER_LIBRARY_NAME);
    if (!service || !service->IsLibraryIndexed(name)) return;
    service->DeleteIndexFromQuery("in", KRUNAV_FASTENER_LIBRARY_NAME);
    service->CreateIndexForLibrary({name}, {ZEV::UString("")}, {KRUNAV_ROOT_NODE_FASTENER_ASSEMBLY}, {0});
}

}  // namespace ZEV::ToolingUI

void ToolingUI_GetFastenerExternalAttributes(
    ZEV::UString name, std::map<ZEV::UString, ZEV::UString, ZEV::Tooling::CaseInsensitiveLess>& attributes) {
    if (name.empty()) return;
    const auto data = ZEV::ToolingUI::KRUNAV__ask_fastener_configuration_data();
    if (!data) return;
    for (int i = 0; i < data->GetCount(); ++i) {
        const ZEV::Tooling::IFastenerConfiguration* c = data->GetConfiguration(i);
        if (!c || c->GetName().empty() || STR_compare_i(c->GetName().c_str(), name.c_str()) != 0) continue;
        if (const ZEV::Tooling::FastenerAttributeMap* external = c->GetExternalAttributes())
            for (const auto& [key, value] : *external) attributes[key] = value;
        return;
    }
}
