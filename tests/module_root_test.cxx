// The module root: its lazy sets under undo, the one-navigator rule, and the
// root-node service from library path id to root member item, with stale keys.
#include "support/items.hxx"
#include "support/reset.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/callback.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/ui/nav.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/ui/treelist.hxx>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using ZEV::ToolingUI::KRUNAVModuleRoot;
using ZEV::ToolingUI::KRUNAVNav;
using ZEV::ToolingUI::KRUNAVNavFactory;
using ZEV::ToolingUI::MemberViewFolderItemFactory;
using ZEV::ToolingUI::MemberViewItem;
using ZEV::OM::OM_valid_pointer;

namespace {

// Checks the module root directly and through the root-node service. The root keeps one map from
// library path id to item and a second map for removed items that can still be restored. Items,
// sets and registrations are objects under undo, so many tests set a mark, change something, and
// check that undoing or deleting leaves no pointer behind that the root would still hand out. The
// fixture resets the host before and after each test and takes the root after the reset.
class ModuleRootTest : public ::testing::Test {
protected:
    // The root is asked for last, because a pointer taken before the reset would belong to the old
    // state.
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        Clean();
        root = KRUNAV__ask_module_root();
    }
    void TearDown() override { Clean(); }
    static void Clean() {
        kvtest::ResetHostAndSystem();
    }
    static MemberViewItem* Item(const char* pathId) { return kvtest::FolderItem(pathId); }
    static void AddChild(MemberViewItem* parent, MemberViewItem* child) { kvtest::AddChild(parent, child); }
    static UNDO_mark_id_t Mark() { return kvtest::Mark(); }
    static void Add(const char* pathId, MemberViewItem* item) {
        ZEV::UString id(pathId);
        KRUNAV_RootNodeService_AddRootNodeItem(id, item);
    }
    static MemberViewItem* Get(const char* pathId) { return KRUNAV_RootNodeService_GetRootNodeItem(pathId); }
    // Looks into the delete map itself, since Get answers null for a removed item and cannot tell
    // whether it is waiting to be restored.
    ZEV::OM::Object* Deleted(const char* pathId) const { return root->GetDeleteLibraryMemberItemMap()->Find(pathId); }
    KRUNAVNav* NewNavigator() const {
        KRUNAVNav* nav = KRUNAVNavFactory::Create(root, nullptr);
        // If creating the navigator has also registered it, that is taken back. Tests can then
        // make two navigators without breaking the one-navigator rule, and start with none
        // current.
        if (root->GetCurrentNavigator() == nav) root->UnregisterNavigator(nav);
        return nav;
    }

    KRUNAVModuleRoot* root = nullptr;
};

// ---- sets --------------------------------------------------------------------------------

TEST_F(ModuleRootTest, LazySetsAreMadeOnceAndForgottenByUndo) {
    using Getter = ZEV::OM::Set* (KRUNAVModuleRoot::*)();
    // The casts turn both getters into one member-pointer type, so the same steps run for each
    // set.
    for (Getter get : {Getter(&KRUNAVModuleRoot::GetAllNodes), Getter(&KRUNAVModuleRoot::GetMemberItemSet)}) {
        // The mark is set before the first call, so the undo takes back the creation of the set
        // itself.
        UNDO_mark_id_t mark = Mark();
        ZEV::OM::Set* first = (root->*get)();
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(first, (root->*get)());
        ASSERT_EQ(0, UNDO_KV_undo_to_mark(mark));
        EXPECT_FALSE(OM_valid_pointer(first));
        // After the undo the root must not hand out the old pointer but make a new set. Validity
        // is tested and not a different address, since memory may be reused.
        ZEV::OM::Set* again = (root->*get)();
        EXPECT_TRUE(OM_valid_pointer(again));
        EXPECT_EQ(again, (root->*get)());
    }
    EXPECT_NE(root->GetAllNodes(), root->GetMemberItemSet());
}

TEST_F(ModuleRootTest, TerminatingFlagIsUndoable) {
    UNDO_mark_id_t mark = Mark();
    root->SetInTerminateProcess(true);
    EXPECT_TRUE(root->IsInTerminateProcess());
    UNDO_KV_undo_to_mark(mark);
    EXPECT_FALSE(root->IsInTerminateProcess());
}

