#pragma once

#include <QColor>
#include <QList>

namespace tavrio {

// The fixed colours of the image export: the background swatches and the
// pattern colours of each mode.
class NoteExportPalette final
{
public:
    static const QList<QColor> &backgrounds(bool dark);
    static QColor defaultGridColor(bool dark);
    // The choices after the default swatch; the last is the theme's primary colour.
    static QList<QColor> gridColors(const QColor &primary);
};

} // namespace tavrio
