// Feature/object template members: one per reusable object stored in a library
// part; the reuse-part kind, the drag start that copies or hands over the
// objects, Insert through the design library or the copy buffer, rename and
// delete inside the part, and the refusals the user is told of.
#include "libraries/folder/ToolingUI_CopyPaste.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "libraries/folder/ToolingUI_MemberViewFeatureObjectItem.hxx"
#include "libraries/folder/ToolingUI_MemberViewFeatureObjectSubItem.hxx"
#include "memberview/ToolingUI_InformationDialog.hxx"
#include "memberview/ToolingUI_KRUNAVDnD.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_types.hxx"
#include "support/files.hxx"
#include "support/items.hxx"
#include "support/reset.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/assyui.hxx>
#include <kvhost/model/copybuffer.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/model/partcontext.hxx>
#include <kvhost/model/partfile.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/reuse/designlib.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/ui/abort.hxx>
#include <kvhost/ui/infodialog.hxx>
#include <kvhost/ui/memberview.hxx>
#include <kvhost/ui/selection.hxx>
#include <kvhost/ui/working.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace as = kvhost::assembly;
using namespace ZEV::ToolingUI;

namespace {

// The sample: two reusable objects over the part's features.
const char* const kTwoObjects = R"j([
    {"group": "g-hole", "name": "Counterbored hole", "preview": "hole.bmp", "objects": ["HOLE(2)", "CHAMFER(3)"]},
    {"group": "g-slot", "name": "Slot pocket", "objects": ["SKETCH(4)", "POCKET(5)"]}])j";
// BLOCK(1) belongs to no stored object, so a copy or paste that took the whole part instead of one
// object's features would show it. The names in an "objects" list must match names here for the
// object to have anything to copy.
const char* const kFeatures = R"j([
    {"name": "BLOCK(1)", "type": "EXTRUDE"}, {"name": "HOLE(2)", "type": "HOLE"},
    {"name": "CHAMFER(3)", "type": "CHAMFER"}, {"name": "SKETCH(4)", "type": "SKETCH"},
    {"name": "POCKET(5)", "type": "POCKET"}])j";

// An unknown tag and a part without features both give an empty list, so a test that expects
// "empty" relies on the part being loaded, as the one from Work() is.
std::vector<std::string> FeatureNames(tag_t part) {
    std::vector<std::string> names;
    if (const as::LoadedPart* p = as::Find(part))
        for (const auto& f : p->data.features) names.push_back(f.name);
    return names;
}

// Reads the part file from disk, not a loaded part, so it shows what was really saved. A file that
// cannot be read gives an empty list, the same as a part that stores no objects.
std::vector<std::string> Groups(const fs::path& file) {
    kvhost::part::PartFile data;
    std::vector<std::string> groups;
    if (kvhost::part::Read(file.string(), &data, nullptr))
        for (const auto& o : data.reusableObjects) groups.push_back(o.group);
    return groups;
}

// Takes ownership of what OnDragStart allocates. It is handed on by pointer and must not be
// copied, since two copies would free the same arrays. A refused drag leaves the initial values as
// they are.
struct DragOutput {
    int count = 0;
    char** formats = nullptr;
    int* sizes = nullptr;
    void** data = nullptr;
    DDM_droptype_t answer = DDM_droptype_none;
    // Null unless the drag gave exactly one format, so a test asserts the answer or the record
    // before it reads a field.
    KRUNAV_drag_data_s* Record() const { return count == 1 ? static_cast<KRUNAV_drag_data_s*>(data[0]) : nullptr; }
    ~DragOutput() {
        // The entries are freed before the arrays that hold their pointers; the other way round
        // would read freed memory. With count at 0 the loop does nothing.
        for (int i = 0; i < count; ++i) {
            SM_free(formats[i]);
            SM_free(data[i]);
        }
        SM_free(formats);
        SM_free(sizes);
        SM_free(data);
    }
};

// Gives each test a scratch directory, a library folder item for its "lib" subfolder, and a member
// view with its widget. The tests then use Part() to write a template, Items() to get its members
// and Work() to make the part that receives the objects.
class FeatureObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        // Settings, transcript, loaded parts and undo marks are reached through free functions and
        // outlive a fixture. They are cleared here as well as in TearDown, so a test starts from a
        // known state whatever ran before it.
        kvtest::ResetHostAndSystem();
        m_root = kvtest::MakeScratchDir("templates");
        // A fatal failure in SetUp keeps the test body from running, so no test writes its files
        // below an empty root.
        ASSERT_FALSE(m_root.empty());
        m_library = kvtest::FolderItem((m_root / "lib").c_str());
        m_library->SetDescriptiveName(ZEV::UString("Lib"));
        m_library->AddStatusFlag(MemberViewItem::NativeItem);
        m_view = MemberViewAppFactory::Create(nullptr);
        m_widget.reset(kvhost::memberview::CreateWidget(m_view));
    }
    void TearDown() override {
        // The widget was created over the view, so it goes first, while the host state behind the
        // two still stands.
        m_widget.reset();
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_root);
    }

    // Writes lib/<name>.prt below the scratch root. The attributes and objects are raw JSON put in
    // as they are, while the units are a bare word that gets its quotes here. A second call with
    // the same name overwrites the file, which some tests use to change a part behind its member's
    // back.
    fs::path Part(const std::string& name, const std::string& attributes = "{}", const std::string& objects = kTwoObjects,
                  const std::string& units = "mm") {
        const fs::path file = m_root / "lib" / (name + ".prt");
        kvtest::WriteFile(file, R"({"kvhostPart": 1, "units": ")" + units + R"(", "attributes": )" + attributes +
                                    R"(, "features": )" + kFeatures + R"(, "reusableObjects": )" + objects + "}");
        return file;
    }
    // The members the folder scan makes for a template part, shown by the view.
    std::vector<MemberViewFeatureObjectItem*> Items(const fs::path& file) {
        int count = 0;
        ZEV::OM::Object** made = nullptr;
        // The scan allocates the array and reports its length; for a file it cannot read as a part
        // the count is 0. Callers that take element [0] at once depend on the file giving at least
        // one member.
        KRUNAV_create_object_item(m_library, file.stem().c_str(), file.c_str(), "", KRUNAV_FILE_TYPE_REUSABLE_OBJECT,
                                  &count, &made);
        std::vector<MemberViewFeatureObjectItem*> items;
        for (int i = 0; i < count; ++i) {
            auto* item = static_cast<MemberViewFeatureObjectItem*>(made[i]);
            // The scan only makes the members. They still have to be put under the folder, given
            // the view and entered in its map before selection, menus and deletion can work on
            // them as in a real view.
            m_library->AddChild(item);
            item->SetMemberViewApp(m_view);
            m_view->AddToItemsMap(item);
            items.push_back(item);
        }
        // Only the array is freed. The members live on as children of the library folder.
        SM_free(made);
        return items;
    }
    // The new part also becomes the work part, so a second call moves the work part on; the
    // sub-item test uses this. The check is an EXPECT because a fatal assertion cannot be used in
    // a function that returns a value.
    tag_t Work(const std::string& name = "work") {
        std::string error;
        const tag_t work = as::NewPart(name, m_root.string(), &error);
        EXPECT_NE(work, NULL_TAG) << error;
        return work;
    }
    static void Drag(MemberViewItem* item, DragOutput* out) {
        out->answer = item->OnDragStart(MemberView_cell_t{item->Tag(), 0}, &out->count, &out->formats, &out->sizes,
                                        &out->data);
    }
    // Joins key, title and text of the last message, as in "KRUNAV_insert_not_placed | Insert |
    // ...". It gives an empty string when nothing was shown, so it can also serve as failure
    // output.
    static std::string LastShown() {
        const auto t = kvhost::user::Transcript();
        return t.empty() ? "" : t.back().key + " | " + t.back().title + " | " + t.back().text;
    }

    fs::path m_root;
    // The fixture does not delete the folder item or the view; it only owns the widget. The test
    // of refused drags simply makes new ones after a host reset.
    MemberViewItem* m_library = nullptr;
    MemberViewApp* m_view = nullptr;
    std::unique_ptr<MemberViewWidget> m_widget;
};

