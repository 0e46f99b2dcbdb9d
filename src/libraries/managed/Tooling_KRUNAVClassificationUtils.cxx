/*
 * Translates classification attribute values between the text a user sees and the form the
 * classification service takes. Reading goes from an object's property values through number
 * trimming or a key list to shown text; writing splits and trims text, turns dates and list texts
 * into stored form, and has the service make the property values. Most functions fetch the service
 * anew and give an empty or unchanged result without it. State kept between calls is the
 * process-wide menu table here and the value-list cache that the distinct-value search fills.
 */
#include "libraries/managed/Tooling_KRUNAVClassificationUtils.hxx"

#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/pal_kru.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/model/pdmstore.hxx>
#include <kvhost/reuse/krucore.hxx>

#include <cctype>
#include <cstdio>
#include <map>
#include <string>

using ZEV::UString;
using namespace ZEV::Classification;

namespace {
// Application name to its record; made empty on first use and kept for the process.
std::map<std::string, KRUNAV_classification_node_menu_info_s*>& MenuTable() {
    // The map is allocated once and never deleted, so it is still usable while other static
    // objects are being destroyed at exit.
    static auto* table = new std::map<std::string, KRUNAV_classification_node_menu_info_s*>;
    return *table;
}

constexpr const char* kSource = "Tooling_KRUNAVClassificationUtils";
constexpr const char* kTipContext = "ToolTipOfAttribute";

ZEV::DataManagement::Services::IClassificationService* Service() {
    return ZEV::DataManagement::Services::ServiceFactory::GetClassificationService();
}

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower has undefined behavior for negative char
    // values, which bytes above 127 can be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // Text of nothing but blanks has no first character to start from and becomes empty.
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// "007" is 7 and "000.5" is 0.5; a value of zeros keeps one.
std::string WithoutLeadingZeros(const std::string& text) {
    // A zero is skipped unless a point follows it. For "000.5" the loop stops at the third zero
    // and leaves "0.5"; for "000" it runs off the end, and the next line puts one zero back.
    std::size_t n = 0;
    while (n < text.size() && text[n] == '0' && !(n + 1 < text.size() && text[n + 1] == '.')) ++n;
    if (n == text.size() && n > 0) return "0";
    return text.substr(n);
}

std::string LovId(int id) {
    // The longest int, "-2147483648", takes 11 characters and the terminator, so 16 are enough.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", id);
    return buffer;
}

// The current value of the object's attribute: its display string, else its raw one.
std::string CurrentValue(const std::shared_ptr<IClassificationObject>& object, int attributeId) {
    if (!object) return {};
    const std::map<int, PropertyList> values = object->GetPropertyValues();
    auto it = values.find(attributeId);
    // A missing attribute, an empty list and a null first entry all give empty text, which callers
    // take as no current value.
    if (it == values.end() || it->second.empty() || !it->second.front()) return {};
    const IPropertyTitle& v = *it->second.front();
    return v.GetDisplayString().empty() ? v.GetRawString().str() : v.GetDisplayString().str();
}

ZEV::ToolingUI::MemberViewApp* ViewOr(ZEV::ToolingUI::MemberViewApp* view) {
    // A null or no longer valid view is replaced by the current navigator's view, which may itself
    // be missing, so callers test the result.
    if (view && ZEV::OM::OM_valid_pointer(view)) return view;
    return KRUNAV_get_member_view_app(nullptr);
}

}  // namespace

void KRUNAV_register_classification_node_menu(ZEV::UString applicationName, KRUNAV_classification_menu_fn_t menuBuilder,
                                              KRUNAV_classification_command_fn_t commandHandler, bool flag) {
    auto& table = MenuTable();
    // Checking before the allocation means a repeated registration allocates nothing, and record
    // pointers already handed out stay valid and unchanged.
    if (table.count(applicationName.str())) return;
    auto* info = static_cast<KRUNAV_classification_node_menu_info_s*>(SM_alloc(sizeof(KRUNAV_classification_node_menu_info_s)));
    *info = {menuBuilder, commandHandler, flag};
    table.emplace(applicationName.str(), info);
}

