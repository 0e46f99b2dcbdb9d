// Process-wide registries: the rule-create table (one row per library kind), the
// file types with their tokens, and the member filters with the filter list of
// each application. They live from the navigator's start-up to the end of the
// process and are used from the host's main thread only.
#pragma once
#include "navigator/krunav_types.hxx"

#include <kvhost/ui/menu.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

#include <vector>

namespace ZEV::DataManagement {
class DatabaseIdentifier;
}
namespace ZEV::ToolingUI {
class KRUNAVNavBase;
class KRUNAVNavRules;
class KRUNAVRules;
class MemberViewItem;
}  // namespace ZEV::ToolingUI

using KRUNAV_text_list_t = std::vector<ZEV::UString>;

// The "Auxiliary file" sub-menu of an item's first n auxiliary entries: ids 56545 + i,
// a file's simple name or "Link%d: %s" for a link (numbered among the links), then an
// end row; the labels are persistent copies freeing the menu frees.
TL_menu_entry_s* KRUNAV__auxiliary_sub_menu(ZEV::ToolingUI::MemberViewItem* item, int n);

// Makes the rules object of a library kind for a navigator; may answer null.
using KRUNAV_rule_create_fn_t = ZEV::ToolingUI::KRUNAVRules* (*)(ZEV::ToolingUI::KRUNAVNavBase* navigator, void* data);
// Recognisers answer the file-type id, or -1 when the part is not of their kind.
// Title i goes with value i.
using KRUNAV_path_recogniser_fn_t = int (*)(const char* path, const KRUNAV_text_list_t& titles,
                                            const KRUNAV_text_list_t& values);
using KRUNAV_attribute_recogniser_fn_t = int (*)(const KRUNAV_text_list_t& titles, const KRUNAV_text_list_t& values);
using KRUNAV_database_recogniser_fn_t = int (*)(const char* name, ZEV::DataManagement::DatabaseIdentifier& object,
                                                const char* typeName);
// Drop callbacks and pre/post-drop actions: the drag record, the target tag (0 for
// none), the drop position (three doubles) and the target part.
using KRUNAV_drop_fn_t = void (*)(KRUNAV_drag_data_s* record, tag_t target, double* position, tag_t part);
using KRUNAV_popup_menu_fn_t = TL_menu_entry_s* (*)(ZEV::OM::Object* item, void* data);
using KRUNAV_menu_command_fn_t = void (*)(int id, ZEV::OM::Object* item, void* data);
using KRUNAV_filter_predicate_fn_t = bool (*)(ZEV::ToolingUI::MemberViewItem* item);

// One registered file type; other host libraries read its fields. Texts are
// persistent copies; every callback may be null. A record stays readable for the
// rest of the process, also after its id is unregistered (it just is no longer
// answered by the lookups).
struct KRUNAV_file_type_s {
    int id;
    const char* label;
    const char* icon;
    KRUNAV_path_recogniser_fn_t path_recogniser;
    KRUNAV_drop_fn_t drop;
    KRUNAV_popup_menu_fn_t popup_menu;
    KRUNAV_menu_command_fn_t menu_command;
    KRUNAV_attribute_recogniser_fn_t attribute_recogniser;
    KRUNAV_database_recogniser_fn_t database_recogniser;
    KRUNAV_drop_fn_t pre_drop;
    KRUNAV_drop_fn_t post_drop;
    const char* application;   // whose pre/post actions the record carries; null for none
};

// One member filter. type: a file-type id (keeps members of that type), 23 for
// "View All", -1 when the predicate decides.
struct KRUNAV_filter_type_s {
    const char* label;   // UTF-8
    const char* icon;
    int type;
    KRUNAV_filter_predicate_fn_t predicate;
};

// ---- rule-create table -----------------------------------------------------------

// Appends a row; rows are never removed.
void KRUNAV_register_rule_create_fn(KRUNAV_rule_create_fn_t create, void* data, const char* name,
                                    KRUNAV_category_e category);
// Creates the rules objects of the selected rows and registers them with the
// navigator's rules registry: count < 0 all rows, 0 none, > 0 the rows whose
// category is among the first count entries of categories. A null navigator, or
// one without registry, does nothing.
void KRUNAV__create_rules(ZEV::ToolingUI::KRUNAVNavBase* navigator, int count, const int* categories);
// The same into a given registry (null navigator allowed: the rules get none).
void KRUNAV__create_rules_in_registry(ZEV::ToolingUI::KRUNAVNavBase* navigator,
                                      ZEV::ToolingUI::KRUNAVNavRules* registry, int count, const int* categories);
// The built-in rows, tokens, file types and filters, once per process.
void KRUNAV__register_rules_and_filters();

// ---- file types and tokens -----------------------------------------------------------

