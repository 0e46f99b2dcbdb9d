// The member view: paging, filters, sorting, removal of vanished members,
// clearing, and the host widget that drives it.
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_merge_sort.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_startup.hxx"
#include "support/files.hxx"
#include "support/reset.hxx"

#include <kvhost/ui/memberview.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/uicomp.hxx>

#include <filesystem>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ZEV::ToolingUI;

namespace {

// Shared ground for tests that build a view by hand. A test calls MakeView, fills the view's map
// with members made by Item, then calls Show to build a page and Page to read it back as names.
// The paging tests also tell the widget's paging state the total, because filling the map here
// goes past the host that would otherwise supply it.
class MemberViewTest : public ::testing::Test {
protected:
    // Host state is reset both before and after a test, so a test starts the same whether it runs
    // alone or after others.
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
    }
    void TearDown() override {
        m_widget.reset();
        kvtest::ResetHostAndSystem();
    }

    // A view with a widget bound as the host does, with the page length set.
    MemberViewApp* MakeView(int pageLength) {
        // The length goes into the setting before the view is created, so it is in place whenever
        // the new view looks it up. The widget's paging state holds a length of its own, which
        // some tests set separately.
        kvhost::settings::SetDefaultInt("KRU_MemberSelectPageSize", pageLength);
        MemberViewApp* view = MemberViewAppFactory::Create(nullptr);
        // The fixture owns the widget, while the view is handed out as a plain pointer that the
        // fixture does not delete. When a test calls MakeView again, the new widget is created
        // before the old one is destroyed, because the argument of reset is evaluated first.
        m_widget.reset(kvhost::memberview::CreateWidget(view));
        return view;
    }

    static MemberViewItem* Item(const std::string& name, int type, MemberViewItem* parent = nullptr) {
        MemberViewItem* item = MemberViewItemFactory::Create(NULL_TAG);
        item->SetDescriptiveName(ZEV::UString(name));
        item->SetPartType(type);
        if (parent) {
            // The link is made in both directions: the child knows its parent and the parent lists
            // the child. Tests that count a folder's children or delete through a parent depend on
            // both halves.
            item->SetParent(parent);
            parent->AddChild(item);
        }
        return item;
    }

    // Names of the page the view shows, in order.
    static std::vector<std::string> Page(MemberViewApp* view) {
        std::vector<std::string> names;
        for (int i = 0; i < view->GetNumShowItems(); ++i)
            names.push_back(view->GetNthShowItems(i)->GetDescriptiveName().str());
        return names;
    }

    // Rebuilds the current page. The filter types are copied out before the unload, so the page
    // comes back under the filter that was in force. Paging tests call this once after filling the
    // map, since adding to the map does not by itself go through ShowCurrentPage here.
    static void Show(MemberViewApp* view) {
        std::vector<int> types = view->GetFilterTypes();
        view->UnloadCurrentItems(-1);
        view->ShowCurrentPage(types);
    }

    std::unique_ptr<MemberViewWidget> m_widget;
};

// Expected names for an inclusive range, so Names(1, 2) gives m01 and m02. The number is padded to
// two digits so that text order equals number order up to 99; without it m10 would sort before m2.
std::vector<std::string> Names(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back("m" + std::to_string(i / 10) + std::to_string(i % 10));
    return out;
}

