// Running saved searches from their ribbon buttons or by text, and making the buttons.
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_types.hxx"
#include "search/ToolingUI_IndexSearchQuery.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"
#include "search/ToolingUI_MemberViewSearchFolderItem.hxx"
#include "search/ToolingUI_ReuseSearchService.hxx"
#include "search/krunav_search_dialog.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/ui/menubar.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/uicomp.hxx>

#include <cctype>

using ZEV::ToolingUI::KRUNAVNav;
using ZEV::ToolingUI::KRUNAVNode;
using ZEV::ToolingUI::MemberViewApp;
using ZEV::ToolingUI::MemberViewItem;
using ZEV::ToolingUI::MemberViewSearchFolderItem;
using ZEV::ToolingUI::ReuseSearchFavorites;
using ZEV::ToolingUI::ReuseSearchFavoritesItem;
using ZEV::ToolingUI::ReuseSearchService;
using ZEV::ToolingUI::UICompDxClassSearch;

namespace {

constexpr const char* kButtonLibrary = "libtessalor";

// Fetched again at each use and not kept, so no function here holds on to the list beyond its own
// run.
ReuseSearchFavorites* Favorites() { return ReuseSearchService::GetInstance()->GetSearchFavorites(); }

// Compares byte by byte, so strings of different length are unequal before a character is read.
// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 127 would give where char is signed.
bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A pointer the object manager no longer accepts counts as no navigator, so callers need only test
// for null.
KRUNAVNav* Navigator() {
    KRUNAVNav* navigator = KRUNAV__get_current_navigator();
    return navigator && ZEV::OM::OM_valid_pointer(navigator) ? navigator : nullptr;
}

// The class search of the current navigator, with what it does installed.
UICompDxClassSearch* ClassSearch() {
    // A non-null result implies that Navigator() has just answered too. The two search functions
    // below rely on this: they test only the result of ClassSearch() and then use Navigator()
    // without a test.
    KRUNAVNav* navigator = Navigator();
    if (!navigator) return nullptr;
    ZEV::UIFW_navigator_command* search = navigator->GetTreeSearchUicomp();
    if (!search || !ZEV::OM::OM_valid_pointer(search) || !ZEV::OM::IsSubClass<UICompDxClassSearch>(search))
        return nullptr;
    // The actions are set only while there are none, so repeated calls neither replace nor stack
    // them. This happens before the component is handed out, so a caller's DoSearch finds them in
    // place.
    if (!kvhost::uicomp::HasClassSearchActions()) {
        kvhost::uicomp::ClassSearchActions actions;
        actions.run = [](const std::string& text) { KRUNAV_search_dialog_run(text.c_str(), nullptr, nullptr); };
        actions.showQueryItems = [] { KRUNAV_search_dialog_show_query_items(); };
        // The view is looked up when the action runs, not captured here, as the actions outlive
        // this call and the view may have changed or gone by then.
        actions.clear = [] {
            if (MemberViewApp* view = KRUNAV_get_member_view_app(nullptr)) view->Clear();
        };
        kvhost::uicomp::SetClassSearchActions(std::move(actions));
    }
    return static_cast<UICompDxClassSearch*>(search);
}

// Lock recent holds exactly while the component runs the text, however the run ends.
void RunLocked(UICompDxClassSearch* search, const std::string& text) {
    // The destructor does the unlocking, so an exception from DoSearch cannot leave the recent
    // list locked. It sets false instead of the former state: a run nested in another would end
    // the outer lock early.
    struct Lock {
        Lock() { Favorites()->SetLockRecent(true); }
        ~Lock() { Favorites()->SetLockRecent(false); }
    } lock;
    search->DoSearch(text, 0, 0);
}

// The tree row is touched only while the tree still knows it. The navigator's own selection is
// cleared in any case, so it does not keep a node whose row has gone.
void UnselectNode(KRUNAVNav* navigator, KRUNAVNode* node) {
    if (TL_tree_list* tree = navigator->AskTree(); tree && node->GetItem() && TL_is_valid_item(tree, node->GetItem()))
        TL_select_item(tree, node->GetItem(), false);
    navigator->SetSelNode(nullptr);
}

// Null stands for a missing node, a dead object and an object of another class alike; the caller
// treats all three as not being a search node.
MemberViewItem* ItemOf(KRUNAVNode* node) {
    ZEV::OM::Object* o = node ? node->AskObject() : nullptr;
    return o && ZEV::OM::OM_valid_pointer(o) && ZEV::OM::IsSubClass<MemberViewItem>(o) ? static_cast<MemberViewItem*>(o)
                                                                                       : nullptr;
}

}  // namespace

