#include <kvhost/annot/annot.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/partfile.hxx>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;
using ZEV::Annot::PartSymbol;
using ZEV::Annot::PartSymbolFolder;
using ZEV::Annot::PartSymbolManager;

namespace {

struct State {
    int eventLoopContext = 1;
    bool pmiActive = false;
    bool editorAlive = false;
    bool editorOpen = false;
    ZEV::Annot::SymbolEditorData editor;
    bool refuseMasterItem = false;
    bool importReady = true;
    bool throwExternal = false;
    int openMasterParts = 0;
    int selectionClears = 0;
    std::vector<std::string> edited;
    std::map<tag_t, PartSymbolManager> managers;
};
State& S() {
    static State s;
    return s;
}

ZEV::Annot::BaseUISymbolEditor g_editor;

bool ReadPart(const char* file, kvhost::part::PartFile* part) {
    if (!file || !*file) return false;
    std::string error;
    if (kvhost::part::Read(file, part, &error)) return true;
    ERROR_lprintf("annotation: %s\n", error.c_str());
    return false;
}

std::string NameOf(const nlohmann::ordered_json& extra, const char* key) {
    auto it = extra.find(key);
    if (it == extra.end() || !it->is_object()) return {};
    auto n = it->find("name");
    return n != it->end() && n->is_string() ? n->get<std::string>() : std::string();
}
bool HasObject(const nlohmann::ordered_json& extra, const char* key) {
    auto it = extra.find(key);
    return it != extra.end() && it->is_object();
}

using kvhost::om::CreateHostObject;
using kvhost::om::HostObjectSize;
using kvhost::om::RegisterHostClass;
[[maybe_unused]] ZEV::OM::ClassRegistrant* const s_registrants[] = {
    RegisterHostClass("ZEV::Annot::PartSymbolFolder", "ZEV::OM::TaggedObject", &PartSymbolFolder::ThisClassId,
                      CreateHostObject<PartSymbolFolder>, HostObjectSize<PartSymbolFolder>),
    RegisterHostClass("ZEV::Annot::PartSymbol", "ZEV::OM::TaggedObject", &PartSymbol::ThisClassId,
                      CreateHostObject<PartSymbol>, HostObjectSize<PartSymbol>),
};

PartSymbolFolder* FolderOf(tag_t t) { return ZEV::OM::TagToTypedPointer<PartSymbolFolder>(t); }
PartSymbol* SymbolOf(tag_t t) { return ZEV::OM::TagToTypedPointer<PartSymbol>(t); }

// Builds the folder tree of one "symbolFolders" object; logs and stops at what is malformed.
tag_t BuildFolder(const nlohmann::ordered_json& j, tag_t part, tag_t parent, const std::string& file) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        ERROR_lprintf("annotation: %s: a symbol folder without a name is left out\n", file.c_str());
        return NULL_TAG;
    }
    auto* f = kvhost::om::Create<PartSymbolFolder>();
    f->name = j["name"].get<std::string>();
    f->parent = parent;
    f->part = part;
    if (auto it = j.find("folders"); it != j.end() && it->is_array())
        for (const auto& c : *it)
            if (tag_t t = BuildFolder(c, part, f->Tag(), file)) f->folders.push_back(t);
    if (auto it = j.find("symbols"); it != j.end() && it->is_array()) {
        for (const auto& c : *it) {
            if (!c.is_object() || !c.contains("name") || !c["name"].is_string()) {
                ERROR_lprintf("annotation: %s: a symbol without a name is left out\n", file.c_str());
                continue;
            }
            auto* s = kvhost::om::Create<PartSymbol>();
            s->name = c["name"].get<std::string>();
            if (c.contains("icon") && c["icon"].is_string()) s->icon = c["icon"].get<std::string>();
            s->folder = f->Tag();
            f->symbols.push_back(s->Tag());
        }
    }
    return f->Tag();
}

struct FolderState {
    std::string name;
    tag_t parent;
    std::vector<tag_t> folders, symbols;
};
struct SymbolState {
    std::string name, icon;
    tag_t folder;
};

void DeleteFolderTree(PartSymbolFolder* f) {
    for (tag_t s : f->symbols) ZEV::OM::OM_delete_object(s);
    for (tag_t c : f->folders)
        if (PartSymbolFolder* sub = FolderOf(c)) DeleteFolderTree(sub);
    ZEV::OM::OM_delete_object(f);
}

