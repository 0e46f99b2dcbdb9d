// The drag record: its fixed layout, bounded copies of long and multi-byte names,
// which fields a fill empties and which it keeps, the library names of a member,
// and what a null or foreign object leaves behind.
#include "support/reset.hxx"
#include "libraries/drafting/ToolingUI_MemberViewPartFolderItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewPartSymbolItem.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/ToolingUI_ReusableComponentDialogSetupData.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_types.hxx"

#include <kvhost/reuse/cadenas.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/reuse/tooling.hxx>
#include <kvhost/core/ustring.hxx>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

using ZEV::ToolingUI::FormavexStandardMemberViewItem;
using ZEV::ToolingUI::FormavexStandardMemberViewItemFactory;
using ZEV::ToolingUI::MemberViewContainerItemFactory;
using ZEV::ToolingUI::MemberViewFolderItemFactory;
using ZEV::ToolingUI::MemberViewItem;
using ZEV::ToolingUI::MemberViewPartFolderItemFactory;
using ZEV::ToolingUI::MemberViewPartSymbolItemFactory;

namespace {

using Record = KRUNAV_drag_data_s;

// Counts units, not bytes: 5000 times a two-byte character gives 10000 bytes.
std::string Repeat(std::string_view unit, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += unit;
    return s;
}

// A text field as copied: terminated inside the field, well-formed, a prefix of the source.
template <std::size_t N>
std::string Field(const char (&field)[N]) {
    // The field must be passed as an array, since N is taken from its type. strnlen stops at N, so
    // an unterminated field is reported without reading beyond it, and the text is cut to N bytes.
    const std::size_t len = strnlen(field, N);
    EXPECT_LT(len, N) << "field not terminated";
    return std::string(field, len < N ? len : N);
}

// Fixture with one drag record and helpers that build small member trees. Soil, ExpectEmptied and
// ExpectKeptNonTextFields work together: the first spoils the record, the other two tell which
// fields a fill has reset and which it has left alone.
class DragRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        KRUNAV__ask_module_root();
        // Allocated while tracking is still off, so the record does not appear as a live block in
        // the test that counts them. The memory has no defined content until the memset.
        record = static_cast<Record*>(SM_alloc(sizeof(Record)));
        std::memset(record, 0, sizeof(Record));
    }
    void TearDown() override {
        SM_free(record);
        // The library name test switches tracking on, so it is switched off here before the next
        // test starts.
        kvhost::sm::SetTracking(false);
        kvtest::ResetHostAndSystem();
    }
    // Creates a member without a parent. Until Adopt links it, it is itself the top of its tree,
    // which some tests use on purpose.
    static MemberViewItem* Item(const char* name, const char* path, int type = 0) {
        MemberViewItem* item = MemberViewContainerItemFactory::Create(NULL_TAG);
        item->SetDescriptiveName(name);
        item->SetPathId(path);
        item->SetPartType(type);
        return item;
    }
    static MemberViewItem* Folder(const char* name, const char* path) {
        MemberViewItem* folder = MemberViewFolderItemFactory::Create(NULL_TAG);
        folder->SetDescriptiveName(name);
        folder->SetPathId(path);
        return folder;
    }
    // The two directions are separate links, and both have to be set: the parent's list of
    // children, and the child's parent, which is the way from a member up to its library.
    static void Adopt(MemberViewItem* parent, MemberViewItem* child) {
        parent->AddChild(child);
        child->SetParent(parent);
    }
    // Every field set to something a fill could forget to empty or wrongly touch.
    void Soil() {
        // The whole record is filled first, padding included, so the bytes behind each text are
        // not zero. A copy that forgets its terminator then runs on into visible X characters.
        std::memset(record, 'X', sizeof(Record));
        for (char* f : {record->part_name, record->krx_file, record->lib_name, record->lib_path, record->text_1,
                        record->text_2, record->text_3, record->text_4, record->managed_name})
            std::strcpy(f, "stale");
        record->type = 9;
        record->reuse_part_kind = 3;
        record->symbol_folder = 77;
        record->native_root = 5;
        record->has_sketch = 1;
        record->has_datum_csys = 1;
        // These addresses point at nothing. They serve only for comparison, and a fill that
        // followed or freed them would fail at once.
        record->routing_drop = reinterpret_cast<ZEV::Routing::ReuseDragDrop*>(0x1000);
        record->preview = reinterpret_cast<DMIDragParam_s*>(0x2000);
    }
    void ExpectEmptied() {
        for (const char* f : {record->part_name, record->krx_file, record->lib_name, record->lib_path,
                              record->text_1, record->text_2, record->text_3, record->text_4, record->managed_name})
            EXPECT_STREQ(f, "");
        EXPECT_EQ(record->type, 0);
        EXPECT_EQ(record->reuse_part_kind, 0);
    }
    // native_root is a parameter because it shows how far a fill got: 5 is the value from Soil,
    // another value means the step that sets it was reached.
    void ExpectKeptNonTextFields(int nativeRoot) {
        EXPECT_EQ(record->symbol_folder, 77u);
        EXPECT_EQ(record->native_root, nativeRoot);
        EXPECT_EQ(record->has_sketch, 1);
        EXPECT_EQ(record->has_datum_csys, 1);
        EXPECT_EQ(record->routing_drop, reinterpret_cast<ZEV::Routing::ReuseDragDrop*>(0x1000));
        EXPECT_EQ(record->preview, reinterpret_cast<DMIDragParam_s*>(0x2000));
        // These two bytes lie between krx_file and type, so they would be the first to be hit by a
        // krx_file copy that runs too far.
        EXPECT_EQ(std::string(record->pad_6938, 2), "XX");
    }

    Record* record = nullptr;
};