TEST_F(FeatureObjectTest, ReusePartKindFollowsTheFirstAttributeThatNamesOne) {
    struct Case {
        const char* attributes;
        int kind;
    };
    // Kind 0 means that no attribute named a kind. The second row shows that names and values are
    // matched without regard to case, and the first that REUSE_DRAG_DROP_TYPE gives 1 whatever its
    // text says.
    const Case cases[] = {
        {R"({"REUSE_DRAG_DROP_TYPE": {"type": "string", "value": "anything"}})", 1},
        {R"({"reuse_library_object_type": {"type": "string", "value": "reuse_face"}})", 1},
        {R"({"REUSE_LIBRARY_OBJECT_TYPE": {"type": "string", "value": "REUSE_BODY"}})", 1},
        {R"({"REUSE_LIBRARY_OBJECT_TYPE": {"type": "string", "value": "REUSE_IMPORT"}})", 1},
        {R"({"REUSE_LIBRARY_OBJECT_TYPE": {"type": "string", "value": "REUSE_OBJECT"}})", 1},
        {R"({"REUSE_LIBRARY_OBJECT_TYPE": {"type": "string", "value": "REUSE_POSITIONING_FEATURE"}})", 2},
        {R"({"REUSE_LIBRARY_OBJECT_TYPE": {"type": "string", "value": "FX_POCKET_BODY"}})", 3},
        {R"({"REUSE_LIBRARY_OBJECT_TYPE": {"type": "string", "value": "ZRL_POCKET_BODY"}})", 4},
        // The first attribute that names a kind stops the search.
        {R"({"REUSE_DRAG_DROP_TYPE": {"type": "string", "value": "x"},
             "REUSE_LIBRARY_OBJECT_TYPE": {"type": "string", "value": "FX_POCKET_BODY"}})", 1},
        // A value that names no kind lets the search go on.
        {R"({"REUSE_LIBRARY_OBJECT_TYPE": {"type": "string", "value": "REUSE_FEATURE"}})", 0},
        {R"({"REUSE_LIBRARY_OBJECT_TYPE": {"type": "string", "value": "REUSE_FEATURE"},
             "REUSE_DRAG_DROP_TYPE": {"type": "string", "value": "x"}})", 1},
        // Only text attributes count in a native part.
        {R"({"REUSE_DRAG_DROP_TYPE": {"type": "integer", "value": 1}})", 0},
        {R"({"FEATURE_OBJECT_TEMPLATE_PART": {"type": "string", "value": "YES"}})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // Every row overwrites the same kind.prt, so an answer remembered by path would be wrong
        // as soon as the next row expects another kind.
        EXPECT_EQ(KRUNAV_ask_reuse_part_kind(Part("kind", c.attributes).c_str(), true), c.kind);
    }
    // A missing file gives 0, the same answer as a part that names no kind, so the caller cannot
    // tell the two apart by the result.
    EXPECT_EQ(KRUNAV_ask_reuse_part_kind((m_root / "missing.prt").c_str(), true), 0);

    // Managed: the server's attributes, and the part's own only when the server has none.
    kvhost::settings::SetManagedMode(true);
    // The part's own attribute stands for kind 4. While the server has no attributes for it, that
    // 4 comes through; the later steps leave the file alone and change only the server's side.
    const fs::path own = Part("own", R"({"REUSE_LIBRARY_OBJECT_TYPE": {"type": "string", "value": "ZRL_POCKET_BODY"}})");
    kvhost::partattrs::SetDecodedName("@DX/100/A/prt/own", own.string());
    EXPECT_EQ(KRUNAV_ask_reuse_part_kind("@DX/100/A/prt/own", false), 4);
    // MATERIAL names no kind, but it means the server now has attributes. The answer drops from 4
    // to 0, because the part's own attributes are asked only when the server has none at all.
    kvhost::partattrs::SetServerAttributes(own.string(), {{"MATERIAL", "steel"}});
    const int reads = kvhost::partattrs::ReadCount();
    EXPECT_EQ(KRUNAV_ask_reuse_part_kind("@DX/100/A/prt/own", false), 0);
    // One more read is the server's alone. Two would mean that the lookup had gone on to the part
    // after the server's attributes named no kind.
    EXPECT_EQ(kvhost::partattrs::ReadCount(), reads + 1) << "the part's own attributes were read";
    // The server's value wins over the part's: the answer is 3 although the file still says kind
    // 4. Mixed case matches here too.
    kvhost::partattrs::SetServerAttributes(own.string(), {{"reuse_library_object_type", "Fx_Pocket_Body"}});
    EXPECT_EQ(KRUNAV_ask_reuse_part_kind("@DX/100/A/prt/own", false), 3);
}

