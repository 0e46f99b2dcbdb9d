/*
 * Keeps the search server's index in step with the library tree and answers which libraries and
 * types that index holds. One IndexSearchService, made on first demand, reads its settings and
 * library directories when constructed. CheckIfUpdateIndexIsAvaliable then finds the update option
 * that the adds and deletes go by: 1 saves the document and has the server read the file, 2 posts
 * it, 0 turns updates off. An update builds an XML document, passes through SendDocument to one of
 * the free functions at the end, and is counted by TallyUpdate. Ids must be built alike by adds
 * and deletes, or a delete finds nothing.
 */
#include "search/ToolingUI_IndexSearchService.hxx"

#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_types.hxx"
#include "navigator/krunav_utils.hxx"
#include "search/ToolingUI_IndexDocuments.hxx"
#include "search/ToolingUI_IndexSearchPhrases.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/search/client.hxx>
#include <kvhost/ui/treelist.hxx>

#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <sstream>

const char* const KRUNAV_INDEX_SEARCH_REGISTRY_KEY =
    "HKEY_CURRENT_USER\\Software\\Marvisto Solutions\\###\\@@@@\\General\\KRUNAV\\Libraries\\";

namespace ZEV::ToolingUI {

using ZEV::Tooling::SearchResultItemField;

namespace {

IndexSearchService* g_instance = nullptr;
// True until GetUseIndexSearch has asked the server once. It lies outside the class, so a new
// service alone would not probe again; ResetForTests sets it back together with the instance.
bool g_firstProbe = true;

// Top-level entries only, one kind per library type. "Classification Class" is quoted because of
// its blank; unquoted, the second word would be a term of its own.
constexpr const char* kTopLevelQuery = "level:0 AND (type:Folder OR type:\"Classification Class\")";

// Registry value: *flag from it, or dflt written back when missing.
void ReadFlag(const char* name, bool* flag, bool dflt) {
    int v = 0;
    if (REG_ask_int(KRUNAV_INDEX_SEARCH_REGISTRY_KEY, name, &v)) {
        *flag = v != 0;
    } else {
        *flag = dflt;
        REG_store_int(KRUNAV_INDEX_SEARCH_REGISTRY_KEY, name, dflt ? 1 : 0);
    }
}

// Adds and deletes both pass this flag to KRUNAV_ask_path_of_object, so that they get the same
// library name for an item. The name is the last part of the id.
bool LibraryBelowRoot(MemberViewItem* item) { return KRUNAV__is_library_below_root(item->GetRuleType()); }

// A delete entry's text: as the add writes the id it names.
std::string DeleteText(const std::string& text) {
    bool replaced = false;
    std::string out = KRUNAV__xml_safe_text(KRUNAV_update_string_for_post(ZEV::UString(text)).str(), &replaced);
    if (replaced) ERROR_lprintf("Index search: delete of %s: characters XML cannot carry are written as U+FFFD\n", out.c_str());
    return out;
}

// Counts the direct children that are elements. Text between them is passed over, so a document
// parsed back from a file gives the same number as the one built in memory.
int ElementCount(XML_node_p root) {
    int n = 0;
    for (XML_node_p c = XML_ask_first_child(root); c; c = XML_ask_next_sibling(c))
        if (XML_is_element(c)) ++n;
    return n;
}

// A field that is missing or is not a string gives "", so callers need one test for both cases.
std::string StringField(const ZEV::Tooling::SearchResultItem& hit, const char* name) {
    const SearchResultItemField* f = hit.AskFieldByName(ZEV::UString(name));
    return f && f->GetType() == SearchResultItemField::kString ? f->GetStringValue().str() : std::string();
}

}  // namespace

IndexSearchService* IndexSearchService::GetInstance() {
    // Never deleted while the host runs: other libraries may ask it at any time.
    if (!g_instance) g_instance = new IndexSearchService;
    return g_instance;
}

// Asks without creating the service, whereas GetInstance would construct it and read the settings
// and library entries.
bool IndexSearchService::Exists() { return g_instance != nullptr; }

// Pointers handed out by GetInstance are dead after this. The next GetInstance builds a new
// service, and its first GetUseIndexSearch probes the server again.
void IndexSearchService::ResetForTests() {
    delete g_instance;
    g_instance = nullptr;
    g_firstProbe = true;
}

IndexSearchService::IndexSearchService() : m_query(new IndexSearchQuery) {
    ReadSettings();
    ReadNamePathFromEntrySet();
}

IndexSearchService::~IndexSearchService() { delete m_query; }

// The two frequent-term values are handled as a pair. When the show flag is missing, both get
// their defaults (on, 6) and both are written. When the flag is there but the number is not, the
// number becomes 0 and nothing is written back. The other flags go through ReadFlag, one by one.
void IndexSearchService::ReadSettings() {
    const char* key = KRUNAV_INDEX_SEARCH_REGISTRY_KEY;
    int v = 0;
    if (REG_ask_int(key, "ReuseLibraryShowFrequentTerms", &v)) {
        m_showFrequentTerms = v != 0;
        int n = 0;
        m_frequentTermsNumber = REG_ask_int(key, "ReuseLibraryFrequentTermsNumber", &n) ? n : 0;
    } else {
        m_showFrequentTerms = true;
        m_frequentTermsNumber = 6;
        REG_store_int(key, "ReuseLibraryShowFrequentTerms", 1);
        REG_store_int(key, "ReuseLibraryFrequentTermsNumber", 6);
    }
    ReadFlag("ReuseLibraryHierarchyInformation", &m_hierarchyInformation, false);
    ReadFlag("ReuseLibraryMatchUnits", &m_matchUnits, false);
    ReadFlag("ReuseLibrarySearchWithFrequentTerm", &m_searchWithFrequentTerm, true);
    // On, and written as on, so that the next run starts as this one does.
    ReadFlag("ReuseLibraryCreateIndexForAttribute", &m_createIndexForAttribute, true);
    ReadFlag("ReuseLibraryCreateIndexForExpression", &m_createIndexForExpression, false);
}

ZEV::UString IndexSearchService::GetExcludedLibraryName(int n) const {
    return n >= 0 && n < GetExcludedLibraryNameNum() ? m_excludedLibraries[static_cast<std::size_t>(n)] : ZEV::UString();
}

ZEV::UString IndexSearchService::GetExcludedTypeName(int n) const {
    return n >= 0 && n < GetExcludedTypeNameNum() ? m_excludedTypes[static_cast<std::size_t>(n)] : ZEV::UString();
}

// ---- library directories -------------------------------------------------------

void IndexSearchService::ReadNamePathFromEntrySet() {
    m_libraryDirectories.clear();
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection entries;
    try {
        entries.ReadLibraryData(true);
    } catch (const std::exception& e) {
        // What was read before the failure is used.
        ZEV::Error::Severe(e, __FILE__, __LINE__).Report();
    }
    const bool managed = RTENV_ask_kvmanager_active();
    for (int i = 0; i < entries.GetRootNodeEntryCount(); ++i) {
        const ZEV::Tooling::ReuseLibraryRootNodeEntry* entry = entries.GetRootNodeEntry(i);
        // Entries of category 5 are filtered by run environment. A native session leaves out
        // environment 2. A managed session leaves out 2 as well, unless KRU_is_symbol_in_dorvex()
        // holds: then 1 is left out and 2 is kept. Entries of other categories are all taken.
        if (entry->GetCategoryType() == 5) {
            const int env = entry->GetRunEnvironment();
            if (!managed && env == 2) continue;
            if (managed && env == (KRU_is_symbol_in_dorvex() ? 1 : 2)) continue;
        }
        // The order of the entries is kept and a name may occur more than once. Lookup returns the
        // first match, so the order decides which directory a repeated name gives.
        m_libraryDirectories.emplace_back(entry->GetLibraryName(), KRU_expand_library_path(entry->GetLibraryPath()));
    }
}

// Erasing first makes this a replacement: the old entry may be stored under the translated or
// untranslated form of the name, and Lookup would still find it there. The new pair goes to the
// end of the list.
void IndexSearchService::AddRelativeNamePath(const ZEV::UString& name, const ZEV::UString& directory) {
    EraseNamePathFromName(name);
    m_libraryDirectories.emplace_back(name, directory);
}

void IndexSearchService::EraseNamePathFromName(const ZEV::UString& name) {
    // Removes one entry at most and returns at once, since the erase invalidates the iterator the
    // loop runs on. With the three calls below, up to three entries can go.
    auto eraseFirst = [this](const ZEV::UString& n) {
        for (auto it = m_libraryDirectories.begin(); it != m_libraryDirectories.end(); ++it)
            if (it->first == n) {
                m_libraryDirectories.erase(it);
                return;
            }
    };
    eraseFirst(name);
    ZEV::UString translated;
    if (KRU_get_translated_descriptive_name(name, &translated)) eraseFirst(translated);
    const ZEV::UString untranslated = KRU_get_untranslated_descriptive_name(name);
    if (!untranslated.empty()) eraseFirst(untranslated);
}

namespace {

// Tries the name as given, then its translated form, then its untranslated one, and returns ""
// when none fits. A directory that accept turns down does not end the search: with "Bolts" listed
// first with a native and then with a managed path, a call for the managed path passes over the
// first and returns the second.
template <class Accept>
ZEV::UString Lookup(const std::vector<std::pair<ZEV::UString, ZEV::UString>>& pairs, const ZEV::UString& name,
                    Accept accept) {
    // The pointer returned refers into pairs, so it holds only while the list is unchanged; the
    // callers copy the string at once.
    auto find = [&](const ZEV::UString& n) -> const ZEV::UString* {
        for (const auto& [libName, dir] : pairs)
            if (libName == n && accept(dir)) return &dir;
        return nullptr;
    };
    if (const ZEV::UString* d = find(name)) return *d;
    ZEV::UString translated;
    if (KRU_get_translated_descriptive_name(name, &translated))
        if (const ZEV::UString* d = find(translated)) return *d;
    const ZEV::UString untranslated = KRU_get_untranslated_descriptive_name(name);
    if (!untranslated.empty())
        if (const ZEV::UString* d = find(untranslated)) return *d;
    return ZEV::UString();
}

}  // namespace

ZEV::UString IndexSearchService::GetRelativePathFromName(const ZEV::UString& name) const {
    return Lookup(m_libraryDirectories, name, [](const ZEV::UString&) { return true; });
}

ZEV::UString IndexSearchService::GetRelativePathFromName(const ZEV::UString& name, bool managedPath) const {
    return Lookup(m_libraryDirectories, name,
                  [managedPath](const ZEV::UString& dir) { return KRU_index_is_kvmgr_path(dir.c_str()) == managedPath; });
}

// ---- names in the index --------------------------------------------------------

std::vector<ZEV::UString> IndexSearchService::GetLibraryNames(bool refresh) {
    // An empty list counts as not yet read. While the index yields no library, each call therefore
    // queries again, with or without refresh.
    if (!m_libraryNames.empty() && !refresh) return m_libraryNames;
    if (refresh) m_libraryNames.clear();
    if (!GetUseIndexSearch()) return {};

    IndexSearchQuery query;
    query.FetchEveryHit(ZEV::UString(kTopLevelQuery));

    const bool managed = RTENV_ask_kvmanager_active();
    for (const ZEV::Tooling::SearchResultItem& hit : query.GetItemList()) {
        const std::string library = StringField(hit, "in");
        if (library.empty()) continue;
        std::string id = StringField(hit, "id");
        // Keeps the path part of the id, which runs up to the first bar: "Bolts/Metric|Bolts"
        // gives "Bolts/Metric". An id without a bar stays whole, because substr takes npos as "to
        // the end".
        id = id.substr(0, id.find('|'));
        // In managed mode a path without a slash or backslash is accepted as it is. Any other hit
        // has to pass the directory test below.
        if (managed && id.find_first_of("\\/") == std::string::npos) {
            m_libraryNames.emplace_back(library);
            continue;
        }
        const ZEV::UString dir = GetRelativePathFromName(ZEV::UString(library));
        // An indexed library is listed only when this session knows a directory for it and the
        // directory exists (0 means it does). An entry left in the index by a library that is gone
        // is dropped here.
        if (!dir.empty() && CFI_ask_directory_exist(dir.c_str()) == 0) m_libraryNames.emplace_back(library);
    }
    return m_libraryNames;
}

// The list is kept without the query that produced it. A call with another query gets the earlier
// answer unless refresh is set.
std::vector<ZEV::UString> IndexSearchService::GetTypeNames(const char* query, bool refresh) {
    if (!m_typeNames.empty() && !refresh) return m_typeNames;
    if (refresh) m_typeNames.clear();
    std::vector<ZEV::UString> terms;
    Tooling_Search_get_frequent_terms(query, nullptr, 20, "", {ZEV::UString("type")}, terms);
    static const char* const kKnown[] = {"Part",          "Reusable Component", "UDF",
                                         "Reusable Object", "QRV",              "2D Section",
                                         "Beam Section",  "Custom Symbol",      "Standard Part",
                                         "Material",      "Folder",             "Classification Object",
                                         "Classification Class"};
    for (const ZEV::UString& term : terms) {
        ZEV::UString name = term;
        // The comparison ignores case and the table's spelling replaces the term's, so "standard
        // part" comes back as "Standard Part". A term not in the table is kept unchanged.
        for (const char* known : kKnown)
            if (STR_compare_i(term.c_str(), known) == 0) name = ZEV::UString(known);
        m_typeNames.push_back(name);
    }
    return m_typeNames;
}

// Refreshes the list on each call, so a library indexed a moment ago is found. This goes through
// GetUseIndexSearch: if that first probe failed, the list is empty and the answer is false.
bool IndexSearchService::IsLibraryIndexed(ZEV::UString libraryName) {
    const std::vector<ZEV::UString> names = GetLibraryNames(true);
    for (const ZEV::UString& n : names)
        if (n == libraryName) return true;
    ZEV::UString translated;
    if (!KRU_get_translated_descriptive_name(libraryName, &translated)) return false;
    for (const ZEV::UString& n : names)
        if (n == translated) return true;
    return false;
}

// ---- probes --------------------------------------------------------------------

bool IndexSearchService::CheckSolrServer() {
    IndexSearchQuery query;
    return query.CheckSearchQuery();
}

bool IndexSearchService::IsIndexSearchServerRunning() { return CheckSolrServer(); }

// The server is asked once and the answer kept, so a server started later is not noticed here.
// IsIndexSearchServerRunning, in contrast, sends a new request on each call.
bool IndexSearchService::GetUseIndexSearch() {
    if (g_firstProbe) {
        m_useIndexSearch = CheckSolrServer();
        g_firstProbe = false;
    }
    return m_useIndexSearch;
}

bool IndexSearchService::DoesServerSupportValues() { return KRUNAV_can_values_be_indexed(); }

// Finds the update option by trial: it adds a document under a unique name, searches for it, and
// deletes it again. Option 1 is tried first, and 2 only when 1 did not bring the document into the
// index. Without a unique name the option is 0 and values count as not searchable.
void IndexSearchService::CheckIfUpdateIndexIsAvaliable() {
    ++m_updateProbes;
    m_valueBeSearched = false;
    std::string unique;
    if (CFI_create_unique_filename(&unique) != 0) {
        m_updateOption = 0;
        return;
    }
    const ZEV::UString u(unique), none;
    const ZEV::UString idQuery("id:" + unique + "|");
    auto probe = [&](int option) {
        // The stored option is bypassed (useStoredOption is false), since it may be 0 at this
        // point and would stop the add. With no library given, the id ends at the bar: the name X
        // is indexed as "X|", which is what the query asks for.
        AddNewIndex(nullptr, u, none, none, none, none, none, none, none, none, none, none, 0, none, 0, false, option);
        IndexSearchQuery query;
        return query.DoSearch(idQuery) == 1;
    };
    int result = probe(1) ? 1 : probe(2) ? 2 : 0;
    // The delete and the value probe go by the option found.
    m_updateOption = result;
    // The option has to be stored before this call, as the delete returns at once when it is 0.
    // After a failed probe nothing is therefore sent.
    DeleteIndexFromPathIds({ZEV::UString(unique + "|")});
    m_valueBeSearched = DoesServerSupportValues();
    m_updateOption = result;
}

// ---- index updates -------------------------------------------------------------

bool IndexSearchService::AddNewIndexForItemOrNot(MemberViewItem* item) {
    if (!item || m_updateOption == 0) return false;
    ZEV::UString library;
    int depth = 0;
    KRUNAV_ask_path_of_object(item, LibraryBelowRoot(item), library, &depth);
    return IsIndexSearchServerRunning() && IsLibraryIndexed(library);
}

void IndexSearchService::AddNewIndex(MemberViewItem* item, bool withChildren) {
    if (!AddNewIndexForItemOrNot(item) || !KRUNAV__get_current_navigator()) return;
    XML_document_p doc = XML_create_document("utf-8");
    if (!doc) return;
    XML_node_p root = XML_create_document_element(doc, "add");
    const int ruleType = item->GetRuleType();
    const bool belowRoot = LibraryBelowRoot(item);
    // A full batch is sent on the way: doc and root may be new ones afterwards.
    KRUNAV_write_info_from_item(&root, &doc, item, ruleType, belowRoot);
    if (withChildren) {
        int count = 0;
        ZEV::OM::Object** children = nullptr;
        item->AskChildren(&count, &children);
        // Children are written with the rule type and root flag of their parent, not their own.
        // Objects of other classes are skipped. Only the array is released afterwards, not the
        // children in it.
        for (int i = 0; i < count; ++i)
            if (ZEV::OM::IsSubClass<MemberViewItem>(children[i]))
                KRUNAV_write_info_from_item(&root, &doc, static_cast<MemberViewItem*>(children[i]), ruleType, belowRoot);
        SM_free(children);
    }
    // What a last batch took leaves nothing to send.
    if (doc && ElementCount(root) > 0) SendDocument(doc, false, m_updateOption);
    XML_release_document(doc);
}

// Indexes one part from plain values. Unlike the overload for an item, it does not ask whether the
// library is indexed, and item may be null. With useStoredOption false the given option is used
// even when the stored one is 0, which the probe depends on.
void IndexSearchService::AddNewIndex(MemberViewItem* item, ZEV::UString partFile, ZEV::UString folderPath,
                                     ZEV::UString descriptiveName, ZEV::UString krx, ZEV::UString type,
                                     ZEV::UString itemId, ZEV::UString itemName, ZEV::UString itemDesc,
                                     ZEV::UString itemType, ZEV::UString itemUID, ZEV::UString itemRevisionId, int typeI,
                                     ZEV::UString library, int level, bool useStoredOption, int option) {
    if (!IsIndexSearchServerRunning()) return;
    if (useStoredOption && m_updateOption == 0) return;
    XML_document_p doc = XML_create_document("utf-8");
    if (!doc) return;
    XML_node_p root = XML_create_document_element(doc, "add");
    m_indexDataCount = 0;
    const bool managed = RTENV_ask_kvmanager_active();
    const ZEV::UString fileName = managed ? ZEV::UString() : KRU_get_filename_noext(partFile);
    std::string name = descriptiveName.str();
    // Adds the names of the item and of its ancestors to the searchable text, so that a part is
    // also found by its folders. "Bolt" in "Screws" below "Metric" gives "Bolt Screws Metric". The
    // walk ends at the first object that is not a MemberViewItem.
    for (ZEV::OM::Object* o = item; ZEV::OM::IsSubClass<MemberViewItem>(o); o = static_cast<MemberViewItem*>(o)->GetParent())
        name += " " + static_cast<MemberViewItem*>(o)->GetDescriptiveName().str();
    const ZEV::UString indexName = Tooling_Search_replace_string_for_index(ZEV::UString(name));
    const ZEV::UString e;
    // The part's values are read in both modes, as the item writers read them.
    const ZEV::UString part = managed ? KRU_DX_decode_cli_part_file(partFile.c_str()) : partFile;
    KRUNAV_index_string_pairs_t attrS, expS;
    KRUNAV_index_int_pairs_t attrI, expI;
    KRUNAV_index_double_pairs_t attrD, expD;
    ZEV::UString unit;
    if (m_createIndexForAttribute) KRU_read_part_attributes_for_index(part.c_str(), attrS, attrI, attrD);
    if (m_createIndexForExpression) {
        // Starts as neither 0 (metric) nor 1 (inch), so the unit stays "" when the reader does not
        // set it.
        int units = 2;
        KRU_read_part_expressions_for_index(part.c_str(), expS, expI, expD, units);
        unit = units == 0 ? ZEV::UString("metric") : units == 1 ? ZEV::UString("inch") : ZEV::UString();
    }
    const KRUNAV_index_string_pairs_t s;
    const KRUNAV_index_int_pairs_t i;
    const KRUNAV_index_double_pairs_t d;
    // The document gets partFile as it was passed; the decoded path serves only the two value
    // readers above.
    KRUNAV_write_info_from_parameters(&root, &doc, partFile, folderPath, descriptiveName, descriptiveName, fileName,
                                      indexName, e, e, 0, 0, unit, e, e, krx, type, itemId, itemName, itemDesc,
                                      itemType, itemUID, itemRevisionId, typeI, -1, e, e, e, e, library, level, attrS,
                                      attrI, attrD, expS, expI, expD, s, i, d, s, i, d);
    SendDocument(doc, false, useStoredOption ? m_updateOption : option);
    XML_release_document(doc);
}

// Rebuilds the id the item was indexed under. For a classification item it is the path of classes
// and the item's name, for a server member the parent's relative path, a bar and the member's path
// id, for others the relative path; a bar and the library name follow in each case.
void IndexSearchService::DeleteIndexFromMemberViewItem(MemberViewItem* item) {
    if (!item || m_updateOption == 0 || !IsIndexSearchServerRunning()) return;
    ZEV::UString library;
    int depth = 0;
    KRUNAV_ask_path_of_object(item, LibraryBelowRoot(item), library, &depth);
    std::string key;
    if (item->GetRuleType() == KRUNAV_ROOT_NODE_CLASSIFICATION) {
        // The classes from the one below the top down to the direct parent, then the item.
        const std::vector<MemberViewItem*> chain = KRUNAV__ask_item_chain(item);
        // Runs from the entry before the last down to 1. With a chain of four it adds the path ids
        // of entries 2 and 1, each followed by "/", and then the item's name is appended. With one
        // or two entries the start is 0, the loop does not run, and the key is the name alone.
        for (std::size_t i = chain.size() >= 2 ? chain.size() - 2 : 0; i >= 1 && i < chain.size(); --i)
            key += chain[i]->GetPathId().str() + "/";
        key += item->GetDescriptiveName().str();
    } else {
        const ZEV::UString dir = GetRelativePathFromName(library);
        if (KRUNAV__is_server_member(item)) {
            ZEV::OM::Object* parent = item->GetParent();
            const ZEV::UString parentPath =
                ZEV::OM::IsSubClass<MemberViewItem>(parent) ? static_cast<MemberViewItem*>(parent)->GetPathId() : ZEV::UString();
            key = Tooling_Search_ask_relative_path(dir, parentPath).str() + "|" + item->GetPathId().str();
        } else {
            key = Tooling_Search_ask_relative_path(dir, item->GetPathId()).str();
        }
    }
    DeleteIndexFromPathIds({ZEV::UString(key + "|" + library.str())});
}

void IndexSearchService::DeleteIndexFromPathIds(std::vector<ZEV::UString> ids) {
    if (m_updateOption == 0 || !IsIndexSearchServerRunning()) return;
    XML_document_p doc = XML_create_document("utf-8");
    if (!doc) return;
    XML_node_p root = XML_create_document_element(doc, "delete");
    for (const ZEV::UString& id : ids) XML_append_text(XML_append_element(root, "id"), DeleteText(id.str()).c_str());
    SendDocument(doc, true, m_updateOption);
    XML_release_document(doc);
}

// Deletes by search instead of by id. The value is converted before FieldQuery quotes it, so the
// backslashes put in by the quoting are not converted in turn. A null value is taken as "".
void IndexSearchService::DeleteIndexFromQuery(const char* field, const char* value) {
    if (m_updateOption == 0 || !IsIndexSearchServerRunning()) return;
    XML_document_p doc = XML_create_document("utf-8");
    if (!doc) return;
    XML_node_p root = XML_create_document_element(doc, "delete");
    // The value as the add writes it ("in" holds the library name so).
    XML_append_text(XML_append_element(root, "query"),
                    KRUNAV__xml_safe_text(FieldQuery(field, KRUNAV_update_string_for_post(ZEV::UString(value ? value : "")).c_str()),
                                          nullptr)
                        .c_str());
    SendDocument(doc, true, m_updateOption);
    XML_release_document(doc);
}

// First half of a delete in two steps: the ids are collected while the tree item still exists, and
// DeleteIndexFromSavedDocument sends them later. No other delete may come in between with option
// 1, because SendDocument writes its delete document to the same file.
void IndexSearchService::WriteDeleteIndexFromTlItemInformation(void* treeItem) {
    // The document of an earlier delete is never sent in place of this one's.
    const ZEV::UString file = Tooling_Search_ask_solr_temp_xml_file(true);
    std::remove(file.c_str());
    if (!treeItem || m_updateOption == 0 || !IsIndexSearchServerRunning()) return;
    KRUNAVNav* navigator = KRUNAV__get_current_navigator();
    if (!navigator) return;
    XML_document_p doc = XML_create_document("utf-8");
    if (!doc) return;
    XML_node_p root = XML_create_document_element(doc, "delete");
    m_indexDataCount = 0;
    TL_tree_list* tree = navigator->AskTree();
    auto* item = static_cast<TL_item_s*>(treeItem);
    ZEV::OM::Object* node = tree ? TL_ask_node_of_item(tree, item) : nullptr;
    if (ZEV::OM::IsSubClass<KRUNAVNode>(node)) {
        ZEV::OM::Object* object = static_cast<KRUNAVNode*>(node)->AskObject();
        if (ZEV::OM::IsSubClass<MemberViewItem>(object))
            KRUNAV_write_delete_info_from_item(&root, &doc, static_cast<MemberViewItem*>(object));
        // The node's own subtree: the folders after it stay in the index.
        KRUNAV_build_info_from_subtree(&root, &doc, tree, item, true, KRUNAV_ROOT_NODE_FOLDER, false);
    }
    if (XML_save_file(doc, file.c_str(), "UTF-8") != 0)
        ERROR_lprintf("Index search: cannot write the delete document %s\n", file.c_str());
    XML_release_document(doc);
}

// Second half of the delete begun by WriteDeleteIndexFromTlItemInformation. The option is looked
// at now, not when the document was written; with 0 nothing is sent.
void IndexSearchService::DeleteIndexFromSavedDocument() {
    const ZEV::UString file = Tooling_Search_ask_solr_temp_xml_file(true);
    if (m_updateOption == 2) Tooling_Search_run_post_command_with_file(file.c_str());
    else if (m_updateOption == 1) Tooling_Search_run_stream_command(file);
}

// A refusal counts as one, whatever the size of the update, while accepted updates count by
// element. An add of 5 documents raises documents by 5 when taken and refused by 1 when not.
void IndexSearchService::TallyUpdate(XML_node_p root, bool taken) {
    const int n = ElementCount(root);
    const bool isDelete = std::strcmp(XML_ask_name(root), "delete") == 0;
    if (!taken) {
        ++m_tally.refused;
        ERROR_lprintf("Index search: the server refused an update of %d %s; nothing of it %s\n", n,
                      isDelete ? "deletes" : "documents", isDelete ? "is deleted" : "is indexed");
    } else if (isDelete) {
        m_tally.deletes += n;
    } else {
        m_tally.documents += n;
    }
}

// Option 2 posts the root element directly. Any other value saves the document and passes its path
// on, so the server itself must be able to open that file.
bool IndexSearchService::SendDocument(XML_document_p document, bool isDelete, int option) {
    if (!document) return false;
    if (option == 2) return Tooling_Search_run_post_command_with_node(XML_ask_document_element(document));
    const ZEV::UString file = Tooling_Search_ask_solr_temp_xml_file(isDelete);
    if (XML_save_file(document, file.c_str(), "UTF-8") != 0) {
        ERROR_lprintf("Index search: cannot write the update document %s\n", file.c_str());
        return false;
    }
    return Tooling_Search_run_stream_command(file);
}

// For text inside double quotes, where only the quote and the backslash have to be escaped: 5"
// bolt becomes 5\" bolt.
std::string IndexSearchService::EscapeQuoted(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

std::string IndexSearchService::EscapeTerm(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // "|" and "&" are operators ("||", "&&") only where a term would start.
        if ((c && std::strchr("\\+-!():^[]\"{}~*?/ \t", c)) || (i == 0 && (c == '|' || c == '&'))) out += '\\';
        out += c;
    }
    // A term that is an operator word would be taken for the operator.
    if (out == "AND" || out == "OR" || out == "NOT") out.insert(out.begin(), '\\');
    return out;
}

std::string IndexSearchService::FieldQuery(const char* field, const char* value) {
    return std::string(field ? field : "") + ":\"" + EscapeQuoted(value ? value : "") + "\"";
}

}  // namespace ZEV::ToolingUI

