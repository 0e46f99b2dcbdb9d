// The copy buffer of reusable objects, filled by the host's copy and not while a
// template is dragged, and Define Reusable Object: the copied objects saved as a
// new library part in a folder, refused over an existing file, and rolled back
// whole when the export, the load or the save of the new part fails.
#include "libraries/folder/ToolingUI_CopyPaste.hxx"
#include "memberview/ToolingUI_KRUNAVDnD.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_startup.hxx"
#include "support/files.hxx"
#include "support/reset.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/assyui.hxx>
#include <kvhost/model/copybuffer.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/model/modeling.hxx>
#include <kvhost/model/partfile.hxx>
#include <kvhost/model/partops.hxx>
#include <kvhost/model/partsecurity.hxx>
#include <kvhost/model/scene.hxx>
#include <kvhost/model/sketch.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/reuse/reusable.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/memberview.hxx>
#include <kvhost/ui/selection.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/working.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace as = kvhost::assembly;
namespace sc = kvhost::scene;
using ZEV::Tooling::ReusableObject;

// The key under which answers for the dialog are queued. Answers to single fields use the same key
// with a suffix, such as ".Attribute" or ".Type".
constexpr const char* kDialog = "ZEV::ToolingUI::UicompCopyPaste";
constexpr int kDefine = 56339;

// A work part with model objects of its own, and a folder library to define into.
class CopyBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        m_dir = kvtest::MakeScratchDir("copy_buffer");
        ASSERT_FALSE(m_dir.empty());
        // The library folder starts with one member, which the overwrite test tries to replace and
        // the failure test expects to find alone.
        kvtest::WriteFile(m_dir / "lib/Parts/keep.prt", R"({"kvhostPart": 1, "units": "mm"})");
        // The tests on the buffer alone copy without opening a navigator. Those that define an
        // object call OpenLibrary themselves.
        KRUNAV_init_dnd();
        m_work = as::NewPart("work", (m_dir / "work").string());
        ASSERT_NE(NULL_TAG, m_work);
        kvhost::gk::EnsurePartEntities(m_work);
        // Both features list this body as their member, so saving either or both brings the one
        // body SOLID. The face has no name, which the naming test needs.
        m_body = Add(sc::kSolidBody, "SOLID", {}, {0, 0, 0, 10, 10, 10});
        m_face = Add(sc::kFace, "", {});
        // Add takes no owner, so the link from face to body is set on the stored entity
        // afterwards.
        sc::FindMutable(m_face)->data.owner = m_body;
        m_block = Add(sc::kFeature, "BLOCK(1)", {m_body}, {}, "BLOCK");
        m_hole = Add(sc::kFeature, "HOLE(2)", {m_body}, {}, "HOLE");
    }
    void TearDown() override {
        // The navigator is closed while the host state it was opened on is still there, so this
        // comes before the reset. Tests that opened none skip it.
        if (KRUNAV__get_current_navigator()) KRUNAV_close();
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }

    // With part left at NULL_TAG the entity goes into the work part. Only the test with a foreign
    // feature passes another part.
    tag_t Add(int type, const std::string& name, std::vector<tag_t> members, std::array<double, 6> box = {},
              const std::string& featureType = "", tag_t part = NULL_TAG) {
        sc::EntityData d;
        d.type = type;
        d.part = part ? part : m_work;
        d.name = name;
        d.featureType = featureType;
        d.box = box;
        d.members = std::move(members);
        return sc::Add(d);
    }
    // The user selects the objects and copies them.
    static void Copy(const std::vector<tag_t>& objects) {
        // Clearing first makes the selection exactly the given list. Its order matters, since the
        // first object names the copy. The event comes last because it is what makes the buffer
        // take the selection.
        PSCM_remove_all_objects(-1);
        for (tag_t t : objects) PSCM_object_selected(t);
        PSCM_notify_user_event(kvhost::assyui::kCopyEvent);
    }
    // The list is returned by value, so an entry kept by a test still holds its old contents after
    // a later copy.
    std::vector<ReusableObject> Buffer() const { return ToolingUI_ask_copied_objects(m_work); }

    // The navigator on the library, with Parts shown in the member view.
    void OpenLibrary() {
        KRUNAV_register_navigator();
        // The library is added before the navigator opens, so that its folder is in the tree when
        // Parts is looked up. Selecting Parts then fills the member view that Members reads.
        ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Lib", (m_dir / "lib").string()));
        ASSERT_TRUE(KRUNAV_open());
        kvhost::treelist::UserSelect(Tree(), Parts());
    }
    // Needs an open navigator, as the current one is dereferenced without a check.
    static TL_tree_list* Tree() { return KRUNAV__get_current_navigator()->AskTree(); }
    // Looks only at the direct children of the first root, by the text in column 0, and gives the
    // null item when none is called Parts.
    static TL_item_s* Parts() {
        TL_item_s* root = TL_ask_first_root_item(Tree());
        for (TL_item_s* i = TL_ask_first_child(Tree(), root, true); i; i = TL_ask_next_sibling(Tree(), i))
            if (TL_ask_cell_text(Tree(), TL_cell_t{i, 0}) == "Parts") return i;
        return TL_null_item;
    }
    // Define Reusable Object on the folder, the dialog answered with the name.
    static void Define(const std::string& name) {
        // The answer has to be queued before the command, because the dialog runs inside
        // RunCommand. Dropping the rest afterwards keeps an answer that was never asked for from
        // reaching the next definition.
        kvhost::user::QueueAnswer(kDialog, name);
        ASSERT_TRUE(kvhost::treelist::RunCommand(Tree(), TL_cell_t{Parts(), 0}, kDefine));
        kvhost::user::DropAnswers(kDialog);
    }
    static std::vector<std::string> Members() {
        std::vector<std::string> names;
        ZEV::ToolingUI::MemberViewWidget* widget = kvhost::memberview::CurrentWidget();
        // Items count from 1, and the first null item ends the list. Without a current widget the
        // list is empty.
        for (int n = 1; widget && widget->ItemAt(n); ++n) names.push_back(widget->Client()->ItemName(widget->ItemAt(n)));
        return names;
    }
    fs::path Folder() const { return m_dir / "lib" / "Parts"; }
    // Sorted because a directory iterator gives its entries in no particular order, and the tests
    // compare whole lists.
    std::vector<std::string> FolderFiles() const {
        std::vector<std::string> files;
        for (const auto& e : fs::directory_iterator(Folder())) files.push_back(e.path().filename().string());
        std::sort(files.begin(), files.end());
        return files;
    }
    // Notices keep the order of the transcript. Tests read the last one with back(), or the first
    // with at(0) where nothing was shown before or the transcript was cleared.
    static std::vector<std::string> Notices() {
        std::vector<std::string> out;
        for (const auto& shown : kvhost::user::Transcript())
            if (shown.kind == kvhost::user::Kind::Notice) out.push_back(shown.text);
        return out;
    }

    fs::path m_dir;
    tag_t m_work = NULL_TAG, m_body = NULL_TAG, m_face = NULL_TAG, m_block = NULL_TAG, m_hole = NULL_TAG;
};

