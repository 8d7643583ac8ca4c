/*
 * Opens the app in the phone layout and checks that what its doors open stays a layer inside the
 * one window. A fixture sets the environment, opens a route and supplies the tap beside a sheet;
 * runPhoneTable then wraps each door's opener with the checks and hands the table to the driver's
 * runDoors. The remaining functions build what such tables are made of: openers that tap by
 * accessible name, ways to close, and places that hold the keys. Openers run late, so they look
 * their widgets up at the tap and guard them with QPointer.
 */
#include "app/tests/widgets/keyboard/phone_doors_fixture.h"

#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/tests/support/timed_wait.h"
#include "app/view/mobile/search/mobile_right_drawer.h"
#include "app/view/mobile/settings/logs/mobile_full_screen_host.h"
#include "app/view/mobile/widgets/mobile_edge_drawer.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "ui_kit/popup/popup_stack.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>

namespace tavrio::test::doors {

OwnWindows::OwnWindows()
{
    // Installed on the application, the filter sees the events of its widgets without knowing them
    // beforehand.
    qApp->installEventFilter(this);
}

OwnWindows::~OwnWindows()
{
    qApp->removeEventFilter(this);
}

bool OwnWindows::eventFilter(QObject *watched, QEvent *event)
{
    // Returning false lets the event go on to its widget, so watching changes nothing. The widget
    // check also makes the cast below sound.
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // A QDialog shown as a window is noted as "QDialog"; a QMenu, whose type is Qt::Popup, is not,
    // and neither is an AppWidget.
    const Qt::WindowType type = widget->windowType();
    // Qt's popups and tips hand the keyboard back themselves.
    if (widget->isWindow() && !qobject_cast<AppWidget *>(widget)
        && (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool))
        _shown << QString::fromLatin1(widget->metaObject()->className());
    return false;
}

void PhoneDoorsTest::SetUp()
{
    // The phone layout's own pages, sheets and file pickers, as on a phone.
    qputenv("TAVRIO_PLATFORM", "mobile");
    AppDoorsTest::SetUp();
    // Made after the base SetUp, so windows shown during that are not counted.
    _windows = std::make_unique<OwnWindows>();
    // The file pickers start in the home folder: the test's.
    _home = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
}

void PhoneDoorsTest::TearDown()
{
    if (_windows)
        EXPECT_EQ(_windows->shown(), QString()) << "windows of their own on the phone";
    // Dropped before the base TearDown, so what shows while that runs is not counted.
    _windows.reset();
    AppDoorsTest::TearDown();
    qunsetenv("TAVRIO_PLATFORM");
    qputenv("HOME", _home);
}

void PhoneDoorsTest::openPhone(const QString &route)
{
    openApp(route, GetParam());
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitUntil([&] { return page() == route; })) << page().toStdString();
    outside = [this] {
        // A point of the page that shows no control, found as the tap comes.
        const QList<QPoint> quiet = quietPoints(root.get());
        // Inside a lambda the assertion leaves only the lambda; the caller goes on and has to ask
        // for the failure itself.
        ASSERT_FALSE(quiet.isEmpty()) << "no quiet point on the page";
        // Sent to the native window rather than to a widget, so Qt finds what lies under the
        // point, a sheet's barrier over the page included.
        QTest::mouseClick(root->windowHandle(), Qt::LeftButton, {}, quiet.back());
    };
}

void PhoneDoorsTest::goTo(const QString &route)
{
    GlobalRouteHistoryService::instance().push(Routes::webRouter().currentPage(),
                                               NavigationHelper::createPageItem(route));
    ASSERT_TRUE(waitUntil([&] { return page() == route; })) << page().toStdString();
}

QString PhoneDoorsTest::page() const
{
    const auto &current = GlobalRouteHistoryService::instance().current();
    return current ? current->key : QString();
}

