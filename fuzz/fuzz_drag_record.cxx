// A drag record arriving from another library under "ReuseNavigatorDrag": any bytes
// in every text field, none of them terminated, any numbers, any pointers and padding, also a
// record of the wrong size. Entering, moving over and dropping into the graphics
// window or the second drop target never crashes, and a refused drop leaves the
// work part as it was. "@L" in a text field stands for the sample library's folder.
#include "support/fuzz_support.hxx"

#include "memberview/krunav_dragdrop.hxx"

#include <kvhost/model/assembly.hxx>
#include <kvhost/ui/ddm.hxx>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>

namespace {

// Fills a field: the input's bytes repeated over all of it (no terminator), a text
// ("@L" the library's folder), or the fill byte of the whole record left as it is.
template <std::size_t N>
void Fill(char (&field)[N], FuzzedDataProvider& in, const std::string& library) {
    std::string text = in.ConsumeRandomLengthString(64);
    switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0:
            if (text.empty()) text = "x";
            for (std::size_t i = 0; i < N; ++i) field[i] = text[i % text.size()];
            return;
        case 1:
            for (std::size_t at = text.find("@L"); at != std::string::npos; at = text.find("@L", at + library.size()))
                text.replace(at, 2, library);
            std::memcpy(field, text.data(), std::min(N, text.size()));
            if (text.size() < N) field[text.size()] = '\0';
            return;
        default:
            return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsup::Reset();
    const std::string library = fuzzsup::SampleLibrary();
    FUZZ_CHECK(fuzzsup::Shell("library add Lib " + library + "\nopen\nexpand Lib\nselect Lib/Fasteners\npart new work\n"),
               "the sample library cannot be shown");
    FuzzedDataProvider in(data, size);
    KRUNAV_drag_data_s record;
    std::memset(&record, in.ConsumeIntegral<std::uint8_t>(), sizeof record);   // pointers and padding too
    record.type = in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 24) : in.ConsumeIntegral<std::int32_t>();
    record.reuse_part_kind = in.ConsumeIntegralInRange(-1, 3);
    record.native_root = in.ConsumeIntegralInRange(0, 1);
    Fill(record.part_name, in, library);
    Fill(record.krx_file, in, library);
    Fill(record.lib_name, in, library);
    Fill(record.lib_path, in, library);
    Fill(record.text_1, in, library);
    Fill(record.text_2, in, library);
    Fill(record.text_3, in, library);
    Fill(record.text_4, in, library);
    Fill(record.managed_name, in, library);
    const std::size_t sent = in.ConsumeBool() ? sizeof record : in.ConsumeIntegralInRange<std::size_t>(0, sizeof record);

    using kvhost::ddm::Target;
    const tag_t work = CONTEXT_ask_work_part();
    const std::size_t components = kvhost::assembly::Components(work).size();
    FUZZ_CHECK(kvhost::ddm::BeginDrag("ReuseNavigatorDrag", &record, sent), "");
    const Target target = in.ConsumeBool() ? Target::GraphicsWindow : Target::SecondTarget;
    SEL_selected_object_s event;
    event.object = in.ConsumeIntegralInRange<tag_t>(0, 64);
    for (double& p : event.position) p = in.ConsumeIntegralInRange(-100, 100);
    int dropped = 0;
    if (kvhost::ddm::Enter(target)) {
        for (int moves = in.ConsumeIntegralInRange(0, 3); moves > 0; --moves) kvhost::ddm::Move(target, event);
        if (in.ConsumeBool()) kvhost::ddm::Leave(target);
        else dropped = kvhost::ddm::Drop(target, event);
    }
    kvhost::ddm::EndDrag();
    if (!dropped && CONTEXT_ask_work_part() == work)
        FUZZ_CHECK(kvhost::assembly::Components(work).size() == components, "a refused drop changed the work part");
    FUZZ_CHECK(fuzzsup::Shell("tree\nmembers\nclose\n"), "the navigator broke after the drop");
    return 0;
}
