#include <kvhost/reuse/reusable.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/model/partfile.hxx>
#include <kvhost/model/scene.hxx>
#include <kvhost/ui/working.hxx>

#include <filesystem>

namespace ZEV::Tooling {

int ReusableObjectOM::ThisClassId = 0;

namespace {
[[maybe_unused]] ZEV::OM::ClassRegistrant* const s_registrant = kvhost::om::RegisterHostClass(
    "ZEV::Tooling::ReusableObjectOM", "ZEV::OM::TaggedObject", &ReusableObjectOM::ThisClassId,
    kvhost::om::CreateHostObject<ReusableObjectOM>, kvhost::om::HostObjectSize<ReusableObjectOM>);

struct State {
    ReusableObject data;
    tag_t part;
};

// The entity kinds a reusable object is made of.
bool IsObjectKind(int type) {
    return type == kvhost::scene::kFeature || type == kvhost::scene::kSolidBody || type == kvhost::scene::kSketch;
}
}  // namespace

ReusableObjectOM* ReusableObjectOM::Create(const ReusableObject& from) {
    auto* record = kvhost::om::Create<ReusableObjectOM>();
    if (record) record->m_data = from;
    return record;
}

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

void ReusableObjectOM::SetPart(tag_t part) {
    Log();
    m_part = part;
    std::vector<tag_t> found;
    if (part != NULL_TAG && kvhost::gk::EnsurePartEntities(part)) {
        const std::vector<tag_t> entities = kvhost::scene::InPart(part);
        for (const std::string& name : m_data.GetObjectNames())
            for (tag_t t : entities) {
                const kvhost::scene::Entity* e = kvhost::scene::Find(t);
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

void ReusableObjectOM::DeleteObjects() {
    Log();
    m_data.SetObjects({});
}

void* ReusableObjectOM::om_save_state() const { return kvhost::om::NewBackupState<State>(State{m_data, m_part}); }
void ReusableObjectOM::om_restore_state(const void* state) {
    const auto* s = static_cast<const State*>(state);
    m_data = s->data;
    m_part = s->part;
}
void ReusableObjectOM::om_free_state(void* state) const { kvhost::om::DestroyBackupState<State>(state); }

}  // namespace ZEV::Tooling

using ZEV::Tooling::ReusableObject;

namespace {
bool g_failNextWrite = false;

// A stored preview lies beside the part: readers get its whole path, the file keeps
// the name alone when it is there.
ReusableObject FromStored(const kvhost::part::ReusableObject& stored, const std::string& file) {
    ReusableObject o;
    o.SetObjectGroupName(stored.group);
    o.SetDescriptiveName(ZEV::UString(stored.name));
    std::filesystem::path preview(stored.preview);
    if (!stored.preview.empty() && preview.is_relative()) preview = std::filesystem::path(file).parent_path() / preview;
    o.SetPreviewImageFile(stored.preview.empty() ? std::string() : preview.string());
    o.SetApplicationName(stored.application);
    o.SetApplicationId(stored.applicationId);
    o.SetFlag(stored.flag);
    o.SetObjectNames(stored.objects);
    o.SetContainerFile(file);
    return o;
}

kvhost::part::ReusableObject ToStored(const ReusableObject& o, const std::string& file) {
    kvhost::part::ReusableObject stored;
    stored.group = o.GetObjectGroupName();
    stored.name = o.GetDescriptiveName().str();
    const std::filesystem::path preview(o.GetPreviewImageFile());
    stored.preview = !preview.empty() && preview.parent_path() == std::filesystem::path(file).parent_path()
                         ? preview.filename().string()
                         : preview.string();
    stored.application = o.GetApplicationName();
    stored.applicationId = o.GetApplicationId();
    stored.flag = o.GetFlag();
    stored.objects = o.GetObjectNames();
    if (stored.objects.empty())
        for (tag_t t : o.GetObjects())
            if (const kvhost::scene::Entity* e = kvhost::scene::Find(kvhost::scene::Prototype(t)))
                stored.objects.push_back(e->data.name);
    return stored;
}
}  // namespace

bool KRU_read_reusable_objects_info(const char* file, std::vector<ReusableObject>* objects) {
    if (objects) objects->clear();
    if (!file || !*file) return false;
    kvhost::part::PartFile data;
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
    if (g_failNextWrite) {
        g_failNextWrite = false;
        ERROR_lprintf("Reusable objects not written: %s: the write failed\n", file);
        return false;
    }
    std::vector<kvhost::part::ReusableObject> stored;
    for (const ReusableObject& o : objects) stored.push_back(ToStored(o, file));
    kvhost::part::PartFile data;
    std::string error;
    if (!kvhost::part::Read(file, &data, &error)) {
        ERROR_lprintf("Reusable objects not written: %s\n", error.c_str());
        return false;
    }
    data.reusableObjects = stored;
    if (!kvhost::part::Write(file, data, &error)) {
        ERROR_lprintf("Reusable objects not written: %s\n", error.c_str());
        return false;
    }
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

int RunDefineDialog(void* data) {
    ReusableObject* object = data ? *static_cast<ReusableObject**>(data) : nullptr;
    const kvhost::user::Answer a = kvhost::user::Ask(kDefineDialog, kvhost::user::Kind::Input,
                                                     "Define Reusable Object",
                                                     object ? object->GetDescriptiveName().str() : std::string());
    if (!a.answered || a.value == "cancel") return -3;
    if (object && a.value != "ok") object->SetDescriptiveName(ZEV::UString(a.value));
    return -2;
}

[[maybe_unused]] const bool s_defineDialog =
    (kvhost::working::SetCommandHandler(kDefineDialog, RunDefineDialog), true);
}  // namespace

namespace kvhost::reusable {
void FailNextWrite() { g_failNextWrite = true; }
void Reset() { g_failNextWrite = false; }
}  // namespace kvhost::reusable