using ZEV::ToolingUI::IndexSearchService;

// Posts the node as text and counts the outcome. Without a server address it returns false before
// the count, so such an update does not show up in the tally.
bool Tooling_Search_run_post_command_with_node(XML_node_p node) {
    if (!node) return false;
    std::string text = ZEV::UString::FromLocale(XML_write_node_to_string(node).c_str()).str();
    // Cuts the XML declaration off by dropping everything up to the first closing bracket. This
    // needs the writer to put a declaration first; without one the root's start tag would be lost.
    const std::size_t gt = text.find('>');
    text = gt == std::string::npos ? text : text.substr(gt + 1);
    const std::size_t b = text.find_first_not_of(" \t\r\n"), e = text.find_last_not_of(" \t\r\n");
    text = b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
    ZEV::UString base;
    Tooling_Search_maintain_search_server(0, base, true);
    if (base.empty()) return false;
    if (RDEBUG_ask_flag("KRU_debug") == 1) ERROR_lprintf("Update POST: %s\n", text.c_str());
    // The commit makes the change visible to searches at once. The option probe needs this, as it
    // searches for its document right after sending it.
    const bool taken = Tooling_Search_post_fields(ZEV::UString(base.str() + "/update?commit=true"), ZEV::UString(text));
    IndexSearchService::GetInstance()->TallyUpdate(node, taken);
    return taken;
}

