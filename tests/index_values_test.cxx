// The index values of the member kinds beyond folders and parts: tooling standard
// parts, catalog parts, classification classes and objects, and managed members.
#include "libraries/managed/ToolingUI_MemberViewCadenasItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewFolderClassificationItem.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "navigator/krunav_types.hxx"
#include "search/ToolingUI_IndexValues.hxx"

#include "support/items.hxx"
#include "support/reset.hxx"

#include <kvhost/core/settings.hxx>
#include <kvhost/reuse/tooling.hxx>

#include <gtest/gtest.h>

#include <string>

using ZEV::ToolingUI::MemberViewItem;

namespace {

// Fixture for reading a KRUNAV_index_values_t out of small hand-built member trees. Each test sets
// names, path ids, types and parents on members, asks KRUNAV_get_index_info_from_member_view_item
// for the values, and compares them with what was put in. The host and system state is reset on
// both sides of a test, so libraries registered or modes switched in one don't reach the next.
class IndexValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
    }
    void TearDown() override { kvtest::ResetHostAndSystem(); }
    // Builds one node of a tooling standard tree. The tests use node type 0 for the library, 1 for
    // a catalog, 2 for a class and 3 for a part. A null parent leaves the node as the root of its
    // tree.
    static ZEV::ToolingUI::FormavexStandardMemberViewItem* Standard(const char* name, int nodeType,
                                                                    MemberViewItem* parent) {
        auto* item = ZEV::ToolingUI::FormavexStandardMemberViewItemFactory::Create(NULL_TAG);
        item->SetDescriptiveName(name);
        item->SetPathId(std::string("/mold/") + name);
        item->SetNodeType(nodeType);
        // The wizard type 1 and library data type 3 are the pair under which the test registers
        // its library with AddLibrary, so the two places must change together.
        item->SetWizardType(1);
        item->SetLibraryDataType(3);
        item->SetRuleType(KRUNAV_ROOT_NODE_MOLD_STANDARD);
        // Only node type 3 is a real part; the levels above it carry -1, which the index values
        // are expected to report as a folder.
        item->SetPartType(nodeType == 3 ? KRUNAV_FILE_TYPE_STANDARD_PART : -1);
        if (parent) kvtest::AddChild(parent, item);
        return item;
    }
};

// The part itself is given no catalog, class or unit. The catalog and class names are expected
// from its ancestors, and the unit from the library entry registered with the host.
TEST_F(IndexValuesTest, AStandardPartTakesItsCatalogAndTheUnitOfItsLibrary) {
    auto* library = Standard("Mold Lib", 0, nullptr);
    // Standard() gave the root the path "/mold/Mold Lib"; it is replaced by the "/mold" that
    // AddLibrary receives below.
    library->SetPathId("/mold");
    auto* catalog = Standard("DME", 1, library);
    auto* cls = Standard("Bolts", 2, catalog);
    auto* part = Standard("M8", 3, cls);
    for (int unit : {-1, 0, 1}) {   // -1: the database has no such library
        // Dropping the library of the previous pass makes each unit stand alone, and leaves the
        // database empty for -1.
        kvhost::tooling::Reset();
        if (unit >= 0) kvhost::tooling::AddLibrary(1, 3, "Mold Lib", "/mold").unit = unit;
        // A fresh structure for each pass, so a unit left from an earlier one cannot satisfy the
        // check.
        KRUNAV_index_values_t v;
        ASSERT_TRUE(KRUNAV_get_index_info_from_member_view_item(part, KRUNAV_ROOT_NODE_MOLD_STANDARD, false, v));
        EXPECT_EQ("DME", v.catalogName.str());
        EXPECT_EQ("Bolts", v.className.str());
        EXPECT_EQ(1, v.wizardType);
        EXPECT_EQ(3, v.toolingLibraryDataType);
        EXPECT_EQ("Standard Part", v.type.str());
        // With no library entry the call still succeeds and only the unit stays empty; 0 reads as
        // metric and 1 as inch.
        EXPECT_EQ(unit < 0 ? "" : unit == 0 ? "metric" : "inch", v.unit.str()) << unit;
        // The indexed name runs from the part up to the root: M8, then Bolts, DME and Mold Lib.
        EXPECT_EQ("M8 Bolts DME Mold Lib", v.name.str());
        EXPECT_EQ(3, v.level);
    }
    KRUNAV_index_values_t v;
    // Asked about the class node instead of the part, the call gives the node's own name as the
    // class name.
    ASSERT_TRUE(KRUNAV_get_index_info_from_member_view_item(cls, KRUNAV_ROOT_NODE_MOLD_STANDARD, false, v));
    EXPECT_EQ("Folder", v.type.str());
    EXPECT_EQ(KRUNAV_FILE_TYPE_FOLDER, v.fileType);
    EXPECT_EQ("Bolts", v.className.str());
}

