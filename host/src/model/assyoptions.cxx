#include <kvhost/model/assyoptions.hxx>

#include <kvhost/core/error.hxx>

#include <cerrno>

namespace {
ASSY_options_s g_options;
}  // namespace

int ASSY_ask_assy_options(ASSY_options_s* options) {
    if (!options) return EINVAL;
    *options = g_options;
    return 0;
}

int ASSY_populate_options_with_partial_load_settings(ASSY_options_s* options) {
    if (!options) return EINVAL;
    options->load_components = 0;
    options->load_fully = 0;
    return 0;
}

int ASSY_set_assy_options(const ASSY_options_s* options) {
    if (!options) return EINVAL;
    auto flag = [](int v) { return v == 0 || v == 1; };
    if (options->load_method < 0 || options->load_method > 2 || !flag(options->load_components) ||
        !flag(options->load_fully) || !flag(options->load_latest)) {
        ERROR_lprintf("Assembly load options refused: method %d, components %d, fully %d, latest %d\n",
                      options->load_method, options->load_components, options->load_fully, options->load_latest);
        return EINVAL;
    }
    g_options = *options;
    return 0;
}

namespace kvhost::assembly {
bool LoadsComponents() { return g_options.load_components != 0 && g_options.load_method != 2; }
void ResetOptions() { g_options = ASSY_options_s{}; }
}  // namespace kvhost::assembly
