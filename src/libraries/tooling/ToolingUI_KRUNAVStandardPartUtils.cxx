/*
 * Launches tooling commands for standard parts dropped from the reuse library, and steers the
 * library tree to a given part. A drop turns the item's wizard and data type into a command,
 * changes session settings, keeps the earlier values in g_drop and starts the command; the end
 * callback restores from that record, so only one drop runs at a time. An expansion builds a
 * temporary chain of member view items below the real library root, lets the navigator expand to
 * it, then deletes the chain and leaves what it showed in two file-level strings. Both paths work
 * on the one ToolingDataBaseCollection, whose current data type and title are shared state: the
 * part queries put them back, while drops and expansions leave a new data type in place.
 */
#include "libraries/tooling/ToolingUI_KRUNAVStandardPartUtils.hxx"

#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"
#include "libraries/tooling/ToolingUI_StandardRulesCommon.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/pal_kru.hxx"
#include "memberview/pal_kru_library.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_utils.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardRootNode.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/ui/treelist.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/modeling.hxx>
#include <kvhost/model/partops.hxx>
#include <kvhost/reuse/tooling.hxx>
#include <kvhost/reuse/toolingparts.hxx>
#include <kvhost/ui/working.hxx>

#include <cstdlib>
#include <cstring>

namespace {

using ZEV::ToolingUI::FormavexStandardMemberViewItem;

constexpr const char* kStandardPart = "ZEV::ToolingUI::UICompStandardPart";
constexpr const char* kEjectorPin = "ZEV::ToolingUI::UICompDesignEjectorPin";
constexpr const char* kMoldFilling = "ZEV::ToolingUI::UICompMoldFilling";
constexpr const char* kElectrode = "ZEV::ToolingUI::UICompElectrodeComponent";
constexpr const char* kMoldLibrary = "mold";
// Serves twice: as the symbol looked up in the mold library before a drop changes anything, and as
// the dialog class launched for data types 9 and 52.
constexpr const char* kInitialProject = "FX_enter_initial_project_dialog";

// One drop's state, from the drop to its command's end callback.
struct DropState {
    // Guards against a second drop, and tells the end callback that there is something to restore.
    bool running = false;
    // The work part, WCS and layer 99 status as they were before the drop. The end callback does
    // not put them back for data types 2, 9, 45 and 52.
    tag_t workPart = NULL_TAG;
    tag_t wcs = NULL_TAG;
    int layer99 = 0;
    // The session's wizard type before the drop, not the dragged item's; 0 means there is none to
    // put back.
    int wizardType = 0;
    bool pmi = true;
    // True only when this drop pushed the library environment, so that the end callback pops
    // exactly what was pushed.
    bool pushed = false;
    int dataType = 0;   // the drop's own data type
};
// Valid while running is true. A default DropState stands for no drop, and assigning one is how a
// drop is closed.
DropState g_drop;

// The two project data types are one case: 52 is 9 plus the 43 that separates wizard 6 types from
// wizard 1 types.
bool InitialProjectData(int t) { return t == 9 || t == 52; }

// Fits the end callback to the pointer signature that the command launcher takes.
void EndCallback(void*) { KRUNAV__standard_part_command_end_cb(0); }

// The part of an object: a loaded part is its own, an occurrence or entity
// answers with its prototype's part; 0 for none.
tag_t PartOf(tag_t object) {
    // A unit of 0 or more is taken as proof that the tag is itself a loaded part; a negative
    // answer sends the tag down the prototype route.
    if (PART_ask_units(object) >= 0) return object;
    return PART_ask_part_of_object(OCC_ask_prototype_of_occ(object));
}

// An integer attribute of the object's part (of any attribute type, read "%d");
// false when it is missing or no integer.
bool AskInt(tag_t object, const char* name, int* value) {
    int v = 0;
    // On failure the caller's value is left untouched, so a default set beforehand survives.
    if (TOOLING_ask_attribute_value(object, name, "%d", &v) != 0) return false;
    *value = v;
    return true;
}

}  // namespace

