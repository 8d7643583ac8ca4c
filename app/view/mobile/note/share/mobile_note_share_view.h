/*
 * Declares a view that keeps pointers to the widgets it has to refresh or hand out. build fills
 * the pointers and rebuild uses them, so the accessors return null before build has run. The
 * widgets belong to the Qt parent tree, and callers must not delete them.
 */
#pragma once

#include "app/view/mobile/note/share/mobile_note_share_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

// Pointers are enough here, so forward declarations keep the widget headers out of the files that
// include this one.
class QLineEdit;
class QScrollArea;
class QStackedWidget;

namespace tavrio {

class MobileFilledButton;
class MobileIconButton;
class MobileSurfaceCard;
class MobileText;
class MobileTopBar;
class QrCodeWidget;
class SettingsSwitch;

// The page "分享笔记": the public switch, the link with its QR code, the
// access password and the create, update and delete buttons of a note's share.
class MobileNoteShareView final : public ui_kit::MvcView<MobileNoteShareController>
{
    Q_OBJECT

public:
    explicit MobileNoteShareView(MobileNoteShareController *controller, QWidget *parent = nullptr);

    MobileTopBar *topBar() const { return _bar; }
    // True while the first page of the stack is current; false before the stack exists.
    bool isShowingSpinner() const;
    MobileText *noteTitle() const { return _title; }
    SettingsSwitch *publicSwitch() const { return _public; }
    QrCodeWidget *qrCode() const { return _qr; }
    QWidget *qrBox() const { return _qrBox; }
    MobileText *linkText() const { return _link; }
    MobileIconButton *copyButton() const { return _copy; }
    QWidget *passwordGroup() const { return _passwordGroup; }
    QLineEdit *passwordField() const { return _password; }
    MobileIconButton *regenerateButton() const { return _regenerate; }
    MobileFilledButton *deleteButton() const { return _delete; }
    MobileFilledButton *saveButton() const { return _save; }

protected:
    // Creates the widgets and connections, and ends with a first rebuild.
    void build() override;
    // Changes existing widgets and creates none, so the pointers below stay valid across updates.
    void rebuild() override;

private:
    MobileTopBar *_bar = nullptr;
    // Page 0 is the spinner, page 1 the scrolling content.
    QStackedWidget *_body = nullptr;
    MobileText *_title = nullptr;
    SettingsSwitch *_public = nullptr;
    // The white card around the code; it is hidden as a whole so that no empty card remains.
    QWidget *_qrBox = nullptr;
    QrCodeWidget *_qr = nullptr;
    MobileText *_link = nullptr;
    MobileIconButton *_copy = nullptr;
    // Holds the link and its copy button, and swaps places with _linkPending.
    QWidget *_linkRow = nullptr;
    MobileText *_linkPending = nullptr;
    // The password label together with its field and refresh button.
    QWidget *_passwordGroup = nullptr;
    QLineEdit *_password = nullptr;
    MobileIconButton *_regenerate = nullptr;
    MobileFilledButton *_delete = nullptr;
    MobileFilledButton *_save = nullptr;
};

} // namespace tavrio