// ---- layout -------------------------------------------------------------------------------

TEST(DragRecordLayout, SizeAndEveryOffsetAreTheFixedInterface) {
    // The last field ends at 24728 + 397 = 25125. The pointers in the record require a multiple of
    // 8, which gives 25128.
    EXPECT_EQ(sizeof(KRUNAV_drag_data_s), 25128u);
    // Most of the gaps follow from alignment. The first two names end at 6938, and type, a
    // four-byte field, starts at 6940; text_4 ends at 24319 + 397 = 24716, and the pointer preview
    // starts at 24720.
    const struct {
        const char* field;
        std::size_t offset, expected, size, expectedSize;
    } rows[] = {
        {"part_name", offsetof(Record, part_name), 0, sizeof(Record::part_name), 3469},
        {"krx_file", offsetof(Record, krx_file), 3469, sizeof(Record::krx_file), 3469},
        {"type", offsetof(Record, type), 6940, sizeof(Record::type), 4},
        {"lib_name", offsetof(Record, lib_name), 6944, sizeof(Record::lib_name), 3469},
        {"lib_path", offsetof(Record, lib_path), 10413, sizeof(Record::lib_path), 3469},
        {"symbol_folder", offsetof(Record, symbol_folder), 13884, sizeof(Record::symbol_folder), 4},
        {"reuse_part_kind", offsetof(Record, reuse_part_kind), 13888, sizeof(Record::reuse_part_kind), 4},
        {"native_root", offsetof(Record, native_root), 13892, sizeof(Record::native_root), 4},
        {"has_sketch", offsetof(Record, has_sketch), 13896, sizeof(Record::has_sketch), 1},
        {"has_datum_csys", offsetof(Record, has_datum_csys), 13897, sizeof(Record::has_datum_csys), 1},
        {"routing_drop", offsetof(Record, routing_drop), 13904, sizeof(Record::routing_drop), 8},
        {"text_1", offsetof(Record, text_1), 13912, sizeof(Record::text_1), 3469},
        {"text_2", offsetof(Record, text_2), 17381, sizeof(Record::text_2), 3469},
        {"text_3", offsetof(Record, text_3), 20850, sizeof(Record::text_3), 3469},
        {"text_4", offsetof(Record, text_4), 24319, sizeof(Record::text_4), 397},
        {"preview", offsetof(Record, preview), 24720, sizeof(Record::preview), 8},
        {"managed_name", offsetof(Record, managed_name), 24728, sizeof(Record::managed_name), 397},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.offset, r.expected) << r.field;
        // Offsets alone would not be enough. text_4 could grow from 397 to 400 bytes without
        // moving preview, because the padding would absorb the difference.
        EXPECT_EQ(r.size, r.expectedSize) << r.field;
    }
}

