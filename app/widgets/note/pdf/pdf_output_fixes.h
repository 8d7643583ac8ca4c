#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

namespace tavrio {

// Mends two things in what QPdfWriter writes, byte for byte in place so the
// cross-reference offsets stay valid:
// - it rounds the page box to whole points, so A4 would read 595 × 842;
// - its text map names, for a glyph shared by an ideograph and a radical
//   (页 and ⻚ in Noto CJK), the lower code point, so copied or searched
//   text would hold radicals. Those go back to the ideograph of the glyph.
QByteArray fixPdfOutput(QByteArray pdf, QSizeF pageSize, const QString &fontFamily);

} // namespace tavrio