namespace ZEV::ToolingUI {

// Maps a component type to the library data type of the wizard. Wizards 2 and 5 know only
// component type 2, wizards 1 and 6 share the table below, and 0 means that no library type fits.
int KRUNAVStandardPartUtils::AnalyzeLibraryDataTypeByComponentType(int wizardType, int componentType) {
    if (wizardType == 2) return componentType == 2 ? 11 : 0;
    if (wizardType == 5) return componentType == 2 ? 21 : 0;
    if (wizardType != 1 && wizardType != 6) return 0;
    int mold = 0;
    switch (componentType) {
    case 2: mold = 1; break;
    case 3: mold = 2; break;
    // Three component types share data type 5, so the way back from 5 is ambiguous;
    // CommandOfDataType needs the component type to tell 9 from the others.
    case 0: case 1: case 9: mold = 5; break;
    case 6: mold = 4; break;
    case 8: mold = 3; break;
    case 10: mold = 6; break;
    case 11: mold = 7; break;
    default: return 0;
    }
    // Wizard 6 uses the same order 43 higher: component type 10 gives 6 for wizard 1 and 49 for
    // wizard 6.
    return wizardType == 6 ? mold + 43 : mold;
}

int KRUNAVStandardPartUtils::AnalyzeStandardPartDataType(tag_t part, int wizardType) {
    if (part == NULL_TAG) return 0;
    int value = 2;
    // A part without a readable component type counts as type 2, the plain standard part.
    if (!AskInt(part, "FX_COMPONENT_TYPE", &value)) value = 2;
    return AnalyzeLibraryDataTypeByComponentType(wizardType, value);
}

// Selection filter for the tooling dialogs: 0 accepts the object, -1 refuses it. The dialog title,
// passed as text in data, decides which component type is wanted.
int KRUNAVStandardPartUtils::KRUNAVStandardPartPreFilterFun(tag_t object, void* data) {
    if (object == NULL_TAG) return -1;
    // Without a title the text is empty, no case below matches, and the expected type stays 2.
    const std::string title = data ? static_cast<const char*>(data) : "";
    int expected = 2;
    if (title == "Slide and Lifter Design") expected = 8;
    else if (title == "Sub-insert Design") expected = 9;
    else if (title == "Workpiece Insert Design") expected = 0;
    else if (title == "Cooling Component Design") expected = 6;
    else if (title == "Design Ejector Pin") expected = 10;
    else if (title == "Design Fill") expected = 11;
    else if (title == "Mold Base Library") expected = 3;
    else if (title == "Design Insert Pocket") expected = 1;
    const tag_t part = PartOf(object);
    if (part == NULL_TAG) return -1;
    // The two attributes are looked for on the picked object, not on its part. Outside the mold
    // base dialog an object marked as mold base is refused unless it is also marked as a standard
    // part.
    if (title != "Mold Base Library" && Attr::HasUserAttribute(object, ZEV::UString("PQ_MOLDBASE"), 100) &&
        !Attr::HasUserAttribute(object, ZEV::UString("PQ_STANDARD_PART"), 100))
        return -1;
    int value = 0;
    // A part that carries no component type is accepted, since there is nothing to compare.
    if (!AskInt(part, "FX_COMPONENT_TYPE", &value)) return 0;
    const int wizard = TOOLING_get_wizard_type();
    // Only wizards 1 and 6 hold the part to the dialog's own type. With the title "Design Ejector
    // Pin" a part of type 10 passes and one of type 2 does not; under any other wizard types 2 and
    // 3 pass whatever the title.
    if (wizard == 1 || wizard == 6) return value == expected ? 0 : -1;
    return value == 2 || value == 3 ? 0 : -1;
}

// Does no work and reports 0; it has to exist because a drop names it in the collection's
// callbacks text.
int KRUNAVStandardPartUtils::KRUNAVStandardPartPostProcessFun(tag_t, void*) { return 0; }

// Chooses the menubar, dialog title and dialog class for a data type. The titles are the same
// texts that KRUNAVStandardPartPreFilterFun compares, so a change to one belongs in both places.
StandardPartCommand KRUNAVStandardPartUtils::CommandOfDataType(int wizardType, int dataType, int componentType) {
    // Folds wizard 6 types onto the wizard 1 numbers, so that one switch serves both: 49 becomes
    // 6, the ejector pin, and 52 becomes 9. Type 44 is outside the range but reaches the same
    // default as type 1.
    const int t = wizardType == 6 && dataType >= 45 && dataType <= 52 ? dataType - 43 : dataType;
    // The plain standard part command is the starting value, and it stands for every type the
    // switch does not list.
    StandardPartCommand c{"KVMOLD_STANDARD_PART", "Standard Part Management", kStandardPart};
    switch (t) {
    case 3: c = {"KVMOLD_SLIDER", "Slide and Lifter Design", kStandardPart}; break;
    case 5:
        // Data type 5 covers several component types; only 9 is a sub-insert, the rest open the
        // workpiece insert dialog.
        c = componentType == 9 ? StandardPartCommand{"KVMOLD_SUBINSERT", "Sub-insert Design", kStandardPart}
                               : StandardPartCommand{"KVMOLD_INSERT_BOX", "Workpiece Insert Design", kStandardPart};
        break;
    case 4: c = {"KVMOLD_COOL", "Cooling Component Design", kStandardPart}; break;
    case 6: c = {"KVMOLD_DESIGN_EJECTOR_PIN", "Design Ejector Pin", kEjectorPin}; break;
    case 7: c = {"KVMOLD_GATE", "Design Fill", kMoldFilling}; break;
    case 2: c = {"KVMOLD_MOLDBASE", "Mold Base Library", kStandardPart}; break;
    case 9: c = {"KVMOLD_STANDARD_PART", "Standard Part Management", kInitialProject}; break;
    default: break;
    }
    // Wizard 6 has menubars of its own under a prefix: "KVMOLD_COOL" becomes "MX_KVMOLD_COOL",
    // with title and dialog class unchanged.
    if (wizardType == 6) c.menubarName = "MX_" + c.menubarName;
    return c;
}

// Starts the tooling command for a dragged library item. All refusals come before the first change
// to the session, so a false from them leaves nothing to undo; later failures are undone through
// the end callback. True means that the command was launched, not that a part has been placed.
bool KRUNAVStandardPartUtils::KRUNAVStandardPartDrop(KRUNAV_drag_data_s* record, MemberViewItem* draggedItem,
                                                     unsigned target, double* position) {
    if (!record || !ZEV::OM::IsSubClass<FormavexStandardMemberViewItem>(draggedItem)) {
        ERROR_lprintf("Reuse Library: standard part not placed: no drag record or no tooling member\n");
        return false;
    }
    if (!APP_is_current_application(48) && !APP_is_current_application(40)) {
        ERROR_lprintf("Reuse Library: standard part not placed: the application takes no standard parts\n");
        return false;
    }
    // g_drop has room for one drop. A second one would overwrite the saved values of the first,
    // which could then no longer be restored.
    if (g_drop.running || KVUI_is_da2_open()) {
        ERROR_lprintf("Reuse Library: a tooling command is running: standard part not placed\n");
        return false;
    }
    auto* item = static_cast<FormavexStandardMemberViewItem*>(draggedItem);
    const int wizard = item->GetWizardType();
    const int dataType = item->GetLibraryDataType();
    auto* collection = ZEV::Tooling::ToolingDataBaseCollection::Instance();

    // The library environment is pushed only for an item with flag 0 that was not dragged out of a
    // search result view. If there is no navigator or no member view to ask, the flag alone
    // decides.
    bool push = item->GetMemberViewItemFlag() == 0;
    if (push)
        if (KRUNAVNav* navigator = KRUNAV__get_current_navigator())
            if (MemberViewApp* view = KRUNAV_get_member_view_app(navigator)) push = !view->IsSearchResultView();

    // The initial project dialog comes from the mold application's library: without
    // it nothing is changed.
    void* initialProject = InitialProjectData(dataType) ? LDR_find_symbol_tol(kMoldLibrary, kInitialProject) : nullptr;
    if (InitialProjectData(dataType) && !initialProject) return false;

    // Collected in a local record first. The old values must be read before the calls below change
    // them, above all the wizard type and the PMI preference.
    DropState state;
    state.running = true;
    state.workPart = CONTEXT_ask_work_part();
    state.wcs = WCS_ask_tag();
    TOOLING_ask_layer_status(99, &state.layer99);
    state.wizardType = TOOLING_get_wizard_type();
    state.dataType = dataType;
    TOOLING_set_wizard_type(wizard);
    // Read before the library is shown and the new type is set, so that the comparison further
    // down sees the type from before this drop.
    const int previous = collection->GetCurrentDataType();
    // Project types open a dialog of their own, so no library is shown for them.
    if (!InitialProjectData(dataType) && push) {
        KRUNAV_PushLibraryEnvironment();
        KRUNAV_ShowLibrary(ZEV::Tooling::ToolingDataBaseCollection::GetToolingApplicationCategory(wizard), dataType);
        state.pushed = true;
    }
    // PMI is switched off for the length of the command; the end callback puts the saved setting
    // back.
    state.pmi = VQOpen_Preferences_SessionPmi_ask();
    VQOpen_Preferences_SessionPmi_set(false);
    // The record must be in place before the launch: the end callback returns at once when running
    // is false, and would then restore nothing.
    g_drop = state;

    // The result may be null. The command is launched all the same, with no last used library and
    // without the library settings below.
    ZEV::Tooling::StandardPartClientData* library =
        collection->GetLibrary(wizard, dataType, item->GetLibraryName(), item->GetLibraryPath());
    // Wizard 4 starts the electrode dialog directly. It sets no title, callbacks or current data
    // type on the collection and passes on no drop position.
    if (wizard == 4) {
        if (library) library->firstFlag = library->secondFlag = true;
        UNDO_KV_enable_redo_for_command(false);
        UIFW_set_current_class(kElectrode);
        UIFW_set_current_object(item);
        collection->SetLastUsedLibrary(library);
    } else {
        // The dialog's post-process and pre-filter functions are given by name, in one text parted
        // by a space, so renaming either function means changing this text too.
        collection->callbacks = "KRUNAVStandardPartPostProcessFun KRUNAVStandardPartPreFilterFun";
        const StandardPartCommand command = CommandOfDataType(wizard, dataType, item->GetComponentType());
        collection->SetTitle(command.title);
        // Mold bases, 2 and its wizard 6 counterpart 45, go into the top part. The end callback
        // does not bring the earlier work part back for these types.
        if (dataType == 2 || dataType == 45) SetFXTopPartAsWorkPart();
        collection->SetCurrentDataType(dataType);
        // The remembered path belongs to the earlier data type, so it is dropped when the type
        // changes.
        if (dataType != previous) collection->SetLastUsedLibraryPath(ZEV::UString());
        if (library) {
            library->firstFlag = library->secondFlag = true;
            library->menubarName = command.menubarName;
            // A target without a position is no place to put the part.
            library->hasPosition = target != 0 && position != nullptr;
            library->target = library->hasPosition ? target : 0;
            // Without a usable target the position is cleared to zeros, so that no coordinates of
            // an earlier drop stay in the library record.
            for (int i = 0; i < 3; ++i) library->position[i] = library->hasPosition ? position[i] : 0.0;
        }
        collection->SetLastUsedLibrary(library);
        UNDO_KV_enable_redo_for_command(false);
        UIFW_set_current_object(item);
        UIFW_set_current_class(command.dialogClass.c_str());
    }
    // If the launch fails, no command will end later, so the restore step is called here by hand
    // before the drop reports failure.
    if (KVUI_enter_global_da2(UI_APP_event_loop, UIFW_launch_command, nullptr, EndCallback) != 0) {
        KRUNAV__standard_part_command_end_cb(0);
        return false;
    }
    return true;
}

bool KRUNAVStandardPartUtils::KRUNAVStandardPartDrop(KRUNAV_drag_data_s* record, MemberViewItem* draggedItem) {
    // With target 0 and no position the library record gets hasPosition false.
    return KRUNAVStandardPartDrop(record, draggedItem, 0, nullptr);
}

// Builds catalog, classification and part items below the real library root, as a description of
// the place to expand to, and returns the lowest one. The caller must hand it to
// DisposeTemporaryMemberViewItem. Null means that the library, navigator, rules row, root or part
// record was not found.
FormavexStandardMemberViewItem* KRUNAVStandardPartUtils::CreateTemporaryItemForExpandingTree(
    ZEV::Tooling::StandardPartClientData* library, KRUNAVNavBase* navigator, int wizardType,
    const ZEV::UString& catalogIn, const ZEV::UString& classificationIn, const ZEV::UString& titleIn) {
    if (!library || !navigator) return nullptr;
    const StandardRulesRow* row = KRUNAV__tooling_rules_row_of_wizard(wizardType);
    if (!row) return nullptr;
    FormavexStandardRootNode* root =
        StandardRules::GetFormavexStandardRootNode(*row, navigator, library->GetLibraryPath().empty()
                                                                        ? ZEV::UString(library->folder)
                                                                        : library->GetLibraryPath());
    // The chain needs a real root item to hang from; its path id is where the ids of the levels
    // below begin.
    auto* rootItem = root && ZEV::OM::IsSubClass<FormavexStandardMemberViewItem>(root->AskObject())
                         ? static_cast<FormavexStandardMemberViewItem*>(root->AskObject())
                         : nullptr;
    if (!rootItem) return nullptr;
    ZEV::UString path = rootItem->GetPathId();
    // A file-based library may keep its units in subfolders. The path moves into "english" for
    // unit 1, otherwise "metric", but only if that folder exists; libraries with colon ids keep
    // the root's id.
    if (!library->IsColonId()) {
        std::string merged;
        if (CFI_merge_filespec(path.c_str(), library->GetUnit() == 1 ? "english" : "metric", -1, &merged) == 0 &&
            CFI_is_directory(merged.c_str()))
            path = ZEV::UString(merged);
    }
    if (path.empty() || library->GetCatalogNames().empty()) return nullptr;
    const int ruleType = wizardType == 6 ? 10 : 8;
    // Ids must be formed in the library's own style. For parent "lib" and name "A" a colon library
    // gives "lib:A", while others get a merged file name.
    auto join = [&](const ZEV::UString& parent, const ZEV::UString& name) {
        if (library->IsColonId()) return ZEV::UString(parent.str() + ":" + name.str());
        ZEV::UString out;
        TOOLING_FILE_merge_filename(parent, name, out);
        return out;
    };
    // Creates one level of the chain. The node type tells the level: 1 for a catalog, 2 for a
    // classification, 3 for a part.
    auto make = [&](MemberViewItem* parent, const ZEV::UString& name, const ZEV::UString& id, int nodeType) {
        FormavexStandardMemberViewItem* item = FormavexStandardMemberViewItemFactory::Create(NULL_TAG);
        item->SetDescriptiveName(name);
        item->SetPathId(id);
        item->SetRuleType(ruleType);
        item->SetWizardType(wizardType);
        item->SetNodeType(nodeType);
        item->SetParent(parent);
        return item;
    };

    ZEV::UString catalog = catalogIn, classification = classificationIn, title = titleIn;
    FormavexStandardMemberViewItem* catalogOnly = nullptr;
    // An incomplete request, or one for a hidden catalog, is replaced by the first part of the
    // first visible catalog. The given classification is replaced with it, since it need not exist
    // there.
    if (catalog.empty() || title.empty() || library->GetCatalogVisibilty(catalog) == 0) {
        for (const ZEV::UString& c : library->GetCatalogNames()) {
            if (library->GetCatalogVisibilty(c) != 1) continue;
            catalog = c;
            const std::vector<ZEV::UString> classes = library->GetClassficationsOfCatalog(c);
            // A catalog may have no classifications; its titles are then asked for with an empty
            // one.
            classification = classes.empty() ? ZEV::UString() : classes.front();
            const std::vector<ZEV::UString> titles = library->GetStandardPartTitles(c, classification);
            if (titles.empty()) {
                // When the first classification of the visible catalog has no titles, the chain
                // ends at the catalog, and later catalogs are not tried.
                catalogOnly = make(rootItem, catalog, join(path, catalog), 1);
                return catalogOnly;
            }
            title = titles.front();
            break;
        }
    }
    // Reached with empty names when nothing was asked for and no catalog is visible.
    if (catalog.empty() || title.empty()) return nullptr;
    // "All Standards" is a collective entry, so the real classification of the title has to be
    // found before the record can be matched.
    if (classification.str() == "All Standards") classification = library->GetClassificationOfStandard(catalog, title);
    ZEV::Tooling::SingleStandardPartInformation record;
    // The record is checked before any item of the part chain is made, so a failed search leaves
    // no items behind.
    if (!library->FindMatchedSingleStandardPartRecord(catalog, classification, title, record)) return nullptr;
    FormavexStandardMemberViewItem* catalogItem = make(rootItem, catalog, join(path, catalog), 1);
    MemberViewItem* parent = catalogItem;
    // The classification level is left out when there is none, and the part then hangs directly
    // below the catalog. Its name comes from the matched record rather than from the request.
    if (!classification.empty()) {
        const ZEV::UString cl(record.classification);
        parent = make(catalogItem, cl, join(join(path, catalog), cl), 2);
    }
    // The part's id is the path in its record, not one joined from the levels above.
    FormavexStandardMemberViewItem* part = make(parent, title, ZEV::UString(record.GetPath()), 3);
    part->SetPartType(11);
    return part;
}

// Deletes a temporary chain from the lowest item upwards and stops at the library's real root. A
// null item does nothing, so callers may pass on a failed creation as it is.
void KRUNAVStandardPartUtils::DisposeTemporaryMemberViewItem(MemberViewItem* item) {
    while (item) {
        // The parent has to be read before the item is deleted; afterwards there is no way up.
        ZEV::OM::Object* parent = item->GetParent();
        ZEV::OM::OM_delete_object(item);
        auto* up = ZEV::OM::IsSubClass<MemberViewItem>(parent) ? static_cast<MemberViewItem*>(parent) : nullptr;
        // The library's real root item has no member item above it: it stays.
        if (!up || !ZEV::OM::IsSubClass<MemberViewItem>(up->GetParent())) return;
        item = up;
    }
}

// Finds the child of the expanded node that stands for the temporary target, turns the member view
// to its page and selects it. Returns the real item, or null when no child matches.
MemberViewItem* KRUNAVStandardPartUtils::KRUNAVStandardPartSelectedItemUnderNodes(KRUNAVNode* node,
                                                                                 MemberViewApp* memberView,
                                                                                 MemberViewItem* target) {
    if (!node || !memberView || !target) return nullptr;
    auto* owner = ZEV::OM::IsSubClass<MemberViewItem>(node->AskObject()) ? static_cast<MemberViewItem*>(node->AskObject())
                                                                          : nullptr;
    if (!owner) return nullptr;
    int n = 0;
    ZEV::OM::Object** children = nullptr;
    owner->AskChildren(&n, &children);
    MemberViewItem* found = nullptr;
    const std::string want = target->GetDescriptiveName().str();
    for (int i = 0; i < n && !found; ++i) {
        if (!ZEV::OM::IsSubClass<MemberViewItem>(children[i])) continue;
        auto* child = static_cast<MemberViewItem*>(children[i]);
        const std::string name = child->GetDescriptiveName().str();
        // A shown name may carry a suffix in brackets: "Pin(3)" is also compared as "Pin". Without
        // a bracket find gives npos, and the whole name is kept.
        const std::string cut = name.substr(0, name.find('('));
        // A name alone is not enough, as the item must also be at the same location. The exception
        // is a pair with no path ids at all, which matches without a look at the names.
        const bool match = (KRU_is_items_same_location(child, target, 1) && (name == want || cut == want)) ||
                           (child->GetPathId().empty() && target->GetPathId().empty());
        if (!match) continue;
        // Item pages count from 1, the child array from 0.
        memberView->GoToItemPage(i + 1);
        memberView->SelectItem(child);
        found = child;
    }
    // Only the array is released; the children belong to the tree.
    SM_free(children);
    return found;
}

namespace {
// What the last expansion showed (the shell reads it).
std::string g_shownPath, g_selectedName;

// Builds the shown path from the node up to the root by putting each parent's name in front:
// "Pins" below "Catalog" gives "Catalog/Pins". The walk ends at the first node without a member
// item.
std::string PathOfNode(KRUNAVNode* node) {
    std::string path;
    for (KRUNAVNode* at = node; at;) {
        auto* item = ZEV::OM::IsSubClass<MemberViewItem>(at->AskObject()) ? static_cast<MemberViewItem*>(at->AskObject())
                                                                            : nullptr;
        if (!item) break;
        path = item->GetDescriptiveName().str() + (path.empty() ? "" : "/" + path);
        TL_tree_list* tree = at->GetTree();
        TL_item_s* up = tree && at->GetItem() ? TL_ask_parent_item(tree, at->GetItem()) : nullptr;
        at = up ? static_cast<KRUNAVNode*>(TL_ask_node_of_item(tree, up)) : nullptr;
    }
    return path;
}
}  // namespace

namespace {
// The navigator shown, or opened; its collection's data type set (53: from the
// component type), the last used library path cleared when it changed.
KRUNAVNavBase* PrepareExpansion(int wizardType, int componentType, int& dataType) {
    // Cleared before anything can fail, so that an empty path afterwards means that this expansion
    // showed nothing.
    g_shownPath.clear();
    g_selectedName.clear();
    KRUNAVNavBase* navigator = KRUNAV__get_current_navigator();
    if (!navigator) navigator = KRUNAV_open();
    if (!navigator) return nullptr;
    // dataType is a reference: the resolved type also reaches the caller, which needs it for its
    // library lookup.
    if (dataType == 53) dataType = KRUNAVStandardPartUtils::AnalyzeLibraryDataTypeByComponentType(wizardType, componentType);
    auto* collection = ZEV::Tooling::ToolingDataBaseCollection::Instance();
    if (collection->GetCurrentDataType() != dataType) {
        collection->SetCurrentDataType(dataType);
        collection->SetLastUsedLibraryPath(ZEV::UString());
    }
    return navigator;
}

// An empty name asks for the default library of the wizard and data type. The result may be null.
ZEV::Tooling::StandardPartClientData* LibraryByNameOrDefault(int wizardType, int dataType, const ZEV::UString& name) {
    auto* collection = ZEV::Tooling::ToolingDataBaseCollection::Instance();
    return name.empty() ? collection->GetDefaultLibrary(wizardType, dataType)
                        : collection->GetLibraryWithName(wizardType, dataType, name);
}

// Expands the tree to the part through a temporary chain and selects it.
void ExpandToPart(KRUNAVNavBase* navigator, ZEV::Tooling::StandardPartClientData* library, int wizardType,
                  const ZEV::UString& catalog, const ZEV::UString& classification, const ZEV::UString& title,
                  bool forceSelection) {
    if (!library) return;
    FormavexStandardMemberViewItem* item = KRUNAVStandardPartUtils::CreateTemporaryItemForExpandingTree(
        library, navigator, wizardType, catalog, classification, title);
    if (!item) return;
    MT_activate_resource_bar_tab(2, navigator->ShortName());
    // Forced selection exists only on a KRUNAVNav; for another kind of navigator the cast gives
    // null and the expansion goes on without it.
    auto* nav = forceSelection ? dynamic_cast<KRUNAVNav*>(navigator) : nullptr;
    const bool forced = nav && nav->IsForcedToSelectNode();
    // The switch is set, and later cleared, only if it was off before, so a caller that had
    // already forced selection keeps it.
    if (nav && !forced) nav->SetForceToSelectNode(true);
    KRUNAVNode* node = navigator->ExpandTreeByRule(item, 1);
    if (nav && !forced) nav->SetForceToSelectNode(false);
    if (node) {
        // The path and the selected name are copied out as text, so they outlast the nodes and
        // items they came from.
        g_shownPath = PathOfNode(node);
        if (MemberViewApp* view = KRUNAV_get_member_view_app(navigator))
            if (MemberViewItem* selected = KRUNAVStandardPartUtils::KRUNAVStandardPartSelectedItemUnderNodes(node, view, item))
                g_selectedName = selected->GetDescriptiveName().str();
    }
    // Must come last, because the search for the selected item still compares against the
    // temporary chain.
    KRUNAVStandardPartUtils::DisposeTemporaryMemberViewItem(item);
}

// The part's unit (of its prototype for an occurrence); -1 when unknown.
int UnitOfPart(tag_t part) { return PART_ask_units(PartOf(part)); }

// The four names that lead to a part in a library. They are empty for a null part, which makes the
// lookup fall back to the default library.
struct LibraryValues {
    ZEV::UString library, catalog, classification, title;
};
LibraryValues ValuesOf(tag_t part) {
    LibraryValues v;
    if (part != NULL_TAG) TOOLING_PART_GetLibraryValuesFromPart(part, &v.library, &v.catalog, &v.classification, &v.title);
    return v;
}
}  // namespace

// Expands to a part given by names. An empty library name means the default library, and an empty
// catalog or title leads to the first visible catalog; selection is not forced here.
void KRUNAVStandardPartUtils::ExpandReuseLibraryWithGivenInfo(const ZEV::UString& libraryName,
                                                              const ZEV::UString& catalog,
                                                              const ZEV::UString& classification,
                                                              const ZEV::UString& title, int wizardType,
                                                              int componentType, int dataType) {
    KRUNAVNavBase* navigator = PrepareExpansion(wizardType, componentType, dataType);
    if (!navigator) return;
    ExpandToPart(navigator, LibraryByNameOrDefault(wizardType, dataType, libraryName), wizardType, catalog,
                 classification, title, false);
}

// Expands to the library entry of an existing part, with its names read from the part itself, and
// forces the node's selection where the navigator can do so.
void KRUNAVStandardPartUtils::ExpandReuseLibraryWithSelectedStandardPart(tag_t part, int wizardType,
                                                                         int componentType, int dataType) {
    KRUNAVNavBase* navigator = PrepareExpansion(wizardType, componentType, dataType);
    if (!navigator) return;
    LibraryValues v = ValuesOf(part);
    ZEV::Tooling::StandardPartClientData* library = LibraryByNameOrDefault(wizardType, dataType, v.library);
    if (!library) return;
    // Without a part the tooling dialog's current part: the library's last used one.
    if (part == NULL_TAG) {
        v.catalog = ZEV::UString(library->lastUsedCatalog);
        v.classification = ZEV::UString(library->lastUsedClassification);
        v.title = ZEV::UString(library->lastUsedTitle);
    }
    ExpandToPart(navigator, library, wizardType, v.catalog, v.classification, v.title, true);
}

// Finds the library of a part and brings it to the part's unit. The collection's data type and
// title are changed only for the lookup, but a unit switch stays in force on the returned library.
ZEV::Tooling::StandardPartClientData* KRUNAVStandardPartUtils::GetLibraryStandardPartBelongTo(tag_t part,
                                                                                             int wizardType) {
    if (part == NULL_TAG) return nullptr;
    const int dataType = AnalyzeStandardPartDataType(part, wizardType);
    const LibraryValues v = ValuesOf(part);
    auto* collection = ZEV::Tooling::ToolingDataBaseCollection::Instance();
    const int savedType = collection->GetCurrentDataType();
    const std::string savedTitle = collection->GetTitle();
    collection->SetCurrentDataType(dataType);
    collection->SetTitle("");
    ZEV::Tooling::StandardPartClientData* library = LibraryByNameOrDefault(wizardType, dataType, v.library);
    const int unit = UnitOfPart(part);
    // A negative unit means that it is unknown, and the library then keeps the one it has.
    if (library && unit >= 0 && unit != library->GetUnit()) ZEV::Tooling::StandardPartClientData::SwitchLibraryUnit(library);
    collection->SetCurrentDataType(savedType);
    collection->SetTitle(savedTitle);
    return library;
}

// Tells whether the library has a record for the part, trying the other unit if the first search
// fails. A hit in the other unit leaves the library switched and refreshes the tree; a miss
// switches it back.
bool KRUNAVStandardPartUtils::IsStandardPartInLibrary(tag_t part, int wizardType, int dataType) {
    if (part == NULL_TAG) return false;
    LibraryValues v = ValuesOf(part);
    auto* collection = ZEV::Tooling::ToolingDataBaseCollection::Instance();
    const int savedType = collection->GetCurrentDataType();
    if (savedType != dataType) collection->SetCurrentDataType(dataType);
    // For data type 43 the library name read from the part is overridden by this fixed one.
    if (dataType == 43) v.library = ZEV::UString("QW Design Blank library");
    ZEV::Tooling::StandardPartClientData* library = LibraryByNameOrDefault(wizardType, dataType, v.library);
    bool found = false;
    if (library) {
        ZEV::Tooling::SingleStandardPartInformation record;
        found = library->FindMatchedSingleStandardPartRecord(v.catalog, v.classification, v.title, record);
        const int unit = UnitOfPart(part);
        if (!found && unit >= 0 && unit != library->GetUnit()) {
            // Switching works as a toggle, so calling this a second time returns to the first
            // unit.
            auto switchUnit = [library] {
                ZEV::Tooling::StandardPartClientData::SwitchLibraryUnit(library);
                library->workPart = CONTEXT_ask_work_part();
                library->unitSwitched = true;
            };
            switchUnit();
            found = library->FindMatchedSingleStandardPartRecord(v.catalog, v.classification, v.title, record);
            if (found)
                RefreshReuseLibraryForUnitChange(library);
            else
                switchUnit();   // back to the unit it had
        }
    }
    // The collection's type is put back only after the search and any refresh are done.
    if (savedType != dataType) collection->SetCurrentDataType(savedType);
    return found;
}

// Makes the part marked PQ_TOP the work part, displaying it first unless it is the root part
// already. If the attribute or its part cannot be found, the work part stays as it is.
void KRUNAVStandardPartUtils::SetFXTopPartAsWorkPart() {
    ZEV::UString name, value;
    if (TOOLING_get_attribute_part("PQ_TOP", &name, &value) != 0) return;
    const tag_t top = TOOLING_PART_get_part_tag(name);
    if (top == NULL_TAG) return;
    if (top != CONTEXT_ask_root_part()) PART_set_displayed_part(top);
    ASSY_set_work_part(top);
}

// Picks the product part that the ejector pins go into and makes it the work part. It reports 1
// even when no suitable product is found and the work part is left alone.
int KRUNAVStandardPartUtils::InitializeDesignEjectorPinCommand() {
    ZEV::UString listPart, listValue;
    tag_t product = NULL_TAG;
    // A product list names its product by value. If that part is missing or uses an empty
    // reference set, no other one is looked for; the search through the assembly and the fallback
    // to the current work part serve only when there is no list.
    if (TOOLING_get_attribute_part("PQ_PROD_LIST", &listPart, &listValue) == 0 && !listPart.empty()) {
        product = TOOLING_ATTR_ask_prod_attr_part_by_value("PQ_PROD", listValue);
        if (product != NULL_TAG && TOOLING_PART_is_using_empty_refset(product)) product = NULL_TAG;
    } else {
        product = TOOLING_ATTR_ask_attr_part_in_sequence(TOOLING_ASSY_ask_root_part_occ(CONTEXT_ask_root_part()),
                                                         "PQ_PROD");
        if (product == NULL_TAG) product = CONTEXT_ask_work_part();
    }
    // A product outside the displayed assembly must not become the work part.
    if (product != NULL_TAG && TOOLING_ASSY_part_is_descendant(CONTEXT_ask_root_part(), product))
        ASSY_set_work_part(product);
    return 1;
}

// Returns the first occurrence of the mold base part below the root part, even if there are
// several, and passes the value of its PQ_MOLDBASE attribute back through the argument. NULL_TAG
// means that there is no such part or occurrence.
tag_t KRUNAVStandardPartUtils::GetExistingMoldBasePartOccurrence(ZEV::UString& value) {
    ZEV::UString name;
    if (TOOLING_get_attribute_part("PQ_MOLDBASE", &name, &value) != 0) return NULL_TAG;
    const tag_t part = TOOLING_PART_get_part_tag(name);
    if (part == NULL_TAG) return NULL_TAG;
    const std::vector<tag_t> occurrences = OCC_ask_occs_of_part_in_assy(CONTEXT_ask_root_part(), part);
    return occurrences.empty() ? NULL_TAG : occurrences.front();
}

// Collects the parameters with status bit 0x10 from the tree rows, without key parameters. Names
// and values are appended in pairs, so the same index in both lists belongs to one parameter.
void KRUNAVStandardPartUtils::GetSlideBarParametersFromTree(KruEasyTreeApp* tree, const KRUSpreadsheetData* data,
                                                             std::vector<ZEV::UString>& names,
                                                             std::vector<ZEV::UString>& values) {
    if (!tree || !data) return;
    for (int item : tree->AskItems()) {
        int count = 0;
        char** texts = tree->AskItemTexts(item, &count);
        // The first text of a row is the parameter name, the second its value; shorter rows are
        // skipped but still released below.
        if (count >= 2 && texts[0] && texts[1]) {
            const KRUSpreadsheetParameter* parameter = data->GetParameterValue(ZEV::UString(texts[0]));
            if (parameter && parameter->HasParameterStatus(0x10) && !parameter->IsKeyPara()) {
                names.push_back(parameter->GetParameterName());
                values.push_back(ZEV::UString::FromLocale(texts[1]));
            }
        }
        // The row texts are allocated one by one, so each is freed before the array that holds
        // them.
        for (int i = 0; i < count; ++i) SM_free(texts[i]);
        SM_free(texts);
    }
}

// Leads from a search hit, an item with flag 1, to the real item in the tree, through the same
// temporary chain that an expansion uses. Other items give null.
MemberViewItem* KRUNAVStandardPartUtils::GetSourceItemForIndexItem(MemberViewItem* item) {
    if (!ZEV::OM::IsSubClass<FormavexStandardMemberViewItem>(item) || item->GetMemberViewItemFlag() != 1) return nullptr;
    auto* hit = static_cast<FormavexStandardMemberViewItem*>(item);
    KRUNAVNavBase* navigator = KRUNAV__get_current_navigator();
    if (!navigator) return nullptr;
    auto* collection = ZEV::Tooling::ToolingDataBaseCollection::Instance();
    const int wizard = hit->GetWizardType();
    const ZEV::UString name = hit->GetLibraryName();
    ZEV::Tooling::StandardPartClientData* library =
        name.empty() ? collection->GetDefaultLibrary(wizard, hit->GetLibraryDataType())
                     : collection->GetLibraryWithName(wizard, hit->GetLibraryDataType(), name);
    FormavexStandardMemberViewItem* chain = CreateTemporaryItemForExpandingTree(
        library, navigator, wizard, hit->GetCatalogName(), hit->GetClassificationName(), hit->GetDescriptiveName());
    // When no chain could be built, the tree is still expanded with the hit itself, but no source
    // item is returned.
    KRUNAVNode* node = navigator->ExpandTreeByRule(chain ? static_cast<MemberViewItem*>(chain) : item, 1);
    MemberViewItem* source = nullptr;
    if (chain && node)
        if (MemberViewApp* view = KRUNAV_get_member_view_app(navigator))
            source = KRUNAVStandardPartSelectedItemUnderNodes(node, view, chain);
    DisposeTemporaryMemberViewItem(chain);
    return source;
}

// Rebuilds the shown tree after a library has changed its unit. Unlike an expansion it opens no
// navigator: when none is shown, there is nothing to refresh.
void KRUNAVStandardPartUtils::RefreshReuseLibraryForUnitChange(ZEV::Tooling::StandardPartClientData* library) {
    KRUNAVModuleRoot* moduleRoot = KRUNAV__ask_module_root();
    KRUNAVNavBase* navigator = moduleRoot ? KRUNAV__get_current_navigator() : nullptr;
    if (!library || !navigator) return;
    // The view is emptied first, so that it does not go on showing items of the earlier unit while
    // the roots are rebuilt.
    if (MemberViewApp* view = KRUNAV_get_member_view_app(navigator)) view->Clear();
    const ZEV::UString path = library->GetLibraryPath().empty() ? ZEV::UString(library->folder) : library->GetLibraryPath();
    // Every application's rules are asked: a die-casting library has no mold root.
    for (int wizard = 1; wizard <= 6; ++wizard) {
        const StandardRulesRow* row = KRUNAV__tooling_rules_row_of_wizard(wizard);
        FormavexStandardRootNode* root = StandardRules::GetFormavexStandardRootNode(*row, navigator, path);
        if (!root) continue;
        root->RefreshRoot(navigator->AskTree(), root->GetItem(), nullptr);
    }
}

}  // namespace ZEV::ToolingUI

