#include "libraries/managed/Tooling_KRUNAVClassificationUtils.hxx"

#include <kvhost/core/sm.hxx>

#include <map>
#include <string>

namespace {
// Application name to its record; made empty on first use and kept for the process.
std::map<std::string, KRUNAV_classification_node_menu_info_s*>& MenuTable() {
    static auto* table = new std::map<std::string, KRUNAV_classification_node_menu_info_s*>;
    return *table;
}
}  // namespace

void KRUNAV_register_classification_node_menu(ZEV::UString applicationName, KRUNAV_classification_menu_fn_t menuBuilder,
                                              KRUNAV_classification_command_fn_t commandHandler, bool flag) {
    auto& table = MenuTable();
    if (table.count(applicationName.str())) return;
    auto* info = static_cast<KRUNAV_classification_node_menu_info_s*>(SM_alloc(sizeof(KRUNAV_classification_node_menu_info_s)));
    *info = {menuBuilder, commandHandler, flag};
    table.emplace(applicationName.str(), info);
}

const KRUNAV_classification_node_menu_info_s* KRUNAV_ask_classification_node_menu(const ZEV::UString& applicationName) {
    auto& table = MenuTable();
    auto it = table.find(applicationName.str());
    return it == table.end() ? nullptr : it->second;
}
