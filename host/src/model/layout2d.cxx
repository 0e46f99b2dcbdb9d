/*
 * Places 2D component definitions on a part's drawing and serves folder browsing for three
 * locations: the part's own JSON member, library folders on disk, and a server that is empty here.
 * Managers and Definitions cache no content; they resolve a path id anew against the part data or
 * the file system. Drawings follow a read, change, write cycle through ReadDrawing and
 * WriteDrawing, and drawings and views are passed around as handles that store indexes. A static
 * Startup object publishes the operations, the collection and the insert command at load time, and
 * Reset publishes the first two again.
 */
#include <kvhost/model/layout2d.hxx>

#include <kvhost/core/callback.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/journalled.hxx>
#include <kvhost/model/placement.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/working.hxx>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using ZEV::UString;

namespace {

constexpr const char* kLocalMember = "components2d";
constexpr const char* kDrawingMember = "drawing";
constexpr const char* kLoadedMember = "loadedComponents2d";
constexpr const char* kFileMember = "component2d";
constexpr const char* kLocalRootName = "Part 2D Components";
constexpr const char* kNewFolderName = "New Folder";

struct State {
    std::vector<std::string> calls;
    // ComponentDefinition's constructor and destructor move this count, NewTemporaryFile and
    // FreeTemporaryFile the next one, so a count that stays above zero means something was not
    // given back.
    int liveDefinitions = 0;
    int liveTemporaryFiles = 0;
    bool localAllowed = true;
    bool validatorPresent = true;
    bool partManagerPresent = true;
    int temporaryCounter = 0;
    // Handles of drawings and views: (part, sheet, view); sheet -1 for the drawing.
    struct Handle {
        tag_t part;
        // Positions in DrawingData's lists, not names, so a handle can outlive the view it was
        // made for; IsValidViewForComponent checks the range again for that reason.
        int sheet, view;
    };
    std::map<tag_t, Handle> handles;
    // Counts up and is not set back by Reset: a tag from before a Reset is unknown afterwards
    // instead of naming another view.
    tag_t nextHandle = 0x7D000001;
    // The local root folders handed out, rebuilt from the part at each ask.
    std::map<tag_t, std::unique_ptr<ZEV::Layout2d::LocalDefinitionFolder>> localRoots;
};
State& S() {
    // Allocated once and never destroyed, so definitions that are destroyed during process exit
    // can still lower liveDefinitions.
    static auto* s = new State;
    return *s;
}

void Call(const std::string& text) { S().calls.push_back(text); }

kvhost::assembly::LoadedPart* PartOf(tag_t part) { return kvhost::assembly::Find(part); }

std::string PartFileOf(tag_t part) {
    const kvhost::assembly::LoadedPart* p = PartOf(part);
    return p ? p->file : std::string();
}

// ---- location 1: the part's member -------------------------------------------------------

// The member when it is well formed (a folder tree of objects); else null, logged.
bool CheckLocalFolder(const json& folder, std::string* why) {
    // Checks one folder and then its subfolders by recursion. The first fault at any depth sets
    // why and condemns the whole tree; missing "folders" or "definitions" lists are accepted.
    if (!folder.is_object() || !folder.contains("name") || !folder["name"].is_string()) {
        *why = "a folder needs a text \"name\"";
        return false;
    }
    for (const char* list : {"folders", "definitions"})
        if (folder.contains(list) && !folder[list].is_array()) {
            *why = std::string("\"") + list + "\" is no array";
            return false;
        }
    if (folder.contains("folders"))
        for (const json& f : folder["folders"])
            if (!CheckLocalFolder(f, why)) return false;
    if (folder.contains("definitions"))
        for (const json& d : folder["definitions"])
            if (!d.is_object() || !d.contains("name") || !d["name"].is_string()) {
                *why = "a definition needs a text \"name\"";
                return false;
            }
    return true;
}

// Path lookups and tree building start here and check the member anew, which is why the code
// further down reads "name" as a string without testing it. The pointer leads into the live part
// data, so writing through it changes the part.
json* LocalRootJson(tag_t part) {
    kvhost::assembly::LoadedPart* p = PartOf(part);
    if (!p || !p->data.extra.contains(kLocalMember)) return nullptr;
    json& member = p->data.extra[kLocalMember];
    std::string why;
    if (!CheckLocalFolder(member, &why)) {
        ERROR_lprintf("%s: %s: %s; left out\n", p->file.c_str(), kLocalMember, why.c_str());
        return nullptr;
    }
    return &member;
}

// "Part 2D Components/Bolts" gives two names, a trailing slash adds none, and an empty id gives an
// empty list, which LocalFolder rejects before it looks at names[0].
std::vector<std::string> SplitPath(const std::string& pathId) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(pathId);
    while (std::getline(in, part, '/')) out.push_back(part);
    return out;
}

// The folder of a local path id ("ROOT/SUB/..."), null when none.
json* LocalFolder(tag_t part, const UString& pathId) {
    json* node = LocalRootJson(part);
    if (!node) return nullptr;
    const std::vector<std::string> names = SplitPath(pathId.str());
    if (names.empty() || names[0] != (*node)["name"].get<std::string>()) return nullptr;
    for (std::size_t i = 1; i < names.size(); ++i) {
        json* next = nullptr;
        // contains() has to come first: operator[] on a json that is not const would add a null
        // "folders" member to the part's data when there is none.
        if (node->contains("folders"))
            for (json& f : (*node)["folders"])
                if (f["name"].get<std::string>() == names[i]) next = &f;
        if (!next) return nullptr;
        node = next;
    }
    return node;
}

// The definition of a local path id ("FOLDER-PATH/NAME").
json* LocalDefinition(tag_t part, const UString& pathId, json** folderOut = nullptr) {
    // "Part 2D Components/Bolts/M8" is cut at the last slash into the folder "Part 2D
    // Components/Bolts" and the name "M8"; an id without a slash can name no definition.
    const std::string id = pathId.str();
    const std::size_t at = id.rfind('/');
    if (at == std::string::npos) return nullptr;
    json* folder = LocalFolder(part, UString(id.substr(0, at)));
    if (!folder || !folder->contains("definitions")) return nullptr;
    for (json& d : (*folder)["definitions"])
        if (d["name"].get<std::string>() == id.substr(at + 1)) {
            if (folderOut) *folderOut = folder;
            return &d;
        }
    return nullptr;
}

