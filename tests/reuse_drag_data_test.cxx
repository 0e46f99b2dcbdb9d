// Drags of member items that other libraries start through the UI framework: the
// check before the drag (application 80 opens the part instead, search results are
// refused when they cannot be placed), the record handed out, and the handler that
// passes drops to the callbacks it was given.
#include "libraries/drafting/ToolingUI_MemberViewPartSymbolItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_ReuseDragData.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "navigator/krunav_startup.hxx"
#include "support/files.hxx"
#include "support/reset.hxx"

#include <kvhost/model/assembly.hxx>
#include <kvhost/ui/ddm.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/model/partfile.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/core/user.hxx>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace as = kvhost::assembly;
namespace ut = ZEV::UITools;
using ZEV::ToolingUI::MemberViewItem;
using ZEV::ToolingUI::ReuseDragData;

namespace {

constexpr int kNativeItem = 2;   // status bit of an item of an on-disk library

// Every test gets a fresh host and its own scratch directory, where the part files for the items
// are written. Items point to these files by full path, so a missing part is simply a name that
// was never written.
class ReuseDragDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        KRUNAV__ask_module_root();
        root = kvtest::MakeScratchDir("reusedrag");
        ASSERT_FALSE(root.empty());
    }
    void TearDown() override {
        // Switched off here because the test that tracks allocations leaves it on, also when one
        // of its assertions ends it early.
        kvhost::sm::SetTracking(false);
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(root);
    }
    std::string PartFile(const std::string& name) {
        const std::string file = (root / (name + ".prt")).string();
        std::string error;
        // An ASSERT cannot be used in a function that returns a value, so a failed write is
        // reported and the path is returned all the same.
        EXPECT_TRUE(kvhost::part::Write(file, kvhost::part::PartFile{}, &error)) << error;
        return file;
    }
    // Builds an item as an on-disk library would, with the name taken from the file:
    // ".../bolt.prt" becomes "bolt". The factory is a parameter so that derived items get the same
    // settings. A flag of 1 makes the item a search result in the tests below.
    template <class Item = MemberViewItem, class Factory = ZEV::ToolingUI::MemberViewContainerItemFactory>
    static Item* Member(const std::string& path, int rule = 2, int flag = 0, int partType = 0) {
        Item* item = Factory::Create(NULL_TAG);
        item->SetDescriptiveName(fs::path(path).stem().string());
        item->SetPathId(path);
        item->SetPartType(partType);
        item->SetRuleType(rule);
        item->SetMemberViewItemFlag(flag);
        item->SetStatusFlag(kNativeItem);
        return item;
    }
    // What GetDdmData hands out; sentinels stay when it refuses.
    struct Handed {
        // The start values are ones a real answer would not contain, so even writing zero and null
        // counts as a change. The pointers are never to be followed.
        int count = -7;
        char** formats = reinterpret_cast<char**>(0x10);
        int* sizes = reinterpret_cast<int*>(0x10);
        void** data = reinterpret_cast<void**>(0x10);
        bool Untouched() const {
            return count == -7 && formats == reinterpret_cast<char**>(0x10) &&
                   sizes == reinterpret_cast<int*>(0x10) && data == reinterpret_cast<void**>(0x10);
        }
        // The caller owns the arrays and each entry in them. Call this only after data was handed
        // out: on untouched values it would pass the made-up addresses to SM_free.
        void Free() {
            for (int i = 0; i < count; ++i) {
                SM_free(formats[i]);
                SM_free(data[i]);
            }
            SM_free(formats);
            SM_free(sizes);
            SM_free(data);
            count = 0;
        }
    };
    static Handed Ask(ReuseDragData& drag) {
        Handed h;
        drag.GetDdmData(&h.count, &h.formats, &h.sizes, &h.data);
        return h;
    }
    fs::path root;
};

