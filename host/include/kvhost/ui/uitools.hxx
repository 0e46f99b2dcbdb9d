// Host UI tools: saved tree-list states, alone and kept per part; the UI
// framework's drag interfaces through which other libraries start and take drags.
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/ui/treelist.hxx>

#include <string>
#include <utility>
#include <vector>

namespace ZEV::UITools {

// The saved state of a tree list: which items were expanded, each by the texts of
// column 0 from its top-level item down. It has a destroy cascade of its own,
// which subclass cascades run next.
class TreeListState : public OM::TaggedObject {
public:
    static int ThisClassId;
    // Records the expanded items of the tree (undo-logged); a null tree records none.
    virtual void RecordTreeState(TL_tree_list* tree);
    // Expands the recorded items that the tree still has, parents first; true
    // when every one was found.
    virtual bool ApplyTreeState(TL_tree_list* tree) const;
    const std::vector<std::vector<std::string>>& ExpandedPaths() const { return m_expanded; }
    // What identifies the item among its siblings: the text of its column 0.
    virtual std::string GetIdentifierForChildItem(TL_tree_list* tree, TL_item_s* item) const;

    void cascade_destroy() override;
    void* om_save_state() const override;
    void om_restore_state(const void* state) override;
    void om_free_state(void* state) const override;
    void om_describe(std::string& out) const override;

private:
    std::vector<std::vector<std::string>> m_expanded;
};

// Saved tree-list states, one per part. The store owns them: a state stored for
// a part replaces (and deletes) the one it had, and all go with the store.
class PerPartTreeListState : public OM::TaggedObject {
public:
    static int ThisClassId;
    // A null state forgets the part's state.
    void StoreStateForPart(tag_t part, TreeListState* state);
    // Null when the part has none (or it was deleted).
    TreeListState* GetStateForPart(tag_t part) const;
    int Size() const;

    void cascade_destroy() override;
    void* om_save_state() const override;
    void om_restore_state(const void* state) override;
    void om_free_state(void* state) const override;
    void om_describe(std::string& out) const override;

private:
    std::vector<std::pair<tag_t, tag_t>> m_states;   // (part, state) in the order stored
};

struct PerPartTreeListStateFactory {
    static PerPartTreeListState* Create();
};

// ---- drags through the UI framework -------------------------------------------------

// What a drag started through the framework carries. GetDdmData hands out the
// formats, sizes and data as the drag-and-drop manager takes them: host
// allocations (SM_alloc, SM_string_copy) the framework frees once it has copied
// them. A refusal leaves the outputs as they were.
class IDragData {
public:
    virtual ~IDragData() = default;
    virtual void GetDdmData(int* count, char*** formats, int** sizes, void*** data) = 0;
};

// The object under the cursor in the graphics window (0 for empty space) and the
// model position.
struct GraphicsWindowDragEvent {
    tag_t target = NULL_TAG;
    double position[3] = {0, 0, 0};
};
// A drag over a tree list: the item under the cursor and the data dragged.
struct TreeListDragEvent {
    TL_tree_list* tree = nullptr;
    TL_item_s* item = nullptr;
    void* dropData = nullptr;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
};

// Asked by the graphics window, in this slot order.
class IGraphicsWindowDragHandler : public virtual IDragHandler {
public:
    virtual bool OnDragEnter(const GraphicsWindowDragEvent& event) = 0;   // takes the drop?
    virtual void OnDragMove(const GraphicsWindowDragEvent& event) = 0;
    virtual bool OnDragOver(const GraphicsWindowDragEvent& event) = 0;    // takes it here?
    virtual void OnDragLeave() = 0;
    virtual bool OnDrop(const GraphicsWindowDragEvent& event) = 0;       // true when handled
};

// Asked by a tree list, in this slot order.
class ITreeListDragHandler : public virtual IDragHandler {
public:
    virtual bool IsValidHandler() = 0;                                    // may the handler be asked at all?
    virtual void OnTreeDragLeave() = 0;
    virtual bool CanDropOnNode(const TreeListDragEvent& event) = 0;
    virtual bool DropOnNode(const TreeListDragEvent& event) = 0;          // true when handled
};

namespace DragHandlers {
// The receiver of a drop into the scene.
class IDropIntoScene {
public:
    virtual ~IDropIntoScene() = default;
    virtual void DropIntoScene(const GraphicsWindowDragEvent& event) = 0;
};
// The receiver of a drop on a tree-list node (null for an item without node).
class IDropOnTreeNode {
public:
    virtual ~IDropOnTreeNode() = default;
    virtual bool CanDropOnNode(ZEV::KVTL_node* node) = 0;
    virtual bool DropOnNode(ZEV::KVTL_node* node, void* dropData) = 0;
};
}  // namespace DragHandlers

}  // namespace ZEV::UITools

namespace kvhost::uitools {
// The framework starts a drag of data: asks GetDdmData and, when it hands out a
// format, begins a drag-and-drop manager drag of the first format's bytes
// (kvhost::ddm::BeginDrag copies them). Everything handed out is freed here.
// True when a drag began.
bool StartDrag(ZEV::UITools::IDragData* data);
}  // namespace kvhost::uitools
