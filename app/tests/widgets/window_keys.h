#pragma once

#include <QAccessible>
#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace tavrio::test {

// As the window system hands a key on: to the active window's focused
// widget, each key at once after the one before, with no turn of the event
// loop between them. No window with the keyboard, no key.
inline void typeAtFocus(const QString &keys)
{
    for (const QChar c : keys) {
        QWidget *active = QApplication::activeWindow();
        ASSERT_TRUE(active) << "no window has the keyboard for " << c.toLatin1();
        QTest::keyClick(active->focusWidget() ? active->focusWidget() : active, c.toLatin1());
    }
}

inline void pressAtFocus(Qt::Key key)
{
    QWidget *active = QApplication::activeWindow();
    ASSERT_TRUE(active) << "no window has the keyboard";
    QTest::keyClick(active->focusWidget() ? active->focusWidget() : active, key);
}

// Where the keys go now, for a failure's message.
inline std::string focusDescription()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? std::string(focus->metaObject()->className()) + " '" + focus->accessibleName().toStdString() + "'"
                 : std::string("nothing");
}

// The visible widget of `in` that assistive tools read as `name`; null when none shows.
template <typename T = QWidget>
T *visibleNamed(QWidget *in, const QString &name)
{
    for (T *w : in->findChildren<T *>()) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        if (w->isVisible() && a && a->text(QAccessible::Name) == name)
            return w;
    }
    return nullptr;
}

} // namespace tavrio::test
