// Menus and commands of the 2D component library: which rows the folder and
// definition menus offer, and define, edit, preview, import, insert, publish and
// rename through the host's 2D layout commands.
#pragma once
#include <kvhost/core/hosttypes.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/ui/menu.hxx>

namespace ZEV::ToolingUI {
class MemberViewItem;
class KRUNAVNode;
}  // namespace ZEV::ToolingUI

#include <kvhost/model/layout2d.hxx>

namespace ZEV::Layout2dUI {
class KRUNAVDefinitionUtils {
public:
    // The whole folder or definition menu; without offerAll every row but the
    // separators is flagged 64 (not offered).
    static TL_menu_entry_s* CreateNewMenu(bool offerAll, bool forFolder);
    // Null without item or while a navigator dialog is open.
    static TL_menu_entry_s* GetContextMenu(JA_LAYOUT2D_DEFINITION_LOCATION location, bool forFolder,
                                           ZEV::ToolingUI::MemberViewItem* item);
    static ZEV::ToolingUI::KRUNAVNode* GetSelectedNode(ReuseBrowseViewDialog* dialog);
    static int KRUNAVDefineComponent(ZEV::ToolingUI::MemberViewItem* folder);
    static void KRUNAVEditComponent(ZEV::ToolingUI::MemberViewItem* item);
    static int KRUNAVEditDefinitionPreview(ZEV::ToolingUI::MemberViewItem* item);
    static int KRUNAVImportBlocks(ZEV::ToolingUI::MemberViewItem* folder);
    // Inserts the definition into the current drawing view at the point; true when
    // the insert command (or the placement at the sheet origin) ran.
    static bool KRUNAVInsertDefinition(ZEV::ToolingUI::MemberViewItem* item, ZEV::Math::Point3 position);
    static int KRUNAVPublishComponent(ZEV::ToolingUI::MemberViewItem* item);
    static int KRUNAVRenameComponent(ZEV::ToolingUI::MemberViewItem* item);
};

// "The affected instances are named ..." filled with exactly two texts: a format
// with any other placeholders (or a stray "%") gives the default format's text.
ZEV::UString KRUNAV__format_affected_instances(const ZEV::UString& format, const ZEV::UString& instance,
                                               const ZEV::UString& partFile);
}  // namespace ZEV::Layout2dUI
