/*
 * Builds the cloud part of the navigator tree from library entries and from the cloud service, and
 * creates new libraries and folders in the cloud. CreateRootNodes turns each visible entry into a
 * root item; AskChildEntities then lists projects, folders and members on demand and stores them
 * on the parent item. New Folder only makes a local item without id or urn; the following Rename
 * sends it to the service and stores the id or urn it returns. That missing id or urn is the
 * shared sign of an item not yet in the cloud. Each folder also has a path id naming its local
 * mirror, derived from its parent's, so a parent needs its path before its children are listed.
 */
#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryRules.hxx"

#include "libraries/managed/ToolingUI_CloudFileService.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryNode.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryRootNode.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryUtils.hxx"
#include "libraries/managed/ToolingUI_MemberViewCloudLibraryFolderItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewCloudLibraryItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewCloudLibraryProjectItem.hxx"
#include "memberview/pal_kru_library.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_toggles.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/reuse/rootentries.hxx>

#include <cstring>
#include <string>
#include <vector>

namespace ZEV::ToolingUI {

namespace {

using ZEV::OM::Object;

// The linking code of the root node compares against the same text; both must be changed together.
constexpr const char* kDravolithRoot = "Dravolith Library(Cloud)";

// Serves as test and cast in one: null, an invalid pointer and an object of another class all give
// null. Validity is tested before the class, because the class test needs a live object.
MemberViewCloudLibraryFolderItem* CloudFolderOf(Object* object) {
    return object && ZEV::OM::OM_valid_pointer(object) && ZEV::OM::IsSubClass<MemberViewCloudLibraryFolderItem>(object)
               ? static_cast<MemberViewCloudLibraryFolderItem*>(object)
               : nullptr;
}

bool IsProject(Object* object) { return object && ZEV::OM::IsSubClass<MemberViewCloudLibraryProjectItem>(object); }

void HandOut(const std::vector<Object*>& objects, int* count, Object*** array) {
    const int n = KRUNAV_copy_entities_to_array(objects, array);
    if (count) *count = n;
}

// An empty list is stored as count zero with a null array, which AskChildEntities treats as not
// yet listed and asks for again.
void StoreChildren(MemberViewItem* item, std::vector<Object*>& children) {
    item->SetChildren(static_cast<int>(children.size()), children.empty() ? nullptr : children.data());
}

// The library id and name a folder's listing and creation go to: the nearest
// project's, else the top item's.
void LibraryOf(MemberViewItem* item, ZEV::UString* id, ZEV::UString* name) {
    // The search begins at the item itself, so a project yields its own id. A folder two levels
    // below project A gets A's id; if A has none, the top item's id is taken instead, which may be
    // empty too.
    MemberViewCloudLibraryFolderItem* source = FindNearestCloudProject(item);
    if (!source || source->GetLibraryId().str().empty()) source = CloudFolderOf(FindTopCloudItem(item));
    *id = source ? source->GetLibraryId() : ZEV::UString();
    // Name may be null, as Rename passes it when it needs the id alone.
    if (name) *name = source ? source->GetDescriptiveName() : ZEV::UString();
}

// A folder's local mirror: its parent's folder joined with the name; empty (and
// nothing made) for a name that is not one plain component or a parent without one.
ZEV::UString MirrorFolder(MemberViewItem* parent, const std::string& name) {
    const std::string base = parent ? parent->GetPathId().GetLocaleText() : std::string();
    // With a parent folder /m/Lib, the name Gears gives /m/Lib/Gears, while .. and a/b are refused
    // here, before anything is joined.
    if (base.empty() || !IsPlainCloudName(name, "cloud folder")) return ZEV::UString();
    std::string joined;
    if (CFI_merge_filespec(base.c_str(), name.c_str(), -1, &joined) != 0) return ZEV::UString();
    // The joined result is tested as well, since a plain name says nothing about where the
    // parent's own folder lies.
    if (!IsInsideCloudMirror(parent, joined)) return ZEV::UString();
    return ZEV::UString::FromLocale(joined.c_str());
}

}  // namespace

// Adds the cloud roots to the set once: if the set already holds a cloud root node, the whole call
// does nothing, so a repeated call makes no duplicates.
void KRUNAVCloudLibraryRules::CreateRootNodes(int option, ZEV::OM::Set* rootNodes) {
    if (!rootNodes || !ZEV::Toggles::ReuseLibrary_CloudDravolithLibrary::IsEnabled()) return;
    {
        ZEV::OM::SetIterator it(rootNodes);
        while (Object* o = it.Next())
            if (ZEV::OM::IsSubClass<KRUNAVCloudLibraryRootNode>(o)) return;
    }
    KRUNAVNavBase* navigator = GetNavigator();
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection =
        ZEV::OM::OM_valid_pointer(navigator) ? navigator->GetLibraryEntrySet() : nullptr;
    if (!collection) return;
    const std::vector<ZEV::Tooling::ReuseLibraryRootNodeEntry*> entries =
        collection->GetRootNodeEntryByCategory(kvhost::rootentries::kCloudLibraryCategory, false);
    // The index counts hidden and null entries too. With entries A, hidden B and C, the root of C
    // is kept under index 2, not 1.
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        ZEV::Tooling::ReuseLibraryRootNodeEntry* entry = entries[static_cast<std::size_t>(i)];
        if (!entry || entry->IsHide()) continue;
        const ZEV::UString folder = KRU_expand_library_path(entry->GetLibraryPath());
        EnsureCloudDirectory(folder);
        ERROR_lprintf("Cloud Library: %s\n", folder.GetLocaleText().c_str());
        // The address decides the class: with one, the root is itself a project and lists folders
        // at once; without one, it is a plain folder item whose children are the service's
        // projects.
        const bool hasAddress = !entry->GetCloudAddress().str().empty();
        MemberViewCloudLibraryFolderItem* item =
            hasAddress ? MemberViewCloudLibraryProjectItemFactory::Create(NULL_TAG)
                       : MemberViewCloudLibraryFolderItemFactory::Create(NULL_TAG);
        item->SetDescriptiveName(entry->GetLibraryName());
        item->SetPathId(folder);
        if (STR_compare_i(entry->GetLibraryName().c_str(), kDravolithRoot) == 0)
            item->SetDxFolderPath(KRU_ask_string_default("KRU_DRAVOLITH_LIBRARY_DXENG", ""));
        // The address becomes the library id, which AskChildEntities tests to tell the two kinds
        // of root apart.
        if (hasAddress) item->SetLibraryId(entry->GetCloudAddress());
        // Makes HasChildren answer true for the root before anything has been listed.
        item->SetIsRootItem(true);
        // Tests a single bit: run environments 2 and 3 set the flag, 1 and 4 do not.
        if (entry->GetRunEnvironment() & 2) item->AddStatusFlag(MemberViewItem::NativeItem);
        item->AddStatusFlag(MemberViewItem::LibraryRootItem);
        item->SetMemberViewItemFlag(0);
        KRUNAVNode* node = CreateRootNode(item, option, rootNodes);
        KRUNAV__keep_library_root_node(node, node != nullptr, rootNodes, *entry, i);
    }
}

