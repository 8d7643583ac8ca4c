#include "ui_kit/utils/accessible_item.h"

#include "ui_kit/popup/toggle_item.h"

namespace ui_kit {

AccessiblePressable::AccessiblePressable(QWidget *widget, QAccessible::Role role, std::function<void()> press,
                                         std::function<bool()> canPress)
    : QAccessibleWidget(widget, role), _press(std::move(press)), _canPress(std::move(canPress))
{
}

bool AccessiblePressable::pressable() const
{
    return widget()->isEnabled() && (!_canPress || _canPress());
}

QStringList AccessiblePressable::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    if (pressable())
        names.prepend(pressAction());
    return names;
}

void AccessiblePressable::doAction(const QString &name)
{
    if (name == pressAction()) {
        if (pressable())
            _press();
        return;
    }
    QAccessibleWidget::doAction(name);
}

namespace {

// A painted item: its accessible name, its role, and a press that taps it.
class AccessibleToggleItem final : public AccessiblePressable
{
public:
    explicit AccessibleToggleItem(ToggleItem *item)
        : AccessiblePressable(item, item->accessibleRole(), [item] { item->tap(); })
    {
    }

    QString text(QAccessible::Text t) const override
    {
        QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty())
            s = widget()->toolTip();
        return s;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (item()->isSelected() && item()->accessibleRole() != QAccessible::MenuItem) {
            s.checkable = true;
            s.checked = true;
        }
        return s;
    }

private:
    ToggleItem *item() const { return static_cast<ToggleItem *>(widget()); }
};

QAccessibleInterface *toggleItemFactory(const QString &, QObject *object)
{
    if (auto *item = qobject_cast<ToggleItem *>(object))
        return new AccessibleToggleItem(item);
    return nullptr;
}

} // namespace

void installAccessibleItems()
{
    static const bool installed = [] {
        QAccessible::installFactory(toggleItemFactory);
        return true;
    }();
    (void)installed;
}

} // namespace ui_kit
