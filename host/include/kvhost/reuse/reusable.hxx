// The reuse-library core's reusable objects: groups of objects of a library part
// (features, bodies, sketches) saved to be placed again. A part's list of them is
// kept in its part file ("reusableObjects", host/README.md); each names its
// objects by their names in the part.
//
// ReusableObject is a plain value; ReusableObjectOM is its object-model record,
// whose changes are undone with the marks. Binding a record to a loaded part
// (SetPart) finds the part's objects of the stored names.
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

#include <string>
#include <utility>
#include <vector>

namespace ZEV::Tooling {

class ReusableObject {
public:
    ZEV::UString GetDescriptiveName() const { return m_descriptiveName; }
    void SetDescriptiveName(const ZEV::UString& name) { m_descriptiveName = name; }
    std::string GetPreviewImageFile() const { return m_previewImageFile; }
    void SetPreviewImageFile(const std::string& file) { m_previewImageFile = file; }
    // The host application the objects need ("KV_APP_SKETCHER", ...); empty when unset.
    std::string GetApplicationName() const { return m_applicationName; }
    void SetApplicationName(const std::string& name) { m_applicationName = name; }
    // The key of the object in its part's list.
    std::string GetObjectGroupName() const { return m_objectGroupName; }
    void SetObjectGroupName(const std::string& name) { m_objectGroupName = name; }
    // The part file the object is stored in.
    std::string GetContainerFile() const { return m_containerFile; }
    void SetContainerFile(const std::string& file) { m_containerFile = file; }
    // The two integer properties: a flag of the host's, and the application id.
    int GetFlag() const { return m_flag; }
    void SetFlag(int flag) { m_flag = flag; }
    int GetApplicationId() const { return m_applicationId; }
    void SetApplicationId(int id) { m_applicationId = id; }
    // The objects of a bound or copied object (tags of a loaded part).
    std::vector<tag_t> GetObjects() const { return m_objects; }
    void SetObjects(const std::vector<tag_t>& objects) { m_objects = objects; }
    // The stored names of the objects, as the part file lists them.
    std::vector<std::string> GetObjectNames() const { return m_objectNames; }
    void SetObjectNames(const std::vector<std::string>& names) { m_objectNames = names; }
    // The part file the objects were copied from.
    std::string GetObjectPartFile() const { return m_objectPartFile; }
    void SetObjectPartFile(const std::string& file) { m_objectPartFile = file; }
    // Attributes the library part gets (title, value), in order.
    using AttributeMap = std::vector<std::pair<ZEV::UString, ZEV::UString>>;
    AttributeMap GetPartAttributes() const { return m_partAttributes; }
    void SetPartAttributes(const AttributeMap& attributes) { m_partAttributes = attributes; }

private:
    ZEV::UString m_descriptiveName;
    std::string m_previewImageFile, m_applicationName, m_objectGroupName, m_containerFile, m_objectPartFile;
    AttributeMap m_partAttributes;
    int m_flag = 0, m_applicationId = 0;
    std::vector<tag_t> m_objects;
    std::vector<std::string> m_objectNames;
};

// The object-model record of one stored reusable object. Setters log the record
// for undo unless its status bit 4 is set.
class ReusableObjectOM : public OM::TaggedObject {
public:
    static int ThisClassId;
    // A new record with the object's properties, names and objects.
    static ReusableObjectOM* Create(const ReusableObject& from);

    ZEV::UString GetDescriptiveName() const { return m_data.GetDescriptiveName(); }
    void SetDescriptiveName(const ZEV::UString& name);
    std::string GetPreviewImageFile() const { return m_data.GetPreviewImageFile(); }
    void SetPreviewImageFile(const std::string& file);
    std::string GetApplicationName() const { return m_data.GetApplicationName(); }
    void SetApplicationName(const std::string& name);
    std::string GetObjectGroupName() const { return m_data.GetObjectGroupName(); }
    std::string GetContainerFile() const { return m_data.GetContainerFile(); }
    int GetFlag() const { return m_data.GetFlag(); }
    int GetApplicationId() const { return m_data.GetApplicationId(); }
    std::vector<std::string> GetObjectNames() const { return m_data.GetObjectNames(); }