bool Tooling_Search_run_post_command_with_file(const char* path) {
    if (!path || CFI_ask_file_exist(path) != 0) {
        ERROR_lprintf("The file (%s) doesn't exist.\n", path ? path : "");
        return false;
    }
    XML_document_p doc = XML_create_document("utf-8");
    if (!doc) return false;
    bool sent = false;
    if (XML_parse_file(doc, path) != 0) {
        // The parser has logged its complaint.
        ERROR_lprintf("Unable to parse XML file - %s\n", path);
    } else {
        sent = Tooling_Search_run_post_command_with_node(XML_ask_document_element(doc));
    }
    XML_release_document(doc);
    return sent;
}

// Has the server read the update from the file at path, and returns true only when its reply says
// the update was taken. The file must stay in place until the function ends, as it is parsed again
// for the count.
bool Tooling_Search_run_stream_command(const ZEV::UString& path) {
    ZEV::UString base;
    Tooling_Search_maintain_search_server(0, base, true);
    if (base.empty()) return false;
    // The path is encoded: a blank, "&" or "#" in it must not end the parameter.
    const ZEV::UString url(base.str() + "/update/?stream.file=" + Tooling_Search_convert_url_string(path).str() +
                           "&stream.contentType=text/xml;charset=utf-8&commit=true");
    std::string result;
    CFI_merge_filespec(Tooling_Search_ask_temporary_directory_for_index().c_str(), "index_search_result.xml", -1, &result);
    bool taken = Tooling_Search_download_http_file(url, ZEV::UString(result), false, 0, {});
    if (taken) {
        std::ifstream in(result, std::ios::binary);
        std::ostringstream answer;
        answer << in.rdbuf();
        std::string why;
        // A finished download shows only that an answer came; the answer itself may report an
        // error. The reply is therefore read back from the result file and checked, with 200
        // passed as its status.
        if (!kvhost::search::ReadUpdateReply(200, answer.str(), &why)) {
            ERROR_lprintf("Search server: the stream update of %s was not taken: %s\n", path.c_str(), why.c_str());
            taken = false;
        }
    }
    // Counted from the file the server was asked to read.
    if (XML_document_p doc = XML_create_document("utf-8")) {
        // A file that cannot be parsed leaves the tally as it was; the return value still tells
        // how the update went.
        if (XML_parse_file(doc, path.c_str()) == 0)
            IndexSearchService::GetInstance()->TallyUpdate(XML_ask_document_element(doc), taken);
        XML_release_document(doc);
    }
    return taken;
}

