#include "app/widgets/desktop/desktop_text_block.h"

#include <QPainter>
#include <QTextOption>

#include <cmath>

namespace tavrio {

namespace {

const QChar kEllipsis(0x2026);

// QTextLayout breaks lines only at the Unicode line separator.
QString withLineSeparators(QString text)
{
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

QList<QTextLayout::FormatRange> clipFormats(const QList<QTextLayout::FormatRange> &formats, int start, int length)
{
    QList<QTextLayout::FormatRange> out;
    for (const auto &f : formats) {
        const int from = std::max(f.start, start), to = std::min(f.start + f.length, start + length);
        if (to > from)
            out.append({from - start, to - from, f.format});
    }
    return out;
}

} // namespace

struct DesktopTextBlock::Laid
{
    int width = -1;
    std::unique_ptr<QTextLayout> body;
    int bodyLines = 0;
    // The last line with its ellipsis, when the limit cut the text.
    std::unique_ptr<QTextLayout> tail;
    int lines = 0;
};

DesktopTextBlock::DesktopTextBlock(Options options, QWidget *parent) : QWidget(parent), _options(std::move(options))
{
    setFont(_options.font);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(_options.text);
}

DesktopTextBlock::~DesktopTextBlock() = default;

void DesktopTextBlock::setText(const QString &text, QList<QTextLayout::FormatRange> formats)
{
    _options.text = text;
    _options.formats = std::move(formats);
    setAccessibleName(text);
    _laid.reset();
    updateGeometry();
    update();
}

void DesktopTextBlock::setLook(const QFont &font, const QColor &color)
{
    _options.font = font;
    _options.color = color;
    _laid.reset();
    updateGeometry();
    update();
}

int DesktopTextBlock::lineAdvance() const
{
    const QFontMetricsF metrics(_options.font);
    if (_options.lineHeight > 0)
        return int(std::ceil(_options.font.pixelSize() * _options.lineHeight));
    return int(std::ceil(metrics.height()));
}

const DesktopTextBlock::Laid &DesktopTextBlock::laidOut(int width) const
{
    width = std::max(1, width);
    if (_laid && _laid->width == width)
        return *_laid;
    auto laid = std::make_unique<Laid>();
    laid->width = width;
    const QString text = withLineSeparators(_options.text);
    QTextOption option(_options.alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    laid->body = std::make_unique<QTextLayout>(text, _options.font);
    laid->body->setTextOption(option);
    laid->body->setFormats(_options.formats);
    laid->body->beginLayout();
    bool cut = false;
    for (;;) {
        QTextLine line = laid->body->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (_options.maxLines > 0 && laid->bodyLines == _options.maxLines) {
            cut = true;
            break;
        }
        ++laid->bodyLines;
    }
    laid->body->endLayout();
    laid->lines = laid->bodyLines;

    if (cut) {
        // The last shown line runs on to the end of the text and is cut with
        // an ellipsis that always fits.
        const QTextLine last = laid->body->lineAt(laid->bodyLines - 1);
        const int start = last.textStart();
        QString rest = text.mid(start);
        const qsizetype hardBreak = rest.indexOf(QChar::LineSeparator);
        if (hardBreak >= 0)
            rest.truncate(hardBreak);
        const QFontMetricsF metrics(_options.font);
        QString shown = rest + kEllipsis;
        if (metrics.horizontalAdvance(shown) > width)
            shown = metrics.elidedText(rest, Qt::ElideRight, width);
        if (!shown.endsWith(kEllipsis))
            shown += kEllipsis;
        laid->tail = std::make_unique<QTextLayout>(shown, _options.font);
        QTextOption tailOption(_options.alignment & Qt::AlignHorizontal_Mask);
        tailOption.setWrapMode(QTextOption::NoWrap);
        laid->tail->setTextOption(tailOption);
        laid->tail->setFormats(clipFormats(_options.formats, start, int(shown.size()) - 1));
        laid->tail->beginLayout();
        QTextLine line = laid->tail->createLine();
        line.setLineWidth(width);
        laid->tail->endLayout();
        laid->bodyLines -= 1;
    }
    _laid = std::move(laid);
    return *_laid;
}

QStringList DesktopTextBlock::shownLines() const
{
    const Laid &laid = laidOut(contentsRect().width());
    QStringList out;
    const QString text = laid.body->text();
    for (int i = 0; i < laid.bodyLines; ++i) {
        const QTextLine line = laid.body->lineAt(i);
        QString part = text.mid(line.textStart(), line.textLength());
        part.remove(QChar::LineSeparator);
        out << part;
    }
    if (laid.tail)
        out << laid.tail->text();
    return out;
}

bool DesktopTextBlock::isElided() const
{
    return bool(laidOut(contentsRect().width()).tail);
}

int DesktopTextBlock::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    return std::max(1, laidOut(width - m.left() - m.right()).lines) * lineAdvance() + m.top() + m.bottom();
}

QSize DesktopTextBlock::sizeHint() const
{
    // As wide as the longest hard line, capped so long texts wrap rather than stretch.
    const QFontMetricsF metrics(_options.font);
    double widest = 0;
    for (const QString &part : _options.text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(part));
    const QMargins m = contentsMargins();
    const int w = std::min(int(std::ceil(widest)) + 1, 480) + m.left() + m.right();
    return {w, heightForWidth(w)};
}

QSize DesktopTextBlock::minimumSizeHint() const
{
    // Allowed to shrink to an ellipsis.
    const QMargins m = contentsMargins();
    return {QFontMetrics(_options.font).horizontalAdvance(kEllipsis) + 1 + m.left() + m.right(),
            lineAdvance() + m.top() + m.bottom()};
}

void DesktopTextBlock::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
}

void DesktopTextBlock::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(_options.color);
    const QRect box = contentsRect();
    const Laid &laid = laidOut(box.width());
    const int advance = lineAdvance();
    const int blockHeight = std::max(1, laid.lines) * advance;
    // Extra height goes above and below the block as the vertical alignment says.
    double top = box.top();
    if (_options.alignment & Qt::AlignVCenter)
        top += (box.height() - blockHeight) / 2.0;
    else if (_options.alignment & Qt::AlignBottom)
        top += box.height() - blockHeight;
    const auto drawLine = [&](QTextLayout &layout, int index, int row) {
        QTextLine line = layout.lineAt(index);
        const double y = top + row * advance + (advance - line.height()) / 2.0;
        line.setPosition(QPointF(0, 0));
        line.draw(&p, QPointF(box.left(), y));
    };
    for (int i = 0; i < laid.bodyLines; ++i)
        drawLine(*laid.body, i, i);
    if (laid.tail)
        drawLine(*laid.tail, 0, laid.bodyLines);
}

} // namespace tavrio
