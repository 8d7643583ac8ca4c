#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace tavrio {

// A Material glyph as an icon, for the leading action of a text field.
QIcon fieldGlyphIcon(const QString &name, int px, const QColor &colour);

} // namespace tavrio