// Has to run before the part's data is touched. The callers do it after their refusals, so a
// refused operation logs nothing.
void LogForUndo(tag_t part) {
    if (kvhost::assembly::LoadedPart* p = PartOf(part)) ZEV::OM::OM__log(p);
}

// Path ids are joined with '/' and folder names become directory names on disk, so separators and
// the dot names would make an id or path lead elsewhere.
bool ValidName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && CFI_validate_file_specification(name.c_str()) != -1;
}

// Tries "New Folder", then "New Folder (2)", "New Folder (3)" and so on. With "New Folder" and
// "New Folder (3)" taken the answer is "New Folder (2)"; the loop ends because taken is finite.
std::string FreeName(const std::vector<std::string>& taken) {
    for (int n = 1;; ++n) {
        const std::string name = n == 1 ? kNewFolderName : std::string(kNewFolderName) + " (" + std::to_string(n) + ")";
        if (std::find(taken.begin(), taken.end(), name) == taken.end()) return name;
    }
}

std::set<int> AllFolderOperations() { return {0, 1, 2, 3, 4, 5, 6, 7, 8}; }
std::set<int> AllDefinitionOperations() { return {100, 101, 102, 103, 104, 105}; }
// What a folder that can't be found or written still allows. CreateFolder, RenameFolder and
// DeleteFolder refuse when their operation is absent from the allowed set, so this one must not
// hold any of those three.
std::set<int> ReadOnlyFolderOperations() { return {5, 6, 7}; }

bool Refuse(const char* what, const UString& pathId) {
    ERROR_lprintf("2D components: %s of \"%s\" is not allowed\n", what, pathId.c_str());
    return false;
}

// Works on the live JSON of one part. It keeps only the part's tag and looks the folder up on each
// call, so it holds no pointer between calls that a change to the part could leave dangling.
class LocalManager : public ZEV::Layout2d::IDefinitionLibraryManager {
public:
    explicit LocalManager(tag_t part) : m_part(part) {}
    bool GetFolderContents(const UString& pathId, std::vector<ZEV::Layout2d::FolderEntry>* folders,
                           std::vector<ZEV::Layout2d::DefinitionEntry>* definitions) override {
        json* folder = LocalFolder(m_part, pathId);
        if (!folder) return false;
        if (folder->contains("folders"))
            for (const json& f : (*folder)["folders"]) {
                const std::string name = f["name"].get<std::string>();
                folders->push_back({UString(name), UString(pathId.str() + "/" + name)});
            }
        if (folder->contains("definitions"))
            for (const json& d : (*folder)["definitions"]) {
                const std::string name = d["name"].get<std::string>();
                const std::string uid = d.contains("uniqueId") && d["uniqueId"].is_string() ? d["uniqueId"].get<std::string>() : "";
                definitions->push_back({UString(name), UString(pathId.str() + "/" + name), UString(uid)});
            }
        return true;
    }
    bool HasSubFolders(const UString& pathId) override {
        json* folder = LocalFolder(m_part, pathId);
        return folder && folder->contains("folders") && !(*folder)["folders"].empty();
    }
    void GetPreviewImage(const UString&, ZEV::Layout2d::TemporaryFile* holder) override {
        if (holder) holder->path.clear();
    }
    bool IsWritable(const UString& pathId) override { return LocalFolder(m_part, pathId) != nullptr; }
    bool CreateFolder(const UString& parentPathId, UString* newName, UString* newPathId) override {
        if (!AllowedFolderOperations(parentPathId).count(ZEV::Layout2d::OP_NEW_FOLDER))
            return Refuse("New Folder", parentPathId);
        LogForUndo(m_part);
        // The lookup isn't tested for null: it relies on the check above, since a path that
        // doesn't resolve has only the read-only operations.
        json* folder = LocalFolder(m_part, parentPathId);
        std::vector<std::string> taken;
        if (!folder->contains("folders")) (*folder)["folders"] = json::array();
        for (const json& f : (*folder)["folders"]) taken.push_back(f["name"].get<std::string>());
        const std::string name = FreeName(taken);
        (*folder)["folders"].push_back(json{{"name", name}, {"folders", json::array()}, {"definitions", json::array()}});
        if (newName) *newName = UString(name);
        if (newPathId) *newPathId = UString(parentPathId.str() + "/" + name);
        return true;
    }
    bool RenameFolder(const UString& pathId, const UString& name) override {
        if (!AllowedFolderOperations(pathId).count(ZEV::Layout2d::OP_RENAME_FOLDER) || !ValidName(name.str()))
            return Refuse("Rename", pathId);
        const std::string id = pathId.str();
        const std::size_t at = id.rfind('/');
        if (at == std::string::npos) return Refuse("Rename", pathId);   // the root keeps its name
        json* parent = LocalFolder(m_part, UString(id.substr(0, at)));
        // The folder itself is in this list too, so renaming it to its present name is refused as
        // taken.
        for (const json& f : (*parent)["folders"])
            if (f["name"].get<std::string>() == name.str()) return Refuse("Rename to a name taken", pathId);
        LogForUndo(m_part);
        // Path ids hold the names, so the old id and those of everything below the folder stop
        // resolving from here on.
        LocalFolder(m_part, pathId)->operator[]("name") = name.str();
        return true;
    }
    bool DeleteFolder(const UString& pathId) override {
        const std::string id = pathId.str();
        const std::size_t at = id.rfind('/');
        // The slash is tested before the parent's id is cut out below, because the root has none
        // and so no parent.
        if (!AllowedFolderOperations(pathId).count(ZEV::Layout2d::OP_DELETE_FOLDER) || at == std::string::npos)
            return Refuse("Delete", pathId);
        json* parent = LocalFolder(m_part, UString(id.substr(0, at)));
        LogForUndo(m_part);
        json& list = (*parent)["folders"];
        for (auto it = list.begin(); it != list.end(); ++it)
            if ((*it)["name"].get<std::string>() == id.substr(at + 1)) {
                list.erase(it);
                return true;
            }
        return false;
    }
    bool DeleteDefinition(const UString& pathId, const UString&) override {
        json* folder = nullptr;
        if (!LocalDefinition(m_part, pathId, &folder) ||
            !AllowedDefinitionOperations(pathId).count(ZEV::Layout2d::OP_DELETE_DEFINITION))
            return Refuse("Delete", pathId);
        LogForUndo(m_part);
        json& list = (*folder)["definitions"];
        const std::string name = pathId.str().substr(pathId.str().rfind('/') + 1);
        for (auto it = list.begin(); it != list.end(); ++it)
            if ((*it)["name"].get<std::string>() == name) {
                list.erase(it);
                return true;
            }
        return false;
    }
    std::set<int> AllowedFolderOperations(const UString& pathId) override {
        if (!LocalFolder(m_part, pathId)) return ReadOnlyFolderOperations();
        std::set<int> all = AllFolderOperations();
        all.erase(ZEV::Layout2d::OP_OPEN_SOURCE_FOLDER);
        if (pathId.str().find('/') == std::string::npos) {
            // The local root folder is the part's own: it is neither renamed nor deleted.
            all.erase(ZEV::Layout2d::OP_RENAME_FOLDER);
            all.erase(ZEV::Layout2d::OP_DELETE_FOLDER);
        }
        return all;
    }
    std::set<int> AllowedDefinitionOperations(const UString& pathId) override {
        return LocalDefinition(m_part, pathId) ? AllDefinitionOperations() : std::set<int>{ZEV::Layout2d::OP_INSERT};
    }

private:
    tag_t m_part;
};

