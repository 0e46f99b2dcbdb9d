#include <kvhost/model/family.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/classification.hxx>
#include <kvhost/model/dbobject.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/model/partfile.hxx>
#include <kvhost/model/pdm.hxx>
#include <kvhost/model/pdmstore.hxx>
#include <kvhost/model/placement.hxx>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace {

namespace as = kvhost::assembly;
namespace fs = std::filesystem;

struct State {
    std::vector<int> reported;
    bool partListUpdate = true;
    bool updateAtEstablish = true;
    bool throwNext = false;
};
State& S() {
    static auto* s = new State;
    return *s;
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find(';', at), text.size());
        if (end > at) out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

}  // namespace

std::vector<std::string> FAM_ask_first_family_member_names(tag_t part) {
    const as::LoadedPart* p = as::Find(part);
    const kvhost::part::Attribute* a = p ? p->data.FindAttribute(KVHOST_FAMILY_MEMBERS_ATTRIBUTE) : nullptr;
    const std::string* names = a ? std::get_if<std::string>(&a->value) : nullptr;
    return names ? Split(*names) : std::vector<std::string>();
}

int PART_establish_family_instance(tag_t part, int memberIndex, tag_t* instance) {
    if (instance) *instance = NULL_TAG;
    S().updateAtEstablish = S().partListUpdate;
    if (S().throwNext) {
        S().throwNext = false;
        throw std::runtime_error("the family table cannot be read");
    }
    const std::vector<std::string> names = FAM_ask_first_family_member_names(part);
    const as::LoadedPart* p = as::Find(part);
    if (!p || memberIndex < 0 || static_cast<std::size_t>(memberIndex) >= names.size()) return 1;
    const std::string name = names[static_cast<std::size_t>(memberIndex)];
    if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") return 2;
    const fs::path file = fs::path(p->file).parent_path() / (name + ".prt");
    std::string error;
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        kvhost::part::PartFile member = p->data;
        member.attributes.erase(std::remove_if(member.attributes.begin(), member.attributes.end(),
                                               [](const kvhost::part::Attribute& a) {
                                                   return a.title == KVHOST_FAMILY_MEMBERS_ATTRIBUTE;
                                               }),
                                member.attributes.end());
        member.SetAttribute(KVHOST_FAMILY_TEMPLATE_ATTRIBUTE, kvhost::part::AttributeType::String,
                            fs::path(p->file).filename().string());
        if (!kvhost::part::Write(file.string(), member, &error)) {
            ERROR_lprintf("Family member %s: %s\n", name.c_str(), error.c_str());
            return 2;
        }
    }
    const tag_t loaded = as::LoadPart(file.string(), &error);
    if (loaded == NULL_TAG) {
        ERROR_lprintf("Family member %s: %s\n", name.c_str(), error.c_str());
        return 2;
    }
    if (instance) *instance = loaded;
    return 0;
}

void UI_PART_fam_report_establish_error(int code) {
    S().reported.push_back(code);
    ERROR_lprintf("The family member cannot be established (error %d)\n", code);
}

bool UI_PART_ask_part_list_update() { return S().partListUpdate; }
void UI_PART_set_part_list_update(bool on) { S().partListUpdate = on; }

std::vector<ZEV::Classification::PartIdentifier> KRU_ask_parts_of_class(const ZEV::UString& classId) {
    std::vector<ZEV::Classification::PartIdentifier> parts;
    auto* service = ZEV::DataManagement::Services::ServiceFactory::GetClassificationService();
    if (!service) return parts;
    std::vector<std::string> seen;
    for (const auto& object : service->GetObjectsOfClass(classId)) {
        const ZEV::UString* uid = object ? object->GetClassifiedDatabaseId() : nullptr;
        if (!uid || std::find(seen.begin(), seen.end(), uid->str()) != seen.end()) continue;
        seen.push_back(uid->str());
        kvhost::pdmstore::Item item;
        if (!kvhost::pdmstore::FindItem(uid->str(), &item) || item.revisions.empty()) continue;
        parts.push_back({item.itemId, item.revisions.back().id, ""});
    }
    return parts;
}

std::string KRU_DX_encode_part_filename(const char* itemId, const char* revision) {
    if (!itemId || !*itemId || !revision || !*revision) return {};
    return std::string("@DX/") + itemId + "/" + revision + "/Item/" + itemId;
}

std::string KRU_DX_convert_name_to_cli_(const std::string& name) {
    const std::string decoded = KRU_DX_decode_cli_part_file(name.c_str()).str();
    if (!decoded.empty() && decoded != name) return decoded;
    // A name the store does not know still has its number and revision.
    std::string number, revision;
    if (KVMGR_decode_part_filename(name.c_str(), &number, &revision, nullptr, nullptr)) return number + "/" + revision;
    return name;
}

bool KRU_find_database_id_of_part(const std::string& name, std::string* uid) {
    if (uid) uid->clear();
    std::string found = kvhost::dbobject::RevisionUidOfName(name);
    if (found.empty()) return false;
    if (uid) *uid = found;
    return true;
}

namespace kvhost::family {
std::vector<int> ReportedErrors() { return S().reported; }
bool PartListUpdateAtLastEstablish() { return S().updateAtEstablish; }
void ThrowOnNextEstablish() { S().throwNext = true; }
void Reset() { S() = State(); }
}  // namespace kvhost::family
