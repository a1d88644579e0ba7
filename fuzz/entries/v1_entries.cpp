// The version-1 readers: show files and project bundles.
#include "fuzz/entries/fuzz_entries.h"

#include <stdexcept>

#include "frelm_core/progress.h"
#include "legacy_show/show/bundle.h"
#include "legacy_show/timeline/zith_show.h"

namespace QmFuzz {

int v1ShowFile(const std::uint8_t *data, std::size_t size)
{
    const QString path = scratchFolder() + QStringLiteral("/show.kop");
    if (!writeBytes(path, data, size))
        return 0;
    // As one conversion has it: a show created for the load, filled, then destroyed. The
    // brand magic of the first brand, as the tool chooses it for a "kop" file; the generic
    // magic is accepted whatever the caller chooses.
    Zith::LxCore::createShow(HardwareType(9));
    ProgressHandler progress(nullptr, nullptr, nullptr);
    progress.start(Zith::ZithShow::loadSteps, 0);
    Zith::LxCore::loadShow(path.toStdString(), 0x8484, progress, false);
    progress.finish();
    Zith::LxCore::destroyShow(true);
    return 0;
}

int v1Bundle(const std::uint8_t *data, std::size_t size)
{
    const QString path = scratchFolder() + QStringLiteral("/bundle.koe");
    if (!writeBytes(path, data, size))
        return 0;
    const QString folder = freshFolder(QStringLiteral("unbundled"));
    if (!Zith::FileBundler::isBundle(path))
        return 0;
    ProgressHandler progress(nullptr, nullptr, nullptr);
    try {
        Zith::FileBundler bundler;
        bundler.unbundle(path, folder, progress, nullptr);
    } catch (const std::runtime_error &) {
        // The tool reports the text and goes on.
    }
    return 0;
}

} // namespace QmFuzz
