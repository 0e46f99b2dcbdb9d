// The host's sketcher as the drop handlers see it: the active sketch, sketch points
// a drop may land on, the sketch matrix pushed into the work coordinate system, the
// copy buffer of features and the interfaces that paste it into the active sketch,
// and the drawing-view mapping of drafting.
#pragma once
#include <kvhost/core/om.hxx>

#include <string>
#include <vector>

// The sketch being edited; 0 when none is active.
tag_t SKET_ask_active_sketch();
// Forgets that the active sketch changed (counted).
void SKSTATE_clear_sketch_changed();
// Leaves the sketch being edited (update: the host updates the model afterwards);
// nothing when it is not the active one.
void REG_SKET_deactivate_sket(tag_t sketch, bool update);
// Whether the host shows a drawing layout (off unless a test says so).
bool DSS_LYT_is_drawing();
// Whether point is a point of a sketch (a drop on it lands on the sketch).
bool KRU_IsDropToValidSketchPoint(tag_t point);
namespace Sketch {
// Makes the active sketch's matrix the work coordinate system (nothing without one).
void PushSketchMatrixIntoWCS();
}  // namespace Sketch
// Enters or leaves a state of the main menu bar (see smUIinState).
void smUIenterState(int state);
void smUIleaveState(int state);
// The sketch's active group operation (the group number is the host's).
void SKET_set_active_group(tag_t sketch, int group);

// The features the user copied; *features is SM_alloc'd (caller frees), null for none.
void CMCP_ask_copy_buffer(int* count, tag_t** features);
// The body a feature made; 0 for none.
tag_t FREC_ask_body_eid_p(tag_t feature);
// The feature record of a model object: of the feature itself, or of the feature
// that made a body or sketch; null for anything else. Records live as long as the
// session.
struct FREC_record_s {
    tag_t feature;
};
typedef FREC_record_s* FREC_p_t;
FREC_p_t frec_by_eid(tag_t object);
// Makes the copy buffer the features of the records (null records left out).
void CMCP_set_copy_buffer(FREC_p_t* records, int count);

namespace ZEV::SketchJA {
// Journaling around a sketch paste; present only when its library is loaded.
class ISketchUtils {
public:
    virtual ~ISketchUtils() = default;
    virtual void BeginPaste(const double position[3]) = 0;
    virtual void EndPaste() = 0;
    // The interface of the loaded library; null when absent.
    static ISketchUtils* Get();
};
}  // namespace ZEV::SketchJA

namespace ZEV::SketchUI {
class ISketchUtils {
public:
    virtual ~ISketchUtils() = default;
    // Pastes copied features into the active sketch; false when there is none. The
    // host's sketcher makes a new feature of each copied one that still exists in
    // the sketch's part (named as a paste names it) under the undo mark "Paste".
    virtual bool PasteFeaturesIntoActiveSketch(int count, const tag_t* features) = 0;
    // The host sketcher's interface (always present).
    static ISketchUtils* Get();
};
}  // namespace ZEV::SketchUI

// Drafting: whether the work view is a drawing view one may sketch in, the sheet's
// active view, and the mapping of a drawing point into model space in a view.
bool DRAFT_is_work_view_sketchable_drawing_view();
tag_t DRAFT_ask_sheet_active_view();
void MAP_drawing_to_model(tag_t view, const double drawing[3], double model[3]);

namespace kvhost::sketch {
void SetActiveSketch(tag_t sketch);
void SetDrawingLayout(bool on);
int SketchChangeClears();
// The copy buffer's features.
void SetCopyBuffer(const std::vector<tag_t>& features);
// Installs (or removes, with null) the journaling interface.
void SetJournaling(ZEV::SketchJA::ISketchUtils* utils);
// Each paste into a sketch: the sketch and the features.
struct Paste {
    tag_t sketch;
    std::vector<tag_t> features;
};
std::vector<Paste> Pastes();
int WcsPushes();
// Each SKET_set_active_group: the sketch and the group.
std::vector<std::pair<tag_t, int>> ActiveGroups();
// A drawing view as the work view: model = drawing * scale + offset.
void SetDrawingView(tag_t view, double scale, const double offset[3]);
void Reset();
}  // namespace kvhost::sketch
