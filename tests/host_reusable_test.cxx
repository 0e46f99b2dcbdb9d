// The stand-in's reusable objects kept in part files, their records bound to a
// loaded part, the copy buffer's copy and paste with its undo, and part saves that
// fail without touching the file.
#include "support/files.hxx"
#include "support/reset.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/assyui.hxx>
#include <kvhost/model/copybuffer.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/model/partops.hxx>
#include <kvhost/model/scene.hxx>
#include <kvhost/reuse/reusable.hxx>
#include <kvhost/ui/selection.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace as = kvhost::assembly;
using ZEV::Tooling::ReusableObject;
using ZEV::Tooling::ReusableObjectOM;

namespace {

class HostReusable : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        root = kvtest::MakeScratchDir("reusable");
        ASSERT_FALSE(root.empty());
        file = root / "tpl.prt";
        kvtest::WriteFile(file, R"j({"kvhostPart": 1, "units": "mm",
            "features": [{"name": "HOLE(1)", "type": "HOLE"}, {"name": "POCKET(2)", "type": "POCKET"}],
            "reusableObjects": [{"group": "g1", "name": "Hole", "preview": "hole.bmp", "objects": ["HOLE(1)", "GONE(7)"]}]})j");
    }
    void TearDown() override {
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(root);
    }
    static std::vector<std::string> Features(tag_t part) {
        std::vector<std::string> names;
        for (const auto& f : as::Find(part)->data.features) names.push_back(f.name);
        return names;
    }
    fs::path root, file;
};

TEST_F(HostReusable, ObjectsAreReadAndWrittenInThePartFileAndABrokenFileIsLeftAlone) {
    std::vector<ReusableObject> objects;
    ASSERT_TRUE(KRU_read_reusable_objects_info(file.c_str(), &objects));
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].GetPreviewImageFile(), (root / "hole.bmp").string());   // beside the part
    EXPECT_EQ(objects[0].GetContainerFile(), file.string());
    EXPECT_TRUE(KRU_is_reusable_object_in_part(file.c_str()));

    // A loaded part sees the new list at once; the file keeps the preview's name alone.
    const tag_t part = as::LoadPart(file.string());
    objects[0].SetDescriptiveName(ZEV::UString("Hole Ø6"));
    ReusableObject pocket;
    pocket.SetObjectGroupName("g2");
    pocket.SetDescriptiveName(ZEV::UString("Pocket"));
    ASSERT_TRUE(kvhost::gk::EnsurePartEntities(part));
    pocket.SetObjects(kvhost::scene::InPart(part, kvhost::scene::kFeature));   // stored by their names
    objects.push_back(pocket);
    ASSERT_TRUE(KRU_write_reusable_objects_info(file.c_str(), objects));
    EXPECT_EQ(as::Find(part)->data.reusableObjects.size(), 2u);
    const std::string text = kvtest::ReadFile(file);
    EXPECT_NE(text.find(R"("preview": "hole.bmp")"), std::string::npos) << text;
    EXPECT_NE(text.find("Hole Ø6"), std::string::npos);
    as::Close(part);
    ASSERT_TRUE(KRU_read_reusable_objects_info(file.c_str(), &objects));
    EXPECT_EQ(objects[1].GetObjectNames(), (std::vector<std::string>{"HOLE(1)", "POCKET(2)"}));

    // Not a part: nothing is read and nothing written.
    for (const char* bad : {R"({"kvhostPart": 1, "units": "mm", "reusableObjects": [{"group": "g", "name": "x", "objects": "HOLE"}]})",
                            "not json"}) {
        SCOPED_TRACE(bad);
        kvtest::WriteFile(file, bad);
        EXPECT_FALSE(KRU_read_reusable_objects_info(file.c_str(), &objects));
        EXPECT_TRUE(objects.empty());
        EXPECT_FALSE(KRU_write_reusable_objects_info(file.c_str(), {pocket}));
        EXPECT_EQ(kvtest::ReadFile(file), bad);
        EXPECT_FALSE(KRU_is_reusable_object_in_part(file.c_str()));
    }
}

