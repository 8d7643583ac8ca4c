/*
 * Breaks a text into lines itself and draws them one below the other. layoutLines() is the single
 * source for the drawing, the height for a width and shownLines(), so what is measured matches
 * what is painted. Each line advances by lineStep(), and the colour is resolved at each paint.
 */
#include "app/view/mobile/widgets/mobile_text.h"

#include "ui_kit/utils/accessible_item.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace tavrio {

MobileText::MobileText(const QString &text, const QFont &font, MobileRole colour, int maxLines, QWidget *parent)
    : QWidget(parent), _text(text), _font(font), _colour(std::move(colour)), _maxLines(maxLines)
{
    setFont(font);
    setAccessibleName(spokenText());
    // Lets a click on the text reach the widget below it, such as a tappable card.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts then ask heightForWidth(), as narrower text needs more lines.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void MobileText::setText(const QString &text)
{
    if (text == _text)
        return;
    _text = text;
    setAccessibleName(spokenText());
    updateGeometry();
    update();
}

QString MobileText::spokenText() const
{
    // An icon glyph is decoration: its ligature name means nothing read aloud.
    return ui_kit::isIconFont(_font) ? QString() : _text;
}

void MobileText::setColour(MobileRole colour)
{
    _colour = std::move(colour);
    update();
}

void MobileText::setLineHeight(double factor)
{
    _lineHeight = factor;
    updateGeometry();
}

void MobileText::setAlignment(Qt::Alignment alignment)
{
    _alignment = alignment;
    update();
}

int MobileText::lineStep() const
{
    const QFontMetrics m(_font);
    // A factor of 0 means the font's own height. Fractions round up: 14 pixels at 1.6 is 22.4 and
    // gives 23.
    return _lineHeight > 0 ? int(std::ceil(_font.pixelSize() * _lineHeight)) : m.height();
}

QStringList MobileText::layoutLines(int width) const
{
    QStringList lines;
    if (_text.isEmpty() || width <= 0)
        return lines;
    const QFontMetrics metrics(_font);
    // A line break starts a new line: the layout breaks only at its own separator.
    QString text = _text;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, _font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With a limit of 2, the first line is kept as laid out and the second pass takes
        // everything still left. simplified() turns remaining line breaks into spaces, so that
        // rest fits on one line before it is elided.
        if (_maxLines > 0 && lines.size() == _maxLines - 1) {
            // The last allowed line takes the rest of the text, cut to fit.
            const QString rest = text.mid(line.textStart()).simplified();
            lines << metrics.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QStringList MobileText::shownLines() const
{
    return layoutLines(width());
}

int MobileText::heightForWidth(int width) const
{
    // Empty text or a width of 0 gives no lines, but the widget still keeps the height of one.
    const int count = qMax(1, int(layoutLines(width).size()));
    return count * lineStep();
}

QSize MobileText::sizeHint() const
{
    const QFontMetrics m(_font);
    // The extra pixel leaves room for the rounding of the advance, which could otherwise wrap the
    // text at its own hinted width.
    const int natural = m.horizontalAdvance(_text) + 1;
    return {natural, heightForWidth(natural)};
}

QSize MobileText::minimumSizeHint() const
{
    // The zero width lets a layout squeeze the text below its natural width, where it wraps or is
    // elided.
    return {0, lineStep()};
}

void MobileText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(_font);
    p.setPen(_colour.resolve());
    const int step = lineStep();
    int y = 0;
    for (const QString &line : layoutLines(width())) {
        p.drawText(QRect(0, y, width(), step), int(_alignment | Qt::AlignVCenter), line);
        y += step;
    }
}

} // namespace tavrio