// ---- location 2: folders on disk ----------------------------------------------------------

// The expanded folders of the category-13 library entries.
std::vector<std::string> LibraryRoots() {
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection collection;
    collection.ReadLibraryData(true);
    std::vector<std::string> roots;
    for (ZEV::Tooling::ReuseLibraryRootNodeEntry* e : collection.GetRootNodeEntryByCategory(13, false)) {
        std::error_code ec;
        const fs::path p = fs::weakly_canonical(KRU_expand_library_path(e->GetLibraryPath()).str(), ec);
        if (!ec) roots.push_back(p.lexically_normal().string());
    }
    return roots;
}

// Resolves links and ".." and also accepts a path whose tail doesn't exist yet, such as the target
// of a rename. Failure gives an empty string, which InsideLibrary treats as outside.
std::string Canonical(const std::string& path) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(path, ec);
    return ec ? std::string() : p.lexically_normal().string();
}

bool IsLibraryRoot(const std::string& path) {
    const std::string c = Canonical(path);
    for (const std::string& r : LibraryRoots())
        if (r == c) return true;
    return false;
}

// Strictly below one of the library folders.
bool InsideLibrary(const std::string& path) {
    // Comparing canonical paths means that a link inside the library that points out of it counts
    // as outside, and so does "/lib/parts/../x" for the root "/lib/parts".
    const std::string c = Canonical(path);
    if (c.empty()) return false;
    for (const std::string& r : LibraryRoots()) {
        // With the root "/lib/parts" (10 characters), "/lib/parts/a" passes: it is longer than 11
        // and has '/' at index 10. "/lib/parts2/a" has '2' there, and "/lib/parts" itself is too
        // short.
        if (c.size() > r.size() + 1 && c.compare(0, r.size(), r) == 0 && c[r.size()] == '/') return true;
    }
    return false;
}

// The "component2d" member of a definition file; false (logged) when the file is
// no definition or a malformed one.
bool ReadDefinitionFile(const std::string& file, json* out, json* whole = nullptr) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions switched off a syntax error yields a discarded value, tested next, instead
    // of a throw.
    json doc = json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        ERROR_lprintf("%s: %s: the file is no readable part file; left out\n", file.c_str(), kFileMember);
        return false;
    }
    // An ordinary part file has no such member; that isn't a fault, so it is passed over without a
    // log line.
    if (!doc.contains(kFileMember)) return false;
    const json& m = doc[kFileMember];
    const bool ok = m.is_object() && (!m.contains("uniqueId") || m["uniqueId"].is_string()) &&
                    (!m.contains("geometry") || m["geometry"].is_boolean()) &&
                    (!m.contains("instances") || m["instances"].is_array());
    bool instancesOk = ok;
    if (ok && m.contains("instances"))
        for (const json& i : m["instances"])
            instancesOk = instancesOk && i.is_object() && i.contains("name") && i["name"].is_string() &&
                          i.contains("part") && i["part"].is_string();
    if (!instancesOk) {
        ERROR_lprintf("%s: %s: malformed; left out\n", file.c_str(), kFileMember);
        return false;
    }
    *out = m;
    // m refers into doc, so the copy to out has to be made before doc is moved away.
    if (whole) *whole = std::move(doc);
    return true;
}

bool IsPartFile(const fs::path& p) {
    std::string ext = p.extension().string();
    // "BOLT.PRT" counts as well. The unsigned char parameter matters, because std::tolower is
    // undefined for the negative values a plain char may hold.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".prt";
}

