// The navigator background's context menu, its commands and the choice of the
// revision rule under which managed libraries are shown.
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"

#include "libraries/managed/ToolingUI_KRUNAVClassificationRules.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_types.hxx"

#include <kvhost/core/config.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/model/partsecurity.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/ui/listselect.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/menubar.hxx>
#include <kvhost/ui/uicomp.hxx>
#include <kvhost/ui/working.hxx>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace ZEV::ToolingUI {

namespace {

// The ids from 56404 to 56441 also lie inside the button range 56369 to 56645, while 1001, 56347,
// 56367 and 56368 lie outside it. OnMenuCommand therefore has to match the menu's own ids before
// it tests the range; a new row with an id in that range needs its own case, or it would be
// pressed as a button.
enum : int {
    kShowClassification = 1001,
    kLibraryManagement = 56347,
    kCollapseAll = 56367,
    kExpandAll = 56368,
    kFirstButton = 56369,
    kLastButton = 56645,
    kRevisionRule = 56404,
    kColumns = 56415,
    kNameColumn = 56416,
    kIdColumn = 56417,
    kDescriptionColumn = 56418,
    kFindObject = 56439,
    kResetOrder = 56441,
    // The menu-bar buttons the background's rows press.
    kLibraryManagementButton = 56381,
    kFindObjectButton = 56440,
    // A failure of this code leaves what the command did in place.
    kKeepChangesCode = 900000,
};

constexpr const char* kMenuContext = "Reuse Library->Reuse Navigator->Menu";
// Serves both as the text shown in the list and as the key in the cache, so the current rule's
// name and the listed name compare equal.
constexpr const char* kAskingToSelect = "Asking to Select";

// Yields null when the navigator has no rules, when there are none for the classification root, or
// when they are of another class. Callers have to test the result.
KRUNAVClassificationRules* ClassificationRulesOf(KRUNAVNavBase* navigator) {
    KRUNAVNavRules* rules = navigator->AskRules();
    KRUNAVRules* classification = rules ? rules->AskRulesByType(KRUNAV_ROOT_NODE_CLASSIFICATION) : nullptr;
    return ZEV::OM::IsSubClass<KRUNAVClassificationRules>(classification)
               ? static_cast<KRUNAVClassificationRules*>(classification)
               : nullptr;
}

// An index past the column count or an empty slot counts as not shown. The answer is worked out
// before the array is freed, since the column pointers are read out of it; just the array is freed
// here, not the columns.
bool ColumnShown(KRUNAVNavBase* navigator, int index) {
    ZEV::NAV_column** columns = nullptr;
    const int count = navigator->AskColumnData(&columns);
    const bool shown = index < count && columns[index] && columns[index]->ask_shown();
    SM_free(columns);
    return shown;
}

// Searches the top level of the menu and does not descend into sub-menus. The scan stops at the
// end row or after TL_MENU_MAX_ROWS, and a null menu gives null.
TL_menu_entry_s* RowOf(TL_menu_entry_s* menu, int id) {
    for (int i = 0; menu && i < TL_MENU_MAX_ROWS && menu[i].kind != TL_MENU_END; ++i)
        if (menu[i].id == id) return &menu[i];
    return nullptr;
}

// The session does not take these commands now, or a part may not be opened.
bool SessionBlocksLibraryCommands() {
    // A missing session interface does not block by itself; the part-opening test still decides.
    auto* session = dynamic_cast<ZEV::VQOpen::Session*>(JA_ask_unjournalled_interface("VQOpen.Session"));
    return (session && session->AskStateFlag()) || !UI_2DSection_RL_is_safe_to_open_part();
}

// The names of the server's revision rules, "Asking to Select" first, and the rule
// of each name; read once per process.
struct RevisionRuleCache {
    // Holds the same names as the keys of the map, in display order. An empty list also means that
    // the cache has not been filled.
    std::vector<std::string> names;
    std::map<std::string, ZEV::DataManagement::RevisionRulePtr> rules;
};
RevisionRuleCache& Cache() {
    static RevisionRuleCache cache;
    return cache;
}

// Fills the cache only while it has no names. If the server returns no usable rule, the list stays
// empty and the next call asks again.
void FillCache(ZEV::DataManagement::Services::IConfigurationService* service) {
    RevisionRuleCache& cache = Cache();
    if (!cache.names.empty()) return;
    ZEV::DataManagement::ServiceError* error = nullptr;
    const std::vector<ZEV::DataManagement::RevisionRulePtr> rules = service->GetRevisionRules(&error);
    // An error is logged and released but does not end the fill: rules that came back with it are
    // still taken.
    if (error) {
        ERROR_lprintf("Select Revision Rule: the server's rules: %s\n", error->message.c_str());
        service->ReleaseError(error);
    }
    for (const ZEV::DataManagement::RevisionRulePtr& rule : rules) {
        if (!rule) continue;
        // The asking rule is entered under the fixed text instead of its own name, matching what
        // KRUNAV__ask_revision_rule_name returns for it.
        const std::string name = rule->IsAskingToSelect() ? kAskingToSelect : rule->GetName();
        // The first rule with a given name wins and later duplicates are dropped, so each listed
        // name leads to exactly one rule.
        if (name.empty() || cache.rules.count(name)) continue;
        // Rules arriving as A, asking, B are listed as "Asking to Select", A, B; the others keep
        // the server's order.
        if (name == kAskingToSelect) cache.names.insert(cache.names.begin(), name);
        else cache.names.push_back(name);
        cache.rules[name] = rule;
    }
}

// The UI exception bracket, closed however the dialog ends.
class ExceptionBracket {
public:
    ExceptionBracket() { kvUIbeginException(); }
    ~ExceptionBracket() { kvUIendException(); }
    // A copy would end the same bracket a second time, so copying is ruled out.
    ExceptionBracket(const ExceptionBracket&) = delete;
    ExceptionBracket& operator=(const ExceptionBracket&) = delete;
};

}  // namespace

