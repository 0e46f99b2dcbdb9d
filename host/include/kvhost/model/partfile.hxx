// The stand-in's part file: a JSON document with the extension ".prt" (layout in
// host/README.md, "Part files (.prt)"). The host's part services read and write
// it; the reuse-library core's attribute readers use ReadAttributes.
//
// A file that is not a readable part file gives an error naming the file and what
// is wrong, and is never rewritten: Write refuses to replace it. Top-level members
// this host does not know are kept and written back unchanged.
#pragma once
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kvhost::part {

inline constexpr const char* kFormatKey = "kvhostPart";
inline constexpr int kFormatVersion = 1;

enum class Units { Millimetre, Inch };   // "mm", "inch"
// 0 metric, 1 inch, as the index writers pass a part's unit.
int UnitCode(Units units);

// Attribute types, numbered as the host numbers them (5 is a text attribute).
enum class AttributeType { Boolean = 1, Integer = 2, Real = 3, String = 5 };
using Value = std::variant<bool, std::int64_t, double, std::string>;
// The value as the host shows it: "true"/"false", decimal numbers, text as it is.
std::string ValueText(const Value& value);

struct Attribute {
    std::string title;
    AttributeType type = AttributeType::String;
    Value value = std::string();
};
struct Expression {
    std::string name;
    std::string formula;
    std::optional<Value> value;   // the last evaluated value, when stored
    std::string unit;             // empty: no unit
};
struct Body {
    Body(std::string name_ = {}, std::string type_ = "solid") : name(std::move(name_)), type(std::move(type_)) {}
    std::string name;
    std::string type = "solid";   // "solid" or "sheet"
    std::optional<std::array<double, 6>> box;   // min xyz, max xyz in part units; none: no geometry
    int layer = 1;
    bool facetted = false;        // a facet body (no exact geometry)
};
// A coordinate frame of the part: origin and rows of the axes (x, y, z).
struct Frame {
    std::array<double, 3> origin{0, 0, 0};
    std::array<double, 9> matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
};
struct Sketch {
    std::string name;
    Frame frame;                  // the sketch plane: z is its normal
};
struct Feature {
    std::string name;
    std::string type;             // the host's feature type, e.g. "EXTRUDE"
    std::vector<std::string> bodies{};   // the bodies it made (a sketch feature: its sketch), by name
};
struct ReusableObject {
    std::string group;            // group name
    std::string name;             // descriptive name
    std::string preview;          // preview image file beside the part; may be empty
    std::string application;      // the host application the objects need; may be empty
    int applicationId = 0;
    int flag = 0;                 // the host's first integer property
    std::vector<std::string> objects;   // names of the part's features, bodies or sketches
};
// A copy-paste user-defined object: the part's objects it links (by name) and its texts.
struct CopyPasteObject {
    std::vector<std::string> objects;
    std::vector<std::string> strings;
};
struct Component {
    std::string part;             // part file, relative to this part's folder or absolute
    std::string name;
    std::array<double, 3> position{0, 0, 0};
    std::array<double, 9> orientation{1, 0, 0, 0, 1, 0, 0, 0, 1};   // rows of the rotation
};

struct PartFile {
    Units units = Units::Millimetre;
    std::vector<Attribute> attributes;     // titles unique, in file order
    std::vector<Expression> expressions;   // names unique, in file order
    std::vector<Body> bodies;
    std::vector<Feature> features;
    std::vector<ReusableObject> reusableObjects;
    std::vector<Component> components;
    std::optional<Frame> wcs;              // none: the absolute frame
    std::vector<Sketch> sketches;
    std::vector<CopyPasteObject> copyPasteObjects;
    nlohmann::ordered_json extra = nlohmann::ordered_json::object();   // unknown top-level members

    const Attribute* FindAttribute(std::string_view title) const;   // exact title
    // Replaces the attribute of that title or appends it.
    void SetAttribute(const std::string& title, AttributeType type, Value value);
    const Expression* FindExpression(std::string_view name) const;
};

// The document of a part; false with *error saying where and what is wrong.
bool Parse(std::string_view text, PartFile* part, std::string* error);
// The document text (two-space indent, members in the order of the layout).
std::string Serialize(const PartFile& part);

// Reads a part file; false with *error ("<file>: <what>") when it cannot.
bool Read(const std::string& file, PartFile* part, std::string* error);
// Writes a part file whole (through a temporary file beside it). Refuses, leaving
// the file unchanged, when an existing file is not a readable part file.
bool Write(const std::string& file, const PartFile& part, std::string* error);
// The attributes of a part file, in file order.
bool ReadAttributes(const std::string& file, std::vector<Attribute>* attributes, std::string* error);

}  // namespace kvhost::part