// ---- one navigator -----------------------------------------------------------------------

TEST_F(ModuleRootTest, OnlyOneNavigatorIsRegistered) {
    KRUNAVNav* nav = NewNavigator();
    KRUNAVNav* other = NewNavigator();
    // Set after both navigators exist, so the undo at the end takes back their registration and
    // not the navigators.
    UNDO_mark_id_t mark = Mark();
    root->RegisterNavigator(nav);
    EXPECT_EQ(nav, root->GetCurrentNavigator());
    EXPECT_EQ(nav, KRUNAV__get_current_navigator());
    // Registering the current navigator a second time is refused just like a different one; it is
    // not quietly accepted.
    for (KRUNAVNav* second : {nav, other}) {
        try {
            root->RegisterNavigator(second);
            ADD_FAILURE() << "second registration accepted";
        } catch (const ZEV::Error::Internal& e) {
            EXPECT_STREQ("Currently only support registering of one navigator", e.what());
        }
    }
    try {
        root->UnregisterNavigator(other);
        ADD_FAILURE() << "unregistered a navigator that is not registered";
    } catch (const ZEV::Error::Internal& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("isn't registered with module root &"));
    }
    // The failed calls above must have left the registration as it was.
    EXPECT_EQ(nav, root->GetCurrentNavigator());
    root->UnregisterNavigator(nav);
    EXPECT_EQ(nullptr, root->GetCurrentNavigator());

    root->RegisterNavigator(other);
    // When the mark was set nothing was registered, so undoing leads back to null and not to the
    // first navigator.
    UNDO_KV_undo_to_mark(mark);   // the registrations are undone with the mark
    EXPECT_EQ(nullptr, root->GetCurrentNavigator());
}

TEST_F(ModuleRootTest, UnregisterMessageNamesBothObjects) {
    KRUNAVNav* nav = NewNavigator();
    char expected[128];
    // How %p prints a pointer depends on the C library, so the expected text is built with the
    // same format at run time.
    std::snprintf(expected, sizeof expected, "Navigator &%p isn't registered with module root &%p",
                  static_cast<void*>(nav), static_cast<void*>(root));
    try {
        root->UnregisterNavigator(nav);
        FAIL() << "no internal error";
    } catch (const ZEV::Error::Internal& e) {
        EXPECT_STREQ(expected, e.what());
    }
}

TEST_F(ModuleRootTest, NullNavigatorFailsTheAssertionOnlyWhenChecking) {
    EXPECT_THROW(root->RegisterNavigator(nullptr), ZEV::Error::Internal);
    EXPECT_THROW(root->UnregisterNavigator(nullptr), ZEV::Error::Internal);
    // At level 0 the assertion is off, and both calls with null then have to pass without changing
    // anything.
    ERROR_set_checking_level(0);
    root->RegisterNavigator(nullptr);
    root->UnregisterNavigator(nullptr);
    EXPECT_EQ(nullptr, root->GetCurrentNavigator());
}

TEST_F(ModuleRootTest, ADeletedNavigatorIsNotCurrent) {
    KRUNAVNav* nav = NewNavigator();
    root->RegisterNavigator(nav);
    // The navigator is deleted without being unregistered. The root has to notice that its pointer
    // is no longer valid and answer null.
    ZEV::OM::OM_delete_object(nav);
    EXPECT_EQ(nullptr, root->GetCurrentNavigator());
    EXPECT_EQ(nullptr, KRUNAV__get_current_navigator());
}

TEST_F(ModuleRootTest, RefreshWithoutNavigatorChangesNothing) {
    MemberViewItem* item = Item("/lib");
    MemberViewItem* child = Item("/lib/a");
    AddChild(item, child);
    KRUNAV_RootNodeService_RefreshCurrentNode(item);
    EXPECT_TRUE(OM_valid_pointer(child));
    EXPECT_EQ(1, item->GetNumChildren());
}

// ---- root-node service -------------------------------------------------------------------

