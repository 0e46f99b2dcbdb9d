// Product templates: recognised through the host's template explorer, and the
// explorer's drop, context menu and commands for template members.
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/krunav_file_types.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_rules.hxx"
#include "support/reset.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/model/partfile.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/model/templates.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace ZEV::ToolingUI;
using kvhost::part::AttributeType;
using ZEV::UString;

namespace {

// One attribute to write into a part file. The type is given apart from the value so that a case
// can store the marker as text, "true", and not only as a Boolean.
struct Attr {
    const char* title;
    AttributeType type;
    kvhost::part::Value value;
};

// Tests write part files into a folder of their own, then ask the navigator's registered file type
// or the explorer directly. The explorer's calls are recorded, so a test can check what reached it
// and also that nothing did.
class ProductTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        Reset();
        // Comes after Reset so that the registrations are in force when the test starts;
        // ProductTemplate() looks its entry up among them.
        KRUNAV__register_rules_and_filters();
        m_dir = fs::path(kvhost::settings::HomeDir()) / "product_templates";
        // Clears what an interrupted run may have left behind.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        // An ASSERT that fails in the popup test returns before tracking is switched off there, so
        // it is done here too.
        kvhost::sm::SetTracking(false);
        fs::remove_all(m_dir);
        Reset();
    }
    static void Reset() {
        kvhost::om::DeleteAllObjects();
        kvtest::ResetHostAndSystem();
        kvhost::partattrs::Reset();
        kvhost::templates::Reset();
        // Comes last, so that lines logged by the resets above are dropped as well.
        kvhost::log::TakeNewLines();
    }
    std::string Part(const std::string& name, const std::vector<Attr>& attrs) {
        kvhost::part::PartFile part;
        for (const Attr& a : attrs) part.SetAttribute(a.title, a.type, a.value);
        const std::string file = (m_dir / name).string();
        std::string error;
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed write is
        // reported here and the path is returned all the same.
        EXPECT_TRUE(kvhost::part::Write(file, part, &error)) << error;
        return file;
    }
    // Writes the text as it is, bypassing the part writer, which lets a test make a malformed
    // part. The temporary stream closes at the end of its statement, so the content is on disk
    // when the path is returned.
    std::string File(const std::string& name, const std::string& text) {
        const std::string file = (m_dir / name).string();
        std::ofstream(file) << text;
        return file;
    }
    static std::string Contents(const std::string& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static KRUNAV_file_type_s& ProductTemplate() {
        KRUNAV_file_type_s* type = KRUNAV_ask_registered_file_type(KRUNAV_FILE_TYPE_PRODUCT_TEMPLATE);
        EXPECT_NE(nullptr, type);
        return *type;
    }
    // The item stays until it is deleted: the popup test does that itself, while others leave it
    // to DeleteAllObjects in TearDown.
    static MemberViewItem* Member(const std::string& path) {
        MemberViewItem* item = MemberViewContainerItemFactory::Create(NULL_TAG);
        item->SetPathId(path.c_str());
        return item;
    }
    // Searches the top level only, up to the TL_MENU_END entry; rows inside a sub menu are not
    // found. The pointer leads into the menu itself and is invalid once KRUNAV_free_menu has run.
    static const TL_menu_entry_s* Row(const TL_menu_entry_s* menu, int id) {
        for (int i = 0; menu[i].kind != TL_MENU_END; ++i)
            if (menu[i].id == id) return &menu[i];
        return nullptr;
    }
    // A row that is not in the menu gives false, just like one that is available.
    static bool Unavailable(const TL_menu_entry_s* menu, int id) {
        const TL_menu_entry_s* row = Row(menu, id);
        return row && (row->state & TL_MENU_STATE_UNAVAILABLE);
    }

    fs::path m_dir;
};

// ---- recognition --------------------------------------------------------------------------

TEST_F(ProductTemplates, TemplateMarkerDecidesTheKind) {
    // Only a Boolean marker set to true makes a product template, kind 7. A part without the
    // marker, with it false, or with it stored as text gives -1.
    struct Case {
        const char* name;
        std::vector<Attr> attrs;
        int expected;
    };
    const Case cases[] = {
        {"template.prt", {{KHC_TE_PRODUCT_TEMPLATE_ATTRIBUTE, AttributeType::Boolean, true}}, 7},
        {"plain.prt", {{"DB_PART_NAME", AttributeType::String, std::string("Plate")}}, -1},
        {"switched_off.prt", {{KHC_TE_PRODUCT_TEMPLATE_ATTRIBUTE, AttributeType::Boolean, false}}, -1},
        {"text_marker.prt", {{KHC_TE_PRODUCT_TEMPLATE_ATTRIBUTE, AttributeType::String, std::string("true")}}, -1},
    };
    for (const Case& c : cases) {
        const std::string file = Part(c.name, c.attrs);
        EXPECT_EQ(c.expected, KRUNAV_get_file_type(file.c_str())) << c.name;
        const UString cached = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance()->GetFileType(UString(file));
        EXPECT_EQ(c.expected == 7 ? "QRV" : "", cached.str()) << c.name << ": only a recognised kind is cached";
    }
    // A second ask answers from the cache without the explorer.
    const std::string file = (m_dir / "template.prt").string();
    // Empties the explorer's record of calls. The file now has kind 7 again without a new call in
    // that record.
    kvhost::templates::Reset();
    EXPECT_EQ(7, KRUNAV_get_file_type(file.c_str()));
    EXPECT_TRUE(kvhost::templates::Calls().empty());
}