// ---- bounded copies -----------------------------------------------------------------------

TEST_F(DragRecordTest, OverlongNamesAreCutAtWholeCharactersAndTerminated) {
    const struct {
        const char* what;
        std::string unit;
        // part_name has two limits, 1156 characters and 3468 bytes plus the terminator. In the
        // four-byte row the prefix /lib/ takes 5 bytes and (3468 - 5) / 4 = 865 characters follow,
        // 870 in total.
        std::size_t expectedChars;   // of part_name: 1156, unless the bytes run out first
    } rows[] = {
        {"ascii", "a", 1156},
        {"two-byte", "\xC3\xA9", 1156},
        {"three-byte", "\xE2\x82\xAC", 1156},        // 1156 * 3 + 1 fills the field exactly
        {"four-byte", "\xF0\x9F\x94\xA7", 5 + (3468 - 5) / 4},  // the bytes run out first
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // 5000 units exceed both limits for each character width, so no row is copied whole.
        const std::string path = "/lib/" + Repeat(r.unit, 5000);
        const std::string krx = Repeat(r.unit, 5000) + ".krx";
        MemberViewItem* root = Folder(Repeat(r.unit, 5000).c_str(), ("/" + Repeat(r.unit, 5000)).c_str());
        MemberViewItem* item = Item("member", path.c_str(), KRUNAV_FILE_TYPE_REUSABLE_COMPONENT);
        item->SetKrxFile(krx);
        Adopt(root, item);
        // Comes after the tree is built and directly before the fill, so whatever differs from the
        // spoiled state was written by the fill.
        Soil();

        KRUNAV_get_drag_data(item, record);

        const std::string part = Field(record->part_name);
        // A cut in the middle of a multi-byte character would leave an incomplete sequence at the
        // end and fail here.
        EXPECT_TRUE(kvhost::utf8::IsValid(part));
        EXPECT_EQ(kvhost::utf8::Length(part), r.expectedChars);
        // compare with the copied length tests for a prefix: characters may be missing at the end
        // but not be changed or dropped in between.
        EXPECT_EQ(path.compare(0, part.size(), part), 0);
        // The other fields are bounded by their size only: as many whole characters as fit.
        for (const auto& [text, source] : {std::pair{Field(record->krx_file), krx},
                                           std::pair{Field(record->lib_name), Repeat(r.unit, 5000)},
                                           std::pair{Field(record->lib_path), "/" + Repeat(r.unit, 5000)}}) {
            EXPECT_TRUE(kvhost::utf8::IsValid(text));
            EXPECT_EQ(source.compare(0, text.size(), text), 0);
            // One more character would not have fitted into the 3468 usable bytes. For lib_path
            // with four-byte characters that is 1 + 866 * 4 = 3465 bytes, and 3469 would be too
            // many. The three fields are equally long, so one size serves for them.
            EXPECT_GT(text.size() + r.unit.size(), sizeof(Record::krx_file) - 1);
        }
        EXPECT_EQ(record->pad_6938[0], 'X');   // nothing written past a field
    }
}

