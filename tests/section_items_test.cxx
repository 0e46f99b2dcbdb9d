// 2D-section and beam-section template members: the members a section part makes,
// the 2D drag start that copies the section's feature for the sketch paste (and
// the parts it leaves alone or closes again), the 2D menu's precedence and Insert,
// and the beam section's simulation-only menu, drag and Insert with and without
// the simulation section interface.
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "libraries/folder/ToolingUI_MemberView2DSectionObjectItem.hxx"
#include "libraries/folder/ToolingUI_MemberViewBeamSectionObjectItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_types.hxx"
#include "support/files.hxx"
#include "support/items.hxx"
#include "support/reset.hxx"

#include <kvhost/core/session.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/assyui.hxx>
#include <kvhost/model/copybuffer.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/model/partops.hxx>
#include <kvhost/model/partsecurity.hxx>
#include <kvhost/model/scene.hxx>
#include <kvhost/model/sections.hxx>
#include <kvhost/model/sketch.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/reuse/designlib.hxx>
#include <kvhost/ui/memberview.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/selection.hxx>
#include <kvhost/ui/working.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace as = kvhost::assembly;
namespace sc = kvhost::scene;
using namespace ZEV::ToolingUI;

namespace {

// Owns what one drag start hands back and frees it at the end of the scope. Tests also destroy it
// after a refused drag, so the freeing call must accept the initial zero count and null arrays.
// The record it gives out must not be used after it is gone.
struct DragOutput {
    int count = 0;
    char** formats = nullptr;
    int* sizes = nullptr;
    void** data = nullptr;
    DDM_droptype_t answer = DDM_droptype_none;
    // Null unless exactly one format was delivered, so a test that checks the pointer also checks
    // the count.
    KRUNAV_drag_data_s* Record() const { return count == 1 ? static_cast<KRUNAV_drag_data_s*>(data[0]) : nullptr; }
    ~DragOutput() { KRUNAV__free_drag_output(count, formats, sizes, data); }
};

// Collects ids in menu order up to the end row, so comparisons with it also test the order. A null
// menu gives an empty list. Rows that are not items are skipped, and so are items whose state has
// bit 64 set: a state of 65 is left out, a state of 1 kept.
std::vector<int> MenuIds(TL_menu_entry_s* menu) {
    std::vector<int> ids;
    for (TL_menu_entry_s* row = menu; row && row->kind != TL_MENU_END; ++row)
        if (row->kind == TL_MENU_ITEM && !(row->state & 64)) ids.push_back(row->id);
    return ids;
}

// Owns the rows of one context menu and frees them at the end of its life, also when the menu is
// null. Ids returns a copy that may outlive it.
struct Menu {
    TL_menu_entry_s* rows;
    explicit Menu(TL_menu_entry_s* m) : rows(m) {}
    ~Menu() { KRUNAV_free_menu(rows); }
    std::vector<int> Ids() const { return MenuIds(rows); }
};

// Gives each test a scratch library folder with real part files, a library item that parents the
// section items, and a view with its widget. Tests write a part, make its item, open a work part
// and then drag or send a menu command.
class SectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        m_root = kvtest::MakeScratchDir("sections");
        ASSERT_FALSE(m_root.empty());
        m_library = kvtest::FolderItem((m_root / "lib").c_str());
        // The drag tests look for this name in the record's lib_name, and for native_root 1 with
        // the flag set below.
        m_library->SetDescriptiveName(ZEV::UString("Lib"));
        m_library->AddStatusFlag(MemberViewItem::NativeItem);
        m_view = MemberViewAppFactory::Create(nullptr);
        m_widget.reset(kvhost::memberview::CreateWidget(m_view));
    }
    void TearDown() override {
        // The widget goes while the view and the host state it was made with still stand; only
        // then is the host reset.
        m_widget.reset();
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_root);
    }
    // A section part of one reusable object over its sketch feature; objects names
    // what the object is made of.
    fs::path Part(const std::string& name, const std::string& objects = R"j(["SKETCH(1)"])j",
                  const std::string& attributes = "{}") {
        const fs::path file = m_root / "lib" / (name + ".prt");
        // The strings with the j delimiter contain text such as SKETCH(1)", where the bracket and
        // quote would end a raw string without one. The objects and attributes arguments go in as
        // raw JSON, so a caller has to pass valid JSON, not plain names. The part has one reusable
        // object, of the structure design application that the beam tests depend on.
        kvtest::WriteFile(file, R"({"kvhostPart": 1, "units": "mm", "attributes": )" + attributes +
                                    R"j(, "features": [{"name": "SKETCH(1)", "type": "SKETCH"}],)j"
                                    R"j( "reusableObjects": [{"group": "g", "name": "Slot", "applicationId": 68,)j"
                                    R"j( "application": "KV_APP_STRUCTURE_DESIGN", "objects": )j" +
                                    objects + "}]}");
        return file;
    }
    template <class Item>
    Item* Make(const fs::path& file, int type) {
        int count = 0;
        ZEV::OM::Object** made = nullptr;
        KRUNAV_create_object_item(m_library, file.stem().c_str(), file.c_str(), "", type, &count, &made);
        // The count is tested before the first element is read. No item, several items or one of
        // another class all give null, so a test that needs the item has to check for it.
        Item* item = count == 1 && ZEV::OM::IsOfClass<Item>(made[0]) ? static_cast<Item*>(made[0]) : nullptr;
        // Frees only the array; the item's pointer was read out of it before and stays in use.
        SM_free(made);
        if (item) {
            // The item needs its parent and its view before it is dragged or asked for a menu, so
            // both are set here and not in the tests.
            m_library->AddChild(item);
            item->SetMemberViewApp(m_view);
            m_view->AddToItemsMap(item);
        }
        return item;
    }
    // The file type must fit the class asked for. With another type the class check in Make fails
    // and the answer is null.
    MemberView2DSectionObjectItem* Section(const fs::path& file) {
        return Make<MemberView2DSectionObjectItem>(file, KRUNAV_FILE_TYPE_2D_SECTION);
    }
    MemberViewBeamSectionObjectItem* Beam(const fs::path& file) {
        return Make<MemberViewBeamSectionObjectItem>(file, KRUNAV_FILE_TYPE_BEAM_SECTION);
    }
    tag_t Work(const std::string& attributes = "{}") {
        // Keeps the names apart when one test opens several work parts: work1.prt, work2.prt and
        // so on. It counts on across the tests of the process.
        static int serial = 0;
        const fs::path file = m_root / ("work" + std::to_string(++serial) + ".prt");
        kvtest::WriteFile(file, R"({"kvhostPart": 1, "units": "mm", "attributes": )" + attributes +
                                    R"j(, "sketches": [{"name": "S1"}]})j");
        std::string error;
        const tag_t work = as::OpenPart(file.string(), &error);
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
        // function that returns one. After a failure the caller goes on with NULL_TAG.
        EXPECT_NE(work, NULL_TAG) << error;
        return work;
    }
    // Needs a fresh output each time: a second drag into the same one would overwrite pointers
    // that its destructor has to free.
    static void Drag(MemberViewItem* item, DragOutput* out) {
        out->answer = item->OnDragStart(MemberView_cell_t{}, &out->count, &out->formats, &out->sizes, &out->data);
    }
    // Lists the names in the part's own order. A part that is not loaded gives an empty list, the
    // same as one without features.
    static std::vector<std::string> Features(tag_t part) {
        std::vector<std::string> out;
        if (const as::LoadedPart* p = as::Find(part))
            for (const auto& f : p->data.features) out.push_back(f.name);
        return out;
    }

    fs::path m_root;
    MemberViewItem* m_library = nullptr;
    MemberViewApp* m_view = nullptr;
    std::unique_ptr<MemberViewWidget> m_widget;
};

