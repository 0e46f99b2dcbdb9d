// Rules of the folder libraries: folders on disk (or, in managed mode, on the
// product-data-management server) registered as library root entries of category
// 2. Base of the catalog, cloud, search, managed, user-defined-feature and custom
// symbol rules.
#pragma once
#include "navigator/krunav_commands.hxx"
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVRules.hxx"
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/reuse/rootentries.hxx>

#include <string>
#include <vector>

namespace ZEV::ToolingUI {

class MemberViewItem;

// Operation ids the folder rules carry out.
inline constexpr int KRUNAV_FOLDER_NEW_OPERATION = KRUNAV_CMD_NEW_FOLDER;
inline constexpr int KRUNAV_FOLDER_RENAME_OPERATION = KRUNAV_CMD_RENAME;
inline constexpr int KRUNAV_FOLDER_DELETE_OPERATION = KRUNAV_CMD_DELETE;

// "New Folder (2)" up to this number; past it New Folder gives up with its error.
inline constexpr int KRUNAV_NEW_FOLDER_MAX_NUMBER = 9999;

// The run-environment bit of a library entry that marks a native library (files on
// disk): the entry's value 1 ("native"; 2 is managed, 3 both).
inline constexpr int KRUNAV_RUN_ENVIRONMENT_NATIVE = 1;

class KRUNAVFolderRules : public KRUNAVRules {
#include "ToolingUI_KRUNAV/KRUNAVFolderRules.om.inc"
public:
    // Sub-folders of a folder item for the tree; all its members are stored as the
    // item's children. Children cached on the item win.
    void AskChildEntities(ZEV::OM::Object* object, ZEV::NAV_node* node, unsigned char flag, int* count,
                          ZEV::OM::Object*** entities) override;
    // A library root is always expandable; another folder when it has a sub-folder.
    bool HasChildren(ZEV::OM::Object* object, ZEV::NAV_node* node, unsigned char flag) override;
    // A member item of rule type 2. The kinds built on these rules answer for their
    // own libraries (each overrides this); until one does, it does not act as a
    // second folder library.
    bool CanApplyRule(ZEV::OM::Object* object, KRUNAVNode* node) override;
    // The first root node whose class is exactly KRUNAVFolderRootNode; null when none.
    KRUNAVNode* AskRootNode(KRUNAVNav* navigator, ZEV::OM::Object* object) override;
    // A new folder root node, nothing set.
    KRUNAVNode* AddRootNode(int option, ZEV::OM::Set* rootNodes, ZEV::OM::Object* object) override;
    // A folder node for a folder item; null for anything else.
    KRUNAVNode* CreateObjectNode(ZEV::OM::Object* object, int option) override;
    // A folder root node for any object; null for null.
    KRUNAVNode* CreateRootNode(ZEV::OM::Object* object, int option, ZEV::OM::Set* rootNodes) override;
    // One root node per visible folder library entry, unless folder roots exist already.
    void CreateRootNodes(int option, ZEV::OM::Set* rootNodes) override;
    // New Folder, Rename and Delete; true when the tree changed. A text handed back
    // (SM_alloc) is the caller's to show and free.
    bool OnNodeOperation(KRUNAVNavBase* navigator, KRUNAVNode* node, int operation, KRUNAVNode** newNode,
                         char** text) override;
};
#include "ToolingUI_KRUNAV/KRUNAVFolderRules.om.factory.inc"

// What a directory listing found: sub-folders and member files, each in listing
// order. A sub-folder or member reached through a shortcut is recorded with the
// shortcut's target path.
struct KRUNAV_folder_entries_s {
    std::vector<std::string> subFolders;
    std::vector<std::string> files;
};

// Lists the directory. An unreadable or missing directory logs
// " Failed to open directory: %s.\n" and yields nothing. Sub-folders whose real path
// is the directory itself or one of `ancestors` (real paths of the folders above it)
// are left out: they would make every walk down the tree endless.
void KRUNAV__list_folder_entries(const char* directory, KRUNAV_folder_entries_s* entries,
                                 const std::vector<std::string>* ancestors = nullptr);
// The folder children (sub-folder items) and all children (sub-folders, then member
// files) of a native folder item; SM_alloc arrays the caller frees, null when empty.
void KRUNAV__ask_native_folder_children(MemberViewItem* item, int* folderCount, ZEV::OM::Object*** folders,
                                        int* allCount, ZEV::OM::Object*** all);
// The same for a folder on the product-data-management server.
void KRUNAV__ask_managed_folder_children(MemberViewItem* item, int* folderCount, ZEV::OM::Object*** folders,
                                         int* allCount, ZEV::OM::Object*** all);
// Answers the children cached on the item (true), unless an index-built tree's
// units no longer match the work part's: then they are deleted and, as without
// cached children, nothing is answered (false).
bool KRUNAV__answer_cached_children(MemberViewItem* item, int* count, ZEV::OM::Object*** entities);
// Deletes a server folder: 0, or 920000 when objects could not be deleted.
int KRUNAV__delete_managed_folder(tag_t folder);
// Set filter: the member is a KRUNAVFolderRootNode or a subclass.
bool KRUNAV__is_folder_root_node(ZEV::OM::Object* member, void* data);
// The real paths of the folder items above the item (the item itself first), for
// the listing's guard against folders that lead back up.
std::vector<std::string> KRUNAV__ask_folder_real_paths(MemberViewItem* item);

// The directory entry that stands for an item of a native folder in that folder:
// its own path, or the shortcut (".lnk") in the parent folder that led to it
// (*throughShortcut true; empty when that shortcut is gone).
std::string KRUNAV__ask_entry_path(MemberViewItem* item, bool* throughShortcut);

// What a folder operation changes on disk: entries inside the folder (New Folder,
// the destination of a paste) or the item's own entry (Rename, Delete, the source
// of a move).
enum class KRUNAV_folder_change { Contents, Entry };
// 0 when the change stays inside the item's library on disk, real paths compared
// (links resolved): a folder receiving entries must be the library folder or lie
// below it; an entry that changes must lie strictly below it (a link counts where
// the link itself is). Otherwise an errno value and *why, the text the user is
// shown. Items of managed libraries and items without a library folder are not
// judged here (0).
int KRUNAV__check_folder_change(MemberViewItem* item, KRUNAV_folder_change change, std::string* why);
// Whether the file lies inside the item's library folder on disk (real paths, a link
// where the link is); false for an item without a library folder. Managed items: true.
bool KRUNAV__is_file_in_library(MemberViewItem* item, const std::string& path);

}  // namespace ZEV::ToolingUI

