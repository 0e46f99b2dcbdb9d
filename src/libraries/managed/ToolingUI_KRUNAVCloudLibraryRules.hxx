// Rules of the cloud libraries: the roots of the "Cloud Library" entries, the
// projects, folders and objects of the cloud service mirrored into local folders,
// and the cloud side of New Folder and Rename.
#pragma once
#include "ToolingUI_CloudLibrary_om.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {
class KRUNAVCloudLibraryRules : public KRUNAVFolderRules {
#include "ToolingUI_CloudLibrary/KRUNAVCloudLibraryRules.om.inc"
public:
    void CreateRootNodes(int option, ZEV::OM::Set* rootNodes) override;
    KRUNAVNode* CreateRootNode(ZEV::OM::Object* object, int option, ZEV::OM::Set* rootNodes) override;
    KRUNAVNode* CreateObjectNode(ZEV::OM::Object* object, int option) override;
    bool CanApplyRule(ZEV::OM::Object* object, KRUNAVNode* node) override;
    bool HasChildren(ZEV::OM::Object* object, ZEV::NAV_node* node, unsigned char flag) override;
    KRUNAVNode* AskRootNode(KRUNAVNav* navigator, ZEV::OM::Object* object) override;
    // Listed from the cloud once per item, kept until the node is refreshed.
    void AskChildEntities(ZEV::OM::Object* object, ZEV::NAV_node* node, unsigned char flag, int* count,
                          ZEV::OM::Object*** entities) override;
    // New Folder (56325) and Rename (56363); the text is never set.
    bool OnNodeOperation(KRUNAVNavBase* navigator, KRUNAVNode* node, int operation, KRUNAVNode** newNode,
                         char** text) override;
    int SortNodes(KRUNAVNode* a, KRUNAVNode* b) override;
};
#include "ToolingUI_CloudLibrary/KRUNAVCloudLibraryRules.om.factory.inc"
}  // namespace ZEV::ToolingUI
