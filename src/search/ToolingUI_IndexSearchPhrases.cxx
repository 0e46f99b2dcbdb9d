/*
 * Rewrites search text into the query syntax of the index and builds the filters that limit a
 * query to libraries and types. Typed words are expanded into field clauses, path clauses are
 * converted between two notations, and "in:" clauses gain a unit condition. The filters start from
 * the root rows of the navigator's tree, whose names are translated, compared with the indexed
 * ones and joined with OR. Options and exclusions come from the shared IndexSearchService, so the
 * same text can give another query when they change. Reading the tree can also expand rows in it.
 */
#include "search/ToolingUI_IndexSearchPhrases.hxx"

#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_startup.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/reuse/tooling.hxx>
#include <kvhost/search/client.hxx>
#include <kvhost/ui/treelist.hxx>

#include <algorithm>
#include <cctype>
#include <string>

using ZEV::ToolingUI::IndexSearchService;
using ZEV::ToolingUI::KRUNAVNavBase;
using ZEV::ToolingUI::KRUNAVNode;
using ZEV::ToolingUI::MemberViewItem;

namespace {

// The replacing routine works on a UString, so the text makes a round trip through one and s is
// changed in place.
void Replace(std::string& s, const std::string& from, const std::string& to) {
    ZEV::UString u(s);
    KRU_replace_ustring(u, from.c_str(), to.c_str());
    s = u.str();
}

// Works byte by byte. The cast to unsigned char is needed because tolower is undefined for
// negative char values.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s) {
    // Only spaces and tabs count as blanks. For a text of nothing else both searches give npos, so
    // the test on b must guard the substr.
    const std::size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Tells whether the character at i is escaped by counting the backslashes directly before it. One
// backslash before a quote escapes it; two are an escaped backslash, so the quote after them is a
// real one.
bool Escaped(const std::string& s, std::size_t i) {
    std::size_t n = 0;
    while (i > n && s[i - 1 - n] == '\\') ++n;
    return n % 2 == 1;
}

// A query text's escapes taken out ("\"" gives a quote).
std::string Unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as a character.
        if (s[i] == '\\' && i + 1 < s.size()) ++i;
        out += s[i];
    }
    return out;
}

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on literal + string temporaries.
std::string Quoted(const std::string& name) {
    std::string out(1, '"');
    out += IndexSearchService::EscapeQuoted(name);
    out += '"';
    return out;
}

// A library name after "in:": one term, or quoted where a term cannot hold it.
std::string InValue(const std::string& name) {
    // Operators are compared as whole, case-sensitive names: AND gets quotes, while and or ANDROID
    // stays a term. An empty name is quoted as well, so that something follows "in:".
    static const char* const kOperators[] = {"AND", "OR", "NOT", "TO", "&&", "||"};
    bool quote = name.empty() || name.find_first_of(" ()\t") != std::string::npos;
    for (const char* op : kOperators) quote = quote || name == op;
    return quote ? Quoted(name) : IndexSearchService::EscapeTerm(name);
}

// "in:"a" OR in:"b"" for the names, "" for none.
std::string InClauses(const std::vector<ZEV::UString>& names) {
    std::string out;
    for (const ZEV::UString& n : names) out += (out.empty() ? "in:" : " OR in:") + Quoted(n.str());
    return out;
}

// Falls back to the name itself when there is no translation, so the caller always has a name to
// work with.
ZEV::UString Translated(const ZEV::UString& name) {
    ZEV::UString t;
    return KRU_get_translated_descriptive_name(name, &t) ? t : name;
}

// Goes from the row to its node and on to the object the node holds, testing the class before each
// cast. A null result means that the row does not stand for a member item.
MemberViewItem* ItemOfRow(TL_tree_list* tree, TL_item_s* row) {
    ZEV::OM::Object* node = TL_ask_node_of_item(tree, row);
    if (!ZEV::OM::IsSubClass<KRUNAVNode>(node)) return nullptr;
    ZEV::OM::Object* object = static_cast<KRUNAVNode*>(node)->AskObject();
    return ZEV::OM::IsSubClass<MemberViewItem>(object) ? static_cast<MemberViewItem*>(object) : nullptr;
}

std::string LabelOfRow(TL_tree_list* tree, TL_item_s* row) {
    MemberViewItem* item = ItemOfRow(tree, row);
    return item ? item->GetDescriptiveName().str() : std::string();
}

