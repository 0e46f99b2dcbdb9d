// Types shared by the navigator, the member view and the library kinds.
#pragma once

// Kinds of navigator callbacks (KRUNAV_add_callback, KRUNAV_call_cbs). The values
// are shared with the reuse-library core, which maps each kind to a host reason;
// 1, 2, 3, 10, 11 and 12 are the core's own and are not raised here.
enum KRUNAV__callback_type_t : int {
    KRUNAV_NODE_SELECTED_CB = 0,                  // data: the tree list's application
    KRUNAV_MEMBER_SELECTED_CB = 4,                // data: the member item (selection flag set)
    KRUNAV_APPLICATION_CHANGED_CB = 5,            // data: int* new application id
    KRUNAV_REFRESH_PATH_CB = 6,                   // data: a path (locale text)
    KRUNAV_REFRESH_REUSABLE_OBJECT_INFO_CB = 7,   // data: path of a description file
    KRUNAV_MEMBER_ITEM_UPDATED_CB = 8,            // data: "path*name*newname" ("KRU:MEMBER_ITEM_UPDATED")
    KRUNAV_MEMBER_ITEM_DELETED_CB = 9,            // data: "path*name" ("KRU:MEMBER_ITEM_DELETED")
    KRUNAV_MEMBER_SELECTED_UNFLAGGED_CB = 13,     // data: the member item (selection flag clear)
    KRUNAV_MEMBER_PRESELECTED_CB = 14,            // data: the member item
};

// Library type ids, shared by rules (m_ruleType), root nodes and member items.
// The cloud library's rules keep 0; 6 and 7 are kept by the smart filter; a root
// node id above 22 counts as 22.
enum KRUNAV_root_node_id_t : int {
    KRUNAV_ROOT_NODE_CLOUD_LIBRARY = 0,
    KRUNAV_ROOT_NODE_CLASSIFICATION = 1,
    KRUNAV_ROOT_NODE_FOLDER = 2,
    KRUNAV_ROOT_NODE_UDF = 3,
    KRUNAV_ROOT_NODE_CUSTOM_SYMBOL = 5,
    KRUNAV_ROOT_NODE_MOLD_STANDARD = 8,
    KRUNAV_ROOT_NODE_PRESSURE_DIE_CASTING = 10,
    KRUNAV_ROOT_NODE_PROGRESSIVE_DIE = 12,
    KRUNAV_ROOT_NODE_STAMPING_DIE = 13,
    KRUNAV_ROOT_NODE_ELECTRODE = 14,
    KRUNAV_ROOT_NODE_ENGINEERING_DIE = 15,
    KRUNAV_ROOT_NODE_2D_COMPONENT = 16,
    KRUNAV_ROOT_NODE_FASTENER_ASSEMBLY = 17,
    KRUNAV_ROOT_NODE_PDM_LIBRARY = 18,
    KRUNAV_ROOT_NODE_CADENAS = 19,
    KRUNAV_ROOT_NODE_SEARCH = 21,
    KRUNAV_ROOT_NODE_NONE = 22,
};

// Rule-create categories: the rule-create table selects library kinds by them.
// They are not library type ids (mold is category 7, rule type 8).
enum KRUNAV_category_e : int {
    KRUNAV_CATEGORY_CLASSIFICATION = 1,
    KRUNAV_CATEGORY_FOLDER = 2,   // folder and cloud library
    KRUNAV_CATEGORY_UDF = 3,
    KRUNAV_CATEGORY_CUSTOM_SYMBOL = 5,
    KRUNAV_CATEGORY_MOLD = 7,
    KRUNAV_CATEGORY_PROGRESSIVE_DIE = 8,
    KRUNAV_CATEGORY_STAMPING_DIE = 9,
    KRUNAV_CATEGORY_ELECTRODE = 10,
    KRUNAV_CATEGORY_ENGINEERING_DIE = 12,
    KRUNAV_CATEGORY_2D_COMPONENT = 13,
    KRUNAV_CATEGORY_FASTENER_ASSEMBLY = 14,
    KRUNAV_CATEGORY_PDM_LIBRARY = 15,
    KRUNAV_CATEGORY_SEARCH = 16,
    KRUNAV_CATEGORY_CADENAS = 17,
    KRUNAV_CATEGORY_PRESSURE_DIE_CASTING = 20,
};

// File-type ids: a member's part type and a drag record's drag type. 0 to 22 are
// the built-in member kinds; ids above KRUNAV_FILE_TYPE_RUNTIME_BASE belong to
// tokens registered at run time (the first one gets 101).
enum KRUNAV_file_type_id_t : int {
    KRUNAV_FILE_TYPE_RECOGNITION_FAILED = -2,
    KRUNAV_FILE_TYPE_NOT_RECOGNISED = -1,
    KRUNAV_FILE_TYPE_PART = 0,
    KRUNAV_FILE_TYPE_REUSABLE_COMPONENT = 2,
    KRUNAV_FILE_TYPE_UDF = 3,
    KRUNAV_FILE_TYPE_REUSABLE_OBJECT = 6,
    KRUNAV_FILE_TYPE_PRODUCT_TEMPLATE = 7,
    KRUNAV_FILE_TYPE_CUSTOM_SYMBOL = 8,
    KRUNAV_FILE_TYPE_2D_SECTION = 9,
    KRUNAV_FILE_TYPE_BEAM_SECTION = 10,
    KRUNAV_FILE_TYPE_STANDARD_PART = 11,
    KRUNAV_FILE_TYPE_ELECTRODE_STANDARD_PART = 12,
    KRUNAV_FILE_TYPE_MATERIAL = 13,
    KRUNAV_FILE_TYPE_FOLDER = 14,
    KRUNAV_FILE_TYPE_2D_COMPONENT = 15,
    KRUNAV_FILE_TYPE_FASTENER_ASSEMBLY = 16,
    KRUNAV_FILE_TYPE_PDM_LIBRARY_ELEMENT = 17,
    KRUNAV_FILE_TYPE_DESIGN_ELEMENT = 20,
    KRUNAV_FILE_TYPE_DIAGRAMMING_SYMBOL = 21,
    KRUNAV_FILE_TYPE_CADENAS_PART = 22,
    KRUNAV_FILTER_TYPE_VIEW_ALL = 23,   // the "View All" member filter; names no file type
    KRUNAV_FILE_TYPE_RUNTIME_BASE = 100,
};

// The drag record carried under "ReuseNavigatorDrag" (laid out with the drag code).
struct KRUNAV_drag_data_s;

// The per-user registry key of the navigator's settings (the host fills in the
// placeholders).
inline constexpr const char* KRUNAV_REGISTRY_KEY =
    "HKEY_CURRENT_USER\\Software\\Marvisto Solutions\\###\\@@@@\\General\\KRUNAV\\Libraries\\";
