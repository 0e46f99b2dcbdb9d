#include <kvhost/search/criteria.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

ZEV::UString Tooling_Search_ask_key_attributes_expressions_file() {
    return ZEV::UString((fs::path(kvhost::settings::HomeDir()) / "index_key_attributes_expressions.json").string());
}

namespace ZEV::Tooling {

bool IndexSearchCriteria::RenameLibraryName(const ZEV::UString& file, const ZEV::UString& oldName,
                                            const ZEV::UString& newName) {
    const std::string path = file.str();
    std::error_code ec;
    if (path.empty() || !fs::exists(path, ec)) return true;
    nlohmann::json data;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            ERROR_lprintf("Key attributes and expressions: cannot read %s\n", path.c_str());
            return false;
        }
        data = nlohmann::json::parse(in, nullptr, false);
    }
    if (data.is_discarded() || !data.is_object()) {
        ERROR_lprintf("Key attributes and expressions: %s is not a JSON object; left as it is\n", path.c_str());
        return false;
    }
    if (oldName == newName || !data.contains(oldName.str())) return true;
    if (data.contains(newName.str())) {
        ERROR_lprintf("Key attributes and expressions: %s already has an entry for %s; %s kept as it is\n",
                      path.c_str(), newName.c_str(), oldName.c_str());
        return false;
    }
    data[newName.str()] = std::move(data[oldName.str()]);
    data.erase(oldName.str());
    // Written whole beside the file and moved over it: a failed write leaves the old one.
    const std::string temporary = path + ".tmp" + std::to_string(static_cast<long>(getpid()));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << data.dump(2) << '\n';
        out.close();
        if (!out) {
            fs::remove(temporary, ec);
            ERROR_lprintf("Key attributes and expressions: cannot write %s\n", temporary.c_str());
            return false;
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        fs::remove(temporary, ec);
        ERROR_lprintf("Key attributes and expressions: cannot replace %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace ZEV::Tooling