TEST_F(MemberViewTest, PagesCoverEveryMemberOnceAtTheBoundaries) {
    struct Case {
        int members, pageLength;
        std::vector<std::vector<std::string>> pages;
    };
    const Case cases[] = {
        {5, 0, {Names(1, 5)}},                              // 0: everything on one page
        {3, 1, {Names(1, 1), Names(2, 2), Names(3, 3)}},    // one member a page
        {4, 2, {Names(1, 2), Names(3, 4)}},                 // an exact multiple: no empty last page
        {5, 2, {Names(1, 2), Names(3, 4), Names(5, 5)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("members " + std::to_string(c.members) + ", page length " + std::to_string(c.pageLength));
        MemberViewApp* view = MakeView(c.pageLength);
        EXPECT_EQ(view->GetNumberPerPage(), c.pageLength);
        // Members go in backwards, m05 before m01, so a page in ascending order proves that the
        // view sorted them and did not just echo the order of insertion.
        for (int i = c.members; i >= 1; --i) view->AddToItemsMap(Item(Names(i, i)[0], 3));
        m_widget->PagingState()->SetPageLength(c.pageLength);
        Show(view);
        m_widget->PagingState()->SetTotalCount(c.members, 0);
        // The count rounds up: 5 members at 2 a page make 3 pages, while 4 members at 2 a page
        // make exactly 2.
        ASSERT_EQ(m_widget->PageCount(), static_cast<int>(c.pages.size()));
        for (std::size_t p = 0; p < c.pages.size(); ++p) {
            ASSERT_TRUE(m_widget->GoToPage(static_cast<int>(p) + 1));
            EXPECT_EQ(Page(view), c.pages[p]) << "page " << p + 1;
            EXPECT_EQ(m_widget->ShownItems().size(), c.pages[p].size());
        }
        // Page numbers start at 1, so both the number after the last page and 0 have to be
        // refused.
        EXPECT_FALSE(m_widget->GoToPage(static_cast<int>(c.pages.size()) + 1));
        EXPECT_FALSE(m_widget->GoToPage(0));
        // A page length of 0 never steps: asking for any position answers at once.
        if (c.pageLength == 0) {
            EXPECT_FALSE(view->GoToItemPage(4));
        }
        kvtest::ResetHostAndSystem();
        m_widget.reset();
    }
}

// Paging several pages at once steps one page at a time, each step carrying on
// from the last: what it shows and leaves behind is what stepping page by page
// (each step built afresh) shows. The members are settled as their pages are
// built: a few change their names and so their places, a few are gone from disk.
TEST_F(MemberViewTest, SteppingManyPagesAtOnceShowsWhatSteppingOneByOneShows) {
    const std::filesystem::path dir = kvtest::MakeScratchDir("paging");
    ASSERT_FALSE(dir.empty());
    // Everything a move can alter: the names shown, the whole map in order, the folder's child
    // list in order and the position of the first member shown. Comparing the shown page alone
    // would miss a member misplaced or left behind elsewhere.
    struct State {
        std::vector<std::string> page, map, children;
        int first = 0;
        bool operator==(const State&) const = default;
    };
    // Serves both the map range and the child range, whatever pointer type each yields. The cast
    // adjusts no address, so it holds only while the element pointer and the MemberViewItem share
    // the same address.
    const auto names = [](auto&& range) {
        std::vector<std::string> out;
        for (auto* o : range) out.push_back(reinterpret_cast<MemberViewItem*>(o)->GetDescriptiveName().str());
        return out;
    };
    // A folder of 30 scanned members; "a..", "f15x" and "z.." sort first, among
    // the others and last until settled as "f..", the "..gone" ones have no file.
    const auto build = [&](MemberViewItem** parentOut) {
        // Called once for each of the two runs and must produce the same start both times,
        // otherwise the recorded states could not be compared.
        MemberViewApp* view = MakeView(4);
        m_widget->PagingState()->SetPageLength(4);
        MemberViewFolderItem* parent = MemberViewFolderItemFactory::Create(NULL_TAG);
        parent->SetPathId(ZEV::UString(dir.string()));
        parent->AddStatusFlag(MemberViewItem::NativeItem);
        for (int i = 0; i < 30; ++i) {
            const std::string base = "f" + std::to_string(10 + i);
            // Base names run from f10 to f39. Index 25 starts as af35, index 13 as zf23 and index
            // 0 as f15x, which puts them at the front, at the back and in the middle until their
            // pages are built. Indexes 9 and 22 are f19-gone and f32-gone, whose paths name files
            // that are not written.
            const bool gone = i == 9 || i == 22, first = i == 25, last = i == 13, middle = i == 0;
            const std::filesystem::path file = dir / (base + (gone ? "-gone.prt" : ".prt"));
            if (!gone) kvtest::WriteFile(file, R"({"kvhostPart": 1, "units": "mm"})");
            MemberViewContainerItem* item = MemberViewContainerItemFactory::Create(NULL_TAG);
            item->SetPathId(ZEV::UString(file.string()));
            const std::string name = first ? "a" + base : last ? "z" + base : middle ? "f15x" : base;
            item->SetDescriptiveName(ZEV::UString(gone ? base + "-gone" : name));
            // A type of -1 leaves the kind open, so it has to be found when the member's page is
            // built; that is the moment names change and members drop out.
            item->SetPartType(-1);
            item->SetRuleType(KRUNAV_ROOT_NODE_FOLDER);
            item->SetParent(parent);
            parent->AddChild(item);
            view->AddToItemsMap(item);
        }
        Show(view);
        m_widget->PagingState()->SetTotalCount(30, 0);
        *parentOut = parent;
        return view;
    };
    const auto state = [&](MemberViewApp* view, MemberViewItem* parent) {
        return State{Page(view), names(view->GetItemsVectorRange()), names(parent->GetChildrenRange()),
                     m_widget->PagingState()->FirstPosition()};
    };

    MemberViewItem* parent = nullptr;
    std::vector<State> many, oneByOne;
    MemberViewApp* view = build(&parent);
    // The moves go forward by five pages, back by four and forward by five, so the steps in
    // between are exercised in both directions. With 30 members at 4 a page there are 8 pages at
    // the start, and all targets lie within them.
    for (int target : {6, 2, 7}) {
        ASSERT_TRUE(m_widget->GoToPage(target));
        many.push_back(state(view, parent));
    }
    // The second run starts from a fresh host and a newly built view, because the first run has
    // already settled its members. The files on disk are left as they were, so both runs settle
    // the same names.
    m_widget.reset();
    kvtest::ResetHostAndSystem();
    view = build(&parent);
    int at = 1;
    for (int target : {6, 2, 7}) {
        while (at != target) {
            // Moves one page toward the target, so going from 6 to 2 visits 5, 4, 3 and 2. States
            // are recorded at the targets alone, to pair up with those of the first run.
            at += target > at ? 1 : -1;
            ASSERT_TRUE(m_widget->GoToPage(at));
        }
        oneByOne.push_back(state(view, parent));
    }
    ASSERT_EQ(many.size(), oneByOne.size());
    for (std::size_t k = 0; k < many.size(); ++k) {
        SCOPED_TRACE("move " + std::to_string(k));
        EXPECT_EQ(many[k].page, oneByOne[k].page);
        EXPECT_EQ(many[k].map, oneByOne[k].map);
        EXPECT_EQ(many[k].children, oneByOne[k].children);
        EXPECT_EQ(many[k].first, oneByOne[k].first);
    }
    // Every member settled, the two gone ones left; the last page settled the one
    // that sorted last, whose new name sorts it first on the page.
    EXPECT_EQ(many.back().map.size(), 28u);
    EXPECT_EQ(many.back().page, (std::vector<std::string>{"f23", "f37", "f38", "f39"}));
    kvtest::RemoveScratchDir(dir);
}

TEST_F(MemberViewTest, PrefetchRangeFollowsThePagePosition) {
    MemberViewApp* view = MakeView(20);
    for (int i = 0; i < 45; ++i) view->AddToItemsMap(Item("m" + std::to_string(i), 3));
    // Positions count from 1, while the range is zero-based with its end excluded. Position 21 at
    // 20 a page gives 20 to 40, and position 41 would reach 60 but is cut to the 45 members there
    // are.
    const std::pair<int, std::pair<int, int>> cases[] = {{1, {0, 20}}, {21, {20, 40}}, {41, {40, 45}}};
    for (const auto& [position, range] : cases) {
        view->SetCurrentNumber(position);
        // Starting from -1 makes the check fail if the call leaves either value unset.
        int start = -1, end = -1;
        view->GetStartAndEndIndex(start, end);
        EXPECT_EQ(std::make_pair(start, end), range) << "position " << position;
    }
}

TEST_F(MemberViewTest, GoingToAMemberPagesToIt) {
    MemberViewApp* view = MakeView(2);
    for (int i = 1; i <= 5; ++i) view->AddToItemsMap(Item(Names(i, i)[0], 3));
    Show(view);
    m_widget->PagingState()->SetTotalCount(5, 0);
    MemberViewItem* wanted = view->GetNthMemberItem(4);
    // The overload taking a member answers its zero-based index, 4 for m05. The current number is
    // the one-based position of the page's first member, here 5, since pages of two start at 1, 3
    // and 5. The overload taking a position answers whether the page moved.
    EXPECT_EQ(view->GoToItemPage(wanted), 4);
    EXPECT_EQ(Page(view), Names(5, 5));
    EXPECT_EQ(view->GetCurrentNumber(), 5);
    // Already shown: nothing moves.
    EXPECT_FALSE(view->GoToItemPage(5));
    EXPECT_TRUE(view->GoToItemPage(1));
    EXPECT_EQ(Page(view), Names(1, 2));
}

TEST_F(MemberViewTest, SortingPutsFoldersFirstAndKeepsSearchOrder) {
    MemberViewApp* view = MakeView(0);
    MemberViewItem* b = Item("beta", 3);
    MemberViewItem* a = Item("Alpha", 3);
    MemberViewFolderItem* folder = MemberViewFolderItemFactory::Create(NULL_TAG);
    folder->SetDescriptiveName(ZEV::UString("zeta"));
    folder->SetPartType(14);
    // The order added is beta, zeta, Alpha, so neither the folder nor the names are already in
    // place. The cast gives the braced list a single element type.
    for (MemberViewItem* item : {b, static_cast<MemberViewItem*>(folder), a}) view->AddToItemsMap(item);
    Show(view);
    EXPECT_EQ(Page(view), (std::vector<std::string>{"zeta", "Alpha", "beta"}));

    // Search results keep the order the search answered.
    kvtest::ResetHostAndSystem();
    view = MakeView(0);
    for (const char* name : {"c", "a", "b"}) {
        MemberViewItem* item = Item(name, 3);
        // The rule type is what sets these members apart from the plain ones above; sorted by name
        // they would come out as a, b, c.
        item->SetRuleType(21);
        view->AddToItemsMap(item);
    }
    Show(view);
    EXPECT_EQ(Page(view), (std::vector<std::string>{"c", "a", "b"}));
}

// The view's own sort takes each key once; the order is the one Compare gives, with
// members of equal keys (names differing in case) in the order they had.
TEST_F(MemberViewTest, SortingOrdersAsCompareDoesAndKeepsEqualNamesInTheirOrder) {
    MemberViewApp* view = MakeView(0);
    // The pieces mix letters differing only in case, a two-byte UTF-8 letter, a byte that is not
    // valid UTF-8 and an empty string. Names of up to two pieces from so small a set collide
    // often, which produces the equal keys the test needs.
    const std::vector<std::string> pieces = {"a", "A", "b", "_", "\xc3\xa9", "\xff", "Z1", ""};
    std::vector<MemberViewItem*> items;
    unsigned seed = 7;
    // A small generator with a fixed seed, so each run sorts the same 300 names and a failure can
    // be repeated. It answers 15 bits taken from the upper half of the state.
    const auto next = [&seed]() { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (int i = 0; i < 300; ++i) {
        std::string name;
        for (unsigned k = next() % 3; k-- > 0;) name += pieces[next() % pieces.size()];
        MemberViewItem* item = next() % 4 == 0 ? MemberViewFolderItemFactory::Create(NULL_TAG)
                                               : MemberViewItemFactory::Create(NULL_TAG);
        item->SetDescriptiveName(ZEV::UString(name));
        items.push_back(item);
    }
    std::vector<MemberViewItem*> expected = items;
    // The reference order comes from a stable sort that calls Compare directly, made on a copy
    // before the view sees the items. The final check compares pointers, not names, so two members
    // with equal names in swapped places would fail.
    std::stable_sort(expected.begin(), expected.end(), [](MemberViewItem* a, MemberViewItem* b) { return a->Compare(b); });
    view->SetItemsMap(&items);
    view->SortItemsInMap();
    // The returned vector belongs to the caller, so it is held in a unique_ptr.
    const std::unique_ptr<std::vector<MemberViewItem*>> sorted(view->GetItemsMap());
    EXPECT_EQ(*sorted, expected);
}

TEST_F(MemberViewTest, MergeSortIsStableAndSafeWithAnInconsistentOrdering) {
    std::vector<int> values;
    // 7919 shares no factor with 1000, so the values are a shuffle of 0 to 999 (0, 919, 838 and so
    // on) with each occurring once. A lost or doubled element therefore shows up when both vectors
    // are sorted and compared.
    for (int i = 0; i < 1000; ++i) values.push_back((i * 7919) % 1000);
    // "Always before": no strict weak ordering; std::sort may run off the range here.
    std::vector<int> copy = values;
    KRUNAV__merge_sort(copy, [](int, int) { return true; });
    std::vector<int> a = copy, b = values;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);   // nothing lost or duplicated
    std::vector<std::pair<int, int>> keyed;
    // Keys cycle through 0, 1 and 2 while the second number records the original place. A stable
    // sort must leave the second numbers rising within a key: 0, 3, 6 and so on for key 0.
    for (int i = 0; i < 100; ++i) keyed.push_back({i % 3, i});
    KRUNAV__merge_sort(keyed, [](const auto& x, const auto& y) { return x.first < y.first; });
    for (std::size_t i = 1; i < keyed.size(); ++i)
        if (keyed[i - 1].first == keyed[i].first) {
            EXPECT_LT(keyed[i - 1].second, keyed[i].second);
        }
}

TEST_F(MemberViewTest, FiltersChooseWhatIsShownAndCounted) {
    MemberViewApp* view = MakeView(0);
    view->AddToItemsMap(Item("udf", 3));
    view->AddToItemsMap(Item("template", 7));
    view->AddToItemsMap(Item("unknown", -1));
    MemberViewItem* hidden = Item("hidden", 3);
    hidden->SetIsFilterOut(true);
    view->AddToItemsMap(hidden);

    struct Case {
        std::vector<int> types;
        std::vector<std::string> page;
        int counted;
        bool untyped;
    };
    // An empty list and type 23 both let every member through except the one marked as filtered
    // out. With type 3 the page shows one member but the count is 2, because the untyped one is
    // included; with 7 and 3 the page shows two and the count is 3.
    const Case cases[] = {
        {{}, {"template", "udf", "unknown"}, 3, false},
        {{23}, {"template", "udf", "unknown"}, 3, false},
        {{3}, {"udf"}, 2, true},   // an untyped member counts (its kind is not known yet)
        {{7, 3}, {"template", "udf"}, 3, true},
    };
    for (const Case& c : cases) {
        std::vector<int> types = c.types;
        view->SetFilterTypes(types);
        Show(view);
        EXPECT_EQ(Page(view), c.page);
        bool untyped = false;
        EXPECT_EQ(view->QueryFilteredItems(types, untyped), c.counted);
        EXPECT_EQ(untyped, c.untyped);
    }

    // The widget's filter driver goes by registered filter name.
    KRUNAV_register_member_filter_type(ZEV::UString("TestTemplates"), ZEV::UString("Templates"), ZEV::UString(""),
                                       nullptr, 7);
    ASSERT_TRUE(m_widget->Filter("TestTemplates"));
    EXPECT_EQ(Page(view), (std::vector<std::string>{"template"}));
    // An unknown filter name is refused and the page keeps the previous filter's result. Going
    // back to all then shows three members, since the hidden one stays out.
    EXPECT_FALSE(m_widget->Filter("NoSuchFilter"));
    EXPECT_EQ(Page(view), (std::vector<std::string>{"template"}));
    ASSERT_TRUE(m_widget->Filter("all"));
    EXPECT_EQ(Page(view).size(), 3u);
}

TEST_F(MemberViewTest, AVanishedPartLeavesTheViewUnlessItIsASearchResult) {
    MemberViewApp* view = MakeView(0);
    MemberViewItem* parent = Item("folder", 14);
    MemberViewItem* gone = Item("gone", 0, parent);
    gone->SetPathId(ZEV::UString("/nonexistent/members/gone.prt"));
    MemberViewItem* result = Item("result", 0, parent);
    result->SetPathId(ZEV::UString("/nonexistent/members/result.prt"));
    result->SetMemberViewItemFlag(1);
    view->AddToItemsMap(gone);
    view->AddToItemsMap(result);
    // The tag is taken while the member still exists. Building the page deletes it, after which
    // the pointer must not be followed, but the tag can still be looked up and has to give null.
    const tag_t goneTag = gone->Tag();
    Show(view);
    EXPECT_EQ(Page(view), (std::vector<std::string>{"result"}));
    EXPECT_EQ(view->GetNumMemberItem(), 1);
    EXPECT_EQ(ZEV::OM::TAG_ask_pointer_of_tag(goneTag), nullptr);
    // The vanished member must leave its folder's child list as well as the view's map, or the
    // folder would keep a dangling pointer.
    EXPECT_EQ(parent->GetNumChildren(), 1);
}

TEST_F(MemberViewTest, ClearDeletesSharedParentsOnce) {
    MemberViewApp* view = MakeView(0);
    view->SetDeleteOnClear(true);
    MemberViewItem* root = Item("root", 14);
    MemberViewItem* folder = Item("folder", 14, root);
    // Tags are collected instead of pointers because all five objects, the two folders and the
    // three hits, are expected to be gone after Clear. The three hits share one folder, which
    // itself hangs from the root, so the same chain of parents is reached three times.
    std::vector<tag_t> doomed{root->Tag(), folder->Tag()};
    for (int i = 0; i < 3; ++i) {
        MemberViewItem* hit = Item("hit" + std::to_string(i), 3, folder);
        hit->SetMemberViewItemFlag(i == 2 ? 3 : 1);
        view->AddToItemsMap(hit);
        doomed.push_back(hit->Tag());
    }
    MemberViewItem* plain = Item("plain", 3);
    view->AddToItemsMap(plain);
    Show(view);
    view->Clear();   // under the sanitizer a second delete of a shared parent would be caught
    EXPECT_EQ(view->GetNumMemberItem(), 0);
    EXPECT_EQ(view->GetCurrentNumber(), 1);
    for (tag_t t : doomed) EXPECT_EQ(ZEV::OM::TAG_ask_pointer_of_tag(t), nullptr);
    EXPECT_FALSE(ZEV::OM::OM_valid_pointer(plain));   // an ordinary member is deleted alone

    // Without delete-on-clear the items stay alive.
    view->SetDeleteOnClear(false);
    MemberViewItem* kept = Item("kept", 3);
    view->AddToItemsMap(kept);
    view->Clear();
    EXPECT_TRUE(ZEV::OM::OM_valid_pointer(kept));
}

TEST_F(MemberViewTest, ViewTypesSetTheWidgetMode) {
    MemberViewApp* view = MakeView(0);
    struct Case {
        int command, type, mode;
        bool list;
        int index;
    };
    // The widget's index is the view type less one, so type 0 gives -1. Types 1 and 0 both use
    // mode 3 and are told apart by the list flag and the index, which is why all three are
    // checked.
    const Case cases[] = {{56328, 1, 3, true, 0}, {56329, 2, 9, false, 1}, {56330, 3, 8, false, 2},
                          {56332, 4, 10, false, 3}, {56333, 5, 2, false, 4}, {56331, 0, 3, false, -1}};
    for (const Case& c : cases) {
        // -7 is a mode no case uses, so a value left over from the previous case cannot pass for a
        // newly set one.
        m_widget->SetDisplayMode(-7);
        view->OnMenuCommand(MemberView_cell_t{}, c.command, nullptr);
        EXPECT_EQ(view->GetViewType(), c.type);
        EXPECT_EQ(m_widget->DisplayMode(), c.mode);
        EXPECT_EQ(m_widget->ListFlag(), c.list);
        EXPECT_EQ(m_widget->ViewIndex(), c.index);
    }
    m_widget->SetDisplayMode(-7);
    view->OnMenuCommand(MemberView_cell_t{}, 56331, nullptr);   // unchanged: nothing is told
    EXPECT_EQ(m_widget->DisplayMode(), -7);
}

TEST_F(MemberViewTest, SelectionIsRestoredOnlyOnItsOwnPage) {
    MemberViewApp* view = MakeView(2);
    for (int i = 1; i <= 4; ++i) view->AddToItemsMap(Item(Names(i, i)[0], 3));
    Show(view);
    m_widget->PagingState()->SetTotalCount(4, 0);
    // Index 1 is the second member of the first page, m02.
    view->SelectItem(view->GetNthShowItems(1));
    Show(view);   // the same page again: the selection comes back
    std::vector<MemberViewItem*> selected;
    view->GetSelectedItems(selected);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0]->GetDescriptiveName().str(), "m02");
    // Another page keeps none of it, not even for the way back.
    ASSERT_TRUE(m_widget->GoToPage(2));
    EXPECT_TRUE(m_widget->SelectedItems().empty());
    EXPECT_EQ(view->GetNumLastSelectedItems(), 0);
    ASSERT_TRUE(m_widget->GoToPage(1));
    EXPECT_TRUE(m_widget->SelectedItems().empty());
}