// Plain C entry for the expansion, with component type 2. Returns 0 when something was shown,
// otherwise 1 with both outputs null. The texts come from SM_alloc and belong to the caller; null
// arguments count as empty names.
int KRUNAV_tooling_show_standard_part(int wizardType, const char* library, const char* catalog,
                                      const char* classification, const char* title, char** shown, char** selected) {
    auto copy = [](const std::string& text) {
        // One byte more than the text length, for the terminating zero that is copied along.
        char* out = static_cast<char*>(SM_alloc(text.size() + 1));
        std::memcpy(out, text.c_str(), text.size() + 1);
        return out;
    };
    if (shown) *shown = nullptr;
    if (selected) *selected = nullptr;
    ZEV::ToolingUI::KRUNAVStandardPartUtils::ExpandReuseLibraryWithGivenInfo(
        ZEV::UString(library ? library : ""), ZEV::UString(catalog ? catalog : ""),
        ZEV::UString(classification ? classification : ""), ZEV::UString(title ? title : ""), wizardType, 2);
    using ZEV::ToolingUI::g_shownPath;
    using ZEV::ToolingUI::g_selectedName;
    // An empty path is the only sign of failure, as the expansion itself returns nothing.
    if (g_shownPath.empty()) return 1;
    if (shown) *shown = copy(g_shownPath);
    // May be an empty text: the tree was expanded, but no item in the member view matched.
    if (selected) *selected = copy(g_selectedName);
    return 0;
}