// Which folder item an index record of a folder becomes.
enum KRUNAV_index_folder_type_t : int {
    KRUNAV_INDEX_FOLDER = 0,                  // MemberViewFolderItem
    KRUNAV_INDEX_NATIVE_SYMBOL_FOLDER = 1,    // MemberViewNativeFolderItem
    KRUNAV_INDEX_DORVEX_SYMBOL_FOLDER = 2,    // MemberViewDorvexFolderItem
};

// The application id of a library entry's application task name; -1 for an empty
// name, the host's APP_get_id for a name the library does not know itself.
int KRUNAV_ask_application_id_from_name(ZEV::UString name);

// The target of a Windows shortcut (".lnk"), asked only while *fileType is 0; the
// file-type code then becomes the target's. A shortcut that cannot be read, names
// no target, or names one that is not on this machine answers the path itself and
// leaves the code as it is.
ZEV::UString KRUNAV_get_linked_path_from_shortcut(const char* path, int* fileType);

// Whether the object is a member item that is a library root (its is-root flag);
// false for null and for any other object.
bool KRUNAV_is_root_level_node(ZEV::OM::Object* object);

// A library kind's new root node for a root entry: when isRoot, it joins the set
// with the entry's applications, icon and place index; otherwise it is deleted.
void KRUNAV__keep_library_root_node(ZEV::ToolingUI::KRUNAVNode* node, bool isRoot, ZEV::OM::Set* rootNodes,
                                    const ZEV::Tooling::ReuseLibraryRootNodeEntry& entry, int index);

// The member item(s) of one library file (partType: its file-type id). Items come
// back in an SM_alloc array the caller frees with SM_free; count 0 and no array
// when nothing is made.
void KRUNAV_create_object_item(ZEV::OM::Object* parent, const char* name, const char* path, const char* companion,
                               int partType, int* count, ZEV::OM::Object*** items);
// The member item of one index record or catalog entry.
void KRUNAV_create_object_item(ZEV::OM::Object* parent, const char* name, const char* path, const char* companion,
                               int partType, int wizardType, int libraryDataType, int nodeType, int classificationType,
                               ZEV::UString iconName, ZEV::UString imageFile, KRUNAV_index_folder_type_t folderType,
                               std::vector<ZEV::UString> partAttrTitles, std::vector<ZEV::UString> partAttrValues,
                               std::vector<ZEV::UString> partExpTitles, std::vector<ZEV::UString> partExpValues,
                               int* count, ZEV::OM::Object*** items);
