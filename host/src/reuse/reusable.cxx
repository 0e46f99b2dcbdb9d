/*
 * Keeps reusable-object descriptions as logged host records, converts them to and from the list
 * stored in a part file, and runs the dialogs that define new ones. ReusableObjectOM wraps one
 * ReusableObject and its part; its setters log before they write, and SetPart turns stored names
 * into entity tags. Reading prefers a part that is already loaded over the file on disk, while
 * writing changes the file first and the loaded copy after it. The define dialog records its
 * progress in g_lastDefine and ends in a paste function looked up at run time. Handlers are
 * registered during static initialisation.
 */
#include <kvhost/reuse/reusable.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/model/partfile.hxx>
#include <kvhost/model/scene.hxx>
#include <kvhost/ui/working.hxx>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <random>

namespace ZEV::Tooling {

// Constant-initialised, so the zero is in place before the registrant below is set up dynamically
// with this variable's address.
int ReusableObjectOM::ThisClassId = 0;

namespace {
// Exists for the side effect of registering the class; the pointer itself is not used again.
[[maybe_unused]] ZEV::OM::ClassRegistrant* const s_registrant = kvhost::om::RegisterHostClass(
    "ZEV::Tooling::ReusableObjectOM", "ZEV::OM::TaggedObject", &ReusableObjectOM::ThisClassId,
    kvhost::om::CreateHostObject<ReusableObjectOM>, kvhost::om::HostObjectSize<ReusableObjectOM>);

// Snapshot of both fields of the record, made by om_save_state and read back by om_restore_state;
// a field added to the record belongs here too, or a restore would leave it unchanged.
struct State {
    ReusableObject data;
    tag_t part;
};

// The entity kinds a reusable object is made of.
bool IsObjectKind(int type) {
    return type == kvhost::scene::kFeature || type == kvhost::scene::kSolidBody || type == kvhost::scene::kSketch;
}
}  // namespace

// Copies the description only. The part is not set here, so tags for the object names are looked
// up only once SetPart is called. Returns null when the record cannot be created.
ReusableObjectOM* ReusableObjectOM::Create(const ReusableObject& from) {
    auto* record = kvhost::om::Create<ReusableObjectOM>();
    if (record) record->m_data = from;
    return record;
}

// Called by every setter before it touches a field, so that a state saved at this moment still
// holds the old values. Nothing is logged when status bit 4 is set.
void ReusableObjectOM::Log() {
    if (!(Status() & 4)) ZEV::OM::OM__log(this);
}

void ReusableObjectOM::SetDescriptiveName(const ZEV::UString& name) {
    Log();
    m_data.SetDescriptiveName(name);
}
void ReusableObjectOM::SetPreviewImageFile(const std::string& file) {
    Log();
    m_data.SetPreviewImageFile(file);
}
void ReusableObjectOM::SetApplicationName(const std::string& name) {
    Log();
    m_data.SetApplicationName(name);
}

// Resolves the object names against the entities of the part and replaces the tag list with the
// result. Names without a match are skipped, so the list can be shorter than the names; with a
// null part, or one whose entities cannot be provided, it ends up empty.
void ReusableObjectOM::SetPart(tag_t part) {
    Log();
    m_part = part;
    std::vector<tag_t> found;
    if (part != NULL_TAG && kvhost::gk::EnsurePartEntities(part)) {
        const std::vector<tag_t> entities = kvhost::scene::InPart(part);
        for (const std::string& name : m_data.GetObjectNames())
            for (tag_t t : entities) {
                const kvhost::scene::Entity* e = kvhost::scene::Find(t);
                // Only entities without a prototype count, which leaves out occurrences of
                // entities from other parts. The first match in part order wins; a later entity
                // with the same name is not reached.
                if (e && e->data.prototype == NULL_TAG && IsObjectKind(e->data.type) && e->data.name == name) {
                    found.push_back(t);
                    break;
                }
            }
    }
    m_data.SetObjects(found);
}

void ReusableObjectOM::GetObjects(std::vector<tag_t>* objects) const {
    if (objects) *objects = m_data.GetObjects();
}

// Empties the tag list and makes no call that would delete the entities behind the tags.
void ReusableObjectOM::DeleteObjects() {
    Log();
    m_data.SetObjects({});
}

void* ReusableObjectOM::om_save_state() const { return kvhost::om::NewBackupState<State>(State{m_data, m_part}); }
// Assigns the fields directly instead of through the setters, so a restore does not log the object
// again. The state has to be one made by om_save_state, since it is cast without a check.
void ReusableObjectOM::om_restore_state(const void* state) {
    const auto* s = static_cast<const State*>(state);
    m_data = s->data;
    m_part = s->part;
}
void ReusableObjectOM::om_free_state(void* state) const { kvhost::om::DestroyBackupState<State>(state); }
// Appends to the text already in out. Lists end with a comma after each item, so tags 12 and 15
// give "objects=12,15,".
void ReusableObjectOM::om_describe(std::string& out) const {
    const ReusableObject& d = m_data;
    out += " part=" + std::to_string(m_part) + " name=" + d.GetDescriptiveName().str() + " group=" +
           d.GetObjectGroupName() + " container=" + d.GetContainerFile() + " preview=" + d.GetPreviewImageFile() +
           " application=" + d.GetApplicationName() + "/" + std::to_string(d.GetApplicationId()) +
           " flag=" + std::to_string(d.GetFlag()) + " from=" + d.GetObjectPartFile() + " objects=";
    for (tag_t t : d.GetObjects()) out += std::to_string(t) + ",";
    out += " names=";
    for (const auto& n : d.GetObjectNames()) out += n + ",";
    out += " attributes=";
    for (const auto& [k, v] : d.GetPartAttributes()) out += k.str() + "=" + v.str() + ",";
}

}  // namespace ZEV::Tooling

