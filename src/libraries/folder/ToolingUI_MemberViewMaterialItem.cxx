/*
 * Gives a material in the member view its image, context menu, drag record and specification
 * documents. Opening the menu collects the documents when none are listed: the item's path is
 * decoded into a part number and revision, the related datasets are exported to the temporary
 * directory, and the resulting files are appended to the item. The menu numbers its file rows by
 * their position in that list, and the command handler turns the id back into the position. Two
 * maps shared by the items count who exported which file, so destroying an item deletes only the
 * exports no other item still holds.
 */
#include "libraries/folder/ToolingUI_MemberViewMaterialItem.hxx"

#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_utils.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/files/imageio.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/model/pdm.hxx>
#include <kvhost/model/physmat.hxx>
#include <kvhost/model/placement.hxx>
#include <kvhost/ui/hostmessages.hxx>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The ids from here to kCmdCopy must stay contiguous, because OnMenuCommand tests them as one
// range, 56391 to 56398.
constexpr int kCmdInformation = 56391;
constexpr int kCmdInspect = 56392;
constexpr int kCmdLoad = 56393;
constexpr int kCmdAssignToBodies = 56394;
constexpr int kCmdAssignToAllBodies = 56395;
constexpr int kCmdAssignToBodiesWithoutMaterial = 56396;
constexpr int kCmdAssignToBodiesNotPreferred = 56397;
constexpr int kCmdCopy = 56398;
constexpr int kCmdAuxiliaryFile = 56445;
// Row i of the cascade gets this id plus i, so the third file has 56448, and OnMenuCommand
// subtracts the base again to find the index.
constexpr int kCmdFirstSpecFile = 56446;
constexpr int kSimulationApplication = 89;
constexpr int kMaterialDragType = 13;
constexpr std::size_t kPartNameChars = 1156;
constexpr int kCannotLoadMaterial = 3940038;
constexpr int kCannotAssignMaterial = 3940037;

// Who exported which specification file: a file goes from disk only when the
// last item that exported it goes; files an item did not export (the library's
// own documents beside a native material) are never deleted.
std::map<tag_t, std::vector<std::string>>& ExportsByItem() {
    // The map is allocated once and never destroyed, so an item that goes late in program shutdown
    // can still look up its exports.
    static auto* exports = new std::map<tag_t, std::vector<std::string>>;
    return *exports;
}
std::map<std::string, int>& ExportUsers() {
    static auto* users = new std::map<std::string, int>;
    return *users;
}

// Counts an item once per file, however often it exports that file. implement_destroy takes off
// one user per listed file, so counting a repeat here would keep the counter above zero and leave
// the file on disk.
void NoteExport(tag_t item, const std::string& file) {
    std::vector<std::string>& mine = ExportsByItem()[item];
    for (const std::string& f : mine)
        if (f == file) return;
    mine.push_back(file);
    ++ExportUsers()[file];
}

// Each list is grown by one before its new last slot is written, because the setters take an
// index. Files and names are separate lists, so they are counted separately.
void Append(ZEV::ToolingUI::MemberViewItem* item, const std::string& file, const std::string& name) {
    const int n = item->GetSpecFileCount();
    item->SetSpecFileCount(n + 1);
    item->SetSpecFile(n, file.c_str());
    const int m = item->GetSpecFileNameCount();
    item->SetSpecFileNameCount(m + 1);
    item->SetSpecFileName(m, name.c_str());
}

// The host's text for the code wins over the fallback. With a null fallback and no host text,
// nothing is shown.
void Warn(int code, const char* fallback) {
    std::string text;
    if (UI_ask_message_text(code, &text))
        UIFW_show_warning(text.c_str());
    else if (fallback)
        UIFW_show_warning(fallback);
}

TL_menu_entry_s Row(int kind, int id, const char* label, const char* icon, TL_menu_entry_s* sub = nullptr) {
    return TL_menu_entry_s{kind, 0, id, nullptr, label, icon, nullptr, sub};
}

// The host's "Link%d: %s" with the running link number and the link's name.
std::string LinkLabel(int n, const std::string& name) {
    // Only the number is put in here; the name goes in afterwards through KRUNAV__fill_in. With n
    // = 2 and the name "Sheet", the untranslated format becomes "Link2: %s" and then "Link2:
    // Sheet". A translation without %d simply shows no number.
    std::string format = nat110("Link%d: %s");
    if (const std::size_t at = format.find("%d"); at != std::string::npos) format.replace(at, 2, std::to_string(n));
    return KRUNAV__fill_in(format, {name});
}

