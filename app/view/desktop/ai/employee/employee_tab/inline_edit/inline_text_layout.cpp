/*
 * Breaks text into measured lines, draws such lines, and works out the line step and the height of
 * a matching text area. Nothing is kept between calls: the list that wrap returns goes to draw,
 * together with a line step such as lineHeight gives.
 */
#include "app/view/desktop/ai/employee/employee_tab/inline_edit/inline_text_layout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextLayout>

#include <cmath>

namespace tavrio::inline_text_layout {

QList<Line> wrap(const QString &text, const QFont &font, double width, int maxLines)
{
    QList<Line> lines;
    const QFontMetricsF metrics(font);
    const QStringList paragraphs = text.split(u'\n');
    for (int p = 0; p < paragraphs.size(); ++p) {
        const QString &paragraph = paragraphs[p];
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        bool any = false;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            any = true;
            // A width of zero or less still lays out against one pixel.
            line.setLineWidth(std::max(1.0, width));
            // With maxLines 3 this holds once two lines are kept: the third takes all that is
            // left, later paragraphs included, joined by spaces. At 0 or below nothing is cut.
            if (maxLines > 0 && lines.size() == maxLines - 1) {
                // The last allowed line takes the rest, cut with an ellipsis when it runs over.
                QString rest = paragraph.mid(line.textStart());
                if (p + 1 < paragraphs.size())
                    rest += u' ' + paragraphs.mid(p + 1).join(u' ');
                const QString shown = metrics.elidedText(rest, Qt::ElideRight, width);
                lines.append({shown, metrics.horizontalAdvance(shown)});
                layout.endLayout();
                return lines;
            }
            const QString piece = paragraph.mid(line.textStart(), line.textLength());
            lines.append({piece, line.naturalTextWidth()});
        }
        layout.endLayout();
        if (!any)
            lines.append({QString(), 0});
    }
    return lines;
}

int lineHeight(const QFont &font, double factor)
{
    const QFontMetricsF metrics(font);
    if (factor <= 0)
        return int(std::ceil(metrics.height()));
    // A font sized in points reports a pixel size of -1, so points are converted at 96 per inch:
    // 12 pt gives 16. Factor 1.5 then makes 24, unless the font's own height is larger.
    const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    return int(std::ceil(std::max(size * factor, metrics.height())));
}

void draw(QPainter &painter, const QList<Line> &lines, const QRectF &box, int lineHeight)
{
    double y = box.top();
    for (const Line &line : lines) {
        painter.drawText(QRectF(box.left(), y, box.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line.text);
        y += lineHeight;
    }
}

int editorHeight(const QPlainTextEdit &area, const QFont &font, int lines)
{
    // Margin and frame count twice, for top and bottom: 3 lines of 16 with margin 4 and frame 1
    // give 48 + 8 + 2 = 58.
    return lines * QFontMetrics(font).lineSpacing() + 2 * int(area.document()->documentMargin())
           + 2 * area.frameWidth();
}

} // namespace tavrio::inline_text_layout
