#include <kvhost/model/assyui.hxx>

#include <kvhost/core/callback.hxx>

#include <kvhost/model/assembly.hxx>
#include <kvhost/model/copybuffer.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/model/partcontext.hxx>
#include <kvhost/model/scene.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/user.hxx>

#include <set>

namespace sc = kvhost::scene;
namespace as = kvhost::assembly;

namespace {
struct State {
    bool unsafe = false;
    std::set<tag_t> enforce, augmented, reflected;
    bool shapeDe = false, reuseDe = false;
    std::string dialogClass;
    std::string prompt;
    bool working = false;
    std::vector<tag_t> fullyLoaded;
    std::vector<std::string> notifications;
    std::vector<kvhost::assyui::Client> clients;
    int routingDrops = 0;
};
State& S() {
    static auto* s = new State;
    return *s;
}
as::ComponentInstance* Instance(tag_t tag) { return ZEV::OM::TagToTypedPointer<as::ComponentInstance>(tag); }
}  // namespace

bool UI_PAL_is_safe_to_add_component(const char*) {
    const tag_t work = CONTEXT_ask_work_part();
    return work != NULL_TAG && !S().unsafe && !PART_part::IsAugmentedData(work);
}

bool UI_ASSY_parent_part_is_enforce_piece_part(tag_t part, const char* title) {
    if (!S().enforce.count(part)) return false;
    UI_error_box(title ? title : "", "The parent part enforces piece parts: no component can be added");
    return true;
}

bool PART_part::IsAugmentedData(tag_t part) { return part != NULL_TAG && S().augmented.count(part) != 0; }
bool KRU_is_work_part_shape_de() { return CONTEXT_ask_work_part() != NULL_TAG && S().shapeDe; }
bool KRU_is_work_part_reuse_de() { return CONTEXT_ask_work_part() != NULL_TAG && S().reuseDe; }
bool KRUNAV_IsAssembliesApplicationOn() {
    const MB_menubar_s* bar = MB_ask_main_menubar();
    return !bar || MB_ask_toggle_state(bar, 12312);
}

bool OCC_is_occurrence(tag_t object) {
    const sc::Entity* e = sc::Find(object);
    return (e && e->data.prototype != NULL_TAG) || Instance(object) != nullptr;
}
tag_t OCC_ask_prototype(tag_t object) { return sc::Prototype(object); }
tag_t OCC_ask_part_occurrence(tag_t object) {
    const sc::Entity* e = sc::Find(object);
    return e && e->data.prototype != NULL_TAG ? e->data.instance : NULL_TAG;
}
tag_t OCC_ask_parent_part_occ(tag_t partOcc) {
    const as::ComponentInstance* inst = Instance(partOcc);
    if (!inst) return NULL_TAG;
    if (inst->parent == ASSY_ask_root_part_occ()) return inst->parent;
    // A parent part used through a component: that component is the parent occurrence.
    for (tag_t p : as::LoadedParts())
        for (const auto& c : as::Components(p))
            if (c.part == inst->parent && c.instance != NULL_TAG) return c.instance;
    return inst->parent;
}
tag_t OCC_ask_part_of_part_occ(tag_t partOcc) {
    const as::ComponentInstance* inst = Instance(partOcc);
    return inst ? inst->part : (as::Find(partOcc) ? partOcc : NULL_TAG);
}
bool OCC_is_reflected_part_occ(tag_t partOcc) { return partOcc != NULL_TAG && S().reflected.count(partOcc) != 0; }
bool PART_is_subset(tag_t part) {
    const as::LoadedPart* p = as::Find(part);
    return p && p->subset;
}
tag_t ASSY_ask_root_part_occ() {
    const tag_t root = ZEV::Part::Context::GetActiveRootPartTag();
    return as::Find(root) ? root : CONTEXT_ask_work_part();
}
tag_t OCC_find_occurrence(tag_t partOcc, tag_t prototype) {
    const as::ComponentInstance* inst = Instance(partOcc);
    if (!inst || !sc::Find(prototype)) return NULL_TAG;
    // An occurrence lives in the assembly it is seen in (or is filed with the component's part).
    for (tag_t part : {inst->parent, inst->part})
        for (tag_t t : sc::InPart(part)) {
            const sc::Entity* e = sc::Find(t);
            if (e && e->data.prototype == prototype && e->data.instance == partOcc) return t;
        }
    return NULL_TAG;
}
void KRU_ensure_part_occ_fully_loaded(tag_t partOcc) { S().fullyLoaded.push_back(partOcc); }

