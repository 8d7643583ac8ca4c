/*
 * Drives the editor surface with key, wheel, mouse, touch, input-method and focus events, then
 * checks the resulting text, caret, selection, scroll offset and painted pixels. Each fixture
 * builds on the one before: the controller fixture gets a shown and focused surface, then mouse
 * helpers with a hand-ticked scroll timer, then touch mode with a hand-ticked long press. Time
 * moves only when a test advances the fixture's clock, and pending work is applied by running a
 * frame, so a check has to follow the frames its effect needs. Table-driven tests mostly build a
 * fresh fixture per row; the long-paragraph edit table is an exception and runs its rows in order
 * on one document. Several tests also save pictures of what was painted.
 */
#include "editor/tests/controller/controller_fixture.h"
#include "editor/widget/formula_dialog.h"
#include "editor/widget/link_dialog.h"
#include "ui_kit/tests/gallery.h"

#include <QPushButton>

#include "editor/widget/hot_key_utils.h"

#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/y_doc.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

namespace editor {
namespace {

using test::ControllerFixture;
using test::docOf;
using test::para;

// Short names keep the shortcut tables on one line per row. Joining two of them, as in Ctrl |
// Shift, gives a Qt::KeyboardModifiers value, which is the type the table fields and the event
// constructors take.
constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Alt = Qt::AltModifier;
constexpr auto Meta = Qt::MetaModifier;
constexpr auto Pad = Qt::KeypadModifier;

// A focused editor on the offscreen platform.
struct InputFixture : ControllerFixture
{
    // The base has already built the surface and controller when this body runs. The order
    // matters: a widget gets the focus only when it is visible and its window is active, so show
    // and activation come before setFocus, and the closing frame applies what gaining the focus
    // caused.
    explicit InputFixture(const QString &json, QSize size = QSize(600, 800)) : ControllerFixture(json, size)
    {
        surface.show();
        QApplication::setActiveWindow(&surface);
        surface.setFocus(Qt::OtherFocusReason);
        frame();
    }

    // Sends one key event and says whether the surface consumed it.
    bool send(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = {})
    {
        // QKeyEvent starts out accepted, so the flag is cleared before sending. When isAccepted()
        // is true on return, a handler took the event; without the reset an ignored key would look
        // consumed.
        QKeyEvent event(type, key, modifiers);
        event.setAccepted(false);
        QCoreApplication::sendEvent(&surface, &event);
        // The placement after the next frame, then the scroll to it.
        frame();
        // Two frames are run, since a caret move settles in the first and the scroll that brings
        // the caret into view happens in the second. With one frame, a test reading the scroll
        // offset after a key would see the old value.
        frame();
        return event.isAccepted();
    }
    // Sends the press alone, with no release after it. Tests that need the release, such as those
    // about a held Control key, send it themselves through send().
    bool press(int key, Qt::KeyboardModifiers modifiers = {}) { return send(QEvent::KeyPress, key, modifiers); }

    // Delivers a composition text without a commit string, as an input method does while the
    // person is still choosing. Each call carries the whole current composition, not an increment,
    // and an empty text ends the composition with nothing committed.
    void preedit(const QString &text)
    {
        QInputMethodEvent event(text, {});
        QCoreApplication::sendEvent(&surface, &event);
        frame();
    }
    // Delivers a commit string with an empty composition text, so one event both ends the
    // composition and inserts the final text.
    void commit(const QString &text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(&surface, &event);
        frame();
    }
    // Reads the block's element as Markdown, so formatting shows up in the result: composing text
    // comes back wrapped in <u> tags. Tests that care about the characters alone call getText()
    // instead. The index must name an existing block, because operator[] does no range check.
    QString blockText(int i) { return controller.blockManager().blocks[size_t(i)]->element()->getMarkDown(); }
};

struct TableCase
{
    // A row pairs a key and its modifiers with the action they should pick. An empty optional
    // means that no row of the hot-key table may match, which is a different result from matching
    // an action with level 0.
    int key;
    Qt::KeyboardModifiers modifiers;
    std::optional<HotKeyAction> expected;
};

TEST(HotKeys, KeyAndModifiersPickTheFirstMatchingRow)
{
    using C = HotKeyCommand;
    // Wraps a command and level as the optional that match() returns. The level defaults to 0, so
    // just the textLevel rows need to spell it out; Ctrl+7 is written with an explicit 0 to show
    // that it picks the level 0 while Ctrl+1 picks 1.
    const auto a = [](C c, int level = 0) { return std::optional<HotKeyAction>(HotKeyAction{c, level}); };
    // Several rows pin down which of two overlapping shortcuts wins. Ctrl+Shift+T must give table
    // while Ctrl+T gives checkList, so the row with more modifiers has to be tried first. Other
    // rows show modifiers that do not matter: Ctrl+Shift+Z is still undo, and Tab with Ctrl still
    // indents. Key 0 opens a table with Ctrl, Shift and the keypad flag together, and matches
    // nothing when either Shift or the keypad flag is absent.
    const TableCase cases[] = {
        {Qt::Key_Tab, {}, a(C::addIndent)},
        {Qt::Key_Tab, Ctrl, a(C::addIndent)},
        {Qt::Key_Backtab, Shift, a(C::addIndent)},
        {Qt::Key_A, Ctrl, a(C::selectAll)},
        {Qt::Key_A, {}, std::nullopt},
        {Qt::Key_PageDown, Alt, a(C::pageDown)},
        {Qt::Key_PageUp, {}, a(C::pageUp)},
        {Qt::Key_Home, Shift, a(C::home)},
        {Qt::Key_End, {}, a(C::end)},
        {Qt::Key_End, Ctrl, a(C::documentEnd)},
        {Qt::Key_End, Ctrl | Shift, a(C::documentEnd)},
        {Qt::Key_Left, Shift, a(C::left)},
        {Qt::Key_Right, {}, a(C::right)},
        {Qt::Key_Up, {}, a(C::up)},
        {Qt::Key_Down, Ctrl, a(C::down)},
        {Qt::Key_Backspace, {}, a(C::deleteBackward)},
        {Qt::Key_Delete, {}, a(C::deleteForward)},
        {Qt::Key_Return, {}, a(C::enter)},
        {Qt::Key_Enter, Pad, a(C::enter)},
        {Qt::Key_Return, Ctrl | Shift, a(C::enter)},
        {Qt::Key_C, Ctrl, a(C::copy)},
        {Qt::Key_X, Meta, a(C::cut)},
        {Qt::Key_V, Ctrl, a(C::paste)},
        {Qt::Key_1, Ctrl, a(C::textLevel, 1)},
        {Qt::Key_3, Ctrl | Pad, a(C::textLevel, 3)},
        {Qt::Key_6, Meta, a(C::textLevel, 6)},
        {Qt::Key_7, Ctrl, a(C::textLevel, 0)},
        {Qt::Key_1, {}, std::nullopt},
        {Qt::Key_8, Ctrl, a(C::quote)},
        {Qt::Key_9, Ctrl, a(C::formula)},
        {Qt::Key_T, Ctrl | Shift, a(C::table)},
        {Qt::Key_0, Ctrl | Shift | Pad, a(C::table)},
        {Qt::Key_0, Ctrl | Pad, std::nullopt},
        {Qt::Key_0, Ctrl | Shift, std::nullopt},
        {Qt::Key_T, Ctrl, a(C::checkList)},
        {Qt::Key_Z, Ctrl, a(C::undo)},
        {Qt::Key_Z, Ctrl | Shift, a(C::undo)},
        {Qt::Key_Y, Ctrl, a(C::redo)},
        {Qt::Key_K, Ctrl | Alt, a(C::toggleCode)},
        {Qt::Key_K, Ctrl, std::nullopt},
        {Qt::Key_L, Ctrl | Shift, a(C::link)},
        {Qt::Key_L, Ctrl, std::nullopt},
        {Qt::Key_I, Ctrl, a(C::bulletList)},
        {Qt::Key_Q, Ctrl, std::nullopt},
    };
    for (const auto &c : cases) {
        // Prints the shortcut in readable form, such as Ctrl+A, with a failure; otherwise the loop
        // would report the same source line for each row.
        SCOPED_TRACE(QKeySequence(c.key | int(c.modifiers)).toString().toStdString());
        EXPECT_EQ(HotKeyUtils::match(c.key, c.modifiers), c.expected);
    }
}

// A key event as this platform reports the key at a US keyboard's place of
// `usKey`, whatever the layout prints on it.
QKeyEvent keyAt(int usKey, int logicalKey, Qt::KeyboardModifiers modifiers)
{
#if defined(Q_OS_MACOS)
    // A key's code here is its position in this string: A is at 0 and C at 8, so keyAt(Qt::Key_C,
    // ...) sends virtual key 8. The # characters hold places whose keys the tests do not use, so
    // usKey must be a character that stands in the string; otherwise indexOf gives -1 and the cast
    // turns that into a huge code.
    const QString kvk = QStringLiteral("ASDFHGZXCV#BQWERYT123465=97-80]OU[IP#LJ'K;#,/NM.");
    return QKeyEvent(QEvent::KeyPress, logicalKey, modifiers, 1, quint32(kvk.indexOf(QChar(usKey))), 0);
#else
    // The letter and digit rows of a US keyboard, left to right. Within a row the native codes run
    // without gaps, so a key's code is the row's start plus its position in the row.
    const QString rows[] = {QStringLiteral("1234567890"), QStringLiteral("QWERTYUIOP"), QStringLiteral("ASDFGHJKL"),
                            QStringLiteral("ZXCVBNM")};
    // First code of each row above, in the same order; the two arrays are read with one index and
    // must stay in step. C is at position 2 of the last row, so its code is 0x2C + 2 = 0x2E.
    const quint32 starts[] = {0x02, 0x10, 0x1E, 0x2C};
    quint32 code = 0;
    // A character stands in at most one row, so the loop needs no early exit. For a key in none of
    // the rows the code stays 0 before the platform offset is added.
    for (int r = 0; r < 4; ++r)
        if (rows[r].contains(QChar(usKey)))
            code = starts[r] + quint32(rows[r].indexOf(QChar(usKey)));
#if !defined(Q_OS_WIN)
    // On X11 and Wayland the C key therefore arrives as 0x2E + 8 = 54, while Windows keeps 0x2E.
    code += 8; // X11 and Wayland: evdev + 8
#endif
    // The scan code carries the place of the key and the virtual key is left 0, the reverse of the
    // macOS branch, where the virtual key carries it. physicalKey() has to read the field that
    // belongs to the platform.
    return QKeyEvent(QEvent::KeyPress, logicalKey, modifiers, code, 0, 0);
#endif
}

// Qt names a letter key by its upper-case code point.
constexpr int CyrillicEs = 0x0421, CyrillicYa = 0x042F;

TEST(HotKeys, ShortcutsFollowThePhysicalKeyOnEveryLayout)
{
    // usKey says where the key sits, logicalKey what the layout prints there, and physical what
    // the shortcut lookup should see. In the keypad row the native code is that of the 7 in the
    // digit row, so it is the keypad modifier that must stop the translation and leave Home as it
    // is.
    const struct
    {
        const char *name;
        int usKey, logicalKey;
        Qt::KeyboardModifiers modifiers;
        int physical;
    } cases[] = {
        {"Russian С is the C key", Qt::Key_C, CyrillicEs, Ctrl, Qt::Key_C},
        {"Russian Я is the Z key", Qt::Key_Z, CyrillicYa, Ctrl, Qt::Key_Z},
        {"AZERTY's Q sits where A is", Qt::Key_A, Qt::Key_Q, Ctrl, Qt::Key_A},
        {"AZERTY's & sits where 1 is", Qt::Key_1, Qt::Key_Ampersand, Ctrl, Qt::Key_1},
        {"the keypad keeps its keys", Qt::Key_7, Qt::Key_Home, Pad, Qt::Key_Home},
    };
    for (const auto &c : cases) {
        // The row's name goes into the failure message, since the numeric key codes alone would be
        // hard to tell apart.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HotKeyUtils::physicalKey(keyAt(c.usKey, c.logicalKey, c.modifiers)), c.physical);
    }
    // Events without a native code (synthesised ones) keep their key.
    EXPECT_EQ(HotKeyUtils::physicalKey(QKeyEvent(QEvent::KeyPress, CyrillicEs, Ctrl)), CyrillicEs);
    // A code outside the letter and digit rows is not translated either. Less the offset of 8 it
    // is 113, well above the last row's end at 0x2C + 6 = 50, so Left stays Left.
    EXPECT_EQ(HotKeyUtils::physicalKey(QKeyEvent(QEvent::KeyPress, Qt::Key_Left, {}, 113 + 8, 0, 0)), Qt::Key_Left);

    // Through the editor: Ctrl+Я undoes the typing.
    InputFixture f(docOf({para(QStringLiteral("一"))}));
    // The caret goes behind the first character before typing, so the text reads 一二 and undo has
    // exactly the second character to take away.
    f.caret(0, 1);
    f.type(QStringLiteral("二"));
    f.clock.advanceMs(2000);
    ASSERT_EQ(f.blockText(0), QStringLiteral("一二"));
    // The event is built by keyAt() and sent directly, because send() makes events without a
    // native code and such a key would keep its Cyrillic value and match no shortcut.
    QKeyEvent undo = keyAt(Qt::Key_Z, CyrillicYa, Ctrl);
    undo.setAccepted(false);
    QCoreApplication::sendEvent(&f.surface, &undo);
    f.frame();
    // Both halves matter: the accepted flag shows that the surface took the key, and the text
    // shows that the command it ran was undo.
    EXPECT_TRUE(undo.isAccepted());
    EXPECT_EQ(f.blockText(0), QStringLiteral("一"));
}

TEST(HotKeys, KeyUpIsNeverConsumedAndEnterStillSplits)
{
    InputFixture f(docOf({para(QStringLiteral("第一段"))}));
    // A guard for the rest of the test. Without the focus the surface would ignore the keys, and
    // the checks that releases are ignored would pass for the wrong reason.
    ASSERT_TRUE(f.surface.hasFocus());
    f.caret(0, 3);
    // Enter at the end of the paragraph makes a second, empty block and moves the caret into it.
    EXPECT_TRUE(f.press(Qt::Key_Return));
    EXPECT_EQ(f.controller.blockManager().blocks.size(), 2u);
    EXPECT_EQ(f.caretBlock(), 1);
    for (const auto &[key, modifiers] : std::vector<std::pair<int, Qt::KeyboardModifiers>>{
             {Qt::Key_Return, {}}, {Qt::Key_Z, Ctrl}, {Qt::Key_Left, {}}, {Qt::Key_Control, Ctrl}}) {
        // The releases include those of Enter and Ctrl+Z, whose presses are shortcuts, so a
        // release must be told apart by its event type and not by its key. lastKeyResult is
        // checked too, because it is the surface's own verdict and not just the state of the
        // event.
        EXPECT_FALSE(f.send(QEvent::KeyRelease, key, modifiers)) << key;
        EXPECT_EQ(f.surface.lastKeyResult, KeyResult::ignored);
    }
    // Keys of no row go on to the enclosing handlers.
    EXPECT_FALSE(f.press(Qt::Key_1));
    // Ctrl+K has no row of its own; Ctrl+Alt+K does. A lookup that ignored an absent Alt would
    // consume the key here.
    EXPECT_FALSE(f.press(Qt::Key_K, Ctrl));
    // Ignored keys are recorded as well: one Enter press, four releases and the two presses that
    // match no row make 1 + 4 + 2 = 7.
    EXPECT_EQ(f.controller.mouseKeyboardState().keyEvents.size(), 7u);
}

TEST(HotKeys, CommandsOfOtherToolsAreSpiedAndConsumed)
{
    InputFixture f(docOf({para(QStringLiteral("正文"))}));
    std::vector<HotKeyCommand> opened;
    // Stands in the place of the host that opens tools the editor does not provide. The lambda
    // refers to the local vector, so the vector must outlive the keys sent below.
    f.surface.onOpenCommand = [&](HotKeyCommand c) { opened.push_back(c); };
    f.caret(0, 0);
    EXPECT_TRUE(f.press(Qt::Key_T, Ctrl | Shift));
    using C = HotKeyCommand;
    // The vector is compared whole, so a second call for the same key press would fail as well as
    // a wrong command.
    EXPECT_EQ(opened, (std::vector{C::table}));
    // Formula and link open the editor's own dialogs.
    EXPECT_TRUE(f.press(Qt::Key_9, Meta));
    // The dialog is looked up among the surface's descendants, so it must be parented to the
    // surface. It is found after press() has returned, which means that opening it must not block
    // in a nested event loop.
    auto *formula = f.surface.findChild<FormulaWidget *>();
    ASSERT_TRUE(formula);
    // The first dialog is closed before the next shortcut is sent, so that the link shortcut goes
    // to a surface with no formula dialog in front of it.
    formula->cancelButton()->click();
    EXPECT_TRUE(f.press(Qt::Key_L, Ctrl | Shift));
    auto *link = f.surface.findChild<LinkDialog *>();
    ASSERT_TRUE(link);
    EXPECT_EQ(link->windowTitle(), QStringLiteral("添加链接"));
    link->cancelButton()->click();
    // The count is still 1 from the table command: formula and link were handled inside the editor
    // and did not reach the callback.
    EXPECT_EQ(opened.size(), 1u);
}

TEST(HotKeys, TabIndentsAndCtrlAltKTogglesCode)
{
    InputFixture f(docOf({para(QStringLiteral("正文"))}));
    std::vector<HotKeyCommand> opened;
    f.surface.onOpenCommand = [&](HotKeyCommand c) { opened.push_back(c); };
    f.caret(0, 1);
    // Two indents and one outdent leave 2 - 1 = 1. Tab and Shift+Backtab match the same addIndent
    // action, so the direction has to come from the modifiers or the key when the action runs, not
    // from the matched command.
    EXPECT_TRUE(f.press(Qt::Key_Tab));
    EXPECT_TRUE(f.press(Qt::Key_Tab));
    EXPECT_TRUE(f.press(Qt::Key_Backtab, Shift));
    // Reads the indent from the shared document's map for the block, not from the view, so this
    // checks what was stored.
    EXPECT_EQ(f.controller.ysTree().blockMap(0)->get(QStringLiteral("indent")).toInt(), 1);
    EXPECT_TRUE(f.press(Qt::Key_K, Ctrl | Alt));
    // The whole document is compared, so this also says that the stored indent does not appear in
    // the code block's JSON and that the text is carried over unchanged.
    EXPECT_EQ(f.json(), docOf({QStringLiteral(R"({"type":"code","level":0,"code":"正文","language":""})")}));
    // Neither indenting nor toggling code may be passed on to the host, although both are commands
    // found through the same table.
    EXPECT_TRUE(opened.empty());
}

TEST(HotKeys, WithoutFocusNothingIsConsumed)
{
    ControllerFixture f(docOf({para(QStringLiteral("正文"))}));
    // One event object serves both calls; the calls differ in the focus argument alone, so a
    // difference in the result can come from nothing else.
    QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, Ctrl);
    int ran = 0;
    // The last argument takes the place of running the action. It accepts any arguments and just
    // counts, so the test sees whether an action was run without changing the document.
    EXPECT_EQ(HotKeyUtils::onKeyEvent(undo, f.controller, false, [&](auto &&...) { ++ran; }), KeyResult::ignored);
    EXPECT_EQ(HotKeyUtils::onKeyEvent(undo, f.controller, true, [&](auto &&...) { ++ran; }), KeyResult::handled);
    // One run in total: the unfocused call returned before reaching the action, and the focused
    // one ran it once.
    EXPECT_EQ(ran, 1);
}

TEST(HotKeys, EnterRejectOnlyRecordsButCtrlEnterAddsABlock)
{
    ControllerFixture f(docOf({para(QStringLiteral("一段"))}));
    // With Enter rejected, a plain Enter is still reported as handled, so that no enclosing widget
    // acts on it, but the paragraph is not split.
    f.controller.setEnterReject(true);
    f.caret(0, 1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, {});
    EXPECT_EQ(HotKeyUtils::onKeyEvent(enter, f.controller, true), KeyResult::handled);
    f.frame();
    EXPECT_EQ(f.controller.blockManager().blocks.size(), 1u);
    // Ctrl makes the difference here: the same key with the same setting adds a block and moves
    // the caret into it.
    QKeyEvent ctrlEnter(QEvent::KeyPress, Qt::Key_Return, Ctrl);
    HotKeyUtils::onKeyEvent(ctrlEnter, f.controller, true);
    f.frame();
    EXPECT_EQ(f.controller.blockManager().blocks.size(), 2u);
    EXPECT_EQ(f.caretBlock(), 1);
}

TEST(HotKeys, ControlListenerSeesOnlyControlAndConsumesNothing)
{
    std::vector<bool> changes;
    // The callback receives changes of state, not key events. The vector it fills is what shows
    // that a repeat does not notify twice.
    ControlButtonListener listener([&](bool held) { changes.push_back(held); });
    // Builds the event with an auto-repeat flag, which the platform sets while a key is held down.
    // The return value says whether the listener consumed the event; it must be false for each key
    // so that the editor still sees it.
    const auto key = [&](QEvent::Type type, int k, bool repeat = false) {
        return listener.handleKey(QKeyEvent(type, k, {}, QString(), repeat));
    };
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_Control));
    EXPECT_TRUE(listener.controlHeld());
    // A repeated press while Control is already down changes nothing, so it adds no entry to the
    // list.
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_Control, true));
    EXPECT_FALSE(key(QEvent::KeyRelease, Qt::Key_Control));
    EXPECT_FALSE(listener.controlHeld());
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_Meta));
    EXPECT_FALSE(listener.controlHeld());
    // Five events give two entries: the first press and its release. The repeat and the two Meta
    // checks in between leave no trace.
    EXPECT_EQ(changes, (std::vector{true, false}));
}

