#include <kvhost/model/assembly.hxx>
#include <kvhost/model/assyoptions.hxx>

#include <kvhost/model/copybuffer.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/model/partcontext.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/ui/journal.hxx>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace kvhost::assembly {

int LoadedPart::ThisClassId = 0;
int ComponentInstance::ThisClassId = 0;

namespace {
using kvhost::om::CreateHostObject;
using kvhost::om::HostObjectSize;
using kvhost::om::RegisterHostClass;
[[maybe_unused]] ZEV::OM::ClassRegistrant* const s_registrants[] = {
    RegisterHostClass("ZEV::PART_part", "ZEV::OM::TaggedObject", &LoadedPart::ThisClassId,
                      CreateHostObject<LoadedPart>, HostObjectSize<LoadedPart>),
    RegisterHostClass("ZEV::ASSY_instance", "ZEV::OM::TaggedObject", &ComponentInstance::ThisClassId,
                      CreateHostObject<ComponentInstance>, HostObjectSize<ComponentInstance>),
};

std::vector<tag_t> g_loaded;
std::set<std::string> g_refusedLoads;   // files whose next load fails (tests)

struct ServerPart {
    std::string number, revision, file;
};
std::map<std::string, ServerPart> g_server;   // "<number>/<revision>" -> part

const ServerPart* FindServerPart(const std::string& name) {
    auto it = g_server.find(name);
    return it == g_server.end() ? nullptr : &it->second;
}

struct ComponentState {
    std::vector<kvhost::part::Component> components;
    std::vector<tag_t> instances;
    std::vector<kvhost::part::Feature> features;
    // The 2D layout members (kvhost/model/layout2d.hxx) undo with the part.
    nlohmann::ordered_json layout2d;
};

constexpr const char* kLayout2dMembers[] = {"components2d", "drawing", "loadedComponents2d"};

nlohmann::ordered_json Layout2dMembers(const kvhost::part::PartFile& data) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const char* m : kLayout2dMembers)
        if (data.extra.contains(m)) out[m] = data.extra[m];
    return out;
}

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

std::string Absolute(const std::string& file) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(file), ec);
    return (ec ? fs::path(file) : p).lexically_normal().string();
}

void MakeWork(tag_t part) { kvhost::partcontext::ChangeActiveParts(part, part); }

tag_t Load(const std::string& file, std::vector<std::string>& loading, std::string* error);

// Loads the components' files of a part being loaded from path, depth first.
bool LoadComponents(const std::string& path, const kvhost::part::PartFile& data, std::vector<std::string>& loading,
                    std::vector<tag_t>* children, std::string* error, const std::string& label) {
    // A partial load leaves the components' parts unloaded (their instances use part 0).
    if (!LoadsComponents()) {
        children->assign(data.components.size(), NULL_TAG);
        return true;
    }
    loading.push_back(path);
    for (const auto& c : data.components) {
        fs::path child(c.part);
        if (child.is_relative()) child = fs::path(path).parent_path() / child;
        std::string childError;
        tag_t t = Load(child.string(), loading, &childError);
        if (!t) {
            loading.pop_back();
            SetError(error, label + ": component '" + c.name + "': " + childError);
            return false;
        }
        children->push_back(t);
    }
    loading.pop_back();
    return true;
}

LoadedPart* AddLoaded(const std::string& path, std::string name, kvhost::part::PartFile data,
                      const std::vector<tag_t>& children) {
    // Loading belongs to the session, not to the undo history: no undo unloads a part.
    kvhost::om::OutsideUndo outside;
    auto* part = kvhost::om::Create<LoadedPart>();
    part->file = path;
    part->name = std::move(name);
    part->data = std::move(data);
    for (tag_t child : children) {
        auto* inst = kvhost::om::Create<ComponentInstance>();
        inst->parent = part->Tag();
        inst->part = child;
        part->instances.push_back(inst->Tag());
    }
    g_loaded.push_back(part->Tag());
    return part;
}