// Only makes the node; option and set are not used here, and CreateRootNodes passes the set on to
// the helper that keeps the node.
KRUNAVNode* KRUNAVCloudLibraryRules::CreateRootNode(Object* object, int, ZEV::OM::Set*) {
    if (!object) return nullptr;
    return KRUNAVCloudLibraryRootNodeFactory::Object(ZEV::OM::OM_ask_object_tag(object));
}

// An object that is not a cloud folder item gets no node, so the caller must expect null.
KRUNAVNode* KRUNAVCloudLibraryRules::CreateObjectNode(Object* object, int) {
    if (!CloudFolderOf(object)) return nullptr;
    return KRUNAVCloudLibraryNodeFactory::Object(ZEV::OM::OM_ask_object_tag(object));
}

// The node's class decides; the object need only be non-null.
bool KRUNAVCloudLibraryRules::CanApplyRule(Object* object, KRUNAVNode* node) {
    return object && node &&
           (ZEV::OM::IsSubClass<KRUNAVCloudLibraryNode>(node) || ZEV::OM::IsSubClass<KRUNAVCloudLibraryRootNode>(node));
}

// Answers from stored flags and never asks the service, so it is cheap to call for each row. A
// root says true even when its listing later proves empty.
bool KRUNAVCloudLibraryRules::HasChildren(Object* object, ZEV::NAV_node*, unsigned char) {
    MemberViewCloudLibraryFolderItem* item = CloudFolderOf(object);
    return item && (item->IsRootItem() || item->HasSubFolders());
}

