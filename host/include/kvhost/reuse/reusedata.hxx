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

class KRUReuseData {
public:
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

private:
    std::string m_file;
    bool m_readCompData = false;
    std::string m_displayName, m_brief, m_dataFile;
    std::vector<std::string> m_images;
};