// ---- 2D sections --------------------------------------------------------------------------------

TEST_F(SectionTest, A2dDragCopiesTheSectionFeatureAndPutsTheContextBack) {
    const fs::path file = Part("slot");
    MemberView2DSectionObjectItem* item = Section(file);
    ASSERT_NE(nullptr, item);
    EXPECT_STREQ("2D Section Template", item->GetPaletteTitle());
    const tag_t work = Work();
    DragOutput out;
    Drag(item, &out);
    ASSERT_NE(DDM_droptype_none, out.answer);
    KRUNAV_drag_data_s* record = out.Record();
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(KRUNAV_FILE_TYPE_2D_SECTION, record->type);
    EXPECT_EQ(file.string(), KRUNAV_field_text(record->part_name));
    EXPECT_EQ("Lib", KRUNAV_field_text(record->lib_name));
    EXPECT_EQ(1, record->native_root);
    EXPECT_EQ(0, record->reuse_part_kind);
    // The root and work parts are the user's again; the section part stays loaded for the drop.
    EXPECT_EQ(work, CONTEXT_ask_work_part());
    EXPECT_EQ(work, CONTEXT_ask_root_part());
    const tag_t section = as::FindLoaded(file.string());
    ASSERT_NE(NULL_TAG, section);
    int count = 0;
    tag_t* copied = nullptr;
    CMCP_ask_copy_buffer(&count, &copied);
    // The buffer must hold one entity before its first element is read. The entity belongs to the
    // section part and not to the work part, so the drop depends on that part still being loaded.
    ASSERT_EQ(1, count);
    EXPECT_EQ(section, sc::Find(copied[0])->data.part);
    EXPECT_EQ("SKETCH(1)", sc::Find(copied[0])->data.name);
    SM_free(copied);

    // Dropped as Insert: the section goes into the active sketch, and its part goes again.
    kvhost::gk::EnsurePartEntities(work);
    kvhost::sketch::SetActiveSketch(sc::InPart(work, sc::kSketch).at(0));
    item->OnMenuCommand(m_view, MemberView_cell_t{}, KRUNAV_CMD_INSERT, nullptr);
    // The work part was written with a sketch but no features, so this one name can only come from
    // the paste.
    EXPECT_EQ((std::vector<std::string>{"SKETCH(1)"}), Features(work));
    EXPECT_EQ(NULL_TAG, as::FindLoaded(file.string()));
}

