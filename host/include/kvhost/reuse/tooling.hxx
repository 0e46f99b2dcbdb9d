// The tooling applications' standard-part database: libraries by wizard type,
// library data type, name and path. A library is the file "tooling_library.json" in
// its folder (see host/README.md), read on the first request of that path; tests
// may also fill one by hand. The host's tooling applications are not part of this host.
#pragma once
#include <kvhost/core/ustring.hxx>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZEV::Tooling {

// One standard part of a catalog (and classification).
struct SingleStandardPartInformation {
    std::string catalog;         // catalog name
    std::string title;           // the part's title in its catalog
    std::string partFile;        // the part file; may be empty
    std::string classification;  // empty for a part of a catalog without classifications
    std::string path;            // the record's path string (the part item's path id)
    std::string secondPartFile;  // may be empty
    int storage = 1;             // storage kind; 3 and 4 are held by the managed server

    const std::string& GetPath() const { return path; }
};

class StandardPartClientData {
public:
    struct Classification {
        std::string name;
        std::vector<std::size_t> parts;   // indices into records
    };
    struct Catalog {
        std::string name;
        int visibility = 1;
        std::string registerFile;
        std::vector<Classification> classifications;
        std::vector<std::size_t> parts;   // parts of a catalog without classifications
    };

    int GetUnit() const { return unit; }   // 0 metric, 1 inch
    bool IsColonId() const { return colonIds; }
    int GetLibraryDataType() const { return dataType; }
    const ZEV::UString& GetLibraryPath() const { return libraryPath; }
    void SetLibraryPath(const ZEV::UString& path) { libraryPath = path; }

    std::vector<ZEV::UString> GetCatalogNames() const;
    int GetCatalogVisibilty(const ZEV::UString& catalog) const;   // 0 for an unknown catalog
    std::vector<ZEV::UString> GetClassficationsOfCatalog(const ZEV::UString& catalog) const;
    std::vector<ZEV::UString> GetStandardPartTitlesByDetailClassification(const ZEV::UString& catalog,
                                                                          const ZEV::UString& classification) const;
    // The library's own titles of a catalog and classification; an empty
    // classification gives the parts of a catalog without classifications.
    std::vector<ZEV::UString> GetStandardPartTitles(const ZEV::UString& catalog,
                                                    const ZEV::UString& classification) const;
    // The one record of that catalog and title (any classification); false when none
    // or several match.
    bool FindMatchedSingleStandardPartRecord(const ZEV::UString& catalog, const ZEV::UString& title,
                                             SingleStandardPartInformation& record) const;
    bool FindMatchedSingleStandardPartRecord(const ZEV::UString& catalog, const ZEV::UString& classification,
                                             const ZEV::UString& title, SingleStandardPartInformation& record) const;
    // The classification of a title ("All Standards" and the like); empty when unknown.
    ZEV::UString GetClassificationOfStandard(const ZEV::UString& catalog, const ZEV::UString& title) const;
    ZEV::UString GetRegisterFileOfCatalog(const ZEV::UString& catalog) const;
    // A relative file of the library made absolute against the library folder.
    ZEV::UString MergeFileSpecificationWithLibraryPath(const ZEV::UString& file) const;

    // Empties the library's data (both unit systems).
    void clear();
    // Reads the library file again (from the library's own path, else the folder it
    // was first read from); false, and the library empty, when it cannot be read.
    bool Reload();

    // Switches the library to its other unit system; nothing for null.
    static void SwitchLibraryUnit(StandardPartClientData* library);

    // What the tooling command of a drop reads and sets.
    bool firstFlag = false;
    bool secondFlag = false;
    std::string menubarName;
    unsigned target = 0;
    double position[3] = {0, 0, 0};
    bool hasPosition = false;
    std::string lastUsedCatalog, lastUsedClassification, lastUsedTitle;
    unsigned workPart = 0;
    bool unitSwitched = false;

    // The active unit system's data; filled by hand in tests.
    std::vector<SingleStandardPartInformation> records;
    std::vector<Catalog> catalogs;
    int unit = 0;
    bool colonIds = false;
    int dataType = 0;
    ZEV::UString libraryPath;   // the library's own path
    std::string folder;         // where the file was read from
    mutable int ownTitleCalls = 0;   // calls of GetStandardPartTitles (tests)

