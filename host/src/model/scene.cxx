#include <kvhost/model/scene.hxx>

#include <algorithm>
#include <unordered_map>

namespace kvhost::scene {

int Entity::ThisClassId = 0;

namespace {
[[maybe_unused]] ZEV::OM::ClassRegistrant* const s_registrant =
    kvhost::om::RegisterHostClass("ZEV::ES_entity", "ZEV::OM::TaggedObject", &Entity::ThisClassId,
                                  kvhost::om::CreateHostObject<Entity>, kvhost::om::HostObjectSize<Entity>);

std::vector<tag_t> g_entities;   // creation order
// Each part's entities in creation order: parts are walked once per preview build.
// An entity's part is fixed when it is added.
std::unordered_map<tag_t, std::vector<tag_t>> g_byPart;

void Join(tag_t owner, tag_t member) {
    if (Entity* o = FindMutable(owner)) {
        if (std::find(o->data.members.begin(), o->data.members.end(), member) == o->data.members.end())
            o->data.members.push_back(member);
    }
}
}  // namespace

tag_t Add(const EntityData& data) {
    Entity* e = kvhost::om::Create<Entity>();
    if (!e) return NULL_TAG;
    e->data = data;
    const tag_t tag = ZEV::OM::OM_ask_object_tag(e);
    g_entities.push_back(tag);
    g_byPart[data.part].push_back(tag);
    if (data.owner != NULL_TAG) Join(data.owner, tag);
    return tag;
}

Entity* FindMutable(tag_t tag) {
    ZEV::OM::Object* o = ZEV::OM::TAG_ask_pointer_of_tag(tag);
    if (!o || o->ClassId() != Entity::ThisClassId) return nullptr;
    return static_cast<Entity*>(o);
}

const Entity* Find(tag_t tag) { return FindMutable(tag); }

int TypeOf(tag_t tag) {
    const Entity* e = Find(tag);
    return e ? e->data.type : 0;
}

tag_t Prototype(tag_t tag) {
    const Entity* e = Find(tag);
    return e && e->data.prototype != NULL_TAG ? e->data.prototype : tag;
}

std::vector<tag_t> InPart(tag_t part, int type) {
    std::vector<tag_t> out;
    auto it = g_byPart.find(part);
    if (it == g_byPart.end()) return out;
    for (tag_t t : it->second) {
        const Entity* e = Find(t);
        if (e && e->data.part == part && (type == 0 || e->data.type == type)) out.push_back(t);
    }
    return out;
}

void Remove(tag_t tag) {
    const Entity* e = Find(tag);
    if (!e) return;
    if (auto it = g_byPart.find(e->data.part); it != g_byPart.end()) std::erase(it->second, tag);
    std::erase(g_entities, tag);
    ZEV::OM::OM_delete_object(tag);
}

void Reset() {
    const std::vector<tag_t> all = g_entities;
    for (tag_t t : all) Remove(t);
    g_entities.clear();
    g_byPart.clear();
}

}  // namespace kvhost::scene