TEST_F(FeatureObjectTest, ATemplatePartGivesOneMemberPerStoredObject) {
    fs::create_directories(m_root / "lib");
    kvtest::WriteFile(m_root / "lib" / "hole.bmp", "BM");
    const std::vector<MemberViewFeatureObjectItem*> items = Items(Part("machining"));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->GetDescriptiveName().str(), "Counterbored hole");
    EXPECT_EQ(items[1]->GetDescriptiveName().str(), "Slot pocket");
    EXPECT_EQ(items[0]->GetReusableObject()->GetObjectGroupName(), "g-hole");
    // The path is the part's, so members of one part share it; the object group is what tells them
    // apart.
    EXPECT_EQ(items[0]->GetPathId().str(), (m_root / "lib" / "machining.prt").string());
    EXPECT_STREQ(items[0]->GetPaletteTitle(), "Feature/Object Template");
    // The stored preview lies beside the part; a member without one shows the part.
    char* image = items[0]->GetPaletteImage(0);
    EXPECT_STREQ(image, (m_root / "lib" / "hole.bmp").c_str());
    // The palette image and the item text are handed out as allocated strings, and the caller has
    // to free each with SM_free.
    SM_free(image);
    image = items[1]->GetPaletteImage(0);
    EXPECT_STREQ(image, items[1]->GetPathId().c_str());
    SM_free(image);
    // The member's text is the object's name, translated when the core has a translation.
    kvhost::kruutils::SetTranslation("Slot pocket", "Nut");
    char* text = items[1]->AskItemText(nullptr);
    EXPECT_STREQ(text, "Nut");
    SM_free(text);
    // Selecting it shows its preview in the member view's preview area.
    items[0]->OnSelected(m_view, MemberView_cell_t{items[0]->Tag(), 0}, true);
    EXPECT_EQ(m_widget->PreviewImage(), (m_root / "lib" / "hole.bmp").string());
    // A stored object without a name takes the file's.
    EXPECT_EQ(Items(Part("unnamed", "{}", R"([{"group": "g", "name": ""}])"))[0]->GetDescriptiveName().str(), "unnamed");
    // A file that is no part gives no member.
    kvtest::WriteFile(m_root / "lib" / "broken.prt", "{");
    EXPECT_TRUE(Items(m_root / "lib" / "broken.prt").empty());
    // The record goes with its member.
    const tag_t record = items[0]->GetReusableObject()->Tag();
    // The tag was read before this, because the record can no longer be reached through the member
    // once that is gone. Looking up the tag then gives null, which shows that no record is left
    // behind.
    ZEV::OM::OM_delete_object(items[0]);
    EXPECT_EQ(ZEV::OM::TAG_ask_pointer_of_tag(record), nullptr);
}

TEST_F(FeatureObjectTest, AKindZeroDragCopiesTheObjectsAndLeavesTheSessionAsItWas) {
    const tag_t work = Work();
    const fs::path file = Part("machining");
    MemberViewFeatureObjectItem* hole = Items(file)[0];
    // The copy the drag makes is no copy of the user's: the drag-drop flag is on meanwhile.
    static bool flagAtCopy = false;
    // A lambda without captures turns into a plain function pointer, which is what the client
    // takes. It can therefore write only to a variable with static storage, hence the static flag.
    const PSCM_client_s client{2, [](int, void*) { flagAtCopy = ToolingUI_get_on_drag_drop_status(); }};
    // The mask 1u << 8 selects event 8, the one the drag is expected to send for its copy, so the
    // callback sees the flag at just that moment.
    PSCM_client_register(1u << 8, &client);

    DragOutput out;
    Drag(hole, &out);
    // Fatal, because the record is read right after it; the last message shown goes into the
    // output to say why a drag was refused.
    ASSERT_EQ(out.answer, KRUNAV_DDM_DROPTYPE_DRAG) << LastShown();
    ASSERT_NE(out.Record(), nullptr);
    EXPECT_STREQ(out.formats[0], "ReuseNavigatorDrag");
    // The size is that of the one data entry. A change to the record's layout that alters its size
    // shows up here.
    EXPECT_EQ(out.sizes[0], 25128);
    const KRUNAV_drag_data_s& r = *out.Record();
    EXPECT_EQ(r.type, 6);
    EXPECT_EQ(r.reuse_part_kind, 0);
    EXPECT_EQ(r.native_root, 1);
    EXPECT_EQ(KRUNAV_field_text(r.part_name), file.string());
    EXPECT_EQ(KRUNAV_field_text(r.lib_name), "Lib");
    EXPECT_EQ(r.preview, nullptr);

    std::vector<std::string> copied;
    for (const auto& c : kvhost::copybuffer::Contents()) copied.push_back(c.name);
    // Exactly the names the object lists, in the stored order. BLOCK(1) and the slot's features
    // stay out of the buffer.
    EXPECT_EQ(copied, (std::vector<std::string>{"HOLE(2)", "CHAMFER(3)"}));
    EXPECT_TRUE(flagAtCopy);
    EXPECT_FALSE(ToolingUI_get_on_drag_drop_status());
    // The drag has to load the template to copy from it, which may move the context. Both the work
    // part and the active root must be back, or the following drop would paste into the wrong
    // part.
    EXPECT_EQ(CONTEXT_ask_work_part(), work);
    EXPECT_EQ(ZEV::Part::Context::GetActiveRootPartTag(), work);
    // The lock goes up once and down once, in that order, and ends at level 1. The refused drags
    // expect the same level, so every way out of the drag has to lower what it raised.
    EXPECT_EQ(kvhost::abort::Calls(), (std::vector<std::string>{"lock up", "lock down"}));
    EXPECT_EQ(kvhost::abort::LockLevel(), 1);
    EXPECT_EQ(as::FindLoaded(file.string()), NULL_TAG) << "the drag loaded the part and closes it";
    EXPECT_EQ(m_view->GetDraggedItem(), hole);
    // The copy's event 8 falls between the two 2081 entries. An early return between them would
    // leave the switch on.
    EXPECT_EQ(kvhost::assyui::Notifications(), (std::vector<std::string>{"2081 on", "event 8", "2081 off"}));

    // The drop pastes them into the work part; undo takes them out.
    KRUNAV__remember_opened_part(file.c_str());
    // The event is sent by hand in place of a real drop. The pasted features are numbered by the
    // work part, not by the template: HOLE(2) and CHAMFER(3) become HOLE(1) and CHAMFER(2) in an
    // empty part.
    PSCM_notify_user_event(10);
    EXPECT_EQ(FeatureNames(work), (std::vector<std::string>{"HOLE(1)", "CHAMFER(2)"}));
    // One undo removes both features, so the whole paste lies under a single mark.
    UNDO_KV_undo_to_last_mark();
    EXPECT_TRUE(FeatureNames(work).empty());
}