    // Binds the record to a loaded part: its objects become the part's objects of
    // the stored names (those the part lacks are left out). Null part: none.
    void SetPart(tag_t part);
    tag_t GetPart() const { return m_part; }
    void GetObjects(std::vector<tag_t>* objects) const;
    // Empties the object list (the stored names stay).
    void DeleteObjects();

    void* om_save_state() const override;
    void om_restore_state(const void* state) override;
    void om_free_state(void* state) const override;
    void om_describe(std::string& out) const override;

private:
    void Log();
    ReusableObject m_data;
    tag_t m_part = NULL_TAG;
};

}  // namespace ZEV::Tooling

// The reusable objects stored in a part file, in stored order, each with the file
// as its container file; false (list emptied) when the file is no readable part
// file. A loaded part answers what it holds now.
bool KRU_read_reusable_objects_info(const char* file, std::vector<ZEV::Tooling::ReusableObject>* objects);
// Replaces the part file's list (and the loaded part's, when it is loaded); an
// object without stored names is stored with the names of its objects. False,
// with a log line, when the file is no readable part file or cannot be written:
// the file is then as it was.
bool KRU_write_reusable_objects_info(const char* file, const std::vector<ZEV::Tooling::ReusableObject>& objects);
// Whether the file's list is kept inside the part file: true for a readable part file.
bool KRU_is_reusable_object_in_part(const char* file);

// A new GUID ("xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", lower-case hexadecimal).
std::string RLIST_create_guid();

// The define dialog "ZEV::ToolingUI::UicompCopyPaste". Its record (the library's
// setup data) holds, at these offsets: the ReusableObject* it edits (0), the source
// part (8), the folder path (16, a char*), the folder tag (24), the file name (28,
// 3469 bytes) and the pre-selected object type (3520, 3469 bytes). Headless it is
// answered under its class name: the answer is the object's descriptive name ("ok"
// keeps it); "cancel", or no answer, cancels it.
//   Rename (UIFW_create_command): -2 accepted, -3 cancelled.
//   Define from the menu bar (UIFW_create_command with the record as owner, the
//   libraries to define into at 3504 and no folder): the library is answered by
//   name under "ZEV::ToolingUI::UicompCopyPaste.Library" (else the first), then
//   the dialog runs as the define below into that library's folder; -2 when the
//   object was defined, else -3.
//   Define (UIFW_launch_global_action): the optional fields are answered under
//   "ZEV::ToolingUI::UicompCopyPaste.Type" (the object type, e.g. REUSE_BODY; without
//   it the pre-selected type: Face REUSE_FACE, Body REUSE_BODY, Feature
//   REUSE_FEATURE, 2D Section REUSE_2D_SECTION, else REUSE_OBJECT),
//   "ZEV::ToolingUI::UicompCopyPaste.File" (the new part's file; without it
//   NAME.prt in the folder, characters a file name cannot hold becoming "_") and
//   "ZEV::ToolingUI::UicompCopyPaste.Attribute" ("TITLE=VALUE", each queued one a
//   part attribute). Accepted, the dialog puts the file name into the record and
//   calls the loaded library's exported KRUNAV_paste_object_to_reuse_library once;
//   it ends with response 1 when that answers 0, else with 0, as when cancelled.

namespace kvhost::reusable {
// The last define dialog: its response, the name, file and type it passed on.
struct Define {
    int serial = 0;   // how many define dialogs ran before and with this one
    int response = -1;
    std::string name, file, type;
};
Define LastDefine();
// The next KRU_write_reusable_objects_info fails once, writing nothing (tests).
void FailNextWrite();
// GUIDs come from this seed from now on (tests).
void SeedGuids(unsigned long long seed);
void Reset();
}  // namespace kvhost::reusable
