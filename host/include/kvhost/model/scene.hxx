// The host's model entities that drags land on and previews are built from:
// points, coordinate systems, datum planes, faces, solid bodies, sketches and
// features of loaded parts, each a host object with a tag. An entity seen through
// an assembly component is an occurrence: it names its prototype (the entity in
// the component's part) and the component instance it is seen through.
//
// The registry is the stand-in's model; tests and the shell build scenes with Add.
#pragma once
#include <kvhost/core/om.hxx>

#include <array>
#include <string>
#include <vector>

namespace kvhost::scene {

// Host entity type codes.
enum EntityType : int {
    kPoint = 2,
    kLine = 3,
    kCoordinateSystem = 45,
    kSolidBody = 70,
    kFace = 71,
    kEdge = 73,
    kSketch = 90,
    kFeature = 120,
    kDatumPlane = 197,
};

// Face kinds, as the selection filter tells them apart.
enum class FaceKind { None, Planar, Cylindrical, Facet, Other };

struct EntityData {
    int type = 0;
    tag_t part = NULL_TAG;              // the loaded part the entity lives in
    tag_t prototype = NULL_TAG;         // non-zero: this is an occurrence of prototype
    tag_t instance = NULL_TAG;          // occurrence: the component instance it is seen through
    tag_t owner = NULL_TAG;             // face: its body; datum plane / csys: its DATUM_CSYS feature;
                                        // sketch point: its sketch; sketch: its datum csys feature
    std::string name;
    std::string featureType;            // features: the host feature type, e.g. "DATUM_CSYS"
    FaceKind faceKind = FaceKind::None;
    std::array<double, 3> origin{0, 0, 0};
    std::array<double, 9> matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};   // rows: x, y, z axes
    std::array<double, 6> box{0, 0, 0, 0, 0, 0};               // solid bodies: min xyz, max xyz
    int layer = 1;
    bool facetted = false;
    std::vector<tag_t> members;         // feature: what it made (bodies, its sketch, points and curves)
                                        // and, for a feature set, its child features; body: its faces
    std::vector<tag_t> parents{};       // feature: the features it was made from (a pattern's originals)
    bool isolated = false;              // feature: isolated from the part's history
};

class Entity : public ZEV::OM::TaggedObject {
public:
    static int ThisClassId;
    EntityData data;
};

// Creates an entity and answers its tag. A face added with a body owner joins the
// body's members, a member of a feature joins the feature's members.
tag_t Add(const EntityData& data);
// Null for a tag that is no entity (or was removed).
const Entity* Find(tag_t tag);
Entity* FindMutable(tag_t tag);
// The entity's type; 0 for a tag that is no entity.
int TypeOf(tag_t tag);
// The prototype of an occurrence, the tag itself otherwise.
tag_t Prototype(tag_t tag);
// Entities of a part of one type (0: every type), in creation order.
std::vector<tag_t> InPart(tag_t part, int type = 0);
void Remove(tag_t tag);
// Removes every entity (test teardown).
void Reset();

}  // namespace kvhost::scene