KRUNAVNode* KRUNAVCloudLibraryRules::AskRootNode(KRUNAVNav* navigator, Object*) {
    return KRUNAV__ask_root_node_of_class<KRUNAVCloudLibraryRootNode>(navigator);
}

// Every pair counts as equal, so this rule imposes no order of its own on the children.
int KRUNAVCloudLibraryRules::SortNodes(KRUNAVNode*, KRUNAVNode*) { return 0; }

// Tries three sources in turn: the children stored on the item, the service's project list for a
// root without a library id, and the service's folder listing for the rest. Both service paths
// store their result on the item before handing it out. Count and entities may each be null.
void KRUNAVCloudLibraryRules::AskChildEntities(Object* object, ZEV::NAV_node*, unsigned char, int* count,
                                               Object*** entities) {
    // The outputs are cleared first, so each early return below leaves an empty answer.
    if (count) *count = 0;
    if (entities) *entities = nullptr;
    MemberViewCloudLibraryFolderItem* item = CloudFolderOf(object);
    if (!item) return;
    {
        int cachedCount = 0;
        Object** cached = nullptr;
        item->AskChildren(&cachedCount, &cached);
        // Zero stored children does not end the search: an empty folder is asked for again at the
        // next call.
        if (cachedCount > 0) {
            if (count) *count = cachedCount;
            // The array goes to the caller when it wants one; otherwise it is freed here, as
            // nobody else would hold it.
            if (entities)
                *entities = cached;
            else
                SM_free(cached);
            return;
        }
        SM_free(cached);
    }
    MemberViewItem* top = FindTopCloudItem(item);
    if (!CloudFolderOf(top)) return;
    ZEV::Tooling::ICloudFileService* service = GetCloudFileService("the folder listing");
    if (!service) return;

    std::vector<Object*> children;
    // Only the top item can list projects, and only while it has no library id. A root with an
    // address falls through to the folder listing.
    if (top == item && item->GetLibraryId().str().empty()) {
        std::vector<ZEV::UString> ids, names;
        service->ListProjects(ids, names);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // The ids decide the count; a name the service did not send stays empty.
            MemberViewCloudLibraryProjectItem* project = MemberViewCloudLibraryProjectItemFactory::Create(NULL_TAG);
            const ZEV::UString name = i < names.size() ? names[i] : ZEV::UString();
            project->SetDescriptiveName(name);
            project->SetLibraryId(ids[i]);
            // Set without asking the service, so that the project can be expanded; its real
            // content is fetched when its own children are asked for.
            project->SetHasSubFolders(true);
            project->SetParent(item);
            project->SetRuleType(item->GetRuleType());
            // Its own mirror folder below the root's, so that its children are not made elsewhere.
            const ZEV::UString mirror = MirrorFolder(item, name.GetLocaleText());
            project->SetPathId(mirror);
            // A project with a refused or missing name is still listed, but with an empty path id.
            // MirrorFolder then returns empty for its subfolders, so they are left out and only
            // its members appear.
            if (!mirror.str().empty()) EnsureCloudDirectory(mirror);
            children.push_back(project);
        }
        StoreChildren(item, children);
        HandOut(children, count, entities);
        return;
    }

    // A folder or library not yet made in the cloud has nothing there; asked with its
    // empty urn the service would answer the top of the library instead.
    const bool created = item == top || !item->GetUrn().str().empty() ||
                         (IsProject(item) && !item->GetLibraryId().str().empty());
    // A folder fresh from New Folder has no urn and ends here with count 0 and a null array. The
    // top item passes this test without an urn, because an empty urn is right for the top of the
    // library.
    if (!created) {
        StoreChildren(item, children);
        return;
    }
    ZEV::UString libraryId, libraryName;
    LibraryOf(item, &libraryId, &libraryName);
    std::vector<std::string> records;
    service->ListFolderChildren(records, libraryId, libraryName, item->GetUrn());
    for (const std::string& text : records) {
        CloudChildJson child;
        // One unreadable record costs only itself; the remaining records are still listed.
        if (!ParseCloudChildJson(text, &child)) {
            ERROR_lprintf("Cloud Library: a child record of %s is no JSON object; skipped\n",
                          item->GetDescriptiveName().GetLocaleText().c_str());
            continue;
        }
        if (child.isFolder) {
            // The mirror is worked out before the item is made, so a refused name leaves no unused
            // object behind.
            const ZEV::UString mirror = MirrorFolder(item, child.name.GetLocaleText());
            if (mirror.str().empty()) continue;   // the folder is not listed
            MemberViewCloudLibraryFolderItem* folder = MemberViewCloudLibraryFolderItemFactory::Create(NULL_TAG);
            folder->SetDescriptiveName(child.name);
            folder->SetUrn(child.urn);
            folder->SetParent(item);
            folder->SetHasSubFolders(child.hasSubFolders);
            folder->SetRuleType(item->GetRuleType());
            folder->SetPathId(mirror);
            EnsureCloudDirectory(mirror);
            children.push_back(folder);
        } else {
            // A member gets neither path id nor directory of its own: GetNativeFolderOfCloudItem
            // takes its folder from the parent set here.
            MemberViewCloudLibraryItem* member = MemberViewCloudLibraryItemFactory::Create(NULL_TAG);
            member->SetDescriptiveName(child.name);
            member->SetIsFolder(false);
            member->SetUrn(child.urn);
            member->SetParent(item);
            member->SetImageFile(child.preview.GetLocaleText().c_str());
            member->SetReuseType(child.reuseType);
            member->SetRuleType(item->GetRuleType());
            // Set only if the record had datasets, so a missing member does not overwrite the
            // item's own default.
            if (child.hasDatasets) member->SetDatasetJsonStr(child.datasets);
            children.push_back(member);
        }
    }
    StoreChildren(item, children);
    HandOut(children, count, entities);
}

