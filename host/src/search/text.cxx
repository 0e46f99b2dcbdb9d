// The search-server client's text rules: field renames, path keys, merging the
// words of a search text and telling bare terms, and relative paths for the index.
#include <kvhost/search/client.hxx>

#include <kvhost/core/session.hxx>

#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

bool Escaped(const std::string& s, std::size_t i) {
    std::size_t backslashes = 0;
    while (i > backslashes && s[i - 1 - backslashes] == '\\') ++backslashes;
    return backslashes % 2 == 1;
}

int UnescapedQuotes(const std::string& s) {
    int n = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == '"' && !Escaped(s, i)) ++n;
    return n;
}

bool TermStart(const std::string& s, std::size_t i) {
    if (i == 0) return true;
    const char c = s[i - 1];
    return c == ' ' || c == '(' || c == '!' || c == '+' || c == '-';
}

}  // namespace

ZEV::UString Tooling_Search_update_string_by_field_name(const ZEV::UString& text, const char* newName,
                                                        const char* oldName) {
    if (!newName || !oldName || !*oldName) return text;
    const std::string from = std::string(oldName) + ":", to = std::string(newName) + ":";
    const std::string& s = text.str();
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (s.compare(i, from.size(), from) == 0 && TermStart(s, i)) {
            out += to;
            i += from.size();
        } else {
            out += s[i++];
        }
    }
    return ZEV::UString(std::move(out));
}

ZEV::UString Tooling_Search_update_key_string(const ZEV::UString& text) { return text; }
ZEV::UString Tooling_Search_update_name_to_hierarchy_name(const ZEV::UString& text) { return text; }
ZEV::UString Tooling_Search_replace_string_for_index(const ZEV::UString& text) { return text; }

ZEV::UString Tooling_Search_remove_separator(const ZEV::UString& path) {
    std::string out;
    for (char c : path.str()) {
        if (c == '/' || c == '\\') out += "||";
        else if (c == ' ') out += '|';
        else out += c;
    }
    return ZEV::UString(std::move(out));
}

void Tooling_Search_merge_vector_for_quotation(std::vector<ZEV::UString>& words) {
    std::vector<ZEV::UString> out;
    bool open = false;
    for (const ZEV::UString& w : words) {
        if (open) out.back() = ZEV::UString(out.back().str() + " " + w.str());
        else out.push_back(w);
        if (UnescapedQuotes(w.str()) % 2 == 1) open = !open;
    }
    words = std::move(out);
}

void Tooling_Search_merge_vector_for_space_in_attr(std::vector<ZEV::UString>& words) {
    std::vector<ZEV::UString> out;
    bool open = false;
    for (const ZEV::UString& w : words) {
        const std::string& s = w.str();
        if (open) {
            out.back() = ZEV::UString(out.back().str() + " " + s);
        } else {
            out.push_back(w);
            const std::size_t colon = s.find(':');
            open = colon != std::string::npos && colon + 1 < s.size() && (s[colon + 1] == '[' || s[colon + 1] == '{');
        }
        if (open && !s.empty() && (s.back() == ']' || s.back() == '}')) open = false;
    }
    words = std::move(out);
}

bool Tooling_Search_is_string_for_all_type(const ZEV::UString& word) {
    std::string s = word.str();
    if (!s.empty() && s[0] == '!') s.erase(0, 1);
    if (s.empty()) return false;
    if (s == "AND" || s == "OR" || s == "NOT" || s == "&&" || s == "||" || s == "TO") return false;
    if (std::strchr("()[]{}+-", s[0])) return false;
    if (s.find('"') != std::string::npos) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == ':' && !Escaped(s, i)) return false;
    return true;
}

namespace {

// 0 attributes, 1 expressions, 2 classification names, 3 classification ids; -1 none.
int GroupOfMarker(const std::string& field) {
    static const char* const kMarkers[] = {"attr", "exp", "aname", "aid"};
    for (int g = 0; g < 4; ++g)
        if (STR_compare_i(field.c_str(), kMarkers[g]) == 0) return g;
    return -1;
}

// The group of a typed field name and the title it carries ("solrAttrInt_count": 0, "count").
int GroupOfTypedField(const std::string& field, std::string* title) {
    static const char* const kFamilies[] = {"solrAttr", "solrExp", "classAttrName", "classAttrId"};
    for (int g = 0; g < 4; ++g) {
        const std::string family = kFamilies[g];
        if (field.size() <= family.size() || STR_compare_i(field.substr(0, family.size()).c_str(), family.c_str()) != 0)
            continue;
        for (const char* type : {"String_", "Int_", "Double_"}) {
            const std::string prefix = family + type;
            if (field.size() > prefix.size() &&
                STR_compare_i(field.substr(0, prefix.size()).c_str(), prefix.c_str()) == 0) {
                *title = field.substr(prefix.size());
                return g;
            }
        }
    }
    return -1;
}

// A value as a title: without its quotes, closing brackets and escapes.
std::string TitleOfValue(std::string v) {
    while (!v.empty() && v.back() == ')') v.pop_back();
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) ++i;
        out += v[i];
    }
    return out;
}

}  // namespace

