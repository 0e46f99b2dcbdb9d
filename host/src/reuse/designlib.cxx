/*
 * Supplies the design library's TESSALORDesignUtils interface through a single object, which Load
 * hands to the callback registrant and Unload replaces with null. Fastener calls read the
 * configuration file afresh, edit it as XML, or add a configuration's parts to an assembly.
 * Pasting a reusable object loads the library part, copies its features into groups and pastes
 * those into the target part. Both ways of placing run under one undo mark, which is deleted again
 * when nothing was placed. Requests are logged in a shared state that Calls and Placements return
 * and Reset empties.
 */
#include <kvhost/reuse/designlib.hxx>

#include <kvhost/core/callback.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/copybuffer.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/model/scene.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/placement.hxx>
#include <kvhost/reuse/fastener.hxx>
#include <kvhost/reuse/reusable.hxx>

#include <pugixml.hpp>

#include <cstring>
#include <exception>
#include <filesystem>

namespace {

namespace sc = kvhost::scene;
using kvhost::copybuffer::Copied;

struct State {
    // Records what Load and Unload did last; the interface methods do not consult it.
    bool loaded = false;
    // One record for each PasteReusableObjectToPart call, failed ones included.
    std::vector<kvhost::designlib::Placement> placements;
    // Text log in call order, with entries such as "Configuration 3" or "SetEditWithSpecial 1".
    std::vector<std::string> calls;
    bool editWithSpecial = false;
    std::vector<TESSALOR_custom_action_fn_t> customActions;
};
State& S() {
    // Allocated on first use and not deleted, so the state stays valid for code that still runs
    // during static destruction.
    static auto* s = new State;
    return *s;
}

// One reusable object to make again: its name and the copies of its features.
struct Group {
    // Empty for the single group made from a part that stores no reusable objects.
    std::string name;
    std::vector<Copied> copies;
};

// Groups are pasted after the library part may have been closed, so a copy must not depend on the
// entity it came from.
Copied CopyOf(const sc::Entity& e) { return {e.data.type, e.data.name, e.data.featureType}; }

// The groups of the library part: each stored reusable object with the features
// of its names; a part that stores none is one group of all its features.
std::vector<Group> GroupsOf(tag_t part, const std::string& file) {
    std::vector<Group> groups;
    std::vector<ZEV::Tooling::ReusableObject> stored;
    // Reads the stored objects from the file, while the features below come from the loaded part;
    // the two are matched by name only.
    KRU_read_reusable_objects_info(file.c_str(), &stored);
    kvhost::gk::EnsurePartEntities(part);
    const std::vector<tag_t> features = sc::InPart(part, sc::kFeature);
    for (const auto& object : stored) {
        Group g{object.GetDescriptiveName().str(), {}};
        // The first feature with a given name wins, and names without a feature are skipped.
        // Copies follow the order of the stored names: names A, B, C with features C, A give
        // copies A, C.
        for (const std::string& name : object.GetObjectNames())
            for (tag_t t : features)
                if (const sc::Entity* e = sc::Find(t); e && e->data.name == name) {
                    g.copies.push_back(CopyOf(*e));
                    break;
                }
        if (!g.copies.empty()) groups.push_back(std::move(g));
    }
    // Tests stored, not groups: a part whose stored objects match none of its features yields no
    // groups instead of falling back to all its features.
    if (stored.empty()) {
        Group all;
        for (tag_t t : features)
            if (const sc::Entity* e = sc::Find(t)) all.copies.push_back(CopyOf(*e));
        if (!all.copies.empty()) groups.push_back(std::move(all));
    }
    return groups;
}

// The configuration of that name (ignoring case); null when none.
const ZEV::Tooling::IFastenerConfiguration* FindConfiguration(const ZEV::Tooling::IFastenerConfigurationFileData& data,
                                                              const ZEV::UString& name) {
    // Null entries and empty names are passed over, so an empty name finds nothing. With
    // duplicates the first in file order is returned. The caller keeps data alive while it uses
    // the result.
    for (int i = 0; i < data.GetCount(); ++i)
        if (const auto* c = data.GetConfiguration(i);
            c && !c->GetName().empty() && STR_compare_i(c->GetName().c_str(), name.c_str()) == 0)
            return c;
    return nullptr;
}

// Edits the configuration file: false (logged, file unchanged) when it cannot be read or written.
template <class Edit>
bool EditFile(Edit edit) {
    // The edit callback gets the root node and returns whether to save. Its false makes this
    // function return false too, without a log entry.
    const std::string file = KRU_get_fastener_configuration_file().str();
    pugi::xml_document doc;
    // A missing file is no error: editing starts from an empty root, and the save creates the
    // file.
    if (CFI_is_file(file.c_str())) {
        const pugi::xml_parse_result r = doc.load_file(file.c_str(), pugi::parse_default & ~pugi::parse_doctype);
        // Well-formed XML with another root element is refused as well, so a foreign file is not
        // overwritten.
        if (!r || !doc.child("FastenerConfigurations")) {
            ERROR_lprintf("%s: not a fastener configuration file\n", file.c_str());
            return false;
        }
    } else {
        doc.append_child("FastenerConfigurations");
    }
    // The edit works on the tree in memory, so refusing here leaves the disk untouched.
    if (!edit(doc.child("FastenerConfigurations"))) return false;
    // Written next to the target and then renamed over it, so the old file stays complete until
    // the new one is fully saved.
    const std::string temporary = file + ".tmp";
    std::error_code ec;
    // The comma expression performs the rename and then tests ec, so the condition is true on
    // failure. After a failed save the rename is not attempted.
    if (!doc.save_file(temporary.c_str(), "  ") || (std::filesystem::rename(temporary, file, ec), ec)) {
        std::filesystem::remove(temporary, ec);
        ERROR_lprintf("%s: cannot be written\n", file.c_str());
        return false;
    }
    return true;
}

// New, add and delete share a result convention: -2 when something was changed, -1 when it was
// cancelled, refused or failed.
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
        // A null callback is logged but not stored; the same function added twice is stored twice.
        if (fn) S().customActions.push_back(fn);
    }
    bool AskEditWithSpecial() override { return S().editWithSpecial; }
    void SetEditWithSpecial(bool on) override {
        S().calls.push_back(std::string("SetEditWithSpecial ") + (on ? "1" : "0"));
        S().editWithSpecial = on;
    }
    std::shared_ptr<ZEV::Tooling::IFastenerConfigurationFileData> GetFastenerConfigurationData() override {
        // Nothing is kept here between calls, so a lookup after a new or deleted configuration
        // works from the file as last written.
        return ZEV::Tooling::ReadFastenerConfigurationFile(KRU_get_fastener_configuration_file().str());
    }
    // The user names the new configuration; it starts without parts.
    int NewFastenerConfiguration(ZEV::OM::Object*) override {
        S().calls.push_back("new");
        const kvhost::user::Answer a = kvhost::user::Ask("NewFastenerConfiguration", kvhost::user::Kind::Input,
                                                         "New Fastener Configuration", "Name");
        if (!a.answered || a.value.empty() || a.value == "cancel") return -1;
        // Names must be unique without regard to case, because lookups ignore it and stop at the
        // first match: with "M8" present, "m8" is refused.
        if (FindConfiguration(*GetFastenerConfigurationData(), ZEV::UString(a.value))) {
            kvhost::user::Ask("TESSALORDesignUtils", kvhost::user::Kind::Notice, "Design Library",
                              "A fastener configuration named " + a.value + " exists already");
            return -1;
        }
        const bool written = EditFile([&](pugi::xml_node root) {
            root.append_child("Configuration").append_attribute("Name") = a.value.c_str();
            return true;
        });
        return written ? -2 : -1;
    }
    int EditFastenerConfiguration(const ZEV::UString& name, ZEV::OM::Object*) override {
        S().calls.push_back("edit " + name.str());
        const kvhost::user::Answer a = kvhost::user::Ask("EditFastenerConfiguration", kvhost::user::Kind::Dialog,
                                                         "Edit Fastener Configuration", name.str());
        return kvhost::user::ButtonCode(a.value);
    }
    int AddFastenerAssembly(const ZEV::UString& name, ZEV::OM::Object*) override {
        S().calls.push_back("add " + name.str());
        const double origin[3] = {0, 0, 0};
        // Shares the path of a drop, with the work part as target and its origin as position.
        // PlaceFastener tells the user when there is no work part.
        return PlaceFastener(name, origin, CONTEXT_ask_work_part()) ? -2 : -1;
    }
    int FastenerConfigurationCommand(const ZEV::UString& name, ZEV::OM::Object*) override {
        S().calls.push_back("command " + name.str());
        return -1;
    }
    // The user confirms; the configurations named go from the file.
    int DeleteFastenerConfigurations(std::vector<FastenerItem> items) override {
        // Joined as "A,B", for both the log entry and the question.
        std::string names;
        for (const FastenerItem& i : items) names += (names.empty() ? "" : ",") + i.name.str();
        S().calls.push_back("delete " + names);
        if (items.empty()) return -1;
        const kvhost::user::Answer a = kvhost::user::Ask("DeleteFastenerConfiguration", kvhost::user::Kind::Question,
                                                         "Delete", "Delete " + names + "?", {"yes", "no"});
        // An answer whose code is not -2 leaves the file alone.
        if (kvhost::user::ButtonCode(a.value) != -2) return -1;
        bool removed = false;
        const bool written = EditFile([&](pugi::xml_node root) {
            for (const FastenerItem& i : items)
                for (pugi::xml_node c = root.child("Configuration"); c; c = c.next_sibling("Configuration"))
                    if (STR_compare_i(c.attribute("Name").as_string(), i.name.c_str()) == 0) {
                        // The loop must end here, since its next step would read the sibling of a
                        // removed node. Each item therefore removes at most one entry.
                        root.remove_child(c);
                        removed = true;
                        break;
                    }
            // When no name matched, false keeps EditFile from rewriting an unchanged file.
            return removed;
        });
        return written && removed ? -2 : -1;
    }
    // The family instances the components use must come from that template.
    bool CheckReplaceFamilyTemplate(const ZEV::UString& templateName, std::vector<tag_t> components) override {
        S().calls.push_back("family " + templateName.str() + " " + std::to_string(components.size()));
        // An empty selection fails the check instead of passing for lack of a counterexample.
        if (components.empty() || templateName.empty()) return false;
        for (tag_t c : components) {
            auto* instance = ZEV::OM::TagToTypedPointer<kvhost::assembly::ComponentInstance>(c);
            std::string templateFile;
            // The tests run in this order because the later ones need a valid instance and its
            // template path. Only the file's stem is compared: "lib/Bolt.prt" matches the template
            // name "bolt". One component that fails decides the whole result.
            if (!instance || !PART_is_family_instance(instance->part) ||
                PART_ask_member_template_info(instance->part, &templateFile) != 0 ||
                STR_compare_i(std::filesystem::path(templateFile).stem().c_str(), templateName.c_str()) != 0)
                return false;
        }
        return true;
    }
    bool PasteReusableObjectToPart(KRUNAV_drag_data_s*, tag_t part, tag_t occurrence, const double position[3],
                                   const char* partFile, bool interactive) override {
        // A null file name is recorded as empty, which Place refuses; a null position is recorded
        // as the origin.
        kvhost::designlib::Placement call{part, occurrence, {0, 0, 0}, partFile ? partFile : "", interactive, {}};
        if (position) call.position = {position[0], position[1], position[2]};
        const bool placed = Place(call);
        // Stored after Place, which fills in the names of the placed features, and stored whether
        // or not it succeeded.
        S().placements.push_back(std::move(call));
        return placed;
    }
    // The record's first field names the configuration.
    bool FastenerAssemblyDrop(KRUNAV_drag_data_s* record, tag_t, double* position, tag_t targetPart) override {
        constexpr std::size_t kNameField = 3469;
        const char* field = reinterpret_cast<const char*>(record);
        // strnlen stops at the terminator or at the end of the field, so a name that fills the
        // field completely is still read within it. A null record gives an empty name, which
        // matches no configuration.
        const std::string name = field ? std::string(field, strnlen(field, kNameField)) : std::string();
        S().calls.push_back("drop " + name);
        const double origin[3] = {0, 0, 0};
        return PlaceFastener(ZEV::UString(name), position ? position : origin, targetPart);
    }
    bool ReusableComponentDrop(KRUNAV_drag_data_s*, tag_t, double*, tag_t) override {
        return NotAvailable("Reusable components");
    }
    bool CadenasPartDrop(KRUNAV_drag_data_s*, tag_t, double*, tag_t) override { return NotAvailable("CADENAS parts"); }

