// The stand-in's part and assembly services: new parts, components added at a
// point (undone with the mark), cyclic structures refused, saved assemblies opened
// again with their components, and unreadable files kept as they are.
#include "support/files.hxx"
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/assyoptions.hxx>
#include <kvhost/model/copybuffer.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/model/scene.hxx>
#include <kvhost/model/partcontext.hxx>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
namespace as = kvhost::assembly;

namespace {
using kvtest::ReadFile;
using kvtest::WriteFile;


// Tests share process-wide host state, and SetUp does not clear it: TearDown does, dropping parts,
// scene, kernel bodies, copy buffer and objects before the scratch folder goes. A new kind of host
// state used here needs its reset there, or it reaches the next test.
class HostAssembly : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        root = kvtest::MakeScratchDir("assembly");
        ASSERT_FALSE(root.empty());
    }
    void TearDown() override {
        as::Reset();
        kvhost::scene::Reset();
        kvhost::gk::Reset();
        kvhost::copybuffer::Reset();
        kvhost::om::DeleteAllObjects();
        kvhost::partcontext::Reset();
        kvtest::RemoveScratchDir(root);
    }
    // The new part also becomes the work part, so after several calls the last one made is the
    // work part. A failure is recorded but does not stop the test, which then goes on with
    // NULL_TAG.
    tag_t New(const std::string& name) {
        std::string error;
        tag_t t = as::NewPart(name, root.string(), &error);
        EXPECT_NE(t, NULL_TAG) << error;
        return t;
    }
    // Returns the tag of the new instance, or NULL_TAG when the host refuses the pair. The null
    // argument is the orientation; the test that needs a turned component calls the host function
    // directly.
    static tag_t Add(tag_t part, tag_t target, double x, double y, double z) {
        const double origin[3] = {x, y, z};
        return KRU_add_member_to_assembly(part, target, origin, nullptr, "", "", -1);
    }
    fs::path root;
};