TEST_F(FeatureObjectTest, RefusedDragsTellTheUserAndLowerTheAbortLock) {
    struct Case {
        const char* what;
        std::string shownText;   // "" when nothing is shown
    };
    const Case cases[] = {
        {"subset", "Objects cannot be inserted into a work part that is a subset."},
        {"application", "The application (Modeling) is required to insert the selected objects."},
        {"units", "Part has incompatible units for operation"},
        {"unreadable", ""},
        {"no objects", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh host, so that a subset flag, a switched application or a
        // loaded part does not reach the next one. The folder, view and widget that SetUp made
        // have to be made again for it.
        kvtest::ResetHostAndSystem();
        m_library = kvtest::FolderItem((m_root / "lib").c_str());
        m_library->AddStatusFlag(MemberViewItem::NativeItem);
        m_view = MemberViewAppFactory::Create(nullptr);
        m_widget.reset(kvhost::memberview::CreateWidget(m_view));
        // The files go as well, so the work part and t.prt of the case before are not in the way
        // of the new ones.
        fs::remove_all(m_root);
        const std::string what = c.what;
        const tag_t work = Work();
        // The other cases drag a "mm" template without a units message, so "inch" is the one thing
        // that makes this template differ from the work part.
        fs::path file = Part("t", "{}", kTwoObjects, what == "units" ? "inch" : "mm");
        // The part can be read and gives a member, but NONE(9) matches no feature in it, so there
        // is nothing to copy. The drag is refused without a message.
        if (what == "no objects") file = Part("t", "{}", R"j([{"group": "g", "name": "Gone", "objects": ["NONE(9)"]}])j");
        MemberViewFeatureObjectItem* item = Items(file)[0];
        if (what == "subset") as::SetSubset(work, true);
        if (what == "application") {
            ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_SIMULATION"));
        }
        // The file is spoilt only now, after Items() made the member, since a file that is no part
        // gives none. The number in place of a unit name makes the load during the drag fail.
        if (what == "unreadable") kvtest::WriteFile(file, R"({"kvhostPart": 1, "units": 5})");
        // Drops whatever the set-up may have shown, so the messages counted below come from the
        // drag alone.
        kvhost::user::ClearTranscript();

        DragOutput out;
        Drag(item, &out);
        EXPECT_EQ(out.answer, DDM_droptype_none);
        EXPECT_EQ(out.count, 0);
        EXPECT_EQ(kvhost::abort::LockLevel(), 1);
        EXPECT_EQ(as::FindLoaded(file.string()), NULL_TAG) << "a refused drag leaves no part it loaded";
        const auto shown = kvhost::user::Transcript();
        // The two silent cases must show nothing at all; the unreadable part is reported in the
        // log instead, as checked further down.
        if (c.shownText.empty()) {
            EXPECT_TRUE(shown.empty()) << LastShown();
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, c.shownText);
        }
        if (what == "subset") {
            EXPECT_EQ(shown.at(0).title, "Message");
        }
        if (what == "application") {
            // This is the name that the message puts in its brackets: "The application (Modeling)
            // is required ...".
            EXPECT_EQ(item->GetReusableObject()->GetApplicationName(), "Modeling");
        }
        if (what == "unreadable") {
            ASSERT_FALSE(kvhost::log::Severes().empty());
            EXPECT_EQ(kvhost::log::Severes().back().File(), "ToolingUI_MemberViewFeatureObjectItem");
        }
    }
}

TEST_F(FeatureObjectTest, InsertIntoASubsetIsRefusedWithItsMessage) {
    const tag_t work = Work();
    as::SetSubset(work, true);
    // With the library loaded, the refusal can only come from the subset. The template is of kind
    // 1, which the library would place, so the empty list of placements shows that it was never
    // asked.
    kvhost::designlib::Load();
    MemberViewFeatureObjectItem* item = Items(Part("t", R"({"REUSE_DRAG_DROP_TYPE": {"type": "string", "value": "1"}})"))[0];
    item->OnMenuCommand(m_view, MemberView_cell_t{item->Tag(), 0}, KRUNAV_CMD_INSERT, nullptr);
    ASSERT_EQ(kvhost::user::Transcript().size(), 1u);
    EXPECT_EQ(LastShown(), "UI_information_dialog | Message | Objects cannot be inserted into a work part that is a subset.");
    EXPECT_TRUE(FeatureNames(work).empty());
    EXPECT_TRUE(kvhost::designlib::Placements().empty());
}

