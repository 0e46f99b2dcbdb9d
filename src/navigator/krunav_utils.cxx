/*
 * Answers small questions for the navigator and the library kinds, and keeps a little process-wide
 * state: the rescan flag, two timers and the pending undo actions. The application-name functions
 * combine the host's current application with one table of menu toggles. Item comparison and path
 * lookup work on parent chains, tags, UIDs and path ids, going from the strictest evidence to the
 * loosest. A timer must be started before its report, which stops it. An undo action waits in a
 * map under the tag of its marker set until the step is undone or the host's delayed call drops
 * it.
 */
#include "navigator/krunav_utils.hxx"

#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/clock.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/search/client.hxx>
#include <kvhost/ui/listing.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

using ZEV::ToolingUI::MemberViewItem;

namespace {

bool s_rescanImportedItem = false;

// Row order matters, because one lookup takes the first toggle that is on and another takes the
// last.
struct ToolingToggle {
    int toggle;
    const char* application;
};
// In the order the application names are looked for.
constexpr ToolingToggle kToolingToggles[] = {
    {12320, "KV_APP_FORMAVEX"},       {12319, "KV_APP_ZORPAL"},    {12330, "KV_APP_ELECTRODE_DESIGN"},
    {12321, "KV_APP_QUENTAR"},        {12323, "KV_APP_DIEDESIGN"}, {12347, "KV_APP_MIRLOX"},
};

// Tooling applications run inside these base applications only.
bool BaseHostsTooling() {
    const int base = APP_ask_base_application();
    return base == 40 || base == 48;
}

}  // namespace

ZEV::UString KRUNAV_get_current_application_name(bool* isTooling) {
    if (BaseHostsTooling()) {
        for (const ToolingToggle& t : kToolingToggles) {
            if (!MB_ask_toggle_state(MB_ask_main_menubar(), t.toggle)) continue;
            // Written on both ways out, so a caller's variable needs no initial value.
            if (isTooling) *isTooling = true;
            return ZEV::UString(t.application);
        }
    }
    if (isTooling) *isTooling = false;
    return APP_ask_current_app_name();
}

ZEV::UString KRUNAV__ask_current_application_name() {
    ZEV::UString name = APP_ask_current_app_name();
    if (!BaseHostsTooling()) return name;
    // The loop has no early exit, so later rows overwrite earlier ones. With 12320 and 12323 both
    // on this answers KV_APP_DIEDESIGN, while KRUNAV_get_current_application_name answers
    // KV_APP_FORMAVEX.
    for (const ToolingToggle& t : kToolingToggles)
        if (MB_ask_toggle_state(MB_ask_main_menubar(), t.toggle)) name = ZEV::UString(t.application);
    return name;
}

std::vector<ZEV::UString> KRUNAV__ask_current_application_names() {
    std::vector<ZEV::UString> names{APP_ask_current_app_name()};
    if (!BaseHostsTooling()) return names;
    for (const ToolingToggle& t : kToolingToggles)
        if (MB_ask_toggle_state(MB_ask_main_menubar(), t.toggle)) names.emplace_back(t.application);
    return names;
}

bool KRUNAV_is_native_path(const ZEV::UString& path) {
    if (!RTENV_ask_kvmanager_active()) return true;
    if (path.empty()) return false;
    // The error_code overload reports a failed lookup as false instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(path.GetLocaleText()), ec);
}

std::string KRUNAV__fill_in(std::string_view format, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(format.size());
    auto value = values.begin();
    for (std::size_t at = 0;;) {
        // Once the values are used up the search is skipped and the rest of the format is copied
        // as it is, which keeps surplus "%s" texts.
        const std::size_t next = value == values.end() ? std::string_view::npos : format.find("%s", at);
        if (next == std::string_view::npos) {
            out.append(format.substr(at));
            return out;
        }
        out.append(format.substr(at, next - at)).append(*value++);
        // The position moves on in the format, not in the output, so a "%s" inside an inserted
        // value is never filled in. For "a %s b" with "x", next is 2, the output becomes "a x",
        // and copying resumes at 4 with " b".
        at = next + 2;
    }
}

std::string KRUNAV__link_label(int n, std::string_view link) {
    std::string format = ZEV::System::L10N::LocalizeText("ReuseLibraryAuxiliaryLink", "Link%d: %s");
    // The number goes in before the link, so a "%d" inside the link stays untouched. A catalog
    // text without "%d" simply shows no number.
    if (const std::size_t at = format.find("%d"); at != std::string::npos) format.replace(at, 2, std::to_string(n));
    return KRUNAV__fill_in(format, {link});
}

bool KRUNAV__is_same_path(const ZEV::UString& a, const ZEV::UString& b) {
    return STR_compare_i(a.c_str(), b.c_str()) == 0;
}

bool KRUNAV_IsRescanImportedItem() { return s_rescanImportedItem; }
void KRUNAV_SetRescanImportedItem(bool rescan) { s_rescanImportedItem = rescan; }