bool KRUNAV__is_standard_part_command_running() { return g_drop.running; }

// Forgets the drop without restoring anything, so session settings changed by a running drop stay
// changed.
void KRUNAV__reset_standard_part_drop_for_tests() {
    g_drop = DropState();
    ZEV::ToolingUI::g_shownPath.clear();
    ZEV::ToolingUI::g_selectedName.clear();
}

// Ends a drop and puts the session back. It is called when the command ends, or by the drop itself
// when the launch fails; a further call finds running false and does nothing.
int KRUNAV__standard_part_command_end_cb(int) {
    if (!g_drop.running) return 1;
    auto* collection = ZEV::Tooling::ToolingDataBaseCollection::Instance();
    collection->SetTitle("");
    collection->SetFlag(false);
    if (ZEV::Tooling::StandardPartClientData* last = collection->GetLastUsedLibrary()) last->firstFlag = false;
    // The earlier wizard type is put back only if there was one; after a session type of 0 the
    // item's type stays set.
    if (g_drop.wizardType != 0) TOOLING_set_wizard_type(g_drop.wizardType);
    // Mold base and project commands keep what they leave behind.
    const int type = g_drop.dataType;
    if (type != 2 && type != 9 && type != 45 && type != 52) {
        const tag_t work = g_drop.workPart;
        // The command may have closed the part or changed the displayed assembly, so the old work
        // part is set only if its tag is still allocated and it lies below the current root part.
        if (work != NULL_TAG && TAG_allocated_tag(work) && TOOLING_ASSY_part_is_descendant(CONTEXT_ask_root_part(), work))
            ASSY_set_work_part(work);
        // The saved WCS is used only while its entity is in state 3; otherwise the absolute
        // coordinate system takes its place.
        WCS_set(RM_ask_entity_state(g_drop.wcs) == 3 ? g_drop.wcs : TOOLING_abs_csys());
        base_WCS_Update();
        TOOLING_set_layer_status(99, g_drop.layer99);
    }
    // Goes by the pushed flag alone, so the environment is popped for mold bases as well, although
    // their work part is not restored.
    if (g_drop.pushed) KRUNAV_PopLibraryEnvironment();
    // The drop's own data type: an electrode drop leaves the collection's as it was.
    if (InitialProjectData(g_drop.dataType)) UIFW_set_current_object(nullptr);
    VQOpen_Preferences_SessionPmi_set(g_drop.pmi);
    // Comes last, since the steps above read the saved values; only now is a new drop accepted.
    g_drop = DropState();
    return 1;
}