using ZEV::Tooling::ReusableObject;

namespace {
// One-shot switch: set by FailNextWrite, cleared by the write it makes fail or by Reset.
bool g_failNextWrite = false;

// A stored preview lies beside the part: readers get its whole path, the file keeps
// the name alone when it is there.
ReusableObject FromStored(const kvhost::part::ReusableObject& stored, const std::string& file) {
    ReusableObject o;
    o.SetObjectGroupName(stored.group);
    o.SetDescriptiveName(ZEV::UString(stored.name));
    std::filesystem::path preview(stored.preview);
    // A relative preview is resolved against the folder of the part: "bolt.png" stored in
    // /lib/bolt.prt is handed out as /lib/bolt.png. An empty preview stays empty instead of
    // becoming the folder.
    if (!stored.preview.empty() && preview.is_relative()) preview = std::filesystem::path(file).parent_path() / preview;
    o.SetPreviewImageFile(stored.preview.empty() ? std::string() : preview.string());
    o.SetApplicationName(stored.application);
    o.SetApplicationId(stored.applicationId);
    o.SetFlag(stored.flag);
    o.SetObjectNames(stored.objects);
    o.SetContainerFile(file);
    return o;
}

// Reverses FromStored. The container file is not stored, because the reader sets it from the file
// it opens.
kvhost::part::ReusableObject ToStored(const ReusableObject& o, const std::string& file) {
    kvhost::part::ReusableObject stored;
    stored.group = o.GetObjectGroupName();
    stored.name = o.GetDescriptiveName().str();
    const std::filesystem::path preview(o.GetPreviewImageFile());
    // For /lib/bolt.prt, a preview /lib/bolt.png is stored as "bolt.png", while /img/bolt.png
    // keeps its whole path. The folders are compared as written, so two spellings of one folder
    // count as different.
    stored.preview = !preview.empty() && preview.parent_path() == std::filesystem::path(file).parent_path()
                         ? preview.filename().string()
                         : preview.string();
    stored.application = o.GetApplicationName();
    stored.applicationId = o.GetApplicationId();
    stored.flag = o.GetFlag();
    stored.objects = o.GetObjectNames();
    // Explicit names win. Without them the names come from the tags, each taken through its
    // prototype, because SetPart matches names only against entities that have no prototype
    // themselves. Tags that no longer resolve are dropped.
    if (stored.objects.empty())
        for (tag_t t : o.GetObjects())
            if (const kvhost::scene::Entity* e = kvhost::scene::Find(kvhost::scene::Prototype(t)))
                stored.objects.push_back(e->data.name);
    return stored;
}
}  // namespace

// Clears the output before anything can fail, so a caller that gets false sees no stale objects. A
// readable part without reusable objects gives true and an empty list; a null output just tests
// whether the part can be read.
bool KRU_read_reusable_objects_info(const char* file, std::vector<ReusableObject>* objects) {
    if (objects) objects->clear();
    if (!file || !*file) return false;
    kvhost::part::PartFile data;
    // The loaded copy goes first, so the caller sees the state in memory even where it differs
    // from the file.
    if (const kvhost::assembly::LoadedPart* loaded = kvhost::assembly::Find(kvhost::assembly::FindLoaded(file))) {
        data = loaded->data;
    } else {
        std::string error;
        if (!kvhost::part::Read(file, &data, &error)) {
            ERROR_lprintf("Reusable objects not read: %s\n", error.c_str());
            return false;
        }
    }
    if (objects)
        for (const auto& stored : data.reusableObjects) objects->push_back(FromStored(stored, file));
    return true;
}

