#include "libraries/managed/ToolingUI_KRUNAVClassificationRules.hxx"

#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "libraries/managed/ToolingUI_KRUNAVClassificationNode.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryUtils.hxx"
#include "libraries/managed/ToolingUI_KRUNAVClassificationRootNode.hxx"
#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewFolderClassificationItem.hxx"
#include "libraries/managed/Tooling_KRUNAVClassificationUtils.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_types.hxx"
#include "navigator/krunav_utils.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/files/imageio.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/reuse/navservice.hxx>
#include <kvhost/reuse/rootentries.hxx>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace ZEV::ToolingUI {

namespace {

using ZEV::OM::Object;
using Service = ZEV::DataManagement::Services::IClassificationService;

Service* ClassificationService() { return ZEV::DataManagement::Services::ServiceFactory::GetClassificationService(); }

MemberViewItem* ItemOf(Object* object) {
    return object && ZEV::OM::OM_valid_pointer(object) && ZEV::OM::IsSubClass<MemberViewItem>(object)
               ? static_cast<MemberViewItem*>(object)
               : nullptr;
}
MemberViewFolderClassificationItem* FolderOf(Object* object) {
    return object && ZEV::OM::OM_valid_pointer(object) && ZEV::OM::IsSubClass<MemberViewFolderClassificationItem>(object)
               ? static_cast<MemberViewFolderClassificationItem*>(object)
               : nullptr;
}

void Clear(int* count, Object*** children) {
    if (count) *count = 0;
    if (children) *children = nullptr;
}

bool EqualNoCase(const std::string& a, const char* b) {
    const std::string bb = b;
    if (a.size() != bb.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(bb[i])))
            return false;
    return true;
}

// The sample node menu of the debug flag.
TL_menu_entry_s* SampleMenu(Object*, void*) {
    static const TL_menu_entry_s kRows[] = {
        {TL_MENU_SEPARATOR, 0, 100, nullptr, nullptr, nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, 101, nullptr, "Test1", "comp_open", nullptr, nullptr},
        {TL_MENU_ITEM, 0, 102, nullptr, "Test2", "comp_transform", nullptr, nullptr},
        {TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    return NAV_create_translated_menu(kRows);
}
void SampleCommand(int id, Object* object, void*) {
    MemberViewItem* item = ItemOf(object);
    ERROR_lprintf("Class ID - %s\n", item ? item->GetPathId().c_str() : "");
    if (id == 101) ERROR_lprintf("Menu - Test1\n");
    if (id == 102) ERROR_lprintf("Menu - Test2\n");
}

bool HoldsApplication(KRUNAVRootNode* root, int application) {
    for (int id : root->GetApplicationsRange())
        if (id == application || id == -1) return true;
    return false;
}

}  // namespace

// ---- rules --------------------------------------------------------------------------------

void KRUNAVClassificationRules::CreateRootNodes(int option, ZEV::OM::Set* rootNodes) {
    if (!KVMGR_is_integrated()) return;
    if (KRUNAV_get_show_classification_status() == 0) {
        SetShowClassification(false);
        return;
    }
    if (!RTENV_ask_kvmanager_active() || !rootNodes) return;
    {
        ZEV::OM::SetIterator it(rootNodes);
        while (Object* o = it.Next())
            if (ZEV::OM::IsSubClass<KRUNAVClassificationRootNode>(o)) return;
    }
    if (RDEBUG__enabled() && RDEBUG_ask_flag("KRU_debug") == 1)
        KRUNAV_register_classification_node_menu(ZEV::UString("KV_APP_MODELING"), SampleMenu, SampleCommand, true);
    KRUNAVNavBase* navigator = GetNavigator();
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection =
        navigator && ZEV::OM::OM_valid_pointer(navigator) ? navigator->GetLibraryEntrySet() : nullptr;
    if (!collection) return;
    const std::vector<ZEV::Tooling::ReuseLibraryRootNodeEntry*> entries =
        collection->GetRootNodeEntryByCategory(KRUNAV_CATEGORY_CLASSIFICATION, false);
    if (entries.empty()) return;
    SetShowClassification(true);
    // Without a diagramming application its class id is empty.
    const ZEV::UString diagrammingClassId;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        ZEV::Tooling::ReuseLibraryRootNodeEntry* entry = entries[static_cast<std::size_t>(i)];
        if (!entry || entry->IsHide()) continue;
        ZEV::UString libraryPath = entry->GetLibraryPath();
        const ZEV::UString pathId = KRU_expand_library_path(libraryPath);
        MemberViewFolderClassificationItem* item = nullptr;
        if (!(pathId == diagrammingClassId)) item = FolderOf(KRUNAV_RootNodeService_GetRootNodeItem(libraryPath));
        if (!item) {
            item = MemberViewFolderClassificationItemFactory::Create(NULL_TAG);
            item->SetRuleType(KRUNAV_ROOT_NODE_CLASSIFICATION);
            item->SetDescriptiveName(entry->GetLibraryName());
            item->SetPathId(pathId);
            item->SetIsRootItem(true);
            item->SetRootObjectSubId(i + 1);
            item->AddStatusFlag(MemberViewItem::LibraryRootItem);
            KRUNAV_RootNodeService_AddRootNodeItem(libraryPath, item);
        }
        KRUNAVNode* node = CreateRootNode(item, option, nullptr);
        KRUNAV__keep_library_root_node(node, ZEV::OM::IsSubClass<KRUNAVRootNode>(node), rootNodes, *entry, i);
    }
}

