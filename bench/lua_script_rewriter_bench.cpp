// The rewriter of version-1 trigger scripts on large generated scripts: every rule works on
// the whole text, so the time must grow with the script's length and not with its square.
// Each line holds three calls that rules rewrite, with arguments that differ from line to
// line, as in a script written by a program:
//   start_timeline(17) set_intensity(fixture_17, 255, 10) level = variable[17]
#include <benchmark/benchmark.h>

#include <cstdint>

#include <QString>

#include "migration_app/converters/lua_script_rewriter.h"

namespace {

QString scriptOf(std::int64_t lines)
{
    QString script;
    for (std::int64_t line = 0; line < lines; ++line)
        script += QStringLiteral("start_timeline(%1) set_intensity(fixture_%1, 255, 10) "
                                 "level = variable[%1]\n")
                      .arg(line);
    return script;
}

void BM_RewriteScript(benchmark::State &state)
{
    const QString script = scriptOf(state.range(0));
    for (auto _ : state) {
        QString rewritten = script;
        LuaScriptRewriter::rewrite(rewritten);
        benchmark::DoNotOptimize(rewritten.constData());
    }
    state.SetComplexityN(state.range(0));
    state.counters["script bytes"] = static_cast<double>(script.toUtf8().size());
}
BENCHMARK(BM_RewriteScript)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Arg(32000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
