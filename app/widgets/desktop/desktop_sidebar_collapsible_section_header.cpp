#include "app/widgets/desktop/desktop_sidebar_collapsible_section_header.h"

#include "app/theme/follow_tokens.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace tavrio {

using Radius = DesktopLayoutTokens::Radius;
using Space = DesktopLayoutTokens::Space;
using Control = DesktopLayoutTokens::Control;

namespace {

constexpr int kAnimationMs = 120;
constexpr int kTurnMs = 140;

QColor clearOf(QColor colour)
{
    colour.setAlpha(0);
    return colour;
}

QVariantAnimation *colourFade(QObject *owner, QColor *target, QWidget *repaint)
{
    auto *fade = new QVariantAnimation(owner);
    fade->setDuration(kAnimationMs);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(fade, &QVariantAnimation::valueChanged, owner, [target, repaint](const QVariant &value) {
        *target = value.value<QColor>();
        repaint->update();
    });
    return fade;
}

void fadeTo(QVariantAnimation *fade, QColor current, QColor hover, bool on)
{
    fade->stop();
    fade->setStartValue(current.alpha() == 0 ? clearOf(hover) : current);
    fade->setEndValue(on ? hover : clearOf(hover));
    fade->start();
}

} // namespace

// The 24 by 24 box of the trailing button with its own hover colour.
class DesktopSidebarCollapsibleSectionHeader::TrailingBox : public QWidget
{
public:
    TrailingBox(DesktopSidebarCollapsibleSectionHeader *header, QWidget *child)
        : QWidget(header), _header(header), _background(Qt::transparent)
    {
        setFixedSize(Control::sectionAction, Control::sectionAction);
        setAttribute(Qt::WA_Hover);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(child, 0, Qt::AlignCenter);
        _fade = colourFade(this, &_background, this);
    }

    void fade(bool on) { fadeTo(_fade, _background, _header->_style.trailingHoverBackground, on); }
    // The hover colour of a new theme, without a fade.
    void restyle(bool on)
    {
        _fade->stop();
        _background = on ? _header->_style.trailingHoverBackground : clearOf(_header->_style.trailingHoverBackground);
        update();
    }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        _header->setTrailingHovered(true);
        QWidget::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        _header->setTrailingHovered(false);
        QWidget::leaveEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), Radius::md, Radius::md);
        p.fillPath(shape, _background);
    }

private:
    DesktopSidebarCollapsibleSectionHeader *_header;
    QVariantAnimation *_fade = nullptr;
    QColor _background;
};

DesktopSidebarCollapsibleSectionHeader::DesktopSidebarCollapsibleSectionHeader(Options options,
                                                                               DesktopSectionHeaderStyle style,
                                                                               QWidget *parent)
    : QWidget(parent), _options(std::move(options)), _style(std::move(style)), _background(Qt::transparent),
      _turn(_options.collapsed ? -0.25 : 0), _collapsed(_options.collapsed)
{
    setAttribute(Qt::WA_Hover);
    setFixedHeight(Space::ml + Control::compact + Space::xs);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    if (_options.trailing)
        _trailingBox = new TrailingBox(this, _options.trailing);
    _fade = colourFade(this, &_background, this);
    _spin = new QVariantAnimation(this);
    _spin->setDuration(kTurnMs);
    _spin->setEasingCurve(QEasingCurve::OutCubic);
    connect(_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _turn = value.toDouble();
        update();
    });
    followTokens(this, _style, [this] {
        _fade->stop();
        _background = _hovered ? _style.hoverBackground : clearOf(_style.hoverBackground);
        if (_trailingBox)
            _trailingBox->restyle(_trailingHovered);
    });
}

QWidget *DesktopSidebarCollapsibleSectionHeader::trailingBox() const
{
    return _trailingBox;
}

void DesktopSidebarCollapsibleSectionHeader::setCollapsed(bool collapsed)
{
    if (collapsed == _collapsed)
        return;
    _collapsed = collapsed;
    _spin->stop();
    _spin->setStartValue(_turn);
    _spin->setEndValue(collapsed ? -0.25 : 0.0);
    _spin->start();
}

void DesktopSidebarCollapsibleSectionHeader::setHovered(bool hovered)
{
    if (hovered == _hovered)
        return;
    _hovered = hovered;
    fadeTo(_fade, _background, _style.hoverBackground, hovered);
    update();
}

void DesktopSidebarCollapsibleSectionHeader::setTrailingHovered(bool hovered)
{
    if (hovered == _trailingHovered)
        return;
    _trailingHovered = hovered;
    if (_trailingBox)
        _trailingBox->fade(hovered);
}

void DesktopSidebarCollapsibleSectionHeader::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void DesktopSidebarCollapsibleSectionHeader::leaveEvent(QEvent *event)
{
    // The trailing box's own leave may not arrive when the pointer exits both at once.
    setHovered(false);
    setTrailingHovered(false);
    _pressed = false;
    QWidget::leaveEvent(event);
}

void DesktopSidebarCollapsibleSectionHeader::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !boxRect().contains(event->position().toPoint()))
        return QWidget::mousePressEvent(event);
    _pressed = true;
    update();
}

void DesktopSidebarCollapsibleSectionHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_pressed)
        return QWidget::mouseReleaseEvent(event);
    _pressed = false;
    update();
    if (boxRect().contains(event->position().toPoint()) && _options.onToggle)
        _options.onToggle();
}

void DesktopSidebarCollapsibleSectionHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (_trailingBox) {
        const QRect box = boxRect();
        _trailingBox->move(box.right() + 1 - Space::xxs - Control::sectionAction,
                           box.top() + (box.height() - Control::sectionAction) / 2);
    }
}

void DesktopSidebarCollapsibleSectionHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect box = boxRect();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(box), Radius::md, Radius::md);
    p.fillPath(shape, _background);
    if (_pressed)
        p.fillPath(shape, _style.pressedOverlay);

    const QRect inner = box.adjusted(2, 0, _trailingBox ? -30 : -2, 0);
    const QRectF chevron(inner.left(), inner.top() + (inner.height() - 24) / 2.0, 24, 24);
    p.save();
    p.translate(chevron.center());
    p.rotate(_turn * 360.0);
    QFont icon(_style.iconFamily);
    icon.setPixelSize(17);
    p.setFont(icon);
    p.setPen(_style.label);
    p.drawText(QRectF(-12, -12, 24, 24), Qt::AlignCenter, QStringLiteral("expand_more"));
    p.restore();

    QFont label(font());
    label.setPixelSize(DesktopLayoutTokens::current().fontPx(11));
    label.setWeight(QFont::ExtraBold);
    label.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    p.setFont(label);
    const QRect text = inner.adjusted(24 + 4, 0, 0, 0);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(label).elidedText(_options.title, Qt::ElideRight, text.width()));
}

} // namespace tavrio
