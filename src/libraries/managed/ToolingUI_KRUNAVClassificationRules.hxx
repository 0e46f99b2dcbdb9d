// Rules of the classification libraries: every library root entry of category 1
// shows the class hierarchy of the server's classification under one root node.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVRules.hxx"
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

#include <vector>

namespace ZEV::ToolingUI {

class MemberViewFolderClassificationItem;
class MemberViewClassificationItem;

class KRUNAVClassificationRules : public KRUNAVRules {
#include "ToolingUI_KRUNAV/KRUNAVClassificationRules.om.inc"
public:
    void CreateRootNodes(int option, ZEV::OM::Set* rootNodes) override;
    KRUNAVNode* CreateRootNode(ZEV::OM::Object* object, int option, ZEV::OM::Set* rootNodes) override;
    KRUNAVNode* CreateObjectNode(ZEV::OM::Object* object, int option) override;
    bool CanApplyRule(ZEV::OM::Object* object, KRUNAVNode* node) override;
    bool HasChildren(ZEV::OM::Object* object, ZEV::NAV_node* node, unsigned char flag) override;
    void AskChildEntities(ZEV::OM::Object* object, ZEV::NAV_node* node, unsigned char flag, int* count,
                          ZEV::OM::Object*** children) override;
    KRUNAVNode* AskRootNode(KRUNAVNav* navigator, ZEV::OM::Object* object) override;
    // Shows or hides the navigator's classification libraries: hidden ones come
    // back; without any kept, the rules make them.
    static void ShowClassificationNodes(KRUNAVNavBase* navigator, bool show);
};
#include "ToolingUI_KRUNAV/KRUNAVClassificationRules.om.factory.inc"

// The class's icon and image files into the item; 0 when there were any, -1 when none.
int KRUNAV__fetch_class_images(const ZEV::UString& classId, MemberViewFolderClassificationItem* item);

// Other host libraries keep the path ids of the classification libraries they
// registered, and make their items.
class ClassificationLibraryInterface {
public:
    ClassificationLibraryInterface() = default;
    ClassificationLibraryInterface(const ClassificationLibraryInterface&) = default;
    ClassificationLibraryInterface& operator=(const ClassificationLibraryInterface&) = default;
    virtual ~ClassificationLibraryInterface() = default;

    // Appends the id unless an equal one is registered.
    void RegisterLibraryPathId(ZEV::UString pathId);
    // A new item when the id is not registered, else null; the id is not registered.
    MemberViewFolderClassificationItem* CreateRegisterLibraryFolderItem(ZEV::UString pathId);
    MemberViewClassificationItem* CreateRegisterLibraryObjectItem(ZEV::UString pathId);
    const std::vector<ZEV::UString>& PathIds() const { return m_pathIds; }

private:
    bool IsRegistered(const ZEV::UString& pathId) const;
    std::vector<ZEV::UString> m_pathIds;
};

}  // namespace ZEV::ToolingUI
