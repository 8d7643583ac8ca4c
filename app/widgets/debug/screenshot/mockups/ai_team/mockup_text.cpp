/*
 * Measures, breaks and paints one text. The line breaking in layoutLines serves painting,
 * heightForWidth and visibleLines, so they agree for the same width. The height of a line comes
 * from lineStep, which the size hints and the painting share; a change to either helper therefore
 * moves both what is asked of the layout and what is drawn.
 */
#include "app/widgets/debug/screenshot/mockups/ai_team/mockup_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace tavrio {

MockupText::MockupText(QString text, Look look, QWidget *parent)
    : QWidget(parent), _text(std::move(text)), _look(std::move(look))
{
    setAccessibleName(_text);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Ignored lets the layout make the text narrower than its words, which is what leads to the
    // ellipsis. Wrapping puts the policy back to Preferred but keeps the stretch if both flags are
    // set.
    QSizePolicy policy(_look.takesWidth ? QSizePolicy::Ignored : QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (_look.takesWidth)
        policy.setHorizontalStretch(1);
    if (_look.wrap) {
        policy.setHorizontalPolicy(QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
    }
    setSizePolicy(policy);
}

double MockupText::lineStep() const
{
    const QFontMetricsF fm(_look.font);
    if (_look.lineHeight > 0)
        return std::max(fm.height(), _look.lineHeight * _look.font.pixelSize());
    return fm.height();
}

QStringList MockupText::layoutLines(int width) const
{
    const QFontMetricsF fm(_look.font);
    if (!_look.wrap)
        return {fm.elidedText(_text, Qt::ElideRight, std::max(0, width))};
    QStringList lines;
    const QStringList paragraphs = _text.split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        // An empty paragraph stays as a blank line, so "a\n\nb" gives three lines.
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, _look.font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides how much text the line takes, so it must be set before the range
            // is read. It is kept at 1 or more for a widget that has no width yet.
            line.setLineWidth(std::max(1, width));
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    if (_look.maxLines > 0 && lines.size() > _look.maxLines) {
        // The last line shown carries the rest of the text, cut.
        QString rest = lines.mid(_look.maxLines - 1).join(QString());
        lines = lines.mid(0, _look.maxLines - 1);
        lines << fm.elidedText(rest, Qt::ElideRight, std::max(0, width));
    }
    return lines;
}

QStringList MockupText::visibleLines() const
{
    return layoutLines(width());
}

QSize MockupText::sizeHint() const
{
    const QFontMetricsF fm(_look.font);
    double natural = 0;
    for (const QString &paragraph : _text.split(QLatin1Char('\n')))
        natural = std::max(natural, fm.horizontalAdvance(paragraph));
    // The spare pixel leaves slack, so a text given exactly its hint is not cut by rounding.
    const int w = int(std::ceil(natural)) + 1;
    if (_look.wrap) {
        const int capped = std::min(w, maximumWidth());
        // A capped text keeps room for all its lines, as nested rows do not
        // ask for the height at their width.
        if (_look.maxLines > 0)
            return {capped, int(std::ceil(_look.maxLines * lineStep()))};
        return {capped, heightForWidth(capped)};
    }
    return {_look.takesWidth ? 0 : w, int(std::ceil(lineStep()))};
}

QSize MockupText::minimumSizeHint() const
{
    if (_look.wrap && _look.maxLines > 0)
        return {0, int(std::ceil(_look.maxLines * lineStep()))};
    if (_look.takesWidth || _look.wrap)
        return {0, int(std::ceil(lineStep()))};
    return sizeHint();
}

int MockupText::heightForWidth(int width) const
{
    // Rounded up once for the total: three lines of 18.2 give 55, not 57.
    return int(std::ceil(layoutLines(width).size() * lineStep()));
}

void MockupText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(_look.font);
    p.setPen(_look.colour);
    const QStringList lines = layoutLines(width());
    const double step = lineStep();
    const double total = step * lines.size();
    double y = 0;
    // Lines taller than the widget make y negative: centred text then loses both ends,
    // bottom-aligned text its top.
    if (_look.align & Qt::AlignVCenter)
        y = (height() - total) / 2;
    else if (_look.align & Qt::AlignBottom)
        y = height() - total;
    const Qt::Alignment horizontal = _look.align & Qt::AlignHorizontal_Mask;
    for (const QString &line : lines) {
        // Centring each line in its step splits the extra line height evenly above and below.
        p.drawText(QRectF(0, y, width(), step), int(horizontal | Qt::AlignVCenter), line);
        y += step;
    }
}

} // namespace tavrio
