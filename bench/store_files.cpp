// Throughput of the database files: saving and opening a database folder with 200,000
// objects in one array, as objects per second.
#include <benchmark/benchmark.h>

#include <cstdint>

#include <QString>
#include <QTemporaryDir>

#include "frelm_core/stream.h"
#include "frelm_core/tag_registry.h"
#include "project_store/archive/database.h"
#include "tests/support/scratch_database.h"

namespace {

constexpr std::uint32_t kArray = 1;
constexpr std::uint32_t kObjects = 200000;
// Record reports this tag from getInstanceTag, and makeRecord is registered under it, so the two
// must stay equal.
constexpr std::uint32_t kTag = 9100;

class Record : public Archive::ObjectBase
{
public:
    explicit Record(std::int32_t v = 0) : value(v) {}
    // Fields are read in the exact order save writes them: value, flags, then the four extra
    // words. Changing one order without the other breaks the opening of saved folders.
    void load(InStream &in) override
    {
        in >> value >> flags;
        for (std::uint32_t &word : extra)
            in >> word;
    }
    void save(OutStream &out) const override
    {
        out << value << flags;
        for (const std::uint32_t &word : extra)
            out << word;
    }
    std::uint32_t getInstanceTag() const override { return kTag; }
    Archive::ObjectBase *clone() const override { return new Record(*this); }

    std::int32_t value;
    std::uint32_t flags = 0;
    std::uint32_t extra[4] = {1, 2, 3, 4};
};

Archive::ObjectBase *makeRecord()
{
    return new Record;
}
// The registration is a namespace-scope object, so it runs during static initialisation, before
// main and before any benchmark opens a folder.
RegObject _BenchRecordRegObject(kTag, QStringLiteral("BenchRecord"), &makeRecord);

const Archive::ArrayInitialiser kRows[] = {
    {kArray, 0x80000000u, QStringLiteral("records"), 1000000},
    {0xFFFFFFFFu, 0, QString(), 0},
};

// Both the edit context and every addObject name dbId, so all 200,000 objects go into that
// database and are committed together.
void fill(std::uint32_t dbId)
{
    Archive::EditContext ctx(dbId);
    for (std::uint32_t i = 0; i < kObjects; ++i) {
        std::uint32_t id = 0xFFFFFFFFu;
        Archive::addObject(kArray, id, Archive::ObjectPtr<Archive::ObjectBase>(new Record(int(i))),
                           dbId);
    }
    ctx.commit();
}

void BM_SaveFolder(benchmark::State &state)
{
    TestSupport::ScratchDatabase database(kRows, QStringLiteral("Bench"));
    database.openNew();
    fill(database.id);
    // Every iteration saves the same 200,000 committed objects. No edits happen between saves.
    for (auto _ : state)
        Archive::updateDatabase(database.id, true);
    state.counters["objects/s"] = benchmark::Counter(double(kObjects) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SaveFolder)->Unit(benchmark::kMillisecond);

void BM_OpenFolder(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("db");
    {
        TestSupport::ScratchDatabase written(kRows, QStringLiteral("Bench"));
        written.openNew(path);
        fill(written.id);
        Archive::updateDatabase(written.id, true);
    }
    // This second scratch database supplies the id that every iteration opens the saved folder
    // into.
    TestSupport::ScratchDatabase database(kRows, QStringLiteral("Bench"));
    const std::uint32_t db = database.id;
    for (auto _ : state) {
        Archive::OpenInitialiser init;
        init.path = path;
        init.streamVersion = 146;
        Archive::openDatabase(init, db);
        // Reading the array's count makes each open produce a value that cannot be discarded.
        benchmark::DoNotOptimize(Archive::getArrayObjectCount(kArray, db));
        // Closing is paused, so each timed span covers only the open and the count.
        state.PauseTiming();
        Archive::closeDatabase(db);
        state.ResumeTiming();
    }
    state.counters["objects/s"] = benchmark::Counter(double(kObjects) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OpenFolder)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
