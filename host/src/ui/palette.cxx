#include <kvhost/ui/palette.hxx>

#include <memory>

namespace {

struct PreviewDialog {
    bool shown = false;
};

struct State {
    std::vector<std::unique_ptr<PAL__window_info_s>> windows;
    std::vector<std::unique_ptr<TNL_thumbnail_list_s>> lists;
    std::vector<std::unique_ptr<PreviewDialog>> previews;
    std::vector<std::string> visibility, previewed;
};
State& S() {
    static State* s = new State;
    return *s;
}

bool IsPreviewDialog(void* dialog) {
    for (const auto& p : S().previews)
        if (p.get() == dialog) return true;
    return false;
}

}  // namespace

void PAL_reset_window(PAL__window_info_s* window) {
    if (window) ++window->resets;
}

void PAL_set_window_filter(PAL__window_info_s* window, PAL_window_filter_fn_t filter) {
    if (window) window->filter = filter;
}

void mtChangeItemVisibility(void* /*dialog*/, int item, bool visible) {
    S().visibility.push_back(std::to_string(item) + (visible ? " shown" : " hidden"));
}

bool NAV_is_preview_dialog_shown(void* dialog) {
    return IsPreviewDialog(dialog) && static_cast<PreviewDialog*>(dialog)->shown;
}

void NAV_preview_part(void* dialog, const char* name, const char* imageFolder) {
    if (IsPreviewDialog(dialog))
        S().previewed.push_back(std::string("part ") + (name ? name : "") + " " + (imageFolder ? imageFolder : ""));
}

void NAV_preview_post_part(void* dialog, const char* file) {
    if (IsPreviewDialog(dialog)) S().previewed.push_back(std::string("file ") + (file ? file : ""));
}

namespace kvhost::palette {

PAL__window_info_s* CreateWindow() {
    S().windows.push_back(std::make_unique<PAL__window_info_s>());
    return S().windows.back().get();
}

TNL_thumbnail_list_s* CreateThumbnailList() {
    S().lists.push_back(std::make_unique<TNL_thumbnail_list_s>());
    return S().lists.back().get();
}

const std::vector<std::string>& ItemVisibilityCalls() { return S().visibility; }

void* CreatePreviewDialog(bool shown) {
    S().previews.push_back(std::make_unique<PreviewDialog>(PreviewDialog{shown}));
    return S().previews.back().get();
}

const std::vector<std::string>& Previews() { return S().previewed; }

void Reset() { S() = State{}; }

}  // namespace kvhost::palette
