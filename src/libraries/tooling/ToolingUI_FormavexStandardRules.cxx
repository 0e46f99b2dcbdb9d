/*
 * Supplies the navigator tree with the roots and children of six kinds of tooling library, all
 * driven by one table. The rule classes at the end are thin: each passes its rule type, which
 * picks a table row, to a shared body in StandardRules. CreateRootNodes makes one item and node
 * for each visible library entry, and AskChildEntities later fills one item at a time, from its
 * cached children, the index or the library. New items take over the rule type of the row and the
 * data type of their parent, which is how later calls find the same rules and library again.
 */
#include "libraries/tooling/ToolingUI_FormavexStandardRules.hxx"

#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "libraries/tooling/ToolingUI_ElectrodeStandardRules.hxx"
#include "libraries/tooling/ToolingUI_EngineeringDieStandardRules.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardNode.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardRootNode.hxx"
#include "libraries/tooling/ToolingUI_PressureDieCastingStandardRules.hxx"
#include "libraries/tooling/ToolingUI_ProgressiveDieStandardRules.hxx"
#include "libraries/tooling/ToolingUI_StampDieStandardRules.hxx"
#include "memberview/pal_kru_library.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_types.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/reuse/tooling.hxx>

#include <optional>
#include <vector>

namespace {

using ZEV::OM::Object;
using ZEV::ToolingUI::FormavexStandardMemberViewItem;
using ZEV::ToolingUI::MemberViewItem;
using ZEV::ToolingUI::StandardRulesRow;

constexpr const char* kStorageSetting = "Tooling_Reuse_Library_General_LIB_Storage";

// The third column is the rule type that the classes at the end of the file pass in. They use the
// row found for it without a null test, so a rule type listed there must have its row here. The
// lookups return the first match, so rule types and wizard types must stay unique.
constexpr StandardRulesRow kRows[] = {
    {1, 7, 8, StandardRulesRow::SettingEachTime, true, 11, true, true, 1, false, false},
    {2, 8, 12, StandardRulesRow::SettingEachTime, false, 11, true, false, 0, false, false},
    {3, 9, 13, StandardRulesRow::EntryOnly, false, 11, false, false, 0, false, true},
    {4, 10, 14, StandardRulesRow::EntryOnly, false, 12, true, false, 0, true, true},
    {5, 12, 15, StandardRulesRow::SettingEachTime, false, 11, true, false, 0, false, false},
    {6, 20, 10, StandardRulesRow::SettingOnce, true, 11, true, true, 2, false, false},
};

// Empty until a SettingOnce row first asks for the setting. After that the value is shared and
// kept until KRUNAV__reset_tooling_storage_setting empties it.
std::optional<int> g_onceStorage;

FormavexStandardMemberViewItem* AsTooling(Object* object) {
    return ZEV::OM::IsSubClass<FormavexStandardMemberViewItem>(object) ? static_cast<FormavexStandardMemberViewItem*>(object)
                                                                      : nullptr;
}

// A SettingOnce row goes on with the value first read, even if the setting changes meanwhile; a
// SettingEachTime row sees the change at its next call. The second way starts from 0, which then
// stands if the call writes nothing.
int StorageSetting(const StandardRulesRow& row) {
    if (row.storage == StandardRulesRow::SettingOnce) {
        if (!g_onceStorage) g_onceStorage = PMAN_ask_int(kStorageSetting);
        return *g_onceStorage;
    }
    int value = 0;
    TOOLING_get_customer_default(0, kStorageSetting, 0, 1, &value);
    return value;
}

// Colon ids need the consent of both the library and the row. Then parent "lib" and name "Plates"
// give "lib:Plates"; otherwise the two are merged as a file name.
ZEV::UString Id(const StandardRulesRow& row, const ZEV::Tooling::StandardPartClientData& library,
                const ZEV::UString& parent, const ZEV::UString& name) {
    if (library.IsColonId() && row.colonIds) return ZEV::UString(parent.str() + ":" + name.str());
    ZEV::UString out;
    TOOLING_FILE_merge_filename(parent, name, out);
    return out;
}

// The library folder's "english" or "metric" sub-folder when it is there.
ZEV::UString UnitFolder(const ZEV::UString& path, int unit) {
    // Unit 1 stands for inch and any other value counts as metric. "D:/lib" with unit 1 becomes
    // "D:/lib/english" if that directory exists.
    std::string merged;
    if (CFI_merge_filespec(path.c_str(), unit == 1 ? "english" : "metric", -1, &merged) == 0 &&
        CFI_is_directory(merged.c_str()))
        return ZEV::UString(merged);
    // Libraries without unit sub-folders, and a merge that fails, keep the plain folder.
    return path;
}

// The parent link and the data type are more than decoration: library name, path and catalog are
// read from the ancestors, and the data type is part of the library lookup. An item lacking them
// could not be expanded later.
FormavexStandardMemberViewItem* NewItem(const StandardRulesRow& row, FormavexStandardMemberViewItem* parent,
                                        const ZEV::UString& name, const ZEV::UString& pathId, int nodeType) {
    FormavexStandardMemberViewItem* item = ZEV::ToolingUI::FormavexStandardMemberViewItemFactory::Create(NULL_TAG);
    item->SetDescriptiveName(name);
    item->SetPathId(pathId);
    item->SetRuleType(row.ruleType);
    item->SetWizardType(row.wizardType);
    item->SetLibraryDataType(parent->GetLibraryDataType());
    item->SetNodeType(nodeType);
    item->SetParent(parent);
    return item;
}

// The component type is derived from the name of the direct parent, which is a classification or,
// in a catalog without classifications, the catalog itself. Rows with a zero componentTable leave
// it unset.
FormavexStandardMemberViewItem* NewPart(const StandardRulesRow& row, FormavexStandardMemberViewItem* parent,
                                        const ZEV::UString& title, const ZEV::UString& pathId) {
    FormavexStandardMemberViewItem* part = NewItem(row, parent, title, pathId, 3);
    part->SetPartType(row.partType);
    if (row.componentTable != 0)
        ZEV::ToolingUI::SetComponentTypeFromLibraryType(part, part->GetLibraryDataType(), parent->GetDescriptiveName());
    return part;
}

// The caller gets an array of its own, so the vector may go out of scope afterwards. An empty
// vector gives a count of 0, and a null count is allowed.
void HandOut(const std::vector<Object*>& items, int* count, Object*** array) {
    const int n = KRUNAV_copy_entities_to_array(items, array);
    if (count) *count = n;
}

}  // namespace

