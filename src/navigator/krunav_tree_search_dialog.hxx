// Entry point of the host's tree-search dialog (looked up by name).
#pragma once

extern "C" {
// Runs the dialog for the text the user typed: the members of every library the
// navigator shows whose names hold it (letter case ignored; "*", "?" and "@" make
// it a pattern of the whole name). *places gets the hits in tree order, each the
// labels of the nodes from its library down to its folder joined by "/", then the
// member's name: an SM_alloc array of SM_alloc texts the caller frees (null without
// hits). The tree is opened down to the first hit, whose folder is selected and the
// hit selected among its members; without a hit the dialog tells the user.
// Answers the number of hits, -1 without a shown navigator.
int KRUNAV_tree_search_dialog_run(const char* text, char*** places);
}