TEST(HotKeys, WheelDoesNotScrollWhileControlIsHeld)
{
    // The document has to be taller than the view by more than two wheel notches, or the offset
    // would stop at the end and the comparison with 2 * one would fail.
    InputFixture f(test::paragraphs(80), QSize(600, 400));
    // One notch is 120 units of angle delta, and a negative y moves the document forward. The
    // event is cleared to not accepted first, so the return value tells whether the surface used
    // it; a wheel it leaves alone can go on to an enclosing handler, for example to zoom.
    const auto wheel = [&](int notches) {
        const QPointF at(100, 100);
        QWheelEvent event(at, f.surface.mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        event.setAccepted(false);
        QCoreApplication::sendEvent(&f.surface, &event);
        f.frame();
        return event.isAccepted();
    };
    EXPECT_TRUE(wheel(1));
    // The distance of one notch is measured instead of written down, so the test holds whatever
    // the scroll step is.
    const double one = f.controller.scrollOffset();
    EXPECT_GT(one, 0);
    // The wheel event itself carries no modifiers. That the next wheel is refused shows that the
    // surface remembers the Control press from the key events.
    f.press(Qt::Key_Control, Ctrl);
    EXPECT_FALSE(wheel(1));
    EXPECT_DOUBLE_EQ(f.controller.scrollOffset(), one);
    // The release has to arrive for scrolling to work again; after it the next notch adds the same
    // distance, giving exactly twice the first offset.
    f.send(QEvent::KeyRelease, Qt::Key_Control);
    EXPECT_TRUE(wheel(1));
    EXPECT_DOUBLE_EQ(f.controller.scrollOffset(), 2 * one);
    // A handle drag holds the document still.
    f.controller.setSelectHandleDragging(true);
    // Here just the offset is checked: it stays at two notches while a selection handle is being
    // dragged.
    wheel(1);
    EXPECT_DOUBLE_EQ(f.controller.scrollOffset(), 2 * one);
}

// Input method ----------------------------------------------------------------

TEST(InputMethod, PreeditReplacesItselfAndTheCommitLandsOnce)
{
    InputFixture f(docOf({para(QStringLiteral("说："))}));
    // The caret goes behind the two characters already there, so the composition and the commit
    // both land at the end.
    f.caret(0, 2);
    // Three compositions follow one another with no commit between them. If each were inserted
    // instead of replacing the last, the text would hold n, ni h and ni hao in a row.
    f.preedit(QStringLiteral("n"));
    f.preedit(QStringLiteral("ni h"));
    f.preedit(QStringLiteral("ni hao"));
    EXPECT_TRUE(f.controller.inputManager().hasComposing());
    // Shown underlined while composing.
    EXPECT_EQ(f.blockText(0), QStringLiteral("说：<u>ni hao</u>"));
    // The commit has to take away the composed letters and their underline as well as insert the
    // result. The caret ends at 2 + 2 = 4, behind the two committed characters.
    f.commit(QStringLiteral("你好"));
    EXPECT_FALSE(f.controller.inputManager().hasComposing());
    EXPECT_EQ(f.blockText(0), QStringLiteral("说：你好"));
    EXPECT_EQ(f.caretOffset(), 4);
    // A cancelled composition leaves nothing behind.
    f.preedit(QStringLiteral("shi"));
    // An empty composition text without a commit is how an input method reports a cancel. The text
    // must return to what it was before shi, and the composing state must end.
    f.preedit(QString());
    EXPECT_EQ(f.blockText(0), QStringLiteral("说：你好"));
    EXPECT_FALSE(f.controller.inputManager().hasComposing());
}

TEST(InputMethod, KeysWhileComposingSkipTheRemainingHandlers)
{
    InputFixture f(docOf({para(QStringLiteral("前文")), para(QStringLiteral("后文"))}));
    f.caret(0, 2);
    f.preedit(QStringLiteral("zhong"));
    // The caret offset is taken after the composition has started, because composing itself may
    // move the caret.
    const auto caret = f.caretOffset();
    // Each of these keys would change the caret or the text when no composition is open: Enter
    // splits, Backspace deletes and the arrows move. They are accepted, so no enclosing widget
    // acts on them either, but the result is skipRemainingHandlers and not handled.
    for (const int key : {Qt::Key_Return, Qt::Key_Left, Qt::Key_Down, Qt::Key_Backspace}) {
        EXPECT_TRUE(f.press(key)) << key;
        EXPECT_EQ(f.surface.lastKeyResult, KeyResult::skipRemainingHandlers);
    }
    EXPECT_EQ(f.caretOffset(), caret);
    // Checked once after the loop: two blocks mean that Enter split nothing, and the unchanged
    // underlined text means that Backspace removed nothing.
    EXPECT_EQ(f.controller.blockManager().blocks.size(), 2u);
    EXPECT_EQ(f.blockText(0), QStringLiteral("前文<u>zhong</u>"));
}

struct TypedKeyRow
{
    // Each row describes one key press as the platform would deliver it. The text travels
    // separately from the key code, because typing goes by the text and shortcuts go by the key;
    // the rows combine the two in ways that must not be mixed up.
    const char *name;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char *text;
    // What the paragraph holds after the press.
    const char *after;
    // Whether the surface accepts the event. It is separate from the text, since Tab and Ctrl+A
    // are consumed and yet insert no characters.
    bool consumed;
};

// The rows draw the line between typing and shortcuts. Ctrl alone or Meta alone blocks typing even
// with printable text, while Ctrl and Alt together let @ through, because that is how AltGr
// arrives. Control characters are not typed whatever the key. A key that neither types nor matches
// a shortcut must stay unconsumed.
const TypedKeyRow typedKeyRows[] = {
    {"a letter types itself", Qt::Key_A, {}, "a", "前a", true},
    {"shift gives the capital the platform sent", Qt::Key_A, Shift, "A", "前A", true},
    {"a space types", Qt::Key_Space, {}, " ", "前 ", true},
    {"a non-Latin letter types", Qt::Key_unknown, {}, "é", "前é", true},
    {"a character outside the basic plane types", Qt::Key_unknown, {}, "😀", "前😀", true},
    {"AltGr (Ctrl+Alt on Windows) types", Qt::Key_Q, Ctrl | Alt, "@", "前@", true},
    {"keypad digits type", Qt::Key_5, Pad, "5", "前5", true},
    {"ctrl with a key that is no shortcut types nothing", Qt::Key_Q, Ctrl, "\x11", "前", false},
    {"ctrl with printable text still types nothing", Qt::Key_Q, Ctrl, "q", "前", false},
    {"meta with a key that is no shortcut types nothing", Qt::Key_Q, Meta, "q", "前", false},
    {"a control character types nothing", Qt::Key_Escape, {}, "\x1b", "前", false},
    {"tab indents instead of typing", Qt::Key_Tab, {}, "\t", "前", true},
    {"a shortcut runs and types nothing", Qt::Key_A, Ctrl, "a", "前", true},
};

TEST(KeyTyping, PrintableKeysWithoutAShortcutAreCommittedAsText)
{
    for (const auto &row : typedKeyRows) {
        SCOPED_TRACE(row.name);
        // A fixture per row keeps the rows independent: the Tab row leaves an indent and the
        // Ctrl+A row a selection, which would affect the row after it.
        InputFixture f(docOf({para(QStringLiteral("前"))}));
        f.caret(0, 1);
        // The event is built here because send() takes no text. The text is decoded as UTF-8, so
        // the emoji row arrives as one character made of two UTF-16 units.
        QKeyEvent event(QEvent::KeyPress, row.key, row.modifiers, QString::fromUtf8(row.text));
        event.setAccepted(false);
        QCoreApplication::sendEvent(&f.surface, &event);
        f.frame();
        EXPECT_EQ(event.isAccepted(), row.consumed);
        // Compares the plain text, so the indent from the Tab row does not show and its expected
        // text is the unchanged paragraph.
        EXPECT_EQ(f.controller.blockManager().blocks[0]->element()->getText(), QString::fromUtf8(row.after));
    }
}

struct SplitUndoCase
{
    const char *name;
    const char *line;
    // Left presses from the end of the line before Enter.
    int left;
    // Where Enter is pressed and where the caret must be after the undo: the length of the line
    // less the left presses. For abcdef with 5 left presses that is 6 - 5 = 1.
    int joinAt;
};

const SplitUndoCase splitUndoCases[] = {
    {"in the middle", "abcdef", 3, 3},
    {"after the first character", "abcdef", 5, 1},
    {"before the last character", "abcdef", 1, 5},
    {"in a Chinese line", "中文段落", 2, 2},
};

// Ctrl+Z after Enter split a line joins it again with the caret where Enter was pressed.
TEST(KeyTyping, UndoingASplitPutsTheCaretAtTheJoin)
{
    for (const auto &c : splitUndoCases) {
        SCOPED_TRACE(c.name);
        InputFixture f(docOf({para(QString::fromUtf8(c.line))}));
        // The caret starts at the end and walks left by keys, so the position before Enter comes
        // about as it does for a person and not by a direct placement. The size is taken from the
        // decoded string: 中文段落 has 4 characters but more bytes in UTF-8.
        f.caret(0, QString::fromUtf8(c.line).size());
        for (int i = 0; i < c.left; ++i)
            f.press(Qt::Key_Left);
        f.clock.advanceMs(600);
        f.press(Qt::Key_Return);
        // Without this check, a split that did not happen would make the undo below look right, as
        // the text would already be in one piece.
        ASSERT_EQ(f.controller.blockManager().blocks.size(), 2u);
        f.clock.advanceMs(600);
        f.press(Qt::Key_Z, Ctrl);
        // The first check compares the whole document and says that the halves are joined; the
        // next two say that the caret is at the join and not at the start or end of the line.
        EXPECT_EQ(f.json(), docOf({para(QString::fromUtf8(c.line))}));
        EXPECT_EQ(f.caretBlock(), 0);
        EXPECT_EQ(f.caretOffset(), c.joinAt);
        // A picture is saved for one row alone, the one in the middle of abcdef, which has the
        // join offset 3.
        if (c.joinAt == 3)
            EXPECT_TRUE(ui_kit::test::saveGallery(&f.surface, QStringLiteral("editor_split_undone")));
        // Redo must split the line again, which shows that the undo kept the step available and
        // that placing the caret did not record a new change.
        f.press(Qt::Key_Y, Ctrl);
        EXPECT_EQ(f.controller.blockManager().blocks.size(), 2u);
    }
}

TEST(KeyTyping, QTestKeyClicksTypeOneUndoStepAndComposingIsUntouched)
{
    InputFixture f(docOf({para(QStringLiteral("说："))}));
    f.caret(0, 2);
    // Sends a press and release with text for each character, the way other Qt tests type. This is
    // a different path from the fixture's own typing helper and must give the same result.
    QTest::keyClicks(&f.surface, QStringLiteral("hello world"));
    f.frame();
    EXPECT_EQ(f.blockText(0), QStringLiteral("说：hello world"));
    // The two characters already there and the 11 typed ones make 13.
    EXPECT_EQ(f.caretOffset(), 13);
    // A single undo takes away all 11 characters, so quick typing is grouped into one step.
    f.controller.undo();
    EXPECT_EQ(f.blockText(0), QStringLiteral("说："));
    // While composing, keys with text belong to the input method.
    f.caret(0, 2);
    // From here a composition is open, so the H key below, although it carries a letter, must
    // leave the text alone and be reported as left to the input method.
    f.preedit(QStringLiteral("ni"));
    QTest::keyClick(&f.surface, Qt::Key_H);
    EXPECT_EQ(f.surface.lastKeyResult, KeyResult::skipRemainingHandlers);
    EXPECT_EQ(f.blockText(0), QStringLiteral("说：<u>ni</u>"));
    f.commit(QStringLiteral("你"));
    EXPECT_EQ(f.blockText(0), QStringLiteral("说：你"));
}

TEST(InputMethod, QueriesShowOnlyTheCaretAndNoDocumentText)
{
    InputFixture f(docOf({para(QStringLiteral("一段文字"))}));
    f.caret(0, 2);
    // The caret rectangle in surface coordinates is the reference for the query, since the input
    // method places its candidate window by the answer. Both are rounded to whole pixels before
    // they are compared.
    const auto rect = f.surface.caretRectInView();
    ASSERT_TRUE(rect);
    EXPECT_EQ(f.surface.inputMethodQuery(Qt::ImCursorRectangle).toRect(), rect->toRect());
    // Guards against a default rectangle at the origin: behind two characters, the caret has to be
    // clearly to the right of the text's left edge.
    EXPECT_GT(rect->left(), 20);
    EXPECT_TRUE(f.surface.inputMethodQuery(Qt::ImEnabled).toBool());
    // The input method is told where the caret is but gets empty surrounding text, so it cannot
    // rely on the characters near the caret.
    EXPECT_EQ(f.surface.inputMethodQuery(Qt::ImSurroundingText).toString(), QString());
    EXPECT_TRUE(f.surface.testAttribute(Qt::WA_InputMethodEnabled));
}

// Focus -------------------------------------------------------------------------

QColor caretPixel(ControllerFixture &f)
{
    // Grabbing renders the surface, which also advances the caret animation to the clock's current
    // time, so calling this has an effect beyond reading a colour.
    const QImage image = f.surface.grab().toImage();
    // The caret must be inside the view, as the optional is dereferenced without a check. Its
    // centre is used because the edges may be blended with the page. Reading by surface
    // coordinates holds when the picture has one pixel per logical unit.
    const QRectF r = *f.surface.caretRectInView();
    return image.pixelColor(r.center().toPoint());
}

TEST(Focus, FirstFocusPlacesTheCaretAndLosingItDimsTheCaret)
{
    // Uses the plain controller fixture, which has not given the surface the focus. That way the
    // first FocusIn below really is the first, and the caret is still unset.
    ControllerFixture f(docOf({para(QStringLiteral("甲乙丙")), para(QStringLiteral("丁"))}));
    f.controller.setTheme(EditTheme::light());
    ASSERT_FALSE(f.controller.cursorState().cursorPosition());
    // The focus events are sent by hand, so the test does not depend on the window system's
    // activation and can repeat the same object later.
    QFocusEvent in(QEvent::FocusIn);
    std::vector<bool> told;
    f.surface.onFocusChange = [&](bool v) { told.push_back(v); };
    QCoreApplication::sendEvent(&f.surface, &in);
    f.frame();
    // The first focus puts the caret at the start of the document, starts the blink timer and
    // tells the focus notifier; all of these come from the one event.
    EXPECT_EQ(f.caretBlock(), 0);
    EXPECT_EQ(f.caretOffset(), 0);
    EXPECT_TRUE(f.controller.focusNotifier().value());
    EXPECT_TRUE(f.controller.cursorState().cursorTimer());
    const QColor caret = f.controller.editTheme().caretColor;
    EXPECT_EQ(caretPixel(f).rgb(), caret.rgb());

    // The caret moves to the second paragraph before the focus goes, so that the refocus at the
    // end can tell keeping the old place from starting at the beginning again.
    f.caret(1, 1);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(&f.surface, &out);
    EXPECT_FALSE(f.controller.focusNotifier().value());
    EXPECT_FALSE(f.controller.cursorState().cursorTimer());
    // 0.2 of the caret colour over white, also in a blink's hidden phase,
    // once the caret has eased there.
    f.controller.cursorState().blinkHidden = true;
    // The picture is thrown away on purpose: the easing begins at the paint that first sees the
    // new opacity. Without this paint, advancing the clock would have nothing running to finish.
    caretPixel(f);
    f.clock.advanceMs(500);
    const QColor dim = caretPixel(f);
    // Blending c over white at 0.2 gives 255 - 0.2 * (255 - c); a caret with red 0 would show as
    // 204. The margin of 2 covers rounding in painting.
    EXPECT_NEAR(dim.red(), 255 - 0.2 * (255 - caret.red()), 2);
    EXPECT_NEAR(dim.blue(), 255 - 0.2 * (255 - caret.blue()), 2);

    // Refocusing keeps the old caret.
    QCoreApplication::sendEvent(&f.surface, &in);
    EXPECT_EQ(f.caretBlock(), 1);
    EXPECT_EQ(f.caretOffset(), 1);
    // The callback saw each of the three changes once and in order.
    EXPECT_EQ(told, (std::vector{true, false, true}));
}

// Typing, then a press on a button beside the editor or in its header: the button
// acts on that first click and keeps the focus. The editor's own input, applied as
// the focus leaves, used to pull the focus back mid-press and the click was dropped.
TEST(Focus, AButtonPressedRightAfterTypingTakesItsFirstClick)
{
    // Both placements are tried, because a button in the header is a descendant of the surface
    // while one beside the editor is a sibling, and the press reaches them by different parents.
    for (const bool inHeader : {false, true}) {
        SCOPED_TRACE(inHeader ? "in the header" : "beside the editor");
        // The window is declared before the fixture so that it is destroyed after it. The surface
        // is a member of the fixture and becomes the window's child; when its destructor runs
        // first it leaves the parent, whereas a window destroyed first would delete a child that
        // was not made with new.
        QWidget window;
        window.resize(600, 700);
        ControllerFixture f(docOf({para(QStringLiteral("正文"))}), QSize(600, 600));
        f.surface.setParent(&window);
        // The header belongs to the surface by parentage in both rounds, but it is handed to the
        // controller in just one of them. In the other, the button is parented to the window and
        // the header stays unused.
        auto *header = new QWidget(&f.surface);
        header->resize(600, 40);
        f.controller.setHeader(inHeader ? header : nullptr);
        auto *button = new QPushButton(QStringLiteral("搜索"), inHeader ? header : &window);
        button->setAccessibleName(button->text());
        // The surface is 600 high in a window of 700, so the button at y 640 lies below the
        // editor. In the header, which is 40 high, it sits at y 4.
        button->setGeometry(inHeader ? QRect(8, 4, 80, 30) : QRect(8, 640, 80, 30));
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        window.show();
        QApplication::setActiveWindow(&window);
        // Focus changes by a click take effect in an active window, so the test waits for
        // activation instead of assuming it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        f.surface.setFocus(Qt::MouseFocusReason);
        f.frame();
        QTest::keyClicks(&f.surface, QStringLiteral("abc"));
        // Reads the text from the block each time it is called, so the wait below sees input that
        // is applied later by the event loop.
        const auto typed = [&] {
            return f.controller.blockManager().blocks[0]->element()->getMarkDown().contains(QStringLiteral("abc"));
        };
        ASSERT_TRUE(QTest::qWaitFor(typed));

        // The press moves the focus from the editor to the button, and the release has to find the
        // button still pressed for clicked to be emitted. Anything that takes the focus back
        // between the two loses the click.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(clicks, 1);
        // Runs work that was queued during the click. A focus request put off until later would
        // show up here and fail the check that the button still has the focus.
        QCoreApplication::processEvents();
        f.frame();
        EXPECT_EQ(QApplication::focusWidget(), button) << "the editor left the focus where the press put it";
        if (inHeader)
            ui_kit::test::saveGallery(&window, QStringLiteral("editor_header_button_first_click"));
    }
}

TEST(Focus, ReadOnlyEditorOpensNoInputMethod)
{
    ControllerFixture f(docOf({para(QStringLiteral("只读"))}));
    f.controller.setEditable(false);
    int attached = 0;
    // Counts the attempts to open a connection to the input method and returns none, so the test
    // sees the request without needing a working input method.
    f.controller.inputManager().attach = [&]() -> InputConnection * {
        ++attached;
        return nullptr;
    };
    f.controller.onFocusChanged(true);
    // A focused read-only editor asks for no connection and gets no caret either. After it is made
    // editable, the same focus call asks exactly once.
    EXPECT_EQ(attached, 0);
    EXPECT_FALSE(f.controller.cursorState().cursorPosition());
    f.controller.setEditable(true);
    f.controller.onFocusChanged(true);
    EXPECT_EQ(attached, 1);
}

TEST(Caret, OpacityFollowsFocusAndBlink)
{
    ControllerFixture f(docOf({para(QStringLiteral("一"))}));
    struct Case
    {
        // The four rows cover each combination of focus and blink phase. The blink decides between
        // 1 and 0 with the focus; without it both phases give 0.2, so a caret that lost the focus
        // neither blinks nor disappears.
        bool focused, hidden;
        double opacity;
    };
    for (const Case c :
         {Case{true, false, 1.0}, Case{true, true, 0.0}, Case{false, false, 0.2}, Case{false, true, 0.2}}) {
        f.controller.setFocused(c.focused);
        f.controller.cursorState().blinkHidden = c.hidden;
        EXPECT_DOUBLE_EQ(f.controller.cursorOpacity(), c.opacity);
    }
}

TEST(Caret, OpacityEasesInOver500MsAndTheBoxMovesOver30Ms)
{
    // The animation is driven directly with plain millisecond values, with no surface or clock.
    // Each call gives the caret's target place and opacity and the current time, and returns what
    // to paint; a change of target counts from the time of the call that brings it.
    CaretAnimation a;
    const QRectF here(10, 20, 2, 18), there(40, 60, 2, 18);
    // The first call has no earlier state to ease from, so the result is the target itself and
    // nothing is running.
    auto f = a.frame(here, 1, 1000);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->rect, here); // the first caret appears where it is
    EXPECT_EQ(f->opacity, 1);
    EXPECT_FALSE(f->running);
    const struct
    {
        // Times and expected values of a fade from 1 to 0 that begins at 1000. The curve starts
        // slowly: at 1250, half of the 500 ms, about 0.3153 of the way is done, so 0.6847 remains;
        // at 1400 it is 0.6917 of the way. From 1500 the value stays at 0.
        qint64 at;
        double opacity;
    } fade[] = {{1000, 1}, {1250, 1 - 0.3153}, {1400, 1 - 0.6917}, {1500, 0}, {1900, 0}};
    for (const auto &k : fade) {
        f = a.frame(here, 0, k.at);
        // The running flag must be true for as long as another paint is needed and drop at the
        // very end, 1500; if it stayed on, the surface would have a reason to go on repainting an
        // unchanged caret.
        EXPECT_NEAR(f->opacity, k.opacity, 0.01) << k.at;
        EXPECT_EQ(f->running, k.at < 1500) << k.at;
    }
    // Turning back midway starts from the painted value.
    a.frame(here, 1, 2000);
    EXPECT_NEAR(a.frame(here, 0, 2250)->opacity, 0.3153, 0.01);
    EXPECT_NEAR(a.frame(here, 1, 2250)->opacity, 0.3153, 0.01);
    EXPECT_NEAR(a.frame(here, 1, 2750)->opacity, 1, 1e-9);

    // A new place starts the move, so at the moment of the change the old place is still painted.
    // The move is linear: halfway, at 3015, x is (10 + 40) / 2 = 25 and y is (20 + 60) / 2 = 40.
    f = a.frame(there, 1, 3000);
    EXPECT_EQ(f->rect, here);
    EXPECT_TRUE(f->running);
    EXPECT_EQ(a.frame(there, 1, 3015)->rect, QRectF(25, 40, 2, 18));
    EXPECT_EQ(a.frame(there, 1, 3030)->rect, there);
    // The call is repeated at the same time as the one above, which shows that asking twice for
    // one moment does not restart the move.
    EXPECT_FALSE(a.frame(there, 1, 3030)->running);
    // Gone and back: no easing from the old place.
    EXPECT_FALSE(a.frame(std::nullopt, 1, 3040));
    EXPECT_EQ(a.frame(here, 1, 3050)->rect, here);
}

