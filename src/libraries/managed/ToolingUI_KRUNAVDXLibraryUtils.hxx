// What the navigator core uses of the product-data-management libraries.
#pragma once
#include "navigator/krunav_types.hxx"
#include <kvhost/core/om.hxx>

// The drop of a design element (drag type 20): not placed, answers false.
bool KRUNAV_design_element_item_drop(KRUNAV_drag_data_s* record, tag_t target, double* position, tag_t targetPart);