void Tooling_Search_get_attribute_expression_titles_for_search(const ZEV::UString& defaultField,
                                                               const ZEV::UString& searchString,
                                                               std::vector<ZEV::UString>& attributeTitles,
                                                               std::vector<ZEV::UString>& expressionTitles,
                                                               std::vector<ZEV::UString>& classNameTitles,
                                                               std::vector<ZEV::UString>& classIdTitles) {
    std::array<std::vector<ZEV::UString>*, 4> lists = {&attributeTitles, &expressionTitles, &classNameTitles,
                                                      &classIdTitles};
    for (auto* list : lists) list->clear();
    auto add = [&](int group, const std::string& title) {
        if (title.empty() || title == "*") return;
        std::vector<ZEV::UString>& list = *lists[static_cast<std::size_t>(group)];
        if (std::find(list.begin(), list.end(), ZEV::UString(title)) == list.end()) list.emplace_back(title);
    };
    const bool all = STR_compare_i(defaultField.c_str(), "all") == 0;
    const int defaultGroup = GroupOfMarker(defaultField.str());

    std::vector<ZEV::UString> words;
    const std::string& s = searchString.str();
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t end = s.find(' ', i);
        const std::string w = s.substr(i, end == std::string::npos ? std::string::npos : end - i);
        if (!w.empty()) words.emplace_back(w);
        if (end == std::string::npos) break;
        i = end + 1;
    }
    Tooling_Search_merge_vector_for_quotation(words);
    Tooling_Search_merge_vector_for_space_in_attr(words);
    for (const ZEV::UString& word : words) {
        std::string w = word.str();
        while (!w.empty() && std::strchr("!+-(", w.front())) w.erase(0, 1);
        if (w.empty() || w == "AND" || w == "OR" || w == "NOT" || w == "TO" || w == "&&" || w == "||") continue;
        std::size_t colon = std::string::npos;
        for (std::size_t i = 0; i < w.size(); ++i)
            if (w[i] == ':' && !Escaped(w, i)) {
                colon = i;
                break;
            }
        if (colon == std::string::npos) {
            const std::string title = TitleOfValue(w);
            if (all)
                for (int g = 0; g < 4; ++g) add(g, title);
            else if (defaultGroup >= 0)
                add(defaultGroup, title);
            continue;
        }
        const std::string field = w.substr(0, colon);
        std::string title;
        if (const int g = GroupOfMarker(field); g >= 0) add(g, TitleOfValue(w.substr(colon + 1)));
        else if (const int t = GroupOfTypedField(field, &title); t >= 0) add(t, title);
    }
}

void KRU_replace_ustring(ZEV::UString& text, const char* from, const char* to) {
    if (!from || !*from) return;
    const std::string f = from, t = to ? to : "";
    std::string s = text.str(), out;
    std::size_t pos = 0;
    for (std::size_t hit; (hit = s.find(f, pos)) != std::string::npos; pos = hit + f.size()) out += s.substr(pos, hit - pos) + t;
    out += s.substr(pos);
    text = ZEV::UString(std::move(out));
}

char* KRU_ask_relative_path_to_lib_for_index(const char* directory, const char* path) {
    std::string dir = directory ? directory : "", p = path ? path : "";
    while (dir.size() > 1 && dir.back() == CFI_DIRECTORY_SEPARATOR_CHAR) dir.pop_back();
    if (dir.empty()) return SM_string_copy(p.c_str());
    if (p == dir) return SM_string_copy("");
    if (p.size() > dir.size() && p.compare(0, dir.size(), dir) == 0 && p[dir.size()] == CFI_DIRECTORY_SEPARATOR_CHAR)
        return SM_string_copy(p.c_str() + dir.size() + 1);
    return SM_string_copy(p.c_str());
}

bool KRU_index_is_kvmgr_path(const char* path) { return path && path[0] == '@'; }

bool KRU_get_path_from_relative_path_for_index(const ZEV::UString& directory, const ZEV::UString& relative,
                                               ZEV::UString* path) {
    std::string dir = directory.str();
    const std::string& rel = relative.str();
    if (dir.empty() || rel.empty() || rel.front() == '/' || rel.front() == '\\') return false;
    while (dir.size() > 1 && dir.back() == CFI_DIRECTORY_SEPARATOR_CHAR) dir.pop_back();
    if (path) *path = ZEV::UString(dir + CFI_DIRECTORY_SEPARATOR + rel);
    return true;
}

bool Tooling_search_get_classification_parent_path_id(int classType, const ZEV::UString& id,
                                                      const ZEV::UString& name,
                                                      std::vector<ZEV::UString>* parents) {
    if (parents) parents->clear();
    auto* service = ZEV::DataManagement::Services::ServiceFactory::GetClassificationService();
    if (!service || !parents) return false;
    // A class: the classes above it. An object named by an id that is no class: its
    // class and the classes above that.
    std::shared_ptr<ZEV::Classification::ClassificationClass> cls = service->GetClass(id);
    std::vector<ZEV::UString> chain;
    if (!cls && classType == 3) {
        const ZEV::Classification::ObjectList objects = service->FindObjectsByIdentifier(name);
        if (!objects.empty() && objects.front()) cls = service->GetClass(objects.front()->GetClassId());
        if (cls) chain.push_back(cls->GetId());
    }
    // Up to the top; a loop in the server's classes ends the walk.
    for (int guard = 0; cls && !cls->parent.empty() && guard < 10000; ++guard) {
        cls = service->GetClass(cls->parent);
        if (cls) chain.push_back(cls->GetId());
    }
    if (chain.empty()) return false;
    parents->assign(chain.rbegin(), chain.rend());
    return true;
}
