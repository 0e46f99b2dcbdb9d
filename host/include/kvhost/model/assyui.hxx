// Host services of assembly placement as the drop handlers use them: whether a
// component may be added now, piece-part enforcement, augmented data, design-element
// work parts, occurrences of model entities (prototype, component occurrence,
// parents, reflection), datum coordinate systems, the prompt area, UI notifications,
// the simulation section interface and the routing drop object.
#pragma once
#include <kvhost/model/gk.hxx>
#include <kvhost/core/om.hxx>

#include <string>
#include <vector>

struct KRUNAV_drag_data_s;

// Whether the part may be added to the work part now: false without a work part,
// for a work part holding augmented data, or when a test says so.
bool UI_PAL_is_safe_to_add_component(const char* partPath);
// Whether the part's parent enforces piece parts; when it does the user is told in
// a box titled title.
bool UI_ASSY_parent_part_is_enforce_piece_part(tag_t part, const char* title);
namespace PART_part {
bool IsAugmentedData(tag_t part);
}  // namespace PART_part
bool KRU_is_work_part_shape_de();
bool KRU_is_work_part_reuse_de();
// Whether the Assemblies application is on (main menu-bar toggle 12312).
bool KRUNAV_IsAssembliesApplicationOn();

// Occurrences. An entity seen through a component is an occurrence; its part
// occurrence is the component instance; a part stands for its own (root) occurrence.
bool OCC_is_occurrence(tag_t object);
tag_t OCC_ask_prototype(tag_t object);          // the object itself for a non-occurrence
tag_t OCC_ask_part_occurrence(tag_t object);    // 0 for a non-occurrence
// The part occurrence above a part occurrence: the root part for a top-level
// component; 0 for the root itself or unknown tags.
tag_t OCC_ask_parent_part_occ(tag_t partOcc);
tag_t OCC_ask_part_of_part_occ(tag_t partOcc);   // the component's part
bool OCC_is_reflected_part_occ(tag_t partOcc);
bool PART_is_subset(tag_t part);
tag_t ASSY_ask_root_part_occ();                 // the displayed part
// The occurrence of prototype seen through partOcc; 0 when there is none.
tag_t OCC_find_occurrence(tag_t partOcc, tag_t prototype);
void KRU_ensure_part_occ_fully_loaded(tag_t partOcc);

// Model entities.
tag_t ES_ask_owning_part(tag_t object);
// The DATUM_CSYS feature a datum plane (or its occurrence's prototype) belongs to; 0 for none.
tag_t DATUM_PLANE_ask_datum_csys(tag_t plane);
tag_t DATUM_CSYS_ask_csys_tag_of_datum_csys(tag_t datumCsys);
// The host feature type of a feature ("DATUM_CSYS", ...); empty for anything else.
std::string FEAT_ask_type(tag_t feature);
// The first component point of a DATUM_CSYS feature; false when it has none.
bool DATUM_CSYS_ask_origin(tag_t datumCsys, double origin[3]);

// Prompt area (texts are translated by the host) and working indicator.
void UI_set_prompt(const char* text);
void UI_clear_prompt();
void UI_set_working_indicator(bool on);

// UI framework notifications and the current dialog's class name ("" for none).
void kvUIdialogMenuOpNotify(int operation, bool begin);
// A user event of the selection list (client -1: every client): 8 copies the
// selection into the copy buffer, 10 pastes the copy buffer into the work part
// (kvhost/model/copybuffer.hxx); then every client whose mask has bit `event` is
// told (reason event, no data).
void PSCM_notify_user_event(int event, int client = -1);
const char* UIFW_ask_current_dialog_class_name();
// Selection-list clients: notified with reason and data for the reasons in mask.
struct PSCM_client_s {
    int kind;
    void (*callback)(int reason, void* data);
};
int PSCM_client_register(unsigned mask, const PSCM_client_s* client);   // client id, -1 for bad input

namespace ZEV::Tooling {
// The simulation application's section interface, published by its CAE reuse
// library under the interface's type name; present only while that library is loaded.
class ICaeSectionUtils {
public:
    virtual ~ICaeSectionUtils() = default;
    // Creates the section of a dropped beam-section member; true when it was made.
    virtual bool CreateSectionFromDrop(KRUNAV_drag_data_s* record) = 0;
    // 1st operation: whether sections may be inserted now.
    virtual bool CanInsertSections() { return true; }
    // 2nd operation: inserts the beam section of the library part file; true when made.
    virtual bool InsertSection(const char* /*file*/) { return false; }
    // The published interface (LibraryCallbackRegistrant, kCaeLibrary and kTypeName); null when absent.
    static ICaeSectionUtils* Get();
    static constexpr const char* kCaeLibrary = "libcae_reuse";
    static constexpr const char* kTypeName = "ZEV::Tooling::ICaeSectionUtils";
};
}  // namespace ZEV::Tooling

namespace ZEV::Routing {
// The routing drop object: the drop point and target handed to routing placement.
class ReuseDragDrop {
public:
    static ReuseDragDrop* Create();
    static void Delete(ReuseDragDrop* drop);
    void SetDropData(const double position[3], tag_t target);
    double position[3] = {0, 0, 0};
    tag_t target = NULL_TAG;
};
}  // namespace ZEV::Routing

namespace kvhost::assyui {
inline constexpr int kCopyEvent = 8;
inline constexpr int kPasteEvent = 10;
void SetSafeToAddComponent(bool safe);
void SetEnforcePiecePart(tag_t part, bool enforce);
void SetAugmentedData(tag_t part, bool augmented);
void SetWorkPartDesignElement(bool shape, bool reuse);
void SetReflected(tag_t partOcc, bool reflected);
void SetCurrentDialogClass(const std::string& name);
// Publishes (null: withdraws) the section interface under its library and type name.
void SetSectionUtils(ZEV::Tooling::ICaeSectionUtils* utils);
std::string PromptText();
bool WorkingIndicator();
std::vector<tag_t> FullyLoaded();
// "2081 on", "2081 off", "event 10", in call order.
std::vector<std::string> Notifications();
struct Client {
    unsigned mask;
    PSCM_client_s client;
};
std::vector<Client> Clients();
int LiveRoutingDrops();
void Reset();
}  // namespace kvhost::assyui
