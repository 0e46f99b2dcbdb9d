// What the product-data-management server answers about parts in managed mode
// beside loading them (kvhost/model/assembly.hxx): splitting and making part
// names, the revisions of a part, whether a revision may be written, foreign
// datasets, and the server's folders.
//
// A server part is "<number>/<revision>" (kvhost::assembly::AddServerPart). Part
// and folder tags here are the server's own numbers (from 0x50000000 up), not
// object-model tags: a part tag stands for every revision of a part number.
#pragma once
#include <kvhost/core/om.hxx>
#include <string>
#include <vector>

// Longest part name the host's name fields take (without the terminating byte).
inline constexpr std::size_t KVMGR_MAX_PART_NAME = 2700;

// Splits a part name ("<number>/<revision>", or the full form
// "@DX/<number>/<revision>/<type>/<name>") into its fields; false (all emptied)
// for another text, an empty number or a name longer than KVMGR_MAX_PART_NAME.
bool KVMGR_decode_part_filename(const char* partName, std::string* number, std::string* revision,
                                std::string* fileType, std::string* fileName);
// The part name of a revision: "<number>/<revision>" (type and file name are not
// part of the stand-in's names); empty without a number.
std::string KVMGR_encode_part_filename(const char* number, const char* revision, const char* fileType,
                                       const char* fileName);
// The server's tag of a part number (else that of the store's item of the number,
// kvhost/model/pdmsymbols.hxx); 0 when neither has a revision of it.
tag_t KVMGR_ask_part_tag(const char* number);
// The revision ids of a part, in the order the server lists them (by id); none for
// an unknown tag.
std::vector<std::string> KVMGR_list_part_revisions(tag_t part);
// Whether the revision a part name names may be written (true unless a test made
// it read-only); false for a name the server does not hold.
bool KVMGR_is_part_rev_writable(const char* partName);
// The dataset the part name stands for: its master dataset, or (*foreign true) a
// foreign file's dataset set by a test. Throws std::runtime_error when a test asks.
std::string KVMGR_identify_master_or_foreign_dset(const char* partName, bool master, bool* foreign);

// Server folders: the parts each holds (part tags, in the order added).
std::vector<tag_t> KVMGR_list_folder_contents(tag_t folder);
// 0 when the part was added; 1 for an unknown folder or part, or one it holds.
int KVMGR_add_to_folder(tag_t part, tag_t folder);
// 0 when the part was taken out of the folder; 1 when the folder does not hold it.
int PDI_remove_from_container(tag_t folder, tag_t part);

// Datasets of an item revision related to it by relation (only "Orva_specification"
// is kept), of the dataset type: tags of the server's datasets, in the order added.
// 0 when listed, 1 for a revision the server does not hold.
int KVMGR_VQ_get_datasets_for_itemrev(const char* itemId, const char* revision, const char* relation,
                                      const char* datasetType, std::vector<tag_t>* datasets);
// The dataset's name; empty for an unknown tag.
std::string KVMGR_VQ_ask_dataset_name(tag_t dataset);
// Copies the dataset's named references of that type into directory (keeping their
// file names); the copied files into *files. 0 when exported, else 1.
int KVMGR_VQ_export_named_refs(tag_t dataset, const char* referenceType, const char* directory,
                               std::vector<std::string>* files);
// ---- description (KRX) datasets of managed parts
// The server form ("<number>/<revision>") of the part behind a description dataset
// named by a managed name ("@DX/..." or "<number>/<revision>"); false (emptied)
// when the server does not hold that revision.
bool KRU_ask_part_from_krx_dataset(const char* name, std::string* serverName);
// The display name of the revision's description dataset; the part number when it has none.
std::string KRU_ask_krx_dataset_display_name(const char* serverName);
// Whether the revision has a description dataset.
bool KRU_ask_krx_dataset(const char* number, const char* revision);
// Exports the revision's dataset of that type ("KRX") to a new file in
// $KVHOST_HOME/export (named after the display name, characters a file name cannot
// hold becoming "_"), which the caller deletes; false when there is none to
// export or the export fails (logged). The read-only flag is the host's and ignored.
bool KRU_ask_exported_dataset(const char* serverName, bool readOnly, const char* type, const char* displayName,
                              std::string* file);

// ---- folders as containers (the user's folder tree, "Home" at its top)
// A container path is its folders' names from the top joined by ":"
// ("Home:Parts:Bolts"). The folder of a path (names compared ignoring case); 0 when none.
tag_t KVMGR__locate_container(const char* path);
// Makes the folder the default container (0: none); 0 when set, 1 for an unknown folder.
int KVMGR_set_default_container_details(tag_t folder);
// The default container's folders from the top: their names and tags (both
// emptied without default container).
void KVMGR_ask_default_container_details(std::vector<std::string>* names, std::vector<tag_t>* tags);
// The owner's user name of a folder; empty for an unknown folder.
std::string PDI_ask_object_owner(tag_t folder);
// The product-data-management modal dialog of the class name. Only
// "ZEV::PdmUI::UicompFolderSelect" is known: it is answered under its class name
// with a container path, which becomes the default container (-2), or "ok" to
// choose the default container as it is (-2); "cancel", no answer or an unknown
// path cancel it (-1, default unchanged). Another class: -1 with a log line.
int PDMUI_invoke_modal_dialog(const char* className);

// A file path as the host writes it: "." and ".." parts removed.
std::string KRU_format_file_name(const char* path);

namespace kvhost::pdm {
// A text made fit to be a file name: characters a file name cannot hold become "_";
// an empty name, "." and ".." become "export".
std::string ExportFileName(std::string text);
// A dataset of the revision "<number>/<revision>" related by "Orva_specification":
// its type, name, and one named reference (type, file on this machine).
void AddSpecificationDataset(const std::string& number, const std::string& revision, const std::string& type,
                             const std::string& name, const std::string& referenceType, const std::string& file);
void SetReadOnly(const std::string& partName, bool readOnly);
void SetForeignDataset(const std::string& partName, const std::string& dataset);
void ThrowOnIdentify(const std::string& partName);
// A new server folder; its tag. Without parent it is a top folder; the owner is
// the user it belongs to (empty: the session's user, $USER, else "user").
tag_t AddFolder(const std::string& name, tag_t parent = NULL_TAG, const std::string& owner = "");
// The revision's description dataset ("<number>/<revision>"), as its XML text.
void SetKrxDataset(const std::string& serverName, const std::string& displayName, const std::string& xml);
std::string KrxDataset(const std::string& serverName);   // empty when none
// The next export fails (tests).
void FailNextExport();
// The folder tree: whether a folder exists, its name and parent, its sub-folders in
// the order made; moving, renaming and deleting (with its sub-folders) one.
bool FolderExists(tag_t folder);
std::string FolderName(tag_t folder);
tag_t FolderParent(tag_t folder);
std::vector<tag_t> ChildFolders(tag_t folder);
bool SetFolderParent(tag_t folder, tag_t parent);
bool RenameFolder(tag_t folder, const std::string& name);
bool DeleteFolder(tag_t folder);
tag_t DefaultContainer();
// The number of a part tag (KVMGR_ask_part_tag); empty for anything else.
std::string PartNumber(tag_t part);
void Reset();
}  // namespace kvhost::pdm