TEST_F(HostAssembly, NewPartIsWrittenLoadedAndWork) {
    tag_t asm1 = New("asm");
    EXPECT_TRUE(fs::exists(root / "asm.prt"));
    EXPECT_EQ(CONTEXT_ask_work_part(), asm1);
    EXPECT_EQ(as::Find(asm1)->name, "asm");
    EXPECT_EQ(KRU_ask_part_of_filename((root / "asm.prt").c_str()), asm1);   // found, not loaded twice
    EXPECT_EQ(as::LoadedParts().size(), 1u);

    // A second part of the name does not replace the file.
    std::ofstream(root / "asm.prt", std::ios::app) << " ";
    // The appended space makes the file differ from a freshly written one, so even a rewrite with
    // the same content would be noticed.
    const std::string before = ReadFile(root / "asm.prt");
    std::string error;
    EXPECT_EQ(as::NewPart("asm", root.string(), &error), NULL_TAG);
    EXPECT_NE(error.find("already exists"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(root / "asm.prt"), before);
    EXPECT_EQ(CONTEXT_ask_work_part(), asm1);
}

TEST_F(HostAssembly, BadNamesAreRefused) {
    // An empty name, one with a separator and the two directory names: none of them names a file
    // directly inside the folder.
    for (const char* name : {"", "a/b", "..", "."}) {
        std::string error;
        EXPECT_EQ(as::NewPart(name, root.string(), &error), NULL_TAG) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    EXPECT_EQ(CONTEXT_ask_work_part(), NULL_TAG);
}

TEST_F(HostAssembly, ComponentsAtPointsUndoneWithTheMark) {
    tag_t asm1 = New("asm");
    tag_t bolt = New("bolt");
    tag_t first = Add(bolt, asm1, 10, 0, 0);
    ASSERT_NE(first, NULL_TAG);
    // A quarter turn about z. Its element 1 is -1 where an unturned matrix has 0, so checking that
    // one element shows the orientation was kept.
    const double turn[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    const double origin[3] = {1.5, -2, 3};
    // Set after the first component and before the second, so the undo below must take away
    // exactly one of the two.
    UNDO_mark_id_t mark = UNDO_KV_set_mark("Add Component", UNDO_visible);
    tag_t second = KRU_add_member_to_assembly(bolt, asm1, origin, turn, "", "", -1);
    ASSERT_NE(second, NULL_TAG);

    auto comps = as::Components(asm1);
    ASSERT_EQ(comps.size(), 2u);
    EXPECT_EQ(comps[0].name, "bolt");
    EXPECT_EQ(comps[1].name, "bolt_2");   // names stay unique in the parent
    EXPECT_EQ(comps[0].position, (std::array<double, 3>{10, 0, 0}));
    EXPECT_EQ(comps[1].position, (std::array<double, 3>{1.5, -2, 3}));
    EXPECT_EQ(comps[1].orientation[1], -1);
    EXPECT_EQ(comps[1].instance, second);
    EXPECT_EQ(comps[1].part, bolt);
    EXPECT_EQ(comps[1].file, "bolt.prt");   // beside the parent: kept relative

    UNDO_KV_undo_to_mark(mark);
    comps = as::Components(asm1);
    ASSERT_EQ(comps.size(), 1u);
    EXPECT_EQ(comps[0].instance, first);
    // The undone instance is gone as an object too: its tag no longer resolves to a pointer.
    EXPECT_EQ(ZEV::OM::TAG_ask_pointer_of_tag(second), nullptr);
}

// Loading belongs to the session: undoing a mark set before a part was loaded keeps
// the part loaded (with its model entities) and the work part as the user left it.
TEST_F(HostAssembly, UndoOfAnEarlierMarkKeepsPartsLoadedAfterIt) {
    WriteFile(root / "lib" / "block.prt", R"({"kvhostPart": 1, "units": "mm",
        "bodies": [{"name": "A", "box": [0, 0, 0, 1, 1, 1]}]})");
    WriteFile(root / "other.prt", R"({"kvhostPart": 1, "units": "mm"})");
    // One way of loading a part after the mark. becomesWork tells whether that way also moves the
    // work part, which decides the part expected as work part after the undo.
    struct Case {
        const char* name;
        std::function<tag_t()> load;
        bool becomesWork;
    } cases[] = {
        {"part new", [&] { return as::NewPart("p5", root.string()); }, true},
        {"part open", [&] { return as::OpenPart((root / "other.prt").string()); }, true},
        {"loaded for a preview", [&] { return KRU_ask_part_of_filename_new((root / "lib" / "block.prt").c_str(), 1); },
         false},
    };
    const tag_t asm1 = New("asm");
    const tag_t bolt = New("bolt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes asm the work part again. Creating bolt, or the previous pass, has moved it, and
        // the preview case expects to find asm1 there at the end.
        as::OpenPart((root / "asm.prt").string());
        const UNDO_mark_id_t mark = UNDO_KV_set_mark("Add Component", UNDO_visible);
        ASSERT_NE(Add(bolt, asm1, 1, 0, 0), NULL_TAG);
        const tag_t loaded = c.load();
        ASSERT_NE(loaded, NULL_TAG);
        // Counted before the undo, so the comparison below would show any entity of the loaded
        // part that the undo took along.
        const std::size_t entities = kvhost::scene::InPart(loaded, 0).size();
        UNDO_KV_undo_to_mark(mark);
        UNDO_KV_delete_mark(mark);
        EXPECT_TRUE(as::Components(asm1).empty());
        EXPECT_NE(as::Find(loaded), nullptr);
        EXPECT_EQ(kvhost::scene::InPart(loaded, 0).size(), entities);
        EXPECT_EQ(CONTEXT_ask_work_part(), c.becomesWork ? loaded : asm1);
        // Leaves only asm and bolt loaded, so the next case does its own loading under its own
        // mark.
        as::Close(loaded);
    }
}

// Closing is not undone either, and leaves the marks nothing of the part to restore.
TEST_F(HostAssembly, AClosedPartStaysClosedWhenAnEarlierMarkIsUndone) {
    const tag_t asm1 = New("asm");
    const tag_t bolt = New("bolt");
    const tag_t nut = New("nut");
    const UNDO_mark_id_t mark = UNDO_KV_set_mark("Add Component", UNDO_visible);
    ASSERT_NE(Add(bolt, asm1, 1, 0, 0), NULL_TAG);
    // Changes bolt itself, so the mark holds a change inside the part that is about to be closed
    // as well as one in asm.
    ASSERT_NE(Add(nut, bolt, 2, 0, 0), NULL_TAG);
    EXPECT_TRUE(as::Close(bolt));   // changed under the mark, as the component of asm was made
    UNDO_KV_undo_to_mark(mark);
    EXPECT_EQ(as::Find(bolt), nullptr);
    EXPECT_TRUE(as::Components(asm1).empty());
    // The exact list shows both halves: bolt has not come back, and nut, whose instance sat in
    // bolt, is still loaded.
    EXPECT_EQ(as::LoadedParts(), (std::vector<tag_t>{asm1, nut}));
}

TEST_F(HostAssembly, AClosedPartTakesItsEntitiesAndCopyPasteObjectsAlong) {
    // The delimiter j is needed because BLOCK(1) followed by a quote would end a plain raw string.
    // The file brings one copy-paste object of its own; the test makes a second, so closing has to
    // remove both kinds.
    WriteFile(root / "plate.prt",
              R"j({"kvhostPart": 1, "units": "mm", "bodies": [{"name": "PLATE", "box": [0, 0, 0, 10, 10, 2]}],)j"
              R"j( "features": [{"name": "BLOCK(1)", "type": "BLOCK", "bodies": ["PLATE"]}],)j"
              R"j( "copyPasteObjects": [{"objects": ["BLOCK(1)"], "strings": ["kept"]}]})j");
    // Taken before the part is opened; the same count at the end means that the part, its entities
    // and both copy-paste objects are gone.
    const std::size_t before = kvhost::om::LiveObjectCount();
    std::string error;
    const tag_t plate = as::OpenPart((root / "plate.prt").string(), &error);
    ASSERT_NE(plate, NULL_TAG) << error;
    // The entities are made and checked first, since an empty scene after the close would
    // otherwise prove nothing.
    ASSERT_TRUE(kvhost::gk::EnsurePartEntities(plate));
    ASSERT_FALSE(kvhost::scene::InPart(plate).empty());
    ASSERT_EQ(1u, KRU_UDO_ask_copy_paste_udo_tag(plate, 0).size());
    ASSERT_NE(NULL_TAG, KRU_UDO_create_copy_paste_udo(plate, 0, 0, nullptr, "made"));
    EXPECT_TRUE(as::Close(plate));
    EXPECT_TRUE(kvhost::scene::InPart(plate).empty());
    EXPECT_TRUE(KRU_UDO_ask_copy_paste_udo_tag(plate, 0).empty());
    EXPECT_EQ(before, kvhost::om::LiveObjectCount());
}

TEST_F(HostAssembly, CyclicStructuresAndUnknownPartsAreRefused) {
    tag_t top = New("top");
    tag_t mid = New("mid");
    tag_t leaf = New("leaf");
    ASSERT_NE(Add(mid, top, 0, 0, 0), NULL_TAG);
    ASSERT_NE(Add(leaf, mid, 0, 0, 0), NULL_TAG);
    struct Case {
        tag_t part, target;
    } cases[] = {{top, top}, {top, mid}, {top, leaf}, {mid, leaf}, {leaf, NULL_TAG}, {NULL_TAG, top}};
    for (const auto& c : cases) {
        EXPECT_EQ(Add(c.part, c.target, 0, 0, 0), NULL_TAG) << c.part << " into " << c.target;
    }
    // The refused calls left nothing half done: top still holds only mid, and leaf holds nothing.
    EXPECT_EQ(as::Components(top).size(), 1u);
    EXPECT_EQ(as::Components(leaf).size(), 0u);
    EXPECT_NE(Add(leaf, top, 0, 0, 0), NULL_TAG);   // a part used twice is no cycle
}

TEST_F(HostAssembly, SavedAssemblyOpensWithItsComponents) {
    tag_t asm1 = New("asm");
    tag_t bolt = New("bolt");
    fs::create_directories(root / "lib");
    std::string error;
    // Lies in a subfolder while bolt lies beside the assembly, so reopening has to find a
    // component in each place.
    tag_t nut = as::NewPart("nut", (root / "lib").string(), &error);
    ASSERT_NE(nut, NULL_TAG) << error;
    ASSERT_NE(Add(bolt, asm1, 10, 0, 0), NULL_TAG);
    ASSERT_NE(Add(nut, asm1, 0, 5, 0), NULL_TAG);
    ASSERT_TRUE(as::Save(asm1, &error)) << error;
    // With all three closed, the reopened assembly and its components have to come from disk. Nut,
    // created last, was the work part, so none remains afterwards.
    for (tag_t t : {asm1, bolt, nut}) EXPECT_TRUE(as::Close(t));
    EXPECT_EQ(as::Find(asm1), nullptr);
    EXPECT_EQ(CONTEXT_ask_work_part(), NULL_TAG);

    tag_t again = as::OpenPart((root / "asm.prt").string(), &error);
    ASSERT_NE(again, NULL_TAG) << error;
    EXPECT_EQ(CONTEXT_ask_work_part(), again);
    auto comps = as::Components(again);
    ASSERT_EQ(comps.size(), 2u);
    EXPECT_EQ(comps[0].position, (std::array<double, 3>{10, 0, 0}));
    EXPECT_EQ(comps[1].name, "nut");
    EXPECT_EQ(comps[1].position, (std::array<double, 3>{0, 5, 0}));
    // The components' parts were loaded with it.
    EXPECT_EQ(as::FindLoaded((root / "bolt.prt").string()), comps[0].part);
    EXPECT_EQ(as::FindLoaded((root / "lib" / "nut.prt").string()), comps[1].part);
    EXPECT_EQ(as::Find(comps[1].part)->name, "nut");
    // A closed component part is no longer answered for its instance.
    ASSERT_TRUE(as::Close(comps[1].part));
    EXPECT_EQ(as::Components(again)[1].part, NULL_TAG);
    // The instance keeps its own name, so it can still be listed when its part is not loaded.
    EXPECT_EQ(as::Components(again)[1].name, "nut");
}

TEST_F(HostAssembly, APartialLoadLeavesTheComponentsUnloadedUntilTheOptionsComeBack) {
    tag_t asm1 = New("asm");
    tag_t bolt = New("bolt");
    ASSERT_NE(Add(bolt, asm1, 10, 0, 0), NULL_TAG);
    std::string error;
    ASSERT_TRUE(as::Save(asm1, &error)) << error;
    for (tag_t t : {asm1, bolt}) ASSERT_TRUE(as::Close(t));

    ASSY_options_s saved, partial;
    ASSERT_EQ(0, ASSY_ask_assy_options(&saved));
    // Starts from a copy of the current options, and the untouched copy in saved is what restores
    // them later.
    partial = saved;
    ASSERT_EQ(0, ASSY_populate_options_with_partial_load_settings(&partial));
    ASSERT_EQ(0, ASSY_set_assy_options(&partial));
    tag_t structure = as::LoadPart((root / "asm.prt").string(), &error);
    ASSERT_NE(structure, NULL_TAG) << error;
    ASSERT_EQ(as::Components(structure).size(), 1u);
    // The instance is listed from the assembly file alone; NULL_TAG stands for its part, which was
    // not loaded.
    EXPECT_EQ(as::Components(structure)[0].part, NULL_TAG);
    EXPECT_EQ(as::FindLoaded((root / "bolt.prt").string()), NULL_TAG);
    // Closed so that the load after the options are restored starts from the file and not from the
    // structure already in memory.
    ASSERT_TRUE(as::Close(structure));

    // A record out of range is refused and changes nothing.
    ASSY_options_s bad = saved;
    bad.load_components = 5;
    EXPECT_NE(0, ASSY_set_assy_options(&bad));
    ASSERT_EQ(0, ASSY_set_assy_options(&saved));
    tag_t full = as::LoadPart((root / "asm.prt").string(), &error);
    ASSERT_NE(full, NULL_TAG) << error;
    EXPECT_EQ(as::Components(full)[0].part, as::FindLoaded((root / "bolt.prt").string()));
    // Needed beside the comparison above, which would also hold if both sides were NULL_TAG.
    EXPECT_NE(as::Components(full)[0].part, NULL_TAG);
}

TEST_F(HostAssembly, UnreadableFilesAreKeptAndLoadNothing) {
    // The temporary stream is destroyed at the end of the statement, so the text is on disk before
    // it is read back.
    std::ofstream(root / "bad.prt") << "{ not json";
    const std::string bad = ReadFile(root / "bad.prt");
    std::string error;
    EXPECT_EQ(as::OpenPart((root / "bad.prt").string(), &error), NULL_TAG);
    EXPECT_NE(error.find("bad.prt"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(root / "bad.prt"), bad);

    // An assembly whose component cannot be read is refused whole, naming the component.
    tag_t asm1 = New("asm");
    tag_t part = New("part");
    ASSERT_NE(Add(part, asm1, 0, 0, 0), NULL_TAG);
    ASSERT_TRUE(as::Save(asm1, &error)) << error;
    // Drops the loaded parts, so that opening asm has to read part.prt again. Its new content is
    // valid JSON but an array, where part files hold an object.
    as::Reset();
    std::ofstream(root / "part.prt", std::ios::trunc) << "[]";
    // Cleared so the message checked next can only come from this attempt.
    error.clear();
    EXPECT_EQ(as::OpenPart((root / "asm.prt").string(), &error), NULL_TAG);
    EXPECT_NE(error.find("component 'part'"), std::string::npos) << error;
    // Neither the assembly nor its component stays loaded after the refusal.
    EXPECT_TRUE(as::LoadedParts().empty());
    EXPECT_EQ(ReadFile(root / "part.prt"), "[]");
    EXPECT_EQ(KRU_ask_part_of_filename((root / "missing.prt").c_str()), NULL_TAG);
}

}  // namespace
