// The host's assembly load options: how a part's components are loaded. The part
// loader honours them: while components are not to be loaded (a partial load), a
// part comes without its components' parts (their instances are 0).
#pragma once

struct ASSY_options_s {
    int load_method = 0;        // where components are looked for: 0 as saved, 1 from the folder, 2 structure only
    int load_components = 1;    // 1 components are loaded with their parent, 0 they are not
    int load_fully = 1;         // 1 a loaded component is loaded fully, 0 partially
    int load_latest = 0;        // 1 the latest revision of a component is taken
};

// The options in force.
int ASSY_ask_assy_options(ASSY_options_s* options);
// Fills the record with the host's partial-load settings (nothing is applied).
int ASSY_populate_options_with_partial_load_settings(ASSY_options_s* options);
// Applies the record. 0 on success; EINVAL for a null record or a field out of range.
int ASSY_set_assy_options(const ASSY_options_s* options);

namespace kvhost::assembly {
// Whether the part loader loads the components of a part it loads.
bool LoadsComponents();
// The options back to the host's defaults.
void ResetOptions();
}  // namespace kvhost::assembly
