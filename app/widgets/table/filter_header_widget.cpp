#include "app/widgets/table/filter_header_widget.h"

#include "app/widgets/table/zolt_table_layout.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace tavrio {

namespace {

constexpr int kTitlePixels = 14;
constexpr int kMinTitlePixels = 6;
constexpr int kCellPadding = 8;

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

} // namespace

FilterHeaderStyle FilterHeaderStyle::fromTokens(const DesktopLayoutTokens &tokens)
{
    FilterHeaderStyle s;
    s.title = withAlpha(tokens.neutralTextColor(), 0.87);
    s.hint = tokens.faintColor();
    s.primary = tokens.primaryColor();
    s.border = tokens.line();
    return s;
}

FilterHeaderWidget::FilterHeaderWidget(Options options, FilterHeaderStyle style, QWidget *parent)
    : QWidget(parent), _options(std::move(options)), _style(std::move(style)), _sortState(_options.sortState)
{
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(40);
}

QColor FilterHeaderWidget::sortGlyphColor() const
{
    // The colour follows how the header was built, not the taps since.
    return _options.sortState ? _style.primary : _style.hint;
}

QFont FilterHeaderWidget::titleFont() const
{
    QFont font(this->font());
    font.setWeight(QFont::DemiBold);
    const int room = std::max(0, width() - 2 * kCellPadding - glyphSpace());
    for (int pixels = kTitlePixels; pixels >= kMinTitlePixels; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(_options.title) <= room)
            return font;
    }
    font.setPixelSize(kMinTitlePixels);
    return font;
}

int FilterHeaderWidget::titlePixelSize() const
{
    return titleFont().pixelSize();
}

void FilterHeaderWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return QWidget::mouseReleaseEvent(event);
    _sortState = nextSortState(_sortState);
    update();
    if (_options.onSort)
        _options.onSort(_sortState);
}

void FilterHeaderWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (_options.border.right)
        p.fillRect(QRect(width() - 1, 0, 1, height()), _style.border);
    if (_options.border.bottom)
        p.fillRect(QRect(0, height() - 1, width(), 1), _style.border);

    const QFont font = titleFont();
    const int titleWidth = QFontMetrics(font).horizontalAdvance(_options.title);
    const int total = titleWidth + glyphSpace();
    const int left = std::max(kCellPadding, (width() - total) / 2);
    p.setFont(font);
    p.setPen(_style.title);
    p.drawText(QRect(left, 0, titleWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, _options.title);
    if (!_sortState)
        return;

    QFont icon(_style.iconFamily);
    icon.setPixelSize(16);
    p.setFont(icon);
    p.setPen(sortGlyphColor());
    const QRectF box(left + titleWidth + 2, (height() - 16) / 2.0, 16, 16);
    p.save();
    p.translate(box.center());
    if (*_sortState)
        p.rotate(180); // upside down for ascending
    p.drawText(QRectF(-8, -8, 16, 16), Qt::AlignCenter, QStringLiteral("sort"));
    p.restore();
}

} // namespace tavrio