namespace {

// What a person sees of a taker: a dialog's card, a menu's panels, a drawer's panel.
QRect shownPart(QWidget *taker)
{
    // Global coordinates let a card be compared with the window whatever its parents are.
    auto globalRect = [](QWidget *w) { return QRect(w->mapToGlobal(QPoint()), w->size()); };
    if (auto *host = qobject_cast<DesktopDialogHost *>(taker))
        return globalRect(host->dialog());
    if (auto *popup = qobject_cast<ui_kit::PopupWindowWidget *>(taker)) {
        // A menu with an open submenu has several panels, and the bounding rectangle spans them:
        // 100×200 at 0,0 and 100×200 at 100,40 give 200×240 at 0,0.
        if (auto *stack = qobject_cast<ui_kit::PopupStack *>(popup->child()))
            return stack->hitRegion().boundingRect().translated(stack->mapToGlobal(QPoint()));
        return globalRect(popup->child());
    }
    if (auto *left = qobject_cast<MobileEdgeDrawer *>(taker))
        return globalRect(left->panel());
    if (auto *right = qobject_cast<MobileRightDrawer *>(taker))
        return globalRect(right->panel());
    return globalRect(taker);
}

} // namespace

QString outsideTheWindow(QWidget *taker, QWidget *window)
{
    // A card that touches the window's edge still counts as inside. With a 390×800 window, a
    // 390×200 card 650 below its top ends at 850, so the text reads "shown at 0,650 390×200 in a
    // window of 390×800".
    const QRect screen(window->mapToGlobal(QPoint()), window->size());
    const QRect card = shownPart(taker);
    if (screen.contains(card))
        return {};
    return QStringLiteral("shown at %1,%2 %3×%4 in a window of %5×%6")
        .arg(card.x() - screen.x())
        .arg(card.y() - screen.y())
        .arg(card.width())
        .arg(card.height())
        .arg(screen.width())
        .arg(screen.height());
}

void PhoneDoorsTest::runPhoneDoors(const DoorTable &doors, const KeysPlace &keys, const QString &name)
{
    runPhoneTable(*this, GetParam(), doors, keys, name);
}

void runPhoneTable(AppDoorsTest &driver, QSize size, const DoorTable &doors, const KeysPlace &keys, const QString &name)
{
    // A copy, so the caller's table keeps its plain openers.
    DoorTable checked = doors;
    for (Door &door : checked) {
        // The old opener is copied into the lambda before the assignment replaces it; held by
        // reference, it would call itself without end.
        door.open = [open = door.open, id = std::string(door.id)](AppDoorsTest &t) -> QWidget * {
            // Tapped straight after the last close, as a person taps on: in
            // the next turn, with no wait for the window system.
            QCoreApplication::processEvents();
            // Taken before the tap, so that newTaker can tell what this door opened from what was
            // already showing.
            const QList<QPointer<QWidget>> before = shownTakers();
            // The control may go while the door opens (a list rebuilt under it).
            const QPointer<QWidget> control = open(t);
            if (t.HasFatalFailure())
                return control.data();
            // A door that brings up no taker skips these checks and just hands its control back.
            if (QWidget *taker = newTaker(before)) {
                // A layer of the window, never a window of its own: the keys
                // typed the moment it shows reach it.
                EXPECT_FALSE(taker->isWindow()) << id << " opens a window of its own";
                if (auto *host = qobject_cast<DesktopDialogHost *>(taker)) {
                    EXPECT_TRUE(holds(taker, keyTarget())) << id << " shows without the keys: " << keyboardPlace();
                    // Sheets and centred dialogs alike dim the page behind them.
                    EXPECT_GT(host->barrierColor().alpha(), 0) << id << " leaves the page undimmed";
                    EXPECT_EQ(host->geometry(), t.root->rect()) << id << " dims only part of the window";
                }
                // Laid out as it first shows: a sheet fitting its content, a drawer slid in.
                waitUntil([&] {
                    // Takers other than a MobileEdgeDrawer pass at once; that drawer is measured
                    // only after its slide, as halfway it still lies partly past the edge.
                    auto *left = qobject_cast<MobileEdgeDrawer *>(taker);
                    return !left || left->progress() >= 1;
                });
                waitWhole(taker);
                // Layout requests still queued are delivered now, so the card is measured at its
                // settled size.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                EXPECT_EQ(outsideTheWindow(taker, t.root.get()), QString()) << id;
            }
            return control.data();
        };
    }
    // The width keeps the runs apart: the name "tasks" at 390 wide becomes "phone_tasks_390".
    driver.runDoors(checked, keys, QStringLiteral("phone_") + name + u'_' + QString::number(size.width()));
}

