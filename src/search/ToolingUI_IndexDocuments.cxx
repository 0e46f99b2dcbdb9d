/*
 * Turns library items into the XML documents the index server takes, and turns removals into
 * document ids. A walk over tree rows hands each child to the add or the delete writer; an add
 * collects the item's values, works out its id and paths, and appends one "doc" through DocWriter.
 * The running count lives in the shared search service, and reaching the batch limit sends the XML
 * and starts a new document, so root and document travel as pointers that a call may change. What
 * a completed walk leaves below the limit is still in the caller's document, for the caller to
 * send. A separate probe finds out whether the server keeps values at all.
 */
#include "search/ToolingUI_IndexDocuments.hxx"

#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVAbort.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_types.hxx"
#include "navigator/krunav_utils.hxx"
#include "search/ToolingUI_IndexSearchPhrases.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/search/client.hxx>
#include <kvhost/ui/treelist.hxx>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>

using ZEV::ToolingUI::IndexSearchQuery;
using ZEV::ToolingUI::IndexSearchService;
using ZEV::ToolingUI::MemberViewItem;

namespace {

std::string Lower(const std::string& s) {
    std::string out = s;
    // Works byte by byte; the cast matters because std::tolower is undefined for negative values,
    // which a plain char above 0x7F may give.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string ForPost(const std::string& s) { return KRUNAV_update_string_for_post(ZEV::UString(s)).str(); }

std::string Int(int v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d", v);
    return buf;
}

std::string Double(double v) {
    char buf[64];
    // Six digits follow the point: 0.25 becomes "0.250000", and 0.0000001 becomes "0.000000".
    std::snprintf(buf, sizeof buf, "%f", v);
    return buf;
}

// One "doc": each field an element whose name attribute and text are set through the
// XML functions, never pasted into markup; what XML cannot carry is replaced, and the
// document named in the log.
class DocWriter {
public:
    explicit DocWriter(XML_node_p doc) : m_doc(doc) {}
    // Reports once per document however many fields were changed. It reads just m_id and
    // m_replaced, so it may run after the XML document has been released, as it does in
    // KRUNAV_can_values_be_indexed.
    ~DocWriter() {
        if (m_replaced)
            ERROR_lprintf("Index search: document %s: characters XML cannot carry are written as U+FFFD\n",
                          m_id.c_str());
    }
    // A copy would carry m_replaced along and log the same document twice.
    DocWriter(const DocWriter&) = delete;
    DocWriter& operator=(const DocWriter&) = delete;
    // Appends the element even when value is empty, so callers test for emptiness where a field
    // should be left out. The id has to be the first field written, because the first non-empty
    // text is what the log names the document by.
    void Field(const char* name, const std::string& value) {
        XML_node_p f = XML_append_element(m_doc, "field");
        XML_set_attribute(f, "name", KRUNAV__xml_safe_text(name, &m_replaced).c_str());
        const std::string text = KRUNAV__xml_safe_text(value, &m_replaced);
        if (m_id.empty()) m_id = text;
        XML_append_text(f, text.c_str());
    }
    // One family group: per non-empty list its markers, then its typed fields, the
    // lists in the order int, string, double.
    void Family(const char* marker, const char* prefix, const KRUNAV_index_int_pairs_t& ints,
                const KRUNAV_index_string_pairs_t& strings, const KRUNAV_index_double_pairs_t& doubles) {
        auto markers = [&](const auto& list) {
            for (const auto& [name, value] : list) Field(marker, ForPost(Lower(name.str())));
        };
        // Builds the field name from prefix, type word and lower-case name: prefix "solrAttr", an
        // int named "Length" and the value 5 give the field "solrAttrInt_length" (before ForPost)
        // with the text "5". The value is also added to m_values.
        auto typed = [&](const char* word, const std::string& name, const std::string& value) {
            Field(ForPost(std::string(prefix) + word + "_" + Lower(name)).c_str(), value);
            m_values += " " + value;
        };
        if (!ints.empty()) {
            markers(ints);
            for (const auto& [name, value] : ints) typed("Int", name.str(), Int(value));
        }
        if (!strings.empty()) {
            markers(strings);
            // Strings are lower-cased here, unlike the descriptive and file names written
            // elsewhere, so a search on a typed string field has to use lower case too.
            for (const auto& [name, value] : strings) typed("String", name.str(), ForPost(Lower(value.str())));
        }
        if (!doubles.empty()) {
            markers(doubles);
            for (const auto& [name, value] : doubles) typed("Double", name.str(), Double(value));
        }
    }
    // Values of the families written so far, each with a space before it; complete once the last
    // Family call is done.
    const std::string& Values() const { return m_values; }

private:
    XML_node_p m_doc;
    std::string m_values;
    std::string m_id;   // the first field's
    bool m_replaced = false;
};

std::string Relative(const ZEV::UString& root, const ZEV::UString& path) {
    return Tooling_Search_ask_relative_path(root, path).str();
}

}  // namespace

// Appends one "doc" under *root. The order inside matters: paths are made relative first, the id
// is built from them, and the collected values are written last. It neither counts the document
// nor sends it; KRUNAV_write_info_from_item does that.
void KRUNAV_write_info_from_parameters(
    XML_node_p* root, XML_document_p* /*document*/, const ZEV::UString& path, const ZEV::UString& parentPath,
    const ZEV::UString& descriptiveName, const ZEV::UString& descriptiveNameDisplay, const ZEV::UString& fileName,
    const ZEV::UString& name, const ZEV::UString& className, const ZEV::UString& catalogName,
    const int& toolingLibraryDataType, const int& wizardType, const ZEV::UString& unit, const ZEV::UString& iconName,
    const ZEV::UString& imageFile, const ZEV::UString& krxFile, const ZEV::UString& type, const ZEV::UString& itemId,
    const ZEV::UString& itemName, const ZEV::UString& itemDesc, const ZEV::UString& itemType,
    const ZEV::UString& itemUIDIn, const ZEV::UString& itemRevisionId, const int& fileType, const int& classType,
    const ZEV::UString& cid, const ZEV::UString& classifiedType, const ZEV::UString& classifiedName,
    const ZEV::UString& classifiedPathId, const ZEV::UString& library, const int& level,
    const KRUNAV_index_string_pairs_t& attributeStrings, const KRUNAV_index_int_pairs_t& attributeInts,
    const KRUNAV_index_double_pairs_t& attributeDoubles, const KRUNAV_index_string_pairs_t& expressionStrings,
    const KRUNAV_index_int_pairs_t& expressionInts, const KRUNAV_index_double_pairs_t& expressionDoubles,
    const KRUNAV_index_string_pairs_t& classNameStrings, const KRUNAV_index_int_pairs_t& classNameInts,
    const KRUNAV_index_double_pairs_t& classNameDoubles, const KRUNAV_index_string_pairs_t& classIdStrings,
    const KRUNAV_index_int_pairs_t& classIdInts, const KRUNAV_index_double_pairs_t& classIdDoubles) {
    if (!root || !*root) return;
    IndexSearchService* service = IndexSearchService::GetInstance();
    XML_node_p doc = XML_append_element(*root, "doc");
    DocWriter w(doc);

    const bool classEntry = classType >= 0 && classType != 3;
    // 0 is a folder, 1 a class entry, 2 anything else. A classType of 3 is not a class entry here
    // and is sorted by its type text, yet it still gets the class fields further down.
    const int sortType = classEntry ? 1 : STR_compare_i(type.c_str(), "Folder") == 0 ? 0 : 2;
    const bool managedPath = KRU_index_is_kvmgr_path(path.c_str());
    // A server path without a UID gets the literal text "itemUID". It reaches the itemUID field
    // and, below level 0 and without an itemId, the document id as well.
    const ZEV::UString itemUID = managedPath && itemUIDIn.empty() ? ZEV::UString("itemUID") : itemUIDIn;

    // Paths relative to the library directory, and the document id.
    const ZEV::UString libRoot = service->GetRelativePathFromName(library, managedPath);
    std::string own = path.str(), image = imageFile.str(), krx = krxFile.str();
    // With an itemId, or with fileType 16, the path is kept as given, and so are the image and krx
    // paths. For fileType 14 just the path is shortened.
    if (itemId.empty() && fileType != 16) {
        own = Relative(libRoot, path);
        if (fileType != 14) {
            image = imageFile.empty() ? std::string() : Relative(libRoot, imageFile);
            krx = krxFile.empty() ? std::string() : Relative(libRoot, krxFile);
        }
    }
    // Replaces the image path worked out above: below level 0 this library's images are taken
    // relative to the configured save path, not to the library directory.
    if (level != 0 && STR_compare_i(library.c_str(), "CADENAS Library") == 0)
        image = Relative(CadenasConfiguration::GetInstance()->GetSavePath(), imageFile);
    const std::string parent = Relative(libRoot, parentPath);
    // With parent A, own path B, UID U and library L, the finished id is "A|B|L" when there is an
    // itemId, "B|U|L" when there is just a UID and the level is not 0, and "B|L" otherwise.
    // KRUNAV_write_delete_info_from_item builds its ids separately, so a change of form here has
    // to be weighed there too.
    std::string id = !itemId.empty()                   ? parent + "|" + own
                     : !itemUID.empty() && level != 0 ? own + "|" + itemUID.str()
                                                      : own;
    // Entries with a wizardType can share one path, so name and unit join the id: path B, name N,
    // unit metric and library L give "B|N|metric|L".
    if (wizardType >= 1) id += "|" + descriptiveName.str() + "|" + unit.str();
    id += "|" + library.str();

    w.Field("id", ForPost(id));
    // KRUNAV_ask_index_object_children compares this field with the folder's own path to drop hits
    // that merely share the start of the key.
    if (!parent.empty()) w.Field("path", ForPost(parent));
    // Folders and class entries are keyed by their own path, other items by their parent's. A
    // folder and the parts in it thus share one key, and the level field is what tells them apart
    // in a search.
    const std::string key = Tooling_Search_remove_separator(ZEV::UString(sortType == 2 ? parent : own)).str();
    if (!key.empty()) w.Field("pathWithoutSeparator", ForPost(key));
    w.Family("attr", "solrAttr", attributeInts, attributeStrings, attributeDoubles);
    w.Family("exp", "solrExp", expressionInts, expressionStrings, expressionDoubles);
    if (!name.empty()) w.Field("name", ForPost(name.str()));
    if (!descriptiveName.empty()) {
        w.Field("descriptiveName", ForPost(descriptiveName.str()));
        w.Field("descriptiveNameDisplay", ForPost(descriptiveNameDisplay.str()));
    }
    if (!fileName.empty()) w.Field("fileName", ForPost(fileName.str()));
    if (!className.empty()) w.Field("className", ForPost(className.str()));
    if (!catalogName.empty()) w.Field("catalogName", ForPost(catalogName.str()));
    if (classType >= 0) {
        w.Field("classType", Int(classType));
        if (classType <= 2) {
            std::string cname = descriptiveName.str();
            // Classes carry their member count as " [%d]".
            if (classType >= 1)
                if (std::size_t b = cname.rfind('['); b != std::string::npos) cname.resize(b);
            w.Field("cname", ForPost(cname));
        }
        // The path as passed in, not the shortened one in image.
        if (!imageFile.empty()) w.Field("imageFile", ForPost(imageFile.str()));
        if (!iconName.empty()) w.Field("iconName", ForPost(iconName.str()));
        if (!cid.empty()) w.Field("cid", cid.str());
        if (!classifiedType.empty()) w.Field("classifiedType", classifiedType.str());
        if (!classifiedName.empty()) w.Field("classifiedName", ForPost(classifiedName.str()));
        if (!classifiedPathId.empty()) w.Field("classifiedPathId", classifiedPathId.str());
        w.Family("aname", "classAttrName", classNameInts, classNameStrings, classNameDoubles);
        w.Family("aid", "classAttrId", classIdInts, classIdStrings, classIdDoubles);
    }
    w.Field("unit", unit.str());
    if (wizardType >= 1) w.Field("wizardType", Int(wizardType));
    // Without a wizardType, an entry with a classType skips this, having had its imageFile above.
    // With a wizardType the field is written even when image is empty.
    if (wizardType >= 1 || (classType < 0 && !image.empty())) w.Field("imageFile", ForPost(image));
    if (wizardType >= 1) w.Field("toolingLibraryDataType", Int(toolingLibraryDataType));
    w.Field("type", type.str());
    if (!itemId.empty()) w.Field("itemId", itemId.str());
    if (!itemUID.empty()) w.Field("itemUID", itemUID.str());
    if (!itemName.empty()) w.Field("itemName", ForPost(itemName.str()));
    if (!itemDesc.empty()) w.Field("itemDesc", ForPost(itemDesc.str()));
    if (!itemType.empty()) w.Field("itemType", ForPost(itemType.str()));
    if (!itemRevisionId.empty()) w.Field("itemRevisionId", itemRevisionId.str());
    w.Field("sortType", Int(sortType));
    w.Field("type_i", Int(fileType));
    if (!krx.empty()) w.Field("krx", ForPost(krx));
    w.Field("in", ForPost(library.str()));
    w.Field("level", Int(level));
    // Has to follow all four Family calls, since Values() holds what they have gathered. One field
    // with every value lets a search find a value without knowing the attribute's name.
    if (service->GetValueBeSearched()) w.Field("reservedtextgeneralone", ForPost(w.Values()));
}

// Probes the server: posts a document whose id and value are a unique name, then searches for that
// id. Returns false when updating is switched off, when the name or the document cannot be made,
// or when the search does not find exactly one hit.
bool KRUNAV_can_values_be_indexed() {
    IndexSearchService* service = IndexSearchService::GetInstance();
    if (service->GetUpdateIndexOption() == 0) return false;
    std::string unique;
    if (CFI_create_unique_filename(&unique) != 0) return false;
    XML_document_p document = XML_create_document("utf-8");
    if (!document) return false;
    XML_node_p root = XML_create_document_element(document, "add");
    // This count is shared with KRUNAV_write_info_from_item, so a probe during an adding walk
    // would restart the count of the walk's batch.
    service->SetIndexDataCountInXmlFile(0);
    DocWriter w(XML_append_element(root, "doc"));
    w.Field("id", ForPost(unique));
    w.Field("reservedtextgeneralone", ForPost(unique));
    // POSTed in every update mode: the answer is the same for both.
    Tooling_Search_run_post_command_with_node(root);
    // A query of its own, so the filters and rows of the service's shared query stay as they are.
    // The search result, not the post, decides the answer.
    IndexSearchQuery query;
    const bool kept = query.DoSearch(ZEV::UString("id:" + unique)) == 1;
    // Takes the probe out again, so that it does not turn up in users' searches.
    if (kept) service->DeleteIndexFromPathIds({ZEV::UString(unique)});
    XML_release_document(document);
    return kept;
}

// Passes the values by position. Many neighbouring parameters have the same type, so two swapped
// arguments would still compile; each group of pairs goes in the order string, int, double, while
// DocWriter::Family takes ints first.
void KRUNAV_write_info_from_values(XML_node_p* root, XML_document_p* document, const KRUNAV_index_values_t& v) {
    KRUNAV_write_info_from_parameters(
        root, document, v.path, v.parentPath, v.descriptiveName, v.descriptiveNameDisplay, v.fileName, v.name,
        v.className, v.catalogName, v.toolingLibraryDataType, v.wizardType, v.unit, v.iconName, v.imageFile,
        v.krxFile, v.type, v.itemId, v.itemName, v.itemDesc, v.itemType, v.itemUID, v.itemRevisionId, v.fileType,
        v.classType, v.cid, v.classifiedType, v.classifiedName, v.classifiedPathId, v.library, v.level,
        v.attributeStrings, v.attributeInts, v.attributeDoubles, v.expressionStrings, v.expressionInts,
        v.expressionDoubles, v.classNameStrings, v.classNameInts, v.classNameDoubles, v.classIdStrings,
        v.classIdInts, v.classIdDoubles);
}

// Returns text as valid UTF-8 without the characters XML 1.0 forbids. *replaced is set on a change
// but not cleared otherwise, so one flag can gather the result of many calls; it may be null.
std::string KRUNAV__xml_safe_text(const std::string& text, bool* replaced) {
    const std::string valid = kvhost::utf8::IsValid(text) ? text : kvhost::utf8::Sanitize(text);
    bool changed = valid.size() != text.size() || valid != text;
    std::string out;
    out.reserve(valid.size());
    for (std::size_t i = 0; i < valid.size(); ++i) {
        // Testing single bytes is enough for controls: once the text is valid UTF-8, a byte below
        // 0x20 is a whole character and not part of a longer one.
        const unsigned char c = static_cast<unsigned char>(valid[i]);
        // Controls other than tab, line feed and carriage return, and U+FFFE and U+FFFF.
        const bool control = c < 0x20 && c != '\t' && c != '\n' && c != '\r';
        // U+FFFE is EF BF BE and U+FFFF is EF BF BF; masking the lowest bit of the third byte
        // matches both. U+FFFD, EF BF BD, does not match, so text already replaced passes through
        // unchanged.
        const bool nonCharacter = c == 0xEF && i + 2 < valid.size() && static_cast<unsigned char>(valid[i + 1]) == 0xBF &&
                                  (static_cast<unsigned char>(valid[i + 2]) & 0xFE) == 0xBE;
        if (control || nonCharacter) {
            out += "\xEF\xBF\xBD";
            // Skips the two remaining bytes of the sequence; the loop itself steps over the first.
            if (nonCharacter) i += 2;
            changed = true;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (changed && replaced) *replaced = true;
    return out;
}

namespace {

MemberViewItem* ItemOf(ZEV::OM::Object* object) {
    return ZEV::OM::IsSubClass<MemberViewItem>(object) ? static_cast<MemberViewItem*>(object) : nullptr;
}

ZEV::ToolingUI::KRUNAVNode* NodeOfRow(TL_tree_list* tree, TL_item_s* row) {
    ZEV::OM::Object* node = tree && row ? TL_ask_node_of_item(tree, row) : nullptr;
    return ZEV::OM::IsSubClass<ZEV::ToolingUI::KRUNAVNode>(node) ? static_cast<ZEV::ToolingUI::KRUNAVNode*>(node)
                                                                  : nullptr;
}

}  // namespace

// Decides which id form a delete uses. Folder items count as native, as does everything while the
// manager is not active; otherwise a database object, or a path that decodes to a different,
// non-empty one, marks a server member.
bool KRUNAV__is_server_member(MemberViewItem* item) {
    if (!item || !RTENV_ask_kvmanager_active() || ZEV::OM::IsSubClass<ZEV::ToolingUI::MemberViewFolderItem>(item))
        return false;
    if (item->GetDatabaseObjectPtr()) return true;
    // A native path decodes to itself.
    const ZEV::UString p = item->GetPathId();
    const ZEV::UString decoded = KRU_DX_decode_cli_part_file(p.c_str());
    return !decoded.empty() && decoded != p;
}

// Returns false when nothing was written. It may send the batch and replace *root and *document,
// so a caller must read both again after the call and not keep nodes of the old document.
bool KRUNAV_write_info_from_item(XML_node_p* root, XML_document_p* document, MemberViewItem* item, int ruleType,
                                 bool libraryBelowRoot) {
    if (!item || !root || !*root) return false;
    KRUNAV_index_values_t v;
    if (!KRUNAV_get_index_info_from_member_view_item(item, ruleType, libraryBelowRoot, v)) return false;
    // Must come before the write, because the path becomes part of the document id.
    if (v.fileType == KRUNAV_FILE_TYPE_FASTENER_ASSEMBLY) v.path = v.descriptiveName;
    KRUNAV_write_info_from_values(root, document, v);
    // A folder's document is written but not counted, so folders alone do not fill a batch.
    if (v.fileType == KRUNAV_FILE_TYPE_FOLDER) return true;
    IndexSearchService* service = IndexSearchService::GetInstance();
    service->UpdateIndexDataCountInXmlFile();
    const int count = service->GetIndexDataCountInXmlFile();
    // Options 2 and 1 have limits of their own; with any other option nothing is sent from here
    // and the document keeps growing.
    const int option = service->GetUpdateIndexOption();
    // Past the limit too: a count an earlier build left high still sends.
    if ((option == 2 && count >= KRUNAV_INDEX_POST_BATCH) || (option == 1 && count >= KRUNAV_INDEX_STREAM_BATCH))
        KRUNAV_flush_index_document(root, document);
    return true;
}

// Appends one "id" element under *root, which must belong to a delete request. Nothing is counted
// or sent here, so the ids stay in the caller's document.
void KRUNAV_write_delete_info_from_item(XML_node_p* root, XML_document_p* /*document*/, MemberViewItem* item) {
    if (!item || !root || !*root) return;
    const KRUNAV_index_work_item work(item, true);
    MemberViewItem* w = work.Get();
    std::string p = w->GetPathId().str(), q;
    if (MemberViewItem* parent = ItemOf(w->GetParent())) q = parent->GetPathId().str();
    ZEV::UString library;
    int depth = 0;
    KRUNAV_ask_path_of_object(w, KRUNAV__is_library_below_root(w->GetRuleType()), library, &depth);
    const bool managed = KRUNAV__is_server_member(w);
    const ZEV::UString libRoot = IndexSearchService::GetInstance()->GetRelativePathFromName(library);
    // A native path is made relative to the library; a server member's path stays whole and gets
    // its parent in front. Parent A, path B and library L give "A|B|L" for a server member, while
    // a native item with relative path B gives "B|L".
    if (!managed) p = Tooling_Search_ask_relative_path(libRoot, ZEV::UString(p)).str();
    q = Tooling_Search_ask_relative_path(libRoot, ZEV::UString(q)).str();
    if (managed) p = q + "|" + p;
    // Written as the add writes the document's id, so that it names that document.
    bool replaced = false;
    const std::string id =
        KRUNAV__xml_safe_text(KRUNAV_update_string_for_post(ZEV::UString(p + "|" + library.str())).str(), &replaced);
    if (replaced) ERROR_lprintf("Index search: delete of %s: characters XML cannot carry are written as U+FFFD\n", id.c_str());
    XML_append_text(XML_append_element(*root, "id"), id.c_str());
}

// Sends the document, releases it and puts an empty one in its place, so nodes of the old one are
// invalid afterwards. Meant for adds, as the new root is an "add" element. If no new document can
// be made, *root becomes null and the writers return without doing anything.
void KRUNAV_flush_index_document(XML_node_p* root, XML_document_p* document) {
    if (!root || !document || !*document) return;
    IndexSearchService* service = IndexSearchService::GetInstance();
    IndexSearchService::SendDocument(*document, false, service->GetUpdateIndexOption());
    XML_release_document(*document);
    *document = XML_create_document("utf-8");
    *root = *document ? XML_create_document_element(*document, "add") : nullptr;
    service->SetIndexDataCountInXmlFile(0);
}

// Fills in the members of a folder whose children have not been loaded. It does nothing if *count
// is already above 0 or the tree's application has no navigation rules; on success *children is a
// new array that the caller frees with SM_free.
void KRUNAV__load_folder_members_for_search(MemberViewItem* item, TL_tree_list* tree, ZEV::ToolingUI::KRUNAVNode* node,
                                           int* count, ZEV::OM::Object*** children) {
    using namespace ZEV::ToolingUI;
    if (!item || !node || !count || !children || *count > 0) return;
    ZEV::KVTL_tree_list_application* app = tree ? TL_ask_application(tree) : nullptr;
    KRUNAVNavRules* rules =
        ZEV::OM::IsSubClass<KRUNAVNavBase>(app) ? static_cast<KRUNAVNavBase*>(app)->AskRules() : nullptr;
    if (!rules) return;
    int n = 0;
    ZEV::OM::Object** folders = nullptr;
    // Called for its effect on item: the array it returns is freed at once, and the members are
    // then read back from the item itself.
    rules->AskChildEntities(item, node, 0, &n, &folders);
    SM_free(folders);
    // The caller's earlier array may be allocated even with a count of 0, so it is freed before
    // the pointer is overwritten.
    SM_free(*children);
    *children = nullptr;
    *count = 0;
    item->AskChildren(count, children);
}

namespace {

// State of one walk, shared by all levels of the recursion. KRUNAV_build_info_from_subtree
// initialises it by position, so the order of the fields matters.
struct Walk {
    XML_node_p* root;
    XML_document_p* document;
    TL_tree_list* tree;
    bool isDelete;
    int ruleType;
    bool keepRows = false;
    bool stopped = false;
    std::set<std::string> walked;   // real paths of the folders an adding walk has listed

    // True for a folder that is one of its own ancestors (a link leads back up):
    // walking it would walk them again and again.
    static bool LeadsBack(MemberViewItem* member) {
        if (!ZEV::OM::IsSubClass<ZEV::ToolingUI::MemberViewFolderItem>(member)) return false;
        // Resolving links gives two paths to one folder the same text. A path that cannot be
        // resolved on disk is not treated as a loop and is walked normally.
        std::error_code ec;
        const std::filesystem::path real = std::filesystem::canonical(member->GetPathId().GetLocaleText(), ec);
        if (ec || real.empty()) return false;
        for (const std::string& above : KRUNAV__ask_folder_real_paths(ItemOf(member->GetParent())))
            if (above == real.string()) {
                ERROR_lprintf("Index search: %s is not walked: it leads back to %s\n", member->GetPathId().c_str(),
                              above.c_str());
                return true;
            }
        return false;
    }

    // True for a folder an adding walk has listed before under another path (a link
    // leads to it): its members are in the document already.
    bool WalkedBefore(MemberViewItem* member) {
        if (isDelete || !ZEV::OM::IsSubClass<ZEV::ToolingUI::MemberViewFolderItem>(member)) return false;
        std::error_code ec;
        const std::filesystem::path real = std::filesystem::canonical(member->GetPathId().GetLocaleText(), ec);
        if (ec || real.empty()) return false;
        // The test also records the folder, so a second call for the same one returns true; call
        // it once per visit.
        if (walked.insert(real.string()).second) return false;
        ERROR_lprintf("Index search: %s is not walked again: its folder was walked before\n", member->GetPathId().c_str());
        return true;
    }

    // Handles a row, then the rows below it, then its siblings if asked. It writes the members of
    // a row, not the row's own item: that was written with its parent's members, and for the
    // starting row it is left to the caller.
    void Row(TL_item_s* row, bool siblings) {
        IndexSearchService* service = IndexSearchService::GetInstance();
        while (row) {
            if (ZEV::ToolingUI::KRUNAVAbort::GetInstance()->GetStopResponse() == 1) {
                // An adding walk sends what it has gathered before stopping; a delete walk leaves
                // its ids in the caller's document.
                if (!isDelete && service->GetIndexDataCountInXmlFile() != 0) KRUNAV_flush_index_document(root, document);
                stopped = true;
                return;
            }
            ZEV::ToolingUI::KRUNAVNode* node = NodeOfRow(tree, row);
            MemberViewItem* member = node ? ItemOf(node->AskObject()) : nullptr;
            if (member && KRUNAV__is_library_below_root(ruleType)) member->SetIsRootItem(false);
            if (member && !LeadsBack(member) && !WalkedBefore(member)) {
                // Opening and closing a row once lets the tree create its child rows, which the
                // descent below relies on.
                if (!TL_ask_item_state(tree, row, TL_state_expanded_before)) {
                    TL_expand_item(tree, row, TL_expand);
                    TL_expand_item(tree, row, TL_collapse);
                }
                int count = 0;
                ZEV::OM::Object** children = nullptr;
                member->AskChildren(&count, &children);
                if (count == 0) KRUNAV__load_folder_members_for_search(member, tree, node, &count, &children);
                for (int i = 0; i < count; ++i) {
                    MemberViewItem* child = ItemOf(children[i]);
                    if (!child) continue;
                    if (isDelete) KRUNAV_write_delete_info_from_item(root, document, child);
                    else KRUNAV_write_info_from_item(root, document, child, ruleType, false);
                }
                // Frees the array alone; the items in it are still needed by the rows below.
                SM_free(children);
                // Siblings are followed on the lower levels even if the walk was started for a
                // single row.
                if (TL_item_s* first = TL_ask_first_child(tree, row, false)) Row(first, true);
                // Leaves before any removal, so after a stop the rows on the way back up stay in
                // place.
                if (stopped) return;
            }
            if (!siblings) return;
            // Fetched before the current row is removed, since the row cannot be asked afterwards.
            // The last sibling returns here and so is not removed by this loop.
            TL_item_s* next = TL_ask_next_sibling(tree, row);
            if (!next) return;
            if (!isDelete && !keepRows) {
                // What was written goes: a whole library is never held at once.
                if (member && ZEV::OM::OM_valid_pointer(member)) {
                    // Children go before their parent, and the item before its row. The pointer is
                    // checked first because the item may have been deleted during the descent.
                    member->DeleteAllChildrenItems();
                    ZEV::OM::OM_delete_object(member);
                }
                TL_remove_item(tree, row);
            }
            row = next;
        }
    }
};

}  // namespace

// Adds or deletes the members found from row first downwards. Unless keepRows is set, an adding
// walk consumes the tree: rows and items are deleted once a following sibling is reached, so
// callers must not hold pointers to them. A user's stop is not reported back.
void KRUNAV_build_info_from_subtree(XML_node_p* root, XML_document_p* document, TL_tree_list* tree, TL_item_s* first,
                                    bool isDelete, int ruleType, bool followingSiblings, bool keepRows) {
    if (!root || !*root || !tree || !first) return;
    Walk walk{root, document, tree, isDelete, ruleType, keepRows, false, {}};
    walk.Row(first, followingSiblings);
}
