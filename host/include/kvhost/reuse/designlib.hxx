// The companion design-side library "libtessalor_des" and its interface
// TESSALORDesignUtils, which it publishes by the interface's type name
// (ZEV::System::LibraryCallbackRegistrant). Callers look it up on every use: when
// the library is not loaded nothing is published and the lookup answers null.
//
// The stand-in of the library places reusable objects: the reusable objects
// stored in the library part (kvhost/reuse/reusable.hxx) are made again in the
// target part, their features pasted as the copy buffer pastes them
// (kvhost/model/copybuffer.hxx), under its own undo mark "Insert Reusable Object".
// It does not place reusable components, CADENAS parts or fastener assemblies:
// those drops tell the user and answer false.
#pragma once
#include <kvhost/core/om.hxx>

#include <array>
#include <string>
#include <vector>

struct KRUNAV_drag_data_s;   // the drag record of a library member (the record is the caller's)

// A function handing the design library a menu-bar callback to run as a custom
// action of Edit Reusable Component.
typedef int (*TESSALOR_menubar_cb_t)(int button, void* clientData, void* info);
typedef TESSALOR_menubar_cb_t (*TESSALOR_custom_action_fn_t)();

// The operations of the interface the callers use, in the library's order: the
// configuration, editing and fastener operations first; placing a reusable
// object is its twelfth, and the three drops end it. The first eight do nothing
// (false, 0) unless an implementation has them.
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
// The other operations called, in order: "Configuration BUTTON",
// "EditReusableComponent BUTTON", "FastenerAssembly BUTTON", "EditByTag TAG",
// "AddCustomActionCallback", "SetEditWithSpecial 0|1".
std::vector<std::string> Calls();
void Reset();   // unloads, forgets the calls and clears the edit-with-special flag

}  // namespace kvhost::designlib