TEST(Caret, TheSurfacePaintsTheBlinkEasedByTheEditorsClock)
{
    InputFixture f(docOf({para(QStringLiteral("闪烁的光标")), para(QStringLiteral("第二段"))}));
    f.caret(0, 2);
    // Painting is what feeds the animation, so a grab follows each change or clock step here.
    // paintedCaret() holds what the last paint used and is empty before the first one.
    f.surface.grab();
    ASSERT_TRUE(f.surface.paintedCaret());
    EXPECT_EQ(f.surface.paintedCaret()->opacity, 1);
    f.controller.cursorState().blinkHidden = true;
    // This grab sees the caret hidden for the first time and starts the fade. The two steps of 250
    // ms that follow then land at half and at the full 500 ms.
    f.surface.grab();
    f.clock.advanceMs(250);
    f.surface.grab();
    EXPECT_NEAR(f.surface.paintedCaret()->opacity, 1 - 0.3153, 0.01);
    f.clock.advanceMs(250);
    f.surface.grab();
    EXPECT_EQ(f.surface.paintedCaret()->opacity, 0);

    // Brings the caret back before the move is tested. Just its rectangle is compared from here
    // on, so the state of the fade no longer matters.
    f.controller.cursorState().blinkHidden = false;
    f.clock.advanceMs(500);
    f.surface.grab();
    const QRectF from = f.surface.paintedCaret()->rect;
    f.caret(1, 1);
    // The first paint after the caret changed block still shows the former place, because the move
    // starts with this paint; 30 ms later it has arrived at the rectangle the controller builds.
    f.surface.grab();
    EXPECT_EQ(f.surface.paintedCaret()->rect, from);
    f.clock.advanceMs(30);
    f.surface.grab();
    EXPECT_EQ(f.surface.paintedCaret()->rect, *f.controller.buildCursorRect());
}

