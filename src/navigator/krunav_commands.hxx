// Command ids of the navigator's and member view's menus, shared by every menu
// that offers the command and every handler that carries it out.
#pragma once

enum KRUNAV_command_id : int {
    KRUNAV_CMD_SEPARATOR = 56321,
    KRUNAV_CMD_REMOVE_LIBRARY = 56323,
    KRUNAV_CMD_NEW_FOLDER = 56325,
    KRUNAV_CMD_REFRESH = 56327,
    KRUNAV_CMD_OPEN_SOURCE_FOLDER = 56328,
    KRUNAV_CMD_SEARCH_NODES_BELOW = 56329,
    KRUNAV_CMD_ADD_TO_ASSEMBLY = 56330,
    KRUNAV_CMD_OPEN = 56331,
    KRUNAV_CMD_INSERT = 56332,            // places a template's reusable objects
    KRUNAV_CMD_LOCATE = 56333,
    KRUNAV_CMD_CREATE_KRX = 56334,
    KRUNAV_CMD_EDIT_KRX = 56335,
    KRUNAV_CMD_CUT = 56360,
    KRUNAV_CMD_COPY = 56361,
    KRUNAV_CMD_PASTE = 56362,
    KRUNAV_CMD_RENAME = 56363,
    KRUNAV_CMD_DELETE = 56364,
    KRUNAV_CMD_INFORMATION = 56384,
    KRUNAV_CMD_ADD_COMPONENT = 56399,
    KRUNAV_CMD_DELETE_ITEM = 56400,       // a member kept inside a part (reusable objects)
    KRUNAV_CMD_RENAME_ITEM = 56401,
    KRUNAV_CMD_BUILD_BY_INDEX_DATA = 56402,
    KRUNAV_CMD_PART_INFORMATION = 56403,
    KRUNAV_CMD_ADD_SEARCH_TO_SAVED_SEARCH = 56419,
    KRUNAV_CMD_ADD_TO_SAVED_SEARCH = 56424,
    KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH = 56425,
    KRUNAV_CMD_AUX_FILE = 56445,          // "Auxiliary file": link 0, or the cascade
    KRUNAV_CMD_FIRST_FILE_TYPE = 56446,   // commands of registered file types
    KRUNAV_CMD_AUX_LINK_FIRST = 56545,    // auxiliary link n is 56545 + n
    KRUNAV_CMD_AUX_LINK_LAST = 56644,
    KRUNAV_CMD_LAST_FILE_TYPE = 56644,
};