// A null navigator means the current one. The result can still be null, so callers have to test
// it.
KRUNAVNavBase* NavigatorOr(KRUNAVNavBase* navigator) {
    return navigator ? navigator : static_cast<KRUNAVNavBase*>(KRUNAV__get_current_navigator());
}

std::vector<std::string> Split(const std::string& s, char sep) {
    // Starts with one empty piece, so back() is valid from the first character on. Separators next
    // to each other give empty pieces: a, two spaces and b become "a", "" and "b".
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == sep) out.emplace_back();
        else out.back() += c;
    }
    return out;
}

}  // namespace

ZEV::UString Tooling_Search_update_search_string_for_attribute_expression_search(const ZEV::UString& text,
                                                                                 const ZEV::UString& field) {
    IndexSearchService* service = IndexSearchService::GetInstance();
    std::vector<std::string> fields;
    // The pseudo field "all", in any case, stands for the whole list of fields; any other field is
    // searched alone. Service options decide whether the name is looked up as name or
    // descriptiveName, and whether the reserved text field takes part.
    if (STR_compare_i(field.c_str(), "all") == 0) {
        fields = {service->GetHierarchyInformation() ? "name" : "descriptiveName",
                  "fileName", "itemId", "itemName", "itemDesc", "cid", "cname", "attr", "exp", "aname", "aid"};
        if (service->GetValueBeSearched()) fields.emplace_back("reservedtextgeneralone");
    } else {
        fields = {field.str()};
    }
    std::vector<ZEV::UString> words;
    // The split also cuts at spaces inside quotations, so the two merge calls have to see the word
    // list before any word is expanded.
    for (const std::string& w : Split(text.str(), ' ')) words.emplace_back(w);
    Tooling_Search_merge_vector_for_quotation(words);
    Tooling_Search_merge_vector_for_space_in_attr(words);

    // Joins one clause per field, the last field first: for "all" and the word bolt the list
    // begins "aid:bolt OR aname:bolt", or with "reservedtextgeneralone:bolt" when values are
    // searched too.
    auto orList = [&](const std::string& t) {
        std::string list;
        for (auto f = fields.rbegin(); f != fields.rend(); ++f) list += (list.empty() ? "" : " OR ") + *f + ":" + t;
        return list;
    };
    std::string out;
    bool inQuotation = false;
    for (const ZEV::UString& word : words) {
        std::string w = word.str();
        // A word with exactly one quote opens or closes a quotation; a word holding both quotes
        // changes nothing. The toggle runs before the test below, so the opening word is already
        // left as it stands.
        if (std::count(w.begin(), w.end(), '"') == 1) inQuotation = !inQuotation;
        if (!inQuotation && Tooling_Search_is_string_for_all_type(word))
            w = w[0] == '!' ? std::string("(* !(").append(orList(w.substr(1))).append("))")
                            : std::string("(").append(orList(w)).append(")");
        // Each word brings its own leading space, so a non-empty result starts with one.
        // Tooling_Search_ask_search_criteria relies on this when it looks for "
        // pathWithoutSeparator:" with the space in front.
        if (!w.empty()) out += " " + w;
    }
    return ZEV::UString(out);
}

ZEV::UString Tooling_Search_ask_search_criteria(const ZEV::UString& text, const ZEV::UString& field) {
    std::string s = Tooling_Search_update_search_string_for_attribute_expression_search(text, field).str();
    // The order of these replacements matters. This one opens a quote that the "\*" step closes,
    // and "||" must become a backslash before single bars become spaces. "
    // pathWithoutSeparator:Bolts||*" turns into " relativePath:"Bolts||*", then "
    // relativePath:"Bolts\*" and finally " relativePath:"Bolts\*"" with both quotes.
    Replace(s, " pathWithoutSeparator:", " relativePath:\"");
    Replace(s, "||", "\\");
    Replace(s, "|", " ");
    if (s.find("\\*") != std::string::npos) Replace(s, "\\*", "\\*\"");
    // A text that already names its units does not get a second units clause.
    if (s.find("!units:") == std::string::npos) s = KRUNAV_update_search_word_with_units(ZEV::UString(s)).str();
    return ZEV::UString(s);
}

