// What the six tooling standard-part rules classes share: one behaviour, driven by
// a row of constants per class.
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

namespace ZEV {
struct NAV_node;
}

namespace ZEV::ToolingUI {
class KRUNAVRules;
class KRUNAVNav;
class KRUNAVNavBase;
class KRUNAVNode;
class FormavexStandardRootNode;
class FormavexStandardMemberViewItem;

struct StandardRulesRow {
    int wizardType;
    int category;
    int ruleType;
    enum Storage { SettingEachTime, SettingOnce, EntryOnly } storage;
    bool byIndexData;          // honours "build by index data"
    int partType;              // file-type id of the parts
    bool colonIds;             // colon ids allowed
    bool titleFallback;        // a part without record path takes its title
    int componentTable;        // 0 none, 1 mold, 2 die casting
    bool partsWithClassification;   // classification parts built with the catalog
    bool localePath;           // the root path taken as a locale string
};

// The row of a rule type; null for a rule type of no tooling library.
const StandardRulesRow* KRUNAV__tooling_rules_row(int ruleType);
// The row of a wizard type; null for none.
const StandardRulesRow* KRUNAV__tooling_rules_row_of_wizard(int wizardType);

// Shared bodies of the overrides.
namespace StandardRules {
void AskChildEntities(KRUNAVRules* rules, const StandardRulesRow& row, ZEV::OM::Object* object, ZEV::NAV_node* node,
                      int* count, ZEV::OM::Object*** children);
bool CanApplyRule(const StandardRulesRow& row, ZEV::OM::Object* object);
KRUNAVNode* AskRootNode(KRUNAVNav* navigator);
KRUNAVNode* CreateObjectNode(ZEV::OM::Object* object);
KRUNAVNode* CreateRootNode(ZEV::OM::Object* item);
void CreateRootNodes(KRUNAVRules* rules, const StandardRulesRow& row, ZEV::OM::Set* rootNodes);
FormavexStandardRootNode* GetFormavexStandardRootNode(const StandardRulesRow& row, KRUNAVNavBase* navigator,
                                                      const ZEV::UString& libraryPath);
// The library path of a root entry as the rules of that row take it.
ZEV::UString RootPathOfEntry(const StandardRulesRow& row, int dataType, const ZEV::UString& entryPath);
}  // namespace StandardRules

// Builds the children of a tooling item from the tooling database: `children` and
// `all` both get every item made, in order (SM_alloc arrays).
void AskChildEntitiesFromToolingDatabase(const StandardRulesRow& row, ZEV::OM::Object* object, ZEV::NAV_node* node,
                                         int* count, ZEV::OM::Object*** children, int* allCount,
                                         ZEV::OM::Object*** allChildren);
// The component type of a mold (table 1) or die-casting (table 2) part.
void SetComponentTypeFromLibraryType(FormavexStandardMemberViewItem* item, int libraryDataType,
                                     const ZEV::UString& parentName);
// Set filter: a FormavexStandardRootNode (or subclass) of the rule type `data` points to.
bool IsStandardRootOfRuleType(ZEV::OM::Object* object, void* data);
// Forgets the die-casting rules' storage setting, read once per process (tests).
void KRUNAV__reset_tooling_storage_setting();
}  // namespace ZEV::ToolingUI

// Whether a tooling item shows an expand box.
bool KRUNAV_has_children_for_tooling(ZEV::OM::Object* object, ZEV::NAV_node* node, unsigned char flag);

#define TOOLING_STANDARD_RULES_OPERATIONS                                                                          \
    void AskChildEntities(ZEV::OM::Object* object, ZEV::NAV_node* node, unsigned char flag, int* count,           \
                          ZEV::OM::Object*** children) override;                                                  \
    bool HasChildren(ZEV::OM::Object* object, ZEV::NAV_node* node, unsigned char flag) override;                  \
    bool CanApplyRule(ZEV::OM::Object* object, KRUNAVNode* node) override;                                        \
    KRUNAVNode* AskRootNode(KRUNAVNav* navigator, ZEV::OM::Object* object) override;                              \
    KRUNAVNode* CreateObjectNode(ZEV::OM::Object* object, int option) override;                                   \
    KRUNAVNode* CreateRootNode(ZEV::OM::Object* item, int option, ZEV::OM::Set* rootNodes) override;              \
    void CreateRootNodes(int option, ZEV::OM::Set* rootNodes) override;                                           \
    bool OnNodeOperation(KRUNAVNavBase*, KRUNAVNode*, int, KRUNAVNode**, char**) override { return false; }       \
    static FormavexStandardRootNode* GetFormavexStandardRootNode(KRUNAVNavBase* navigator,                        \
                                                                 const ZEV::UString& libraryPath);