// The accented letters take two bytes each, so this also shows that short multi-byte names pass
// through the bounded copy unchanged.
TEST_F(DragRecordTest, ShortNamesAreCopiedWhole) {
    MemberViewItem* root = Folder("Bibliothèque", "/lib");
    MemberViewItem* item = Item("Écrou", "/lib/écrou.prt", KRUNAV_FILE_TYPE_REUSABLE_COMPONENT);
    item->SetKrxFile("/lib/écrou.krx");
    Adopt(root, item);
    // The flag is put on the library folder, not on the member. native_root can therefore become 1
    // only by looking at the top of the tree.
    root->AddStatusFlag(MemberViewItem::NativeItem);

    KRUNAV_get_drag_data(item, record);

    EXPECT_STREQ(record->part_name, "/lib/écrou.prt");
    EXPECT_STREQ(record->krx_file, "/lib/écrou.krx");
    EXPECT_STREQ(record->lib_name, "Bibliothèque");
    EXPECT_STREQ(record->lib_path, "/lib");
    EXPECT_EQ(record->type, KRUNAV_FILE_TYPE_REUSABLE_COMPONENT);
    EXPECT_EQ(record->native_root, 1);
}

// ---- step order ---------------------------------------------------------------------------

TEST_F(DragRecordTest, FillEmptiesOnlyTextsTypeAndKindAndRecomputesNativeRoot) {
    MemberViewItem* root = Folder("Lib", "/lib");
    MemberViewItem* item = Item("bolt", "/lib/bolt.prt", KRUNAV_FILE_TYPE_PART);
    Adopt(root, item);
    Soil();

    // The library folder carries no native flag, so the stale 5 in native_root has to be replaced
    // by 0.
    KRUNAV_get_drag_data(item, record);

    EXPECT_STREQ(record->part_name, "/lib/bolt.prt");
    EXPECT_STREQ(record->lib_name, "Lib");
    EXPECT_STREQ(record->lib_path, "");   // a plain part carries no library path
    for (const char* f : {record->krx_file, record->text_1, record->text_2, record->text_3, record->text_4,
                          record->managed_name})
        EXPECT_STREQ(f, "");
    EXPECT_EQ(record->type, 0);
    EXPECT_EQ(record->reuse_part_kind, 0);
    ExpectKeptNonTextFields(0);   // native_root is set from the item; a stale folder stays
}

TEST_F(DragRecordTest, EmptyPathStopsBeforeNativeRootAndType) {
    MemberViewItem* item = Item("nothing", "", KRUNAV_FILE_TYPE_REUSABLE_COMPONENT);
    // With this flag a fill that went on would overwrite native_root. The 5 from Soil is thus
    // proof that it stopped earlier.
    item->AddStatusFlag(MemberViewItem::NativeItem);
    Soil();
    KRUNAV_get_drag_data(item, record);
    // The type also stays 0, although the member has one: it is emptied at the start and set only
    // after the path check.
    ExpectEmptied();
    ExpectKeptNonTextFields(5);
}

