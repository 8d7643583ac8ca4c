#pragma once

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

    // Without a compositor a translucent window shows black, hiding the window
    // it stands over: the host then paints a picture of that window instead,
    // which follows what the window paints meanwhile.
    bool paintsWindowBehind() const { return _paintsBehind; }

protected:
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

    QWidget *_dialog;
    QPointer<ui_kit::KeyHold> _hold;
    bool _holdForPage = false;
    bool _ended = false;
    bool _barrierDismissible;
    std::optional<QMargins> _fullMargins;
    std::optional<QVariant> _result;
    bool _paintsBehind;
    WindowPicture *_behind = nullptr;
};

// Opens `host` modally and completes with the value it closed with.
QCoro::Task<std::optional<QVariant>> showDesktopDialog(QPointer<DesktopDialogHost> host);

} // namespace tavrio
