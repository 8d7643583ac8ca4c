/*
 * Turns key events into editor commands and tracks whether Control is held. onKeyEvent() is the
 * entry: it settles composing, focus, key-up and Escape first, then physicalKey() reduces the
 * event to a key, match() looks that key up in the rows table and run() calls the controller.
 * Where rows share a key, the one with stricter modifiers must stand first. ControlButtonListener
 * works apart from this path, as an event filter on the application.
 */
#include "editor/widget/hot_key_utils.h"
#include "editor/widget/pryx_popup_tool.h"

#include "editor/crdt/ys_edit_controller.h"
#include "editor/utils/copy_utils.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>
#include <array>

namespace editor {

namespace {

// The least a row asks for, tested by holds(). Needs::ctrl also accepts Ctrl+Shift, and
// Needs::nothing accepts any modifiers, which leaves run() to tell Ctrl+Enter from Enter.
enum class Needs {
    nothing,
    ctrl,
    ctrlShift,
    ctrlAlt,
};

// One binding of the table. Order matters where keys repeat: Ctrl+T fails the ctrlShift row for T
// and goes on to checkList, while Ctrl+Shift+T stops at table. With bare End listed before
// Ctrl+End, documentEnd could not be reached.
struct Row
{
    // Unused places are 0.
    std::array<int, 2> keys;
    Needs needs;
    HotKeyCommand command;
    // Read by run() for textLevel only: Ctrl+3 carries 3, and Ctrl+7 carries 0.
    int level = 0;
    // Only the numeric keypad's key matches.
    bool keypadOnly = false;
};

// Tested in order; a row whose key matches but whose modifiers do not lets
// the later rows try. Modifiers a row does not name are not tested.
const std::array rows{
    Row{{Qt::Key_Tab, Qt::Key_Backtab}, Needs::nothing, HotKeyCommand::addIndent},
    Row{{Qt::Key_A}, Needs::ctrl, HotKeyCommand::selectAll},
    Row{{Qt::Key_PageDown}, Needs::nothing, HotKeyCommand::pageDown},
    Row{{Qt::Key_PageUp}, Needs::nothing, HotKeyCommand::pageUp},
    Row{{Qt::Key_Home}, Needs::nothing, HotKeyCommand::home},
    Row{{Qt::Key_End}, Needs::ctrl, HotKeyCommand::documentEnd},
    Row{{Qt::Key_End}, Needs::nothing, HotKeyCommand::end},
    Row{{Qt::Key_Left}, Needs::nothing, HotKeyCommand::left},
    Row{{Qt::Key_Right}, Needs::nothing, HotKeyCommand::right},
    Row{{Qt::Key_Up}, Needs::nothing, HotKeyCommand::up},
    Row{{Qt::Key_Down}, Needs::nothing, HotKeyCommand::down},
    Row{{Qt::Key_Backspace}, Needs::nothing, HotKeyCommand::deleteBackward},
    Row{{Qt::Key_Delete}, Needs::nothing, HotKeyCommand::deleteForward},
    Row{{Qt::Key_Return, Qt::Key_Enter}, Needs::nothing, HotKeyCommand::enter},
    Row{{Qt::Key_C}, Needs::ctrl, HotKeyCommand::copy},
    Row{{Qt::Key_X}, Needs::ctrl, HotKeyCommand::cut},
    Row{{Qt::Key_V}, Needs::ctrl, HotKeyCommand::paste},
    Row{{Qt::Key_1}, Needs::ctrl, HotKeyCommand::textLevel, 1},
    Row{{Qt::Key_2}, Needs::ctrl, HotKeyCommand::textLevel, 2},
    Row{{Qt::Key_3}, Needs::ctrl, HotKeyCommand::textLevel, 3},
    Row{{Qt::Key_4}, Needs::ctrl, HotKeyCommand::textLevel, 4},
    Row{{Qt::Key_5}, Needs::ctrl, HotKeyCommand::textLevel, 5},
    Row{{Qt::Key_6}, Needs::ctrl, HotKeyCommand::textLevel, 6},
    Row{{Qt::Key_7}, Needs::ctrl, HotKeyCommand::textLevel, 0},
    Row{{Qt::Key_8}, Needs::ctrl, HotKeyCommand::quote},
    Row{{Qt::Key_9}, Needs::ctrl, HotKeyCommand::formula},
    Row{{Qt::Key_T}, Needs::ctrlShift, HotKeyCommand::table},
    Row{{Qt::Key_0}, Needs::ctrlShift, HotKeyCommand::table, 0, true},
    Row{{Qt::Key_Z}, Needs::ctrl, HotKeyCommand::undo},
    Row{{Qt::Key_Y}, Needs::ctrl, HotKeyCommand::redo},
    Row{{Qt::Key_K}, Needs::ctrlAlt, HotKeyCommand::toggleCode},
    Row{{Qt::Key_L}, Needs::ctrlShift, HotKeyCommand::link},
    Row{{Qt::Key_I}, Needs::ctrl, HotKeyCommand::bulletList},
    Row{{Qt::Key_T}, Needs::ctrl, HotKeyCommand::checkList},
};

bool holds(Needs needs, Qt::KeyboardModifiers m)
{
    // Control or Meta: the primary modifier on every platform.
    const bool ctrl = m.testFlag(Qt::ControlModifier) || m.testFlag(Qt::MetaModifier);
    switch (needs) {
    case Needs::nothing: return true;
    case Needs::ctrl: return ctrl;
    case Needs::ctrlShift: return ctrl && m.testFlag(Qt::ShiftModifier);
    case Needs::ctrlAlt: return ctrl && m.testFlag(Qt::AltModifier);
    }
    // Reached only by a value outside the enum; a new Needs entry needs its own case above.
    return false;
}

#if !defined(Q_OS_MACOS)
// Letters and main-row digits by their set-1 scan code, which Windows
// reports and which Linux's evdev codes equal.
int fromScanCode(quint32 code)
{
    // The strings follow the keys' places, so 0 comes after 9. Each entry of starts is the code of
    // its string's first key.
    static const char *const rows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const quint32 starts[] = {0x02, 0x10, 0x1E, 0x2C};
    // Code 0x13 falls in the second row at 0x10 + 3 and gives 'R'. The character can serve as the
    // key because Qt's letter and digit keys equal their ASCII codes. Codes between the rows give
    // 0.
    for (int r = 0; r < 4; ++r) {
        const quint32 n = quint32(qstrlen(rows[r]));
        if (code >= starts[r] && code < starts[r] + n)
            return rows[r][code - starts[r]];
    }
    return 0;
}

#else
// macOS's virtual key codes of the same keys (kVK_ANSI_*).
int fromMacKeyCode(quint32 code)
{
    // '#' marks keys that are neither letters nor digits.
    static const char table[] = "ASDFHGZXCV#BQWERYT123465=97-80]OU[IP#LJ'K;#,/NM.";
    // sizeof counts the closing null, which is not a table entry.
    if (code >= sizeof(table) - 1)
        return 0;
    const char c = table[code];
    // Punctuation in the table gives 0 just as '#' does, so physicalKey() falls back to the
    // logical key.
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : 0;
}
#endif

} // namespace

// On a French layout the key at the US A's place types Q; its scan code 0x1E still gives 'A' here,
// so Ctrl with that key selects all.
int HotKeyUtils::physicalKey(const QKeyEvent &event)
{
    // The keypad keeps its logical keys: without Num Lock they are moves.
    if (event.modifiers().testFlag(Qt::KeypadModifier) || event.nativeScanCode() == 0)
        return event.key();
    // 0 means no letter or digit was found. On Linux, key code 38 becomes 30, which is 0x1E and so
    // 'A'.
    int key = 0;
#if defined(Q_OS_MACOS)
    // Cocoa gives no scan code, only a marker that the virtual key is real.
    key = fromMacKeyCode(event.nativeVirtualKey());
#elif defined(Q_OS_WIN)
    key = fromScanCode(event.nativeScanCode());
#else
    // X11 and Wayland key codes are evdev codes plus 8.
    key = event.nativeScanCode() >= 8 ? fromScanCode(event.nativeScanCode() - 8) : 0;
#endif
    // Arrows, Tab, Enter and the like are not in the tables and keep their logical key.
    return key ? key : event.key();
}

std::optional<HotKeyAction> HotKeyUtils::match(int key, Qt::KeyboardModifiers modifiers)
{
    for (const Row &row : rows) {
        // Without this test, Ctrl+Shift+0 on the main row would match the keypad's table row.
        if (row.keypadOnly && !modifiers.testFlag(Qt::KeypadModifier))
            continue;
        // Key 0 is refused because rows with a single key hold 0 in their second place: it would
        // otherwise be found in the PageDown row, which needs no modifier.
        if (key == 0 || std::find(row.keys.begin(), row.keys.end(), key) == row.keys.end())
            continue;
        if (holds(row.needs, modifiers))
            return HotKeyAction{row.command, row.level};
    }
    return std::nullopt;
}

// The order of the checks matters: composing comes before everything else, so such keys neither
// change the recorded key state nor run a command.
KeyResult HotKeyUtils::onKeyEvent(const QKeyEvent &event, YsEditController &controller, bool hasFocus,
                                  const std::function<void(const HotKeyAction &, Qt::KeyboardModifiers)> &run)
{
    // Keys typed while composing belong to the input method alone.
    if (controller.inputManager().hasComposing())
        return KeyResult::skipRemainingHandlers;
    if (!hasFocus)
        return KeyResult::ignored;
    const bool down = event.type() == QEvent::KeyPress;
    // Records the logical key, not the physical one. It stands before the key-up return below so
    // that releases are recorded too.
    controller.mouseKeyboardState().onKeyEvent(KeyRecord{event.key(), down});
    // Enclosing handlers see every key-up (the chat composer sends on the
    // key-up of Enter).
    if (!down)
        return KeyResult::ignored;
    // Escape is consumed only when dismiss() returns true. Otherwise match() finds no row for it
    // and it is passed on as ignored.
    if (event.key() == Qt::Key_Escape && controller.popupTool().dismiss())
        return KeyResult::handled;
    const auto action = match(physicalKey(event), event.modifiers());
    if (!action)
        return KeyResult::ignored;
    // The parameter hides the static method of the same name, hence the qualified call in the else
    // branch.
    if (run)
        run(*action, event.modifiers());
    else
        HotKeyUtils::run(*action, event.modifiers(), controller);
    return KeyResult::handled;
}

// Takes the modifiers again because match() drops them, and Enter and Tab choose their variant by
// them.
void HotKeyUtils::run(const HotKeyAction &action, Qt::KeyboardModifiers modifiers, YsEditController &c,
                      const std::function<void(HotKeyCommand)> &openCommand)
{
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier) || modifiers.testFlag(Qt::MetaModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    switch (action.command) {
    case HotKeyCommand::selectAll: c.selectAll(); return;
    case HotKeyCommand::pageDown: c.toPageDown(); return;
    case HotKeyCommand::pageUp: c.toPageUp(); return;
    case HotKeyCommand::home: c.toHome(); return;
    case HotKeyCommand::end: c.toEnd(); return;
    case HotKeyCommand::documentEnd: c.toDocumentEnd(); return;
    case HotKeyCommand::left: c.toLeft(); return;
    case HotKeyCommand::right: c.toRight(); return;
    // While a popup is showing, Up and Down go to it instead of the controller; Left and Right do
    // not.
    case HotKeyCommand::up:
        if (c.popupTool().isShowing())
            c.popupTool().toUp();
        else
            c.toUp();
        return;
    case HotKeyCommand::down:
        if (c.popupTool().isShowing())
            c.popupTool().toDown();
        else
            c.toDown();
        return;
    case HotKeyCommand::deleteBackward:
    case HotKeyCommand::deleteForward:
        // True deletes backward for Backspace, false forward for Delete.
        c.deleteInput(action.command == HotKeyCommand::deleteBackward);
        c.record();
        return;
    // The first branch that applies wins, so Ctrl+Shift must be tested before Ctrl alone.
    // replaceWithCodeCheck() is called for its effect as well: when it returns true, Enter is used
    // up and the empty statement ends the chain. An open popup comes next, and a plain enter()
    // runs only if enterRejected() is false.
    case HotKeyCommand::enter:
        if (ctrl && shift)
            c.addTextBlockBefore();
        else if (ctrl)
            c.addTextBlock();
        else if (c.replaceWithCodeCheck())
            ;
        else if (c.popupTool().isShowing())
            c.popupTool().enter();
        else if (!c.enterRejected())
            c.enter();
        c.record();
        // The callback holds the controller by reference, so the controller must still exist when
        // it runs.
        c.postFrame([&c] { c.refreshCursorPosition(); });
        return;
    case HotKeyCommand::copy: CopyUtils::copySelect(c); return;
    case HotKeyCommand::cut: c.cut(); return;
    case HotKeyCommand::paste: c.paste(); return;
    case HotKeyCommand::textLevel:
        c.setTextLevel(action.level);
        c.record();
        return;
    case HotKeyCommand::quote:
        c.changeTextToQuote();
        c.record();
        return;
    case HotKeyCommand::undo: c.undo(); return;
    case HotKeyCommand::redo: c.redo(); return;
    case HotKeyCommand::bulletList: c.setItemType(QStringLiteral("li")); return;
    case HotKeyCommand::checkList: c.setItemType(QStringLiteral("check")); return;
    // The table gives addIndent for both Tab and Backtab; Shift decides the direction here.
    case HotKeyCommand::addIndent:
    case HotKeyCommand::removeIndent:
        if (shift)
            c.removeIndent();
        else
            c.addIndent();
        return;
    case HotKeyCommand::toggleCode: c.toggleCode(); return;
    case HotKeyCommand::formula: c.addFormula(); return;
    case HotKeyCommand::link: c.addLink(); return;
    case HotKeyCommand::table:
        if (openCommand)
            openCommand(action.command);
        return;
    }
}

// The application object must exist by now, since the filter is installed on it to see the keys of
// widgets other than the editor.
ControlButtonListener::ControlButtonListener(std::function<void(bool)> onChanged, QObject *parent)
    : QObject(parent), _onChanged(std::move(onChanged))
{
    QCoreApplication::instance()->installEventFilter(this);
}

// At shutdown the application may be gone first; instance() is then null and there is no filter to
// remove.
ControlButtonListener::~ControlButtonListener()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

// Auto-repeat is dropped, and a press or release that does not change _held calls nothing.
bool ControlButtonListener::handleKey(const QKeyEvent &event)
{
    if (event.key() != Qt::Key_Control || event.isAutoRepeat())
        return false;
    const bool held = event.type() == QEvent::KeyPress;
    if (held != _held) {
        // Stored before the callback runs, so controlHeld() already agrees with the value passed.
        _held = held;
        if (_onChanged)
            _onChanged(held);
    }
    return false;
}

// Qt also delivers keys to the window object, which isWidgetType() leaves out. The result of
// handleKey() is not used, so the event goes on to its receiver.
bool ControlButtonListener::eventFilter(QObject *watched, QEvent *event)
{
    // An ignored key reaches the filter again for each parent; the state
    // changes only on the first.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWidgetType())
        handleKey(*static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}

} // namespace editor