// Tells icon names from files by the path separator. "reuse_search" has none and is returned as it
// is; "C:\icons\a.bmp" is kept only if it is no directory, exists (CFI_ask_file_exist answers 0)
// and is pure ASCII. An empty value or a path failing a test gives "vq_app", so a button is never
// made with an empty icon.
ZEV::UString KRUNAV_saved_search_button_icon(const ZEV::UString& bitmap) {
    const std::string& b = bitmap.str();
    if (b.empty()) return ZEV::UString("vq_app");
    const bool path = b.find('/') != std::string::npos || b.find('\\') != std::string::npos;
    if (!path) return bitmap;
    if (CFI_is_directory(b.c_str()) || CFI_ask_file_exist(b.c_str()) != 0 || !TEXT_is_ascii(b.c_str()))
        return ZEV::UString("vq_app");
    return bitmap;
}

// Takes the bitmap as it is stored, name or path, and resolves it here, so callers need not check
// that the file still exists.
bool KRUNAV_create_saved_search_button(const ZEV::UString& buttonName, const ZEV::UString& label,
                                       const ZEV::UString& bitmap, const ZEV::UString& text) {
    ZEV::UITools::MB::DynamicButton button(buttonName.str(), kButtonLibrary, {7, 27, 14, 4, 46, 0}, {0});
    button.SetAppearance(KRUNAV_saved_search_button_icon(bitmap).str(), label.str(), text.str());
    button.CreateButton();
    return true;
}

// Returns the button's name as a new SM string that passes to the caller, or null if the client
// data is not a live member view item.
char* KRUNAV_CreateDynamicButtonCB(int, void* clientData, DYN_POP_data_s* /*data*/) {
    auto* object = static_cast<ZEV::OM::Object*>(clientData);
    if (!object || !ZEV::OM::OM_valid_pointer(object) || !ZEV::OM::IsSubClass<MemberViewItem>(object)) return nullptr;
    auto* item = static_cast<MemberViewItem*>(object);
    ReuseSearchFavorites* f = Favorites();
    const ZEV::UString name = item->GetDescriptiveName();
    // Searches and members are kept in one list; this flag says which of the two kinds the lookups
    // by name and id are to match.
    const bool criteria = ZEV::OM::IsSubClass<MemberViewSearchFolderItem>(item);
    const ZEV::UString id = ToolingUI_GetPathIdForSavedSearch(item);
    ZEV::UString button = f->GetSavedSearch(name, id, criteria).GetRibbonBarButtonName();
    bool already = false;
    // No button name means that the item is not saved yet, or saved without one. Adding returns
    // true if the item was there before, and then no button is made below. The name is read again
    // in both cases, since it comes from the saved record.
    if (button.empty()) {
        already = ToolingUI_AddItemToSavedSearch(item);
        button = f->GetRibbonBarButtonName(name, id, criteria);
    }
    // Read only after the item was added, because adding is what stores the bitmap.
    ZEV::UString bitmap = f->GetBitmap(name, id, criteria);
    if (bitmap.empty() && KRUNAV_get_type_i_for_favorite_item(name, id) == KRUNAV_FILE_TYPE_UDF)
        bitmap = ZEV::UString("userdefined");
    if (!already) {
        // Only the button's label is translated. The untranslated name remains the key for the
        // lookups above.
        ZEV::UString translated = name;
        KRU_get_translated_descriptive_name(name, &translated);
        KRUNAV_create_saved_search_button(button, translated, bitmap, ZEV::UString(" "));
    }
    return SM_string_copy(button.GetLocaleText().c_str());
}

