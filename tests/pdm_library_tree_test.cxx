// Product-data-management libraries in the shown navigator: root nodes from the
// entries of category 15 (the placeholder, unmatched entries still counted), the
// levels fetched from the service with their kinds, which nodes expand and take
// published elements, handles released and expiring, the library elements in the
// member view (titles, icons and menus over both view options, removal over the
// answers, the drag records byte for byte, one load per page) and design elements.
#include "support/files.hxx"
#include "support/reset.hxx"
#include "support/tree.hxx"

#include "libraries/managed/ToolingUI_KRUNAVDXLibraryHandle.hxx"
#include "libraries/managed/ToolingUI_KRUNAVDXLibraryNode.hxx"
#include "libraries/managed/ToolingUI_KRUNAVDXLibraryRootNode.hxx"
#include "libraries/managed/ToolingUI_KRUNAVDXLibraryRules.hxx"
#include "libraries/managed/ToolingUI_MemberViewDXLibraryFolderItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewDXLibraryItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewDesignElementItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/callback.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/dbobject.hxx>
#include <kvhost/model/library.hxx>
#include <kvhost/model/partops.hxx>
#include <kvhost/model/pdmstore.hxx>
#include <kvhost/reuse/navservice.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/memberview.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/working.hxx>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ZEV::ToolingUI;
using ZEV::UString;

std::string Example() { return std::string(KVHOST_SOURCE_DIR) + "/examples/pdmlib/lib.json"; }

std::vector<std::vector<unsigned char>> g_dropped;
std::vector<std::vector<unsigned char>> g_preDropped;
void RecordDrop(KRUNAV_drag_data_s* record, tag_t, double*, tag_t) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(record);
    g_dropped.emplace_back(bytes, bytes + sizeof(KRUNAV_drag_data_s));
}
void RecordPreDrop(KRUNAV_drag_data_s* record, tag_t, double*, tag_t) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(record);
    g_preDropped.emplace_back(bytes, bytes + sizeof(KRUNAV_drag_data_s));
}

class PdmLibraryTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        RTENV_set_kvmanager_active(true);
        std::string error;
        ASSERT_TRUE(kvhost::pdmstore::LoadFixture(Example(), &error)) << error;
        KRUNAV_register_navigator();
        g_dropped.clear();
        g_preDropped.clear();
    }
    void TearDown() override {
        KRUNAV_close();
        KRUNAV_unregister_file_type(KRUNAV_FILE_TYPE_PDM_LIBRARY_ELEMENT);
        kvtest::ResetHostAndSystem();
    }
    static void Open() {
        ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Library", "LIB1", "", 15));
        ASSERT_TRUE(KRUNAV_open());
    }
    static TL_tree_list* Tree() { return KRUNAV__get_current_navigator()->AskTree(); }
    static TL_item_s* At(const std::string& path) { return kvtest::TreeItemAt(Tree(), path); }
    static KRUNAVNode* Node(const std::string& path) {
        return static_cast<KRUNAVNode*>(TL_ask_node_of_item(Tree(), At(path)));
    }
    static MemberViewDXLibraryFolderItem* Folder(const std::string& path) {
        return static_cast<MemberViewDXLibraryFolderItem*>(Node(path)->AskObject());
    }
    static void Expand(const std::string& path) { TL_expand_item(Tree(), At(path), TL_expand); }
    static std::vector<std::string> Labels(TL_item_s* parent) {
        std::vector<std::string> out;
        for (TL_item_s* i = parent ? TL_ask_first_child(Tree(), parent, true) : TL_ask_first_root_item(Tree()); i;
             i = TL_ask_next_sibling(Tree(), i))
            out.push_back(TL_ask_cell_text(Tree(), TL_cell_t{i, 0}));
        return out;
    }
    static KRUNAVDXLibraryRules* Rules() {
        return static_cast<KRUNAVDXLibraryRules*>(
            KRUNAV__get_current_navigator()->AskRules()->AskRulesByType(KRUNAV_ROOT_NODE_PDM_LIBRARY));
    }
    static std::map<int, int> NodeMenu(const std::string& path) {
        std::map<int, int> rows;
        TL_menu_entry_s* menu = kvhost::treelist::OpenContextMenu(Tree(), TL_cell_t{At(path), 0});
        for (int i = 0; menu && menu[i].kind != TL_MENU_END; ++i) rows[menu[i].id] = menu[i].state & TL_MENU_STATE_UNAVAILABLE;
        if (menu) kvhost::treelist::CloseContextMenu(Tree());
        return rows;
    }
    static MemberViewWidget* Widget() { return kvhost::memberview::CurrentWidget(); }
    static void Select(const std::string& path) { kvhost::treelist::UserSelect(Tree(), At(path)); }
    static MemberViewApp* View() { return KRUNAV_get_member_view_app(nullptr); }
    // The element item of that name among the shown members.
    static MemberViewDXLibraryItem* Element(const std::string& name) {
        for (int n = 1; Widget() && Widget()->ItemAt(n); ++n) {
            auto* o = ZEV::OM::TAG_ask_pointer_of_tag(Widget()->ItemAt(n));
            if (ZEV::OM::IsSubClass<MemberViewDXLibraryItem>(o) &&
                static_cast<MemberViewItem*>(o)->GetDescriptiveName().str() == name)
                return static_cast<MemberViewDXLibraryItem*>(o);
        }
        return nullptr;
    }
    // The rows offered: id -> whether shown.
    static std::vector<int> Offered(TL_menu_entry_s* menu) {
        std::vector<int> ids;
        for (int i = 0; menu && menu[i].kind != TL_MENU_END; ++i)
            if (menu[i].kind == TL_MENU_ITEM && !(menu[i].state & TL_MENU_STATE_UNAVAILABLE)) ids.push_back(menu[i].id);
        KRUNAV_free_menu(menu);
        return ids;
    }
    static void OpenBolts() {
        Open();
        Expand("Library");
        Expand("Library/Main");
        Select("Library/Main/Bolts");
    }
    static int CountRoots(ZEV::OM::Set* set) {
        int n = 0;
        ZEV::OM::SetIterator it(set);
        while (it.Next()) ++n;
        return n;
    }
};