KRUNAVNode* KRUNAVClassificationRules::CreateRootNode(Object* object, int, ZEV::OM::Set*) {
    if (!ZEV::OM::IsSubClass<MemberViewFolderItem>(ItemOf(object))) return nullptr;
    return KRUNAVClassificationRootNodeFactory::Object(ZEV::OM::OM_ask_object_tag(object));
}

KRUNAVNode* KRUNAVClassificationRules::CreateObjectNode(Object* object, int) {
    if (!ZEV::OM::IsSubClass<MemberViewFolderItem>(ItemOf(object))) return nullptr;
    return KRUNAVClassificationNodeFactory::Object(ZEV::OM::OM_ask_object_tag(object));
}

bool KRUNAVClassificationRules::CanApplyRule(Object* object, KRUNAVNode*) {
    if (FolderOf(object)) return true;
    MemberViewItem* item = ItemOf(object);
    return item && item->GetRuleType() == KRUNAV_ROOT_NODE_CLASSIFICATION;
}

bool KRUNAVClassificationRules::HasChildren(Object* object, ZEV::NAV_node*, unsigned char) {
    MemberViewFolderClassificationItem* folder = FolderOf(object);
    if (!folder) return false;
    if (!folder->GetParent()) return true;
    return folder->GetChildCount() > 0;
}

void KRUNAVClassificationRules::AskChildEntities(Object* object, ZEV::NAV_node*, unsigned char, int* count,
                                                 Object*** children) {
    Clear(count, children);
    MemberViewItem* item = ItemOf(object);
    if (!item) return;
    int kept = 0;
    Object** keptChildren = nullptr;
    item->AskChildren(&kept, &keptChildren);
    if (kept > 0) {
        if (count) *count = kept;
        if (children) *children = keptChildren;
        else SM_free(keptChildren);
        return;
    }
    SM_free(keptChildren);
    Service* service = ClassificationService();
    if (!service) return;
    std::vector<Object*> made;
    for (const auto& cls : service->GetSubClasses(item->GetPathId())) {
        if (!cls) continue;
        MemberViewFolderClassificationItem* child = MemberViewFolderClassificationItemFactory::Create(NULL_TAG);
        child->SetParent(item);
        child->SetRuleType(KRUNAV_ROOT_NODE_CLASSIFICATION);
        std::string name = cls->GetName().str();
        if (cls->GetClassType() != 0) name += " [" + std::to_string(cls->GetNumberOfObjects()) + "]";
        child->SetDescriptiveName(ZEV::UString(name));
        child->SetPathId(cls->GetId());
        child->SetClassificationType(cls->GetClassType());
        child->SetChildCount(cls->GetNumberOfSubClasses());
        child->SetInstanceCount(cls->GetNumberOfObjects());
        KRUNAV__fetch_class_images(cls->GetId(), child);
        made.push_back(child);
    }
    if (made.empty()) return;
    // The item keeps its own list; the caller gets a copy of it.
    item->SetChildren(static_cast<int>(made.size()), made.data());
    auto* copy = static_cast<Object**>(SM_alloc(made.size() * sizeof(Object*)));
    for (std::size_t i = 0; i < made.size(); ++i) copy[i] = made[i];
    if (count) *count = static_cast<int>(made.size());
    if (children) *children = copy;
    else SM_free(copy);
}

KRUNAVNode* KRUNAVClassificationRules::AskRootNode(KRUNAVNav* navigator, Object*) {
    if (!navigator) return nullptr;
    int n = 0;
    KRUNAVNode** roots = nullptr;
    navigator->AskRootNodes(&n, &roots);
    KRUNAVNode* found = nullptr;
    for (int i = 0; i < n && !found; ++i)
        if (roots[i] && ZEV::OM::IsOfClass<KRUNAVClassificationRootNode>(roots[i])) found = roots[i];
    SM_free(roots);
    return found;
}