bool KRU_write_reusable_objects_info(const char* file, const std::vector<ReusableObject>& objects) {
    if (!file || !*file) return false;
    // Checked before the file is touched, so a forced failure leaves both the file and the loaded
    // part as they were.
    if (g_failNextWrite) {
        g_failNextWrite = false;
        ERROR_lprintf("Reusable objects not written: %s: the write failed\n", file);
        return false;
    }
    std::vector<kvhost::part::ReusableObject> stored;
    // Converted before any file access; ToStored may look up tags in the scene, so the objects'
    // entities have to be present at this point.
    for (const ReusableObject& o : objects) stored.push_back(ToStored(o, file));
    kvhost::part::PartFile data;
    std::string error;
    // The whole part is read first so that writing it back replaces only the reusable objects and
    // keeps the rest. It comes from disk and not from the loaded copy, so other changes in memory
    // are not written along.
    if (!kvhost::part::Read(file, &data, &error)) {
        ERROR_lprintf("Reusable objects not written: %s\n", error.c_str());
        return false;
    }
    data.reusableObjects = stored;
    if (!kvhost::part::Write(file, data, &error)) {
        ERROR_lprintf("Reusable objects not written: %s\n", error.c_str());
        return false;
    }
    // Reads prefer the loaded copy, so without this update they would go on returning the old
    // list. It follows the successful write, and moving the list is possible because the file data
    // took its own copy.
    if (kvhost::assembly::LoadedPart* loaded = kvhost::assembly::Find(kvhost::assembly::FindLoaded(file)))
        loaded->data.reusableObjects = std::move(stored);
    return true;
}

bool KRU_is_reusable_object_in_part(const char* file) {
    if (!file || !*file) return false;
    return kvhost::part::Read(file, nullptr, nullptr);
}