TEST_F(FeatureObjectTest, ReusePartsArePlacedByTheDesignLibraryAndNotWithoutIt) {
    const tag_t work = Work();
    const fs::path file = Part("pocket", R"j({"REUSE_LIBRARY_OBJECT_TYPE": {"type": "string", "value": "REUSE_OBJECT"}})j",
                               R"j([{"group": "g", "name": "Pocket", "objects": ["SKETCH(4)", "POCKET(5)"]}])j");
    MemberViewFeatureObjectItem* item = Items(file)[0];
    const MemberView_cell_t cell{item->Tag(), 0};

    // Without the library nothing is placed, and the user is told so.
    item->OnMenuCommand(m_view, cell, KRUNAV_CMD_INSERT, nullptr);
    EXPECT_TRUE(FeatureNames(work).empty());
    EXPECT_EQ(LastShown(), "KRUNAV_insert_not_placed | Insert | The reusable object cannot be placed: the design library "
                           "is not loaded");
    // A reuse part can be dragged without the library, as the drag only passes its kind on in the
    // record. The refusal comes at the drop, which returns false and tells the user.
    DragOutput refused;
    Drag(item, &refused);
    ASSERT_NE(refused.Record(), nullptr);
    EXPECT_EQ(refused.Record()->reuse_part_kind, 1);
    const double at[3] = {1, 2, 3};
    EXPECT_FALSE(KRUPAL_pal_item_drop_entry(refused.Record(), NULL_TAG, at, work));
    EXPECT_EQ(kvhost::user::Transcript().back().key, "KRUNAV_drop_not_handled");

    // Insert hands the library the work part at the origin; a drop the target and point.
    kvhost::designlib::Load();
    item->OnMenuCommand(m_view, cell, KRUNAV_CMD_INSERT, nullptr);
    EXPECT_EQ(FeatureNames(work), (std::vector<std::string>{"SKETCH(1)", "POCKET(2)"}));
    DragOutput dragged;
    Drag(item, &dragged);
    // The 77 is just a recognisable target tag; the test checks that it reaches the library
    // unchanged as the occurrence.
    ASSERT_TRUE(KRUPAL_pal_item_drop_entry(dragged.Record(), 77, at, work));
    const auto placements = kvhost::designlib::Placements();
    // Two, not four: the insert and the drop tried before the library was loaded left no
    // placement. The first entry is Insert, not interactive and at the origin; the second is the
    // drop, interactive and at the given point.
    ASSERT_EQ(placements.size(), 2u);
    EXPECT_EQ(placements[0].part, work);
    EXPECT_FALSE(placements[0].interactive);
    EXPECT_EQ(placements[0].position, (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(placements[1].occurrence, 77u);
    EXPECT_TRUE(placements[1].interactive);
    EXPECT_EQ(placements[1].position, (std::array<double, 3>{1, 2, 3}));
    EXPECT_EQ(placements[1].partFile, file.string());
    // Two features from Insert and two from the drop make four. The undo below takes back only the
    // drop's two.
    EXPECT_EQ(FeatureNames(work).size(), 4u);
    // The library's placing is its own undo step.
    UNDO_KV_undo_to_last_mark();
    EXPECT_EQ(FeatureNames(work).size(), 2u);
}

TEST_F(FeatureObjectTest, InsertOfAKindZeroTemplatePastesItsObjectsAndADoubleClickInserts) {
    const tag_t work = Work();
    const fs::path file = Part("machining");
    // The second member, so the paste must bring SKETCH(4) and POCKET(5) and not the first
    // object's features. The design library is not loaded here, which shows that a kind 0 template
    // does not need it.
    MemberViewFeatureObjectItem* slot = Items(file)[1];
    // A double click inserts while a part is displayed.
    slot->OnDefaultAction(m_view, MemberView_cell_t{slot->Tag(), 0});
    EXPECT_EQ(FeatureNames(work), (std::vector<std::string>{"SKETCH(1)", "POCKET(2)"}));
    EXPECT_EQ(as::FindLoaded(file.string()), NULL_TAG);
    EXPECT_EQ(kvhost::abort::LockLevel(), 1);
    UNDO_KV_undo_to_last_mark();
    EXPECT_TRUE(FeatureNames(work).empty());
}

TEST_F(FeatureObjectTest, DeleteTakesOneObjectOutAndThePartGoesWithTheLast) {
    const fs::path file = Part("machining");
    std::vector<MemberViewFeatureObjectItem*> items = Items(file);
    // A rename undo could take back, until the deletion clears the history: it stays.
    kvhost::user::QueueAnswer("ZEV::ToolingUI::UicompCopyPaste", "Spot face");
    items[1]->OnMenuCommand(m_view, MemberView_cell_t{items[1]->Tag(), 0}, KRUNAV_CMD_RENAME_ITEM, nullptr);
    // The rename left one undo mark. Without this check the count of 0 after the deletion would
    // prove nothing.
    ASSERT_EQ(kvhost::om::MarkCount(), 1);
    kvhost::user::ClearTranscript();
    kvhost::user::QueueAnswer("FeatureObjectDeleteItem", "yes");
    items[0]->OnMenuCommand(m_view, MemberView_cell_t{items[0]->Tag(), 0}, KRUNAV_CMD_DELETE_ITEM, nullptr);
    // The question names the part file, although only one of its two objects is about to go.
    EXPECT_EQ(kvhost::user::Transcript().at(0).text, "Are you sure you want to delete 'machining'?'");
    EXPECT_EQ(Groups(file), std::vector<std::string>{"g-slot"});
    EXPECT_EQ(kvhost::om::MarkCount(), 0);
    // With no mark left the undo reports 1 and takes nothing back. The name read from the file
    // below is still the new one.
    EXPECT_EQ(UNDO_KV_undo_to_last_mark(), 1);
    std::vector<ZEV::Tooling::ReusableObject> stored;
    ASSERT_TRUE(KRU_read_reusable_objects_info(file.c_str(), &stored));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].GetDescriptiveName().str(), "Spot face");
    EXPECT_EQ(m_view->GetNumMemberItem(), 1);
    // An answer other than yes deletes nothing.
    items[1]->OnMenuCommand(m_view, MemberView_cell_t{items[1]->Tag(), 0}, KRUNAV_CMD_DELETE_ITEM, nullptr);
    // No answer was queued for the second question, and that counts as anything but yes.
    EXPECT_TRUE(fs::exists(file));
    kvhost::user::QueueAnswer("FeatureObjectDeleteItem", "yes");
    items[1]->OnMenuCommand(m_view, MemberView_cell_t{items[1]->Tag(), 0}, KRUNAV_CMD_DELETE_ITEM, nullptr);
    // The second object was the last one, so the file itself goes instead of staying with an empty
    // list.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(m_view->GetNumMemberItem(), 0);
}

TEST_F(FeatureObjectTest, APartThatStillHoldsObjectsIsNeverDeleted) {
    // The member's object is not (or no longer) in the part, or the list cannot be written.
    for (bool failWrite : {false, true}) {
        SCOPED_TRACE(failWrite ? "write fails" : "object not stored");
        // A part with a single object is the risky case: taking one from one leaves none, and a
        // part without objects is deleted. The file may go only if the member's own object was
        // found and taken out.
        const fs::path file = Part("machining", "{}", R"j([{"group": "g-hole", "name": "Counterbored hole"}])j");
        MemberViewFeatureObjectItem* item = Items(file)[0];
        // In the first case the file is replaced after the member was made, so its group "g-hole"
        // matches nothing in the part. In the second the object is there, but saving the shortened
        // list fails.
        if (failWrite) kvhost::reusable::FailNextWrite();
        else Part("machining", "{}", R"j([{"group": "other", "name": "Other"}])j");
        // Read after the replacement above, so the comparison covers only what the deletion does.
        const std::string before = kvtest::ReadFile(file);
        kvhost::user::QueueAnswer("FeatureObjectDeleteItem", "yes");
        KRUNAV_delete_feature_object_items({item}, m_view);
        EXPECT_TRUE(fs::exists(file));
        EXPECT_EQ(kvtest::ReadFile(file), before);
    }
}

