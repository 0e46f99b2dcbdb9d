// The library display interface other host libraries (and the tooling standard
// parts) call: show only some libraries for a while, add libraries that are not
// registered, open the tree down to a folder, switch the member view's view type.
//
// Each works on the shown navigator and opens it when none is shown; with none to
// be had it does nothing, and those with an int result answer -1 (they always do).
// The sequence: push (the libraries and the tree state are remembered), show,
// the caller's work, pop (every library shown again, the tree state restored).
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/reuse/rootentries.hxx>

#include <vector>

namespace ZEV::ToolingUI {
class MemberViewItem;
}  // namespace ZEV::ToolingUI

// Sets the undo mark "Switch Reuse Library", then keeps a copy of the libraries in
// effect and records the tree's state. An undo mark that cannot be set is the
// internal error "Cannot set undo mark"; nothing is kept then.
void KRUNAV_PushLibraryEnvironment();
// Narrows the kept copy to the libraries of the category (and of the library data
// type, when it is 0 or more), un-hides them and shows them in the current
// application, then shows only those in the tree. Nothing without a kept copy.
int KRUNAV_ShowLibrary(int category);
int KRUNAV_ShowLibrary(int category, int dataType);
// The same for the libraries of the category whose name (matchBy 0) or path
// (matchBy 1) is one of the keys; another matchBy keeps the copy as it is.
int KRUNAV_ShowLibrary(int category, int matchBy, const std::vector<ZEV::UString>& keys);
// Shows the libraries in effect again in the saved library order and restores the
// recorded tree state.
void KRUNAV_PopLibraryEnvironment();
// Shows root nodes for the libraries (pairs of names and paths; a pair with an
// empty name or path is skipped, one listed already is not added again); the
// libraries in effect are then as they were before the call, so that the user's
// libraries stay (and stay in the root-entry file) whatever was shown meanwhile.
int KRUNAV_AddAndShowLibrary(int category, const std::vector<ZEV::UString>& names,
                             const std::vector<ZEV::UString>& paths);
// Opens the tree to the item (the name and path are not used).
int KRUNAV_ExpandLibrary(ZEV::UString libraryName, ZEV::UString libraryPath,
                         const ZEV::ToolingUI::MemberViewItem* item, int mode);
// Opens the tree of the native library at libraryPath down to the folder of
// filePath (filePath itself when it is a folder) and, for a file, brings it into
// view in the member view (selected with select). Nothing in managed mode, for a
// file outside the library or a folder on the way that does not exist. Paths take
// the host's separator; a trailing separator does not count.
void KRUNAV_ExpandNativeLibrary(ZEV::UString libraryPath, ZEV::UString filePath, bool select, int mode);
// The classification tree opened down to a class. Classification libraries are
// not shown on this host: only its checks run (managed mode, both ids, a service).
void KRUNAV_ExpandClassificationLibrary(ZEV::UString rootClassId, ZEV::UString classId, ZEV::UString objectId,
                                        bool select, int mode);
// The member view's view type, 1 to 5; others are ignored.
void KRUNAV_SetMemberSelectViewType(int viewType);

// The application ids of a library entry: those of the first entry of the name
// (false when it is hidden), else of the first entry of the category (false when
// there is none); negative ids are left out.
bool KRUNAV_ask_root_entry_applications(ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* entries, int category,
                                        ZEV::UString name, std::vector<int>& applicationIds);
// The number of entities; with array, a copy of them in an SM_alloc'd array the
// caller frees with SM_free (null for none).
int KRUNAV_copy_entities_to_array(const std::vector<ZEV::OM::Object*>& entities, ZEV::OM::Object*** array);
