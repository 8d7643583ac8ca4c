#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class QKeyEvent;

namespace ui_kit {

// The keyboard of a window while a page that a choice opened is on its way:
// what is typed meanwhile is kept and handed, in order, to the first widget
// of that window that takes the keyboard, the page's own field as it shows,
// or one a person clicks. The hold ends without a taker when another window
// takes the keyboard, or after a long wait.
class KeyHold final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeyHold)

public:
    // Takes `window`'s keyboard now. `previous` had it before the choice.
    static KeyHold *start(QWidget *window, QWidget *previous, bool activate);
    ~KeyHold() override;

    // The choice has been carried out. While `previous` still shows, it
    // opened nothing over it, and `previous` takes the keys now.
    void settle();
    int heldCount() const { return int(_held.size()); }
    // `focus` only keeps keys for a page on its way: nobody chose it.
    static bool isHold(const QWidget *focus) { return qobject_cast<const KeyHold *>(focus) != nullptr; }

    // How long keys are kept for a page that takes no keyboard at all.
    static constexpr int kLongestWaitMs = 10000;

protected:
    bool event(QEvent *event) override;

private:
    KeyHold(QWidget *window, QWidget *previous);
    void onFocusChanged(QWidget *old, QWidget *now);
    void handOn(QWidget *to);
    void end();

    QPointer<QWidget> _previous;
    std::vector<std::unique_ptr<QKeyEvent>> _held;
    QTimer _longest;
    bool _ended = false;
};

} // namespace ui_kit