TEST_F(ModuleRootTest, ServiceMakesTheModuleRootWhenNoneExists) {
    // This also deletes the root that SetUp stored, so the member must not be used in the rest of
    // this test.
    kvhost::om::DeleteAllObjects();
    // The lookup finds nothing, but it makes a new module root on the way, which the next line
    // finds by its name.
    EXPECT_EQ(nullptr, Get("/lib"));
    EXPECT_NE(nullptr, OM_ask_root_object(TAG_establish_file("KRUNAV module root")));
}

TEST_F(ModuleRootTest, AddAndGet) {
    MemberViewItem* a = Item("/lib/a");
    MemberViewItem* b = Item("/lib/b");
    Add("/lib/a", a);
    Add("/lib/b", b);
    EXPECT_EQ(a, Get("/lib/a"));
    EXPECT_EQ(b, Get("/lib/b"));
    EXPECT_EQ(nullptr, Get("/lib/c"));
    EXPECT_EQ(nullptr, Get(""));
    // Adding to the map also puts the item into the root's member set.
    EXPECT_TRUE(ZEV::OM::OM_is_member_of_set(root->GetMemberItemSet(), a));
    EXPECT_TRUE(ZEV::OM::OM_is_member_of_set(root->GetMemberItemSet(), b));
    Add("/lib/a", b);   // a known key is given the new item
    EXPECT_EQ(b, Get("/lib/a"));
}

TEST_F(ModuleRootTest, RemoveByPathIdKeepsTheItemForRestoring) {
    for (bool restore : {true, false}) {
        SCOPED_TRACE(restore);
        MemberViewItem* a = Item("/lib/a");
        Add("/lib/a", a);
        KRUNAV_RootNodeService_RemoveRootNodeItem("/lib/a", nullptr);
        EXPECT_EQ(nullptr, Get("/lib/a"));
        EXPECT_EQ(a, Deleted("/lib/a"));

        // With true the waiting item goes back under its path id; with false it is forgotten. The
        // delete map is empty afterwards in both cases.
        KRUNAV_RootNodeService_ClearDeleteLibraryItem(restore);
        EXPECT_EQ(restore ? a : nullptr, Get("/lib/a"));
        EXPECT_EQ(0, root->GetDeleteLibraryMemberItemMap()->Size());
        // Takes out the entry the restoring pass put back, so the next pass starts with both maps
        // empty. In the second pass there is nothing left to remove.
        KRUNAV_RootNodeService_RemoveRootNodeItem("/lib/a", nullptr);
        KRUNAV_RootNodeService_ClearDeleteLibraryItem(false);
    }
}

TEST_F(ModuleRootTest, RemoveByAFoundPathIdIgnoresTheGivenItem) {
    MemberViewItem* a = Item("/lib/a");
    MemberViewItem* b = Item("/lib/b");
    Add("/lib/a", a);
    Add("/lib/b", b);
    // The path id is found, so it decides: the entry of a goes and the item b passed along keeps
    // its own.
    KRUNAV_RootNodeService_RemoveRootNodeItem("/lib/a", b);
    EXPECT_EQ(nullptr, Get("/lib/a"));
    EXPECT_EQ(a, Deleted("/lib/a"));
    EXPECT_EQ(b, Get("/lib/b"));
}

TEST_F(ModuleRootTest, RemoveByItemDropsOnlyItsFirstEntry) {
    MemberViewItem* a = Item("/lib/a");
    Add("/lib/a", a);
    Add("/lib/alias", a);
    // Empty and unknown path ids both fall back to the item.
    KRUNAV_RootNodeService_RemoveRootNodeItem("", a);
    // Both ids lead to the same item. One call drops one entry, here "/lib/a", so the alias needs
    // a second call.
    EXPECT_EQ(nullptr, Get("/lib/a"));
    EXPECT_EQ(a, Get("/lib/alias"));
    KRUNAV_RootNodeService_RemoveRootNodeItem("/lib/unknown", a);
    EXPECT_EQ(nullptr, Get("/lib/alias"));
    // Removal by item does not fill the delete map, unlike removal by path id, so such an entry
    // cannot be restored.
    EXPECT_EQ(0, root->GetDeleteLibraryMemberItemMap()->Size());
    KRUNAV_RootNodeService_RemoveRootNodeItem("", nullptr);   // nothing to look for
}

