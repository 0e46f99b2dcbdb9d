/*
 * Turns the CADENAS client's node lists into member view items and decides which of them become
 * tree rows. CreateRootNodes sets up the root item; AskChildEntities lists an item's children on
 * first demand, stores folders and parts on the item, hands only the folders to the navigator and
 * answers later calls from the stored children. The folder flag remembers under which client state
 * a listing was made and is also read by the node classes. The download function at the end walks
 * the same tree, expanding rows whose children are not listed yet.
 */
#include "libraries/managed/ToolingUI_KRUNAVCadenasRules.hxx"

#include "libraries/managed/ToolingUI_KRUNAVCadenasNode.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCadenasRootNode.hxx"
#include "libraries/managed/ToolingUI_MemberViewCadenasItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewFolderCadenasItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/pal_kru_library.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_types.hxx"

#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/reuse/cadenas.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/treelist.hxx>

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ZEV::ToolingUI {

namespace {

using ZEV::OM::Object;
using ZEV::Tooling::CadenasConfiguration;
using ZEV::Tooling::CadenasManager;
using ZEV::Tooling::CadenasNode;

constexpr const char* kLibraryName = "CADENAS Library";
constexpr int kRootEntryCategory = 18;
constexpr int kLibraryMissing = 3860152;
constexpr int kHideVendor = 56434;
constexpr int kPartType = KRUNAV_FILE_TYPE_CADENAS_PART;

MemberViewFolderCadenasItem* FolderOf(Object* object) {
    return object && ZEV::OM::OM_valid_pointer(object) && ZEV::OM::IsSubClass<MemberViewFolderCadenasItem>(object)
               ? static_cast<MemberViewFolderCadenasItem*>(object)
               : nullptr;
}

// Both conditions count: CreateRootNodes sets the root mark and gives no parent, while items made
// from client nodes get a parent.
bool IsCatalogRoot(MemberViewFolderCadenasItem* item) { return item && !item->GetParent() && item->IsRootItem(); }

// The array is made for the caller, who gets pointers and not copies of the objects. A null count
// is allowed.
void HandOut(const std::vector<Object*>& objects, int* count, Object*** array) {
    const int n = KRUNAV_copy_entities_to_array(objects, array);
    if (count) *count = n;
}

// An empty message opens no box, so a failure without text stays silent.
void ShowClientError(CadenasManager* client) {
    const std::string message = client->GetErrorMessage().str();
    if (!message.empty()) UI_error_box(kLibraryName, message.c_str());
}

// Frees the client's node list on every way out.
struct NodeList {
    std::vector<CadenasNode*> nodes;
    NodeList() = default;
    // A copy would free the same client nodes a second time.
    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;
    ~NodeList() { ZEV::Tooling::DeleteCadenasNodeVector(nodes); }
};

void ClearNavigatorSelection(KRUNAVNavBase* navigator) {
    if (!navigator) return;
    KRUNAVNode* selected = navigator->AskSelNode();
    TL_tree_list* tree = selected ? selected->GetTree() : nullptr;
    if (tree && selected->GetItem()) {
        // The row is unselected and collapsed while the node is still known; the tree pointer is
        // kept because it is needed after the selection is cleared.
        TL_set_item_state(tree, selected->GetItem(), TL_state_selected, 0);
        TL_set_item_state(tree, selected->GetItem(), TL_state_expanded, 0);
    }
    navigator->SetSelNode(nullptr);
    if (tree) TL_clear_selection(tree);
}

MemberViewFolderCadenasItem* NewFolder(MemberViewFolderCadenasItem* parent, CadenasNode* node) {
    auto* config = CadenasConfiguration::GetInstance();
    MemberViewFolderCadenasItem* item = MemberViewFolderCadenasItemFactory::Create(NULL_TAG);
    item->SetDescriptiveName(node->GetDispName());
    // The client's virtual path serves as relative path too: AskChildEntities passes the relative
    // path back to GetNodes to list this folder.
    item->SetRelativePath(node->GetVirtPath());
    item->SetVirtualPath(node->GetVirtPath());
    item->SetPathId(config->GetPathIdByVirtPath(node->GetVirtPath()));
    // CanApplyRule goes by this type; without it these rules would not accept the item.
    item->SetRuleType(KRUNAV_ROOT_NODE_CADENAS);
    item->SetParent(parent);
    // Recorded now so that HasChildren can answer for deeper folders without asking the client.
    item->SetHasFolderChild(node->HasFolderChild());
    item->SetImageFile(node->GetPreview().c_str());
    item->SetPreviewUrlRelativePath(node->GetPreviewUrlRelativePath());
    return item;
}

MemberViewCadenasItem* NewPart(MemberViewFolderCadenasItem* parent, CadenasNode* node) {
    auto* config = CadenasConfiguration::GetInstance();
    MemberViewCadenasItem* item = MemberViewCadenasItemFactory::Create(NULL_TAG);
    item->SetDescriptiveName(node->GetDispName());
    // The download function hands this path to the client as the project to fetch.
    item->SetRelativePath(node->GetVirtPath());
    item->SetVirtualPath(node->GetVirtPath());
    item->SetPathId(config->GetPathIdByVirtPath(node->GetVirtPath()));
    item->SetParent(parent);
    item->SetRuleType(KRUNAV_ROOT_NODE_CADENAS);
    item->SetPartType(kPartType);
    item->SetImageFile(node->GetPreview().c_str());
    item->SetPreviewUrlRelativePath(node->GetPreviewUrlRelativePath());
    item->SetInformationData(node->GetDocumentPath());
    return item;
}

// The part nodes' previews go to the children of the same path id: the child at
// the node's index is tried first, then the first child of that path id (found
// through an index of the children, made once when first needed).
void FillPreviews(MemberViewItem* item, const std::vector<CadenasNode*>& nodes) {
    auto* config = CadenasConfiguration::GetInstance();
    std::vector<MemberViewItem*> children;
    children.reserve(static_cast<std::size_t>(item->GetNumChildren()));
    // A child of another class keeps its place as null, so positions still line up with the
    // client's nodes.
    for (Object* child : item->GetChildrenRange())
        children.push_back(ZEV::OM::IsSubClass<MemberViewItem>(child) ? static_cast<MemberViewItem*>(child) : nullptr);
    // The keys of byId are views into these strings, so the vector must not be changed once the
    // index is built.
    std::vector<std::string> ids(children.size());
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i]) ids[i] = children[i]->GetPathId().str();
    std::unordered_map<std::string_view, MemberViewItem*> byId;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        CadenasNode* node = nodes[i];
        // Types 2 and 3 are the ones AskChildEntities turns into parts.
        if (node->GetType() != 2 && node->GetType() != 3) continue;
        const std::string pathId = config->GetPathIdByVirtPath(node->GetVirtPath()).str();
        // Positions shift when the listing dropped a node. For nodes folder A, an unhandled type,
        // part P the children are A and P: P has node index 2 but child index 1, so the position
        // fails and the index by path id finds it.
        MemberViewItem* match = i < children.size() && children[i] && ids[i] == pathId ? children[i] : nullptr;
        if (!match) {
            if (byId.empty())
                for (std::size_t k = 0; k < children.size(); ++k)
                    if (children[k]) byId.emplace(ids[k], children[k]);   // the first of an id stays
            if (auto it = byId.find(pathId); it != byId.end()) match = it->second;
        }
        if (match) match->SetImageFile(node->GetPreview().c_str());
    }
}

}  // namespace

