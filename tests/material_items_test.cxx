// Material items: a library material part becomes one, its menu follows the work
// part, its specification documents are exported and listed, its commands and
// its drop show the host's warnings and apply nothing, and destroying it deletes
// only the files it exported.
#include "support/files.hxx"
#include "support/reset.hxx"
#include "support/tree.hxx"

#include "libraries/folder/ToolingUI_MemberViewMaterialItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/files/imageio.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/pdm.hxx>
#include <kvhost/model/physmat.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/hostmessages.hxx>
#include <kvhost/ui/launch.hxx>
#include <kvhost/ui/memberview.hxx>
#include <kvhost/ui/treelist.hxx>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ZEV::ToolingUI;
using Strings = std::vector<std::string>;
using Ids = std::set<int>;

// The dataset value is a bare file name. The first test expects it back as the full path of
// steel.bmp beside the part, so the two files must stay in one folder.
constexpr const char* kMaterial = R"({"kvhostPart": 1, "units": "mm",
  "attributes": {"KVHOST_LIBRARY_MATERIAL": {"type": "string", "value": "Steel"},
                 "KVHOST_DATASET:Image:": {"type": "string", "value": "steel.bmp"}}})";

// A work part with two bodies; attributes added as the case asks.
std::string WorkPart(const std::string& attributes) {
    // The attributes are pasted between the braces as they are: pass either an empty string or
    // whole pairs joined by commas, with no comma at the end, or the JSON will not parse.
    return R"({"kvhostPart": 1, "units": "mm", "attributes": {)" + attributes +
           R"(}, "bodies": [{"name": "A", "type": "solid"}, {"name": "B", "type": "solid"}]})";
}
// Builds one pair for WorkPart. Nothing is escaped, so a quote or backslash in the title or value
// would break the JSON.
std::string Text(const char* title, const char* value) {
    return std::string("\"") + title + "\": {\"type\": \"string\", \"value\": \"" + value + "\"}";
}

// Items made through Managed belong to the fixture, which deletes those still alive in TearDown. A
// test may delete one itself without taking it off the list.
class MaterialItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        m_dir = kvtest::MakeScratchDir("material_items");
        ASSERT_FALSE(m_dir.empty());
        kvtest::WriteFile(m_dir / "lib/steel.prt", kMaterial);
        kvtest::WriteFile(m_dir / "lib/steel.bmp", "bmp bytes");
        kvtest::WriteFile(m_dir / "lib/steel.pdf", "%PDF data sheet");
        kvtest::WriteFile(m_dir / "spec/spec.doc", "word");
        kvtest::WriteFile(m_dir / "spec/other.doc", "word too");
        kvtest::WriteFile(m_dir / "spec/sheet.pdf", "%PDF");
        // Cleared last, so that the first Warnings call of a test reports nothing from the setup.
        kvhost::user::ClearTranscript();
    }
    void TearDown() override {
        KRUNAV_close();
        // Some tests delete their own items, so the list can hold dead pointers; each is checked
        // before it is deleted.
        for (MemberViewItem* item : m_items)
            if (ZEV::OM::OM_valid_pointer(item)) ZEV::OM::OM_delete_object(item);
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }
    // Overwrites the same work.prt on each call, so a test that loops over cases resets the
    // assembly first. A failed assertion in here ends only this helper, not the calling test.
    void OpenWork(const std::string& attributes) {
        kvtest::WriteFile(m_dir / "work.prt", WorkPart(attributes));
        std::string error;
        ASSERT_NE(kvhost::assembly::OpenPart((m_dir / "work.prt").string(), &error), NULL_TAG) << error;
    }
    // The name serves as both path id and label. It has the form number/revision, such as
    // "MAT-1/A", where a test wants the item to match a server part. No status bit is set, so a
    // test that needs a native item adds the flag itself.
    MemberViewMaterialItem* Managed(const std::string& name) {
        MemberViewMaterialItem* item = MemberViewMaterialItemFactory::Create(NULL_TAG);
        item->SetPathId(name);
        item->SetDescriptiveName(name);
        item->SetPartType(13);
        m_items.push_back(item);
        return item;
    }
    // The rows offered: top-level ids, and "56446+" ids of the cascade.
    static Ids Rows(TL_menu_entry_s* menu, Strings* labels = nullptr) {
        // Takes over the menu and frees it, so the caller must not touch it afterwards. Ids go
        // into a set, which drops their order and any repeats; labels are taken from cascade rows
        // only and are appended, so a reused list has to be cleared first.
        Ids ids;
        for (int i = 0; menu && menu[i].kind != TL_MENU_END; ++i) {
            ids.insert(menu[i].id);
            for (int k = 0; menu[i].sub_menu && menu[i].sub_menu[k].kind != TL_MENU_END; ++k) {
                ids.insert(menu[i].sub_menu[k].id);
                if (labels) labels->push_back(menu[i].sub_menu[k].label);
            }
        }
        // A null menu becomes {-1}, which keeps "no menu" apart from a menu without rows, which
        // gives an empty set.
        if (!menu) ids.insert(-1);
        KRUNAV_free_menu(menu);
        return ids;
    }
    // Drains the transcript: each call returns the warnings shown since the last one, and messages
    // of other kinds are thrown away with them.
    static Strings Warnings() {
        Strings out;
        for (const kvhost::user::Shown& s : kvhost::user::Transcript())
            if (s.key == "UIFW_warning") out.push_back(s.text);
        kvhost::user::ClearTranscript();
        return out;
    }

    fs::path m_dir;
    std::vector<MemberViewItem*> m_items;
};