// The editor is built anew while it has the keyboard (the page rebuilt under
// the person's typing), then a dialog takes the keyboard: the caret is faint
// and still in whatever surface shows the editor, and blinks again only once
// the keyboard is back in it.
TEST(Caret, BlinksOnlyInTheSurfaceThatHasTheKeyboard)
{
    InputFixture f(docOf({para(QStringLiteral("一二三"))}));
    f.caret(0, 2);
    ASSERT_TRUE(f.controller.isFocused());
    // The controller is taken off the fixture's own surface first, so that it can be handed to the
    // surfaces made below, one after another.
    f.surface.setController(nullptr);
    QWidget dialog;
    // The line edit belongs to a separate window and takes the keyboard away from the editor in a
    // real way, through focus and activation, not by a call to the controller.
    auto *field = new QLineEdit(&dialog);
    // Two ways for a surface to go while it has the focus: it is told to let go of the controller,
    // or it is destroyed with the controller still set. Neither way sends the controller an
    // ordinary loss of focus through its surface, so both must clear the state.
    enum class Rebuild { surfaceDropsItsEditor, surfaceGoes };
    for (const Rebuild rebuild : {Rebuild::surfaceDropsItsEditor, Rebuild::surfaceGoes}) {
        SCOPED_TRACE(rebuild == Rebuild::surfaceGoes ? "the surface is deleted" : "the surface drops its editor");
        // Held by a pointer so that one of the two rounds can delete it while the controller is
        // still attached.
        auto old = std::make_unique<EditSurface>();
        old->resize(600, 800);
        old->show();
        old->setController(&f.controller);
        QApplication::setActiveWindow(old.get());
        old->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(old->hasFocus());
        // Confirms the starting point: the editor had the keyboard before its surface went.
        // Otherwise the check after the rebuild would hold trivially.
        ASSERT_TRUE(f.controller.isFocused());
        if (rebuild == Rebuild::surfaceDropsItsEditor)
            old->setController(nullptr);
        else
            old.reset();
        EXPECT_FALSE(f.controller.isFocused()) << "an editor without a surface has no keyboard";

        EditSurface fresh;
        fresh.resize(600, 800);
        fresh.show();
        // The new surface takes the controller over without having the focus, and then the dialog
        // gets the keyboard. A focus state left over from the former surface would make this caret
        // blink.
        fresh.setController(&f.controller);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        field->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(field->hasFocus());
        // Both halves of the blink give the same faint opacity, so nothing moves on the screen
        // while the dialog has the keyboard.
        for (const bool hidden : {false, true}) {
            f.controller.cursorState().blinkHidden = hidden;
            fresh.grab();
            EXPECT_DOUBLE_EQ(f.controller.cursorOpacity(), 0.2) << "blink half " << hidden;
        }
        // The painted value is compared closely, without advancing the clock: a new surface paints
        // its first caret at the target opacity and does not ease to it from full strength.
        ASSERT_TRUE(fresh.paintedCaret());
        EXPECT_NEAR(fresh.paintedCaret()->opacity, 0.2, 1e-9);

        dialog.hide();
        QApplication::setActiveWindow(&fresh);
        fresh.setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(fresh.hasFocus());
        EXPECT_TRUE(f.controller.isFocused());
        // The loop above left the blink in its hidden half, so an opacity of 1 here means that
        // getting the focus starts the blink again with the visible half. Setting the hidden half
        // once more gives 0, as for any focused caret.
        EXPECT_EQ(f.controller.cursorOpacity(), 1);
        f.controller.cursorState().blinkHidden = true;
        EXPECT_EQ(f.controller.cursorOpacity(), 0);
        // The controller is let go before this local surface is destroyed at the end of the round,
        // which leaves it free for the next round's surface.
        fresh.setController(nullptr);
    }
    // Handed to a surface that already has the keyboard, the editor has it.
    QApplication::setActiveWindow(&f.surface);
    // Now the order is reversed: the surface has the focus first and receives the controller after
    // that. No focus event comes with the handover, so the surface has to pass its present state
    // on.
    f.surface.setFocus(Qt::OtherFocusReason);
    f.surface.setController(nullptr);
    f.surface.setController(&f.controller);
    EXPECT_TRUE(f.controller.isFocused());
}

TEST(Caret, ClippedToTheViewAndAbsentWhenReadOnly)
{
    ControllerFixture f(test::paragraphs(40), QSize(600, 300));
    auto &c = f.controller;
    f.caret(3, 1);
    f.frame();
    // The unclipped rectangle at the starting scroll offset is the measure for the checks below.
    const auto whole = c.buildCursorRect();
    ASSERT_TRUE(whole);
    // Scroll so the caret's line straddles the top edge.
    c.viewport().scroll().jumpTo(whole->top() + whole->height() / 2 + c.scrollOffset());
    const auto clipped = c.buildCursorRect();
    ASSERT_TRUE(clipped);
    // What remains starts at the top edge and has half the height; the margin of 1 allows for
    // rounding.
    EXPECT_DOUBLE_EQ(clipped->top(), 0);
    EXPECT_NEAR(clipped->height(), whole->height() / 2, 1);
    // Another 200 takes the line out of the view altogether. The result is then empty instead of a
    // rectangle with no height.
    c.viewport().scroll().jumpTo(c.scrollOffset() + 200);
    EXPECT_FALSE(c.buildCursorRect());
    // Scrolls back so that the caret would be visible again; the empty result after that can come
    // from the read-only state alone.
    c.viewport().scroll().jumpTo(0);
    c.setEditable(false);
    EXPECT_FALSE(c.buildCursorRect());
}

// Caret navigation ------------------------------------------------------------------

struct MoveCase
{
    // A starting place, a command and the place expected after it. A row in which both places are
    // equal says that the command must do nothing at that edge of the document.
    const char *name;
    int block, offset;
    HotKeyCommand command;
    int toBlock, toOffset;
};

TEST(CaretKeys, HorizontalMovesCrossBlocksAndStopAtTheEnds)
{
    using C = HotKeyCommand;
    // The rows refer to three paragraphs of 3, 1 and 2 characters. Moving right from (0, 3) goes
    // to (1, 0): the end of one block and the start of the next are two places, and the step
    // between them uses up one key press.
    const MoveCase cases[] = {
        {"right inside", 0, 1, C::right, 0, 2},
        {"right at block end", 0, 3, C::right, 1, 0},
        {"right at document end", 2, 2, C::right, 2, 2},
        {"left inside", 1, 1, C::left, 1, 0},
        {"left at block start", 1, 0, C::left, 0, 3},
        {"left at document start", 0, 0, C::left, 0, 0},
        {"home", 0, 2, C::home, 0, 0},
        {"end", 0, 1, C::end, 0, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InputFixture f(
            docOf({para(QStringLiteral("一二三")), para(QStringLiteral("四")), para(QStringLiteral("五六"))}));
        f.caret(c.block, c.offset);
        // Runs the command directly, without a key event, so this tests the movement alone. The
        // key table has its own test.
        HotKeyUtils::run(HotKeyAction{c.command}, {}, f.controller);
        f.frame();
        EXPECT_EQ(f.caretBlock(), c.toBlock);
        EXPECT_EQ(f.caretOffset(), c.toOffset);
    }
}

TEST(CaretKeys, SelectionCollapsesInDocumentOrderAndShiftExtends)
{
    InputFixture f(docOf({para(QStringLiteral("一二三")), para(QStringLiteral("四五"))}));
    // Made backwards: from the second block to the first.
    f.select(1, 1, 0, 1);
    f.caret(0, 1);
    EXPECT_TRUE(f.press(Qt::Key_Right));
    EXPECT_EQ(f.caretBlock(), 1);
    EXPECT_EQ(f.caretOffset(), 1);
    // The selection must be gone too, not just hidden behind a moved caret.
    EXPECT_FALSE(f.controller.hasSelect());
    f.select(1, 1, 0, 1);
    EXPECT_TRUE(f.press(Qt::Key_Left));
    EXPECT_EQ(f.caretBlock(), 0);
    EXPECT_EQ(f.caretOffset(), 1);

    // Two sources of Shift are set: the fixture's flag and the modifier on the event. From (0, 1)
    // the three steps go to (0, 2), (0, 3) and (1, 0).
    f.shift = true;
    f.press(Qt::Key_Right, Shift);
    f.press(Qt::Key_Right, Shift);
    f.press(Qt::Key_Right, Shift);
    const auto &s = f.controller.selection();
    ASSERT_TRUE(s.start() && s.end());
    EXPECT_EQ(s.start()->textPosition->offset, 1);
    EXPECT_EQ(*s.end()->blockIndex, 1);
    EXPECT_EQ(s.end()->textPosition->offset, 0);
    // The last step selects no character of the second paragraph but crosses the break, which is
    // copied as a line feed.
    EXPECT_EQ(f.controller.getSelectText(), QStringLiteral("二三\n"));
}

TEST(CaretKeys, GoalXSurvivesLinesOfDifferentLengths)
{
    const QString longLine = QStringLiteral("一二三四五六七八九十");
    InputFixture f(docOf({para(longLine), para(QStringLiteral("短")), para(longLine), para(QString())}));
    // The walk starts at column 8 of a ten-character line. The horizontal place remembered from
    // here is what the later steps go back to.
    f.controller.toPosition(f.at(0, 8), true);
    struct Step
    {
        int key, block, offset;
    };
    // In the short line the caret stops at its end, offset 1, and in the empty one at 0, yet the
    // next long line gets 8 again. If each step took the column from where the caret had landed,
    // the second step would give 1. The last Up has no line above and stays.
    const Step steps[] = {
        {Qt::Key_Down, 1, 1}, {Qt::Key_Down, 2, 8}, {Qt::Key_Down, 3, 0}, {Qt::Key_Up, 2, 8},
        {Qt::Key_Up, 1, 1},   {Qt::Key_Up, 0, 8},   {Qt::Key_Up, 0, 8},
    };
    for (const auto &s : steps) {
        f.press(s.key);
        EXPECT_EQ(f.caretBlock(), s.block);
        EXPECT_EQ(f.caretOffset(), s.offset);
    }
}

TEST(CaretKeys, EndOfAWrappedLineStaysOnThatLine)
{
    // 120 wide characters do not fit in a width of 400, so the paragraph wraps into several lines.
    InputFixture f(docOf({para(QString(120, QChar(0x5B57)))}), QSize(400, 600));
    f.caret(0, 0);
    f.press(Qt::Key_End);
    const auto &caret = f.controller.cursorState().cursorPosition();
    ASSERT_TRUE(caret);
    // The two bounds say that End stopped at the end of a visual line inside the paragraph, and
    // not at the end of the paragraph.
    EXPECT_GT(caret->textPosition->offset, 0);
    EXPECT_LT(caret->textPosition->offset, 120);
    // The offset at a wrap belongs to two places, the end of one line and the start of the next.
    // Upstream affinity picks the former; without it the caret would be drawn at the start of the
    // second line.
    EXPECT_EQ(caret->textPosition->affinity, TextAffinity::upstream);
    // Still on the first line.
    EXPECT_LT(caret->block->getCursorRect(*caret->textPosition).top(), 5);
}

TEST(CaretKeys, PageDownClampsAtTheEndAndKeepsTheWindowPosition)
{
    InputFixture f(test::paragraphs(80), QSize(600, 400));
    auto &c = f.controller;
    f.controller.toPosition(f.at(2, 1), true);
    // The caret's height in the window, which paging is expected to preserve while the document
    // moves under it.
    const double windowY = c.cursorRecord().windowY;
    // Starts at a value the offset cannot have, so the loop runs at least once. It ends when a
    // page no longer moves the view; the limit of 40 stops a test that would otherwise go on.
    double last = -1;
    for (int i = 0; i < 40 && c.scrollOffset() != last; ++i) {
        last = c.scrollOffset();
        f.press(Qt::Key_PageDown);
    }
    // The greatest possible offset. The check that it exceeds 400, the height of the surface,
    // makes sure that paging had somewhere to go.
    const double max = c.getContentHeight() - c.viewport().height();
    EXPECT_GT(max, 400);
    EXPECT_DOUBLE_EQ(c.scrollOffset(), max);
    // The caret is in the block under its old window position.
    const auto &caret = c.cursorState().cursorPosition();
    ASSERT_TRUE(caret && caret->block);
    // The remembered height turned back into a document position. The caret's block has to span it
    // even though the last page was cut short by the end of the document.
    const double y = windowY + c.scrollOffset();
    EXPECT_LE(caret->block->top, y);
    EXPECT_GE(caret->block->top + caret->block->height(), y);
    EXPECT_DOUBLE_EQ(c.cursorRecord().windowY, windowY);

    const double before = c.scrollOffset();
    f.press(Qt::Key_PageUp);
    // Away from the edges one page is the height of the view, with half a unit allowed for
    // rounding.
    EXPECT_NEAR(before - c.scrollOffset(), c.viewport().height(), 0.5) << before << " " << c.getContentHeight();
}

// Mouse --------------------------------------------------------------------------

// Ticks the drag auto-scroll by hand.
struct ManualTimer
{
    // The handle given to the code under test. It points back to its owner, and cancelling marks
    // the owner as stopped; the owner must therefore stay at its address while the handle may
    // still be cancelled.
    struct Timer final : PeriodicTimer
    {
        ManualTimer *owner;
        void cancel() override { owner->running = false; }
    };
    std::function<void()> tick;
    // What the code last asked for, together with the state of the latest timer. There is one set
    // of fields, so a second timer overwrites the first, and started tells how many were made.
    int period = 0;
    bool running = false;
    int started = 0;
    PeriodicTimerFactory factory()
    {
        // The returned function keeps a pointer to this object, so a copy of the struct would not
        // receive the ticks. It records the request and starts nothing by itself; time passes
        // through ticks() alone.
        return [this](int ms, std::function<void()> t) -> std::unique_ptr<PeriodicTimer> {
            period = ms;
            tick = std::move(t);
            running = true;
            ++started;
            auto timer = std::make_unique<Timer>();
            timer->owner = this;
            return timer;
        };
    }
    void ticks(int n)
    {
        // The running flag is tested before each tick, because a tick may cancel its own timer, as
        // the long press does. Asking for ticks when nothing runs does nothing.
        for (int i = 0; i < n && running; ++i)
            tick();
    }
};

struct MouseFixture : InputFixture
{
    // The factory is set in the constructor body, when the timer member already exists. Setting it
    // through the base's constructor arguments would hand out a pointer to a member not yet built.
    explicit MouseFixture(const QString &json, QSize size = QSize(600, 800)) : InputFixture(json, size)
    {
        controller.setMouseScrollTimerFactory(timer.factory());
    }
    // The middle of the character after `offset`, in surface coordinates.
    QPoint pointAt(int block, qint64 offset)
    {
        // Goes from block coordinates to surface coordinates: add the block's top, subtract the
        // scroll offset, add the padding. The extra 4 to the right moves from the caret line into
        // the character behind it while staying nearer to its left edge, so a click there gives
        // `offset` and not offset + 1.
        const auto &b = *controller.blockManager().blocks[size_t(block)];
        const QRectF r = b.getCursorRect(TextPosition{offset});
        const QMarginsF p = controller.padding();
        return QPointF(r.center().x() + p.left() + 4, r.center().y() + b.top - controller.scrollOffset() + p.top())
            .toPoint();
    }
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // Sends the fixture's current modifiers with the event, then runs a frame so that the
        // effect can be read at once. The button that changed and the buttons still held are
        // separate arguments, and the editor tells a drag from a hover by the latter.
        QMouseEvent event(type, at, surface.mapToGlobal(at), button, buttons, modifiers);
        QCoreApplication::sendEvent(&surface, &event);
        frame();
    }
    // Declaring press here hides the inherited one that takes a key, so a mouse test that wants a
    // key has to name the base class or use send(). The press lists the button among those held;
    // the release below does not.
    void press(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::MouseButtonPress, at, button, button);
    }
    // A move with the left button held, which is a drag. Hover moves call mouse() directly with no
    // button.
    void moveTo(QPoint at) { mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    // Uses QTest for a press and a release and holds the button for 50 ms of fixture time by
    // default, short enough to count as a click.
    void click(QPoint at, qint64 holdMs = 50)
    {
        QTest::mousePress(&surface, Qt::LeftButton, modifiers, at);
        frame();
        clock.advanceMs(holdMs);
        QTest::mouseRelease(&surface, Qt::LeftButton, modifiers, at);
        frame();
    }
    // Applied to each mouse event sent until a test changes it, so a test that sets Shift has to
    // clear it again.
    Qt::KeyboardModifiers modifiers;
    ManualTimer timer;
};