// A null context gives an empty name. A context without a rule object still answers with the rule
// name it carries.
ZEV::UString KRUNAV__ask_revision_rule_name(const ZEV::DataManagement::ConfigurationContextPtr& context) {
    if (!context) return {};
    const ZEV::DataManagement::RevisionRulePtr& rule = context->GetRevisionRule();
    if (rule && rule->IsAskingToSelect()) return ZEV::UString(kAskingToSelect);
    return ZEV::UString(context->GetRevisionRuleName());
}

// Dropping the names makes the next FillCache read the rules from the service again.
void KRUNAV__forget_revision_rules() { Cache() = RevisionRuleCache{}; }

bool KRUNAVNavBase::OnNotify(int /*code*/, void* /*data*/) { return false; }

TL_menu_entry_s* KRUNAVNavBase::GetContextMenu(TL_tree_list* /*tree*/, TL_cell_t /*cell*/, TL_point_t /*point*/) {
    // The localized strings are kept in locals because the rows hold bare c_str() pointers, which
    // must stay valid until the menu has been created from them.
    const ZEV::UString resetOrder = ZEV::System::L10N::Localize(__FILE__, "ReuseLibraryRestoreOrder",
                                                                "Reset Library Order", kMenuContext);
    const ZEV::UString findObject = ZEV::System::L10N::Localize(__FILE__, "ReuseLibraryFindItemMenu",
                                                                "Find Object in Reuse Library", kMenuContext);
    const TL_menu_entry_s rows[] = {
        {TL_MENU_ITEM, 0, kLibraryManagement, nullptr, "Library Management", "library", nullptr, nullptr},
        {TL_MENU_ITEM, 0, kShowClassification, nullptr, "Show Classification", nullptr, nullptr, nullptr},
        {TL_MENU_SEPARATOR, 0, 0, nullptr, "", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, kResetOrder, nullptr, resetOrder.c_str(), nullptr, nullptr, nullptr},
        {TL_MENU_SEPARATOR, 0, 0, nullptr, "", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, kFindObject, nullptr, findObject.c_str(), "find_selected_in_nav.bmp", nullptr, nullptr},
        {TL_MENU_SEPARATOR, 0, 0, nullptr, "", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, kRevisionRule, nullptr, "Revision Rule", nullptr, nullptr, nullptr},
        {TL_MENU_SEPARATOR, 0, 0, nullptr, "", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, kCollapseAll, nullptr, "Collapse All", "ant_collapse_all.bmp", nullptr, nullptr},
        {TL_MENU_ITEM, 0, kExpandAll, nullptr, "Expand All", "ant_expand_all.bmp", nullptr, nullptr},
        {TL_MENU_SEPARATOR, 0, 0, nullptr, "", nullptr, nullptr, nullptr},
        {TL_MENU_CASCADE, 0, kColumns, nullptr, "Columns", nullptr, nullptr, nullptr},
        {TL_MENU_END, 0, 0, nullptr, "", nullptr, nullptr, nullptr},
    };
    TL_menu_entry_s* menu = NAV_create_translated_menu(rows);
    if (!menu) return nullptr;

    // Without the manager these three rows are greyed and the Columns row gets no sub-menu.
    if (!RTENV_ask_kvmanager_active()) {
        for (int id : {kShowClassification, kRevisionRule, kColumns}) KRUNAV__mark_menu_item_unavailable(menu, id);
    } else {
        const TL_menu_entry_s columnRows[] = {
            {TL_MENU_ITEM, 0, kNameColumn, nullptr, "Name", nullptr, nullptr, nullptr},
            {TL_MENU_ITEM, 0, kIdColumn, nullptr, "ID", nullptr, nullptr, nullptr},
            {TL_MENU_ITEM, 0, kDescriptionColumn, nullptr, "Description", nullptr, nullptr, nullptr},
            {TL_MENU_END, 0, 0, nullptr, "", nullptr, nullptr, nullptr},
        };
        // The sub-menu has to be attached before the states are set: the three column rows exist
        // only in it, while the calls below are handed the top-level menu.
        if (TL_menu_entry_s* columns = RowOf(menu, kColumns)) columns->sub_menu = NAV_create_translated_menu(columnRows);
        // The name column is always shown: its row is ticked and greyed.
        KRUNAV__set_menu_item_state(menu, kNameColumn, TL_MENU_STATE_16 | TL_MENU_STATE_TOGGLE_ON);
        // Column 1 is the ID and column 2 the description, the same indices OnMenuCommand passes
        // to UpdateColumns.
        KRUNAV__set_menu_item_state(menu, kIdColumn, ColumnShown(this, 1) ? TL_MENU_STATE_TOGGLE_ON : TL_MENU_STATE_TOGGLE_OFF);
        KRUNAV__set_menu_item_state(menu, kDescriptionColumn,
                                    ColumnShown(this, 2) ? TL_MENU_STATE_TOGGLE_ON : TL_MENU_STATE_TOGGLE_OFF);
        KRUNAVClassificationRules* classification = ClassificationRulesOf(this);
        // Without classification rules the row shows as switched off, and OnMenuCommand then
        // ignores it.
        KRUNAV__set_menu_item_state(menu, kShowClassification,
                                    classification && classification->IsShowClassification()
                                        ? TL_MENU_STATE_TOGGLE_ON
                                        : TL_MENU_STATE_TOGGLE_OFF);
    }
    // Applies with or without the manager. Resetting the order, collapsing, expanding and the
    // columns are not held back by the session.
    if (SessionBlocksLibraryCommands())
        for (int id : {kLibraryManagement, kShowClassification, kRevisionRule, kFindObject})
            KRUNAV__mark_menu_item_unavailable(menu, id);
    // The row only presses this menu-bar button, so it follows the button's sensitivity.
    if (!MB_ask_sensitivity(kFindObjectButton)) KRUNAV__mark_menu_item_unavailable(menu, kFindObject);
    if (GetIsDefaultLibraryOrder()) KRUNAV__mark_menu_item_unavailable(menu, kResetOrder);
    return menu;
}

