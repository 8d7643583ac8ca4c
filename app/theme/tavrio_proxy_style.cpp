#include "app/theme/tavrio_proxy_style.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QWidget>

namespace tavrio {

TavrioProxyStyle::TavrioProxyStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QPalette TavrioProxyStyle::paletteFor(const DesktopLayoutTokens &t)
{
    QPalette p;
    p.setColor(QPalette::Window, t.surfaceColor());
    p.setColor(QPalette::WindowText, t.textColor());
    p.setColor(QPalette::Base, t.surfaceColor());
    p.setColor(QPalette::AlternateBase, t.surfaceSoftColor());
    p.setColor(QPalette::Text, t.textColor());
    p.setColor(QPalette::Button, t.surfaceSoftColor());
    p.setColor(QPalette::ButtonText, t.textColor());
    p.setColor(QPalette::Highlight, t.primaryColor());
    p.setColor(QPalette::HighlightedText, t.onPrimaryColor());
    p.setColor(QPalette::PlaceholderText, t.mutedColor());
    p.setColor(QPalette::ToolTipBase, t.neutralSurfaceRaisedColor());
    p.setColor(QPalette::ToolTipText, t.neutralTextColor());
    p.setColor(QPalette::Link, t.primaryColor());
    p.setColor(QPalette::Mid, t.line(0.3));
    p.setColor(QPalette::Disabled, QPalette::Text, t.faintColor());
    p.setColor(QPalette::Disabled, QPalette::ButtonText, t.faintColor());
    p.setColor(QPalette::Disabled, QPalette::WindowText, t.faintColor());
    return p;
}

QPalette TavrioProxyStyle::paletteFor(const AppTheme &theme, const DesktopLayoutTokens &t)
{
    const AppColorScheme &s = theme.scheme;
    QPalette p = paletteFor(t);
    p.setColor(QPalette::Window, toQColor(s.background));
    p.setColor(QPalette::WindowText, toQColor(s.onBackground));
    p.setColor(QPalette::Base, toQColor(s.surface));
    p.setColor(QPalette::AlternateBase, toQColor(s.surfaceVariant));
    p.setColor(QPalette::Text, toQColor(s.onSurface));
    p.setColor(QPalette::Button, toQColor(s.surfaceVariant));
    p.setColor(QPalette::ButtonText, toQColor(s.onSurface));
    p.setColor(QPalette::Highlight, toQColor(s.primary));
    p.setColor(QPalette::HighlightedText, toQColor(s.onPrimary));
    p.setColor(QPalette::PlaceholderText, toQColor(s.onSurfaceVariant));
    p.setColor(QPalette::Link, toQColor(s.primary));
    QColor mid = toQColor(s.outline);
    mid.setAlphaF(0.3f);
    p.setColor(QPalette::Mid, mid);
    return p;
}

void TavrioProxyStyle::polish(QPalette &palette)
{
    palette = paletteFor(AppTheme::current(), DesktopLayoutTokens::current());
}

void TavrioProxyStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // A label on a button's face takes the button's text role unless told, so
    // the colour its view gave it (in WindowText, as for any label) lost to
    // the theme's: the time on the white timer chip read light in the dark theme.
    if (auto *label = qobject_cast<QLabel *>(widget); label && label->foregroundRole() == QPalette::ButtonText)
        label->setForegroundRole(QPalette::WindowText);
    // The tooltip's text size; its colours come with the palette.
    if (widget->inherits("QTipLabel")) {
        QFont font = widget->font();
        font.setPixelSize(12);
        widget->setFont(font);
    }
}

namespace {

bool isField(const QWidget *widget)
{
    return widget && widget->property("tavrioVariant").toString() == QLatin1String("field");
}

// A marked text field: its base colour, rounded, outlined; the accent outline with the focus.
void paintField(const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    const bool focused = (option->state & QStyle::State_HasFocus) || (widget && widget->hasFocus());
    const bool hovered = option->state & QStyle::State_MouseOver;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter->fillPath(shape, option->palette.color(QPalette::Base));
    const QColor outline = focused ? t.primaryColor() : hovered ? t.neutralLineColor(0.3) : t.neutralLineColor(0.16);
    painter->strokePath(shape, QPen(outline, focused ? 1.5 : 1));
    painter->restore();
}

} // namespace

void TavrioProxyStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const
{
    if ((element == PE_PanelLineEdit || element == PE_Frame) && isField(widget)) {
        paintField(option, painter, widget);
        return;
    }
    if (element != PE_PanelTipLabel) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Square, so it is whole without a compositor too: the raised surface and a hairline.
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    painter->save();
    painter->fillRect(option->rect, t.neutralSurfaceRaisedColor());
    painter->setPen(QPen(t.neutralLineColor(0.16), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
    painter->restore();
}

int TavrioProxyStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (metric == PM_ToolTipLabelFrameWidth)
        return 6;
    // Room inside the rounded outline of a marked field.
    if (metric == PM_DefaultFrameWidth && isField(widget))
        return 4;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void TavrioProxyStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    const QString variant = widget ? widget->property("tavrioVariant").toString() : QString();
    // A marked text area draws its frame as a field.
    if (element == CE_ShapedFrame && isField(widget)) {
        paintField(option, painter, widget);
        return;
    }
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (element != CE_PushButton || variant.isEmpty() || !button) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    const ButtonStyle style = variant == QLatin1String("filled")   ? tokens.primaryButtonStyle()
                              : variant == QLatin1String("danger") ? tokens.dangerButtonStyle()
                                                                   : tokens.secondaryButtonStyle();
    ControlState state;
    state.disabled = !(button->state & State_Enabled);
    state.pressed = button->state & State_Sunken;
    state.hovered = button->state & State_MouseOver;
    state.focused = button->state & State_HasFocus;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(button->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, style.radius, style.radius);
    if (auto fill = style.background(state))
        painter->fillPath(shape, *fill);
    if (auto overlay = style.overlay(state))
        painter->fillPath(shape, *overlay);
    QColor foreground = style.foreground(state).value_or(tokens.textColor());
    // A checked outlined button is a selected chip: tinted like a selected icon button.
    const bool selected = variant == QLatin1String("outlined") && (button->state & State_On) && !state.disabled;
    if (selected) {
        painter->fillPath(shape, tokens.primarySoft(0.12));
        foreground = tokens.primaryStrongColor();
        painter->strokePath(shape, QPen(tokens.primarySoft(0.45), 1));
    } else if (variant == QLatin1String("outlined") || variant == QLatin1String("danger")) {
        painter->strokePath(shape, QPen(variant == QLatin1String("danger") ? foreground : tokens.line(0.3), 1));
    }
    painter->setPen(foreground);
    painter->drawText(button->rect, Qt::AlignCenter, button->text);
    painter->restore();
}

} // namespace tavrio