namespace ZEV::ToolingUI {

// Null for a rule type without a row.
const StandardRulesRow* KRUNAV__tooling_rules_row(int ruleType) {
    for (const StandardRulesRow& r : kRows)
        if (r.ruleType == ruleType) return &r;
    return nullptr;
}

const StandardRulesRow* KRUNAV__tooling_rules_row_of_wizard(int wizardType) {
    for (const StandardRulesRow& r : kRows)
        if (r.wizardType == wizardType) return &r;
    return nullptr;
}

// The next SettingOnce row that needs the setting reads it again. Root paths already worked out
// are not touched.
void KRUNAV__reset_tooling_storage_setting() { g_onceStorage.reset(); }

void SetComponentTypeFromLibraryType(FormavexStandardMemberViewItem* item, int dataType, const ZEV::UString& parentName) {
    if (!item) return;
    // Die-casting data types run 43 above the mold ones.
    const int t = dataType >= 45 && dataType <= 49 ? dataType - 43 : dataType;
    int component = 2;
    // The cases work on the mold numbering. Data type 46 becomes 3 and gives component 4; 48
    // becomes 5 and gives 0 under a parent named exactly "WORKPIECE", else 9. Types outside 2 to 6
    // end up with 2.
    switch (t) {
    case 3: component = 4; break;
    case 5: component = parentName.str() == "WORKPIECE" ? 0 : 9; break;
    case 4: component = 6; break;
    case 2: component = 3; break;
    case 6: component = 7; break;
    default: component = 2; break;
    }
    item->SetComponentType(component);
}

// The data pointer must lead to an int with the rule type; null data counts as no match. The root
// node's id is compared, not the rule type of its item.
bool IsStandardRootOfRuleType(Object* object, void* data) {
    if (!ZEV::OM::IsSubClass<FormavexStandardRootNode>(object) || !data) return false;
    return static_cast<FormavexStandardRootNode*>(object)->AskRootNodeId() == *static_cast<int*>(data);
}

// Both results are set to empty first, so the early returns below hand out valid, empty lists.
// What is made here depends on the item's level: catalogs under a root, classifications or parts
// under a catalog, parts under a classification.
void AskChildEntitiesFromToolingDatabase(const StandardRulesRow& row, Object* object, ZEV::NAV_node*, int* count,
                                         Object*** children, int* allCount, Object*** allChildren) {
    HandOut({}, count, children);
    HandOut({}, allCount, allChildren);
    FormavexStandardMemberViewItem* item = AsTooling(object);
    if (!item) return;
    ZEV::UString libraryPath = item->GetLibraryPath();
    if (libraryPath.empty()) return;
    ZEV::Tooling::StandardPartClientData* library = ZEV::Tooling::ToolingDataBaseCollection::Instance()->GetLibrary(
        item->GetWizardType(), item->GetLibraryDataType(), item->GetLibraryName(), libraryPath);
    if (!library) return;
    // The unit sub-folder comes in only after the lookup, because the library is registered under
    // its main folder. From here on the path serves to build the catalog ids.
    libraryPath = UnitFolder(libraryPath, library->GetUnit());

    std::vector<Object*> made;
    const int nodeType = item->GetNodeType();
    if (KRUNAV_is_root_level_node(item)) {
        for (const ZEV::UString& catalog : library->GetCatalogNames()) {
            // A catalog with visibility 0 gets no item at all, so its classifications and parts
            // cannot be reached through the tree either.
            if (library->GetCatalogVisibilty(catalog) == 0) continue;
            made.push_back(NewItem(row, item, catalog, Id(row, *library, libraryPath, catalog), 1));
        }
    } else if (nodeType == 1) {
        const ZEV::UString catalog = item->GetDescriptiveName();
        const std::vector<ZEV::UString> classes = library->GetClassficationsOfCatalog(catalog);
        // Only classifications count as children here. A catalog that holds its parts directly is
        // recorded as having none, and KRUNAV_has_children_for_tooling later answers with this
        // value, although the parts are still handed out below.
        item->SetHasChildren(!classes.empty());
        if (!classes.empty()) {
            for (const ZEV::UString& cl : classes) {
                FormavexStandardMemberViewItem* c = NewItem(row, item, cl, Id(row, *library, item->GetPathId(), cl), 2);
                made.push_back(c);
                // Rows with partsWithClassification build the parts in this same pass and store
                // them on the classification. The branch for node type 2 below leaves such rows
                // out, so this is the one place here where their parts are made.
                if (!row.partsWithClassification) continue;
                std::vector<Object*> parts;
                for (const ZEV::UString& title : library->GetStandardPartTitles(catalog, cl)) {
                    ZEV::Tooling::SingleStandardPartInformation record;
                    // The classification is a key: a title may be in two of them.
                    if (!library->FindMatchedSingleStandardPartRecord(catalog, cl, title, record)) continue;
                    parts.push_back(NewPart(row, c, title, ZEV::UString(record.GetPath())));
                }
                if (!parts.empty()) c->SetChildren(static_cast<int>(parts.size()), parts.data());
            }
        } else {
            for (const ZEV::UString& title : library->GetStandardPartTitles(catalog, ZEV::UString())) {
                ZEV::Tooling::SingleStandardPartInformation record;
                if (!library->FindMatchedSingleStandardPartRecord(catalog, title, record)) continue;
                ZEV::UString path(record.GetPath());
                // Without a path in the record the part would have an empty id. Rows with
                // titleFallback use the title instead, so "Pin 5" without a path gets the id "Pin
                // 5".
                if (path.empty() && row.titleFallback) path = title;
                made.push_back(NewPart(row, item, title, path));
            }
        }
    } else if (nodeType == 2 && !row.partsWithClassification) {
        // The remaining rows make parts only when a classification is opened. The item itself is
        // the classification, so its own name is one key, and the catalog is found among its
        // ancestors.
        const ZEV::UString catalog = item->GetCatalogName();
        const ZEV::UString cl = item->GetDescriptiveName();
        for (const ZEV::UString& title : library->GetStandardPartTitlesByDetailClassification(catalog, cl)) {
            ZEV::Tooling::SingleStandardPartInformation record;
            if (!library->FindMatchedSingleStandardPartRecord(catalog, cl, title, record)) continue;
            made.push_back(NewPart(row, item, title, ZEV::UString(record.GetPath())));
        }
    }
    // The same items go out twice, in two separate arrays: one is the answer to the caller, the
    // other is stored on the item by AskChildEntities and then freed.
    HandOut(made, count, children);
    HandOut(made, allCount, allChildren);
}

namespace StandardRules {

ZEV::UString RootPathOfEntry(const StandardRulesRow& row, int dataType, const ZEV::UString& entryPath) {
    ZEV::UString path;
    // Three things must hold before the manager is asked for the path: the row uses the setting,
    // the setting is 0 and the manager is active. The row is tested first, so an EntryOnly row
    // does not read the setting.
    if (row.storage != StandardRulesRow::EntryOnly && StorageSetting(row) == 0 && RTENV_ask_kvmanager_active())
        KRU_AskLibraryPathAccordingToDataType(row.wizardType, dataType, path);
    // This also catches a manager that knows no path for the data type, in which case the entry's
    // own path is used.
    if (path.empty()) {
        path = KRU_expand_library_path(entryPath);
        if (row.localePath) path = ZEV::UString::FromLocale(path.GetLocaleText().c_str());
    }
    return path;
}

void AskChildEntities(KRUNAVRules*, const StandardRulesRow& row, Object* object, ZEV::NAV_node* node, int* count,
                      Object*** children) {
    if (count) *count = 0;
    if (children) *children = nullptr;
    FormavexStandardMemberViewItem* item = AsTooling(object);
    if (!item) return;
    // Once children are stored on the item, neither the index nor the library is asked again.
    // Changed library data therefore shows only after the stored children are gone.
    if (KRUNAV__answer_cached_children(item, count, children)) return;
    int allCount = 0;
    Object** all = nullptr;
    // The flag is 2 when the library is built by index data. Both sources fill the same four
    // results, so what follows need not know which one answered.
    if (item->GetMemberViewItemFlag() == 2)
        KRUNAV_ask_index_object_children(object, node, count, children, &allCount, &all);
    else
        AskChildEntitiesFromToolingDatabase(row, object, node, count, children, &allCount, &all);
    // The full list is stored, not the one returned to the caller. Its array was made for this
    // call alone and is freed here, while the other array passes to the caller.
    item->SetChildren(allCount, all);
    SM_free(all);
}

// The test accepts a member item of any class, so the rule type alone decides which rules take the
// item on.
bool CanApplyRule(const StandardRulesRow& row, Object* object) {
    if (!ZEV::OM::IsSubClass<MemberViewItem>(object)) return false;
    return static_cast<MemberViewItem*>(object)->GetRuleType() == row.ruleType;
}

// The first root of exactly this class is taken, in the navigator's order, whatever its rule type.
// GetFormavexStandardRootNode is the one to use for a particular library.
KRUNAVNode* AskRootNode(KRUNAVNav* navigator) {
    if (!navigator) return nullptr;
    int n = 0;
    KRUNAVNode** roots = nullptr;
    navigator->AskRootNodes(&n, &roots);
    KRUNAVNode* found = nullptr;
    for (int i = 0; i < n && !found; ++i)
        if (ZEV::OM::IsOfClass<FormavexStandardRootNode>(roots[i])) found = roots[i];
    // This frees the array only; the nodes in it stay with the navigator.
    SM_free(roots);
    return found;
}

KRUNAVNode* CreateObjectNode(Object* object) {
    if (!AsTooling(object)) return nullptr;
    FormavexStandardNode* node = FormavexStandardNodeFactory::Object(NULL_TAG);
    node->SetObject(object);
    return node;
}

KRUNAVNode* CreateRootNode(Object* item) {
    if (!item) return nullptr;
    FormavexStandardRootNode* node = FormavexStandardRootNodeFactory::Object(NULL_TAG);
    node->SetObject(item);
    // The item is registered here, not the node, so that the root is refreshed when the display
    // part changes.
    KRUNAV_register_auto_refresh_node_on_display_part_change(item);
    return node;
}

void CreateRootNodes(KRUNAVRules* rules, const StandardRulesRow& row, ZEV::OM::Set* rootNodes) {
    if (!rootNodes) return;
    struct Probe {
        int ruleType;
        bool found = false;
    } probe{row.ruleType};
    // One root of this rule type in the set is enough to show that the roots were made before. A
    // second call then adds nothing. The callback returns false once it has a match, as there is
    // nothing more to look for.
    ZEV::OM::OM_for_all_in_set(
        rootNodes,
        [](Object* o, void* data) {
            auto* p = static_cast<Probe*>(data);
            if (IsStandardRootOfRuleType(o, &p->ruleType)) p->found = true;
            return !p->found;
        },
        &probe);
    if (probe.found) return;
    KRUNAVNavBase* navigator = rules->GetNavigator();
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection =
        navigator && ZEV::OM::OM_valid_pointer(navigator) ? navigator->GetLibraryEntrySet() : nullptr;
    if (!collection) return;
    const std::vector<ZEV::Tooling::ReuseLibraryRootNodeEntry*> entries =
        collection->GetRootNodeEntryByCategory(row.category, false);
    // The index counts hidden entries as well, so numbers follow the position in the collection.
    // If the second of three entries is hidden, the roots get the sub ids 1 and 3 and the order
    // indexes 0 and 2.
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        ZEV::Tooling::ReuseLibraryRootNodeEntry* entry = entries[static_cast<std::size_t>(i)];
        if (!entry || entry->IsHide()) continue;
        FormavexStandardMemberViewItem* item = FormavexStandardMemberViewItemFactory::Create(NULL_TAG);
        item->SetDescriptiveName(entry->GetLibraryName());
        item->SetPathId(RootPathOfEntry(row, entry->GetLibraryDataType(), entry->GetLibraryPath()));
        item->SetRuleType(row.ruleType);
        item->SetIsRootItem(true);
        item->SetRootObjectSubId(i + 1);
        item->SetWizardType(row.wizardType);
        item->SetLibraryDataType(entry->GetLibraryDataType());
        item->AddStatusFlag(MemberViewItem::LibraryRootItem);
        // Here the 2 is set that later sends AskChildEntities to the index. Rows without
        // byIndexData leave the flag alone.
        if (row.byIndexData) item->SetMemberViewItemFlag(entry->GetBuildByIndexData() ? 2 : 0);
        KRUNAVNode* node = rules->CreateRootNode(item, 0, nullptr);
        // Without a usable root node the item would be left with no owner, so both are deleted and
        // the loop goes on with the next entry.
        if (!ZEV::OM::IsSubClass<KRUNAVRootNode>(node)) {
            if (node) ZEV::OM::OM_delete_object(node);
            ZEV::OM::OM_delete_object(item);
            continue;
        }
        auto* root = static_cast<KRUNAVRootNode*>(node);
        ZEV::OM::OM_insert_into_set(rootNodes, root);
        // A root can belong to several applications; the entry lists them by task name, and each
        // name is turned into its id.
        for (const ZEV::UString& task : entry->GetApplicationTaskNames())
            root->AddApplication(KRUNAV_ask_application_id_from_name(task));
        root->SetRootNodeIcon(entry->GetLibraryIcon().c_str());
        root->SetRootNodeOrderIndex(i);
    }
}

// Several libraries can share a rule type, so the item's path id decides between them. It is
// compared as it stands: no trailing separator is removed and no path expanded, so the caller must
// pass the same form that the item holds.
FormavexStandardRootNode* GetFormavexStandardRootNode(const StandardRulesRow& row, KRUNAVNavBase* navigator,
                                                      const ZEV::UString& libraryPath) {
    if (!navigator) return nullptr;
    int n = 0;
    KRUNAVNode** roots = nullptr;
    navigator->AskRootNodes(&n, &roots);
    FormavexStandardRootNode* found = nullptr;
    for (int i = 0; i < n && !found; ++i) {
        if (!ZEV::OM::IsSubClass<FormavexStandardRootNode>(roots[i])) continue;
        auto* root = static_cast<FormavexStandardRootNode*>(roots[i]);
        if (root->AskRootNodeId() != row.ruleType) continue;
        auto* item = AsTooling(root->AskObject());
        if (item && item->GetPathId() == libraryPath) found = root;
    }
    SM_free(roots);
    return found;
}

}  // namespace StandardRules

}  // namespace ZEV::ToolingUI

