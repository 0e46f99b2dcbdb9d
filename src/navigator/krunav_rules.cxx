/*
 * Keeps the navigator's process-wide tables: the callbacks that create rules, file types by id,
 * text tokens mapped to those ids, member filters by name, and the list of filter names for an
 * application. KRUNAV__register_rules_and_filters fills them with the built-in entries once, and
 * other code adds its own through the register functions. A token is first turned into an id, the
 * id finds the record, and a filter is named by the token or by the id in decimal. When a
 * navigator starts, KRUNAV__create_rules runs the creation callbacks and hands the resulting rules
 * to its registry. Records and their texts come from the host's SM allocator and are owned by the
 * tables; a replaced file type record is retired, not freed, because callers may hold its address.
 */
#include "navigator/krunav_rules.hxx"

#include "navigator/ToolingUI_ReuseLibraryObjectAdapterRegistryService.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_file_types.hxx"
#include "navigator/krunav_toggles.hxx"
#include "navigator/krunav_utils.hxx"

#include "libraries/drafting/Layout2dUI_DefinitionRules.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVCustomSymbolRules.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFastenerAssemRules.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "libraries/folder/ToolingUI_KRUNAVUdfRules.hxx"
#include "libraries/folder/krunav_journal.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCadenasRules.hxx"
#include "libraries/managed/ToolingUI_KRUNAVClassificationRules.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryRules.hxx"
#include "libraries/managed/ToolingUI_KRUNAVDXLibraryRules.hxx"
#include "libraries/tooling/ToolingUI_ElectrodeStandardRules.hxx"
#include "libraries/tooling/ToolingUI_EngineeringDieStandardRules.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardRules.hxx"
#include "libraries/tooling/ToolingUI_PressureDieCastingStandardRules.hxx"
#include "libraries/tooling/ToolingUI_ProgressiveDieStandardRules.hxx"
#include "libraries/tooling/ToolingUI_StampDieStandardRules.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/ToolingUI_KRUNAVRules.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_startup.hxx"
#include "search/ToolingUI_KRUNAVSearchRules.hxx"
#include "search/ToolingUI_MemberViewSearchFolderItem.hxx"

#include <kvhost/files/cfi.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/model/templates.hxx>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

using namespace ZEV::ToolingUI;
using ZEV::UString;