const KRUNAV_classification_node_menu_info_s* KRUNAV_ask_classification_node_menu(const ZEV::UString& applicationName) {
    auto& table = MenuTable();
    auto it = table.find(applicationName.str());
    return it == table.end() ? nullptr : it->second;
}

char* KRUNAV_GetICOAttrValueById(const std::shared_ptr<IClassificationObject>& object, int attributeId) {
    if (!object) return nullptr;
    auto* service = Service();
    std::shared_ptr<ClassificationAttribute> definition = service ? service->GetAttribute(attributeId) : nullptr;
    if (!definition) return nullptr;
    const std::map<int, PropertyList> values = object->GetPropertyValues();
    auto group = values.find(definition->GetId());
    if (group == values.end() || group->second.empty() || !group->second.front()) return nullptr;
    const IPropertyTitle& first = *group->second.front();
    std::string text = first.GetDisplayString().empty() ? first.GetRawString().str() : first.GetDisplayString().str();
    // Kinds 2 and 3 are the numbers and 0 is a key list; text of other kinds is returned as
    // stored.
    const int kind = definition->GetFormatKind(1);
    if (kind == 2 || kind == 3) {
        text = WithoutLeadingZeros(text);
    } else if (kind == 0) {
        // The metric detail names the key LOV; a detail of 0 or more stands for the
        // attribute's own list, kept under the negated attribute id.
        int lov = definition->GetFormatDetail(1);
        // For attribute 500, a detail of 12 leads to list -500, while a detail of -73 is used as
        // it is.
        if (lov >= 0) lov = -attributeId;
        std::shared_ptr<KeyLov> list = service->GetKeyLov(UString(LovId(lov)));
        if (!list) return nullptr;
        bool found = false;
        for (const KeyLov::Entry& e : list->GetEntries())
            if (e.key.str() == text) {
                text = e.value.str();
                found = true;
                break;
            }
        // A key that is not in the list gives null, not the bare key, so a caller can't mistake a
        // key for shown text.
        if (!found) return nullptr;
    }
    return SM_string_copy(text.c_str());
}

void KRUNAV_convert_date_string_to_DX(int format, const ZEV::UString& input, ZEV::UString& output) {
    // The input is copied before output is written, so a caller may pass the same string for both,
    // as GetICOPropertiesValues does.
    const std::string in = input.str();
    if (in.empty()) return;
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        // The text is cut at each dash, and the piece after the last dash ends the loop.
        // "5-Jan-2024" gives "5", "Jan" and "2024".
        const auto dash = in.find('-', start);
        parts.push_back(in.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
        if (dash == std::string::npos) break;
        start = dash + 1;
    }
    // The piece lengths reject other layouts: "2024-01-05" fails on its four-character first
    // piece, and a year with a time behind it fails on the last.
    if (parts.size() != 3 || parts[0].size() > 2 || parts[1].size() != 3 || parts[2].size() != 4) return;
    static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};
    int month = 0;
    // Month names are compared in lower case against English abbreviations, so "JAN" and "Jan"
    // both give 1. A month still 0 afterwards means an unknown name, and output stays untouched.
    for (int m = 0; m < 12; ++m)
        if (Lower(parts[1]) == kMonths[m]) month = m + 1;
    if (month == 0) return;
    char mm[8];
    std::snprintf(mm, sizeof mm, month < 10 ? "0%d" : "%d", month);
    // Day and month are padded to two digits, which the formats without separators rely on for a
    // fixed width.
    const std::string dd = parts[0].size() == 1 ? "0" + parts[0] : parts[0];
    const std::string yyyy = parts[2];
    const std::string yy = yyyy.substr(2);
    // For "5-Jan-2024", format 0 gives "20240105", format 3 "050124", format 4 "05.01.2024" and
    // format 11 "01/05/24".
    switch (format) {
        case 0: case 9: output = UString(yyyy + mm + dd); break;
        case 1: case 8: output = UString(yy + mm + dd); break;
        case 2: output = UString(dd + mm + yyyy); break;
        case 3: output = UString(dd + mm + yy); break;
        case 4: case 6: output = UString(dd + "." + mm + "." + yyyy); break;
        case 5: case 7: output = UString(dd + "." + mm + "." + yy); break;
        case 11: case 12: output = UString(std::string(mm) + "/" + dd + "/" + yy); break;
        case 13: output = input; break;
        default: break;   // 10 and unknown formats write nothing
    }
}

