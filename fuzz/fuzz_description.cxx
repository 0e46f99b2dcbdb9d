// Description files of reusable components (".krx"), as a library or the desktop
// hands them over. Any bytes: the reader answers the file type or 0, and with 0
// nothing of the file; the files it names are absolute, joined to the description's
// folder when written relative.
#include "support/fuzz_support.hxx"

#include <kvhost/files/cfi.hxx>
#include <kvhost/reuse/reusedata.hxx>

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = fuzzsup::Scratch() + "/description/part.krx";
    fuzzsup::WriteFile(file, std::string(reinterpret_cast<const char*>(data), size));
    KRUReuseData d;
    d.SetXmlFile(file.c_str());
    d.SetReadCompData(true);
    const int type = d.ReadXmlFile();
    FUZZ_CHECK(type == 0 || type == CFI_TYPE_KRX, std::to_string(type));
    const std::string name = d.GetDispName().str(), brief = d.GetBriefInformation().str();
    if (type == 0) {
        FUZZ_CHECK(name.empty() && brief.empty() && d.GetDataFile().empty() && d.GetDiagramImage(0).empty(), name);
        return 0;
    }
    std::vector<std::string> named{d.GetDataFile()};
    for (int i = 0; !d.GetDiagramImage(i).empty(); ++i) named.push_back(d.GetDiagramImage(i));
    for (const std::string& n : named) FUZZ_CHECK(n.empty() || n.front() == '/', n);
    return 0;
}