TEST_F(DragRecordTest, NullOrForeignObjectLeavesTheRecordEmptied) {
    MemberViewItem* deleted = Item("gone", "/lib/gone.prt", 2);
    // The tag is read before the deletion, because the object must not be touched afterwards. What
    // remains is a tag that no longer leads to an object.
    const tag_t deletedTag = deleted->Tag();
    ZEV::OM::OM_delete_object(deleted);
    // A real object with a valid tag, but not a member view item. It gets past a mere null check
    // and has to be turned away by its type.
    auto* foreign = ZEV::ToolingUI::ReusableComponentDialogSetupDataFactory::Create();
    ASSERT_NE(foreign->Tag(), NULL_TAG);

    const struct {
        const char* what;
        // Gives the object form and the tag form of the call one signature, so both fit into the
        // same table. Each row uses one of the two arguments and ignores the other.
        void (*fill)(ZEV::OM::Object*, tag_t, Record*);
        ZEV::OM::Object* object;
        tag_t tag;
    } rows[] = {
        {"null object", [](ZEV::OM::Object* o, tag_t, Record* r) { KRUNAV_get_drag_data(o, r); }, nullptr, 0},
        {"foreign object", [](ZEV::OM::Object* o, tag_t, Record* r) { KRUNAV_get_drag_data(o, r); }, foreign, 0},
        {"null tag", [](ZEV::OM::Object*, tag_t t, Record* r) { KRUNAV_get_drag_data(t, r); }, nullptr, NULL_TAG},
        {"foreign tag", [](ZEV::OM::Object*, tag_t t, Record* r) { KRUNAV_get_drag_data(t, r); }, nullptr,
         foreign->Tag()},
        {"deleted tag", [](ZEV::OM::Object*, tag_t t, Record* r) { KRUNAV_get_drag_data(t, r); }, nullptr,
         deletedTag},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Repeated for each row, since the fill before has already emptied the texts.
        Soil();
        r.fill(r.object, r.tag, record);
        ExpectEmptied();
        // native_root keeps 5, so a rejected object has the same effect as an empty path: emptied,
        // but nothing computed.
        ExpectKeptNonTextFields(5);
    }
    KRUNAV_get_drag_data(static_cast<ZEV::OM::Object*>(nullptr), nullptr);   // no record: nothing to do
}

TEST_F(DragRecordTest, TagFormFillsLikeTheObjectForm) {
    MemberViewItem* root = Folder("Lib", "/lib");
    MemberViewItem* item = Item("bolt", "/lib/bolt.prt", KRUNAV_FILE_TYPE_UDF);
    Adopt(root, item);
    // Passes only the tag, so the object has to be looked up before the record can be filled.
    KRUNAV_get_drag_data(item->Tag(), record);
    EXPECT_STREQ(record->part_name, "/lib/bolt.prt");
    EXPECT_EQ(record->type, KRUNAV_FILE_TYPE_UDF);
    // Directly below its library: the member is its own user-defined-feature library.
    EXPECT_STREQ(record->lib_name, "bolt");
    EXPECT_STREQ(record->lib_path, "/lib/bolt.prt");
}

// ---- by drag type -------------------------------------------------------------------------

TEST_F(DragRecordTest, ManagedModeTakesDecodedNameAndServerName) {
    // The full managed name. The test registers a decoded form for exactly this string, and the
    // fill has to ask for it.
    const char* full = "@DX/000123/A/master/bracket";
    kvhost::partattrs::SetDecodedName(full, "bracket/A");
    kvhost::settings::SetManagedMode(true);
    MemberViewItem* root = Folder("Lib", "/lib");
    MemberViewItem* item = Item("bracket", full, KRUNAV_FILE_TYPE_REUSABLE_COMPONENT);
    item->SetKrxFile("/lib/bracket.krx");
    Adopt(root, item);
    // Set on purpose although 0 is expected below: without the flag, native_root would be 0 anyway
    // and the check would prove nothing.
    root->AddStatusFlag(MemberViewItem::NativeItem);

    KRUNAV_get_drag_data(item, record);

    EXPECT_STREQ(record->part_name, "bracket/A");
    // In managed mode the full name replaces both the member's own krx path and the path of the
    // library folder. Only lib_name still comes from the tree.
    EXPECT_STREQ(record->krx_file, full);
    EXPECT_STREQ(record->lib_path, full);
    EXPECT_STREQ(record->lib_name, "Lib");
    EXPECT_EQ(record->native_root, 0);   // a full managed name is never native

    // A name the server cannot decode leaves part_name empty (the drag start refuses it).
    item->SetPathId("@DX/000999/B/master/unknown");
    KRUNAV_get_drag_data(item, record);
    EXPECT_STREQ(record->part_name, "");
    // The type is set all the same, so an undecodable name does not stop the fill in the way an
    // empty path does.
    EXPECT_EQ(record->type, KRUNAV_FILE_TYPE_REUSABLE_COMPONENT);
}

