// The host's geometry kernel and the services around it that previews use:
// kernel bodies (boxes with a transform; faces as kernel entities), kernel marks
// with roll-back, transforms, undo partitions, the preview body set, display
// freeze and update, the direct-modelling engine, and the orientation sources of
// parts (WCS, coordinate systems, sketches, faces).
//
// Kernel entities are ints of the kernel's own (0 none). Host entities are tags:
// the scene's model entities (scene.hxx) and the preview bodies, which live in the
// preview body set with tags of their own range (kPreviewTagBase up) and never
// reach the object model, so nothing a preview does is recorded by undo.
//
// The entities of a loaded part's file (bodies with their faces, the WCS,
// sketches) reach the scene on first need: EnsurePartEntities.
#pragma once
#include <kvhost/core/om.hxx>

#include <array>
#include <string>
#include <vector>

namespace kvhost::gk {

inline constexpr tag_t kPreviewTagBase = 0x70000000u;

// Adds the scene entities of a loaded part's file once per load: one solid body
// (type 70) per solid in "bodies" with six faces (type 71) when it has a box,
// the WCS (type 45, named "WCS"), the sketches (type 90) and the features (type
// 120, in file order). Answers false for a
// tag that is no loaded part.
// A feature's "bodies" become its members. The part's copy-paste user-defined
// objects (kvhost/model/copybuffer.hxx) are made with them.
bool EnsurePartEntities(tag_t part);
// The part is closed: its model entities go with it.
void ForgetPart(tag_t part);
// Whether the loaded part's entities were made.
bool ArePartEntitiesMade(tag_t part);

// World box (min xyz, max xyz) of a kernel body: its box through its transform.
std::array<double, 6> WorldBox(int kernelBody);
int LiveKernelBodies();
int KernelMarkCount();

// The preview body set, in creation order.
std::vector<tag_t> PreviewBodies();
bool IsPreviewBlanked(tag_t body);
// What the preview calls did, one line each ("gt314 <tag>", "gt316 <tag>",
// "delete <tag>", "series begin <n>", "series end", "blank <tag>", "show <tag>").
std::vector<std::string> TakePreviewTranscript();

// Display update.
int UpdateCount();                 // updates done (with or without message)
std::vector<tag_t> LastUpdated();  // entities logged for the last update

// Undo partitions.
int PartitionCount();
// The partition a kernel body is in (0 for none).
int PartitionOf(int kernelBody);

// Kernel scale factors of a part (default 1, 1: the kernel works in part units).
void SetScaleFactors(tag_t part, double first, double second);

// Test switches of the direct-modelling engine: after `skip` further builds, the
// next one fails once.
enum class EngineFault {
    None,
    Coded,       // raises a host error with the code
    Standard,    // throws a plain standard exception
    KnownBody,   // answers a kernel body the host already knows
};
void SetEngineFault(EngineFault fault, int code = 0, int skip = 0);
// The next ASSO_reassign_priview_body throws a standard exception once.
void FailNextReassign();

// Forgets kernel, preview set, partitions, switches and recorders (test teardown).
void Reset();

}  // namespace kvhost::gk

// ---- kernel ---------------------------------------------------------------------
// Kernel calls answer 0 on success, non-zero on failure.
int GK_MARK_create(int* mark);
int GK_MARK_goto(int mark);      // rolls the kernel back to mark; the mark stays, later ones go
int GK_MARK_delete(int mark);
// matrix: 4 x 4 row-major acting on column vectors (rotation, translation in column 3).
int GK_TRANSF_create(const double matrix[16], int* transf);
int GK_BODY_transform(int body, int transf, double precision);
double GK_SESSION_ask_precision();
std::vector<int> GK_BODY_ask_faces(int body);
bool GK_ENTITY_is(int entity);
int GK_ENTITY_delete(int entity);
// The host tag of a kernel entity; 0 when the host does not know it.
tag_t pxlook(int entity);
// The kernel body of a host solid body (made on first ask); 0 for anything else.
int es7010_occ(tag_t body);

// ---- undo partitions --------------------------------------------------------------
int UNDO_PS_ask_current_partition();
int UNDO_PS_ask_default_partition();
int UNDO_PS_create_partition();
void UNDO_PS_set_current_partition(int partition);
void UNDO_CM_move_body_partition(int body, int partition);