TEST_F(MaterialItemsTest, ALibraryMaterialPartIsShownAsAMaterial) {
    KRUNAV_register_navigator();
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Lib", (m_dir / "lib").string()));
    ASSERT_TRUE(KRUNAV_open());
    TL_tree_list* tree = KRUNAV__get_current_navigator()->AskTree();
    // Selecting the library row comes before asking for the widget, because the member view shows
    // the content of the selected folder.
    kvhost::treelist::UserSelect(tree, kvtest::TreeItemAt(tree, "Lib"));
    MemberViewWidget* widget = kvhost::memberview::CurrentWidget();
    ASSERT_TRUE(widget && widget->ItemAt(1));
    // The static_cast below is only valid for this class, so the class name is compared first.
    EXPECT_EQ(widget->Client()->ItemClass(widget->ItemAt(1)), "MemberViewMaterialItem");
    auto* item = static_cast<MemberViewMaterialItem*>(ZEV::OM::TAG_ask_pointer_of_tag(widget->ItemAt(1)));
    EXPECT_STREQ(item->GetPaletteTitle(), "Material");
    EXPECT_EQ(item->GetIconName().str(), "materialtexture");
    // The returned text is the caller's to free with SM_free. A null result is turned into an
    // empty string, since std::string must not be built from a null pointer.
    char* image = item->GetPaletteImage(0);
    EXPECT_EQ(std::string(image ? image : ""), (m_dir / "lib/steel.bmp").string());
    SM_free(image);
    EXPECT_EQ(std::string(item->GetImageFile()), (m_dir / "lib/steel.bmp").string());
}

TEST_F(MaterialItemsTest, TheMenuOffersTheAssignRowsTheWorkPartAllows) {
    MemberViewMaterialItem* item = Managed("steel");
    EXPECT_EQ(Rows(item->GetContextMenu(nullptr, {}, {})), Ids{-1});   // no work part: no menu
    // Rows 56391 to 56393 appear in each case and the others vary. With no materials 56396 is
    // offered; with A Steel, B Brass and Steel preferred, 56397 takes its place; with both bodies
    // Steel neither appears. A simulation part gets the full set only in its own application.
    const struct Case {
        std::string attributes;
        const char* application;
        bool local;
        Ids rows;
    } cases[] = {
        {"", "KV_APP_MODELING", false, {56391, 56392, 56393, 56394, 56395, 56396}},
        {Text("KVHOST_PART_KIND", "afem"), "KV_APP_MODELING", true, {56391, 56392, 56393, 56398}},
        {Text("KVHOST_PART_KIND", "simulation"), "KV_APP_MODELING", false, {56391, 56392, 56393}},
        {Text("KVHOST_PART_KIND", "simulation"), "KV_APP_SIMULATION", false, {56391, 56392, 56393, 56394, 56395, 56396}},
        {Text("KVHOST_PART_KIND", "scenario"), "KV_APP_MODELING", false, {56391, 56392, 56393, 56394}},
        // Every body has a material, one of them not the preferred one.
        {Text("KVHOST_BODY_MATERIAL:A", "Steel") + ", " + Text("KVHOST_BODY_MATERIAL:B", "Brass") + ", " +
             Text("KVHOST_PREFERRED_MATERIAL", "Steel"),
         "KV_APP_MODELING", false, {56391, 56392, 56393, 56394, 56395, 56397}},
        {Text("KVHOST_BODY_MATERIAL:A", "Steel") + ", " + Text("KVHOST_BODY_MATERIAL:B", "Steel") + ", " +
             Text("KVHOST_PREFERRED_MATERIAL", "Steel"),
         "KV_APP_MODELING", false, {56391, 56392, 56393, 56394, 56395}},
    };
    for (const Case& c : cases) {
        // One item serves all the cases, so its menu has to be worked out anew from the current
        // work part on each call. The reset drops the part of the previous case.
        kvhost::assembly::Reset();
        OpenWork(c.attributes);
        ASSERT_TRUE(kvhost::session::SetApplication(c.application));
        // Set in each case, also to false, so that the permission given for the afem part does not
        // carry over to the next ones.
        kvhost::physmat::SetLocalMaterialsAllowed(c.local);
        EXPECT_EQ(Rows(item->GetContextMenu(nullptr, {}, {})), c.rows) << c.attributes << " in " << c.application;
    }
}

