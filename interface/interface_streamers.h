#pragma once

#include <QMetaType>

#include "interface/gradient.h"
#include "interface/interface_types.h"

class QDataStream;

Q_DECLARE_METATYPE(Interface::TextStyle)

namespace Interface {

// Makes the panel model's own value types streamable inside a QVariant, as a theme's
// default item properties hold them: Interface::TextStyle (as one signed byte) and
// Gradient, under the names "Interface::TextStyle" and "Gradient". Called once at start-up,
// before any project is opened; calling it again does no harm.
void registerStreamers();

QDataStream &operator<<(QDataStream &out, TextStyle style);
QDataStream &operator>>(QDataStream &in, TextStyle &style);

} // namespace Interface