// Loads one file and then, depth first, its components' files. `loading` holds the
// files on the way down so a file naming itself through its components stops.
tag_t Load(const std::string& file, std::vector<std::string>& loading, std::string* error) {
    const std::string path = Absolute(file);
    if (tag_t t = FindLoaded(path)) return t;
    if (std::find(loading.begin(), loading.end(), path) != loading.end()) {
        SetError(error, path + ": the part holds itself through its components");
        return NULL_TAG;
    }
    if (g_refusedLoads.erase(path)) {
        SetError(error, path + ": the part could not be loaded");
        return NULL_TAG;
    }
    kvhost::part::PartFile data;
    if (!kvhost::part::Read(path, &data, error)) return NULL_TAG;
    std::vector<tag_t> children;
    if (!LoadComponents(path, data, loading, &children, error, path)) return NULL_TAG;
    return AddLoaded(path, fs::path(path).stem().string(), std::move(data), children)->Tag();
}

// A revision of a managed part is loaded once; its components come from files.
tag_t LoadServerPart(const ServerPart& server, std::string* error) {
    for (tag_t t : g_loaded)
        if (const LoadedPart* p = Find(t); p && p->number == server.number && p->revision == server.revision)
            return t;
    const std::string path = Absolute(server.file);
    kvhost::part::PartFile data;
    if (!kvhost::part::Read(path, &data, error)) return NULL_TAG;
    std::vector<std::string> loading;
    std::vector<tag_t> children;
    if (!LoadComponents(path, data, loading, &children, error, server.number + "/" + server.revision))
        return NULL_TAG;
    LoadedPart* part = AddLoaded(path, server.number, std::move(data), children);
    part->number = server.number;
    part->revision = server.revision;
    return part->Tag();
}

}  // namespace

// Whether `holder` is `part` or uses it somewhere below.
bool Holds(tag_t holder, tag_t part) {
    if (holder == part) return true;
    const LoadedPart* p = Find(holder);
    if (!p) return false;
    for (tag_t i : p->instances) {
        auto* inst = ZEV::OM::TagToTypedPointer<ComponentInstance>(i);
        if (inst && Holds(inst->part, part)) return true;
    }
    return false;
}

void* LoadedPart::om_save_state() const {
    return kvhost::om::NewBackupState<ComponentState>(
        ComponentState{data.components, instances, data.features, Layout2dMembers(data)});
}
void LoadedPart::om_restore_state(const void* state) {
    const auto* s = static_cast<const ComponentState*>(state);
    data.components = s->components;
    instances = s->instances;
    data.features = s->features;
    for (const char* m : kLayout2dMembers) {
        if (s->layout2d.contains(m))
            data.extra[m] = s->layout2d[m];
        else
            data.extra.erase(m);
    }
}
void LoadedPart::om_free_state(void* state) const { kvhost::om::DestroyBackupState<ComponentState>(state); }
void LoadedPart::om_describe(std::string& out) const {
    auto numbers = [&](const auto& v) {
        for (double d : v) out += std::to_string(d) + ",";
    };
    for (std::size_t i = 0; i < data.components.size(); ++i) {
        const auto& c = data.components[i];
        out += " component=" + c.name + "|" + c.part + "|";
        numbers(c.position);
        out += "|";
        numbers(c.orientation);
        out += "|" + std::to_string(i < instances.size() ? instances[i] : NULL_TAG);
    }
    for (const auto& f : data.features) {
        out += " feature=" + f.name + "|" + f.type;
        for (const auto& b : f.bodies) out += "|" + b;
    }
    if (const nlohmann::ordered_json layout = Layout2dMembers(data); !layout.empty()) out += " layout2d=" + layout.dump();
}
void ComponentInstance::om_describe(std::string& out) const {
    out += " parent=" + std::to_string(parent) + " part=" + std::to_string(part);
}

