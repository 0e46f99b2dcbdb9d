// Member items: status bits through the parent chain, the kind in its two
// attributes, the child list (replacing, removing, deleting shared children),
// attribute-column texts from index data, and the container item settling its
// kind, its menu and its auxiliary links.
#include "support/files.hxx"
#include "support/reset.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/files/cfi.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/ui/launch.hxx>
#include <kvhost/ui/nav.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/ui/uicomp.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using ZEV::OM::OM_valid_pointer;
using ZEV::ToolingUI::MemberViewContainerItem;
using ZEV::ToolingUI::MemberViewContainerItemFactory;
using ZEV::ToolingUI::MemberViewFolderItemFactory;
using ZEV::ToolingUI::MemberViewItem;

namespace {

// Tests compare the number of live objects with the baseline to prove that a deletion took the
// whole subtree and nothing else, so a test that counts must account for each item it creates.
class MemberItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        Reset();
        // Called before the count is taken, so that objects this call may create belong to the
        // baseline and not to the test.
        KRUNAV__ask_module_root();
        baseline = kvhost::om::LiveObjectCount();
    }
    void TearDown() override {
        // A failed assertion can end a test while tracking is on, and TearDown still runs, so it
        // is switched off here.
        kvhost::sm::SetTracking(false);
        Reset();
        // The path stays empty unless the test called TempDir, in which case the whole folder
        // goes.
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    static void Reset() {
        kvtest::ResetHostAndSystem();
        kvhost::launch::Reset();
    }
    // A new item has a name but no parent and no kind: its part type reads -1 until one is set.
    static MemberViewItem* Item(const char* name) {
        MemberViewItem* item = MemberViewContainerItemFactory::Create(NULL_TAG);
        item->SetDescriptiveName(name);
        return item;
    }
    // The child list and the parent pointer are two separate links. Deletion follows the list and
    // inherited status follows the pointer, so a normal tree needs both. Tests of shared children
    // or cycles set just one of them.
    static void Adopt(MemberViewItem* parent, MemberViewItem* child) {
        parent->AddChild(child);
        child->SetParent(parent);
    }
    // Copies the list in order, repeats included, so that a whole list can be compared in one
    // expectation.
    static std::vector<ZEV::OM::Object*> Children(MemberViewItem* item) {
        std::vector<ZEV::OM::Object*> out;
        for (ZEV::OM::Object* child : item->GetChildrenRange()) out.push_back(child);
        return out;
    }
    std::string TempDir() {
        // The process id keeps runs at the same time apart. Within one process the path is the
        // same for each test, so it relies on TearDown having emptied it.
        dir = std::filesystem::temp_directory_path() / ("tessalor-member-item-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir.string();
    }
    static void Touch(const std::string& path) { std::ofstream(path) << "x"; }

    std::size_t baseline = 0;
    std::filesystem::path dir;
};

// ---- status bits ------------------------------------------------------------------------

TEST_F(MemberItemTest, StatusBitsAreInheritedFromEveryAncestor) {
    // Bit 1 is LibraryRootItem and forbids deletion; bit 2 is NativeItem; 3 is both. The bits go
    // on the root, three levels above the leaf that is asked, so a walk that stopped at the direct
    // parent would fail.
    struct Case {
        int rootBits;
        bool canDelete;
        bool native;
    } cases[] = {{0, true, false}, {1, false, false}, {2, true, true}, {3, false, true}};
    for (const Case& c : cases) {
        MemberViewItem* root = Item("root");
        MemberViewItem* mid = Item("mid");
        MemberViewItem* low = Item("low");
        MemberViewItem* leaf = Item("leaf");
        Adopt(root, mid);
        Adopt(mid, low);
        Adopt(low, leaf);
        if (c.rootBits) root->AddStatusFlag(MemberViewItem::StatusFlag(c.rootBits));
        EXPECT_EQ(c.canDelete, leaf->CanRootItemDelete()) << c.rootBits;
        EXPECT_EQ(c.native, leaf->IsRootNativeItem()) << c.rootBits;
        // HasStatusFlag looks at the item's own bits only. Inheritance exists just in the two root
        // queries, and nothing is copied down to the leaf.
        EXPECT_FALSE(leaf->HasStatusFlag(MemberViewItem::LibraryRootItem));
        // Deleting the root takes the other three with it, which is why the count after the loop
        // is back at the baseline.
        ZEV::OM::OM_delete_object(root);
    }
    EXPECT_EQ(baseline, kvhost::om::LiveObjectCount());
}

TEST_F(MemberItemTest, RemovingABitKeepsTheOthersAndIsNotUndoLogged) {
    MemberViewItem* item = Item("a");
    // Removing a bit that is not set must leave 0; flipping the bit instead of clearing it would
    // give 2.
    item->RemoveStatusFlag(MemberViewItem::NativeItem);
    EXPECT_EQ(0, item->GetStatusFlag());
    item->AddStatusFlag(MemberViewItem::StatusFlag(3));
    item->RemoveStatusFlag(MemberViewItem::NativeItem);
    EXPECT_EQ(1, item->GetStatusFlag());
    EXPECT_TRUE(item->HasStatusFlag(MemberViewItem::LibraryRootItem));
    // A combined flag asks for all its bits: with 1 left, the test for 3 fails although one of its
    // bits is set.
    EXPECT_FALSE(item->HasStatusFlag(MemberViewItem::StatusFlag(3)));
}

TEST_F(MemberItemTest, StatusBitsStayOutOfUndo) {
    MemberViewItem* item = Item("a");
    UNDO_mark_id_t mark = 0;
    // The mark comes after the item is created, so undoing to it reverts the later changes and not
    // the item itself.
    ASSERT_EQ(0, UNDO_KV_set_mark(UNDO_visible, "status", &mark));
    item->AddStatusFlag(MemberViewItem::NativeItem);
    // The rename is the control: it goes back to "a", which proves that the undo ran, while the
    // status bit set beside it stays.
    item->SetDescriptiveName("renamed");
    ASSERT_EQ(0, UNDO_KV_undo_to_mark(mark));
    EXPECT_EQ(ZEV::UString("a"), item->GetDescriptiveName());
    EXPECT_TRUE(item->HasStatusFlag(MemberViewItem::NativeItem));
}

TEST_F(MemberItemTest, AParentCycleEndsTheWalk) {
    MemberViewItem* a = Item("a");
    MemberViewItem* b = Item("b");
    // With a and b each other's parent, a walk that runs until it meets a null parent would never
    // end.
    a->SetParent(b);
    b->SetParent(a);
    EXPECT_TRUE(a->CanRootItemDelete());
    EXPECT_FALSE(a->IsRootNativeItem());
    // The bit is put on b and asked for through a, so the walk has to visit the other item before
    // it stops.
    b->AddStatusFlag(MemberViewItem::LibraryRootItem);
    EXPECT_FALSE(a->CanRootItemDelete());
}

// ---- kind -------------------------------------------------------------------------------------

TEST_F(MemberItemTest, PartTypeLivesInTheIdOrTheToken) {
    // The token gives the id, and the file type is then registered under the same name. Both are
    // needed: a token without a file type is not accepted as a kind, as the end of this test
    // shows.
    const int widget = KRUNAV_register_file_type_token("Widget");
    KRUNAV_register_file_type(ZEV::UString("Widget"), "Widget", "widget", nullptr, nullptr, nullptr, nullptr);
    MemberViewItem* item = Item("a");
    EXPECT_EQ(-1, item->GetPartType());

    // A built-in kind is stored as a number and leaves the token empty.
    item->SetPartType(5);
    EXPECT_EQ(5, item->GetPartType());
    EXPECT_TRUE(item->GetPartTypeStr().IsEmpty());

    // A registered kind is stored by its token, and the id is looked up from that when asked.
    item->SetPartType(widget);
    EXPECT_EQ(widget, item->GetPartType());
    EXPECT_EQ(ZEV::UString("Widget"), item->GetPartTypeStr());

    // An unknown id is ignored, so the item keeps the kind it had.
    item->SetPartType(4242);   // never registered
    EXPECT_EQ(widget, item->GetPartType());

    // Setting a built-in kind has to clear the token too, or the old token would still decide the
    // answer.
    item->SetPartType(0);
    EXPECT_EQ(0, item->GetPartType());
    EXPECT_TRUE(item->GetPartTypeStr().IsEmpty());

    // A token that names no file type falls back to the stored id.
    item->SetPartTypeStr("NoSuchToken");
    EXPECT_EQ(0, item->GetPartType());
}

TEST_F(MemberItemTest, FilterTest) {
    MemberViewItem* part = Item("p");
    part->SetPartType(0);
    // An empty filter lets the item through, and so does 23, although the item's kind is 0.
    // Otherwise the kind must be in the list: {2, 0} passes and {2, 3} does not.
    EXPECT_TRUE(part->IsDesiredItem({}));
    EXPECT_TRUE(part->IsDesiredItem({23}));
    EXPECT_TRUE(part->IsDesiredItem({2, 0}));
    EXPECT_FALSE(part->IsDesiredItem({2, 3}));
}

TEST_F(MemberItemTest, CompareIsAStrictOrderWithFoldersFirst) {
    MemberViewItem* folder = MemberViewFolderItemFactory::Create(NULL_TAG);
    // Named to come last by the alphabet, so that only the rule of folders first can put it before
    // "ab".
    folder->SetDescriptiveName("zzz");
    MemberViewItem* ab = Item("ab");
    MemberViewItem* abc = Item("abc");
    MemberViewItem* AB = Item("AB");
    EXPECT_TRUE(folder->Compare(ab));
    EXPECT_FALSE(ab->Compare(folder));
    EXPECT_TRUE(ab->Compare(abc));
    EXPECT_FALSE(abc->Compare(ab));
    // Names that differ only in letter case are equal: neither comes before the other. An item is
    // not before itself either, which std::sort needs from its comparison.
    EXPECT_FALSE(ab->Compare(AB));
    EXPECT_FALSE(AB->Compare(ab));
    EXPECT_FALSE(ab->Compare(ab));
}

// ---- children ---------------------------------------------------------------------------------

TEST_F(MemberItemTest, SetChildrenKeepsTheChildrenOfTheNewList) {
    // Tracking starts before the first item is made, so list blocks allocated from here on are
    // counted by the checks at the end.
    kvhost::sm::ResetTracking();
    kvhost::sm::SetTracking(true);
    MemberViewItem* parent = Item("parent");
    MemberViewItem* a = Item("a");
    MemberViewItem* b = Item("b");
    MemberViewItem* c = Item("c");
    for (MemberViewItem* child : {a, b, c}) {
        Adopt(parent, child);
        Adopt(child, Item("grandchild"));
    }
    // Taken while the item is alive. Once it is deleted the pointer must not be used, but its tag
    // can still be looked up and gives null.
    const tag_t aTag = ZEV::OM::OM_ask_object_tag(a);

    int count = 0;
    ZEV::OM::Object** current = nullptr;
    parent->AskChildren(&count, &current);
    ASSERT_EQ(3, count);
    MemberViewItem* d = Item("d");
    // The list the caller got back, shifted: b and c stay, a goes, d joins.
    ZEV::OM::Object* next[] = {current[1], current[2], d};
    // The caller frees the array it got from AskChildren. The items themselves are not owned by
    // that array, and next holds their pointers already.
    SM_free(current);
    parent->SetChildren(3, next);

    EXPECT_EQ(nullptr, ZEV::OM::TAG_ask_pointer_of_tag(aTag));
    EXPECT_EQ((std::vector<ZEV::OM::Object*>{b, c, d}), Children(parent));
    ASSERT_TRUE(OM_valid_pointer(b));
    ASSERT_TRUE(OM_valid_pointer(c));
    // A child that is in both lists must not be deleted and relinked: b still has its grandchild
    // and its parent.
    EXPECT_EQ(1, b->GetNumChildren());
    EXPECT_EQ(parent, b->GetParent());
    // parent, b, c, d and the grandchildren of b and c.
    EXPECT_EQ(baseline + 6, kvhost::om::LiveObjectCount());

    // The same list again changes nothing.
    parent->AskChildren(&count, &current);
    // Passing the current children back is the hard case: code that deleted the old list before
    // reading the new one would destroy them all.
    parent->SetChildren(count, current);
    SM_free(current);
    EXPECT_EQ((std::vector<ZEV::OM::Object*>{b, c, d}), Children(parent));

    parent->DeleteAllChildrenItems();
    EXPECT_EQ(0, parent->GetNumChildren());
    // Only the parent is left, so the count is one above the baseline.
    EXPECT_EQ(baseline + 1, kvhost::om::LiveObjectCount());
    EXPECT_EQ(0u, kvhost::sm::LiveBlocks()) << kvhost::sm::Report();
    EXPECT_EQ(0u, kvhost::sm::DoubleFrees());
}

TEST_F(MemberItemTest, SharedChildrenAreDeletedOnce) {
    MemberViewItem* left = Item("left");
    MemberViewItem* right = Item("right");
    MemberViewItem* shared = Item("shared");
    MemberViewItem* own = Item("own");
    Adopt(left, shared);
    left->AddChild(shared);   // listed twice
    Adopt(left, own);
    right->AddChild(shared);
    Adopt(shared, Item("below"));

    // The child is listed twice here and once under the other parent, so the loop must cope with
    // entries that vanish while it deletes.
    left->DeleteAllChildrenItems();
    EXPECT_FALSE(OM_valid_pointer(shared));
    EXPECT_FALSE(OM_valid_pointer(own));
    EXPECT_EQ(0, left->GetNumChildren());
    // The other parent no longer lists the deleted child.
    EXPECT_EQ(0, right->GetNumChildren());
    // Left and right remain. The item below the shared child went with it, though it was never in
    // either list.
    EXPECT_EQ(baseline + 2, kvhost::om::LiveObjectCount());

    // Deleting an item takes its subtree and leaves its parent's list.
    MemberViewItem* child = Item("child");
    Adopt(right, child);
    Adopt(child, Item("grandchild"));
    // Deleting the item directly, not through its parent, has to clean up both directions: the
    // grandchild below and the entry in the parent's list.
    ZEV::OM::OM_delete_object(child);
    EXPECT_EQ(0, right->GetNumChildren());
    EXPECT_EQ(baseline + 2, kvhost::om::LiveObjectCount());
}

TEST_F(MemberItemTest, UndoingADeletionBringsTheSubtreeBack) {
    MemberViewItem* parent = Item("parent");
    MemberViewItem* child = Item("child");
    MemberViewItem* grandchild = Item("grandchild");
    Adopt(parent, child);
    Adopt(child, grandchild);
    UNDO_mark_id_t mark = 0;
    ASSERT_EQ(0, UNDO_KV_set_mark(UNDO_visible, "delete", &mark));
    ZEV::OM::OM_delete_object(child);
    EXPECT_EQ(0, parent->GetNumChildren());
    ASSERT_EQ(0, UNDO_KV_undo_to_mark(mark));
    // The undo restores the objects at their old addresses, so the pointers taken before the
    // deletion can be used and compared again.
    ASSERT_TRUE(OM_valid_pointer(child));
    ASSERT_TRUE(OM_valid_pointer(grandchild));
    EXPECT_EQ((std::vector<ZEV::OM::Object*>{child}), Children(parent));
    EXPECT_EQ(parent, child->GetParent());
    EXPECT_EQ((std::vector<ZEV::OM::Object*>{grandchild}), Children(child));
}

TEST_F(MemberItemTest, RemoveChildTakesTheFirstOccurrenceOnly) {
    MemberViewItem* parent = Item("parent");
    MemberViewItem* a = Item("a");
    MemberViewItem* b = Item("b");
    Adopt(parent, a);
    Adopt(parent, b);
    // The list is now a, b, a. The null child is ignored, and removing a drops the first entry,
    // which leaves b, a.
    parent->AddChild(a);
    parent->AddChild(nullptr);
    parent->RemoveChild(a);
    EXPECT_EQ((std::vector<ZEV::OM::Object*>{b, a}), Children(parent));
    // The parent pointer is cleared even though a is still listed once.
    EXPECT_EQ(nullptr, a->GetParent());
    // An item that is not in the list changes nothing: two children remain.
    parent->RemoveChild(Item("stranger"));
    EXPECT_EQ(2, parent->GetNumChildren());
}

TEST_F(MemberItemTest, CopyCustomDataTakesTheDataAndLeavesNoOrphans) {
    MemberViewItem* from = Item("from");
    from->SetPathId("/lib/a.prt");
    from->SetRuleType(2);
    from->AddStatusFlag(MemberViewItem::NativeItem);
    MemberViewItem* to = Item("to");
    Adopt(to, Item("old child"));
    Adopt(Item("old parent"), to);
    // Counted after all the items exist, so that the difference below comes from the copy alone.
    const std::size_t before = kvhost::om::LiveObjectCount();

    to->CopyCustomData(from);
    EXPECT_EQ(ZEV::UString("from"), to->GetDescriptiveName());
    EXPECT_EQ(ZEV::UString("/lib/a.prt"), to->GetPathId());
    EXPECT_EQ(2, to->GetRuleType());
    EXPECT_EQ(2, to->GetStatusFlag());
    // The links are not copied: the target ends up without parent or children, whatever the source
    // had.
    EXPECT_EQ(nullptr, to->GetParent());
    EXPECT_EQ(0, to->GetNumChildren());
    // The one object less is the old child, which would have been left without a parent. The old
    // parent is only unlinked and stays alive.
    EXPECT_EQ(before - 1, kvhost::om::LiveObjectCount());
}

// ---- attribute columns -----------------------------------------------------------------------------

TEST_F(MemberItemTest, AttributeColumnsReadOnlyThePairsBothArraysHold) {
    MemberViewItem* item = Item("a");
    const char* titles[] = {"Mass", "Material", "Finish (a)"};
    for (int i = 0; i < 3; ++i) item->SetNthPartAttrTitle(i, titles[i]);
    // Three titles and one value: only index 0 is a full pair. Titles at 1 and 2 must give no text
    // instead of a read past the values.
    item->SetNthPartAttrValue(0, "12");   // index data with fewer values than titles
    item->SetNthPartExpValue(0, "5");     // and an expression value without a title
    item->SetNthClassAttrNameTitle(0, "Size");
    item->SetNthClassAttrNameValue(0, "M8");

    ZEV::NAV_column* column = ZEV::NAV_columnFactory::object();
    // Titles match without regard to letter case and with one suffix such as "(a)" cut off.
    // "Finish (a) (a)" therefore becomes "Finish (a)", the title at index 2, which has no value.
    // Type 1003 does not read the pairs of 1002, and 7 is no attribute column.
    struct Case {
        int type;
        const char* title;
        const char* expected;   // null: no text
    } cases[] = {
        {1000, "mass (a)", "12"},
        {1000, "MASS", "12"},
        {1000, "Material (a)", nullptr},     // its value is missing
        {1000, "Finish (a) (a)", nullptr},   // past the values
        {1001, "anything (e)", nullptr},
        {1002, "size (aname)", "M8"},
        {1003, "Size (aid)", nullptr},
        {7, "Mass", nullptr},
    };
    for (const Case& c : cases) {
        column->set_type(c.type);
        column->set_title(c.title);
        // The base reads the attribute columns; the container item answers only its own.
        char* text = item->MemberViewItem::AskItemText(column);
        if (c.expected) {
            ASSERT_NE(nullptr, text) << c.title;
            EXPECT_STREQ(c.expected, text) << c.title;
        } else {
            EXPECT_EQ(nullptr, text) << c.title;
        }
        SM_free(text);
    }
}

// ---- container item ------------------------------------------------------------------------------------

TEST_F(MemberItemTest, ContainerTextsAndIconsFollowTheKind) {
    KRUNAV_register_file_type(ZEV::UString("Widget"), "Widget label", "widget_icon", nullptr, nullptr, nullptr,
                              nullptr);
    MemberViewItem* item = Item("Bolt");
    // The registered kind takes its label and icon from its registration. It comes before -1 on
    // purpose of the check: with one item for all cases, -1 must also remove the Widget token, or
    // its texts would remain.
    struct Case {
        int type;
        const char* title;
        const char* icon;
    } cases[] = {{0, "Part", "piecepart"},
                 {2, "KE Part", "filter_ke_part"},
                 {KRUNAV_ask_file_type_id("Widget"), "Widget label", "widget_icon"},
                 {-1, "", "piecepart"}};
    ZEV::NAV_column* column = ZEV::NAV_columnFactory::object();
    for (const Case& c : cases) {
        item->SetPartType(c.type);
        EXPECT_STREQ(c.title, item->GetPaletteTitle()) << c.type;
        EXPECT_EQ(ZEV::UString(c.icon), item->GetIconName()) << c.type;
        // Column type 1 shows the kind, with the same text as the palette title. A null column,
        // further down, gives the item's name.
        column->set_type(1);
        char* text = item->AskItemText(column);
        EXPECT_STREQ(c.title, text);
        SM_free(text);
    }
    char* name = item->AskItemText(nullptr);
    EXPECT_STREQ("Bolt", name);
    SM_free(name);
}

TEST_F(MemberItemTest, RefreshSettlesTheKindOfAScannedFile) {
    const std::string folder = TempDir();
    const int widget = KRUNAV_register_file_type_token("Widget");
    KRUNAV_register_file_type(ZEV::UString("Widget"), "Widget", "widget", nullptr, nullptr, nullptr, nullptr);
    // Two ways to settle a kind: gear.prt has a cached entry that names Widget, and hook.prt has a
    // .krx file beside it, which makes it kind 2.
    const std::string recognised = folder + "/gear.prt", described = folder + "/hook.prt";
    Touch(recognised);
    Touch(described);
    Touch(folder + "/hook.krx");
    ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance()->AddItem(recognised, "Widget");

    MemberViewItem* library = MemberViewFolderItemFactory::Create(NULL_TAG);
    library->SetPathId(folder);
    library->AddStatusFlag(MemberViewItem::NativeItem);
    struct Case {
        std::string path;
        int expected;
    } cases[] = {{recognised, widget}, {described, 2}};
    for (const Case& c : cases) {
        MemberViewItem* scanned = Item("");
        scanned->SetPathId(c.path);
        Adopt(library, scanned);
        // Refresh acts only on an item without a kind, so the test makes sure that this one starts
        // at -1.
        ASSERT_EQ(-1, scanned->GetPartType());
        MemberViewItem* settled = scanned->Refresh();
        ASSERT_NE(nullptr, settled) << c.path;
        // The result is another item that takes the place of the scanned one, so from here on only
        // the returned pointer is used.
        EXPECT_NE(scanned, settled);
        EXPECT_EQ(c.expected, settled->GetPartType()) << c.path;
        EXPECT_EQ(ZEV::UString(c.path), settled->GetPathId());
        EXPECT_EQ(ZEV::UString(CFI_get_simple_name(c.path.c_str(), CFI_TYPE_PART)), settled->GetDescriptiveName());
        // Known kinds are not settled again.
        EXPECT_EQ(nullptr, settled->Refresh());
    }
    MemberViewItem* folderItem = MemberViewFolderItemFactory::Create(NULL_TAG);
    folderItem->SetPathId(folder);
    // A folder item has no kind to settle, so null here means "nothing to replace", as it does for
    // a settled part.
    EXPECT_EQ(nullptr, folderItem->Refresh());
}

TEST_F(MemberItemTest, AuxiliaryLinksOpenByCommandId) {
    const std::string folder = TempDir();
    const std::string part = folder + "/bolt.prt", pdf = folder + "/bolt.pdf", doc = folder + "/bolt.doc";
    Touch(part);
    Touch(pdf);
    MemberViewItem* item = Item("bolt");
    item->SetPathId(part);
    item->SetPartType(0);
    item->AddStatusFlag(MemberViewItem::NativeItem);
    // Finds bolt.pdf because it has the same base name as the part and lies beside it. It becomes
    // entry 0.
    item->GetAuxiliaryFile();
    ASSERT_EQ(1, item->GetSpecFileCount());
    EXPECT_STREQ(pdf.c_str(), item->GetSpecFile(0));
    // A web link and a file that is gone follow.
    item->SetSpecFile(1, "example.com/bolt");
    // Setting index 1 and then 2 extends the lists by one each time; no count is set beforehand.
    item->SetSpecFileName(1, "Catalog");
    item->SetSpecFile(2, doc.c_str());
    item->SetSpecFileName(2, "bolt.doc");

    TL_menu_entry_s* menu = KRUNAV_build_container_item_menu(item);
    ASSERT_NE(nullptr, menu);
    // Points into the menu, so it is valid only until the menu is freed. It is looked up again
    // after the second build.
    const TL_menu_entry_s* aux = nullptr;
    for (int i = 0; menu[i].kind != TL_MENU_END; ++i)
        if (menu[i].id == KRUNAV_CMD_AUX_FILE) aux = &menu[i];
    ASSERT_NE(nullptr, aux);
    ASSERT_EQ(TL_MENU_CASCADE, aux->kind);
    ASSERT_NE(nullptr, aux->sub_menu);
    EXPECT_EQ(56545, aux->sub_menu[0].id);
    EXPECT_STREQ("bolt.pdf", aux->sub_menu[0].label);
    EXPECT_EQ(56546, aux->sub_menu[1].id);
    EXPECT_STREQ("Link1: Catalog", aux->sub_menu[1].label);
    // The document was never written to disk, so it is listed as a link and takes number 2 after
    // the catalog page.
    EXPECT_STREQ("Link2: bolt.doc", aux->sub_menu[2].label);
    EXPECT_EQ(TL_MENU_END, aux->sub_menu[3].kind);
    KRUNAV_free_menu(menu);

    // The label's format comes from the catalog: conversions of its own are text, never printf's.
    kvtest::WriteFile(kvhost::settings::HomeDir() + "/l10n/libtessalor.json",
                      R"({"ReuseLibraryAuxiliaryLink": "%s%n%x Verweis %d: %s %s"})");
    // Makes the catalog be read again with the new text. The same call after the file is removed
    // keeps this text out of later tests.
    kvhost::l10n::Reset();
    menu = KRUNAV_build_container_item_menu(item);
    ASSERT_NE(nullptr, menu);
    for (int i = 0; menu[i].kind != TL_MENU_END; ++i)
        if (menu[i].id == KRUNAV_CMD_AUX_FILE) aux = &menu[i];
    // The first %s takes the name and the first %d the number, wherever they stand, so the order
    // may differ from the default. What is left, here %n, %x and two more %s, stays as plain text.
    EXPECT_STREQ("Catalog%n%x Verweis 1: %s %s", aux->sub_menu[1].label);
    KRUNAV_free_menu(menu);
    std::filesystem::remove(kvhost::settings::HomeDir() + "/l10n/libtessalor.json");
    kvhost::l10n::Reset();

    MemberView_cell_t cell;
    // The id minus 56545 is the entry: 0 opens the PDF, 1 and 2 go to the browser. 56548 is past
    // the three entries, and 56500 and 56644 match none either, so these do nothing.
    for (int id : {56545, 56546, 56547, 56548, 56500, 56644}) item->OnMenuCommand(nullptr, cell, id, nullptr);
    EXPECT_EQ((std::vector<std::string>{pdf}), kvhost::launch::OpenedFiles());
    EXPECT_EQ((std::vector<std::string>{"http://example.com/bolt", "http://" + doc}), kvhost::launch::BrowsedUrls());
}

TEST_F(MemberItemTest, PasteCopiesOrMovesThePartWithItsCompanions) {
    const std::string folder = TempDir();
    std::filesystem::create_directories(folder + "/from");
    std::filesystem::create_directories(folder + "/to");
    const std::string part = folder + "/from/bolt.prt";
    Touch(part);
    Touch(folder + "/from/bolt.krx");
    // The item is told about the .krx file below but not about this one, so the paste has to find
    // it by the part's base name.
    Touch(folder + "/from/bolt.html");
    MemberViewItem* source = Item("source folder");
    MemberViewItem* target = MemberViewFolderItemFactory::Create(NULL_TAG);
    target->SetPathId(folder + "/to");
    MemberViewItem* item = Item("bolt");
    item->SetPathId(part);
    item->SetKrxFile(folder + "/from/bolt.krx");
    Adopt(source, item);

    // Copy: both folders hold the files, the item stays.
    EXPECT_EQ(0, item->OnPaste(item, target, 0));
    for (const char* name : {"/to/bolt.prt", "/to/bolt.krx", "/to/bolt.html", "/from/bolt.prt"})
        EXPECT_TRUE(std::filesystem::exists(folder + name)) << name;
    EXPECT_TRUE(OM_valid_pointer(item));

    // A part already there is not replaced, and nothing is deleted.
    EXPECT_NE(0, item->OnPaste(item, target, 1));
    EXPECT_TRUE(std::filesystem::exists(part));
    ASSERT_TRUE(OM_valid_pointer(item));

    // Cut into a third folder: the part moves and the item leaves its folder.
    std::filesystem::create_directories(folder + "/moved");
    target->SetPathId(folder + "/moved");
    EXPECT_EQ(0, item->OnPaste(item, target, 1));
    EXPECT_TRUE(std::filesystem::exists(folder + "/moved/bolt.prt"));
    EXPECT_FALSE(std::filesystem::exists(part));
    // After a successful cut the item is gone and its old folder no longer lists it, so the
    // pointer must not be used any more.
    EXPECT_FALSE(OM_valid_pointer(item));
    EXPECT_EQ(0, source->GetNumChildren());
}

TEST_F(MemberItemTest, SelectionPreviewsTheImageOrThePart) {
    // The preview belongs to the open navigator, so it has to be opened before the component can
    // be asked for.
    ZEV::ToolingUI::KRUNAVNav* navigator = KRUNAV_open();
    ASSERT_NE(nullptr, navigator);
    ZEV::ToolingUI::UICompReuseBrowserPreview* preview = navigator->AskPreviewComponent();
    ASSERT_NE(nullptr, preview);
    MemberViewItem* part = Item("bolt");
    part->SetPathId("/lib/bolt.prt");
    part->AddStatusFlag(MemberViewItem::NativeItem);
    MemberViewItem* pictured = Item("nut");
    pictured->SetPathId("/lib/nut.prt");
    pictured->SetImageFile("/lib/nut.png");
    MemberView_cell_t cell;
    // Without an image the part file itself is previewed; an item with an image file shows that
    // instead.
    part->ShowItemImage(nullptr, cell, true);
    pictured->ShowItemImage(nullptr, cell, true);
    pictured->ShowItemImage(nullptr, cell, false);
    ASSERT_NE(nullptr, preview->PreviewDialog());
    // Three calls make four entries: showing the second item first clears the preview of the
    // first, and the last "clear" comes from passing false.
    EXPECT_EQ((std::vector<std::string>{"show /lib/bolt.prt", "clear", "show /lib/nut.png", "clear"}),
              preview->PreviewDialog()->Calls());
}

TEST_F(MemberItemTest, ContextMenuAvailability) {
    const std::string folder = TempDir();
    const std::string part = folder + "/bolt.prt";
    Touch(part);
    MemberViewItem* item = Item("bolt");
    item->SetPathId(part);
    item->SetPartType(0);
    item->AddStatusFlag(MemberViewItem::NativeItem);
    // Looks at the top level of the menu only. A missing row is reported as a failure, because the
    // false returned after it would otherwise read as "available".
    auto unavailable = [](TL_menu_entry_s* menu, int id) {
        for (int i = 0; menu[i].kind != TL_MENU_END; ++i)
            if (menu[i].id == id) return (menu[i].state & TL_MENU_STATE_UNAVAILABLE) != 0;
        ADD_FAILURE() << "no row " << id;
        return false;
    };
    MemberView_cell_t cell;
    TL_menu_entry_s* menu = item->GetContextMenu(nullptr, cell, MemberView_point_t{});
    ASSERT_NE(nullptr, menu);
    EXPECT_FALSE(unavailable(menu, 56330));
    EXPECT_FALSE(unavailable(menu, 56334));   // a plain part may get a KRX file
    EXPECT_TRUE(unavailable(menu, 56335));
    EXPECT_TRUE(unavailable(menu, 56445));    // no auxiliary file
    EXPECT_TRUE(unavailable(menu, 56333));    // not a search-result view
    EXPECT_TRUE(unavailable(menu, 56425));
    KRUNAV_free_menu(menu);

    // Kind 2 swaps the pair: 56334 becomes unavailable and 56335 available, the reverse of the
    // plain part.
    item->SetPartType(2);
    menu = item->GetContextMenu(nullptr, cell, MemberView_point_t{});
    EXPECT_TRUE(unavailable(menu, 56334));
    EXPECT_FALSE(unavailable(menu, 56335));
    KRUNAV_free_menu(menu);

    // The item still holds the path, so the rows below can only become unavailable if the menu
    // checks the disk each time it is built.
    std::filesystem::remove(part);   // gone from disk
    menu = item->GetContextMenu(nullptr, cell, MemberView_point_t{});
    for (int id : {56330, 56331, 56360, 56361, 56333})
        EXPECT_TRUE(unavailable(menu, id)) << id;
    KRUNAV_free_menu(menu);
}

}  // namespace