TEST(PdmLibraryPaletteImage, EmptyNameOrNoBaseFolderGiveNone) {
    kvhost::settings::SetEnv("KVII_BASE_DIR", nullptr);
    EXPECT_EQ(nullptr, KRUNAV_get_palette_image_from_configure_dir(UString("x")));
    kvhost::settings::SetEnv("KVII_BASE_DIR", "/kv");
    EXPECT_EQ(nullptr, KRUNAV_get_palette_image_from_configure_dir(UString()));
    char* path = KRUNAV_get_palette_image_from_configure_dir(UString("general_library_node"));
    EXPECT_STREQ("/kv/vqparts/Reuse Library/Configure/general_library_node.bmp", path);
    SM_free(path);
    // Read once: kept for the process.
    kvhost::settings::SetEnv("KVII_BASE_DIR", "/other");
    path = KRUNAV_get_palette_image_from_configure_dir(UString("x"));
    EXPECT_STREQ("/kv/vqparts/Reuse Library/Configure/x.bmp", path);
    SM_free(path);
}

TEST_F(PdmLibraryTreeTest, RootNodesComeFromMatchedEntriesCountedAmongAllOfTheCategory) {
    // The first entry names no library, the second is hidden: the third keeps index 2.
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Gone", "NO-SUCH", "", 15));
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Hidden", "LIB1", "", 15));
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Library", "LIB1", "", 15));
    {
        std::ifstream in(kvhost::rootentries::SettingsFile());
        std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto at = xml.find("Hide=\"false\"", xml.find("Name=\"Hidden\""));
        ASSERT_NE(std::string::npos, at);
        xml.replace(at, 12, "Hide=\"true\"");
        std::ofstream(kvhost::rootentries::SettingsFile()) << xml;
    }
    ASSERT_TRUE(KRUNAV_open());
    EXPECT_EQ((std::vector<std::string>{"Library"}), Labels(TL_null_item));
    auto* root = static_cast<KRUNAVRootNode*>(Node("Library"));
    EXPECT_TRUE(ZEV::OM::IsOfClass<KRUNAVDXLibraryRootNode>(root));
    EXPECT_EQ(2, root->GetRootNodeOrderIndex());
    EXPECT_EQ(3, root->GetRootNodeSubId());
    EXPECT_EQ("library", std::string(root->GetRootNodeIcon()));   // the entry's icon; "dx_library" only without one
    MemberViewDXLibraryFolderItem* item = Folder("Library");
    EXPECT_EQ("LIB1", item->GetPathId().str());
    EXPECT_EQ("Company parts", item->GetDescription().str());
    EXPECT_TRUE(item->HasStatusFlag(MemberViewItem::LibraryRootItem));

    // A second call with a root in the set makes nothing.
    ZEV::OM::Set* set = ZEV::OM::OM_create_set(nullptr);
    ZEV::OM::OM_insert_into_set(set, root);
    Rules()->CreateRootNodes(0, set);
    EXPECT_EQ(1, CountRoots(set));
    ZEV::OM::OM_delete_object(set);
    EXPECT_EQ(root, Rules()->AskRootNode(KRUNAV__get_current_navigator(), nullptr));
}