TEST_F(ReuseDragDataTest, HandsTheItemsRecordAndNothingWithoutAnItem) {
    ReuseDragData drag;
    EXPECT_TRUE(Ask(drag).Untouched());

    const std::string bolt = PartFile("bolt");
    MemberViewItem* item = Member(bolt);
    drag.AddMemberViewItem(item);
    Handed h = Ask(drag);
    // Stops the test before index 0 is used on arrays that may not have been filled.
    ASSERT_EQ(h.count, 1);
    EXPECT_STREQ(h.formats[0], "ReuseNavigatorDrag");
    EXPECT_EQ(h.sizes[0], 25128);
    EXPECT_STREQ(static_cast<KRUNAV_drag_data_s*>(h.data[0])->part_name, bolt.c_str());
    h.Free();

    // The item is not the drag data's: once deleted it is not asked.
    ZEV::OM::OM_delete_object(item);
    // The drag data still has the item from AddMemberViewItem, so it must notice the deletion and
    // refuse, just as it does when it never had one.
    EXPECT_TRUE(Ask(drag).Untouched());
}

TEST_F(ReuseDragDataTest, SearchResultsAreDraggedOnlyWhenTheyCanBePlaced) {
    const std::string bolt = PartFile("bolt");
    const std::string missing = (root / "gone.prt").string();
    // The path is missing on purpose: for this kind the node type decides, 3 for a part that can
    // be dragged and 1 for a catalog that cannot, and the file is not asked for.
    auto standard = [&](int nodeType) {
        auto* item = Member<ZEV::ToolingUI::FormavexStandardMemberViewItem,
                            ZEV::ToolingUI::FormavexStandardMemberViewItemFactory>(missing, 8, 1, 11);
        item->SetNodeType(nodeType);
        return item;
    };
    // The arguments after the path are rule type, search flag and part type. The same missing file
    // is dragged with flag 0 and refused with flag 1, and rule types 1 and 16 are dragged without
    // it. The folder is refused too, but silently, since there is no missing part to report.
    const struct {
        const char* what;
        MemberViewItem* item;
        bool dragged;
        bool told;   // "Part [...] does not exist"
    } rows[] = {
        {"an ordinary member, even with its part missing", Member(missing, 2, 0), true, false},
        {"a search result whose part exists", Member(bolt, 2, 1), true, false},
        {"a search result whose part is missing", Member(missing, 2, 1), false, true},
        {"a missing classified search result", Member(missing, 1, 1), true, false},
        {"a search-result folder", Member(root.string(), 2, 1, 14), false, false},
        {"a standard part", standard(3), true, false},
        {"a standard-part catalog", standard(1), false, false},
        {"a search result of another library kind", Member(missing, 16, 1), true, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Cleared for each row, so that the number of messages below belongs to this item alone.
        kvhost::user::Reset();
        ReuseDragData drag;
        drag.AddMemberViewItem(r.item);
        Handed h = Ask(drag);
        EXPECT_EQ(!h.Untouched(), r.dragged);
        // A refused drag left the start values in place, and these must not be freed.
        if (!h.Untouched()) h.Free();
        const auto shown = kvhost::user::Transcript();
        ASSERT_EQ(shown.size(), r.told ? 1u : 0u);
        if (r.told) {
            EXPECT_EQ(shown[0].title, "Open Part");
            EXPECT_EQ(shown[0].text, "Part [" + missing + "] does not exist");
        }
    }
}

TEST_F(ReuseDragDataTest, ApplicationEightyOpensThePartInsteadOfDragging) {
    ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_VIEWER"));
    ASSERT_TRUE(APP_is_current_application(80));
    const std::string bolt = PartFile("bolt");
    // It has the same path and settings as the first row, so only its class can keep it from being
    // opened.
    auto* symbol = Member<MemberViewItem, ZEV::ToolingUI::MemberViewPartSymbolItemFactory>(bolt);
    // Each row that does not open differs from the plain part in one respect: its class, rule type
    // 5, another file extension or no path at all.
    const struct {
        const char* what;
        MemberViewItem* item;
        bool opens;
    } rows[] = {
        {"a part", Member(bolt), true},
        {"a search result", Member(bolt, 2, 1), true},
        {"a part symbol", symbol, false},
        {"a custom symbol", Member(bolt, 5), false},
        {"no part file", Member((root / "bolt.krx").string()), false},
        {"no path", Member(""), false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Unloads the parts of the row before. Otherwise a work part left over from it would make
        // a row that opens nothing look as if it had.
        as::Reset();
        ReuseDragData drag;
        drag.AddMemberViewItem(r.item);
        // No record is handed out in any row, whether or not a part was opened: in this
        // application there is no drag to fall back on.
        EXPECT_TRUE(Ask(drag).Untouched());
        const tag_t work = CONTEXT_ask_work_part();
        EXPECT_EQ(work != NULL_TAG, r.opens);
        if (r.opens) {
            EXPECT_EQ(PART_ask_filename_of_part(work).str(), bolt);
        }
    }
}

TEST_F(ReuseDragDataTest, ApplicationEightyOpensTheDecodedServerPartInManagedMode) {
    ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_VIEWER"));
    kvhost::settings::SetManagedMode(true);
    const std::string encoded = "@DX/bracket/A/prt/bracket";
    kvhost::partattrs::SetDecodedName(encoded, "bracket/A");
    // The decoded name "bracket/A" leads to this server part, which needs a real file behind it to
    // be opened.
    as::AddServerPart("bracket", "A", PartFile("bracket_A"));

    // A classified item opens the container item it wraps.
    auto* classified = Member<ZEV::ToolingUI::MemberViewClassificationItem,
                              ZEV::ToolingUI::MemberViewClassificationItemFactory>("class-object", 1);
    // Member marks its items as coming from an on-disk library; clearing the mark lets them count
    // as managed ones.
    classified->SetStatusFlag(0);
    MemberViewItem* wrapped = Member(encoded, 1);
    wrapped->SetStatusFlag(0);
    classified->SetClassifiedItem(wrapped);
    MemberViewItem* unknown = Member("@DX/plate/B/prt/plate");
    unknown->SetStatusFlag(0);

    // The classified item goes first, so the work part checked afterwards also shows that the
    // unknown name did not replace it. The cast gives both list entries one type, which the loop
    // needs.
    for (MemberViewItem* item : {static_cast<MemberViewItem*>(classified), unknown}) {
        ReuseDragData drag;
        drag.AddMemberViewItem(item);
        EXPECT_TRUE(Ask(drag).Untouched());
    }
    EXPECT_EQ(PART_ask_display_name(CONTEXT_ask_work_part()).str(), "bracket/A");
    EXPECT_EQ(as::LoadedParts().size(), 1u) << "a name the server does not know opens nothing";
}

// A whole drag through the framework leaves no host allocation behind.
TEST_F(ReuseDragDataTest, ADragSessionLeavesNoRecordBehind) {
    MemberViewItem* item = Member(PartFile("bolt"));
    ReuseDragData drag;
    drag.AddMemberViewItem(item);
    // Tracking starts after the item and the drag data exist, so their own memory is not counted
    // as left behind.
    kvhost::sm::ResetTracking();
    kvhost::sm::SetTracking(true);
    ASSERT_TRUE(kvhost::uitools::StartDrag(&drag));
    EXPECT_EQ(kvhost::ddm::DragFormat(), "ReuseNavigatorDrag");
    int size = 0;
    void* copy = DDM_get_data("ReuseNavigatorDrag", &size);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(size, 25128);
    // DDM_get_data gives the caller a copy of its own. Without this free the copy would be counted
    // as a live block below.
    SM_free(copy);
    // The framework holds the record until the drag ends, so the count can be zero only after this
    // call.
    kvhost::ddm::EndDrag();
    EXPECT_EQ(kvhost::sm::LiveBlocks(), 0u) << kvhost::sm::Report();
    EXPECT_EQ(kvhost::sm::DoubleFrees(), 0u);

    ReuseDragData empty;
    // A drag without an item must not start, and the refused attempt must not leave a block behind
    // either.
    EXPECT_FALSE(kvhost::uitools::StartDrag(&empty));
    EXPECT_EQ(kvhost::sm::LiveBlocks(), 0u) << kvhost::sm::Report();
}

// ---- the drag handler -------------------------------------------------------------------

struct TestNode : ZEV::KVTL_node {
    // Filled in through the pointer passed to the registration below, not by the test.
    static int ThisClassId;
};
int TestNode::ThisClassId = 0;
// Registered while the program starts, so the class is known before any test creates a node. The
// pointer itself is not used; only the registration matters.
[[maybe_unused]] ZEV::OM::ClassRegistrant* const s_testNode = kvhost::om::RegisterHostClass(
    "ReuseDragDataTest::Node", "ZEV::KVTL_node", &TestNode::ThisClassId, kvhost::om::CreateHostObject<TestNode>,
    kvhost::om::HostObjectSize<TestNode>);

// Keeps the target of each drop, so the test can tell that a drop arrived and with which event.
struct SceneCallback : ut::DragHandlers::IDropIntoScene {
    std::vector<tag_t> drops;
    void DropIntoScene(const ut::GraphicsWindowDragEvent& event) override { drops.push_back(event.target); }
};
struct NodeCallback : ut::DragHandlers::IDropOnTreeNode {
    // What the callback answers. The test changes these to see whether the handler passes the
    // answer on or gives its own.
    bool accept = true, handled = true;
    std::vector<std::pair<ZEV::KVTL_node*, void*>> asked, dropped;
    bool CanDropOnNode(ZEV::KVTL_node* node) override {
        // The query carries no data, so null fills the second place and both lists can share one
        // type.
        asked.emplace_back(node, nullptr);
        return accept;
    }
    bool DropOnNode(ZEV::KVTL_node* node, void* data) override {
        dropped.emplace_back(node, data);
        return handled;
    }
};

TEST_F(ReuseDragDataTest, TheHandlerAnswersThroughItsCallbacks) {
    ReuseDragData drag;
    ReuseDragData::DragHandler* handler = drag.GetDragHandler();
    // One object serves both interfaces, for drags over graphics windows and over tree lists.
    ut::IGraphicsWindowDragHandler& window = *handler;
    ut::ITreeListDragHandler& list = *handler;
    TL_tree_list* tree = kvhost::treelist::CreateTreeList();
    ZEV::KVTL_node* node = kvhost::om::Create<TestNode>();
    // The event names the list item and not the node, so the handler has to get from one to the
    // other before it can ask the callback.
    TL_item_s* item = TL_insert_item(tree, node, TL_root_level, TL_last_item);
    ASSERT_NE(item, nullptr);
    int payload = 0;
    const ut::GraphicsWindowDragEvent at{42, {1, 2, 3}};
    const ut::TreeListDragEvent onNode{tree, item, &payload};

    // Without callbacks nothing is taken; the handler itself stays valid.
    EXPECT_FALSE(window.OnDragEnter(at));
    EXPECT_FALSE(window.OnDragOver(at));
    EXPECT_FALSE(window.OnDrop(at));
    EXPECT_TRUE(list.IsValidHandler());
    EXPECT_FALSE(list.CanDropOnNode(onNode));
    EXPECT_FALSE(list.DropOnNode(onNode));

    SceneCallback scene;
    NodeCallback nodes;
    drag.AddDropIntoScene(&scene);
    drag.AddDropOnTreeNode(&nodes);
    EXPECT_TRUE(window.OnDragEnter(at));
    window.OnDragMove(at);
    EXPECT_TRUE(window.OnDragOver(at));
    window.OnDragLeave();
    // Entering, moving, hovering and leaving must not reach the scene callback; only OnDrop does,
    // and it passes on the event with its target 42.
    EXPECT_TRUE(scene.drops.empty());
    EXPECT_TRUE(window.OnDrop(at));
    EXPECT_EQ(scene.drops, std::vector<tag_t>{42});

    // The node of the event's item decides, and gets the dropped data.
    EXPECT_TRUE(list.CanDropOnNode(onNode));
    nodes.accept = false;
    EXPECT_FALSE(list.CanDropOnNode(onNode));
    // The two queries made since the callback was added. The earlier one had no callback to reach.
    ASSERT_EQ(nodes.asked.size(), 2u);
    EXPECT_EQ(nodes.asked[0].first, node);
    // The callback still answers false to the query at this point, yet the drop is passed on:
    // dropping does not ask again, so the query has to come from the caller.
    EXPECT_TRUE(list.DropOnNode(onNode));
    nodes.handled = false;
    EXPECT_FALSE(list.DropOnNode(onNode));
    ASSERT_EQ(nodes.dropped.size(), 2u);
    // The data pointer arrives exactly as the event gave it, not as a copy.
    EXPECT_EQ(nodes.dropped[0], (std::pair<ZEV::KVTL_node*, void*>{node, &payload}));
}

}  // namespace
