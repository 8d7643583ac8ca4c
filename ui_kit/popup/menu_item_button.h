/*
 * Declares a menu row button whose look is a Style value copied in at construction, so a later
 * theme change does not reach a row already built.
 */
#pragma once

#include <QAbstractButton>
#include <QIcon>

#include <functional>

namespace ui_kit {

// A menu entry with a leading icon, its text and a trailing icon.
class MenuItemButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuItemButton)

public:
    struct Style
    {
        QColor text;        // body text
        QColor hover;       // primary at 8 %
        int height = 40;
        int horizontalPadding = 12;
        int iconSize = 18;
        int gap = 10;
        static Style fromTheme();
    };

    // The default style is evaluated at each call and so takes the theme colours of that moment. A
    // null icon takes up no width.
    explicit MenuItemButton(const QIcon &leading, const QString &text, const QIcon &trailing = {},
                            const Style &style = Style::fromTheme(), QWidget *parent = nullptr);
    ~MenuItemButton() override;

    QIcon leadingIcon() const { return _leading; }
    QIcon trailingIcon() const { return _trailing; }
    // Either callback may stay empty; both are tested before being called.
    std::function<void()> onPressed;
    std::function<void(bool hovering)> onHover;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QIcon _leading;
    QIcon _trailing;
    Style _style;
    // Follows enter and leave events only; focus and press are queried while painting.
    bool _hovered = false;
};

} // namespace ui_kit
