#include <kvhost/reuse/toolingparts.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/modeling.hxx>
#include <kvhost/model/partcontext.hxx>
#include <kvhost/model/partops.hxx>
#include <kvhost/model/scene.hxx>

#include <cstdio>
#include <cstring>

namespace {
tag_t g_wcs = NULL_TAG;
std::map<int, int> g_layers;
std::vector<std::string> g_tabs;
int g_dialogs = 0;
int g_openAttributes = 0;

// The text attribute of a part (of the object's part for an entity); false when none.
bool Text(tag_t object, const char* name, std::string* out) {
    if (!name) return false;
    tag_t part = kvhost::assembly::Find(object) ? object : PART_ask_part_of_object(object);
    if (!kvhost::assembly::Find(part)) return false;
    const kvhost::part::Attribute* a = kvhost::assembly::Find(part)->data.FindAttribute(name);
    if (!a) return false;
    if (out) *out = kvhost::part::ValueText(a->value);
    return true;
}

char* Copy(const std::string& text) {
    char* out = static_cast<char*>(SM_alloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}
}  // namespace

int TOOLING_get_attribute_part(const char* attribute, ZEV::UString* partName, ZEV::UString* value) {
    if (partName) *partName = ZEV::UString();
    if (value) *value = ZEV::UString();
    for (tag_t part : kvhost::assembly::LoadedParts()) {
        std::string text;
        if (!Text(part, attribute, &text)) continue;
        if (partName) *partName = ZEV::UString(kvhost::assembly::Find(part)->name);
        if (value) *value = ZEV::UString(text);
        return 0;
    }
    return 1;
}

tag_t TOOLING_PART_get_part_tag(const ZEV::UString& partName) {
    return partName.empty() ? NULL_TAG : PART_find_loaded_part_of_name(partName.c_str());
}

tag_t TOOLING_ATTR_ask_prod_attr_part_by_value(const char* attribute, const ZEV::UString& value) {
    for (tag_t part : kvhost::assembly::LoadedParts()) {
        std::string text;
        if (Text(part, attribute, &text) && text == value.str()) return part;
    }
    return NULL_TAG;
}

tag_t TOOLING_ASSY_ask_root_part_occ(tag_t rootPart) { return PART_ask_occ_part_of_part(rootPart); }

tag_t TOOLING_ATTR_ask_attr_part_in_sequence(tag_t occurrence, const char* attribute) {
    if (!kvhost::assembly::Find(occurrence)) return NULL_TAG;
    if (Text(occurrence, attribute, nullptr)) return occurrence;
    for (const kvhost::assembly::ComponentInfo& c : kvhost::assembly::Components(occurrence))
        if (tag_t found = TOOLING_ATTR_ask_attr_part_in_sequence(c.part, attribute)) return found;
    return NULL_TAG;
}

bool TOOLING_ASSY_part_is_descendant(tag_t root, tag_t part) {
    return kvhost::assembly::Find(root) && kvhost::assembly::Find(part) && kvhost::assembly::Holds(root, part);
}

bool TOOLING_PART_is_using_empty_refset(tag_t part) {
    std::string text;
    return Text(part, "REFERENCE_SET", &text) && text == "Empty";
}

int TOOLING_ask_attribute_value(tag_t object, const char* name, const char* format, void* value) {
    std::string text;
    if (!Text(object, name, &text)) return 1;
    if (!format || !value) return 2;
    const std::string f = format;
    if (f == "%s") {
        *static_cast<ZEV::UString*>(value) = ZEV::UString(text);
        return 0;
    }
    char rest = 0;
    if (f == "%d") return std::sscanf(text.c_str(), "%d %c", static_cast<int*>(value), &rest) == 1 ? 0 : 2;
    if (f == "%lf") return std::sscanf(text.c_str(), "%lf %c", static_cast<double*>(value), &rest) == 1 ? 0 : 2;
    return 2;
}

void TOOLING_PART_GetLibraryValuesFromPart(tag_t part, ZEV::UString* library, ZEV::UString* catalog,
                                           ZEV::UString* classification, ZEV::UString* title) {
    auto read = [part](const char* name, ZEV::UString* out) {
        if (!out) return;
        std::string text;
        *out = Text(part, name, &text) ? ZEV::UString(text) : ZEV::UString();
    };
    read("FX_LIBRARY_NAME", library);
    read("FX_CATALOG_NAME", catalog);
    read("FX_CLASSIFICATION_NAME", classification);
    read("FX_PART_TITLE", title);
}

bool Attr::HasUserAttribute(tag_t object, const ZEV::UString& name, int) { return Text(object, name.c_str(), nullptr); }

void PART_set_displayed_part(tag_t part) {
    if (!kvhost::assembly::Find(part)) return;
    kvhost::partcontext::ChangeActiveParts(part, CONTEXT_ask_work_part());
}

void ASSY_set_work_part(tag_t part) {
    if (!kvhost::assembly::Find(part)) return;
    kvhost::partcontext::ChangeActiveParts(CONTEXT_ask_root_part(), part);
}

std::vector<tag_t> OCC_ask_occs_of_part_in_assy(tag_t root, tag_t part) {
    if (!kvhost::assembly::Find(root) || !kvhost::assembly::Find(part) || root == part ||
        !kvhost::assembly::Holds(root, part))
        return {};
    return {PART_ask_occ_part_of_part(part)};
}

bool TAG_allocated_tag(tag_t tag) { return tag != NULL_TAG && ZEV::OM::TAG_ask_pointer_of_tag(tag) != nullptr; }

tag_t WCS_ask_tag() {
    if (g_wcs != NULL_TAG && !kvhost::scene::Find(g_wcs)) g_wcs = NULL_TAG;
    return g_wcs;
}

int WCS_set(tag_t csys) {
    if (csys != NULL_TAG && kvhost::scene::TypeOf(csys) != kvhost::scene::kCoordinateSystem) return 1;
    g_wcs = csys;
    return 0;
}

void base_WCS_Update() {}

tag_t TOOLING_abs_csys() { return NULL_TAG; }

int RM_ask_entity_state(tag_t entity) { return kvhost::scene::Find(entity) ? 3 : 0; }

int TOOLING_ask_layer_status(int layer, int* status) {
    if (layer < 1 || layer > 256 || !status) return 1;
    auto it = g_layers.find(layer);
    *status = it == g_layers.end() ? 0 : it->second;
    return 0;
}

int TOOLING_set_layer_status(int layer, int status) {
    if (layer < 1 || layer > 256 || status < 0 || status > 3) return 1;
    g_layers[layer] = status;
    return 0;
}

const KRUSpreadsheetParameter* KRUSpreadsheetData::GetParameterValue(const ZEV::UString& text) const {
    auto it = parameters.find(text.str());
    return it == parameters.end() ? nullptr : &it->second;
}

std::vector<int> KruEasyTreeApp::AskItems() const {
    std::vector<int> items;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) items.push_back(i);
    return items;
}