namespace {
constexpr const char* kDefineDialog = "ZEV::ToolingUI::UicompCopyPaste";

// Handles the short form of the dialog, where data points to a pointer to the object. Returns -3
// when cancelled and -2 when accepted; any accepted answer other than "ok" becomes the new name.
int RunDefineDialog(void* data) {
    ReusableObject* object = data ? *static_cast<ReusableObject**>(data) : nullptr;
    const kvhost::user::Answer a = kvhost::user::Ask(kDefineDialog, kvhost::user::Kind::Input,
                                                     "Define Reusable Object",
                                                     object ? object->GetDescriptiveName().str() : std::string());
    if (!a.answered || a.value == "cancel") return -3;
    if (object && a.value != "ok") object->SetDescriptiveName(ZEV::UString(a.value));
    return -2;
}

// The fields of the define record the dialog reads and fills (the library's layout).
constexpr std::size_t kSourcePartAt = 8, kFolderPathAt = 16, kFolderTagAt = 24, kFileNameAt = 28, kFileNameSize = 3469,
                      kObjectTypeAt = 3520, kObjectTypeSize = 3469;
// Answer keys for the optional questions of RunDefine; each is asked only while an answer is
// queued under its key.
constexpr const char* kTypeKey = "ZEV::ToolingUI::UicompCopyPaste.Type";
constexpr const char* kFileKey = "ZEV::ToolingUI::UicompCopyPaste.File";
constexpr const char* kAttributeKey = "ZEV::ToolingUI::UicompCopyPaste.Attribute";

// What the latest run of RunDefine did: serial, name, file, type and response. A run that ends
// early leaves the later fields at their defaults.
kvhost::reusable::Define g_lastDefine;

using PasteFn = int (*)(ReusableObject*, tag_t, const char*, tag_t, char*, char*, tag_t);

// Copies the bytes out instead of casting the address, so neither alignment nor aliasing rules are
// broken. T must be trivially copyable and match what the record holds at that offset.
template <typename T>
T Field(const void* record, std::size_t at) {
    T value;
    std::memcpy(&value, static_cast<const char*>(record) + at, sizeof value);
    return value;
}

// A text field of the record, however it was filled.
std::string TextField(const void* record, std::size_t at, std::size_t size) {
    const char* field = static_cast<const char*>(record) + at;
    // The length is bounded by the field, so a completely filled field without a terminating zero
    // is not read past its end.
    return std::string(field, strnlen(field, size));
}

// Any other text, an empty field included, gives the general type REUSE_OBJECT.
std::string TypeOf(const std::string& preselected) {
    if (preselected == "Face") return "REUSE_FACE";
    if (preselected == "Body") return "REUSE_BODY";
    if (preselected == "Feature") return "REUSE_FEATURE";
    if (preselected == "2D Section") return "REUSE_2D_SECTION";
    return "REUSE_OBJECT";
}

// The name as a file name: no separators or control characters.
std::string FileNameOf(std::string name) {
    // The cast matters for UTF-8 names: where char is signed, bytes above 127 are negative and
    // would count as control characters. "A/B" becomes "A_B".
    for (char& c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32) c = '_';
    return name.empty() || name == "." || name == ".." ? "object" : name;
}

// Asks for the name, type, attributes and file, writes the file name back into the record and
// calls the paste function. Returns 1 when that function reports 0, and 0 for a cancelled or
// failed run; the same value is kept as the response.
int RunDefine(void* record) {
    using kvhost::user::Ask;
    using kvhost::user::Kind;
    using kvhost::user::PendingAnswers;
    // The serial is carried over the reset, so each run is counted, including one that is
    // cancelled or has no object.
    const int serial = g_lastDefine.serial + 1;
    g_lastDefine = {};
    g_lastDefine.serial = serial;
    ReusableObject* object = record ? Field<ReusableObject*>(record, 0) : nullptr;
    if (!object) return 0;
    const kvhost::user::Answer name =
        Ask(kDefineDialog, Kind::Input, "Define Reusable Object", object->GetDescriptiveName().str());
    if (!name.answered || name.value == "cancel") return g_lastDefine.response = 0;
    if (name.value != "ok") object->SetDescriptiveName(ZEV::UString(name.value));
    g_lastDefine.name = object->GetDescriptiveName().str();

    std::string type = TypeOf(TextField(record, kObjectTypeAt, kObjectTypeSize));
    if (PendingAnswers(kTypeKey)) type = Ask(kTypeKey, Kind::Input, "Object Type", type).value;
    ReusableObject::AttributeMap attributes = object->GetPartAttributes();
    while (PendingAnswers(kAttributeKey)) {
        const std::string pair = Ask(kAttributeKey, Kind::Input, "Attribute", "").value;
        // Splits at the first '=': "a=b=c" gives the key "a" with the value "b=c". Text without
        // '=' or with an empty key is ignored, and a repeated key is appended as a further pair.
        if (const std::size_t eq = pair.find('='); eq != std::string::npos && eq > 0)
            attributes.emplace_back(ZEV::UString(pair.substr(0, eq)), ZEV::UString(pair.substr(eq + 1)));
    }
    object->SetPartAttributes(attributes);

    const char* folder = Field<const char*>(record, kFolderPathAt);
    // Without a folder, the directory of the file name already in the record is used. It has to be
    // read here, before that field is cleared and overwritten below.
    std::filesystem::path dir = folder && *folder ? std::filesystem::path(folder)
                                                  : std::filesystem::path(TextField(record, kFileNameAt, kFileNameSize))
                                                        .parent_path();
    std::string file = (dir / (FileNameOf(g_lastDefine.name) + ".prt")).string();
    if (PendingAnswers(kFileKey)) file = Ask(kFileKey, Kind::Input, "File Name", file).value;
    // Rejecting a length equal to the field size keeps one byte for the terminating zero, so at
    // most 3468 characters fit.
    if (file.size() >= kFileNameSize) {
        ERROR_lprintf("Define Reusable Object: the file name is too long; cancelled\n");
        return g_lastDefine.response = 0;
    }
    char* fileField = static_cast<char*>(record) + kFileNameAt;
    std::memset(fileField, 0, kFileNameSize);
    std::memcpy(fileField, file.data(), file.size());
    g_lastDefine.file = file;
    g_lastDefine.type = type;

    // Looked up among the libraries already loaded, so the host starts without one that has the
    // function. The cast is unchecked: PasteFn has to agree with the real signature.
    auto paste = reinterpret_cast<PasteFn>(dlsym(RTLD_DEFAULT, "KRUNAV_paste_object_to_reuse_library"));
    if (!paste) {
        ERROR_lprintf("Define Reusable Object: no library defines reusable objects; cancelled\n");
        return g_lastDefine.response = 0;
    }
    // The function takes a char*, so it gets a writable, terminated copy of the type.
    std::vector<char> typeText(type.begin(), type.end());
    typeText.push_back('\0');
    const int result = paste(object, Field<tag_t>(record, kSourcePartAt), folder, Field<tag_t>(record, kFolderTagAt), fileField,
                             typeText.data(), NULL_TAG);
    return g_lastDefine.response = result == 0 ? 1 : 0;
}

// The define dialog opened from the menu bar: its record carries the libraries
// the object may go into (offset 3504) and no folder; the user picks the library
// (answered under ".Library" by name; the first one otherwise) and the object is
// defined into its folder as the navigator's define does.
constexpr std::size_t kOptionsAt = 3504;
constexpr const char* kLibraryKey = "ZEV::ToolingUI::UicompCopyPaste.Library";

int RunMenuBarDefine(void* record) {
    const auto* targets = Field<const ZEV::Tooling::ReuseLibraryRootNodeEntryCollection*>(record, kOptionsAt);
    if (!targets || targets->GetRootNodeEntryCount() == 0) {
        kvhost::user::Ask(kDefineDialog, kvhost::user::Kind::Notice, "Define Reusable Object",
                          "No library to define a reusable object into.");
        return -3;
    }
    // The first library is the default, and its name is also the suggestion shown in the question.
    const ZEV::Tooling::ReuseLibraryRootNodeEntry* chosen = targets->GetRootNodeEntry(0);
    if (kvhost::user::PendingAnswers(kLibraryKey)) {
        const std::string name =
            kvhost::user::Ask(kLibraryKey, kvhost::user::Kind::Input, "Library", chosen->GetLibraryName().str()).value;
        chosen = nullptr;
        for (int i = 0; i < targets->GetRootNodeEntryCount() && !chosen; ++i)
            if (targets->GetRootNodeEntry(i)->GetLibraryName().str() == name) chosen = targets->GetRootNodeEntry(i);
        if (!chosen) {
            ERROR_lprintf("Define Reusable Object: no library \"%s\" to define into; cancelled\n", name.c_str());
            return -3;
        }
    }
    const std::string folder = KRU_expand_library_path(chosen->GetLibraryPath()).str();
    // The path is allocated by SM because the record holds it as an SM string, like the one freed
    // below. The new pointer is stored before the old string is freed, so the record never points
    // to freed memory, and the copy stays with the record afterwards.
    char* folderField = SM_string_copy(folder.c_str());
    char* old = Field<char*>(record, kFolderPathAt);
    std::memcpy(static_cast<char*>(record) + kFolderPathAt, &folderField, sizeof folderField);
    SM_free(old);
    // Translates RunDefine's 1 or 0 into the -2 or -3 of a command handler.
    return RunDefine(record) == 1 ? -2 : -3;
}

// Tells the two record forms apart by their fields: a library collection at kOptionsAt without a
// folder path means the menu bar. That field is read from any non-null record, so a record has to
// extend past it.
int RunDefineCommand(void* record) {
    if (record && Field<void*>(record, kOptionsAt) && !Field<const char*>(record, kFolderPathAt))
        return RunMenuBarDefine(record);
    return RunDefineDialog(record);
}

// The comma expression registers both handlers during static initialisation. The command form
// answers with -2 or -3, the dialog form with 1 or 0.
[[maybe_unused]] const bool s_defineDialog = (kvhost::working::SetCommandHandler(kDefineDialog, RunDefineCommand),
                                              kvhost::working::SetDialogHandler(kDefineDialog, RunDefine), true);

// Created on first use, so it is ready whatever the order of static initialisation. Guid creation
// and SeedGuids share this engine, which makes guids repeatable after seeding.
std::mt19937_64& Guids() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}
}  // namespace

// Builds the 36 characters of a random (version 4) UUID: 32 hex digits with dashes before digits
// 8, 12, 16 and 20.
std::string RLIST_create_guid() {
    std::uniform_int_distribution<int> digit(0, 15);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string guid;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) guid += '-';
        int d = digit(Guids());
        if (i == 12) d = 4;
        // Keeps two random bits and sets the variant, so this digit is 8, 9, a or b; a drawn 15
        // gives 8 | 3 = 11, which is 'b'.
        if (i == 16) d = 8 | (d & 3);
        guid += kHex[d];
    }
    return guid;
}

namespace kvhost::reusable {
Define LastDefine() { return g_lastDefine; }
void FailNextWrite() { g_failNextWrite = true; }
void SeedGuids(unsigned long long seed) { Guids().seed(seed); }
void Reset() {
    g_failNextWrite = false;
    g_lastDefine = {};
}
}  // namespace kvhost::reusable