TEST_F(MaterialItemsTest, SpecificationDocumentsAreExportedOnceByNameAndListedFilesBeforeLinks) {
    kvhost::settings::SetManagedMode(true);
    kvhost::assembly::AddServerPart("MAT-1", "A", (m_dir / "lib/steel.prt").string());
    kvhost::pdm::AddSpecificationDataset("MAT-1", "A", "MSWord", "Spec", "word", (m_dir / "spec/spec.doc").string());
    // The same name in other letter case is the same document: not exported again.
    kvhost::pdm::AddSpecificationDataset("MAT-1", "A", "MSWord", "SPEC", "word", (m_dir / "spec/other.doc").string());
    kvhost::pdm::AddSpecificationDataset("MAT-1", "A", "PDF", "Sheet", "PDF_Reference", (m_dir / "spec/sheet.pdf").string());
    OpenWork("");
    MemberViewMaterialItem* item = Managed("MAT-1/A");
    Strings labels;
    // Nothing has read the documents before this call, so building the menu is what exports them.
    // Row 56445 holds the cascade, and its entries count from 56446: 56446 is spec.doc and 56447
    // is sheet.pdf.
    EXPECT_EQ(Rows(item->GetContextMenu(nullptr, {}, {}), &labels),
              (Ids{56391, 56392, 56393, 56394, 56395, 56396, 56445, 56446, 56447}));
    EXPECT_EQ(labels, (Strings{"spec.doc", "sheet.pdf"}));
    const std::string temp = CFI_ask_temp_directory();
    EXPECT_EQ(std::string(item->GetSpecFile(0)), temp + "/spec.doc");
    EXPECT_EQ(std::string(item->GetSpecFile(1)), temp + "/sheet.pdf");

    // Links count apart from files, from 1.
    for (const char* link : {"www.example.com/steel", "http://example.com/sheet"}) {
        // The old count is the index of the new entry, so it is read before the counts are raised.
        // Path and name go to the same index in two separate lists, which must be kept in step.
        const int n = item->GetSpecFileCount();
        item->SetSpecFileCount(n + 1);
        item->SetSpecFile(n, link);
        item->SetSpecFileNameCount(n + 1);
        item->SetSpecFileName(n, link);
    }
    labels.clear();
    // Called for the labels alone. Indexes 2 and 3 become Link1 and Link2, and the two documents
    // still appear once each, so a second menu does not collect them again.
    Rows(item->GetContextMenu(nullptr, {}, {}), &labels);
    EXPECT_EQ(labels, (Strings{"spec.doc", "sheet.pdf", "Link1: www.example.com/steel", "Link2: http://example.com/sheet"}));

    // One document: a plain row that opens it.
    MemberViewMaterialItem* single = Managed("MAT-1/A");
    // The server part has two documents, but this item already lists one before its menu is built.
    // The expected single row shows that a filled list is not added to.
    single->SetSpecFileCount(1);
    single->SetSpecFile(0, (m_dir / "spec/sheet.pdf").c_str());
    single->SetSpecFileNameCount(1);
    single->SetSpecFileName(0, "sheet.pdf");
    const Ids rows = Rows(single->GetContextMenu(nullptr, {}, {}));
    EXPECT_TRUE(rows.count(56445));
    EXPECT_FALSE(rows.count(56446));
}