std::string PartsFolder() { return (fs::path(kvhost::settings::HomeDir()) / "parts").string(); }

tag_t NewPart(const std::string& name, const std::string& folder, std::string* error) {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        SetError(error, "not a part name: '" + name + "'");
        return NULL_TAG;
    }
    const fs::path dir = folder.empty() ? fs::path(PartsFolder()) : fs::path(folder);
    std::error_code ec;
    fs::create_directories(dir, ec);
    const std::string file = Absolute((dir / (name + ".prt")).string());
    if (fs::exists(file, ec)) {
        SetError(error, file + ": the part file already exists");
        return NULL_TAG;
    }
    if (!kvhost::part::Write(file, kvhost::part::PartFile{}, error)) return NULL_TAG;
    tag_t t = LoadPart(file, error);
    if (t) MakeWork(t);
    return t;
}

tag_t LoadPart(const std::string& file, std::string* error) {
    if (const ServerPart* server = FindServerPart(file)) return LoadServerPart(*server, error);
    std::vector<std::string> loading;
    return Load(file, loading, error);
}

tag_t OpenPart(const std::string& file, std::string* error) {
    tag_t t = LoadPart(file, error);
    if (t) MakeWork(t);
    return t;
}

LoadedPart* Find(tag_t part) { return ZEV::OM::TagToTypedPointer<LoadedPart>(part); }

tag_t FindLoaded(const std::string& file) {
    const std::string path = Absolute(file);
    for (tag_t t : g_loaded)
        if (const LoadedPart* p = Find(t); p && p->file == path && p->number.empty()) return t;
    return NULL_TAG;
}

bool Save(tag_t part, std::string* error) {
    const LoadedPart* p = Find(part);
    if (!p) {
        SetError(error, "not a loaded part");
        return false;
    }
    // The copy-paste objects made or taken away since the part was loaded go with it.
    kvhost::part::PartFile data = p->data;
    kvhost::copybuffer::Stored(part, &data.copyPasteObjects);
    return kvhost::part::Write(p->file, data, error);
}

bool Close(tag_t part) {
    LoadedPart* p = Find(part);
    if (!p) return false;
    // As loading, closing is not undone; the marks forget what they kept of the part.
    kvhost::om::OutsideUndo outside;
    for (tag_t i : p->instances) ZEV::OM::OM_delete_object(i);
    // Its model entities and copy-paste objects are the part's: they go with it.
    kvhost::copybuffer::ForgetPart(part);
    kvhost::gk::ForgetPart(part);
    g_loaded.erase(std::remove(g_loaded.begin(), g_loaded.end(), part), g_loaded.end());
    ZEV::OM::OM_delete_object(p);
    if (CONTEXT_ask_work_part() == part) kvhost::partcontext::ChangeActiveParts(NULL_TAG, NULL_TAG);
    return true;
}

std::vector<ComponentInfo> Components(tag_t part) {
    std::vector<ComponentInfo> out;
    const LoadedPart* p = Find(part);
    if (!p) return out;
    for (std::size_t i = 0; i < p->data.components.size(); ++i) {
        const auto& c = p->data.components[i];
        ComponentInfo info{c.name, c.part, NULL_TAG, NULL_TAG, c.position, c.orientation};
        if (i < p->instances.size()) {
            info.instance = p->instances[i];
            auto* inst = ZEV::OM::TagToTypedPointer<ComponentInstance>(info.instance);
            if (inst && Find(inst->part)) info.part = inst->part;   // 0 once that part is closed
        }
        out.push_back(std::move(info));
    }
    return out;
}

std::vector<tag_t> LoadedParts() {
    std::vector<tag_t> out;
    for (tag_t t : g_loaded)
        if (Find(t)) out.push_back(t);
    return out;
}

bool SetSubset(tag_t part, bool subset) {
    LoadedPart* p = Find(part);
    if (!p) return false;
    p->subset = subset;
    return true;
}

