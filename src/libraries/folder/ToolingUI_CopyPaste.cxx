#include "libraries/folder/ToolingUI_CopyPaste.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/assyui.hxx>
#include <kvhost/model/copybuffer.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/model/partops.hxx>
#include <kvhost/model/scene.hxx>
#include <kvhost/ui/working.hxx>

#include <cstring>
#include <exception>
#include <optional>
#include <string>

using ZEV::Tooling::ReusableObject;

namespace {

constexpr const char* kSourceFile = "ToolingUI_CopyPaste";
constexpr int kFirstLayer = 1;
constexpr int kLastLayer = 256;
constexpr int kSimulationApplication = 68;
constexpr int kBeamSectionType = 10;

bool g_onDragDrop = false;

bool EqualsIgnoringCase(const ZEV::UString& a, const char* b) { return STR_compare_i(a.c_str(), b) == 0; }

}  // namespace

void ToolingUI_set_on_drag_drop_status(bool on) { g_onDragDrop = on; }
bool ToolingUI_get_on_drag_drop_status() { return g_onDragDrop; }

bool KRU_has_sketch_to_paste(const char* file, bool native, bool* hasDatumCsys) {
    if (hasDatumCsys) *hasDatumCsys = false;
    if (!file || !*file) return false;
    tag_t part = NULL_TAG;
    try {
        part = KRU_ask_part_of_filename_new(file, native ? 1 : 0);
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, kSourceFile, __LINE__).Report();
    }
    if (part == NULL_TAG) return false;

    std::string name = file;
    if (RTENV_ask_kvmanager_active() && KVMGR_is_hookup_full_name(file)) name = KVMGR_decode_cli_part_file(file).str();
    std::vector<ZEV::UString> titles, values;
    try {
        KRU_read_part_attributes(name.c_str(), ZEV::DataManagement::DatabaseIdentifier(), titles, values, true);
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, kSourceFile, __LINE__).Report();
    }
    bool normal = false;
    for (std::size_t i = 0; i < titles.size() && i < values.size(); ++i)
        if (EqualsIgnoringCase(titles[i], "REUSE_POSITIONING_METHOD") && EqualsIgnoringCase(values[i], "NORMAL"))
            normal = true;

    // Features in creation order: the first one looked at decides.
    std::optional<std::string> first;
    for (tag_t f = ES_cycle_entities_by_subtype(part, kvhost::scene::kFeature, NULL_TAG); f != NULL_TAG;
         f = ES_cycle_entities_by_subtype(part, kvhost::scene::kFeature, f)) {
        const int layer = ES_ask_layer(f);
        if (layer < kFirstLayer || layer > kLastLayer) continue;
        const std::string type = FEAT_ask_type(f);
        if (type == "DATUM_CSYS") {
            if (hasDatumCsys) *hasDatumCsys = true;
            continue;
        }
        if (!first) first = type;
    }
    return !normal && first && *first == "SKETCH";
}

std::vector<ReusableObject> ToolingUI_ask_copied_objects_from_part(tag_t part) {
    std::vector<ReusableObject> out;
    int i = 0;
    for (tag_t udo : KRU_UDO_ask_copy_paste_udo_tag(part, 0)) {
        ++i;
        UDOBJ_udo_data_s data;
        if (UDOBJ_ask_udo_data(udo, &data) != 0) continue;
        std::vector<tag_t> objects;
        for (int k = 0; k < data.link_count; ++k) objects.push_back(data.links[k].object);
        ReusableObject o;
        o.SetDescriptiveName(data.string_count > 0 && data.strings[0]
                                 ? ZEV::UString(data.strings[0])
                                 : ZEV::UString("Object " + std::to_string(i)));
        o.SetObjects(objects);
        out.push_back(std::move(o));
        UDOBJ_free_udo_data(&data);
    }
    return out;
}

