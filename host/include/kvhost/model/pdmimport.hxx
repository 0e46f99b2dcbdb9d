// Importing local part files into the product-data-management server, and the
// navigator services that reach server folders by path and their datasets (over
// the store's folders by path, kvhost/model/library.hxx).
#pragma once
#include <kvhost/core/ustring.hxx>
#include <kvhost/model/unjournalled.hxx>

#include <string>
#include <vector>

namespace ZEV::DataManagement::Services {

// Server objects by path: the folders of ":NAME" paths.
class IDxNavigatorService {
public:
    virtual ~IDxNavigatorService() = default;
    // The ids of the paths in order; an empty id for a path the server does not have.
    virtual std::vector<std::string> GetObjectIdsFromPaths(const std::vector<ZEV::UString>& paths);
};

// Datasets of server folders.
class IReuseLibraryNavigatorService {
public:
    virtual ~IReuseLibraryNavigatorService() = default;
    // Writes the folder's dataset of the name and type into directory; its path,
    // empty when there is none.
    virtual ZEV::UString ExportDataset(const std::string& folderId, const ZEV::UString& name,
                                       const ZEV::UString& type, const ZEV::UString& directory);
    // Stores the file as the folder's dataset of the name and type; false on failure.
    virtual bool StoreDataset(const std::string& folderId, const ZEV::UString& name, const ZEV::UString& fileName,
                              const ZEV::UString& localFile, const ZEV::UString& type);
};

// Both null outside managed mode or without the store.
IDxNavigatorService* GetDxNavigatorService();
IReuseLibraryNavigatorService* GetReuseLibraryNavigatorService();

}  // namespace ZEV::DataManagement::Services

namespace ZEV::VQOpen::PDM {

// Imports local part files as new server items of a destination folder. The
// stand-in makes one server part per file: its number, revision, name and
// description from the part attributes the naming rules name ("${DB_PART_NO}" ...,
// else the file's name, "A", the file's name and ""), filed in the destination
// folder (a container path, a leading ":" allowed); the result specification of
// each is its full name "@DX/<number>/<revision>/prt/<name>".
class PartOperationImportBuilder {
public:
    void SetDestinationFolder(const ZEV::UString& path) { m_folder = path.str(); }
    void SetItemType(const ZEV::UString& type) { m_itemType = type.str(); }
    void SetOption(int which, int value);   // the host's fixed options, kept only
    void SetNumberAttr(const ZEV::UString& rule) { m_numberRule = rule.str(); }
    void SetRevisionAttr(const ZEV::UString& rule) { m_revisionRule = rule.str(); }
    void SetDefaultName(const ZEV::UString& rule) { m_nameRule = rule.str(); }
    void SetDefaultDescription(const ZEV::UString& rule) { m_descriptionRule = rule.str(); }
    void SetFlag(bool on) { m_flag = on; }
    // The files to import; *accepted the ones that exist.
    void SetFileList(const std::vector<ZEV::UString>& files, std::vector<ZEV::UString>* accepted);
    void GetLogicalObjects(std::vector<std::string>* objects) const;
    void Validate();
    void CreateSpecsForLogicalObjects(const std::vector<std::string>& objects, int mode);
    // Imports every file (0 when all were imported).
    int Commit();
    std::vector<ZEV::UString> GetResultPartsSpecifications() const { return m_results; }
    void Destroy() { delete this; }

private:
    std::string m_folder, m_itemType, m_numberRule, m_revisionRule, m_nameRule, m_descriptionRule;
    bool m_flag = true;
    std::vector<std::string> m_files, m_specs;
    std::vector<ZEV::UString> m_results;
};

// "VQOpen.PDM.PdmSession": the server session.
class PdmSession : public ZEV::VQOpen::IUnjournalled {
public:
    // 0 and a new builder (the caller destroys it); 1 outside managed mode.
    virtual int CreatePartOperationImportBuilder(PartOperationImportBuilder** builder);
};

}  // namespace ZEV::VQOpen::PDM

namespace kvhost::pdmimport {
// The full names imported so far, in order.
std::vector<std::string> Imported();
void Reset();
}  // namespace kvhost::pdmimport
