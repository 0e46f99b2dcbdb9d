// Diagramming symbols: what the item shows and does comes from the current
// diagramming application, which may be absent; the symbol id is worked out once;
// read-like calls record undo only when something changed; the folder scan and
// the member refresh let the application claim its symbol files.
#include "support/files.hxx"
#include "support/items.hxx"
#include "support/reset.hxx"
#include "support/tree.hxx"

#include "libraries/folder/ToolingUI_MemberViewDiagrammingItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/reuse/diagramming.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/memberview.hxx>
#include <kvhost/ui/treelist.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ZEV::ToolingUI;
using Strings = std::vector<std::string>;

// Each test has one symbol item and a recording application that is not yet registered, so the
// state without an application is the default and a test opts in with SetCurrentApplication. The
// application logs what the item asks of it, as a verb followed by the symbol id, and most checks
// compare that log.
class DiagrammingItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        item = MemberViewDiagrammingItemFactory::Create(NULL_TAG);
        // Name and path id differ so that a result shows its source: "Valve" is the item's own
        // fallback text, "/lib/valve.dgm" what the symbol id is worked out from.
        item->SetDescriptiveName("Valve");
        item->SetPathId("/lib/valve.dgm");
        item->SetPartType(21);
    }
    void TearDown() override {
        // Validity is asked first because a test may already have deleted an object that held the
        // item.
        if (ZEV::OM::OM_valid_pointer(item)) ZEV::OM::OM_delete_object(item);
        kvtest::ResetHostAndSystem();
    }
    // A null text becomes "<null>", which keeps it apart from an empty one. The string belongs to
    // the caller and is freed here.
    std::string Text(ZEV::NAV_column* column = nullptr) {
        char* text = item->AskItemText(column);
        std::string out = text ? text : "<null>";
        SM_free(text);
        return out;
    }
    // Asking for the image is not a pure read: the item also stores the answer as its image file,
    // which the undo test depends on.
    std::string Image() {
        char* image = item->GetPaletteImage(0);
        std::string out = image ? image : "<null>";
        SM_free(image);
        return out;
    }
    // Reading the log empties it, so each comparison sees just the calls made since the last one.
    Strings Calls() {
        Strings out = app.calls;
        app.calls.clear();
        return out;
    }

    MemberViewDiagrammingItem* item = nullptr;
    // As a member it outlives the test body, so a test can leave it registered; TearDown resets
    // the host before the fixture, and the application with it, is destroyed.
    kvhost::diagramming::RecordingApplication app;
};

TEST_F(DiagrammingItemsTest, WithoutAnApplicationTheItemFallsBackAndStoresNoSymbolId) {
    // An old image file and a set filter flag are put in place first. Without an application the
    // image must stay as it was, whereas the flag must be cleared.
    item->SetImageFile("before.bmp");
    item->SetIsFilterOut(true);
    EXPECT_EQ(Image(), "<null>");
    EXPECT_EQ(std::string(item->GetImageFile()), "before.bmp");
    EXPECT_EQ(Text(), "Valve");
    EXPECT_FALSE(item->ApplyFilter());
    EXPECT_FALSE(item->GetIsFilterOut());
    EXPECT_EQ(item->GetSymbolId().str(), "");
    item->OnSelected(nullptr, MemberView_cell_t{item->Tag(), 0}, true);
    item->ClearCacheData();
    EXPECT_EQ(item->GetContextMenu(nullptr, {}, {}), nullptr);
    // Nothing was stored: with an application the id is worked out now.
    item->SetPathId("/lib/renamed.dgm");
    kvhost::diagramming::SetCurrentApplication(&app);
    // Had the empty id from above been kept, this would still be empty; had an id been worked out
    // silently back then, it would be the old valve path.
    EXPECT_EQ(item->GetSymbolId().str(), "/lib/renamed.dgm");
}

TEST_F(DiagrammingItemsTest, TheApplicationAnswersForTheSymbolItKnowsByAnIdWorkedOutOnce) {
    kvhost::diagramming::SetCurrentApplication(&app);
    app.texts["/lib/valve.dgm"] = "Gate valve";
    app.images["/lib/valve.dgm"] = "valve.png";
    app.filteredOut = {"/lib/valve.dgm"};
    EXPECT_EQ(Text(), "Gate valve");
    EXPECT_EQ(Image(), "valve.png");
    EXPECT_EQ(std::string(item->GetImageFile()), "valve.png");
    EXPECT_TRUE(item->ApplyFilter());
    EXPECT_TRUE(item->GetIsFilterOut());
    // Reading GetImageFile and GetIsFilterOut added no calls: both return what the item stored
    // from the calls before.
    EXPECT_EQ(Calls(), (Strings{"text /lib/valve.dgm /lib/valve.dgm", "image /lib/valve.dgm", "filter /lib/valve.dgm"}));

    // The id stays what it was worked out as.
    item->SetPathId("/lib/moved.dgm");
    // The path id has changed, yet the log must still name the valve, as the id was fixed by the
    // first question. Columns 0 and 2 both reach the application; column -1, which is no column,
    // must not.
    const struct Case {
        int column;
        bool selected;
        Strings calls;
    } cases[] = {
        {0, true, {"selected /lib/valve.dgm"}},
        {2, false, {"deselected /lib/valve.dgm"}},
        {-1, true, {}},
    };
    for (const Case& c : cases) {
        item->OnSelected(nullptr, MemberView_cell_t{item->Tag(), c.column}, c.selected);
        EXPECT_EQ(Calls(), c.calls) << c.column;
    }
    item->ClearCacheData();
    EXPECT_EQ(Calls(), Strings{"clear /lib/valve.dgm"});
}

