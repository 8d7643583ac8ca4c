#include "app/tests/view/mobile/ai/employee/mobile_employee_fixture.h"

#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/mobile/main/mobile_main_pages.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "ui_kit/tests/gallery.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {

namespace {

template <typename T>
QList<T *> shown()
{
    QList<T *> out;
    // On the phone a host is a layer of the window, not a window of its own.
    for (QWidget *w : QApplication::allWidgets())
        if (auto *host = qobject_cast<T *>(w); host && host->isVisible())
            out << host;
    return out;
}

} // namespace

void MobileEmployeeTest::SetUp()
{
    EmployeeLanTest::SetUp();
    SyncTimers::setCurrentForTesting(&timers);
    QObject::connect(&ToastEvents::instance(), &ToastEvents::shown, &window,
                     [this](const QString &message) { _toasts << message; });
    Routes::resetForTesting();
    GlobalRouteHistoryService::resetForTesting();
    Routes::webRouter().setSpaceProvider([] { return QStringLiteral("sp"); });
    auto &history = GlobalRouteHistoryService::instance();
    history.initializeWithRoute(QStringLiteral("/mobile"));
    history.setNavigator(&Routes::webRouter());
    QWidget *view = Routes::webRouter().view();
    view->setParent(&window);
    window.resize(390, 844);
    view->setGeometry(0, 0, 390, 844);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
}

void MobileEmployeeTest::TearDown()
{
    closeAll();
    settle();
    GlobalRouteHistoryService::instance().setNavigator(nullptr);
    // The pages go while the services they listen to still exist.
    delete Routes::webRouter().view();
    settle();
    Routes::resetForTesting();
    GlobalRouteHistoryService::resetForTesting();
    // The main page a return to "/mobile" made is kept apart from the router.
    resetMobileMainPagesForTesting();
    settle();
    QObject::disconnect(&ToastEvents::instance(), nullptr, &window, nullptr);
    SyncTimers::setCurrentForTesting(nullptr);
    EmployeeLanTest::TearDown();
}

void MobileEmployeeTest::go(const QString &location, const QVariantMap &extra)
{
    GlobalRouteHistoryService::instance().push(
        nullptr, PageItem{location, location, extra.isEmpty() ? std::nullopt : std::optional(extra), std::nullopt});
    settle();
}

QWidget *MobileEmployeeTest::page() const
{
    return Routes::webRouter().view()->currentWidget();
}

QString MobileEmployeeTest::currentKey() const
{
    const auto &current = GlobalRouteHistoryService::instance().current();
    return current ? current->key : QString();
}

void MobileEmployeeTest::settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

bool MobileEmployeeTest::waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

void MobileEmployeeTest::tap(QWidget *widget)
{
    ASSERT_TRUE(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
}

void MobileEmployeeTest::typeInto(QWidget *field, const QString &text)
{
    ASSERT_TRUE(field);
    field->setFocus();
    // Chinese arrives through the input method, as a committed string.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(field, &commit);
    settle();
}

QAbstractButton *MobileEmployeeTest::button(QWidget *root, const QString &name)
{
    if (!root)
        return nullptr;
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>())
        if (b->accessibleName() == name && b->isVisibleTo(root))
            return b;
    return nullptr;
}

QList<BottomSheetHost *> MobileEmployeeTest::sheets()
{
    return shown<BottomSheetHost>();
}

QList<DesktopDialogHost *> MobileEmployeeTest::dialogs()
{
    QList<DesktopDialogHost *> out;
    for (DesktopDialogHost *host : shown<DesktopDialogHost>())
        if (!qobject_cast<BottomSheetHost *>(host))
            out << host;
    return out;
}

void MobileEmployeeTest::closeAll()
{
    for (int round = 0; round < 5; ++round) {
        const auto hosts = shown<DesktopDialogHost>();
        if (hosts.isEmpty())
            break;
        for (DesktopDialogHost *host : hosts)
            host->dismiss();
        settle();
    }
}

QString MobileEmployeeTest::png(const QString &name, bool dark)
{
    settle();
    QPixmap shot = window.grab();
    QPainter painter(&shot);
    for (BottomSheetHost *host : sheets())
        painter.drawPixmap(host->geometry().topLeft() - window.geometry().topLeft(), host->grab());
    for (DesktopDialogHost *host : dialogs())
        painter.drawPixmap(host->geometry().topLeft() - window.geometry().topLeft(), host->grab());
    painter.end();
    const QString path = ui_kit::test::galleryPath(name + (dark ? "_dark" : "_light"));
    EXPECT_TRUE(shot.save(path)) << path.toStdString();
    return path;
}

} // namespace tavrio::test