// Goes the other way from the criteria above: a quoted relativePath clause becomes a
// pathWithoutSeparator term. A phrase without such a clause, in either spelling, comes back
// unchanged.
ZEV::UString Tooling_Search_update_search_phrase_for_favorite(const ZEV::UString& phrase) {
    std::string s = phrase.str();
    if (s.find("relativePath:") != std::string::npos) Replace(s, "relativePath:", "pathWithoutSeparator:");
    else if (s.find("relativepath:") != std::string::npos) Replace(s, "relativepath:", "pathWithoutSeparator:");
    else return phrase;
    const std::string key = "pathWithoutSeparator:";
    const std::size_t at = s.find(key);
    const std::string head = s.substr(0, at + key.size());
    // The extra 1 skips the opening quote, and min keeps substr in range when the phrase ends
    // right after the key.
    std::string tail = s.substr(std::min(s.size(), at + key.size() + 1));
    std::string middle;
    if (std::size_t q = tail.find('"'); q != std::string::npos) {
        // Takes the text up to the closing quote without its last character, the star: from
        // "Bolts\*" the part "Bolts\" goes to the separator removal, and a new star is added after
        // it. The test on q keeps q - 1 from wrapping when the quotes are empty.
        middle = Tooling_Search_remove_separator(ZEV::UString(tail.substr(0, q > 0 ? q - 1 : 0))).str() + "*";
        tail = tail.substr(q + 1);
    }
    return ZEV::UString(head + middle + tail);
}

ZEV::UString Tooling_Search_update_string_for_search_string(const ZEV::UString& text) {
    const std::string& s = text.str();
    const std::string key = "relativePath:";
    const std::size_t at = s.find(key);
    if (at == std::string::npos) {
        // Without a path the whole text is lowercased and the field names get their mixed case
        // back: "ItemName:BOLT" becomes "itemname:bolt" and then "itemName:bolt". The colon in
        // each key keeps the same word inside a value from being changed.
        std::string out = Lower(s);
        static const char* const kFields[][2] = {
            {"itemname:", "itemName:"},
            {"itemid:", "itemId:"},
            {"itemdesc:", "itemDesc:"},
            {"descriptivename:", "descriptiveName:"},
            {"filename:", "fileName:"},
            {"classname:", "className:"},
            {"catalogname:", "catalogName:"},
            {"wizardtype:", "wizardType:"},
            {"imagefile:", "imageFile:"},
            {"itemuid:", "itemUID:"},
            {"itemrevisionid:", "itemRevisionId:"},
            {"descriptivenamedisplay:", "descriptiveNameDisplay:"},
            {"classtype:", "classType:"},
            {"iconname:", "iconName:"},
            {"classifiedtype:", "classifiedType:"},
            {"classifiedname:", "classifiedName:"},
            {"classifiedpathid:", "classifiedPathId:"},
        };
        for (const auto& f : kFields) Replace(out, f[0], f[1]);
        return ZEV::UString(out);
    }
    // With a path the text is cut in three, because only the parts around the path may be
    // lowercased. The opening quote is skipped here and written again below, while path keeps its
    // closing quote.
    const std::string head = s.substr(0, at);
    std::string tail = s.substr(std::min(s.size(), at + key.size() + 1));
    std::string path;
    if (std::size_t q = tail.find('"'); q != std::string::npos) {
        path = tail.substr(0, q + 1);
        tail = tail.substr(q + 1);
    }
    std::string out = Lower(head) + key + "\"" + path + Lower(tail);
    // Lowercasing the tail also hits typed field names and the range operator, so "solrattrint:[1
    // to 5]" is turned back into "solrAttrInt:[1 TO 5]".
    static const char* const kTyped[][2] = {
        {"solrattrstring", "solrAttrString"}, {"solrattrint", "solrAttrInt"}, {"solrattrdouble", "solrAttrDouble"},
        {"solrexpstring", "solrExpString"},   {"solrexpint", "solrExpInt"},   {"solrexpdouble", "solrExpDouble"},
        {" to ", " TO "}};
    for (const auto& f : kTyped) Replace(out, f[0], f[1]);
    return ZEV::UString(out);
}

ZEV::UString KRUNAV_update_search_word_with_units(const ZEV::UString& word) {
    // The word stays as it is when unit matching is off or there is no work part, so NULL_TAG is
    // not passed on to PART_ask_units. The added clause has a space on both sides to keep it apart
    // from its neighbours.
    if (!IndexSearchService::GetInstance()->GetMatchUnits()) return word;
    const tag_t part = CONTEXT_ask_work_part();
    if (part == NULL_TAG) return word;
    return ZEV::UString(word.str() + (PART_ask_units(part) == 1 ? " !units:metric " : " !units:inch "));
}

