// The library management of the product-data-management server: libraries, their
// hierarchies, the trees of hierarchy nodes and the library elements on the nodes,
// and the server's folders by path with their datasets. The stand-in answers from
// its store (kvhost/model/pdmstore.hxx, tables in host/README.md).
//
// Model objects are handed out as shared pointers from one registry of live
// objects per id: asking twice for the same id answers the same object (its
// fields read anew). An object removed from the store leaves the registry, so the
// weak references callers keep of it expire.
#pragma once
#include <kvhost/core/ustring.hxx>
#include <kvhost/model/partattrs.hxx>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZEV::DataManagement::Model::LibraryManagement {

class ILbrLibrary {
public:
    ZEV::UString id, description;
    const ZEV::UString& GetId() const { return id; }
    const ZEV::UString& GetDescription() const { return description; }
};

class ILbrHierarchy {
public:
    ZEV::UString id, name, description;
    ZEV::UString libraryId;
    const ZEV::UString& GetName() const { return name; }
    const ZEV::UString& GetId() const { return id; }
    const ZEV::UString& GetDescription() const { return description; }
};

class ILbrHierarchyNode {
public:
    ZEV::UString id, name, description;
    ZEV::UString hierarchyId;
    ZEV::UString referencedClassId;   // empty: references no class
    int childCount = 0;               // counted from the rows
    int instanceCount = 0;            // the node's elements, counted
    bool abstractClass = false;       // the referenced class is abstract (type 1)
    const ZEV::UString& GetReferencedClassId() const { return referencedClassId; }
    int GetChildCount() const { return childCount; }
    int GetInstanceCount() const { return instanceCount; }
    bool IsClassAbstract() const { return abstractClass; }
    const ZEV::UString& GetName() const { return name; }
    const ZEV::UString& GetId() const { return id; }
    const ZEV::UString& GetDescription() const { return description; }
};

class ILbrLibraryElement {
public:
    ZEV::UString id, name;
    ZEV::UString nodeId;
    ZEV::DataManagement::DatabaseIdentifier object;           // null: references no object
    ZEV::DataManagement::DatabaseIdentifier secondId;         // null: none
    ZEV::UString classification;                              // empty: no classification object
    const ZEV::UString& GetName() const { return name; }
    const ZEV::UString& GetId() const { return id; }
    const ZEV::DataManagement::DatabaseIdentifier& GetReferencedObject() const { return object; }
    const ZEV::DataManagement::DatabaseIdentifier& GetSecondIdentifier() const { return secondId; }
    // Null without classification object.
    const ZEV::UString* GetClassificationObjectId() const { return classification.empty() ? nullptr : &classification; }
};

// What a call answers beside its result: 0, or a code ERROR_decode knows.
struct LbrStatus {
    int code = 0;
};

}  // namespace ZEV::DataManagement::Model::LibraryManagement

namespace ZEV::DataManagement::Services {

struct UStringHash {
    std::size_t operator()(const ZEV::UString& text) const { return ZEV::UString::hash_value(text); }
};
using LbrValues = std::unordered_map<ZEV::UString, std::vector<ZEV::UString>, UStringHash>;

class ILibraryManagementService {
public:
    using Library = std::shared_ptr<ZEV::DataManagement::Model::LibraryManagement::ILbrLibrary>;
    using Hierarchy = std::shared_ptr<ZEV::DataManagement::Model::LibraryManagement::ILbrHierarchy>;
    using Node = std::shared_ptr<ZEV::DataManagement::Model::LibraryManagement::ILbrHierarchyNode>;
    using Element = std::shared_ptr<ZEV::DataManagement::Model::LibraryManagement::ILbrLibraryElement>;
    using Status = std::shared_ptr<ZEV::DataManagement::Model::LibraryManagement::LbrStatus>;

