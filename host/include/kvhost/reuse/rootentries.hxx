// The reuse-library core's library root entries: which libraries the navigator
// shows, where they are, for which applications, and whether they are hidden.
// They are kept in an XML file of the settings folder,
// $KVHOST_HOME/ReuseLibraryRootNodes.xml, whose document element
// "ReuseLibraryRootNodeEntryCollection" holds one "ReuseLibraryRootNodeEntry"
// element per entry:
//
//   <ReuseLibraryRootNodeEntry Name="Parts" Path="$HOME/parts" Icon="library"
//       Category="2" DataType="0" RunEnvironment="1" Origin="2" Hide="false"
//       BuildByIndexData="false" DefaultPath="">
//     <Application>KV_APP_MODELING</Application>   (one per application; empty: all)
//   </ReuseLibraryRootNodeEntry>
//
// Other children of the document element (the navigator's library order) belong
// to others. Writing the entries back edits the document in place: what the
// collection did not change stays as the file has it (attributes and children of
// an entry unknown here, entries not read, comments, processing instructions, the
// DOCTYPE). Entities are never expanded and no outside DTD or entity is read: a
// reference stays as written.
#pragma once
#include <kvhost/core/ustring.hxx>

#include <memory>
#include <string>
#include <vector>

namespace ZEV::Tooling {

class ReuseLibraryRootNodeEntry {
public:
    const ZEV::UString& GetLibraryName() const { return m_name; }
    void SetLibraryName(const ZEV::UString& name) { m_name = name; }
    // As written in the entry; KRU_expand_library_path makes it a directory.
    const ZEV::UString& GetLibraryPath() const { return m_path; }
    void SetLibraryPath(const ZEV::UString& path) { m_path = path; }
    const ZEV::UString& GetDefaultLibraryPath() const { return m_defaultPath; }
    void SetDefaultLibraryPath(const ZEV::UString& path) { m_defaultPath = path; }
    const ZEV::UString& GetLibraryIcon() const { return m_icon; }
    void SetLibraryIcon(const ZEV::UString& icon) { m_icon = icon; }
    // The library kind (2 folder library, 11 and 16 shown with a leading "'").
    int GetCategoryType() const { return m_category; }
    void SetCategoryType(int category) { m_category = category; }
    int GetLibraryDataType() const { return m_dataType; }
    void SetLibraryDataType(int type) { m_dataType = type; }
    // Bit 0: native (files on disk); bit 1: managed.
    int GetRunEnvironment() const { return m_runEnvironment; }
    void SetRunEnvironment(int env) { m_runEnvironment = env; }
    // 2 and 5: added by the user (may be removed); others: default libraries.
    int GetLibraryOrigin() const { return m_origin; }
    void SetLibraryOrigin(int origin) { m_origin = origin; }
    // Application task names the library is shown in; an empty name stands for all.
    const std::vector<ZEV::UString>& GetApplicationTaskNames() const { return m_applications; }
    void AddApplicationTaskName(const ZEV::UString& name);      // once per name
    bool RemoveApplicationTaskName(const ZEV::UString& name);   // false when absent
    bool IsHide() const { return m_hide; }
    void SetHide(bool hide) { m_hide = hide; }
    bool GetBuildByIndexData() const { return m_buildByIndexData; }
    void SetBuildByIndexData(bool on) { m_buildByIndexData = on; }
    // The cloud library id of a cloud library entry ("CloudAddress"); empty for others.
    const ZEV::UString& GetCloudAddress() const { return m_cloudAddress; }
    void SetCloudAddress(const ZEV::UString& address) { m_cloudAddress = address; }

private:
    friend class ReuseLibraryRootNodeEntryCollection;
    ZEV::UString m_name, m_path, m_defaultPath, m_icon, m_cloudAddress;
    int m_category = 0;
    int m_dataType = 0;
    int m_runEnvironment = 1;
    int m_origin = 2;
    std::vector<ZEV::UString> m_applications;
    bool m_hide = false;
    bool m_buildByIndexData = false;
    // The element of the collection's file the entry was read from (or last written
    // to): its place among the entry elements and its name and path there. -1: none.
    mutable int m_sourceIndex = -1;
    mutable std::string m_sourceKey;
};

class ReuseLibraryRootNodeEntryCollection {
public:
    ReuseLibraryRootNodeEntryCollection() = default;
    // Copies hold copies of the entries.
    ReuseLibraryRootNodeEntryCollection(const ReuseLibraryRootNodeEntryCollection& other);
    ReuseLibraryRootNodeEntryCollection& operator=(const ReuseLibraryRootNodeEntryCollection& other);
    ~ReuseLibraryRootNodeEntryCollection();