// ---- preview bodies ---------------------------------------------------------------
void ASSO_blank_or_unblank_preview_body(bool blank, tag_t body);
// Deletes a preview body with its kernel body.
void ASSO_delete_preview_body(tag_t body);
// Points the preview body in *slot at newKernel (oldKernel: what it showed, 0 none);
// an empty slot (0) gets a new preview body. The body's faces follow the kernel's.
void ASSO_reassign_priview_body(int oldKernel, int newKernel, tag_t* slot);
void gt314(tag_t body);
void gt316(tag_t body);
void DSS_ATTR_begin_series_of_changes(int count);
void DSS_ATTR_end_series_of_changes();

// ---- display and update -----------------------------------------------------------
enum PN_freeze_op { PN_FREEZE_ASK = 0, PN_FREEZE = 1, PN_UNFREEZE = 2 };
// Answers whether the display update is frozen (after op).
bool PN_freeze_update(PN_freeze_op op);
void UPDATE_log_entity_to_be_updated(tag_t entity);
// The next update deletes the object (an entity, a copy-paste user-defined object).
void UPDATE_log_entity_to_delete(tag_t entity);
void UPDATE_do_update();
void UPDATE_do_update_no_message();

// ---- host entities ----------------------------------------------------------------
// Next entity of the part of that type after previous (0: the first); 0 at the end.
tag_t ES_cycle_entities_by_subtype(tag_t part, int type, tag_t previous);
int ES_ask_entity_type(tag_t entity);       // scene type; 70/71 for preview bodies/faces
int ES_ask_layer(tag_t entity);
bool ES_is_occurrence(tag_t entity);
std::vector<tag_t> ES_solid_ask_faces(tag_t body);
int ES_solid_ask_solidane_tag(tag_t body);  // kernel body of a solid or preview body
// The WCS coordinate system of a part (0 for no loaded part).
tag_t ES_find_wcs_in_part(tag_t part);
// Origin and matrix (rows) of a coordinate system entity; false for anything else.
bool ES_ask_csys_data(tag_t csys, double origin[3], double matrix[9]);
namespace ModlUtils {
bool IsBodyFacetted(tag_t body);
}

// ---- orientation sources ----------------------------------------------------------
// Matrix (rows) of the work part's WCS; identity without a work part.
void WCS_ask_matrix(double matrix[9]);
// The 4 x 4 transform (as GK_TRANSF_create takes it) from one frame to another.
void MTX4_csys_to_csys(const double fromOrigin[3], const double fromMatrix[9], const double toOrigin[3],
                       const double toMatrix[9], double out[16]);
// Converts a matrix between frames: fromKind/toKind 3 absolute, 4 work occurrence.
void CONTEXT_adjust_matrix(int fromKind, const double in[9], int toKind, double out[9]);
// The orientation of a face at a position (rows, z the normal); false for no face.
bool KRU_get_face_orient(tag_t face, const double position[3], double matrix[9]);
// The sketch a sketch entity belongs to; 0 when none.
tag_t SKET_ask_sketch_of_member(tag_t member);
// The datum coordinate system of a sketch's own datum CSYS feature; 0 when none.
tag_t SKET_ask_sketch_csys(tag_t sketch);
// Origin and matrix of a sketch; false for no sketch.
bool SKET_ask_sketch_matrix(tag_t sketch, double origin[3], double matrix[9]);
// Origin and matrix of an occurrence's instance (rows), identity for no occurrence.
void OCC_ask_instance_frame(tag_t occurrence, double origin[3], double matrix[9]);

// ---- parts ------------------------------------------------------------------------
// Loads the part (with its scene entities); 0 when there is no such file. Throws
// std::runtime_error, naming the file, for a file that is not a readable part. A
// part it had to load is remembered as opened by the library, under its name: the
// name the server holds a managed part under, else the file's name without the
// part extension.
tag_t KRU_ask_part_of_filename_new(const char* path, int nativeRoot);
// Remembers the part of the path as opened by the library (named as above).
void KRU_add_open_part(const char* path);
// The names of the parts the library opened and has not forgotten, sorted.
std::vector<std::string> KRU_get_all_open_part();
void KRU_remove_open_part_name(const char* name);
void PART_ask_ps_scale_factors(tag_t part, double* first, double* second);

// ---- the direct-modelling engine ---------------------------------------------------
namespace ZEV::ModlDirect {
class Engine {
public:
    // Builds one kernel body, in the current partition, as a copy of the body the
    // faces belong to; raises host errors (ZEV::Error::Coded) with codes.
    int BuildBodyFromFaces(const std::vector<tag_t>& faces);
};
Engine* GetEngine();
void ReleaseEngine(Engine* engine);
}  // namespace ZEV::ModlDirect
