#include "app/tests/widgets/keyboard/app_doors_fixture.h"

#include "app/route/app_router.h"
#include "app/service/content/content_support.h"
#include "app/service/employee_chat/chat_selectors.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/view/desktop/settings/settings_view.h"
#include "app/widgets/ai/selectors/chat_selector_installer.h"
#include "app/widgets/app/app_widget.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window_widget.h"
#include "ui_kit/tests/gallery.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWindow>

namespace tavrio::test::doors {

void AppDoorsTest::SetUp()
{
    GlobalSearchTest::SetUp();
    installChatSelectors();
    SettingsView::install();
}

void AppDoorsTest::TearDown()
{
    closeApp();
    ChatSelectorFactory::install({}, {});
    GlobalSearchTest::TearDown();
}

void AppDoorsTest::openApp(const QString &route, QSize size)
{
    GlobalRouteHistoryService::resetForTesting();
    Routes::webRouter().setSpaceProvider([this] { return spaceId; });
    GlobalRouteHistoryService::instance().initializeWithRoute(route);
    root = std::make_unique<AppWidget>([](QWidget *) -> QCoro::Task<void> { co_return; });
    root->setRouter(&Routes::webRouter(), false);
    root->resize(size);
    root->show();
    root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.get(), 5000));
    ASSERT_TRUE(waitUntil([&] { return root->isInitialised(); }));
}

void AppDoorsTest::closeApp()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != root.get() && top->isVisible() && top->parentWidget())
            top->close();
    GlobalRouteHistoryService::instance().setNavigator(nullptr);
    root.reset();
    waitUntil([] { return content::runningDetached() == 0; });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Routes::resetForTesting();
}

void AppDoorsTest::pressOutside()
{
    if (outside) {
        outside();
        return;
    }
    auto *bar = root->findChild<GlobalStatusBar *>();
    ASSERT_TRUE(bar) << "no status bar to press";
    const QPoint empty = emptyPoint(bar);
    ASSERT_FALSE(empty.isNull()) << "no empty point on the status bar";
    click(bar, empty);
}

KeysPlace AppDoorsTest::lineEditKeys(QLineEdit *edit)
{
    QPointer<QLineEdit> guard(edit);
    edit->setText(QStringLiteral("hello world"));
    click(edit);
    edit->setCursorPosition(5);
    return {[guard] { return guard.data(); }, [guard] { return guard ? guard->text() : QString(); },
            QStringLiteral("hello"), QStringLiteral(" world"),
            [guard](const QString &typed) {
        if (!guard)
            return;
        click(guard);
        guard->setCursorPosition(5 + int(typed.size()));
            }};
}

DoorClose escape()
{
    return {"Escape", [](AppDoorsTest &, QWidget *) { press(Qt::Key_Escape); }};
}

DoorClose cancel(const QString &name)
{
    return {"its cancel", [name](AppDoorsTest &, QWidget *taker) {
                if (auto *file = qobject_cast<QFileDialog *>(taker)) {
                    auto *box = file->findChild<QDialogButtonBox *>();
                    ASSERT_TRUE(box);
                    click(box->button(QDialogButtonBox::Cancel));
                    return;
                }
                QWidget *button = nullptr;
                for (const QString &n : name.isEmpty() ? QStringList{QStringLiteral("取消"), QStringLiteral("关闭"),
                                                                     QStringLiteral("返回")}
                                                       : QStringList{name})
                    if (!button)
                        button = named(taker, n, n == name || n == QStringLiteral("返回") ? 5000 : 0);
                ASSERT_TRUE(button) << "no cancel in " << taker->metaObject()->className();
                click(button);
            }};
}

namespace {

// A point of `host`'s barrier beside its dialog.
QPoint besideTheCard(QWidget *host, QWidget *card)
{
    const QRect inHost(card->mapTo(host, QPoint()), card->size());
    for (const QPoint p : {QPoint(6, 6), QPoint(host->width() - 6, host->height() - 6), QPoint(6, host->height() - 6)})
        if (!inHost.contains(p))
            return p;
    return {};
}

} // namespace

DoorClose clickOutside()
{
    return {"a click outside", [](AppDoorsTest &t, QWidget *taker) {
                if (auto *host = qobject_cast<DesktopDialogHost *>(taker)) {
                    const QPoint at = besideTheCard(host, host->dialog());
                    ASSERT_FALSE(at.isNull());
                    QTest::mouseClick(host->windowHandle(), Qt::LeftButton, {}, at);
                    if (!host->barrierDismissible()) {
                        // It stays and keeps the keys, so Escape still reaches it.
                        ASSERT_TRUE(host->isVisible());
                        ASSERT_TRUE(holds(host, QApplication::focusWidget())) << keyboardPlace();
                        press(Qt::Key_Escape);
                    }
                    return;
                }
                if (auto *popup = qobject_cast<ui_kit::PopupWindowWidget *>(taker); popup && popup->isRoute()) {
                    const QPoint at = besideTheCard(popup, popup->child());
                    ASSERT_FALSE(at.isNull());
                    click(popup, at);
                    return;
                }
                if (taker->isWindow() && !qobject_cast<QMenu *>(taker)) {
                    // A dialog of its own beside the window: the window system
                    // activates the window under the pointer, as a person's click does.
                    t.pressOutside();
                    t.root->activateWindow();
                    waitUntil([&] { return QGuiApplication::focusWindow() != taker->windowHandle(); }, 1000);
                    if (!isGone(taker)) {
                        ASSERT_TRUE(waitUntil([&] { return taker->isActiveWindow(); }, 3000)) << keyboardPlace();
                        press(Qt::Key_Escape);
                    }
                    return;
                }
                t.pressOutside();
            }};
}

