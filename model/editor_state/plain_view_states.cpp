/*
 * Streams each view state's members in the same order for load and save, so the two must change
 * together. Each clone copy-constructs its own class. ExportWizardState and PatchViewState add map
 * accessors that fall back to defaults for absent keys.
 */
#include "model/editor_state/plain_view_states.h"

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

void ColourDataState::load(InStream &in)
{
    in >> firstColourList >> secondColourList;
}

void ColourDataState::save(OutStream &out) const
{
    out << firstColourList << secondColourList;
}

Archive::ObjectBase *ColourDataState::clone() const
{
    return new ColourDataState(*this);
}

void BrowserState::load(InStream &in)
{
    in >> paths;
}

void BrowserState::save(OutStream &out) const
{
    out << paths;
}

Archive::ObjectBase *BrowserState::clone() const
{
    return new BrowserState(*this);
}

void ReportWidgetState::load(InStream &in)
{
    in >> reportSettings;
}

void ReportWidgetState::save(OutStream &out) const
{
    out << reportSettings;
}

Archive::ObjectBase *ReportWidgetState::clone() const
{
    return new ReportWidgetState(*this);
}

void ExportWizardState::load(InStream &in)
{
    in >> usedStrings;
}

void ExportWizardState::save(OutStream &out) const
{
    out << usedStrings;
}

Archive::ObjectBase *ExportWizardState::clone() const
{
    return new ExportWizardState(*this);
}

ExportWizardState::Strings ExportWizardState::getUsedStrings(unsigned int kind) const
{
    const auto found = usedStrings.find(kind);
    // Answers a copy and adds no entry, so a kind that was never set reads as empty but stays
    // absent from the map.
    return found == usedStrings.end() ? Strings() : found->second;
}

void ExportWizardState::setUsedStrings(unsigned int kind, const Strings &strings)
{
    // operator[] creates the entry when it is absent and replaces the set when it is present.
    usedStrings[kind] = strings;
}

// Only columns 1, 3 and 4 start narrow. Every other column reads as DefaultWidth until it is set.
PatchViewState::PatchViewState()
    : columnWidths{{1, NarrowWidth}, {3, NarrowWidth}, {4, NarrowWidth}}
{}

void PatchViewState::load(InStream &in)
{
    in >> columnWidths;
}

void PatchViewState::save(OutStream &out) const
{
    out << columnWidths;
}

Archive::ObjectBase *PatchViewState::clone() const
{
    return new PatchViewState(*this);
}

int PatchViewState::getColumnWidth(Column column) const
{
    const auto found = columnWidths.find(static_cast<std::uint16_t>(column));
    // In a new state, column 2 gives 200 and column 3 gives 150.
    return found == columnWidths.end() ? DefaultWidth : found->second;
}

void PatchViewState::setColumnWidth(Column column, int width)
{
    columnWidths[static_cast<std::uint16_t>(column)] = width;
}
