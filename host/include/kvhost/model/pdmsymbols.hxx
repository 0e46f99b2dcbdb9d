// The product-data-management calls the custom symbol library makes of server
// folders (containers) and the symbol items in them, over the server's folders and
// parts of kvhost/model/pdm.hxx and kvhost/model/assembly.hxx. Folders are named by
// UIDs "dxfolder:<tag>", items by "dxitem:<number>"; a library path names its
// folder through KRU_AskUidOfFolderPath or, failing that, its container path.
#pragma once
#include <kvhost/core/om.hxx>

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
// The configured revision of an item (its newest); empty for none.
std::string KRU_DX_ask_configured_revision(tag_t item);
// The file name of a revision's part ("<number>/<revision>"); empty for none.
std::string KRU_DX_encode_part_filename(const char* itemId, const char* revisionId, const char*, const char*);
// The command-line form of a managed file name.
std::string KRU_DX_convert_name_to_cli(const std::string& name);
// The part file on this machine of a managed file name; empty for none.
std::string KRU_DX_ask_local_part_file(const std::string& name);
// The exported "Image" dataset of the revision ("<number>/<revision>"); empty for none.
std::string KRU_DX_export_image_dataset(const std::string& name, const std::string& directory);

// 0 and the new folder's tag (a top folder until added to a parent); 1 for an
// empty name, or one refused by kvhost::pdmsymbols::FailNext("create").
int PDI_create_container(const char* name, const char* description, tag_t* container);
// 0 when the container was deleted with everything below it; 1 otherwise.
int PDI_delete_container(tag_t container);
// Lets the next call report its errors quietly (recorded only).
void PDI_allow_all_errors();
// Makes child a sub-folder of parent; 0 on success.
int KVMGR__c2c_add_to_container(tag_t parent, tag_t child, int position);
// Renames a folder; 0 on success.
int KVMGR__c2c_set_model_name(tag_t object, const char* name);
// 0 with the access bits (4 read, 2 write) of a folder or item; 1 for an unknown object.
int KVMGR_pdi_ask_model_object_access(tag_t object, int* bits);
// 0 with the default container (0 without one).
int KVMGR_ask_default_container(tag_t* container);
// The managed name of a command-line form.
std::string KVMGR_decode_cli_part_file(const std::string& cli);
// Deletes the application data of the managed name; 0 on success.
int KVMGR_delete_appdata(const std::string& name);

namespace kvhost::pdmsymbols {
// A folder or item made read-only (write bit off), or writable again.
void SetReadOnly(tag_t object, bool readOnly);
// The next call of "create", "add", "rename" or "delete" fails.
void FailNext(const std::string& operation);
// The image dataset of a revision: a file exported on request.
void SetImage(const std::string& name, const std::string& file);
// The managed names whose application data was deleted, in order.
std::vector<std::string> DeletedAppdata();
int AllowedErrors();
void Reset();
}  // namespace kvhost::pdmsymbols
