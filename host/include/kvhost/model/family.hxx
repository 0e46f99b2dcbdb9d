// Part families of the stand-in: a family template is a part whose string
// attribute "KVHOST_FAMILY_MEMBERS" lists its (first) family's members by their
// name attribute, separated by ";". Establishing a member writes "<member>.prt"
// beside the template (the template's contents with KVHOST_FAMILY_TEMPLATE naming
// the template, kvhost/model/placement.hxx) and loads it; a member written before
// is loaded as it is. The parts a classification class is associated with are the
// parts its objects classify.
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

#include <string>
#include <vector>

inline constexpr const char* KVHOST_FAMILY_MEMBERS_ATTRIBUTE = "KVHOST_FAMILY_MEMBERS";

// The name attributes of the members of the part's first family, in order; none for
// a part without family.
std::vector<std::string> FAM_ask_first_family_member_names(tag_t part);
// Establishes member memberIndex of the part's first family: 0 and *instance (the
// member's loaded part), else an error code for UI_PART_fam_report_establish_error
// (1 no such member, 2 the member's file cannot be written or loaded).
int PART_establish_family_instance(tag_t part, int memberIndex, tag_t* instance);
// Tells the user why a member could not be established (recorded, logged).
void UI_PART_fam_report_establish_error(int code);
// The host's switch for updating the part list as parts load; on unless switched off.
bool UI_PART_ask_part_list_update();
void UI_PART_set_part_list_update(bool on);

namespace ZEV::Classification {
// A part associated with a class: its item id and revision, and its part file when
// the server has it on this machine (empty otherwise).
struct PartIdentifier {
    std::string itemId, revision, partFile;
};
}  // namespace ZEV::Classification

// The parts the class's objects classify, each once, in the order of the objects;
// the revision is the one the rule selects. None without classification service.
std::vector<ZEV::Classification::PartIdentifier> KRU_ask_parts_of_class(const ZEV::UString& classId);
// The managed-mode name of an item revision ("@DX/<item id>/<revision>/Item/<item id>").
std::string KRU_DX_encode_part_filename(const char* itemId, const char* revision);
// The command-line form of a managed-mode name (the decoded "<item id>/<revision>").
std::string KRU_DX_convert_name_to_cli_(const std::string& name);
// The store's uid of the part a name names ("<item id>/<revision>" or a managed-mode
// name); false when the store holds no such part.
bool KRU_find_database_id_of_part(const std::string& name, std::string* uid);

namespace kvhost::family {
// Codes told with UI_PART_fam_report_establish_error, in order.
std::vector<int> ReportedErrors();
// The part-list switch while the last member was established.
bool PartListUpdateAtLastEstablish();
// The next PART_establish_family_instance throws std::runtime_error (tests).
void ThrowOnNextEstablish();
void Reset();
}  // namespace kvhost::family
