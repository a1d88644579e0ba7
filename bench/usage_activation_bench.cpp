// Activation of a loaded project's usage tracker and patch cache, which every opening of a
// project pays in full: both walk the whole project, so they must grow linearly with it.
// The projects are generated before the timed loop: GRD controllers of four DMX universes of
// 170 patched fixtures each.
#include <benchmark/benchmark.h>

#include <cstdint>

#include <QString>

#include "appengine/patch_cache.h"
#include "appengine/usage_tracker.h"
#include "project_store/schema/project_schema.h"
#include "tests/appengine/patch_project.h"
#include "tests/support/scratch_database.h"

namespace {

void reportFixtures(benchmark::State &state, std::int64_t fixtures)
{
    state.SetComplexityN(fixtures);
    state.counters["fixtures/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(fixtures),
                           benchmark::Counter::kIsRate);
}

// Installations of 2,500 to 20,000 patched fixtures.
void installationSizes(benchmark::internal::Benchmark *benchmark)
{
    for (const int fixtures : {2500, 5000, 10000, 20000})
        benchmark->Arg(fixtures);
    benchmark->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

void BM_UsageTrackerActivation(benchmark::State &state)
{
    const auto fixtures = static_cast<std::uint32_t>(state.range(0));
    TestSupport::ScratchDatabase database(arrayInitWithUsage(), QStringLiteral("Bench"));
    PatchProject::addPatchedInstallation(fixtures);
    // Every activation renews the records, so the first one does the same work as the rest.
    for (auto _ : state)
        UsageTracker::activateProject();
    reportFixtures(state, fixtures);
}
BENCHMARK(BM_UsageTrackerActivation)->Apply(installationSizes);

void BM_PatchCacheActivation(benchmark::State &state)
{
    const auto fixtures = static_cast<std::uint32_t>(state.range(0));
    TestSupport::ScratchDatabase database(arrayInitWithUsage(), QStringLiteral("Bench"));
    PatchProject::addPatchedInstallation(fixtures);
    UsageTracker::activateProject(); // the cache asks the tracker for universes
    PatchCache &cache = PatchCache::get();
    for (auto _ : state) {
        cache.activateProject();
        state.PauseTiming();
        cache.deactivateProject();
        state.ResumeTiming();
    }
    reportFixtures(state, fixtures);
}
BENCHMARK(BM_PatchCacheActivation)->Apply(installationSizes);

} // namespace

BENCHMARK_MAIN();