ZEV::UString KRUNAV_update_string_for_post(const ZEV::UString& text) {
    // Only update option 2 changes the text. Each & becomes one space, so A&B is sent as "A B".
    if (IndexSearchService::GetInstance()->GetUpdateIndexOption() != 2) return text;
    std::string s = text.str();
    std::replace(s.begin(), s.end(), '&', ' ');
    return ZEV::UString(s);
}

ZEV::UString Tooling_Search_update_search_phrase_for_tooling(const char* phrase) {
    if (!phrase) return ZEV::UString();
    std::vector<ZEV::UString> names;
    std::vector<int> units;
    KRUNAV_get_displayed_tooling_library_information(names, units);
    // With no tooling library displayed there is no unit to add, and the phrase passes through
    // untouched.
    if (names.empty()) return ZEV::UString(phrase);
    return Tooling_Search_add_unit_filter_to_phrase(ZEV::UString(phrase), names, units);
}

// Handles the first "in:" clause and calls itself on the text after it; each call gets a shorter
// text, and one without "in:" ends the recursion. With Dies as an inch library, "(in:"Bolts" OR
// in:"Dies")" becomes "(in:"Bolts" OR (in:"Dies" AND unit:inch))". A name not in names gets no
// unit.
ZEV::UString Tooling_Search_add_unit_filter_to_phrase(const ZEV::UString& phrase, const std::vector<ZEV::UString>& names,
                                                      const std::vector<int>& units) {
    const std::string& s = phrase.str();
    const std::size_t at = s.find("in:");
    if (at == std::string::npos) return phrase;
    const std::string head = s.substr(0, at), rest = s.substr(at);
    // Nothing after "in:": nothing to filter, and the text before it stays.
    if (rest.size() <= 3) return phrase;
    const bool quoted = rest[3] == '"';
    const char delimiter = quoted ? '"' : ' ';
    std::size_t end = std::string::npos;
    // Starts at 4, just after the opening quote at index 3, which would otherwise be taken for the
    // closing one. Escaped delimiters are part of the name and are passed over.
    for (std::size_t i = 4; i < rest.size() && end == std::string::npos; ++i)
        if (rest[i] == delimiter && !Escaped(rest, i)) end = i;
    // Without a delimiter the clause runs to the end of the text.
    const bool closed = end != std::string::npos;
    if (!closed) end = rest.size();
    // names and units are parallel lists: 0 means metric, anything else inch. An index past the
    // end of units counts as metric.
    auto unitOf = [&](std::size_t i) { return i < units.size() && units[i] != 0 ? "inch" : "metric"; };
    std::string clause, next;
    if (quoted) {
        clause = Trim(rest.substr(0, end));
        next = closed ? rest.substr(end + 1) : std::string();
        if (clause.size() > 4) {
            // Index 4 skips the "in:" and the opening quote; the closing quote was already left
            // out of clause. The name is compared without its escapes but written back with them.
            const std::string name = clause.substr(4);
            const std::string plain = Unescape(name);
            clause = "in:\"" + name + "\"";
            for (std::size_t i = 0; i < names.size(); ++i)
                if (names[i].str() == plain) {
                    clause = "(in:\"" + name + "\" AND unit:" + unitOf(i) + ")";
                    break;
                }
        } else {
            // An empty quoted name is copied as it stands, with its closing quote if there is one.
            clause = rest.substr(0, closed ? end + 1 : end);
        }
    } else {
        clause = Trim(rest.substr(0, end));
        // The remainder begins with the delimiting space itself, so the gap to the next clause is
        // kept.
        next = rest.substr(end);
        if (clause.size() > 3) {
            const std::string name = clause.substr(3);
            const std::string plain = Unescape(name);
            clause = plain.find(' ') != std::string::npos ? "in:" + Quoted(plain) : "in:" + name;
            for (std::size_t i = 0; i < names.size(); ++i)
                if (STR_compare_i(names[i].c_str(), plain.c_str()) == 0) {
                    clause = "(in:" + Quoted(plain) + " AND unit:" + unitOf(i) + ")";
                    break;
                }
        }
    }
    return ZEV::UString(head + clause + Tooling_Search_add_unit_filter_to_phrase(ZEV::UString(next), names, units).str());
}