void Reset() {
    for (tag_t t : std::vector<tag_t>(g_loaded)) {
        if (LoadedPart* p = Find(t)) {
            for (tag_t i : p->instances) ZEV::OM::OM_delete_object(i);
            ZEV::OM::OM_delete_object(p);
        }
    }
    g_loaded.clear();
    g_server.clear();
    g_refusedLoads.clear();
    ResetOptions();
}

void RefuseNextLoad(const std::string& file) { g_refusedLoads.insert(Absolute(file)); }

void AddServerPart(const std::string& number, const std::string& revision, const std::string& file) {
    g_server[number + "/" + revision] = ServerPart{number, revision, file};
}

std::string ServerPartFile(const std::string& name) {
    const ServerPart* p = FindServerPart(name);
    return p ? p->file : std::string();
}

std::vector<std::string> ServerRevisions(const std::string& number) {
    std::vector<std::string> out;
    for (const auto& [name, part] : g_server)
        if (part.number == number) out.push_back(part.revision);
    return out;
}

}  // namespace kvhost::assembly

tag_t CONTEXT_ask_work_part() {
    tag_t t = ZEV::Part::Context::GetActiveWorkPartTag();
    return kvhost::assembly::Find(t) ? t : NULL_TAG;
}

tag_t PART_ask_occ_part_of_part(tag_t part) { return kvhost::assembly::Find(part) ? part : NULL_TAG; }

bool OCC_is_occ_part_or_revision_descendant(tag_t descendant, tag_t ancestor) {
    return kvhost::assembly::Find(descendant) && kvhost::assembly::Find(ancestor) &&
           kvhost::assembly::Holds(ancestor, descendant);
}

bool KRU_is_work_part_subset() {
    const kvhost::assembly::LoadedPart* p = kvhost::assembly::Find(CONTEXT_ask_work_part());
    return p && p->subset;
}

tag_t CONTEXT_ask_work_occurrence() {
    const tag_t root = ZEV::Part::Context::GetActiveRootPartTag();
    const tag_t work = CONTEXT_ask_work_part();
    if (!root || !work || root == work) return NULL_TAG;
    for (const auto& c : kvhost::assembly::Components(root))
        if (c.part == work) return c.instance;
    return NULL_TAG;
}

tag_t KRU_ask_part_of_filename(const char* fileName) {
    if (!fileName || !*fileName) return NULL_TAG;
    return kvhost::assembly::LoadPart(fileName, nullptr);
}

tag_t KRU_add_member_to_assembly(tag_t part, tag_t targetPart, const double origin[3], const double matrix[9],
                                 const char* /*refset*/, const char* /*layerName*/, int /*layer*/) {
    using namespace kvhost::assembly;
    LoadedPart* target = Find(targetPart);
    const LoadedPart* child = Find(part);
    if (!target || !child || Holds(part, targetPart)) return NULL_TAG;
    kvhost::part::Component c;
    c.part = fs::path(child->file).parent_path() == fs::path(target->file).parent_path()
                 ? fs::path(child->file).filename().string()
                 : child->file;
    // Names are unique among the parent's components: NAME, NAME_2, ...
    auto taken = [&](const std::string& n) {
        return std::any_of(target->data.components.begin(), target->data.components.end(),
                           [&](const kvhost::part::Component& k) { return k.name == n; });
    };
    c.name = child->name;
    for (int n = 2; taken(c.name); ++n) c.name = child->name + "_" + std::to_string(n);
    if (origin) c.position = {origin[0], origin[1], origin[2]};
    if (matrix) std::copy(matrix, matrix + 9, c.orientation.begin());
    ZEV::OM::OM__log(target);
    auto* inst = kvhost::om::Create<ComponentInstance>();
    inst->parent = targetPart;
    inst->part = part;
    // The journal records the step as the user made it: the part file by its path,
    // the work part as the target unless another was given.
    kvhost::journal::Step step{"add_component",
                               {{"", child->file}, {"", c.position[0]}, {"", c.position[1]}, {"", c.position[2]}}};
    if (c.orientation != std::array<double, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1})
        step.arguments.push_back({"orientation", std::vector<double>(c.orientation.begin(), c.orientation.end())});
    if (targetPart != CONTEXT_ask_work_part()) step.arguments.push_back({"into", target->file});
    target->data.components.push_back(std::move(c));
    target->instances.push_back(inst->Tag());
    kvhost::journal::Record(step);
    return inst->Tag();
}