TEST_F(DragRecordTest, StandardPartJoinsCatalogClassificationAndMember) {
    // The name serves as the path as well, so part_name is the plain member name as long as no
    // database supplies a file.
    auto standard = [](const char* name, int nodeType) {
        FormavexStandardMemberViewItem* s = FormavexStandardMemberViewItemFactory::Create(NULL_TAG);
        s->SetDescriptiveName(name);
        s->SetPathId(name);
        s->SetNodeType(nodeType);
        s->SetPartType(KRUNAV_FILE_TYPE_STANDARD_PART);
        return s;
    };
    FormavexStandardMemberViewItem* catalog = standard("DME_MM", 1);
    FormavexStandardMemberViewItem* cls = standard("Screws", 2);
    FormavexStandardMemberViewItem* part = standard("SHCS M6", 3);
    Adopt(catalog, cls);
    Adopt(cls, part);
    KRUNAV_get_drag_data(part, record);
    // The names are joined from the catalog down to the member, and each is followed by a star,
    // the last one included.
    EXPECT_STREQ(record->lib_name, "DME_MM*Screws*SHCS M6*");
    EXPECT_STREQ(record->part_name, "SHCS M6");

    // Below its library, the tooling database gives the member's part file (bounded
    // like every part name) when exactly one record matches.
    FormavexStandardMemberViewItem* library = standard("Mold Standard", 0);
    // Has to agree with the path passed to AddLibrary below. The name, the wizard type 1 and the
    // data type 4 agree with it too, which lets the member's library be found.
    library->SetPathId("/tooling/mold");
    Adopt(library, catalog);
    part->SetWizardType(1);
    part->SetLibraryDataType(4);
    // 14 + 2000 + 4 = 2018 characters, more than part_name accepts, so the file name from the
    // database goes through the same limit as a path from the member.
    const std::string longFile = "/tooling/mold/" + Repeat("s", 2000) + ".prt";
    // Keeps a reference to the library's own list. Records added through it later are seen by the
    // next fill without registering the library again.
    auto& records = kvhost::tooling::AddLibrary(1, 4, "Mold Standard", "/tooling/mold").records;
    auto rec = [](const std::string& catalog, const std::string& title, const std::string& file) {
        ZEV::Tooling::SingleStandardPartInformation r;
        r.catalog = catalog;
        r.title = title;
        r.partFile = file;
        return r;
    };
    // Both records belong to the same catalog and differ in the title, so exactly one matches SHCS
    // M6. A search by catalog alone would find two.
    records = {rec("DME_MM", "SHCS M5", "/tooling/mold/shcs_m5.prt"), rec("DME_MM", "SHCS M6", longFile)};
    KRUNAV_get_drag_data(part, record);
    EXPECT_STREQ(record->lib_path, "/tooling/mold");
    // The text is plain ASCII, so cutting by bytes with substr gives the same result as cutting by
    // characters.
    EXPECT_EQ(Field(record->part_name), longFile.substr(0, Record::kPartNameChars));

    records.push_back(rec("DME_MM", "SHCS M6", "/other.prt"));   // ambiguous: the member's own path stays
    KRUNAV_get_drag_data(part, record);
    // The previous fill left the long file name in the record. Going back to the member's path
    // shows that an ambiguous search takes neither match.
    EXPECT_STREQ(record->part_name, "SHCS M6");
}

