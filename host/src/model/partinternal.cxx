#include <kvhost/model/partinternal.hxx>

#include <kvhost/core/error.hxx>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

bool PART_read_internal_folder(const char* partFile, const char* folder, const char* mode, std::string* data) {
    if (!partFile || !*partFile || !folder || !*folder || !mode || std::string(mode) != "R") return false;
    std::ifstream in(partFile, std::ios::binary);
    if (!in) return false;
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    auto internal = doc.find("internal");
    if (internal == doc.end() || !internal->is_object()) return false;
    auto entry = internal->find(folder);
    if (entry == internal->end() || !entry->is_string()) return false;
    const std::string name = entry->get<std::string>();
    // The folder's data lies beside the part: never a path elsewhere.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos) {
        ERROR_lprintf("Part %s: internal folder %s names \"%s\", not a file beside the part\n", partFile, folder,
                      name.c_str());
        return false;
    }
    std::ifstream file(std::filesystem::path(partFile).parent_path() / name, std::ios::binary);
    if (!file) return false;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (data) *data = bytes.str();
    return true;
}