TEST_F(CopyBufferTest, AHostCopyReplacesTheWorkPartsListAndKeepsOnlyItsOwnEntities) {
    Copy({m_block, m_hole});
    ASSERT_EQ(1u, Buffer().size());
    // A copy of the entry, kept to compare with the buffer after the next host copy.
    const ReusableObject first = Buffer().front();
    EXPECT_EQ("BLOCK(1)", first.GetDescriptiveName().str());
    EXPECT_EQ((std::vector<tag_t>{m_block, m_hole}), first.GetObjects());
    EXPECT_EQ(36u, first.GetObjectGroupName().size());
    EXPECT_EQ(as::Find(m_work)->file, first.GetObjectPartFile());

    // A copy of nothing the part owns leaves the list; an occurrence counts as its prototype.
    const tag_t other = as::NewPart("other", (m_dir / "work").string());
    const tag_t foreign = Add(sc::kFeature, "FOREIGN(1)", {}, {}, "BLOCK", other);
    // The buffer is asked for m_work, so m_work is made the work part again once the second part
    // exists.
    CONTEXT_set_work_part_quiet(m_work);
    const double origin[3] = {0, 0, 0};
    // Puts the other part into the work part as a component, so the next copy holds a feature of
    // another part and a component but no entity of the work part's own.
    const tag_t component = KRU_add_member_to_assembly(other, m_work, origin, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(NULL_TAG, component);
    Copy({foreign, component});
    // The same group name as before shows that the old entry still stands and was not filled again
    // from the rejected selection.
    EXPECT_EQ(first.GetObjectGroupName(), Buffer().front().GetObjectGroupName());

    // The occurrence is the hole's own data with the prototype set to the hole. Copied together
    // with the component, it is entered as m_hole and the component is left out, so the list holds
    // one object named HOLE(2).
    sc::EntityData seen = sc::Find(m_hole)->data;
    seen.prototype = m_hole;
    const tag_t occurrence = sc::Add(seen);
    Copy({occurrence, component});
    ASSERT_EQ(1u, Buffer().size());
    EXPECT_EQ((std::vector<tag_t>{m_hole}), Buffer().front().GetObjects());
    EXPECT_EQ("HOLE(2)", Buffer().front().GetDescriptiveName().str());
}

// A part pastes as a sketch when its first feature is a sketch, datum coordinate
// systems aside (which it reports), unless it asks to be positioned normally.
TEST_F(CopyBufferTest, APartHasASketchToPasteWhenItsFirstFeatureIsOne) {
    // Writes a part file with the features in the order given, and returns its path. The
    // attributes default to an empty object.
    const auto part = [&](const char* name, const std::string& features, const std::string& attributes = "{}") {
        const fs::path file = m_dir / "sketches" / (std::string(name) + ".prt");
        kvtest::WriteFile(file, R"({"kvhostPart": 1, "units": "mm", "attributes": )" + attributes +
                                    R"(, "features": [)" + features + "]}");
        return file.string();
    };
    // The delimiter j is needed because the name ends in a parenthesis followed by a quote, which
    // would close a plain raw string too early.
    const std::string sketch = R"j({"name": "SKETCH(1)", "type": "SKETCH"})j";
    const std::string extrude = R"j({"name": "EXTRUDE(2)", "type": "EXTRUDE"})j";
    const std::string datum = R"j({"name": "DATUM_CSYS(0)", "type": "DATUM_CSYS"})j";
    // Each case gives the file, whether it pastes as a sketch, and whether a datum coordinate
    // system is reported. A datum followed by a sketch gives true and true, a datum alone false
    // and true. A missing file and an empty path give false for both.
    const struct {
        std::string file;
        bool sketch;
        bool datum;
    } cases[] = {
        {part("sketch_first", sketch + ", " + extrude), true, false},
        {part("extrude_first", extrude + ", " + sketch), false, false},
        {part("datum_then_sketch", datum + ", " + sketch), true, true},
        {part("datum_only", datum), false, true},
        {part("no_features", ""), false, false},
        {part("positioned_normally", sketch,
              R"({"REUSE_POSITIONING_METHOD": {"type": "string", "value": "normal"}})"),
         false, false},
        {(m_dir / "sketches" / "missing.prt").string(), false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so a call that leaves the flag unwritten
        // fails the check.
        bool datumCsys = !c.datum;
        EXPECT_EQ(c.sketch, KRU_has_sketch_to_paste(c.file.c_str(), true, &datumCsys)) << c.file;
        EXPECT_EQ(c.datum, datumCsys) << c.file;
    }
    // Both pointers may be null: no path means no sketch, and without a flag pointer the answer is
    // still given.
    EXPECT_FALSE(KRU_has_sketch_to_paste(nullptr, true, nullptr));
    EXPECT_TRUE(KRU_has_sketch_to_paste(cases[0].file.c_str(), true, nullptr));
}

TEST_F(CopyBufferTest, ObjectsWithoutNamesAreCountedAndACopyDuringATemplateDragIsLeftAlone) {
    // The unnamed face gets the name "Copy Operation 1". The copy of BLOCK(1) uses the feature's
    // name and takes no number, so the next copy led by the face gets number 2, even though the
    // block in it has a name.
    Copy({m_face});
    EXPECT_EQ("Copy Operation 1", Buffer().front().GetDescriptiveName().str());
    Copy({m_block});
    Copy({m_face, m_block});
    EXPECT_EQ("Copy Operation 2", Buffer().front().GetDescriptiveName().str());

    // The status has to be on when the copy event arrives and off again afterwards. The hole is
    // selected and copied in between, yet the face and the block stay in the buffer.
    ToolingUI_set_on_drag_drop_status(true);
    Copy({m_hole});
    ToolingUI_set_on_drag_drop_status(false);
    EXPECT_EQ((std::vector<tag_t>{m_face, m_block}), Buffer().front().GetObjects());
    // Other reasons than a copy are not the buffer's.
    PSCM_remove_all_objects(-1);
    // The hole is selected here, so the only thing that keeps it out of the buffer is the reason
    // passed to the notification.
    PSCM_object_selected(m_hole);
    KRUNAV__on_copy_notification(10);
    EXPECT_EQ((std::vector<tag_t>{m_face, m_block}), Buffer().front().GetObjects());
}

TEST_F(CopyBufferTest, RemoveIgnoresLetterCaseRenameDoesNotAndAnEmptyNameClears) {
    Copy({m_block});
    // "block(1)" differs from the entry in case only, so the rename does nothing. After the exact
    // rename to "Base", the removal of "BASE" still finds it.
    ToolingUI_rename_copied_objects(m_work, "block(1)", "Base");
    EXPECT_EQ("BLOCK(1)", Buffer().front().GetDescriptiveName().str());
    ToolingUI_rename_copied_objects(m_work, "BLOCK(1)", "Base");
    EXPECT_EQ("Base", Buffer().front().GetDescriptiveName().str());
    ToolingUI_remove_copied_objects(m_work, "other");
    EXPECT_EQ(1u, Buffer().size());
    ToolingUI_remove_copied_objects(m_work, "BASE");
    EXPECT_TRUE(Buffer().empty());
    Copy({m_hole});
    ToolingUI_remove_copied_objects(m_work, "");
    EXPECT_TRUE(Buffer().empty());
}

TEST_F(CopyBufferTest, ThePreselectedTypeNamesOneKindOnly) {
    const tag_t face2 = Add(sc::kFace, "", {});
    const tag_t line = Add(sc::kLine, "L1", {});
    // Objects of one kind give that kind, so two faces are "Face". A body with a face gives the
    // general type, and no objects give an empty string.
    const struct {
        std::vector<tag_t> objects;
        const char* type;
    } cases[] = {
        {{m_face, face2}, "Face"},           {{m_body}, "Body"},
        {{m_block, m_hole}, "Feature"},      {{line}, "2D Section"},
        {{m_body, m_face}, "##47General"},   {{}, ""},
    };
    for (const auto& c : cases) {
        ReusableObject object;
        object.SetObjects(c.objects);
        // The record is made directly from an object that never went through the buffer. Each
        // record is freed by hand, after its type has been compared.
        _reusableObjectSetupData_s* record =
            KRUNAV_create_reusable_object_setup_data(&object, m_work, nullptr, NULL_TAG, nullptr, true);
        EXPECT_STREQ(c.type, record->objectType) << c.type;
        KRUNAV__free_reusable_object_setup_data(record);
    }
    // Curves that may not be copied out of their part count as nothing.
    kvhost::partsecurity::SetTransferRule(m_work, 3);
    ReusableObject object;
    object.SetObjects({line});
    _reusableObjectSetupData_s* record =
        KRUNAV_create_reusable_object_setup_data(&object, m_work, nullptr, NULL_TAG, nullptr, true);
    EXPECT_STREQ("##47General", record->objectType);
    KRUNAV__free_reusable_object_setup_data(record);
}

TEST_F(CopyBufferTest, TheFolderTestComparesWholePathComponents) {
    EXPECT_TRUE(KRUNAV__is_file_in_folder("/lib/sub/x.prt", "/lib/sub"));
    // A trailing slash on the folder makes no difference, and files deeper down count as inside.
    EXPECT_TRUE(KRUNAV__is_file_in_folder("/lib/sub/deep/x.prt", "/lib/sub/"));
    // A plain comparison of prefixes would accept this path, since "/lib/sub2" begins with
    // "/lib/sub".
    EXPECT_FALSE(KRUNAV__is_file_in_folder("/lib/sub2/x.prt", "/lib/sub"));
    EXPECT_FALSE(KRUNAV__is_file_in_folder("/lib", "/lib/sub"));
    EXPECT_FALSE(KRUNAV__is_file_in_folder("/lib/sub", "/lib/sub"));
    // The ".." is resolved before comparing: the path becomes "/lib/other/x.prt", which lies
    // outside.
    EXPECT_FALSE(KRUNAV__is_file_in_folder("/lib/sub/../other/x.prt", "/lib/sub"));
}

TEST_F(CopyBufferTest, DefineSavesTheCopiedFeaturesAsANewMemberAndLeavesTheSourcePartAsItWas) {
    OpenLibrary();
    // A turned matrix, not the identity, so a WCS that the definition changes and fails to restore
    // shows in the comparison at the end.
    const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    WCS__set_matrix_values(turned);
    Copy({m_block, m_hole});
    // Answers the attribute field of the dialog. It must come out as the attribute MATERIAL of the
    // new part.
    kvhost::user::QueueAnswer("ZEV::ToolingUI::UicompCopyPaste.Attribute", "MATERIAL=S235");
    Define("Base plate");

    const fs::path file = Folder() / "Base plate.prt";
    kvhost::part::PartFile data;
    std::string error;
    ASSERT_TRUE(kvhost::part::Read(file.string(), &data, &error)) << error;
    ASSERT_EQ(1u, data.reusableObjects.size());
    EXPECT_EQ("Base plate", data.reusableObjects[0].name);
    EXPECT_EQ((std::vector<std::string>{"BLOCK(1)", "HOLE(2)"}), data.reusableObjects[0].objects);
    ASSERT_EQ(2u, data.features.size());
    // The second feature is the hole. It still names SOLID as its body, and as the block uses the
    // same one, the file holds a single body for two features.
    EXPECT_EQ((std::vector<std::string>{"SOLID"}), data.features[1].bodies);
    ASSERT_EQ(1u, data.bodies.size());
    ASSERT_EQ(1u, data.copyPasteObjects.size());
    // The copy-paste object carries the group name of the reusable object, which ties the two
    // together in the saved file.
    EXPECT_EQ((std::vector<std::string>{data.reusableObjects[0].group}), data.copyPasteObjects[0].strings);
    ASSERT_TRUE(data.FindAttribute("REUSE_LIBRARY_OBJECT_TYPE"));
    EXPECT_EQ("REUSE_FEATURE", kvhost::part::ValueText(data.FindAttribute("REUSE_LIBRARY_OBJECT_TYPE")->value));
    ASSERT_TRUE(data.FindAttribute("MATERIAL"));

    // The folder shows it, the new part is not left loaded, the copy buffer is empty,
    // and the source part keeps no copy-paste object and its own WCS.
    EXPECT_EQ((std::vector<std::string>{"Base plate", "keep"}), Members());
    EXPECT_EQ(NULL_TAG, as::FindLoaded(file.string()));
    EXPECT_TRUE(Buffer().empty());
    EXPECT_TRUE(KRU_UDO_ask_copy_paste_udo_tag(m_work, 0).empty());
    double wcs[9];
    WCS_ask_matrix_values(wcs);
    EXPECT_TRUE(std::equal(wcs, wcs + 9, turned));
    // Files were written: nothing before them is left to undo.
    EXPECT_EQ(0, kvhost::om::MarkCount());
    EXPECT_EQ(nullptr, KRUNAV__current_define_record());
}

TEST_F(CopyBufferTest, ADefinitionOverAnExistingFileIsRefusedAndLeavesTheFolderAsItWas) {
    OpenLibrary();
    // The bytes are compared before and after, since a listing of the folder alone would not show
    // a replaced file.
    const std::string before = kvtest::ReadFile(Folder() / "keep.prt");
    Copy({m_block});
    Define("keep");
    EXPECT_EQ(before, kvtest::ReadFile(Folder() / "keep.prt"));
    EXPECT_EQ((std::vector<std::string>{"keep.prt"}), FolderFiles());
    ASSERT_FALSE(Notices().empty());
    EXPECT_EQ("keep.prt exists already. Give the reusable object another name.", Notices().back());
    // A refused name leaves response 0, as the failures in the next test do, whereas the sketch
    // rollback test gets -1.
    EXPECT_EQ(0, kvhost::reusable::LastDefine().response);
    EXPECT_TRUE(KRU_UDO_ask_copy_paste_udo_tag(m_work, 0).empty());
}

TEST_F(CopyBufferTest, AFailedExportLoadOrSaveLeavesNothingInTheFolderOrTheSourcePart) {
    OpenLibrary();
    const double turned[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    const std::string file = (Folder() / "Failed.prt").string();
    // Every fault hits only the next operation of its kind, so it is armed anew in its own round.
    // The load is refused by path, which is why that one captures the file name.
    const std::vector<std::pair<const char*, std::function<void()>>> faults = {
        {"save", [] { kvhost::partops::FailNextSave(7); }},
        {"load", [&] { as::RefuseNextLoad(file); }},
        {"exception", [] { kvhost::modeling::ThrowOnNextExport("disk gone"); }},
        {"export", [] { kvhost::modeling::FailNextExport(3); }},
    };
    for (const auto& [name, fault] : faults) {
        WCS__set_matrix_values(turned);
        // The buffer is filled again in every round, so that no round depends on what the failed
        // one before it left there.
        Copy({m_block, m_hole});
        // Armed directly before the definition, so that it is the definition's own save, load or
        // export that meets the fault.
        fault();
        kvhost::user::ClearTranscript();
        Define("Failed");
        // Whatever the definition had already written by the time it failed must be gone, leaving
        // the one original member.
        EXPECT_EQ((std::vector<std::string>{"keep.prt"}), FolderFiles()) << name;
        EXPECT_EQ(NULL_TAG, as::FindLoaded(file)) << name;
        EXPECT_EQ(0, kvhost::reusable::LastDefine().response) << name;
        EXPECT_TRUE(KRU_UDO_ask_copy_paste_udo_tag(m_work, 0).empty()) << name;
        double wcs[9];
        WCS_ask_matrix_values(wcs);
        EXPECT_TRUE(std::equal(wcs, wcs + 9, turned)) << name;
        ASSERT_FALSE(Notices().empty()) << name;
        EXPECT_EQ("The reusable object was not saved in " + file + ".", Notices().back()) << name;
        EXPECT_EQ((std::vector<std::string>{"keep"}), Members()) << name;
    }
    // Counted over all four rounds: together they may log just one severe line.
    EXPECT_EQ(1u, kvhost::log::Severes().size());
}

TEST_F(CopyBufferTest, WhatTheDefinitionSavesFollowsTheKindsOfTheObjects) {
    OpenLibrary();
    // A feature set brings its descendants; a pattern without bodies of its own is
    // saved with its original's bodies.
    const tag_t inner = Add(sc::kFeature, "INNER(4)", {m_hole}, {}, "FSET");
    const tag_t set = Add(sc::kFeature, "SET(5)", {inner}, {}, "FSET");
    const tag_t pattern = Add(sc::kFeature, "PATTERN(6)", {}, {}, "Pattern Feature");
    // The pattern has no members, so its body has to come from its parent, BLOCK(1).
    sc::FindMutable(pattern)->data.parents = {m_block};
    Copy({set, pattern});
    Define("Set");
    kvhost::part::PartFile data;
    ASSERT_TRUE(kvhost::part::Read((Folder() / "Set.prt").string(), &data, nullptr));
    // The copied objects come first in their selected order, and the descendants follow from the
    // outside in.
    EXPECT_EQ((std::vector<std::string>{"SET(5)", "PATTERN(6)", "INNER(4)", "HOLE(2)"}), data.reusableObjects[0].objects);
    // The hole reached through the set and the block behind the pattern share SOLID, so it is
    // saved once.
    EXPECT_EQ(1u, data.bodies.size());

    // Faces alone go out without a copy-paste object.
    Copy({m_face});
    Define("Faces");
    // data still holds the first part when it is read again, so the empty list below also shows
    // that reading replaces the old contents.
    ASSERT_TRUE(kvhost::part::Read((Folder() / "Faces.prt").string(), &data, nullptr));
    EXPECT_TRUE(data.copyPasteObjects.empty());
    // The face is saved as a body of type sheet, although it belongs to a solid in the source
    // part.
    EXPECT_EQ("sheet", data.bodies.at(0).type);
    EXPECT_EQ("REUSE_FACE", kvhost::part::ValueText(data.FindAttribute("REUSE_LIBRARY_OBJECT_TYPE")->value));

    // A single copied edge cannot be saved: the buffer is emptied and the user told.
    const tag_t edge = Add(sc::kEdge, "E1", {});
    Copy({edge});
    // Cleared so that the first notice below is the one about the edge.
    kvhost::user::ClearTranscript();
    Define("Edge");
    EXPECT_TRUE(Buffer().empty());
    EXPECT_EQ("Edge cannot be saved into Reuse Library.", Notices().at(0));
    EXPECT_FALSE(fs::exists(Folder() / "Edge.prt"));
}

TEST_F(CopyBufferTest, CurvesAreSavedAsA2DSectionOnlyWhileTheyMayBeCopiedOut) {
    OpenLibrary();
    const tag_t sketch = Add(sc::kSketch, "S1", {});
    const tag_t line = Add(sc::kLine, "L1", {});
    // The line belongs to a sketch, and in both rounds the saved part must hold one sketch.
    sc::FindMutable(line)->data.owner = sketch;
    // Only the transfer rule differs between the rounds. With 7 the object is recorded for the
    // sketcher, with 3 for modeling.
    for (const auto& [rule, application] : {std::pair{7, "KV_APP_SKETCHER"}, std::pair{3, "KV_APP_MODELING"}}) {
        kvhost::partsecurity::SetTransferRule(m_work, rule);
        Copy({line});
        kvhost::user::QueueAnswer("ZEV::ToolingUI::UicompCopyPaste.Type", "REUSE_2D_SECTION");
        // The rule goes into the name, giving "Section 7" and "Section 3", because a second
        // definition under the same name would be refused.
        const std::string name = "Section " + std::to_string(rule);
        Define(name);
        kvhost::part::PartFile data;
        ASSERT_TRUE(kvhost::part::Read((Folder() / (name + ".prt")).string(), &data, nullptr)) << rule;
        EXPECT_EQ(application, data.reusableObjects.at(0).application) << rule;
        ASSERT_EQ(1u, data.sketches.size()) << rule;
        EXPECT_EQ(1u, data.copyPasteObjects.size()) << rule;
    }
}

TEST_F(CopyBufferTest, StartingAgainWhileTheDialogIsOpenIsRefusedAndTheOpenDialogGoesOn) {
    OpenLibrary();
    Copy({m_block});
    int again = 0;
    // The callback stands in for the dialog and runs while the first definition is still open, so
    // the start inside it is a second one.
    kvhost::working::OverrideDialog(kDialog, [&](void* record) {
        again = UI_KRUNAV_paste_object_to_reuse_library(KRUNAV__get_current_navigator(),
                                                        static_cast<ZEV::ToolingUI::KRUNAVNode*>(
                                                            TL_ask_node_of_item(Tree(), Parts())));
        // The refused start must not have replaced the record of the open definition.
        EXPECT_EQ(record, KRUNAV__current_define_record());
        auto* r = static_cast<_reusableObjectSetupData_s*>(record);
        // fileName is a fixed array inside the record, so the path is copied in with the size of
        // the field as its limit.
        kvhost::utf8::CopyToField(r->fileName, sizeof r->fileName, (Folder() / "Again.prt").string());
        char type[] = "REUSE_OBJECT";
        // The paste returns 0 on success, while the dialog's answer is 1 for success, so the
        // result is turned round.
        return KRUNAV_paste_object_to_reuse_library(r->object, r->sourcePart, r->folderPath, r->folderTag,
                                                    r->fileName, type, NULL_TAG) == 0
                   ? 1
                   : 0;
    });
    // Run directly and not through Define, because the callback fills in the name itself and no
    // answer needs queuing.
    ASSERT_TRUE(kvhost::treelist::RunCommand(Tree(), TL_cell_t{Parts(), 0}, kDefine));
    EXPECT_EQ(-1, again);
    EXPECT_EQ("Define Reusable Object is already open.", Notices().at(0));
    EXPECT_TRUE(fs::exists(Folder() / "Again.prt"));
    EXPECT_EQ(nullptr, KRUNAV__current_define_record());
}

TEST_F(CopyBufferTest, NoDefinitionWhileASketchIsEditedWithRollback) {
    OpenLibrary();
    Copy({m_block});
    // The active sketch and the menu bar state are both set before the definition starts, and
    // together they make up the condition that it refuses.
    kvhost::sketch::SetActiveSketch(Add(sc::kSketch, "S1", {}));
    kvhost::session::SetMenuBarState(93, true);
    Define("Rolled");
    EXPECT_EQ(-1, kvhost::reusable::LastDefine().response);
    ASSERT_FALSE(Notices().empty());
    EXPECT_NE(std::string::npos, Notices().back().find("edit the sketch with rollback"));
    // The copied block stays in the buffer, unlike the edge above, so it can still be defined once
    // the sketch is finished.
    EXPECT_EQ(1u, Buffer().size());
}

}  // namespace
