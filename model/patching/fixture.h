#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <QPoint>
#include <QString>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "model/dali/dali_fixture_properties.h"
#include "model/fixtures/fixture_model.h"
#include "model/patching/fixture_element.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// One light (or other device) placed in a project (array 2), bound to a fixture model
// (array 34). Its elements are objects of their own (array 3) that name the fixture; the
// fixture lists their ids in the order of the model's elements.
class Fixture : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::Fixture)

public:
    static constexpr std::uint32_t ArrayId = 2;

    // Archives up to version 61 had no fixture model array: each fixture carried its
    // model's specification and patch point names. Loading one leaves them here under the
    // fixture's object id for the re-creation of the fixture models
    // (recreateFixtureModelsInArchive).
    static std::map<std::uint32_t, FixtureModelSpec> streamFixtureModelSpecs;
    static std::map<std::uint32_t, FixtureModel::PatchPointNames> streamFixturePatchPointNames;

    Fixture() = default;

    // Binds the fixture to a model and creates one element per model element (array 3).
    // Runs inside an edit transaction, after the fixture has been added to array 2 (the
    // elements take its object id). A missing model throws Archive::archive_exception.
    void initialiseFromModel(std::uint32_t modelId);
    // Binds existing elements to another model: they keep their patches but lose their slot
    // names. The name is taken from the model only when the fixture has none.
    void resetFromModel(std::uint32_t modelId);
    // The same, taking the model's name.
    void convertToModel(std::uint32_t modelId);
    // The user's settings of another fixture; a DALI fixture's block without its address.
    void copyProperties(const Fixture &other);

    // -1 when the element is not the fixture's.
    int getIndexOfElement(std::uint32_t elementId) const;
    // The element's position in the model's geometry scaled by the element dimensions;
    // (0, 0) for an element that is not the fixture's or has no geometry point.
    QPoint getPositionOfElement(std::uint32_t elementId) const;

    // Questions about the fixture's model, read from the current database.
    bool hasFunc(std::uint32_t functionId) const;
    bool hasCmyFuncs() const;
    bool hasNonIcmyFuncs() const;

    // The channel offset of an element within the fixture's patch for one patch point type;
    // -1 for an element that is not the fixture's. The first reads the model committed in
    // the current database, the second as the calling thread's transaction sees it.
    int calcPatchOffset(std::uint32_t elementId, PatchPointType type) const;
    int calcPatchOffsetFromContext(std::uint32_t elementId, PatchPointType type) const;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    // Stores the text with every line feed as a blank.
    void setName(const QString &text);

    std::uint16_t number = 0;
    QString name;
    std::uint32_t modelId = 0xFFFFFFFFu; // none
    std::vector<std::uint32_t> elementIds;
    std::vector<std::uint32_t> visibleElementIds; // those whose model element is not hidden
    std::vector<PatchMapEntry> patchMap;          // copy of the model's
    std::uint32_t factor = 0x10000;               // 16.16; carried, not interpreted
    bool panInverted = false;
    bool tiltInverted = false;
    bool fixtureFlag = false; // carried, not interpreted
    std::uint16_t dimmerCurve = 0;
    bool isDali = false;                  // the model's class is DALI
    DaliFixtureProperties daliProperties; // stored only when isDali

private:
    // Takes what the fixture copies of a model; the name only when asked.
    void takeFromModel(const FixtureModel &model, bool takeName);
    // The offset of the element at a position of elementIds.
    int patchOffsetAt(std::size_t position, PatchPointType type, const FixtureModel &model) const;
};

// A placement of a fixture on a layout (array 4).
class FixtureInstance : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::FixtureInstance)

public:
    static constexpr std::uint32_t ArrayId = 4;

    FixtureInstance() = default;

    // Every field but the object id.
    void copyProperties(const FixtureInstance &other);

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    std::uint32_t fixtureId = 0xFFFFFFFFu; // array 2
    std::uint32_t layoutId = 0xFFFFFFFFu;  // array 23
    QPoint position;
    std::uint16_t displaySetting = 0; // carried, not interpreted
    std::uint16_t elementWidth = 1;
    std::uint16_t elementHeight = 1;
    std::uint8_t shape = 0;             // 0..2
    bool displayFlag = false;           // carried, not interpreted
    std::uint32_t colour = 0xFFFFFFFFu; // 0xAARRGGBB
    QString label;
};