// Host texts decoded from a managed name go into fixed fields of these sizes.
std::string Bounded(const std::string& text, std::size_t size) { return text.substr(0, size - 1); }

}  // namespace

namespace ZEV::ToolingUI {

const char* MemberViewMaterialItem::GetPaletteTitle() { return "Material"; }
ZEV::UString MemberViewMaterialItem::GetIconName() { return "materialtexture"; }

// A missing column counts as type 0, the descriptive name; type 1 is the palette title and other
// types have no text. The strings are SM copies, not pointers into the item.
char* MemberViewMaterialItem::AskItemText(ZEV::NAV_column* column) {
    const int type = column ? column->ask_type() : 0;
    if (type == 0) return SM_string_copy(GetDescriptiveName().GetLocaleText().c_str());
    if (type == 1) return SM_string_copy(GetPaletteTitle());
    return nullptr;
}

// Asks for the "Image" dataset exported for the decoded part name. The path found is stored in the
// item and also returned as a separate SM copy; null means there is no name or no image, and the
// stored image is then left alone.
char* MemberViewMaterialItem::GetPaletteImage(int) {
    const ZEV::UString name = KRU_DX_decode_cli_part_file(GetPathId().c_str());
    std::string image;
    if (name.empty() || !KRU_ask_exported_dataset(name.c_str(), "Image", "", &image) || image.empty()) return nullptr;
    SetImageFile(image.c_str());
    return SM_string_copy(image.c_str());
}

void MemberViewMaterialItem::ReadReference() {
    const std::string decoded = KRU_DX_decode_cli_part_file(GetPathId().c_str()).str();
    std::string number, revision, fileType, fileName;
    if (!KVMGR_decode_part_filename(decoded.c_str(), &number, &revision, &fileType, &fileName)) return;
    // The limits include a terminator: 2701 keeps at most 2700 bytes of the number, and 97 keeps
    // at most 96 of the revision. Shorter values pass unchanged.
    number = Bounded(number, 2701);
    revision = Bounded(revision, 97);
    // Both Word dataset types keep their file under the same named reference, so the reference has
    // to be given beside the type and cannot be derived from it.
    const std::pair<const char*, const char*> kinds[] = {
        {"MSWord", "word"}, {"MSWordX", "word"}, {"PDF", "PDF_Reference"}};
    for (const auto& [datasetType, reference] : kinds) {
        // The callee takes a writable char*, hence a fresh string for each round instead of the
        // literal.
        std::string type = datasetType;
        KRUNAV_material_get_spec_file(number.data(), revision.data(), type.data(), reference, this);
    }
}

// Collects the documents first, then returns null while a dialog is active or no work part is set.
// Otherwise it selects the item and builds the rows that suit the work part.
TL_menu_entry_s* MemberViewMaterialItem::GetContextMenu(MemberViewApp* app, MemberView_cell_t cell,
                                                        MemberView_point_t) {
    if (!HasAuxiliaryFile()) ReadReference();
    const tag_t work = CONTEXT_ask_work_part();
    if (KRUNAV_is_dialog_active() || work == NULL_TAG) return nullptr;
    if (app && ZEV::OM::OM_valid_pointer(app)) OnSelected(app, cell, true);

    std::vector<TL_menu_entry_s> rows = {
        Row(TL_MENU_ITEM, kCmdInformation, "Information", "information"),
        Row(TL_MENU_ITEM, kCmdInspect, "Inspect", "material_property_inspect"),
        Row(TL_MENU_ITEM, kCmdLoad, "##25Load", "library_new"),
    };
    const bool afem = PART_is_afem_part(work);
    // An AFEM part gets no assign rows, and a simulation part gets them only in the simulation
    // application. KRUNAV_material_item_drop applies the same two conditions, so change both
    // together.
    if (!afem && (!PART_is_simulation_part(work) || APP_ask_current_app_id() == kSimulationApplication)) {
        rows.push_back(Row(TL_MENU_ITEM, kCmdAssignToBodies, "Assign to Bodies", "select_body"));
        if (!PART_is_scenario_part(work)) {
            rows.push_back(Row(TL_MENU_ITEM, kCmdAssignToAllBodies, "Assign to All Bodies", "select_all"));
            auto* journalled = dynamic_cast<ZEV::VQOpen::JournalledPhysicalMaterialCollection*>(
                JA_ask_journalled_interface("VQOpen.PhysicalMaterialCollection"));
            if (journalled && journalled->HasBodiesWithoutMaterial(work))
                rows.push_back(Row(TL_MENU_ITEM, kCmdAssignToBodiesWithoutMaterial,
                                   "Assign to Bodies without a Material", "bodies_without_material"));
            const std::string preferred = PHYS_MAT_GetPartPreferredMaterial(work);
            auto* collection = dynamic_cast<ZEV::VQOpen::PhysicalMaterialCollection*>(
                JA_ask_unjournalled_interface("VQOpen.PhysicalMaterialCollection"));
            // The empty test comes first: without a preferred material there is nothing to compare
            // the bodies with, and the row is left out.
            if (!preferred.empty() && collection && collection->HasBodiesNotUsing(work, preferred))
                rows.push_back(Row(TL_MENU_ITEM, kCmdAssignToBodiesNotPreferred,
                                   "Assign to Bodies Not Using the Preferred Material",
                                   "bodies_not_using_pref_material"));
        }
    }
    if (PHYS_MAT_CUSTOMER_DEFAULTS_are_local_materials_allowed())
        rows.push_back(Row(TL_MENU_ITEM, kCmdCopy, "Copy", "copy"));

    // The cascade's labels live until the menu is translated.
    std::vector<std::string> labels;
    // Declared outside the branch because the cascade row keeps sub.data(), which must still be
    // valid when the menu is translated at the end.
    std::vector<TL_menu_entry_s> sub;
    const int files = GetSpecFileCount();
    if (files == 1) {
        rows.push_back(Row(TL_MENU_ITEM, kCmdAuxiliaryFile, "Auxiliary file", nullptr));
    } else if (files > 1) {
        labels.reserve(static_cast<std::size_t>(files));
        // Counts only the entries that are not files on disk. For a file, a link and another link,
        // the labels are the file's simple name, then Link1 and Link2.
        int link = 0;
        for (int i = 0; i < files; ++i) {
            const char* file = GetSpecFile(i);
            const char* name = i < GetSpecFileNameCount() ? GetSpecFileName(i) : "";
            if (file && CFI_is_file(file))
                labels.push_back(CFI_get_simple_name(name, -1));
            else
                labels.push_back(LinkLabel(++link, name ? name : ""));
        }
        // A second loop, because c_str() pointers may be taken only once labels has stopped
        // growing and its strings no longer move.
        for (int i = 0; i < files; ++i)
            sub.push_back(Row(TL_MENU_ITEM, kCmdFirstSpecFile + i, labels[static_cast<std::size_t>(i)].c_str(), nullptr));
        // The end row must be added before sub.data() is taken below, since a push_back can move
        // the array.
        sub.push_back(Row(TL_MENU_END, 0, nullptr, nullptr));
        rows.push_back(Row(TL_MENU_CASCADE, kCmdAuxiliaryFile, "Auxiliary file", nullptr, sub.data()));
    }
    rows.push_back(Row(TL_MENU_END, 0, nullptr, nullptr));
    return NAV_create_translated_menu(rows.data());
}

void MemberViewMaterialItem::OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) {
    if (GetPathId().empty()) return;
    // Every material command of the menu ends here with the warning, and none reaches the base
    // class.
    if (id >= kCmdInformation && id <= kCmdCopy) {
        Warn(kCannotLoadMaterial, nullptr);
        return;
    }
    if (id == kCmdAuxiliaryFile) {
        // Serves the single "Auxiliary file" row. The cascade row carries the same id, and would
        // open the first file if it were ever sent as a command. An empty list does nothing.
        if (GetSpecFileCount() > 0) KRU_excute_link(GetSpecFile(0));
        return;
    }
    // One dispatch per command: a specification file's row opens the file, and
    // only other commands go to the base (whose file-type commands share the ids).
    if (id >= kCmdFirstSpecFile && id < kCmdFirstSpecFile + GetSpecFileCount()) {
        KRU_excute_link(GetSpecFile(id - kCmdFirstSpecFile));
        return;
    }
    MemberViewItem::OnMenuCommand(app, cell, id, data);
}