TEST_F(PdmLibraryTreeTest, TheHiddenPlaceholderAloneMeansNoLibrary) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> entries;   // name, path
        bool hidePlaceholder;
        int roots;
    };
    const Case cases[] = {
        {{{"dx library name", "dx library id"}}, true, 0},
        {{{"dx library name", "dx library id"}}, false, 0},   // matched against the libraries: none
        {{{"dx library name", "dx library id"}, {"Library", "LIB1"}}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries.size());
        KRUNAV_close();
        std::filesystem::remove(kvhost::rootentries::SettingsFile());
        for (const auto& [name, path] : c.entries) ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary(name, path, "", 15));
        if (c.hidePlaceholder) {
            std::ifstream in(kvhost::rootentries::SettingsFile());
            std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            xml.replace(xml.find("Hide=\"false\""), 12, "Hide=\"true\"");
            std::ofstream(kvhost::rootentries::SettingsFile()) << xml;
        }
        const int finds = kvhost::pdmlib::Calls("libraries");
        ASSERT_TRUE(KRUNAV_open());
        EXPECT_EQ(static_cast<std::size_t>(c.roots), Labels(TL_null_item).size());
        // The placeholder alone stops before the server is asked.
        EXPECT_EQ(c.hidePlaceholder && c.entries.size() == 1 ? finds : finds + 1, kvhost::pdmlib::Calls("libraries"));
    }
}

