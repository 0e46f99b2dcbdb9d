// The resource-bar palette of the host: its windows (a thumbnail list of members
// with a window filter), the member-select dialog's item visibility, the
// navigator's part preview.
//
// Headless: windows and thumbnail lists are records that keep what they were
// told; tests look at them through kvhost::palette.
#pragma once
#include <kvhost/core/hosttypes.hxx>

#include <string>
#include <vector>

// The window filter: asked for each request the window gets; false refuses it.
using PAL_window_filter_fn_t = bool (*)(void* request);

struct PAL__window_info_s {
    int resets = 0;
    PAL_window_filter_fn_t filter = nullptr;
};
struct TNL_thumbnail_list_s {
    std::vector<std::string> items;   // the titles shown, in order
};

// Empties the window.
void PAL_reset_window(PAL__window_info_s* window);
void PAL_set_window_filter(PAL__window_info_s* window, PAL_window_filter_fn_t filter);

// Shows or hides an item of a host dialog (null dialog: nothing but the record).
void mtChangeItemVisibility(void* dialog, int item, bool visible);

// The navigator's preview dialog (an opaque handle of the host): whether it is
// shown, and a part (its name and the image folder) or any other file previewed in it.
bool NAV_is_preview_dialog_shown(void* dialog);
void NAV_preview_part(void* dialog, const char* name, const char* imageFolder);
void NAV_preview_post_part(void* dialog, const char* file);

namespace kvhost::palette {
// A new palette window and thumbnail list; they live until Reset.
PAL__window_info_s* CreateWindow();
TNL_thumbnail_list_s* CreateThumbnailList();
// Every mtChangeItemVisibility call: "ITEM shown" or "ITEM hidden".
const std::vector<std::string>& ItemVisibilityCalls();
// A preview dialog handle and whether it is shown; the previews asked: "part NAME
// FOLDER" or "file FILE".
void* CreatePreviewDialog(bool shown);
const std::vector<std::string>& Previews();
void Reset();
}  // namespace kvhost::palette