private:
    // The configuration's parts (main fastener, top stack, bottom stack) become
    // components of part at position, under one undo mark.
    bool PlaceFastener(const ZEV::UString& name, const double position[3], tag_t part) {
        // Held until the function returns, because the configuration and its components are
        // reached through it.
        const auto data = GetFastenerConfigurationData();
        const ZEV::Tooling::IFastenerConfiguration* c = data ? FindConfiguration(*data, name) : nullptr;
        if (!c || !kvhost::assembly::Find(part)) {
            kvhost::user::Ask("TESSALORDesignUtils", kvhost::user::Kind::Notice, "Design Library",
                              c ? "No work part to add the fastener assembly to"
                                : "No fastener configuration named " + name.str());
            return false;
        }
        const ZEV::UString library = KRUNAV_ask_fastener_lib();
        // All parts are resolved before the first is added, so one missing part ends the call with
        // the assembly unchanged.
        std::vector<tag_t> parts;
        for (const auto& list : {c->GetMainComponents(), c->GetTopComponents(), c->GetBottomComponents()})
            for (const ZEV::Tooling::IFastenerComponent* component : list) {
                const std::string file = KRU_get_path_from_relative_path(library, component->GetPartPath()).str();
                // A component without a path counts as not found, even though the path built from
                // the library folder may not be empty.
                const tag_t p = component->GetPartPath().empty() ? NULL_TAG : KRU_ask_part_of_filename(file.c_str());
                if (!p) {
                    kvhost::user::Ask("TESSALORDesignUtils", kvhost::user::Kind::Notice, "Design Library",
                                      "Part " + component->GetName().str() + " of " + name.str() + " not found");
                    return false;
                }
                parts.push_back(p);
            }
        // A configuration just made by NewFastenerConfiguration has no parts and ends here, before
        // an undo mark is set and without a notice.
        if (parts.empty()) return false;
        UNDO_mark_id_t mark = 0;
        const bool marked = UNDO_KV_set_mark(UNDO_visible, "Add Fastener Assembly", &mark) == 0;
        bool added = false;
        // The call stands left of the || so that it runs for each part; the other way round, the
        // first success would skip the rest. One success is enough for true: if the second of
        // three parts fails, the result is still true.
        for (tag_t p : parts)
            added = KRU_add_member_to_assembly(p, part, position, nullptr, "", "", -1) != NULL_TAG || added;
        // Avoids an undo step that does nothing. The id is used only if setting the mark
        // succeeded; a failed mark does not stop the placing.
        if (!added && marked) UNDO_KV_delete_mark(mark);
        return added;
    }

    static void Unavailable(const std::string& what) {
        kvhost::user::Ask("TESSALORDesignUtils", kvhost::user::Kind::Notice, "Design Library",
                          what + " is not available in this design library");
    }
    // Returns false so that a drop method can tell the user and refuse in one statement.
    static bool NotAvailable(const std::string& what) {
        kvhost::user::Ask("TESSALORDesignUtils", kvhost::user::Kind::Notice, "Design Library",
                          what + " cannot be placed by this design library");
        return false;
    }

    // Takes the record by reference because it appends the names of the placed features to
    // call.placed.
    static bool Place(kvhost::designlib::Placement& call) {
        namespace as = kvhost::assembly;
        if (!as::Find(call.part) || call.partFile.empty()) {
            ERROR_lprintf("Insert Reusable Object: no target part or library part\n");
            return false;
        }
        // Must be asked before LoadPart, after which the part is loaded in either case. A part
        // that was already open stays open.
        const bool wasLoaded = as::FindLoaded(call.partFile) != NULL_TAG;
        std::string error;
        const tag_t library = as::LoadPart(call.partFile, &error);
        if (!library) {
            ERROR_lprintf("Insert Reusable Object: %s\n", error.c_str());
            return false;
        }
        // Compared by tag, which is known only once the part is loaded.
        if (library == call.part) {
            ERROR_lprintf("Insert Reusable Object: %s is the target part itself\n", call.partFile.c_str());
            return false;
        }
        // The features have to be copied while the library part is still open.
        const std::vector<Group> groups = GroupsOf(library, call.partFile);
        // Closed before the mark: unloading the library part is no step the user undoes.
        if (!wasLoaded && library != CONTEXT_ask_work_part()) as::Close(library);
        bool placed = false;
        UNDO_mark_id_t mark = 0;
        const bool marked = UNDO_KV_set_mark(UNDO_visible, "Insert Reusable Object", &mark) == 0;
        // A group that yields nothing does not stop the ones after it; a single pasted tag makes
        // the whole call succeed.
        for (const Group& g : groups)
            for (tag_t t : kvhost::copybuffer::PasteInto(call.part, g.copies, g.name)) {
                // A tag without a scene entity still counts as placed, but adds no name.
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

// Leaves the log, the placements and the settings as they are, so they can still be read after
// unloading.
void Unload() {
    S().loaded = false;
    ZEV::System::LibraryCallbackRegistrant::RegisterInterface(kLibrary, kInterfaceType, nullptr);
}

bool Loaded() { return S().loaded; }
// Returned by value, as is the call log, so a list already fetched is not changed by later calls
// or by Reset.
std::vector<Placement> Placements() { return S().placements; }
std::vector<std::string> Calls() { return S().calls; }

// Also unregisters the interface, so Load must be called again before the next use.
void Reset() {
    Unload();
    S().placements.clear();
    S().calls.clear();
    S().editWithSpecial = false;
    S().customActions.clear();
}

}  // namespace kvhost::designlib
