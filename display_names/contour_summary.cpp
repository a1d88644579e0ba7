/*
 * Builds the one-line description of a contour field: it starts from the translated type word,
 * then appends a translated clause for that type and fills the clause's %n markers from the
 * parameters. The repeat word comes from the enumeration texts, and the repeat count comes from
 * the local fixed-point formatter.
 */
#include "display_names/contour_summary.h"

#include <QObject>

#include "display_names/enumeration_texts.h"

namespace Quorvel {

namespace {

// The count is 16.16 fixed point; the single-precision step is how the count has always
// been shown (it loses digits only past 24 significant bits).
QString repeatCountText(std::uint32_t repeatCount)
{
    // Example: 98304 (0x00018000) times 1/65536 gives 1.5. The 'g' format with precision -1 prints
    // the shortest text, "1.5".
    const float count = float(repeatCount) * (1.0f / 65536.0f);
    return QObject::tr(", Repeat Count %1").arg(double(count), 0, 'g', -1);
}

} // namespace

QString contourParamsToString(const ContourParameters &contour)
{
    QString text = contourTypeToString(ContourType(contour.type));
    const QString repeatWord = contourRepeatToString(ContourRepeat(contour.repeat));
    switch (contour.type) {
    case ContourLinear:
    case ContourConical:
    case ContourBilinear:
        text += QObject::tr(", Angle %1, Repeat Style %2");
        // Each arg() replaces the lowest-numbered marker still left, so the angle fills %1 and the
        // repeat word fills %2.
        text = text.arg(contour.angle).arg(repeatWord);
        if (contour.repeat != ContourRepeatNone)
            text += repeatCountText(contour.repeatCount);
        break;
    case ContourRadial:
    case ContourSquare:
        text += QObject::tr(", Repeat Style %1");
        text = text.arg(repeatWord);
        if (contour.repeat != ContourRepeatNone)
            text += repeatCountText(contour.repeatCount);
        break;
    case ContourNoise: text += QObject::tr(", Seed %1").arg(contour.seed); break;
    case ContourPerlinNoise:
        text += QObject::tr(", X Scale %1, Y Scale %2, Depth %3, Seed %4");
        text = text.arg(contour.xScale).arg(contour.yScale).arg(contour.octaves).arg(contour.seed);
        break;
    default: break;
    }
    return text;
}

} // namespace Quorvel