DoorClose backKey()
{
    return {"the back key", [](AppDoorsTest &, QWidget *) { press(Qt::Key_Back); }};
}

std::vector<DoorClose> sheetCloses(const QString &cancelName)
{
    return {backKey(), cancel(cancelName), clickOutside()};
}

std::vector<DoorClose> barrierCloses()
{
    return {backKey(), clickOutside()};
}

std::vector<DoorClose> pageCloses()
{
    return {backKey(), cancel(QStringLiteral("返回"))};
}

// Takes a function rather than a widget, because the page may rebuild its field while it filters;
// each step asks for the current one.
KeysPlace appendingKeys(std::function<QLineEdit *()> field)
{
    QLineEdit *edit = field();
    EXPECT_TRUE(edit) << "no field to type in";
    // The function returns a value, so a fatal assertion can't be used; an empty place is returned
    // after the failure is noted.
    if (!edit)
        return {};
    click(edit);
    EXPECT_TRUE(waitUntil([&] { return edit->hasFocus(); })) << keyboardPlace();
    return {[field] { return static_cast<QWidget *>(field()); },
            [field] { return field() ? field()->text() : QString(); }, QString(), QString(),
            [field](const QString &typed) {
        if (QLineEdit *f = field()) {
            // The click comes first, since it moves the caret to where it lands. After "ab" is
            // typed the caret then goes to 2, the end.
            click(f);
            f->setCursorPosition(int(typed.size()));
        }
            }};
}

KeysPlace textAreaKeys(QPlainTextEdit *edit)
{
    // The returned lambdas may outlive the text area, so they check this guard.
    QPointer<QPlainTextEdit> guard(edit);
    edit->setPlainText(QStringLiteral("hello world"));
    click(edit);
    auto caretAt = [guard](int at) {
        QTextCursor caret = guard->textCursor();
        caret.setPosition(at);
        guard->setTextCursor(caret);
    };
    // Has to follow the click, which sets a caret of its own. Position 5 lies between "hello" and
    // " world"; once "ab" is typed, the caret is put back at 7, after "helloab".
    caretAt(5);
    return {[guard] { return guard.data(); }, [guard] { return guard ? guard->toPlainText() : QString(); },
            QStringLiteral("hello"), QStringLiteral(" world"),
            [guard, caretAt](const QString &typed) {
        if (!guard)
            return;
        click(guard);
        caretAt(5 + int(typed.size()));
            }};
}

void bringIntoView(QWidget *widget)
{
    // Goes on past the first scroll area, since areas may be nested and each must scroll its own
    // part, with a margin of 8 pixels.
    for (QWidget *p = widget->parentWidget(); p; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p))
            area->ensureWidgetVisible(widget, 8, 8);
}

