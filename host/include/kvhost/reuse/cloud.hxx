// The cloud content service of the companion design library "libtessalor_des":
// the interface ICloudFileService, reached through the ServiceUtils object the
// library publishes under the runtime type name of ZEV::Tooling::ServiceUtils
// (ZEV::System::LibraryCallbackRegistrant, one key).
//
// The stand-in serves a local folder: DIR/catalogue.json (layout in host/README.md)
// and the files it names, relative to DIR. Uploads, new libraries, folders and
// members rewrite the catalogue (temporary file, rename). Every operation is safe
// from several threads; DownloadFile copies through a temporary file beside the
// destination and a rename, so nobody sees half a file.
#pragma once
#include <kvhost/core/ustring.hxx>

#include <map>
#include <string>
#include <vector>

namespace ZEV::Tooling {

// Member name to its role names.
using CloudMemberRoles = std::map<ZEV::UString, std::vector<ZEV::UString>>;

class ICloudFileService {
public:
    virtual ~ICloudFileService() = default;
    virtual void Reserved1() {}
    // One JSON object text per child of the folder (the top of the library for an empty urn).
    virtual void ListFolderChildren(std::vector<std::string>& children, const ZEV::UString& libraryId,
                                    const ZEV::UString& libraryName, const ZEV::UString& folderUrn) = 0;
    // Key and bare file name of the object's dataset of the kind; both empty for none.
    virtual void GetDatasetFile(const ZEV::UString& datasetJson, const ZEV::UString& kind, ZEV::UString& key,
                                ZEV::UString& name) = 0;
    // True when the file of the key now exists at the path.
    virtual bool DownloadFile(const ZEV::UString& key, const ZEV::UString& destination) = 0;
    virtual void Reserved2() {}
    virtual bool UploadFile(const ZEV::UString& libraryId, const ZEV::UString& folderUrn, const ZEV::UString& file,
                            ZEV::UString& key) = 0;
    virtual void AttachPreview(const ZEV::UString& libraryId, const ZEV::UString& key, const ZEV::UString& image,
                               const ZEV::UString& kind) = 0;
    // An empty id or urn means failure.
    virtual void CreateLibrary(const ZEV::UString& name, ZEV::UString& libraryId) = 0;
    virtual void CreateFolder(const ZEV::UString& libraryId, const ZEV::UString& parentUrn, const ZEV::UString& name,
                              ZEV::UString& urn) = 0;
    virtual void ListProjects(std::vector<ZEV::UString>& ids, std::vector<ZEV::UString>& names) = 0;
    virtual bool DownloadUrl(const ZEV::UString& address, const ZEV::UString& destination, int& status) = 0;
    virtual void AddProjectMembers(const ZEV::UString& libraryId, const CloudMemberRoles& members) = 0;
    virtual void RemoveProjectMembers(const ZEV::UString& libraryId, const CloudMemberRoles& members) = 0;
    virtual void GetProjectMembers(const ZEV::UString& libraryId, std::vector<ZEV::UString>& members) = 0;
    virtual void RunObjectCommand(const ZEV::UString& libraryId, const ZEV::UString& urn) = 0;
};

// What the library publishes: its first operation answers the cloud service.
class ServiceUtils {
public:
    virtual ~ServiceUtils() = default;
    virtual ICloudFileService* GetCloudFileService() = 0;
};

}  // namespace ZEV::Tooling

namespace kvhost::cloud {
// The key the library publishes ServiceUtils under.
std::string ServiceKey();

// Publishes (withdraws) the stand-in's ServiceUtils. A service published later
// (the real library) is found instead while it stays.
void Load();
void Unload();
bool Loaded();

// Serves DIR/catalogue.json from now on. A missing or malformed catalogue is
// refused (false, *why set) and the service keeps what it served. Until a Use the
// service serves $KVHOST_HOME/cloud (nothing when that has no catalogue).
bool Use(const std::string& dir, std::string* why = nullptr);
std::string ServedDir();

// Test injections. A key's delay adds to the catalogue's "delayMs"; a failing key's
// download answers false; a blocked key's download waits until released.
void SetKeyDelay(const std::string& key, int milliseconds);
void FailKey(const std::string& key);
void BlockKey(const std::string& key);
void BlockAllDownloads(bool on);
void Release(const std::string& key);
void ReleaseAll();
// Blocks until at least n downloads are running (or 30 s passed: false).
bool WaitForRunning(int n);
void RefuseUploads(bool on);
void RefuseCreates(bool on);
void ShortenProjectNames(bool on);                // ListProjects answers one name fewer
void AddChildRecord(const std::string& text);     // appended to every ListFolderChildren answer

// Call log: one line per operation ("DownloadFile KEY DEST", ...), in call order.
std::vector<std::string> Calls();
int CallCount(const std::string& operation);
int DownloadsRunning();
int MostDownloadsAtOnce();
void ClearCalls();

// Unloads, forgets the injections, the log and the served folder.
void Reset();
}  // namespace kvhost::cloud
