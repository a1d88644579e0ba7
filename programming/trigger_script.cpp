/*
 * Reads, writes and compares a script's name, number and source. Archives of version 69 or older
 * store one more byte array after these fields, which load reads and throws away.
 */
#include "programming/trigger_script.h"

#include <QByteArray>

#include "frelm_core/record_names.h"
#include "frelm_core/stream.h"

void TriggerScript::load(InStream &in)
{
    in >> name >> number >> source;
    if (in.version <= 69) {
        QByteArray dropped; // a block that version 70 stopped writing
        in >> dropped;
    }
}

void TriggerScript::save(OutStream &out) const
{
    out << name << number << source;
}

bool TriggerScript::operator==(const TriggerScript &other) const
{
    return name == other.name && number == other.number && source == other.source;
}

void TriggerScript::setName(const QString &text)
{
    name = singleLineName(text);
}