// What "VQOpen.Update" deletes of the symbol folders: a folder with its contents, or a symbol.
bool DeleteSymbolObject(tag_t t) {
    if (PartSymbolFolder* f = FolderOf(t)) {
        if (PartSymbolFolder* parent = FolderOf(f->parent)) {
            ZEV::OM::OM__log(parent);
            parent->folders.erase(std::remove(parent->folders.begin(), parent->folders.end(), t), parent->folders.end());
        } else {
            ERROR_lprintf("annotation: the root symbol folder is not deleted\n");
            return true;
        }
        DeleteFolderTree(f);
        return true;
    }
    if (PartSymbol* s = SymbolOf(t)) {
        if (PartSymbolFolder* parent = FolderOf(s->folder)) {
            ZEV::OM::OM__log(parent);
            parent->symbols.erase(std::remove(parent->symbols.begin(), parent->symbols.end(), t), parent->symbols.end());
        }
        ZEV::OM::OM_delete_object(s);
        return true;
    }
    return false;
}

const bool s_deleteHandler = (kvhost::journalled::AddDeleteHandler(DeleteSymbolObject), true);

void Lines(const PartSymbolFolder* f, int depth, std::vector<std::string>& out) {
    out.push_back(std::string(static_cast<std::size_t>(depth) * 2, ' ') + f->name);
    for (tag_t c : f->folders)
        if (const PartSymbolFolder* sub = FolderOf(c)) Lines(sub, depth + 1, out);
    for (tag_t s : f->symbols)
        if (const PartSymbol* sym = SymbolOf(s))
            out.push_back(std::string(static_cast<std::size_t>(depth + 1) * 2, ' ') + "symbol " + sym->name);
}

template <class T>
T* Interface(const char* name) {
    return dynamic_cast<T*>(JAM::ClassInitializer::GetJournalledInterface(name));
}

}  // namespace

// ---- UI services ---------------------------------------------------------------------

int UI_APP_ask_event_loop_context() { return S().eventLoopContext; }

int UI_show_warning_dialog(const char* title, const char* messageKey, const char* message, const char* prompt,
                           const char* context) {
    return UI_show_warning_dialog(title, messageKey, message, prompt, context, nullptr, nullptr);
}

int UI_show_warning_dialog(const char* title, const char* messageKey, const char* message, const char* prompt,
                           const char* /*context*/, const char* yesLabel, const char* noLabel) {
    std::string text = message ? message : "";
    if (prompt && *prompt) text += "\n" + std::string(prompt);
    const auto answer = kvhost::user::Ask(messageKey ? messageKey : "", kvhost::user::Kind::Question, title ? title : "",
                                          text, {yesLabel ? yesLabel : "OK", noLabel ? noLabel : "Cancel"});
    if (!answer.answered) return 3;
    const std::string& v = answer.value;
    if (v == "1" || v == "yes" || v == "ok" || (yesLabel && v == yesLabel)) return 1;
    return 3;
}

