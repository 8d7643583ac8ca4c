#pragma once

#include <QObject>
#include <QPointer>

#include <any>
#include <optional>
#include <vector>

class QWidget;
class QWindow;

namespace ui_kit {

// The one place that gives the keyboard back, for the whole application: it
// watches every widget, so no window, dialog, popup, sheet, panel or page can
// leave the keys with nobody, whoever made it.
//
// It keeps the trail of the widgets that had the keyboard, each with its caret
// as it left (a line edit's cursor and selection, a CaretKeeping widget's
// own). When a widget hides while the keyboard is in it, or after the
// keyboard was left nowhere from inside it, the keyboard goes at once to the
// newest widget of the trail outside it that still shows, with its caret:
// the next key, typed before any turn of the event loop, lands there; a row
// its list built anew meanwhile stands for itself by its kind and name. A
// button the mouse pressed is passed over: it took the keyboard only with the
// press. When the person moved the keyboard out meanwhile, it stays where
// they put it.
// While a modal window shows, the keyboard stays in it: a window it blocks
// that the window system activates (a click beside a small dialog) hands
// the keyboard straight back to it.
// A window's close gives the keyboard back once: when the window system's
// answer to it comes after it closed, the keys stay where that close put
// them, or where the person tapped since.
// The button that opened a window passes over to the place before it only
// when the keys were going there (a field, something typed into); a control
// the keyboard merely fell to or a click left it on (a window's 关闭, a tab
// list) gives way to the button.
class KeyboardKeeper final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeyboardKeeper)

public:
    // The application's keeper; made with the QApplication.
    static KeyboardKeeper *instance();

    // Where the keyboard goes when `closing` hides now; none when no widget
    // of the trail outside it still shows. Without `closing`, the newest that shows.
    QWidget *returnFor(const QWidget *closing) const;
    // Gives the keyboard back, at its caret, as `closed` hiding would have.
    void giveBackFrom(const QWidget *closed);

    // What had the keyboard in a page that is about to be replaced, found
    // again by its type and its name when the page is built anew.
    struct PagePlace
    {
        QString type;
        QString name;
        std::any caret;
    };
    std::optional<PagePlace> placeIn(const QWidget *page) const;

    // A widget's caret as the keeper keeps it, and putting it back.
    static std::any caretOf(QWidget *widget);
    static void restoreCaret(QWidget *widget, const std::any &caret);

    // How many widgets of the trail it remembers.
    static constexpr int kTrailLength = 24;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Place
    {
        QPointer<QWidget> widget;
        std::any caret;
        Qt::FocusReason reason = Qt::OtherFocusReason;
        // The keys were going there: a text field, or a control keys were
        // typed into; not a control the keyboard fell to or a click left on.
        bool chosen = false;
        // What had the keyboard when this took it.
        QPointer<QWidget> from;
        // It took the keyboard for a button pressed inside it (a list, a row).
        bool byButton = false;
        // Keys were typed into it after it took the keyboard.
        bool typed = false;
    };

    explicit KeyboardKeeper(QObject *parent);
    friend void installKeyboardKeeper();

    void onFocusChanged(QWidget *old, QWidget *now);
    void onFocusWindowChanged(QWindow *window);
    void onHide(QWidget *widget);
    void giveBack(QWidget *to, bool activate, bool overlay);
    Place *find(const QWidget *widget);
    QWidget *lastPlace() const;
    // The newest place of the trail when the keys may go there as `closed`
    // is gone: shown, enabled, outside it and not behind a modal window.
    QWidget *placeAfter(const QWidget *closed) const;

    std::vector<Place> _trail;
    // Windows whose close gave the keyboard back, until they show again.
    std::vector<QPointer<QWidget>> _gaveBackFor;
    // The window the keyboard was last in, kept while it is nowhere.
    QPointer<QWidget> _keyboardWindow;
    // How the last widget that took the keyboard took it.
    QPointer<QWidget> _focusedIn;
    Qt::FocusReason _focusReason = Qt::OtherFocusReason;
    // Set while the keeper moves the keyboard itself.
    bool _moving = false;
};

} // namespace ui_kit