TEST_F(PdmLibraryTreeTest, LevelsByKindAndWhichOfThemExpandAndTakePublishedElements) {
    Open();
    Expand("Library");
    EXPECT_EQ((std::vector<std::string>{"Alternate", "Main"}), Labels(At("Library")));
    Expand("Library/Main");
    Expand("Library/Main/Standard");
    struct Row {
        const char* path;
        int kind;
        bool children;
        const char* icon;
        bool publish;
    };
    const Row rows[] = {
        {"Library/Main", 0, true, "general_library_node", false},
        {"Library/Main/Bolts", 1, true, "general_library_node", true},
        {"Library/Main/Standard", 2, true, "abstract_classification_class", false},
        {"Library/Main/Washer stock", 3, false, "storage_classification_class", true},
        {"Library/Main/Standard/Washers", 3, false, "storage_classification_class", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        MemberViewDXLibraryFolderItem* folder = Folder(r.path);
        EXPECT_EQ(r.kind, folder->GetLibraryNodeType());
        EXPECT_EQ(r.children, Rules()->HasChildren(folder, nullptr, 0));
        EXPECT_EQ(r.icon, folder->GetIconName().str());
        EXPECT_EQ(r.icon, kvhost::treelist::LookOf(Tree(), At(r.path)).icon);
        EXPECT_EQ((std::map<int, int>{{56327, 0}, {56413, r.publish ? 0 : TL_MENU_STATE_UNAVAILABLE}}), NodeMenu(r.path));
        EXPECT_EQ(0, Node(r.path)->IsDragAllowed(Tree(), TL_cell_t{At(r.path), 0}));
    }
    EXPECT_TRUE(Rules()->HasChildren(Folder("Library"), nullptr, 0));
    EXPECT_EQ("LC-WSH", Folder("Library/Main/Washer stock")->GetRefrencedClassId().str());
    EXPECT_EQ(2, Folder("Library/Main/Washer stock")->GetInstanceCount());
    // A negative kind has none and asks nothing; only outside code makes a node draggable.
    MemberViewDXLibraryFolderItem* bolts = Folder("Library/Main/Bolts");
    bolts->SetLibraryNodeType(-1);
    EXPECT_FALSE(Rules()->HasChildren(bolts, nullptr, 0));
    bolts->SetClassificationType(2);
    EXPECT_EQ(1, Node("Library/Main/Bolts")->IsDragAllowed(Tree(), TL_cell_t{At("Library/Main/Bolts"), 0}));
    // A folder item with an icon file keeps it whatever its kind.
    bolts->SetIconFile("own.bmp");
    EXPECT_EQ("own.bmp", bolts->GetIconName().str());
    EXPECT_STREQ("DX Library Catalog", bolts->GetPaletteTitle());
    EXPECT_EQ((std::map<int, int>{{56327, 0}, {56323, 0}}), NodeMenu("Library"));
}

TEST_F(PdmLibraryTreeTest, HandlesAreReleasedWithTheirItemsAndAnswerEmptyOnceTheObjectIsGone) {
    Open();
    Expand("Library");
    Expand("Library/Main");
    auto* service = ZEV::DataManagement::Services::ServiceFactory::GetLibraryManagementService();
    std::vector<ZEV::DataManagement::Services::ILibraryManagementService::Library> libraries;
    service->FindLibraries("mdl0model_id", "LIB1", libraries);
    std::vector<ZEV::DataManagement::Services::ILibraryManagementService::Hierarchy> hierarchies;
    service->GetHierarchies(libraries[0], hierarchies);
    const void* main = hierarchies[1]->GetId() == UString("H-MAIN") ? hierarchies[1].get() : hierarchies[0].get();
    const void* library = libraries[0].get();
    // The hierarchy item and each of its three node items hold the hierarchy.
    EXPECT_EQ(4u, KRUNAV__weak_handles_of(main));
    EXPECT_EQ(1u, KRUNAV__weak_handles_of(library));
    hierarchies.clear();
    libraries.clear();

    // Another user removes a node: its item answers empty, and it lists nothing.
    ASSERT_TRUE(kvhost::pdmlib::Remove("N-BOLTS"));
    EXPECT_EQ(nullptr, Folder("Library/Main/Bolts")->GetHierarchyNodePtr());
    Expand("Library/Main/Bolts");
    EXPECT_TRUE(Labels(At("Library/Main/Bolts")).empty());

    // The root item outlives the navigator (the root-node service keeps it); with it
    // and its children gone, no handle is left.
    MemberViewDXLibraryFolderItem* root = Folder("Library");
    KRUNAV_close();
    EXPECT_EQ(4u, KRUNAV__weak_handles_of(main));
    root->DeleteAllChildrenItems();
    EXPECT_EQ(0u, KRUNAV__weak_handles_of(main));
    ZEV::OM::OM_delete_object(root);
    EXPECT_EQ(0u, KRUNAV__weak_handles_of(library));

    // A handle freed before (as an undo can put one back) reads as empty, and twice freed is harmless.
    void* handle = KRUNAV__make_weak_handle(std::make_shared<int>(5));
    EXPECT_EQ(nullptr, KRUNAV__read_weak_handle(handle));   // the object went at once
    KRUNAV__release_weak_handle(handle);
    EXPECT_EQ(nullptr, KRUNAV__read_weak_handle(handle));
    KRUNAV__release_weak_handle(handle);
}

TEST_F(PdmLibraryTreeTest, ElementTitlesIconsAndMenusOverBothViewOptions) {
    OpenBolts();
    MemberViewDXLibraryItem* m8 = Element("Bolt M8");
    MemberViewDXLibraryItem* sketch = Element("Bolt sketch");
    ASSERT_TRUE(m8 && sketch);
    EXPECT_EQ("E-B8", m8->GetPathId().str());
    EXPECT_EQ("I-B8", m8->GetLibraryElementPtr()->GetReferencedObject().Uid());
    EXPECT_EQ("N-BOLTS", m8->GetHierarchyNodePtr()->GetId().str());

    struct Row {
        int option;
        bool wrapped;
        const char* title;
        const char* icon;
        std::vector<int> menu;
    };
    const std::vector<Row> rows = {
        {6, false, "Library Element", "library_element", {56414, 56413, 56363, 56364}},
        // Option 7 without a wrapped item: the element's own rows.
        {7, false, "Part", "library_element", {56414, 56413, 56363, 56364}},
        // With one: its menu first (Cut and Copy not offered, no second Locate), no Insert.
        {7, true, "", "piecepart", {56330, 56331, 56413, 56363, 56364}},
    };
    MemberViewContainerItem* wrapped = nullptr;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.option) + (r.wrapped ? " wrapped" : ""));
        View()->SetDxLibraryViewOption(r.option);
        if (r.wrapped && !wrapped) {
            wrapped = MemberViewContainerItemFactory::Create(NULL_TAG);
            wrapped->SetMemberViewApp(View());
            wrapped->SetPathId("/parts/m8.prt");
            m8->SetLibraryObjectItem(wrapped);
        }
        EXPECT_STREQ(r.wrapped ? wrapped->GetPaletteTitle() : r.title, m8->GetPaletteTitle());
        EXPECT_EQ(r.icon, m8->GetIconName().str());
        std::vector<int> offered = Offered(m8->GetContextMenu(View(), MemberView_cell_t{}, MemberView_point_t{}));
        for (int id : {56360, 56361, 56424, 56333}) EXPECT_EQ(0, std::count(offered.begin(), offered.end(), id)) << id;
        std::vector<int> expected = r.menu;
        std::erase_if(offered, [&](int id) { return std::find(expected.begin(), expected.end(), id) == expected.end() &&
                                                    id != 56330 && id != 56331; });
        if (!r.wrapped) EXPECT_EQ(expected, offered);
        else for (int id : {56413, 56363, 56364}) EXPECT_EQ(1, std::count(offered.begin(), offered.end(), id)) << id;
    }
    View()->SetDxLibraryViewOption(6);
    // An element without object offers no Insert; one without path id no Edit.
    EXPECT_EQ((std::vector<int>{56413, 56363, 56364}),
              Offered(sketch->GetContextMenu(View(), MemberView_cell_t{}, MemberView_point_t{})));
    sketch->SetPathId("");
    EXPECT_EQ((std::vector<int>{56413, 56364}),
              Offered(sketch->GetContextMenu(View(), MemberView_cell_t{}, MemberView_point_t{})));
    // Locate only in a search-result view.
    View()->SetSearchResultView(true);
    EXPECT_EQ((std::vector<int>{56414, 56413, 56363, 56364, 56333}),
              Offered(Element("Bolt M10")->GetContextMenu(View(), MemberView_cell_t{}, MemberView_point_t{})));
    View()->SetSearchResultView(false);
    EXPECT_EQ((std::vector<int>{56364}), Offered(m8->GetMultiObjectContextMenu()));
    // Palette images and the filter.
    kvhost::settings::SetEnv("KVII_BASE_DIR", "/kv");   // as the first test of the program read it
    char* image = m8->GetPaletteImage(1);
    EXPECT_STREQ("/kv/vqparts/Reuse Library/Configure/library_element.bmp", image);
    SM_free(image);
    image = m8->GetPaletteImage(9);
    EXPECT_STREQ("library_element", image);
    SM_free(image);
    EXPECT_TRUE(m8->IsDesiredItem({23}));
    EXPECT_TRUE(m8->IsDesiredItem({}));
    EXPECT_FALSE(m8->IsDesiredItem({2}));
}

