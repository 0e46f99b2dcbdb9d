// Small operations the navigator and the library kinds share: application names
// with the tooling applications taken into account, the native-path test, path
// comparison and the rescan-imported-items flag.
#pragma once
#include <kvhost/core/ustring.hxx>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The current application's name; with the base application 40 or 48 the first
// tooling application whose menu-bar toggle is on (12320, 12319, 12330, 12321,
// 12323, 12347 in this order) takes its place. *isTooling (may be null) tells
// whether a tooling application was found.
ZEV::UString KRUNAV_get_current_application_name(bool* isTooling);
// The same, but the last tooling application whose toggle is on wins.
ZEV::UString KRUNAV__ask_current_application_name();
// The current application's name followed by every tooling application whose
// toggle is on (only with the base application 40 or 48).
std::vector<ZEV::UString> KRUNAV__ask_current_application_names();

// True outside managed mode; in managed mode true when the path names an existing
// directory or file.
bool KRUNAV_is_native_path(const ZEV::UString& path);

// A localised format with its "%s" replaced by the values, left to right (a "%s"
// without a value stays). The format comes from a catalog: it never reaches printf.
std::string KRUNAV__fill_in(std::string_view format, std::initializer_list<std::string_view> values);
// The menu label of a member's n-th web link: the catalog's "ReuseLibraryAuxiliaryLink"
// ("Link%d: %s") with its first "%d" replaced by n and its "%s" by the link.
std::string KRUNAV__link_label(int n, std::string_view link);

// Two library paths name the same place: equal ignoring letter case.
bool KRUNAV__is_same_path(const ZEV::UString& a, const ZEV::UString& b);

// Whether imported items are recognised again on a rescan (bit 0x20 of the
// registry's "ReuseLibrarySearchSetting").
bool KRUNAV_IsRescanImportedItem();
void KRUNAV_SetRescanImportedItem(bool rescan);

// Diagnostic timers (callers use them only with the host debug flag "KRU_debug" at 1),
// reported to the host's listing window.
// The header line each report starts with; any other value writes none.
enum KRUNAV_TIMER_type : int {
    KRUNAV_TIMER_NO_HEADER = -1,
    KRUNAV_TIMER_SELECT_ITEM = 0,   // "Select Item:"
    KRUNAV_TIMER_SELECT_NODE = 1,   // "Select Node:"
    KRUNAV_TIMER_EXPAND_NODE = 2,   // "Expand Node:"
};
// Whether the diagnostic timings are on: the host debug flag "KRU_debug" is 1.
bool KRUNAV__is_debug_timing();
void KRUNAV_start_timer();
// Stops the running timer and reports its cpu and real seconds with the label; nothing
// when no timer runs.
void KRUNAV_read_and_report_timer(KRUNAV_TIMER_type type, ZEV::UString label);
// The timer of an index build, reported with the search server it built for.
void KRUNAV_start_index_timer();
void KRUNAV_read_and_report_index_timer();
// The URL without the user and password it may carry ("http://u:p@host/" -> "http://host/").
std::string KRUNAV__url_without_credentials(const std::string& url);

namespace ZEV::OM {
class Object;
}
namespace ZEV::ToolingUI {
class MemberViewItem;
}
namespace ZEV::Tooling {
class ReuseLibraryRootNodeEntryCollection;
}

// Whether two member items denote the same library location. Mode 0 asks for the
// same item unless one of them is a search-result item; otherwise the
// product-data-management tags, the object UIDs, the path ids (ignoring case and
// one trailing separator) and, with index search in use, the rule types and
// classification names decide.
bool KRU_is_items_same_location(ZEV::OM::Object* a, ZEV::OM::Object* b, int mode);

// The item, its parent, and so on up to the root item; a bad parent chain (one
// that comes back to itself, a deleted parent) ends the walk instead of hanging it.
std::vector<ZEV::ToolingUI::MemberViewItem*> KRUNAV__ask_item_chain(ZEV::ToolingUI::MemberViewItem* item);
// For a member item: depth = the number of parent steps to the root item and name
// = the root item's descriptive name; with belowRoot the name of the item just
// below the root and depth one less (a root item gives its own name and -1).
// depth is 0 and name untouched for anything else.
void KRUNAV_ask_path_of_object(ZEV::OM::Object* object, bool belowRoot, ZEV::UString& name, int* depth);

// The library entry of a root item (same expanded path and name, ignoring letter case)
// takes the item's build-by-index flag (member-view item flag 2); the collection is
// written back to its file. Without a matching entry nothing is written.
void KRUNAV_update_node_entry(ZEV::ToolingUI::MemberViewItem* item,
                              ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection);

// Runs action when the current undo step is undone: for what a step changes besides
// the model (files, settings). The step is marked by a set made now, owned by owner;
// the action is forgotten once the step can no longer be undone.
void KRUNAV__on_undo(ZEV::OM::Object* owner, std::function<void()> action);