_reusableObjectSetupData_s* KRUNAV_create_reusable_object_setup_data(ReusableObject* object, tag_t sourcePart,
                                                                     const char* folderPath, tag_t folderTag,
                                                                     const char* fileName, bool /*preselect*/) {
    auto* record = static_cast<_reusableObjectSetupData_s*>(SM_alloc(sizeof(_reusableObjectSetupData_s)));
    std::memset(record, 0, sizeof *record);
    record->object = object;
    record->sourcePart = sourcePart;
    record->folderPath = folderPath ? SM_string_copy(folderPath) : nullptr;
    record->folderTag = folderTag;
    if (fileName) kvhost::utf8::CopyToField(record->fileName, sizeof record->fileName, fileName);
    record->flag = 1;
    return record;
}

void KRUNAV__free_reusable_object_setup_data(_reusableObjectSetupData_s* record) {
    if (!record) return;
    SM_free(record->folderPath);
    SM_free(record);
}

int KRUNAV_rename_reusable_object(ReusableObject* object, bool nativeRoot, int partType) {
    if (!object) return -1;
    _reusableObjectSetupData_s* record =
        KRUNAV_create_reusable_object_setup_data(object, NULL_TAG, nullptr, NULL_TAG, nullptr, false);
    struct Freed {
        _reusableObjectSetupData_s* record;
        ~Freed() { KRUNAV__free_reusable_object_setup_data(record); }
    } freed{record};

    if (APP_is_current_application(kSimulationApplication) && partType == kBeamSectionType) {
        UIFW_create_command("ZEV::ToolingUI::UicompCaeExportBeamSection", nullptr, record);
        return 0;
    }
    kvUIbeginSpecial();
    const int answer = UIFW_create_command("ZEV::ToolingUI::UicompCopyPaste", nullptr, record);
    kvUIendSpecial();
    if (answer == -3) {
        object->SetFlag(1);
        return -1;
    }

    const std::string container = object->GetContainerFile();
    std::vector<ReusableObject> stored;
    KRU_read_reusable_objects_info(container.c_str(), &stored);
    ReusableObject* entry = nullptr;
    for (ReusableObject& o : stored)
        if (o.GetObjectGroupName() == object->GetObjectGroupName()) {
            entry = &o;
            break;
        }
    // A rename that reaches no stored entry, or is not written, is no rename.
    if (!entry) {
        ERROR_lprintf("Reuse Library: no reusable object \"%s\" in %s; not renamed\n",
                      object->GetObjectGroupName().c_str(), container.c_str());
        return -1;
    }
    entry->SetDescriptiveName(object->GetDescriptiveName());
    entry->SetPreviewImageFile(object->GetPreviewImageFile());
    if (!KRU_write_reusable_objects_info(container.c_str(), stored)) return -1;

    if (KRU_is_reusable_object_in_part(container.c_str())) {
        // The server item's description follows the name in managed mode; the host
        // keeps no server items here.
        tag_t part = NULL_TAG;
        try {
            part = KRU_ask_part_of_filename_new(container.c_str(), nativeRoot ? 1 : 0);
        } catch (const std::exception& e) {
            ZEV::Error::Severe(e, kSourceFile, __LINE__).Report();
        }
        if (part != NULL_TAG) {
            PART_save_failures_s failures;
            PART_save(part, &failures, 50);
            PART_process_save_failures(&failures);
            PART_free_save_failures(&failures);
        }
    }
    return 0;
}

int UI_KRUNAV_paste_object_to_reuse_library(ZEV::ToolingUI::KRUNAVNavBase* navigator,
                                            ZEV::ToolingUI::KRUNAVNode* folderNode) {
    if (!navigator || !folderNode) return -1;
    // The define command itself (selection of the objects, the define dialog, the
    // export of the new part) comes with the copy buffer's Define Reusable Object.
    ERROR_lprintf("Reuse Library: Define Reusable Object is not available yet\n");
    UIFW_show_message("Define Reusable Object is not available yet.");
    return -1;
}
