// Pressing a saved search's ribbon button inside a running navigator: every saved
// search of the button runs in list order, each with lock recent held only while
// it runs, also when a run fails.
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_startup.hxx"
#include "search/ToolingUI_ReuseSearchService.hxx"

#include "support/inprocess_shell.hxx"

#include <kvhost/ui/uicomp.hxx>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ZEV::ToolingUI::ReuseSearchFavoritesItem;
using ZEV::ToolingUI::ReuseSearchService;

// Sets neither a search string nor a stored hit: the criteria text is what gets run, and the
// button name is what ties the record to a ribbon button.
ReuseSearchFavoritesItem Criteria(const std::string& label, const std::string& criteria, const std::string& button) {
    ReuseSearchFavoritesItem r;
    r.SetLabel(ZEV::UString(label));
    r.SetSearchCriteria(ZEV::UString(criteria));
    r.SetRibbonBarButtonName(ZEV::UString(button));
    return r;
}

TEST(SavedSearchButtons, EverySearchOfTheButtonRunsInListOrderUnderLockRecent) {
    kvtest::SampleLibraryCopy sample;
    kvtest::InProcessShell sh;
    ASSERT_TRUE(sh.Run("library add Lib " + sample.Library().string() + "; library favorites; open").ok);
    auto* favorites = ReuseSearchService::GetInstance()->GetSearchFavorites();
    ToolingUI_ReadFavoriteFile();
    favorites->AddSavedSearch(Criteria("A", "first", "UI_REUSE_SEARCH_BUTTON_0"));
    favorites->AddSavedSearch(Criteria("Other", "other", "UI_REUSE_SEARCH_BUTTON_1"));
    // Added last, so it stands before A in the list, and its lower-case button name must still
    // match the upper-case one pressed below. That gives the expected run order second, first.
    favorites->AddSavedSearch(Criteria("B", "second", "ui_reuse_search_button_0"));

    std::vector<std::string> runs;
    bool fail = false;
    kvhost::uicomp::ClassSearchActions actions;
    // Captures the locals by reference, so these actions must not run after the test has returned.
    // The text is recorded before the throw, together with the lock as it stands at that moment.
    actions.run = [&](const std::string& text) {
        runs.push_back(text + (favorites->GetLockRecent() ? " locked" : " unlocked"));
        if (fail) throw std::runtime_error("the search server went away");
    };
    kvhost::uicomp::SetClassSearchActions(actions);

    EXPECT_TRUE(KRUNAV_favorite_search_do_search_from_button(ZEV::UString("UI_REUSE_SEARCH_BUTTON_0")));
    EXPECT_EQ(runs, (std::vector<std::string>{"second locked", "first locked"}));
    EXPECT_FALSE(favorites->GetLockRecent());
    auto* search = static_cast<ZEV::ToolingUI::UICompDxClassSearch*>(KRUNAV__get_current_navigator()->GetTreeSearchUicomp());
    ASSERT_NE(nullptr, search);
    EXPECT_EQ(search->Calls(), (std::vector<std::string>{"run second", "show second", "run first", "show first"}));

    fail = true;
    // The failure must reach the caller as an exception, yet the lock has to be released on the
    // way out.
    EXPECT_THROW(KRUNAV_favorite_search_do_search_from_button(ZEV::UString("UI_REUSE_SEARCH_BUTTON_1")),
                 std::runtime_error);
    EXPECT_FALSE(favorites->GetLockRecent());
    // No record carries button 9, so nothing runs: the answer is false, and fail, still set,
    // causes no throw.
    EXPECT_FALSE(KRUNAV_favorite_search_do_search_from_button(ZEV::UString("UI_REUSE_SEARCH_BUTTON_9")));
}

}  // namespace
