#include "popup_test_window.h"

#include "ui_kit/popup/caret_keeping.h"
#include "ui_kit/popup/keyboard_keeper.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

using namespace ui_kit;
using ui_kit::test::TestWindow;

namespace {

template <typename F>
bool waitFor(F done, int ms = 5000)
{
    for (int waited = 0; !done() && waited < ms; waited += 10)
        QTest::qWait(10);
    return done();
}

// As the window system hands a key on: to the active window's focused widget.
void type(const QString &keys)
{
    for (const QChar c : keys) {
        QWidget *window = QApplication::activeWindow();
        ASSERT_TRUE(window) << "no window has the keyboard";
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, c.toLatin1());
    }
}

// A window whose field has the keyboard with its caret inside the text. The
// first field comes first in the focus chain, where a focused widget that
// hides would send the keyboard; nobody chose it.
struct KeptWindow : TestWindow
{
    QLineEdit *first = new QLineEdit(&window);
    QLineEdit *field = new QLineEdit(&window);

    KeptWindow() : TestWindow(QSize(500, 400))
    {
        first->setGeometry(10, 300, 150, 30);
        first->show();
        field->setGeometry(10, 10, 150, 30);
        field->setText("hello world");
        field->show();
        window.activateWindow();
        [[maybe_unused]] bool active = QTest::qWaitForWindowActive(&window, 5000);
        field->setFocus();
        field->setCursorPosition(5);
    }
};

// A plain dialog with a field of its own, made as code outside the kit makes one.
QDialog *plainDialog(QWidget *parent)
{
    auto *dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *inside = new QLineEdit(dialog);
    new QVBoxLayout(dialog);
    dialog->layout()->addWidget(inside);
    return dialog;
}

struct Taker
{
    const char *name;
    // Takes the keyboard from the window as a person's choice would, and gives
    // what closes; the field of its own has the keyboard then.
    std::function<QWidget *(KeptWindow &)> open;
    std::function<void(QWidget *)> close;
};

void PrintTo(const Taker &t, std::ostream *out)
{
    *out << t.name;
}

class KeeperGivesTheKeyboardBack : public ::testing::TestWithParam<Taker>
{
};

// However a window that took the keyboard closes, the next key, typed at
// once, lands in the field at its caret.
TEST_P(KeeperGivesTheKeyboardBack, ToTheFieldAtItsCaret)
{
    KeptWindow w;
    ASSERT_TRUE(waitFor([&] { return w.field->hasFocus(); }));
    QPointer<QWidget> taker = GetParam().open(w);
    ASSERT_TRUE(waitFor([&] {
        QWidget *focus = QApplication::focusWidget();
        return focus && (focus == taker || taker->isAncestorOf(focus));
    }));
    type("ab");
    GetParam().close(taker);
    type("XY");
    EXPECT_EQ(w.field->text(), "helloXY world");
    EXPECT_EQ(w.first->text(), "");
    EXPECT_TRUE(w.window.isActiveWindow());
    // A closed dialog goes on the next turn; the window must not take it first.
    if (qobject_cast<QDialog *>(taker.data()))
        EXPECT_TRUE(waitFor([&] { return taker.isNull(); }));
}