// Three separate paths feed three values, each losing its extension: the virtual path gives the
// catalog, the relative path the class, and the preview path the item name. Directories stay in
// all three, as in "iso/4762.prj" becoming "iso/4762".
TEST_F(IndexValuesTest, ACatalogPartNamesItsCatalogClassAndPreview) {
    auto* part = ZEV::ToolingUI::MemberViewCadenasItemFactory::Create(NULL_TAG);
    part->SetDescriptiveName("M8 Screw");
    part->SetPathId("/cadenas/m8.prt");
    part->SetPartType(KRUNAV_FILE_TYPE_CADENAS_PART);
    part->SetRuleType(KRUNAV_ROOT_NODE_CADENAS);
    part->SetVirtualPath("Vendor/Screws.prj");
    part->SetRelativePath("iso/4762.prj");
    part->SetPreviewUrlRelativePath("previews/m8.bmp");
    KRUNAV_index_values_t v;
    ASSERT_TRUE(KRUNAV_get_index_info_from_member_view_item(part, KRUNAV_ROOT_NODE_CADENAS, false, v));
    EXPECT_EQ("Vendor/Screws", v.catalogName.str());
    EXPECT_EQ("iso/4762", v.className.str());
    EXPECT_EQ("previews/m8", v.itemName.str());
    EXPECT_EQ("CADENAS Part", v.type.str());
    // Unlike the three values above, the file name loses its directory too: "/cadenas/m8.prt"
    // becomes "m8".
    EXPECT_EQ("m8", v.fileName.str());
}