tag_t ES_ask_owning_part(tag_t object) {
    const sc::Entity* e = sc::Find(object);
    return e ? e->data.part : NULL_TAG;
}
tag_t DATUM_PLANE_ask_datum_csys(tag_t plane) {
    const sc::Entity* p = sc::Find(sc::Prototype(plane));
    if (!p || p->data.type != sc::kDatumPlane) return NULL_TAG;
    const sc::Entity* f = sc::Find(p->data.owner);
    return f && f->data.type == sc::kFeature && f->data.featureType == "DATUM_CSYS" ? p->data.owner : NULL_TAG;
}
tag_t DATUM_CSYS_ask_csys_tag_of_datum_csys(tag_t datumCsys) {
    const sc::Entity* f = sc::Find(datumCsys);
    if (!f) return NULL_TAG;
    for (tag_t m : f->data.members)
        if (sc::TypeOf(m) == sc::kCoordinateSystem) return m;
    return NULL_TAG;
}
std::string FEAT_ask_type(tag_t feature) {
    const sc::Entity* f = sc::Find(feature);
    return f && f->data.type == sc::kFeature ? f->data.featureType : std::string();
}
bool DATUM_CSYS_ask_origin(tag_t datumCsys, double origin[3]) {
    const sc::Entity* f = sc::Find(datumCsys);
    if (!f) return false;
    for (tag_t m : f->data.members) {
        const sc::Entity* e = sc::Find(m);
        if (e && e->data.type == sc::kPoint) {
            for (int i = 0; i < 3; ++i) origin[i] = e->data.origin[i];
            return true;
        }
    }
    return false;
}

void UI_set_prompt(const char* text) { S().prompt = text ? ZEV::System::L10N::LocalizeText(text, text) : ""; }
void UI_clear_prompt() { S().prompt.clear(); }
void UI_set_working_indicator(bool on) { S().working = on; }

void kvUIdialogMenuOpNotify(int operation, bool begin) {
    S().notifications.push_back(std::to_string(operation) + (begin ? " on" : " off"));
}
void PSCM_notify_user_event(int event, int) {
    S().notifications.push_back("event " + std::to_string(event));
    if (event == kvhost::assyui::kCopyEvent) kvhost::copybuffer::CopySelection();
    if (event == kvhost::assyui::kPasteEvent) kvhost::copybuffer::PasteIntoWorkPart();
    if (event < 0 || event >= 32) return;
    // A client registered meanwhile is told from the next event on.
    const std::vector<kvhost::assyui::Client> clients = S().clients;
    for (const auto& c : clients)
        if (c.mask & (1u << event)) c.client.callback(event, nullptr);
}
const char* UIFW_ask_current_dialog_class_name() { return S().dialogClass.c_str(); }
int PSCM_client_register(unsigned mask, const PSCM_client_s* client) {
    if (!client || !client->callback) return -1;
    S().clients.push_back({mask, *client});
    return static_cast<int>(S().clients.size());
}

ZEV::Tooling::ICaeSectionUtils* ZEV::Tooling::ICaeSectionUtils::Get() {
    return ZEV::System::LibraryCallbackRegistrant::GetInterface<ICaeSectionUtils>(kCaeLibrary, kTypeName);
}

namespace ZEV::Routing {
ReuseDragDrop* ReuseDragDrop::Create() {
    ++S().routingDrops;
    return new ReuseDragDrop;
}
void ReuseDragDrop::Delete(ReuseDragDrop* drop) {
    if (!drop) return;
    --S().routingDrops;
    delete drop;
}
void ReuseDragDrop::SetDropData(const double p[3], tag_t t) {
    for (int i = 0; i < 3; ++i) position[i] = p ? p[i] : 0;
    target = t;
}
}  // namespace ZEV::Routing

namespace kvhost::assyui {
void SetSafeToAddComponent(bool safe) { S().unsafe = !safe; }
void SetEnforcePiecePart(tag_t part, bool enforce) {
    if (enforce) S().enforce.insert(part);
    else S().enforce.erase(part);
}
void SetAugmentedData(tag_t part, bool augmented) {
    if (augmented) S().augmented.insert(part);
    else S().augmented.erase(part);
}
void SetWorkPartDesignElement(bool shape, bool reuse) {
    S().shapeDe = shape;
    S().reuseDe = reuse;
}
void SetReflected(tag_t partOcc, bool reflected) {
    if (reflected) S().reflected.insert(partOcc);
    else S().reflected.erase(partOcc);
}
void SetCurrentDialogClass(const std::string& name) { S().dialogClass = name; }
void SetSectionUtils(ZEV::Tooling::ICaeSectionUtils* utils) {
    ZEV::System::LibraryCallbackRegistrant::RegisterInterface(ZEV::Tooling::ICaeSectionUtils::kCaeLibrary,
                                                              ZEV::Tooling::ICaeSectionUtils::kTypeName, utils);
}
std::string PromptText() { return S().prompt; }
bool WorkingIndicator() { return S().working; }
std::vector<tag_t> FullyLoaded() { return S().fullyLoaded; }
std::vector<std::string> Notifications() { return S().notifications; }
std::vector<Client> Clients() { return S().clients; }
int LiveRoutingDrops() { return S().routingDrops; }
void Reset() { S() = State{}; }
}  // namespace kvhost::assyui
