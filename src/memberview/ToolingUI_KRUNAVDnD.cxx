/*
 * Connects drags of navigator records and ".krx" files to the host's drop targets. In the graphics
 * window, enter keeps a copy of the record in g and sets the pick filter, motion tests the target
 * and updates the preview, and leave or drop ends both. Motion and drop fetch a fresh copy of the
 * record, so the preview is handed over through g.preview each time. Drops without a path of their
 * own pass RefusedBeforeDispatch and end in DispatchAndPostDrop. KRUNAV_init_dnd must run once
 * before the host can call these handlers.
 */
#include "memberview/ToolingUI_KRUNAVDnD.hxx"

#include "libraries/folder/ToolingUI_CopyPaste.hxx"

#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_rules.hxx"

#include <kvhost/model/assembly.hxx>
#include <kvhost/model/assyui.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/ui/ddm.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/ui/positioning.hxx>
#include <kvhost/model/scene.hxx>
#include <kvhost/ui/selection.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/model/sketch.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/core/ustring.hxx>

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

namespace {

constexpr const char* kDragFormat = "ReuseNavigatorDrag";
// Fetched compares the byte count with this, so data of another length is never read as a record.
constexpr int kRecordSize = static_cast<int>(sizeof(KRUNAV_drag_data_s));

// Host entity types the handlers tell apart.
constexpr int kPointEntity = kvhost::scene::kPoint;
constexpr int kCsysEntity = kvhost::scene::kCoordinateSystem;
constexpr int kDatumPlaneEntity = kvhost::scene::kDatumPlane;

// The state one drag over the graphics window leaves between enter, motion and
// leave or drop. Only these handlers touch it, on the UI thread.
struct DndState {
    KRUNAV_drag_data_s* current = nullptr;              // enter's copy, ours to free
    ZEV::GitUI::OnePickPositioning* positioning = nullptr;   // the host's, never freed here
    DMIDragParam_s* preview = nullptr;                  // made by the preview update, ours to free
    bool registered = false;
} g;

// Type 6 has two meanings: with a kind other than 0 it is an object to be placed with a preview,
// with kind 0 the drop pastes what the drag start copied.
bool IsReusableObject(const KRUNAV_drag_data_s* r) { return r && r->type == 6 && r->reuse_part_kind != 0; }

std::string PartPath(const KRUNAV_drag_data_s& r) { return KRUNAV_field_text(r.part_name); }

// The copy DDM_get_data hands out, freed however the handler leaves.
struct Fetched {
    void* data = nullptr;
    int size = 0;
    // Without a format the size stays 0 and Record answers null, so the handlers need no test of
    // their own.
    explicit Fetched(const char* format) { data = format ? DDM_get_data(format, &size) : nullptr; }
    ~Fetched() { SM_free(data); }
    Fetched(const Fetched&) = delete;
    Fetched& operator=(const Fetched&) = delete;
    // The record, or null when the bytes are no drag record.
    KRUNAV_drag_data_s* Record() const {
        return data && size == kRecordSize ? static_cast<KRUNAV_drag_data_s*>(data) : nullptr;
    }
    // Passes ownership to the caller, who must release the record with SM_free. Data is nulled so
    // that the destructor does not free it too; bytes that are no record stay here and are freed.
    KRUNAV_drag_data_s* Take() {
        KRUNAV_drag_data_s* r = Record();
        if (r) data = nullptr;
        return r;
    }
};

void FreeCurrentRecord() {
    SM_free(g.current);
    g.current = nullptr;
}

// Deletes the preview bodies and frees their array; the preview record stays.
void ClearPreviewBodies(bool withMessages) {
    if (!g.preview) return;
    // The bodies go while the array still names them; freeing the array first would leave this
    // call with released memory. Count and pointer are reset at the end because the preview record
    // lives on.
    KRU_DMI_delete_preview(g.preview);
    if (withMessages) UPDATE_do_update();
    else UPDATE_do_update_no_message();
    SM_free(g.preview->bodies);
    g.preview->bodies = nullptr;
    g.preview->count = 0;
}

// Deletes the preview bodies and frees the preview record.
void DropPreview(bool withMessages) {
    ClearPreviewBodies(withMessages);
    SM_free(g.preview);
    g.preview = nullptr;
}

// The look-up depends on the current application as well as the type, so the answer is asked for
// anew at each use. It may be null, and callers test for that.
KRUNAV_file_type_s* FileTypeOfCurrentApplication(int type) {
    return KRUNAV_ask_registered_file_type_and_application(type, APP_ask_current_app_name().c_str());
}

// ---- selection filter ------------------------------------------------------------------

void RemoveDisabled(FilterManager* filter, SEL_type_filter_t typeFilter, const char* element) {
    if (!FilterManager::IsEnabledInFilter(typeFilter, element)) filter->RemoveElement(element);
}

// The filter for drag type t; current is the drag record under way (may be null).
void SetUpFilter(FilterManager* filter, int t, const KRUNAV_drag_data_s* current) {
    filter->EmptyElementList();
    if (t == 13) {   // materials land on bodies only
        filter->AddElement("VQ_FE_BODY_ALL");
        return;
    }
    filter->AddElement("VQ_FE_PLANAR_FACE");
    filter->AddElement("VQ_FE_DATUM_PLANE");
    if (t == 2 || t == 7 || t == 16 || IsReusableObject(current)) filter->AddElement("VQ_FE_COORDINATE_SYSTEM");
    if (t != 9) filter->AddElement("VQ_FE_CYLINDRICAL_FACE");

    // The value -1 matches none of the types below, so without a record the user's type filter is
    // not consulted.
    const int ct = current ? current->type : -1;
    if (ct == 2 || ct == 7 || ct == 16 || ct == 22 || IsReusableObject(current)) {
        const SEL_type_filter_t typeFilter = SEL_ask_type_filter();
        if (t == 2 && FilterManager::IsEnabledInFilter(typeFilter, "VQ_FE_FACET_FACE"))
            filter->AddElement("VQ_FE_FACET_FACE");
        if (FilterManager::IsEnabledInFilter(typeFilter, "VQ_FE_POINT")) filter->AddElement("VQ_FE_POINT");
        RemoveDisabled(filter, typeFilter, "VQ_FE_PLANAR_FACE");
        RemoveDisabled(filter, typeFilter, "VQ_FE_DATUM_PLANE");
        RemoveDisabled(filter, typeFilter, "VQ_FE_CYLINDRICAL_FACE");
    }

    const bool routing =
        APP_is_current_application(84) || APP_is_current_application(83) || APP_is_current_application(82);
    // Types 2, 6 and 9 get no routing targets even in these applications and go on to the prompts
    // below.
    if (routing && t != 2 && t != 6 && t != 9) {
        for (const char* e : {"VQ_FE_CURVE_ALL", "VQ_FE_EDGE_ALL", "VQ_FE_ROUTE_PORT", "VQ_FE_ROUTE_CONTROL_POINT",
                              "VQ_FE_ROUTE_PART_TYPE"})
            filter->AddElement(e);
        UI_set_prompt("Drop on a face or routing object.");
    } else if (t == 9 && APP_is_current_application(1)) {
        UI_set_prompt("Drop on a sheet or view");
    } else {
        UI_set_prompt("Drop on a face or plane or CSYS");
    }
}

void SetUpUdfFilter(FilterManager* filter) {
    filter->EmptyElementList();
    filter->AddElement("VQ_FE_PLANAR_FACE");
    filter->AddElement("VQ_FE_CYLINDRICAL_FACE");
    static const char* const kList[] = {"VQ_FE_CURVE_ALL",     "VQ_FE_SOLID_SILHOUETTE", "VQ_FE_SECTION_EDGE",
                                        "VQ_FE_SECTION_SEGMENT", "VQ_FE_EDGE_ALL",       "VQ_FE_DATUM_PLANE",
                                        "VQ_FE_DATUM_AXIS",    "VQ_FE_POINT",            "VQ_FE_COORDINATE_SYSTEM",
                                        "VQ_FE_DATUM_CSYS_FEATURE"};
    filter->SetFilterList(kList, static_cast<int>(std::size(kList)));
    UI_set_prompt("Drop on a face/edge/CSYS");
}

// The preview must not be picked as the drop target under the cursor.
int ReusableObjectFilter(tag_t candidate, void*) {
    // Accepts everything until there is both a preview and a record to compare with.
    if (!g.preview || !g.current) return 1;
    // The test reads the preview through the record, so it is lent for this one call and taken
    // back. Record and preview have separate owners in g and are freed separately.
    g.current->preview = g.preview;
    const bool own = KRU_DMI_is_imported_body(g.current, OCC_ask_prototype(candidate));
    g.current->preview = nullptr;
    return own ? 0 : 1;
}

void StartPositioning() {
    // The object is asked for once and reused by later drags, but it is initialised again for each
    // of them before the handles are switched on.
    if (!g.positioning) g.positioning = GIT_ask_one_pp_data();
    if (!g.positioning) return;
    g.positioning->InitializeData(nullptr, 0);
    g.positioning->SwitchOn();
}

void ResetPositioning() {
    if (g.positioning) g.positioning->InitializeData(nullptr, 0);
}

// In a design-element work part the handle may only sit on a component below the top level.
bool PositioningTargetOk(tag_t target) {
    // Outside design-element work parts every target will do, and so will empty space.
    if (!(KRU_is_work_part_shape_de() || KRU_is_work_part_reuse_de()) || target == NULL_TAG) return true;
    if (!OCC_is_occurrence(target)) return false;
    const tag_t partOcc = OCC_ask_part_occurrence(target);
    // Refuses an occurrence of a subset part and one that lies directly in the root part
    // occurrence.
    return !PART_is_subset(OCC_ask_part_of_part_occ(partOcc)) && partOcc != ASSY_ask_root_part_occ();
}

// Climbs from the target's part occurrence through its parents. With root > A > B and A as the
// work occurrence, a target in B is found at the second step, while a target directly in the root
// ends at NULL_TAG and answers false.
bool InsideWorkOccurrence(tag_t target, tag_t workOcc) {
    if (!OCC_is_occurrence(target)) return false;
    for (tag_t occ = OCC_ask_part_occurrence(target); occ != NULL_TAG; occ = OCC_ask_parent_part_occ(occ))
        if (occ == workOcc) return true;
    return false;
}

// The output must be a different array from both inputs: out[0] is written before a[0] and b[0]
// are read for the other components.
void Cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Rows x, y and their cross product.
void MatrixFromAxes(const double x[3], const double y[3], double m[9]) {
    double z[3];
    Cross(x, y, z);
    for (int i = 0; i < 3; ++i) {
        m[i] = x[i];
        m[3 + i] = y[i];
        m[6 + i] = z[i];
    }
}

// A plane of a datum coordinate system in the work part stands for the system's origin.
void SnapToDatumCsysOrigin(tag_t target, double position[3]) {
    // The position is overwritten only when all tests pass. For an occurrence, a plane owned by
    // another part or a plane without a datum coordinate system, the picked point stays.
    if (target == NULL_TAG || ES_ask_entity_type(target) != kDatumPlaneEntity || OCC_is_occurrence(target)) return;
    if (ES_ask_owning_part(target) != CONTEXT_ask_work_part()) return;
    if (const tag_t datumCsys = DATUM_PLANE_ask_datum_csys(target)) DATUM_CSYS_ask_origin(datumCsys, position);
}

// ---- checks and dispatch shared by every drop of a record -----------------------------

bool PartChecksApply(const KRUNAV_drag_data_s& r) {
    if (PartPath(r).empty()) return false;
    switch (r.type) {
        case 3: case 6: case 8: case 9: case 10: case 11: case 12: case 13: case 15: case 16: return false;
        default: break;
    }
    // RefusedBeforeDispatch has already turned away types 0 and 2 with this combination; for the
    // remaining types it only skips the part checks.
    return !(r.native_root == 1 && RTENV_ask_kvmanager_active());
}

// The refusals made before the dispatcher sees a record; the user is told why.
bool RefusedBeforeDispatch(const KRUNAV_drag_data_s& r) {
    if (r.native_root == 1 && (r.type == 0 || r.type == 2) && RTENV_ask_kvmanager_active()) {
        KRU_display_error(3860052);
        return true;
    }
    if (!PartChecksApply(r)) return false;
    const tag_t work = CONTEXT_ask_work_part();
    if (KRU_is_work_part_shape_de()) {
        KRU_display_error(3860056);
        return true;
    }
    const std::string path = PartPath(r);
    // Either condition is enough to let the drop through: a subset work part, or a file the host
    // accepts as a component.
    if (KRU_is_work_part_subset() || UI_PAL_is_safe_to_add_component(path.c_str())) return false;
    if (UI_ASSY_parent_part_is_enforce_piece_part(work, "Reuse Library Error")) return true;   // told already
    bool conflict = false;
    // From here the drop is refused in any case and the code only picks the message. When a
    // conflict is reported, no further error is raised here.
    KRUNAV_isPartValid(path.c_str(), &conflict);
    if (!conflict) {
        if (!KRUNAV_IsAssembliesApplicationOn()) KRU_display_error(3860083);
        else if (PART_part::IsAugmentedData(work)) KRU_display_error(3860129);
        else KRU_display_error(3860050);
    }
    return true;
}

// The dispatcher, then the post-drop action of the drag type's file type.
int DispatchAndPostDrop(KRUNAV_drag_data_s* record, tag_t target, double position[3], tag_t workPart) {
    const int answer = KRUNAV_table_view_drop_entry(record, target, position, workPart);
    // The action runs whatever the dispatcher answered, and the caller gets the dispatcher's
    // answer, not the action's. Type 0 has no such action.
    if (record->type != 0) {
        if (KRUNAV_file_type_s* ft = FileTypeOfCurrentApplication(record->type); ft && ft->post_drop)
            ft->post_drop(record, target, position, workPart);
    }
    return answer;
}

// Serves the second drop target and ".krx" files. GwDrop calls the two steps itself, because it
// exchanges the target and prepares the preview and routing data between them.
int CheckedDrop(KRUNAV_drag_data_s* record, tag_t target, double position[3], tag_t workPart) {
    if (RefusedBeforeDispatch(*record)) return 0;
    return DispatchAndPostDrop(record, target, position, workPart);
}

// ---- graphics window ---------------------------------------------------------------------

int GwEnter(const char* format, void* filterManager, void*) {
    if (!filterManager) return 0;
    auto* filter = static_cast<FilterManager*>(filterManager);
    // An earlier drag of a reusable object may have left ReusableObjectFilter on the manager; only
    // such a drag sets it again.
    filter->SetFilterProcedure(nullptr, nullptr);
    // A new drag ends the previous one, also when the host sent no leave.
    FreeCurrentRecord();
    DropPreview(false);
    Fetched fetched(format);
    // Data of size 0 goes on without a record and gets the general filter with type -1.
    if (fetched.size > 0 && !fetched.Record()) return 0;   // bytes of another kind: no record of ours
    // Taken, not just read, because the record has to outlive this handler; FreeCurrentRecord
    // releases it.
    g.current = fetched.Take();
    KRUNAV_drag_data_s* r = g.current;
    if (r) {
        r->preview = nullptr;        // a copy's raw pointers are never ours
        r->routing_drop = nullptr;
        switch (r->type) {
            case 3:
                SetUpUdfFilter(filter);
                return 1;
            case 6:
                // Leaving the switch here gives a paste drag the general filter below, with no
                // preview filter and no handles.
                if (r->reuse_part_kind == 0) break;
                SetUpFilter(filter, 6, r);
                filter->SetFilterProcedure(ReusableObjectFilter, nullptr);
                if (!r->has_sketch) return 1;
                // An object with a sketch loses cylindrical faces as targets and gets the
                // positioning handles, from which GwMotion takes the preview's orientation.
                filter->RemoveElement("VQ_FE_CYLINDRICAL_FACE");
                StartPositioning();
                return 1;
            case 11: {
                // Added to whatever the manager's list already holds, since this case does not go
                // through SetUpFilter, which would empty it. Each of the two is taken out again
                // when the user's type filter has it off.
                filter->AddElement("VQ_FE_POINT");
                filter->AddElement("VQ_FE_COORDINATE_SYSTEM");
                const SEL_type_filter_t typeFilter = SEL_ask_type_filter();
                RemoveDisabled(filter, typeFilter, "VQ_FE_POINT");
                RemoveDisabled(filter, typeFilter, "VQ_FE_COORDINATE_SYSTEM");
                return 1;
            }
            case 12:
                return 1;
            case 21:   // diagramming symbols have their own drop
                FreeCurrentRecord();
                return 0;
            default:
                if (r->type != 0) {
                    // A pre-drop action takes the place of the general filter set-up. Nothing is
                    // picked yet, so it gets no target and the origin as position.
                    if (KRUNAV_file_type_s* ft = FileTypeOfCurrentApplication(r->type); ft && ft->pre_drop) {
                        double origin[3] = {0, 0, 0};
                        ft->pre_drop(r, NULL_TAG, origin, CONTEXT_ask_work_part());
                        return 1;
                    }
                }
                break;
        }
    }
    SetUpFilter(filter, r ? r->type : -1, r);
    if (r && r->type == 9) StartPositioning();
    return 1;
}

int GwMotion(const char* format, const SEL_selected_object_s* event, void*) {
    Fetched fetched(format);
    // This copy is freed on return; only g.preview and g.positioning carry over from one motion to
    // the next.
    KRUNAV_drag_data_s* r = fetched.Record();
    if (!r) return 0;
    // A missing event becomes a zeroed one, so the handler runs on with position (0,0,0).
    const SEL_selected_object_s ev = event ? *event : SEL_selected_object_s{};
    const tag_t target = ev.object;
    double position[3] = {ev.position[0], ev.position[1], ev.position[2]};
    const bool sketchActive = SKET_ask_active_sketch() != NULL_TAG;
    const int t = r->type;

    if (t == 3) return 1;
    // Kept in a variable because the general UpdateHandles further down is skipped once the handle
    // has been previewed in inactive mode.
    const bool inactiveHandle = t == 9 && g.positioning && !sketchActive;
    if (inactiveHandle) {
        if (!PositioningTargetOk(target)) return 0;
        g.positioning->PreviewInInactiveMode(position, target);
    }
    if (t == 11 && ev.entityType == kPointEntity && !KRU_IsDropToValidSketchPoint(target)) return 0;
    if (t == 2 && ev.entityType == kPointEntity) {
        // While a work occurrence is set, a point is a target only somewhere below it; without one
        // this test refuses nothing.
        const tag_t workOcc = CONTEXT_ask_work_occurrence();
        if (workOcc != NULL_TAG && !InsideWorkOccurrence(target, workOcc)) return 0;
    }
    if (g.positioning && !inactiveHandle) g.positioning->UpdateHandles(true);
    if (!IsReusableObject(r)) return 1;

    if (ev.entityType == kPointEntity && !KRU_IsDropToValidSketchPoint(target)) return 0;
    double orientation[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    bool given = false;
    // Points, coordinate systems, an active sketch or an object without a sketch leave the
    // orientation at zero and given at false, and the preview record then gets the identity below.
    if (g.positioning && !sketchActive && r->has_sketch && ev.entityType != kPointEntity &&
        ev.entityType != kCsysEntity) {
        if (!PositioningTargetOk(target)) return 0;
        g.positioning->PreviewInInactiveMode(position, target);
        double x[3], n[3], y[3];
        g.positioning->AskXDirection(x);
        g.positioning->AskNormal(n);
        // Completes a right-handed frame: n = (0,0,1) and x = (1,0,0) give y = (0,1,0), and
        // MatrixFromAxes finds z = x × y = n again.
        Cross(n, x, y);
        MatrixFromAxes(x, y, orientation);
        given = true;
    }
    // Lent to the fresh record for the update, which may make the preview; the pointer is
    // therefore read back into g before the record is freed. Without that step a new preview would
    // be lost with the copy.
    r->preview = g.preview;
    KRU_DMI_update_preview(r, target, position, CONTEXT_ask_work_part(), orientation);
    g.preview = r->preview;
    r->preview = nullptr;   // the copy goes; the preview stays with the drag
    if (g.preview) {
        static const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(g.preview->orientation, given ? orientation : kIdentity, sizeof kIdentity);
    }
    return 1;
}

void GwLeave(const char*, void*) {
    // Comes before the record is freed, because closing needs its type and path.
    if (g.current) KRU_close_part(g.current);
    FreeCurrentRecord();
    UI_clear_prompt();
    UI_status_clear();
    if (g.positioning) g.positioning->UpdateHandles(true);
    DropPreview(false);
}

bool DropRefusedByDialogs() {
    // An active dialog blocks the drop, with one exception per case: the section manager in
    // application 68, and elsewhere a selection that supports import.
    if (APP_is_current_application(68)) {
        return KRUNAV_is_dialog_active() &&
               std::strcmp(UIFW_ask_current_dialog_class_name(), "ZEV::CaeUI::SectionManager") != 0;
    }
    return KRUNAV_is_dialog_active() && !SEL_is_import_supported();
}

// The 2D section placed from the copy buffer; false when it failed (the user is told).
bool Drop2dSection(KRUNAV_drag_data_s* record, tag_t target, double position[3]) {
    SEL_context_t context = nullptr;
    // The exception is kept, not reported in the catch block, so that the context is released and
    // the part closed on both paths before the user sees the message.
    std::optional<ZEV::Error::Severe> failure;
    try {
        ResetPositioning();
        if (SEL_is_persistent_selection_active()) {
            KRUNAV_select_object(target);
        } else if (target != NULL_TAG && SEL_is_import_supported()) {
            context = SEL_create_temporary_context(1, &target);
            SEL_set_alternate_global_context(context);
        }
        if (DRAFT_is_work_view_sketchable_drawing_view()) {
            // Copied first, because position is also the output of the mapping.
            const double drawing[3] = {position[0], position[1], position[2]};
            MAP_drawing_to_model(DRAFT_ask_sheet_active_view(), drawing, position);
        } else {
            SnapToDatumCsysOrigin(target, position);
        }
        KRU_paste_copied_sketch_objects(9, position);
    } catch (const std::exception& e) {
        failure.emplace(e, "ToolingUI_KRUNAVDnD", __LINE__);
    }
    if (context) SEL_release_temporary_context(context);
    KRU_close_part(record);
    if (failure) failure->Report();
    return !failure;
}

int GwDrop(const char* format, const SEL_selected_object_s* event, void*) {
    // The host sends no leave after a drop: whatever the drag left ends here.
    struct EndOfDrag {
        ~EndOfDrag() {
            DropPreview(false);
            FreeCurrentRecord();
        }
    } endOfDrag;

    if (!format || DropRefusedByDialogs()) return 0;
    const SEL_selected_object_s ev = event ? *event : SEL_selected_object_s{};
    tag_t target = ev.object;
    double position[3] = {ev.position[0], ev.position[1], ev.position[2]};
    if (target != NULL_TAG) {
        SEL_unhighlight_object(target);
        if (OCC_is_occurrence(target) && OCC_is_reflected_part_occ(OCC_ask_part_occurrence(target))) {
            // A reflected component takes no drop. The preview goes here with update messages, and
            // the guard above then finds none left to delete.
            DropPreview(true);
            return 0;
        }
    }

    Fetched fetched(format);
    KRUNAV_drag_data_s* record = fetched.Record();
    if (!record) return 0;
    record->routing_drop = nullptr;
    record->preview = nullptr;
    std::memset(record->text_1, 0, sizeof record->text_1);
    std::memset(record->text_2, 0, sizeof record->text_2);
    std::memset(record->text_3, 0, sizeof record->text_3);
    // A library element (type 17) carries its element name in text_4.
    if (record->type != 17) std::memset(record->text_4, 0, sizeof record->text_4);

    const int t = record->type;
    const int kind = record->reuse_part_kind;
    if (t == 6 && kind == 0) {   // the drag start copied the objects: paste them
        const std::string path = PartPath(*record);
        // Has to be asked before the next line looks the part up by file name: only a part that
        // was not loaded before this drop is remembered as opened, and only remembered parts are
        // closed by KRU_close_part.
        const bool wasLoaded = kvhost::assembly::FindLoaded(path) != NULL_TAG;
        if (KRU_ask_part_of_filename(path.c_str()) != NULL_TAG && !wasLoaded) KRUNAV__remember_opened_part(path.c_str());
        UNDO_KV_enable_redo_for_command(false);
        // This notification and the working indicator bracket the user event that does the paste;
        // both have to be ended after it.
        kvUIdialogMenuOpNotify(2081, true);
        UI_set_working_indicator(true);
        UI_status_clear();
        PSCM_notify_user_event(10);
        kvUIdialogMenuOpNotify(2081, false);
        UI_set_working_indicator(false);
        KRU_close_part(record);
        return 1;
    }
    if ((t == 6 || t == 9) && kind != 0) SnapToDatumCsysOrigin(target, position);
    // Finished in its own function, so the refusals and the dispatcher below are not reached for
    // this case.
    if (t == 9 && kind == 0) return Drop2dSection(record, target, position) ? 1 : 0;
    if (t == 10) {
        // A section made by the simulation application is the whole drop.
        ZEV::Tooling::ICaeSectionUtils* section = ZEV::Tooling::ICaeSectionUtils::Get();
        if (section && section->CreateSectionFromDrop(record)) return 1;
    }
    if (RefusedBeforeDispatch(*record)) return 0;

    // With this default on, a picked datum plane is exchanged for the coordinate system it belongs
    // to, so the object lands on the system instead of the plane.
    if ((t == 2 || t == 7 || IsReusableObject(record)) && ES_ask_entity_type(target) == kDatumPlaneEntity &&
        KRU_ask_bool_default("KRU_ADD_TO_CSYS", false)) {
        if (const tag_t datumCsys = DATUM_PLANE_ask_datum_csys(target)) {
            tag_t csys = DATUM_CSYS_ask_csys_tag_of_datum_csys(datumCsys);
            if (OCC_is_occurrence(target)) {
                // The coordinate system found so far is the prototype's. For a target in a
                // component its occurrence there is needed, and the component is fully loaded
                // before the search. If none is found, the picked plane stays the target.
                const tag_t partOcc = OCC_ask_part_occurrence(target);
                KRU_ensure_part_occ_fully_loaded(partOcc);
                csys = OCC_find_occurrence(partOcc, csys);
            }
            if (csys != NULL_TAG) target = csys;
        }
    }

    // The dispatcher sees the preview record, but its bodies are deleted first; the orientation
    // set by the last motion stays in it. The record still belongs to g and is freed by EndOfDrag.
    record->preview = g.preview;
    ClearPreviewBodies(true);
    if ((t == 6 && record->has_sketch && g.positioning) || (t == 9 && kind != 0)) {
        ResetPositioning();
        smUIenterState(224);
        Sketch::PushSketchMatrixIntoWCS();
    }

    // Declared last and so destroyed first: the routing data is deleted while the fetched record
    // still exists, and the borrowed preview pointer is cleared before EndOfDrag frees the
    // preview.
    struct RoutingDrop {
        KRUNAV_drag_data_s* record;
        ~RoutingDrop() {
            ZEV::Routing::ReuseDragDrop::Delete(record->routing_drop);
            record->routing_drop = nullptr;
            record->preview = nullptr;
        }
    } routing{record};
    record->routing_drop = ZEV::Routing::ReuseDragDrop::Create();
    record->routing_drop->SetDropData(position, target);

    return DispatchAndPostDrop(record, target, position, CONTEXT_ask_work_part());
}

// ---- second drop target ------------------------------------------------------------------

int CwEnter(const char* format, void*, void*) {
    Fetched fetched(format);
    const KRUNAV_drag_data_s* r = fetched.Record();
    // Only type 21 is turned away here. Data that is no record is accepted as well, and CwDrop
    // refuses it.
    return r && r->type == 21 ? 0 : 1;
}

// Stands in as the motion handler for ".krx" files and for the second target, so whether a drop is
// possible is decided only when it happens.
int AlwaysAccept(const char*, const SEL_selected_object_s*, void*) { return 1; }

void CwLeave(const char*, void*) {
    UI_clear_prompt();
    UI_status_clear();
    if (g.positioning) g.positioning->UpdateHandles(true);
}

int CwDrop(const char* format, const SEL_selected_object_s*, void*) {
    Fetched fetched(format);
    KRUNAV_drag_data_s* record = fetched.Record();
    if (!record) return 0;
    record->routing_drop = nullptr;
    record->preview = nullptr;
    double origin[3] = {0, 0, 0};
    // This target supplies no picked object or position, so the dispatcher gets null tags and the
    // origin. The refusals still ask the host for the work part themselves.
    return CheckedDrop(record, NULL_TAG, origin, NULL_TAG);
}

// ---- ".krx" files from the desktop ------------------------------------------------------

int KrxEnter(const char*, void* filterManager, void*) {
    // The dragged file has no record yet, hence the type -1 and the null record.
    if (filterManager) SetUpFilter(static_cast<FilterManager*>(filterManager), -1, nullptr);
    return 1;
}

void KrxLeave(const char*, void*) {
    UI_clear_prompt();
    UI_status_clear();
}

// Fits text whole into a record field; a path cut short would name another file.
bool FitsField(std::string_view text, std::size_t fieldSize) {
    // Two limits apply: the bytes must leave room for a terminator, and the characters must not
    // exceed the part name limit. 100 two-byte characters count as 200 for the first and 100 for
    // the second.
    return text.size() < fieldSize && kvhost::utf8::Length(text) <= KRUNAV_drag_data_s::kPartNameChars;
}

int KrxDrop(const char* path, const SEL_selected_object_s* event, void*) {
    if (!path || !*path) return 0;
    KRUNAV_drag_data_s record{};
    std::string part;
    // The order counts: the second test fills part with the path under the part extension, and the
    // third measures it. The new name is measured again since its length and its field can differ
    // from the first.
    if (!FitsField(path, sizeof record.krx_file) ||
        CFI_add_extension(CFI_remove_extension(path, CFI_TYPE_KRX).c_str(), CFI_TYPE_PART, &part) != 0 ||
        !FitsField(part, sizeof record.part_name)) {
        ERROR_lprintf("KRUNAV: dropped file name too long, not placed: %.200s...\n", path);
        UI_error_box("Reuse Library Error", "The name of the dropped file is too long.");
        return 0;
    }
    kvhost::utf8::CopyToField(record.krx_file, sizeof record.krx_file, path);
    kvhost::utf8::CopyToField(record.part_name, sizeof record.part_name, part);
    // Type 2 with native_root 1 is a pair that RefusedBeforeDispatch turns away while kvmanager is
    // active, so these files can be placed only without it.
    record.type = 2;
    record.native_root = 1;
    const SEL_selected_object_s ev = event ? *event : SEL_selected_object_s{};
    double position[3] = {ev.position[0], ev.position[1], ev.position[2]};
    return CheckedDrop(&record, ev.object, position, CONTEXT_ask_work_part());
}

}  // namespace

extern "C" void KRUNAV_init_dnd() {
    // Repeated calls do nothing, so the handlers are registered once until
    // KRUNAV__reset_dnd_for_tests clears the flag.
    if (g.registered) return;
    g.registered = true;
    DDM_GW_register_file_drop_handler(CFI_TYPE_KRX, KrxEnter, AlwaysAccept, KrxLeave, KrxDrop, nullptr);
    DDM_GW_register_drop_handler(kDragFormat, GwEnter, GwMotion, GwLeave, GwDrop, nullptr);
    DDM_CW_register_drop_handler(kDragFormat, CwEnter, AlwaysAccept, CwLeave, CwDrop, nullptr);
    KRUNAV__register_copy_notification_client();
}

void KRU_paste_copied_sketch_objects(int dragType, const double position[3]) {
    // The destructor pairs BeginPaste with EndPaste on every way out, including the early return
    // below and an exception that Drop2dSection catches.
    struct Journal {
        ZEV::SketchJA::ISketchUtils* utils = ZEV::SketchJA::ISketchUtils::Get();
        ~Journal() {
            if (utils) utils->EndPaste();
        }
    } journal;
    if (journal.utils) journal.utils->BeginPaste(position);
    int count = 0;
    tag_t* features = nullptr;
    CMCP_ask_copy_buffer(&count, &features);
    struct Owned {
        tag_t* p;
        ~Owned() { SM_free(p); }
    } owned{features};
    // Only a buffer with exactly one feature is pasted; for none or several nothing happens, yet
    // the array is still freed.
    if (count != 1 || !features) return;
    // A section dropped while the selection supports import is handed over as a body; in the other
    // cases the feature goes into the active sketch.
    if (dragType == 9 && SEL_is_import_supported()) {
        const tag_t body = FREC_ask_body_eid_p(features[0]);
        if (body != NULL_TAG) SEL_import_objects(1, &body, nullptr);
    } else {
        ZEV::SketchUI::ISketchUtils::Get()->PasteFeaturesIntoActiveSketch(count, features);
    }
}

void KRUNAV__remember_opened_part(const char* path) { KRU_add_open_part(path); }

void KRU_close_part(KRUNAV_drag_data_s* record) {
    // The other types return at once, so GwLeave can call this for whatever record it holds.
    if (!record || (record->type != 6 && record->type != 9)) return;
    const bool native = record->native_root == 1;
    const bool managed = RTENV_ask_kvmanager_active() && !native;
    const std::string path = PartPath(*record);
    // The list of opened parts is searched by name, not by path: the decoded name in a managed
    // session, else the simple file name.
    const std::string name = managed ? KRU_DX_decode_cli_part_file(path.c_str()).GetLocaleText()
                                     : CFI_get_simple_name(path.c_str(), CFI_TYPE_PART);
    const std::vector<std::string> opened = KRU_get_all_open_part();
    if (std::find(opened.begin(), opened.end(), name) == opened.end()) return;
    // Only a part still loaded is closed; asking for it must not load it again.
    const tag_t part = managed ? PART_find_loaded_part_of_name(name.c_str()) : kvhost::assembly::FindLoaded(path);
    // A part that has meanwhile become the work part stays open, and its name stays in the list,
    // since the removal comes only after closing.
    if (part == NULL_TAG || part == CONTEXT_ask_work_part()) return;
    kvhost::assembly::Close(part);
    KRU_remove_open_part_name(name.c_str());
}

void KRUNAV_select_object(tag_t object) {
    if (object == NULL_TAG) return;
    PSCM_initialize_selected_object(object);
    PSCM_object_selected(object);
}

void KRUNAV__reset_dnd_for_tests() {
    FreeCurrentRecord();
    if (g.preview) {
        // Frees the memory alone: unlike DropPreview, it neither deletes bodies from the model nor
        // runs an update.
        SM_free(g.preview->bodies);
        SM_free(g.preview);
    }
    // Also forgets the positioning object, without freeing it because the host owns it, and the
    // registered flag.
    g = DndState{};
}

const KRUNAV_drag_data_s* KRUNAV__dnd_current_record_for_tests() { return g.current; }
DMIDragParam_s* KRUNAV__dnd_preview_for_tests() { return g.preview; }
// From here g owns the preview, so it must come from an allocation SM_free can release. A preview
// already held is replaced without being freed.
void KRUNAV__dnd_set_preview_for_tests(DMIDragParam_s* preview) { g.preview = preview; }
