/*
 * Runs the custom symbol commands that the navigator and the member view offer on folders and
 * symbols. Most methods start a host command by class name through one helper, which brackets it
 * with the UI exception calls. Commands that can change the library run modally over an item that
 * may not outlive them, so the item's tag is taken first and resolved again afterwards. Only when
 * it still leads to the same object is the search index updated. A drop first asks the
 * ship-drafting library for a placing command and otherwise uses the PMI or the annotation one.
 */
#include "libraries/drafting/AnnotUI_KRUNAVCustomSymbolUtils.hxx"

#include "libraries/drafting/ToolingUI_KRUNAVPartSymbolNode.hxx"
#include "libraries/drafting/ToolingUI_MemberViewCustomSymbolItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewPDFolderItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewPDSymbolItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewPartSymbolItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_startup.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"
#include "search/ToolingUI_ReuseSearchService.hxx"

#include <kvhost/annot/annot.hxx>
#include <kvhost/core/callback.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/ui/working.hxx>

#include <algorithm>
#include <cctype>
#include <exception>
#include <string>

namespace {

using ZEV::ToolingUI::MemberViewItem;

constexpr int kEditorState = 39;

// A host command inside the UI exception bracket, which closes on a throw too.
int RunCommand(const char* className, void* object, void* data) {
    // Begin comes before the guard object exists, and the guard's destructor then runs the
    // matching end on return and on a throw, after the command's result has been computed.
    kvUIbeginException();
    struct End {
        ~End() { kvUIendException(); }
    } end;
    return UIFW_create_command(className, object, data);
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    // The size test comes first because std::equal reads as many characters from b as a has. The
    // unsigned char parameters keep bytes above 127 from reaching tolower as negative values,
    // which it does not accept. The comparison goes byte by byte, so "Ship" equals "SHIP", but
    // letters of several bytes are not folded as whole characters.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

}  // namespace

namespace ZEV::ToolingUI {

bool KRUNAVCustomSymbolUtils::CanAccessSymbolEditorFunctionality() {
    return CONTEXT_ask_work_part() != NULL_TAG && smUIinState(MB_ask_main_menubar(), kEditorState) &&
           ZEV::Annot::CustomSymbolUtil::IsSymbolEditorAlive();
}

bool KRUNAVCustomSymbolUtils::IsSymbolFileLoadedInSession() {
    bool found = false;
    try {
        const tag_t work = CONTEXT_ask_work_part();
        // The work part is tested before the list is built, so the usual positive case ends early;
        // the loop then skips it.
        if (work && ZEV::Annot::CustomSymbolUtil::IsExternalSymbolPart(work)) return true;
        std::vector<tag_t> parts = kvhost::assembly::LoadedParts();
        std::sort(parts.begin(), parts.end());
        for (tag_t p : parts) {
            // A listed tag that the assembly layer can no longer find is passed over rather than
            // asked about its symbols.
            if (p == NULL_TAG || p == work || !kvhost::assembly::Find(p)) continue;
            if (ZEV::Annot::CustomSymbolUtil::IsExternalSymbolPart(p)) return found = true;
        }
    } catch (const std::exception& e) {
        // A failure is reported and not passed on; the caller then gets false, just as when no
        // symbol part is loaded.
        ZEV::Error::Severe(e, __FILE__, __LINE__).Report();
    }
    return found;
}

int KRUNAVCustomSymbolUtils::KRUNAVCreateCustomSymbol(MemberViewItem* folder) {
    // The same value that the command gives when it is not completed, so callers need only one
    // test.
    if (!folder) return -3;
    SEL_clear_gs_list(true, true, false, true);
    // Flag value 2 is switched to 0 while the command runs and must be put back on each path where
    // the folder survives.
    const bool byIndex = folder->GetMemberViewItemFlag() == 2;
    if (byIndex) folder->SetMemberViewItemFlag(0);
    const char* command = ZEV::OM::IsSubClass<MemberViewPDFolderItem>(folder) ? "ZEV::AnnotUI::UICompPDSymbol"
                                                                              : "ZEV::AnnotUI::UICompMasterSymbol";
    // Taken before the command, since the folder pointer may be stale afterwards and must not be
    // used to ask for its tag.
    const tag_t self = folder->Tag();
    const int result = RunCommand(command, nullptr, folder);
    // If the tag no longer leads to this object, the folder must not be touched again: no flag is
    // restored and no index is added.
    if (ZEV::OM::TAG_ask_pointer_of_tag(self) != folder) return result;
    if (result == -3) {
        if (byIndex) folder->SetMemberViewItemFlag(2);
        return result;
    }
    // Any result other than -3 gets here, so the folder is indexed again even when the command
    // returned some other nonzero code.
    IndexSearchService::GetInstance()->AddNewIndex(folder, true);
    if (byIndex) {
        folder->SetMemberViewItemFlag(2);
        // The index takes a moment to answer for the new symbol.
        SYSS::Sleep(1000);
        // The node is looked up only now, because the selection may have changed during the
        // command and the wait.
        if (KRUNAVNav* nav = KRUNAV__get_current_navigator())
            if (KRUNAVNode* node = nav->AskSelNode()) node->RefreshNode(node->GetTree(), node->GetItem());
    }
    return result;
}

void KRUNAVCustomSymbolUtils::KRUNAVCustomSymbolEditFolder(MemberViewItem* item) {
    if (item) RunCommand("ZEV::ToolingUI::ReuseEditSymbolFolderDialog", item, nullptr);
}

void KRUNAVCustomSymbolUtils::KRUNAVCustomSymbolEditIcon(MemberViewItem* item) {
    if (item) RunCommand("ZEV::AnnotUI::UICompEditIcon", item, nullptr);
}

bool KRUNAVCustomSymbolUtils::KRUNAVCustomSymbolIsInEdit(MemberViewItem* item) {
    if (!ZEV::OM::IsSubClass<MemberViewCustomSymbolItem>(item)) return false;
    ZEV::Annot::BaseUISymbolEditor* editor = ZEV::Annot::BaseUISymbolEditor::GetOpenEditor();
    if (!editor) return false;
    ZEV::Annot::SymbolEditorData data;
    editor->GetEditorData(data);
    // Both the name and the path must agree; a symbol of the same name in another folder does not
    // count as being edited.
    return item->GetDescriptiveName() == data.name && item->GetPathId() == data.path;
}

bool KRUNAVCustomSymbolUtils::KRUNAVCustomSymbolPartDrop(KRUNAV_drag_data_s* record, MemberViewItem* item) {
    // The dispatcher may have no selected member to hand over.
    if (!record || !item) {
        ERROR_lprintf("Reuse Library: custom symbol not placed: no %s\n", record ? "member item" : "drag record");
        return false;
    }
    const int app = APP_ask_current_app_id();
    if (app == 48 || app == 80 || ZEV::OM::IsSubClass<MemberViewPDSymbolItem>(item)) return false;
    // Tested before the selection is cleared, so a refused drop leaves the selection as it was.
    if (KRUNAVCustomSymbolIsInEdit(item)) {
        UI_error_box("Custom Symbol", "Custom Symbols may not contain instances of themselves.");
        return false;
    }
    SEL_clear_gs_list(true, true, false, true);
    std::string command, folderName;
    // Turns true once the library knows a name on the way up; from then on the walk only looks for
    // the folder the library named.
    bool matched = false;
    auto* ship = ZEV::System::LibraryCallbackRegistrant::GetInterface<ZEV::ShipDrafting::Interfaces>(
        ZEV::ShipDrafting::kShipDraftingLibrary, ZEV::ShipDrafting::kInterfacesType);
    std::string chosen;
    // Climbs from the symbol towards the root. An item without a parent is not examined, and a
    // parent that is not a member item ends the walk.
    for (MemberViewItem* visited = item; visited && visited->GetParent();
         visited = dynamic_cast<MemberViewItem*>(visited->GetParent())) {
        const std::string name = visited->GetDescriptiveName().str();
        if (!matched) {
            // For a symbol "Valve" in "Pipes" in "Ship", the library may not know "Valve" but know
            // "Pipes" and fill in folder name "ship". The next step compares "Ship" with it,
            // ignoring case, and takes the command. The known name itself is not compared, as the
            // loop moves on to its parent first.
            matched = ship && ship->Query(name.c_str(), &command, &folderName);
            continue;
        }
        if (!EqualIgnoringCase(name, folderName)) continue;
        // An empty command leaves the choice open, as does a folder name that no ancestor bears;
        // the default command below then places the symbol.
        if (!command.empty()) chosen = command;
        break;
    }
    if (!chosen.empty())
        ERROR_lprintf("Reuse Library: the ship-drafting library places %s with %s\n", item->GetDescriptiveName().c_str(),
                      chosen.c_str());
    else
        chosen = UI_PMI_is_pmi_app_active() ? "ZEV::PMIUI::UICompCustomSymbol" : "ZEV::AnnotUI::UICompCustomSymbol";
    // The command's result is dropped: the caller learns that placing was started, not that it was
    // finished.
    RunCommand(chosen.c_str(), item, nullptr);
    return true;
}

void KRUNAVCustomSymbolUtils::KRUNAVCustomSymbolRenameSymbol(MemberViewItem* item) {
    if (!item) return;
    // Copied before the command, which may change the item's name; the favorites update needs the
    // old one to find its entry.
    const ZEV::UString oldName = item->GetDescriptiveName();
    const tag_t self = item->Tag();
    const int result = RunCommand("ZEV::AnnotUI::UICompRenameSymbol", item, nullptr);
    if (result == -3 || ZEV::OM::TAG_ask_pointer_of_tag(self) != item) return;
    IndexSearchService::GetInstance()->AddNewIndex(item, false);
    KRUNAV_FAVORITE_update_item_to_saved_search(oldName, item);
}

bool KRUNAVCustomSymbolUtils::KRUNAVEditMasterSymbol(MemberViewItem* item) {
    if (!ZEV::OM::IsSubClass<MemberViewCustomSymbolItem>(item)) return false;
    // A short-lived description of the symbol, needed only to fill the editor data; it is deleted
    // before the result is tested, so both outcomes release it.
    ZEV::Annot::MasterSymbolItem* master = ZEV::Annot::MasterSymbolItemFactory::Create();
    if (!master) return false;
    master->name = item->GetDescriptiveName();
    master->path = item->GetPathId();
    master->inPart = ZEV::OM::IsSubClass<MemberViewPartSymbolItem>(item);
    ZEV::Annot::SymbolEditorData data;
    const bool filled = ZEV::Annot::UISymbolEditorAdministrator::GetMasterSymbolEditInfo(master, data);
    delete master;
    if (!filled) return false;
    return ZEV::Annot::UISymbolEditorAdministrator::EditMasterSymbol(data);
}

void KRUNAVCustomSymbolUtils::KRUNAVImportBlocks(MemberViewItem* folder) {
    if (!folder || !ZEV::Annot::ImportSymbolUtils::CheckDxfDwgInitialization()) return;
    const tag_t self = folder->Tag();
    RunCommand("ZEV::AnnotUI::UIImportAutocadBlock", folder, nullptr);
    // The import's result is not looked at, so a cancelled import also has the folder indexed
    // again, provided it still exists.
    if (ZEV::OM::TAG_ask_pointer_of_tag(self) == folder) IndexSearchService::GetInstance()->AddNewIndex(folder, true);
}

void KRUNAVCustomSymbolUtils::KRUNAVImportSymbol(MemberViewItem* folder) {
    if (!folder) return;
    const tag_t self = folder->Tag();
    RunCommand("ZEV::AnnotUI::UIImportSymbol", folder, nullptr);
    if (ZEV::OM::TAG_ask_pointer_of_tag(self) == folder) IndexSearchService::GetInstance()->AddNewIndex(folder, true);
}

void KRUNAVCustomSymbolUtils::KRUNAVSymbolFromCatalog(MemberViewItem* folder) {
    if (!folder) return;
    auto* utils = ZEV::System::LibraryCallbackRegistrant::GetInterface<ZEV::AnnotUI::IAnnintUtils>(
        ZEV::AnnotUI::kAnnintLibrary, ZEV::AnnotUI::kAnnintUtilsType);
    // Without the annotation library there is no catalog to define from.
    if (!utils) {
        ERROR_lprintf("Reuse Library: no symbol catalog: the annotation library is not loaded\n");
        return;
    }
    // The library's call may delete the folder just as a host command may, hence the same tag
    // check around it.
    const tag_t self = folder->Tag();
    utils->SymbolFromCatalog(folder);
    if (ZEV::OM::TAG_ask_pointer_of_tag(self) == folder) IndexSearchService::GetInstance()->AddNewIndex(folder, true);
}

}  // namespace ZEV::ToolingUI