TEST_F(PdmLibraryTreeTest, RetractingAsksByWhatTheElementsHoldAndSendsEachToItsOwnNode) {
    OpenBolts();
    int refreshes = 0;
    std::string refreshed;
    struct Seen {
        int* count;
        std::string* text;
    } seen{&refreshes, &refreshed};
    CALLBACK_add_function(
        CALLBACK_ask_reason_number("KRU:REFRESH_HIERARCHY_NODE"),
        [](int, const void* data, void* user) {
            auto* s = static_cast<Seen*>(user);
            ++*s->count;
            *s->text = static_cast<const char*>(data);
            return 0;
        },
        &seen);
    auto* classification = ZEV::DataManagement::Services::ServiceFactory::GetClassificationService();
    struct Case {
        const char* element;
        const char* answer;
        bool removed;
        bool classificationKept;
    };
    // Elements of a node without class raise no refresh; "&No" of three keeps the object.
    const Case cases[] = {
        {"Bolt M8", "no", false, true},
        {"Bolt M10", "cancel", false, true},
        {"Bolt M10", "no", true, true},
        {"Bolt sketch", "yes", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " " + c.answer);
        MemberViewDXLibraryItem* item = Element(c.element);
        ASSERT_NE(nullptr, item);
        kvhost::user::QueueAnswer("DXLibraryDeleteItems", c.answer);
        item->OnMenuCommand(View(), MemberView_cell_t{}, 56364, nullptr);
        EXPECT_EQ(!c.removed, Element(c.element) != nullptr);
        EXPECT_EQ(c.classificationKept, !classification->FindObjectsByIdentifier("CO-B10").empty());
    }
    const auto transcript = kvhost::user::Transcript();
    ASSERT_GE(transcript.size(), 3u);
    EXPECT_EQ(2u, transcript[0].buttons.size());
    EXPECT_EQ(3u, transcript[1].buttons.size());
    EXPECT_EQ("Would you like to delete the associate classification object?", transcript[1].text);
    EXPECT_EQ(0, refreshes);

    // Elements of a storage-class node with their classification objects: one refresh
    // with the class id; a failing removal keeps the items and says why.
    ASSERT_TRUE(kvhost::pdmstore::LoadFixture(
        [] {
            const fs::path f = fs::path(::testing::TempDir()) / "pdm_tree_more.json";
            kvtest::WriteFile(f, R"({"objects": [{"identifier": "CO-FL", "class": "LC-WSH"}],
              "libraries": [{"id": "L2", "hierarchies": [{"id": "H2", "name": "H2", "nodes": [{"id": "N2", "name": "N2", "class": "LC-WSH",
              "elements": [{"id": "E-A", "name": "A", "classification": "CO-FL"}, {"id": "E-B", "name": "B"}]}]}]}]})");
            return f.string();
        }(),
        nullptr));
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Second", "L2", "", 15));
    KRUNAV_close();
    ASSERT_TRUE(KRUNAV_open());
    Expand("Second");
    Expand("Second/H2");
    Select("Second/H2/N2");
    std::vector<MemberViewItem*> both{Element("A"), Element("B")};
    ASSERT_TRUE(both[0] && both[1]);
    kvhost::pdmlib::InjectCode("remove", LBR_ERROR_NO_NODE);
    kvhost::user::QueueAnswer("DXLibraryDeleteItems", "yes");
    both[0]->OnMultiMenuCommand(56364, both);
    EXPECT_NE(nullptr, Element("A"));
    EXPECT_EQ("The hierarchy node is not on the server.", kvhost::user::Transcript().back().text);
    kvhost::user::QueueAnswer("DXLibraryDeleteItems", "yes");
    both[0]->OnMultiMenuCommand(56364, both);
    EXPECT_EQ(nullptr, Element("A"));
    EXPECT_EQ(nullptr, Element("B"));
    EXPECT_TRUE(classification->FindObjectsByIdentifier("CO-FL").empty());
    EXPECT_EQ(1, refreshes);
    EXPECT_EQ("LC-WSH", refreshed);
}

