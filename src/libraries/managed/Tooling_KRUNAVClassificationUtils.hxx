// Classification attributes and their values as text and back: an object's value
// by attribute id, attribute tooltips, property values for a copy or move, key
// lists of values, server dates, distinct values for the search dialog, the item
// and revision separator, the view option of the member view, and the rows hidden
// per application. Also the context menus other applications register for
// classification nodes.
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/model/classification.hxx>
#include <kvhost/ui/treelist.hxx>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZEV::ToolingUI {
class MemberViewApp;
}

// Menu rows of a classification node for the object; client data as given by the host.
using KRUNAV_classification_menu_fn_t = TL_menu_entry_s* (*)(ZEV::OM::Object* object, void* clientData);
using KRUNAV_classification_command_fn_t = void (*)(int id, ZEV::OM::Object* object, void* clientData);

// Allocated with the host allocator and kept for the process.
struct KRUNAV_classification_node_menu_info_s {
    KRUNAV_classification_menu_fn_t menuBuilder;
    KRUNAV_classification_command_fn_t commandHandler;
    bool flag;   // true: the rows are appended to the node's own; false: they replace them
};

// The first registration for an application name stays in force; later ones are ignored.
void KRUNAV_register_classification_node_menu(ZEV::UString applicationName, KRUNAV_classification_menu_fn_t menuBuilder,
                                              KRUNAV_classification_command_fn_t commandHandler, bool flag);
// The record registered for the application name, null when none.
const KRUNAV_classification_node_menu_info_s* KRUNAV_ask_classification_node_menu(const ZEV::UString& applicationName);

// The object's value of the attribute as shown: numbers without leading zeros, a
// key LOV's key turned into its value. SM_alloc'd (the caller frees it); null
// without object, definition or value.
char* KRUNAV_GetICOAttrValueById(const std::shared_ptr<ZEV::Classification::IClassificationObject>& object,
                                 int attributeId);
// A server date "D-Mon-YYYY" in the date format of a classification attribute;
// another shape leaves output unchanged.
void KRUNAV_convert_date_string_to_DX(int format, const ZEV::UString& input, ZEV::UString& output);
// -1 → 0, 0 → 1, 1 → 2, 2 → 3, 3 → 4, anything else 1.
int KRUNAV_convert_format_to_type(int format);
// The classification view option (7 the classified object, 8 the classification
// object): the view's, else the current navigator's member view's, else the
// customer default "KRU_Classification_Member_View_Option".
int KRUNAV_get_view_option(ZEV::ToolingUI::MemberViewApp* view);
// The unit base of the member view, read the same way; 1 without one.
int KRUNAV_get_unit_base(ZEV::ToolingUI::MemberViewApp* view);

namespace ZEV::Tooling {

class KRUNAVClassificationUtils {
public:
    using AttributePtr = std::shared_ptr<ZEV::Classification::ClassificationAttribute>;
    using ObjectPtr = std::shared_ptr<ZEV::Classification::IClassificationObject>;

    // Part 0 the names and units, part 1 the type and its operators; other parts empty.
    static ZEV::UString GenerateAttributeDescription(AttributePtr attribute, int part, int unitBase);
    // The property values the text stands for (a list attribute's "[a, b]" one per value).
    static ZEV::Classification::PropertyList GetICOPropertiesValues(
        AttributePtr attribute, ZEV::DataManagement::Services::IClassificationService* service, ZEV::UString value,
        int format, int unitBase, int attributeId, ObjectPtr object);
    // A key-LOV text as shown ("key value", or the value alone in display mode 1)
    // becomes its key; no match leaves it unchanged.
    static void GetKeyLovAttributeValue(AttributePtr attribute, int unitBase, ZEV::UString& value);
    // The distinct values of the attributes of the class, all asked in one call. The
    // int lists and cache keys run parallel to the ids; a missing entry counts as absent.
    static std::vector<std::pair<int, std::vector<ZEV::UString>>> FindClassificationAttributesValueList(
        std::vector<ZEV::UString> searchAttributes, ZEV::UString classId, std::vector<int> attributeIds,
        std::vector<int> formats, std::vector<int> details, std::vector<ZEV::UString> cacheKeys, int mode);
    // The first value of preference 103, else "/".
    static ZEV::UString GetSepratorBetweenItemAndRevision();
    // Cut, Copy and Paste (56360, 56361, 56362) are hidden in "APP_KELVARO".
    static bool IsMenuHiddenInCurrentApp(int commandId);
};

}  // namespace ZEV::Tooling

// The host's text of a message code with its "%s" filled by the argument (kept as
// written, never read as a format).
std::string KRUNAV__format_host_message(int code, const std::string& argument);
// Shows the host message of the code (its own text when one is given) to the user.
void KRUNAV__show_host_message(int code, const std::string& argument, const std::string& ownText = "");