TEST_F(MemberViewTest, RepeatedFillsLeakNothing) {
    // Tracking starts before the view is made, so that blocks taken from then on are counted, and
    // the check at the end can demand zero instead of comparing with a baseline.
    kvhost::sm::SetTracking(true);
    MemberViewApp* view = MakeView(2);
    MemberViewItem* parent = Item("folder", 14);
    std::size_t objects = 0;
    for (int round = 0; round < 5; ++round) {
        // The library's rescan: new members replace the old ones.
        parent->DeleteAllChildrenItems();
        for (int i = 1; i <= 5; ++i) view->AddToItemsMap(Item(Names(i, i)[0], 3, parent));
        Show(view);
        m_widget->PagingState()->SetTotalCount(5, 0);
        ASSERT_TRUE(m_widget->GoToPage(3));
        EXPECT_EQ(Page(view), Names(5, 5));
        view->Clear();
        // The first two rounds are a warm-up in which one-time objects may be created. The count
        // is taken at the same point of each round, after Clear, and rounds 2 to 4 must match that
        // of round 1.
        if (round == 1) objects = kvhost::om::LiveObjectCount();
        if (round > 1) {
            EXPECT_EQ(kvhost::om::LiveObjectCount(), objects);
        }
    }
    EXPECT_EQ(kvhost::sm::LiveBlocks(), 0u) << kvhost::sm::Report();
    EXPECT_EQ(kvhost::sm::DoubleFrees(), 0u);
    kvhost::sm::SetTracking(false);
    kvhost::sm::ResetTracking();
}