namespace {

const char* const kSourceFile = "krunav_rules";
// Key under which the filter list for an empty application name is stored; the same list answers
// for an application that has none of its own.
const char* const kNoApplication = "APP_NONE";
// Name, not number, of the View All filter: it is compared and stored as text, and
// KRUNAV_set_member_filter_types puts it at the head of a list that does not begin with it.
const char* const kViewAllFilter = "23";

// ---- registry state ----------------------------------------------------------------

struct RuleCreateRow {
    KRUNAV_rule_create_fn_t create = nullptr;
    void* data = nullptr;
    std::string name;   // informative only
    // Compared with the categories a caller asks for. Several rows may share one category, and
    // then all of them are run.
    int category = 0;
};

// The containers hold raw pointers to SM-allocated records, so clearing or copying this struct
// frees no record. A file type record is either in fileTypes or in retiredRecords, not in both,
// which lets the reset free both sets without freeing one twice.
struct Registries {
    std::vector<RuleCreateRow> ruleRows;
    // One record per id. Registering an application's drop actions replaces the record under the
    // id, so an id serves one application at a time.
    std::unordered_map<int, KRUNAV_file_type_s*> fileTypes;
    std::unordered_map<std::string, int> tokens;
    // The way back from id to token. Whoever changes `tokens` must keep this in step, as
    // KRUNAV_ask_registered_file_type_token reads only this table.
    std::unordered_map<int, std::string> tokenOfId;
    // Last id given out, not the next one: it is raised before use, so the first new token gets
    // KRUNAV_FILE_TYPE_RUNTIME_BASE + 1.
    int tokenCounter = KRUNAV_FILE_TYPE_RUNTIME_BASE;
    std::unordered_map<std::string, KRUNAV_filter_type_s*> filters;
    std::unordered_map<std::string, KRUNAV_text_list_t> filterLists;
    // Records no longer registered but possibly still held by callers.
    std::vector<KRUNAV_file_type_s*> retiredRecords;
    // Set at the start of the one-time registration and cleared only by the test reset.
    bool registered = false;
};

// Creates the tables on the first call, so registration works from any static initialiser whatever
// the order of start-up. The reference stays good for the whole process, because the reset assigns
// new contents to the same object.
Registries& R() {
    static Registries* r = new Registries;  // never destroyed: other libraries may ask while unloading
    return *r;
}

// The sizes are compared first, which keeps std::equal from reading past the end of `b`. The cast
// to unsigned char is needed because std::tolower is undefined for negative char values, which
// bytes of UTF-8 text can be. Folding goes byte by byte, so it is meant for plain ASCII names.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Null and "" both stand for no application.
bool SameApplication(const char* a, const char* b) {
    return EqualsIgnoringCase(a ? a : "", b ? b : "");
}

// Texts put into a record go through here, since the caller's label or icon may be a temporary,
// such as the c_str() of a localized string that ends with the registering function.
char* PersistentCopy(const char* text) { return SM_string_copy_persistent(text); }

// Takes const because the records hold const char* fields. Only texts from the SM allocator may
// come here; a literal stored in a record would break the release.
void FreeText(const char* text) { SM_free(const_cast<char*>(text)); }

// SM_alloc hands out raw memory, so the whole record is assigned before any field is set. Without
// that, the fields a registration leaves alone, such as `application` or `pre_drop`, would hold
// garbage.
KRUNAV_file_type_s* NewFileTypeRecord(int id) {
    auto* record = static_cast<KRUNAV_file_type_s*>(SM_alloc(sizeof(KRUNAV_file_type_s)));
    *record = KRUNAV_file_type_s{};
    record->id = id;
    return record;
}

// Ends the life of the record at once, so it is used only by the test reset. Code that merely
// takes an id out of use goes through RetireFileType.
void FreeFileTypeRecord(KRUNAV_file_type_s* record) {
    FreeText(record->label);
    FreeText(record->icon);
    FreeText(record->application);
    SM_free(record);
}

// The filter name of a file type registered by id. The literals in the filter lists rely on this
// form: "9" there finds the filter registered for id 9.
std::string DecimalName(int id) { return std::to_string(id); }

// ---- built-in rule-create rows -------------------------------------------------------

constexpr int kKeepRuleType = -1;   // the cloud library's rules keep the 0 of their set-up

// The factory and rule type are template arguments, so each pair yields its own plain function
// that fits KRUNAV_rule_create_fn_t and needs no data pointer. A factory that answers null is
// passed on as null, and the creation loop skips it.
template <class Factory, int RuleType>
KRUNAVRules* CreateBuiltInRules(KRUNAVNavBase* /*navigator*/, void* /*data*/) {
    KRUNAVRules* rules = Factory::Object();
    if (rules && RuleType != kKeepRuleType) rules->SetRuleType(RuleType);
    return rules;
}

void RegisterBuiltInRuleRows() {
    struct Row {
        KRUNAV_category_e category;
        KRUNAV_rule_create_fn_t create;
    };
    // The order here is the order in which the rules are created and registered with a navigator.
    // The folder category appears twice, so asking for it brings both the folder rules and the
    // cloud library's rules.
    const Row rows[] = {
        {KRUNAV_CATEGORY_CLASSIFICATION,
         CreateBuiltInRules<KRUNAVClassificationRulesFactory, KRUNAV_ROOT_NODE_CLASSIFICATION>},
        {KRUNAV_CATEGORY_UDF, CreateBuiltInRules<KRUNAVUdfRulesFactory, KRUNAV_ROOT_NODE_UDF>},
        {KRUNAV_CATEGORY_FOLDER, CreateBuiltInRules<KRUNAVFolderRulesFactory, KRUNAV_ROOT_NODE_FOLDER>},
        {KRUNAV_CATEGORY_CUSTOM_SYMBOL,
         CreateBuiltInRules<KRUNAVCustomSymbolRulesFactory, KRUNAV_ROOT_NODE_CUSTOM_SYMBOL>},
        {KRUNAV_CATEGORY_MOLD, CreateBuiltInRules<FormavexStandardRulesFactory, KRUNAV_ROOT_NODE_MOLD_STANDARD>},
        {KRUNAV_CATEGORY_PRESSURE_DIE_CASTING,
         CreateBuiltInRules<PressureDieCastingStandardRulesFactory, KRUNAV_ROOT_NODE_PRESSURE_DIE_CASTING>},
        {KRUNAV_CATEGORY_PROGRESSIVE_DIE,
         CreateBuiltInRules<ProgressiveDieStandardRulesFactory, KRUNAV_ROOT_NODE_PROGRESSIVE_DIE>},
        {KRUNAV_CATEGORY_STAMPING_DIE,
         CreateBuiltInRules<StampDieStandardRulesFactory, KRUNAV_ROOT_NODE_STAMPING_DIE>},
        {KRUNAV_CATEGORY_ELECTRODE, CreateBuiltInRules<ElectrodeStandardRulesFactory, KRUNAV_ROOT_NODE_ELECTRODE>},
        {KRUNAV_CATEGORY_ENGINEERING_DIE,
         CreateBuiltInRules<EngineeringDieStandardRulesFactory, KRUNAV_ROOT_NODE_ENGINEERING_DIE>},
        {KRUNAV_CATEGORY_2D_COMPONENT,
         CreateBuiltInRules<ZEV::Layout2dUI::DefinitionRulesFactory, KRUNAV_ROOT_NODE_2D_COMPONENT>},
        {KRUNAV_CATEGORY_FASTENER_ASSEMBLY,
         CreateBuiltInRules<KRUNAVFastenerAssemRulesFactory, KRUNAV_ROOT_NODE_FASTENER_ASSEMBLY>},
        {KRUNAV_CATEGORY_PDM_LIBRARY, CreateBuiltInRules<KRUNAVDXLibraryRulesFactory, KRUNAV_ROOT_NODE_PDM_LIBRARY>},
        {KRUNAV_CATEGORY_SEARCH, CreateBuiltInRules<KRUNAVSearchRulesFactory, KRUNAV_ROOT_NODE_SEARCH>},
        {KRUNAV_CATEGORY_CADENAS, CreateBuiltInRules<KRUNAVCadenasRulesFactory, KRUNAV_ROOT_NODE_CADENAS>},
        {KRUNAV_CATEGORY_FOLDER, CreateBuiltInRules<KRUNAVCloudLibraryRulesFactory, kKeepRuleType>},
    };
    for (const Row& row : rows) KRUNAV_register_rule_create_fn(row.create, nullptr, nullptr, row.category);
}

// Gives the built-in file types fixed ids under their texts. An entry already present under one of
// these texts is overwritten, so the built-in id wins over one handed out earlier at run time.
void PutBuiltInTokens() {
    const std::pair<const char*, int> builtIn[] = {
        {"Part", KRUNAV_FILE_TYPE_PART},
        {"Reusable Component", KRUNAV_FILE_TYPE_REUSABLE_COMPONENT},
        {"UDF", KRUNAV_FILE_TYPE_UDF},
        {"Reusable Object", KRUNAV_FILE_TYPE_REUSABLE_OBJECT},
        {"QRV", KRUNAV_FILE_TYPE_PRODUCT_TEMPLATE},
        {"2D Section", KRUNAV_FILE_TYPE_2D_SECTION},
        {"Beam Section", KRUNAV_FILE_TYPE_BEAM_SECTION},
        {"Formavex Standard Part", KRUNAV_FILE_TYPE_STANDARD_PART},
        {"Formavex Electrode Part", KRUNAV_FILE_TYPE_ELECTRODE_STANDARD_PART},
        {"Material", KRUNAV_FILE_TYPE_MATERIAL},
        {"Folder", KRUNAV_FILE_TYPE_FOLDER},
        {"Custom Symbol", KRUNAV_FILE_TYPE_CUSTOM_SYMBOL},
    };
    Registries& r = R();
    for (const auto& [token, id] : builtIn) {
        // Straight into the table: the counter does not move.
        auto old = r.tokens.find(token);
        // If the text had been given another id before, that id must stop answering with this
        // token, or two ids would both claim it.
        if (old != r.tokens.end() && old->second != id) r.tokenOfId.erase(old->second);
        r.tokens[token] = id;
        r.tokenOfId[id] = token;
    }
}

// ---- built-in recognisers, drops and filter predicates -----------------------------------

bool AnyPair(const KRUNAV_text_list_t& titles, const KRUNAV_text_list_t& values, const char* title,
             std::initializer_list<const char*> wanted) {
    // Titles and values are parallel lists that may differ in length; a title without a value is
    // not examined. With titles {"A", "REUSE_LIBRARY_OBJECT_TYPE"} and values {"x", "reuse_udf"},
    // index 1 matches "REUSE_UDF" despite the case.
    const std::size_t n = std::min(titles.size(), values.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The search goes on after a title whose value does not fit, so a later row with the same
        // title can still match.
        if (!EqualsIgnoringCase(titles[i].str(), title)) continue;
        for (const char* w : wanted)
            if (EqualsIgnoringCase(values[i].str(), w)) return true;
    }
    return false;
}

// Like the other recognisers, answers the file type id on a match and -1 otherwise.
int Recognise2DSection(const KRUNAV_text_list_t& titles, const KRUNAV_text_list_t& values) {
    return AnyPair(titles, values, "REUSE_LIBRARY_OBJECT_TYPE", {"REUSE_2D_SECTION"}) ? KRUNAV_FILE_TYPE_2D_SECTION
                                                                                      : -1;
}

int RecogniseUdf(const KRUNAV_text_list_t& titles, const KRUNAV_text_list_t& values) {
    return AnyPair(titles, values, "REUSE_LIBRARY_OBJECT_TYPE", {"REUSE_UDF"}) ? KRUNAV_FILE_TYPE_UDF : -1;
}

// Loops over the titles, not the shorter of both lists as AnyPair does, because two titles decide
// by their mere presence. Values are looked at only where one exists at the same index.
int RecogniseFeatureObjectTemplate(const KRUNAV_text_list_t& titles, const KRUNAV_text_list_t& values) {
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const std::string& title = titles[i].str();
        if (EqualsIgnoringCase(title, "FEATURE_OBJECT_TEMPLATE_PART") ||
            EqualsIgnoringCase(title, "REUSE_DRAG_DROP_TYPE"))
            return KRUNAV_FILE_TYPE_REUSABLE_OBJECT;
        // Must stay after the title-only tests: a marker title beyond the end of `values` still
        // counts, while everything below reads values[i].
        if (i >= values.size()) continue;
        const std::string& value = values[i].str();
        if (EqualsIgnoringCase(title, "REUSE_LIBRARY_OBJECT_TYPE"))
            for (const char* v : {"REUSE_FACE", "REUSE_BODY", "REUSE_FEATURE", "REUSE_OBJECT", "REUSE_IMPORT"})
                if (EqualsIgnoringCase(value, v)) return KRUNAV_FILE_TYPE_REUSABLE_OBJECT;
        // These values are accepted under any title, unlike the group above, which needs the title
        // REUSE_LIBRARY_OBJECT_TYPE.
        for (const char* v : {"REUSE_POSITIONING_FEATURE", "FX_POCKET_BODY", "ZRL_POCKET_BODY"})
            if (EqualsIgnoringCase(value, v)) return KRUNAV_FILE_TYPE_REUSABLE_OBJECT;
    }
    return -1;
}

