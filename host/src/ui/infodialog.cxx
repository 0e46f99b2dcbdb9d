#include <kvhost/ui/infodialog.hxx>

#include <kvhost/core/error.hxx>

#include <string>

namespace ZEV::ToolingUI {

int InformationViewDialog::ThisClassId = 0;

namespace {

constexpr const char* kDialogClass = "ZEV::ToolingUI::InformationViewDialog";

[[maybe_unused]] OM::ClassRegistrant* const s_registrant = kvhost::om::RegisterHostClass(
    kDialogClass, "ZEV::UICOMP", &InformationViewDialog::ThisClassId,
    kvhost::om::CreateHostObject<InformationViewDialog>, kvhost::om::HostObjectSize<InformationViewDialog>);

struct State {
    tag_t dialog = NULL_TAG;
    bool refused = false;
};
State& S() {
    static State* s = new State;
    return *s;
}

}  // namespace

void InformationViewDialog::InitCreate(const MT_dialog_attributes_s* attributes) {
    m_dialogId = attributes ? attributes->dialog_id : 0;
}

void InformationViewDialog::SetObject(ZEV::OM::Object* object) {
    if (!(Status() & 4)) OM::OM__log(this);
    m_object = object ? OM::OM_ask_object_tag(object) : NULL_TAG;
}

ZEV::OM::Object* InformationViewDialog::AskObject() const {
    return m_object ? OM::TAG_ask_pointer_of_tag(m_object) : nullptr;
}

void InformationViewDialog::SetInformation(const ZEV::UString& title, const std::vector<ZEV::UString>& lines,
                                           bool flag) {
    m_title = title;
    m_lines = lines;
    m_flag = flag;
}

void InformationViewDialog::SetCommentAndCatalog(const char* comment, const char* catalog) {
    m_comment = comment ? comment : "";
    m_catalog = catalog ? catalog : "";
}

void* InformationViewDialog::om_save_state() const { return new tag_t(m_object); }
void InformationViewDialog::om_restore_state(const void* state) {
    if (state) m_object = *static_cast<const tag_t*>(state);
}
void InformationViewDialog::om_free_state(void* state) const { delete static_cast<tag_t*>(state); }
void InformationViewDialog::om_describe(std::string& out) const { out += " object=" + std::to_string(m_object); }

}  // namespace ZEV::ToolingUI

using ZEV::ToolingUI::InformationViewDialog;

void MT_init_attributes(int dialogId, MT_dialog_attributes_s* attributes) {
    if (attributes) *attributes = MT_dialog_attributes_s{dialogId};
}

ZEV::UICOMP* UIFW_find_uifw(const char* className) {
    if (!className || std::string(className) != ZEV::ToolingUI::kDialogClass) return nullptr;
    return kvhost::infodialog::Dialog();
}

ZEV::UICOMP* UIFW_create_uifw(const char* className, const MT_dialog_attributes_s* attributes) {
    const std::string name = className ? className : "";
    if (name != ZEV::ToolingUI::kDialogClass) {
        ERROR_lprintf("UIFW_create_uifw: no dialog class %s\n", name.c_str());
        return nullptr;
    }
    if (ZEV::ToolingUI::S().refused) {
        ERROR_lprintf("UIFW_create_uifw: %s could not be made\n", name.c_str());
        return nullptr;
    }
    if (InformationViewDialog* live = kvhost::infodialog::Dialog()) return live;
    // The window outlives every step of the user: undo never takes it away.
    kvhost::om::OutsideUndo outside;
    auto* dialog = kvhost::om::Create<InformationViewDialog>();
    dialog->InitCreate(attributes);
    ZEV::ToolingUI::S().dialog = dialog->Tag();
    return dialog;
}

namespace kvhost::infodialog {

InformationViewDialog* Dialog() {
    const tag_t t = ZEV::ToolingUI::S().dialog;
    return t ? ZEV::OM::TagToTypedPointer<InformationViewDialog>(t) : nullptr;
}

void SetCreateRefused(bool refused) { ZEV::ToolingUI::S().refused = refused; }

void UserClose() {
    if (InformationViewDialog* dialog = Dialog()) dialog->Hide();
}

void Reset() {
    if (InformationViewDialog* dialog = Dialog()) {
        kvhost::om::OutsideUndo outside;
        ZEV::OM::OM_delete_object(dialog);
    }
    ZEV::ToolingUI::S() = {};
}

}  // namespace kvhost::infodialog