std::vector<DoorClose> AppDoorsTest::closesFor(QWidget *taker) const
{
    if (qobject_cast<ui_kit::PopupWindowWidget *>(taker) || qobject_cast<QMenu *>(taker))
        return {escape(), clickOutside()};
    return {escape(), cancel(), clickOutside()};
}

namespace {

bool isMenu(QWidget *taker)
{
    auto *popup = qobject_cast<ui_kit::PopupWindowWidget *>(taker);
    return qobject_cast<QMenu *>(taker) || (popup && popup->findChild<ui_kit::DropMenuWidget *>());
}

// The part of a taker its rules read: a host's dialog, else the taker.
QWidget *dialogOf(QWidget *taker)
{
    auto *host = qobject_cast<DesktopDialogHost *>(taker);
    return host && host->dialog() ? host->dialog() : taker;
}

} // namespace

void AppDoorsTest::runDoors(const DoorTable &doors, const KeysPlace &keys, const QString &page)
{
    QString typed;
    char marker = 'a';
    for (const Door &door : doors) {
        SCOPED_TRACE(door.id);
        std::vector<DoorClose> closes = door.closes;
        for (size_t round = 0; round == 0 || round < closes.size(); ++round) {
            QWidget *field = keys.widget ? keys.widget() : nullptr;
            if (keys.widget)
                ASSERT_TRUE(field && field->hasFocus()) << "the keys are not in the page's field: " << keyboardPlace();
            const QList<QPointer<QWidget>> before = shownTakers();
            QPointer<QWidget> control = door.open(*this);
            if (HasFatalFailure())
                return;
            QPointer<QWidget> taker = newTaker(before);
            ASSERT_TRUE(taker) << "nothing opened";
            ASSERT_TRUE(waitUntil([&] {
                return taker && (holds(taker, QApplication::focusWidget()) || taker->isActiveWindow());
            })) << "opened without the keyboard: "
                << keyboardPlace();
            if (taker->isWindow())
                ASSERT_TRUE(
                    waitUntil([&] { return taker && QGuiApplication::focusWindow() == taker->windowHandle(); }));
            if (closes.empty())
                closes = closesFor(taker);
            SCOPED_TRACE(closes[round].name);
            if (round == 0) {
                waitWhole(taker);
                // A control beside the field that opened this took nothing for itself.
                if (field && control && control != field && !isTextEntry(control))
                    EXPECT_FALSE(control->focusPolicy() & Qt::ClickFocus)
                        << "a press on " << control->metaObject()->className() << " takes the keyboard from the field";
                QWidget *dialog = dialogOf(taker);
                if (!isMenu(taker)) {
                    EXPECT_EQ(firstFocusFault(dialog), QString());
                    EXPECT_EQ(tabOrderFault(dialog), QString());
                }
                EXPECT_EQ(unnamedControls(QAccessible::queryAccessibleInterface(taker)).join(QStringLiteral("; ")),
                          QString());
                QWidget *picture = taker->window();
                EXPECT_TRUE(picture->grab().save(
                    ui_kit::test::galleryPath(QStringLiteral("door_") + page + u'_' + QString::fromLatin1(door.id))));
            }
            closes[round].close(*this, taker);
            if (HasFatalFailure())
                return;
            ASSERT_TRUE(waitUntil([&] { return isGone(taker); })) << "still open";
            if (!keys.widget) {
                EXPECT_TRUE(control && control->hasFocus())
                    << "the keys are not back on what opened it: " << keyboardPlace();
                continue;
            }
            type(QString(QLatin1Char(marker)));
            typed += QLatin1Char(marker);
            marker = marker == 'z' ? 'a' : char(marker + 1);
            const QString expected = keys.before + typed + keys.after;
            const bool landed = waitUntil([&] { return keys.text() == expected; }, 3000);
            EXPECT_TRUE(landed) << "the key went to " << keyboardPlace() << "; the field reads "
                                << keys.text().toStdString();
            if (!landed) {
                typed.chop(1);
                keys.restore(typed);
                ASSERT_TRUE(waitUntil([&] { return keys.widget() && keys.widget()->hasFocus(); }, 3000));
            }
        }
    }
}

} // namespace tavrio::test::doors