int RecogniseJournalScript(const char* path, const KRUNAV_text_list_t&, const KRUNAV_text_list_t&) {
    int type = CFI_TYPE_UNKNOWN;
    // A null path or a file whose type cannot be asked (non-zero answer) is simply not a journal.
    if (!path || CFI_get_file_type(path, &type) != 0) return -1;
    if (type != CFI_TYPE_JOURNAL_PY && type != CFI_TYPE_JOURNAL_CS && type != CFI_TYPE_JOURNAL_VB) return -1;
    // The token has no fixed id; it gets one at run time when the system file types are
    // registered, so it must be looked up on each call. Before that registration the lookup gives
    // -1, the same answer as not recognised.
    return KRUNAV_ask_file_type_id("Journal_Script");
}

// Native beam sections are known only to the applications that place them, and
// only their own attributes in the part file tell.
int RecogniseBeamSection(const char* path, const KRUNAV_text_list_t& titles, const KRUNAV_text_list_t& values) {
    // Two ways to the answer. A managed name that came with attributes is judged by those alone.
    // Anything else, including a managed name with an empty title list, goes on to the application
    // test and then to the attributes read from the part.
    if (!path) return -1;
    if (RTENV_ask_kvmanager_active() && KVMGR_is_hookup_full_name(path) && !titles.empty())
        return AnyPair(titles, values, "REUSE_LIBRARY_OBJECT_TYPE", {"REUSE_BEAM_SECTION"})
                   ? KRUNAV_FILE_TYPE_BEAM_SECTION
                   : -1;
    const int application = APP_ask_current_app_id();
    // Tested before the part's attributes are asked for, so in other applications no part is read
    // just to learn that it is no beam section.
    if (application != 68 && application != 89 && application != 14) return -1;
    for (const KRU_part_attribute_s& a : KRU_ask_part_attrs(path))
        if (a.type == 5 && EqualsIgnoringCase(a.title.str(), "REUSE_LIBRARY_OBJECT_TYPE") &&
            EqualsIgnoringCase(a.value.str(), "REUSE_BEAM_SECTION"))
            return KRUNAV_FILE_TYPE_BEAM_SECTION;
    return -1;
}

// The debug automation types; without the host's navigator service only the
// type name can confirm them.
int RecogniseDatabaseType(const char* typeName, const char* wanted, const char* token) {
    // Answers -1 without the manager. The tokens are registered only with runtime debugging on and
    // the manager active, so even a matching type name may give -1 from the token lookup.
    if (!RTENV_ask_kvmanager_active()) return -1;
    return EqualsIgnoringCase(typeName ? typeName : "", wanted) ? KRUNAV_ask_file_type_id(token) : -1;
}
int RecogniseAmeDefinition(const char*, ZEV::DataManagement::DatabaseIdentifier&, const char* typeName) {
    return RecogniseDatabaseType(typeName, "Message", "AME_Definition");
}
int RecogniseAmeTemplate(const char*, ZEV::DataManagement::DatabaseIdentifier&, const char* typeName) {
    return RecogniseDatabaseType(typeName, "VQPart", "AME_Template");
}

void DropFeatureObjectTemplate(KRUNAV_drag_data_s*, tag_t, double*, tag_t) {
    ERROR_lprintf("Feature/Object template file dropped.\n");
}
void Drop2DSectionTemplate(KRUNAV_drag_data_s*, tag_t, double*, tag_t) {
    ERROR_lprintf("2D Section template file dropped.\n");
}
void DropUdfTemplate(KRUNAV_drag_data_s*, tag_t, double*, tag_t) { ERROR_lprintf("UDF template file dropped.\n"); }
void DropBeamSectionTemplate(KRUNAV_drag_data_s*, tag_t, double*, tag_t) {
    ERROR_lprintf("Beam Section template file dropped.\n");
}
// A dropped journal script is played, without arguments.
void DropJournalScript(KRUNAV_drag_data_s* record, tag_t, double*, tag_t) {
    // part_name is a fixed array that may be filled to its last byte without a terminator, hence
    // the bounded length. The sanitized string is a temporary that lives until the end of the
    // whole call statement, so its c_str() is valid while the script runs.
    if (!record) return;
    ToolingUI_ExecuteJACode(kvhost::utf8::Sanitize(std::string_view(record->part_name, strnlen(record->part_name,
                                                                                               sizeof record->part_name)))
                                .c_str(),
                            {});
}

// Managed templates carry their marker among the server's attributes; native
// ones are known to the template explorer.
int RecogniseProductTemplate(const char* path, const KRUNAV_text_list_t& titles, const KRUNAV_text_list_t&) {
    // The title list counts only with the manager active. There the path must also be a managed
    // name, and a native path is refused without asking the template explorer.
    if (!path || !*path) return -1;
    if (RTENV_ask_kvmanager_active()) {
        if (!KVMGR_is_hookup_full_name(path)) return -1;
        for (const UString& title : titles)
            if (EqualsIgnoringCase(title.str(), "QRV_TEMPLATE_PART")) return KRUNAV_FILE_TYPE_PRODUCT_TEMPLATE;
        return -1;
    }
    return KHC_TE_is_template_file_native(path) ? KRUNAV_FILE_TYPE_PRODUCT_TEMPLATE : -1;
}

