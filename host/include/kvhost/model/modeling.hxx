// The host's modelling layer as Define Reusable Object and the copy buffer ask it:
// the classes and kinds of objects, the names the part navigator shows, the
// relations of features (children, bodies, parents, points), the work coordinate
// system, exports of objects into a new part file, part attributes and unloading.
//
// Kinds: RM_ask_entity_type_and_subtype answers the modelling layer's (type,
// subtype) of the scene's entities (kvhost/model/scene.hxx): solid body 70/0,
// face 70/2, edge 70/3, feature 205/0, sketch 134/0, point 2/0, line 3/0,
// coordinate system 45/0, datum plane 197/0; a component instance is 63/0.
#pragma once
#include <cstddef>
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

#include <string>
#include <vector>

// 0 with the kind; 1 (both 0) for a tag that is neither an entity nor a component.
int RM_ask_entity_type_and_subtype(tag_t object, int* type, int* subtype);
// The class tests: a model entity seen in its own part, or a component instance
// (RM_entity); an entity seen through a component (a lightweight occurrence).
bool RM_is_entity(tag_t object);
bool OCC_is_light_weight_occ(tag_t object);
// The prototype of a lightweight occurrence; the object itself otherwise.
tag_t OCC_ask_prototype_of_occ(tag_t occurrence);
// The loaded part an entity (or a component instance) lives in; 0 for none.
tag_t PART_ask_part_of_object(tag_t object);
// What the part navigator calls the object (SM_alloc'd, the caller frees); null for
// an object without a name.
char* PARTNAV_ask_entity_system_name(ZEV::OM::Object* object);

// ---- features -------------------------------------------------------------------------
// Part modules are the features of type "PART_MODULE" and their containers those of
// type "PART_MODULE_CONTAINER".
bool FEAT_is_part_module_feature(tag_t feature);
bool FEAT_is_part_module_container(tag_t feature);
// A feature taken out of the part's history.
bool FEAT_is_isolated_feature(tag_t feature);
// The child features of a feature set or part module, in order.
std::vector<tag_t> FEAT_ask_child_features(tag_t feature);
// The solid bodies a feature made.
std::vector<tag_t> FEAT_ask_bodies(tag_t feature);
// The bodies of the features a feature was made from (a pattern's originals).
std::vector<tag_t> KRU_ask_parent_features_bodies(tag_t feature);
// The points and curves a feature made.
std::vector<tag_t> SC_CURVE_ask_feature_points(tag_t feature);
// The body entity of a sketch feature: its sketch; 0 for other features.
tag_t FEAT_ask_sketch_body_entity(tag_t feature);

// ---- the work coordinate system ----------------------------------------------------------
// The orientation (rows: x, y, z axis) of the work part's WCS; identity without one.
void WCS_ask_matrix_values(double matrix[9]);
// Sets it (the part's file keeps it when the part is saved); nothing without a work part.
void WCS__set_matrix_values(const double matrix[9]);

// ---- exports ---------------------------------------------------------------------------
struct PART_export_options_s {
    bool parameters = false;   // the first flag: features come with the bodies they made
};
// Writes the objects into a new part file (units of their part). Exported: solid
// bodies (with the features that made them when parameters is set), sketches
// (likewise), features, the sketch of exported points and curves, and copy-paste
// user-defined objects with the objects they link. The part is not loaded. 0 when
// written; otherwise nothing is written: 1 no file name or nothing to export, 2 the
// file exists already, 3 it cannot be written.
int PART_export_part_without_unload(const char* file, int count, const tag_t* objects,
                                    const PART_export_options_s* options, int flag);
// The interactive export: the same without features; faces become sheet bodies
// ("FACE(n)"). With an origin, exported sketches are moved so that it becomes the
// new part's origin. mode and the ints are the host's.
int UI_PART_export_to_file(int mode, int first, int second, const char* file, int count, const tag_t* objects,
                           const double origin[3], int flag);

// ---- part attributes and unloading --------------------------------------------------------
// A text attribute of the loaded part (kept in its file when it is saved); 0 when set,
// 1 for a part that is not loaded or an empty title.
int ATTR_set_string_attribute(tag_t part, const char* title, const char* value);
// Reads a text attribute of the loaded part into buffer (size bytes, terminated):
// 0 when read, 1 when the part is not loaded or has no text attribute of that title,
// 2 when the text does not fit (the buffer is then empty).
int ATTR_ask_string_attribute(tag_t part, const char* title, char* buffer, std::size_t size);
namespace Attr {
// A user attribute of the part: a text attribute.
void SetUserAttribute(tag_t part, const ZEV::UString& title, const ZEV::UString& value);
}  // namespace Attr
// Unloads the part (the flags and the last argument are the host's); 0 when unloaded.
int PART_unload(tag_t part, int first, int second, void* reserved);

namespace kvhost::modeling {
// The next export fails once with the code (nothing written), or throws a standard
// exception with the message.
void FailNextExport(int code);
void ThrowOnNextExport(const std::string& message);
// The files exported, in order.
std::vector<std::string> Exports();
void Reset();
}  // namespace kvhost::modeling