TEST_F(DragRecordTest, CadenasAndPartSymbolMembers) {
    MemberViewItem* cadenas = Item("valve", "/cad/valve.prt", KRUNAV_FILE_TYPE_CADENAS_PART);
    // The member has no parent, so neither the library name nor its directory can come from a
    // folder. Both have to come from the CADENAS side.
    cadenas->SetRuleType(KRUNAV_ROOT_NODE_CADENAS);
    KRUNAV_get_drag_data(cadenas, record);
    EXPECT_STREQ(record->lib_name, "CADENAS Library");
    // The catalog's library directory, where its parts are downloaded to.
    EXPECT_EQ(std::string(record->lib_path), ZEV::Tooling::CadenasConfiguration::GetInstance()->GetLibraryDirectroy().str());
    // If the configuration returned an empty path, the comparison above would succeed with two
    // empty strings. This check rules that out.
    EXPECT_NE(std::string(record->lib_path), "");

    auto* folder = MemberViewPartFolderItemFactory::Create(NULL_TAG);
    folder->SetPathId("part-symbols");
    // The number is stored on the folder and not on the symbol, so the fill has to go to the
    // parent for it.
    folder->SetPartSymbolFolder(42);
    auto* symbol = MemberViewPartSymbolItemFactory::Create(NULL_TAG);
    symbol->SetDescriptiveName("Weld Mark");
    // Differs from the descriptive name, so the check on part_name can tell which of the two was
    // copied. For symbols it is the name.
    symbol->SetPathId("symbol-path");
    symbol->SetPartType(KRUNAV_FILE_TYPE_CUSTOM_SYMBOL);
    Adopt(folder, symbol);
    Soil();
    KRUNAV_get_drag_data(symbol, record);
    EXPECT_STREQ(record->part_name, "Weld Mark");
    // Soil had put 77 here. Part symbols do set the field, whereas a plain part leaves the stale
    // value.
    EXPECT_EQ(record->symbol_folder, 42u);
    EXPECT_EQ(record->type, KRUNAV_FILE_TYPE_CUSTOM_SYMBOL);
}

// ---- library names ------------------------------------------------------------------------