// The explorer's answer says whether it placed the template; the drop slot has
// no answer to pass it on, and the explorer logs a drop it did not handle.
void DropProductTemplate(KRUNAV_drag_data_s* record, tag_t target, double* position, tag_t part) {
    KHC_TE_drop_cb(record, target, position, part, true);
}

// Callbacks receive a general object, so the class is checked before the cast. Null and objects of
// other classes both become null, which callers take as nothing to do.
MemberViewItem* AsMemberItem(ZEV::OM::Object* object) {
    return object && ZEV::OM::IsSubClass<MemberViewItem>(object) ? static_cast<MemberViewItem*>(object) : nullptr;
}

void ProductTemplateCommand(int id, ZEV::OM::Object* object, void*) {
    MemberViewItem* item = AsMemberItem(object);
    if (!item) return;
    // Kept in a named variable so that the text passed on the next line stays valid throughout the
    // command.
    const UString path = item->GetPathId();
    KHC_TE_popup_menu_cmd(id, item, path.GetUtf8Text());
}

// Looks only at the top level and stops at the end row or after TL_MENU_MAX_ROWS, so a table
// lacking an end row does not make it run on. The answer points into `rows` and dies with that
// table.
TL_menu_entry_s* FindTopRow(TL_menu_entry_s* rows, int id) {
    for (int i = 0; i < TL_MENU_MAX_ROWS && rows[i].kind != TL_MENU_END; ++i)
        if (rows[i].id == id) return &rows[i];
    return nullptr;
}

// n item rows and an end row; labels are persistent copies, so freeing the menu
// frees them with it.
TL_menu_entry_s* AuxiliarySubMenu(MemberViewItem* item, int n) {
    // One row more than the entries, for the end row. `n` must not exceed the item's count of
    // files or of names, since both are read with the index i; ProductTemplatePopupMenu takes the
    // smaller of the two.
    auto* sub = static_cast<TL_menu_entry_s*>(SM_alloc(sizeof(TL_menu_entry_s) * static_cast<std::size_t>(n + 1)));
    // Numbers only the entries that are not files. For a file followed by two links, the links are
    // labelled with 1 and 2 while their command ids are KRUNAV_CMD_AUX_LINK_FIRST + 1 and + 2, so
    // the id leads back to the entry's index and the label number does not.
    int link = 0;
    for (int i = 0; i < n; ++i) {
        std::string label;
        if (CFI_is_file(item->GetSpecFile(i))) {
            label = CFI_get_simple_name(item->GetSpecFileName(i), 0);
        } else {
            label = KRUNAV__link_label(++link, item->GetSpecFileName(i));
        }
        // The memory is raw, so each row is cleared first; a sub-menu pointer left uninitialised
        // would be followed when the menu is freed.
        sub[i] = TL_menu_entry_s{};
        sub[i].kind = TL_MENU_ITEM;
        sub[i].id = KRUNAV_CMD_AUX_LINK_FIRST + i;
        sub[i].label = NAV_convert_string_to_utf8(label.c_str(), 1);
    }
    sub[n] = TL_menu_entry_s{};
    sub[n].kind = TL_MENU_END;
    // A literal is allowed here because freeing a built menu stops before the end row.
    sub[n].label = "";
    return sub;
}

// Works in two stages. The rows from the template explorer are adjusted first, then copied by
// NAV_create_translated_menu, and the sub-menu and remaining marks are put on the copy. The caller
// receives the copy and owns it; null means no menu.
TL_menu_entry_s* ProductTemplatePopupMenu(ZEV::OM::Object* object, void* data) {
    MemberViewItem* item = AsMemberItem(object);
    if (!item) return nullptr;
    TL_menu_entry_s* rows = KHC_TE_ask_popup_menu(item, data);
    if (!rows) return nullptr;
    if (item->GetInformationData().IsEmpty()) KRUNAV__mark_menu_item_unavailable(rows, KRUNAV_CMD_INFORMATION);
    // Display names index alongside the entries: never read past the shorter list.
    const int n = std::min({item->GetSpecFileCount(), item->GetSpecFileNameCount(),
                            KRUNAV_CMD_AUX_LINK_LAST - KRUNAV_CMD_AUX_LINK_FIRST + 1});
    // Remembers the choice across the copy, because `aux` points into `rows`, which are freed
    // before the sub-menu can be attached. The row is then searched again in the new table.
    bool cascade = false;
    if (TL_menu_entry_s* aux = FindTopRow(rows, KRUNAV_CMD_AUX_FILE)) {
        // No entries greys the row, one leaves a plain item under its own command id, and several
        // make it a cascade. With 3 files but only 2 names, n is 2 and the cascade shows two
        // entries.
        if (n == 0) {
            aux->state |= TL_MENU_STATE_UNAVAILABLE;
        } else {
            aux->kind = n == 1 ? TL_MENU_ITEM : TL_MENU_CASCADE;
            // A literal is fine in this table: it is only copied from, and its array is released
            // below without releasing the texts. In the finished menu it would not be.
            aux->label = "Auxiliary file";
            aux->sub_menu = nullptr;
            cascade = n > 1;
        }
    }
    TL_menu_entry_s* menu = NAV_create_translated_menu(rows);
    // Releases the array alone, not through the menu-freeing functions, as its rows can hold
    // literals. It stands before the null check so that the array also goes when the copy failed.
    SM_free(rows);
    if (!menu) return nullptr;
    // The cascade is the auxiliary row itself, not the row after it.
    if (cascade)
        if (TL_menu_entry_s* aux = FindTopRow(menu, KRUNAV_CMD_AUX_FILE)) aux->sub_menu = AuxiliarySubMenu(item, n);
    if (!ToolingUI_HasPartIndexInformation(item)) KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_PART_INFORMATION);
    if (!item->IsAddItemToFavoriteAvailable()) KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_ADD_TO_SAVED_SEARCH);
    if (!item->IsDeleteItemFromFavoriteAvailable())
        KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH);
    return menu;
}

// The tests depend on their order. Rule types 6 and 7 are kept whatever the item is, and search
// folders are accepted before folders are refused, so a search folder stays even if it also counts
// as a folder. What remains is kept only with a part type other than -1 and 0.
bool SmartFilterKeeps(MemberViewItem* item) {
    if (!item) return false;
    const int ruleType = item->GetRuleType();
    if (ruleType == 6 || ruleType == 7) return true;
    if (ZEV::OM::IsSubClass<MemberViewSearchFolderItem>(item)) return true;
    if (ZEV::OM::IsSubClass<MemberViewFolderItem>(item)) return false;
    const int partType = item->GetPartType();
    return partType != -1 && partType != 0;
}

// The search is case-sensitive and looks anywhere in the name: "Hex Bolt M8" passes the bolt
// filter, "hex bolt m8" does not.
bool DescriptiveNameContains(MemberViewItem* item, const char* text) {
    return item && item->GetDescriptiveName().str().find(text) != std::string::npos;
}
bool BoltFilterKeeps(MemberViewItem* item) { return DescriptiveNameContains(item, "Bolt"); }
bool RectFilterKeeps(MemberViewItem* item) { return DescriptiveNameContains(item, "Rect"); }