// The sub-menu goes with the rows that own it, once.
void KRUNAVNavBase::FreeMenu(TL_menu_entry_s* menu) { KRUNAV_free_menu_contents(menu); }

// Works in two stages. The first switch runs commands that need no undo mark here and returns;
// what is left runs under a mark, so that a failure can be rolled back.
void KRUNAVNavBase::OnMenuCommand(TL_tree_list* /*tree*/, TL_cell_t /*cell*/, int id, void* /*data*/) {
    // Declared outside the try block so the handler can see it. It stays 0 for the first-stage
    // commands and when there is no session; a failure is then reported but nothing is undone.
    UNDO_mark_id_t mark = 0;
    try {
        switch (id) {
        case kLibraryManagement: MB_activate_button(kLibraryManagementButton); return;
        case kRevisionRule: SetRevisionRuleForReuseLibrary(); return;
        case kFindObject: MB_activate_button(kFindObjectButton); return;
        case kIdColumn: UpdateColumns(1); return;
        case kDescriptionColumn: UpdateColumns(2); return;
        case kShowClassification: {
            KRUNAVClassificationRules* classification = ClassificationRulesOf(this);
            if (!classification) return;
            // The new value is the opposite of the current one and goes to the rules, the stored
            // status and the nodes alike. If the nodes are shown now, show is false, the status
            // becomes 0 and the nodes are told to hide.
            const bool show = !classification->IsShowClassification();
            classification->SetShowClassification(show);
            KRUNAV_set_show_classification_status(show ? 1 : 0);
            KRUNAVClassificationRules::ShowClassificationNodes(this, show);
            return;
        }
        // The cascade and the fixed name column are rows of this menu, not buttons
        // of the menu bar that happen to share their ids.
        case kColumns:
        case kNameColumn: return;
        default: break;
        }
        auto* session = dynamic_cast<ZEV::VQOpen::JournalledSession*>(JA_ask_journalled_interface("VQOpen.Session"));
        if (session) mark = session->SetUndoMark(0, "Menu Command");
        switch (id) {
        case kCollapseAll: {
            // The scope lasts until the closing brace, so it covers the whole action and also ends
            // if the action throws.
            ZEV::Tooling::CadenasEventScope scope(6);
            KRUNAV_collapse_all_action(0, this, nullptr);
            break;
        }
        case kExpandAll: {
            ZEV::Tooling::CadenasEventScope scope(6);
            KRUNAV_expand_all_action(0, this, nullptr);
            break;
        }
        case kResetOrder: RestoreDefaultLibraryOrder(); break;
        default:
            // Ids that reach this point have no case of their own: 56381 is pressed as a button,
            // while 56700 is reported as unsupported.
            if (id >= kFirstButton && id <= kLastButton) MB_activate_button(id);
            else ERROR_internal(__FILE__, __LINE__, "Unsupported command %d", id);
        }
    } catch (const std::exception& e) {
        const ZEV::Error::Severe severe(e, __FILE__, __LINE__);
        severe.Report();
        // Rolls back only if a mark was set, still exists and the code is not 900000. The undo
        // comes before the deletion because it needs the mark. After a success the mark is left in
        // place.
        if (severe.Code() != kKeepChangesCode && mark != 0 && UNDO_KV_ask_mark_exist(mark)) {
            UNDO_KV_undo_to_mark(mark);
            UNDO_KV_delete_mark(mark);
        }
    }
}

