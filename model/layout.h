#pragma once

#include <cstdint>

#include <QSize>
#include <QString>
#include <QUuid>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"

class InStream;
class OutStream;

// The plan of a layout (and of the project-wide plan): its size, colours and background
// image. A value record framed by its class tag inside its owner.
class LayoutProperties
{
    STREAM_VALUE_TAG(169)

public:
    LayoutProperties();

    bool operator==(const LayoutProperties &other) const;
    bool operator!=(const LayoutProperties &other) const { return !(*this == other); }

    void load(InStream &in);
    void save(OutStream &out) const;

    QSize size;
    std::uint32_t planColour;
    QUuid backgroundImage; // resource key of the image (a layout image resource); null = none
    QString backgroundImagePath;
    int imageMode; // streamed as one byte
    bool flag;
    std::uint32_t auxColour;
    std::uint32_t step; // never 0
    std::uint32_t stepCount;
};

// A plan on which the user places fixtures and other objects (array 23).
class Layout : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(131)

public:
    Layout() = default;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    std::uint32_t number = 0;
    QString name; // empty: the default name made from the number
    LayoutProperties layoutProperties;
};