// The drag reads the section afresh, but a part the user has open stays as it is.
TEST_F(SectionTest, A2dDragUnloadsOnlyASectionPartTheLibraryLeftLoaded) {
    const fs::path file = Part("slot");
    MemberView2DSectionObjectItem* item = Section(file);
    Work();
    // Counts the unload steps journalled so far, not those since the last call. The rfind from
    // position 0 is a prefix test, so a step that only mentions the name further on does not
    // count.
    const auto unloads = [] {
        int n = 0;
        for (const std::string& s : kvhost::unjournalled::JournalSteps())
            if (s.rfind("ToolingSession.UnloadPart", 0) == 0) ++n;
        return n;
    };

    // Opened by the user and changed: kept, changes and all.
    std::string error;
    const tag_t users = as::LoadPart(file.string(), &error);
    ASSERT_NE(NULL_TAG, users) << error;
    // An unsaved change that is not in the file: had the drag read the part again, "HOLE(2)" would
    // be missing from the features below.
    kvhost::copybuffer::AddFeature(users, "HOLE", "HOLE");
    {
        DragOutput out;
        Drag(item, &out);
        EXPECT_NE(DDM_droptype_none, out.answer);
    }
    EXPECT_EQ(0, unloads());
    EXPECT_EQ(users, as::FindLoaded(file.string()));
    EXPECT_EQ((std::vector<std::string>{"SKETCH(1)", "HOLE(2)"}), Features(users));
    // The user's part has to go, so that the next drag loads the file itself and the library
    // becomes the one that left it open.
    as::Close(users);

    // Left loaded by an earlier drag of the library: read again.
    {
        DragOutput out;
        Drag(item, &out);
    }
    // A drag that succeeds leaves its part loaded. This is the state the second drag needs in
    // order to have something to unload.
    ASSERT_NE(NULL_TAG, as::FindLoaded(file.string()));
    {
        DragOutput out;
        Drag(item, &out);
        EXPECT_NE(DDM_droptype_none, out.answer);
    }
    // One unload over all three drags: none for the user's part, none for the first load by the
    // library, one when the library met its own leftover.
    EXPECT_EQ(1, unloads());
}

