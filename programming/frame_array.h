#pragma once

#include <cstdint>
#include <memory>

#include <QString>
#include <QUuid>

#include "frelm_core/object_base.h"
#include "frelm_core/stream.h"
#include "frelm_core/tag_registry.h"
#include "model/pixels/pixel_matrix.h"
#include "project_store/archive/handles.h"
#include "project_store/package/quorvel_project.h"
#include "project_store/schema/class_tags.h"

class QFile;

// The pre-rendered frames of one pixel effect: a colour for every content pixel of a pixel
// matrix in every frame. The frames live outside the database in a memory-mapped frame file
// in the working folder's "framearrays" folder; the stored object keeps which file
// generation it uses, an identity that changes with every new rendering, and the pixel
// matrix it was rendered for. Stored in array 9.
//
// Frame file: 16-byte header (the bytes 5A 55 69 66, then big-endian generation, pixel count
// and frame count), then per frame, per pixel in the matrix's pixel order, three bytes. At
// most 1 GiB.
//
// A builder writes a file between initialise (result 2) and release; readers bracket lookup
// with acquire and release. Opening, creating and closing files happen under one
// process-wide mutex; lookup and setPixelVal take none and rely on the use count keeping the
// mapping alive.
class FrameArray : public Archive::ObjectBase, public FrameArrayContent
{
    STREAM_CLASS_TAG(Quorvel::Tag::FrameArray)

public:
    static constexpr std::uint32_t ArrayId = 9;
    static constexpr std::uint32_t Magic = 0x6669555A; // stored little-endian: "ZUif"
    static constexpr std::uint32_t HeaderSize = 16;
    static constexpr std::uint64_t MaxFileSize = 0x40000000;

    FrameArray();
    // Copies take the stored fields and the pixel matrix's sequence number, never the file.
    FrameArray(const FrameArray &other);
    FrameArray &operator=(const FrameArray &other);
    ~FrameArray() override;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override { return new FrameArray(*this); }
    QUuid getContentUuid() const override { return identity; }

    // The folder of the frame files: "framearrays" in the working folder (made when
    // missing); an empty folder leaves file names relative to the current folder. Numbered
    // names put the generation into the names of frame files.
    static void setWorkingFolderPath(const QString &workingFolder, bool numberedNames);
    static QString getFileName(std::uint32_t objectId, std::uint32_t generation);
    QString getFilteredFileName(std::uint32_t number) const;

    // The content pixels of a matrix: the pixels of a frame file, in order. Builds the
    // matrix's content cache first when it was made for another size.
    static const PixelContentCache::ContentMap &contentPixels(const PixelMatrix &matrix);

    // Prepares the file of generation g for writing frames of the matrix: 0 when the stored
    // frames are current, 1 when they are valid and only the generation changed, 2 when the
    // file was made anew and must be rendered (then written with setPixelVal and ended with
    // release), -1 on failure (too large, in use, or not writable).
    int initialise(std::uint32_t g, const Archive::ConstObjectPtr<PixelMatrix> &matrix,
                   std::uint32_t frames);
    // The same for a caller that knows the matrix's id, sequence number and pixel count.
    int initialise(std::uint32_t g, std::uint32_t matrixId, std::uint32_t matrixSequence,
                   std::uint32_t pixels, std::uint32_t frames);
    // Writes one pixel of one frame of a file being written; indices outside the file are
    // ignored.
    void setPixelVal(std::uint32_t pixel, std::uint32_t frame, std::uint8_t first,
                     std::uint8_t second, std::uint8_t third);
    // Ends a write whose frames are not complete (a cancelled render): the file loses its
    // magic, so no reader takes it and the next initialise renders it again.
    void discard() const;

    // Opens the file of the current generation for reading (or counts one more reader). A
    // file whose header is not a frame file's, or whose size disagrees with it, is refused.
    bool acquire() const;
    // Undoes one acquire, or ends the write that initialise began.
    void release() const;
    // Component 0..2 of the pixel at a position 0..0x10000 through the frames (0 the first,
    // 0x10000 the last); 0 without a mapped file or for a pixel outside it.
    std::uint8_t lookup(std::uint32_t pixel, std::uint32_t component, std::uint32_t position) const;

    bool openFile(const QString &name, bool readOnly) const;
    bool mapFile() const;
    void unmapFile() const;
    // Unmaps and closes the file.
    void cleanup() const;

    void changeUuid() { identity = QUuid::createUuid(); }

    // Writes this object's filtered frame file n: the source's frames with only the pixels
    // on which an element of the set lies (positions: the matrix's content pixels).
    bool filteredCopy(const FrameArray &source, const PixelContentCache::ContentMap &positions,
                      const StreamBitSet &elements, std::uint32_t number);

    // File housekeeping of the builders: 0 removes the object's frame files of other
    // generations than g, 1 removes its filtered files, 2 moves the file of generation g on
    // to generation g + 2.
    static void builderOperation(std::uint32_t objectId, std::uint32_t g, int operation);

    // Archives before version 112 (and 120 to 124) did not store the pixel matrix: every
    // frame array of a timeline element takes the matrix of the element's first row.
    static void fixupFrameArrays(std::uint16_t version, std::uint32_t dbId);

    std::uint32_t generation = 0;
    QUuid identity;
    std::uint32_t pixelMatrixId = 0xFFFFFFFFu;

private:
    bool readHeader(std::uint32_t expectedGeneration, std::uint32_t pixels,
                    std::uint32_t frames) const;
    void closeFile() const;

    std::uint32_t m_pixelMatrixSequence = 0;
    mutable int m_useCount = 0; // -1 writing, n > 0 readers
    mutable std::unique_ptr<QFile> m_file;
    mutable uchar *m_data = nullptr;
    mutable std::uint32_t m_pixels = 0; // the counts of the mapped file
    mutable std::uint32_t m_frames = 0;
};
