/*
 * Measures text with Qt's font metrics and supplies the measurer used when a style names none.
 */
#include "mindmap/utils/font_metrics_measurer.h"

#include <QFont>
#include <QFontMetricsF>

namespace mindmap {

QSizeF FontMetricsMeasurer::lineSize(const QString &text, const TextStyle &style) const
{
    QFont font;
    if (!style.family.isEmpty())
        font.setFamily(style.family);
    // Qt needs a pixel size above zero, so 0.3 becomes 1.
    if (style.fontSize)
        font.setPixelSize(qMax(1, qRound(*style.fontSize)));
    const QFontMetricsF metrics(font);
    // The height is the font's, so empty text still has a line's height.
    return {metrics.horizontalAdvance(text), metrics.height()};
}

const TextMeasurer &TextMeasurer::of(const TextStyle &style)
{
    // Created on first use and kept, so the returned reference stays valid.
    static const FontMetricsMeasurer platform;
    return style.measurer ? *style.measurer : platform;
}

} // namespace mindmap
