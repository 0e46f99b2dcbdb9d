// The index documents: one "doc" of an "add" update document per library object,
// its fields and document id, the "id" entries of a delete document, the writers
// that make them from member items and from a subtree of the navigator, the batches
// a large build is sent in, and the probe of the combined value field.
#pragma once
#include "search/ToolingUI_IndexValues.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/files/xml.hxx>

#include <string>

struct TL_tree_list;
struct TL_item_s;
namespace ZEV::ToolingUI {
class KRUNAVNode;
}

// Counted documents after which the add document being built is sent: under POST,
// and under the stream-file request. Folder documents are not counted.
inline constexpr int KRUNAV_INDEX_POST_BATCH = 100;
inline constexpr int KRUNAV_INDEX_STREAM_BATCH = 500;

// Appends one "doc" with the object's index values to the add root element.
void KRUNAV_write_info_from_parameters(
    XML_node_p* root, XML_document_p* document, const ZEV::UString& path, const ZEV::UString& parentPath,
    const ZEV::UString& descriptiveName, const ZEV::UString& descriptiveNameDisplay, const ZEV::UString& fileName,
    const ZEV::UString& name, const ZEV::UString& className, const ZEV::UString& catalogName,
    const int& toolingLibraryDataType, const int& wizardType, const ZEV::UString& unit, const ZEV::UString& iconName,
    const ZEV::UString& imageFile, const ZEV::UString& krxFile, const ZEV::UString& type, const ZEV::UString& itemId,
    const ZEV::UString& itemName, const ZEV::UString& itemDesc, const ZEV::UString& itemType,
    const ZEV::UString& itemUID, const ZEV::UString& itemRevisionId, const int& fileType, const int& classType,
    const ZEV::UString& cid, const ZEV::UString& classifiedType, const ZEV::UString& classifiedName,
    const ZEV::UString& classifiedPathId, const ZEV::UString& library, const int& level,
    const KRUNAV_index_string_pairs_t& attributeStrings, const KRUNAV_index_int_pairs_t& attributeInts,
    const KRUNAV_index_double_pairs_t& attributeDoubles, const KRUNAV_index_string_pairs_t& expressionStrings,
    const KRUNAV_index_int_pairs_t& expressionInts, const KRUNAV_index_double_pairs_t& expressionDoubles,
    const KRUNAV_index_string_pairs_t& classNameStrings, const KRUNAV_index_int_pairs_t& classNameInts,
    const KRUNAV_index_double_pairs_t& classNameDoubles, const KRUNAV_index_string_pairs_t& classIdStrings,
    const KRUNAV_index_int_pairs_t& classIdInts, const KRUNAV_index_double_pairs_t& classIdDoubles);
void KRUNAV_write_info_from_values(XML_node_p* root, XML_document_p* document, const KRUNAV_index_values_t& values);

// Writes the document of a member item (nothing for a null item or a missing part)
// and counts it unless it is a folder; a full batch is sent and a new add document
// started through the two handles. True when a document was written.
bool KRUNAV_write_info_from_item(XML_node_p* root, XML_document_p* document, ZEV::ToolingUI::MemberViewItem* item,
                                 int ruleType, bool libraryBelowRoot);
// Appends the "id" entry of a member item to a delete root element.
void KRUNAV_write_delete_info_from_item(XML_node_p* root, XML_document_p* document,
                                        ZEV::ToolingUI::MemberViewItem* item);
// Writes an add (or, with isDelete, a delete) entry for every member item of the tree
// item's subtree, then, with followingSiblings, of each following sibling's. The
// children of a row are made when they never were. A press of Stop ends the walk
// after sending what was written. When adding, each finished row and its member item
// are freed before the walk goes on to the next sibling (walk temporary roots only),
// unless keepRows is set (a root the user sees); an adding walk writes a folder it
// reaches a second time (through a link) once.
void KRUNAV_build_info_from_subtree(XML_node_p* root, XML_document_p* document, TL_tree_list* tree,
                                    TL_item_s* first, bool isDelete, int ruleType, bool followingSiblings = true,
                                    bool keepRows = false);
// Sends the add document being built and starts a new empty one; the count starts again.
void KRUNAV_flush_index_document(XML_node_p* root, XML_document_p* document);

// Whether the server keeps and finds the value field "reservedtextgeneralone": a probe
// document is POSTed, searched for and deleted again. False under update option 0.
bool KRUNAV_can_values_be_indexed();

// The members of a folder that were never listed (the tree makes no rows for a folder
// without sub-folders), listed through the navigator's rules of the node; count and
// children are those of AskChildren and stay as they are when the item has some.
void KRUNAV__load_folder_members_for_search(ZEV::ToolingUI::MemberViewItem* item, TL_tree_list* tree,
                                           ZEV::ToolingUI::KRUNAVNode* node, int* count, ZEV::OM::Object*** children);

// Whether a member is an object of the product-data-management server: in managed
// mode an item that is not a folder item, with a server object or a path id that
// decodes to another name.
bool KRUNAV__is_server_member(ZEV::ToolingUI::MemberViewItem* item);

// The text as XML can carry it: bytes that are not UTF-8 and characters XML 1.0
// forbids become U+FFFD; *replaced tells whether any was.
std::string KRUNAV__xml_safe_text(const std::string& text, bool* replaced);
