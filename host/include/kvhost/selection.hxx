// The host's selection: the dynamic highlight of objects under the cursor and
// whether the running selection takes objects imported from outside.
#pragma once

// Clears the dynamic (preselection) highlight.
void SEL_clear_mdyn_selection();
// Whether the selection in progress accepts imported objects (false unless a test says so).
bool SEL_is_import_supported();

namespace kvhost::selection {
void SetImportSupported(bool supported);
// SEL_clear_mdyn_selection calls since the last Reset.
int DynamicSelectionClears();
void Reset();
}  // namespace kvhost::selection