// Selecting a folder of the sample library fills the navigator's member view; doing
// it again and again (each select rescans the folder) leaves nothing behind.
class MemberViewNavigatorTest : public ::testing::Test {
protected:
    // The library is added before the navigator opens, so that its node can be found in the tree.
    // A failed assertion here skips the test body, but TearDown still runs.
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        Clean();
        KRUNAV_register_navigator();
        ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Examples", std::string(KVHOST_SOURCE_DIR) + "/examples/library"));
        ASSERT_TRUE(KRUNAV_open());
    }
    // Tracking is switched off here and not in the test body, so it is also off after a test that
    // stops early at a failed assertion.
    void TearDown() override {
        kvhost::sm::SetTracking(false);
        kvhost::sm::ResetTracking();
        KRUNAV_close();
        Clean();
    }
    // Removes the stored root entries too, so a library added by one test does not turn up in the
    // next. The error_code form keeps a missing file from throwing.
    static void Clean() {
        kvtest::ResetHostAndSystem();
        std::error_code ec;
        std::filesystem::remove(kvhost::rootentries::SettingsFile(), ec);
    }
    static TL_tree_list* Tree() { return KRUNAV__get_current_navigator()->AskTree(); }
    // Searches one level only and answers the first item whose text in column 0 equals the label,
    // or the null item. A null parent means the top level, so a nested lookup whose inner search
    // fails goes on to search the roots.
    static TL_item_s* Find(const std::string& label, TL_item_s* parent) {
        for (TL_item_s* i = parent ? TL_ask_first_child(Tree(), parent, true) : TL_ask_first_root_item(Tree()); i;
             i = TL_ask_next_sibling(Tree(), i))
            if (TL_ask_cell_text(Tree(), TL_cell_t{i, 0}) == label) return i;
        return TL_null_item;
    }
    // A failed assertion returns from this helper but not from the test that called it, so callers
    // check what they need afterwards.
    static void Select(const std::string& folder) {
        TL_item_s* library = Find("Examples", TL_null_item);
        ASSERT_TRUE(library);
        TL_item_s* item = Find(folder, library);
        ASSERT_TRUE(item) << folder;
        kvhost::treelist::UserSelect(Tree(), item);
    }
    static MemberViewWidget* Widget() {
        // The component may be absent, in which case the answer is null; callers assert on it
        // before reading the widget.
        UICompMemberView* component = KRUNAV__get_current_navigator()->AskMemberViewComponent();
        return component ? component->AskWidget() : nullptr;
    }
};

