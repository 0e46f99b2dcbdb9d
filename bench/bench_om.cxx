// Costs of the object model's undo logging.
#include "navigator/ToolingUI_ReuseTreeListState.hxx"

#include <kvhost/core/om.hxx>

#include <benchmark/benchmark.h>

#include <vector>

using ZEV::ToolingUI::ReuseTreeListState;
using ZEV::ToolingUI::ReuseTreeListStateFactory;

namespace {

std::vector<ReuseTreeListState*> MakeObjects(std::size_t n) {
    ZEV::OM::RegisterSchemas();
    kvhost::om::DeleteAllObjects();
    std::vector<ReuseTreeListState*> v;
    v.reserve(n);
    for (std::size_t i = 0; i < n; ++i) v.push_back(ReuseTreeListStateFactory::CreateObject());
    return v;
}

// Every write is the first to its object under the current mark, so each one is logged.
void BM_LoggedAttributeWrite(benchmark::State& state) {
    auto objs = MakeObjects(1000);
    UNDO_mark_id_t mark = UNDO_KV_set_mark("bench", 1);
    std::size_t i = 0;
    int v = 0;
    for (auto _ : state) {
        objs[i]->SetCurrentPageNumber(++v);
        if (++i == objs.size()) {
            i = 0;
            state.PauseTiming();
            UNDO_KV_delete_mark(mark);
            mark = UNDO_KV_set_mark("bench", 1);
            state.ResumeTiming();
        }
    }
    kvhost::om::DeleteAllObjects();
}
BENCHMARK(BM_LoggedAttributeWrite);

// The same setter on objects exempt from logging: a plain member write.
void BM_PlainMemberWrite(benchmark::State& state) {
    auto objs = MakeObjects(1000);
    for (auto* o : objs) o->SetStatus(o->Status() | 4);
    UNDO_KV_set_mark("bench", 1);
    std::size_t i = 0;
    int v = 0;
    for (auto _ : state) {
        objs[i]->SetCurrentPageNumber(++v);
        if (++i == objs.size()) i = 0;
    }
    kvhost::om::DeleteAllObjects();
}
BENCHMARK(BM_PlainMemberWrite);

// Undo to a mark after 100,000 logged writes (one per object).
void BM_Undo100kLoggedWrites(benchmark::State& state) {
    auto objs = MakeObjects(100000);
    for (auto _ : state) {
        state.PauseTiming();
        UNDO_mark_id_t mark = UNDO_KV_set_mark("bench", 1);
        int v = 0;
        for (auto* o : objs) o->SetCurrentPageNumber(++v);
        state.ResumeTiming();
        UNDO_KV_undo_to_mark(mark);
        state.PauseTiming();
        UNDO_KV_delete_mark(mark);
        state.ResumeTiming();
    }
    if (objs.front()->GetCurrentPageNumber() != 0) state.SkipWithError("undo did not restore");
    kvhost::om::DeleteAllObjects();
}
BENCHMARK(BM_Undo100kLoggedWrites)->Unit(benchmark::kMillisecond);

}  // namespace