// Here a path id is the path of a directory or part file itself. Operations that rename or delete
// check the library boundary in addition to write permission, since a path id can name a place
// outside the libraries.
class FolderManager : public ZEV::Layout2d::IDefinitionLibraryManager {
public:
    bool GetFolderContents(const UString& pathId, std::vector<ZEV::Layout2d::FolderEntry>* folders,
                           std::vector<ZEV::Layout2d::DefinitionEntry>* definitions) override {
        std::error_code ec;
        const fs::path dir(pathId.str());
        if (!fs::is_directory(dir, ec)) return false;
        std::vector<fs::directory_entry> entries;
        // The error_code forms keep a folder that vanishes or can't be read from throwing; the
        // loop then ends with the entries gathered so far.
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
        // Directory iteration has no defined order; sorting by path makes the listing repeatable.
        std::sort(entries.begin(), entries.end(),
                  [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
        for (const fs::directory_entry& e : entries) {
            std::error_code kind;
            if (e.is_directory(kind)) {
                folders->push_back({UString(e.path().filename().string()), UString(e.path().string())});
            } else if (e.is_regular_file(kind) && IsPartFile(e.path())) {
                json m;
                // Every part file in the folder is opened and parsed for this listing; those
                // without a well-formed definition are left out.
                if (!ReadDefinitionFile(e.path().string(), &m)) continue;
                // "/lib/bolt.prt" is shown as "bolt", while its path id keeps the full path, which
                // Definitions::Find opens later.
                definitions->push_back({UString(e.path().stem().string()), UString(e.path().string()),
                                        UString(m.value("uniqueId", std::string()))});
            }
        }
        return true;
    }
    bool HasSubFolders(const UString& pathId) override {
        std::error_code ec;
        for (fs::directory_iterator it(pathId.str(), ec), end; !ec && it != end; it.increment(ec))
            if (std::error_code k; it->is_directory(k)) return true;
        return false;
    }
    void GetPreviewImage(const UString& pathId, ZEV::Layout2d::TemporaryFile* holder) override {
        if (!holder) return;
        holder->path.clear();
        fs::path image(pathId.str());
        // "/lib/bolt.prt" looks for "/lib/bolt.png"; DeleteDefinition removes the same file.
        image.replace_extension(".png");
        std::error_code ec;
        if (!fs::is_regular_file(image, ec)) return;
        // The caller deletes the file it is given: it gets a copy of the library's image.
        const fs::path dir = fs::path(kvhost::settings::HomeDir()) / "tmp";
        fs::create_directories(dir, ec);
        // Process id and counter together keep copies apart, within this process and between
        // several that share the home folder, for example preview_4711_3.png.
        const fs::path copy =
            dir / ("preview_" + std::to_string(::getpid()) + "_" + std::to_string(++S().temporaryCounter) + ".png");
        fs::copy_file(image, copy, fs::copy_options::overwrite_existing, ec);
        if (!ec) holder->path = copy.string();
    }
    bool IsWritable(const UString& pathId) override {
        std::error_code ec;
        return fs::is_directory(pathId.str(), ec) && ::access(pathId.str().c_str(), W_OK) == 0;
    }
    bool CreateFolder(const UString& parentPathId, UString* newName, UString* newPathId) override {
        if (!AllowedFolderOperations(parentPathId).count(ZEV::Layout2d::OP_NEW_FOLDER))
            return Refuse("New Folder", parentPathId);
        std::vector<std::string> taken;
        std::error_code ec;
        // Files are collected too, since a file named "New Folder" blocks a directory of that name
        // just as well.
        for (fs::directory_iterator it(parentPathId.str(), ec), end; !ec && it != end; it.increment(ec))
            taken.push_back(it->path().filename().string());
        const std::string name = FreeName(taken);
        const fs::path made = fs::path(parentPathId.str()) / name;
        // create_directory returns false without an error when the directory already exists, for
        // instance because another process made it after the listing, and that is refused too.
        if (!fs::create_directory(made, ec) || ec) return Refuse("New Folder", parentPathId);
        if (newName) *newName = UString(name);
        if (newPathId) *newPathId = UString(made.string());
        return true;
    }
    bool RenameFolder(const UString& pathId, const UString& name) override {
        const fs::path from(pathId.str());
        if (!AllowedFolderOperations(pathId).count(ZEV::Layout2d::OP_RENAME_FOLDER) || !ValidName(name.str()) ||
            !InsideLibrary(pathId.str()))
            return Refuse("Rename", pathId);
        const fs::path to = from.parent_path() / name.str();
        std::error_code ec;
        // Has to precede the rename, which on POSIX replaces an empty directory at the target. The
        // second test keeps the renamed folder below a library root.
        if (fs::exists(to, ec) || !InsideLibrary(to.string())) return Refuse("Rename", pathId);
        fs::rename(from, to, ec);
        return !ec;
    }
    bool DeleteFolder(const UString& pathId) override {
        if (!AllowedFolderOperations(pathId).count(ZEV::Layout2d::OP_DELETE_FOLDER) || !InsideLibrary(pathId.str()))
            return Refuse("Delete", pathId);
        std::error_code ec;
        fs::remove_all(pathId.str(), ec);
        return !ec;
    }
    bool DeleteDefinition(const UString& pathId, const UString& folderPathId) override {
        const fs::path file(pathId.str());
        // The file has to lie directly in the folder the caller names, compared in canonical form
        // so that different spellings of one path agree.
        if (!AllowedDefinitionOperations(pathId).count(ZEV::Layout2d::OP_DELETE_DEFINITION) ||
            Canonical(file.parent_path().string()) != Canonical(folderPathId.str()) || !InsideLibrary(pathId.str()))
            return Refuse("Delete", pathId);
        std::error_code ec;
        fs::path image = file;
        image.replace_extension(".png");
        // The result of this removal isn't used: a missing preview is normal, and the next call
        // sets ec again.
        fs::remove(image, ec);
        return fs::remove(file, ec) && !ec;
    }
    std::set<int> AllowedFolderOperations(const UString& pathId) override {
        if (!IsWritable(pathId)) return ReadOnlyFolderOperations();
        std::set<int> all = AllFolderOperations();
        if (IsLibraryRoot(pathId.str())) {
            // The library's own folder is the library management's to rename or remove.
            all.erase(ZEV::Layout2d::OP_RENAME_FOLDER);
            all.erase(ZEV::Layout2d::OP_DELETE_FOLDER);
        }
        return all;
    }
    std::set<int> AllowedDefinitionOperations(const UString& pathId) override {
        // Creating and deleting directory entries needs write permission on the folder, so the
        // folder decides, not the file's own mode.
        return IsWritable(UString(fs::path(pathId.str()).parent_path().string())) ? AllDefinitionOperations()
                                                                                 : std::set<int>{ZEV::Layout2d::OP_INSERT};
    }
};

// ---- location 3: the server's folders -----------------------------------------------------

// This host's store has no 2D component folders: every server folder is empty and read-only.
class ServerManager : public ZEV::Layout2d::IDefinitionLibraryManager {
public:
    bool GetFolderContents(const UString&, std::vector<ZEV::Layout2d::FolderEntry>*,
                           std::vector<ZEV::Layout2d::DefinitionEntry>*) override {
        return false;
    }
    bool HasSubFolders(const UString&) override { return false; }
    void GetPreviewImage(const UString&, ZEV::Layout2d::TemporaryFile* holder) override {
        if (holder) holder->path.clear();
    }
    bool IsWritable(const UString&) override { return false; }
    bool CreateFolder(const UString& p, UString*, UString*) override { return Refuse("New Folder", p); }
    bool RenameFolder(const UString& p, const UString&) override { return Refuse("Rename", p); }
    bool DeleteFolder(const UString& p) override { return Refuse("Delete", p); }
    bool DeleteDefinition(const UString& p, const UString&) override { return Refuse("Delete", p); }
    std::set<int> AllowedFolderOperations(const UString&) override { return ReadOnlyFolderOperations(); }
    std::set<int> AllowedDefinitionOperations(const UString&) override { return {ZEV::Layout2d::OP_INSERT}; }
};

// ---- definitions, validator, part manager ---------------------------------------------------

void FillFromMember(const json& m, ZEV::Layout2d::ComponentDefinition* out) {
    out->m_uniqueId = UString(m.value("uniqueId", std::string()));
    // A definition that says nothing about geometry counts as having it.
    out->m_content.m_geometry = m.value("geometry", true);
    out->m_instances.clear();
    // Entries that lack a name or part are dropped one at a time. ReadDefinitionFile has already
    // refused files with such entries, so this matters for definitions in the part, where only
    // names were checked.
    if (m.contains("instances"))
        for (const json& i : m["instances"])
            if (i.is_object() && i.contains("name") && i["name"].is_string() && i.contains("part") && i["part"].is_string())
                out->m_instances.push_back({i["name"].get<std::string>(), i["part"].get<std::string>()});
}

class Definitions : public ZEV::Layout2d::IDefinitions {
public:
    Definitions(JA_LAYOUT2D_DEFINITION_LOCATION location, tag_t part) : m_location(location), m_part(part) {}
    // The caller owns the returned object and has to delete it; it counts in LiveDefinitions until
    // then.
    ZEV::Layout2d::ComponentDefinition* Load(const UString& pathId) override {
        auto* d = new ZEV::Layout2d::ComponentDefinition;
        if (Find(pathId, d)) return d;
        delete d;
        return nullptr;
    }
    bool Find(const UString& pathId, ZEV::Layout2d::ComponentDefinition* out) override {
        if (m_location == JA_LAYOUT2D_DEFINITION_LOCATION_Part) {
            const json* d = LocalDefinition(m_part, pathId);
            if (!d) return false;
            out->m_name = UString((*d)["name"].get<std::string>());
            out->m_pathId = pathId;
            out->m_part = m_part;
            FillFromMember(*d, out);
            return true;
        }
        if (m_location != JA_LAYOUT2D_DEFINITION_LOCATION_Folder) return false;
        json m;
        if (!ReadDefinitionFile(pathId.str(), &m)) return false;
        out->m_name = UString(fs::path(pathId.str()).stem().string());
        out->m_pathId = pathId;
        FillFromMember(m, out);
        std::string error;
        // Finding a file definition also loads its part. When loading fails the definition is
        // still returned, with a null m_part and a log line, so callers that need the part have to
        // test m_part.
        out->m_part = kvhost::assembly::LoadPart(pathId.str(), &error);
        if (!out->m_part) ERROR_lprintf("2D components: %s\n", error.c_str());
        return true;
    }

private:
    JA_LAYOUT2D_DEFINITION_LOCATION m_location;
    tag_t m_part;
};

// Refuses a definition that uses the very part it would go into, which would make the part contain
// itself. Only the instances listed directly in the definition are compared.
class Validator : public ZEV::Layout2d::IComponentValidator {
public:
    bool IsValid(const ZEV::Layout2d::ComponentDefinition* definition, tag_t part, int* code, UString* instanceName,
                 UString* partFile) override {
        if (code) *code = 0;
        if (!definition) return false;
        // Stays empty when the part's file can't be resolved; it then matches no instance and the
        // definition counts as valid.
        const std::string target = Canonical(PartFileOf(part));
        const fs::path base = fs::path(definition->m_pathId.str()).parent_path();
        for (const auto& i : definition->m_instances) {
            fs::path p(i.part);
            // A file definition's relative instance paths start at its own folder: "shaft.prt"
            // listed in /lib/gear.prt is compared as /lib/shaft.prt, so gear is refused for the
            // part /lib/shaft.prt with kInstancesAffected.
            if (p.is_relative()) p = base / p;
            if (!target.empty() && Canonical(p.string()) == target) {
                if (code) *code = kvhost::layout2d::kInstancesAffected;
                if (instanceName) *instanceName = UString(i.name);
                if (partFile) *partFile = UString(i.part);
                return false;
            }
        }
        return true;
    }
};

class PartManager : public ZEV::Layout2d::IComponentPartManager {
public:
    void BeginInsert() override { Call("begin"); }
    void EndInsert() override { Call("end"); }
};

// Validator and part manager are shared statics that callers must not delete, and either is null
// while switched off through SetValidatorPresent or SetPartManagerPresent.
class ComponentAPI : public ZEV::Layout2d::IComponentAPI {
public:
    std::shared_ptr<ZEV::Layout2d::IDefinitions> GetDefinitions(JA_LAYOUT2D_DEFINITION_LOCATION location,
                                                                tag_t part) override {
        return std::make_shared<Definitions>(location, part);
    }
    ZEV::Layout2d::IComponentValidator* GetValidator() override {
        static Validator v;
        return S().validatorPresent ? &v : nullptr;
    }
    ZEV::Layout2d::IComponentPartManager* GetPartManager() override {
        static PartManager m;
        return S().partManagerPresent ? &m : nullptr;
    }
};

// ---- drawings -----------------------------------------------------------------------------

bool ParseDrawing(const json& m, kvhost::layout2d::DrawingData* out, std::string* why) {
    // Missing members mostly get defaults, while a member of the wrong type makes the JSON library
    // throw; the catch turns that and the throws below into a reason in why. On failure out may be
    // half filled, so ReadDrawing parses into a local object.
    try {
        if (!m.is_object()) throw std::runtime_error("no object");
        out->sheet = m.value("sheet", std::string());
        out->expandMode = m.value("expandMode", false);
        out->stateFlag = m.value("stateFlag", false);
        out->sheets.clear();
        for (const json& s : m.value("sheets", json::array())) {
            kvhost::layout2d::SheetData sheet;
            sheet.name = s.at("name").get<std::string>();
            sheet.activeView = s.value("activeView", std::string());
            for (const json& v : s.value("views", json::array())) {
                kvhost::layout2d::View view;
                view.name = v.at("name").get<std::string>();
                view.kind = v.value("kind", std::string("drawing"));
                if (view.kind != "drawing" && view.kind != "model") throw std::runtime_error("unknown view kind " + view.kind);
                for (const json& c : v.value("components2d", json::array())) {
                    kvhost::layout2d::PlacedComponent placed;
                    placed.definition = c.at("definition").get<std::string>();
                    const json& pos = c.at("position");
                    if (!pos.is_array() || pos.size() != 3) throw std::runtime_error("a position is three numbers");
                    for (int k = 0; k < 3; ++k) placed.position[static_cast<std::size_t>(k)] = pos.at(static_cast<std::size_t>(k)).get<double>();
                    view.components.push_back(placed);
                }
                sheet.views.push_back(std::move(view));
            }
            out->sheets.push_back(std::move(sheet));
        }
        return true;
    } catch (const std::exception& e) {
        *why = e.what();
        return false;
    }
}

// WriteDrawing replaces the whole member with this result, so a field added to DrawingData has to
// be handled both here and in ParseDrawing or the next write drops it. The loaded list isn't
// written, as it has a member of its own.
json DrawingJson(const kvhost::layout2d::DrawingData& d) {
    json sheets = json::array();
    for (const auto& s : d.sheets) {
        json views = json::array();
        for (const auto& v : s.views) {
            json comps = json::array();
            for (const auto& c : v.components)
                comps.push_back(json{{"definition", c.definition}, {"position", {c.position[0], c.position[1], c.position[2]}}});
            views.push_back(json{{"name", v.name}, {"kind", v.kind}, {"components2d", comps}});
        }
        sheets.push_back(json{{"name", s.name}, {"activeView", s.activeView}, {"views", views}});
    }
    json out{{"sheet", d.sheet}, {"expandMode", d.expandMode}};
    // Written only when set; ParseDrawing reads a missing flag as false.
    if (d.stateFlag) out["stateFlag"] = true;
    out["sheets"] = sheets;
    return out;
}

// Returns the same tag for the same part, sheet and view until Reset clears the table, so callers
// can compare tags.
tag_t HandleOf(tag_t part, int sheet, int view) {
    State& s = S();
    for (const auto& [tag, h] : s.handles)
        if (h.part == part && h.sheet == sheet && h.view == view) return tag;
    const tag_t tag = s.nextHandle++;
    s.handles[tag] = {part, sheet, view};
    return tag;
}

// The active view of the current sheet: indexes, false when there is none.
bool ActiveView(const kvhost::layout2d::DrawingData& d, int* sheet, int* view) {
    // Sheet and view are both matched by name. When the sheet has no view called activeView the
    // search goes on, and if nothing matches the outputs stay untouched.
    for (std::size_t i = 0; i < d.sheets.size(); ++i) {
        if (d.sheets[i].name != d.sheet) continue;
        for (std::size_t j = 0; j < d.sheets[i].views.size(); ++j)
            if (d.sheets[i].views[j].name == d.sheets[i].activeView) {
                *sheet = static_cast<int>(i);
                *view = static_cast<int>(j);
                return true;
            }
    }
    return false;
}

class UIComponentOperations : public ZEV::Layout2dUI::IUIComponentOperations {
public:
    void EditInIsolation(bool local, const UString& pathId) override {
        Call(std::string("edit ") + (local ? "local " : "external ") + pathId.str());
    }
    void InsertAtSheetOrigin(const ZEV::Layout2d::DefinitionSpec& spec) override {
        Call("origin " + std::to_string(spec.location) + " " + spec.pathId.str());
        const double origin[3] = {0, 0, 0};
        UNDO_mark_id_t mark = 0;
        // The mark comes first so that undoing to it also takes back the placement; it is set even
        // when PlaceComponent then finds no active view.
        UNDO_KV_set_mark(UNDO_visible, "Insert 2D Component", &mark);
        kvhost::layout2d::PlaceComponent(GetCoreRootPartTag(), spec, origin);
    }
};

std::unique_ptr<ZEV::System::LibraryCallbackRegistrant>& OperationsRegistrant() {
    static auto* r = new std::unique_ptr<ZEV::System::LibraryCallbackRegistrant>;
    return *r;
}
void PublishOperations(bool on) {
    static UIComponentOperations operations;
    // Switching on twice keeps the registrant that exists. operations is static because the
    // registrant is given its address and lives beyond this call.
    if (on && !OperationsRegistrant())
        OperationsRegistrant() = std::make_unique<ZEV::System::LibraryCallbackRegistrant>(
            ZEV::Layout2dUI::kUIComponentOperationsType, &operations);
    else if (!on)
        OperationsRegistrant().reset();
}

std::string Coordinates(const double p[3]) {
    std::ostringstream out;
    out << "(" << p[0] << ", " << p[1] << ", " << p[2] << ")";
    return out.str();
}

// The insert dialog: accepted ("ok") it places the definition at the point under its own mark.
int InsertCommand(void* data) {
    // data must point to a DefinitionInsertSpec, as the cast can't check it. The result is -2 when
    // the component was placed and -3 for null data, a declined dialog or a failed placement.
    auto* spec = static_cast<ZEV::Layout2d::DefinitionInsertSpec*>(data);
    if (!spec) return -3;
    Call("insert " + std::to_string(spec->spec.location) + " " + spec->spec.pathId.str() + " " +
         Coordinates(spec->point));
    const kvhost::user::Answer a = kvhost::user::Ask(kvhost::layout2d::kInsertCommand, kvhost::user::Kind::Dialog,
                                                     "Insert 2D Component", spec->spec.pathId.str());
    if (kvhost::user::ButtonCode(a.value, -3) != -2) return -3;
    UNDO_mark_id_t mark = 0;
    UNDO_KV_set_mark(UNDO_visible, "Insert 2D Component", &mark);
    return kvhost::layout2d::PlaceComponent(GetCoreRootPartTag(), spec->spec, spec->point) ? -2 : -3;
}

ZEV::VQOpen::Layout2d::ComponentDefinitionCollection& Collection() {
    static auto* c = new ZEV::VQOpen::Layout2d::ComponentDefinitionCollection;
    return *c;
}
void PublishCollection() {
    JAM::ClassInitializer::RegisterJournalledInterface("VQOpen.Layout2d.ComponentDefinitionCollection", &Collection());
}

// Runs during static initialisation, in no fixed order against other files. The function-local
// statics behind both S() functions are built at first use, so the order doesn't matter to them,
// and registering before the first journalled Reset puts the collection among the interfaces that
// Reset restores.
struct Startup {
    Startup() {
        PublishOperations(true);
        PublishCollection();
        kvhost::working::SetCommandHandler(kvhost::layout2d::kInsertCommand, &InsertCommand);
    }
} g_startup;

}  // namespace

namespace ZEV::Layout2d {

TemporaryFile* NewTemporaryFile() {
    ++S().liveTemporaryFiles;
    return new TemporaryFile;
}
void FreeTemporaryFile(TemporaryFile* file) {
    if (!file) return;
    --S().liveTemporaryFiles;
    delete file;
}

// Searches depth first and compares full path ids. The pointer belongs to the tree and ends with
// it.
LocalDefinitionFolder* LocalDefinitionFolder::FindFolder(const UString& pathId) {
    if (m_pathId == pathId) return this;
    for (auto& c : m_children)
        if (LocalDefinitionFolder* f = c->FindFolder(pathId)) return f;
    return nullptr;
}

ComponentDefinition::ComponentDefinition() { ++S().liveDefinitions; }
ComponentDefinition::~ComponentDefinition() { --S().liveDefinitions; }

namespace {
// Builds the same ids that LocalFolder takes apart, "Part 2D Components" and then "Part 2D
// Components/Bolts", so an id from this tree works with LocalManager. Definitions aren't copied
// into the tree.
void BuildLocal(const json& folder, const std::string& pathId, LocalDefinitionFolder* out) {
    out->m_name = UString(folder["name"].get<std::string>());
    out->m_pathId = UString(pathId);
    out->m_published = folder.value("published", false);
    if (folder.contains("folders"))
        for (const json& f : folder["folders"]) {
            auto child = std::make_unique<LocalDefinitionFolder>();
            BuildLocal(f, pathId + "/" + f["name"].get<std::string>(), child.get());
            out->m_children.push_back(std::move(child));
        }
}
}  // namespace

std::shared_ptr<IDefinitionLibraryManager> IComponentAPI::GetIDefinitionLibraryManager(
    JA_LAYOUT2D_DEFINITION_LOCATION location, tag_t part) {
    switch (location) {
    case JA_LAYOUT2D_DEFINITION_LOCATION_Part: return std::make_shared<LocalManager>(part);
    case JA_LAYOUT2D_DEFINITION_LOCATION_Folder: return std::make_shared<FolderManager>();
    case JA_LAYOUT2D_DEFINITION_LOCATION_DxEng: return std::make_shared<ServerManager>();
    default: return nullptr;
    }
}

// Returns a snapshot owned by localRoots. Asking again for the same part, or Reset, frees the
// previous tree, so pointers into it must not be kept; later changes to the part's JSON don't show
// in it.
LocalDefinitionFolder* IComponentAPI::GetLocalDefinitionRootFolder(tag_t part) {
    const json* root = LocalRootJson(part);
    if (!root) return nullptr;
    auto folder = std::make_unique<LocalDefinitionFolder>();
    BuildLocal(*root, (*root)["name"].get<std::string>(), folder.get());
    auto& slot = S().localRoots[part];
    slot = std::move(folder);
    return slot.get();
}

LocalDefinitionFolder* IComponentAPI::CreateLocalDefinitionRootFolder(tag_t part) {
    kvhost::assembly::LoadedPart* p = PartOf(part);
    if (!p) return nullptr;
    // An existing member is left as it is, even a malformed one: that is logged by LocalRootJson
    // and gives null instead of being overwritten.
    if (!p->data.extra.contains(kLocalMember)) {
        ZEV::OM::OM__log(p);
        p->data.extra[kLocalMember] =
            json{{"name", kLocalRootName}, {"folders", json::array()}, {"definitions", json::array()}};
    }
    return GetLocalDefinitionRootFolder(part);
}

bool IComponentAPI::AreLocalComponentsAllowed(tag_t part) { return S().localAllowed && PartOf(part) != nullptr; }

bool IComponentAPI::IsDXComponent2DLibrary() { return KRU_ask_bool_default(kvhost::layout2d::kServerSetting, false); }

bool IComponentAPI::IsValidViewForComponent(tag_t view) {
    auto it = S().handles.find(view);
    // Drawing handles carry sheet -1 and are refused here, which also keeps negative numbers out
    // of the casts to size_t.
    if (it == S().handles.end() || it->second.sheet < 0) return false;
    kvhost::layout2d::DrawingData d;
    if (!kvhost::layout2d::ReadDrawing(it->second.part, &d)) return false;
    const auto si = static_cast<std::size_t>(it->second.sheet), vi = static_cast<std::size_t>(it->second.view);
    // The drawing was read afresh and may have lost sheets or views since the handle was made, so
    // both indexes are checked. A view of kind "model" is refused.
    return si < d.sheets.size() && vi < d.sheets[si].views.size() && d.sheets[si].views[vi].kind == "drawing";
}

IComponentAPI* IComponentAPI::GetComponentAPI() {
    static ComponentAPI api;
    return &api;
}

}  // namespace ZEV::Layout2d

namespace ZEV::Drafting {
IDrawingInterface* IDrawingInterface::GetInterface() {
    static IDrawingInterface i;
    return &i;
}
tag_t IDrawingInterface::GetCurrentDrawing(tag_t part) {
    kvhost::layout2d::DrawingData d;
    return kvhost::layout2d::ReadDrawing(part, &d) ? HandleOf(part, -1, -1) : NULL_TAG;
}
bool IDrawingInterface::IsDrawing(tag_t drawing) {
    auto it = S().handles.find(drawing);
    return it != S().handles.end() && it->second.sheet == -1;
}
bool IDrawingInterface::HasStateFlag(tag_t drawing) {
    auto it = S().handles.find(drawing);
    kvhost::layout2d::DrawingData d;
    return it != S().handles.end() && kvhost::layout2d::ReadDrawing(it->second.part, &d) && d.stateFlag;
}
bool IDrawingInterface::IsInExpandMode(tag_t part) {
    kvhost::layout2d::DrawingData d;
    return kvhost::layout2d::ReadDrawing(part, &d) && d.expandMode;
}
}  // namespace ZEV::Drafting

tag_t ZEV::Drawing::Sheet::GetCurrentSheetsActiveView(tag_t part) {
    kvhost::layout2d::DrawingData d;
    int sheet = 0, view = 0;
    if (!kvhost::layout2d::ReadDrawing(part, &d) || !ActiveView(d, &sheet, &view)) return NULL_TAG;
    return HandleOf(part, sheet, view);
}

tag_t ZEV::Part::GetPartTagOfObject(tag_t object) {
    // A loaded part answers with itself; handles of drawings and views lead to the part they were
    // made for.
    if (PartOf(object)) return object;
    auto it = S().handles.find(object);
    return it == S().handles.end() ? NULL_TAG : it->second.part;
}

void KRU_ask_full_path_of_env(const ZEV::UString& path, ZEV::UString* out) {
    if (out) *out = KRU_expand_library_path(path);
}

int ZEV::VQOpen::Layout2d::ComponentDefinitionCollection::LoadComponentDefinition(tag_t part, int location,
                                                                                 const char* pathId) {
    // Recorded, and possibly thrown, before the part is touched. A null pathId becomes an empty
    // one, which no location finds, so the result is kNotFound.
    kvhost::journalled::Step("ComponentDefinitionCollection.Load",
                             std::to_string(part) + " " + std::to_string(location) + " " + (pathId ? pathId : ""));
    return kvhost::layout2d::LoadDefinitionIntoPart(part, location, ZEV::UString(pathId ? pathId : ""));
}

ZEV::UString ERROR_decode_translated(int code) { return ZEV::UString(ERROR_decode(code)); }

namespace kvhost::layout2d {

bool ReadDrawing(tag_t part, DrawingData* out) {
    kvhost::assembly::LoadedPart* p = PartOf(part);
    if (!p || !p->data.extra.contains(kDrawingMember)) return false;
    std::string why;
    DrawingData d;
    if (!ParseDrawing(p->data.extra[kDrawingMember], &d, &why)) {
        ERROR_lprintf("%s: %s: %s; left out\n", p->file.c_str(), kDrawingMember, why.c_str());
        return false;
    }
    if (p->data.extra.contains(kLoadedMember) && p->data.extra[kLoadedMember].is_array())
        for (const json& l : p->data.extra[kLoadedMember])
            if (l.is_string()) d.loaded.push_back(l.get<std::string>());
    // out is written only on success and may be null, when a caller just wants to know whether
    // there is a readable drawing.
    if (out) *out = std::move(d);
    return true;
}

bool WriteDrawing(tag_t part, const DrawingData& drawing) {
    kvhost::assembly::LoadedPart* p = PartOf(part);
    if (!p) return false;
    ZEV::OM::OM__log(p);
    p->data.extra[kDrawingMember] = DrawingJson(drawing);
    return true;
}

int LoadDefinitionIntoPart(tag_t part, int location, const ZEV::UString& pathId) {
    kvhost::assembly::LoadedPart* p = PartOf(part);
    if (!p) return kNotFound;
    ZEV::Layout2d::ComponentDefinition found;
    // Find is called for its check that the definition exists; for a file it also loads the part.
    // The found object itself ends with this function.
    if (!Definitions(static_cast<JA_LAYOUT2D_DEFINITION_LOCATION>(location), part).Find(pathId, &found)) return kNotFound;
    // For location 2 and "/lib/bolt.prt" the key is "2:/lib/bolt.prt"; the number keeps equal
    // paths of different locations apart.
    const std::string key = std::to_string(location) + ":" + pathId.str();
    json& extra = p->data.extra;
    // A second load of the same definition succeeds without adding an entry or logging the part
    // again.
    if (extra.contains(kLoadedMember) && extra[kLoadedMember].is_array())
        for (const json& l : extra[kLoadedMember])
            if (l == key) return 0;
    ZEV::OM::OM__log(p);
    if (!extra.contains(kLoadedMember) || !extra[kLoadedMember].is_array()) extra[kLoadedMember] = json::array();
    extra[kLoadedMember].push_back(key);
    return 0;
}

// Works on a copy of the drawing, so the drawing in the part doesn't change until WriteDrawing at
// the end. It sets no undo mark; its callers here do so first. point must hold three values.
bool PlaceComponent(tag_t part, const ZEV::Layout2d::DefinitionSpec& spec, const double point[3]) {
    DrawingData d;
    int sheet = 0, view = 0;
    // Tested first, so that a file definition isn't loaded when there is no view to put it on.
    if (!ReadDrawing(part, &d) || !ActiveView(d, &sheet, &view)) return false;
    ZEV::Layout2d::ComponentDefinition found;
    if (!Definitions(static_cast<JA_LAYOUT2D_DEFINITION_LOCATION>(spec.location), part).Find(spec.pathId, &found))
        return false;
    PlacedComponent placed;
    placed.definition = found.m_name.str();
    placed.position = {point[0], point[1], point[2]};
    d.sheets[static_cast<std::size_t>(sheet)].views[static_cast<std::size_t>(view)].components.push_back(placed);
    return WriteDrawing(part, d);
}

std::vector<std::string> Calls() { return S().calls; }
int LiveDefinitions() { return S().liveDefinitions; }
int LiveTemporaryFiles() { return S().liveTemporaryFiles; }
void SetLocalComponentsAllowed(bool allowed) { S().localAllowed = allowed; }
void SetValidatorPresent(bool present) { S().validatorPresent = present; }
void SetPartManagerPresent(bool present) { S().partManagerPresent = present; }
void SetUIComponentOperationsPresent(bool present) { PublishOperations(present); }
void Reset() {
    // The live counters stay, because objects still held by callers will lower them later.
    State& s = S();
    s.calls.clear();
    s.localAllowed = s.validatorPresent = s.partManagerPresent = true;
    s.handles.clear();
    s.localRoots.clear();
    // Brings the operations back if SetUIComponentOperationsPresent(false) removed them; the next
    // call puts the collection back under its name if another registration replaced it.
    PublishOperations(true);
    PublishCollection();
}

}  // namespace kvhost::layout2d
