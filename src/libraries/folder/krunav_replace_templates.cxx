/*
 * Passes the family template check to the design library, and for a product template sets up the
 * host's template explorer on the first selected component. That second path loads the template
 * through LoadedTemplate and compares its units with the work part's. With equal units the
 * component becomes the work part and the explorer opens; otherwise an alert is shown. The order
 * matters: the units are compared before the work part changes, and the work part is put back
 * before LoadedTemplate's destructor decides about unloading.
 */
#include "libraries/folder/krunav_replace_templates.hxx"

#include "navigator/krunav_design_utils.hxx"
#include "navigator/krunav_pulldown.hxx"

#include <kvhost/core/l10n.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/modeling.hxx>
#include <kvhost/model/partload.hxx>
#include <kvhost/model/templates.hxx>
#include <kvhost/model/unjournalled.hxx>

#include <memory>
#include <string>

namespace {

constexpr const char* kSourceFile = "krunav_replace_templates";
constexpr const char* kContext = "Assembly navigator->Replace Component";

// Any bit but "on disk" means the part is loaded already.
constexpr int kOnDiskOnly = PART_LOAD_STATUS_ON_DISK;

// The null test comes first; a tag that is not null must still resolve to an object, so a
// component deleted since the selection is refused.
bool ObjectExists(tag_t object) { return object != NULL_TAG && ZEV::OM::TAG_ask_pointer_of_tag(object) != nullptr; }

// Unloads the template on every way out when this call loaded it.
class LoadedTemplate {
public:
    explicit LoadedTemplate(const std::string& file) {
        // A part with any bit beside the on-disk one is only looked up, and m_loadedHere stays
        // false, so the destructor leaves it alone. A status of just the on-disk bit masks to 0
        // and goes on to the load.
        if ((PART_ask_load_status(file.c_str()) & ~kOnDiskOnly) != 0) {
            m_part = PART_ask_part_of_filename(file.c_str());
            return;
        }
        PART_load_status_s status;
        m_part = PART_load(file.c_str(), 0, &status);
        PART_process_load_status(&status);
        PART_free_load_status(&status);
        m_loadedHere = m_part != NULL_TAG;
    }
    ~LoadedTemplate() {
        // Find skips a part that was closed in the meantime, and the current work part is never
        // unloaded.
        if (m_loadedHere && kvhost::assembly::Find(m_part) && m_part != CONTEXT_ask_work_part())
            PART_unload(m_part, 1, 1, nullptr);
    }
    LoadedTemplate(const LoadedTemplate&) = delete;
    LoadedTemplate& operator=(const LoadedTemplate&) = delete;
    tag_t Part() const { return m_part; }
    // The template explorer works on the template: it stays loaded.
    void Keep() { m_loadedHere = false; }

private:
    tag_t m_part = NULL_TAG;
    bool m_loadedHere = false;
};

}  // namespace

bool KRUNAV_check_repalce_family_template(ZEV::UString templateName, std::vector<unsigned> components) {
    TESSALORDesignUtils* design = KRUNAV__ask_design_utils();
    if (!design) return false;
    return design->CheckReplaceFamilyTemplate(templateName, std::vector<tag_t>(components.begin(), components.end()));
}

void KRUNAV_check_repalce_qrv_template(ZEV::UString templateFile, std::vector<unsigned> components) {
    if (components.empty()) return;
    const std::string file = templateFile.str();
    LoadedTemplate loaded(file);
    const tag_t templatePart = loaded.Part();
    if (templatePart == NULL_TAG) return;
    // Only the first component is replaced here.
    const tag_t component = components.front();
    if (ASSY_design_in_context_ok() != 1 || !ObjectExists(component)) return;

    // Read before MakeWorkPart below changes the work part, so the units compared are those of the
    // part that was current on entry.
    const tag_t work = ZEV::Part::Context::GetCoreWorkPartTag();
    const bool sameUnits = PART_ask_units(work) == PART_ask_units(templatePart);
    if (sameUnits) {
        KHC_TE_set_work_part_for_ant_selection(component);
        if (auto* parts = dynamic_cast<ZEV::VQOpen::PartCollection*>(JA_ask_journalled_interface("VQOpen.PartCollection"))) {
            std::unique_ptr<PART_load_status_s> status(parts->MakeWorkPart(component, 1, 0));
            if (status) PART_free_load_status(status.get());
        }
    }

    bool productTemplate = false, rename = false;
    std::string renameName;
    KHC_TE_get_part_attributes(file.c_str(), &productTemplate, &rename, &renameName);
    const bool withReference = rename && KRU_ask_replace_component_with_reference_in_customer_defaults();
    // A rename takes one of two routes. With the customer default on, a flag is set around the
    // explorer or the alert below; otherwise the assembly is renamed here, provided the file name
    // decodes to something.
    if (rename && !withReference) {
        const ZEV::UString decoded = KVMGR_decode_cli_part_file(file.c_str());
        if (!decoded.empty()) KHC_TE_rename_assembly(decoded.c_str(), false);
    }

    if (withReference) KHC_TE_set_value_from_replacement_dialog(true);
    if (!sameUnits) {
        KHC_TE_clean_up_rename_objects();
        using ZEV::System::L10N::Localize;
        const ZEV::UString title = Localize(kSourceFile, "Replace with QRV Template", "Reuse Alerts", kContext);
        const ZEV::UString text = Localize(kSourceFile, "QRVDifferentUnitsAlert",
                                           "This component is of different units than the display part, cannot "
                                           "show template explorer.",
                                           kContext);
        UCM_show_message("QRVDifferentUnits", 1, title.c_str(), text.c_str());
    } else {
        loaded.Keep();
        KHC_TE_do_template_explorer();
    }
    // Both branches come through here, so the flag raised above does not outlast the explorer or
    // the alert.
    if (withReference) KHC_TE_set_value_from_replacement_dialog(false);
    KHC_TE_set_work_part_back();
}