// Takes the selection off the current row and puts it back. The item is checked in between, as it
// may no longer be valid once deselected.
void KRUNAVNavBase::ReSelectNode() {
    if (!m_tree) return;
    TL_item_s* selected = TL_ask_selected_item(m_tree);
    if (!selected) return;
    TL_select_item(m_tree, selected, false);
    if (TL_is_valid_item(m_tree, selected)) TL_select_item(m_tree, selected, true);
}

// Lets the user pick a rule by name, then gives the navigator a new configuration context for it
// and refreshes what is displayed.
void KRUNAVNavBase::SetRevisionRuleForReuseLibrary() {
    ZEV::DataManagement::Services::IConfigurationService* service =
        ZEV::DataManagement::Services::ServiceFactory::GetConfigurationService();
    if (!service) return;
    // The navigator's own context takes precedence; the service's default stands in when none has
    // been set.
    const ZEV::DataManagement::ConfigurationContextPtr chosen = GetConfigurationContextPtr();
    const std::string current =
        KRUNAV__ask_revision_rule_name(chosen ? chosen : service->GetDefaultConfigurationContext()).str();
    FillCache(service);
    const RevisionRuleCache& cache = Cache();
    // With no rules to offer, the dialog is not opened.
    if (cache.names.empty()) return;

    UICompListSelect_data_s record;
    record.title = "Select Revision Rule";
    record.columnTitle = "Revision Rules";
    record.rows = cache.names;
    record.preselected = current;
    int answer = 0;
    {
        // The inner block closes the bracket as soon as the dialog returns, before the answer is
        // acted on.
        ExceptionBracket bracket;
        answer = UIFW_create_command(UICOMP_LIST_SELECT_CLASS, this, &record);
    }
    // Only -2 goes on to apply the choice; with any other answer the context and the undo marks
    // stay as they were.
    if (answer != -2) return;

    const auto rule = cache.rules.find(record.chosen);
    // Picking the rule already in force creates no new context and refreshes nothing, but the mark
    // list below is still reset.
    if (!record.chosen.empty() && record.chosen != current && rule != cache.rules.end()) {
        SetConfigurationContextPtr(service->CreateConfigurationContext(rule->second));
        if (APP_ask_current_app_name() == ZEV::UString("APP_KELVARO"))
            if (auto* classification = ZEV::DataManagement::Services::ServiceFactory::GetClassificationService())
                classification->SetRevisionRule(ZEV::UString(record.chosen));
        // A selected node is refreshed through its own tree and item. If there is none, or it
        // lacks either, the member view is emptied and its component refreshed instead.
        if (KRUNAVNode* selected = AskSelNode(); selected && selected->GetTree() && selected->GetItem()) {
            selected->RefreshNode(selected->GetTree(), selected->GetItem());
        } else {
            if (MemberViewApp* view = AskMemberView()) view->Clear();
            if (UICompMemberView* component = AskMemberViewComponent()) component->Refresh();
        }
    }
    const ZEV::UString marks = ZEV::System::L10N::Localize(__FILE__, "ReuseLibraryChangeRevRule", "Select Revision Rule",
                                                           "Reuse Library->Reuse Navigator->Revision Rule");
    UNDO_KV_reset_mark_list(marks.c_str());
}

}  // namespace ZEV::ToolingUI
