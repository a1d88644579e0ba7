/*
 * Manages the frame files behind FrameArray objects: names them in a process-wide folder, creates
 * and maps them for a builder, maps them read-only for readers, and writes filtered copies. One
 * shared FrameFiles instance holds the folder, the naming rule and two mutexes; opening, creating
 * and closing go through fileLock. m_useCount records whether the object's mapping belongs to a
 * writer (-1) or to n readers. A builder calls initialise, then setPixelVal, then release or
 * discard; a reader calls acquire, lookup, release. load and save stream only generation, identity
 * and matrix id, and fixupFrameArrays fills the matrix id for archives whose load discarded it.
 */
#include "programming/frame_array.h"

#include <algorithm>
#include <map>
#include <vector>

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QtEndian>

#include "frelm_core/logging.h"
#include "frelm_core/stream_containers.h"
#include "programming/timeline.h"
#include "project_store/archive/archive_error.h"
#include "project_store/archive/database.h"

namespace {

// The timeline array that fixupFrameArrays walks.
constexpr std::uint32_t TimelineArrayId = 14;

// The process-wide state of the frame files. Files are opened, created and closed under
// fileLock; the folder and the naming rule have a lock of their own because names are made
// while fileLock is held.
struct FrameFiles
{
    QMutex fileLock;
    QMutex namesLock;
    QString folder;
    bool numberedNames = false;
};

FrameFiles &frameFiles()
{
    // A function-local static, initialised once on first use, with C++ guaranteeing a single
    // initialisation across threads.
    static FrameFiles files;
    return files;
}

QString inFrameFolder(const QString &name)
{
    FrameFiles &files = frameFiles();
    QMutexLocker locker(&files.namesLock);
    // The folder is either empty or ends in a slash, so plain concatenation yields a path.
    return files.folder + name;
}

std::uint64_t fileSizeFor(std::uint32_t pixels, std::uint32_t frames)
{
    // Three bytes per pixel per frame plus the header, computed in 64 bits: 100 pixels over 10
    // frames give 3016 bytes.
    return std::uint64_t(pixels) * frames * 3 + FrameArray::HeaderSize;
}

void writeHeader(uchar *data, std::uint32_t generation, std::uint32_t pixels, std::uint32_t frames)
{
    // The magic is written little-endian and the three counts big-endian; parseHeader reads them
    // the same way.
    qToLittleEndian<quint32>(FrameArray::Magic, data);
    qToBigEndian<quint32>(generation, data + 4);
    qToBigEndian<quint32>(pixels, data + 8);
    qToBigEndian<quint32>(frames, data + 12);
}

struct Header
{
    std::uint32_t generation;
    std::uint32_t pixels;
    std::uint32_t frames;
};

// The header of a frame file's first bytes; false when they are not one.
bool parseHeader(const uchar *data, Header &header)
{
    // Only the magic is tested here; callers compare the counts with the file size or with the
    // values they expect.
    if (qFromLittleEndian<quint32>(data) != FrameArray::Magic)
        return false;
    header.generation = qFromBigEndian<quint32>(data + 4);
    header.pixels = qFromBigEndian<quint32>(data + 8);
    header.frames = qFromBigEndian<quint32>(data + 12);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------
// The object

FrameArray::FrameArray() : identity(QUuid::createUuid()) {}

// The new object starts with no file and a use count of zero, so a copy never shares or closes the
// source's mapping.
FrameArray::FrameArray(const FrameArray &other)
    : Archive::ObjectBase(other),
      FrameArrayContent(),
      generation(other.generation),
      identity(other.identity),
      pixelMatrixId(other.pixelMatrixId),
      m_pixelMatrixSequence(other.m_pixelMatrixSequence)
{}

FrameArray &FrameArray::operator=(const FrameArray &other)
{
    if (this != &other) {
        // The object's own mapping is closed before the fields change, since it belongs to the old
        // generation.
        cleanup();
        m_useCount = 0;
        generation = other.generation;
        identity = other.identity;
        pixelMatrixId = other.pixelMatrixId;
        m_pixelMatrixSequence = other.m_pixelMatrixSequence;
    }
    return *this;
}

FrameArray::~FrameArray()
{
    cleanup();
}

void FrameArray::load(InStream &in)
{
    // Reads and discards the old table, leaves the matrix id at 0xFFFFFFFF for fixupFrameArrays to
    // fill, and takes a fresh identity.
    const auto dropOldMap = [&] {
        std::map<std::uint32_t, std::uint32_t> dropped; // a table that version 112 replaced
        in >> dropped;
        pixelMatrixId = 0xFFFFFFFFu;
        changeUuid();
    };
    // Before version 33 no generation is stored; it is set to 0xFFFFFFFF and only the old table
    // follows.
    if (in.version < 33) {
        generation = 0xFFFFFFFFu;
        dropOldMap();
        return;
    }
    in >> generation;
    // 112 stored the identity and the pixel matrix; 120 to 124 went back to the old table.
    if (in.version >= 112 && (in.version < 120 || in.version > 124))
        in >> identity >> pixelMatrixId;
    else
        dropOldMap();
}

void FrameArray::save(OutStream &out) const
{
    // Always writes the newer layout, whatever version the object was loaded from.
    out << generation << identity << pixelMatrixId;
}

// ---------------------------------------------------------------------------------------
// Names

void FrameArray::setWorkingFolderPath(const QString &workingFolder, bool numberedNames)
{
    FrameFiles &files = frameFiles();
    QString folder;
    if (!workingFolder.isEmpty()) {
        folder = workingFolder + QLatin1Char('/') + Quorvel::frameArrayWorkingFolderName;
        QDir().mkpath(folder);
        folder += QLatin1Char('/');
    }
    // The folder is built and created before the lock is taken, so namesLock is never held during
    // file-system work.
    QMutexLocker locker(&files.namesLock);
    files.folder = folder;
    files.numberedNames = numberedNames;
}

QString FrameArray::getFileName(std::uint32_t objectId, std::uint32_t generation)
{
    FrameFiles &files = frameFiles();
    QMutexLocker locker(&files.namesLock);
    // Object 7 at generation 3 gets 7.3.fa with numbered names, otherwise 7.fa for every
    // generation.
    if (files.numberedNames)
        return files.folder + QStringLiteral("%1.%2.fa").arg(objectId).arg(generation);
    return files.folder + QStringLiteral("%1.fa").arg(objectId);
}

QString FrameArray::getFilteredFileName(std::uint32_t number) const
{
    return inFrameFolder(QStringLiteral("%1.%2.ffa").arg(getObjectId()).arg(number));
}

const PixelContentCache::ContentMap &FrameArray::contentPixels(const PixelMatrix &matrix)
{
    // The cache is keyed on the matrix size; the returned reference points into the matrix's own
    // cache.
    if (matrix.getContentCache().size != matrix.getSize())
        matrix.buildCache(0);
    return matrix.getContentCache().insideMap;
}

// ---------------------------------------------------------------------------------------
// Files

bool FrameArray::openFile(const QString &name, bool readOnly) const
{
    // An object holds at most one file, so any previous one is unmapped and closed first.
    closeFile();
    m_file = std::make_unique<QFile>(name);
    if (m_file->open(readOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite))
        return true;
    _gDebugPrint("openFile %s failed\n", name.toLocal8Bit().constData());
    // After a failure m_file is null, which mapFile and the callers test.
    m_file.reset();
    return false;
}

bool FrameArray::mapFile() const
{
    if (!m_file || !m_file->isOpen())
        return false;
    // Maps the whole file, header included; m_data stays valid until unmapFile.
    m_data = m_file->map(0, m_file->size());
    return m_data != nullptr;
}

void FrameArray::unmapFile() const
{
    if (m_data && m_file)
        m_file->unmap(m_data);
    m_data = nullptr;
    // Zero counts make setPixelVal and lookup return early once the mapping is gone.
    m_pixels = 0;
    m_frames = 0;
}

void FrameArray::closeFile() const
{
    unmapFile();
    m_file.reset();
}

void FrameArray::cleanup() const
{
    closeFile();
}

bool FrameArray::readHeader(std::uint32_t expectedGeneration, std::uint32_t pixels,
                            std::uint32_t frames) const
{
    // Reads from the current position, which is the start of the file only because openFile has
    // just opened it.
    uchar bytes[HeaderSize];
    Header header{};
    return m_file->read(reinterpret_cast<char *>(bytes), HeaderSize) == HeaderSize
           && parseHeader(bytes, header)
           && header.generation == expectedGeneration
           // The counts too: another matrix size may give a file of the same length.
           && header.pixels == pixels && header.frames == frames;
}

int FrameArray::initialise(std::uint32_t g, const Archive::ConstObjectPtr<PixelMatrix> &matrix,
                           std::uint32_t frames)
{
    const std::uint32_t pixels =
        matrix ? static_cast<std::uint32_t>(contentPixels(*matrix).size()) : 0;
    return initialise(g, matrix ? matrix->getObjectId() : 0xFFFFFFFFu, matrix.getSequenceNum(),
                      pixels, frames);
}

int FrameArray::initialise(std::uint32_t g, std::uint32_t matrixId, std::uint32_t matrixSequence,
                           std::uint32_t pixels, std::uint32_t frames)
{
    // Holding fileLock keeps acquire and release on other threads from seeing a half-built file.
    QMutexLocker locker(&frameFiles().fileLock);
    // Any reader or writer already holding the file makes initialise fail.
    if (m_useCount != 0)
        return -1;
    const std::uint64_t size = fileSizeFor(pixels, frames);
    // The size limit is checked before any file is touched.
    if (size > MaxFileSize)
        return -1;
    if (!openFile(getFileName(getObjectId(), g), false))
        return -1;

    // A file of the right length with a matching header is reused; it is closed again because the
    // caller will not write it.
    if (std::uint64_t(m_file->size()) == size && readHeader(g, pixels, frames)) {
        closeFile();
        // Returns 0 when the stored generation is already g, else records g and returns 1.
        if (g == generation)
            return 0;
        generation = g;
        return 1;
    }

    generation = g;
    // A fresh identity marks new content, and the matrix id and sequence record what the frames
    // are rendered for.
    changeUuid();
    pixelMatrixId = matrixId;
    m_pixelMatrixSequence = matrixSequence;
    // The file is emptied before it grows to its size, so no bytes of an earlier rendering remain
    // in it.
    if ((m_file->size() != 0 && !m_file->resize(0)) || !m_file->resize(qint64(size))
        || !mapFile()) {
        closeFile();
        return -1;
    }
    writeHeader(m_data, g, pixels, frames);
    m_pixels = pixels;
    m_frames = frames;
    // -1 marks the writer: acquire refuses the file and another initialise fails until release or
    // discard.
    m_useCount = -1;
    return 2;
}

void FrameArray::setPixelVal(std::uint32_t pixel, std::uint32_t frame, std::uint8_t first,
                             std::uint8_t second, std::uint8_t third)
{
    if (!m_data || pixel >= m_pixels || frame >= m_frames)
        return;
    // Frames follow each other: with 100 pixels, frame 2 pixel 5 lies at 16 + (2 * 100 + 5) * 3 =
    // 631.
    uchar *at = m_data + HeaderSize + (std::uint64_t(frame) * m_pixels + pixel) * 3;
    at[0] = first;
    at[1] = second;
    at[2] = third;
}

void FrameArray::discard() const
{
    QMutexLocker locker(&frameFiles().fileLock);
    // Only a write in progress can be discarded; readers and idle objects are left alone.
    if (m_useCount >= 0)
        return;
    if (m_data)
        qToLittleEndian<quint32>(0, m_data);
    m_useCount = 0;
    closeFile();
}

bool FrameArray::acquire() const
{
    QMutexLocker locker(&frameFiles().fileLock);
    if (m_useCount < 0)
        return false;
    // Further readers share the mapping the first reader made.
    if (m_useCount > 0) {
        ++m_useCount;
        return true;
    }
    // Readers open only the file of the stored generation.
    if (!openFile(getFileName(getObjectId(), generation), true))
        return false;
    Header header{};
    // The size test comes before parseHeader reads 16 bytes of the mapping, and matching the size
    // to the counts makes every offset lookup computes fall inside the mapping.
    if (m_file->size() < qint64(HeaderSize) || !mapFile() || !parseHeader(m_data, header)
        || fileSizeFor(header.pixels, header.frames) != std::uint64_t(m_file->size())) {
        closeFile();
        return false;
    }
    m_pixels = header.pixels;
    m_frames = header.frames;
    m_useCount = 1;
    return true;
}

void FrameArray::release() const
{
    QMutexLocker locker(&frameFiles().fileLock);
    // Readers count down and a writer's -1 counts up; the file is closed once nobody holds it.
    if (m_useCount > 0)
        --m_useCount;
    else if (m_useCount < 0)
        ++m_useCount;
    if (m_useCount == 0)
        closeFile();
}

std::uint8_t FrameArray::lookup(std::uint32_t pixel, std::uint32_t component,
                                std::uint32_t position) const
{
    if (!m_data || pixel >= m_pixels || component > 2 || m_frames == 0)
        return 0;
    // Rounds to the nearest frame: with 5 frames, 0x8000 gives (4 * 0x8000 + 0x8000) >> 16 = 2 and
    // 0x10000 gives 4; the min keeps larger positions on the last frame.
    const std::uint64_t frame = std::min<std::uint64_t>(
        (std::uint64_t(m_frames - 1) * position + 0x8000) >> 16, m_frames - 1);
    return m_data[HeaderSize + (frame * m_pixels + pixel) * 3 + component];
}

bool FrameArray::filteredCopy(const FrameArray &source,
                              const PixelContentCache::ContentMap &positions,
                              const StreamBitSet &elements, std::uint32_t number)
{
    // acquire takes fileLock itself, so it runs before this function locks; QMutex is not
    // recursive.
    if (!source.acquire())
        return false;
    // The copy takes the source's identity, generation and matrix id, though only the filtered
    // file is written.
    identity = source.identity;
    generation = source.generation;
    pixelMatrixId = source.pixelMatrixId;

    bool written = false;
    {
        QMutexLocker locker(&frameFiles().fileLock);
        // The kept pixels in order, as indices into the source's frames. Pixels beyond the
        // source's frames (the matrix grew since they were rendered) have nothing to copy.
        std::vector<std::uint32_t> kept;
        std::uint32_t index = 0;
        // index counts content pixels in the map's order, which is the pixel order of the source
        // file.
        for (const auto &pixel : positions) {
            if (index >= source.m_pixels)
                break;
            const bool wanted =
                std::any_of(pixel.second.begin(), pixel.second.end(), [&](const auto &key) {
                    // Element ids beyond the set's size count as not selected, so the bit set is
                    // never tested out of range.
                    return key.elementId < elements.size() && elements.test(key.elementId);
                });
            if (wanted)
                kept.push_back(index);
            ++index;
        }

        QFile file(getFilteredFileName(number));
        const std::uint32_t frames = source.m_frames;
        // The filtered file has the source's frame count but only the kept pixels.
        const std::uint64_t size = fileSizeFor(static_cast<std::uint32_t>(kept.size()), frames);
        uchar *data = nullptr;
        if (file.open(QIODevice::ReadWrite) && file.resize(qint64(size))
            && (data = file.map(0, qint64(size))) != nullptr) {
            // The source's own header words, so that the copy carries what the source says.
            std::copy(source.m_data, source.m_data + HeaderSize, data);
            // Only the pixel count is replaced; the magic, generation and frame count stay the
            // source's.
            qToBigEndian<quint32>(static_cast<quint32>(kept.size()), data + 8);
            uchar *to = data + HeaderSize;
            for (std::uint32_t frame = 0; frame < frames; ++frame) {
                const uchar *from =
                    source.m_data + HeaderSize + std::uint64_t(frame) * source.m_pixels * 3;
                // Each frame copies the kept pixels in order, so pixel i of the copy is the i-th
                // kept source pixel.
                for (std::uint32_t pixel : kept) {
                    std::copy(from + pixel * 3, from + pixel * 3 + 3, to);
                    to += 3;
                }
            }
            file.unmap(data);
            written = true;
        } else {
            _gDebugPrint("openFile %s failed\n", file.fileName().toLocal8Bit().constData());
        }
    }
    // Released after the lock's scope ends, since release takes fileLock too.
    source.release();
    return written;
}

void FrameArray::builderOperation(std::uint32_t objectId, std::uint32_t g, int operation)
{
    QDir folder(inFrameFolder(QString())); // an empty folder is the current one
    const auto matching = [&](const QString &pattern) {
        return folder.entryList({pattern.arg(objectId)},
                                QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    switch (operation) {
    case 0: {
        // The pattern matches only numbered names, the only ones that carry a generation.
        const QString keep = QStringLiteral("%1.%2.fa").arg(objectId).arg(g);
        for (const QString &name : matching(QStringLiteral("%1.*.fa"))) {
            if (name != keep)
                folder.remove(name);
        }
        break;
    }
    case 1:
        for (const QString &name : matching(QStringLiteral("%1.*.ffa")))
            folder.remove(name);
        break;
    case 2: {
        const QString from = getFileName(objectId, g);
        const QString to = getFileName(objectId, g + 2);
        // A missing file is not an error; there is nothing to move on.
        if (!QFile::exists(from))
            break;
        // Without numbered names both names are equal and only the header changes.
        if (from != to && !QFile::rename(from, to)) {
            _gDebugPrint("builderOperation rename %s failed\n", from.toLocal8Bit().constData());
            break;
        }
        QFile file(to);
        uchar word[4];
        if (file.open(QIODevice::ReadWrite) && file.seek(4)
            && file.read(reinterpret_cast<char *>(word), 4) == 4) {
            // The header's generation word also goes up by 2, so readHeader in initialise accepts
            // the file for g + 2.
            qToBigEndian<quint32>(qFromBigEndian<quint32>(word) + 2, word);
            file.seek(4);
            file.write(reinterpret_cast<const char *>(word), 4);
        }
        break;
    }
    default: break;
    }
}

void FrameArray::fixupFrameArrays(std::uint16_t version, std::uint32_t dbId)
{
    // The same version range in which load drops the matrix id; other archives keep theirs.
    if (version >= 112 && (version < 120 || version > 124))
        return;
    for (auto timeline = Archive::getIteratorFromContext<Timeline>(TimelineArrayId, dbId);
         timeline.next();) {
        timeline->findFrameArrays([&](std::uint32_t frameArrayId, std::uint32_t matrixId) {
            Archive::ObjectPtr<FrameArray> frameArray;
            try {
                // getMod yields a modifiable object; an id the database lacks throws and is
                // skipped.
                frameArray = Archive::getMod(ArrayId, frameArrayId, dbId);
            } catch (const Archive::archive_exception &) {
                return; // a frame array the project does not have
            }
            if (frameArray)
                frameArray->pixelMatrixId = matrixId;
        });
    }
}
