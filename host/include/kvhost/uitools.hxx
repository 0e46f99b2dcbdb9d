// Host UI tools: saved tree-list states, alone and kept per part.
#pragma once
#include <kvhost/om.hxx>
#include <kvhost/treelist.hxx>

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

    void cascade_destroy() override;
    void* om_save_state() const override;
    void om_restore_state(const void* state) override;
    void om_free_state(void* state) const override;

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

private:
    std::vector<std::pair<tag_t, tag_t>> m_states;   // (part, state) in the order stored
};

struct PerPartTreeListStateFactory {
    static PerPartTreeListState* Create();
};

}  // namespace ZEV::UITools
