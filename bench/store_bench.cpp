// Throughput of the object store on the paths the migration uses: adding a whole project
// in one transaction, reading committed objects, and changing a tenth of them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <QString>

#include "project_store/archive/database.h"
#include "tests/support/scratch_database.h"

namespace {

// Copying a Record through clone() keeps the value and all six extra words. The extra words add 24
// bytes to each object beyond its int.
class Record : public Archive::ObjectBase
{
public:
    explicit Record(int v = 0) : value(v) {}
    Archive::ObjectBase *clone() const override { return new Record(*this); }
    int value;
    std::uint32_t extra[6] = {};
};

constexpr std::uint32_t kArray = 1;

const Archive::ArrayInitialiser kRows[] = {
    {kArray, 0x80000000u, QStringLiteral("records"), 1000000},
    {0xFFFFFFFFu, 0, QString(), 0},
};

// All count adds happen inside one EditContext with a single commit at the end. Record values run
// from 0 to count - 1.
void addAll(std::uint32_t count)
{
    Archive::EditContext ctx;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The id is passed by reference and is reset to 0xFFFFFFFF before every call, so no id
        // left over from the previous add is handed back in.
        std::uint32_t id = 0xFFFFFFFFu;
        Archive::addObject(kArray, id, Archive::ObjectPtr<Archive::ObjectBase>(new Record(int(i))));
    }
    ctx.commit();
}

void BM_AddAndCommit(benchmark::State &state)
{
    const auto count = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        // Building the scratch database is not timed. Its destructor runs at the closing brace,
        // which is also paused, so each timed span covers only addAll.
        state.PauseTiming();
        {
            TestSupport::ScratchDatabase database(kRows, QStringLiteral("Bench"));
            state.ResumeTiming();
            addAll(count);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
    state.counters["objects/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AddAndCommit)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The store is filled once, outside the timed loop. Each iteration then reads one committed
// object.
void BM_GetCommitted(benchmark::State &state)
{
    const auto count = static_cast<std::uint32_t>(state.range(0));
    TestSupport::ScratchDatabase database(kRows, QStringLiteral("Bench"));
    addAll(count);
    std::uint32_t id = 0;
    std::int64_t sum = 0;
    for (auto _ : state) {
        Archive::ConstObjectPtr<Record> r = Archive::get(kArray, id);
        sum += r->value;
        // The id wraps at count, so with 10000 objects the reads cycle through ids 0 to 9999. The
        // running sum keeps the reads from being optimised away.
        if (++id == count)
            id = 0;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
    state.counters["objects/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GetCommitted)->Arg(10000)->Arg(200000);

// Each iteration changes every tenth id in one edit and commits it. Values therefore go up by one
// per iteration and are never reset.
void BM_GetModTenthAndCommit(benchmark::State &state)
{
    const auto count = static_cast<std::uint32_t>(state.range(0));
    TestSupport::ScratchDatabase database(kRows, QStringLiteral("Bench"));
    addAll(count);
    for (auto _ : state) {
        Archive::EditContext ctx;
        for (std::uint32_t id = 0; id < count; id += 10) {
            Archive::ObjectPtr<Record> r = Archive::getMod(kArray, id);
            r->value += 1;
        }
        ctx.commit();
    }
    // This ceiling division matches the loop's step of 10. For example, 10000 gives 1000 objects
    // and 10005 gives 1001 (ids 0 to 10000).
    const std::int64_t perIteration = (count + 9) / 10;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * perIteration);
    state.counters["objects/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * perIteration, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GetModTenthAndCommit)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