DDM_droptype_t MemberViewMaterialItem::OnDragStart(MemberView_cell_t, int* count, char*** formats, int** sizes,
                                                   void*** data) {
    // Whichever outputs were given are cleared before any check, so a refused drag leaves no stale
    // pointers with the caller.
    if (count) *count = 0;
    if (formats) *formats = nullptr;
    if (sizes) *sizes = nullptr;
    if (data) *data = nullptr;
    UI_status_clear();
    if (!count || !formats || !sizes || !data) return DDM_droptype_none;
    const std::string path = GetPathId().str();
    if (path.empty()) return DDM_droptype_none;
    auto* record = static_cast<KRUNAV_drag_data_s*>(SM_alloc(sizeof(KRUNAV_drag_data_s)));
    std::memset(record, 0, sizeof(KRUNAV_drag_data_s));
    // A result of 0 means no name was stored. The record has not been handed out yet, so it is
    // freed here.
    if (kvhost::utf8::CopyToField(record->part_name, sizeof record->part_name, path, kPartNameChars) == 0) {
        SM_free(record);
        return DDM_droptype_none;
    }
    record->type = kMaterialDragType;
    KRUNAV__hand_out_drag_record(record, count, formats, sizes, data);
    // The drop takes the dragged item, as for every other member.
    if (MemberViewApp* app = GetMemberViewApp(); app && ZEV::OM::OM_valid_pointer(app)) app->SetDraggedItem(this);
    return KRUNAV_DDM_DROPTYPE_DRAG;
}

