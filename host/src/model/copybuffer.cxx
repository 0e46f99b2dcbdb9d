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

std::vector<tag_t> PasteInto(tag_t part, const std::vector<Copied>& objects, const std::string& name) {
    std::vector<tag_t> made;
    kvhost::assembly::LoadedPart* p = kvhost::assembly::Find(part);
    if (!p) return made;
    // The part's own entities first, so the new ones are not made twice from its data.
    kvhost::gk::EnsurePartEntities(part);
    for (const Copied& c : objects) {
        if (c.type != sc::kFeature) {
            ERROR_lprintf("Paste: %s (entity type %d) is not pasted: only features are\n", c.name.c_str(), c.type);
            continue;
        }
        ZEV::OM::OM__log(p);
        const std::string featureName = NewFeatureName(p->data, c.name);
        p->data.features.push_back({featureName, c.featureType});
        sc::EntityData d;
        d.type = sc::kFeature;
        d.part = part;
        d.name = featureName;
        d.featureType = c.featureType;
        made.push_back(sc::Add(d));
    }
    if (made.empty()) return made;
    auto* udo = kvhost::om::Create<CopyPasteUdo>();
    udo->part = part;
    for (tag_t t : made) udo->links.push_back({3, t, 0});
    if (!name.empty()) udo->strings.push_back(name);
    S().udos.push_back(udo->Tag());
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

void Reset() {
    S().contents.clear();
    S().udos.clear();
}

}  // namespace kvhost::copybuffer

std::vector<tag_t> KRU_UDO_ask_copy_paste_udo_tag(tag_t part, int) {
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