// ---- registering ------------------------------------------------------------------------

enum class Recogniser { Path, Attribute, Database };

// Carries one registration through the shared code. The texts are borrowed from the caller until
// RegisterFileTypeById copies them, so an instance must not outlive the registering call.
struct FileTypeArgs {
    const char* label;
    const char* icon;
    Recogniser kind;
    KRUNAV_path_recogniser_fn_t path;
    KRUNAV_attribute_recogniser_fn_t attribute;
    KRUNAV_database_recogniser_fn_t database;
    KRUNAV_drop_fn_t drop;
    KRUNAV_popup_menu_fn_t popupMenu;
    KRUNAV_menu_command_fn_t command;
};

void RegisterFileTypeById(int id, const FileTypeArgs& a) {
    Registries& r = R();
    // The first registration of an id wins; a second one changes neither record nor filter until
    // the id is unregistered. That lets KRUNAV_register_system_file_types run again without piling
    // up records.
    if (r.fileTypes.count(id)) return;
    KRUNAV_file_type_s* record = NewFileTypeRecord(id);
    record->label = PersistentCopy(a.label);
    record->icon = PersistentCopy(a.icon);
    // Just the recogniser that belongs to `kind` is stored; the other two are null, which tells a
    // reader of the record how the type is recognised.
    record->path_recogniser = a.kind == Recogniser::Path ? a.path : nullptr;
    record->attribute_recogniser = a.kind == Recogniser::Attribute ? a.attribute : nullptr;
    record->database_recogniser = a.kind == Recogniser::Database ? a.database : nullptr;
    record->drop = a.drop;
    record->popup_menu = a.popupMenu;
    record->menu_command = a.command;
    r.fileTypes[id] = record;
    // A type recognised by its database type gets no filter under its decimal id. It gets one only
    // when registered by token, under the token's name.
    if (a.kind != Recogniser::Database)
        KRUNAV_register_member_filter_type(UString(DecimalName(id)), UString(a.label), UString(a.icon), nullptr, id);
}

void RegisterFileTypeByToken(const UString& token, const FileTypeArgs& a) {
    const int id = KRUNAV_register_file_type_token(token);
    // An empty token was refused and logged; nothing may be stored under -1, which stands for not
    // recognised elsewhere.
    if (id < 0) return;
    RegisterFileTypeById(id, a);
    // The filter is named by the token, also when the id was registered before.
    if (a.kind != Recogniser::Database) KRUNAV__unregister_member_filter_type(UString(DecimalName(id)));
    // RegisterFileTypeById may just have made a filter under the decimal id; it has been removed
    // above so that one type does not appear under two names. This call also renews label and icon
    // when the file type itself was already known.
    KRUNAV_register_member_filter_type(token, UString(a.label), UString(a.icon), nullptr, id);
}

FileTypeArgs PathArgs(const char* label, const char* icon, KRUNAV_path_recogniser_fn_t recogniser,
                      KRUNAV_drop_fn_t drop, KRUNAV_popup_menu_fn_t popupMenu, KRUNAV_menu_command_fn_t command) {
    // The values are given by position and must follow the field order of FileTypeArgs. The two
    // unused recognisers are passed as null, matching the kind.
    return {label, icon, Recogniser::Path, recogniser, nullptr, nullptr, drop, popupMenu, command};
}
FileTypeArgs AttributeArgs(const char* label, const char* icon, KRUNAV_attribute_recogniser_fn_t recogniser,
                           KRUNAV_drop_fn_t drop, KRUNAV_popup_menu_fn_t popupMenu, KRUNAV_menu_command_fn_t command) {
    return {label, icon, Recogniser::Attribute, nullptr, recogniser, nullptr, drop, popupMenu, command};
}
FileTypeArgs DatabaseArgs(const char* label, const char* icon, KRUNAV_database_recogniser_fn_t recogniser,
                          KRUNAV_drop_fn_t drop, KRUNAV_popup_menu_fn_t popupMenu, KRUNAV_menu_command_fn_t command) {
    return {label, icon, Recogniser::Database, nullptr, nullptr, recogniser, drop, popupMenu, command};
}

// Takes the id out of the lookups; the record stays readable for callers holding it.
void RetireFileType(int id) {
    // Moves the pointer from one container to the other and frees nothing. An unknown id is
    // ignored, so callers need not check first. Filters are left alone here.
    Registries& r = R();
    auto it = r.fileTypes.find(id);
    if (it == r.fileTypes.end()) return;
    r.retiredRecords.push_back(it->second);
    r.fileTypes.erase(it);
}

void RegisterPrePostById(int id, const char* application, KRUNAV_drop_fn_t preDrop, KRUNAV_drop_fn_t drop,
                         KRUNAV_drop_fn_t postDrop) {
    Registries& r = R();
    auto it = r.fileTypes.find(id);
    // Nothing changes if the id's record already belongs to this application, ignoring case. A
    // file type registered without an application counts as the same as a null or "" application,
    // so such a call keeps the existing record and drops the new actions.
    if (it != r.fileTypes.end() && SameApplication(it->second->application, application)) return;
    // The application's record replaces the id's: what the file type registered
    // (label, icon, recognisers, menu callbacks) goes with the old record, which
    // stays readable for callers that hold it.
    RetireFileType(id);
    KRUNAV_file_type_s* record = NewFileTypeRecord(id);
    record->application = PersistentCopy(application);
    record->pre_drop = preDrop;
    record->drop = drop;
    record->post_drop = postDrop;
    r.fileTypes[id] = record;
    ERROR_lprintf("\nRegister App = %s", application ? application : "");
}

// Null means that no list is stored. The pointer survives later insertions, since unordered_map
// does not move its elements, but the list behind it changes when the same application is set
// again.
const KRUNAV_text_list_t* FilterList(const std::string& key) {
    const Registries& r = R();
    auto it = r.filterLists.find(key);
    return it == r.filterLists.end() ? nullptr : &it->second;
}

// The shown navigator's member view takes the new list and applies it.
void RefreshShownMemberView(const KRUNAV_text_list_t& names) {
    if (KRUNAVNav* navigator = KRUNAV__get_current_navigator()) navigator->ApplyMemberFilterTypes(names);
}

std::string ApplicationKey(const UString& application) {
    // The key is matched exactly, so the case of an application name matters for filter lists,
    // unlike in SameApplication.
    return application.IsEmpty() ? std::string(kNoApplication) : application.str();
}

bool IsRuntimeDebugging() { return RDEBUG__enabled() && RDEBUG_ask_flag("KRU_debug") == 1; }

}  // namespace

TL_menu_entry_s* KRUNAV__auxiliary_sub_menu(MemberViewItem* item, int n) { return AuxiliarySubMenu(item, n); }

// ---- rule-create table ------------------------------------------------------------------

