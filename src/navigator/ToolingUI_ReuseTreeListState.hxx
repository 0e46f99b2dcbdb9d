// The saved place in the navigator, re-applied after the tree is rebuilt: the
// selected item as a path of identifiers unique among siblings (they survive the
// re-creation of every node), the member view's position and its shown items.
#pragma once
#include "ToolingUI_ReuseTreeListState_om.hxx"
#include <kvhost/ui/uitools.hxx>
#include <kvhost/core/om.hxx>

#include <string>
#include <utility>
#include <vector>

namespace ZEV::ToolingUI {
class MemberViewItem;

class ReuseTreeListState : public ZEV::UITools::TreeListState {
#include "ToolingUI_ReuseTreeListState/ReuseTreeListState.om.inc"
public:
    void InitCreateObject();

    // The expansion, then the path of the first selected item (kept as it was when
    // nothing is selected), then the current member view's position, its
    // delete-on-clear flag and, with that flag, its shown items.
    void RecordTreeState(TL_tree_list* tree) override;
    // The expansion, then selects the recorded item again; when it is gone the
    // selection and the member view are cleared and the restore is marked delayed.
    // False without a current navigator.
    bool ApplyTreeState(TL_tree_list* tree) const override;
    virtual void GetSavedShownItems(std::vector<MemberViewItem*>& items);

    // The path recorded: the identifier of the top-level item first.
    std::vector<std::string> SelectedItemPath() const;

private:
    // The children of parent (the top-level items for none) in order, each with its
    // identifier made unique among them: "label#n", n counting equal ones from 1.
    std::vector<std::pair<TL_item_s*, std::string>> UniqueIdentifiersOfChildren(TL_tree_list* tree, TL_item_s* parent,
                                                                                bool load) const;
    TL_item_s* FindChildItemForUniqueIdentifier(TL_tree_list* tree, TL_item_s* parent,
                                                const std::string& identifier) const;
};
#include "ToolingUI_ReuseTreeListState/ReuseTreeListState.om.factory.inc"
}  // namespace ZEV::ToolingUI