// ---- the rules ------------------------------------------------------------------------------

bool KRUNAVCadenasRules::CanApplyRule(Object* object, KRUNAVNode*) {
    return object && ZEV::OM::IsSubClass<MemberViewItem>(object) &&
           static_cast<MemberViewItem*>(object)->GetRuleType() == KRUNAV_ROOT_NODE_CADENAS;
}

bool KRUNAVCadenasRules::HasChildren(Object* object, ZEV::NAV_node*, unsigned char) {
    MemberViewFolderCadenasItem* item = FolderOf(object);
    if (!item) return false;
    // The root and the vendors claim children before they are listed, so their rows can be
    // expanded; finding out would need the client.
    if (IsCatalogRoot(item)) return true;
    if (IsCatalogRoot(FolderOf(item->GetParent()))) return true;   // a vendor
    return item->GetHasFolderChild();
}

KRUNAVNode* KRUNAVCadenasRules::CreateObjectNode(Object* object, int) {
    // Parts get no tree node; only folders become rows.
    if (!FolderOf(object)) return nullptr;
    return KRUNAVCadenasNodeFactory::Object(ZEV::OM::OM_ask_object_tag(object));
}

KRUNAVNode* KRUNAVCadenasRules::CreateRootNode(Object* object, int, ZEV::OM::Set*) {
    if (!object) return nullptr;
    return KRUNAVCadenasRootNodeFactory::Object(ZEV::OM::OM_ask_object_tag(object));
}

