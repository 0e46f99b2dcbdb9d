// The host's Replace Component command with a replacement from the reuse library:
// whether a part family template may replace the selected components, and the
// replacement of components by a product template through the template explorer.
// The exported names are the host's, spelling included.
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

#include <vector>

// The design library's answer; false without the library.
bool KRUNAV_check_repalce_family_template(ZEV::UString templateName, std::vector<unsigned> components);
// Opens the template explorer on the first component when the template's units
// are the work part's; tells the user when they differ. Silent when the template
// cannot be loaded, design in context is refused or the component is gone. A
// template this loaded is unloaded again unless the template explorer opened on it.
void KRUNAV_check_repalce_qrv_template(ZEV::UString templateFile, std::vector<unsigned> components);