TEST_F(PdmLibraryTreeTest, TheDragRecordsOfElementsAndDesignElementsByteForByte) {
    OpenBolts();
    const std::string app = APP_ask_current_app_name().str();
    KRUNAV_register_file_type(KRUNAV_FILE_TYPE_PDM_LIBRARY_ELEMENT, "Library Element", "library_element", nullptr,
                              nullptr, nullptr, nullptr);
    KRUNAV_register_pre_post_drag_drop_action(KRUNAV_FILE_TYPE_PDM_LIBRARY_ELEMENT, app.c_str(), RecordPreDrop,
                                              RecordDrop, nullptr);
    MemberViewDXLibraryItem* m8 = Element("Bolt M8");
    int count = 0;
    char** formats = nullptr;
    int* sizes = nullptr;
    void** records = nullptr;
    ASSERT_EQ(KRUNAV_DDM_DROPTYPE_DRAG, m8->OnDragStart(MemberView_cell_t{}, &count, &formats, &sizes, &records));
    ASSERT_EQ(1, count);
    EXPECT_STREQ("ReuseNavigatorDrag", formats[0]);
    EXPECT_EQ(25128, sizes[0]);
    std::vector<unsigned char> expected(sizeof(KRUNAV_drag_data_s), 0);
    const int type = 17;
    std::memcpy(expected.data() + 6940, &type, sizeof type);
    std::memcpy(expected.data() + 24319, "Bolt M8", 7);
    const auto* bytes = static_cast<const unsigned char*>(records[0]);
    EXPECT_EQ(expected, std::vector<unsigned char>(bytes, bytes + sizeof(KRUNAV_drag_data_s)));
    ASSERT_EQ(1u, g_preDropped.size());
    EXPECT_EQ(expected, g_preDropped[0]);

    // The dispatcher hands a dropped element to its item, which hands it to the callback.
    double point[3] = {0, 0, 0};
    const tag_t part = 1;   // any work part: the element does not need it
    EXPECT_TRUE(KRUPAL_pal_item_drop_entry(static_cast<KRUNAV_drag_data_s*>(records[0]), NULL_TAG, point, part));
    ASSERT_EQ(1u, g_dropped.size());
    EXPECT_EQ(expected, g_dropped[0]);
    for (int i = 0; i < count; ++i) {
        SM_free(formats[i]);
        SM_free(records[i]);
    }
    SM_free(formats);
    SM_free(sizes);
    SM_free(records);

    // Insert drags and drops the element itself, and frees the record its drag made.
    m8->OnMenuCommand(View(), MemberView_cell_t{}, 56414, nullptr);
    ASSERT_EQ(2u, g_dropped.size());
    EXPECT_EQ(expected, g_dropped[1]);

    // A name of more than 132 characters is cut there.
    m8->GetLibraryElementPtr()->name = UString(std::string(200, 'x'));
    m8->OnMenuCommand(View(), MemberView_cell_t{}, 56414, nullptr);
    ASSERT_EQ(3u, g_dropped.size());
    EXPECT_EQ(std::string(132, 'x'), std::string(reinterpret_cast<const char*>(g_dropped[2].data() + 24319)));

    // Without the application's drop callback a dropped element is not placed, and the user is told.
    KRUNAV_unregister_file_type(KRUNAV_FILE_TYPE_PDM_LIBRARY_ELEMENT);
    auto* record = static_cast<KRUNAV_drag_data_s*>(SM_alloc(sizeof(KRUNAV_drag_data_s)));
    std::memset(record, 0, sizeof(KRUNAV_drag_data_s));
    record->type = 17;
    EXPECT_EQ(-1, m8->OnDrop(record, NULL_TAG, point, NULL_TAG));
    View()->SetDraggedItem(m8);
    EXPECT_FALSE(KRUPAL_pal_item_drop_entry(record, NULL_TAG, point, part));
    EXPECT_EQ("Members of drag type 17 cannot be dropped here: no application here takes library elements",
              kvhost::user::Transcript().back().text);
    EXPECT_EQ(3u, g_dropped.size());
    EXPECT_EQ(-1, m8->OnDrop(nullptr, NULL_TAG, point, NULL_TAG));
    SM_free(record);

    // A design element: the path id in the part path, drag type 20, and no menu.
    MemberViewDesignElementItem* design = MemberViewDesignElementItemFactory::Create(NULL_TAG);
    design->SetPathId("DE-1/A");
    ASSERT_EQ(KRUNAV_DDM_DROPTYPE_DRAG, design->OnDragStart(MemberView_cell_t{}, &count, &formats, &sizes, &records));
    std::vector<unsigned char> designExpected(sizeof(KRUNAV_drag_data_s), 0);
    const int designType = 20;
    std::memcpy(designExpected.data() + 6940, &designType, sizeof designType);
    std::memcpy(designExpected.data(), "DE-1/A", 6);
    bytes = static_cast<const unsigned char*>(records[0]);
    EXPECT_EQ(designExpected, std::vector<unsigned char>(bytes, bytes + sizeof(KRUNAV_drag_data_s)));
    EXPECT_EQ(25128, sizes[0]);
    SM_free(formats[0]);
    SM_free(records[0]);
    SM_free(formats);
    SM_free(sizes);
    SM_free(records);
    EXPECT_EQ(nullptr, design->GetContextMenu(View(), MemberView_cell_t{}, MemberView_point_t{}));
    EXPECT_STREQ("Design Element", design->GetPaletteTitle());
    ZEV::OM::OM_delete_object(design);
}

