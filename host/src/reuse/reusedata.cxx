#include <kvhost/reuse/reusedata.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/files/cfi.hxx>

#include <pugixml.hpp>

#include <filesystem>

namespace {
std::string Beside(const std::string& krx, const char* name) {
    if (!name || !*name) return {};
    const std::filesystem::path p(name);
    if (p.is_absolute()) return p.lexically_normal().string();
    return (std::filesystem::path(krx).parent_path() / p).lexically_normal().string();
}
}  // namespace

int KRUReuseData::ReadXmlFile() {
    m_displayName.clear();
    m_brief.clear();
    m_dataFile.clear();
    m_images.clear();
    if (m_file.empty() || !CFI_is_file(m_file.c_str())) return 0;
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_file(m_file.c_str(), pugi::parse_default & ~pugi::parse_doctype);
    const pugi::xml_node root = doc.child("ReuseComponent");
    if (!r || !root) {
        ERROR_lprintf("%s: not a reusable component description%s%s\n", m_file.c_str(), r ? "" : ": ",
                      r ? "" : r.description());
        return 0;
    }
    m_displayName = root.attribute("DisplayName").as_string();
    m_brief = root.child("BriefInformation").text().as_string();
    m_dataFile = Beside(m_file, root.child("DataFile").text().as_string());
    for (pugi::xml_node image : root.children("DiagramImage"))
        if (std::string file = Beside(m_file, image.text().as_string()); !file.empty()) m_images.push_back(file);
    return CFI_TYPE_KRX;
}

std::string KRUReuseData::GetDiagramImage(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_images.size() ? m_images[index] : std::string();
}
