// Rules of the user-defined-feature (UDF) libraries: one root node, "UDF Library",
// with every library root entry of category 3 as a folder under it; their
// sub-folders and UDF part files are listed like a folder library's.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVUdfRules : public KRUNAVFolderRules {
#include "ToolingUI_KRUNAV/KRUNAVUdfRules.om.inc"
public:
    // The root item's children are the UDF libraries; another folder's are its
    // sub-folders for the tree, and sub-folders then UDF items as its children.
    void AskChildEntities(ZEV::OM::Object* object, ZEV::NAV_node* node, unsigned char flag, int* count,
                          ZEV::OM::Object*** entities) override;
    // The root item always; another folder when its directory holds a sub-folder.
    bool HasChildren(ZEV::OM::Object* object, ZEV::NAV_node* node, unsigned char flag) override;
    // A member item of rule type 3.
    bool CanApplyRule(ZEV::OM::Object* object, KRUNAVNode* node) override;
    // The first root node whose class is exactly KRUNAVUdfRootNode; null when none.
    KRUNAVNode* AskRootNode(KRUNAVNav* navigator, ZEV::OM::Object* object) override;
    // A UDF folder node for a folder item; null for anything else.
    KRUNAVNode* CreateObjectNode(ZEV::OM::Object* object, int option) override;
    // The "UDF Library" root node (for the object, or for the root item, made or
    // read again); null without a UDF library entry, or when the one named "UDF
    // Library" is hidden.
    KRUNAVNode* CreateRootNode(ZEV::OM::Object* object, int option, ZEV::OM::Set* rootNodes) override;
    // The root node when "KRU_DISPLAY_UDF_LIB" is on and none is there yet.
    void CreateRootNodes(int option, ZEV::OM::Set* rootNodes) override;
};
#include "ToolingUI_KRUNAV/KRUNAVUdfRules.om.factory.inc"

// The native children of a UDF folder (sub-folders first, then one UDF item per
// part file); SM_alloc arrays the caller frees, null when empty.
void KRUNAV__ask_native_udf_children(MemberViewItem* item, int* folderCount, ZEV::OM::Object*** folders,
                                     int* allCount, ZEV::OM::Object*** all);
// Set filter: the member is a KRUNAVUdfRootNode or a subclass.
bool KRUNAV__is_udf_root_node(ZEV::OM::Object* member, void* data);

}  // namespace ZEV::ToolingUI

struct KRUNAV_drag_data_s;
// Inserts the user-defined feature (or template) of the dropped part into the work
// part through the host's insert dialog. True only when something was inserted;
// the user is told of a refusal by a host error.
bool KRUNAV_udf_part_drop(KRUNAV_drag_data_s* record, tag_t target, double* position, tag_t targetPart);
