// The navigator the host shows; also follows the event manager's events.
//
// Its navigator callbacks ("Begin Application" and kinds 5 to 9) live exactly as
// long as the navigator: they go when it is destroyed or its creation is undone,
// so no callback reaches a deleted navigator and a new one registers its own.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_ReuseLibrary_IListener.hxx"
#include <kvhost/core/hosttypes.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/uicomp.hxx>
#include <kvhost/core/ustring.hxx>

#include <cstddef>
#include <string>
#include <vector>

namespace ZEV::ToolingUI {

class MemberViewItem;

class KRUNAVNav : public KRUNAVNavBase, public ReuseLibrary::IListener {
#include "ToolingUI_KRUNAV/KRUNAVNav.om.inc"
public:
    const char* Identifier() override;
    const char* LongName() override;
    const char* ShortName() override;
    void RebuildTree() override;
    void ShowRootNodesByApplication(int application) override;

    // Slot order matters: other host libraries call these through the vtable.
    virtual bool AskVisibility();
    virtual void SetVisibility(bool visible);
    virtual KRUNAVPalette* AskCurrentPal();
    virtual void SetCurrentPal(KRUNAVPalette* palette);
    virtual void* AskMemberSelectDialogData();
    virtual void* AskPreviewDialog();
    // Nothing without a file; else the preview dialog of the file is hidden, cleared or shows it.
    virtual void PreviewFile(const char* file, bool clear, bool hide);
    virtual void OnApplicationChange(int application);
    // Whether node selection must select even where it otherwise would not: the
    // navigator's flag, or a forced selection the cached-data service asks for
    // (that request is answered, never copied into the flag).
    virtual bool IsForcedToSelectNode();
    virtual void CreateSecondaryDialogs();

    // The listener part.
    void ObjectDelete(const ZEV::OM::Object* object) override;
    void OnPostActiveRootPartChanged(unsigned int oldRootPart, unsigned int newRootPart) override;
    void OnPreActiveRootPartChanged(unsigned int oldRootPart) override;

    // The member view of the member-view component; null without.
    // Hands the member-view component these member filter types and has it apply
    // them; nothing without the component.
    void ApplyMemberFilterTypes(const std::vector<ZEV::UString>& names);
    using KRUNAVNavBase::AskMemberView;
    UICompReuseBrowserPreview* AskPreviewComponent();
    // The module root's per-part tree states; null without.
    ZEV::UITools::PerPartTreeListState* AskPartTreeStates();

    void InitCreate(KRUNAVModuleRoot* moduleRoot, TL_tree_list* tree);

protected:
    void CleanUp() override;

private:
    friend class KRUNAVForcedSelection;
    // Detaches the tree list, deletes the UI components and releases the tree manager.
    void ReleaseTreeManager();
};
#include "ToolingUI_KRUNAV/KRUNAVNav.om.factory.inc"

// Sets the navigator's force-to-select flag for a selection the program makes and
// puts the previous value back afterwards, also when the selection throws.
class KRUNAVForcedSelection {
public:
    explicit KRUNAVForcedSelection(KRUNAVNav* navigator);
    ~KRUNAVForcedSelection();
    KRUNAVForcedSelection(const KRUNAVForcedSelection&) = delete;
    KRUNAVForcedSelection& operator=(const KRUNAVForcedSelection&) = delete;

private:
    tag_t m_navigator;
    bool m_previous;
};

// The fields of a member-item notification (kinds 8 and 9): library path, member
// name and, for 8, the new name, written as "%s*%s*%s*". Names may hold "*", so
// the text is split in every way that gives a non-empty path and name; the
// callback takes the one split whose member exists, and none when several do.
// A text of more than KRUNAV_MEMBER_ITEM_TEXT_MAX_FIELDS fields gives no split: its
// splits grow with the square of its fields, and it could only be ambiguous.
constexpr std::size_t KRUNAV_MEMBER_ITEM_TEXT_MAX_FIELDS = 32;
struct KRUNAV_member_item_fields_s {
    std::string path, name, newName;
    bool hasNewName = false;
};
std::vector<KRUNAV_member_item_fields_s> KRUNAV__split_member_item_text(const char* text);

}  // namespace ZEV::ToolingUI

// The member view's selected item of the current navigator; with dragged, its
// dragged item instead when there is one, which is then forgotten.
ZEV::ToolingUI::MemberViewItem* KRUNAV_ask_selected_member_item(bool dragged);
// The navigator follows a change of application.
void KRUNAV__apply_application_change(int application, ZEV::ToolingUI::KRUNAVNav* navigator);

// Navigator callbacks; the user data is the navigator that subscribed.
// Kind 5 and "Begin Application": data points to the new application id (null is ignored).
void KRUNAV__application_change_cb(int reason, void* data, void* navigator);
// Kind 6: data is a path; the nodes showing it are refreshed.
void KRUNAV__refresh_nodes_cb(int reason, void* path, void* navigator);
// Kind 7: data is the path of a description file.
void KRUNAV__reusable_object_info_cb(int reason, void* file, void* navigator);
// Kinds 8 and 9: data is the member-item text.
void KRUNAV__member_item_changed_cb(int reason, void* data, void* navigator);

// The nodes whose folder item has the path as its key (ignoring letter case):
// count and an SM_alloc array the caller frees with SM_free (0 and null without).
void KRUNAV__find_nodes_by_path(const char* path, int* count, ZEV::ToolingUI::KRUNAVNode*** nodes);
// The item's description file name, else its path id.
ZEV::UString KRUNAV__ask_item_file_key(ZEV::ToolingUI::MemberViewItem* item);
// Undo handler of the navigator's creation: its callback registrations go.
void KRUNAV__remove_navigator_callbacks(ZEV::OM::Object* navigator);
// Applies the saved tree state of the active root part to the current navigator;
// with onlyDelayed only a state whose restore was delayed (the flag is cleared).
void KRUNAV__restore_core_part_tree_state(bool onlyDelayed);