// Decides about the tree's expander and not about parts. A root has children in any case, even
// before its library was asked; below it only a catalog can have them, so classifications and
// parts answer false.
bool KRUNAV_has_children_for_tooling(Object* object, ZEV::NAV_node*, unsigned char) {
    if (!object) return false;
    if (KRUNAV_is_root_level_node(object)) return true;
    FormavexStandardMemberViewItem* item = AsTooling(object);
    if (!item || item->GetNodeType() != 1) return false;
    if (item->GetMemberViewItemFlag() != 2) return item->IsHasChildren();
    // A catalog built by index data is judged by its cached children: three parts give false, one
    // classification among them gives true. With nothing cached yet, the value recorded on the
    // item decides.
    int n = 0;
    Object** cached = nullptr;
    item->AskChildren(&n, &cached);
    bool classification = false;
    for (int i = 0; i < n && !classification; ++i) {
        FormavexStandardMemberViewItem* c = AsTooling(cached[i]);
        classification = c && c->GetNodeType() == 2;
    }
    SM_free(cached);
    if (n == 0) return item->IsHasChildren();
    return classification;
}

// The six classes: one body each, with their row.
#define TOOLING_STANDARD_RULES_BODIES(Class, RuleType)                                                              \
    namespace ZEV::ToolingUI {                                                                                       \
    void Class::AskChildEntities(Object* object, ZEV::NAV_node* node, unsigned char, int* count, Object*** children) { \
        StandardRules::AskChildEntities(this, *KRUNAV__tooling_rules_row(RuleType), object, node, count, children);   \
    }                                                                                                                \
    bool Class::HasChildren(Object* object, ZEV::NAV_node* node, unsigned char flag) {                               \
        return KRUNAV_has_children_for_tooling(object, node, flag);                                                  \
    }                                                                                                                \
    bool Class::CanApplyRule(Object* object, KRUNAVNode*) {                                                          \
        return StandardRules::CanApplyRule(*KRUNAV__tooling_rules_row(RuleType), object);                            \
    }                                                                                                                \
    KRUNAVNode* Class::AskRootNode(KRUNAVNav* navigator, Object*) { return StandardRules::AskRootNode(navigator); }  \
    KRUNAVNode* Class::CreateObjectNode(Object* object, int) { return StandardRules::CreateObjectNode(object); }     \
    KRUNAVNode* Class::CreateRootNode(Object* item, int, ZEV::OM::Set*) { return StandardRules::CreateRootNode(item); } \
    void Class::CreateRootNodes(int, ZEV::OM::Set* rootNodes) {                                                      \
        StandardRules::CreateRootNodes(this, *KRUNAV__tooling_rules_row(RuleType), rootNodes);                       \
    }                                                                                                                \
    FormavexStandardRootNode* Class::GetFormavexStandardRootNode(KRUNAVNavBase* navigator, const ZEV::UString& path) { \
        return StandardRules::GetFormavexStandardRootNode(*KRUNAV__tooling_rules_row(RuleType), navigator, path);    \
    }                                                                                                                \
    }

// The number ties each class to its table row and is the only thing in which the six bodies
// differ. A further kind of library needs a row in the table, a class declaration and a line here.
TOOLING_STANDARD_RULES_BODIES(FormavexStandardRules, 8)
TOOLING_STANDARD_RULES_BODIES(ProgressiveDieStandardRules, 12)
TOOLING_STANDARD_RULES_BODIES(StampDieStandardRules, 13)
TOOLING_STANDARD_RULES_BODIES(ElectrodeStandardRules, 14)
TOOLING_STANDARD_RULES_BODIES(EngineeringDieStandardRules, 15)
TOOLING_STANDARD_RULES_BODIES(PressureDieCastingStandardRules, 10)
