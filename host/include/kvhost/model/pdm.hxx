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
// The server's tag of a part number; 0 when the server has no revision of it.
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
// A file path as the host writes it: "." and ".." parts removed.
std::string KRU_format_file_name(const char* path);

namespace kvhost::pdm {
// A dataset of the revision "<number>/<revision>" related by "Orva_specification":
// its type, name, and one named reference (type, file on this machine).
void AddSpecificationDataset(const std::string& number, const std::string& revision, const std::string& type,
                             const std::string& name, const std::string& referenceType, const std::string& file);
void SetReadOnly(const std::string& partName, bool readOnly);
void SetForeignDataset(const std::string& partName, const std::string& dataset);
void ThrowOnIdentify(const std::string& partName);
// A new server folder; its tag.
tag_t AddFolder(const std::string& name);
void Reset();
}  // namespace kvhost::pdm