KRUNAVNode* KRUNAVCadenasRules::AskRootNode(KRUNAVNav* navigator, Object*) {
    return KRUNAV__ask_root_node_of_class<KRUNAVCadenasRootNode>(navigator);
}

bool KRUNAVCadenasRules::OnNodeOperation(KRUNAVNavBase* navigator, KRUNAVNode* node, int operation,
                                         KRUNAVNode** newNode, char** text) {
    // Only gives consent, with no message. KRUNAVCadenasNode::HideVendor does the work afterwards.
    // newNode is left untouched, so the caller has to set it to null first.
    if (operation == kHideVendor) {
        if (text) *text = nullptr;
        return true;
    }
    return KRUNAVFolderRules::OnNodeOperation(navigator, node, operation, newNode, text);
}

// Every pair compares equal, so these rules impose no order of their own on the rows.
int KRUNAVCadenasRules::SortNodes(KRUNAVNode*, KRUNAVNode*) { return 0; }

void KRUNAVCadenasRules::CreateRootNodes(int option, ZEV::OM::Set* rootNodes) {
    if (!rootNodes) return;
    bool display = false;
    // An unset setting counts as off.
    if (!PMAN_ask_logical("KRU_DISPLAY_CADENAS_LIB", &display) || !display) return;
    {
        // An existing catalog root ends the call, so a repeated call adds no second one. The
        // braces end the iterator before the set is passed on for new nodes.
        ZEV::OM::SetIterator it(rootNodes);
        while (Object* o = it.Next())
            if (ZEV::OM::IsSubClass<KRUNAVCadenasRootNode>(o)) return;
    }
    KRUNAVNavBase* navigator = GetNavigator();
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection =
        ZEV::OM::OM_valid_pointer(navigator) ? navigator->GetLibraryEntrySet() : nullptr;
    if (!collection) return;
    const std::vector<ZEV::Tooling::ReuseLibraryRootNodeEntry*> entries =
        collection->GetRootNodeEntryByCategory(kRootEntryCategory, false);
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        ZEV::Tooling::ReuseLibraryRootNodeEntry* entry = entries[static_cast<std::size_t>(i)];
        // Empty, hidden and differently named entries are passed over; the name is compared
        // without regard to case.
        if (!entry || entry->IsHide() || STR_compare_i(entry->GetLibraryName().c_str(), kLibraryName) != 0) continue;
        ZEV::UString path = KRU_expand_library_path(entry->GetLibraryPath());
        // An item already registered for the path is used again, with the children it has stored;
        // only otherwise is a new one made and registered.
        MemberViewItem* item = KRUNAV_RootNodeService_GetRootNodeItem(path);
        if (!ZEV::OM::IsSubClass<MemberViewFolderItem>(item)) {
            MemberViewFolderCadenasItem* folder = MemberViewFolderCadenasItemFactory::Create(NULL_TAG);
            folder->SetDescriptiveName(entry->GetLibraryName());
            folder->SetPathId(path);
            folder->SetRuleType(KRUNAV_ROOT_NODE_CADENAS);
            folder->SetIsRootItem(true);
            // Counted from 1 over all entries, including skipped ones: a catalog entry at position
            // 1, after another library, gets 2.
            folder->SetRootObjectSubId(i + 1);
            if (entry->GetRunEnvironment() & KRUNAV_RUN_ENVIRONMENT_NATIVE)
                folder->AddStatusFlag(MemberViewItem::NativeItem);
            folder->AddStatusFlag(MemberViewItem::LibraryRootItem);
            folder->SetMemberViewItemFlag(entry->GetBuildByIndexData() ? 2 : 0);
            KRUNAV_RootNodeService_AddRootNodeItem(path, folder);
            item = folder;
        }
        KRUNAVNode* node = CreateRootNode(item, option, rootNodes);
        KRUNAV__keep_library_root_node(node, ZEV::OM::IsSubClass<KRUNAVRootNode>(node), rootNodes, *entry, i);
    }
}