void KRUNAV_register_rule_create_fn(KRUNAV_rule_create_fn_t create, void* data, const char* name,
                                    KRUNAV_category_e category) {
    // Duplicates are not checked: registering the same callback twice runs it twice for each
    // navigator. A null name becomes "", because a std::string must not be built from a null
    // pointer.
    R().ruleRows.push_back(RuleCreateRow{create, data, name ? name : "", category});
}

void KRUNAV__create_rules_in_registry(KRUNAVNavBase* navigator, KRUNAVNavRules* registry, int count,
                                      const int* categories) {
    // `count` has three meanings: 0 creates nothing, a negative count takes every category, and a
    // positive one takes only those in `categories`, which must then hold that many entries.
    if (!registry || count == 0) return;
    if (count > 0 && !categories) {
        ERROR_lprintf(" KRUNAV__create_rules: %d categories asked for without a category list.\n", count);
        return;
    }
    // A create callback may register further rows; those wait for the next navigator.
    const std::size_t rows = R().ruleRows.size();
    for (std::size_t i = 0; i < rows; ++i) {
        // A copy, not a reference: if the callback registers a row, the vector may reallocate and
        // a reference into it would dangle.
        const RuleCreateRow row = R().ruleRows[i];
        if (!row.create) continue;
        if (count > 0 && std::find(categories, categories + count, row.category) == categories + count) continue;
        KRUNAVRules* rules = row.create(navigator, row.data);
        if (!rules) continue;
        // The navigator is set before the rules are registered, so the registry receives rules
        // that already know it.
        rules->SetNavigator(navigator);
        registry->RegisterRule(rules);
    }
}

void KRUNAV__create_rules(KRUNAVNavBase* navigator, int count, const int* categories) {
    if (!navigator) return;
    KRUNAVNavRules* registry = navigator->AskRules();
    if (!registry) return;
    KRUNAV__create_rules_in_registry(navigator, registry, count, categories);
    // With runtime debugging the "routing_parts" object adapter of the null
    // navigator moves to this one.
    if (!IsRuntimeDebugging()) return;
    // The adapter is searched under the null navigator, where it stays shared until one takes it
    // over. If none is found, nothing is moved.
    const int folderClassification = ZEV::OM::ClassIdOf("ZEV::ToolingUI::MemberViewFolderClassificationItem");
    if (ZEV::ToolingUI::MemberSelectObjectAdapter* adapter =
            ZEV::ToolingUI::ReuseLibraryObjectAdapterRegistryService::GetInstance()->FindMemberSelectObjectAdaptor(
                nullptr, folderClassification, UString("KV_APP_DRAFTING"), UString("routing_parts")))
        KRUNAV_set_navigator_to_object_adapter(navigator, adapter);
}

void KRUNAV__register_rules_and_filters() {
    // The customer-defaults manager hides the cloud library's defaults while its toggle is off.
    PMAN_show_cloud_library_defaults(ZEV::Toggles::ReuseLibrary_CloudDravolithLibrary::IsEnabled());
    Registries& r = R();
    // The toggle above is passed on at every call; the rest runs once per process, or once more
    // after the test reset. Without this guard the rule rows would be added again and each
    // navigator would get its rules double.
    if (r.registered) return;
    // Set before the work begins, so that a nested call from one of the registrations returns at
    // once.
    r.registered = true;

    RegisterBuiltInRuleRows();
    PutBuiltInTokens();
    KRUNAV_register_system_file_types();
    KRUNAV_register_member_filter_type(
        "SmartFilter",
        ZEV::System::L10N::Localize(kSourceFile, "ReuseLibraryMemberSelectSmartFilter", "Smart Filter",
                                    "Reuse Library->Member Select->Filter->Smart Filter"),
        "filter_create", SmartFilterKeeps, -1);
    // The empty application name stores this as the default list. "23" is put in front, giving 12
    // names. They are plain names and are not checked against the registered filters; the journal
    // script goes by its token because its id is known only at run time.
    KRUNAV_set_member_filter_types(
        "", {"SmartFilter", "2", "3", "6", "7", "9", "10", "11", "13", "21", "Journal_Script"}, false);
    KRUNAV_set_member_filter_types("KV_APP_DRAFTING", {"9"}, false);
}

// ---- tokens and ids ----------------------------------------------------------------------

int KRUNAV_register_file_type_token(const UString& token) {
    // Asking again for a known token returns its present id, so registration by token can be
    // repeated. The match is exact, including case.
    if (token.IsEmpty()) {
        ERROR_lprintf(" KRUNAV_register_file_type_token: an empty token is not registered.\n");
        return -1;
    }
    Registries& r = R();
    auto it = r.tokens.find(token.str());
    if (it != r.tokens.end()) return it->second;
    const int id = ++r.tokenCounter;
    r.tokens.emplace(token.str(), id);
    r.tokenOfId[id] = token.str();
    return id;
}

int KRUNAV_ask_file_type_id(const UString& token) {
    const std::string& text = token.str();
    if (text.empty()) return -1;
    const Registries& r = R();
    auto it = r.tokens.find(text);
    // Registered tokens come before numbers, so a token consisting of digits would hide the
    // built-in id of the same value.
    if (it != r.tokens.end()) return it->second;
    // Only the built-in ids are reachable by number; stop as soon as it is past them.
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        // Builds the number digit by digit: "13" gives 1, then 1 * 10 + 3 = 13. The limit is
        // tested after each digit, so a long run of digits ends with -1 long before the int could
        // overflow. A sign, blank or letter also gives -1.
        value = value * 10 + (c - '0');
        if (value > KRUNAV_FILE_TYPE_CADENAS_PART) return -1;
    }
    return value;
}

UString KRUNAV_ask_registered_file_type_token(int id) {
    const Registries& r = R();
    auto it = r.tokenOfId.find(id);
    // Never empty: an id without a token answers with its decimal text, which is also the name of
    // the filter made for a type registered by id.
    return it != r.tokenOfId.end() ? UString(it->second) : UString(DecimalName(id));
}

KRUNAV_file_type_s* KRUNAV_ask_registered_file_type(int id) {
    const Registries& r = R();
    auto it = r.fileTypes.find(id);
    // The table keeps ownership. The record stays readable after it is unregistered or replaced,
    // but then no longer describes the id.
    return it == r.fileTypes.end() ? nullptr : it->second;
}

std::vector<KRUNAV_file_type_s*> KRUNAV__ask_registered_file_types() {
    std::vector<KRUNAV_file_type_s*> out;
    out.reserve(R().fileTypes.size());
    // Follows the hash table, so the order is unspecified and may change as types are added;
    // callers that show the list must sort it. Retired records are not included.
    for (const auto& [id, record] : R().fileTypes) out.push_back(record);
    return out;
}

KRUNAV_file_type_s* KRUNAV_ask_registered_file_type_and_application(int id, const char* application) {
    KRUNAV_file_type_s* record = KRUNAV_ask_registered_file_type(id);
    // There is one record per id, so this asks whether the current one belongs to the application.
    // A null or "" application finds a record registered without one.
    return record && SameApplication(record->application, application) ? record : nullptr;
}

