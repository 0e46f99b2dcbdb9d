// The product-data-management calls the custom symbol library makes of server
// folders (containers) and the symbol items in them. They read and write the
// server's store (kvhost/model/pdmstore.hxx, tables in host/README.md), so folders,
// their items and access bits persist across runs; the items, their revisions and
// their "Image" datasets are the store's items.
//
// Containers and items are named by their store UIDs. Tags are handed out per run
// (from 0x60000000 up), one per UID. A library path names its folder through
// KRU_AskUidOfFolderPath, else the container published under that library path,
// else its container path (names from the top joined by ":", ignoring case; a
// library path may stand for its first name).
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

#include <string>
#include <vector>

std::string KRU_DX_get_UID_from_tag(tag_t object);
tag_t KRU_DX_get_tag_from_UID(const std::string& uid);
// The UID of the folder of a library path; empty when the server has none.
std::string KRU_DX_ask_folder_path_object(const std::string& path);
// The objects of a folder: its sub-folders, then its items (tags); empty for an unknown folder.
std::vector<tag_t> KRU_DX_list_folder_contents(const std::string& folderUid);
bool KRU_DX_is_object_folder(tag_t object);
std::string KRU_DX_ask_folder_name(const std::string& folderUid);
// The item id (part number) of an item; empty for anything else.
std::string KRU_DX_ask_item_id(tag_t item);
// The revision of an item the revision rule configures
// (KRU_DX_GetItemRevFromItemBySetting); empty for none.
std::string KRU_DX_ask_configured_revision(tag_t item);
// The file name of a revision's part ("<number>/<revision>"); empty for none.
std::string KRU_DX_encode_part_filename(const char* itemId, const char* revisionId, const char*, const char*);
// The command-line form of a managed file name.
std::string KRU_DX_convert_name_to_cli(const std::string& name);
// The part file on this machine of a managed file name ("<number>/<revision>"): the
// store revision's part, written once to $KVHOST_HOME/cached_data/qaf; empty when
// the store holds no part for it.
std::string KRU_DX_ask_local_part_file(const std::string& name);
// The revision's dataset of kind "Image" written into directory as
// "<number>_<revision>_<dataset name>" (one file per revision); empty for none.
std::string KRU_DX_export_image_dataset(const std::string& name, const std::string& directory);

namespace PDM {
class QAFManager {
public:
    // Makes the preview data (the part files) of the parts (command-line names) ready
    // on this machine; names the store does not hold are left out.
    static void CachePartQAFFiles(const std::vector<ZEV::UString>& cliNames);
};
}  // namespace PDM

// 0 and the new folder's tag (a top folder until added to a parent); 1 for an
// empty name, an unusable store, or one refused by kvhost::pdmsymbols::FailNext("create").
int PDI_create_container(const char* name, const char* description, tag_t* container);
// 0 when the container was deleted with everything below it; 1 otherwise.
int PDI_delete_container(tag_t container);
// Lets the next call report its errors quietly (recorded only).
void PDI_allow_all_errors();
// Makes child a sub-folder of parent (last among its sub-folders); 0 on success, 1
// for a parent without write access, a child that is no folder or one of its own
// ancestors.
int KVMGR__c2c_add_to_container(tag_t parent, tag_t child, int position);
// Renames a folder; 0 on success.
int KVMGR__c2c_set_model_name(tag_t object, const char* name);
// 0 with the access bits (4 read, 2 write) of a folder or item (6 unless the store
// sets them); 1 for an unknown object.
int KVMGR_pdi_ask_model_object_access(tag_t object, int* bits);
// 0 with the default container: the store's, else the server's (kvhost/model/pdm.hxx); 0 without one.
int KVMGR_ask_default_container(tag_t* container);
// The managed name of a command-line form.
std::string KVMGR_decode_cli_part_file(const std::string& cli);
// Deletes the application data of the managed name; 0 on success.
int KVMGR_delete_appdata(const std::string& name);

namespace kvhost::pdmsymbols {
// A folder or item made read-only (write bit off), or writable again, in the store.
void SetReadOnly(tag_t object, bool readOnly);
// The next call of "create", "add", "rename" or "delete" fails.
void FailNext(const std::string& operation);
// The managed names whose application data was deleted, in order.
std::vector<std::string> DeletedAppdata();
// The command-line names given to PDM::QAFManager::CachePartQAFFiles, per call.
std::vector<std::vector<std::string>> CachedQafCalls();
int AllowedErrors();
// The store's container of the UID: its tag, 0 when the store holds none.
tag_t ContainerTag(const std::string& uid);
// Makes the store's folder the default container (0: none).
void SetDefaultContainer(tag_t container);
// The store's folders below a folder (0: the top ones), by name, in order.
std::vector<std::string> ContainerNames(tag_t parent);
void Reset();

// ---- the server's part and folder calls of kvhost/model/pdm.hxx on store objects
// Whether the tag is one of the store's containers or items.
bool IsStoreTag(tag_t object);
// The store item of a part number; 0 when the store holds no revision of it.
tag_t StoreItemTag(const std::string& number);
std::vector<tag_t> ContainerItems(tag_t container);
int AddItem(tag_t item, tag_t container);      // 0 added; 1 unknown, not writable or held already
int RemoveItem(tag_t container, tag_t item);   // 0 removed; 1 not held
}  // namespace kvhost::pdmsymbols
