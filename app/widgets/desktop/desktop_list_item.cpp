#include "app/widgets/desktop/desktop_list_item.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/follow_tokens.h"
#include "ui_kit/utils/accessible_item.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>
#include <QTimer>
#include <QVariantAnimation>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;
using Radius = DesktopLayoutTokens::Radius;

namespace {

QFont textFont(const QFont &base, int pixels, int weight)
{
    QFont font(base);
    font.setPixelSize(DesktopLayoutTokens::current().fontPx(pixels));
    font.setWeight(QFont::Weight(weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return font;
}

QAccessibleInterface *listItemFactory(const QString &, QObject *object)
{
    // Named by its title, described by its subtitle, pressed like a tap.
    if (auto *item = qobject_cast<DesktopListItem *>(object))
        return new ui_kit::AccessiblePressable(
            item, QAccessible::ListItem, [item] { item->click(); }, [item] { return item->tappable(); });
    return nullptr;
}

} // namespace

// Title and subtitle, one line each with an ellipsis.
class DesktopListItem::TextColumn : public QWidget
{
public:
    TextColumn(const Options &options, const DesktopListItemStyle &style, QWidget *parent)
        : QWidget(parent), _title(options.title), _subtitle(options.subtitle), _style(style)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        restyle();
    }

    // The text sizes of the theme's font size.
    void restyle()
    {
        _titleFont = textFont(font(), 13, 700);
        _subtitleFont = textFont(font(), 12, 400);
        setFixedHeight(titleHeight() + (_subtitle.isEmpty() ? 0 : Space::xs + subtitleHeight()));
        update();
    }

    int titleHeight() const { return QFontMetrics(_titleFont).height(); }
    int subtitleHeight() const { return qRound(_subtitleFont.pixelSize() * 1.2); }
    QRect titleRect() const { return {0, 0, width(), titleHeight()}; }
    QRect subtitleRect() const
    {
        return _subtitle.isEmpty() ? QRect() : QRect(0, titleHeight() + Space::xs, width(), subtitleHeight());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(_titleFont);
        p.setPen(_style.title);
        p.drawText(titleRect(), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(_titleFont).elidedText(_title, Qt::ElideRight, width()));
        if (_subtitle.isEmpty())
            return;
        p.setFont(_subtitleFont);
        p.setPen(_style.subtitle);
        p.drawText(subtitleRect(), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(_subtitleFont).elidedText(_subtitle, Qt::ElideRight, width()));
    }

private:
    QString _title;
    QString _subtitle;
    const DesktopListItemStyle &_style;
    QFont _titleFont;
    QFont _subtitleFont;
};

DesktopListItem::DesktopListItem(Options options, DesktopListItemStyle style, QWidget *parent)
    : QWidget(parent), _options(std::move(options)), _style(style), _background(Qt::transparent)
{
    static const bool accessible = [] {
        QAccessible::installFactory(listItemFactory);
        return true;
    }();
    (void)accessible;
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setAccessibleName(_options.title);
    setAccessibleDescription(_options.subtitle);
    if (_options.onTap) {
        setCursor(Qt::PointingHandCursor);
        // Reached with Tab, pressed with Space or Enter.
        setFocusPolicy(Qt::TabFocus);
    }
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(Space::lg, Space::ml, Space::lg, Space::ml);
    row->setSpacing(0);
    if (_options.leading) {
        row->addWidget(_options.leading, 0, Qt::AlignVCenter);
        row->addSpacing(Space::ml);
    }
    _text = new TextColumn(_options, _style, this);
    row->addWidget(_text, 1, Qt::AlignVCenter);
    if (_options.trailing) {
        row->addSpacing(Space::ml);
        row->addWidget(_options.trailing, 0, Qt::AlignVCenter);
    }

    _fade = new QVariantAnimation(this);
    _fade->setDuration(200);
    connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _background = value.value<QColor>();
        update();
    });

    followTokens(this, _style, [this] {
        _text->restyle();
        // A row at rest or fully hovered takes the new hover colour at once.
        if (_fade->state() != QAbstractAnimation::Running) {
            _background = _style.hoverBackground;
            if (!_hovered)
                _background.setAlpha(0);
        }
    });

    _longPressTimer = new QTimer(this);
    _longPressTimer->setSingleShot(true);
    _longPressTimer->setInterval(QApplication::styleHints()->mousePressAndHoldInterval());
    connect(_longPressTimer, &QTimer::timeout, this, [this] {
        if (!_pressed || !_options.onLongPress)
            return;
        _longPressed = true;
        _options.onLongPress();
    });
}

QRect DesktopListItem::titleRect() const
{
    return _text->titleRect().translated(_text->pos());
}

QRect DesktopListItem::subtitleRect() const
{
    const QRect r = _text->subtitleRect();
    return r.isNull() ? r : r.translated(_text->pos());
}

void DesktopListItem::click()
{
    if (_options.onTap)
        _options.onTap();
    Q_EMIT clicked();
}

void DesktopListItem::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (tappable() && !event->isAutoRepeat()
        && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->accept();
        click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DesktopListItem::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        setHovered(true);
}

void DesktopListItem::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (!underMouse())
        setHovered(false);
}

void DesktopListItem::setHovered(bool hovered)
{
    if (hovered == _hovered)
        return;
    _hovered = hovered;
    // Fade through the hover colour's own hue so the row never flashes grey.
    QColor clear = _style.hoverBackground;
    clear.setAlpha(0);
    _fade->stop();
    _fade->setStartValue(_background.alpha() == 0 ? clear : _background);
    _fade->setEndValue(hovered ? _style.hoverBackground : clear);
    _fade->start();
    update();
}

void DesktopListItem::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void DesktopListItem::leaveEvent(QEvent *event)
{
    setHovered(false);
    _pressed = false;
    _longPressTimer->stop();
    QWidget::leaveEvent(event);
}

void DesktopListItem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || (!_options.onTap && !_options.onLongPress))
        return QWidget::mousePressEvent(event);
    _pressed = true;
    _longPressed = false;
    _longPressTimer->start();
    update();
}

void DesktopListItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_pressed)
        return QWidget::mouseReleaseEvent(event);
    _pressed = false;
    _longPressTimer->stop();
    update();
    if (!_longPressed && rect().contains(event->position().toPoint()) && _options.onTap)
        click();
}

void DesktopListItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), Radius::md, Radius::md);
    p.fillPath(shape, _background);
    if (_pressed)
        p.fillPath(shape, _style.pressedOverlay);
}

} // namespace tavrio