// The favourites file must be read first, as the loop sees just what is then in the list. Records
// without a button name are saved searches that have no button.
void KRUNAV_LoadDynamicButtons() {
    ToolingUI_ReadFavoriteFile();
    ReuseSearchFavorites* f = Favorites();
    for (int i = 0; i < f->GetSavedSearchNum(); ++i) {
        const ReuseSearchFavoritesItem r = f->GetSavedSearch(i);
        if (r.GetRibbonBarButtonName().empty()) continue;
        ZEV::UString bitmap = r.GetBitmap();
        // User-defined features show their own icon, as when the button was made.
        if (bitmap.empty() && r.GetSearchCriteria().empty() &&
            std::atoi(r.GetFieldValue(ZEV::UString("type_i")).c_str()) == KRUNAV_FILE_TYPE_UDF)
            bitmap = ZEV::UString("userdefined");
        KRUNAV_create_saved_search_button(r.GetRibbonBarButtonName(), r.GetLabel(), bitmap, ZEV::UString(" "));
    }
}

// Returns true if at least one saved search carries the button's name, even if no member view was
// there to show a stored hit. False means no match or no class search.
bool KRUNAV_favorite_search_do_search_from_button(ZEV::UString buttonName) {
    UICompDxClassSearch* search = ClassSearch();
    if (!search) return false;
    KRUNAVNav* navigator = Navigator();
    if (KRUNAVNode* selected = navigator->AskSelNode()) UnselectNode(navigator, selected);
    ReuseSearchFavorites* f = Favorites();
    bool found = false;
    // A copy: running may change the list.
    std::vector<ReuseSearchFavoritesItem> matching;
    // Names need not be unique: if two records share the button's name, both run in list order,
    // and the text of the second is left in the search field.
    for (int i = 0; i < f->GetSavedSearchNum(); ++i)
        if (SameNoCase(f->GetSavedSearch(i).GetRibbonBarButtonName().str(), buttonName.str()))
            matching.push_back(f->GetSavedSearch(i));
    for (const ReuseSearchFavoritesItem& r : matching) {
        found = true;
        UNDO_KV_enable_redo_for_command(true);
        // Criteria mark a search, which is run anew. A record without them is a single member: its
        // stored hit is put into the cleared view without a query, and the component is told of
        // the change last, once the hit is there.
        if (!r.GetSearchCriteria().empty()) {
            RunLocked(search, r.GetSearchCriteria().str());
        } else if (MemberViewApp* view = KRUNAV_get_member_view_app(navigator)) {
            view->Clear();
            view->SetSearchResultView(true);
            ZEV::ToolingUI::IndexSearchService::GetInstance()->GetQueryInterface()->AddSearchResult(r.GetSearchResult());
            search->OnSearchResultChanged(true);
        }
        // For a stored member the criteria are empty, so this also removes the text of an earlier
        // search.
        search->ShowSearchText(r.GetSearchCriteria().str());
    }
    return found;
}

void KRUNAV_favorite_search_do_search_from_string(ZEV::UString text) {
    UICompDxClassSearch* search = ClassSearch();
    if (!search) return;
    KRUNAVNav* navigator = Navigator();
    // A selected node of the search root stays selected while the text runs; any other node, or
    // one without a member view item, is released first.
    if (KRUNAVNode* selected = navigator->AskSelNode()) {
        MemberViewItem* item = ItemOf(selected);
        if (!item || item->GetRuleType() != KRUNAV_ROOT_NODE_SEARCH) UnselectNode(navigator, selected);
    }
    RunLocked(search, text.str());
}
