// Text colours that stay legible on the table's row colours.
#pragma once

#include <QColor>

namespace TextContrast {

// The contrast ratio of two opaque colours, 1 (none) to 21 (black on white).
double ratio(const QColor &a, const QColor &b);

// Black or white, whichever stands out more on the background.
QColor readableOn(const QColor &background);

} // namespace TextContrast