    // Drops the entries; the names and the dialog data type stay.
    void Empty();
    int GetRootNodeEntryCount() const { return static_cast<int>(m_entries.size()); }
    // Null outside 0 .. count-1. Entry pointers stay valid until the entry is removed.
    ReuseLibraryRootNodeEntry* GetRootNodeEntry(int index) const;
    // The entries of the category in order; with visibleOnly the hidden ones are left out.
    std::vector<ReuseLibraryRootNodeEntry*> GetRootNodeEntryByCategory(int category, bool visibleOnly) const;
    // Appends a copy and answers it.
    ReuseLibraryRootNodeEntry* AddRootNodeEntry(const ReuseLibraryRootNodeEntry& entry);
    // Removes the entry (one of this collection's); false when it is not.
    bool RemoveLibrary(const ReuseLibraryRootNodeEntry* entry);
    bool RemoveRootNodeEntry(int index);

    // The file ReadLibraryData read (or would read) and ExportXmlFile is given.
    const ZEV::UString& GetXmlFileName() const { return m_xmlFile; }
    void SetXmlFileName(const ZEV::UString& file) { m_xmlFile = file; }
    const ZEV::UString& GetApplicationName() const { return m_applicationName; }
    void SetApplicationName(const ZEV::UString& name) { m_applicationName = name; }
    // 1 while the collection is edited by the library-management dialog for classification.
    int GetDialogDataType() const { return m_dialogDataType; }
    void SetDialogDataType(int type) { m_dialogDataType = type; }

    // Appends the entries of the XML file (the settings file when no file name is
    // set; the name is then set to it). readAll false keeps only the entries of the
    // collection's application and those for all applications. A missing file adds
    // nothing; an unreadable one adds nothing, logs one line and answers false.
    bool ReadLibraryData(bool readAll);
    // Writes the entries into the file, keeping what else it holds. Into the file the
    // collection read: each entry's own element is edited where it stands (only what
    // changed is written), entries removed since leave the file, new ones follow the
    // last entry, and entries the read left out (another application's) stay. Into
    // any other file: the collection's entries replace the file's, an entry of the
    // same name and path keeping its element. A file that exists but cannot be
    // parsed is left unchanged (one log line, false).
    bool ExportXmlFile(const ZEV::UString& file) const;

private:
    struct Source {
        int index;
        std::string key;
    };
    std::vector<std::unique_ptr<ReuseLibraryRootNodeEntry>> m_entries;
    ZEV::UString m_xmlFile, m_applicationName;
    int m_dialogDataType = 0;
    // The file the sources are elements of, and the sources of every entry read or
    // written there (removed entries included until the file is written again).
    mutable std::string m_sourceFile;
    mutable std::vector<Source> m_sources;
};

// The host's reading of a collection: collection->ReadLibraryData(readAll); false for null.
bool ReadLibraryData(ReuseLibraryRootNodeEntryCollection* collection, bool readAll);

}  // namespace ZEV::Tooling

// A library path with its environment variables ($NAME, ${NAME}, %NAME%) replaced;
// a variable that is not set is left as written. KVII_BASE_DIR falls back to the
// host's installation root.
ZEV::UString KRU_expand_library_path(const ZEV::UString& path);
void KRU_expand_library_path(const char* path, ZEV::UString* out);

// Whether the collection already holds the library: an entry of the same library
// name and path (both compared exactly; the other arguments describe the library
// the caller would add and are not compared). *message tells which entry matched.
bool KRUNAV_is_same_library(const ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection,
                            const ZEV::UString& path, const ZEV::UString& name, int category,
                            const std::vector<ZEV::UString>& applications, int runEnvironment, int origin,
                            const char* icon, bool flag1, bool flag2, const ZEV::UString& text,
                            ZEV::UString* message);

namespace kvhost::rootentries {
// $KVHOST_HOME/ReuseLibraryRootNodes.xml.
std::string SettingsFile();
// Adds a library of files on disk (native, added by the user; category 2, a folder
// library, unless another is given, e.g. 3 for user-defined features) to the
// settings file, shown in the application of the task name (empty: every
// application). False, with a log line, for an empty name or path, a category below
// 1, a library of that name and path already listed, or a settings file that cannot
// be read or written.
bool AddFolderLibrary(const std::string& name, const std::string& path, const std::string& taskName = "",
                      int category = 2);
// The stand-in's number for the category "Cloud Library".
inline constexpr int kCloudLibraryCategory = 21;
// The settings a library is added with.
struct LibrarySettings {
    int category = 2;
    int dataType = 0;
    std::vector<std::string> applications;   // task names; none: every application
    bool buildByIndexData = false;
    std::string cloudAddress;   // a cloud library's id in the cloud
};
// The same with every setting.
bool AddLibrary(const std::string& name, const std::string& path, const LibrarySettings& settings);
// Test switch: the next reads throw std::runtime_error once they have added n entries
// (a negative n switches it off).
void SetReadFailureAfter(int n);
int ReadFailureAfter();
}  // namespace kvhost::rootentries
