#include "navigator/krunav_utils.hxx"

#include "memberview/ToolingUI_MemberViewItem.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace {

bool s_rescanImportedItem = false;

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
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(path.GetLocaleText()), ec);
}

std::string KRUNAV__fill_in(std::string_view format, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(format.size());
    auto value = values.begin();
    for (std::size_t at = 0;;) {
        const std::size_t next = value == values.end() ? std::string_view::npos : format.find("%s", at);
        if (next == std::string_view::npos) {
            out.append(format.substr(at));
            return out;
        }
        out.append(format.substr(at, next - at)).append(*value++);
        at = next + 2;
    }
}

std::string KRUNAV__link_label(int n, std::string_view link) {
    std::string format = ZEV::System::L10N::LocalizeText("ReuseLibraryAuxiliaryLink", "Link%d: %s");
    if (const std::size_t at = format.find("%d"); at != std::string::npos) format.replace(at, 2, std::to_string(n));
    return KRUNAV__fill_in(format, {link});
}

bool KRUNAV__is_same_path(const ZEV::UString& a, const ZEV::UString& b) {
    return STR_compare_i(a.c_str(), b.c_str()) == 0;
}

bool KRUNAV_IsRescanImportedItem() { return s_rescanImportedItem; }
void KRUNAV_SetRescanImportedItem(bool rescan) { s_rescanImportedItem = rescan; }

namespace {
struct DiagnosticTimer {
    bool running = false;
    std::clock_t cpu = 0;
    std::chrono::steady_clock::time_point real;
};
DiagnosticTimer s_timer;
}  // namespace

void KRUNAV_start_timer() {
    s_timer.running = true;
    s_timer.cpu = std::clock();
    s_timer.real = std::chrono::steady_clock::now();
}

void KRUNAV_read_and_report_timer(KRUNAV_TIMER_type type, ZEV::UString label) {
    if (!s_timer.running) return;
    s_timer.running = false;
    const double cpu = static_cast<double>(std::clock() - s_timer.cpu) / CLOCKS_PER_SEC;
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - s_timer.real).count();
    static const char* const headers[] = {"Select Item:", "Select Node:", "Expand Node:"};
    if (type >= 0 && type <= 2) ERROR_lprintf("%s\n", headers[type]);
    ERROR_lprintf("  Descriptive Name :%s\n", label.c_str());
    ERROR_lprintf("  Total Time       :-  cpu %8.3f, real %8.3f\n", cpu, real);
}

void KRUNAV_update_node_entry(ZEV::ToolingUI::MemberViewItem* item,
                              ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection) {
    if (!item || !collection) return;
    const ZEV::UString path = KRU_expand_library_path(item->GetPathId());
    const ZEV::UString name = item->GetDescriptiveName();
    for (int i = 0; i < collection->GetRootNodeEntryCount(); ++i) {
        ZEV::Tooling::ReuseLibraryRootNodeEntry* entry = collection->GetRootNodeEntry(i);
        if (!entry || !KRUNAV__is_same_path(KRU_expand_library_path(entry->GetLibraryPath()), path) ||
            STR_compare_i(entry->GetLibraryName().c_str(), name.c_str()) != 0)
            continue;
        entry->SetBuildByIndexData(item->GetMemberViewItemFlag() == 2);
        collection->ExportXmlFile(collection->GetXmlFileName());
        return;
    }
}