TEST_F(DragRecordTest, LibraryNamesComeFromTheTopAndFromBelowIt) {
    MemberViewItem* top = Folder("Lib", "/lib");
    MemberViewItem* sub = Folder("Sub", "/lib/sub");
    MemberViewItem* deep = Item("deep", "/lib/sub/deep.prt");
    MemberViewItem* near = Item("near", "/lib/near.prt");
    MemberViewItem* alone = Item("alone", "/alone.prt");
    Adopt(top, sub);
    Adopt(sub, deep);
    Adopt(top, near);

    // Switched on after the tree is built, so the members' own memory does not count and the final
    // check sees only the library name calls and the fills.
    kvhost::sm::SetTracking(true);
    kvhost::sm::ResetTracking();
    const struct {
        const char* what;
        // Both functions return the name and hand the path out through the second argument. Each
        // is a separate SM block that belongs to the caller.
        char* (*ask)(ZEV::OM::Object*, char**);
        MemberViewItem* item;
        // For deep, the plain form climbs to the top, Lib, while the udf form stops one level
        // below it, at Sub. near hangs directly under the top and is its own udf library; alone
        // has no parent and is both at once.
        const char* name;
        const char* path;
    } rows[] = {
        {"lib of deep", KRUNAV_ask_lib_name, deep, "Lib", "/lib"},
        {"lib of top", KRUNAV_ask_lib_name, top, "Lib", "/lib"},
        {"udf lib of deep", KRUNAV_ask_udf_lib_name, deep, "Sub", "/lib/sub"},
        {"udf lib of near", KRUNAV_ask_udf_lib_name, near, "near", "/lib/near.prt"},
        {"udf lib of alone", KRUNAV_ask_udf_lib_name, alone, "alone", "/alone.prt"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        char* path = nullptr;
        char* name = r.ask(r.item, &path);
        ASSERT_NE(name, nullptr);
        ASSERT_NE(path, nullptr);
        EXPECT_STREQ(name, r.name);
        EXPECT_STREQ(path, r.path);
        SM_free(name);
        SM_free(path);
    }
    // Starts as a non-null value, so the check below fails unless the function clears the path
    // itself even when the object is null.
    char* path = reinterpret_cast<char*>(1);
    EXPECT_EQ(KRUNAV_ask_lib_name(nullptr, &path), nullptr);
    EXPECT_EQ(path, nullptr);

    // A fill asks the library names itself and hands nothing out.
    deep->SetPartType(KRUNAV_FILE_TYPE_REUSABLE_COMPONENT);
    KRUNAV_get_drag_data(deep, record);
    deep->SetPartType(KRUNAV_FILE_TYPE_CADENAS_PART);
    // A second type is filled so that the leak check covers both routes. No CADENAS rule type is
    // set on this member, and the library path still comes from the top folder.
    KRUNAV_get_drag_data(deep, record);
    EXPECT_STREQ(record->lib_path, "/lib");
    // The names returned in the loop were freed there, so a block left over here would come from a
    // fill that did not release what it had asked for.
    EXPECT_EQ(kvhost::sm::LiveBlocks(), 0u) << kvhost::sm::Report();
    EXPECT_EQ(kvhost::sm::DoubleFrees(), 0u);
}

// The placement dialog's set-up starts empty at the origin; its setters are undone
// with the mark unless the object is exempt from undo.
TEST_F(DragRecordTest, DialogSetUpDataUndoesItsSettersUnlessExempt) {
    using ZEV::ToolingUI::ReusableComponentDialogSetupData;
    // Starts from -1 in each coordinate, so a getter that writes nothing cannot be mistaken for a
    // position at the origin.
    auto position = [](const ReusableComponentDialogSetupData* d) {
        ZEV::Math::Point3 p{-1, -1, -1};
        d->GetPosition(p);
        return p;
    };
    auto* data = ZEV::ToolingUI::ReusableComponentDialogSetupDataFactory::Create();
    EXPECT_EQ(data->GetDnDData(), nullptr);
    EXPECT_EQ(data->GetAttachedGeometry(), NULL_TAG);
    EXPECT_EQ(data->GetParentPart(), NULL_TAG);
    EXPECT_EQ(position(data), ZEV::Math::Point3{});

    auto set = [&](ReusableComponentDialogSetupData* d) {
        d->SetDnDData(record);
        // 17 and 23 are only stored and read back. They differ so that mixing up the two fields
        // would be noticed.
        d->SetAttachedGeometry(17);
        d->SetParentPart(23);
        d->SetPosition(ZEV::Math::Point3{1, 2, 3});
    };
    for (bool exempt : {false, true}) {
        SCOPED_TRACE(exempt ? "exempt from undo" : "logged");
        // A new object for each pass, created before the mark. Undoing then takes back the setters
        // but not the object, which can still be read afterwards.
        auto* d = ZEV::ToolingUI::ReusableComponentDialogSetupDataFactory::Create();
        // Bit 4 of the status takes the object out of undo. It is added to the existing status so
        // that the other bits are kept.
        if (exempt) d->SetStatus(d->Status() | 4);
        const UNDO_mark_id_t mark = UNDO_KV_set_mark("Place Component", UNDO_visible);
        set(d);
        EXPECT_EQ(d->GetDnDData(), record);
        EXPECT_EQ(position(d), (ZEV::Math::Point3{1, 2, 3}));
        // Must succeed in both passes: for the exempt object the undo runs as well, but finds no
        // setter of it to take back.
        ASSERT_EQ(UNDO_KV_undo_to_mark(mark), 0);
        EXPECT_EQ(d->GetDnDData(), exempt ? record : nullptr);
        EXPECT_EQ(d->GetAttachedGeometry(), exempt ? tag_t{17} : NULL_TAG);
        EXPECT_EQ(d->GetParentPart(), exempt ? tag_t{23} : NULL_TAG);
        // A logged object returns to its initial state, null, NULL_TAG and the origin, while the
        // exempt one keeps the four values that were set after the mark.
        EXPECT_EQ(position(d), (exempt ? ZEV::Math::Point3{1, 2, 3} : ZEV::Math::Point3{}));
    }
}

}  // namespace