TEST_F(MaterialItemsTest, CommandsWarnAndOpenDocumentsButNeverApplyTheMaterial) {
    OpenWork("");
    MemberViewMaterialItem* item = Managed("steel");
    for (const char* file : {"spec/spec.doc", "spec/sheet.pdf"}) {
        const int n = item->GetSpecFileCount();
        item->SetSpecFileCount(n + 1);
        item->SetSpecFile(n, (m_dir / file).c_str());
    }
    // Eight ids, 56391 to 56398, and one warning for each. The parentheses in Strings(8, text)
    // below matter: they make eight copies of the text.
    for (int id = 56391; id <= 56398; ++id) item->OnMenuCommand(nullptr, {}, id, nullptr);
    std::string text;
    ASSERT_TRUE(UI_ask_message_text(3940038, &text));
    EXPECT_EQ(Warnings(), Strings(8, text));
    // With the message text blank the command stays silent, unlike the drop, which has a sentence
    // of its own to fall back on.
    kvhost::hostmessages::SetText(3940038, "");
    item->OnMenuCommand(nullptr, {}, 56391, nullptr);
    EXPECT_EQ(Warnings(), Strings{});

    // 56445 opens the first document; from 56446 on the id gives the position, so 56447 is index 1
    // and 56448 would be index 2, past the two listed.
    item->OnMenuCommand(nullptr, {}, 56445, nullptr);
    item->OnMenuCommand(nullptr, {}, 56447, nullptr);
    item->OnMenuCommand(nullptr, {}, 56448, nullptr);   // no third document: nothing opens
    EXPECT_EQ(kvhost::launch::OpenedFiles(),
              (Strings{(m_dir / "spec/spec.doc").string(), (m_dir / "spec/sheet.pdf").string()}));
    const tag_t work = CONTEXT_ask_work_part();
    // The work part was opened without attributes, and body materials are described by attributes
    // in these parts, so an empty map shows that no command assigned one.
    EXPECT_TRUE(kvhost::assembly::Find(work)->data.attributes.empty());
}

TEST_F(MaterialItemsTest, TheDropNeverAppliesTheMaterialAndWarnsOnlyOnAModellingPart) {
    // Zeroed first, so fields the test does not fill are null or 0. The type, 13, is the one
    // Managed gives its items.
    KRUNAV_drag_data_s record{};
    std::strcpy(record.part_name, "steel");
    record.type = 13;
    double at[3] = {0, 0, 0};
    std::string assign;
    ASSERT_TRUE(UI_ask_message_text(3940037, &assign));
    // The first case has a work part open but passes NULL_TAG, so its silence shows that the drop
    // goes by the part it is handed. The simulation part warns only in its own application.
    const struct Case {
        std::string kind;
        const char* application;
        bool withPart;
        Strings warnings;
    } cases[] = {
        {"", "KV_APP_MODELING", false, {}},
        {"afem", "KV_APP_MODELING", true, {}},
        {"simulation", "KV_APP_MODELING", true, {}},
        {"simulation", "KV_APP_SIMULATION", true, {assign}},
        {"", "KV_APP_MODELING", true, {assign}},
    };
    for (const Case& c : cases) {
        kvhost::assembly::Reset();
        OpenWork(c.kind.empty() ? "" : Text("KVHOST_PART_KIND", c.kind.c_str()));
        ASSERT_TRUE(kvhost::session::SetApplication(c.application));
        const tag_t part = c.withPart ? CONTEXT_ask_work_part() : NULL_TAG;
        EXPECT_FALSE(KRUNAV_material_item_drop(&record, NULL_TAG, at, part)) << c.kind;
        EXPECT_EQ(Warnings(), c.warnings) << c.kind << " in " << c.application;
    }
    // A blank message text makes the drop use its built-in sentence. This call goes through the
    // general palette entry, which has to reach the material drop from the record; the plain part
    // of the last case is still open.
    kvhost::hostmessages::SetText(3940037, "");
    EXPECT_FALSE(KRUPAL_pal_item_drop_entry(&record, NULL_TAG, at, CONTEXT_ask_work_part()));
    EXPECT_EQ(Warnings(),
              Strings{"Unable to load material and assign to bodies; MatML file may be missing from the definition."});
}

