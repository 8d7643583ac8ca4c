#include "app/widgets/table/filter_header_widget.h"

#include "app/widgets/table/zolt_table_layout.h"

#include "ui_kit/popup/align_rect.h"
#include "ui_kit/popup/popup_overlay.h"
#include "ui_kit/popup/popup_stack.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace tavrio {

namespace {

constexpr int kTitlePixels = 14;
constexpr int kMinTitlePixels = 6;
constexpr int kCellPadding = 8;
constexpr int kFadeMs = 100;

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
    const int room = std::max(0, width() - 2 * kCellPadding - glyphSpace() - filterSpace());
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

QRect FilterHeaderWidget::filterGlyphRect() const
{
    return filterSpace() ? QRect(width() - filterSpace() - 2, (height() - 20) / 2, 20, 20) : QRect();
}

void FilterHeaderWidget::openPopup()
{
    if (!_options.contentBuilder || _popup)
        return;
    ui_kit::PopupOverlay *overlay = ui_kit::PopupOverlay::root(this);
    if (!overlay)
        return;
    QWidget *content = _options.contentBuilder();
    if (!content)
        return;
    const QRectF anchor(QPointF(mapTo(window(), QPoint(0, 0))) - QPointF(overlay->mapTo(window(), QPoint(0, 0))),
                        QSizeF(size()));
    // A fixed-size card keeps its size; others take their preferred one.
    const bool fixed = content->minimumSize() == content->maximumSize();
    const QSizeF popupSize(fixed ? content->minimumSize() : content->sizeHint());
    const QPointF at = filterPopupPosition(anchor, QSizeF(overlay->size()), popupSize);
    auto *stack = new ui_kit::PopupStack;
    stack->resize(overlay->size());
    ui_kit::PopupPosition position;
    position.left = at.x();
    position.top = at.y();
    position.width = popupSize.width();
    position.height = popupSize.height();
    stack->setPosition(content, position);

    auto *effect = new QGraphicsOpacityEffect(content);
    effect->setOpacity(0);
    content->setGraphicsEffect(effect);
    _fade = new QVariantAnimation(content);
    _fade->setDuration(kFadeMs);
    _fade->setStartValue(0.0);
    _fade->setEndValue(1.0);
    connect(_fade, &QVariantAnimation::valueChanged, effect,
            [effect](const QVariant &value) { effect->setOpacity(value.toDouble()); });
    _popup = ui_kit::showPopupWindow(this, stack);
    _fade->start();
}

void FilterHeaderWidget::closePopup()
{
    if (!_popup)
        return;
    if (!_fade) {
        _popup->close();
        return;
    }
    // Fade out, then hide; a popup already gone by then is left alone.
    _fade->stop();
    _fade->setDirection(QAbstractAnimation::Backward);
    QPointer<ui_kit::PopupWindowWidget> popup = _popup;
    connect(_fade, &QVariantAnimation::finished, this, [popup] {
        if (popup && !popup->isClosed())
            popup->close();
    });
    _fade->start();
}

void FilterHeaderWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return QWidget::mouseReleaseEvent(event);
    if (filterGlyphRect().contains(event->position().toPoint())) {
        openPopup();
        return;
    }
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

    paintFilterGlyph(p);
    const QFont font = titleFont();
    const int titleWidth = QFontMetrics(font).horizontalAdvance(_options.title);
    const int total = titleWidth + glyphSpace();
    const int left = std::max(kCellPadding, (width() - filterSpace() - total) / 2);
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

void FilterHeaderWidget::paintFilterGlyph(QPainter &p) const
{
    if (!filterSpace())
        return;
    QFont icon(_style.iconFamily);
    icon.setPixelSize(16);
    p.setFont(icon);
    p.setPen(_popup ? _style.primary : _style.hint);
    p.drawText(filterGlyphRect(), Qt::AlignCenter, QStringLiteral("filter_list"));
}

} // namespace tavrio
