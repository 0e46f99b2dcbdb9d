// The outside parts-catalog client: vendors, catalog folders and parts, their
// preview images and project data. The stand-in serves a JSON fixture named with
// kvhost::cadenas::Use (the shell's `catalog use FILE`, format in host/README.md);
// until then there is no client (CadenasManager::GetInstance answers null).
//
// Paths: a virtual path names a catalog node ("VENDOR/folder/part"); a relative
// path is a project path; both are the catalog's own texts. The library directory
// is a real folder on disk.
#pragma once
#include <kvhost/core/ustring.hxx>

#include <functional>
#include <string>
#include <vector>

namespace ZEV::Tooling {

// One node of a catalog listing: kind 1 a folder, 2 or 3 a part.
class CadenasNode {
public:
    int GetType() const { return m_type; }
    ZEV::UString GetDispName() const { return ZEV::UString(m_name); }
    ZEV::UString GetPath() const { return ZEV::UString(m_path); }
    ZEV::UString GetVirtPath() const { return ZEV::UString(m_virtPath); }
    // The preview image file (empty when the node has none).
    ZEV::UString GetPreview() const { return ZEV::UString(m_preview); }
    ZEV::UString GetPreviewUrlRelativePath() const { return ZEV::UString(m_previewUrl); }
    ZEV::UString GetDocumentPath() const { return ZEV::UString(m_document); }
    bool HasFolderChild() const { return m_hasFolderChild; }

    int m_type = 0;
    std::string m_name, m_path, m_virtPath, m_preview, m_previewUrl, m_document;
    bool m_hasFolderChild = false;
};

// A vendor of the catalog; the flags are read and written directly.
class CadenasVendor {
public:
    ZEV::UString GetDispName() const { return ZEV::UString(m_name); }
    ZEV::UString GetPath() const { return ZEV::UString(m_path); }

    std::string m_name, m_path;
    std::vector<std::string> m_projects;   // relative project paths
    bool m_isShow = true;
    bool m_isDownload = false;
};

struct CadenasPartVariant {
    ZEV::UString text;   // the variant as the part-selection dialog shows it
    ZEV::UString part;   // its part file
};

// What the catalog knows of one project.
struct CadenasPrjInfo {
    ZEV::UString path;
    std::vector<ZEV::UString> attributes;
    std::vector<CadenasPartVariant> variants;
};

class CadenasManager {
public:
    // Null while no catalog is in use.
    static CadenasManager* GetInstance();

    // Non-zero once the user asked to stop: the stop callback when one is set (true
    // answers 1), else the stand-in's own stop response.
    int GetStopResponse();
    void SetStopResponseCallBack(std::function<bool()> callback);

    int GetErrorCode() const;
    ZEV::UString GetErrorMessage() const;
    void ClearError();

    int GetCurrentEvent() const;
    void SetCurrentEvent(int event);
    bool HasStatus(int status) const;

    // Whether the directory exists as a folder; CreateLibraryPath makes it (false
    // when the fixture forbids it or it cannot be made).
    bool CheckLibraryPath(const ZEV::UString& directory);
    bool CreateLibraryPath(const ZEV::UString& directory);

    // One folder node per vendor; false (with the error set) on failure. The caller
    // frees the nodes with DeleteCadenasNodeVector.
    bool InitVendorAndGetNodes(std::vector<CadenasNode*>& nodes);
    // The nodes below a virtual path in the catalog's order (an error set for a path
    // the fixture fails). The caller frees the list with DeleteCadenasNodeVector.
    std::vector<CadenasNode*> GetNodes(const ZEV::UString& relativePath);

    CadenasVendor* GetVendor(const ZEV::UString& path);
    // The vendors in fixture order (the argument is the host's, kept for its shape).
    std::vector<CadenasVendor*> GetVendors(int kind);
    // The vendor one of whose projects the path is or lies below; null when none.
    CadenasVendor* GetVendorByPrj(const ZEV::UString& project);
    // Writes the vendors' flags to "vendors.json" in the library directory.
    bool SaveVendors();

    // Downloads the project's default table; false with the error set on failure.
    bool DownLoadDefaultTalbe(const ZEV::UString& project);