// ---- loaded state by name ----------------------------------------------------------

namespace {
using kvhost::assembly::LoadedPart;

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The loaded parts of a name; exactly: only the revision or file the name names.
std::vector<tag_t> LoadedOfName(const char* name, bool exactly) {
    std::vector<tag_t> out;
    if (!name || !*name) return out;
    const std::string text(name);
    const kvhost::assembly::ServerPart* server = kvhost::assembly::FindServerPart(text);
    const std::string file = Lower(KRU_remove_relative_path(name).str());
    const std::string stem = Lower(fs::path(text).stem().string());
    for (tag_t t : kvhost::assembly::LoadedParts()) {
        const LoadedPart* p = kvhost::assembly::Find(t);
        bool match;
        if (server)
            match = p->number == server->number && (!exactly || p->revision == server->revision);
        else
            match = p->number.empty() && (exactly ? Lower(p->file) == file : Lower(p->name) == stem);
        if (match) out.push_back(t);
    }
    return out;
}
}  // namespace

bool PART_is_part_loaded(const char* name) { return !LoadedOfName(name, false).empty(); }

bool PART_is_exact_part_loaded(const char* name) { return !LoadedOfName(name, true).empty(); }

tag_t PART_find_loaded_part_of_name(const char* name) {
    const std::vector<tag_t> exact = LoadedOfName(name, true);
    if (!exact.empty()) return exact.front();
    const std::vector<tag_t> any = LoadedOfName(name, false);
    return any.empty() ? NULL_TAG : any.front();
}

ZEV::UString PART_ask_filename_of_part(tag_t part) {
    const LoadedPart* p = kvhost::assembly::Find(part);
    return p ? ZEV::UString(p->file) : ZEV::UString();
}

ZEV::UString PART_ask_display_name(tag_t part) {
    const LoadedPart* p = kvhost::assembly::Find(part);
    if (!p) return {};
    if (!p->number.empty()) return ZEV::UString(p->number + "/" + p->revision);
    return ZEV::UString(fs::path(p->file).filename().string());
}

int PART_ask_units(tag_t part) {
    const LoadedPart* p = kvhost::assembly::Find(part);
    return p ? kvhost::part::UnitCode(p->data.units) : -1;
}

ZEV::UString KRU_remove_relative_path(const char* path) {
    if (!path || !*path) return {};
    return ZEV::UString(fs::path(path).lexically_normal().string());
}

bool PART_has_a_part_type(const char* path) {
    int type = CFI_TYPE_UNKNOWN;
    return path && *path && CFI_get_file_type(path, &type) == 0 && type == CFI_TYPE_PART;
}

int UI_ASSY_open_display_part(const char* name) {
    std::string error;
    if (name && *name && kvhost::assembly::OpenPart(name, &error)) return 0;
    ERROR_lprintf("Open part %s: %s\n", name ? name : "(null)", error.empty() ? "no part name" : error.c_str());
    return 1;
}

ZEV::UString KVMGR_decode_cli_part_file(const char* name) { return KRU_DX_decode_cli_part_file(name); }

int KVMGR_check_file_existence(const char* name) {
    return name && kvhost::assembly::FindServerPart(name) ? 0 : 1;
}

bool KVMGR__is_file_string(const char* name) {
    return name && *name && (KVMGR_check_file_existence(name) == 0 || CFI_ask_file_exist(name) == 0);
}
