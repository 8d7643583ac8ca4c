/*
 * Wraps text to the widget's width and cuts it with an ellipsis once a line limit is reached.
 * visibleLines() does the wrapping for both heightForWidth() and paintEvent(), so the height
 * reported fits the lines drawn. A change of text, font or line limit asks for a new layout as
 * well as a repaint, while colour and alignment only repaint.
 */
#include "app/widgets/ai/function_result_renderers/elided_text_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace tavrio {

ElidedTextLabel::ElidedTextLabel(QString text, QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setText(std::move(text));
}

void ElidedTextLabel::setText(const QString &text)
{
    _text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ElidedTextLabel::setMaxLines(int lines)
{
    _maxLines = lines;
    updateGeometry();
    update();
}

void ElidedTextLabel::setColor(const QColor &color)
{
    _color = color;
    update();
}

void ElidedTextLabel::setTextFont(const QFont &font)
{
    setFont(font);
    updateGeometry();
    update();
}

void ElidedTextLabel::setAlignment(Qt::Alignment alignment)
{
    _alignment = alignment;
    update();
}

QStringList ElidedTextLabel::visibleLines(int width) const
{
    QStringList out;
    if (_text.isEmpty() || width <= 0)
        return out;
    QString text = _text;
    // QTextLayout breaks at the line separator, not at '\n'. One character replaces one character,
    // so positions in the text stay the same.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With a limit of 2, out holds one line when the second is laid out, so that one is the
        // last. A limit of 0 never gets here.
        const bool last = _maxLines > 0 && out.size() + 1 == _maxLines;
        const int end = line.textStart() + line.textLength();
        if (last && end < text.size()) {
            // Everything from this line's start is elided, not just the part that fitted, so the
            // line is filled before the cut. Later breaks turn into spaces because the result is a
            // single line.
            QString rest = text.mid(line.textStart());
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            // Make sure the cut shows even when the line break fell on a separator.
            const QString cut = QFontMetrics(font()).elidedText(rest, Qt::ElideRight, width);
            out << (cut == rest ? rest + QStringLiteral("…") : cut);
            break;
        }
        QString piece = text.mid(line.textStart(), line.textLength());
        // A line's range can include the separator that ended it, which is not to be painted.
        piece.remove(QChar::LineSeparator);
        out << piece;
    }
    layout.endLayout();
    return out;
}

int ElidedTextLabel::heightForWidth(int width) const
{
    // Empty text still counts as one line, so the label keeps its height.
    const int lines = std::max<int>(1, int(visibleLines(width).size()));
    return lines * QFontMetrics(font()).lineSpacing();
}

QSize ElidedTextLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString &line : _text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // The widest paragraph is measured unwrapped, with one pixel to spare against rounding. Above
    // 480 the text wraps instead: a paragraph 600 wide gives a hint of 480 and the height of its
    // wrapped lines.
    const int width = std::min(widest + 1, 480);
    return {width, heightForWidth(width)};
}

QSize ElidedTextLabel::minimumSizeHint() const
{
    // About four characters on one line, so a layout may squeeze the label far below its preferred
    // width.
    return {QFontMetrics(font()).averageCharWidth() * 4, QFontMetrics(font()).lineSpacing()};
}

void ElidedTextLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The strike line is drawn by hand: fallback fonts for Chinese text leave it out.
    QFont plain = font();
    const bool strike = plain.strikeOut();
    plain.setStrikeOut(false);
    p.setFont(plain);
    // A colour that was never set is invalid, and the palette's text colour takes its place.
    const QColor colour = _color.isValid() ? _color : palette().color(QPalette::WindowText);
    p.setPen(colour);
    const QFontMetrics metrics(plain);
    int y = 0;
    for (const QString &line : visibleLines(width())) {
        const QRect box(0, y, width(), metrics.lineSpacing());
        p.drawText(box, int(_alignment | Qt::AlignVCenter), line);
        if (strike) {
            const int textWidth = std::min(width(), metrics.horizontalAdvance(line));
            // The strike covers the text alone, so its start follows the alignment: with a width
            // of 200 and text 80 wide, x is 120 on the right, 60 in the centre and 0 otherwise.
            const int x = _alignment & Qt::AlignRight     ? width() - textWidth
                          : _alignment & Qt::AlignHCenter ? (width() - textWidth) / 2
                                                          : 0;
            const double mid = box.center().y() + 0.5;
            p.drawLine(QPointF(x, mid), QPointF(x + textWidth, mid));
        }
        y += metrics.lineSpacing();
    }
}

void ElidedTextLabel::changeEvent(QEvent *event)
{
    // A new font changes both line height and wrapping, and it can also come down from a parent
    // without setTextFont() being called.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace tavrio