    // Everything before the last "/" (empty without one).
    ZEV::UString GetParentPath(const ZEV::UString& path) const;
    // Copies each node's preview into the library directory and answers the copies'
    // paths (empty for a node without a preview there).
    std::vector<ZEV::UString> DownloadPreviewImages(const ZEV::UString& parent, const std::vector<ZEV::UString>& paths,
                                                    const std::vector<ZEV::UString>& urls,
                                                    const std::vector<ZEV::UString>& extra, const ZEV::UString& option);
    // The same paths, only for copies already in the library directory.
    std::vector<ZEV::UString> AskPreviewImages(const ZEV::UString& parent, const std::vector<ZEV::UString>& paths,
                                               const std::vector<ZEV::UString>& urls, const ZEV::UString& option);

    void AddPrjToParentMap(const ZEV::UString& project, const ZEV::UString& parent);
    // Null for a project the catalog does not know.
    const CadenasPrjInfo* FindPrjInfo(const ZEV::UString& relativePath);
    // The part file of the project's variant, when it exists on disk.
    bool IsPartExistForNB(const ZEV::UString& relativePath, const ZEV::UString& variant, ZEV::UString* path);
};

// Frees the nodes and empties the list.
void DeleteCadenasNodeVector(std::vector<CadenasNode*>& nodes);

class CadenasConfiguration {
public:
    static CadenasConfiguration* GetInstance();
    // The local folder of downloaded catalog data: the fixture's library directory,
    // $KVHOST_HOME/cadenas while no catalog is in use.
    ZEV::UString GetSavePath() const;
    ZEV::UString GetLibraryDirectroy() const;
    // The library directory joined with the virtual path.
    ZEV::UString GetPathIdByVirtPath(const ZEV::UString& virtualPath) const;
    // The local files of the relative paths (kind 1: the catalog file of a folder,
    // "<library>/<path>.cat").
    std::vector<ZEV::UString> GetFileLocalPath(const std::vector<ZEV::UString>& paths, int kind) const;
    // The project's folder in the library directory.
    ZEV::UString GetPrjSaveDiretory(const ZEV::UString& relativePath) const;
};

// The catalog's file service (web-search items); null unless the fixture has one.
class CadenasFileService {
public:
    static CadenasFileService* GetInstance();
    // Recorded (kvhost::cadenas::Retrievals).
    void RetrievePreviewImages(const ZEV::UString& parent, const std::vector<ZEV::UString>& paths,
                               const std::vector<ZEV::UString>& urls, const std::vector<ZEV::UString>& extra,
                               const ZEV::UString& option, int mode);
    // The project's item on the server; empty for a project the catalog does not know.
    ZEV::UString FindPrjItem(const ZEV::UString& relativePath);
};

}  // namespace ZEV::Tooling

// The part-selection dialog, run with UIFW_create_command(UICOMP_SELECT_PART_CLASS,
// owner, &record): the user picks a variant of the project. Headless it is answered
// through kvhost::user under the class name: a variant's text fills `current` with
// the project path and `chosen` with the text and answers -2; "cancel" (or no
// answer) answers -3.
inline constexpr char UICOMP_SELECT_PART_CLASS[] = "ZEV::ToolingUI::UICompSelectPart";
struct UICompSelectPart_data_s {
    const ZEV::Tooling::CadenasPrjInfo* info = nullptr;   // in
    ZEV::UString current;   // out
    ZEV::UString chosen;    // out
};

namespace kvhost::cadenas {
// Serves the fixture from now on; false with *error for a missing or malformed one
// (the client keeps what it had). Vendor flags saved in the library directory win.
bool Use(const std::string& file, std::string* error);
bool InUse();

// Test controls and records.
void SetEvent(int event);
void SetStatus(const std::vector<int>& status);
void SetStopResponse(int response);
bool HasStopCallback();
// The next call of the name ("InitVendorAndGetNodes", "GetNodes",
// "DownLoadDefaultTalbe") for the key (empty: any) fails with the message.
void FailCall(const std::string& call, const std::string& key, const std::string& message);
void SetFileService(bool present);
void SetCanCreateLibrary(bool can);
int SaveVendorsCalls();
int NodeListsMade();   // lists answered by InitVendorAndGetNodes and GetNodes
int NodeListsFreed();  // DeleteCadenasNodeVector calls on a made list
std::vector<std::string> DownloadedTables();   // projects, in order, successes only
std::vector<std::string> Retrievals();         // RetrievePreviewImages: the first path
std::vector<std::pair<std::string, std::string>> ProjectParents();
void Reset();
}  // namespace kvhost::cadenas
