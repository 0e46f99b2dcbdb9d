// The drag of a member item that other host libraries start through the host UI
// framework, with the handler that passes drops on to their callbacks.
#pragma once
#include <kvhost/ui/uitools.hxx>

namespace ZEV::ToolingUI {

class MemberViewItem;

// Whether a drag of the item may start now. While host application 80 is current
// no drag starts: the item's part is opened and displayed instead. Items found by
// an index search are refused when they are folders, when their part is missing
// (the user is told) or when a standard-part item is no part.
bool KRUNAV_may_start_drag(MemberViewItem* item);

class ReuseDragData : public ZEV::UITools::IDragData {
public:
    // Hands graphics-window and tree-list drops to the callbacks (not owned).
    class DragHandler : public ZEV::UITools::IGraphicsWindowDragHandler, public ZEV::UITools::ITreeListDragHandler {
    public:
        bool OnDragEnter(const ZEV::UITools::GraphicsWindowDragEvent& event) override;
        void OnDragMove(const ZEV::UITools::GraphicsWindowDragEvent& event) override;
        bool OnDragOver(const ZEV::UITools::GraphicsWindowDragEvent& event) override;
        void OnDragLeave() override;
        bool OnDrop(const ZEV::UITools::GraphicsWindowDragEvent& event) override;

        bool IsValidHandler() override;
        void OnTreeDragLeave() override;
        bool CanDropOnNode(const ZEV::UITools::TreeListDragEvent& event) override;
        bool DropOnNode(const ZEV::UITools::TreeListDragEvent& event) override;

        ZEV::UITools::DragHandlers::IDropIntoScene* m_dropIntoScene = nullptr;
        ZEV::UITools::DragHandlers::IDropOnTreeNode* m_dropOnTreeNode = nullptr;
    };

    ReuseDragData();
    ~ReuseDragData() override;
    ReuseDragData(const ReuseDragData&) = delete;
    ReuseDragData& operator=(const ReuseDragData&) = delete;

    // The record of the item's drag start under "ReuseNavigatorDrag" when an item is
    // set, still exists and may be dragged now; otherwise the outputs are untouched.
    void GetDdmData(int* count, char*** formats, int** sizes, void*** data) override;

    void AddMemberViewItem(MemberViewItem* item);
    void AddDropIntoScene(ZEV::UITools::DragHandlers::IDropIntoScene* callback);
    void AddDropOnTreeNode(ZEV::UITools::DragHandlers::IDropOnTreeNode* callback);
    DragHandler* GetDragHandler() const { return m_handler; }

private:
    DragHandler* m_handler;            // owned
    MemberViewItem* m_item = nullptr;  // not owned
};

}  // namespace ZEV::ToolingUI