INSTANTIATE_TEST_SUITE_P(Windows, KeeperGivesTheKeyboardBack,
                         ::testing::Values(Taker{"dialog_shown_escape",
                                                 [](KeptWindow &w) {
    QDialog *d = plainDialog(&w.window);
    d->setModal(true);
    d->show();
    return d;
                                                 },
                                                 [](QWidget *) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                         }},
                         Taker{"dialog_opened_accepted",
                               [](KeptWindow &w) {
    QDialog *d = plainDialog(&w.window);
    d->open();
    return d;
                               },
                               [](QWidget *d) { static_cast<QDialog *>(d)->accept(); }},
                         // The keyboard cleared before the window opens, as a page does to
                         // hide a phone's keyboard.
                         Taker{"cleared_then_dialog",
                               [](KeptWindow &w) {
    w.field->clearFocus();
    QDialog *d = plainDialog(&w.window);
    d->open();
    return d;
                               },
                               [](QWidget *d) { static_cast<QDialog *>(d)->reject(); }},
    Taker{"overlay_hidden",
          [](KeptWindow &w) {
    auto *overlay = new QLineEdit(&w.window);
    overlay->setGeometry(0, 100, 300, 100);
    overlay->show();
    overlay->setFocus();
    return overlay;
          },
          [](QWidget *o) { o->hide(); }},
    Taker{"dialog_over_a_dialog",
          [](KeptWindow &w) {
    QDialog *outer = plainDialog(&w.window);
    outer->open();
    [[maybe_unused]] bool active = QTest::qWaitForWindowActive(outer, 5000);
    QDialog *inner = plainDialog(outer);
    inner->open();
    return inner;
          },
          // The inner one first: the outer one's field has the keys; then the outer one.
          [](QWidget *inner) {
    auto *outer = static_cast<QDialog *>(inner->parentWidget());
    auto *outerField = outer->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    static_cast<QDialog *>(inner)->reject();
    type("cd");
    EXPECT_EQ(outerField->text(), "cd");
    outer->reject();
    }}),
    [](const auto &info) { return std::string(info.param.name); });

// The person moved the keyboard while the overlay showed: it stays where
// they put it when the overlay goes.
TEST(KeyboardKeeperTest, LeavesTheKeyboardWhereThePersonMovedIt)
{
    KeptWindow w;
    auto *overlay = new QLineEdit(&w.window);
    overlay->setGeometry(200, 100, 150, 30);
    overlay->show();
    overlay->setFocus();
    QTest::mouseClick(w.first, Qt::LeftButton);
    ASSERT_TRUE(w.first->hasFocus());
    overlay->hide();
    type("z");
    EXPECT_EQ(w.first->text(), "z");
    EXPECT_EQ(w.field->text(), "hello world");
}

// A button pressed with the mouse opens a dialog. Where the person had put
// the keyboard before (a field), the button took it only with the press, so
// the keys go back there as the dialog closes; where it only fell on the
// window's first control as the window opened (a 关闭 nobody chose), the
// button takes them back, so a Space opens the dialog again and closes nothing.
TEST(KeyboardKeeperTest, AButtonPressedToOpenAWindowGivesWayOnlyToAChosenPlace)
{
    enum class Before { field, closeButton, fieldButInAList };
    for (const Before before : {Before::field, Before::closeButton, Before::fieldButInAList}) {
        SCOPED_TRACE(before == Before::field         ? "a field with its caret before"
                     : before == Before::closeButton ? "the window's 关闭 before"
                                                     : "a field before, the button in a list that takes the click");
        const bool chosen = before != Before::closeButton;
        KeptWindow w;
        QPushButton *close = w.button("关闭", QRect(400, 10, 80, 30));
        QPushButton *opener = w.button("打开", QRect(200, 10, 80, 30));
        if (before == Before::fieldButInAList) {
            // The toolkit gives the click's keyboard to the list around a button that takes none.
            auto *list = new QWidget(&w.window);
            list->setFocusPolicy(Qt::StrongFocus);
            list->setGeometry(180, 0, 120, 60);
            opener->setParent(list);
            opener->setGeometry(20, 10, 80, 30);
            opener->setFocusPolicy(Qt::TabFocus);
            list->show();
            opener->show();
        }
        if (before == Before::closeButton)
            close->setFocus(Qt::ActiveWindowFocusReason);
        QPointer<QDialog> dialog;
        QObject::connect(opener, &QPushButton::clicked, &w.window, [&] {
            dialog = plainDialog(&w.window);
            dialog->open();
        });
        QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, opener->mapTo(&w.window, QPoint(5, 5)));
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(waitFor([&] { return dialog->isAncestorOf(QApplication::focusWidget()); }));
        dialog->reject();
        if (chosen) {
            type("X");
            EXPECT_EQ(w.field->text(), "helloX world");
        } else {
            EXPECT_TRUE(opener->hasFocus());
        }
        EXPECT_TRUE(waitFor([&] { return dialog.isNull(); }));
    }
}

