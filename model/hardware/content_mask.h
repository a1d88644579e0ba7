#pragma once

#include <array>
#include <cstdint>

#include <QPointF>
#include <QSize>
#include <QString>

#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// A mask that a video controller keeps under a one-byte mask id. The video output applies
// it; this program only stores, copies and saves its values.
class ContentMask
{
    STREAM_VALUE_TAG(Quorvel::Tag::ContentMask)

public:
    ContentMask() = default;

    bool operator==(const ContentMask &o) const;
    bool operator!=(const ContentMask &o) const { return !(*this == o); }

    // The name arrived with archive version 77.
    void load(InStream &in);
    void save(OutStream &out) const;

    QString name;
    QPointF point1;
    QSize size{-1, -1};
    std::int32_t intValue = 0;
    QPointF point2;
    std::uint32_t value1 = 0;
    std::uint32_t value2 = 0;
    std::array<float, 4> factors{{1.0f, 1.0f, 1.0f, 1.0f}};
};
