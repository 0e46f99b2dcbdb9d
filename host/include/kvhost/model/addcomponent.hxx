// The host's Add Component dialog, its open-and-display options, and the
// collaborative product development (CPD) environment in which a work part can be
// a subset of a larger assembly.
//
// Headless the dialog is answered through kvhost::user under the key
// ADD_COMPONENT_DIALOG_KEY: "ok" adds the preset parts as components of the parent
// occurrence's part at the origin, under the undo mark "Add Component"; anything
// else (or no answer) cancels it and adds nothing.
#pragma once
#include <kvhost/core/om.hxx>
#include <string>
#include <vector>

inline constexpr char ADD_COMPONENT_DIALOG_KEY[] = "AssyUI::AddComponentDialog";

namespace AssyUI {

// How a part is opened as the displayed part. The stand-in knows the defaults only:
// the part is loaded with its components and becomes the work part too.
struct OpenDisplayPartOptions {};

// What the dialog starts with: the parts to add.
class AddComponentDialogBehavior {
public:
    void SetPartsToAdd(const std::vector<tag_t>& parts) { m_parts = parts; }
    const std::vector<tag_t>& PartsToAdd() const { return m_parts; }

private:
    std::vector<tag_t> m_parts;
};

// Runs the dialog with the behaviour and the parent occurrence set before it. The
// invoker owns the behaviour it is given.
class AddComponentDialogInvoker {
public:
    static void SetDialogBehavior(AddComponentDialogBehavior* behavior);
    // The occurrence the components go under (0: the work part).
    static void SetParentPartOccurrence(tag_t occurrence);
    // The dialog itself and the end of the assembly session around it, as the host's
    // global dialog runs them (KVUI_enter_global_da2); data is not used.
    static void InvokeAddComponentDialog(void* data);
    static void ExitAddComponentDialog(void* data);
};

}  // namespace AssyUI

// Opens the part of that name as the displayed part with the options; 0 when opened,
// 1 when it cannot be (logged).
int UI_ASSY_open_display_part(const char* name, const AssyUI::OpenDisplayPartOptions& options);

// Whether the CPD environment is active (off unless a test or the shell turns it on).
bool RTENV_ask_cpd_active();

namespace kvhost::addcomponent {
void SetCpdActive(bool on);
// The components the dialog added (instance tags), in order.
std::vector<tag_t> Added();
// The parts each run of the dialog was preset with, one list per run.
std::vector<std::vector<tag_t>> Runs();
void Reset();
}  // namespace kvhost::addcomponent
