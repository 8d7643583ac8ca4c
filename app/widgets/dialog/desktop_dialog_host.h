#pragma once

#include <QColor>
#include <QDialog>
#include <QMargins>
#include <QPointer>
#include <QRegion>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <optional>

class QPainter;

namespace ui_kit {
class KeyHold;
}

namespace tavrio {

class WindowPicture;

// The modal route of a desktop dialog: a transparent barrier over the window
// with the dialog centred on it. It ends with a value or, dismissed (a click
// on the barrier, Escape, the close button), with none. However it ends, the
// widget that had the keyboard as it opened has it back before the end is
// told to anyone.
//
// On the phone it is a layer of the window it opens over, as the kit's
// popups are, not a window of its own: the keys reach it the moment it shows
// and come back the moment it hides, with no answer of the window system to
// wait for, and its barrier dims the page.
class DesktopDialogHost : public QDialog
{
    Q_OBJECT

public:
    DesktopDialogHost(QWidget *context, QWidget *dialog, bool barrierDismissible = true);

    void closeWith(QVariant value);
    void dismiss();
    // Dismissed by a choice that opens a page over the window behind: the
    // keys typed until that page takes the keyboard are kept for it. Call
    // the hold's settle() once the page is opened.
    QPointer<ui_kit::KeyHold> dismissForPage();
    const std::optional<QVariant> &result() const { return _result; }
    QWidget *dialog() const { return _dialog; }
    bool barrierDismissible() const { return _barrierDismissible; }
    void setVisible(bool visible) override;

    // A layer over the window's content rather than a window of its own.
    bool inWindow() const { return _inWindow; }
    // What the barrier lays over the window behind: clear on the desktop,
    // black at 54 % on the phone unless a sheet asks for its own.
    const QColor &barrierColor() const { return _barrier; }
    void setBarrierColor(const QColor &color);

    // Without a compositor a translucent window shows black, hiding the window
    // it stands over: the host then paints a picture of that window instead,
    // which follows what the window paints meanwhile.
    bool paintsWindowBehind() const { return _paintsBehind; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Tab goes through the dialog as a person reads it.
    bool focusNextPrevChild(bool next) override;
    void reject() override;
    void done(int result) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // A host that paints its own barrier paints this under it.
    void paintWindowBehind(QPainter &painter) const;

private:
    // Takes the window's place again and keeps the dialog inside it: one made
    // for a desktop window (380 or 450 wide) narrows on a phone instead of
    // pushing the host past the window's edge and off its centre.
    void fitToWindow();
    // Where this host's origin lies in the window behind it.
    QPoint offsetInWindow() const;
    // What of the window behind the dialogs' cards hide, in its coordinates.
    QRegion coveredBehind() const;
    // In the window: a widget behind it that takes the keyboard (a page built
    // again) gives it back, as a modal window keeps it.
    void keepTheKeys(QWidget *now);
    // Whether `widget` lies in a layer of the window stacked above this one.
    bool liesAbove(const QWidget *widget) const;

    QWidget *_dialog;
    QPointer<ui_kit::KeyHold> _hold;
    bool _holdForPage = false;
    bool _ended = false;
    bool _barrierDismissible;
    std::optional<QMargins> _fullMargins;
    std::optional<QVariant> _result;
    bool _inWindow;
    QColor _barrier;
    QPointer<QWidget> _keysInside;
    bool _paintsBehind;
    WindowPicture *_behind = nullptr;
};

// Opens `host` modally and completes with the value it closed with.
QCoro::Task<std::optional<QVariant>> showDesktopDialog(QPointer<DesktopDialogHost> host);

// Opens a dialog made as a window of its own (a QDialog) modally over
// `context` and completes with its result once it has ended. On the phone it
// shows in a host laid over the window, as every phone dialog does; ended by
// that host (its barrier, the back key) it ends rejected. The host owns it then.
QCoro::Task<int> showOwnDialog(QPointer<QDialog> dialog, QWidget *context, bool barrierDismissible = true);

} // namespace tavrio
