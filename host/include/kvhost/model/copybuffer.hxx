// The host's copy buffer of model objects, as the user's copy and paste commands
// fill and empty it: copying (user event 8) takes copies of the selected objects,
// pasting (user event 10) puts new objects made from them into the work part under
// the undo mark "Paste". Pasting records a copy-paste user-defined object in the
// part that links the new objects.
//
// The stand-in copies features (entity type 120): a pasted feature gets the type
// of the copied one and a name new in the part ("HOLE(3)" becomes "HOLE(n)", n the
// part's next feature number). Other objects are left out of a paste (logged).
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/model/partfile.hxx>

#include <string>
#include <vector>

namespace kvhost::copybuffer {

// One copied object: what the paste makes again.
struct Copied {
    int type = 0;              // host entity type
    std::string name;
    std::string featureType;   // features: the host feature type
};

// Copies the selected objects (kvhost::selection) into the buffer, replacing what
// it held, also when nothing is selected. The sketcher's copy buffer
// (CMCP_ask_copy_buffer) holds the copied tags.
void CopySelection();
// The buffer's contents, in copy order.
std::vector<Copied> Contents();
// Makes new objects from copies in part under the current undo mark (none is set
// here), records them in a new copy-paste user-defined object of the part (named
// name, when one is given) and answers their tags (those made). None for a part
// that is not loaded.
std::vector<tag_t> PasteInto(tag_t part, const std::vector<Copied>& objects, const std::string& name = "");
// Adds a feature of the type to a loaded part as a paste makes one (its name the
// base's with the part's next feature number), under the current undo mark; its
// tag, 0 for a part that is not loaded.
tag_t AddFeature(tag_t part, const std::string& baseName, const std::string& featureType);
// The paste of the user's paste command: the buffer into the work part under the
// mark "Paste". False, setting no mark, without a work part or anything to paste.
bool PasteIntoWorkPart();
// Makes the copy-paste user-defined objects a part file holds for the loaded part,
// linking its entities of the stored names (outside undo, as loading is); once per
// part (kvhost::gk::EnsurePartEntities calls it).
void LoadStored(tag_t part, const std::vector<kvhost::part::CopyPasteObject>& stored);
// The part's live copy-paste user-defined objects as a part file stores them; false,
// leaving *out alone, while they were not made from its file yet.
bool Stored(tag_t part, std::vector<kvhost::part::CopyPasteObject>* out);
// The part is closed: its copy-paste objects go with it.
void ForgetPart(tag_t part);
void Reset();

}  // namespace kvhost::copybuffer

// Copy-paste user-defined objects of a part: each links objects (kind, tag,
// status) and holds optional texts, the first of them the object's name.
struct UDOBJ_link_s {
    int kind;
    tag_t object;
    int status;
};
struct UDOBJ_udo_data_s {
    int link_count = 0;
    UDOBJ_link_s* links = nullptr;   // SM_alloc'd
    int string_count = 0;
    char** strings = nullptr;        // SM_alloc'd, each SM_alloc'd
};
// The part's copy-paste user-defined objects, oldest first (flag is the host's, 0).
std::vector<tag_t> KRU_UDO_ask_copy_paste_udo_tag(tag_t part, int flag);
// A new copy-paste user-defined object of the loaded part linking the objects, with
// the text as its one string (none for null); 0 for a part that is not loaded.
// Deleting it (UPDATE_log_entity_to_delete, UPDATE_do_update) takes it away.
tag_t KRU_UDO_create_copy_paste_udo(tag_t part, int flag, int linkCount, const UDOBJ_link_s* links, const char* text);
// The same for a 2D section: one link, the group name as its string.
tag_t KRU_UDO_create_and_link_copy_paste_udo_for_2DSection(tag_t part, int flag, const UDOBJ_link_s& link,
                                                           const char* group);
// Fills data from the object; 0 on success, 1 for a tag that is none (data emptied).
int UDOBJ_ask_udo_data(tag_t udo, UDOBJ_udo_data_s* data);
void UDOBJ_free_udo_data(UDOBJ_udo_data_s* data);