TEST_F(MemberViewNavigatorTest, RepeatedSelectsFillTheViewAndLeakNothing) {
    Select("Fasteners");
    ASSERT_TRUE(Widget());
    const std::string first = Widget()->Print();
    EXPECT_EQ(first.substr(0, first.find('\n')), "page 1 of 1, 3 members");
    EXPECT_NE(first.find("\thex_nut_m6\t0\t"), std::string::npos) << first;

    // Tracking begins after the first fill, and the navigator stays open throughout, so blocks are
    // compared with a baseline from round 1 and not with zero.
    kvhost::sm::SetTracking(true);
    std::size_t objects = 0, blocks = 0;
    for (int round = 0; round < 6; ++round) {
        // Selecting another folder in between makes the return to Fasteners a real change of
        // selection, so the view is filled again in each round.
        Select("Fixtures");
        Select("Fasteners");
        EXPECT_EQ(Widget()->Print(), first);
        if (round == 1) {
            objects = kvhost::om::LiveObjectCount();
            blocks = kvhost::sm::LiveBlocks();
        } else if (round > 1) {
            EXPECT_EQ(kvhost::om::LiveObjectCount(), objects) << "round " << round;
            EXPECT_EQ(kvhost::sm::LiveBlocks(), blocks) << "round " << round << "\n" << kvhost::sm::Report();
        }
    }
    EXPECT_EQ(kvhost::sm::DoubleFrees(), 0u);
}