TEST_F(HostReusable, ARecordBindsToTheObjectsOfALoadedPartAndIsUndone) {
    std::vector<ReusableObject> objects;
    ASSERT_TRUE(KRU_read_reusable_objects_info(file.c_str(), &objects));
    const tag_t part = as::LoadPart(file.string());
    ReusableObjectOM* record = ReusableObjectOM::Create(objects[0]);
    UNDO_mark_id_t mark = 0;
    ASSERT_EQ(UNDO_KV_set_mark(UNDO_visible, "test", &mark), 0);
    record->SetPart(part);
    std::vector<tag_t> bound;
    record->GetObjects(&bound);
    ASSERT_EQ(bound.size(), 1u);   // the part has no GONE(7)
    EXPECT_EQ(kvhost::scene::Find(bound[0])->data.name, "HOLE(1)");
    record->DeleteObjects();
    record->SetApplicationName("Modeling");
    record->GetObjects(&bound);
    EXPECT_TRUE(bound.empty());
    EXPECT_EQ(record->GetObjectNames().size(), 2u) << "the stored names stay";
    UNDO_KV_undo_to_mark(mark);
    EXPECT_EQ(record->GetApplicationName(), "");
    EXPECT_EQ(record->GetPart(), NULL_TAG);
}

TEST_F(HostReusable, CopyAndPasteMakeNewFeaturesInTheWorkPartUnderTheirMark) {
    const tag_t library = as::LoadPart(file.string());
    kvhost::gk::EnsurePartEntities(library);
    std::string error;
    const tag_t work = as::NewPart("work", root.string(), &error);
    as::Find(work)->data.features.push_back({"HOLE(1)", "HOLE"});
    for (tag_t t : kvhost::scene::InPart(library, kvhost::scene::kFeature)) PSCM_object_selected(t);
    static int told = 0;
    const PSCM_client_s client{2, [](int reason, void*) { told += reason; }};
    PSCM_client_register(0x1000100u, &client);
    PSCM_notify_user_event(8);
    EXPECT_EQ(told, 8);
    EXPECT_EQ(kvhost::copybuffer::Contents().size(), 2u);

    PSCM_notify_user_event(10);
    EXPECT_EQ(Features(work), (std::vector<std::string>{"HOLE(1)", "HOLE(2)", "POCKET(3)"}));
    const std::vector<tag_t> udos = KRU_UDO_ask_copy_paste_udo_tag(work, 0);
    ASSERT_EQ(udos.size(), 1u);
    UDOBJ_udo_data_s data;
    ASSERT_EQ(UDOBJ_ask_udo_data(udos[0], &data), 0);
    EXPECT_EQ(data.link_count, 2);
    EXPECT_EQ(kvhost::scene::Find(data.links[1].object)->data.name, "POCKET(3)");
    UDOBJ_free_udo_data(&data);
    EXPECT_EQ(kvhost::om::LastMarkName(), "Paste");

    UNDO_KV_undo_to_last_mark();
    EXPECT_EQ(Features(work), std::vector<std::string>{"HOLE(1)"});
    EXPECT_TRUE(KRU_UDO_ask_copy_paste_udo_tag(work, 0).empty());
    // Nothing to paste: no mark.
    kvhost::copybuffer::Reset();
    const int marks = kvhost::om::MarkCount();
    PSCM_notify_user_event(10);
    EXPECT_EQ(kvhost::om::MarkCount(), marks);
}

TEST_F(HostReusable, AFailedSaveLeavesTheFileAsItWasAndSaysWhichPart) {
    const tag_t part = as::LoadPart(file.string());
    as::Find(part)->data.features.push_back({"NEW(3)", "EXTRUDE"});
    kvtest::WriteFile(file, "changed elsewhere");
    PART_save_failures_s failures;
    EXPECT_NE(PART_save(part, &failures, 50), 0);
    ASSERT_EQ(failures.count, 1);
    EXPECT_EQ(failures.parts[0], part);
    PART_free_save_failures(&failures);
    EXPECT_EQ(kvtest::ReadFile(file), "changed elsewhere");
    kvtest::WriteFile(file, R"({"kvhostPart": 1, "units": "mm"})");
    EXPECT_EQ(PART_save(part, &failures, 50), 0);
    EXPECT_NE(kvtest::ReadFile(file).find("NEW(3)"), std::string::npos);
}

}  // namespace