// A press on a chip that takes no keyboard gives it to the body around it, as
// the toolkit climbs; once the person types there, a dialog opened next gives
// the keys back to the body, not to the field they were in before the press.
TEST(KeyboardKeeperTest, APlaceAPressGaveTheKeysTakesThemBackOnceTypedInto)
{
    KeptWindow w;
    auto *body = new QLineEdit(&w.window);
    body->setGeometry(10, 100, 300, 80);
    body->setFocusPolicy(Qt::StrongFocus);
    QPushButton *chip = w.button("标签", QRect(0, 0, 60, 30));
    chip->setParent(body);
    chip->setFocusPolicy(Qt::NoFocus);
    QPushButton *opener = w.button("更多", QRect(400, 10, 80, 30));
    opener->setFocusPolicy(Qt::NoFocus);
    body->show();
    chip->show();
    QPointer<QDialog> dialog;
    QObject::connect(opener, &QPushButton::clicked, &w.window, [&] {
        dialog = plainDialog(&w.window);
        dialog->open();
    });
    QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, chip->mapTo(&w.window, QPoint(5, 5)));
    ASSERT_TRUE(body->hasFocus());
    type("k");
    ASSERT_EQ(body->text(), "k");
    QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, opener->mapTo(&w.window, QPoint(5, 5)));
    ASSERT_TRUE(waitFor([&] { return dialog && dialog->isAncestorOf(QApplication::focusWidget()); }));
    dialog->reject();
    type("m");
    EXPECT_EQ(body->text(), "km");
    EXPECT_EQ(w.field->text(), "hello world");
    EXPECT_TRUE(waitFor([&] { return dialog.isNull(); }));
}

// A click on a label in a scrolling area, or on its empty part: the area is
// a filler, the keyboard stays in the field. Tab still reaches the area.
TEST(KeyboardKeeperTest, AClickOnAScrollingAreaLeavesTheKeyboardWhereItWas)
{
    KeptWindow w;
    auto *area = new QScrollArea(&w.window);
    area->setGeometry(200, 100, 250, 150);
    area->setWidget(new QLabel("标签"));
    area->show();
    ASSERT_TRUE(waitFor([&] { return w.field->hasFocus(); }));
    QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, area->geometry().center());
    QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, QPoint(210, 110));
    type("X");
    EXPECT_EQ(w.field->text(), "helloX world");
    EXPECT_TRUE(area->focusPolicy() & Qt::TabFocus);
}

// A click beside a small modal dialog makes the window system activate the
// window it blocks, where every key is dropped: the keyboard goes straight
// back to the dialog, which stays open, and Escape reaches it.
TEST(KeyboardKeeperTest, AWindowAModalDialogBlocksHandsTheKeyboardBackToIt)
{
    KeptWindow w;
    QPointer<QDialog> dialog = plainDialog(&w.window);
    dialog->open();
    auto *inside = dialog->findChild<QLineEdit *>();
    ASSERT_TRUE(waitFor([&] { return inside->hasFocus(); }));
    bool blockedWindowActivated = false;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, dialog,
                     [&](QWindow *now) { blockedWindowActivated |= now == w.window.windowHandle(); });
    // The press itself goes nowhere; the window system activates the window under it.
    QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, QPoint(450, 350));
    w.window.activateWindow();
    ASSERT_TRUE(waitFor([&] { return blockedWindowActivated; }));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isActiveWindow());
    type("ab");
    EXPECT_EQ(inside->text(), "ab");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
    type("X");
    EXPECT_EQ(w.field->text(), "helloX world");
    EXPECT_TRUE(waitFor([&] { return dialog.isNull(); }));
}

