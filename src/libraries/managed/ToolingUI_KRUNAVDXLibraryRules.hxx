// Rules of the product-data-management libraries: every library root entry of
// category 15 names a library of the server, shown with its hierarchies and their
// node trees, fetched level by level from the library-management service.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVDXLibraryRules : public KRUNAVFolderRules {
#include "ToolingUI_KRUNAV/KRUNAVDXLibraryRules.om.inc"
public:
    void CreateRootNodes(int option, ZEV::OM::Set* rootNodes) override;
    KRUNAVNode* CreateRootNode(ZEV::OM::Object* object, int option, ZEV::OM::Set* rootNodes) override;
    KRUNAVNode* CreateObjectNode(ZEV::OM::Object* object, int option) override;
    bool CanApplyRule(ZEV::OM::Object* object, KRUNAVNode* node) override;
    KRUNAVNode* AskRootNode(KRUNAVNav* navigator, ZEV::OM::Object* object) override;
    void AskChildEntities(ZEV::OM::Object* object, ZEV::NAV_node* node, unsigned char flag, int* count,
                          ZEV::OM::Object*** children) override;
    bool HasChildren(ZEV::OM::Object* object, ZEV::NAV_node* node, unsigned char flag) override;
    // SortNodes and AskParentObjects are the base ones: children keep the
    // service's order, and no parents are reported.
};
#include "ToolingUI_KRUNAV/KRUNAVDXLibraryRules.om.factory.inc"

// Makes the folder items of the next level below the item: both lists get the same
// new items (SM_alloc'd arrays, null when empty), the first for the navigator,
// the second for the item.
void FetchDXLibraryChildren(ZEV::OM::Object* item, ZEV::NAV_node* node, int* count, ZEV::OM::Object*** children,
                            int* count2, ZEV::OM::Object*** children2);

}  // namespace ZEV::ToolingUI