TEST_F(FeatureObjectTest, DeletingSeveralAsksOnceAndSkipsThoseWithoutWriteAccess) {
    std::vector<MemberViewItem*> items;
    // Each part stores a single object, so deleting its member should remove the whole file. That
    // makes the outcome visible by file alone.
    for (const char* name : {"a", "b", "c"}) items.push_back(Items(Part(name, "{}", R"j([{"group": "g", "name": "X"}])j"))[0]);
    kvhost::cfi::DenyWriteAccess((m_root / "lib" / "b.prt").string());
    kvhost::user::QueueAnswer("FeatureObjectDeleteItems", "yes");
    KRUNAV_delete_feature_object_items(items, m_view);
    const auto shown = kvhost::user::Transcript();
    // One question for all three and one refusal for "b". The refusal does not end the run: "c"
    // comes after it and is still deleted.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Are you sure you want to delete these items?\n");
    EXPECT_EQ(shown[0].title, "Confirm File Delete");
    EXPECT_EQ(shown[1].key, "FeatureObjectDeleteItem");
    EXPECT_EQ(shown[1].text, "No access to item 'b'");
    EXPECT_FALSE(fs::exists(m_root / "lib" / "a.prt"));
    EXPECT_TRUE(fs::exists(m_root / "lib" / "b.prt"));
    EXPECT_FALSE(fs::exists(m_root / "lib" / "c.prt"));
    // A single member without write access is not deleted either.
    MemberViewItem* b = items[1];
    // With a yes waiting, only the missing write access can be what keeps the file.
    kvhost::user::QueueAnswer("FeatureObjectDeleteItem", "yes");
    KRUNAV_delete_feature_object_items({b}, m_view);
    EXPECT_TRUE(fs::exists(m_root / "lib" / "b.prt"));
    EXPECT_EQ(kvhost::user::Transcript().back().text, "No access to item 'b'");
}

TEST_F(FeatureObjectTest, RenameWritesThePartAndTheMemberAndACancelChangesNothing) {
    const fs::path file = Part("machining");
    MemberViewFeatureObjectItem* hole = Items(file)[0];
    const MemberView_cell_t cell{hole->Tag(), 0};
    hole->OnMenuCommand(m_view, cell, KRUNAV_CMD_RENAME_ITEM, nullptr);   // unanswered: cancelled
    EXPECT_EQ(hole->GetDescriptiveName().str(), "Counterbored hole");
    EXPECT_NE(kvtest::ReadFile(file).find("Counterbored hole"), std::string::npos);

    kvhost::user::QueueAnswer("ZEV::ToolingUI::UicompCopyPaste", "Spot face");
    hole->OnMenuCommand(m_view, cell, KRUNAV_CMD_RENAME_ITEM, nullptr);
    EXPECT_EQ(hole->GetDescriptiveName().str(), "Spot face");
    // The name is held in the member, in its record and in the part file. A rename has to change
    // all three, or the view and the file would disagree after the next scan.
    EXPECT_EQ(hole->GetReusableObject()->GetDescriptiveName().str(), "Spot face");
    std::vector<ZEV::Tooling::ReusableObject> stored;
    ASSERT_TRUE(KRU_read_reusable_objects_info(file.c_str(), &stored));
    EXPECT_EQ(stored[0].GetDescriptiveName().str(), "Spot face");
    // Only the entry of the renamed object changes; its neighbour keeps its name, and the entry
    // itself keeps its object names.
    EXPECT_EQ(stored[1].GetDescriptiveName().str(), "Slot pocket");
    EXPECT_EQ(stored[0].GetObjectNames(), (std::vector<std::string>{"HOLE(2)", "CHAMFER(3)"}));
    EXPECT_EQ(as::FindLoaded(file.string()), NULL_TAG) << "the part was not loaded before";
    // The renamed member is left as the one selected item of the view.
    EXPECT_EQ(m_widget->SelectedItems(), std::vector<tag_t>{hole->Tag()});
    // Undo puts the old name back in the member, its record and the part file.
    UNDO_KV_undo_to_last_mark();
    EXPECT_EQ(hole->GetDescriptiveName().str(), "Counterbored hole");
    EXPECT_EQ(hole->GetReusableObject()->GetDescriptiveName().str(), "Counterbored hole");
    // The vector still holds the two entries of the first read. The checks by index depend on the
    // read replacing them; if it added to them, [0] would still be "Spot face".
    ASSERT_TRUE(KRU_read_reusable_objects_info(file.c_str(), &stored));
    EXPECT_EQ(stored[0].GetDescriptiveName().str(), "Counterbored hole");
    EXPECT_EQ(stored[1].GetDescriptiveName().str(), "Slot pocket");
}

TEST_F(FeatureObjectTest, MenusOfferWhatTheMemberAllows) {
    const fs::path file = Part("machining");
    MemberViewFeatureObjectItem* item = Items(file)[0];
    // Gathers the ids of the available entries and frees the menu, so a menu passed in must not be
    // used again. A null menu gives an empty list, which is why the checks for "no menu" further
    // down compare the pointer instead.
    auto shown = [&](TL_menu_entry_s* menu) {
        std::vector<int> ids;
        for (int i = 0; menu && menu[i].kind != TL_MENU_END; ++i)
            if (!(menu[i].state & TL_MENU_STATE_UNAVAILABLE)) ids.push_back(menu[i].id);
        m_view->FreeMenu(menu);
        return ids;
    };
    const MemberView_cell_t cell{item->Tag(), 0};
    EXPECT_EQ(shown(item->GetContextMenu(m_view, cell, {})),
              (std::vector<int>{56332, 56331, 56360, 56361, 56400, 56401, 56424}));
    kvhost::cfi::DenyWriteAccess(file.string());
    // Without write access 56360, 56400 and 56401 drop out of the full list; the other four stay.
    EXPECT_EQ(shown(item->GetContextMenu(m_view, cell, {})), (std::vector<int>{56332, 56331, 56361, 56424}));
    fs::remove(file);
    // With the file gone no entry is available. The menu for several objects still offers its
    // entries, so it does not depend on this member's file.
    EXPECT_TRUE(shown(item->GetContextMenu(m_view, cell, {})).empty());
    EXPECT_EQ(shown(item->GetMultiObjectContextMenu()), (std::vector<int>{56360, 56361, 56400, 56424}));
    // While a global dialog is open no menu is built at all, for one member or for several.
    kvhost::working::SetGlobalDialogOpen(true);
    EXPECT_EQ(item->GetContextMenu(m_view, cell, {}), nullptr);
    EXPECT_EQ(item->GetMultiObjectContextMenu(), nullptr);
}

