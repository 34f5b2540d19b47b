/*
 * Picks black or white text by the contrast ratio of relative luminances computed from linearised
 * sRGB channels.
 */
#include "textcontrast.h"

#include <QtMath>

namespace {

double channel(double value)
{
    return value <= 0.03928 ? value / 12.92 : qPow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

} // namespace

namespace TextContrast {

double ratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // White on black gives (1 + 0.05) / (0 + 0.05) = 21, and equal colours give 1.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor readableOn(const QColor &background)
{
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    // A tie goes to white.
    return ratio(white, background) >= ratio(black, background) ? white : black;
}

} // namespace TextContrast
