// The host's 2D layout services: 2D component definitions kept in the part
// (location 1), in folders on disk (2) or on the product-data-management server
// (3); the component API with its definitions, validator and part manager; the
// drawings of the stand-in's part files with their sheets, views and placed
// components; the 2D layout UI's component operations. Layouts in host/README.md
// ("2D components and drawings").
//
// Location 1 lives in the part's member "components2d", a drawing in its member
// "drawing"; both are part of the loaded part's undo state. A location-2
// definition is a part file with the member "component2d" and a ".png" preview
// beside it. A malformed member or definition file is left out with a log line
// naming the file and the member.
#pragma once
#include <kvhost/core/hosttypes.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/model/unjournalled.hxx>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ZEV::Layout2d {

// A preview image file handed out by a manager; made and freed by the host
// (NewTemporaryFile, FreeTemporaryFile), the live ones counted.
class TemporaryFile {
public:
    std::string path;
};
TemporaryFile* NewTemporaryFile();
void FreeTemporaryFile(TemporaryFile* file);

struct FolderEntry {
    ZEV::UString name, pathId;
};
struct DefinitionEntry {
    ZEV::UString name, pathId, uniqueId;
};

// Folder operations 0..8 and definition operations 100..105 (see AllowedFolderOperations).
enum : int {
    OP_NEW_FOLDER = 0, OP_RENAME_FOLDER = 1, OP_DELETE_FOLDER = 2, OP_DEFINE = 3, OP_PUBLISH_FOLDER = 4,
    OP_REFRESH = 5, OP_OPEN_SOURCE_FOLDER = 6, OP_SEARCH_BELOW = 7, OP_IMPORT_BLOCK = 8,
    OP_RENAME_DEFINITION = 100, OP_INSERT = 101, OP_EDIT_PREVIEW = 102, OP_DELETE_DEFINITION = 103,
    OP_PUBLISH_DEFINITION = 104, OP_EDIT_IN_ISOLATION = 105,
};

// The definitions and folders of one location for one part. Every change checks
// the allowed set first: what a manager does not allow it refuses (false, logged).
class IDefinitionLibraryManager {
public:
    virtual ~IDefinitionLibraryManager() = default;
    // False (both lists empty) for a folder that is not there.
    virtual bool GetFolderContents(const ZEV::UString& pathId, std::vector<FolderEntry>* folders,
                                   std::vector<DefinitionEntry>* definitions) = 0;
    virtual bool HasSubFolders(const ZEV::UString& pathId) = 0;
    // The preview image file of a definition into the holder (path empty: none).
    virtual void GetPreviewImage(const ZEV::UString& pathId, TemporaryFile* holder) = 0;
    virtual bool IsWritable(const ZEV::UString& pathId) = 0;
    virtual bool CreateFolder(const ZEV::UString& parentPathId, ZEV::UString* newName, ZEV::UString* newPathId) = 0;
    virtual bool RenameFolder(const ZEV::UString& pathId, const ZEV::UString& name) = 0;
    virtual bool DeleteFolder(const ZEV::UString& pathId) = 0;
    virtual bool DeleteDefinition(const ZEV::UString& pathId, const ZEV::UString& folderPathId) = 0;
    virtual std::set<int> AllowedFolderOperations(const ZEV::UString& pathId) = 0;
    virtual std::set<int> AllowedDefinitionOperations(const ZEV::UString& pathId) = 0;
};

// The part's local definition root folder.
class LocalDefinitionFolder {
public:
    ZEV::UString GetName() const { return m_name; }
    ZEV::UString GetPathId() const { return m_pathId; }
    // The folder of the path id below this root (itself included); null when none.
    LocalDefinitionFolder* FindFolder(const ZEV::UString& pathId);
    // The state query that allows Publish: true once the folder was published.
    bool IsPublished() const { return m_published; }

    ZEV::UString m_name, m_pathId;
    bool m_published = false;
    std::vector<std::unique_ptr<LocalDefinitionFolder>> m_children;
};

// The content of a definition: First() true and HasExtent() false mean "no geometry".
class DefinitionContent {
public:
    bool First() const { return true; }
    bool HasExtent() const { return m_geometry; }
    bool m_geometry = true;
};