TEST_F(ModuleRootTest, UpdateMapsTheNewIdAndDropsTheChildren) {
    MemberViewItem* a = Item("/old");
    MemberViewItem* child = Item("/old/sub");
    MemberViewItem* grandChild = Item("/old/sub/x");
    AddChild(a, child);
    AddChild(child, grandChild);
    Add("/old", a);

    UNDO_mark_id_t mark = Mark();
    // The new id is added and the old one stays as an alias, so both lead to the same item. The
    // item's own path id changes to the new one.
    KRUNAV_RootNodeService_UpdateRootNodeItem("/old", "/new");
    EXPECT_EQ(a, Get("/old"));
    EXPECT_EQ(a, Get("/new"));
    EXPECT_EQ("/new", a->GetPathId().str());
    EXPECT_EQ(0, a->GetNumChildren());
    EXPECT_FALSE(OM_valid_pointer(child));
    // Deleting the children reaches further down: the grandchild goes together with its parent.
    EXPECT_FALSE(OM_valid_pointer(grandChild));

    // One undo has to bring back the item's path id, the map and the deleted child together.
    ASSERT_EQ(0, UNDO_KV_undo_to_mark(mark));
    EXPECT_EQ("/old", a->GetPathId().str());
    EXPECT_EQ(nullptr, Get("/new"));
    ASSERT_EQ(1, a->GetNumChildren());
    EXPECT_TRUE(OM_valid_pointer(child));

    // An old id that is not in the map must not create an entry under the new id.
    KRUNAV_RootNodeService_UpdateRootNodeItem("/unknown", "/other");
    EXPECT_EQ(nullptr, Get("/other"));
}

TEST_F(ModuleRootTest, StaleKeysNeverAnswerADeletedItem) {
    for (bool underMark : {false, true}) {
        SCOPED_TRACE(underMark);
        if (underMark) Mark();   // the deleted item is kept in memory for undo
        MemberViewItem* a = Item("/lib/a");
        MemberViewItem* gone = Item("/lib/gone");
        Add("/lib/a", a);
        KRUNAV_RootNodeService_UpdateRootNodeItem("/lib/a", "/lib/a2");   // an alias
        Add("/lib/gone", gone);
        KRUNAV_RootNodeService_RemoveRootNodeItem("/lib/gone", nullptr);  // waits in the delete map

        // At this point a is in the map under two keys and gone waits in the delete map; both are
        // deleted without telling the service.
        ZEV::OM::OM_delete_object(a);
        ZEV::OM::OM_delete_object(gone);
        EXPECT_EQ(nullptr, Get("/lib/a"));
        EXPECT_EQ(nullptr, Get("/lib/a2"));
        // Updating through a stale key must not carry the deleted item over to a new id.
        KRUNAV_RootNodeService_UpdateRootNodeItem("/lib/a", "/lib/a3");
        EXPECT_EQ(nullptr, Get("/lib/a3"));
        // Asking for a restore must not put a deleted item back into the map either.
        KRUNAV_RootNodeService_ClearDeleteLibraryItem(true);
        EXPECT_EQ(nullptr, Get("/lib/gone"));
    }
}

TEST_F(ModuleRootTest, UndoingADeleteBringsTheEntryBack) {
    MemberViewItem* a = Item("/lib/a");
    Add("/lib/a", a);
    UNDO_mark_id_t mark = Mark();
    ZEV::OM::OM_delete_object(a);
    EXPECT_EQ(nullptr, Get("/lib/a"));
    UNDO_KV_undo_to_mark(mark);
    // The item answers again without a second Add, so a deletion may hide the entry but must not
    // lose it for undo.
    EXPECT_EQ(a, Get("/lib/a"));
}

TEST_F(ModuleRootTest, DestroyingTheModuleRootDeletesItsMaps) {
    // Both maps are fetched first, since the root cannot be asked for them once it is deleted.
    // TearDown does not use the root pointer, so deleting it here is allowed.
    ZEV::OM_string_object_map* map = root->GetLibraryMemberItemMap();
    ZEV::OM_string_object_map* deleted = root->GetDeleteLibraryMemberItemMap();
    ZEV::OM::OM_delete_object(root);
    EXPECT_FALSE(OM_valid_pointer(map));
    EXPECT_FALSE(OM_valid_pointer(deleted));
}

}  // namespace