int KRUNAV_convert_format_to_type(int format) {
    switch (format) {
        case -1: return 0;
        case 0: return 1;
        case 1: return 2;
        case 2: return 3;
        case 3: return 4;
        default: return 1;
    }
}

int KRUNAV_get_view_option(ZEV::ToolingUI::MemberViewApp* view) {
    // The customer default is read only when no view is found at all, with 8 as its fallback.
    if (ZEV::ToolingUI::MemberViewApp* v = ViewOr(view)) return v->GetClassificationViewOption();
    return KRU_ask_int_default("KRU_Classification_Member_View_Option", 8);
}

int KRUNAV_get_unit_base(ZEV::ToolingUI::MemberViewApp* view) {
    ZEV::ToolingUI::MemberViewApp* v = ViewOr(view);
    return v ? v->GetUnitBase() : 1;
}

namespace ZEV::Tooling {

ZEV::UString KRUNAVClassificationUtils::GenerateAttributeDescription(AttributePtr attribute, int part, int unitBase) {
    if (!attribute) return {};
    auto tip = [](const char* key, const char* text) {
        return ZEV::System::L10N::Localize(kSource, key, text, kTipContext).str();
    };
    std::string out;
    if (part == 0) {
        out += tip("ShortNameTip", "Short Name:    ") + attribute->GetShortName().str() + "\n";
        out += tip("AnnotationTip", "Annotation:    ") + attribute->GetAnnotation().str() + "\n";
        out += tip("DescriptionTip", "Description:   ") + attribute->GetDescription().str() + "\n";
        out += tip("UnitNameTip", "Unit Name:     ") + attribute->GetUnitName(unitBase).str() + "\n";
        out += tip("DefaultValueTip", "Default Value: ") + attribute->GetDefaultValue(unitBase).str() + "\n";
    } else if (part == 1) {
        // The operator hints depend on the kind, and the kind is asked for the given unit base
        // because an attribute can differ between bases.
        switch (attribute->GetFormatKind(unitBase)) {
            case 1:
                out = "Type: String\n" + tip("StringTypeTip", "Valid Operators are &&, |, ~, !~, \"\"");
                break;
            case 2:
                out = "Type: Number (Interger)\n" + tip("IntTypeTip", "Valid Operators are >, =, <, >=, <=, !=, -");
                break;
            case 3:
                out = "Type: Number (Real)\n" + tip("DoubleTypeTip", "Valid Operators are >, =, <, >=, <=, !=, -");
                break;
            case 0: out = "Type: Key LOV\n"; break;
            case 4:
                out = ZEV::System::L10N::Localize(kSource, "TipForDateTypeAttribute", "Type: Date\n",
                                                  "Reuse Library->Member View->Attribute Tip")
                          .str();
                break;
            default: break;
        }
    }
    return UString(out);
}

ZEV::Classification::PropertyList KRUNAVClassificationUtils::GetICOPropertiesValues(
    AttributePtr attribute, ZEV::DataManagement::Services::IClassificationService* service, ZEV::UString value,
    int format, int unitBase, int attributeId, ObjectPtr object) {
    PropertyList out;
    if (!attribute || !service) return out;
    std::vector<std::string> entries;
    const std::string text = value.str();
    // An attribute with several values takes its kind from its own definition and ignores the
    // caller's format; a single-valued one relies on the format passed in.
    if (attribute->GetNumberOfValues() > 1) {
        format = attribute->GetFormatKind(unitBase);
        if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
            const int n = attribute->GetNumberOfValues();
            const std::string inner = text.substr(1, text.size() - 2);
            std::size_t start = 0;
            // The loop yields exactly n entries. With n = 3, "[a, b]" gives "a", "b" and an empty
            // entry; with n = 2, "[a,b,c]" drops "c".
            for (int i = 0; i < n; ++i) {
                if (start > inner.size()) {
                    entries.emplace_back();
                    continue;
                }
                const auto comma = inner.find(',', start);
                const bool last = comma == std::string::npos;
                entries.push_back(Trim(inner.substr(start, last ? std::string::npos : comma - start)));
                // After the last piece, start is set one past the end, so the check at the loop's
                // top fills up with empty entries. A trailing comma leaves start equal to the
                // size, which substr still accepts and turns into an empty entry.
                start = last ? inner.size() + 1 : comma + 1;
            }
        } else {
            entries.push_back(Trim(text));
        }
    } else {
        entries.push_back(Trim(text));
    }
    for (std::string& entry : entries) {
        UString t(entry);
        if (!entry.empty() && format == 4) {
            const int dateFormat = attribute->GetFormatDetail(unitBase);
            // With an object, the conversion writes into a fresh string, so text that is no server
            // date becomes empty. Without one, the text is converted in place and unrecognized
            // text stays as entered.
            if (object) {
                UString converted;
                KRUNAV_convert_date_string_to_DX(dateFormat, t, converted);
                // The converted date has no time, so the tail of the object's current value is
                // carried over. In format 0, "5-Jan-2024" with a current value ending in "143000"
                // becomes "20240105143000". Formats that leave keep at 0 get the date alone.
                int keep = 0;
                if (dateFormat >= 0 && dateFormat <= 3) keep = 6;
                else if (dateFormat == 4 || dateFormat == 5 || dateFormat == 11) keep = 9;
                else if (dateFormat == 13) keep = 5;
                const std::string current = CurrentValue(object, attributeId);
                // A text of another shape gives no date, and no time of one either.
                if (!converted.empty() && keep > 0 && current.size() >= static_cast<std::size_t>(keep) &&
                    current != "No date set.")
                    converted = UString(converted.str() + current.substr(current.size() - static_cast<std::size_t>(keep)));
                t = converted;
            } else {
                KRUNAV_convert_date_string_to_DX(dateFormat, t, t);
            }
        } else if (!entry.empty() && format == 0) {
            GetKeyLovAttributeValue(attribute, unitBase, t);
        }
        // A null property is left out, so the result can be shorter than the list of entries.
        if (auto property = service->MakePropertyValue(attributeId, t, UString())) out.push_back(property);
    }
    return out;
}

