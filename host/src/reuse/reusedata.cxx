/*
 * Reads and writes the XML description of a reusable component and runs the dialog that edits it.
 * Paths are held resolved against the description's folder after a read and are made relative
 * again where possible when written. ReadXmlFile fills the fields from m_file, and ToXml turns
 * them back into text for either a file or a dataset. The dialog handler applies the queued
 * answers to the object first and then picks one of those two targets.
 */
#include <kvhost/reuse/reusedata.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/pdm.hxx>
#include <kvhost/ui/working.hxx>
#include <kvhost/files/cfi.hxx>

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {
// Resolves a path from the description against the folder of the description: "../img/p.png" in
// /lib/a/x.krx gives /lib/img/p.png. An empty name stays empty instead of naming the folder.
std::string Beside(const std::string& krx, const char* name) {
    if (!name || !*name) return {};
    const std::filesystem::path p(name);
    if (p.is_absolute()) return p.lexically_normal().string();
    return (std::filesystem::path(krx).parent_path() / p).lexically_normal().string();
}
}  // namespace

// Returns CFI_TYPE_KRX on success and 0 otherwise. The fields are cleared first, so a failed read
// leaves them empty and not half old. A missing file gives 0 without a message.
int KRUReuseData::ReadXmlFile() {
    m_displayName.clear();
    m_brief.clear();
    m_dataFile.clear();
    m_images.clear();
    if (m_file.empty() || !CFI_is_file(m_file.c_str())) return 0;
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_file(m_file.c_str(), pugi::parse_default & ~pugi::parse_doctype);
    const pugi::xml_node root = doc.child("ReuseComponent");
    // Both checks are needed: a broken document may still hold a partly parsed root, and a
    // well-formed one may have a different root. The parser's text is added only in the first
    // case.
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

// An index out of range, negative ones included, gives an empty string.
std::string KRUReuseData::GetDiagramImage(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_images.size() ? m_images[index] : std::string();
}

namespace {
// A file inside the folder is written relative to it, as the reader expects.
std::string RelativeTo(const std::string& baseDir, const std::string& file) {
    if (baseDir.empty() || file.empty()) return file;
    const std::filesystem::path p(file);
    if (!p.is_absolute()) return file;
    // For the folder /lib, /lib/img/a.png becomes "img/a.png". /other/a.png would start with "..",
    // so it keeps its absolute path.
    const std::filesystem::path rel = p.lexically_normal().lexically_relative(std::filesystem::path(baseDir).lexically_normal());
    if (rel.empty() || *rel.begin() == "..") return file;
    return rel.string();
}
}  // namespace

// Empty brief and data file get no element. An empty baseDir leaves the paths as they are held.
std::string KRUReuseData::ToXml(const std::string& baseDir) const {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("ReuseComponent");
    root.append_attribute("DisplayName") = m_displayName.c_str();
    if (!m_brief.empty()) root.append_child("BriefInformation").text() = m_brief.c_str();
    if (!m_dataFile.empty()) root.append_child("DataFile").text() = RelativeTo(baseDir, m_dataFile).c_str();
    for (const std::string& image : m_images) root.append_child("DiagramImage").text() = RelativeTo(baseDir, image).c_str();
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

// Writes a temporary file beside the target and renames it, so a failed write does not damage an
// existing description. The inner block closes the stream before the rename.
bool KRUReuseData::WriteXmlFile(const std::string& file) const {
    if (file.empty()) return false;
    const std::string temporary = file + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << ToXml(std::filesystem::path(file).parent_path().string());
        // Also catches a file that could not be opened, because the stream's failure state
        // persists until here.
        if (!out.flush()) {
            ERROR_lprintf("%s: cannot be written\n", file.c_str());
            std::error_code ec;
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        ERROR_lprintf("%s: cannot be written: %s\n", file.c_str(), ec.message().c_str());
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

// The stand-in of the host's description dialog: the scriptable user answers it
// and an accepted dialog writes the description.
namespace {

std::string Key(const char* field) { return std::string(KRU_KRX_FILE_TOOL_CLASS) + "." + field; }

// Each answer queued for the field, in order; none when nothing was queued.
std::vector<std::string> Answers(const char* field, const char* title) {
    std::vector<std::string> out;
    const std::string key = Key(field);
    while (kvhost::user::PendingAnswers(key))
        out.push_back(kvhost::user::Ask(key, kvhost::user::Kind::Input, title, "").value);
    return out;
}

// Where a native part's description goes: its own folder, its own file name.
std::string NativeDescriptionFile(const KRUReuseData& data) {
    const std::filesystem::path part(data.GetKRUFile().GetFullPath());
    const std::string name = part.stem().string();
    if (name.empty()) return {};
    std::filesystem::path dir(data.GetComponentBaseDir());
    if (dir.empty()) dir = part.parent_path();
    return (dir / (name + ".krx")).string();
}

// Returns -1 when there is no data or the user cancels, -3 when the file cannot be written and -2
// when the description was stored.
int RunKrxFileTool(void* record) {
    auto* data = static_cast<KRUReuseData*>(record);
    if (!data) return -1;
    const std::string shown = data->GetDispName().str().empty() ? data->GetPartName() : data->GetDispName().str();
    const kvhost::user::Answer a =
        kvhost::user::Ask(KRU_KRX_FILE_TOOL_CLASS, kvhost::user::Kind::Dialog, "KRX File Tool", shown);
    if (!a.answered || a.value == "cancel") {
        // Answers queued for the fields of a cancelled dialog are dropped; otherwise the next
        // dialog would pick them up.
        for (const char* field : {"BriefInformation", "DataFile", "DiagramImage"}) kvhost::user::DropAnswers(Key(field));
        return -1;
    }
    data->SetDispName(a.value == "ok" ? shown : a.value);
    // The single-valued fields take the last queued answer, while the images take all of them in
    // order. A field without an answer keeps its value.
    if (auto brief = Answers("BriefInformation", "Brief Information"); !brief.empty()) data->SetBriefInformation(brief.back());
    if (auto file = Answers("DataFile", "Data File"); !file.empty()) data->SetDataFile(file.back());
    if (auto images = Answers("DiagramImage", "Diagram Image"); !images.empty()) data->SetDiagramImages(images);

    UNDO_KV_set_mark(UNDO_visible, "KRX File Tool", nullptr);
    const std::string part = data->GetKRUFile().GetFullPath();
    std::string server;
    // A base folder settles it for a file without asking for a dataset. Otherwise the description
    // goes to a file only when no dataset is found for the part.
    if (!data->GetComponentBaseDir().empty() || !KRU_ask_part_from_krx_dataset(part.c_str(), &server)) {
        const std::string file = NativeDescriptionFile(*data);
        if (file.empty() || !data->WriteXmlFile(file)) return -3;
        data->SetXmlFile(file.c_str());
        return -2;
    }
    // Paths are made relative to the folder the description was read from; without one they are
    // stored as held.
    const std::string read = data->GetXmlFile();
    kvhost::pdm::SetKrxDataset(server, data->GetDispName().str(),
                               data->ToXml(read.empty() ? std::string() : std::filesystem::path(read).parent_path().string()));
    return -2;
}

[[maybe_unused]] const bool s_krxFileTool =
    (kvhost::working::SetCommandHandler(KRU_KRX_FILE_TOOL_CLASS, RunKrxFileTool), true);

}  // namespace
