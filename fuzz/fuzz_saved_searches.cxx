// "FavoriteSearch.krx", the saved and recent searches. Any bytes: a file that
// cannot be read is never written over, byte for byte; a file read is written to
// a copy and read again, which gives back the first read less what the writer
// leaves out (fields without a text value, and so item favourites left with no
// field; XML reads a text's line ends as "\n"); after one round a round trip
// changes no byte.
#include "support/fuzz_support.hxx"

#include "search/ToolingUI_ReuseSearchService.hxx"

#include <kvhost/core/settings.hxx>
#include <kvhost/reuse/kruutils.hxx>

#include <string>
#include <vector>

using ZEV::ToolingUI::ReuseSearchFavorites;
using ZEV::ToolingUI::ReuseSearchFavoritesItem;

namespace {

// XML reads every line end of a text as "\n" (attributes keep theirs, escaped).
std::string LineEnds(std::string s) {
    for (std::size_t at = 0; (at = s.find('\r', at)) != std::string::npos;) {
        if (at + 1 < s.size() && s[at + 1] == '\n') s.erase(at, 1);
        else s[at] = '\n';
    }
    return s;
}

// The records as the writer keeps them: each field by its written text.
std::string Show(const std::vector<ReuseSearchFavoritesItem>& list, bool asWritten, bool saved = true) {
    std::string s;
    for (const ReuseSearchFavoritesItem& r : list) {
        std::string fields;
        for (const auto& f : r.SearchResult().GetFields()) {
            std::string text = ZEV::ToolingUI::ReuseSearch_field_text(f).str();
            if (asWritten) text = LineEnds(text);
            if (asWritten && text.empty()) continue;
            fields += "  " + f.Name() + "=" + text + "\n";
        }
        if (asWritten && saved && r.GetSearchCriteria().empty() && fields.empty()) continue;
        s += "[" + r.GetLabel().str() + "|" + r.GetSearchString().str() + "|" + r.GetBitmap().str() + "|" +
             r.GetRibbonBarButtonName().str() + "|" + (r.GetIndexSearch() ? "index" : "-") + "|" +
             (asWritten ? LineEnds(r.GetSearchCriteria().str()) : r.GetSearchCriteria().str()) + "]\n" + fields;
    }
    return s;
}

std::vector<ReuseSearchFavoritesItem> Saved(const ReuseSearchFavorites& f) {
    std::vector<ReuseSearchFavoritesItem> out;
    for (int i = 0; i < f.GetSavedSearchNum(); ++i) out.push_back(f.GetSavedSearch(i));
    return out;
}
std::vector<ReuseSearchFavoritesItem> Recent(const ReuseSearchFavorites& f) {
    std::vector<ReuseSearchFavoritesItem> out;
    for (int i = 0; i < f.GetRecentSearchNum(); ++i) out.push_back(f.GetRecentSearch(i));
    return out;
}

std::string All(const ReuseSearchFavorites& f, bool asWritten) {
    return "saved\n" + Show(Saved(f), asWritten) + "recent\n" + Show(Recent(f), asWritten, false) + "held back\n" +
           Show(f.HeldBack(), asWritten);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsup::Reset();
    const std::string dir = fuzzsup::Scratch() + "/favorites";
    const std::string file = dir + "/FavoriteSearch.krx", copy = dir + "/copy/FavoriteSearch.krx";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzzsup::WriteFile(file, bytes);
    fuzzsup::WriteFile(copy, "");
    // Item favourites of the server are listed in managed mode only.
    RTENV_set_kvmanager_active(size % 2 == 1);

    ReuseSearchFavorites first;
    first.SetFavoriteFile(ZEV::UString(file));
    first.ReadFavoriteSearchFile();
    if (first.ReadFailed()) {
        FUZZ_CHECK(!first.WriteFavoriteSearchFile(), "an unreadable file was written");
        FUZZ_CHECK(fuzzsup::ReadFile(file) == bytes, "an unreadable file changed");
        return 0;
    }
    FUZZ_CHECK(first.GetRecentSearchNum() <= ReuseSearchFavorites::kMaxRecent,
               std::to_string(first.GetRecentSearchNum()));
    const std::string expected = All(first, true);
    first.SetFavoriteFile(ZEV::UString(copy));
    FUZZ_CHECK(first.WriteFavoriteSearchFile(), "");
    const std::string written = fuzzsup::ReadFile(copy);

    ReuseSearchFavorites second;
    second.SetFavoriteFile(ZEV::UString(copy));
    second.ReadFavoriteSearchFile();
    FUZZ_CHECK(!second.ReadFailed(), written);
    const std::string back = All(second, false);
    FUZZ_CHECK(back == expected, "first read\n" + expected + "read back\n" + back + "file\n" + written);
    // What the writer leaves out is gone after one round: from then on a round trip
    // changes no byte.
    FUZZ_CHECK(second.WriteFavoriteSearchFile(), "");
    const std::string again = fuzzsup::ReadFile(copy);
    ReuseSearchFavorites third;
    third.SetFavoriteFile(ZEV::UString(copy));
    third.ReadFavoriteSearchFile();
    FUZZ_CHECK(All(third, false) == All(second, false), again);
    FUZZ_CHECK(third.WriteFavoriteSearchFile(), "");
    FUZZ_CHECK(fuzzsup::ReadFile(copy) == again, "a write changed\n" + again + "\ninto\n" + fuzzsup::ReadFile(copy));
    return 0;
}