// ---- file types ---------------------------------------------------------------------------

void KRUNAV_register_file_type(int id, const char* label, const char* icon, KRUNAV_path_recogniser_fn_t recogniser,
                               KRUNAV_drop_fn_t drop, KRUNAV_popup_menu_fn_t popupMenu,
                               KRUNAV_menu_command_fn_t command) {
    RegisterFileTypeById(id, PathArgs(label, icon, recogniser, drop, popupMenu, command));
}
void KRUNAV_register_file_type(const UString& token, const char* label, const char* icon,
                               KRUNAV_path_recogniser_fn_t recogniser, KRUNAV_drop_fn_t drop,
                               KRUNAV_popup_menu_fn_t popupMenu, KRUNAV_menu_command_fn_t command) {
    RegisterFileTypeByToken(token, PathArgs(label, icon, recogniser, drop, popupMenu, command));
}
// Differs from KRUNAV_register_file_type only in the recogniser, which judges the attribute titles
// and values and gets no path.
void KRUNAV_register_file_type2(int id, const char* label, const char* icon,
                                KRUNAV_attribute_recogniser_fn_t recogniser, KRUNAV_drop_fn_t drop,
                                KRUNAV_popup_menu_fn_t popupMenu, KRUNAV_menu_command_fn_t command) {
    RegisterFileTypeById(id, AttributeArgs(label, icon, recogniser, drop, popupMenu, command));
}
void KRUNAV_register_file_type2(const UString& token, const char* label, const char* icon,
                                KRUNAV_attribute_recogniser_fn_t recogniser, KRUNAV_drop_fn_t drop,
                                KRUNAV_popup_menu_fn_t popupMenu, KRUNAV_menu_command_fn_t command) {
    RegisterFileTypeByToken(token, AttributeArgs(label, icon, recogniser, drop, popupMenu, command));
}
// For types recognised by their database type name. Registered by id, as here, they get no member
// filter.
void KRUNAV_register_file_type3(int id, const char* label, const char* icon,
                                KRUNAV_database_recogniser_fn_t recogniser, KRUNAV_drop_fn_t drop,
                                KRUNAV_popup_menu_fn_t popupMenu, KRUNAV_menu_command_fn_t command) {
    RegisterFileTypeById(id, DatabaseArgs(label, icon, recogniser, drop, popupMenu, command));
}
void KRUNAV_register_file_type3(const UString& token, const char* label, const char* icon,
                                KRUNAV_database_recogniser_fn_t recogniser, KRUNAV_drop_fn_t drop,
                                KRUNAV_popup_menu_fn_t popupMenu, KRUNAV_menu_command_fn_t command) {
    RegisterFileTypeByToken(token, DatabaseArgs(label, icon, recogniser, drop, popupMenu, command));
}

void KRUNAV_register_pre_post_drag_drop_action(int id, const char* application, KRUNAV_drop_fn_t preDrop,
                                               KRUNAV_drop_fn_t drop, KRUNAV_drop_fn_t postDrop) {
    RegisterPrePostById(id, application, preDrop, drop, postDrop);
}
void KRUNAV_register_pre_post_drag_drop_action(const UString& token, const char* application,
                                               KRUNAV_drop_fn_t preDrop, KRUNAV_drop_fn_t drop,
                                               KRUNAV_drop_fn_t postDrop) {
    const int id = KRUNAV_register_file_type_token(token);
    // A token not seen before gets an id here, so drop actions can be registered under it without
    // a file type.
    if (id >= 0) RegisterPrePostById(id, application, preDrop, drop, postDrop);
}

// Removes the record and the filter named by the decimal id. A token mapped to the id stays, and
// registering by that token again uses the same id.
void KRUNAV_unregister_file_type(int id) {
    RetireFileType(id);
    KRUNAV__unregister_member_filter_type(UString(DecimalName(id)));
}

void KRUNAV_unregister_file_type(const UString& token) {
    Registries& r = R();
    auto it = r.tokens.find(token.str());
    if (it != r.tokens.end()) {
        // Copied out before the erase, which invalidates the iterator.
        const int id = it->second;
        r.tokens.erase(it);
        auto back = r.tokenOfId.find(id);
        // The id may meanwhile answer with another token; only an entry that still names this one
        // is removed.
        if (back != r.tokenOfId.end() && back->second == token.str()) r.tokenOfId.erase(back);
        KRUNAV_unregister_file_type(id);
    }
    // Also done for an unknown token, since a filter can be registered under a name that was never
    // a token.
    KRUNAV__unregister_member_filter_type(token);
}

void KRUNAV_register_system_file_types() {
    using ZEV::System::L10N::Localize;
    // Also on every application change: the toggle may have changed meanwhile.
    PMAN_show_cloud_library_defaults(ZEV::Toggles::ReuseLibrary_CloudDravolithLibrary::IsEnabled());
    // Member filters, unlike file types, are overwritten on each call, so this label is renewed
    // when the function runs again.
    KRUNAV_register_member_filter_type(
        kViewAllFilter, Localize(kSourceFile, "ReuseLibraryFilterViewAll", "View All", "Reuse Library->Navigator->Filter"),
        "filter", nullptr, KRUNAV_FILTER_TYPE_VIEW_ALL);
    KRUNAV_register_member_filter_type("2", "View KE Parts Only", "filter_ke_part", nullptr,
                                       KRUNAV_FILE_TYPE_REUSABLE_COMPONENT);

    KRUNAV_register_file_type(KRUNAV_FILE_TYPE_PRODUCT_TEMPLATE, nat110("QRV Template"), "master_model_template",
                              RecogniseProductTemplate, DropProductTemplate, ProductTemplatePopupMenu,
                              ProductTemplateCommand);
    KRUNAV_register_file_type2(KRUNAV_FILE_TYPE_REUSABLE_OBJECT, nat110("Feature/Object Template"), "feature_view",
                               RecogniseFeatureObjectTemplate, DropFeatureObjectTemplate, nullptr, nullptr);
    KRUNAV_register_file_type2(KRUNAV_FILE_TYPE_2D_SECTION, nat110("2D Section Template"), "reuse_section",
                               Recognise2DSection, Drop2DSectionTemplate, nullptr, nullptr);
    KRUNAV_register_file_type2(KRUNAV_FILE_TYPE_UDF, nat110("UDF Template"), "userdefined", RecogniseUdf,
                               DropUdfTemplate, nullptr, nullptr);
    KRUNAV_register_file_type(KRUNAV_FILE_TYPE_MATERIAL, nat110("Material Item"), "materialtexture", nullptr, nullptr,
                              nullptr, nullptr);
    const UString symbolLabel =
        Localize(kSourceFile, "MemberViewDiagrammingItemLabel", "Symbol", "Reuse Library->VQLE Library->Filter Item");
    KRUNAV_register_file_type(KRUNAV_FILE_TYPE_DIAGRAMMING_SYMBOL, symbolLabel.c_str(), "symbol", nullptr, nullptr,
                              nullptr, nullptr);
    KRUNAV_register_file_type(KRUNAV_FILE_TYPE_STANDARD_PART, nat110("Tooling Standard Part Item"), "standardparts",
                              nullptr, nullptr, nullptr, nullptr);
    const UString journalLabel = Localize(kSourceFile, "JournalFileLabel", "Journal Script", "Reuse Library->Journal File");
    // Registered by token because it has no built-in id. RecogniseJournalScript looks up the same
    // text, so the two literals must stay equal.
    KRUNAV_register_file_type("Journal_Script", journalLabel.c_str(), "runtime_formula", RecogniseJournalScript,
                              DropJournalScript, nullptr, nullptr);
    KRUNAV_register_file_type(KRUNAV_FILE_TYPE_BEAM_SECTION, nat110("Beam Section Template"), "sect1d",
                              RecogniseBeamSection, DropBeamSectionTemplate, nullptr, nullptr);

    // What follows exists only for runtime debugging, and the two automation types additionally
    // need the manager.
    if (!IsRuntimeDebugging()) return;
    if (RTENV_ask_kvmanager_active()) {
        KRUNAV_register_file_type3("AME_Template", "Kelvaro Template", "autodrawing_template", RecogniseAmeTemplate,
                                   nullptr, nullptr, nullptr);
        KRUNAV_register_file_type3("AME_Definition", "Kelvaro Definition", "receive_part", RecogniseAmeDefinition,
                                   nullptr, nullptr, nullptr);
    }
    KRUNAV_set_member_filter_types("APP_KELVARO", {"AME_Template", "AME_Definition"}, true);
    KRUNAV_register_member_filter_type("BoltFilter", "Has Bolt String", "bolt_in_tap", BoltFilterKeeps, -1);
    KRUNAV_register_member_filter_type("RectFilter", "Has Rect String", "rectangle", RectFilterKeeps, -1);
    KRUNAV_set_member_filter_types("KV_APP_DRAFTING", {"BoltFilter", "RectFilter", "9"}, false);
}