struct ClickCase
{
    const char *name;
    // Each click: offset into "hello world again", how long it is held, the
    // pause before it, and how far the release moves from the press.
    struct Click
    {
        // The slide moves the release alone; the press stays on the character. Rows that leave it
        // out release where they pressed.
        qint64 offset, holdMs, pauseMs;
        int slide = 0;
    };
    std::vector<Click> clicks;
    // The expected state after the last click of the series: the running count, the selected text
    // and the caret. A count of 0 means that the last press was not taken as a click at all.
    double clickCount;
    QString selected;
    qint64 caret;
};

TEST(Mouse, ClicksCountAndSelectWords)
{
    // In the text, world covers offsets 6 to 11, so a double click at 7 selects it and leaves the
    // caret at 11. A third click drops the selection and puts the caret back to 7. A pause of 400
    // ms begins a new series where 100 ms continues one; holding for 350 ms or sliding by 12 sets
    // the count to 0, yet the press has placed the caret.
    const ClickCase cases[] = {
        {"one click places the caret", {{7, 50, 0}}, 1, QString(), 7},
        {"double click selects the word", {{7, 50, 0}, {7, 50, 100}}, 2, QStringLiteral("world"), 11},
        {"third click only places the caret", {{7, 50, 0}, {7, 50, 100}, {7, 50, 100}}, 3, QString(), 7},
        {"slow second click starts again", {{7, 50, 0}, {7, 50, 400}}, 1, QString(), 7},
        {"held click counts nothing", {{7, 350, 0}}, 0, QString(), 7},
        {"moved click ends the series", {{7, 50, 0}, {7, 50, 100, 12}}, 0, QString(), 7},
        {"double click elsewhere is two single clicks", {{1, 50, 0}, {13, 50, 100}}, 1, QString(), 13},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MouseFixture f(docOf({para(QStringLiteral("hello world again"))}));
        for (const auto &k : c.clicks) {
            f.clock.advanceMs(k.pauseMs);
            // The point is computed anew for each click from the present layout, after the pause
            // has passed on the clock.
            const QPoint at = f.pointAt(0, k.offset);
            f.press(at);
            f.clock.advanceMs(k.holdMs);
            f.release(at + QPoint(k.slide, 0));
        }
        EXPECT_EQ(f.controller.mouseKeyboardState().clickCount, c.clickCount);
        EXPECT_EQ(f.controller.getSelectText(), c.selected);
        EXPECT_EQ(f.caretOffset(), c.caret);
        // Whatever became of the click, the release must clear the pressed state; if it stuck, the
        // next hover would be taken for a drag.
        EXPECT_FALSE(f.controller.mouseKeyboardState().isMouseDown);
    }
}

TEST(Mouse, QTestClickPlacesTheCaretAndShiftClickExtends)
{
    MouseFixture f(docOf({para(QStringLiteral("第一段文字")), para(QStringLiteral("第二段文字"))}));
    // The plain click sets the place from which the Shift click extends.
    f.click(f.pointAt(0, 1));
    EXPECT_EQ(f.caretBlock(), 0);
    EXPECT_EQ(f.caretOffset(), 1);
    // A long pause keeps the next click from being counted with the first one as a double click.
    f.clock.advanceMs(1000);
    f.modifiers = Shift;
    f.shift = true;
    f.click(f.pointAt(1, 2));
    // From offset 1 of the first paragraph to offset 2 of the second: the remaining four
    // characters, the paragraph break, then two characters.
    EXPECT_EQ(f.controller.getSelectText(), QStringLiteral("一段文字\n第二"));
    // Right and middle presses neither move the caret nor start a drag.
    f.shift = false;
    f.modifiers = {};
    const auto before = f.caretOffset();
    // The caret was left in the second block by the Shift click, and these presses are in the
    // first, so a press that did move it would change the block as well as the offset.
    for (const auto button : {Qt::RightButton, Qt::MiddleButton}) {
        f.press(f.pointAt(0, 4), button);
        f.release(f.pointAt(0, 4), button);
    }
    EXPECT_EQ(f.caretOffset(), before);
    EXPECT_EQ(f.caretBlock(), 1);
}

TEST(Mouse, DragSelectsFromThePressAfterTwoUnits)
{
    MouseFixture f(
        docOf({para(QStringLiteral("第一段文字")), para(QStringLiteral("第二段文字")), para(QStringLiteral("三"))}));
    const QPoint from = f.pointAt(0, 1);
    f.press(from);
    // Two units of movement are still a click that trembled; the third starts the drag.
    f.moveTo(from + QPoint(2, 0));
    EXPECT_FALSE(f.controller.mouseKeyboardState().isDragging);
    f.moveTo(from + QPoint(3, 0));
    EXPECT_TRUE(f.controller.mouseKeyboardState().isDragging);
    // The drag has started but the pointer is still over the same character, so the selection is
    // empty.
    EXPECT_EQ(f.controller.getSelectText(), QString());
    // The selection reaches back to where the button went down, not to where the drag was
    // recognised.
    f.moveTo(f.pointAt(1, 2));
    EXPECT_EQ(f.controller.getSelectText(), QStringLiteral("一段文字\n第二"));
    f.clock.advanceMs(500);
    f.release(f.pointAt(1, 2));
    EXPECT_EQ(f.controller.getSelectText(), QStringLiteral("一段文字\n第二"));
    EXPECT_FALSE(f.controller.mouseKeyboardState().isDragging);
    // The release after a drag counts as no click, so a click right after it cannot become a
    // double click.
    EXPECT_EQ(f.controller.mouseKeyboardState().clickCount, 0);
}

TEST(Mouse, DraggingBelowTheViewScrollsEveryTickUntilRelease)
{
    MouseFixture f(test::paragraphs(80), QSize(600, 400));
    auto &c = f.controller;
    const QPoint from = f.pointAt(1, 1);
    f.press(from);
    // A small move first, past the drag threshold and still inside the view, so that the drag is
    // under way before the pointer leaves.
    f.moveTo(from + QPoint(0, 5));
    // 50 below the view: 5 per tick.
    const QPoint below(from.x(), int(c.padding().top() + c.viewport().height() + 50));
    f.moveTo(below);
    EXPECT_TRUE(f.timer.running);
    EXPECT_EQ(f.timer.period, 10);
    // The speed is a tenth of the distance outside the view: 50 gives 5 and 100 gives 10.
    EXPECT_DOUBLE_EQ(c.mouseKeyboardState().scrollSpeedY, 5);
    const int endBefore = *c.selection().end()->blockIndex;
    // No mouse event arrives during the ticks. Twenty of them scroll by 20 * 5 = 100, and the
    // selection's end has to follow the text that passes under the resting pointer.
    f.timer.ticks(20);
    EXPECT_DOUBLE_EQ(c.scrollOffset(), 100);
    EXPECT_GT(*c.selection().end()->blockIndex, endBefore);
    // Moving again keeps the one timer.
    f.moveTo(below + QPoint(0, 50));
    // The speed changes but the timer is kept. Starting one for each move would scroll several
    // times per period.
    EXPECT_EQ(f.timer.started, 1);
    EXPECT_DOUBLE_EQ(c.mouseKeyboardState().scrollSpeedY, 10);
    f.release(below);
    EXPECT_FALSE(f.timer.running);
    EXPECT_DOUBLE_EQ(c.scrollOffset(), 100);
    // Back inside, nothing scrolls.
    f.press(from);
    f.moveTo(from + QPoint(0, 5));
    f.moveTo(from + QPoint(0, 40));
    EXPECT_DOUBLE_EQ(c.mouseKeyboardState().scrollSpeedY, 0);
    f.timer.ticks(5);
    EXPECT_DOUBLE_EQ(c.scrollOffset(), 100);
}

TEST(Mouse, ClickBelowAFinalLineAddsATextBlock)
{
    // The two documents differ in the last block. Below a rule there would be no place to type, so
    // the click makes a paragraph and 2 blocks become 3. Below a paragraph the click finds text to
    // put the caret in, and the count stays 2.
    for (const bool lastIsText : {false, true}) {
        SCOPED_TRACE(lastIsText);
        MouseFixture f(lastIsText ? docOf({para(QStringLiteral("一")), para(QStringLiteral("二"))})
                                  : docOf({para(QStringLiteral("一")), QStringLiteral(R"({"type":"line"})")}));
        // The point lies in the surface, which is 800 high, but far below the two short blocks.
        f.click(QPoint(100, 700));
        EXPECT_EQ(f.controller.blockManager().blocks.size(), lastIsText ? 2u : 3u);
    }
}

TEST(Mouse, HoverOnlyOverGlyphsAndNotAfterLeaving)
{
    MouseFixture f(docOf({para(QStringLiteral("短行"))}));
    auto &c = f.controller;
    const QPoint glyph = f.pointAt(0, 0);
    // No button is held, so this is a hover and not a drag. It sets the position in two places,
    // the shared cursor state and the block under the pointer, and both must be cleared together
    // later.
    f.mouse(QEvent::MouseMove, glyph, Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(c.cursorState().hoverCursorPosition);
    EXPECT_LE(c.cursorState().hoverCursorPosition->textPosition->offset, 1);
    EXPECT_TRUE(c.blockManager().blocks[0]->hoverPosition);
    // The same height but far to the right of the short line: being level with a line is not
    // enough, the pointer has to be over its characters.
    f.mouse(QEvent::MouseMove, QPoint(400, glyph.y()), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(c.cursorState().hoverCursorPosition);
    EXPECT_FALSE(c.blockManager().blocks[0]->hoverPosition);
    // Hovers again so that the leave event has something to clear. No move follows a leave, so the
    // surface must clear the state by itself.
    f.mouse(QEvent::MouseMove, glyph, Qt::NoButton, Qt::NoButton);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&f.surface, &leave);
    EXPECT_FALSE(c.mouseKeyboardState().isHovering);
    EXPECT_FALSE(c.blockManager().blocks[0]->hoverPosition);
}

TEST(SelectHandles, PressPutsTheSelectionInOrderAndAHandleNeverCrossesTheOther)
{
    MouseFixture f(docOf({para(QStringLiteral("第一段文字")), para(QStringLiteral("第二段文字"))}));
    auto &c = f.controller;
    // A point one unit right of the caret place before `offset`, in view coordinates without
    // padding, which is what the handle calls below take. pointAt() adds the padding because it
    // serves events sent to the surface.
    const auto column = [&](int block, qint64 offset) {
        const auto &b = *c.blockManager().blocks[size_t(block)];
        const QRectF r = b.getCursorRect(TextPosition{offset});
        return QPointF(r.left() + 1, r.center().y() + b.top - c.scrollOffset());
    };
    // Made backwards.
    f.select(1, 3, 0, 1);
    const QPointF down(12, 12);
    // The first argument says which handle is held, here the start. Taking hold turns the backward
    // selection around, so the start is (0, 1) and the end (1, 3); otherwise the held handle would
    // move the wrong end.
    c.onSelectHandleDown(true, down);
    EXPECT_TRUE(c.isSelectHandleDragging());
    ASSERT_TRUE(c.selection().start());
    EXPECT_EQ(*c.selection().start()->blockIndex, 0);
    EXPECT_EQ(c.selection().start()->textPosition->offset, 1);
    ASSERT_TRUE(c.selection().handleAnchor);
    // Copied before any move, since the selection may change it while the drag goes on.
    const QPointF anchor = *c.selection().handleAnchor;
    // The handle moves by the pointer's distance from where it was pressed. Adding target - anchor
    // to the press point therefore brings the anchor to the target, wherever in the handle the
    // grip was.
    const auto dragTo = [&](QPointF target) { c.onSelectHandleMove(true, down + (target - anchor)); };

    struct Step
    {
        // Where the handle is dragged, and where the selection's start must be after it.
        int block;
        qint64 offset;
        int startBlock;
        qint64 startOffset;
    };
    // Past the end handle the start stays where it was.
    const Step steps[] = {{0, 3, 0, 3}, {1, 2, 1, 2}, {1, 4, 1, 2}, {1, 3, 1, 3}, {0, 0, 0, 0}};
    for (const auto &s : steps) {
        dragTo(column(s.block, s.offset) + QPointF(0, 10));
        EXPECT_EQ(*c.selection().start()->blockIndex, s.startBlock);
        EXPECT_EQ(c.selection().start()->textPosition->offset, s.startOffset);
    }
    // The other end has not moved through all the steps, including the one that tried to pass it.
    EXPECT_EQ(c.selection().end()->textPosition->offset, 3);
    c.onSelectHandleUp();
    EXPECT_FALSE(c.isSelectHandleDragging());
    EXPECT_FALSE(f.timer.running);
    // Handles are for touch screens only.
    EXPECT_TRUE(c.buildDragSelectHandles().empty());
    const auto handle = c.buildCursorSelectHandle(c.selection().end(), false);
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->box.size(), QSizeF(24, 24));
}

