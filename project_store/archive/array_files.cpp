// Array streams: reading and writing the slots of one array, its own files or block folder
// in a database folder, and single-object files.
#include "project_store/archive/array.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "frelm_core/binary_stream.h"
#include "frelm_core/tag_registry.h"
#include "frelm_core/text_stream.h"
#include "project_store/archive/archive_error.h"
#include "project_store/archive/database.h"
#include "project_store/archive/pending_files.h"

namespace Archive {

namespace {

// The smallest entry a binary array stream can hold: start tag, id, sequence number,
// time and an empty object's start tag.
constexpr std::uint32_t MinEntryBytes = 16;

// Reads a stored object framed by its class tag, or nothing for the null tag.
std::unique_ptr<ObjectBase> readStoredObject(InStream &in)
{
    // The tag is peeked so each branch can read the start tag itself. The null tag is an empty
    // frame and gives no object.
    const std::uint32_t tag = in.peekTag();
    if (tag == TAG_NULL) {
        in.readStartTag(TAG_NULL);
        in.readEndTag(TAG_NULL);
        return nullptr;
    }
    // The registry builds an instance for the tag, and the object loads its own body between the
    // start and end tags.
    std::unique_ptr<ObjectBase> object(TagRegistry::makeObject(tag));
    in.readStartTag(tag);
    object->load(in);
    in.readEndTag(tag);
    return object;
}

void writeStoredObject(OutStream &out, const PointerBase &slot)
{
    // Mirrors readStoredObject. An object is framed by its own instance tag so a reader can
    // rebuild it from the registry, and an empty slot writes an empty null frame.
    if (const ObjectBase *object = slot.object()) {
        const std::uint32_t tag = object->getInstanceTag();
        out.writeStartTag(tag, true);
        object->save(out);
        out.writeEndTag(tag);
    } else {
        out.writeStartTag(TAG_NULL, false);
        out.writeEndTag(TAG_NULL);
    }
}

// Opens an input stream of the format into the holder (deleting the stream it held).
InStream &openInput(smart_ptr<InStream> &holder, const QString &path, bool binary,
                    std::uint16_t acceptedVersion)
{
    if (binary) {
        // The holder takes the stream before open, so it owns the stream even when open throws.
        auto *stream = new BinaryInStream;
        holder = stream;
        stream->open(path, acceptedVersion, nullptr);
    } else {
        auto *stream = new TextInStream;
        holder = stream;
        stream->open(path, acceptedVersion, nullptr);
    }
    return *holder;
}

void raiseHighest(std::uint16_t *highest, const InStream &in)
{
    // Keeps the highest version across every file read; a null pointer means the caller does not
    // want it.
    if (highest && *highest < in.version)
        *highest = in.version;
}

// The split that block file names such as "100-199.qorv" (100) or "7.qorv" (1) give, or 0
// for a name that gives none.
std::uint32_t splitFromBlockName(const QString &fileName)
{
    // "100-199.qorv" gives the range "100-199", with first 100 and last 199, so split 100. Parsing
    // in 64 bits avoids wrapping. A reversed range, or a span that reaches UntrackedSplit (the
    // value that marks untracked in the options), gives 0.
    const QString range = fileName.section(QLatin1Char('.'), 0, 0);
    const int dash = range.indexOf(QLatin1Char('-'));
    bool ok = false;
    if (dash < 0) {
        range.toUInt(&ok);
        return ok ? 1 : 0;
    }
    bool okLast = false;
    const std::uint64_t first = range.left(dash).toULongLong(&ok);
    const std::uint64_t last = range.mid(dash + 1).toULongLong(&okLast);
    if (!ok || !okLast || last < first || last - first + 1 >= Array::UntrackedSplit)
        return 0;
    return static_cast<std::uint32_t>(last - first + 1);
}

} // namespace

void Array::loadArrayFile(InStream &in)
{
    // The slots change, so the CRC must be worked out again. The array id (slot 1) and, during
    // each object's load, its id (slot 0) are given to the stream as out-of-band data and cleared
    // afterwards.
    m_crcStale = true;
    in.setOOBData(1, QVariant(m_arrayId));
    in.readStartTag(TAG_ArchiveArray);
    const std::uint32_t count = in.readCount(MinEntryBytes);
    const std::uint32_t capacity = getCapacity();
    // The count was checked against the data left, and the table never grows beyond the
    // capacity.
    m_slots.reserve(std::min<std::size_t>(capacity, m_slots.size() + count));
    for (std::uint32_t i = 0; i < count; ++i) {
        in.readStartTag(TAG_ArchiveObject);
        std::uint32_t id = 0;
        std::uint32_t seq = 0;
        std::uint32_t time = 0;
        in >> id >> seq >> time;
        in.setOOBData(0, QVariant(id));
        std::unique_ptr<ObjectBase> object = readStoredObject(in);
        in.setOOBData(0, QVariant());

        if (id == 0xFFFFFFFFu) {
            // An object asking for a fresh id; an empty slot without an id has no place.
            if (object) {
                // With no id left the whole load raises. A claimed id is passed on to the
                // database.
                if (!m_allocator.allocateId(id))
                    raise(ArrayLoadError, 0xFFFFFFFFu);
                if (m_db)
                    m_db->notifyAllocateId(m_arrayId, id);
            }
        } else if (id >= capacity) {
            // Beyond the ids the array can hold: growing the slot table to it would let a
            // damaged file claim any amount of memory and give an object an id that the
            // allocator can never account for.
            raise(ArrayLoadError, id);
        }

        // With capacity 10000 and an entry for id 42 holding an object, the table grows to cover
        // 42, the slot must still be empty, and the id is reserved. Only a true return from
        // reserveId is passed to the database, and the object count rises.
        if (id != 0xFFFFFFFFu) {
            growTo(id);
            PointerBase &slot = m_slots[id];
            if (object) {
                // A second object for one id is an error, not an overwrite.
                if (slot.hasObject())
                    raise(ArrayLoadError, id);
                object->setObjectId(id);
                if (m_allocator.reserveId(id) && m_db)
                    m_db->notifyAllocateId(m_arrayId, id);
                slot = PointerBase(object.release(), seq, time);
                ++m_objectCount;
            } else {
                // An entry without an object still keeps its sequence number and time in the slot.
                slot.setSequenceNum(seq);
                slot.setTime(time);
            }
        }
        in.readEndTag(TAG_ArchiveObject);
    }
    in.readEndTag(TAG_ArchiveArray);
    in.setOOBData(1, QVariant());
}

void Array::loadArray(smart_ptr<InStream> &holder, const QDir &folder,
                      std::uint16_t acceptedVersion, std::uint16_t *highestVersion)
{
    // Untracked arrays are neither loaded nor saved.
    if ((m_options & 0x3FFFFFFFu) == UntrackedSplit)
        return;
    m_crcStale = true;
    // A held stream belongs to a single-file database. The array reads its part in place and
    // leaves the holder to the caller.
    if (holder) {
        loadArrayFile(*holder);
        return;
    }
    const QString binarySuffix = m_db ? m_db->getBinaryExtension() : QString();
    const QString textSuffix = m_db ? m_db->getTextExtension() : QString();

    const QFileInfo blockFolder(folder.filePath(m_name));
    if (blockFolder.isDir()) {
        const QDir blocks(blockFolder.filePath());
        // Binary block files are preferred, and text files are read only when there are no binary
        // ones. Names are sorted, and the split from the first name (e.g. "0-99" gives 100) is
        // kept so a later save writes the same blocks.
        bool binary = true;
        QStringList files =
            blocks.entryList({QLatin1String("*.") + binarySuffix}, QDir::Files, QDir::Name);
        if (files.isEmpty()) {
            files = blocks.entryList({QLatin1String("*.") + textSuffix}, QDir::Files, QDir::Name);
            binary = false;
        }
        setStreamBinary(binary);
        if (!files.isEmpty()) {
            if (const std::uint32_t split = splitFromBlockName(files.first()))
                setStreamSplit(split);
        }
        for (const QString &file : files) {
            // Each file's stream replaces the previous one in the holder.
            InStream &in = openInput(holder, blocks.filePath(file), binary, acceptedVersion);
            raiseHighest(highestVersion, in);
            loadArrayFile(in);
        }
    } else {
        const QFileInfo binaryFile(folder.filePath(m_name + QLatin1Char('.') + binarySuffix));
        const QFileInfo textFile(folder.filePath(m_name + QLatin1Char('.') + textSuffix));
        // Binary wins when both files exist; with neither, the array stays as it is.
        if (binaryFile.isFile()) {
            setStreamBinary(true);
            InStream &in = openInput(holder, binaryFile.filePath(), true, acceptedVersion);
            raiseHighest(highestVersion, in);
            loadArrayFile(in);
        } else if (textFile.isFile()) {
            setStreamBinary(false);
            InStream &in = openInput(holder, textFile.filePath(), false, acceptedVersion);
            raiseHighest(highestVersion, in);
            loadArrayFile(in);
        }
    }
    // Releases the last file's stream so it does not outlive the load.
    holder.reset();
}

void Array::saveArrayFile(OutStream &out, std::uint32_t first, std::uint32_t end) const
{
    // The range is clamped to the slots. With 250 slots, first 200 and end 300 give 50 entries,
    // and a first past end gives none. Empty slots are written too, so their sequence number and
    // time survive.
    const std::uint32_t slotTotal = static_cast<std::uint32_t>(m_slots.size());
    if (end > slotTotal)
        end = slotTotal;
    if (first > end)
        first = end;
    out.writeStartTag(TAG_ArchiveArray, true);
    out << static_cast<std::uint32_t>(end - first);
    for (std::uint32_t id = first; id < end; ++id) {
        const PointerBase &slot = m_slots[id];
        out.writeStartTag(TAG_ArchiveObject, true);
        out << id << slot.getSequenceNum() << slot.getTime();
        writeStoredObject(out, slot);
        out.writeEndTag(TAG_ArchiveObject);
    }
    out.writeEndTag(TAG_ArchiveArray);
}

void Array::saveArray(smart_ptr<OutStream> &holder, std::uint16_t version, const QDir &folder,
                      bool all, PendingFiles *pending)
{
    if ((m_options & 0x3FFFFFFFu) == UntrackedSplit)
        return;
    const std::uint32_t slotTotal = static_cast<std::uint32_t>(m_slots.size());
    // A single-file database writes every slot into the shared stream.
    if (holder) {
        saveArrayFile(*holder, 0, slotTotal);
    } else {
        if (!all && m_dirty.none())
            return;
        PendingFiles ownFiles;
        PendingFiles &files = pending ? *pending : ownFiles;
        // The top bit of the options chooses binary and the low 30 bits give the split.
        const bool binary = (m_options & 0x80000000u) != 0;
        const QString suffix =
            m_db ? (binary ? m_db->getBinaryExtension() : m_db->getTextExtension()) : QString();
        auto writeFile = [&](const QString &target, std::uint32_t first, std::uint32_t end) {
            // Each file is written to the temporary path that files hands out; it replaces its
            // target when the files are committed.
            const QString temporary = files.add(target);
            if (binary) {
                BinaryOutStream out;
                out.version = version;
                out.open(temporary, nullptr);
                saveArrayFile(out, first, end);
                out.close();
            } else {
                TextOutStream out;
                out.version = version;
                out.open(temporary, nullptr);
                saveArrayFile(out, first, end);
                out.close();
            }
        };

        const std::uint32_t split = m_options & 0x3FFFFFFFu;
        if (split > 0) {
            folder.mkdir(m_name);
            const QDir blocks(folder.filePath(m_name));
            // The result of mkdir is not used; the check is only whether the folder is there.
            if (!QFileInfo(blocks.path()).isDir())
                throw std::runtime_error("Unable to open file");
            // Counted in 64 bits so start plus split cannot wrap. With split 100, start 100 and
            // dirty bit 150, find_next(99) gives 150, which is at most 199, so "100-199" is
            // written with slots 100 up to min(200, slots).
            for (std::uint64_t start = 0; start < slotTotal; start += split) {
                const std::uint64_t last = start + split - 1;
                bool write = all;
                if (!write) {
                    const std::size_t next =
                        start == 0 ? m_dirty.find_first() : m_dirty.find_next(start - 1);
                    write = next != decltype(m_dirty)::npos && next <= last;
                }
                if (!write)
                    continue;
                QString name = QString::number(start);
                // A split of 1 names each block by its single id, such as "7". The last block
                // keeps its full nominal name even when it holds fewer slots.
                if (split > 1)
                    name += QLatin1Char('-') + QString::number(last);
                name += QLatin1Char('.') + suffix;
                writeFile(
                    blocks.filePath(name), static_cast<std::uint32_t>(start),
                    static_cast<std::uint32_t>(std::min<std::uint64_t>(start + split, slotTotal)));
            }
        } else {
            // Split 0 writes one file named after the array.
            writeFile(folder.filePath(m_name + QLatin1Char('.') + suffix), 0, slotTotal);
        }
        if (pending)
            return; // the caller commits the files and then clears the dirty bits
        ownFiles.commit();
    }
    // An all-slots save leaves the dirty bits alone; a partial save clears them only when it
    // committed its files itself.
    if (!all && !pending)
        m_dirty.clear();
}

// ---------------------------------------------------------------------------------------
// One array as one file

bool Database::saveArray(std::uint32_t arrayId, const QString &folder)
{
    // The split is set to 0 so the array goes to one file in the given folder, and the previous
    // split comes back on scope exit, even when the save throws. Saving all slots leaves the dirty
    // bits alone.
    CriticalSectionGuard guard(m_saveLock);
    Array *array = findArray(arrayId);
    struct SplitRestorer
    {
        Array *array;
        std::uint32_t split;
        ~SplitRestorer() { array->setStreamSplit(split); }
    } restorer{array, array->setStreamSplit(0)};
    smart_ptr<OutStream> holder;
    array->saveArray(holder, m_streamVersion, QDir(folder), true);
    return true;
}

bool saveArray(std::uint32_t arrayId, const QString &folder, std::uint32_t dbId)
{
    // A dbId of 0 means the current database.
    return getDb(dbId)->saveArray(arrayId, folder);
}

// ---------------------------------------------------------------------------------------
// Single-object files

PointerBase openFileObject(const QString &path, bool binary, std::uint16_t acceptedVersion)
{
    // A missing file gives an empty handle instead of an exception.
    if (!QFileInfo(path).isFile())
        return PointerBase();
    try {
        smart_ptr<InStream> holder;
        InStream &in = openInput(holder, path, binary, acceptedVersion);
        in.readStartTag(TAG_ArchiveFileObjectPtr);
        std::unique_ptr<ObjectBase> object = readStoredObject(in);
        in.readEndTag(TAG_ArchiveFileObjectPtr);
        // The object comes back with sequence number 0 and time 0. A file holding the null frame
        // gives a handle with no object.
        return PointerBase(object.release(), 0, 0);
    } catch (const std::runtime_error &) {
        return PointerBase();
    }
}

// A null pointer writes the null frame. The target is replaced only by the commit, after the
// stream is closed, and any runtime_error before that returns false.
bool saveFileObject(const PointerBase *object, const QString &path, bool binary,
                    std::uint16_t version)
{
    try {
        PendingFiles files;
        const QString temporary = files.add(path);
        auto write = [&](OutStream &out) {
            out.writeStartTag(TAG_ArchiveFileObjectPtr, true);
            writeStoredObject(out, object ? *object : PointerBase());
            out.writeEndTag(TAG_ArchiveFileObjectPtr);
        };
        if (binary) {
            BinaryOutStream out;
            out.version = version;
            out.open(temporary, nullptr);
            write(out);
            out.close();
        } else {
            TextOutStream out;
            out.version = version;
            out.open(temporary, nullptr);
            write(out);
            out.close();
        }
        files.commit();
        return true;
    } catch (const std::runtime_error &) {
        return false;
    }
}

} // namespace Archive
