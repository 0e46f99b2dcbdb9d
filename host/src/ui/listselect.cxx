#include <kvhost/ui/listselect.hxx>

#include <kvhost/core/user.hxx>
#include <kvhost/ui/working.hxx>

#include <algorithm>

namespace {

int RunListSelect(void* data) {
    auto* record = static_cast<UICompListSelect_data_s*>(data);
    if (!record) return -1;
    record->chosen.clear();
    std::string text = record->columnTitle + ":";
    for (const std::string& row : record->rows) text += " " + row;
    const kvhost::user::Answer a =
        kvhost::user::Ask(UICOMP_LIST_SELECT_CLASS, kvhost::user::Kind::Dialog, record->title, text);
    const std::string row = a.value == "ok" ? record->preselected : a.value;
    if (!a.answered || std::find(record->rows.begin(), record->rows.end(), row) == record->rows.end()) return -1;
    record->chosen = row;
    return -2;
}

[[maybe_unused]] const bool s_registered =
    (kvhost::working::SetCommandHandler(UICOMP_LIST_SELECT_CLASS, RunListSelect), true);

}  // namespace
