#include "app/widgets/table/filter_header_widget.h"

#include "app/theme/follow_tokens.h"
#include "app/widgets/table/zolt_table_layout.h"

#include "ui_kit/popup/align_rect.h"
#include "ui_kit/popup/popup_overlay.h"
#include "ui_kit/popup/popup_stack.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QAbstractSlider>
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
    s.rederive = tokens.rederive<FilterHeaderStyle>(&fromTokens);
    return s;
}

FilterHeaderWidget::FilterHeaderWidget(Options options, FilterHeaderStyle style, QWidget *parent)
    : QWidget(parent), _options(std::move(options)), _style(std::move(style)), _sortState(_options.sortState)
{
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(DesktopLayoutTokens::Control::comfortable);
    followTokens(this, _style);
}

FilterHeaderWidget::~FilterHeaderWidget()
{
    // A header rebuilt with a new page takes its popup with it, fading or not.
    if (_popup && !_popup->isClosed())
        _popup->close();
}

void FilterHeaderWidget::watchScrolling(QAbstractSlider *scroller)
{
    for (auto &connection : _scrollWatch)
        disconnect(connection);
    if (!scroller)
        return;
    _scrollWatch[0] = connect(scroller, &QAbstractSlider::valueChanged, this, &FilterHeaderWidget::closePopup);
    _scrollWatch[1] = connect(scroller, &QAbstractSlider::sliderPressed, this, &FilterHeaderWidget::closePopup);
    _scrollWatch[2] = connect(scroller, &QAbstractSlider::sliderReleased, this, &FilterHeaderWidget::closePopup);
}

namespace {
const char *const kHeaderProperty = "tavrioFilterHeader";
}

FilterHeaderWidget *FilterHeaderWidget::of(QWidget *context)
{
    for (QWidget *w = context; w; w = w->parentWidget())
        if (auto *header = qobject_cast<FilterHeaderWidget *>(w->property(kHeaderProperty).value<QObject *>()))
            return header;
    return nullptr;
}

void FilterHeaderWidget::hide(QWidget *context)
{
    if (auto *header = of(context))
        header->closePopup();
}

bool FilterHeaderWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A change of the window's size closes the popup, as a scroll does.
    if (watched == _watchedWindow && event->type() == QEvent::Resize)
        closePopup();
    return QWidget::eventFilter(watched, event);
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
    // One that closed may still wait for its deletion.
    if (!_options.contentBuilder || (_popup && !_popup->isClosed()))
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
    QPointer<QWidget> faded(content);
    connect(_fade, &QVariantAnimation::valueChanged, content, [faded](const QVariant &value) {
        if (!faded)
            return;
        auto *opacity = qobject_cast<QGraphicsOpacityEffect *>(faded->graphicsEffect());
        if (!opacity) {
            opacity = new QGraphicsOpacityEffect(faded);
            faded->setGraphicsEffect(opacity);
        }
        opacity->setOpacity(value.toDouble());
    });
    // Fully shown, the card draws without the effect: an effect left in place
    // renders the option list through an offscreen copy that lags behind it.
    connect(_fade, &QVariantAnimation::finished, content, [faded, fade = _fade] {
        if (faded && fade && fade->direction() == QAbstractAnimation::Forward)
            faded->setGraphicsEffect(nullptr);
    });
    content->setProperty(kHeaderProperty, QVariant::fromValue<QObject *>(this));
    _popup = ui_kit::showPopupWindow(this, stack);
    if (QWidget *w = window(); w && w != _watchedWindow) {
        if (_watchedWindow)
            _watchedWindow->removeEventFilter(this);
        _watchedWindow = w;
        w->installEventFilter(this);
    }
    _fade->start();
}

void FilterHeaderWidget::closePopup()
{
    if (!_popup || _popup->isClosed())
        return;
    if (!_fade) {
        _popup->close();
        return;
    }
    if (_fade->direction() == QAbstractAnimation::Backward)
        return; // already fading out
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
    p.setPen(QPen(_style.border, kTableLineWidth));
    if (_options.border.right)
        p.drawLine(QPointF(width() - 0.25, 0), QPointF(width() - 0.25, height()));
    if (_options.border.bottom)
        p.drawLine(QPointF(0, height() - 0.25), QPointF(width(), height() - 0.25));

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
