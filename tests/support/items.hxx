// Member items for tests that only need a path and a place in a tree.
#pragma once
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"

#include <kvhost/core/om.hxx>

#include <gtest/gtest.h>

namespace kvtest {

inline ZEV::ToolingUI::MemberViewItem* FolderItem(const char* pathId) {
    ZEV::ToolingUI::MemberViewItem* item = ZEV::ToolingUI::MemberViewFolderItemFactory::Create(NULL_TAG);
    item->SetPathId(pathId);
    return item;
}

// Links both ways, as a refresh would.
inline void AddChild(ZEV::ToolingUI::MemberViewItem* parent, ZEV::ToolingUI::MemberViewItem* child) {
    parent->SetNthChild(parent->GetNumChildren(), child);
    child->SetParent(parent);
}

inline UNDO_mark_id_t Mark() {
    UNDO_mark_id_t id = 0;
    EXPECT_EQ(0, UNDO_KV_set_mark(UNDO_visible, "test", &id));
    return id;
}

}  // namespace kvtest
