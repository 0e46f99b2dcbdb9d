// The interface of the companion design-side library ("libtessalor_des"), looked
// up by its type name on every use: the library may come and go with the session.
#pragma once
#include <kvhost/core/om.hxx>

struct KRUNAV_drag_data_s;

inline constexpr const char* KRUNAV_DESIGN_LIBRARY = "libtessalor_des";
inline constexpr const char* KRUNAV_DESIGN_UTILS_TYPE = "TESSALORDesignUtils";

// The operations the drops use; they end the library's table, after the
// configuration, editing and fastener operations other callers add before them.
// Each takes the drop inputs and answers whether it placed the member.
class TESSALORDesignUtils {
public:
    virtual ~TESSALORDesignUtils() = default;
    virtual bool FastenerAssemblyDrop(KRUNAV_drag_data_s* record, tag_t target, double* position,
                                      tag_t targetPart) = 0;
    virtual bool ReusableComponentDrop(KRUNAV_drag_data_s* record, tag_t target, double* position,
                                       tag_t targetPart) = 0;
    virtual bool CadenasPartDrop(KRUNAV_drag_data_s* record, tag_t target, double* position, tag_t targetPart) = 0;
};

// Edits the component occurrence as a reusable component through the design
// library. Not built yet: a part-family member is placed without the edit.
void KRUNAV_edit_kru_comp(tag_t occurrence);
