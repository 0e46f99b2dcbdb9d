// Which server item stands for each cloud design revision: the mapping from cloud
// urn to the item imported from it, kept as the text dataset "CloudDxItems" of a
// container folder on the product-data-management server so that later runs find
// the imported items again. UI thread only; the instance is made on first use.
#pragma once
#include <kvhost/core/ustring.hxx>

#include <map>
#include <string>

namespace ZEV::ToolingUI {

class ContentSync {
public:
    static ContentSync* GetInstance();

    void SetContainerPath(const ZEV::UString& path);
    // The container folder's id, resolved once; empty while it cannot be resolved.
    std::string GetContainerId();
    // The item standing for the urn (decoded); empty when none. In managed mode the
    // mapping is loaded from the server while it is empty.
    ZEV::UString GetDxItem(const ZEV::UString& urn);
    // Imports the part as a new item of the server folder and maps the urn to it (a
    // mapped urn keeps its first item); the item's name, empty when nothing was made.
    ZEV::UString AddDxItem(const ZEV::UString& urn, const ZEV::UString& partPath, const ZEV::UString& folderPath);
    // Stores the mapping on the server; never over a dataset that could not be read.
    void UpdateDxMapping();

    // Tests: forget the mapping and the container.
    void ResetForTests();
    const std::map<std::string, std::string>& Mapping() const { return m_mapping; }

protected:
    // The dataset exported to a private temporary file; empty without a container or dataset.
    ZEV::UString GetDxMappingFile();

private:
    ContentSync() = default;
    void Load();
    std::map<std::string, std::string> m_mapping;
    ZEV::UString m_containerPath{":DravolithLibrary"};
    std::string m_containerId;
    bool m_unreadable = false;   // a dataset is there but could not be read: never replaced
};

}  // namespace ZEV::ToolingUI