TEST_F(PdmLibraryTreeTest, APageOfElementsLoadsItsClassificationObjectsInOneCall) {
    Open();
    Expand("Library");
    Expand("Library/Main");
    const int loads = kvhost::pdmstore::Calls("load");
    Select("Library/Main/Bolts");
    EXPECT_EQ(loads + 1, kvhost::pdmstore::Calls("load"));
    // The referenced objects are preloaded in list order; resolved since something loaded.
    const auto preloaded = kvhost::navservice::Preloaded();
    ASSERT_EQ(2u, preloaded.size());
    const auto resolved = kvhost::dbobject::ResolvedPartFiles();
    ASSERT_EQ(1u, resolved.size());
    EXPECT_EQ(2u, resolved[0].size());
    // Every fill of the page is one load call again.
    Select("Library/Main");
    Select("Library/Main/Bolts");
    EXPECT_EQ(loads + 2, kvhost::pdmstore::Calls("load"));
}

TEST_F(PdmLibraryTreeTest, UnderOption7ElementsStandInForTheItemsOfTheirObjects) {
    Open();
    Expand("Library");
    Expand("Library/Main");
    View()->SetDxLibraryViewOption(7);
    Select("Library/Main/Washer stock");
    MemberViewDXLibraryItem* layout = Element("Flange layout");
    MemberViewDXLibraryItem* skid = Element("Pump skid");
    ASSERT_TRUE(layout && skid);
    // The page's bulk operation made the wrapped items, once.
    EXPECT_TRUE(layout->GetHasRefreshed());
    MemberViewItem* design = layout->GetLibraryObjectItem();
    ASSERT_TRUE(ZEV::OM::IsSubClass<MemberViewDesignElementItem>(design));
    // A design element keeps the element it came from.
    EXPECT_EQ(layout->GetLibraryElementPtr(), static_cast<MemberViewDesignElementItem*>(design)->GetLibraryElementPtr());
    EXPECT_STREQ("Design Element", layout->GetPaletteTitle());
    EXPECT_STREQ("Collaborative Design", skid->GetPaletteTitle());
    EXPECT_EQ(design->GetIconName(), layout->GetIconName());
    EXPECT_EQ(skid->GetLibraryObjectItem()->GetDescriptiveName().str(), "Pump skid");
    // Under option 6 the same elements show as themselves.
    View()->SetDxLibraryViewOption(6);
    EXPECT_STREQ("Library Element", layout->GetPaletteTitle());
    EXPECT_EQ("library_element", layout->GetIconName().str());

    // Destroying the element item takes its wrapped item and its handles along.
    const void* element = layout->GetLibraryElementPtr().get();
    const tag_t wrapped = design->Tag();
    EXPECT_EQ(2u, KRUNAV__weak_handles_of(element));   // the element item's and the design element's
    ZEV::OM::OM_delete_object(layout);
    EXPECT_EQ(nullptr, ZEV::OM::TAG_ask_pointer_of_tag(wrapped));
    EXPECT_EQ(0u, KRUNAV__weak_handles_of(element));
}

