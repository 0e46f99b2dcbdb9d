// The reuse-library core's reader of a reusable component's description file
// (".krx", host file type 226). The stand-in's layout (UTF-8 XML):
//
//   <ReuseComponent DisplayName="Hex bolt M6x20">
//     <BriefInformation>Hex bolt, ISO 4017</BriefInformation>
//     <DataFile>hex_bolt_m6x20.xls</DataFile>
//     <DiagramImage>hex_bolt_m6x20.bmp</DiagramImage>   (any number, in order)
//   </ReuseComponent>
//
// File names are relative to the description file's folder unless absolute; they
// are answered as written there, joined to that folder. No outside entity or DTD is read.
#pragma once
#include <kvhost/core/ustring.hxx>
#include <string>
#include <vector>

// The part a description is about: its full path (native) or its server name (managed).
class KRUFile {
public:
    void SetFullPath(const std::string& path) { m_path = path; }
    const std::string& GetFullPath() const { return m_path; }

private:
    std::string m_path;
};

class KRUReuseData {
public:
    KRUFile& GetKRUFile() { return m_part; }
    const KRUFile& GetKRUFile() const { return m_part; }
    // The folder the part lies in (native parts only); the description is written there.
    void SetComponentBaseDir(const std::string& dir) { m_baseDir = dir; }
    const std::string& GetComponentBaseDir() const { return m_baseDir; }
    void SetPartName(const std::string& name) { m_partName = name; }
    const std::string& GetPartName() const { return m_partName; }
    // The library member the description is made for (not owned).
    void SetKruObject(void* object) { m_kruObject = object; }
    void* GetKruObject() const { return m_kruObject; }
    const std::string& GetXmlFile() const { return m_file; }
    void SetXmlFile(const char* file) { m_file = file ? file : ""; }
    // Whether the component's own data is read too (the stand-in reads it always).
    void SetReadCompData(bool on) { m_readCompData = on; }
    // Reads the file: its host file type (226) when read, 0 for a missing or
    // malformed file (logged).
    int ReadXmlFile();
    ZEV::UString GetDispName() const { return ZEV::UString(m_displayName); }
    ZEV::UString GetBriefInformation() const { return ZEV::UString(m_brief); }
    // The data file and the diagram images named in the file; empty when none.
    std::string GetDataFile() const { return m_dataFile; }
    std::string GetDiagramImage(int index) const;
    void SetDispName(const std::string& name) { m_displayName = name; }
    void SetBriefInformation(const std::string& text) { m_brief = text; }
    void SetDataFile(const std::string& file) { m_dataFile = file; }
    void SetDiagramImages(std::vector<std::string> images) { m_images = std::move(images); }
    // Writes the description in the layout above to the file (whole, through a
    // temporary file beside it); false, with a log line, when it cannot be written.
    bool WriteXmlFile(const std::string& file) const;
    // The description as that XML text; files inside baseDir are written relative to it.
    std::string ToXml(const std::string& baseDir = "") const;

private:
    KRUFile m_part;
    std::string m_baseDir, m_partName;
    void* m_kruObject = nullptr;
    std::string m_file;
    bool m_readCompData = false;
    std::string m_displayName, m_brief, m_dataFile;
    std::vector<std::string> m_images;
};

// The description dialog "ZEV::ToolingUI::UICompKRXFileTool", run with
// UIFW_create_command(name, null, &reuseData). Headless it is answered under its
// class name: the answer is the display name ("ok" keeps the one read, else the
// part name); "cancel", or no answer, cancels it (-1, nothing written, no undo
// mark). The optional fields are answered under ".BriefInformation", ".DataFile"
// and ".DiagramImage" (each queued one an image; any queued replaces those read).
// Accepted, it sets an undo mark "KRX File Tool" and writes the description: for a
// native part "<part name without extension>.krx" in the component base directory
// (the file name only of the part is used, never a folder from the answers); for a
// managed part the KRX dataset of its revision (kvhost::pdm). Answers -2 when
// written, -3 when the write failed.
inline constexpr const char* KRU_KRX_FILE_TOOL_CLASS = "ZEV::ToolingUI::UICompKRXFileTool";
