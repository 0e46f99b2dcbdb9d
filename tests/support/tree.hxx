// Finding a node of the shown navigator's tree by its path of labels.
#pragma once
#include <kvhost/ui/treelist.hxx>

#include <gtest/gtest.h>

#include <string>

namespace kvtest {

// The tree item at "Lib" or "Lib/A": labels from a root item joined by "/"; a
// label not found fails the test and gives the null item.
inline TL_item_s* TreeItemAt(TL_tree_list* tree, const std::string& path) {
    TL_item_s* item = TL_null_item;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::string label = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        TL_item_s* found = TL_null_item;
        for (TL_item_s* i = item ? TL_ask_first_child(tree, item, true) : TL_ask_first_root_item(tree); i && !found;
             i = TL_ask_next_sibling(tree, i))
            if (TL_ask_cell_text(tree, TL_cell_t{i, 0}) == label) found = i;
        EXPECT_TRUE(found) << path;
        item = found;
        if (!found || slash == std::string::npos) return item;
        start = slash + 1;
    }
}

}  // namespace kvtest