// No application is registered here, so both answers come from the item itself: column type 1 has
// a fixed text, type 7 gives null rather than the descriptive name.
TEST_F(DiagrammingItemsTest, TheTypeColumnIsSymbolAndOtherColumnsHaveNoText) {
    ZEV::NAV_column* type = kvhost::om::Create<ZEV::NAV_column>();
    ZEV::NAV_column* other = kvhost::om::Create<ZEV::NAV_column>();
    type->set_type(1);
    other->set_type(7);
    EXPECT_EQ(Text(type), "Symbol");
    EXPECT_EQ(Text(other), "<null>");
    ZEV::OM::OM_delete_object(type);
    ZEV::OM::OM_delete_object(other);
}

TEST_F(DiagrammingItemsTest, InManagedModeAnItemNoClassificationObjectStandsBehindTakesItsPathId) {
    // Managed mode has to be on before the first GetSymbolId, because the id is not worked out
    // again later.
    kvhost::settings::SetManagedMode(true);
    kvhost::diagramming::SetCurrentApplication(&app);
    MemberViewClassificationItem* classified = MemberViewClassificationItemFactory::Create(NULL_TAG);
    // The item now has a classification item holding it, but that one was given no classification
    // object. The id must then be the path id, found without a call to the application.
    classified->SetClassifiedItem(item);
    EXPECT_EQ(item->GetSymbolId().str(), "/lib/valve.dgm");
    EXPECT_EQ(Calls(), Strings{});
    ZEV::OM::OM_delete_object(classified);
}

TEST_F(DiagrammingItemsTest, RepeatedReadsRecordNothingForUndoWhenNothingChanged) {
    kvhost::diagramming::SetCurrentApplication(&app);
    // The first reads do change the item, storing the image and the filter state. They are done
    // before the mark so that the count below covers repeats alone.
    EXPECT_EQ(Image(), "/lib/valve.dgm.bmp");
    item->ApplyFilter();
    kvtest::Mark();
    const std::size_t before = kvhost::om::RecordCount();
    for (int pass = 0; pass < 3; ++pass) {
        Image();
        item->ApplyFilter();
    }
    EXPECT_EQ(kvhost::om::RecordCount(), before);
    // Now the filter answer really changes, from shown to filtered out, and this one change must
    // be recorded. Undoing to the mark brings the flag back to false.
    app.filteredOut = {"/lib/valve.dgm"};
    EXPECT_TRUE(item->ApplyFilter());
    EXPECT_GT(kvhost::om::RecordCount(), before);
    UNDO_KV_undo_to_last_mark();
    EXPECT_FALSE(item->GetIsFilterOut());
}

TEST_F(DiagrammingItemsTest, AFolderShowsTheSymbolFilesTheApplicationAccepts) {
    const fs::path dir = kvtest::MakeScratchDir("diagramming_scan");
    kvtest::WriteFile(dir / "lib/valve.dgm", "symbol");
    kvtest::WriteFile(dir / "lib/pump.dgm", "symbol");
    kvtest::WriteFile(dir / "lib/old.dgm", "symbol");
    app.refusedFiles = {(dir / "lib/old.dgm").string()};
    KRUNAV_register_navigator();
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Lib", (dir / "lib").string()));
    // Selects the library's node anew at each call and then lists the member view as name and item
    // class, counting from 1 until there is no item.
    const auto members = [&] {
        Strings out;
        TL_tree_list* tree = KRUNAV__get_current_navigator()->AskTree();
        kvhost::treelist::UserSelect(tree, kvtest::TreeItemAt(tree, "Lib"));
        MemberViewWidget* widget = kvhost::memberview::CurrentWidget();
        for (int n = 1; widget && widget->ItemAt(n); ++n)
            out.push_back(widget->Client()->ItemName(widget->ItemAt(n)) + " " + widget->Client()->ItemClass(widget->ItemAt(n)));
        return out;
    };
    ASSERT_TRUE(KRUNAV_open());
    EXPECT_EQ(members(), Strings{});
    // The navigator is closed and opened again around registering the application, so the second
    // listing comes from a fresh scan.
    KRUNAV_close();
    kvhost::diagramming::SetCurrentApplication(&app);
    ASSERT_TRUE(KRUNAV_open());
    // valve.dgm was written first but pump is listed first, so the order is by name. old.dgm is
    // absent because the application refuses it.
    EXPECT_EQ(members(), (Strings{"pump MemberViewDiagrammingItem", "valve MemberViewDiagrammingItem"}));
    // Refreshing the library drops each symbol's cached data in the application.
    app.calls.clear();
    TL_tree_list* tree = KRUNAV__get_current_navigator()->AskTree();
    ASSERT_TRUE(kvhost::treelist::RunCommand(tree, TL_cell_t{kvtest::TreeItemAt(tree, "Lib"), 0}, 56327));
    Strings cleared;
    // A refresh may also ask for texts, images and filters; just the entries starting with "clear
    // " matter here.
    for (const std::string& call : app.calls)
        if (call.rfind("clear ", 0) == 0) cleared.push_back(call);
    EXPECT_EQ(cleared, (Strings{"clear " + (dir / "lib/pump.dgm").string(), "clear " + (dir / "lib/valve.dgm").string()}));
    KRUNAV_close();
    kvtest::RemoveScratchDir(dir);
}

}  // namespace