// Builds class A, class B below it and object x below B, then reads the values of B, of x alone,
// and of x once it is tied to a part.
TEST_F(IndexValuesTest, ClassificationEntriesArePathsOfTheirClasses) {
    auto* a = ZEV::ToolingUI::MemberViewFolderClassificationItemFactory::Create(NULL_TAG);
    a->SetDescriptiveName("Fasteners");
    a->SetPathId("A");
    a->SetRuleType(KRUNAV_ROOT_NODE_CLASSIFICATION);
    auto* b = ZEV::ToolingUI::MemberViewFolderClassificationItemFactory::Create(NULL_TAG);
    // The display name differs from the path id "B" on purpose: the class path is expected to be
    // built from ids, so "Bolts [3]" must not show up in it.
    b->SetDescriptiveName("Bolts [3]");
    b->SetPathId("B");
    b->SetClassificationType(2);
    b->SetImageFile("bolts.bmp");
    b->SetIconFile("bolts_icon");
    b->SetRuleType(KRUNAV_ROOT_NODE_CLASSIFICATION);
    kvtest::AddChild(a, b);
    auto* x = ZEV::ToolingUI::MemberViewClassificationItemFactory::Create(NULL_TAG);
    x->SetDescriptiveName("X");
    x->SetPathId("x-id");
    x->SetPartType(KRUNAV_FILE_TYPE_MATERIAL);   // no part file to find
    x->SetRuleType(KRUNAV_ROOT_NODE_CLASSIFICATION);
    kvtest::AddChild(b, x);

    KRUNAV_index_values_t cls;
    ASSERT_TRUE(KRUNAV_get_index_info_from_member_view_item(b, KRUNAV_ROOT_NODE_CLASSIFICATION, false, cls));
    EXPECT_EQ(2, cls.classType);
    EXPECT_EQ("B", cls.cid.str());
    // The path of a class joins the ids from the root down, and the parent path is the same
    // without the last step.
    EXPECT_EQ("A/B", cls.path.str());
    EXPECT_EQ("A", cls.parentPath.str());
    EXPECT_EQ("bolts.bmp", cls.imageFile.str());
    EXPECT_EQ("bolts_icon", cls.iconName.str());

    // Without a classified item the object stands for itself.
    KRUNAV_index_values_t bare;
    ASSERT_TRUE(KRUNAV_get_index_info_from_member_view_item(x, KRUNAV_ROOT_NODE_CLASSIFICATION, false, bare));
    EXPECT_EQ("X", bare.classifiedName.str());
    EXPECT_EQ("Classification Object", bare.classifiedType.str());
    EXPECT_EQ("X", bare.descriptiveName.str());

    MemberViewItem* p = ZEV::ToolingUI::MemberViewContainerItemFactory::Create(NULL_TAG);
    p->SetDescriptiveName("P");
    p->SetPathId("/parts/p.prt");
    p->SetPartType(KRUNAV_FILE_TYPE_MATERIAL);
    p->SetItemRevisionId("B");
    // The part is attached as the classified item, not as a child, so it adds no step to the path
    // of x.
    x->SetClassifiedItem(p);
    KRUNAV_index_values_t v;
    ASSERT_TRUE(KRUNAV_get_index_info_from_member_view_item(x, KRUNAV_ROOT_NODE_CLASSIFICATION, false, v));
    EXPECT_EQ(3, v.classType);
    // The classes contribute their ids, but the object contributes its descriptive name: the last
    // step is "X", not "x-id".
    EXPECT_EQ("A/B/X", v.path.str());
    EXPECT_EQ("A/B", v.parentPath.str());
    // The descriptive name gains the name of the classified part, while the display form keeps the
    // object's name alone.
    EXPECT_EQ("X P", v.descriptiveName.str());
    EXPECT_EQ("X", v.descriptiveNameDisplay.str());
    EXPECT_EQ("P", v.classifiedName.str());
    EXPECT_EQ("/parts/p.prt", v.classifiedPathId.str());
    EXPECT_EQ(KRUNAV_FILE_TYPE_MATERIAL, v.fileType);
    // The revision comes from the classified part, since none was set on x.
    EXPECT_EQ("B", v.itemRevisionId.str());
    EXPECT_EQ("Classification Object", v.type.str());
}

// In managed mode the path id has the form item/revision, so "0001/A" yields the item id "0001".
// The UID is the one set on the member.
TEST_F(IndexValuesTest, AManagedMemberTakesItsIdentityFromItsPartName) {
    // The mode is switched before the values are read, because it decides whether a file name is
    // filled in.
    kvhost::settings::SetManagedMode(true);
    MemberViewItem* item = ZEV::ToolingUI::MemberViewContainerItemFactory::Create(NULL_TAG);
    item->SetDescriptiveName("Bracket");
    item->SetPathId("0001/A");
    item->SetPartType(KRUNAV_FILE_TYPE_MATERIAL);
    item->SetRuleType(KRUNAV_ROOT_NODE_FOLDER);
    item->SetDorvexUid("UID7");
    item->SetItemRevisionId("A");
    KRUNAV_index_values_t v;
    ASSERT_TRUE(KRUNAV_get_index_info_from_member_view_item(item, KRUNAV_ROOT_NODE_FOLDER, false, v));
    EXPECT_EQ("0001", v.itemId.str());
    EXPECT_EQ("UID7", v.itemUID.str());
    EXPECT_EQ("A", v.itemRevisionId.str());
    EXPECT_EQ("", v.fileName.str());   // only outside managed mode
    kvhost::settings::SetManagedMode(false);
}

}  // namespace