// Gives back this item's exports. If two items exported the same file, its counter is 2: the first
// destruction lowers it to 1 and keeps the file, the second reaches 0 and deletes it.
void MemberViewMaterialItem::implement_destroy() {
    auto it = ExportsByItem().find(ZEV::OM::OM_ask_object_tag(this));
    if (it != ExportsByItem().end()) {
        for (const std::string& file : it->second) {
            int& users = ExportUsers()[file];
            // The reference becomes invalid with the erase below, so the counter is read only
            // here.
            if (--users > 0) continue;
            ExportUsers().erase(file);
            CFI_delete_file(file.c_str());
        }
        ExportsByItem().erase(it);
    }
    // The MatML file has no user counter; it is deleted as soon as the item that names it goes.
    const std::string matml = GetMatXMLFile();
    if (!matml.empty()) CFI_delete_file(matml.c_str());
}

}  // namespace ZEV::ToolingUI

using ZEV::ToolingUI::MemberViewItem;

// Appends the files of one dataset type and notes each as an export of the item, under the same
// object tag that implement_destroy looks up. A failed query adds nothing, and a failed export
// skips only that dataset.
void KRUNAV_material_get_spec_file(char* itemId, char* revision, char* datasetType, const char* namedReferenceType,
                                   MemberViewItem* item) {
    if (!itemId || !revision || !datasetType || !namedReferenceType || !item) return;
    if (ZEV::OM::IsSubClass<ZEV::ToolingUI::MemberViewFolderItem>(item)) return;
    const std::string directory = CFI_ask_temp_directory();
    const tag_t tag = ZEV::OM::OM_ask_object_tag(item);
    // The stand-in's server has no revision objects to export through, so the
    // datasets related to the revision are asked (errors allowed: no files).
    std::vector<tag_t> datasets;
    if (KVMGR_VQ_get_datasets_for_itemrev(itemId, revision, "Orva_specification", datasetType, &datasets) != 0) return;
    // Names are compared without regard to case and only within this call: "Sheet" and "SHEET" of
    // one dataset type are exported once, but the next type starts with an empty list.
    std::vector<std::string> seen;
    for (tag_t dataset : datasets) {
        const std::string name = KVMGR_VQ_ask_dataset_name(dataset);
        bool repeated = false;
        for (const std::string& s : seen) repeated = repeated || STR_compare_i(s.c_str(), name.c_str()) == 0;
        if (repeated) continue;
        seen.push_back(name);
        std::vector<std::string> files;
        if (KVMGR_VQ_export_named_refs(dataset, namedReferenceType, directory.c_str(), &files) != 0) continue;
        for (const std::string& file : files) {
            // The normalised path is the key of the user counter, so the list and the counter must
            // both get this form.
            const std::string normal = KRU_format_file_name(file.c_str());
            Append(item, normal, normal);
            NoteExport(tag, normal);
        }
    }
}

// Uses find rather than operator[], so that asking about an unknown path does not create an entry
// for it.
int KRUNAV__exported_spec_file_users(const std::string& path) {
    auto it = ExportUsers().find(path);
    return it == ExportUsers().end() ? 0 : it->second;
}

// An unsuitable target is refused silently, before the warning; the record and the position are
// not read.
bool KRUNAV_material_item_drop(KRUNAV_drag_data_s*, tag_t, double*, tag_t targetPart) {
    if (targetPart == NULL_TAG || PART_is_afem_part(targetPart)) return false;
    if (PART_is_simulation_part(targetPart) && APP_ask_current_app_id() != kSimulationApplication) return false;
    Warn(kCannotAssignMaterial,
         "Unable to load material and assign to bodies; MatML file may be missing from the definition.");
    return false;
}