// One definition loaded from its location; the caller deletes it (live ones counted).
class ComponentDefinition {
public:
    ComponentDefinition();
    ~ComponentDefinition();
    ComponentDefinition(const ComponentDefinition&) = delete;
    ComponentDefinition& operator=(const ComponentDefinition&) = delete;
    ZEV::UString GetName() const { return m_name; }
    // The part that holds the definition (loaded for a definition file); 0 when it cannot be loaded.
    tag_t GetPart() const { return m_part; }
    const DefinitionContent* GetContent() const { return &m_content; }

    ZEV::UString m_name, m_uniqueId, m_pathId;
    tag_t m_part = NULL_TAG;
    DefinitionContent m_content;
    struct Instance {
        std::string name, part;
    };
    std::vector<Instance> m_instances;
};

class IDefinitions {
public:
    virtual ~IDefinitions() = default;
    // A new object the caller deletes; null when there is no such definition.
    virtual ComponentDefinition* Load(const ZEV::UString& pathId) = 0;
    // Whether it is there, with its data in *out.
    virtual bool Find(const ZEV::UString& pathId, ComponentDefinition* out) = 0;
};

class IComponentValidator {
public:
    virtual ~IComponentValidator() = default;
    // 414530 with the instance and its part file when an instance of the definition
    // uses the part itself.
    virtual bool IsValid(const ComponentDefinition* definition, tag_t part, int* code, ZEV::UString* instanceName,
                         ZEV::UString* partFile) = 0;
};

class IComponentPartManager {
public:
    virtual ~IComponentPartManager() = default;
    virtual void BeginInsert() = 0;
    virtual void EndInsert() = 0;
};

class IComponentAPI {
public:
    virtual ~IComponentAPI() = default;
    static std::shared_ptr<IDefinitionLibraryManager> GetIDefinitionLibraryManager(
        JA_LAYOUT2D_DEFINITION_LOCATION location, tag_t part);
    // Null when the part has none (or no part is given).
    static LocalDefinitionFolder* GetLocalDefinitionRootFolder(tag_t part);
    // Makes the folder in the part when it has none (no undo mark of its own).
    static LocalDefinitionFolder* CreateLocalDefinitionRootFolder(tag_t part);
    static bool AreLocalComponentsAllowed(tag_t part);
    // Whether 2D component libraries are kept on the server (setting "KVHOST_2D_COMPONENTS_ON_SERVER").
    static bool IsDXComponent2DLibrary();
    static bool IsValidViewForComponent(tag_t view);
    static IComponentAPI* GetComponentAPI();

    virtual std::shared_ptr<IDefinitions> GetDefinitions(JA_LAYOUT2D_DEFINITION_LOCATION location, tag_t part) = 0;
    virtual IComponentValidator* GetValidator() = 0;   // null while withdrawn
    virtual IComponentPartManager* GetPartManager() = 0;   // null while withdrawn
};

// A definition spec: where a definition is, and for an insertion the point.
struct DefinitionSpec {
    int location = 0;
    ZEV::UString pathId;
};
struct DefinitionInsertSpec {
    DefinitionSpec spec;
    double point[3] = {0, 0, 0};
};

}  // namespace ZEV::Layout2d

namespace ZEV::VQOpen::Layout2d {
// "VQOpen.Layout2d.ComponentDefinitionCollection" (published with
// JAM::ClassInitializer::RegisterJournalledInterface): loads a definition into a
// part, undoable ("ComponentDefinitionCollection.Load PART LOCATION PATHID").
class ComponentDefinitionCollection : public ZEV::VQOpen::IJournalled {
public:
    // 0, or the host's error code (414517 when the definition is not there).
    virtual int LoadComponentDefinition(tag_t part, int location, const char* pathId);
};
}  // namespace ZEV::VQOpen::Layout2d

