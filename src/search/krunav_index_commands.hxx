// Entry points of the host shell's index commands (looked up by name): index the
// member item of a navigator node with its children, delete the documents of a node
// and all below it as the navigator's Delete does, and show the document the system
// writes for an item.
#pragma once
#include <kvhost/core/om.hxx>

struct TL_item_s;

extern "C" {
// What an index command answers instead of a count.
enum KRUNAV_index_command_status {
    KRUNAV_INDEX_NOT_INDEXED = -1,   // the item's library is not in the index
    KRUNAV_INDEX_NO_UPDATES = -2,    // no server answers, or updates cannot reach it
    KRUNAV_INDEX_REFUSED = -3,       // the server refused an update (see the log)
};
// object: a navigator node (its member item is taken) or a member item, by tag.
// Indexes the item and the children it holds: the documents the server took, or a
// status; for KRUNAV_INDEX_NOT_INDEXED *library is the library's name (SM_alloc,
// else null).
int KRUNAV_index_command_add(tag_t object, char** library);
// Deletes the documents of the current navigator's tree item and of all below it:
// the ids the server took, or a status.
int KRUNAV_index_command_delete(TL_item_s* treeItem);
// The document the system writes for the item, one "name\tvalue\n" line per field in
// writing order (SM_alloc); null when the item gets none.
char* KRUNAV_index_command_document(tag_t object);
}
