/*
 * Keeps a thumbnail list together with the palette that shows it, and answers for the palette only
 * while that object is alive.
 */
#include "memberview/ToolingUI_KRUNAVThumbnailView.hxx"

#include "memberview/ToolingUI_KRUNAVPalette.hxx"

namespace ZEV::ToolingUI {

void KRUNAVThumbnailView::InitCreate(KRUNAVPalette* palette, TNL_thumbnail_list_s* thumbnailList) {
    ZEV::OM::SetReferencedObject(this, m_currentPalAttId, palette);
    SetThumbnailList(thumbnailList);
}

// The old list is neither freed nor cleared here; only the pointer changes.
void KRUNAVThumbnailView::SetThumbnailList(TNL_thumbnail_list_s* list) {
    if (!(ZEV::OM::StatusOf(this) & 4)) ZEV::OM::OM__log(this);
    m_thumbnailList = list;
}

void KRUNAVThumbnailView::SetDisplayedOnce(bool once) {
    if (!(ZEV::OM::StatusOf(this) & 4)) ZEV::OM::OM__log(this);
    m_displayedOnce = once;
}

KRUNAVPalette* KRUNAVThumbnailView::AskPalette() const {
    // The stored reference may outlive the palette, so callers must expect null.
    return m_currentPal && ZEV::OM::OM_valid_pointer(m_currentPal) ? reinterpret_cast<KRUNAVPalette*>(m_currentPal)
                                                                    : nullptr;
}

}  // namespace ZEV::ToolingUI