TEST(Mouse, ClickWhileComposingRestartsTheInputMethodAtTheNewCaret)
{
    struct Connection final : InputConnection
    {
        // Counts how often the input method is shown and closed; the geometry calls are accepted
        // and dropped. isCurrent() says yes throughout, so the controller has no reason to replace
        // the connection on that account.
        int shown = 0, closed = 0;
        void setCaretRect(const QRectF &) override {}
        void setComposingRect(const QRectF &) override {}
        void setEditableSizeAndTransform(const QSizeF &, const std::optional<QTransform> &) override {}
        bool isCurrent() const override { return true; }
        void show() override { ++shown; }
        void close() override { ++closed; }
    } connection;
    // Declared after the connection, so the fixture is destroyed first and does not outlive the
    // object it was given a pointer to.
    MouseFixture f(docOf({para(QStringLiteral("前文")), para(QStringLiteral("后文"))}));
    f.controller.inputManager().attach = [&]() -> InputConnection * { return &connection; };
    f.controller.inputManager().openInputMethod();
    f.caret(0, 2);
    f.preedit(QStringLiteral("pin"));
    ASSERT_TRUE(f.controller.inputManager().hasComposing());
    // The count so far is kept and compared with, because opening the input method and placing the
    // caret have already shown it.
    const int shown = connection.shown;
    // The click is in the other paragraph, away from the composition. It ends the composition,
    // closes the connection once and shows it once more, so the input method does not go on with
    // letters that belong to the former place.
    f.click(f.pointAt(1, 0));
    EXPECT_FALSE(f.controller.inputManager().hasComposing());
    EXPECT_EQ(connection.closed, 1);
    EXPECT_EQ(connection.shown, shown + 1);
    EXPECT_EQ(f.caretBlock(), 1);
}

// Touch ------------------------------------------------------------------------------

// The touch paths on this desktop build, for one test.
struct TouchScreen
{
    // The setting is shared by all controllers, not held by one, so it has to be undone. The
    // destructor goes back to no override, also when an assertion leaves the test early, and the
    // next test sees the platform's own answer.
    TouchScreen() { ZoltEditController::setMobileForTesting(true); }
    ~TouchScreen() { ZoltEditController::setMobileForTesting(std::nullopt); }
};

struct TouchFixture : MouseFixture
{
    // The bases are complete before the touch member is built, so the surface was shown and
    // focused in desktop mode, and touch mode holds from the constructor body on. A test that
    // needs the controller itself built in touch mode has to create a TouchScreen before the
    // fixture.
    explicit TouchFixture(const QString &json, QSize size = QSize(600, 800)) : MouseFixture(json, size)
    {
        surface.longPressTimerFactory = longPress.factory();
        controller.setHapticSelectionClick([this] { ++haptics; });
    }
    TouchScreen touch;
    // Separate from the drag-scroll timer of the base, so a test can fire the long press without
    // scrolling and can tell which of the two is running.
    ManualTimer longPress;
    int haptics = 0;
};

TEST(Touch, APressPlacesNoCaretUntilTheTapAndADragSelectsNothing)
{
    TouchFixture f(docOf({para(QStringLiteral("hello world again"))}));
    f.caret(0, 0);
    const QPoint at = f.pointAt(0, 6);
    // On a touch screen a press may be the start of a scroll, so the caret stays at 0 until the
    // finger is lifted.
    f.press(at);
    EXPECT_EQ(f.caretOffset(), 0);
    f.clock.advanceMs(50);
    f.release(at);
    EXPECT_EQ(f.caretOffset(), 6);

    f.clock.advanceMs(1000);
    f.press(f.pointAt(0, 1));
    // The second touch moves well past the threshold. It counts as a drag, but neither the caret
    // nor the selection changes, no auto-scroll starts, and the release is not taken as a tap.
    f.moveTo(f.pointAt(0, 3));
    f.moveTo(f.pointAt(0, 12));
    EXPECT_TRUE(f.controller.mouseKeyboardState().isDragging);
    EXPECT_FALSE(f.timer.running);
    EXPECT_EQ(f.caretOffset(), 6);
    EXPECT_FALSE(f.controller.hasSelect());
    f.clock.advanceMs(50);
    f.release(f.pointAt(0, 12));
    EXPECT_EQ(f.caretOffset(), 6);
}

TEST(Touch, TheKeyboardOpensWithTheTapAndStaysWhenTheFocusGoes)
{
    struct Connection final : InputConnection
    {
        int shown = 0, closed = 0;
        void setCaretRect(const QRectF &) override {}
        void setComposingRect(const QRectF &) override {}
        void setEditableSizeAndTransform(const QSizeF &, const std::optional<QTransform> &) override {}
        bool isCurrent() const override { return true; }
        void show() override { ++shown; }
        void close() override { ++closed; }
    } connection;
    TouchFixture f(docOf({para(QStringLiteral("点一下"))}));
    f.controller.inputManager().attach = [&]() -> InputConnection * { return &connection; };
    // Loses and regains the focus by hand after the connection has been installed, so the check
    // sees what focus alone does in touch mode: the caret blinks, and no keyboard is shown until
    // the tap.
    QFocusEvent out(QEvent::FocusOut), in(QEvent::FocusIn);
    QCoreApplication::sendEvent(&f.surface, &out);
    QCoreApplication::sendEvent(&f.surface, &in);
    EXPECT_EQ(connection.shown, 0);
    EXPECT_TRUE(f.controller.cursorState().cursorTimer()); // the caret still blinks
    f.click(f.pointAt(0, 1));
    EXPECT_EQ(connection.shown, 1);
    // Losing the focus stops the blinking but does not close the connection. This differs from a
    // click during a composition, which does close it.
    QCoreApplication::sendEvent(&f.surface, &out);
    EXPECT_EQ(connection.closed, 0);
    EXPECT_FALSE(f.controller.cursorState().cursorTimer());
}

TEST(Touch, ATapOnALinkHoversItAndATapElsewhereEndsTheHover)
{
    TouchFixture f(docOf({QStringLiteral(R"({"type":"text","level":0,"children":[)"
                                         R"({"type":"text","level":0,"text":"看这个"},)"
                                         R"({"type":"text","level":0,"text":"链接","url":"https://example.com"}]})"),
                          para(QStringLiteral("别处"))}));
    auto &c = f.controller;
    // The plain text before the link has 3 characters, so offset 3 is the link's first one. With
    // no pointer to hover, the tap itself sets the hover position.
    f.click(f.pointAt(0, 3));
    ASSERT_TRUE(c.cursorState().hoverCursorPosition);
    EXPECT_EQ(c.cursorState().hoverCursorPosition->textPosition->offset, 3);
    EXPECT_TRUE(c.blockManager().blocks[0]->hoverPosition);
    // Enough time passes for the next tap to be a single one and not the second of a double tap.
    f.clock.advanceMs(1000);
    f.click(f.pointAt(1, 0));
    EXPECT_FALSE(c.cursorState().hoverCursorPosition);
    EXPECT_FALSE(c.blockManager().blocks[0]->hoverPosition);
    EXPECT_EQ(f.caretBlock(), 1);
    // Without hover events a finger's moves give the hover position.
    f.clock.advanceMs(1000);
    f.press(f.pointAt(0, 1));
    // One unit of movement is too little for a drag, yet it sets the hover position to the block
    // under the finger.
    f.moveTo(f.pointAt(0, 1) + QPoint(1, 0));
    ASSERT_TRUE(c.cursorState().hoverCursorPosition);
    EXPECT_EQ(c.cursorState().hoverCursorPosition->block, c.blockManager().blocks[0]);
    f.release(f.pointAt(0, 1) + QPoint(1, 0));
}

TEST(LongPress, AStillPressSelectsTheWordUnderIt)
{
    const struct
    {
        // Each row runs the same press in one input mode and then either waits, moves or lets go.
        // The distances show that the tolerance depends on the mode: 5 is too far for a mouse,
        // while a finger may wobble by 10 but not by 30.
        const char *name;
        bool mobile;
        int wobble;
        bool releaseFirst;
        QString selected;
    } cases[] = {
        {"still mouse", false, 0, false, QStringLiteral("world")},
        {"mouse moved 5", false, 5, false, QString()},
        {"released early", false, 0, true, QString()},
        {"finger wobbling 10", true, 10, false, QStringLiteral("world")},
        {"finger moved 30", true, 30, false, QString()},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        // Optional, so that just the touch rows switch the mode, and placed before the fixture, so
        // that the controller is built in that mode. It goes back at the end of each round.
        std::optional<TouchScreen> touch;
        if (k.mobile)
            touch.emplace();
        MouseFixture f(docOf({para(QStringLiteral("hello world again"))}));
        ManualTimer longPress;
        int haptics = 0;
        f.surface.longPressTimerFactory = longPress.factory();
        f.controller.setHapticSelectionClick([&] { ++haptics; });
        const QPoint at = f.pointAt(0, 7);
        f.press(at);
        // The press starts the timer with 500 ms in both modes. What differs is whether the
        // movement or the release cancels it before it fires.
        EXPECT_EQ(longPress.period, 500);
        if (k.wobble)
            f.moveTo(at + QPoint(k.wobble, 0));
        if (k.releaseFirst)
            f.release(at);
        // Fires the timer once if it is still running. In the rows where it was cancelled this
        // does nothing, and the selection must be empty.
        longPress.ticks(1);
        f.frame();
        EXPECT_EQ(f.controller.getSelectText(), k.selected);
        // One haptic signal goes with a selected word and none with a press that was given up.
        EXPECT_EQ(haptics, k.selected.isEmpty() ? 0 : 1);
        // After firing, or after being cancelled, the timer is stopped, so a finger that stays
        // down does not select again and again.
        EXPECT_FALSE(longPress.running);
    }
}

TEST(SelectHandles, TouchHandlesAreDrawnAndDragTheEndThroughTheSurface)
{
    TouchFixture f(docOf({para(QStringLiteral("拖动把手改变选区的终点")), para(QStringLiteral("第二段"))}),
                   QSize(420, 200));
    auto &c = f.controller;
    f.caret(0, 4);
    // The selection runs from 2 to 4, and the caret was put at its end, so the painted caret and
    // the end handle belong to the same place.
    f.select(0, 2, 0, 4);
    f.frame();
    const auto handles = c.buildDragSelectHandles();
    ASSERT_EQ(handles.size(), 2u);
    EXPECT_TRUE(handles[0].isStart);
    EXPECT_FALSE(handles[1].isStart);
    // Each hangs from its caret, the start's square corner top right.
    const auto &b = *c.blockManager().blocks[0];
    // The block's rectangle has no padding in it, whereas the handle boxes are in surface
    // coordinates. The block is the first one and nothing is scrolled, so adding the padding is
    // enough.
    const QRectF endCaret = b.getCursorRect(TextPosition{4}).translated(c.padding().left(), c.padding().top());
    // The end handle's top left corner is at the bottom of the caret, one unit to the right of its
    // left side. The start handle mirrors it: its right side is at the same distance from its own
    // caret, so the two boxes lie outside the selection.
    EXPECT_EQ(handles[1].box, QRectF(endCaret.bottomLeft() + QPointF(1, 0), QSizeF(24, 24)));
    EXPECT_EQ(handles[0].box.right(), b.getCursorRect(TextPosition{2}).left() + c.padding().left() + 1);

    // The caret eases to the selection's end first.
    f.surface.grab();
    // The opacity takes longer than the move, 500 ms against 30, so waiting for it finishes both
    // and the pictures show the caret at rest.
    f.clock.advanceMs(CaretAnimation::opacityMs);
    for (const bool dark : {false, true}) {
        c.setTheme(dark ? EditTheme::dark() : EditTheme::light());
        const QImage image = f.surface.grab().toImage();
        ASSERT_TRUE(image.save(
            ui_kit::test::galleryPath(QStringLiteral("editor_touch_handles_%1").arg(dark ? "dark" : "light"))));
        // The centre gives the fill colour, which must be strong in red and weak in blue in both
        // themes.
        const QColor fill = image.pixelColor(handles[1].box.center().toPoint());
        EXPECT_GT(fill.red(), 200);
        EXPECT_LT(fill.blue(), 120);
        // The square corner is filled, the round one opposite is not.
        EXPECT_EQ(image.pixelColor(handles[1].box.topLeft().toPoint() + QPoint(1, 1)).rgb(), fill.rgb());
        EXPECT_NE(image.pixelColor(handles[1].box.topRight().toPoint() + QPoint(-2, 1)).rgb(), fill.rgb());
    }

    // Dragging the end handle by the width of three characters moves the end
    // there; the text under the handle sees nothing.
    const QPoint grip = handles[1].box.center().toPoint();
    // The distance from offset 4 to offset 7 measured in the layout, so the test does not depend
    // on the width of the font.
    const int step = int(b.getCursorRect(TextPosition{7}).left() - b.getCursorRect(TextPosition{4}).left());
    // The press falls on the handle and must stop there. No press is recorded for the text and no
    // long press starts, which otherwise would select a word in the middle of the drag.
    f.press(grip);
    EXPECT_TRUE(c.isSelectHandleDragging());
    EXPECT_TRUE(c.selection().isHandleDragging);
    EXPECT_TRUE(f.controller.mouseKeyboardState().downEvents.empty());
    EXPECT_FALSE(f.longPress.running);
    f.moveTo(grip + QPoint(step, 0));
    // A single move over three characters gives one haptic signal: the signal goes with a change
    // of the end, not with the number of characters passed.
    EXPECT_EQ(c.selection().end()->textPosition->offset, 7);
    EXPECT_EQ(f.haptics, 1);
    f.moveTo(grip + QPoint(step, 1));
    EXPECT_EQ(f.haptics, 1); // the same end: no second click
    f.release(grip + QPoint(step, 0));
    EXPECT_FALSE(c.isSelectHandleDragging());
    EXPECT_FALSE(f.timer.running);
    // Offsets 2 to 7, so five characters; the start has stayed where it was.
    EXPECT_EQ(c.getSelectText(), QStringLiteral("把手改变选"));
}

TEST(SelectHandles, AHandleBelowTheViewScrollsAtHalfSpeedAndOnlyItsMovesMoveTheEnd)
{
    TouchFixture f(test::paragraphs(60), QSize(600, 300));
    auto &c = f.controller;
    // The selection is short and near the top, so both handles are inside the view and the lower
    // one can be gripped.
    f.select(0, 1, 1, 2);
    f.frame();
    const auto handles = c.buildDragSelectHandles();
    ASSERT_EQ(handles.size(), 2u);
    const QPoint grip = handles[1].box.center().toPoint();
    f.press(grip);
    // 40 below the view, measured at the pointer inside the handle.
    const QPoint below(grip.x(), int(c.padding().top() + c.viewport().height() + 40));
    f.moveTo(below);
    EXPECT_TRUE(f.timer.running);
    // Forty units below the view give 2 per tick. The same distance in a text drag would give 4, a
    // tenth of the distance, so a handle scrolls at half of that.
    EXPECT_DOUBLE_EQ(c.mouseKeyboardState().scrollSpeedY, 2);
    const auto end = *c.selection().end();
    // Ten ticks scroll by 10 * 2 = 20, and the end stays as it was. In a text drag the ticks
    // extend the selection; with a handle the end waits for the next move.
    f.timer.ticks(10);
    EXPECT_DOUBLE_EQ(c.scrollOffset(), 20);
    EXPECT_TRUE(*c.selection().end() == end);
    f.release(below);
    EXPECT_FALSE(f.timer.running);
    EXPECT_FALSE(c.isSelectHandleDragging());

    // Losing the focus cancels a drag whose release never comes.
    f.press(c.buildDragSelectHandles()[1].box.center().toPoint());
    f.moveTo(below);
    ASSERT_TRUE(f.timer.running);
    QFocusEvent out(QEvent::FocusOut);
    // With the focus gone no release may follow, so the drag state of the controller, that of the
    // selection and the scroll timer must all be cleared by this one event.
    QCoreApplication::sendEvent(&f.surface, &out);
    EXPECT_FALSE(c.isSelectHandleDragging());
    EXPECT_FALSE(c.selection().isHandleDragging);
    EXPECT_FALSE(f.timer.running);
}

// Look ------------------------------------------------------------------------------

TEST(EditSurface, SelectionAcrossThreeBlocksWithTheCaret)
{
    InputFixture f(
        docOf({para(QStringLiteral("第一段：编辑器的输入。")), para(QStringLiteral("第二段：选中跨越三个段落。")),
               para(QStringLiteral("第三段：光标在这里。")), para(QStringLiteral("第四段不选。"))}),
        QSize(600, 260));
    // The same selection is made before and after the caret is placed, so whatever placing the
    // caret does to a selection, the picture has both: the selected range and a caret at its end.
    f.select(0, 4, 2, 5);
    f.caret(2, 5);
    f.select(0, 4, 2, 5);
    f.frame();
    for (const bool dark : {false, true}) {
        f.controller.setTheme(dark ? EditTheme::dark() : EditTheme::light());
        // Set again for each theme, so that the caret is in its visible half when the picture is
        // taken and its pixel has the full colour.
        f.controller.cursorState().blinkHidden = false;
        const QImage image = f.surface.grab().toImage();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(
            ui_kit::test::galleryPath(QStringLiteral("editor_input_selection_%1").arg(dark ? "dark" : "light"))));
        // The caret's centre must have the theme's caret colour even though the selection is
        // painted behind it.
        const QRectF caret = *f.surface.caretRectInView();
        EXPECT_EQ(image.pixelColor(caret.center().toPoint()).rgb(), f.controller.editTheme().caretColor.rgb());
    }
}

