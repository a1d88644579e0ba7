#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <QString>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "model/editor_state/browser_model_path.h"
#include "project_store/schema/class_tags.h"

// The view states without a tab bar.

// The two colour lists of the colour editors, as ARGB words (0xAARRGGBB).
class ColourDataState : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::ColourDataState)

public:
    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    std::vector<std::uint32_t> firstColourList;
    std::vector<std::uint32_t> secondColourList;
};

// Paths in the project browser, each at most once.
class BrowserState : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::BrowserState)

public:
    // Paths read are added to those held.
    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    std::set<BrowserModelPath> paths;
};

// The report widget: per position of a list, pairs of values under 32-bit keys.
class ReportWidgetState : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::ReportWidgetState)

public:
    using Settings = std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>>;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    std::vector<Settings> reportSettings;
};

// The strings used in the export wizard, per kind.
class ExportWizardState : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::ExportWizardState)

public:
    using Strings = std::set<QString>;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    // An empty set for a kind without an entry.
    Strings getUsedStrings(unsigned int kind) const;
    // The kind keeps its entry, also when the set is empty.
    void setUsedStrings(unsigned int kind, const Strings &strings);

    std::map<std::uint32_t, Strings> usedStrings;
};

// The column widths of the patch view.
class PatchViewState : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::PatchViewState)

public:
    // A column of the patch view, by its 16-bit number.
    enum Column : std::uint16_t {};

    static constexpr int DefaultWidth = 200;
    static constexpr int NarrowWidth = 150; // columns 1, 3 and 4 of a new state

    PatchViewState();

    // A loaded state keeps only the stored widths, not the three of a new state.
    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    // DefaultWidth for a column without a width of its own.
    int getColumnWidth(Column column) const;
    void setColumnWidth(Column column, int width);

    std::map<std::uint16_t, std::int32_t> columnWidths;
};