// The token's id; a new token takes the next run-time id (101, 102, ...). An
// empty token is refused with -1.
int KRUNAV_register_file_type_token(const ZEV::UString& token);
// The id of a registered token; else, for a token of decimal digits only, its
// number when it is 0 to 22; else -1.
int KRUNAV_ask_file_type_id(const ZEV::UString& token);
// The token of an id, or the id in decimal when it has none.
ZEV::UString KRUNAV_ask_registered_file_type_token(int id);
KRUNAV_file_type_s* KRUNAV_ask_registered_file_type(int id);
// The record of the id when its application name equals application ignoring
// case (null and "" stand for no application); else null.
KRUNAV_file_type_s* KRUNAV_ask_registered_file_type_and_application(int id, const char* application);

// Register a file type with a path, attribute or database recogniser. By id an
// existing id is left as it is; the first two also register the member filter
// named by the id in decimal. By token the id comes from the token, and the
// member filter is named by the token.
void KRUNAV_register_file_type(int id, const char* label, const char* icon, KRUNAV_path_recogniser_fn_t recogniser,
                               KRUNAV_drop_fn_t drop, KRUNAV_popup_menu_fn_t popupMenu,
                               KRUNAV_menu_command_fn_t command);
void KRUNAV_register_file_type(const ZEV::UString& token, const char* label, const char* icon,
                               KRUNAV_path_recogniser_fn_t recogniser, KRUNAV_drop_fn_t drop,
                               KRUNAV_popup_menu_fn_t popupMenu, KRUNAV_menu_command_fn_t command);
void KRUNAV_register_file_type2(int id, const char* label, const char* icon,
                                KRUNAV_attribute_recogniser_fn_t recogniser, KRUNAV_drop_fn_t drop,
                                KRUNAV_popup_menu_fn_t popupMenu, KRUNAV_menu_command_fn_t command);
void KRUNAV_register_file_type2(const ZEV::UString& token, const char* label, const char* icon,
                                KRUNAV_attribute_recogniser_fn_t recogniser, KRUNAV_drop_fn_t drop,
                                KRUNAV_popup_menu_fn_t popupMenu, KRUNAV_menu_command_fn_t command);
void KRUNAV_register_file_type3(int id, const char* label, const char* icon,
                                KRUNAV_database_recogniser_fn_t recogniser, KRUNAV_drop_fn_t drop,
                                KRUNAV_popup_menu_fn_t popupMenu, KRUNAV_menu_command_fn_t command);
void KRUNAV_register_file_type3(const ZEV::UString& token, const char* label, const char* icon,
                                KRUNAV_database_recogniser_fn_t recogniser, KRUNAV_drop_fn_t drop,
                                KRUNAV_popup_menu_fn_t popupMenu, KRUNAV_menu_command_fn_t command);

// Gives an application the pre-drop action, drop callback and post-drop action
// of an id. The id's label, icon, recognisers and menu callbacks stay; one
// application at a time carries the actions (a second one takes them over).
void KRUNAV_register_pre_post_drag_drop_action(int id, const char* application, KRUNAV_drop_fn_t preDrop,
                                               KRUNAV_drop_fn_t drop, KRUNAV_drop_fn_t postDrop);
void KRUNAV_register_pre_post_drag_drop_action(const ZEV::UString& token, const char* application,
                                               KRUNAV_drop_fn_t preDrop, KRUNAV_drop_fn_t drop,
                                               KRUNAV_drop_fn_t postDrop);

// Removes the file type and its member filter (named by the id in decimal, or by
// the token). Tokens survive unregistering by id.
void KRUNAV_unregister_file_type(int id);
void KRUNAV_unregister_file_type(const ZEV::UString& token);

// The built-in file types and filters; run at start-up and on application change.
void KRUNAV_register_system_file_types();
// Unregisters 7, 6, 9, 10, 3, 13 and 11; 21 and "Journal_Script" stay.
void KRUNAV_unregister_all_system_file_types();

// Every registered file type, in the registry's own order (not the order of
// registration); the records stay owned by the registry.
std::vector<KRUNAV_file_type_s*> KRUNAV__ask_registered_file_types();

// ---- member filters ----------------------------------------------------------------

// Registers a filter, or updates the label, icon, predicate and type of a known one.
void KRUNAV_register_member_filter_type(const ZEV::UString& name, const ZEV::UString& label,
                                        const ZEV::UString& icon, KRUNAV_filter_predicate_fn_t predicate, int type);
// False when the name is not registered.
bool KRUNAV_ask_registered_filter_type(const ZEV::UString& name, ZEV::UString& label, ZEV::UString& icon,
                                       KRUNAV_filter_predicate_fn_t* predicateOut, int* typeOut);
void KRUNAV__unregister_member_filter_type(const ZEV::UString& name);
// Sets an application's filter list ("" is "APP_NONE"): "23" and then the names,
// unless the first name already is "23". An empty list changes nothing.
void KRUNAV_set_member_filter_types(const ZEV::UString& application, const KRUNAV_text_list_t& names, bool refresh);
// A copy of the application's list, else of the "APP_NONE" list (empty when none).
KRUNAV_text_list_t KRUNAV_get_member_filter_types(const ZEV::UString& application);

// ---- test seam -----------------------------------------------------------------------

// Empties every registry, frees its records and lets the one-time registration run again.
void KRUNAV__reset_registries_for_tests();