// Appends to names without clearing it, one entry per library in tree order. Rows without an item
// or with an empty name are left out.
void KRUNAV_get_displayed_library_name(KRUNAVNavBase* navigator, std::vector<ZEV::UString>& names) {
    navigator = NavigatorOr(navigator);
    if (!navigator) return;
    TL_tree_list* tree = navigator->AskTree();
    if (!tree) return;
    for (TL_item_s* row = TL_ask_first_root_item(tree); row; row = TL_ask_next_sibling(tree, row)) {
        MemberViewItem* item = ItemOfRow(tree, row);
        const std::string label = item ? item->GetDescriptiveName().str() : std::string();
        const int rule = item ? item->GetRuleType() : -1;
        if (rule == 3 || rule == 5 || rule == 16) {
            // These roots hold their libraries as children: have the tree make them.
            if (!TL_ask_first_child(tree, row, false) && !(TL_ask_item_state(tree, row, TL_state_expanded_before) &
                                                           TL_state_expanded_before)) {
                // Expanding and then collapsing leaves the row closed as before. This is tried
                // only for a row that has no child and was not expanded earlier, so a root that is
                // really empty is not opened on each call.
                TL_expand_item(tree, row, TL_expand);
                TL_expand_item(tree, row, TL_collapse);
            }
            for (TL_item_s* child = TL_ask_first_child(tree, row, false); child; child = TL_ask_next_sibling(tree, child)) {
                const std::string childLabel = LabelOfRow(tree, child);
                if (!childLabel.empty()) names.push_back(Translated(ZEV::UString(childLabel)));
            }
        } else if (!label.empty()) {
            names.push_back(Translated(ZEV::UString(label)));
        }
    }
}

bool KRUNAV_is_library_displayed(const ZEV::UString& name) {
    std::vector<ZEV::UString> names;
    KRUNAV_get_displayed_library_name(nullptr, names);
    if (std::find(names.begin(), names.end(), name) != names.end()) return true;
    // The displayed names are translated ones, so a name that is not found directly is looked up
    // once more in its translation.
    ZEV::UString translated;
    return KRU_get_translated_descriptive_name(name, &translated) &&
           std::find(names.begin(), names.end(), translated) != names.end();
}

void KRUNAV_get_current_indexed_info(KRUNAVNavBase* navigator, std::vector<ZEV::UString>& libraries,
                                     std::vector<ZEV::UString>& types) {
    IndexSearchService* service = IndexSearchService::GetInstance();
    std::vector<ZEV::UString> displayed;
    KRUNAV_get_displayed_library_name(navigator, displayed);
    // The service is asked for its libraries only when some are displayed. The result keeps the
    // order of the tree, not that of the index.
    const std::vector<ZEV::UString> indexed = displayed.empty() ? std::vector<ZEV::UString>() : service->GetLibraryNames(true);
    for (const ZEV::UString& name : displayed)
        if (std::find(indexed.begin(), indexed.end(), name) != indexed.end()) libraries.push_back(name);
    const std::string query = InClauses(libraries);
    // types is replaced, while libraries is appended to. The types are asked for the libraries
    // found, or with a null query when there are none.
    types = service->GetTypeNames(libraries.empty() ? nullptr : query.c_str(), true);
}

ZEV::UString KRUNAV_get_display_library_filter_for_index_search() {
    std::vector<ZEV::UString> names;
    KRUNAV_get_displayed_library_name(nullptr, names);
    const std::string filter = names.empty() ? std::string() : std::string("(").append(InClauses(names)).append(")");
    // With no library displayed the filter is empty, not "()", and passes through unchanged.
    return Tooling_Search_update_search_phrase_for_tooling(filter.c_str());
}

void KRUNAV_get_displayed_tooling_library_information(std::vector<ZEV::UString>& names, std::vector<int>& units) {
    KRUNAVNavBase* navigator = NavigatorOr(nullptr);
    if (!navigator) return;
    TL_tree_list* tree = navigator->AskTree();
    if (!tree) return;
    for (TL_item_s* row = TL_ask_first_root_item(tree); row; row = TL_ask_next_sibling(tree, row)) {
        KVTL_prevent_redraw(tree);
        MemberViewItem* item = ItemOfRow(tree, row);
        if (!ZEV::OM::IsSubClass<ZEV::ToolingUI::FormavexStandardMemberViewItem>(item)) continue;
        auto* tooling = static_cast<ZEV::ToolingUI::FormavexStandardMemberViewItem*>(item);
        const ZEV::Tooling::StandardPartClientData* library = ZEV::Tooling::ToolingDataBaseCollection::GetLibrary(
            tooling->GetWizardType(), tooling->GetLibraryDataType(), tooling->GetDescriptiveName(), tooling->GetPathId());
        // A row whose library is not found adds neither a name nor a unit, which keeps the two
        // lists the same length.
        if (!library) continue;
        names.push_back(Translated(tooling->GetDescriptiveName()));
        // Reduced to 0 or 1, the values that the unit filter reads as metric and inch. The name is
        // translated so that it equals the one the displayed-library list puts into the "in:"
        // clauses.
        units.push_back(library->unit == 0 ? 0 : 1);
    }
}