// Each member of a template part offers its part's companion page as its
// information, and the command opens the shared information dialog on it.
TEST_F(FeatureObjectTest, InformationOpensTheDialogOnThePartsCompanionPage) {
    const fs::path file = Part("machining");
    const std::vector<MemberViewFeatureObjectItem*> items = Items(file);
    ASSERT_EQ(2u, items.size());
    const MemberView_cell_t first{items[0]->Tag(), 0};
    items[0]->OnSelected(m_view, first, true);
    EXPECT_TRUE(items[0]->GetInformationData().IsEmpty());   // no page: nothing to offer

    // The page is found by the part's stem in the same folder: machining.prt goes with
    // machining.html.
    const fs::path page = m_root / "lib" / "machining.html";
    kvtest::WriteFile(page, "<p>machining</p>");
    for (MemberViewFeatureObjectItem* item : items) {
        SCOPED_TRACE(item->GetDescriptiveName().str());
        const MemberView_cell_t cell{item->Tag(), 0};
        // The member is selected again now that the page exists. The first member had no
        // information data after its earlier selection and must have it after this one.
        item->OnSelected(m_view, cell, true);
        ASSERT_EQ(page.string(), item->GetInformationData().str());
        TL_menu_entry_s* menu = item->GetContextMenu(m_view, cell, {});
        bool offered = false;
        for (int i = 0; menu && menu[i].kind != TL_MENU_END; ++i)
            if (menu[i].id == KRUNAV_CMD_INFORMATION && !(menu[i].state & TL_MENU_STATE_UNAVAILABLE)) offered = true;
        m_view->FreeMenu(menu);
        EXPECT_TRUE(offered);
        // The dialog is shared, so the second member would find it open from the first. Hiding it
        // makes IsShown() prove that this command opened it.
        ToolingUI_ShowHideInformationDialog(false, nullptr);
        item->OnMenuCommand(m_view, cell, KRUNAV_CMD_INFORMATION, nullptr);
        ZEV::ToolingUI::InformationViewDialog* dialog = kvhost::infodialog::Dialog();
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->IsShown());
        EXPECT_EQ(std::vector<ZEV::UString>{ZEV::UString(page.string())}, dialog->Lines());
        EXPECT_TRUE(dialog->Flag());
    }
}

// A rename the part file holds no entry for, or whose part file is gone, renames
// nothing: -1, the file as it was, and the log says why.
TEST_F(FeatureObjectTest, RenameOfAnObjectThePartDoesNotStoreIsNoRename) {
    const fs::path file = Part("machining");
    const std::string before = kvtest::ReadFile(file);
    ZEV::Tooling::ReusableObject stray;
    // The name equals that of a stored object and only the group differs. The rename must look its
    // entry up by group, or it would change the wrong object here.
    stray.SetDescriptiveName(ZEV::UString("Counterbored hole"));
    stray.SetObjectGroupName("g-none");
    stray.SetContainerFile(file.string());
    ZEV::Tooling::ReusableObject orphan = stray;
    orphan.SetContainerFile((m_root / "lib" / "gone.prt").string());
    for (ZEV::Tooling::ReusableObject* object : {&stray, &orphan}) {
        SCOPED_TRACE(object->GetContainerFile());
        // Empties the log, so the lines taken after the call are the ones this rename wrote.
        kvhost::log::TakeNewLines();
        // With an answer ready, the -1 cannot come from a cancelled question.
        kvhost::user::QueueAnswer("ZEV::ToolingUI::UicompCopyPaste", "Spot face");
        EXPECT_EQ(-1, KRUNAV_rename_reusable_object(object, true, KRUNAV_FILE_TYPE_REUSABLE_OBJECT));
        EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("no reusable object \"g-none\""));
        EXPECT_EQ(before, kvtest::ReadFile(file));
        // A failed rename may leave the answer unused, and it would then answer the next question
        // for the same key.
        kvhost::user::DropAnswers("ZEV::ToolingUI::UicompCopyPaste");
    }
    // The failed rename must not create the missing part file either.
    EXPECT_FALSE(fs::exists(m_root / "lib" / "gone.prt"));
    EXPECT_EQ(-1, KRUNAV_rename_reusable_object(nullptr, true, KRUNAV_FILE_TYPE_REUSABLE_OBJECT));
}

TEST_F(FeatureObjectTest, PasteCopiesThePartAndItsCompanionsUnlessTheUserKeepsTheTarget) {
    const fs::path file = Part("machining");
    kvtest::WriteFile(m_root / "lib" / "machining.html", "<p/>");
    MemberViewFeatureObjectItem* item = Items(file)[0];
    MemberViewItem* target = kvtest::FolderItem((m_root / "other").c_str());
    fs::create_directories(m_root / "other");
    // The last argument is 0 for a copy and 1 for a cut.
    EXPECT_EQ(item->OnPaste(item, target, 0), 0);
    EXPECT_EQ(kvtest::ReadFile(m_root / "other" / "machining.prt"), kvtest::ReadFile(file));
    EXPECT_TRUE(fs::exists(m_root / "other" / "machining.html"));
    // The target holds it now: replacing is asked, and refused keeps it.
    kvtest::WriteFile(m_root / "other" / "machining.prt", "kept");
    // No answer is queued for the question about replacing, which counts as a refusal: the paste
    // returns -1 and the target keeps its "kept".
    EXPECT_EQ(item->OnPaste(item, target, 0), -1);
    EXPECT_EQ(kvtest::ReadFile(m_root / "other" / "machining.prt"), "kept");
    EXPECT_EQ(kvhost::user::Transcript().back().title, "Confirm File Replace");
    // A cut moves it with its companions; its member leaves the folder.
    fs::remove(m_root / "other" / "machining.prt");
    // The target is emptied so that the cut does not run into the unanswered question about
    // replacing again.
    fs::remove(m_root / "other" / "machining.html");
    // Taken before the cut, since the member is deleted with it and its pointer must not be used
    // afterwards.
    const tag_t itemTag = item->Tag();
    EXPECT_EQ(item->OnPaste(item, target, 1), 0);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(m_root / "lib" / "machining.html"));
    EXPECT_EQ(ZEV::OM::TAG_ask_pointer_of_tag(itemTag), nullptr);
}