int UI_show_information_question(const char* title, const char* text, const std::vector<std::string>& buttons) {
    const auto answer =
        kvhost::user::Ask(title ? title : "", kvhost::user::Kind::Question, title ? title : "", text ? text : "", buttons);
    if (!answer.answered) return -1;
    auto plain = [](std::string s) {
        s.erase(std::remove(s.begin(), s.end(), '&'), s.end());
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    const std::string v = plain(answer.value);
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (plain(buttons[i]) == v) return static_cast<int>(i);
    if (v == "yes" && !buttons.empty()) return 0;
    if (v == "no" && buttons.size() > 1) return 1;
    return -1;
}

bool UI_PMI_is_pmi_app_active() { return S().pmiActive; }

void SEL_clear_gs_list(bool, bool, bool, bool) { ++S().selectionClears; }

namespace ZEV::Annot {

bool CustomSymbolUtil::GetSymbolDataFromQaf(const char* file, const char* kind, CustomSymbolData& data) {
    if (!kind || std::string(kind) != "CustomSymbol") return false;
    kvhost::part::PartFile part;
    if (!ReadPart(file, &part) || !HasObject(part.extra, "customSymbol")) return false;
    data.name = ZEV::UString(NameOf(part.extra, "customSymbol"));
    return true;
}

bool CustomSymbolUtil::AskPMISymbolLibraryPath(std::string& path) {
    const auto value = kvhost::settings::AskString("KVHOST_PMI_SYMBOL_LIBRARY");
    if (!value || value->empty()) return false;
    path = *value;
    return true;
}

std::string CustomSymbolUtil::GetNativeSymbolImage(const char* file) {
    if (!file || !*file) return {};
    const std::string png = CFI_remove_extension(file) + ".png";
    return CFI_is_file(png.c_str()) ? png : std::string();
}

bool CustomSymbolUtil::IsSymbolEditorAlive() { return S().editorAlive; }

bool CustomSymbolUtil::IsExternalSymbolPart(tag_t part) {
    if (S().throwExternal) {
        S().throwExternal = false;
        throw std::runtime_error("symbol part check failed");
    }
    const kvhost::assembly::LoadedPart* p = kvhost::assembly::Find(part);
    if (!p) return false;
    auto it = p->data.extra.find("externalSymbol");
    return it != p->data.extra.end() && it->is_boolean() && it->get<bool>();
}

bool CustomSymbolUtil::ValidateUnSupportedCharacter(const ZEV::UString& name) {
    for (unsigned char c : name.str())
        if (c < 0x20 || std::string("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string::npos) return false;
    return true;
}

int GetMasterSymbolFromPartName(const char* file, tag_t* symbolPart, ZEV::UString* symbolName) {
    kvhost::part::PartFile part;
    if (!ReadPart(file, &part) || !HasObject(part.extra, "masterSymbol")) return 1;
    if (symbolName) *symbolName = ZEV::UString(NameOf(part.extra, "masterSymbol"));
    ++S().openMasterParts;
    // The master symbol part is a session part of its own: a distinct handle per open.
    if (symbolPart) *symbolPart = static_cast<tag_t>(0x7f000000u + static_cast<unsigned>(S().openMasterParts));
    return 0;
}

BaseUISymbolEditor* BaseUISymbolEditor::GetOpenEditor() { return S().editorOpen ? &g_editor : nullptr; }
void BaseUISymbolEditor::GetEditorData(SymbolEditorData& data) const { data = S().editor; }

MasterSymbolItem* MasterSymbolItemFactory::Create() { return S().refuseMasterItem ? nullptr : new MasterSymbolItem; }

bool UISymbolEditorAdministrator::GetMasterSymbolEditInfo(const MasterSymbolItem* item, SymbolEditorData& data) {
    if (!item || item->name.empty()) return false;
    data = SymbolEditorData{};
    data.name = item->name;
    data.path = item->path;
    S().edited.push_back(item->name.str() + "|" + item->path.str() + "|" + (item->inPart ? "1" : "0"));
    return true;
}

bool UISymbolEditorAdministrator::EditMasterSymbol(const SymbolEditorData& data) {
    S().editor = data;
    S().editorOpen = true;
    return true;
}

bool ImportSymbolUtils::CheckDxfDwgInitialization() { return S().importReady; }

bool IconImageManager::CreateImageOnDisk(const std::string& icon, const std::string& directory, const std::string& name,
                                         int /*format*/) {
    if (icon.empty() || directory.empty() || name.empty()) return false;
    std::error_code ec;
    if (!fs::is_regular_file(icon, ec)) return false;
    fs::copy_file(icon, fs::path(directory) / (name + ".png"), fs::copy_options::overwrite_existing, ec);
    return !ec;
}

// ---- part symbols ------------------------------------------------------------------------

int PartSymbolFolder::ThisClassId = 0;
int PartSymbol::ThisClassId = 0;

std::string PartSymbolFolder::GetFullName() const {
    const PartSymbolFolder* p = FolderOf(parent);
    return p ? p->GetFullName() + CFI_DIRECTORY_SEPARATOR + name : name;
}
PartSymbolFolder* PartSymbolFolder::GetSubFolder(const std::string& subName) const {
    for (tag_t t : folders)
        if (PartSymbolFolder* f = FolderOf(t); f && f->name == subName) return f;
    return nullptr;
}
PartSymbol* PartSymbolFolder::GetSymbol(const std::string& symbolName) const {
    for (tag_t t : symbols)
        if (PartSymbol* s = SymbolOf(t); s && s->name == symbolName) return s;
    return nullptr;
}
void PartSymbolFolder::GetTags(std::vector<tag_t>& subFolders, std::vector<tag_t>& symbolTags) const {
    subFolders = folders;
    symbolTags = symbols;
}
void* PartSymbolFolder::om_save_state() const {
    return kvhost::om::NewBackupState<FolderState>(FolderState{name, parent, folders, symbols});
}
void PartSymbolFolder::om_restore_state(const void* state) {
    const auto* s = static_cast<const FolderState*>(state);
    name = s->name;
    parent = s->parent;
    folders = s->folders;
    symbols = s->symbols;
}
void PartSymbolFolder::om_free_state(void* state) const { kvhost::om::DestroyBackupState<FolderState>(state); }
void PartSymbolFolder::om_describe(std::string& out) const {
    out += name + "|" + std::to_string(parent) + "|";
    for (tag_t t : folders) out += std::to_string(t) + ",";
    out += "|";
    for (tag_t t : symbols) out += std::to_string(t) + ",";
}
void* PartSymbol::om_save_state() const { return kvhost::om::NewBackupState<SymbolState>(SymbolState{name, icon, folder}); }
void PartSymbol::om_restore_state(const void* state) {
    const auto* s = static_cast<const SymbolState*>(state);
    name = s->name;
    icon = s->icon;
    folder = s->folder;
}
void PartSymbol::om_free_state(void* state) const { kvhost::om::DestroyBackupState<SymbolState>(state); }
void PartSymbol::om_describe(std::string& out) const { out += name + "|" + icon + "|" + std::to_string(folder); }

PartSymbolManager* PartSymbolManager::Get(tag_t part) {
    const kvhost::assembly::LoadedPart* p = kvhost::assembly::Find(part);
    if (!p) return nullptr;
    auto it = S().managers.find(part);
    if (it != S().managers.end()) return FolderOf(it->second.m_root) ? &it->second : nullptr;
    // Every part has its symbol folders; a file without any has the empty root folder.
    auto j = p->data.extra.find("symbolFolders");
    const nlohmann::ordered_json tree =
        j == p->data.extra.end() ? nlohmann::ordered_json{{"name", "Part Symbols"}} : *j;
    // The tree is read with the part: loading is not undone.
    kvhost::om::OutsideUndo outside;
    PartSymbolManager m;
    m.m_part = part;
    m.m_root = BuildFolder(tree, part, NULL_TAG, p->file);
    if (!m.m_root) return nullptr;
    return &(S().managers[part] = m);
}
PartSymbolFolder* PartSymbolManager::GetRootFolder() const { return FolderOf(m_root); }
PartSymbolFolder* PartSymbolManager::GetFolderByFullName(const std::string& fullName) const {
    PartSymbolFolder* f = GetRootFolder();
    if (!f) return nullptr;
    if (fullName == f->name) return f;
    const std::string lead = f->name + CFI_DIRECTORY_SEPARATOR;
    if (fullName.compare(0, lead.size(), lead) != 0) return nullptr;
    std::size_t from = lead.size();
    while (f && from <= fullName.size()) {
        const std::size_t cut = fullName.find(CFI_DIRECTORY_SEPARATOR_CHAR, from);
        f = f->GetSubFolder(fullName.substr(from, cut == std::string::npos ? std::string::npos : cut - from));
        if (cut == std::string::npos) return f;
        from = cut + 1;
    }
    return nullptr;
}

}  // namespace ZEV::Annot

void ANN_SYMBOL__close_master_symbol_part(tag_t symbolPart) {
    if (symbolPart && S().openMasterParts > 0) --S().openMasterParts;
}

// ---- journalled interfaces ----------------------------------------------------------------

namespace ZEV::VQOpen::Annotations {

tag_t PartSymbolFolderBuilder::Commit() {
    PartSymbolManager* m = PartSymbolManager::Get(part);
    if (!m) return NULL_TAG;
    if (!folder) {
        if (!hasName) return NULL_TAG;
        PartSymbolFolder* under = FolderOf(parent ? parent : m->m_root);
        if (!under || under->GetSubFolder(name)) return NULL_TAG;
        auto* f = kvhost::om::Create<PartSymbolFolder>();
        f->name = name;
        f->parent = under->Tag();
        f->part = part;
        ZEV::OM::OM__log(under);
        under->folders.push_back(f->Tag());
        return f->Tag();
    }
    PartSymbolFolder* f = FolderOf(folder);
    // A builder of a folder deleted meanwhile (delete commits after the update) changes nothing.
    if (!f || !hasName) return folder;
    ZEV::OM::OM__log(f);
    f->name = name;
    return folder;
}

tag_t MasterSymbolBuilder::Commit() {
    PartSymbol* s = SymbolOf(symbol);
    if (!s) return NULL_TAG;
    PartSymbolManager* m = PartSymbolManager::Get(part);
    if (folderPathSet && m) {
        PartSymbolFolder* to = m->GetFolderByFullName(folderPath);
        PartSymbolFolder* from = FolderOf(s->folder);
        if (to && from && to != from) {
            ZEV::OM::OM__log(from);
            ZEV::OM::OM__log(to);
            ZEV::OM::OM__log(s);
            from->symbols.erase(std::remove(from->symbols.begin(), from->symbols.end(), symbol), from->symbols.end());
            to->symbols.push_back(symbol);
            s->folder = to->Tag();
        }
    }
    return symbol;
}

PartSymbolFolderBuilder* PartSymbolFolderCollection::CreatePartSymbolFolderBuilder(tag_t part, tag_t folder) {
    kvhost::journalled::Step("PartSymbolFolderCollection.CreatePartSymbolFolderBuilder",
                             std::to_string(part) + " " + std::to_string(folder));
    if (!PartSymbolManager::Get(part)) return nullptr;
    auto* b = new PartSymbolFolderBuilder;
    b->part = part;
    b->folder = folder;
    return b;
}
void PartSymbolFolderBuilderInterface::SetParentFolder(PartSymbolFolderBuilder* builder, tag_t parent) {
    kvhost::journalled::Step("PartSymbolFolderBuilder.SetParentFolder", std::to_string(parent));
    if (builder) builder->parent = parent;
}
void PartSymbolFolderBuilderInterface::SetFolderName(PartSymbolFolderBuilder* builder, const ZEV::UString* name) {
    kvhost::journalled::Step("PartSymbolFolderBuilder.SetFolderName", name ? name->str() : "(none)");
    if (!builder) return;
    builder->nameSet = true;
    builder->hasName = name != nullptr;
    builder->name = name ? name->str() : std::string();
}
MasterSymbolBuilder* CustomSymbolCollection::CreateMasterSymbolBuilder(tag_t part, tag_t symbol) {
    kvhost::journalled::Step("CustomSymbolCollection.CreateMasterSymbolBuilder",
                             std::to_string(part) + " " + std::to_string(symbol));
    if (!PartSymbolManager::Get(part)) return nullptr;
    auto* b = new MasterSymbolBuilder;
    b->part = part;
    b->symbol = symbol;
    return b;
}
void MasterSymbolBuilderInterface::SetFolderPath(MasterSymbolBuilder* builder, const ZEV::UString& path) {
    kvhost::journalled::Step("MasterSymbolBuilder.SetFolderPath", path.str());
    if (!builder) return;
    builder->folderPathSet = true;
    builder->folderPath = path.str();
}
void MasterSymbolBuilderInterface::SetOption(MasterSymbolBuilder*, const void* value) {
    kvhost::journalled::Step("MasterSymbolBuilder.SetOption", value ? "(value)" : "(none)");
}

namespace {
PartSymbolFolderCollection g_folders;
PartSymbolFolderBuilderInterface g_folderBuilder;
CustomSymbolCollection g_symbols;
MasterSymbolBuilderInterface g_symbolBuilder;
// Built-in interfaces of the annotation services: published again after each registry reset.
void Publish() {
    JAM::ClassInitializer::RegisterJournalledInterface("VQOpen.Annotations.PartSymbolFolderCollection", &g_folders);
    JAM::ClassInitializer::RegisterJournalledInterface("VQOpen.Annotations.PartSymbolFolderBuilder", &g_folderBuilder);
    JAM::ClassInitializer::RegisterJournalledInterface("VQOpen.Annotations.CustomSymbolCollection", &g_symbols);
    JAM::ClassInitializer::RegisterJournalledInterface("VQOpen.Annotations.MasterSymbolBuilder", &g_symbolBuilder);
}
const bool s_published = (Publish(), true);
}  // namespace

}  // namespace ZEV::VQOpen::Annotations

namespace kvhost::annot {

std::vector<std::string> TreeLines(tag_t part) {
    std::vector<std::string> out;
    PartSymbolManager* m = PartSymbolManager::Get(part);
    if (m && m->GetRootFolder()) Lines(m->GetRootFolder(), 0, out);
    return out;
}
void SetEventLoopContext(int context) { S().eventLoopContext = context; }
void SetPmiAppActive(bool on) { S().pmiActive = on; }
void SetSymbolEditorAlive(bool on) { S().editorAlive = on; }
void OpenSymbolEditor(const std::string& name, const std::string& path) {
    S().editorOpen = !name.empty();
    S().editor = ZEV::Annot::SymbolEditorData{};
    S().editor.name = ZEV::UString(name);
    S().editor.path = ZEV::UString(path);
}
void SetMasterSymbolItemRefused(bool refused) { S().refuseMasterItem = refused; }
void SetImportReady(bool ready) { S().importReady = ready; }
void ThrowFromNextExternalCheck() { S().throwExternal = true; }
int OpenMasterSymbolParts() { return S().openMasterParts; }
int SelectionClears() { return S().selectionClears; }
std::vector<std::string> EditedSymbols() { return S().edited; }
void Reset() {
    S() = State{};
    ZEV::VQOpen::Annotations::Publish();
}

}  // namespace kvhost::annot