void KRUNAV_unregister_all_system_file_types() {
    // Only these seven ids are taken out. The diagramming symbol, the journal script token and the
    // plain filters remain. Because the records are retired, the same ids can be registered afresh
    // afterwards.
    for (int id : {KRUNAV_FILE_TYPE_PRODUCT_TEMPLATE, KRUNAV_FILE_TYPE_REUSABLE_OBJECT, KRUNAV_FILE_TYPE_2D_SECTION,
                   KRUNAV_FILE_TYPE_BEAM_SECTION, KRUNAV_FILE_TYPE_UDF, KRUNAV_FILE_TYPE_MATERIAL,
                   KRUNAV_FILE_TYPE_STANDARD_PART})
        KRUNAV_unregister_file_type(id);
}

// ---- member filters ----------------------------------------------------------------------

void KRUNAV_register_member_filter_type(const UString& name, const UString& label, const UString& icon,
                                        KRUNAV_filter_predicate_fn_t predicate, int type) {
    Registries& r = R();
    // A reference to the map's slot: an unknown name creates a null entry that is filled just
    // below, a known one reuses its record. So the last registration of a filter name wins,
    // whereas for a file type id the first does.
    KRUNAV_filter_type_s*& record = r.filters[name.str()];
    if (!record) {
        record = static_cast<KRUNAV_filter_type_s*>(SM_alloc(sizeof(KRUNAV_filter_type_s)));
        *record = KRUNAV_filter_type_s{};
    }
    // Filter records are never handed out, so the old texts can go at once.
    FreeText(record->label);
    FreeText(record->icon);
    record->label = PersistentCopy(label.c_str());
    record->icon = PersistentCopy(icon.c_str());
    record->type = type;
    record->predicate = predicate;
}

bool KRUNAV_ask_registered_filter_type(const UString& name, UString& label, UString& icon,
                                       KRUNAV_filter_predicate_fn_t* predicateOut, int* typeOut) {
    const Registries& r = R();
    auto it = r.filters.find(name.str());
    // On false, `label` and `icon` keep what the caller had in them. The two pointer arguments may
    // be null when those answers are not wanted.
    if (it == r.filters.end()) return false;
    label = UString(it->second->label);
    icon = UString(it->second->icon);
    if (predicateOut) *predicateOut = it->second->predicate;
    if (typeOut) *typeOut = it->second->type;
    return true;
}

void KRUNAV__unregister_member_filter_type(const UString& name) {
    Registries& r = R();
    auto it = r.filters.find(name.str());
    if (it == r.filters.end()) return;
    FreeText(it->second->label);
    FreeText(it->second->icon);
    SM_free(it->second);
    r.filters.erase(it);
}

void KRUNAV_set_member_filter_types(const UString& application, const KRUNAV_text_list_t& names, bool refresh) {
    // An empty list leaves the stored one as it is, so this function cannot be used to clear an
    // application's filters.
    if (names.empty()) return;
    KRUNAV_text_list_t list;
    list.reserve(names.size() + 1);
    // Only the first name is looked at: {"9"} becomes {"23", "9"}, while {"23", "9"} is stored as
    // given.
    if (!EqualsIgnoringCase(names.front().str(), kViewAllFilter)) list.emplace_back(kViewAllFilter);
    list.insert(list.end(), names.begin(), names.end());
    KRUNAV_text_list_t& stored = R().filterLists[ApplicationKey(application)];
    // The new list was built aside and is moved in only now, so `names` may even be the stored
    // list itself. The refresh comes afterwards and passes the complete list, with View All at its
    // head.
    stored = std::move(list);
    if (refresh) RefreshShownMemberView(stored);
}

KRUNAV_text_list_t KRUNAV_get_member_filter_types(const UString& application) {
    // Answers a copy, so later changes to the stored list do not reach the caller. If neither the
    // application nor the default has a list, as before the one-time registration, the answer is
    // empty.
    if (const KRUNAV_text_list_t* list = FilterList(ApplicationKey(application))) return *list;
    // Asking enters nothing: an application without a list sees the default one.
    if (const KRUNAV_text_list_t* fallback = FilterList(kNoApplication)) return *fallback;
    return {};
}

// ---- test seam -----------------------------------------------------------------------------

void KRUNAV__reset_registries_for_tests() {
    Registries& r = R();
    // Frees the records for real, retired ones included, so no pointer obtained earlier may be
    // used after this call.
    for (auto& [id, record] : r.fileTypes) FreeFileTypeRecord(record);
    for (auto& [name, record] : r.filters) {
        FreeText(record->label);
        FreeText(record->icon);
        SM_free(record);
    }
    for (KRUNAV_file_type_s* record : r.retiredRecords) FreeFileTypeRecord(record);
    // Must follow the loops, because the containers hold raw pointers and would lose them. It also
    // puts the token counter back to its base and clears `registered`, so the built-in entries can
    // be registered again.
    r = Registries{};
    KRUNAV__reset_file_type_environment_for_tests();
}