char** KruEasyTreeApp::AskItemTexts(int item, int* count) const {
    if (count) *count = 0;
    if (item < 0 || item >= static_cast<int>(rows.size()) || rows[item].empty()) return nullptr;
    const auto& row = rows[item];
    char** texts = static_cast<char**>(SM_alloc(row.size() * sizeof(char*)));
    for (std::size_t i = 0; i < row.size(); ++i) texts[i] = row[i] ? Copy(*row[i]) : nullptr;
    if (count) *count = static_cast<int>(row.size());
    return texts;
}

SPREADSHEETCachedDataService* SPREADSHEETCachedDataService::GetInstance() {
    static SPREADSHEETCachedDataService service;
    return &service;
}

MT_directory_attributes_s* MT_init_directory_attributes(const char* title, const char* cue, int size) {
    auto* a = new MT_directory_attributes_s;
    a->title = title ? title : "";
    a->cue = cue ? cue : "";
    a->size = size;
    ++g_openAttributes;
    return a;
}

int MT_create_directory_dialog(MT_directory_attributes_s* attributes, char* buffer) {
    if (!attributes || !buffer || attributes->size <= 0) return -1;
    ++g_dialogs;
    const kvhost::user::Answer a = kvhost::user::Ask("MT_create_directory_dialog", kvhost::user::Kind::Dialog,
                                                     attributes->title, attributes->cue);
    buffer[0] = '\0';
    if (!a.answered || a.value == "cancel") return -1;
    if (a.value.size() >= static_cast<std::size_t>(attributes->size)) {
        ERROR_lprintf("%s: the directory is too long; cancelled\n", attributes->title.c_str());
        return -1;
    }
    std::memcpy(buffer, a.value.c_str(), a.value.size() + 1);
    return -2;
}

void MT_free_directory_attributes(MT_directory_attributes_s* attributes) {
    if (!attributes) return;
    --g_openAttributes;
    delete attributes;
}

ZEV::UString TOOLING_KVMGR_encode_part_file_name(const ZEV::UString& name) { return name; }

void MT_activate_resource_bar_tab(int bar, const char* tabName) {
    g_tabs.push_back(std::to_string(bar) + " " + (tabName ? tabName : ""));
}

namespace kvhost::toolingparts {
std::vector<std::string> ActivatedTabs() { return g_tabs; }
int DirectoryDialogs() { return g_dialogs; }
int OpenDirectoryAttributes() { return g_openAttributes; }
void Reset() {
    g_wcs = NULL_TAG;
    g_layers.clear();
    g_tabs.clear();
    g_dialogs = 0;
    SPREADSHEETCachedDataService::GetInstance()->clears = 0;
}
}  // namespace kvhost::toolingparts
