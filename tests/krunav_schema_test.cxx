// Registration of the navigator schema: class numbers, the abstract classes,
// the non-undoable block of the navigator and the abstract rules stubs.
#include "navigator/krunav_startup.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFastenerAssemRules.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderNode.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNavDialog.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include "navigator/ToolingUI_KRUNAVRules.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace ZEV::ToolingUI;
using ZEV::OM::ClassAttributeStruct;

namespace {

// Fixture for the schema tests. Registration comes first, because creating objects and looking up
// rows by class id depend on it; it runs before each test, so it must bear being repeated. Objects
// are deleted on both sides of a test.
class KrunavSchema : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvhost::om::DeleteAllObjects();
    }
    void TearDown() override { kvhost::om::DeleteAllObjects(); }
};

// The text that %p produces depends on the platform, so the expected message is built with the
// same kind of formatting instead of being written out. The buffer of 256 characters leaves room
// for the messages used here; longer ones would be cut off.
std::string Format(const char* format, const void* p, const char* cls) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, p, cls);
    return buf;
}

TEST_F(KrunavSchema, ClassesAreNumberedInDeclarationOrderAndFourAreAbstract) {
    // The position in this list is the class number's offset. A class added in the middle of the
    // schema moves the numbers of those after it, so the list has to follow the declaration order
    // exactly.
    static const char* const kNames[] = {
        "KRUNAVModuleRoot", "KRUNAVNavBase", "KRUNAVNav", "KRUNAVNavDialog", "KRUNAVColumn",
        "KRUNAVPalette", "KRUNAVThumbnailView", "KRUNAVTableView", "KRUNAVNode", "KRUNAVTableViewNode",
        "KRUNAVNavRules", "KRUNAVRules", "KRUNAVClassificationRules", "KRUNAVRootNode",
        "KRUNAVClassificationRootNode", "KRUNAVClassificationNode", "KRUNAVFolderRules",
        "KRUNAVFolderRootNode", "KRUNAVFolderNode", "KRUNAVCustomSymbolRules", "AnnotationRootNode",
        "CustomSymbolRootNode", "KRUNAVCustomSymbolRootNode", "AnnotationNode", "KRUNAVCustomSymbolNode",
        "KRUNAVNativeSymbolNode", "KRUNAVPartSymbolNode", "KRUNAVDorvexSymbolNode", "KRUNAVPDSymbolNode",
        "KRUNAVUdfRules", "KRUNAVUdfRootNode", "KRUNAVUdfNode", "KRUNAVDXLibraryRules",
        "KRUNAVDXLibraryRootNode", "KRUNAVDXLibraryNode", "KRUNAVFastenerAssemRules",
        "KRUNAVFastenerAssemRootNode", "KRUNAVSearchRules", "KRUNAVSearchRootNode", "KRUNAVSearchNode",
        "KRUNAVCadenasRules", "KRUNAVCadenasRootNode", "KRUNAVCadenasNode",
    };
    std::vector<ZEV::OM::ClassListing> classes;
    for (const auto& c : ZEV::OM::ListClasses())
        if (c.schema == "ZEV::ToolingUI::KRUNAV") classes.push_back(c);
    // Sorting by number makes the comparison independent of the order in which the classes are
    // listed.
    std::sort(classes.begin(), classes.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
    // Must stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(std::size(kNames), classes.size());
    std::vector<std::string> abstract;
    for (std::size_t i = 0; i < classes.size(); ++i) {
        SCOPED_TRACE(kNames[i]);
        EXPECT_EQ(std::string("ZEV::ToolingUI::") + kNames[i], classes[i].name);
        // KRUNAVNavBase at index 1 gets 0x80000055, and KRUNAVNode at index 8 gets 0x8000005C.
        EXPECT_EQ(0x80000054u + i, classes[i].number);
        if (classes[i].abstract) abstract.push_back(kNames[i]);
    }
    EXPECT_EQ((std::vector<std::string>{"KRUNAVNavBase", "KRUNAVNode", "KRUNAVRules", "KRUNAVRootNode"}),
              abstract);
}

TEST_F(KrunavSchema, FactoryMechanismRefusesTheAbstractClasses) {
    for (int id : {KRUNAVNavBase::ThisClassId, KRUNAVNode::ThisClassId, KRUNAVRootNode::ThisClassId,
                   KRUNAVRules::ThisClassId}) {
        // Rules out an unregistered class, for which creation could fail for a different reason
        // than being abstract.
        ASSERT_NE(0, id);
        EXPECT_THROW(ZEV::OM::ObjectFactory::CreateObject(id, 1, nullptr), ZEV::Error::Internal);
    }
}

TEST_F(KrunavSchema, NavigatorRowsPutThePseudoAttributeBeforeTheLateScalars) {
    auto rows = kvhost::om::ClassRows(KRUNAVNavBase::ThisClassId);
    ASSERT_EQ(24u, rows.size());   // 23 attributes and the pseudo-attribute
    // The row that stands for the block of attributes undo leaves alone. It carries no block
    // descriptor itself; the attributes inside the block do.
    const ClassAttributeStruct* pseudo = kvhost::om::AttributeRow(KRUNAVNavBase::om_non_undoable_attsAttId);
    ASSERT_NE(nullptr, pseudo);
    EXPECT_EQ(0xC1000055u, pseudo->number);
    EXPECT_EQ(ZEV::OM::TC_OPAQUE, pseudo->typeCode);
    EXPECT_EQ(0x1u, pseudo->storageFlags);
    EXPECT_EQ(nullptr, pseudo->blockDescriptor);

    // The last five rows, in the order the object holds them.
    struct Tail {
        const char* name;
        uint32_t number;
        bool inBlock;
    };
    // The order is that of the object's layout and not of the numbers: 0x1D stands before 0x1B.
    // The configuration context comes last and is the one entry here that lies in the block.
    const Tail tail[] = {
        {"om_non_undoable_atts", 0xC1000055u, false},
        {"m_moveItemType", 0x8000000Fu, false},
        {"m_draftingSymbolDialogType", 0x8000001Au, false},
        {"m_isDefaultLibraryOrder", 0x8000001Du, false},
        {"m_configurationContext", 0x8000001Bu, true},
    };
    for (std::size_t i = 0; i < std::size(tail); ++i) {
        // Counts from the end: with 24 rows and five entries the indexes run from 19 to 23.
        const ClassAttributeStruct* r = rows[rows.size() - std::size(tail) + i];
        SCOPED_TRACE(tail[i].name);
        EXPECT_STREQ(tail[i].name, r->name);
        EXPECT_EQ(tail[i].number, r->number);
        EXPECT_EQ(tail[i].inBlock, r->blockDescriptor != nullptr);
    }
    // The shown and dialog navigators add their blocks but no rows of their own for them.
    EXPECT_EQ(9u, kvhost::om::ClassRows(KRUNAVNav::ThisClassId).size());
    EXPECT_TRUE(kvhost::om::ClassRows(KRUNAVNavDialog::ThisClassId).empty());
}

// Runs one undo cycle for a navigator class and shows which values come back. Used for both
// concrete navigators, since each adds its own block.
template <class Nav, class Factory>
void ExpectOnlyTheContextSurvivesUndo() {
    Nav* nav = Factory::Create(KRUNAV__ask_module_root(), nullptr);
    ASSERT_NE(nullptr, nav);
    EXPECT_TRUE(nav->GetIsDefaultLibraryOrder());
    EXPECT_EQ(nullptr, nav->GetConfigurationContext());
    // Serves just as a distinct address to store; its value is never read through the navigator in
    // this test.
    int context = 0;
    UNDO_mark_id_t mark = 0;
    // The mark is set after the navigator was created, so undoing to it takes back the three
    // changes below but leaves the object in place.
    ASSERT_EQ(0, UNDO_KV_set_mark(UNDO_visible, "krunav schema test", &mark));
    nav->SetMoveItemType(3);
    nav->SetIsDefaultLibraryOrder(false);
    nav->SetConfigurationContext(&context);
    ASSERT_EQ(0, UNDO_KV_undo_to_mark(mark));
    // Move type 3 goes back to 0 and the library order back to true. The context keeps the address
    // set after the mark, because it lies in the block that undo does not restore.
    EXPECT_EQ(0, nav->GetMoveItemType());
    EXPECT_TRUE(nav->GetIsDefaultLibraryOrder());
    EXPECT_EQ(&context, nav->GetConfigurationContext());
}

TEST_F(KrunavSchema, UndoRestoresTheMoveTypeButNotTheConfigurationContext) {
    {
        SCOPED_TRACE("KRUNAVNav");
        ExpectOnlyTheContextSurvivesUndo<KRUNAVNav, KRUNAVNavFactory>();
    }
    {
        SCOPED_TRACE("KRUNAVNavDialog");
        ExpectOnlyTheContextSurvivesUndo<KRUNAVNavDialog, KRUNAVNavDialogFactory>();
    }
}

TEST_F(KrunavSchema, NewNodeStartsWithItsDestroyFlagSet) {
    // KRUNAVNode is abstract, so a folder node is used to see the starting values of the flags.
    KRUNAVFolderNode* node = KRUNAVFolderNodeFactory::Object(NULL_TAG);
    ASSERT_NE(nullptr, node);
    EXPECT_TRUE(node->GetDestroyFlag());
    EXPECT_FALSE(node->GetClearFilterResults());
}

TEST_F(KrunavSchema, ShownNavigatorAnswersItsListenerPart) {
    KRUNAVNav* nav = KRUNAVNavFactory::Create(KRUNAV__ask_module_root(), nullptr);
    ASSERT_NE(nullptr, nav);
    // The listener is a base part of the navigator and may lie at a different address than the
    // object. The cast to that part must come before the conversion to void*, or the comparison
    // would use the navigator's own address.
    void* part = static_cast<ReuseLibrary::IListener*>(nav);
    EXPECT_EQ(part, nav->GetInterfaceByName("ZEV::ToolingUI::ReuseLibrary::IListener"));
    EXPECT_EQ(part, nav->GetInterfaceByTypeInfo(typeid(ReuseLibrary::IListener)));
    // An interface name the navigator does not have is answered with null, not with an error.
    EXPECT_EQ(nullptr, nav->GetInterfaceByName("ZEV::ToolingUI::ReuseLibrary::Other"));
}

// Both abstract operations of the rules base raise the same coded error.
TEST_F(KrunavSchema, AbstractRulesOperationsRaiseCodedError) {
    KRUNAVFolderRules* folder = KRUNAVFolderRulesFactory::Object();
    KRUNAVFastenerAssemRules* fastener = KRUNAVFastenerAssemRulesFactory::Object();
    ASSERT_NE(nullptr, folder);
    ASSERT_NE(nullptr, fastener);
    struct Case {
        KRUNAVRules* rules;
        const char* className;
        bool canApply;   // else AskRootNode
    };
    // Two different kinds of rules are used because the message must name the object's actual
    // class, not KRUNAVRules where the operation is defined.
    const Case cases[] = {
        {folder, "ZEV::ToolingUI::KRUNAVFolderRules", true},
        {folder, "ZEV::ToolingUI::KRUNAVFolderRules", false},
        {fastener, "ZEV::ToolingUI::KRUNAVFastenerAssemRules", true},
        {fastener, "ZEV::ToolingUI::KRUNAVFastenerAssemRules", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + (c.canApply ? " CanApplyRule" : " AskRootNode"));
        const char* format = c.canApply
                                 ? "Attempt to invoke abstract method KRUNAVRules::CanApplyRule on &%p of class %s"
                                 : "Attempt to invoke abstract method KRUNAVRules::AskRootNode on &%p of class %s";
        try {
            // The base's own operations: a kind that does not override them gets these.
            if (c.canApply)
                c.rules->KRUNAVRules::CanApplyRule(nullptr, nullptr);
            else
                c.rules->KRUNAVRules::AskRootNode(nullptr, nullptr);
            // Reached only when the call returned normally. Another type of exception would not be
            // caught below and would fail the test as well.
            ADD_FAILURE() << "no error raised";
        } catch (const ZEV::Error::Coded& e) {
            EXPECT_EQ(580203, e.Code());
            EXPECT_EQ("ToolingUI_KRUNAV_SchemaRegistrant", e.File());
            // The message holds the object's address, so it is compared with text built from the
            // same pointer.
            EXPECT_EQ(Format(format, static_cast<void*>(c.rules), c.className), e.what());
        }
    }
}

}  // namespace
