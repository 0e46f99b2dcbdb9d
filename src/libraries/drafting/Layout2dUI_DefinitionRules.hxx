// Rules of the 2D component library: one root node, "2D Component Library", with
// the part's local definition folder and one folder per library root entry of
// category 13 below it; below each folder its sub-folders, and in the member view
// its definitions.
#pragma once
#include "Layout2dUI_DefinitionRules_om.hxx"
#include "navigator/ToolingUI_KRUNAVRules.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::Layout2dUI {
class DefinitionRules : public ZEV::ToolingUI::KRUNAVRules {
#include "Layout2dUI_DefinitionRules/DefinitionRules.om.inc"
public:
    // The children the item holds, else those CreateChildren makes (the item keeps
    // the full list, the navigator gets the folders).
    void AskChildEntities(ZEV::OM::Object* item, ZEV::NAV_node* node, unsigned char flag, int* count,
                          ZEV::OM::Object*** children) override;
    bool HasChildren(ZEV::OM::Object* item, ZEV::NAV_node* node, unsigned char flag) override;
    // A member item of rule type 16.
    bool CanApplyRule(ZEV::OM::Object* object, ZEV::ToolingUI::KRUNAVNode* node) override;
    // The first root node whose class is exactly DefinitionRootNode.
    ZEV::ToolingUI::KRUNAVNode* AskRootNode(ZEV::ToolingUI::KRUNAVNav* navigator, ZEV::OM::Object* object) override;
    ZEV::ToolingUI::KRUNAVNode* AddRootNode(int option, ZEV::OM::Set* rootNodes, ZEV::OM::Object* object) override;
    // A folder node for a folder item; definitions get no tree nodes.
    ZEV::ToolingUI::KRUNAVNode* CreateObjectNode(ZEV::OM::Object* object, int option) override;
    // Null without a category-13 entry.
    ZEV::ToolingUI::KRUNAVNode* CreateRootNode(ZEV::OM::Object* object, int option, ZEV::OM::Set* rootNodes) override;
    // The main navigator shows the library only with "KRU_DISPLAY_2D_Component_LIB".
    void CreateRootNodes(int option, ZEV::OM::Set* rootNodes) override;
    bool OnNodeOperation(ZEV::ToolingUI::KRUNAVNavBase* navigator, ZEV::ToolingUI::KRUNAVNode* parentNode,
                         int operation, ZEV::ToolingUI::KRUNAVNode** node, char** name) override;

    // The first list holds the folders (for the tree), the second folders and
    // definitions (for the item); SM_alloc arrays the caller frees.
    virtual void CreateChildren(ZEV::OM::Object* item, ZEV::NAV_node* node, int* count, ZEV::OM::Object*** children,
                                int* count2, ZEV::OM::Object*** children2);

    // A member item with the is-root flag.
    bool IsRootItem(ZEV::OM::Object* object);
};
#include "Layout2dUI_DefinitionRules/DefinitionRules.om.factory.inc"

// The localised "2D Component Library" (the root item's key in the root-node service).
ZEV::UString Component2dLibraryLabel(const char* sourceFile);
// Reports a broken condition to the host ("Always condition false: %s" or "Never
// condition true: %s") and carries on.
void ReportCondition(const char* format, const char* condition);
}  // namespace ZEV::Layout2dUI
