// The description dialogs of reusable components and the folder chooser of the
// member-view interface.
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/krunav_item_ops.hxx"
#include "memberview/pal_kru.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/pdm.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/reuse/reusedata.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/ui/working.hxx>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

using ZEV::ToolingUI::MemberViewItem;

namespace {

constexpr int kExportFailed = 3860002;

MemberViewItem* MemberOf(ZEV::OM::Object* object) {
    return object && ZEV::OM::OM_valid_pointer(object) && ZEV::OM::IsSubClass<MemberViewItem>(object)
               ? static_cast<MemberViewItem*>(object)
               : nullptr;
}

// A member of a native library stays a file in managed mode.
bool IsManaged(ZEV::OM::Object* object) {
    if (!RTENV_ask_kvmanager_active()) return false;
    MemberViewItem* item = MemberOf(object);
    return !item || !item->IsRootNativeItem();
}

ZEV::VQOpen::Session* SessionInterface() {
    return dynamic_cast<ZEV::VQOpen::Session*>(JA_ask_unjournalled_interface("VQOpen.Session"));
}

void SetUpPart(KRUReuseData& data, const std::string& path, ZEV::OM::Object* item, bool managed) {
    data.GetKRUFile().SetFullPath(path);
    if (managed) {
        std::string server;
        KRU_ask_part_from_krx_dataset(path.c_str(), &server);
        data.SetPartName(server.substr(0, server.find('/')));
    } else {
        const std::filesystem::path part(path);
        data.SetComponentBaseDir(part.parent_path().string());
        data.SetPartName(part.stem().string());
    }
    data.SetKruObject(item);
}

// Runs the host's dialog on the data; a mark the dialog set gets the command's name.
void RunDialog(KRUReuseData& data, const char* markName) {
    ZEV::VQOpen::Session* session = SessionInterface();
    const UNDO_mark_id_t before = session ? session->AskNewestUndoMark() : 0;
    kvUIbeginException();
    try {
        UIFW_create_command(KRU_KRX_FILE_TOOL_CLASS, nullptr, &data);
    } catch (...) {
        kvUIendException();
        throw;
    }
    kvUIendException();
    const UNDO_mark_id_t after = session ? session->AskNewestUndoMark() : 0;
    if (session && after != 0 && after != before) session->RenameUndoMark(after, markName);
}

// Deletes the exported copy of a managed description however the edit ends.
struct ExportedFile {
    std::string path;
    ~ExportedFile() {
        if (path.empty()) return;
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

bool IEquals(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string DefaultContainerPath() {
    std::vector<std::string> names;
    KVMGR_ask_default_container_details(&names, nullptr);
    std::string path;
    for (const std::string& n : names) path += (path.empty() ? "" : ":") + n;
    return path;
}

}  // namespace

int KRUNAV_create_krx_file_dialog(const char* path, ZEV::OM::Object* item) {
    if (!path || !*path) return 0;
    KRUReuseData data;
    SetUpPart(data, path, item, IsManaged(item));
    RunDialog(data, "Create Krx File");
    return 0;
}

int KRUNAV_edit_krx_file_dialog(const char* path, ZEV::OM::Object* object) {
    MemberViewItem* item = MemberOf(object);
    if (!path || !*path || !item) return 0;
    const bool managed = IsManaged(item);
    const std::string file = managed ? std::string(path) : item->GetKrxFile().str();
    if (!KRUNAV_check_part_exists(file.c_str(), false)) return KRUNAV_create_krx_file_dialog(path, item);

    KRUReuseData data;
    ExportedFile exported;
    try {
        std::string source = file;
        if (managed) {
            std::string server;
            KRU_ask_part_from_krx_dataset(path, &server);
            const std::string display = KRU_ask_krx_dataset_display_name(server.c_str());
            if (server.empty() || !KRU_ask_exported_dataset(server.c_str(), false, "KRX", display.c_str(), &exported.path))
                ERROR_raise(__FILE__, __LINE__, kExportFailed, "Failed to export KRX file from Dorvex.");
            source = exported.path;
        }
        data.SetXmlFile(source.c_str());
        data.SetReadCompData(true);
        if (data.ReadXmlFile() == 0) {
            // Editing what could not be read would replace it by an empty description.
            UI_error_box("Edit KRX file", ("The description " + file + " cannot be read.").c_str());
            return 0;
        }
    } catch (const ZEV::Error::Coded& e) {
        if (e.Code() == kExportFailed) return KRUNAV_create_krx_file_dialog(path, item);
        KRU_display_error(e.Code());
        if (e.Propagate()) throw;
        return 0;
    }
    SetUpPart(data, path, item, managed);
    RunDialog(data, "Edit Krx File");
    return 0;
}

tag_t KRUNAV_invoke_folder_selection_dialog(const ZEV::UString& initial, ZEV::UString& name, ZEV::UString& path) {
    const std::string previous = DefaultContainerPath();
    const tag_t previousTag = KVMGR__locate_container(previous.c_str());
    if (!initial.IsEmpty() && !IEquals(initial.str(), previous)) {
        const tag_t folder = KVMGR__locate_container(initial.c_str());
        if (folder != NULL_TAG) KVMGR_set_default_container_details(folder);
    }
    tag_t result = NULL_TAG;
    if (PDMUI_invoke_modal_dialog("ZEV::PdmUI::UicompFolderSelect") == -2) {
        std::vector<std::string> names;
        std::vector<tag_t> tags;
        KVMGR_ask_default_container_details(&names, &tags);
        std::string joined;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string shown = names[i] == "Home" ? PDI_ask_object_owner(tags[i]) : names[i];
            joined += (i ? ":" : "") + shown;
        }
        if (!names.empty()) {
            path = ZEV::UString(joined);
            name = ZEV::UString(names.back());
            result = tags.back();
        }
    }
    KVMGR_set_default_container_details(previousTag);
    return result;
}
