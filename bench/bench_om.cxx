// Costs of the object model's undo logging.
//
// The paired cases time a case and its baseline in the same run and report
// counters: case_ns and base_ns (per item), ratio (case / base) and items.
#include "memberview/ToolingUI_TableViewNode.hxx"
#include "navigator/ToolingUI_ReuseTreeListState.hxx"

#include <kvhost/core/om.hxx>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <unordered_set>
#include <vector>

using ZEV::ToolingUI::ReuseTreeListState;
using ZEV::ToolingUI::ReuseTreeListStateFactory;
using ZEV::ToolingUI::TableViewNode;
using ZEV::ToolingUI::TableViewNodeFactory;

namespace {

using Clock = std::chrono::steady_clock;
double Nanos(Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); }

std::vector<ReuseTreeListState*> MakeObjects(std::size_t n) {
    ZEV::OM::RegisterSchemas();
    kvhost::om::DeleteAllObjects();
    std::vector<ReuseTreeListState*> v;
    v.reserve(n);
    for (std::size_t i = 0; i < n; ++i) v.push_back(ReuseTreeListStateFactory::CreateObject());
    return v;
}

// Holders of a two-way reference (TableViewNode::m_memberViewItem) and a plain tag member.
std::vector<TableViewNode*> MakeNodes(std::size_t n) {
    ZEV::OM::RegisterSchemas();
    kvhost::om::DeleteAllObjects();
    std::vector<TableViewNode*> v;
    v.reserve(n);
    for (std::size_t i = 0; i < n; ++i) v.push_back(TableViewNodeFactory::Create(NULL_TAG));
    return v;
}

