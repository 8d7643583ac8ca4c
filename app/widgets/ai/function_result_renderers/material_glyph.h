#pragma once

#include <QFont>
#include <QString>

namespace tavrio {

// The Material Icons font has only the filled style: "_outlined", "_rounded"
// and "_sharp" names draw their base glyph.
QString materialGlyph(const QString &name);
QFont materialIconFont(int pixelSize);

} // namespace tavrio
