/*
 * Splits a typed text into static parts and slot-name parts, streams the source together with its
 * parts, and keeps the project's slot values by name. setText is the parser, setInvalid marks the
 * mixed text of a multi-selection, and TextSlotValues keeps no entry for an empty value.
 */
#include "programming/dynamic_text.h"

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

void DynamicTextPart::load(InStream &in)
{
    in >> kind >> text;
}

void DynamicTextPart::save(OutStream &out) const
{
    out << kind << text;
}

// ---------------------------------------------------------------------------------------

void DynamicText::setText(const QString &source)
{
    text = source;
    parts.clear();

    QString buffer;
    bool inSlotName = false;
    bool escapePending = false;
    // For example, "Hi <name>!" gives static "Hi ", dynamic "name" and static "!", while "a\<b"
    // gives the single static part "a<b".
    for (const QChar c : source) {
        if (c == QLatin1Char('\\') && !escapePending) {
            escapePending = true;
        } else if (c == QLatin1Char('<') && !escapePending) {
            // A second unescaped "<" inside a slot name is dropped.
            if (!inSlotName) {
                if (!buffer.isEmpty())
                    insertStaticPart(buffer);
                buffer.clear();
                inSlotName = true;
            }
        } else if (c == QLatin1Char('>')) {
            // A ">" is never shown, escaped or not; an escape before it stays pending.
            if (inSlotName) {
                // An empty "<>" adds no part.
                if (!buffer.isEmpty())
                    insertDynamicPart(buffer);
                buffer.clear();
                inSlotName = false;
            }
        } else {
            buffer.append(c);
            escapePending = false;
        }
    }
    // An unfinished slot name is dropped.
    if (!inSlotName && !buffer.isEmpty())
        insertStaticPart(buffer);
}

void DynamicText::setInvalid()
{
    text.clear();
    parts.clear();
    // An empty source with this single part is what isInvalid tests for.
    parts.push_back(DynamicTextPart{DynamicTextPart::Invalid, QString()});
}

void DynamicText::insertStaticPart(const QString &partText)
{
    parts.push_back(DynamicTextPart::makeStaticPart(partText));
}

void DynamicText::insertDynamicPart(const QString &name)
{
    parts.push_back(DynamicTextPart::makeDynamicPart(name));
}

bool DynamicText::operator==(const DynamicText &other) const
{
    return text == other.text && parts == other.parts;
}

void DynamicText::load(InStream &in)
{
    in >> text;
    parts.clear();
    // The parts come from the stream, not from parsing the source again.
    StreamLayout::readSequence<DynamicTextPart>(
        in, TAG_list, [&](DynamicTextPart &&part) { parts.push_back(std::move(part)); });
}

void DynamicText::save(OutStream &out) const
{
    out << text;
    StreamLayout::writeSequence(out, TAG_list, parts);
}

// ---------------------------------------------------------------------------------------

QString TextSlotValues::getValue(const QString &name) const
{
    const auto found = m_values.find(name);
    return found == m_values.end() ? QString() : found->second;
}

void TextSlotValues::setValue(const QString &name, const QString &value)
{
    // Erasing instead of storing an empty string gives getValue the same answer while the map
    // holds only slots with values.
    if (value.isEmpty())
        m_values.erase(name);
    else
        m_values[name] = value;
}

void TextSlotValues::load(InStream &in)
{
    in >> m_values;
}

void TextSlotValues::save(OutStream &out) const
{
    out << m_values;
}
