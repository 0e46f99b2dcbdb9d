/*
 * Records each journalled call as a named step, can make a chosen step throw, and hands out the
 * interfaces those calls are made on. Builder and Update report to Step before they act, so an
 * armed step leaves the builder uncommitted or undeleted. Interfaces, armed steps, delete list and
 * delete handlers sit in one State built on first use, which lets other files register during
 * static initialisation.
 */
#include <kvhost/model/journalled.hxx>

#include <kvhost/core/error.hxx>

#include <map>
#include <stdexcept>

namespace kvhost::journalled::detail {
std::vector<std::string>& StepList();   // unjournalled.cxx: one list for every interface
}

namespace {

struct State {
    std::map<std::string, ZEV::VQOpen::IJournalled*> registered;
    // What host services published while the process loaded: kept by Reset.
    std::map<std::string, ZEV::VQOpen::IJournalled*> loaded;
    bool resetOnce = false;
    std::map<std::string, int> armed;   // step name -> calls still to let through
    std::vector<tag_t> deleteList;
    std::vector<kvhost::journalled::DeleteHandler> handlers;
};
State& S() {
    static State s;
    return s;
}

}  // namespace

namespace ZEV::VQOpen {

tag_t Builder::Commit(BuilderObject* builder) {
    if (!builder) return NULL_TAG;
    kvhost::journalled::Step(std::string(builder->StepName()) + ".Commit");
    return builder->Commit();
}

void Builder::Destroy(BuilderObject* builder) {
    if (!builder) return;
    kvhost::journalled::Step(std::string(builder->StepName()) + ".Destroy");
    delete builder;
}

// The step is recorded even for arguments refused below; the loop tests objects so that a null
// array is logged by its count alone.
int Update::AddObjectsToDeleteList(int count, const tag_t* objects) {
    std::string args = std::to_string(count);
    for (int i = 0; objects && i < count; ++i) args += " " + std::to_string(objects[i]);
    kvhost::journalled::Step("Update.AddObjectsToDeleteList", args);
    if (count < 0 || (count > 0 && !objects)) return 1;
    for (int i = 0; i < count; ++i) S().deleteList.push_back(objects[i]);
    return 0;
}

int Update::DoUpdate(UNDO_mark_id_t mark) {
    // A failed update leaves nothing listed for the next one.
    std::vector<tag_t> list;
    // The swap has to come before Step, since an armed step throws out of here.
    list.swap(S().deleteList);
    kvhost::journalled::Step("Update.DoUpdate", std::to_string(mark));
    int rc = 0;
    for (tag_t t : list) {
        bool done = false;
        // Handlers are asked in the order they were added until one returns true. An object no
        // handler takes sets rc to 1, but the rest are still processed.
        for (const auto& h : S().handlers)
            if ((done = h(t))) break;
        if (!done) {
            ERROR_lprintf("Update: nothing deletes object %u\n", t);
            rc = 1;
        }
    }
    return rc;
}

}  // namespace ZEV::VQOpen

namespace JAM {

ZEV::VQOpen::IJournalled* ClassInitializer::GetJournalledInterface(const char* name) {
    if (!name) return nullptr;
    static ZEV::VQOpen::Builder builder;
    static ZEV::VQOpen::Update update;
    const std::string n(name);
    // Registered names win, so a registration under "VQOpen.Builder" takes the place of the
    // built-in one.
    if (auto it = S().registered.find(n); it != S().registered.end()) return it->second;
    if (n == "VQOpen.Builder") return &builder;
    if (n == "VQOpen.Update") return &update;
    return JA_ask_journalled_interface(name);
}

void ClassInitializer::RegisterJournalledInterface(const std::string& name, ZEV::VQOpen::IJournalled* interface) {
    if (interface)
        S().registered[name] = interface;
    else
        S().registered.erase(name);
    if (!S().resetOnce) S().loaded = S().registered;
}

}  // namespace JAM

namespace kvhost::journalled {

void Step(const std::string& name, const std::string& args) {
    detail::StepList().push_back(args.empty() ? name : name + " " + args);
    auto it = S().armed.find(name);
    if (it == S().armed.end()) return;
    // The count is tested before it is lowered: ThrowAt(name, 2) lets two calls through at 2 and
    // 1, the third finds 0, disarms the name and throws.
    if (it->second-- > 0) return;
    S().armed.erase(it);
    throw std::runtime_error("journalled step failed: " + name);
}

void ThrowAt(const std::string& name, int skip) { S().armed[name] = skip < 0 ? 0 : skip; }

std::vector<std::string> Steps() { return detail::StepList(); }

void AddDeleteHandler(DeleteHandler handler) {
    if (handler) S().handlers.push_back(std::move(handler));
}

void Reset() {
    S().resetOnce = true;
    S().registered = S().loaded;
    S().armed.clear();
    S().deleteList.clear();
}

}  // namespace kvhost::journalled
