// Rules of the custom symbol library: its root node, the storage folders below it
// (part symbols, disk or server libraries, the PMI library) and every folder's
// sub-folders and symbols.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

#include <vector>

namespace ZEV::ToolingUI {

class KRUNAVCustomSymbolRules : public KRUNAVFolderRules {
#include "ToolingUI_KRUNAV/KRUNAVCustomSymbolRules.om.inc"
public:
    // One library given as "name|path": a name and an expanded path (SM_alloc'd,
    // one slot each whatever the count); count 1 when both parts are there.
    virtual bool GetLibraries(char* entry, int* count, char*** names, char*** paths);
    // Sub-directories and symbol part files of a directory, in listing order;
    // shortcuts resolved. Logs " Failed to open directory: %s.\n" when it cannot list.
    virtual void GetFolderContents(const char* directory, std::vector<ZEV::UString>& directories,
                                   std::vector<ZEV::UString>& files);
    virtual void GetPartSymbolFolderContents(unsigned int folderTag, std::vector<unsigned int>& folders,
                                             std::vector<unsigned int>& symbols);
    // Folder children for the tree, all children for the member view (SM_alloc'd).
    virtual void CreateChildren(ZEV::OM::Object* object, ZEV::NAV_node* node, int* nodeCount,
                                ZEV::OM::Object*** nodeChildren, int* memberCount, ZEV::OM::Object*** memberChildren);
    virtual void PopulatePartSymbolObjects(ZEV::OM::Object* folder, ZEV::OM::Set* memberSet, ZEV::OM::Set* nodeSet);
    virtual void PopulateSymbolObjectsFromDisc(ZEV::OM::Object* folder, ZEV::OM::Set* memberSet,
                                               ZEV::OM::Set* nodeSet);
    virtual void PopulateSymbolObjectsFromDorvex(ZEV::OM::Object* folder, ZEV::OM::Set* memberSet,
                                                 ZEV::OM::Set* nodeSet);

    void AskChildEntities(ZEV::OM::Object* object, ZEV::NAV_node* node, unsigned char flag, int* count,
                          ZEV::OM::Object*** entities) override;
    bool HasChildren(ZEV::OM::Object* object, ZEV::NAV_node* node, unsigned char flag) override;
    bool CanApplyRule(ZEV::OM::Object* object, KRUNAVNode* node) override;
    KRUNAVNode* AskRootNode(KRUNAVNav* navigator, ZEV::OM::Object* object) override;
    KRUNAVNode* AddRootNode(int option, ZEV::OM::Set* rootNodes, ZEV::OM::Object* object) override;
    KRUNAVNode* CreateObjectNode(ZEV::OM::Object* object, int option) override;
    KRUNAVNode* CreateRootNode(ZEV::OM::Object* object, int option, ZEV::OM::Set* rootNodes) override;
    void CreateRootNodes(int option, ZEV::OM::Set* rootNodes) override;
    bool OnNodeOperation(KRUNAVNavBase* navigator, KRUNAVNode* node, int operation, KRUNAVNode** newNode,
                         char** message) override;

protected:
    bool IsRootLevelNode(ZEV::OM::Object* object);
};
#include "ToolingUI_KRUNAV/KRUNAVCustomSymbolRules.om.factory.inc"

// The customer default that shows the library in the main navigator.
inline constexpr const char* KRUNAV_SYMBOL_LIBRARY_DEFAULT = "KRU_DISPLAY_Symbol_LIB";
// Whether the application task name of a disk library entry is shown now.
bool KRUNAV__symbol_application_accepted(const ZEV::UString& taskName);

}  // namespace ZEV::ToolingUI