void KRUNAVCadenasRules::AskChildEntities(Object* object, ZEV::NAV_node*, unsigned char, int* count,
                                          Object*** entities) {
    // Cleared first, so each early return leaves the caller a valid empty answer.
    if (count) *count = 0;
    if (entities) *entities = nullptr;
    MemberViewFolderCadenasItem* item = FolderOf(object);
    CadenasManager* client = CadenasManager::GetInstance();
    if (!item || !client) return;
    auto* config = CadenasConfiguration::GetInstance();
    const bool root = IsCatalogRoot(item);

    int cachedCount = 0;
    Object** cached = nullptr;
    item->AskChildren(&cachedCount, &cached);
    // Once children are stored, the client's list is not used to rebuild them. Only the array is
    // freed; the objects stay with the item.
    if (cachedCount > 0) {
        std::vector<Object*> folders;
        for (int i = 0; i < cachedCount; ++i)
            if (FolderOf(cached[i])) folders.push_back(cached[i]);
        SM_free(cached);
        // Flag 2 marks a listing made before the client had status 2. Setting 1 before asking
        // means the previews are fetched once, even if the client fails, and during event 4 the
        // attempt is put off with the flag kept.
        if (item->GetFolderFlag() == 2 && client->GetCurrentEvent() != 4) {
            item->SetFolderFlag(1);
            // The previews the client had not made at the first listing.
            if (!root) {
                NodeList list;
                client->ClearError();
                list.nodes = client->GetNodes(item->GetRelativePath());
                if (client->GetErrorCode() == 0) FillPreviews(item, list.nodes);
            }
        }
        HandOut(folders, count, entities);
        return;
    }
    SM_free(cached);

    if (root) {
        const ZEV::UString directory = config->GetLibraryDirectroy();
        // A missing directory is created if possible. If that fails too, nothing is stored, so a
        // later call tries again; during event 1 it fails without a message and leaves the
        // selection alone.
        if (!client->CheckLibraryPath(directory) && !client->CreateLibraryPath(directory)) {
            if (client->GetCurrentEvent() != 1) {
                KRU_display_error_message(kLibraryMissing, directory.c_str());
                ClearNavigatorSelection(GetNavigator());
            }
            return;
        }
    }
    // Chosen only from 0, so a retry after a client error keeps the first choice. The event
    // outranks the status: event 6 gives 3 even with status 2 present, event 2 with the status
    // gives 1 and without it 2.
    if (item->GetFolderFlag() == 0) {
        const int event = client->GetCurrentEvent();
        item->SetFolderFlag(event == 1 || event == 6 ? 3 : client->HasStatus(2) ? 1 : 2);
    }

    // Cleared before asking, so that the client's failure is seen.
    client->ClearError();
    NodeList list;
    if (root)
        client->InitVendorAndGetNodes(list.nodes);
    else
        list.nodes = client->GetNodes(item->GetRelativePath());
    // Nothing is stored on the item, so its child count stays 0 and the next call asks the client
    // again.
    if (client->GetErrorCode() != 0) {
        ShowClientError(client);
        return;
    }

    // folders is the navigator's answer; all, with the parts included, is stored on the item.
    std::vector<Object*> folders, all;
    folders.reserve(list.nodes.size());
    all.reserve(list.nodes.size());
    for (CadenasNode* node : list.nodes) {
        switch (node->GetType()) {
        case 1: {
            ZEV::Tooling::CadenasVendor* vendor = nullptr;
            // Only the root's folders are vendors. One that the client does not know, or that was
            // hidden, is skipped before an item is made for it.
            if (root) {
                vendor = client->GetVendor(node->GetPath());
                if (!vendor || !vendor->m_isShow) continue;
            }
            MemberViewFolderCadenasItem* folder = NewFolder(item, node);
            if (root) {
                folder->SetVendor(true);
                folder->SetDownloaded(vendor->m_isDownload);
            }
            folders.push_back(folder);
            all.push_back(folder);
            break;
        }
        case 2:
        case 3:
            all.push_back(NewPart(item, node));
            break;
        default:
            break;
        }
    }
    // Stored in the client's order, on which FillPreviews builds its first guess. An empty list
    // stores no children, so the next call asks the client again.
    item->SetChildren(static_cast<int>(all.size()), all.data());
    HandOut(folders, count, entities);
}

}  // namespace ZEV::ToolingUI