// Handles two operations and returns false for others. New Folder makes or prepares a node
// locally; Rename performs the creation in the cloud and returns true only if the service gave
// back an id or urn.
bool KRUNAVCloudLibraryRules::OnNodeOperation(KRUNAVNavBase*, KRUNAVNode* node, int operation, KRUNAVNode** newNode,
                                              char** text) {
    if (text) *text = nullptr;
    if (!node) return false;
    if (operation == KRUNAV_FOLDER_NEW_OPERATION) {
        auto* item = ZEV::OM::IsSubClass<MemberViewItem>(node->AskObject()) ? static_cast<MemberViewItem*>(node->AskObject())
                                                                         : nullptr;
        if (!item) return false;
        // A null node asks for a new one; a node already present is kept and only has its name
        // emptied.
        if (newNode && !*newNode) {
            MemberViewCloudLibraryFolderItem* top = CloudFolderOf(FindTopCloudItem(item));
            // A library is made only directly on a top item without library id. On a root with an
            // address, or on any item further down, a folder is made.
            const bool library = top == item && top->GetLibraryId().str().empty();
            // The service is not called yet: the item stays without id and urn, and by this Rename
            // knows that it still has to be created.
            MemberViewCloudLibraryFolderItem* made =
                library ? MemberViewCloudLibraryProjectItemFactory::Create(NULL_TAG)
                        : MemberViewCloudLibraryFolderItemFactory::Create(NULL_TAG);
            const std::string name = library ? "New Library" : "New Folder";
            made->SetDescriptiveName(ZEV::UString(name));
            made->SetRuleType(item->GetRuleType());
            // A path id inside the mirror from the start: its children are made there.
            made->SetPathId(MirrorFolder(item, name));
            *newNode = KRUNAVCloudLibraryNodeFactory::Object(ZEV::OM::OM_ask_object_tag(made));
        } else if (newNode && *newNode) {
            if (auto* shown = ZEV::OM::IsSubClass<MemberViewItem>((*newNode)->AskObject())
                                  ? static_cast<MemberViewItem*>((*newNode)->AskObject())
                                  : nullptr)
                shown->SetDescriptiveName(ZEV::UString());
        }
        return true;
    }
    if (operation != KRUNAV_FOLDER_RENAME_OPERATION) return false;

    MemberViewCloudLibraryFolderItem* folder = CloudFolderOf(node->AskObject());
    if (!folder) return false;
    char* label = node->AskNameLabel();
    const std::string name = label ? label : "";
    // The label is copied into the string first, as it is freed here and the name is needed
    // further down.
    SM_free(label);
    bool done = false;
    // A project already has its library once it has an id; a folder once it has a urn.
    const bool created = IsProject(folder) ? !folder->GetLibraryId().str().empty() || !folder->GetUrn().str().empty()
                                           : !folder->GetUrn().str().empty();
    if (!created) {
        if (ZEV::Tooling::ICloudFileService* service = GetCloudFileService("Rename")) {
            if (IsProject(folder)) {
                ZEV::UString id;
                service->CreateLibrary(ZEV::UString(name), id);
                // The returned id is the only sign of success. If it stays empty, the item keeps
                // its uncreated state and a later Rename tries again.
                if (!id.str().empty()) {
                    folder->SetLibraryId(id);
                    folder->SetHasSubFolders(true);
                    done = true;
                }
            } else {
                ZEV::UString libraryId;
                LibraryOf(folder, &libraryId, nullptr);
                MemberViewCloudLibraryFolderItem* parent = CloudFolderOf(folder->GetParent());
                // Directly below a root the parent's urn may be empty; the library id then tells
                // the service where the folder belongs.
                const ZEV::UString parentUrn = parent ? parent->GetUrn() : ZEV::UString();
                ZEV::UString urn;
                service->CreateFolder(libraryId, parentUrn, ZEV::UString(name), urn);
                if (!urn.str().empty()) {
                    folder->SetUrn(urn);
                    // A folder just created has nothing in it, unlike a library, which is marked
                    // expandable as in the project listing.
                    folder->SetHasSubFolders(false);
                    done = true;
                }
            }
        }
        // The mirror follows the new name.
        if (done) {
            MemberViewItem* parent = ZEV::OM::IsSubClass<MemberViewItem>(folder->GetParent())
                                         ? static_cast<MemberViewItem*>(folder->GetParent())
                                         : nullptr;
            const ZEV::UString mirror = MirrorFolder(parent ? parent : folder, name);
            // If the new name is refused as a folder name, the old path id stays, although the
            // cloud folder exists.
            if (!mirror.str().empty()) {
                folder->SetPathId(mirror);
                EnsureCloudDirectory(mirror);
            }
        }
    }
    // Runs after failure as well as success, so the row is brought up to date in both cases.
    node->RefreshNode(node->GetTree(), node->GetItem());
    return done;
}

}  // namespace ZEV::ToolingUI