TEST_F(ProductTemplates, MalformedPartFailsAndIsLeftAlone) {
    // This is well-formed JSON whose marker is a bare number, so it takes more than a JSON syntax
    // check to refuse it.
    const std::string text = "{ \"kvhostPart\": 1, \"units\": \"mm\", \"attributes\": { \"KHC_PRODUCT_TEMPLATE\": 1 } }";
    const std::string bad = File("broken.prt", text);
    // A file that cannot be read has a result of its own, apart from the -1 of a readable part
    // that is no template.
    EXPECT_EQ(KRUNAV_FILE_TYPE_RECOGNITION_FAILED, KRUNAV_get_file_type(bad.c_str()));
    EXPECT_EQ(text, Contents(bad)) << "a file that cannot be read is never rewritten";
    // A failure is not cached, so it cannot be handed out later as the file's kind.
    EXPECT_FALSE(ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance()->HasItem(UString(bad)));
    EXPECT_FALSE(kvhost::log::Severes().empty());

    // Asked directly, the explorer refuses the file too instead of calling it no template.
    EXPECT_THROW(KHC_TE_is_template_file_native(bad.c_str()), std::runtime_error);
    // Starts as true so that the check below proves the function sets it to false even when it
    // returns an error.
    bool productTemplate = true;
    EXPECT_EQ(1, KHC_TE_get_part_attributes(bad.c_str(), &productTemplate, nullptr, nullptr));
    EXPECT_FALSE(productTemplate);
    EXPECT_EQ(text, Contents(bad));
}

TEST_F(ProductTemplates, ManagedTemplatesAreKnownByTheirTitle) {
    KRUNAV_path_recogniser_fn_t recognise = ProductTemplate().path_recogniser;
    ASSERT_NE(nullptr, recognise);
    // The marker in this file is valid, so the -1 it gets in managed mode comes from the mode and
    // not from the part.
    const std::string native = Part("template.prt", {{KHC_TE_PRODUCT_TEMPLATE_ATTRIBUTE, AttributeType::Boolean, true}});
    RTENV_set_kvmanager_active(true);
    const char* encoded = "@DX/000123/A/master/bracket";
    // Titles and values are parallel lists. The value is empty and the path is still recognised,
    // so the title alone decides.
    const KRUNAV_text_list_t marker{UString("qrv_template_part")}, values{UString("")};
    EXPECT_EQ(7, recognise(encoded, marker, values));
    EXPECT_EQ(-1, recognise(encoded, {UString("DB_PART_NAME")}, values));
    EXPECT_EQ(-1, recognise(native.c_str(), marker, values)) << "managed mode asks no part file";
    RTENV_set_kvmanager_active(false);
    EXPECT_EQ(7, recognise(native.c_str(), {}, {})) << "native templates need no titles";
}

// ---- the explorer's menu, commands and drop ---------------------------------------------