TEST_F(MaterialItemsTest, DestroyingAnItemDeletesOnlyTheFilesItExported) {
    // A native material lists the library's own data sheet: it stays.
    MemberViewMaterialItem* native = Managed((m_dir / "lib/steel.prt").string());
    // The flag is set before the auxiliary files are read: the item is then treated as a file on
    // disk, and the sheet of the same name beside the part is listed by its own path, not as an
    // exported copy.
    native->AddStatusFlag(MemberViewItem::NativeItem);
    native->GetAuxiliaryFile();
    ASSERT_EQ(native->GetSpecFileCount(), 1);
    EXPECT_EQ(std::string(native->GetSpecFile(0)), (m_dir / "lib/steel.pdf").string());
    // The contrast to the data sheet: a file handed over through SetMatXMLFile is deleted together
    // with the item.
    kvtest::WriteFile(m_dir / "matml.xml", "<MatML/>");
    native->SetMatXMLFile((m_dir / "matml.xml").c_str());
    ZEV::OM::OM_delete_object(native);
    EXPECT_TRUE(fs::exists(m_dir / "lib/steel.pdf"));
    EXPECT_FALSE(fs::exists(m_dir / "matml.xml"));

    // Two materials exporting a document of the same name share the file until both go.
    kvhost::settings::SetManagedMode(true);
    kvhost::assembly::AddServerPart("MAT-1", "A", (m_dir / "lib/steel.prt").string());
    kvhost::assembly::AddServerPart("MAT-2", "A", (m_dir / "lib/steel.prt").string());
    for (const char* number : {"MAT-1", "MAT-2"})
        kvhost::pdm::AddSpecificationDataset(number, "A", "PDF", "Sheet", "PDF_Reference", (m_dir / "spec/sheet.pdf").string());
    MemberViewMaterialItem* first = Managed("MAT-1/A");
    MemberViewMaterialItem* second = Managed("MAT-2/A");
    // Both exports end at the same path, sheet.pdf in the host's temp directory, because the name
    // comes from the document and not from the material.
    first->ReadReference();
    second->ReadReference();
    const std::string exported = CFI_ask_temp_directory() + "/sheet.pdf";
    ASSERT_TRUE(fs::exists(exported));
    // The second item still lists the file, so it has to survive this deletion and go only with
    // the last item that uses it.
    ZEV::OM::OM_delete_object(first);
    EXPECT_TRUE(fs::exists(exported));
    ZEV::OM::OM_delete_object(second);
    EXPECT_FALSE(fs::exists(exported));
    EXPECT_TRUE(fs::exists(m_dir / "spec/sheet.pdf"));
}

TEST_F(MaterialItemsTest, SpecificationFilesAreNotCollectedForNullArgumentsOrFolders) {
    kvhost::settings::SetManagedMode(true);
    kvhost::assembly::AddServerPart("MAT-1", "A", (m_dir / "lib/steel.prt").string());
    kvhost::pdm::AddSpecificationDataset("MAT-1", "A", "PDF", "Sheet", "PDF_Reference", (m_dir / "spec/sheet.pdf").string());
    // Writable arrays, because the function takes these arguments as plain char pointers and a
    // string literal does not convert to one.
    char id[] = "MAT-1", revision[] = "A", type[] = "PDF";
    MemberViewItem* folder = MemberViewFolderItemFactory::Create(NULL_TAG);
    m_items.push_back(folder);
    KRUNAV_material_get_spec_file(id, revision, type, "PDF_Reference", folder);
    // Managed appends the new item to m_items, so m_items.back() below is this one and not the
    // folder.
    KRUNAV_material_get_spec_file(id, nullptr, type, "PDF_Reference", Managed("x"));
    EXPECT_EQ(folder->GetSpecFileCount(), 0);
    EXPECT_EQ(m_items.back()->GetSpecFileCount(), 0);
    MemberViewMaterialItem* item = Managed("MAT-1/A");
    // The counterpart to the two refused calls: with a revision and a material item the same
    // document is collected, so the zeros above are not due to the setup.
    KRUNAV_material_get_spec_file(id, revision, type, "PDF_Reference", item);
    EXPECT_EQ(item->GetSpecFileCount(), 1);
}

}  // namespace
