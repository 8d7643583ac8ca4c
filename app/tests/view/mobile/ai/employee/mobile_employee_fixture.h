#pragma once

#include "app/tests/view/desktop/ai/employee/employee_lan_fixture.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

namespace tavrio {
class BottomSheetHost;
class DesktopDialogHost;
} // namespace tavrio

namespace tavrio::test {

// Two devices on a loopback LAN host (this one is a), the pages routed in a
// 390 × 844 window through the page history, the list timers injected.
class MobileEmployeeTest : public EmployeeLanTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    void go(const QString &location, const QVariantMap &extra = {});
    QWidget *page() const;
    template <typename T>
    T *pageAs() const
    {
        return qobject_cast<T *>(page());
    }
    QString currentKey() const;
    // Every toast shown meanwhile, in order.
    QStringList toasts() const { return _toasts; }

    static void settle();
    static bool waitFor(const std::function<bool()> &done, int ms = 8000);
    static void tap(QWidget *widget);
    static void typeInto(QWidget *field, const QString &text);
    // A visible button under `root` whose accessible name is `name`.
    static QAbstractButton *button(QWidget *root, const QString &name);
    static QList<BottomSheetHost *> sheets();
    static QList<DesktopDialogHost *> dialogs();
    static void closeAll();
    // The window with its sheets and dialogs in the theme asked, as <name>_light/_dark.
    QString png(const QString &name, bool dark);

    QWidget window;

private:
    QStringList _toasts;
};

} // namespace tavrio::test
