// `part drawing`: the work part's current sheet and active view, and the 2D
// components placed in that view.
#include "shell.hxx"

#include <kvhost/model/assembly.hxx>
#include <kvhost/model/layout2d.hxx>

#include <ostream>

namespace kvshell {

void ShowPartDrawing(Shell& s) {
    const tag_t work = CONTEXT_ask_work_part();
    if (!kvhost::assembly::Find(work)) throw CommandError("no work part (use 'part new NAME' or 'part open FILE')");
    kvhost::layout2d::DrawingData drawing;
    if (!kvhost::layout2d::ReadDrawing(work, &drawing)) {
        s.Out() << "no drawing\n";
        return;
    }
    const kvhost::layout2d::SheetData* sheet = nullptr;
    for (const auto& candidate : drawing.sheets)
        if (!sheet && candidate.name == drawing.sheet) sheet = &candidate;
    s.Out() << "sheet " << drawing.sheet << "\tview " << (sheet ? sheet->activeView : std::string()) << '\n';
    if (!sheet) return;
    for (const auto& view : sheet->views) {
        if (view.name != sheet->activeView) continue;
        for (const auto& c : view.components)
            s.Out() << "  " << c.definition << "\t(" << c.position[0] << ", " << c.position[1] << ", " << c.position[2]
                    << ")\n";
    }
}

}  // namespace kvshell