namespace ZEV::Layout2dUI {
// The 2D layout UI's component operations, published under its type name
// "ZEV::Layout2dUI::IUIComponentOperations" (LibraryCallbackRegistrant key).
class IUIComponentOperations {
public:
    virtual ~IUIComponentOperations() = default;
    virtual void EditInIsolation(bool local, const ZEV::UString& pathId) = 0;
    // Places the definition at the current sheet's origin in its active view.
    virtual void InsertAtSheetOrigin(const ZEV::Layout2d::DefinitionSpec& spec) = 0;
};
inline constexpr const char* kUIComponentOperationsType = "ZEV::Layout2dUI::IUIComponentOperations";
}  // namespace ZEV::Layout2dUI

namespace ZEV::Drafting {
// A part's drawing: 0 without one.
class IDrawingInterface {
public:
    static IDrawingInterface* GetInterface();
    tag_t GetCurrentDrawing(tag_t part);
    bool IsDrawing(tag_t drawing);
    // The host's drawing state flag ("stateFlag": true in the drawing member).
    bool HasStateFlag(tag_t drawing);
    bool IsInExpandMode(tag_t part);
};
}  // namespace ZEV::Drafting

namespace ZEV::Drawing::Sheet {
// The active view of the part's current sheet; 0 without one.
tag_t GetCurrentSheetsActiveView(tag_t part);
}  // namespace ZEV::Drawing::Sheet

namespace ZEV::Part {
// The part an object of it belongs to (a drawing or view handle); the part itself for a part.
tag_t GetPartTagOfObject(tag_t object);
}  // namespace ZEV::Part

// The host's browse dialog: the navigator it shows (null when none).
class ReuseBrowseViewDialog {
public:
    ZEV::KVTL_tree_list_application* GetNavigator() const { return m_navigator; }
    ZEV::KVTL_tree_list_application* m_navigator = nullptr;
};

// A library path with its environment variables expanded (as KRU_expand_library_path).
void KRU_ask_full_path_of_env(const ZEV::UString& path, ZEV::UString* out);

// The translated text of a host error code.
ZEV::UString ERROR_decode_translated(int code);

namespace kvhost::layout2d {
inline constexpr int kNotFound = 414517;
inline constexpr int kInstancesAffected = 414530;
inline constexpr const char* kServerSetting = "KVHOST_2D_COMPONENTS_ON_SERVER";
inline constexpr const char* kInsertCommand = "ZEV::Layout2dUI::UICompInsertComponent";

struct PlacedComponent {
    std::string definition;
    std::array<double, 3> position{0, 0, 0};
};
struct View {
    std::string name, kind;   // kind "drawing" or "model"
    std::vector<PlacedComponent> components;
};
struct SheetData {
    std::string name, activeView;
    std::vector<View> views;
};
struct DrawingData {
    std::string sheet;
    bool expandMode = false;
    bool stateFlag = false;
    std::vector<SheetData> sheets;
    std::vector<std::string> loaded;   // definitions loaded into the part ("location:pathId")
};
// The part's drawing; false (with a log line for a malformed member) when it has none.
bool ReadDrawing(tag_t part, DrawingData* out);
// Writes the drawing member back, logged for undo.
bool WriteDrawing(tag_t part, const DrawingData& drawing);
// Loads the definition into the part (logged for undo): 0, or the host error code.
int LoadDefinitionIntoPart(tag_t part, int location, const ZEV::UString& pathId);
// Places an instance of the definition at the point in the active view of the
// part's current sheet (logged for undo); false when there is no drawing view.
bool PlaceComponent(tag_t part, const ZEV::Layout2d::DefinitionSpec& spec, const double point[3]);

// What the 2D layout commands and operations were told, in order ("edit local PATH",
// "origin L PATH", "begin", "end", ...).
std::vector<std::string> Calls();
int LiveDefinitions();
int LiveTemporaryFiles();
// Test switches: the part refuses local components; the validator or part manager
// or the UI operations are withdrawn (the outside-drawing import is
// kvhost::annot::SetImportReady's).
void SetLocalComponentsAllowed(bool allowed);
void SetValidatorPresent(bool present);
void SetPartManagerPresent(bool present);
void SetUIComponentOperationsPresent(bool present);
// Back to the start state.
void Reset();
}  // namespace kvhost::layout2d
