// A long session: 10,000 mixed commands of a user (the undo property test's mix:
// browsing, drops, insertions, replays, folder changes, Delete, Remove Library,
// Define Reusable Object, undo, closing and opening) in one host shell, with the
// host allocator tracking every block. Afterwards the navigator is closed, the
// parts unloaded and the undo history let go: no host block is left, none was
// freed twice, and the object model holds as many objects as after the same ending
// of a short session at the start: the module root with what it keeps for the
// process by design (the libraries' root items and the tree state saved per part).
//
// KVHOST_LONG_RUN_COMMANDS=N runs N commands (default 10000), KVHOST_LONG_RUN_SEED=S
// another history, KVHOST_LONG_RUN_SCRIPT=FILE writes the commands run as a script
// (its folders are those of the run's scratch copy), KVHOST_LONG_RUN_REPLAY=FILE
// runs the commands of FILE first (with KVHOST_LONG_RUN_COMMANDS=0 only those).
#include "support/command_mix.hxx"
#include "support/files.hxx"
#include "support/inprocess_shell.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/model/assembly.hxx>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

unsigned EnvNumber(const char* name, unsigned fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : fallback;
}

class LongRun : public ::testing::Test {
protected:
    void TearDown() override { kvhost::sm::SetTracking(false); }

    kvtest::InProcessShell::Result Do(const std::string& command) {
        auto r = m_shell.Run(command);
        m_script += command + "\n";
        ++m_commands;
        for (const char* fault : {"internal error", "Sanitizer", "runtime error"})
            EXPECT_EQ(std::string::npos, r.out.find(fault)) << command << ":\n" << r.out;
        return r;
    }
    // What a session ends with: the navigator closed, every part unloaded, and the
    // undo history let go, so that what undo kept is freed.
    void EndSession() {
        Do("close");
        for (tag_t part : kvhost::assembly::LoadedParts()) kvhost::assembly::Close(part);
        kvhost::om::ResetUndo();
    }
    // What the module root keeps for the process by design: the library root items
    // of the root-node service with everything they hold (their child items, which the
    // navigator finds again when it opens), and the tree state saved per part. Found by
    // following every reference (attributes, set members, map values), ownership, and
    // the part-to-state entries of the per-part store.
    static std::set<tag_t> KeptByTheModuleRoot(const kvhost::om::Snapshot& all) {
        std::map<tag_t, std::vector<tag_t>> edges;
        tag_t root = NULL_TAG;
        for (const auto& [tag, image] : all) {
            ZEV::OM::Object* o = ZEV::OM::TAG_ask_pointer_of_tag(tag);
            if (!o) continue;
            if (image.cls == "ZEV::ToolingUI::KRUNAVModuleRoot") root = tag;
            for (tag_t target : kvhost::om::ReferencedObjects(o)) edges[tag].push_back(target);
            if (o->m_om.owner) edges[o->m_om.owner].push_back(tag);
            if (image.cls == "ZEV::UITools::PerPartTreeListState")
                for (auto at = image.text.find(" state="); at != std::string::npos; at = image.text.find(" state=", at + 1)) {
                    const auto colon = image.text.find(':', at);
                    edges[tag].push_back(static_cast<tag_t>(std::stoul(image.text.substr(colon + 1))));
                }
        }
        // The store itself hangs off the module root by a one-way reference.
        for (const auto& [tag, image] : all)
            if (image.cls == "ZEV::UITools::PerPartTreeListState") edges[root].push_back(tag);
        std::set<tag_t> kept;
        std::vector<tag_t> todo = {root};
        while (!todo.empty()) {
            const tag_t t = todo.back();
            todo.pop_back();
            if (!t || !kept.insert(t).second) continue;
            for (tag_t next : edges[t]) todo.push_back(next);
        }
        return kept;
    }
    // The live objects the module root does not keep; with a message of them by class.
    static std::size_t Unkept(std::string* classes = nullptr) {
        const kvhost::om::Snapshot all = kvhost::om::TakeSnapshot();
        const std::set<tag_t> kept = KeptByTheModuleRoot(all);
        std::map<std::string, int> count;
        std::size_t n = 0;
        for (const auto& [tag, image] : all) {
            if (kept.count(tag)) continue;
            ++n;
            ++count[image.cls + (image.session ? " (session)" : "")];
        }
        if (classes)
            for (const auto& [cls, k] : count) *classes += std::to_string(k) + "\t" + cls + "\n";
        return n;
    }
    std::vector<std::string> Start() const {
        const std::string lib = m_library.Library().string(), shared = (m_library.Root() / "shared_parts").string();
        return {"library add Lib " + kvtest::Quoted(lib), "library add Shared " + kvtest::Quoted(shared), "open",
                "part new w"};
    }

    kvtest::SampleLibraryCopy m_library;
    kvtest::InProcessShell m_shell;
    std::string m_script;
    unsigned m_commands = 0;
};

TEST_F(LongRun, TenThousandCommandsLeaveNoBlockAndNoObjectBehind) {
    // A short session first: what lives for the process (the module root and its
    // sets, the event manager, the listeners) is made there.
    for (const std::string& c : Start()) ASSERT_TRUE(Do(c).ok) << c;
    EndSession();
    const std::size_t objects = Unkept();
    kvhost::sm::ResetTracking();
    kvhost::sm::SetTracking(true);

    kvtest::MixContext context([this](const std::string& c) { return Do(c).out; }, EnvNumber("KVHOST_LONG_RUN_SEED", 1));
    context.libraries = {{"Lib", m_library.Library().string()}, {"Shared", (m_library.Root() / "shared_parts").string()}};
    Do("open");
    Do("part new long");
    const unsigned commands = EnvNumber("KVHOST_LONG_RUN_COMMANDS", 10000);
    if (const char* replay = std::getenv("KVHOST_LONG_RUN_REPLAY")) {
        std::istringstream in(kvtest::ReadFile(replay));
        for (std::string line; std::getline(in, line);) Do(line);
    }
    while (m_commands < commands && !HasFailure()) {
        auto [kind, step] = kvtest::NextCommand(context);
        for (const std::string& s : step.setup) Do(s);
        Do(step.command);
    }
    EndSession();

    if (const char* file = std::getenv("KVHOST_LONG_RUN_SCRIPT")) std::ofstream(file) << m_script;
    EXPECT_EQ(0u, kvhost::sm::LiveBlocks()) << kvhost::sm::Report();
    EXPECT_EQ(0u, kvhost::sm::DoubleFrees());
    std::string classes;
    EXPECT_EQ(objects, Unkept(&classes)) << "objects left, by class:\n" << classes;
    m_shell.Terminate();
}

}  // namespace