    // The other unit system's data.
    std::vector<SingleStandardPartInformation> otherRecords;
    std::vector<Catalog> otherCatalogs;

private:
    const Catalog* CatalogOf(const std::string& name) const;
    void Index() const;
    mutable std::size_t m_indexed = static_cast<std::size_t>(-1);
    mutable const SingleStandardPartInformation* m_indexedData = nullptr;
    mutable std::multimap<std::string, std::size_t> m_byTitle;    // catalog, title
    mutable std::map<std::string, std::size_t> m_byClassTitle;   // catalog, classification, title
};

class ToolingDataBaseCollection {
public:
    static ToolingDataBaseCollection* Instance();
    // The library of those keys; null when the database has none.
    static StandardPartClientData* GetLibrary(int wizardType, int libraryDataType, const ZEV::UString& name,
                                              const ZEV::UString& path);
    // The first shown library root entry of the application (the default), or the
    // one of that name.
    StandardPartClientData* GetDefaultLibrary(int wizardType, int libraryDataType);
    StandardPartClientData* GetLibraryWithName(int wizardType, int libraryDataType, const ZEV::UString& name);

    int GetCurrentDataType() const { return m_dataType; }
    void SetCurrentDataType(int type) { m_dataType = type; }
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }
    bool GetFlag() const { return m_flag; }
    void SetFlag(bool on) { m_flag = on; }
    // Callbacks of the command the drop starts (names only: this host runs none).
    std::string callbacks;
    const ZEV::UString& GetLastUsedLibraryPath() const { return m_lastUsedPath; }
    void SetLastUsedLibraryPath(const ZEV::UString& path) { m_lastUsedPath = path; }
    StandardPartClientData* GetLastUsedLibrary() const { return m_lastUsed; }
    void SetLastUsedLibrary(StandardPartClientData* library) { m_lastUsed = library; }
    // The root-entry category of a wizard type (0 for none).
    static int GetToolingApplicationCategory(int wizardType);

private:
    int m_dataType = 0;
    std::string m_title;
    bool m_flag = false;
    ZEV::UString m_lastUsedPath;
    StandardPartClientData* m_lastUsed = nullptr;
};

}  // namespace ZEV::Tooling

// The file of a directory, joined with the host's separator.
void TOOLING_FILE_merge_filename(const ZEV::UString& directory, const ZEV::UString& name, ZEV::UString& out);
// The tooling applications' customer defaults; `value` unchanged when unset.
void TOOLING_get_customer_default(int application, const char* name, int type, int count, int* value);
// The managed library path of a data type; empty when none is set.
void KRU_AskLibraryPathAccordingToDataType(int wizardType, int dataType, ZEV::UString& out);
// The application whose command runs (the host's tooling wizard type, 0 none).
int TOOLING_get_wizard_type();
void TOOLING_set_wizard_type(int type);

// The tooling command framework: the dialog class and object the next command
// takes, and the launch (the action of the host's global dialog), which records the
// command as the tooling application would start it.
void UIFW_set_current_class(const char* className);
const char* UIFW_ask_current_class();
void UIFW_set_current_object(void* object);
void* UIFW_ask_current_object();
void UIFW_launch_command(void* data);
// The session PMI preference of "VQOpen.Preferences.SessionPmi" (the boolean the
// tooling commands switch off); on by default.
bool VQOpen_Preferences_SessionPmi_ask();
void VQOpen_Preferences_SessionPmi_set(bool on);
// The host's own module table: "FX_enter_initial_project_dialog" of the mold
// application's library; null for any other name (no library is ever loaded).
void* LDR_find_symbol_tol(const char* library, const char* symbol);

namespace kvhost::tooling {
// One started tooling command.
struct Command {
    std::string dialogClass;
    std::string menubarName;
    std::string title;
    int dataType = 0;
    bool hasPosition = false;
    double position[3] = {0, 0, 0};
};
// The commands started so far, in order.
const std::vector<Command>& Commands();
// What the next launched commands do while they run (tests); empty: nothing.
void SetCommandAction(std::function<void()> action);
// The library of those keys, made empty on first use.
ZEV::Tooling::StandardPartClientData& AddLibrary(int wizardType, int libraryDataType, const std::string& name,
                                                 const std::string& path);
// Reads a library file as the database does (tests, benchmarks); null when it cannot.
std::unique_ptr<ZEV::Tooling::StandardPartClientData> ReadLibraryFile(const std::string& folder);
// Sets the managed path of a data type (tests).
void SetManagedLibraryPath(int wizardType, int dataType, const std::string& path);
// Unit switches made so far (tests).
int UnitSwitches();
void Reset();
}  // namespace kvhost::tooling
