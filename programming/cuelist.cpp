#include "programming/cuelist.h"

#include <stdexcept>

#include "frelm_core/stream.h"

void Cuelist::load(InStream &in)
{
    in.readStartTag(TAG_vector);
    const std::uint32_t count = in.readCount(2);
    if (count != 0)
        throw std::runtime_error("Cue lists that hold cues cannot be read yet");
    in.readEndTag(TAG_vector);
}

void Cuelist::save(OutStream &out) const
{
    out.writeStartTag(TAG_vector, true);
    out << static_cast<unsigned int>(0);
    out.writeEndTag(TAG_vector);
}

Archive::ObjectBase *Cuelist::clone() const
{
    return new Cuelist(*this);
}