    virtual ~ILibraryManagementService() = default;
    // Libraries whose property has the value: "mdl0model_id" is the library's model
    // id, "*" matches every library; another property matches none. In store order.
    virtual Status FindLibraries(const ZEV::UString& property, const ZEV::UString& value, std::vector<Library>& out) = 0;
    // In display order.
    virtual void GetHierarchies(const Library& library, std::vector<Hierarchy>& out) = 0;
    virtual void GetTopNodes(const Hierarchy& hierarchy, std::vector<Node>& out) = 0;
    virtual void GetChildNodes(const Node& node, std::vector<Node>& out) = 0;
    virtual void GetElements(const Node& node, std::vector<Element>& out) = 0;
    // Takes the elements off the node (deleting them); with deleteClassification
    // also their classification objects. 0, or a code: none of them is removed.
    virtual int RemoveElements(const Node& node, const std::vector<Element>& elements, bool deleteClassification,
                               bool removeReferences) = 0;
    // Publishes the object as a new element of the node, named by the first text
    // (else by the object's item name); the second and third texts, the flag and the
    // values are kept with the call only. 0 with the element, or a code.
    virtual int Publish(const Node& node, ZEV::DataManagement::DatabaseIdentifier object, ZEV::UString name,
                        ZEV::UString description, ZEV::UString classId, bool classify, LbrValues values,
                        Element* out) = 0;
};

}  // namespace ZEV::DataManagement::Services

// The error codes of the library-management service (ERROR_decode knows them).
inline constexpr int LBR_ERROR_NO_NODE = 3860170;       // the hierarchy node is not on the server
inline constexpr int LBR_ERROR_NOT_ON_NODE = 3860171;   // an element is not on that node
inline constexpr int LBR_ERROR_NO_OBJECT = 3860172;     // the object to publish is not on the server

// The class type of a server object: 57 a collaborative design, 75 a design
// element (by the item's type "CollaborativeDesign" or "DesignElement"), 116 an
// item, 117 an item revision; 0 for a null identifier or an unknown object.
int KVMGR_ask_object_class_type(const ZEV::DataManagement::DatabaseIdentifier& object);

// A user-controlled message with two or three buttons: -2 for the first, -3 for
// the last, -1 for the middle of three. The answer queued for the key may be a
// button's label (without "&", any letter case) or "yes"/"no"/"cancel"; unanswered,
// or answered otherwise, it is the last button.
int UCM_show_message_with_buttons(const char* key, const char* title, const char* text,
                                  const std::vector<std::string>& buttons);

// The host's edit command of the class name with its setup record: run and
// answered as UIFW_create_command (kvhost/ui/working.hxx) runs a dialog.
int UIFW_edit_command(const char* className, void* owner, void* data);

// The host's status area: the text shown ("" clears it).
void mtStatusArea(const char* text);

namespace kvhost::pdmlib {

// The service over the store; null when the store cannot be used. (The host's
// factory answers it in managed mode only.)
ZEV::DataManagement::Services::ILibraryManagementService* Service();

// Removes the library, hierarchy, node or element of the id with all it holds,
// as another user of the server would. False (nothing removed) for an unknown id.
bool Remove(const std::string& id);

// ---- server folders by path (":DravolithLibrary") and their datasets
struct FolderDataset {
    std::string name, type, fileName;
    std::vector<unsigned char> bytes;
};
// The uid of the folder of the path; empty when the server has none.
std::string FolderUid(const std::string& path);
// The datasets of the folder (by uid), in the order stored.
std::vector<FolderDataset> FolderDatasets(const std::string& folderUid);
// Writes the folder's dataset of the name and type into directory (under its file
// name, else the dataset name); the path, empty when there is none or the write
// failed (logged).
std::string ExportFolderDataset(const std::string& folderUid, const std::string& name, const std::string& type,
                                const std::string& directory);
// Stores the file as the folder's dataset of the name (replacing one of that name
// and type); false for an unknown folder or an unreadable file (logged).
bool StoreFolderDataset(const std::string& folderUid, const std::string& name, const std::string& fileName,
                        const std::string& localFile, const std::string& type);

// ---- test hooks
// The next call of the operation ("remove", "publish") answers the code without
// changing the store.
void InjectCode(const std::string& operation, int code);
// The next list the operation answers ("libraries", "hierarchies", "topnodes",
// "childnodes", "elements") gets a null entry in front.
void InjectNullEntry(const std::string& operation);
// How often an operation ran ("libraries", "hierarchies", ..., "remove", "publish").
int Calls(const std::string& operation);
// How many objects the registry keeps alive.
std::size_t LiveObjects();
// Every publish, as the service was called.
struct PublishCall {
    std::string nodeId, objectUid, name, description, classId;
    bool classify = false;
    std::size_t values = 0;
};
std::vector<PublishCall> PublishCalls();
// Whether the service exists in managed mode (it does unless a test says not).
void SetServicePresent(bool present);
// Hooks and registry back to the start (the store's Reset calls it).
void Reset();

}  // namespace kvhost::pdmlib