TEST_F(SectionTest, ARefused2dDragClosesTheSectionPartItLoaded) {
    // The stored object names no object of the part: nothing to copy.
    const fs::path file = Part("empty", R"j(["GONE(9)"])j");
    MemberView2DSectionObjectItem* item = Section(file);
    Work();
    DragOutput out;
    Drag(item, &out);
    EXPECT_EQ(DDM_droptype_none, out.answer);
    // A refused drag has no drop to follow that would close the part, so it must do so itself.
    // After a drag that succeeds the same lookup finds the part.
    EXPECT_EQ(NULL_TAG, as::FindLoaded(file.string()));
}

TEST_F(SectionTest, A2dSectionWithASpreadsheetIsPlacedByTheDesignLibrary) {
    const fs::path file = Part("sheet");
    // It has the stem of sheet.prt and lies beside it. The content is plain text and no workbook,
    // so the test rests on the file being there.
    kvtest::WriteFile(m_root / "lib" / "sheet.xls", "table");
    MemberView2DSectionObjectItem* item = Section(file);
    const tag_t work = Work();
    // Loaded before the command, since the placement expected below is recorded by this library.
    // No sketch is made active here, unlike in the paste test.
    kvhost::designlib::Load();
    item->OnMenuCommand(m_view, MemberView_cell_t{}, KRUNAV_CMD_INSERT, nullptr);
    const std::vector<kvhost::designlib::Placement> placements = kvhost::designlib::Placements();
    ASSERT_EQ(1u, placements.size());
    EXPECT_EQ(work, placements[0].part);
    EXPECT_EQ(file.string(), placements[0].partFile);
    EXPECT_FALSE(placements[0].interactive);
    // The part file is handed over by its path, and the section part must not stay loaded
    // afterwards.
    EXPECT_EQ(NULL_TAG, as::FindLoaded(file.string()));
}

TEST_F(SectionTest, The2dMenuFollowsItsPrecedence) {
    const fs::path file = Part("slot");
    MemberView2DSectionObjectItem* item = Section(file);
    Work();
    const std::vector<int> insertOnly{KRUNAV_CMD_INSERT};
    struct Case {
        const char* what;
        bool unsafe, drawing, modelingView;
        // The one menu bar state that is switched on, 7 or 90; 0 leaves both off.
        int state;
        bool import;
        bool menu;
        // Read only when a menu is expected. It tells the menu with Insert alone from the full
        // one.
        bool onlyInsert;
    };
    // Rows with several conditions show which one wins. State 90 alone gives a menu with only
    // Insert, yet together with an unsafe part, or with the drawing application on a modelling
    // view, there is no menu at all. State 7 cuts the menu down only when import is supported.
    const Case cases[] = {
        {"plain", false, false, true, 0, false, true, false},
        {"not safe to open", true, false, true, 90, false, false, false},
        {"drawing application on a modelling view", false, true, true, 90, false, false, false},
        {"drawing application on another view", false, true, false, 0, false, true, false},
        {"menu bar state 90", false, false, true, 90, false, true, true},
        {"state 7 without import", false, false, true, 7, false, true, false},
        {"state 7 with import", false, false, true, 7, true, true, true},
    };
    for (const Case& c : cases) {
        // Each pass sets every condition, the false ones too, so nothing carries over from the
        // case before.
        kvhost::partsecurity::SetSafeFor2DSection(!c.unsafe);
        kvhost::session::SetApplication(c.drawing ? "KV_APP_GATEWAY" : "KV_APP_MODELING");
        kvhost::sections::SetWorkViewModeling(c.modelingView);
        for (int s : {7, 90}) kvhost::session::SetMenuBarState(s, s == c.state);
        kvhost::selection::SetImportSupported(c.import);
        Menu menu(item->GetContextMenu(m_view, MemberView_cell_t{}, MemberView_point_t{}));
        EXPECT_EQ(c.menu, menu.rows != nullptr) << c.what;
        if (!menu.rows) continue;
        if (c.onlyInsert) {
            EXPECT_EQ(insertOnly, menu.Ids()) << c.what;
        } else {
            // The full menu is checked only for having more than three entries; its exact rows are
            // not fixed here.
            EXPECT_GT(menu.Ids().size(), 3u) << c.what;
        }
    }
}

