#include "memberview/ToolingUI_KRUNAVThumbnailView.hxx"

namespace ZEV::ToolingUI {

void KRUNAVThumbnailView::InitCreate(KRUNAVPalette* /*palette*/, TNL_thumbnail_list_s* /*thumbnailList*/) {}

}  // namespace ZEV::ToolingUI