void KRUNAVClassificationUtils::GetKeyLovAttributeValue(AttributePtr attribute, int unitBase, ZEV::UString& value) {
    auto* service = Service();
    if (!attribute || !service) return;
    std::shared_ptr<KeyLov> list = service->GetKeyLov(UString(LovId(attribute->GetFormatDetail(unitBase))));
    if (!list) return;
    for (const KeyLov::Entry& e : list->GetEntries()) {
        // Entries without a value and those keyed "#>" or "#<" are never matched, so no text can
        // turn into one of these keys.
        if (e.value.empty() || e.key.str() == "#>" || e.key.str() == "#<") continue;
        // The comparison text is built the way the list shows it. For key "12" and value "Steel",
        // display mode 1 matches "Steel" and other modes match "12 Steel". The first match wins,
        // so when values repeat in mode 1 the earlier key is taken.
        const std::string shown = list->GetDisplayMode() == 1 ? e.value.str() : e.key.str() + " " + e.value.str();
        if (shown == value.str()) {
            value = e.key;
            return;
        }
    }
}

std::vector<std::pair<int, std::vector<ZEV::UString>>> KRUNAVClassificationUtils::FindClassificationAttributesValueList(
    std::vector<ZEV::UString> searchAttributes, ZEV::UString classId, std::vector<int> attributeIds,
    std::vector<int> formats, std::vector<int> details, std::vector<ZEV::UString> cacheKeys, int mode) {
    std::vector<std::pair<int, std::vector<UString>>> out;
    auto* service = Service();
    if (!service || attributeIds.empty()) return out;
    std::vector<ValueQuery> queries;
    // One query is made per id in the order of the ids, because the answers are matched back by
    // position alone.
    for (int id : attributeIds) {
        ValueQuery q;
        q.searchAttributes = searchAttributes;
        q.classId = classId;
        q.attributeId = id;
        // Mode 0 asks for all values; other modes are passed on one lower, so 1 becomes 0 and 2
        // becomes 1. The all flag is what keeps modes 0 and 1 apart.
        q.mode = mode == 0 ? 0 : mode - 1;
        q.all = mode == 0;
        queries.push_back(q);
    }
    const std::vector<std::vector<ValueCount>> answers = service->FindDistinctValues(queries);
    auto* cache = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance();
    // Both bounds are checked, so an answer list shorter than the ids only shortens the result.
    for (std::size_t j = 0; j < answers.size() && j < attributeIds.size(); ++j) {
        std::vector<UString> values;
        for (const ValueCount& v : answers[j]) {
            // Values that occur on no object are dropped.
            if (v.count <= 0) continue;
            // Without its format entries the value is taken as the server wrote it.
            if (j < formats.size() && j < details.size())
                values.push_back(service->FormatValue(v.value, formats[j] - 1, details[j]));
            else
                values.push_back(v.value);
        }
        // Caching must come before the move below, which empties the list. An attribute without
        // values is not cached but still gets its entry in the result.
        if (cache && j < cacheKeys.size() && !values.empty()) cache->AddAttributeValueList(cacheKeys[j], values);
        out.emplace_back(attributeIds[j], std::move(values));
    }
    return out;
}