void KRUNAVClassificationRules::ShowClassificationNodes(KRUNAVNavBase* navigator, bool show) {
    if (!navigator) return;
    if (!show) {
        navigator->ShowClassificationNodes(false);
        return;
    }
    if (navigator->ShowClassificationNodes(true)) return;
    // None was kept out of the tree: the rules make the libraries' roots.
    KRUNAVNavRules* registry = navigator->AskRules();
    KRUNAVRules* rules = registry ? registry->AskRulesByType(KRUNAV_ROOT_NODE_CLASSIFICATION) : nullptr;
    if (!ZEV::OM::IsSubClass<KRUNAVClassificationRules>(rules)) return;
    ZEV::OM::Set* set = ZEV::OM::OM_create_set(nullptr);
    rules->CreateRootNodes(0, set);
    const ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection = navigator->GetLibraryEntrySet();
    const int application =
        collection && collection->GetDialogDataType() == 1 ? 100000 : KRU_ask_current_application_id();
    std::vector<KRUNAVNode*> made;
    {
        ZEV::OM::SetIterator it(set);
        while (Object* o = it.Next())
            if (ZEV::OM::IsSubClass<KRUNAVRootNode>(o)) made.push_back(static_cast<KRUNAVNode*>(o));
    }
    ZEV::OM::OM_delete_object(set);
    for (KRUNAVNode* node : made) {
        auto* root = static_cast<KRUNAVRootNode*>(node);
        if (node->GetTree() || !HoldsApplication(root, application)) {
            if (!node->GetTree()) ZEV::OM::OM_delete_object(node);
            continue;
        }
        registry->InsertRootNode(node, navigator->AskTree());
    }
}

// ---- class images -------------------------------------------------------------------------

int KRUNAV__fetch_class_images(const ZEV::UString& classId, MemberViewFolderClassificationItem* item) {
    Service* service = ClassificationService();
    std::shared_ptr<ZEV::Classification::ClassificationClass> cls = service ? service->GetClass(classId) : nullptr;
    if (!cls || !item) return -1;
    std::vector<ZEV::UString> values;
    bool hasIcon = false;
    for (const auto& file : cls->GetNamedFiles()) {
        if (file.name.empty()) continue;
        const bool icon = EqualNoCase(file.name.str(), "icon");
        if (!icon && !EqualNoCase(file.name.str(), "image")) continue;
        hasIcon = hasIcon || icon;
        values.push_back(file.value);
    }
    if (values.empty()) return -1;
    std::vector<ZEV::UString> paths;
    if (auto* navigator = ZEV::Tooling::ReuseLibraryNavigatorService::GetInstance()) {
        try {
            paths = navigator->DownloadNamedFiles(classId, values, ZEV::Tooling::ReuseLibraryCachedDataDir());
        } catch (const std::exception& e) {
            ZEV::Error::Severe(e, "ToolingUI_KRUNAVClassificationRules", 263).Report();
        }
    }
    ZEV::UString icon, image;
    if (paths.size() >= 2) {
        icon = paths[0];
        image = paths[1];
    } else if (paths.size() == 1) {
        (hasIcon ? icon : image) = paths[0];
    } else {
        return -1;
    }
    if (!icon.empty()) {
        // Converted beside the download: each class has a folder of its own.
        const std::string folder = std::filesystem::path(icon.str()).parent_path().string();
        KRUNAV_convert_png_file(icon, ZEV::UString(folder));
        item->SetIconFile(icon.c_str());
    }
    if (!image.empty()) item->SetImageFile(image.c_str());
    return 0;
}

// ---- the registry other libraries use -----------------------------------------------------

bool ClassificationLibraryInterface::IsRegistered(const ZEV::UString& pathId) const {
    for (const ZEV::UString& id : m_pathIds)
        if (id == pathId) return true;
    return false;
}

void ClassificationLibraryInterface::RegisterLibraryPathId(ZEV::UString pathId) {
    if (!IsRegistered(pathId)) m_pathIds.push_back(pathId);
}

MemberViewFolderClassificationItem* ClassificationLibraryInterface::CreateRegisterLibraryFolderItem(ZEV::UString pathId) {
    return IsRegistered(pathId) ? nullptr : MemberViewFolderClassificationItemFactory::Create(NULL_TAG);
}

MemberViewClassificationItem* ClassificationLibraryInterface::CreateRegisterLibraryObjectItem(ZEV::UString pathId) {
    return IsRegistered(pathId) ? nullptr : MemberViewClassificationItemFactory::Create(NULL_TAG);
}

}  // namespace ZEV::ToolingUI
