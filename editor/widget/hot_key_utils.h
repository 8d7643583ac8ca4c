#pragma once

#include <QObject>
#include <Qt>

#include <functional>
#include <optional>

class QKeyEvent;

namespace editor {

class YsEditController;

// What a key handler answers: consumed; passed on to the enclosing
// handlers; or kept from every other handler but still given to the input
// method.
enum class KeyResult {
    handled,
    ignored,
    skipRemainingHandlers,
};

enum class HotKeyCommand {
    addIndent,
    removeIndent,
    selectAll,
    pageDown,
    pageUp,
    home,
    end,
    documentEnd,
    left,
    right,
    up,
    down,
    deleteBackward,
    deleteForward,
    enter,
    copy,
    cut,
    paste,
    textLevel,
    quote,
    formula,
    table,
    undo,
    redo,
    toggleCode,
    link,
    bulletList,
    checkList,
};

struct HotKeyAction
{
    HotKeyCommand command;
    // The heading level of textLevel.
    int level = 0;
    bool operator==(const HotKeyAction &) const = default;
};

// The editor's one key dispatcher.
class HotKeyUtils final
{
public:
    // The first row of the key table that the key and modifiers match.
    static std::optional<HotKeyAction> match(int key, Qt::KeyboardModifiers modifiers);
    // The letter or main-row digit printed at the pressed key's place on a
    // US keyboard, read from the platform's key code, so shortcuts keep their
    // place on every layout; other keys, and events without a code, give key().
    static int physicalKey(const QKeyEvent &event);

    // Runs the command of a key down or repeat; the editor's focus handle
    // calls it for every key event. `run` replaces the commands (tests).
    static KeyResult onKeyEvent(const QKeyEvent &event, YsEditController &controller, bool hasFocus,
                                const std::function<void(const HotKeyAction &, Qt::KeyboardModifiers)> &run = {});

    // The commands of the table; those whose dialogs live elsewhere go to
    // `openCommand` when it is set.
    static void run(const HotKeyAction &action, Qt::KeyboardModifiers modifiers, YsEditController &controller,
                    const std::function<void(HotKeyCommand)> &openCommand = {});
};

// Whether a Control key is held, seen application-wide even while the
// editor lacks the focus; it never consumes a key. Meta does not count.
class ControlButtonListener final : public QObject
{
public:
    explicit ControlButtonListener(std::function<void(bool)> onChanged = {}, QObject *parent = nullptr);
    ~ControlButtonListener() override;
    bool controlHeld() const { return _held; }
    // The hardware-keyboard handler: always false.
    bool handleKey(const QKeyEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(bool)> _onChanged;
    bool _held = false;
};

} // namespace editor