namespace {

CLOCK_timer_t s_timer = 0;
CLOCK_timer_t s_indexTimer = 0;

// A new running timer in place of the one kept there.
void Restart(CLOCK_timer_t& timer) {
    // Zero means no timer was made yet. The old one is deleted here because a report only stops it
    // and leaves its handle in place.
    if (timer) CLOCK_delete_timer(timer);
    timer = CLOCK_create_timer(true);
}

// Stops the timer and writes its report under the header (none when empty).
void Report(CLOCK_timer_t timer, const std::string& header, const std::string* name) {
    // A second report without a restart ends here, since the first one stopped the timer.
    if (!timer || !CLOCK_is_timer_running(timer)) return;
    CLOCK_stop_timer(timer);
    double cpu = 0, real = 0;
    CLOCK_read_timer(timer, &cpu, &real);
    if (!UI_ask_listing_managed_by_host()) {
        listUIinit();
        listUIopen();
    }
    if (!header.empty()) listUIwrite((header + "\n").c_str());
    if (name) listUIwrite(("  Descriptive Name :" + *name + "\n").c_str());
    char line[128];
    std::snprintf(line, sizeof line, "  Total Time       :-  cpu %8.3f, real %8.3f\n", cpu, real);
    listUIwrite(line);
    listUIscroll_up();
}

}  // namespace

bool KRUNAV__is_debug_timing() { return RDEBUG_ask_flag("KRU_debug") == 1; }

void KRUNAV_start_timer() { Restart(s_timer); }

void KRUNAV_read_and_report_timer(KRUNAV_TIMER_type type, ZEV::UString label) {
    static const char* const headers[] = {"Select Item:", "Select Node:", "Expand Node:"};
    // The range test guards the array index; KRUNAV_TIMER_NO_HEADER (-1) gives an empty header,
    // which Report leaves out.
    const std::string header = type >= 0 && type <= 2 ? headers[type] : "";
    const std::string name = label.str();
    Report(s_timer, header, &name);
}

void KRUNAV_start_index_timer() { Restart(s_indexTimer); }

void KRUNAV_read_and_report_index_timer() {
    // Report makes the same test, but making it here first avoids asking for the search server
    // when there is nothing to report.
    if (!s_indexTimer || !CLOCK_is_timer_running(s_indexTimer)) return;
    ZEV::UString server;
    Tooling_Search_maintain_search_server(0, server, true);
    // The listing is read by anyone at the desk: no password goes there.
    Report(s_indexTimer, "Create index with: " + KRUNAV__url_without_credentials(server.str()), nullptr);
}

std::string KRUNAV__url_without_credentials(const std::string& url) {
    const std::size_t scheme = url.find("://");
    const std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t end = url.find_first_of("/?#", start);
    const std::size_t at = url.rfind('@', end == std::string::npos ? std::string::npos : end);
    if (at == std::string::npos || at < start) return url;
    return url.substr(0, start) + url.substr(at + 1);
}

// ---- items ----------------------------------------------------------------------------

std::vector<MemberViewItem*> KRUNAV__ask_item_chain(MemberViewItem* item) {
    std::vector<MemberViewItem*> chain;
    std::unordered_set<const void*> seen;
    // Validity is tested before the class and the parent are asked for, and a repeated item fails
    // the insert, which ends a cycle. The item comes first and the topmost ancestor reached comes
    // last.
    for (ZEV::OM::Object* at = item; at && ZEV::OM::OM_valid_pointer(at) && ZEV::OM::IsSubClass<MemberViewItem>(at) &&
                                     seen.insert(at).second;
         at = static_cast<MemberViewItem*>(at)->GetParent())
        chain.push_back(static_cast<MemberViewItem*>(at));
    return chain;
}

void KRUNAV_ask_path_of_object(ZEV::OM::Object* object, bool belowRoot, ZEV::UString& name, int* depth) {
    if (depth) *depth = 0;
    if (!ZEV::OM::IsSubClass<MemberViewItem>(object)) return;
    const std::vector<MemberViewItem*> chain = KRUNAV__ask_item_chain(static_cast<MemberViewItem*>(object));
    // An item two levels below its root has a chain of three: steps is 2, and with belowRoot the
    // name comes from chain[1] and depth is 1.
    const int steps = static_cast<int>(chain.size()) - 1;
    if (!belowRoot) {
        name = chain.back()->GetDescriptiveName();
        if (depth) *depth = steps;
        return;
    }
    // A root item itself: its own name, one level above the libraries below roots.
    name = (chain.size() >= 2 ? chain[chain.size() - 2] : chain.back())->GetDescriptiveName();
    if (depth) *depth = steps - 1;
}