TEST_F(ProductTemplates, PopupMenuFollowsTheAuxiliaryFilesAndIsFreedWhole) {
    const std::string doc = File("bracket.pdf", "pdf");
    KRUNAV_popup_menu_fn_t popup = ProductTemplate().popup_menu;
    ASSERT_NE(nullptr, popup);

    struct Case {
        int entries;
        int kind;
        bool unavailable;
    };
    for (const Case& c : {Case{0, TL_MENU_ITEM, true}, Case{1, TL_MENU_ITEM, false}, Case{2, TL_MENU_CASCADE, false}}) {
        SCOPED_TRACE(c.entries);
        MemberViewItem* item = Member((m_dir / "bracket.prt").string());
        if (c.entries >= 1) {
            item->SetSpecFile(0, doc.c_str());
            item->SetSpecFileName(0, doc.c_str());
        }
        if (c.entries >= 2) {
            // The second entry is a link and not a file on disk. The sub menu labels it from its
            // name, "Link1: Catalog", whereas the file entry appears under its base name,
            // "bracket.pdf".
            item->SetSpecFile(1, "example.com/bracket");
            item->SetSpecFileName(1, "Catalog");
        }
        kvhost::sm::ResetTracking();
        // Tracking starts only after the item has been filled, so blocks taken for the item are
        // not counted against the menu.
        kvhost::sm::SetTracking(true);
        TL_menu_entry_s* menu = popup(item, nullptr);
        ASSERT_NE(nullptr, menu);
        const TL_menu_entry_s* aux = Row(menu, KRUNAV_CMD_AUX_FILE);
        ASSERT_NE(nullptr, aux);
        EXPECT_EQ(c.kind, aux->kind);
        EXPECT_EQ(c.unavailable, Unavailable(menu, KRUNAV_CMD_AUX_FILE));
        EXPECT_TRUE(Unavailable(menu, 56384)) << "no information text";
        EXPECT_TRUE(Unavailable(menu, 56403)) << "no index-built part information";
        EXPECT_FALSE(Unavailable(menu, 1));
        EXPECT_FALSE(Unavailable(menu, 2));
        if (c.entries == 2) {
            ASSERT_NE(nullptr, aux->sub_menu);
            // Command ids follow the slots, from 56545 for slot 0 to 56546 for slot 1.
            EXPECT_EQ(56545, aux->sub_menu[0].id);
            EXPECT_STREQ("bracket.pdf", aux->sub_menu[0].label);
            EXPECT_EQ(56546, aux->sub_menu[1].id);
            EXPECT_STREQ("Link1: Catalog", aux->sub_menu[1].label);
            EXPECT_EQ(TL_MENU_END, aux->sub_menu[2].kind);
        } else {
            EXPECT_EQ(nullptr, aux->sub_menu);
        }
        KRUNAV_free_menu(menu);
        // A single live block would mean that the free missed a part of the menu, such as the sub
        // menu or a label. From here on menu and aux must not be used.
        EXPECT_EQ(0u, kvhost::sm::LiveBlocks()) << kvhost::sm::Report();
        EXPECT_EQ(0u, kvhost::sm::PersistentBlocks());
        EXPECT_EQ(0u, kvhost::sm::DoubleFrees());
        // Switched off before the item is deleted, since its blocks were taken outside the
        // tracking.
        kvhost::sm::SetTracking(false);
        ZEV::OM::OM_delete_object(item);
    }

    // Only member items get the explorer's menu.
    kvhost::templates::Reset();
    EXPECT_EQ(nullptr, popup(nullptr, nullptr));
    EXPECT_TRUE(kvhost::templates::Calls().empty());
}

TEST_F(ProductTemplates, CommandsGoToTheExplorerWithThePathAndAreNotHandled) {
    KRUNAV_menu_command_fn_t command = ProductTemplate().menu_command;
    ASSERT_NE(nullptr, command);
    const std::string path = (m_dir / "bracket.prt").string();
    MemberViewItem* item = Member(path);
    command(2, item, nullptr);
    command(2, nullptr, nullptr);
    const std::vector<kvhost::templates::Call> calls = kvhost::templates::Calls();
    ASSERT_EQ(1u, calls.size()) << "a null object reaches no explorer";
    EXPECT_EQ("KHC_TE_popup_menu_cmd", calls[0].function);
    EXPECT_EQ(2, calls[0].id);
    EXPECT_EQ(item->Tag(), calls[0].item);
    EXPECT_EQ(path, calls[0].path);
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("not handled"));
    // The explorer itself answers false too, so the "not handled" line in the log matches what it
    // returned.
    EXPECT_FALSE(KHC_TE_popup_menu_cmd(1, item, path.c_str()));
}

TEST_F(ProductTemplates, DropIsPassedOnAndAnswersNotHandled) {
    KRUNAV_drop_fn_t drop = ProductTemplate().drop;
    ASSERT_NE(nullptr, drop);
    // Three different values, so that checking the last one shows the position arrived in order
    // and to its full length.
    double position[3] = {1, 2, 3};
    drop(nullptr, 11, position, 22);
    const std::vector<kvhost::templates::Call> calls = kvhost::templates::Calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("KHC_TE_drop_cb", calls[0].function);
    EXPECT_EQ(11u, calls[0].item);
    EXPECT_EQ(22u, calls[0].part);
    EXPECT_TRUE(calls[0].flag) << "dropped from the library";
    ASSERT_TRUE(calls[0].hasPosition);
    EXPECT_EQ(3.0, calls[0].position[2]);
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("drop not handled"));
    // Asked directly and without a position, the explorer still returns 0 and not a tag.
    EXPECT_EQ(0u, KHC_TE_drop_cb(nullptr, 11, nullptr, 22, true)) << "never a silent success";
}

}  // namespace