// ---- beam sections ------------------------------------------------------------------------------

struct CaeSections : ZEV::Tooling::ICaeSectionUtils {
    // Tests set this to let the interface refuse sections, which takes Insert out of the menu.
    bool insertable = true;
    std::vector<std::string> inserted;
    bool CreateSectionFromDrop(KRUNAV_drag_data_s*) override { return false; }
    bool CanInsertSections() override { return insertable; }
    bool InsertSection(const char* file) override {
        // Keeps a copy of the path, so the caller's string need not outlive the call.
        inserted.emplace_back(file);
        return true;
    }
};

TEST_F(SectionTest, TheBeamMenuOffersInsertOnlyInASimulationPartThatTakesSections) {
    MemberViewBeamSectionObjectItem* item = Beam(Part("beam"));
    ASSERT_NE(nullptr, item);
    EXPECT_STREQ("Beam Section Template", item->GetPaletteTitle());
    // The lists are compared in order, so Insert has to come first, then Open, Delete and Rename.
    const std::vector<int> all{KRUNAV_CMD_INSERT, KRUNAV_CMD_OPEN, KRUNAV_CMD_DELETE_ITEM, KRUNAV_CMD_RENAME_ITEM};
    const std::vector<int> noInsert{KRUNAV_CMD_OPEN, KRUNAV_CMD_DELETE_ITEM, KRUNAV_CMD_RENAME_ITEM};
    const std::vector<int> openDelete{KRUNAV_CMD_OPEN, KRUNAV_CMD_DELETE_ITEM};
    CaeSections cae;
    struct Case {
        const char* what;
        const char* application;
        const char* kind;   // KVHOST_PART_KIND of the work part
        // Without the interface the insertable flag has no effect. The "a FEM part" row expects
        // Insert even then; choosing it in that state gives the message tested at the end of the
        // file.
        bool withCae, insertable;
        bool menu;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"another application", "KV_APP_MODELING", "fem", false, true, false, {}},
        {"no simulation part", "KV_APP_STRUCTURE_DESIGN", "", false, true, true, openDelete},
        {"a FEM part", "KV_APP_STRUCTURE_DESIGN", "fem", false, true, true, all},
        {"an assembly FEM part", "KV_APP_STRUCTURE_DESIGN", "afem", true, true, true, all},
        {"sections refused", "KV_APP_STRUCTURE_DESIGN", "fem", true, false, true, noInsert},
    };
    for (const Case& c : cases) {
        // The kind is an attribute in the part file, so each case opens a work part of its own.
        // "fem" gives {"KVHOST_PART_KIND": {"type": "string", "value": "fem"}}, and an empty kind
        // gives no attributes.
        Work(*c.kind ? std::string(R"({"KVHOST_PART_KIND": {"type": "string", "value": ")") + c.kind + "\"}}" : "{}");
        kvhost::session::SetApplication(c.application);
        cae.insertable = c.insertable;
        kvhost::assyui::SetSectionUtils(c.withCae ? &cae : nullptr);
        Menu menu(item->GetContextMenu(m_view, MemberView_cell_t{}, MemberView_point_t{}));
        EXPECT_EQ(c.menu, menu.rows != nullptr) << c.what;
        if (menu.rows) {
            EXPECT_EQ(c.ids, menu.Ids()) << c.what;
        }
    }
    // The host holds only a pointer to the local object, so it must be cleared before that goes
    // out of scope. It also ends the refusal of the last case, so Insert is back for the checks
    // below.
    kvhost::assyui::SetSectionUtils(nullptr);

    // Delete and Rename go by the part file they change, whatever description lies beside it.
    const fs::path krx = m_root / "lib" / "beam.krx";
    kvtest::WriteFile(krx, "<ReuseComponent/>");
    item->SetKrxFile(ZEV::UString(krx.string()));
    kvhost::cfi::DenyWriteAccess(krx.string());
    // Still runs in the FEM part and application of the last case. The item now has a description
    // file that cannot be written, and Delete and Rename must stay. The temporary menu lives until
    // Ids has returned its copy.
    EXPECT_EQ(all, Menu(item->GetContextMenu(m_view, MemberView_cell_t{}, MemberView_point_t{})).Ids());
    // With the part file itself closed to writing, the two commands that would change it go, while
    // Insert and Open stay.
    kvhost::cfi::DenyWriteAccess((m_root / "lib" / "beam.prt").string());
    EXPECT_EQ((std::vector<int>{KRUNAV_CMD_INSERT, KRUNAV_CMD_OPEN}),
              Menu(item->GetContextMenu(m_view, MemberView_cell_t{}, MemberView_point_t{})).Ids());
}

