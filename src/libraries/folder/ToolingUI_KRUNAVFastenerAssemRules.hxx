// Rules of the fastener assembly library: one root node for the library entry
// "Fastener Assembly Configuration Library", whose member view lists the
// configurations the companion design library keeps.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVRules.hxx"
#include "navigator/krunav_pulldown.hxx"
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/reuse/fastener.hxx>

#include <map>
#include <memory>
#include <vector>


namespace ZEV::ToolingUI {

class MemberViewItem;

class KRUNAVFastenerAssemRules : public KRUNAVRules {
#include "ToolingUI_KRUNAV/KRUNAVFastenerAssemRules.om.inc"
public:
    // The configurations of a member item, made once and cached on it.
    void AskChildEntities(ZEV::OM::Object* object, ZEV::NAV_node* node, unsigned char flag, int* count,
                          ZEV::OM::Object*** entities) override;
    // Only a configuration item marked as root item: the library's root is not expandable.
    bool HasChildren(ZEV::OM::Object* object, ZEV::NAV_node* node, unsigned char flag) override;
    // A configuration item, or any member item of rule type 17.
    bool CanApplyRule(ZEV::OM::Object* object, KRUNAVNode* node) override;
    // The first root node whose class is exactly KRUNAVFastenerAssemRootNode.
    KRUNAVNode* AskRootNode(KRUNAVNav* navigator, ZEV::OM::Object* object) override;
    KRUNAVNode* CreateRootNode(ZEV::OM::Object* object, int option, ZEV::OM::Set* rootNodes) override;
    // The root node of the library entry, unless there is one already.
    void CreateRootNodes(int option, ZEV::OM::Set* rootNodes) override;
    bool OnNodeOperation(KRUNAVNavBase* navigator, KRUNAVNode* node, int operation, KRUNAVNode** newNode,
                         char** text) override;
};
#include "ToolingUI_KRUNAV/KRUNAVFastenerAssemRules.om.factory.inc"

inline constexpr const char* KRUNAV_FASTENER_LIBRARY_NAME = "Fastener Assembly Configuration Library";

// Its configurations; null without the library.
std::shared_ptr<ZEV::Tooling::IFastenerConfigurationFileData> KRUNAV__ask_fastener_configuration_data();
// The configuration items below parent, in the library's order.
std::vector<ZEV::OM::Object*> KRUNAV__ask_fastener_configuration_items(MemberViewItem* parent);
// Whether every part of the configuration has its description in the fastener library.
bool KRUNAV__fastener_parts_exist(const ZEV::Tooling::IFastenerConfiguration& configuration);
// The tool tip of the configuration of that name; empty when there is none.
ZEV::UString KRUNAV__describe_fastener_configuration(const ZEV::UString& name);
// Whether the configuration file (or the managed storage) may be written.
bool KRUNAV__is_fastener_configuration_writable();
bool KRUNAV__is_fastener_root_node(ZEV::OM::Object* member, void* data);
// Brings the search index of the library up to date, when it has one.
void KRUNAV__reindex_fastener_library();

}  // namespace ZEV::ToolingUI

// Copies the external attributes of the configuration of that name into attributes.
void ToolingUI_GetFastenerExternalAttributes(
    ZEV::UString name, std::map<ZEV::UString, ZEV::UString, ZEV::Tooling::CaseInsensitiveLess>& attributes);