TEST_F(PdmLibraryTreeTest, PublishingTheWorkPartIntoANodeRefreshesItAndResetsTheUndoList) {
    const fs::path dir = kvtest::MakeScratchDir("pdm_library_publish");
    kvtest::WriteFile(dir / "b8.prt", "{\"kvhostPart\": 1, \"units\": \"mm\"}");
    kvhost::assembly::AddServerPart("B-8", "A", (dir / "b8.prt").string());
    Open();
    Expand("Library");
    Expand("Library/Main");
    Expand("Library/Main/Bolts");
    const std::vector<std::string> before = Labels(At("Library/Main/Bolts"));
    auto publish = [&](const char* answer) {
        if (answer) kvhost::user::QueueAnswer("ZEV::ToolingUI::UICompClassifyPart", answer);
        const int marks = UNDO_KV_set_mark("before publish", UNDO_visible);
        Node("Library/Main/Bolts")->ExecuteCommand(Tree(), At("Library/Main/Bolts"), 56413, nullptr);
        return UNDO_KV_ask_mark_exist(marks);
    };
    // No managed work part: nothing is published, the undo list stays.
    EXPECT_TRUE(publish("N-BOLTS"));
    EXPECT_TRUE(kvhost::pdmlib::PublishCalls().empty());
    CONTEXT_set_work_part_quiet(KRU_ask_part_of_filename("B-8/A"));
    ASSERT_NE(NULL_TAG, CONTEXT_ask_work_part());
    EXPECT_TRUE(publish("cancel"));
    EXPECT_FALSE(publish("N-BOLTS"));
    ASSERT_EQ(1u, kvhost::pdmlib::PublishCalls().size());
    EXPECT_EQ("I-B8", kvhost::pdmlib::PublishCalls()[0].objectUid);
    // The node was refreshed: its member view lists the new element.
    Select("Library/Main/Bolts");
    int elements = 0;
    for (int n = 1; Widget() && Widget()->ItemAt(n); ++n)
        elements += ZEV::OM::IsSubClass<MemberViewDXLibraryItem>(ZEV::OM::TAG_ask_pointer_of_tag(Widget()->ItemAt(n)));
    EXPECT_EQ(4, elements);
    EXPECT_EQ(before, Labels(At("Library/Main/Bolts")));
    // The exported function passes everything to the service; -1 without it.
    auto* service = ZEV::DataManagement::Services::ServiceFactory::GetLibraryManagementService();
    std::vector<ZEV::DataManagement::Services::ILibraryManagementService::Node> nodes;
    service->GetChildNodes(Folder("Library/Main/Bolts")->GetHierarchyNodePtr(), nodes);
    ASSERT_EQ(1u, nodes.size());
    EXPECT_EQ(0, KRUNAV_publish_library_element(nodes[0], ZEV::DataManagement::DatabaseIdentifier("I-B10"), "Hex M10",
                                                "d", "C", true, {{UString("1"), {UString("a"), UString("b")}}}));
    const auto call = kvhost::pdmlib::PublishCalls().back();
    EXPECT_EQ("N-HEX", call.nodeId);
    EXPECT_EQ("Hex M10", call.name);
    EXPECT_EQ("C", call.classId);
    EXPECT_TRUE(call.classify);
    kvhost::pdmlib::SetServicePresent(false);
    EXPECT_EQ(-1, KRUNAV_publish_library_element(nodes[0], ZEV::DataManagement::DatabaseIdentifier("I-B10"), {}, {},
                                                 {}, false, {}));
    kvhost::pdmlib::SetServicePresent(true);
    CONTEXT_set_work_part_quiet(NULL_TAG);
    kvtest::RemoveScratchDir(dir);
}

TEST_F(PdmLibraryTreeTest, ASelectionSpanningNodesTakesEachElementOffItsOwnNode) {
    Open();
    Expand("Library");
    Expand("Library/Main");
    Select("Library/Main/Bolts");
    MemberViewDXLibraryItem* m8 = Element("Bolt M8");
    Select("Library/Main/Washer stock");
    MemberViewDXLibraryItem* layout = Element("Flange layout");
    ASSERT_TRUE(m8 && layout && ZEV::OM::OM_valid_pointer(m8));
    kvhost::user::QueueAnswer("DXLibraryDeleteItems", "yes");
    layout->OnMultiMenuCommand(56364, {layout, m8});
    auto* service = ZEV::DataManagement::Services::ServiceFactory::GetLibraryManagementService();
    auto count = [&](const char* path) {
        std::vector<ZEV::DataManagement::Services::ILibraryManagementService::Element> elements;
        service->GetElements(Folder(path)->GetHierarchyNodePtr(), elements);
        return elements.size();
    };
    EXPECT_EQ(2u, count("Library/Main/Bolts"));
    EXPECT_EQ(1u, count("Library/Main/Washer stock"));
    EXPECT_EQ(2, kvhost::pdmlib::Calls("remove"));
}

TEST_F(PdmLibraryTreeTest, UnderOption6AMaterialMadeByADragKeepsTheElementsMenu) {
    OpenBolts();
    View()->SetDxLibraryViewOption(6);
    MemberViewDXLibraryItem* m8 = Element("Bolt M8");
    MemberViewContainerItem* material = MemberViewContainerItemFactory::Create(NULL_TAG);
    material->SetPartType(13);
    m8->SetLibraryObjectItem(material);
    EXPECT_EQ((std::vector<int>{56414, 56413, 56363, 56364}),
              Offered(m8->GetContextMenu(View(), MemberView_cell_t{}, MemberView_point_t{})));
}

}  // namespace