TEST_F(SectionTest, ABeamDragNeedsTheObjectsApplicationASimulationPartAndNoOtherDialog) {
    const fs::path file = Part("beam");
    MemberViewBeamSectionObjectItem* item = Beam(file);
    Work(R"({"KVHOST_PART_KIND": {"type": "string", "value": "fem"}})");
    struct Case {
        const char* what;
        const char* application;
        bool dialog;
        const char* dialogClass;
        bool drags;
        // Whether the user gets a message. A wrong application is refused with one, an open dialog
        // silently.
        bool told;
    };
    // An open dialog blocks the drag unless it is the section manager, recognised by its class
    // name. The last two rows differ only in that name.
    const Case cases[] = {
        {"another application", "KV_APP_MODELING", false, "", false, true},
        {"its application", "KV_APP_STRUCTURE_DESIGN", false, "", true, false},
        {"a dialog open", "KV_APP_STRUCTURE_DESIGN", true, "ZEV::Other", false, false},
        {"the section manager open", "KV_APP_STRUCTURE_DESIGN", true, "ZEV::CaeUI::SectionManager", true, false},
    };
    for (const Case& c : cases) {
        // Emptied for each case; otherwise the message of the first would count as one for those
        // that follow.
        kvhost::user::ClearTranscript();
        kvhost::session::SetApplication(c.application);
        kvhost::working::SetGlobalDialogOpen(c.dialog);
        kvhost::assyui::SetCurrentDialogClass(c.dialogClass);
        DragOutput out;
        Drag(item, &out);
        EXPECT_EQ(c.drags, out.answer != DDM_droptype_none) << c.what;
        EXPECT_EQ(c.told, !kvhost::user::Transcript().empty()) << c.what;
        if (c.drags) {
            // Stops the test on a missing record before the lines below read through it.
            ASSERT_NE(nullptr, out.Record()) << c.what;
            EXPECT_EQ(KRUNAV_FILE_TYPE_BEAM_SECTION, out.Record()->type);
            EXPECT_EQ(file.string(), KRUNAV_field_text(out.Record()->part_name));
            EXPECT_EQ(1, out.Record()->native_root);
        }
    }
    kvhost::working::SetGlobalDialogOpen(false);
}

TEST_F(SectionTest, ABeamInsertGoesToTheSectionInterfaceOrTellsTheUserItIsMissing) {
    const fs::path file = Part("beam");
    MemberViewBeamSectionObjectItem* item = Beam(file);
    Work(R"({"KVHOST_PART_KIND": {"type": "string", "value": "fem"}})");
    kvhost::session::SetApplication("KV_APP_STRUCTURE_DESIGN");
    // No section interface has been set since the reset in SetUp, so the command has nowhere to
    // send the section and must say so.
    item->OnMenuCommand(m_view, MemberView_cell_t{}, KRUNAV_CMD_INSERT, nullptr);
    ASSERT_EQ(1u, kvhost::user::Transcript().size());
    EXPECT_EQ("The beam section cannot be inserted: the simulation section utilities are not loaded",
              kvhost::user::Transcript()[0].text);

    CaeSections cae;
    // The same command on the same item now reaches the interface, with the full path of the part
    // file. Only what was set here differs from the first attempt.
    kvhost::assyui::SetSectionUtils(&cae);
    item->OnMenuCommand(m_view, MemberView_cell_t{}, KRUNAV_CMD_INSERT, nullptr);
    EXPECT_EQ((std::vector<std::string>{file.string()}), cae.inserted);
    // Cleared while the local object still exists, so that no later call reaches it through the
    // host.
    kvhost::assyui::SetSectionUtils(nullptr);
}

}  // namespace
