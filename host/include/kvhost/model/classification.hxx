// The classification of the product-data-management server: classes, attribute
// definitions, key lists of values and classification objects, as the server's
// classification service answers them. The stand-in answers from its store
// (kvhost/model/pdmstore.hxx); every value read is a snapshot of the store's rows.
#pragma once
#include <kvhost/core/ustring.hxx>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZEV::Classification {

// A class: group (0), abstract (1), storage (2) or a kind without class icon (3).
class ClassificationClass {
public:
    struct NamedFile {
        ZEV::UString name;
        ZEV::UString value;
    };
    ZEV::UString id;
    ZEV::UString name;
    int type = 0;
    int unitBase = 0;
    ZEV::UString parent;
    int subClassCount = 0;   // derived from the rows
    int objectCount = 0;     // derived from the rows
    std::vector<NamedFile> files;
    std::vector<int> attributeIds;

    const ZEV::UString& GetId() const { return id; }
    const ZEV::UString& GetName() const { return name; }
    int GetUnitBase() const { return unitBase; }
    int GetNumberOfSubClasses() const { return subClassCount; }
    int GetNumberOfObjects() const { return objectCount; }
    int GetClassType() const { return type; }
    const std::vector<NamedFile>& GetNamedFiles() const { return files; }
};

// An attribute definition; unit base 2 reads the inch fields, any other the metric ones.
// Format kinds: 0 key LOV, 1 string, 2 integer, 3 real, 4 date.
class ClassificationAttribute {
public:
    struct Units {
        ZEV::UString unit;
        ZEV::UString defaultValue;
        int format = 1;
        int detail = 0;
    };
    int id = 0;
    ZEV::UString shortName, description, annotation;
    int numberOfValues = 1;
    Units metric, inch;

    int GetId() const { return id; }
    const Units& Of(int unitBase) const { return unitBase == 2 ? inch : metric; }
    const ZEV::UString& GetShortName() const { return shortName; }
    const ZEV::UString& GetDescription() const { return description; }
    const ZEV::UString& GetAnnotation() const { return annotation; }
    int GetNumberOfValues() const { return numberOfValues; }
    const ZEV::UString& GetUnitName(int unitBase) const { return Of(unitBase).unit; }
    const ZEV::UString& GetDefaultValue(int unitBase) const { return Of(unitBase).defaultValue; }
    int GetFormatKind(int unitBase) const { return Of(unitBase).format; }
    int GetFormatDetail(int unitBase) const { return Of(unitBase).detail; }
};

// A key list of values; "#>" and "#<" keys open and close a sub-list.
class KeyLov {
public:
    struct Entry {
        ZEV::UString key;
        ZEV::UString value;
        bool flag = false;
    };
    ZEV::UString id;
    int mode = 0;   // 1 shows only the value
    std::vector<Entry> entries;
    int GetDisplayMode() const { return mode; }
    const std::vector<Entry>& GetEntries() const { return entries; }
};

// One value of an attribute: what is shown and, when that is empty, the raw text.
class IPropertyTitle {
public:
    IPropertyTitle(int attributeId, ZEV::UString display, ZEV::UString raw, ZEV::UString unit = {})
        : m_attributeId(attributeId), m_display(std::move(display)), m_raw(std::move(raw)), m_unit(std::move(unit)) {}
    int GetAttributeId() const { return m_attributeId; }
    const ZEV::UString& GetDisplayString() const { return m_display; }
    const ZEV::UString& GetRawString() const { return m_raw; }
    const ZEV::UString& GetUnit() const { return m_unit; }

private:
    int m_attributeId;
    ZEV::UString m_display, m_raw, m_unit;
};
using PropertyList = std::vector<std::shared_ptr<IPropertyTitle>>;

// A classification object: an identifier (not unique) in a class, classifying an
// item (by uid, may be none), with attribute values by attribute id.
class IClassificationObject {
public:
    long long row = 0;   // the store's own key
    ZEV::UString identifier;
    ZEV::UString classId;
    ZEV::UString classifiedUid;   // empty: classifies nothing
    int unitBase = 1;
    bool loaded = false;
    std::map<int, ZEV::UString> values;
    PropertyList pending;   // properties set, written by the next save

    const ZEV::UString& GetIdentifier() const { return identifier; }
    const ZEV::UString& GetClassId() const { return classId; }
    bool IsFullyLoaded() const { return loaded; }
    int GetUnitSystem() const { return unitBase; }
    // Null without a classified object.
    const ZEV::UString* GetClassifiedDatabaseId() const { return classifiedUid.empty() ? nullptr : &classifiedUid; }
    // Grouped by attribute id, each one value.
    std::map<int, PropertyList> GetPropertyValues() const;
    const std::map<int, ZEV::UString>& GetAttributeValues() const { return values; }
    void SetAttributeValues(const std::map<int, ZEV::UString>& v) { values = v; }
    void SetPropertyValues(const PropertyList& properties) { pending = properties; }
    // Whether the store still holds the object.
    bool IsValid() const;
};
using ObjectPtr = std::shared_ptr<IClassificationObject>;
using ObjectList = std::vector<ObjectPtr>;

// A distinct-value query of the search dialog.
struct ValueQuery {
    std::vector<ZEV::UString> searchAttributes;
    ZEV::UString classId;
    int attributeId = 0;
    int mode = 0;
    bool all = false;
};
// One distinct value and how many objects hold it.
struct ValueCount {
    ZEV::UString value;
    int count = 0;
};

// What a changing call answers: 0 success, else a host message code, with or
// without a text of its own.
struct Status {
    int code = 0;
    ZEV::UString text;
};

// The attribute id that moves an object to the class its value names when saved.
inline constexpr int kMoveToClassAttribute = -600;

}  // namespace ZEV::Classification
