/*
 * Streams scenes and their DALI elements, with version checks so that older files still load.
 * Fields that older versions lacked are skipped or cleared, and fields they had but newer versions
 * dropped are read and thrown away. Saving always writes the newest layout, so an old scene that
 * is loaded and saved comes out in the current form.
 */
#include "programming/scene.h"

#include "frelm_core/record_names.h"
#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

// ---------------------------------------------------------------------------------------
// DaliEl

bool DaliEl::operator==(const DaliEl &other) const
{
    return kind == other.kind && data1 == other.data1 && data2 == other.data2
           && data3 == other.data3 && last == other.last;
}

void DaliEl::load(InStream &in)
{
    // The kind has been stored since version 120; older elements all carry one data byte.
    if (in.version >= 120) {
        std::uint8_t storedKind = 0;
        in >> storedKind;
        kind = storedKind;
    } else {
        kind = 0;
    }
    // Kinds other than 0 and 1 read no data bytes, so data1 to data3 keep whatever they held
    // before load.
    if (kind == 1)
        in >> data1 >> data2 >> data3;
    else if (kind == 0)
        in >> data1;
    in >> last;
}

void DaliEl::save(OutStream &out) const
{
    // Only the low byte of kind is written, matching the single byte that load reads back.
    out << std::uint8_t(kind & 0xFF);
    if (kind == 1)
        out << data1 << data2 << data3;
    else if (kind == 0)
        out << data1;
    out << last;
}

// ---------------------------------------------------------------------------------------
// Scene

Scene::Scene()
{
    look.setFade(DefaultFade);
}

void Scene::setName(const QString &text)
{
    name = singleLineName(text);
}

bool Scene::operator==(const Scene &other) const
{
    return name == other.name && number == other.number && value == other.value
           && look == other.look && daliEls == other.daliEls && trailing1 == other.trailing1
           && trailing2 == other.trailing2;
}

void Scene::load(InStream &in)
{
    in >> name >> number;
    // Before version 11 one value stands where value now is, and versions 11 to 18 follow value
    // with a second one; both land in dropped, and for the oldest files value is left as it was.
    std::uint32_t dropped = 0;
    if (in.version < 11) {
        in >> dropped; // a value that version 11 replaced by the id
    } else {
        in >> value;
        if (in.version <= 18)
            in >> dropped; // a second value, gone from version 19
    }
    in >> look;
    // DALI elements came with version 92.
    daliEls.clear();
    // Cleared just above so that a file older than version 92 ends with no elements rather than
    // those the scene already held.
    if (in.version >= 92)
        in >> daliEls;
    in >> trailing1 >> trailing2;
}

void Scene::save(OutStream &out) const
{
    out << name << number << value << look << daliEls << trailing1 << trailing2;
}
