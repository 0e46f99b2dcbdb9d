// Small operations the navigator and the library kinds share: application names
// with the tooling applications taken into account, the native-path test, path
// comparison and the rescan-imported-items flag.
#pragma once
#include <kvhost/ustring.hxx>

#include <vector>

// The current application's name; with the base application 40 or 48 the first
// tooling application whose menu-bar toggle is on (12320, 12319, 12330, 12321,
// 12323, 12347 in this order) takes its place. *isTooling (may be null) tells
// whether a tooling application was found.
ZEV::UString KRUNAV_get_current_application_name(bool* isTooling);
// The same, but the last tooling application whose toggle is on wins.
ZEV::UString KRUNAV__ask_current_application_name();
// The current application's name followed by every tooling application whose
// toggle is on (only with the base application 40 or 48).
std::vector<ZEV::UString> KRUNAV__ask_current_application_names();

// True outside managed mode; in managed mode true when the path names an existing
// directory or file.
bool KRUNAV_is_native_path(const ZEV::UString& path);

// Two library paths name the same place: equal ignoring letter case.
bool KRUNAV__is_same_path(const ZEV::UString& a, const ZEV::UString& b);

// Whether imported items are recognised again on a rescan (bit 0x20 of the
// registry's "ReuseLibrarySearchSetting").
bool KRUNAV_IsRescanImportedItem();
void KRUNAV_SetRescanImportedItem(bool rescan);
