/*
 * Registers TextStyle and Gradient as Qt meta-types with stream operators, so QVariants holding
 * them can be written and read, and streams a TextStyle as one signed byte.
 */
#include "interface/interface_streamers.h"

#include <QDataStream>

namespace Interface {

void registerStreamers()
{
    qRegisterMetaType<TextStyle>("Interface::TextStyle");
    qRegisterMetaTypeStreamOperators<TextStyle>("Interface::TextStyle");
    qRegisterMetaType<Gradient>("Gradient");
    qRegisterMetaTypeStreamOperators<Gradient>("Gradient");
}

QDataStream &operator<<(QDataStream &out, TextStyle style)
{
    return out << qint8(style);
}

QDataStream &operator>>(QDataStream &in, TextStyle &style)
{
    qint8 value = 0;
    in >> value;
    style = static_cast<TextStyle>(value);
    return in;
}

} // namespace Interface