// The window system's answer to a window that closed meanwhile comes late:
// the close gave the keys back once, and a row tapped after it keeps them.
TEST(KeyboardKeeperTest, ALateAnswerForAClosedWindowLeavesTheKeysOnARowTappedSince)
{
    KeptWindow w;
    QPushButton *row = w.button("行", QRect(200, 10, 80, 30));
    auto *dialog = plainDialog(&w.window);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    bool answered = false;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &w.window,
                     [&](QWindow *now) { answered |= dialog->windowHandle() && now == dialog->windowHandle(); });
    // Shown and closed in one turn: the window system's answer to the showing
    // comes once it is closed, and after the row is tapped.
    dialog->open();
    dialog->reject();
    EXPECT_TRUE(w.field->hasFocus());
    // Tapped in the same turn, before the window system's queue is read: the
    // press's focus first, as the toolkit gives it, then the press.
    row->setFocus(Qt::MouseFocusReason);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent tap(type, QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
        QApplication::sendEvent(row, &tap);
    }
    ASSERT_TRUE(row->hasFocus());
    ASSERT_TRUE(waitFor([&] { return answered; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(row->hasFocus()) << (QApplication::focusWidget()
                                         ? QApplication::focusWidget()->metaObject()->className()
                                         : "nowhere");
    type(" ");
    delete dialog;
}

// A list built anew while a layer over it had the keys: they go back to the
// row that stands where the one they left did, by its kind and its name.
TEST(KeyboardKeeperTest, ARowItsListBuiltAnewMeanwhileTakesTheKeysBack)
{
    KeptWindow w;
    auto *list = new QWidget(&w.window);
    list->setGeometry(200, 10, 200, 100);
    const auto makeRow = [list] {
        auto *row = new QWidget(list);
        row->setFocusPolicy(Qt::StrongFocus);
        row->setAccessibleName(QStringLiteral("周报"));
        row->setGeometry(0, 0, 200, 40);
        row->show();
        return row;
    };
    QWidget *row = makeRow();
    list->show();
    row->setFocus(Qt::MouseFocusReason);
    auto *layer = new QLineEdit(&w.window);
    layer->setGeometry(10, 150, 150, 30);
    layer->show();
    layer->setFocus(Qt::PopupFocusReason);
    // The list's rows made again under the layer; the old one goes later.
    row->hide();
    row->deleteLater();
    QWidget *fresh = makeRow();
    layer->hide();
    EXPECT_TRUE(fresh->hasFocus()) << (QApplication::focusWidget()
                                           ? QApplication::focusWidget()->metaObject()->className()
                                           : "nowhere");
}

// A widget with its own caret is asked to put it back before it has the keyboard again.
class CaretField final : public QLineEdit, public CaretKeeping
{
public:
    using QLineEdit::QLineEdit;
    std::any keptCaret() const override { return QString(QStringLiteral("kept at ") + QString::number(ownCaret)); }
    void restoreKeptCaret(const std::any &caret) override
    {
        restoredWhileFocused = hasFocus();
        restored = std::any_cast<QString>(caret);
    }
    int ownCaret = 3;
    QString restored;
    bool restoredWhileFocused = true;
};

TEST(KeyboardKeeperTest, AWidgetWithItsOwnCaretGetsItBackBeforeTheKeyboard)
{
    KeptWindow w;
    auto *own = new CaretField(&w.window);
    own->setGeometry(10, 200, 150, 30);
    own->show();
    own->setFocus();
    QDialog *dialog = plainDialog(&w.window);
    dialog->open();
    ASSERT_TRUE(waitFor([&] { return dialog->isAncestorOf(QApplication::focusWidget()); }));
    own->ownCaret = 9;
    dialog->reject();
    EXPECT_TRUE(own->hasFocus());
    EXPECT_EQ(own->restored, "kept at 3");
    EXPECT_FALSE(own->restoredWhileFocused);
    QPointer<QDialog> gone(dialog);
    EXPECT_TRUE(waitFor([&] { return gone.isNull(); }));
}

} // namespace
