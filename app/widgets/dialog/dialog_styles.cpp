#include "app/widgets/dialog/dialog_styles.h"

namespace tavrio {

namespace {

const QMargins kButtonPadding(16, 8, 16, 8);

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(alpha);
    return c;
}

ButtonStyle textButton(const QColor &foreground)
{
    ButtonStyle s;
    s.kind = ButtonStyle::Kind::text;
    s.padding = kButtonPadding;
    s.radius = 20; // the toolkit's stadium text button
    s.background = [](const ControlState &) -> std::optional<QColor> { return std::nullopt; };
    s.foreground = [foreground](const ControlState &st) -> std::optional<QColor> {
        return st.disabled ? withAlpha(foreground, 0.38) : foreground;
    };
    s.overlay = [foreground](const ControlState &st) -> std::optional<QColor> {
        if (st.pressed)
            return withAlpha(foreground, 0.12);
        if (st.hovered || st.focused)
            return withAlpha(foreground, 0.08);
        return std::nullopt;
    };
    return s;
}

} // namespace

ButtonStyle DialogStyles::primaryButtonStyle(const DesktopLayoutTokens &tokens)
{
    ButtonStyle s;
    s.kind = ButtonStyle::Kind::filled;
    s.padding = kButtonPadding;
    s.radius = 8;
    const QColor primary = tokens.primaryColor(), on = tokens.onPrimaryColor(), text = tokens.textColor();
    s.background = [=](const ControlState &st) -> std::optional<QColor> {
        return st.disabled ? withAlpha(text, 0.12) : primary;
    };
    s.foreground = [=](const ControlState &st) -> std::optional<QColor> {
        return st.disabled ? withAlpha(text, 0.38) : on;
    };
    s.overlay = [=](const ControlState &st) -> std::optional<QColor> {
        if (st.pressed)
            return withAlpha(on, 0.12);
        if (st.hovered || st.focused)
            return withAlpha(on, 0.08);
        return std::nullopt;
    };
    return s;
}

ButtonStyle DialogStyles::secondaryButtonStyle(const DesktopLayoutTokens &tokens)
{
    return textButton(tokens.primaryColor());
}

ButtonStyle DialogStyles::dangerButtonStyle(const DesktopLayoutTokens &tokens)
{
    return textButton(tokens.errorColor());
}

InputDecoration DialogStyles::inputDecoration(QString hintText, std::optional<QString> labelText, QString prefixIcon)
{
    InputDecoration d;
    d.hintText = std::move(hintText);
    d.labelText = std::move(labelText);
    d.prefixIcon = std::move(prefixIcon);
    return d;
}

} // namespace tavrio