ZEV::UString KRUNAVClassificationUtils::GetSepratorBetweenItemAndRevision() {
    int count = 0;
    char** values = nullptr;
    UString separator("/");
    if (KVMGR_ask_dx_pref_values(103, &count, &values) == 0 && count > 0 && values && values[0])
        separator = UString(values[0]);
    // The release stands outside the condition, so the array is also given back when its first
    // value is not used.
    KVMGR_free_pdi_string_array(count, values);
    return separator;
}

bool KRUNAVClassificationUtils::IsMenuHiddenInCurrentApp(int commandId) {
    // Other commands are answered at once, without asking for the current application.
    if (commandId != 56360 && commandId != 56361 && commandId != 56362) return false;
    static const char* const kApplications[] = {"APP_KELVARO"};
    const std::string current = APP_ask_current_app_name().str();
    for (const char* app : kApplications)
        if (current == app) return true;
    return false;
}

}  // namespace ZEV::Tooling

std::string KRUNAV__format_host_message(int code, const std::string& argument) {
    std::string text = ERROR_decode(code);
    // Only the first "%s" is replaced, and the argument is not scanned again: "Cannot open %s"
    // with "a%s" gives "Cannot open a%s". A message without the mark is returned as it is and the
    // argument is dropped.
    if (auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, argument);
    return text;
}

void KRUNAV__show_host_message(int code, const std::string& argument, const std::string& ownText) {
    // A non-empty own text wins, and code and argument are then ignored. The string must stay a
    // local here, because the line array points into it while the dialog is shown.
    const std::string text = ownText.empty() ? KRUNAV__format_host_message(code, argument) : ownText;
    const char* lines[] = {text.c_str()};
    UI_information_dialog("Message", 1, lines);
}
