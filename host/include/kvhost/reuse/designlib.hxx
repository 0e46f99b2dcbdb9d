// The companion design-side library "libtessalor_des" and its interface
// TESSALORDesignUtils, which it publishes by the interface's type name
// (ZEV::System::LibraryCallbackRegistrant). Callers look it up on every use: when
// the library is not loaded nothing is published and the lookup answers null.
//
// The stand-in of the library places reusable objects: the reusable objects
// stored in the library part (kvhost/reuse/reusable.hxx) are made again in the
// target part, their features pasted as the copy buffer pastes them
// (kvhost/model/copybuffer.hxx), under its own undo mark "Insert Reusable Object".
// It keeps the fastener assembly configurations (kvhost/reuse/fastener.hxx):
// hands out their data, adds, edits and deletes configurations in the file, and
// places a configuration's parts as components of the target part, under the undo
// mark "Add Fastener Assembly". It checks family-template replacements. It does not
// place reusable components or CADENAS parts: those drops tell the user and answer
// false.
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace ZEV::Tooling {
class IFastenerConfigurationFileData;
}

struct KRUNAV_drag_data_s;   // the drag record of a library member (the record is the caller's)

// A function handing the design library a menu-bar callback to run as a custom
// action of Edit Reusable Component.
typedef int (*TESSALOR_menubar_cb_t)(int button, void* clientData, void* info);
typedef TESSALOR_menubar_cb_t (*TESSALOR_custom_action_fn_t)();

// The operations of the interface the callers use, in the library's order: the
// configuration, editing and fastener-design operations, the edit-with-special
// flag, the fastener configuration data and commands and the family-template
// check, then placing a reusable object and the three drops that end it. Each
// does nothing (false, 0, -1, null) unless an implementation has it.
class TESSALORDesignUtils {
public:
    virtual ~TESSALORDesignUtils() = default;
    // The menu-bar buttons' operations take the button callback's arguments and
    // answer its result.
    virtual int Configuration(int /*button*/, void* /*clientData*/, void* /*info*/) { return 0; }
    virtual int EditReusableComponent(int /*button*/, void* /*clientData*/, void* /*info*/) { return 0; }
    virtual int FastenerAssembly(int /*button*/, void* /*clientData*/, void* /*info*/) { return 0; }
    virtual void EditReusableComponentByTag(tag_t /*occurrence*/) {}
    virtual void Reserved() {}
    virtual void AddCustomActionCallback(TESSALOR_custom_action_fn_t /*fn*/) {}
    virtual bool AskEditWithSpecial() { return false; }
    virtual void SetEditWithSpecial(bool /*on*/) {}
    // One configuration item of the navigator: the configuration's name and the item.
    struct FastenerItem {
        ZEV::UString name;
        ZEV::OM::Object* item = nullptr;
    };
    // The configurations; null when the library keeps none.
    virtual std::shared_ptr<ZEV::Tooling::IFastenerConfigurationFileData> GetFastenerConfigurationData() {
        return nullptr;
    }
    // New Fastener Configuration below the library's root node; -2 when one was made.
    virtual int NewFastenerConfiguration(ZEV::OM::Object* /*rootNode*/) { return -1; }
    virtual int EditFastenerConfiguration(const ZEV::UString& /*name*/, ZEV::OM::Object* /*item*/) { return -1; }
    // Adds the configuration's parts to the work part; -2 when added.
    virtual int AddFastenerAssembly(const ZEV::UString& /*name*/, ZEV::OM::Object* /*item*/) { return -1; }
    // The command without a menu row of a configuration item; -2 when the configuration changed.
    virtual int FastenerConfigurationCommand(const ZEV::UString& /*name*/, ZEV::OM::Object* /*item*/) { return -1; }
    // -2 when the configurations were deleted.
    virtual int DeleteFastenerConfigurations(std::vector<FastenerItem> /*items*/) { return -1; }
    // Whether the part family template of that name may replace the components.
    virtual bool CheckReplaceFamilyTemplate(const ZEV::UString& /*templateName*/, std::vector<tag_t> /*components*/) {
        return false;
    }
    // Places the reusable objects of the library part partFile into part (through
    // occurrence, 0 for the part itself) at position; interactive: the user may
    // adjust the placement. True when something was placed.
    virtual bool PasteReusableObjectToPart(KRUNAV_drag_data_s* record, tag_t part, tag_t occurrence,
                                           const double position[3], const char* partFile, bool interactive) = 0;
    virtual bool FastenerAssemblyDrop(KRUNAV_drag_data_s* record, tag_t target, double* position,
                                      tag_t targetPart) = 0;
    virtual bool ReusableComponentDrop(KRUNAV_drag_data_s* record, tag_t target, double* position,
                                       tag_t targetPart) = 0;
    virtual bool CadenasPartDrop(KRUNAV_drag_data_s* record, tag_t target, double* position, tag_t targetPart) = 0;
};

namespace kvhost::designlib {

inline constexpr const char* kLibrary = "libtessalor_des";
inline constexpr const char* kInterfaceType = "TESSALORDesignUtils";

// Loads the stand-in library: publishes its interface (the host shell does at start).
void Load();
// Unloads it: the interface is withdrawn.
void Unload();
bool Loaded();

// One call of the placement, with its arguments.
struct Placement {
    tag_t part, occurrence;
    std::array<double, 3> position;
    std::string partFile;
    bool interactive;
    std::vector<std::string> placed;   // names of the new features
};
std::vector<Placement> Placements();
// The operations called, in order: "Configuration BUTTON",
// "EditReusableComponent BUTTON", "FastenerAssembly BUTTON", "EditByTag TAG",
// "AddCustomActionCallback", "SetEditWithSpecial 0|1", and the fastener and
// family-template calls "new", "edit NAME", "add NAME", "command NAME",
// "delete NAME,NAME", "drop NAME", "family NAME N" (N components).
std::vector<std::string> Calls();
void Reset();   // unloads, forgets the calls and clears the edit-with-special flag

}  // namespace kvhost::designlib
