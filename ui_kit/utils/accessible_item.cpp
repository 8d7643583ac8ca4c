#include "ui_kit/utils/accessible_item.h"

#include "ui_kit/popup/toggle_item.h"

#include <QAccessibleWidget>

namespace ui_kit {

namespace {

// A painted item: its accessible name, its role, and a press that taps it.
class AccessibleToggleItem final : public QAccessibleWidget
{
public:
    explicit AccessibleToggleItem(ToggleItem *item) : QAccessibleWidget(item, item->accessibleRole()) {}

    QString text(QAccessible::Text t) const override
    {
        QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty())
            s = widget()->toolTip();
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &name) override
    {
        if (name == pressAction()) {
            if (item()->isEnabled())
                item()->tap();
            return;
        }
        QAccessibleWidget::doAction(name);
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
