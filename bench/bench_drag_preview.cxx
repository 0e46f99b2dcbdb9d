// Cost of the live drag preview per mouse move over the graphics window: a move to
// a new place rebuilds the preview bodies (kernel copies placed at the cursor and
// handed to the reused preview slots); a move that stays put only checks the place.
#include "memberview/krunav_dragdrop.hxx"

#include <kvhost/model/assembly.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/sm.hxx>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

[[maybe_unused]] const bool s_home = [] {
    const fs::path home = fs::temp_directory_path() / "kvhost-bench-drag-preview";
    fs::create_directories(home);
    setenv("KVHOST_HOME", home.c_str(), 1);
    return true;
}();

// A library part of `bodies` boxes side by side.
std::string LibraryPart(int bodies) {
    const fs::path file = fs::temp_directory_path() / ("kvhost-bench-preview-" + std::to_string(bodies) + ".prt");
    std::ofstream out(file);
    out << R"({"kvhostPart": 1, "units": "mm", "bodies": [)";
    for (int i = 0; i < bodies; ++i)
        out << (i ? "," : "") << R"({"name": "B)" << i << R"(", "box": [)" << 20 * i << ", 0, 0, " << 20 * i + 10
            << ", 10, 10]}";
    out << "]}\n";
    return file.string();
}

struct Drag {
    KRUNAV_drag_data_s record;
    tag_t work = NULL_TAG;

    explicit Drag(int bodies) {
        ZEV::OM::RegisterSchemas();
        kvhost::om::DeleteAllObjects();
        kvhost::assembly::Reset();
        kvhost::gk::Reset();
        const fs::path folder = fs::temp_directory_path() / "kvhost-bench-preview-work";
        fs::remove_all(folder);
        work = kvhost::assembly::NewPart("asm", folder.string());
        std::memset(&record, 0, sizeof record);
        std::strncpy(record.part_name, LibraryPart(bodies).c_str(), sizeof record.part_name - 1);
        record.type = 6;
        record.reuse_part_kind = 1;
        record.native_root = 1;
    }
    ~Drag() {
        if (record.preview) {
            KRU_DMI_delete_preview(record.preview);
            SM_free(record.preview->bodies);
            SM_free(record.preview);
        }
    }
    void Move(double x) {
        const double at[3] = {x, 0, 0};
        const double none[9] = {};
        KRU_DMI_update_preview(&record, NULL_TAG, at, work, none);
    }
};

// range(0): solid bodies in the library part.
void BM_PreviewMoveToANewPlace(benchmark::State& state) {
    Drag drag(static_cast<int>(state.range(0)));
    double x = 0;
    for (auto _ : state) drag.Move(x += 1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreviewMoveToANewPlace)->Arg(1)->Arg(10)->Arg(100);

void BM_PreviewMoveInPlace(benchmark::State& state) {
    Drag drag(static_cast<int>(state.range(0)));
    drag.Move(5);
    for (auto _ : state) drag.Move(5);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreviewMoveInPlace)->Arg(10);

}  // namespace
