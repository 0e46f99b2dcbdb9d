#include <kvhost/model/copybuffer.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/model/scene.hxx>
#include <kvhost/model/sketch.hxx>
#include <kvhost/ui/selection.hxx>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>

namespace {

namespace sc = kvhost::scene;

// A copy-paste user-defined object: a host object of its part, so undoing the
// paste that made it removes it.
class CopyPasteUdo : public ZEV::OM::TaggedObject {
public:
    static int ThisClassId;
    tag_t part = NULL_TAG;
    std::vector<UDOBJ_link_s> links;
    std::vector<std::string> strings;
};
int CopyPasteUdo::ThisClassId = 0;

[[maybe_unused]] ZEV::OM::ClassRegistrant* const s_registrant =
    kvhost::om::RegisterHostClass("ZEV::UDOBJ_copy_paste", "ZEV::OM::TaggedObject", &CopyPasteUdo::ThisClassId,
                                  kvhost::om::CreateHostObject<CopyPasteUdo>, kvhost::om::HostObjectSize<CopyPasteUdo>);

struct State {
    std::vector<kvhost::copybuffer::Copied> contents;
    std::vector<tag_t> udos;   // every one made, oldest first (deleted ones are skipped)
    std::set<tag_t> stored;    // parts whose file's objects were made
};
State& S() {
    static auto* s = new State;
    return *s;
}

// "HOLE(3)" is "HOLE" with the number 3; a name without a number is its own base.
std::string BaseName(const std::string& name) {
    const std::size_t open = name.rfind('(');
    if (open == std::string::npos || open == 0 || name.size() < open + 3 || name.back() != ')') return name;
    for (std::size_t i = open + 1; i + 1 < name.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return name;
    return name.substr(0, open);
}

// The copied feature's base with the part's next feature number not yet in use.
std::string NewFeatureName(const kvhost::part::PartFile& data, const std::string& copied) {
    const std::string base = BaseName(copied);
    auto taken = [&](const std::string& n) {
        return std::any_of(data.features.begin(), data.features.end(),
                           [&](const kvhost::part::Feature& f) { return f.name == n; });
    };
    for (std::size_t n = data.features.size() + 1;; ++n) {
        const std::string name = base + "(" + std::to_string(n) + ")";
        if (!taken(name)) return name;
    }
}

}  // namespace

namespace kvhost::copybuffer {

void CopySelection() {
    std::vector<Copied> copies;
    std::vector<tag_t> tags;
    for (tag_t t : kvhost::selection::SelectedObjects()) {
        const sc::Entity* e = sc::Find(sc::Prototype(t));
        if (!e) continue;
        copies.push_back({e->data.type, e->data.name, e->data.featureType});
        tags.push_back(t);
    }
    S().contents = std::move(copies);
    kvhost::sketch::SetCopyBuffer(tags);
}

std::vector<Copied> Contents() { return S().contents; }

tag_t AddFeature(tag_t part, const std::string& baseName, const std::string& featureType) {
    kvhost::assembly::LoadedPart* p = kvhost::assembly::Find(part);
    if (!p) return NULL_TAG;
    // The part's own entities first, so the new one is not made twice from its data.
    kvhost::gk::EnsurePartEntities(part);
    ZEV::OM::OM__log(p);
    const std::string featureName = NewFeatureName(p->data, baseName);
    p->data.features.push_back({featureName, featureType});
    sc::EntityData d;
    d.type = sc::kFeature;
    d.part = part;
    d.name = featureName;
    d.featureType = featureType;
    return sc::Add(d);
}

std::vector<tag_t> PasteInto(tag_t part, const std::vector<Copied>& objects, const std::string& name) {
    std::vector<tag_t> made;
    if (!kvhost::assembly::Find(part)) return made;
    for (const Copied& c : objects) {
        if (c.type != sc::kFeature) {
            ERROR_lprintf("Paste: %s (entity type %d) is not pasted: only features are\n", c.name.c_str(), c.type);
            continue;
        }
        made.push_back(AddFeature(part, c.name, c.featureType));
    }
    if (made.empty()) return made;
    std::vector<UDOBJ_link_s> links;
    for (tag_t t : made) links.push_back({3, t, 0});
    KRU_UDO_create_copy_paste_udo(part, 0, static_cast<int>(links.size()), links.data(),
                                  name.empty() ? nullptr : name.c_str());
    return made;
}

bool PasteIntoWorkPart() {
    const tag_t work = CONTEXT_ask_work_part();
    if (work == NULL_TAG || S().contents.empty()) return false;
    UNDO_mark_id_t mark = 0;
    const bool marked = UNDO_KV_set_mark(UNDO_visible, "Paste", &mark) == 0;
    const std::vector<tag_t> made = PasteInto(work, S().contents);
    if (made.empty() && marked) UNDO_KV_delete_mark(mark);
    return !made.empty();
}

void LoadStored(tag_t part, const std::vector<kvhost::part::CopyPasteObject>& stored) {
    if (!kvhost::assembly::Find(part) || !S().stored.insert(part).second) return;
    std::map<std::string, tag_t> byName;
    for (tag_t t : sc::InPart(part))
        if (const sc::Entity* e = sc::Find(t); e && e->data.prototype == NULL_TAG && !e->data.name.empty())
            byName.emplace(e->data.name, t);
    kvhost::om::OutsideUndo outside;
    for (const auto& u : stored) {
        auto* udo = kvhost::om::Create<CopyPasteUdo>();
        udo->part = part;
        for (const std::string& name : u.objects)
            if (auto it = byName.find(name); it != byName.end()) udo->links.push_back({3, it->second, 0});
            else ERROR_lprintf("Copy-paste object of part %u: no object \"%s\"\n", part, name.c_str());
        udo->strings = u.strings;
        S().udos.push_back(udo->Tag());
    }
}

bool Stored(tag_t part, std::vector<kvhost::part::CopyPasteObject>* out) {
    if (!out || !S().stored.count(part)) return false;
    out->clear();
    for (tag_t t : KRU_UDO_ask_copy_paste_udo_tag(part, 0)) {
        const auto* udo = ZEV::OM::TagToTypedPointer<CopyPasteUdo>(t);
        kvhost::part::CopyPasteObject o;
        for (const UDOBJ_link_s& l : udo->links)
            if (const sc::Entity* e = sc::Find(l.object)) o.objects.push_back(e->data.name);
        o.strings = udo->strings;
        out->push_back(std::move(o));
    }
    return true;
}

void ForgetPart(tag_t part) {
    std::erase_if(S().udos, [&](tag_t t) {
        const auto* udo = ZEV::OM::TagToTypedPointer<CopyPasteUdo>(t);
        if (udo && udo->part != part) return false;
        if (udo) ZEV::OM::OM_delete_object(t);
        return true;
    });
    S().stored.erase(part);
}

void Reset() {
    S().contents.clear();
    S().udos.clear();
    S().stored.clear();
}

}  // namespace kvhost::copybuffer

tag_t KRU_UDO_create_copy_paste_udo(tag_t part, int, int linkCount, const UDOBJ_link_s* links, const char* text) {
    if (!kvhost::assembly::Find(part)) return NULL_TAG;
    // The part's own ones first, so that this one comes after them.
    kvhost::gk::EnsurePartEntities(part);
    auto* udo = kvhost::om::Create<CopyPasteUdo>();
    if (!udo) return NULL_TAG;
    udo->part = part;
    for (int i = 0; links && i < linkCount; ++i) udo->links.push_back(links[i]);
    if (text) udo->strings.push_back(text);
    S().udos.push_back(udo->Tag());
    return udo->Tag();
}

tag_t KRU_UDO_create_and_link_copy_paste_udo_for_2DSection(tag_t part, int flag, const UDOBJ_link_s& link,
                                                           const char* group) {
    return KRU_UDO_create_copy_paste_udo(part, flag, 1, &link, group);
}

std::vector<tag_t> KRU_UDO_ask_copy_paste_udo_tag(tag_t part, int) {
    kvhost::gk::EnsurePartEntities(part);
    std::vector<tag_t> out;
    for (tag_t t : S().udos)
        if (const auto* udo = ZEV::OM::TagToTypedPointer<CopyPasteUdo>(t); udo && udo->part == part) out.push_back(t);
    return out;
}

int UDOBJ_ask_udo_data(tag_t tag, UDOBJ_udo_data_s* data) {
    if (!data) return 1;
    *data = UDOBJ_udo_data_s{};
    const auto* udo = ZEV::OM::TagToTypedPointer<CopyPasteUdo>(tag);
    if (!udo) return 1;
    data->link_count = static_cast<int>(udo->links.size());
    if (!udo->links.empty()) {
        data->links = static_cast<UDOBJ_link_s*>(SM_alloc(udo->links.size() * sizeof(UDOBJ_link_s)));
        std::memcpy(data->links, udo->links.data(), udo->links.size() * sizeof(UDOBJ_link_s));
    }
    data->string_count = static_cast<int>(udo->strings.size());
    if (!udo->strings.empty()) {
        data->strings = static_cast<char**>(SM_alloc(udo->strings.size() * sizeof(char*)));
        for (std::size_t i = 0; i < udo->strings.size(); ++i) data->strings[i] = SM_string_copy(udo->strings[i].c_str());
    }
    return 0;
}

void UDOBJ_free_udo_data(UDOBJ_udo_data_s* data) {
    if (!data) return;
    for (int i = 0; i < data->string_count && data->strings; ++i) SM_free(data->strings[i]);
    SM_free(data->strings);
    SM_free(data->links);
    *data = UDOBJ_udo_data_s{};
}
