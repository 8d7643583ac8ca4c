#pragma once

#include <QAccessibleWidget>
#include <QFont>

#include <functional>

namespace ui_kit {

// A painted widget as assistive tools see it: a control of `role` whose press
// action runs `press`, offered while the widget is enabled and `canPress`
// (none: always) holds.
class AccessiblePressable : public QAccessibleWidget
{
public:
    AccessiblePressable(QWidget *widget, QAccessible::Role role, std::function<void()> press,
                        std::function<bool()> canPress = {});

    QStringList actionNames() const override;
    void doAction(const QString &name) override;

private:
    bool pressable() const;

    std::function<void()> _press;
    std::function<bool()> _canPress;
};

// Lets assistive tools see the kit's painted items (menu entries, toggles) as
// named controls that can be pressed, and icon-font glyphs as decoration.
// Safe to call more than once; runs by itself when the application starts.
void installAccessibleItems();

// Whether the font draws icon ligatures ("inbox" → a tray) rather than text.
bool isIconFont(const QFont &font);

} // namespace ui_kit