using namespace ZEV::ToolingUI;

void RefreshSelectedCatalogNode() { KRUNAV__reselect_selected_node(); }

// Downloads the parts of one row and then of the rows below it, depth first. False means a stop
// request or a client failure and ends the whole walk; a null item or a row without a member view
// item counts as done.
bool KRUNAV_cadenas_download_vendor(TL_tree_list* tree, TL_item_s* item) {
    CadenasManager* client = CadenasManager::GetInstance();
    if (!client || client->GetStopResponse()) return false;
    if (!item) return true;
    ZEV::OM::Object* nodeObject = tree ? TL_ask_node_of_item(tree, item) : nullptr;
    auto* node = ZEV::OM::IsSubClass<KRUNAVNode>(nodeObject) ? static_cast<KRUNAVNode*>(nodeObject) : nullptr;
    auto* member = node && ZEV::OM::IsSubClass<MemberViewItem>(node->AskObject())
                       ? static_cast<MemberViewItem*>(node->AskObject())
                       : nullptr;
    if (!member) return true;
    // Expanding is what gets the children listed and the child rows made. The error is cleared
    // first, so that a code found afterwards belongs to this listing.
    if (member->GetNumChildren() == 0) {
        client->ClearError();
        node->OnExpand(tree, item);
        if (client->GetErrorCode() != 0) return false;
    }
    // The paths are copied first, so the download loop holds no pointers to child items while the
    // client works.
    std::vector<std::string> projects;
    for (ZEV::OM::Object* child : member->GetChildrenRange())
        if (ZEV::OM::IsSubClass<MemberViewCadenasItem>(child))
            projects.push_back(static_cast<MemberViewCadenasItem*>(child)->GetRelativePath().str());
    for (const std::string& project : projects) {
        // Asked before every project, so a stop takes effect between two downloads and not within
        // one.
        if (client->GetStopResponse()) return false;
        if (!client->DownLoadDefaultTalbe(ZEV::UString(project))) {
            ShowClientError(client);
            return false;
        }
        // An error code left behind by a successful download must not reach later checks.
        client->ClearError();
    }
    // Comes after the row's own parts: a vendor with two parts and a folder of three gets its two
    // first, then the call for the folder fetches the three.
    for (TL_item_s* child = TL_ask_first_child(tree, item, false); child; child = TL_ask_next_sibling(tree, child)) {
        if (client->GetStopResponse()) return false;
        if (!KRUNAV_cadenas_download_vendor(tree, child)) return false;
    }
    return true;
}