void Report(benchmark::State& state, double caseNs, double baseNs, double items) {
    const double runs = static_cast<double>(state.iterations()) * items;
    state.counters["case_ns"] = caseNs / runs;
    state.counters["base_ns"] = baseNs / runs;
    state.counters["ratio"] = baseNs > 0 ? caseNs / baseNs : 0;
    state.counters["items"] = items;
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

// 1,000 logged writes (each the first to its object under a fresh mark) beside
// 1,000 pushes of 16 bytes onto a fresh vector.
void BM_LoggedWriteAgainstVectorPush(benchmark::State& state) {
    constexpr std::size_t kBatch = 1000;
    auto objs = MakeObjects(kBatch);
    double caseNs = 0, baseNs = 0;
    int v = 0;
    for (auto _ : state) {
        UNDO_mark_id_t mark = UNDO_KV_set_mark("bench", 1);
        const Clock::time_point t0 = Clock::now();
        for (ReuseTreeListState* o : objs) o->SetCurrentPageNumber(++v);
        const Clock::time_point t1 = Clock::now();
        {
            std::vector<std::array<uint64_t, 2>> pushed;
            const Clock::time_point t2 = Clock::now();
            for (std::size_t i = 0; i < kBatch; ++i) {
                pushed.push_back({i, i});
                benchmark::ClobberMemory();
            }
            benchmark::DoNotOptimize(pushed.data());
            baseNs += Nanos(Clock::now() - t2);
        }
        caseNs += Nanos(t1 - t0);
        UNDO_KV_delete_mark(mark);
    }
    Report(state, caseNs, baseNs, kBatch);
    kvhost::om::DeleteAllObjects();
}
BENCHMARK(BM_LoggedWriteAgainstVectorPush);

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

// Undo of N objects' writes under one mark: each a plain tag member (the baseline).
double UndoPlainWrites(const std::vector<TableViewNode*>& nodes) {
    UNDO_mark_id_t mark = UNDO_KV_set_mark("bench", 1);
    tag_t v = 0;
    for (TableViewNode* n : nodes) ZEV::OM::OM_set_tag(n, TableViewNode::m_objectTagAttId, ++v);
    const Clock::time_point t0 = Clock::now();
    UNDO_KV_undo_to_mark(mark);
    const double ns = Nanos(Clock::now() - t0);
    UNDO_KV_delete_mark(mark);
    return ns;
}

// Undo of N two-way references to one target, each set under the same mark.
void BM_UndoBackReferencesToOneTarget(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    auto nodes = MakeNodes(n);
    TableViewNode* target = TableViewNodeFactory::Create(NULL_TAG);
    double caseNs = 0, baseNs = 0;
    for (auto _ : state) {
        UNDO_mark_id_t mark = UNDO_KV_set_mark("bench", 1);
        for (TableViewNode* h : nodes) ZEV::OM::SetReferencedObject(h, TableViewNode::m_memberViewItemAttId, target);
        const Clock::time_point t0 = Clock::now();
        UNDO_KV_undo_to_mark(mark);
        caseNs += Nanos(Clock::now() - t0);
        UNDO_KV_delete_mark(mark);
        baseNs += UndoPlainWrites(nodes);
    }
    if (!ZEV::OM::OM_ask_referencing_objects(target).empty()) state.SkipWithError("references left after undo");
    Report(state, caseNs, baseNs, static_cast<double>(n));
    kvhost::om::DeleteAllObjects();
}
BENCHMARK(BM_UndoBackReferencesToOneTarget)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// N marks, one write each, undone one by one; beside N writes under one mark undone at once.
void BM_UndoMarksOneByOne(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    auto nodes = MakeNodes(n);
    double caseNs = 0, baseNs = 0;
    for (auto _ : state) {
        tag_t v = 0;
        for (TableViewNode* node : nodes) {
            UNDO_KV_set_mark("bench", 1);
            ZEV::OM::OM_set_tag(node, TableViewNode::m_objectTagAttId, ++v);
        }
        const Clock::time_point t0 = Clock::now();
        for (std::size_t i = 0; i < n; ++i) UNDO_KV_undo_to_last_mark();
        caseNs += Nanos(Clock::now() - t0);
        baseNs += UndoPlainWrites(nodes);
    }
    if (kvhost::om::MarkCount() != 0) state.SkipWithError("marks left after undo");
    Report(state, caseNs, baseNs, static_cast<double>(n));
    kvhost::om::DeleteAllObjects();
}
BENCHMARK(BM_UndoMarksOneByOne)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// N members inserted into a set and removed again, oldest first, under a mark
// that is then undone; beside the same inserts and erases on a plain hash set.
void BM_SetInsertRemoveAgainstHashSet(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    auto nodes = MakeNodes(n);
    ZEV::OM::Set* set = ZEV::OM::OM_create_set(nullptr);
    double caseNs = 0, baseNs = 0;
    for (auto _ : state) {
        UNDO_mark_id_t mark = UNDO_KV_set_mark("bench", 1);
        const Clock::time_point t0 = Clock::now();
        for (TableViewNode* node : nodes) ZEV::OM::OM_insert_into_set(set, node);
        for (TableViewNode* node : nodes) ZEV::OM::OM_delete_from_set(set, node);
        UNDO_KV_undo_to_mark(mark);
        const Clock::time_point t1 = Clock::now();
        UNDO_KV_delete_mark(mark);
        std::unordered_set<ZEV::OM::Object*> plain;
        const Clock::time_point t2 = Clock::now();
        for (TableViewNode* node : nodes) plain.insert(node);
        for (TableViewNode* node : nodes) plain.erase(node);
        benchmark::DoNotOptimize(plain.size());
        baseNs += Nanos(Clock::now() - t2);
        caseNs += Nanos(t1 - t0);
    }
    if (ZEV::OM::OM_sizeof_set(set) != 0) state.SkipWithError("set not empty after undo");
    Report(state, caseNs, baseNs, static_cast<double>(n));
    kvhost::om::DeleteAllObjects();
}
BENCHMARK(BM_SetInsertRemoveAgainstHashSet)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