TEST_F(FeatureObjectTest, ASubItemDragsTheCopiedObjectsOfItsPart) {
    const tag_t work = Work();
    const fs::path file = Part("source", R"j({"REUSE_DRAG_DROP_TYPE": {"type": "string", "value": "1"}})j",
                               R"j([{"group": "g", "name": "Pocket", "objects": ["POCKET(5)"]}])j");
    // The template names kind 1, and the library has to be loaded for such a part to be placed.
    kvhost::designlib::Load();
    KRUNAV_paste_reusable_object_to_part(nullptr, work, NULL_TAG, nullptr, file.c_str(), false);   // records "Pocket"
    ASSERT_EQ(FeatureNames(work), std::vector<std::string>{"POCKET(1)"});
    ASSERT_EQ(ToolingUI_ask_copied_objects_from_part(work).size(), 1u);

    MemberViewFeatureObjectSubItem* sub = MemberViewFeatureObjectSubItemFactory::Create(NULL_TAG);
    // The record holds only the name. The sub item finds its objects by matching "Pocket" with
    // what the paste recorded in the owning part, so without an owning part it finds none.
    ZEV::Tooling::ReusableObject named;
    named.SetDescriptiveName(ZEV::UString("Pocket"));
    sub->SetReusableObject(ZEV::Tooling::ReusableObjectOM::Create(named));
    std::vector<tag_t> objects;
    sub->GetObjects(objects);
    EXPECT_TRUE(objects.empty()) << "no owning part";
    // This makes another part the work part, so the copied objects do not lie in it. The drag has
    // to reach into their own part and come back, as the check of the work part at the end shows.
    const tag_t other = Work("other");
    sub->SetOwningPart(work);
    sub->GetObjects(objects);
    ASSERT_EQ(objects.size(), 1u);

    // Clears the selection, so what is selected after the drag is what the drag selected.
    kvhost::selection::Reset();
    DragOutput out;
    Drag(sub, &out);
    ASSERT_EQ(out.answer, KRUNAV_DDM_DROPTYPE_DRAG);
    EXPECT_EQ(out.Record()->type, 6);
    // The objects come from a part of the session, not from a library file, so the record names
    // none. The copied feature has the name it got there, POCKET(1), not the template's POCKET(5).
    EXPECT_EQ(KRUNAV_field_text(out.Record()->part_name), "");
    EXPECT_EQ(kvhost::copybuffer::Contents().at(0).name, "POCKET(1)");
    EXPECT_EQ(kvhost::selection::SelectedObjects(), objects);
    EXPECT_EQ(CONTEXT_ask_work_part(), other);
    EXPECT_FALSE(ToolingUI_get_on_drag_drop_status());
}

}  // namespace

namespace {

TEST_F(FeatureObjectTest, HelpersNameLoadAndUnloadLibraryParts) {
    const fs::path file = Part("machining");
    EXPECT_EQ(KRUNAV_ask_part_name_from_path(file.c_str(), true).str(), "machining");
    EXPECT_EQ(KRUNAV_ask_part_name_from_path("", true).str(), "");
    EXPECT_FALSE(KRUNAV_is_part_loaded(file.c_str(), true));
    // Asking for the part by file name also loads it: the check before says not loaded, the one
    // after says loaded.
    const tag_t part = KRU_ask_part_of_filename(file.c_str());
    EXPECT_TRUE(KRUNAV_is_part_loaded(file.c_str(), true));
    // The unload goes through the journalled tooling session, so the journal sees it.
    KRUNAV_unload_2D_section_part(part, 0, 1);
    EXPECT_FALSE(KRUNAV_is_part_loaded(file.c_str(), true));
    EXPECT_EQ(kvhost::unjournalled::JournalSteps(),
              std::vector<std::string>{"ToolingSession.UnloadPart " + file.string() + " 0 1"});

    kvhost::settings::SetManagedMode(true);
    // The managed name is decoded to "4711/B", and the part name is what stands before the slash.
    // A native path keeps giving its stem even in managed mode, because the flag in the call
    // decides.
    kvhost::partattrs::SetDecodedName("@DX/4711/B/prt/machining", "4711/B");
    EXPECT_EQ(KRUNAV_ask_part_name_from_path("@DX/4711/B/prt/machining", false).str(), "4711");
    EXPECT_EQ(KRUNAV_ask_part_name_from_path(file.c_str(), true).str(), "machining");
    kvhost::settings::SetManagedMode(false);

    // A record's copy takes its objects along and leaves the record without them.
    MemberViewFeatureObjectItem* hole = Items(file)[0];
    ZEV::Tooling::ReusableObjectOM* record = hole->GetReusableObject();
    // The record stores only feature names. With the loaded part set, the copy can find the two
    // objects HOLE(2) and CHAMFER(3) in it.
    record->SetPart(KRU_ask_part_of_filename(file.c_str()));
    const std::unique_ptr<ZEV::Tooling::ReusableObject> copy = KRUNAV_create_reusable_object_from_om(record);
    EXPECT_EQ(copy->GetObjects().size(), 2u);
    EXPECT_EQ(copy->GetObjectGroupName(), "g-hole");
    EXPECT_EQ(copy->GetContainerFile(), file.string());
    std::vector<tag_t> left;
    record->GetObjects(&left);
    // The objects have been handed over, so code that still needs them after the copy has to take
    // them from the copy.
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(KRUNAV_create_reusable_object_from_om(nullptr), nullptr);
}

}  // namespace
