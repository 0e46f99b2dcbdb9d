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

// The operations of the interface the callers use. The library's table holds the
// configuration, editing and fastener operations before them; placing a reusable
// object is its twelfth, and the three drops end it.
class TESSALORDesignUtils {
public:
    virtual ~TESSALORDesignUtils() = default;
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
void Reset();   // unloads and forgets the calls

}  // namespace kvhost::designlib
