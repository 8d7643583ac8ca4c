#include "app/tests/widgets/keyboard/app_doors_fixture.h"

#include "app/route/app_router.h"
#include "app/service/content/content_support.h"
#include "app/service/employee_chat/chat_selectors.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/view/desktop/settings/settings_view.h"
#include "app/widgets/ai/selectors/chat_selector_installer.h"
#include "app/widgets/app/app_widget.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/file/file_dialog_service.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "editor/block/element/pryx_element.h"
#include "editor/block/zolt_block.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"
#include "ui_kit/popup/custom_alert_dialog.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_stack.h"
#include "ui_kit/popup/popup_window_widget.h"
#include "ui_kit/tests/gallery.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <algorithm>

namespace tavrio::test::doors {

void AppDoorsTest::SetUp()
{
    GlobalSearchTest::SetUp();
    installChatSelectors();
    SettingsView::install();
    // The editor's file dialogs are the app's, as main gives them.
    FileDialogService::installIntoEditor();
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
    // The window system's late answer for the window of the test before can
    // take the activation away again on a busy machine: asked again until it holds.
    ASSERT_TRUE(waitUntil(
        [&] {
        if (!root->isActiveWindow())
            root->activateWindow();
        return QTest::qWaitForWindowActive(root.get(), 200);
        },
        10000));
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

// The points of `window` where a press lands on nothing a person acts on: no
// control, nothing that takes the keyboard, not a barrier. Read before a door
// opens, as its popup covers the window.
QList<QPoint> quietPoints(QWidget *window)
{
    QList<QPoint> points;
    for (int y = 8; y < window->height(); y += 24)
        for (int x = 8; x < window->width(); x += 24) {
            const QPoint p(x, y);
            QWidget *under = window->childAt(p);
            if (!under)
                continue;
            bool quiet = true;
            for (QWidget *w = under; w && w != window && quiet; w = w->parentWidget())
                quiet = !(w->focusPolicy() & Qt::ClickFocus) && !qobject_cast<QAbstractButton *>(w)
                        && w->cursor().shape() != Qt::PointingHandCursor
                        && !qobject_cast<ui_kit::PopupWindowWidget *>(w);
            if (quiet)
                points << p;
        }
    return points;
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

// The dialog host `taker` lies in: the window of its own, or on the phone the layer of the window.
DesktopDialogHost *dialogHostOf(QWidget *taker)
{
    for (QWidget *w = taker; w; w = w->parentWidget()) {
        if (auto *host = qobject_cast<DesktopDialogHost *>(w))
            return host;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

} // namespace

void AppDoorsTest::pressOutside(QWidget *taker)
{
    if (outside) {
        outside();
        return;
    }
    if (auto *host = dialogHostOf(taker); host && host != taker && host->barrierDismissible()) {
        // Beside the popup and beside the dialog it is in: on the dialog's
        // barrier, which closes the popup only.
        const QPoint at = besideTheCard(host, host->dialog());
        ASSERT_FALSE(at.isNull());
        click(host, at);
        EXPECT_TRUE(host->isVisible()) << "the press beside a popup closed the dialog it is in";
        return;
    }
    // A menu of Qt's is a window of its own over the app's window: the press goes beside it, in that window.
    if (taker && taker->window() != root.get() && !qobject_cast<QMenu *>(taker)) {
        QWidget *window = taker->window();
        auto *popup = qobject_cast<ui_kit::PopupWindowWidget *>(taker);
        // What of the popup shows: a stack's empty area is no part of it.
        QRegion avoid;
        auto *stack = popup ? qobject_cast<ui_kit::PopupStack *>(popup->child()) : nullptr;
        if (stack)
            avoid = stack->hitRegion().translated(stack->mapTo(window, QPoint()));
        else
            avoid = QRect(taker->mapTo(window, QPoint()), (popup ? popup->child() : taker)->size());
        QPoint at;
        for (const QPoint p : _quiet)
            if (at.isNull() && !avoid.intersects(QRect(p - QPoint(8, 8), QSize(16, 16))))
                at = p;
        ASSERT_FALSE(at.isNull()) << "no quiet point in " << window->metaObject()->className();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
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

namespace {

// Where a press puts the caret at the end of the editor's `block`th block, in the surface.
QPoint endOfBlock(editor::YsEditController *editor, int block)
{
    const auto &b = *editor->blockManager().blocks[size_t(block)];
    const QRectF caret = b.getCursorRect(editor::TextPosition{qint64(b.element()->getText().size())});
    return QPointF(editor->padding().left() + editor->viewport().floatOffsetX() + caret.center().x(),
                   editor->padding().top() + b.top - editor->scrollOffset() + caret.center().y())
        .toPoint();
}

} // namespace

KeysPlace editorKeys(std::function<editor::EditSurface *()> surface, std::function<editor::YsEditController *()> editor,
                     int block)
{
    auto text = [editor] {
        QString out;
        if (editor::YsEditController *e = editor())
            for (const auto &b : e->blockManager().blocks)
                out += b->element()->getText();
        return out;
    };
    auto place = [surface, editor, block] {
        // Once the page is laid out: the end of the block lies in the text,
        // not under the header's chips a late layout leaves there.
        waitUntil([&] {
            QWidget *s = surface();
            QWidget *at = s->window()->childAt(s->mapTo(s->window(), endOfBlock(editor(), block)));
            return at == s || (at && at == s->focusProxy())
                   || (s->isAncestorOf(at) && !qobject_cast<QAbstractButton *>(at) && !isTextEntry(at)
                       && !(at->focusPolicy() & Qt::ClickFocus));
        });
        click(surface(), endOfBlock(editor(), block));
        press(Qt::Key_End);
    };
    if (!surface() || !editor() || editor()->blockManager().blocks.size() <= size_t(block)) {
        ADD_FAILURE() << "no editor to type in";
        return {};
    }
    // A layout that moves the page between the look and the click can put
    // the click on a header control, which opens its popup: that is closed
    // and the body clicked again.
    bool inBody = false;
    for (int attempt = 0; attempt < 3 && !inBody; ++attempt) {
        place();
        inBody = waitUntil([&] { return surface()->hasFocus(); }, 3000);
        if (!inBody)
            press(Qt::Key_Escape);
    }
    if (!inBody) {
        ADD_FAILURE() << "the editor took no keyboard: " << keyboardPlace();
        return {};
    }
    QString start;
    for (int i = 0; i <= block; ++i)
        start += editor()->blockManager().blocks[size_t(i)]->element()->getText();
    QString rest;
    for (size_t i = size_t(block) + 1; i < editor()->blockManager().blocks.size(); ++i)
        rest += editor()->blockManager().blocks[i]->element()->getText();
    type(QStringLiteral("hello world"));
    for (int i = 0; i < 6; ++i)
        press(Qt::Key_Left);
    return {[surface] { return static_cast<QWidget *>(surface()); }, text, start + QStringLiteral("hello"),
            QStringLiteral(" world") + rest,
            [place](const QString &) {
        place();
        for (int i = 0; i < 6; ++i)
            press(Qt::Key_Left);
            }};
}

void choose(const QStringList &path)
{
    for (const QString &entry : path) {
        QPointer<QWidget> item;
        ASSERT_TRUE(waitUntil([&] {
            // Read first: a look that runs the events may delete widgets of the list.
            QList<QPointer<ui_kit::PopupWindowWidget>> open;
            for (QWidget *w : QApplication::allWidgets())
                if (auto *p = qobject_cast<ui_kit::PopupWindowWidget *>(w); p && p->isVisible() && !p->isClosed())
                    open << p;
            for (const QPointer<ui_kit::PopupWindowWidget> &p : open)
                if (p)
                    if (QWidget *found = named(p, entry, 0))
                        item = found;
            return item != nullptr;
        })) << "no entry "
            << entry.toStdString()
            << [] {
            std::string open;
            for (QWidget *w : QApplication::allWidgets())
                if (auto *p = qobject_cast<ui_kit::PopupWindowWidget *>(w); p && p->isVisible() && !p->isClosed())
                    for (QWidget *c : p->findChildren<QWidget *>())
                        if (c->isVisible() && !c->accessibleName().isEmpty())
                            open += " [" + c->accessibleName().toStdString() + "]";
            return open.empty() ? std::string(" (no menu open)") : open;
        }();
        click(item);
    }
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

DoorClose clickOutside()
{
    return {"a click outside",
            [](AppDoorsTest &t, QWidget *taker) {
        if (auto *host = qobject_cast<DesktopDialogHost *>(taker)) {
            const QPoint at = besideTheCard(host, host->dialog());
            ASSERT_FALSE(at.isNull());
            // One the click closes may be gone as the click returns.
            const bool stays = !host->barrierDismissible();
            const QPointer<DesktopDialogHost> guard(host);
            click(host, at);
            if (stays) {
                // It stays and keeps the keys, so Escape still reaches it.
                ASSERT_TRUE(guard && guard->isVisible());
                ASSERT_TRUE(holds(host, QApplication::focusWidget())) << keyboardPlace();
                press(Qt::Key_Escape);
            }
            return;
        }
        if (auto *popup = qobject_cast<ui_kit::PopupWindowWidget *>(taker); popup && popup->isRoute()) {
            // Its barrier: the whole popup but what it shows.
            auto *stack = qobject_cast<ui_kit::PopupStack *>(popup->child());
            auto *alert = qobject_cast<ui_kit::CustomAlertDialog *>(popup->child());
            const QRegion shown = stack   ? stack->hitRegion().translated(stack->mapTo(popup, QPoint()))
                                  : alert ? QRegion(QRect(alert->card()->mapTo(popup, QPoint()), alert->card()->size()))
                                          : QRegion(popup->child()->geometry());
            QPoint at;
            for (const QPoint p : {QPoint(6, 6), QPoint(popup->width() - 6, popup->height() - 6)})
                if (at.isNull() && !shown.contains(p))
                    at = p;
            ASSERT_FALSE(at.isNull());
            click(popup, at);
            return;
        }
        if (taker->isWindow() && !qobject_cast<QMenu *>(taker)) {
            // A dialog of its own beside the window: the window system
            // activates the window under the pointer, as a person's click does.
            const QPointer<QWidget> guard(taker);
            QWindow *own = taker->windowHandle();
            t.pressOutside(nullptr);
            t.root->activateWindow();
            waitUntil([&] { return !guard || QGuiApplication::focusWindow() != own; }, 1000);
            if (!isGone(guard)) {
                ASSERT_TRUE(waitUntil([&] { return guard && guard->isActiveWindow(); })) << keyboardPlace();
                press(Qt::Key_Escape);
            }
            return;
        }
        t.pressOutside(taker);
            }};
}

std::vector<DoorClose> AppDoorsTest::closesFor(QWidget *taker) const
{
    if (qobject_cast<ui_kit::PopupWindowWidget *>(taker) || qobject_cast<QMenu *>(taker))
        return {escape(), clickOutside()};
    return {escape(), cancel(), clickOutside()};
}

namespace {

// A control on which a Space or an Enter closes the window it is in.
bool closesItsWindow(QWidget *w)
{
    const QAccessibleInterface *read = QAccessible::queryAccessibleInterface(w);
    const QString name = read ? read->text(QAccessible::Name) : QString();
    return qobject_cast<QAbstractButton *>(w) && (name == QStringLiteral("关闭") || name == QStringLiteral("取消"));
}

} // namespace

namespace {

// The text fields told they have the keys and not told they lost them: each
// draws a caret. One that is not where the keys are draws a second caret, as
// a dialog whose show hands its first field a focus another field then takes.
class CaretWatch final : public QObject
{
public:
    CaretWatch() { qApp->installEventFilter(this); }
    ~CaretWatch() override { qApp->removeEventFilter(this); }
    QStringList withoutTheKeys() const
    {
        QStringList found;
        for (const QPointer<QWidget> &field : _told)
            if (field && field->isVisible() && isTextEntry(field) && field != QApplication::focusWidget())
                found << QString::fromLatin1(field->metaObject()->className()) + u' ' + field->accessibleName();
        return found;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            auto *widget = qobject_cast<QWidget *>(watched);
            _told.removeAll(widget);
            _told.removeAll(nullptr);
            if (widget && event->type() == QEvent::FocusIn)
                _told << widget;
        }
        return false;
    }

private:
    QList<QPointer<QWidget>> _told;
};

} // namespace

bool AppDoorsTest::openDoor(const Door &door, QPointer<QWidget> &control, QPointer<QWidget> &taker,
                            QPointer<QWidget> &was)
{
    if (door.prepare)
        door.prepare(*this);
    if (HasFatalFailure())
        return false;
    was = QApplication::focusWidget();
    const QList<QPointer<QWidget>> before = shownTakers();
    _quiet = QApplication::activeWindow() && QApplication::activeWindow() != root.get()
                 ? quietPoints(QApplication::activeWindow())
                 : QList<QPoint>();
    CaretWatch carets;
    control = door.open(*this);
    if (HasFatalFailure())
        return false;
    taker = newTaker(before);
    EXPECT_TRUE(taker) << "nothing opened";
    if (!taker)
        return false;
    // A dialog that is a layer of the window holds the keys in it; a popup
    // that takes none leaves them in its window.
    const bool keyed = waitUntil([&] {
        return taker
               && (holds(taker, QApplication::focusWidget())
                   || (taker->isActiveWindow() && !(qobject_cast<DesktopDialogHost *>(taker) && !taker->isWindow())));
    });
    EXPECT_TRUE(keyed) << "opened without the keyboard: " << keyboardPlace();
    if (!keyed)
        return false;
    if (taker->isWindow())
        EXPECT_TRUE(waitUntil([&] { return taker && QGuiApplication::focusWindow() == taker->windowHandle(); }));
    waitWhole(taker);
    const QStringList stray = carets.withoutTheKeys();
    EXPECT_TRUE(stray.isEmpty()) << "a field draws a caret where the keys are not: "
                                 << stray.join(QStringLiteral("; ")).toStdString() << "; they are at "
                                 << keyboardPlace();
    return taker && !HasFatalFailure();
}

void AppDoorsTest::runDoors(const DoorTable &doors, const KeysPlace &keys, const QString &page)
{
    QString typed;
    char marker = 'a';
    const auto keysBack = [&] {
        if (!keys.widget)
            return true;
        keys.restore(typed);
        return waitUntil([&] { return keys.widget() && keys.widget()->hasFocus(); });
    };
    for (const Door &door : doors) {
        SCOPED_TRACE(door.id);
        std::vector<DoorClose> closes = door.closes;
        for (size_t round = 0; round == 0 || round < closes.size(); ++round) {
            QWidget *field = keys.widget ? keys.widget() : nullptr;
            if (keys.widget && !door.prepare)
                ASSERT_TRUE(field && field->hasFocus()) << "the keys are not in the page's field: " << keyboardPlace();
            QPointer<QWidget> control, taker, was;
            if (!openDoor(door, control, taker, was))
                return;
            if (closes.empty())
                closes = closesFor(taker);
            SCOPED_TRACE(closes[round].name);
            if (round == 0) {
                // A control beside the field that opened this took nothing for itself.
                if (field && control && control != field && !isTextEntry(control) && !door.rightClick)
                    EXPECT_FALSE(control->focusPolicy() & Qt::ClickFocus)
                        << "a press on " << control->metaObject()->className() << " takes the keyboard from the field";
                EXPECT_EQ(unnamedControls(QAccessible::queryAccessibleInterface(taker)).join(QStringLiteral("; ")),
                          QString());
                EXPECT_EQ(unnamedFields(taker).join(QStringLiteral("; ")), QString());
                QWidget *picture = taker->window();
                EXPECT_TRUE(picture->grab().save(
                    ui_kit::test::galleryPath(QStringLiteral("door_") + page + u'_' + QString::fromLatin1(door.id))));
            }
            closes[round].close(*this, taker);
            if (HasFatalFailure())
                return;
            ASSERT_TRUE(waitUntil([&] { return isGone(taker); })) << "still open, the keys at " << keyboardPlace();
            if (!keys.widget) {
                // No field of the page's: the keys are back in the text field that had
                // them, else on the control that opened it, where a Space opens it
                // again; a control a click gives no keyboard leaves them where they were.
                QWidget *now = QApplication::focusWidget();
                const bool controlTakes = control && (control->focusPolicy() & Qt::ClickFocus);
                QWidget *expected = was && isTextEntry(was) ? was.data() : controlTakes ? control.data() : was.data();
                if (expected)
                    EXPECT_EQ(now, expected)
                        << "the keys went to " << keyboardPlace() << ", not to " << expected->metaObject()->className();
                EXPECT_FALSE(now && closesItsWindow(now)) << keyboardPlace();
                continue;
            }
            if (door.caretMoves) {
                // The press on the part moved the caret there: the key lands in
                // the editor where it now is, and the caret goes back after.
                const QChar key = QLatin1Char(marker);
                marker = marker == 'z' ? 'a' : char(marker + 1);
                const QString before = keys.text();
                type(QString(key));
                EXPECT_TRUE(waitUntil([&] { return keys.text().count(key) > before.count(key); }))
                    << "the key went to " << keyboardPlace();
                EXPECT_TRUE(keys.widget() && keys.widget()->hasFocus()) << keyboardPlace();
                press(Qt::Key_Z, Qt::ControlModifier);
                ASSERT_TRUE(waitUntil([&] { return keys.text() == before; })) << keys.text().toStdString();
                ASSERT_TRUE(keysBack());
                continue;
            }
            type(QString(QLatin1Char(marker)));
            typed += QLatin1Char(marker);
            marker = marker == 'z' ? 'a' : char(marker + 1);
            const QString expected = keys.before + typed + keys.after;
            const bool landed = waitUntil([&] { return keys.text() == expected; });
            EXPECT_TRUE(landed) << "the key went to " << keyboardPlace() << "; the field reads "
                                << keys.text().toStdString();
            if (!landed) {
                typed.chop(1);
                ASSERT_TRUE(keysBack());
            }
        }
        // Once more for the rules of how it opens, apart: walking it with Tab
        // moves the keys, which the closes above must not meet.
        if (keys.widget)
            ASSERT_TRUE(keys.widget() && keys.widget()->hasFocus()) << keyboardPlace();
        QPointer<QWidget> control, taker, was;
        if (!openDoor(door, control, taker, was))
            return;
        if (!isMenu(taker)) {
            // A dialog that builds its fields once it has read them gives them the keys then.
            waitUntil([&] { return !taker || firstFocusFault(taker).isEmpty(); });
            EXPECT_EQ(firstFocusFault(taker), QString());
            EXPECT_TRUE(tabOrderFault(taker).isEmpty()) << tabOrderFault(taker).toStdString();
        }
        // A door that no Escape closes goes its own way at once.
        const bool escapes = std::any_of(closes.begin(), closes.end(),
                                         [](const DoorClose &c) { return qstrcmp(c.name, "Escape") == 0; });
        if (!isGone(taker))
            (escapes ? escape() : closes.back()).close(*this, taker);
        if (!waitUntil([&] { return isGone(taker); }) && taker)
            closes.back().close(*this, taker);
        ASSERT_TRUE(waitUntil([&] { return isGone(taker); })) << "still open";
        if (door.caretMoves || keys.widget)
            ASSERT_TRUE(keysBack());
    }
}

} // namespace tavrio::test::doors
