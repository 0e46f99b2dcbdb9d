#include <kvhost/model/templates.hxx>

#include <kvhost/files/cfi.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/partfile.hxx>
#include <kvhost/model/partops.hxx>
#include <kvhost/core/sm.hxx>

#include <deque>
#include <stdexcept>
#include <variant>

namespace {

std::deque<kvhost::templates::Call>& Recorded() {
    static auto* calls = new std::deque<kvhost::templates::Call>;
    return *calls;
}

// The record keeps the latest calls only: every member a fill settles is asked about.
constexpr std::size_t kRecordedCalls = 256;

kvhost::templates::Call& Record(const char* function) {
    if (Recorded().size() >= kRecordedCalls) Recorded().pop_front();
    Recorded().push_back({});
    Recorded().back().function = function;
    return Recorded().back();
}

bool IsPartFile(const char* path) {
    int type = -1;
    return path && CFI_get_file_type(path, &type) == 0 && type == CFI_TYPE_PART && CFI_is_file(path);
}

// Only a boolean true marks a template; a text "true" is some other attribute's business.
bool MarksTemplate(const std::vector<kvhost::part::Attribute>& attributes) {
    for (const kvhost::part::Attribute& a : attributes) {
        if (a.title != KHC_TE_PRODUCT_TEMPLATE_ATTRIBUTE) continue;
        const bool* on = std::get_if<bool>(&a.value);
        return a.type == kvhost::part::AttributeType::Boolean && on && *on;
    }
    return false;
}

TL_menu_entry_s Row(int kind, int id, const char* label, const char* icon) {
    TL_menu_entry_s row{};
    row.kind = kind;
    row.id = id;
    row.label = label;
    row.icon = icon;
    return row;
}

const char* Text(const char* s) { return s ? s : ""; }

}  // namespace

bool KHC_TE_is_template_file_native(const char* path) {
    Record("KHC_TE_is_template_file_native").path = Text(path);
    if (!IsPartFile(path)) return false;
    std::vector<kvhost::part::Attribute> attributes;
    std::string error;
    if (!kvhost::part::ReadAttributes(path, &attributes, &error)) throw std::runtime_error(error);
    return MarksTemplate(attributes);
}

int KHC_TE_get_part_attributes(const char* file, bool* productTemplate, bool* renameAssembly, std::string* name) {
    Record("KHC_TE_get_part_attributes").path = Text(file);
    if (productTemplate) *productTemplate = false;
    if (renameAssembly) *renameAssembly = false;
    if (name) name->clear();
    if (!IsPartFile(file)) return 1;
    std::vector<kvhost::part::Attribute> attributes;
    std::string error;
    if (!kvhost::part::ReadAttributes(file, &attributes, &error)) {
        ERROR_lprintf("KHC_TE_get_part_attributes: %s\n", error.c_str());
        return 1;
    }
    if (productTemplate) *productTemplate = MarksTemplate(attributes);
    for (const kvhost::part::Attribute& a : attributes) {
        if (a.title != KHC_TE_RENAME_ASSEMBLY_ATTRIBUTE) continue;
        if (const bool* on = std::get_if<bool>(&a.value); renameAssembly && on) *renameAssembly = *on;
        if (const std::string* text = std::get_if<std::string>(&a.value); text) {
            if (renameAssembly) *renameAssembly = !text->empty();
            if (name) *name = *text;
        }
    }
    return 0;
}

TL_menu_entry_s* KHC_TE_ask_popup_menu(ZEV::OM::Object* item, void*) {
    Record("KHC_TE_ask_popup_menu").item = item ? ZEV::OM::OM_ask_object_tag(item) : NULL_TAG;
    const TL_menu_entry_s rows[] = {
        Row(TL_MENU_ITEM, 1, "##53Open", "comp_open"),
        Row(TL_MENU_ITEM, 2, "Add to Assembly", "comp_insert"),
        Row(TL_MENU_SEPARATOR, 0, nullptr, nullptr),
        Row(TL_MENU_ITEM, 56384, "Information", "prod_def_info"),
        Row(TL_MENU_ITEM, 56445, "Auxiliary file", nullptr),
        Row(TL_MENU_ITEM, 56403, "Display Part Information", "information"),
        Row(TL_MENU_ITEM, 56424, "Add to Saved Search", "favorites"),
        Row(TL_MENU_ITEM, 56425, "Delete", "delete"),
        Row(TL_MENU_END, 0, nullptr, nullptr),
    };
    auto* table = static_cast<TL_menu_entry_s*>(SM_alloc(sizeof rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) table[i] = rows[i];
    return table;
}

bool KHC_TE_popup_menu_cmd(int id, ZEV::OM::Object* item, const char* pathIdUtf8) {
    kvhost::templates::Call& call = Record("KHC_TE_popup_menu_cmd");
    call.id = id;
    call.item = item ? ZEV::OM::OM_ask_object_tag(item) : NULL_TAG;
    call.path = Text(pathIdUtf8);
    ERROR_lprintf("Template explorer: command %d on %s not handled: this host has no assembly services.\n", id,
                  call.path.c_str());
    return false;
}

unsigned KHC_TE_drop_cb(KRUNAV_drag_data_s* record, unsigned target, double* position, unsigned part,
                        bool fromLibrary) {
    kvhost::templates::Call& call = Record("KHC_TE_drop_cb");
    call.hasRecord = record != nullptr;
    call.item = target;
    call.part = part;
    call.flag = fromLibrary;
    if (position) {
        call.hasPosition = true;
        call.position = {position[0], position[1], position[2]};
    }
    ERROR_lprintf("Template explorer: product template drop not handled: this host has no assembly services.\n");
    return 0;
}

int KHC_TE_execute_rename_assembly(bool flag) {
    kvhost::templates::Call& call = Record("KHC_TE_execute_rename_assembly");
    call.flag = flag;
    ERROR_lprintf("Template explorer: rename assembly not run: this host has no assembly services.\n");
    return 1;
}

int KHC_TE_do_template_explorer() {
    Record("KHC_TE_do_template_explorer");
    ERROR_lprintf("Template explorer: not shown: this host has no template explorer dialog.\n");
    return 1;
}

namespace {
tag_t g_savedWorkPart = NULL_TAG;
bool g_workPartSaved = false;
}  // namespace

void KHC_TE_set_work_part_for_ant_selection(tag_t component) {
    Record("KHC_TE_set_work_part_for_ant_selection").item = component;
    g_savedWorkPart = CONTEXT_ask_work_part();
    g_workPartSaved = true;
}

void KHC_TE_set_value_from_replacement_dialog(bool value) {
    Record("KHC_TE_set_value_from_replacement_dialog").flag = value;
}

void KHC_TE_rename_assembly(const char* name, bool flag) {
    kvhost::templates::Call& call = Record("KHC_TE_rename_assembly");
    call.path = Text(name);
    call.flag = flag;
}

void KHC_TE_clean_up_rename_objects() { Record("KHC_TE_clean_up_rename_objects"); }

void KHC_TE_set_work_part_back() {
    Record("KHC_TE_set_work_part_back").item = g_workPartSaved ? g_savedWorkPart : NULL_TAG;
    if (g_workPartSaved && kvhost::assembly::Find(g_savedWorkPart)) CONTEXT_set_work_part_quiet(g_savedWorkPart);
    g_workPartSaved = false;
}

namespace kvhost::templates {
std::vector<Call> Calls() { return {Recorded().begin(), Recorded().end()}; }
void Reset() {
    Recorded().clear();
    g_workPartSaved = false;
    g_savedWorkPart = NULL_TAG;
}
}  // namespace kvhost::templates