void KRUNAV_get_current_index_filter(KRUNAVNavBase* navigator, const std::vector<ZEV::UString>& libraries,
                                     const std::vector<ZEV::UString>& folders, bool libraryFilter, bool typeFilter,
                                     char** filter) {
    if (!filter) return;
    IndexSearchService* service = IndexSearchService::GetInstance();
    std::vector<ZEV::UString> L, T, F;
    KRUNAV_get_current_indexed_info(navigator, L, T);
    auto removeFirst = [](std::vector<ZEV::UString>& list, const ZEV::UString& name) {
        if (auto it = std::find(list.begin(), list.end(), name); it != list.end()) list.erase(it);
    };
    // The excluded libraries count only when the caller names none. Named libraries are all kept
    // as soon as one of them is indexed; if none is, the list becomes empty and folders is
    // ignored.
    if (libraries.empty()) {
        for (int i = 0; i < service->GetExcludedLibraryNameNum(); ++i) removeFirst(L, service->GetExcludedLibraryName(i));
    } else {
        const bool anyIndexed = std::any_of(libraries.begin(), libraries.end(), [&](const ZEV::UString& n) {
            return std::find(L.begin(), L.end(), n) != L.end();
        });
        L = anyIndexed ? libraries : std::vector<ZEV::UString>();
        if (anyIndexed) F = folders;
    }
    for (int i = 0; i < service->GetExcludedTypeNameNum(); ++i) removeFirst(T, service->GetExcludedTypeName(i));

    // The caller owns the string in *filter, which must come in as null or as something SM_free
    // can release. The new copy is made before the old string is freed.
    auto replace = [filter](const std::string& text) {
        char* old = *filter;
        *filter = SM_string_copy(text.c_str());
        SM_free(old);
    };
    // A filter that is on with nothing left to match matches nothing (not everything).
    if ((libraryFilter && L.empty()) || (typeFilter && T.empty())) {
        replace("(in: emptyListNoDuplicated)");
        return;
    }
    // The library clause replaces whatever *filter held; the type clause and the path clause below
    // are added behind the text that is there by then.
    if (libraryFilter) {
        std::string clause;
        for (const ZEV::UString& n : L) clause += (clause.empty() ? "(in:" : " OR in:") + InValue(n.str());
        replace(clause + ")");
    }
    if (typeFilter) {
        std::string clause;
        for (const ZEV::UString& t : T) clause += (clause.empty() ? "(type:" : " OR type:") + Quoted(t.str());
        clause += ")";
        // With the library filter off, a filter passed in by the caller is kept and the type
        // clause follows it after a space.
        replace(*filter ? std::string(*filter) + " " + clause : clause);
    }
    // Only the first folder is used, resolved against the first library. L cannot be empty here,
    // because the library filter with an empty list has already returned.
    if (!F.empty() && libraryFilter && !F.front().empty()) {
        const ZEV::UString dir = service->GetRelativePathFromName(L.front(), KRU_index_is_kvmgr_path(F.front().c_str()));
        std::string key = Tooling_Search_ask_relative_path(dir, F.front()).str();
        if (!key.empty()) key = Tooling_Search_remove_separator(ZEV::UString(key)).str();
        const std::string current = *filter ? *filter : "";
        // The star is added after escaping, so it stays a wildcard and entries below the folder
        // match as well.
        replace(current + " pathWithoutSeparator:" + IndexSearchService::EscapeTerm(key) + "*");
    }
}

ZEV::UString Tooling_Search_ask_relative_path(const ZEV::UString& directory, const ZEV::UString& path) {
    char* text = KRU_ask_relative_path_to_lib_for_index(directory.c_str(), path.c_str());
    // The text is copied before it is released here, and a null result becomes an empty path.
    ZEV::UString out(text ? text : "");
    SM_free(text);
    return out;
}