QString blocksJson(const QJsonArray &blocks)
{
    // The result has the form the fixtures take: a document is an array of blocks, here written
    // without spaces or line breaks.
    return QString::fromUtf8(QJsonDocument(blocks).toJson(QJsonDocument::Compact));
}

// The smallest text block the documents here need. A level above 0 is used for the short title
// block in front of the long ones.
QJsonObject textBlock(const QString &text, int level = 0)
{
    return {{"type", "text"}, {"level", level}, {"text", text}};
}

// Pixels of the surface's picture in a band that differ from its page.
int inkIn(const QImage &image, const QRectF &band)
{
    // The page colour is read near the lower right corner, so that corner must be free of text;
    // otherwise each page pixel would count as ink.
    const QColor page = image.pixelColor(image.width() - 2, image.height() - 2);
    int inked = 0;
    // The band is rounded outward to whole pixels and cut to the picture, so pixelColor() is not
    // asked for a place outside it. A band that misses the picture gives an empty box and the
    // count 0. QRect's right and bottom are the last pixels inside, which is why the loops include
    // them.
    const QRect box = band.toAlignedRect() & image.rect();
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            inked += image.pixelColor(x, y) != page;
    return inked;
}

// A pasted log of 20,000 lines in one paragraph: it opens, Control+End
// brings its end into view and keys typed at full speed land there, with
// only the lines around what is shown laid out; screen readers read it.
TEST(LongBlock, OpensJumpsToItsEndAndTakesKeysLayingOutWhatIsShown)
{
    // The numbers vary from line to line so that the lines differ in text and width, and the
    // layout cannot rely on one measured line standing for all.
    QStringList lines;
    for (int i = 0; i < 20'000; ++i)
        lines << QStringLiteral("2024-05-01 12:%1 INFO worker[%2] request %3 handled in %4 ms")
                     .arg(i % 60)
                     .arg(i % 16)
                     .arg(i)
                     .arg(i * 7 % 977);
    const QString log = lines.join(u'\n');
    InputFixture f(blocksJson({textBlock(QStringLiteral("日志"), 2), textBlock(log)}));
    // Paints at once instead of waiting for the event loop, so that the lines around the view are
    // laid out before they are counted.
    f.surface.repaint();
    const auto *text = f.controller.blockManager().blocks[1]->asText();
    ASSERT_TRUE(text && text->textPainter());
    // A reference to the block's layout is kept for the whole test. It stays useful because typing
    // in the block is expected to update this layout and not to replace it.
    const RichTextLayout &layout = *text->textPainter();
    ASSERT_EQ(layout.paragraphs(), 20'000);
    // Three views of 800 px around what is shown, some 33 lines each.
    constexpr int aroundTheView = 200;
    EXPECT_LT(layout.laidOutParagraphs(), aroundTheView);

    EXPECT_TRUE(f.press(Qt::Key_End, Ctrl));
    EXPECT_EQ(f.caretBlock(), 1);
    EXPECT_EQ(f.caretOffset(), log.size());
    f.surface.repaint();
    auto shown = f.surface.caretRectInView();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(QRectF(f.surface.rect()).contains(*shown));
    // Lines laid out at the start stay counted, and those around the end come on top, so the limit
    // is two areas. A jump that laid out what lies between would come near 20,000.
    EXPECT_LT(layout.laidOutParagraphs(), 2 * aroundTheView);

    QTest::keyClicks(&f.surface, QStringLiteral("typed fast"));
    f.frame();
    // Reads the text back from the shared document and not from the view, so the keys are shown to
    // be stored behind the last line.
    EXPECT_EQ(yDocToPryxElements(*f.doc)[1]->getText(), log + QStringLiteral("typed fast"));
    // typed fast has 10 characters, so the caret stands 10 behind the end of the log.
    EXPECT_EQ(f.caretOffset(), log.size() + 10);
    f.surface.repaint();
    shown = f.surface.caretRectInView();
    ASSERT_TRUE(shown);
    const QImage image = f.surface.grab().toImage();
    ASSERT_TRUE(image.save(ui_kit::test::galleryPath(QStringLiteral("editor_long_block_end"))));
    // The typed words stand on the caret's line, left of the caret.
    EXPECT_GT(inkIn(image, QRectF(QPointF(20, shown->top()), QPointF(shown->left(), shown->bottom()))), 100);
    EXPECT_LT(layout.laidOutParagraphs(), 2 * aroundTheView);

    // The interface belongs to Qt's accessibility cache, so the test does not delete it.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&f.surface);
    ASSERT_TRUE(face && face->textInterface());
    QAccessibleTextInterface &read = *face->textInterface();
    const int count = read.characterCount();
    // The blocks are read as one text: the title's 2 characters, 1 line break between the blocks,
    // the log and the 10 typed characters. The caret's position counts in the same way and is
    // therefore equal to the total.
    EXPECT_EQ(count, 2 + 1 + log.size() + 10);
    EXPECT_EQ(read.cursorPosition(), count);
    EXPECT_EQ(read.text(count - 10, count), QStringLiteral("typed fast"));
    // A range that crosses from one block to the next: 2 characters of the title, the break and 6
    // characters of the log make 9.
    EXPECT_EQ(read.text(0, 9), QStringLiteral("日志\n2024-0"));
}

// The same log centred or right-aligned: only the lines around what is shown are laid
// out, on opening, at its end and as keys land there, and each line stands where its
// alignment puts it.
TEST(LongBlock, ACentredOrRightAlignedLogLaysOutWhatIsShown)
{
    QStringList lines;
    for (int i = 0; i < 20'000; ++i)
        lines << QStringLiteral("%1 INFO request %2").arg(i % 60).arg(i);
    const QString log = lines.join(u'\n');
    // Alignment needs the width of a line to know where it starts, so it could tempt a layout to
    // measure the whole text; the limits here are the same as for the log aligned to the left.
    for (const QString alignment : {QStringLiteral("center"), QStringLiteral("right")}) {
        SCOPED_TRACE(alignment.toStdString());
        QJsonObject aligned = textBlock(log);
        aligned.insert(QStringLiteral("alignment"), alignment);
        InputFixture f(blocksJson({textBlock(QStringLiteral("日志"), 2), aligned}));
        f.surface.repaint();
        const auto *text = f.controller.blockManager().blocks[1]->asText();
        ASSERT_TRUE(text && text->textPainter());
        const RichTextLayout &layout = *text->textPainter();
        constexpr int aroundTheView = 200;
        EXPECT_LT(layout.laidOutParagraphs(), aroundTheView);
        EXPECT_TRUE(f.press(Qt::Key_End, Ctrl));
        // The keys follow the jump directly, with no repaint between, so the text has to land at
        // the end before the lines there have been painted.
        QTest::keyClicks(&f.surface, QStringLiteral("typed"));
        f.frame();
        EXPECT_EQ(yDocToPryxElements(*f.doc)[1]->getText(), log + QStringLiteral("typed"));
        f.surface.repaint();
        EXPECT_LT(layout.laidOutParagraphs(), 2 * aroundTheView);
        const auto caret = f.surface.caretRectInView();
        ASSERT_TRUE(caret && QRectF(f.surface.rect()).contains(*caret));
        const QImage image = f.surface.grab().toImage();
        ASSERT_TRUE(image.save(ui_kit::test::galleryPath(QStringLiteral("editor_long_block_%1").arg(alignment))));
        // The caret's line: inked from where its alignment starts it up to the caret.
        const QColor page = image.pixelColor(image.width() - 2, image.height() - 2);
        // Starts at the right edge and is lowered to the leftmost pixel that differs from the
        // page. Two rows at the top and bottom and two columns before the caret are left out, so
        // that neighbouring lines and the caret itself do not count as the line's ink.
        int inkLeft = image.width();
        for (int y = int(caret->top()) + 2; y < int(caret->bottom()) - 2; ++y)
            for (int x = 0; x < int(caret->left()) - 2; ++x)
                if (image.pixelColor(x, y) != page)
                    inkLeft = std::min(inkLeft, x);
        // The text area runs from 20 to the surface's width less 20, so here from 20 to 580.
        const double textRight = f.surface.width() - 20;
        const double lineWidth = caret->left() - inkLeft;
        // Without ink the left edge would still be at the picture's width and the difference
        // negative, so this also guards the checks below it. For right alignment the caret is then
        // near 580; for centring, the middle between the first ink and the caret is near (20 +
        // 580) / 2 = 300.
        ASSERT_GT(lineWidth, 50);
        if (alignment == QLatin1String("right"))
            EXPECT_NEAR(caret->left(), textRight, 4);
        else
            EXPECT_NEAR((inkLeft + caret->left()) / 2, (20 + textRight) / 2, 4);
    }
}

// Lines of narrow letters, which a long text's estimate counts as wrapping
// lines until they are laid out: scrolled up into them from the middle of
// the text, the view keeps what it showed where it was, moved by the scroll
// alone.
TEST(LongBlock, ScrollingUpIntoLinesNotLaidOutKeepsTheViewPut)
{
    // Each line has 60 to 99 narrow letters and a number, so the true heights differ from what is
    // estimated by the count of characters.
    QStringList lines;
    for (int i = 0; i < 5'000; ++i)
        lines << QString(60 + i % 40, u'i') + QString::number(i);
    const QString log = lines.join(u'\n');
    InputFixture f(blocksJson({textBlock(QStringLiteral("日志"), 2), textBlock(log)}));
    // The caret goes to the middle of the text with nothing above it laid out but the start. The
    // two frames let the placement and the scroll to it settle before anything is measured.
    f.caret(1, log.size() / 2);
    f.frame();
    f.frame();
    // The height at which a text position shows in the surface. It is computed from the block's
    // present layout each time, so it includes any shift caused by lines above changing from an
    // estimated to a measured height.
    const auto viewY = [&](const CursorPosition &at) {
        return at.block->getCursorRect(*at.textPosition).top() + at.block->top - f.controller.scrollOffset()
               + f.controller.padding().top();
    };
    // A position in the text and not a pixel place, so it can be followed while the heights above
    // it change.
    const CursorPosition shown = f.controller.getCursorPosition(QPointF(100, 300));
    ASSERT_TRUE(shown.block && shown.textPosition);
    const double before = viewY(shown);
    const double laidOut = shown.block->asText()->textPainter()->laidOutParagraphs();
    for (int step = 1; step <= 3; ++step) {
        // Scrolling up by 200 must move the followed position down by exactly 200. Lines that come
        // into view get their real heights in the same step, and the scroll offset has to absorb
        // the difference, or the text would jump.
        f.controller.scrollVertical(-200);
        f.frame();
        EXPECT_NEAR(viewY(shown), before + 200 * step, 0.01) << "after scroll " << step;
    }
    // If no new line had been laid out, the steps above would have met no change of height and
    // shown nothing.
    EXPECT_GT(shown.block->asText()->textPainter()->laidOutParagraphs(), laidOut) << "the scroll laid out lines";
}

// Several long paragraphs of log lines, most of them never laid out: Control+End still
// brings the last one's end into view, though the lines shown there are taller or
// shorter than they were counted before.
TEST(LongBlock, ControlEndReachesTheEndOfTheLastOfSeveralLongParagraphs)
{
    QStringList lines;
    for (int i = 0; i < 2'500; ++i)
        lines << QStringLiteral("2024-05-01 12:%1:%2 INFO worker[%3] request %4 handled in %5 ms path=/api/v1/items/%6")
                     .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                     .arg(i % 60, 2, 10, QLatin1Char('0'))
                     .arg(i % 16)
                     .arg(i)
                     .arg(i * 7 % 977)
                     .arg(i * 31 % 100003);
    const QString log = lines.join(u'\n');
    QJsonArray blocks;
    // Sixteen paragraphs of 2,500 lines each, so the last one's place depends on fifteen estimated
    // heights above it.
    for (int i = 0; i < 16; ++i)
        blocks.append(textBlock(log));
    InputFixture f(blocksJson(blocks), QSize(800, 1000));
    // One press must be enough. The lines at the end are measured when they are shown, which
    // changes the height of the document after the target was first computed, so the scroll has to
    // be corrected after that.
    EXPECT_TRUE(f.press(Qt::Key_End, Ctrl));
    EXPECT_EQ(f.caretBlock(), 15);
    EXPECT_EQ(f.caretOffset(), log.size());
    f.surface.repaint();
    const auto shown = f.surface.caretRectInView();
    ASSERT_TRUE(shown);
    // The caret's rectangle must lie wholly inside the surface; the message gives its top and
    // bottom, which show how far it was off.
    EXPECT_TRUE(QRectF(f.surface.rect()).contains(*shown)) << shown->top() << "-" << shown->bottom();
}

// A long paragraph far from the view keeps what it measured, as the small paragraphs
// there give their layouts back: scrolled away and back, it estimates none of it again.
TEST(LongBlock, ALongParagraphFarFromTheViewKeepsItsMeasuredLines)
{
    QStringList lines;
    for (int i = 0; i < 3'000; ++i)
        lines << QString(40 + i % 30, u'W') + QString::number(i);
    // A small paragraph, a long one and 400 small ones, so that the end is far from both of the
    // first two.
    QJsonArray blocks{textBlock(QStringLiteral("开头")), textBlock(lines.join(u'\n'))};
    for (int i = 0; i < 400; ++i)
        blocks.append(textBlock(QStringLiteral("段落 %1").arg(i)));
    InputFixture f(blocksJson(blocks));
    const auto &all = f.controller.blockManager().blocks;
    // Puts the caret inside the long paragraph, which shows it and has its first lines laid out.
    f.caret(1, 200);
    f.frame();
    f.frame();
    const RichTextLayout *layout = all[1]->asText()->textPainter();
    ASSERT_TRUE(layout);
    // The count is what must survive the trip; more than 20 lines make sure that there is
    // something to lose.
    const int measured = layout->laidOutParagraphs();
    ASSERT_GT(measured, 20);
    EXPECT_TRUE(f.press(Qt::Key_End, Ctrl));
    ASSERT_EQ(f.caretBlock(), int(all.size()) - 1);
    EXPECT_FALSE(all[0]->asText()->textPainter()) << "a small paragraph far away gives its layout back";
    // The same pointer means that the layout object was kept and not given back and built again.
    EXPECT_EQ(all[1]->asText()->textPainter(), layout);
    // Scrolling by the negative offset goes exactly to the top, and the caret stays at the end of
    // the document.
    f.controller.scrollVertical(-f.controller.scrollOffset());
    f.frame();
    f.frame();
    ASSERT_EQ(all[1]->asText()->textPainter(), layout);
    // At least as many lines are laid out as before, so the measured ones were not dropped. There
    // may be more, since the top of the paragraph is shown now.
    EXPECT_GE(layout->laidOutParagraphs(), measured);
}

// An edit of a long paragraph, and whether the runs and the layout take it where it falls.
struct LongEditCase
{
    const char *name;
    // Receives both the editor and the stored text, because some edits go through the surface and
    // others write to the shared document directly.
    std::function<void(InputFixture &, crdt::YText &)> edit;
    // When true, the layout must not read the whole text and the runs must remain the same
    // objects. When false, just the resulting text and formatting are checked, and how they were
    // reached is left open.
    bool inPlace;
};

// Keys, deletes, a paste, a composition and writes from outside the editor at the start,
// in the middle and at the end of a long paragraph of several runs: after each the element
// and its layout hold what reading the stored text whole gives, and a typed piece or a
// delete inside a run reads none of the rest.
TEST(LongBlock, EditsAnywhereGiveWhatReadingTheWholeTextGives)
{
    QStringList lines;
    for (int i = 0; i < 3'000; ++i)
        lines << QStringLiteral("2024-05-01 12:%1 INFO request %2 handled").arg(i % 60).arg(i);
    // The text is cut in two halves with a bold run between them, so that edits can fall inside a
    // run, at the seams and in runs of very different length.
    const QString head = lines.mid(0, 1'500).join(u'\n');
    const QString tail = lines.mid(1'500).join(u'\n');
    qint64 line10 = 0;
    for (int i = 0; i < 10; ++i)
        line10 = head.indexOf(u'\n', line10) + 1;
    --line10;
    // Where the bold run starts now, after the edits before.
    const auto bold = [](InputFixture &g) {
        const auto element = std::dynamic_pointer_cast<PryxTextElement>(
            g.controller.blockManager().blocks[1]->element());
        for (const auto &run : *element->children)
            if (run->bold)
                return run->offset;
        return qint64(-1);
    };
    QJsonObject block{
        {"type", "text"},
        {"level", 0},
        {"children",
         QJsonArray{QJsonObject{{"type", "text"}, {"level", 0}, {"text", head}},
                    QJsonObject{{"type", "text"}, {"level", 0}, {"text", QStringLiteral("加粗的一段")}, {"bold", true}},
                    QJsonObject{{"type", "text"}, {"level", 0}, {"text", tail}}}}};
    InputFixture f(blocksJson({textBlock(QStringLiteral("日志"), 2), block}));
    // Builds an edit that types at the current caret. The text is captured by value, because the
    // edit runs long after this call has returned.
    const auto keys = [](QString typed) {
        return [typed](InputFixture &g, crdt::YText &) {
            QTest::keyClicks(&g.surface, typed);
            g.frame();
        };
    };
    // Places the caret, then runs another edit. The offset is a function, so it is computed when
    // the case runs. Negative offsets count from the end: -1 gives length - 1 + 1, which is the
    // end of the text.
    const auto at =
        [](std::function<qint64(InputFixture &)> offset, std::function<void(InputFixture &, crdt::YText &)> then) {
        return [offset, then](InputFixture &g, crdt::YText &text) {
            const qint64 o = offset(g);
            g.caret(1, o < 0 ? text.length + o + 1 : o);
            then(g, text);
        };
    };
    const auto fixed = [](qint64 offset) { return [offset](InputFixture &) { return offset; }; };
    const auto press = [](int key, int times = 1) {
        return [key, times](InputFixture &g, crdt::YText &) {
            for (int i = 0; i < times; ++i)
                g.press(key);
        };
    };
    // Writes to the shared text without the surface, as a change from another source would arrive.
    // All writes of one case are in one transaction, so the editor is told of them together.
    const auto outside = [](std::function<void(crdt::YText &)> write) {
        return [write](InputFixture &g, crdt::YText &text) {
            text.doc->transact([&](crdt::Transaction &) { write(text); });
            g.frame();
        };
    };
    // The cases share one document, so their order matters. One of them types b inside the bold
    // run and makes its 5 characters 6, which is why the case at the seam behind the run uses bold
    // + 6. Moving or removing a case can change what a later one meets.
    const LongEditCase cases[] =
        {
            {"typed at the start", at(fixed(0), keys(QStringLiteral("ab"))), true},
            {"typed at the end of line 10", at(fixed(line10), keys(QStringLiteral("k"))), true},
            {"typed in the middle", at(fixed(2'000), keys(QStringLiteral("mid x"))), true},
            {"typed at the end", at(fixed(-1), keys(QStringLiteral("end"))), true},
            {"typed inside the bold run",
             at([bold](InputFixture &g) { return bold(g) + 2; }, keys(QStringLiteral("b"))), true},
            {"backspace at the end", at(fixed(-1), press(Qt::Key_Backspace, 2)), true},
            {"backspace in the middle", at(fixed(40'000), press(Qt::Key_Backspace, 3)), true},
            {"delete at the start", at(fixed(0), press(Qt::Key_Delete)), true},
            {"a line break typed and taken back in the middle",
             at(
                 fixed(30'000),
                 [](InputFixture &g, crdt::YText &) {
        // The split and the join cancel each other and would leave the text as it was. The j typed
        // after them makes the stored text differ, which each case is required to do.
        g.press(Qt::Key_Return);
        g.press(Qt::Key_Backspace);
        QTest::keyClicks(&g.surface, QStringLiteral("j"));
        g.frame();
                 }),
             false},
            {"typed at the seam before the bold run", at(bold, keys(QStringLiteral("s"))), true},
            {"typed at the seam after the bold run",
             at([bold](InputFixture &g) { return bold(g) + 6; }, keys(QStringLiteral("t"))), true},
            {"pasted in the middle",
             at(
                 fixed(25'000),
                 [](InputFixture &g, crdt::YText &) {
        // The text goes on the fixture's clipboard and is pasted through the fixture, so the
        // system's clipboard is not involved.
        g.clipboard.writeText(QStringLiteral("粘贴的一行文字"));
        g.paste();
        g.frame();
                 }),
             true},
                       {"composed in the middle",
                        at(
                            fixed(10'000),
                            [](InputFixture &g, crdt::YText &) {
        // A composition puts letters in and takes them out again before the result lands, so this
        // is more than one change and is not held to the in-place rule.
        g.preedit(QStringLiteral("zhong"));
        g.commit(QStringLiteral("中"));
                            }),
                        false},
        {"written from outside in the middle", outside([](crdt::YText &t) { t.insert(12'345, QStringLiteral("外")); }),
         true},
        {"deleted from outside at the end", outside([](crdt::YText &t) { t.remove(t.length - 3, 3); }), true},
        {"several writes from outside at once", outside([](crdt::YText &t) {
             // Three writes far apart in one transaction. The length is read again for each, as
             // the earlier writes have changed it.
             t.insert(100, QStringLiteral("一"));
             t.remove(t.length - 10, 2);
             t.insert(t.length, QStringLiteral("尾"));
         }),
         false},
        {"made bold from outside", outside([](crdt::YText &t) {
             // Changes the formatting of 20 characters and none of the text, so the runs have to
             // be divided although the characters stay the same.
             crdt::Attributes bolded;
             bolded.set(QStringLiteral("bold"), crdt::Any(true));
             t.format(50, 20, bolded);
         }),
         false},
        {"the bold run deleted whole",
         [bold](InputFixture &g, crdt::YText &t) {
        const qint64 from = bold(g);
        t.doc->transact([&](crdt::Transaction &) { t.remove(from, 5); });
        g.frame();
         },
         false},
        };
    // The stored form of the second block, held for all cases. The edits must change this map's
    // text and not put another block in its place, since later cases read and write through these
    // two handles.
    auto map = f.doc->getArray()->get(1).as<crdt::YMap>();
    auto text = map->get(QStringLiteral("text")).as<crdt::YText>();
    ASSERT_TRUE(text);
    for (const LongEditCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Paints first, so that the effects of the case before are settled and the count of full
        // reads below starts from a state at rest.
        f.surface.repaint();
        const auto &blocks = f.controller.blockManager().blocks;
        ASSERT_GE(blocks.size(), 2u);
        const TextBlock *shown = blocks[1]->asText();
        ASSERT_TRUE(shown && shown->textPainter());
        const RichTextLayout *layout = shown->textPainter();
        // A running count, so it is remembered here and compared after the edit instead of being
        // expected to be 0.
        const quint64 fullReads = layout->fullReads();
        const std::string before = createPryxElementFromYMap(*map)->toJson().dump();
        // The addresses of the run objects before the edit. Equal text could also come from runs
        // that were read again; equal addresses show that the same objects were changed where they
        // are.
        std::vector<const PryxTextElement *> runs;
        for (const auto &run : *std::dynamic_pointer_cast<PryxTextElement>(blocks[1]->element())->children)
            runs.push_back(run.get());
        c.edit(f, *text);
        f.surface.repaint();
        ASSERT_EQ(blocks.size(), 2u);
        const auto element = std::dynamic_pointer_cast<PryxTextElement>(blocks[1]->element());
        ASSERT_TRUE(element);
        // Builds an element from the stored map alone, with nothing taken over from the editor.
        // This is the reference for what the edited element should hold, formatting included.
        const std::string stored = createPryxElementFromYMap(*map)->toJson().dump();
        // Each case has to change the document. Without this, an edit that did nothing would pass
        // all the comparisons below.
        ASSERT_NE(stored, before);
        EXPECT_EQ(element->toJson().dump(), stored);
        ASSERT_EQ(blocks[1]->asText()->textPainter(), layout);
        // Three views of the text have to agree: the stored one, the one the layout kept through
        // the edit, and below it the one a new layout gets from the element's runs.
        EXPECT_EQ(layout->plainText(), text->toString());
        RichTextLayout whole;
        // Reads all the runs into a second layout. The callback gives any embedded element a size
        // of 10 by 10, which is enough here, because only the plain text of the two layouts is
        // compared.
        whole.setRuns(flattenSpan(element->getSpan({}, {}), [](const PryxTextElement &) { return QSizeF(10, 10); }),
                      RichTextStyle{});
        EXPECT_EQ(whole.plainText(), layout->plainText());
        if (c.inPlace) {
            // Checked for the in-place cases alone: the count of full reads must be what it was
            // before the edit, whatever the length of the paragraph.
            EXPECT_EQ(layout->fullReads(), fullReads) << "the layout read the whole text for an edit in one place";
            std::vector<const PryxTextElement *> kept;
            for (const auto &run : *element->children)
                kept.push_back(run.get());
            EXPECT_EQ(kept, runs) << "the runs were read again from the whole text";
        }
    }
    const QImage image = f.surface.grab().toImage();
    ASSERT_TRUE(image.save(ui_kit::test::galleryPath(QStringLiteral("editor_long_block_edits"))));
}

struct LastBlockCase
{
    // A name for the failure message and the block that ends the document.
    const char *name;
    QJsonObject block;
};

// A block that is not text and ends the document: Control+End reaches its
// end and Down opens a paragraph below it, as a click below it does, where
// typing goes on.
TEST(LastBlock, DownFromTheEndOpensAParagraphBelow)
{
    // Four kinds of block without a paragraph to go on typing in: code with two lines, an image, a
    // rule and a table of two rows. Each has its own way to measure its length and to find its
    // last line, so each is tried.
    const QJsonObject code{
        {"type", "code"}, {"level", 0}, {"code", "let a = 1\nlet b = 2"}, {"language", "javascript"}};
    const QJsonObject image{{"type", "image"}, {"level", 0}, {"id", "a"}, {"width", 160}, {"height", 90}};
    const QJsonObject rule{{"type", "line"}, {"level", 0}};
    const QJsonObject table{
        {"type", "table"},
        {"level", 0},
        {"rows", QJsonArray{QJsonArray{textBlock("a"), textBlock("b")}, QJsonArray{textBlock("c"), textBlock("d")}}}};
    for (const LastBlockCase &c : {LastBlockCase{"code", code}, LastBlockCase{"image", image},
                                   LastBlockCase{"rule", rule}, LastBlockCase{"table", table}}) {
        SCOPED_TRACE(c.name);
        InputFixture f(blocksJson({textBlock(QStringLiteral("上面")), c.block}));
        // The caret starts in the paragraph above, so Control+End really has to enter the last
        // block.
        f.caret(0, 1);
        EXPECT_TRUE(f.press(Qt::Key_End, Ctrl));
        ASSERT_EQ(f.caretBlock(), 1);
        // Compared with the block's own length, since a number would mean something different for
        // each of the four kinds.
        EXPECT_EQ(f.caretOffset(), f.controller.blockManager().blocks[1]->length());
        // From the end of the last block there is nothing below to move to. Down makes a new text
        // block there and puts the caret into it, and 2 blocks become 3.
        EXPECT_TRUE(f.press(Qt::Key_Down));
        ASSERT_EQ(f.controller.blockManager().blocks.size(), 3u);
        EXPECT_TRUE(f.controller.blockManager().blocks[2]->asText());
        EXPECT_EQ(f.caretBlock(), 2);
        QTest::keyClicks(&f.surface, QStringLiteral("out"));
        f.frame();
        // Reads the document back from its stored form, so the new paragraph is shown to be part
        // of the document and the typed text to be in it, not just in the view.
        const auto stored = yDocToPryxElements(*f.doc);
        ASSERT_EQ(stored.size(), 3u);
        EXPECT_EQ(stored[2]->getText(), QStringLiteral("out"));
        // Down again in that paragraph adds nothing more.
        EXPECT_TRUE(f.press(Qt::Key_Down));
        EXPECT_EQ(f.controller.blockManager().blocks.size(), 3u);
    }
}

} // namespace
} // namespace editor