// Each page build replaces the scanned members under their folder: the folder keeps
// them once each, in listing order, each pointing back at it, however often it is shown.
TEST_F(MemberViewNavigatorTest, ReplacedMembersKeepTheirFolderAndOrder) {
    for (int round = 0; round < 3; ++round) {
        Select("Fasteners");
        TL_item_s* item = Find("Fasteners", Find("Examples", TL_null_item));
        ASSERT_TRUE(item);
        auto* node = static_cast<KRUNAVNode*>(TL_ask_node_of_item(Tree(), item));
        ASSERT_TRUE(node);
        auto* folder = static_cast<MemberViewItem*>(node->AskObject());
        ASSERT_TRUE(folder);
        std::vector<std::string> names;
        for (int i = 0; i < folder->GetNumChildren(); ++i) {
            auto* child = reinterpret_cast<MemberViewItem*>(folder->GetNthChild(i));
            // Validity is checked before the child is used, because a stale pointer left in the
            // folder's list would otherwise be followed by the lines below.
            ASSERT_TRUE(ZEV::OM::OM_valid_pointer(child)) << "round " << round;
            EXPECT_EQ(static_cast<ZEV::OM::Object*>(folder), child->GetParent());
            names.push_back(child->GetDescriptiveName().str());
        }
        EXPECT_EQ(names, (std::vector<std::string>{"hex_bolt_m6x20", "hex_nut_m6", "washer_m6"})) << "round " << round;
    }
}

}  // namespace
