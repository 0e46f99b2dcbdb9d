// The palette's thumbnail view over a host thumbnail list.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include <kvhost/core/hosttypes.hxx>
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

// Ties a host thumbnail list to its palette and remembers whether the view has been displayed;
// InitCreate must run before the list or palette is asked for.
class KRUNAVThumbnailView : public ZEV::OM::MethodicObject {
#include "ToolingUI_KRUNAV/KRUNAVThumbnailView.om.inc"
public:
    virtual void SetThumbnailList(TNL_thumbnail_list_s* list);
    // Hands out the stored pointer itself, so the caller must not free it.
    virtual TNL_thumbnail_list_s* GetThumbnailList() { return m_thumbnailList; }
    bool IsDisplayedOnce() const { return m_displayedOnce; }
    void SetDisplayedOnce(bool once);
    KRUNAVPalette* AskPalette() const;

    void InitCreate(KRUNAVPalette* palette, TNL_thumbnail_list_s* thumbnailList);
};
#include "ToolingUI_KRUNAV/KRUNAVThumbnailView.om.factory.inc"

}  // namespace ZEV::ToolingUI
