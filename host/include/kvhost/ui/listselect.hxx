// The host's list chooser "ZEV::ToolingUI::UICompListSelect", started by class name
// with UIFW_create_command(name, owner, &record): the user picks one row of a
// one-column list.
//
// Headless it is answered through kvhost::user under its class name: the answer is
// the text of the row chosen (the command answers -2 and the record's `chosen` is
// that row), or "ok" for the preselected row; "cancel", no answer or a text that is
// no row cancels it (-1, `chosen` emptied).
#pragma once
#include <string>
#include <vector>

inline constexpr char UICOMP_LIST_SELECT_CLASS[] = "ZEV::ToolingUI::UICompListSelect";

struct UICompListSelect_data_s {
    std::string title;         // in
    std::string columnTitle;   // in
    std::vector<std::string> rows;   // in
    std::string preselected;   // in: the row chosen when the user just confirms
    std::string chosen;        // out
};