namespace {

bool EqualNoCase(const ZEV::UString& a, const ZEV::UString& b) { return STR_compare_i(a.c_str(), b.c_str()) == 0; }

// Equal ignoring case, or once one trailing separator is added: to b when a ends
// with one, else to a.
bool SamePathId(const ZEV::UString& a, const ZEV::UString& b) {
    if (EqualNoCase(a, b)) return true;
    const std::string sep(1, CFI_DIRECTORY_SEPARATOR_CHAR);
    // Only one side gets a separator: "lib" against "lib\" compares "lib\" with "lib\" when the
    // separator is a backslash.
    const bool aEnds = !a.str().empty() && a.str().back() == CFI_DIRECTORY_SEPARATOR_CHAR;
    return aEnds ? EqualNoCase(a, b + ZEV::UString(sep)) : EqualNoCase(a + ZEV::UString(sep), b);
}

}  // namespace

bool KRU_is_items_same_location(ZEV::OM::Object* a, ZEV::OM::Object* b, int mode) {
    if (!ZEV::OM::IsSubClass<MemberViewItem>(a) || !ZEV::OM::IsSubClass<MemberViewItem>(b)) return false;
    auto* x = static_cast<MemberViewItem*>(a);
    auto* y = static_cast<MemberViewItem*>(b);
    // Flag 1 on either item skips this identity test, so the looser comparisons below decide.
    if (mode == 0 && x->GetMemberViewItemFlag() != 1 && y->GetMemberViewItemFlag() != 1) return x == y;
    const tag_t tx = x->GetDorvexTag(), ty = y->GetDorvexTag();
    // One tag being set is enough to ask for, as equality then means both are; two null tags prove
    // nothing.
    if ((tx != NULL_TAG || ty != NULL_TAG) && tx == ty) return true;
    // Equal UIDs held in two strings count as one object's.
    if (*x->GetDorvexUid() && std::strcmp(x->GetDorvexUid(), y->GetDorvexUid()) == 0) return true;
    const ZEV::UString px = x->GetPathId(), py = y->GetPathId();
    // Without the empty test, two items lacking a path id would count as the same place.
    if (!px.empty() && SamePathId(px, py)) return true;
    if (ZEV::ToolingUI::IndexSearchService::GetInstance()->GetUseIndexSearch()) {
        // Items that both lack a path id are told apart by rule type alone.
        if (px.empty() && py.empty()) return x->GetRuleType() == y->GetRuleType();
        if (x->GetRuleType() == 1 && y->GetRuleType() == 1)
            return x->IsRootItem() ? EqualNoCase(x->GetDescriptiveName(), y->GetDescriptiveName())
                                   : EqualNoCase(px, py);
    }
    return false;
}

void KRUNAV_update_node_entry(ZEV::ToolingUI::MemberViewItem* item,
                              ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection) {
    if (!item || !collection) return;
    // Both sides are expanded before comparing, so an entry matches even when its path is written
    // differently from the item's.
    const ZEV::UString path = KRU_expand_library_path(item->GetPathId());
    const ZEV::UString name = item->GetDescriptiveName();
    for (int i = 0; i < collection->GetRootNodeEntryCount(); ++i) {
        ZEV::Tooling::ReuseLibraryRootNodeEntry* entry = collection->GetRootNodeEntry(i);
        if (!entry || !KRUNAV__is_same_path(KRU_expand_library_path(entry->GetLibraryPath()), path) ||
            STR_compare_i(entry->GetLibraryName().c_str(), name.c_str()) != 0)
            continue;
        // Any flag other than 2 clears the setting. Only the first matching entry is changed
        // before the file is written.
        entry->SetBuildByIndexData(item->GetMemberViewItemFlag() == 2);
        collection->ExportXmlFile(collection->GetXmlFileName());
        return;
    }
}

namespace {
// By the tag of the set that marks the step.
std::unordered_map<tag_t, std::function<void()>>& UndoActions() {
    // Made on first use and never destroyed, so handlers that run during process exit still find a
    // live map.
    static auto* actions = new std::unordered_map<tag_t, std::function<void()>>;
    return *actions;
}
void RunUndoAction(ZEV::OM::Object* marker) {
    auto it = UndoActions().find(marker->Tag());
    if (it == UndoActions().end()) return;
    // The action is moved out and its entry erased before it runs, because it may itself call
    // KRUNAV__on_undo and change the map. It therefore runs at most once.
    const std::function<void()> action = std::move(it->second);
    UndoActions().erase(it);
    action();
}
// The pointer carries the tag's value, not an address; erasing a tag that already ran does
// nothing.
void ForgetUndoAction(void* marker) { UndoActions().erase(static_cast<tag_t>(reinterpret_cast<std::uintptr_t>(marker))); }
}  // namespace

void KRUNAV__on_undo(ZEV::OM::Object* owner, std::function<void()> action) {
    // An empty action makes no set, and if no set can be made the action is dropped without
    // notice.
    ZEV::OM::Set* marker = action ? ZEV::OM::OM_create_set(owner) : nullptr;
    if (!marker) return;
    // Stored before the delayed call is registered, since that call may come at once and must find
    // the entry to remove it.
    UndoActions()[marker->Tag()] = std::move(action);
    UNDO_set_handler(marker, RunUndoAction);
    // With no step to undo this forgets it at once.
    UNDO_set_delayed_call(ForgetUndoAction, reinterpret_cast<void*>(static_cast<std::uintptr_t>(marker->Tag())));
}
