#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QWidget>

namespace tavrio::test {

// The button an assistive tool finds among `owner`'s accessible children by
// its name, or null.
inline QAccessibleInterface *accessibleButton(QWidget *owner, const QString &name)
{
    QAccessibleInterface *parent = owner ? QAccessible::queryAccessibleInterface(owner) : nullptr;
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        QAccessibleInterface *child = parent->child(i);
        if (child && child->role() == QAccessible::Button && child->text(QAccessible::Name) == name)
            return child;
    }
    return nullptr;
}

// Presses it as an assistive tool does; false when it offers no press.
inline bool pressAccessibly(QAccessibleInterface *button)
{
    QAccessibleActionInterface *actions = button ? button->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

} // namespace tavrio::test