// className is kept as a bare pointer, so its text must live until the opener runs, as a string
// literal does.
std::function<QWidget *(AppDoorsTest &)> tapNamed(const QString &name, const char *className)
{
    return [name, className](AppDoorsTest &t) -> QWidget * {
        QPointer<QWidget> found;
        waitUntil([&] {
            // Without a break the last match wins. The class is compared by its ending, which
            // spares the namespace: "Button" fits "ui_kit::Button", but "ToolButton" too.
            for (QWidget *w : t.root->findChildren<QWidget *>()) {
                const QAccessibleInterface *read = QAccessible::queryAccessibleInterface(w);
                if (w->isVisible() && read && read->text(QAccessible::Name) == name
                    && (!className
                        || QString::fromLatin1(w->metaObject()->className()).endsWith(QLatin1String(className))))
                    found = w;
            }
            return found != nullptr;
        });
        EXPECT_TRUE(found) << "no " << name.toStdString() << " on the page";
        if (!found)
            return nullptr;
        bringIntoView(found);
        // Where a person sees it: a page still sliding in holds it past the window's edge.
        EXPECT_TRUE(waitUntil([&] {
            // Waiting runs the event loop, which may delete the control.
            if (!found)
                return false;
            QWidget *window = found->window();
            // A 40 wide control at x 400 of a 390 wide window has its centre at 419, so the wait
            // goes on until it has slid in. A widget covering the centre that is neither its
            // parent nor its child also holds the tap back.
            const QPoint centre = found->mapTo(window, found->rect().center());
            QWidget *at = window->childAt(centre);
            // A label of the control's name passes the tap on to the control around it.
            return window->rect().contains(centre) && at
                   && (at == found || found->isAncestorOf(at) || at->isAncestorOf(found));
        })) << name.toStdString()
            << " is not where a tap reaches it: " << [&] {
                   // Evaluated only when the wait has failed, so it tells what lay at the centre
                   // by then.
                   if (!found)
                       return std::string("gone");
                   QWidget *window = found->window();
                   const QPoint centre = found->mapTo(window, found->rect().center());
                   QWidget *at = window->childAt(centre);
                   return std::to_string(centre.x()) + "," + std::to_string(centre.y()) + " shows "
                          + (at ? at->metaObject()->className() : "nothing");
               }();
        if (!found)
            return nullptr;
        click(found);
        // What the tap gives the keyboard to: the control, or the nearest
        // of its parents that takes a click's (a list's row around its ⋮).
        for (QWidget *w = found; w && !w->isWindow(); w = w->parentWidget())
            if (w->focusPolicy() & Qt::ClickFocus)
                return w;
        // Reached when nothing below the window takes focus by click, or when the tap deleted the
        // control, which gives null.
        return found.data();
    };
}

std::function<QWidget *(AppDoorsTest &)> tapInSheet(const QString &name)
{
    return [name](AppDoorsTest &) -> QWidget * {
        QPointer<QWidget> found;
        waitUntil([&] {
            // Menus and drawers that are layers of the window are passed over; only dialog hosts
            // and real windows are searched, and the last match is kept.
            for (const QPointer<QWidget> &taker : shownTakers())
                if (taker && (taker->isWindow() || qobject_cast<DesktopDialogHost *>(taker)))
                    if (QWidget *w = named(taker, name, 0))
                        found = w;
            return found != nullptr;
        });
        EXPECT_TRUE(found) << "no " << name.toStdString() << " in a sheet";
        if (!found)
            return nullptr;
        bringIntoView(found);
        click(found);
        return found.data();
    };
}

std::function<QWidget *(AppDoorsTest &)> tapThrough(const QStringList &names)
{
    // With the names A, B and C, A is tapped on the page, then B and C in open sheets. The list
    // must hold at least one name.
    return [names](AppDoorsTest &t) -> QWidget * {
        // Guarded, because later taps may destroy the first control; null is handed back then.
        QPointer<QWidget> first = tapNamed(names.front())(t);
        for (qsizetype i = 1; i < names.size() && !t.HasFatalFailure(); ++i)
            tapInSheet(names[i])(t);
        return first.data();
    };
}

std::string widthName(const ::testing::TestParamInfo<QSize> &info)
{
    // Test names may hold only letters, digits and underscores, so the width stands alone. Two
    // sizes of equal width in one suite would clash.
    return std::to_string(info.param.width());
}

} // namespace tavrio::test::doors

// Stands outside the namespace because googletest finds PrintTo through the argument's type, and
// QSize is a global one.
void PrintTo(const QSize &size, std::ostream *out)
{
    *out << size.width() << "×" << size.height();
}
