#include <kvhost/reuse/designlib.hxx>

#include <kvhost/core/callback.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/copybuffer.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/model/scene.hxx>
#include <kvhost/reuse/reusable.hxx>

#include <exception>

namespace {

namespace sc = kvhost::scene;
using kvhost::copybuffer::Copied;

struct State {
    bool loaded = false;
    std::vector<kvhost::designlib::Placement> placements;
    std::vector<std::string> calls;
    bool editWithSpecial = false;
    std::vector<TESSALOR_custom_action_fn_t> customActions;
};
State& S() {
    static auto* s = new State;
    return *s;
}

// One reusable object to make again: its name and the copies of its features.
struct Group {
    std::string name;
    std::vector<Copied> copies;
};

Copied CopyOf(const sc::Entity& e) { return {e.data.type, e.data.name, e.data.featureType}; }

// The groups of the library part: each stored reusable object with the features
// of its names; a part that stores none is one group of all its features.
std::vector<Group> GroupsOf(tag_t part, const std::string& file) {
    std::vector<Group> groups;
    std::vector<ZEV::Tooling::ReusableObject> stored;
    KRU_read_reusable_objects_info(file.c_str(), &stored);
    kvhost::gk::EnsurePartEntities(part);
    const std::vector<tag_t> features = sc::InPart(part, sc::kFeature);
    for (const auto& object : stored) {
        Group g{object.GetDescriptiveName().str(), {}};
        for (const std::string& name : object.GetObjectNames())
            for (tag_t t : features)
                if (const sc::Entity* e = sc::Find(t); e && e->data.name == name) {
                    g.copies.push_back(CopyOf(*e));
                    break;
                }
        if (!g.copies.empty()) groups.push_back(std::move(g));
    }
    if (stored.empty()) {
        Group all;
        for (tag_t t : features)
            if (const sc::Entity* e = sc::Find(t)) all.copies.push_back(CopyOf(*e));
        if (!all.copies.empty()) groups.push_back(std::move(all));
    }
    return groups;
}

class StandInDesignUtils : public TESSALORDesignUtils {
public:
    // The dialogs behind these are the design library's own: here the user is told.
    int Configuration(int button, void*, void*) override {
        S().calls.push_back("Configuration " + std::to_string(button));
        Unavailable("The reusable component configuration");
        return 0;
    }
    int EditReusableComponent(int button, void*, void*) override {
        S().calls.push_back("EditReusableComponent " + std::to_string(button));
        Unavailable("Editing a reusable component");
        return 0;
    }
    int FastenerAssembly(int button, void*, void*) override {
        S().calls.push_back("FastenerAssembly " + std::to_string(button));
        Unavailable("Fastener assembly design");
        return 0;
    }
    void EditReusableComponentByTag(tag_t occurrence) override {
        S().calls.push_back("EditByTag " + std::to_string(occurrence));
        Unavailable("Editing a reusable component");
    }
    void AddCustomActionCallback(TESSALOR_custom_action_fn_t fn) override {
        S().calls.push_back("AddCustomActionCallback");
        if (fn) S().customActions.push_back(fn);
    }
    bool AskEditWithSpecial() override { return S().editWithSpecial; }
    void SetEditWithSpecial(bool on) override {
        S().calls.push_back(std::string("SetEditWithSpecial ") + (on ? "1" : "0"));
        S().editWithSpecial = on;
    }
    bool PasteReusableObjectToPart(KRUNAV_drag_data_s*, tag_t part, tag_t occurrence, const double position[3],
                                   const char* partFile, bool interactive) override {
        kvhost::designlib::Placement call{part, occurrence, {0, 0, 0}, partFile ? partFile : "", interactive, {}};
        if (position) call.position = {position[0], position[1], position[2]};
        const bool placed = Place(call);
        S().placements.push_back(std::move(call));
        return placed;
    }
    bool FastenerAssemblyDrop(KRUNAV_drag_data_s*, tag_t, double*, tag_t) override {
        return NotAvailable("Fastener assemblies");
    }
    bool ReusableComponentDrop(KRUNAV_drag_data_s*, tag_t, double*, tag_t) override {
        return NotAvailable("Reusable components");
    }
    bool CadenasPartDrop(KRUNAV_drag_data_s*, tag_t, double*, tag_t) override { return NotAvailable("CADENAS parts"); }

private:
    static void Unavailable(const std::string& what) {
        kvhost::user::Ask("TESSALORDesignUtils", kvhost::user::Kind::Notice, "Design Library",
                          what + " is not available in this design library");
    }
    static bool NotAvailable(const std::string& what) {
        kvhost::user::Ask("TESSALORDesignUtils", kvhost::user::Kind::Notice, "Design Library",
                          what + " cannot be placed by this design library");
        return false;
    }

    static bool Place(kvhost::designlib::Placement& call) {
        namespace as = kvhost::assembly;
        if (!as::Find(call.part) || call.partFile.empty()) {
            ERROR_lprintf("Insert Reusable Object: no target part or library part\n");
            return false;
        }
        const bool wasLoaded = as::FindLoaded(call.partFile) != NULL_TAG;
        std::string error;
        const tag_t library = as::LoadPart(call.partFile, &error);
        if (!library) {
            ERROR_lprintf("Insert Reusable Object: %s\n", error.c_str());
            return false;
        }
        if (library == call.part) {
            ERROR_lprintf("Insert Reusable Object: %s is the target part itself\n", call.partFile.c_str());
            return false;
        }
        const std::vector<Group> groups = GroupsOf(library, call.partFile);
        // Closed before the mark: unloading the library part is no step the user undoes.
        if (!wasLoaded && library != CONTEXT_ask_work_part()) as::Close(library);
        bool placed = false;
        UNDO_mark_id_t mark = 0;
        const bool marked = UNDO_KV_set_mark(UNDO_visible, "Insert Reusable Object", &mark) == 0;
        for (const Group& g : groups)
            for (tag_t t : kvhost::copybuffer::PasteInto(call.part, g.copies, g.name)) {
                if (const sc::Entity* e = sc::Find(t)) call.placed.push_back(e->data.name);
                placed = true;
            }
        if (!placed && marked) UNDO_KV_delete_mark(mark);
        if (!placed) ERROR_lprintf("Insert Reusable Object: nothing placed from %s\n", call.partFile.c_str());
        return placed;
    }
};

StandInDesignUtils& Utils() {
    static StandInDesignUtils utils;
    return utils;
}

}  // namespace

namespace kvhost::designlib {

void Load() {
    S().loaded = true;
    ZEV::System::LibraryCallbackRegistrant::RegisterInterface(kLibrary, kInterfaceType,
                                                              static_cast<TESSALORDesignUtils*>(&Utils()));
}

void Unload() {
    S().loaded = false;
    ZEV::System::LibraryCallbackRegistrant::RegisterInterface(kLibrary, kInterfaceType, nullptr);
}

bool Loaded() { return S().loaded; }
std::vector<Placement> Placements() { return S().placements; }
std::vector<std::string> Calls() { return S().calls; }

void Reset() {
    Unload();
    S().placements.clear();
    S().calls.clear();
    S().editWithSpecial = false;
    S().customActions.clear();
}

}  // namespace kvhost::designlib
