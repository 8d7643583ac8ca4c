#pragma once

#include "app/view/desktop/note/share_note_dialog_controller.h"
#include "cloud_client/src/protocol/entity_records.h"
#include "ui_kit/utils/mvc/mvc_view.h"

class QLabel;
class QLineEdit;
class QScrollArea;
class QWidget;

namespace tavrio {

class DesktopDialogFrame;
class DesktopDialogHost;
class DesktopIconButton;
class QrCodeWidget;
class SettingsSwitch;
class StyledPushButton;

// "分享笔记": publishes one note as a share with a link, an access password
// and a QR code of the link.
class ShareNoteDialog final : public ui_kit::MvcView<ShareNoteDialogController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("分享笔记");
    static inline const QString kUntitled = QStringLiteral("未命名笔记");
    static inline const QString kPublic = QStringLiteral("公开分享");
    static inline const QString kPublicHint = QStringLiteral("开启后任何人都可通过链接访问");
    static inline const QString kLinkGroup = QStringLiteral("链接分享");
    static inline const QString kGenerating = QStringLiteral("生成分享链接中...");
    static inline const QString kCopyLink = QStringLiteral("复制链接");
    static inline const QString kPasswordGroup = QStringLiteral("访问密码");
    static inline const QString kPasswordHint = QStringLiteral("请输入访问密码");
    static inline const QString kGeneratePassword = QStringLiteral("生成密码");
    static inline const QString kDelete = QStringLiteral("删除分享");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kCreate = QStringLiteral("创建分享");
    static inline const QString kUpdate = QStringLiteral("更新分享");

    // Opens the dialog for the note in the desktop dialog host over parent, without waiting.
    static void open(QWidget *parent, const cloud_client::ZoltNote &note);

    explicit ShareNoteDialog(ShareNoteDialogController *controller, QWidget *parent = nullptr);

    DesktopDialogFrame *frame() const { return _frame; }
    SettingsSwitch *publicSwitch() const { return _publicSwitch; }
    QrCodeWidget *qrCode() const { return _qr; }
    QLabel *linkLabel() const { return _link; }
    QLineEdit *passwordField() const { return _password; }
    QWidget *passwordGroup() const { return _passwordGroup; }
    QWidget *loadingGroup() const { return _loadingGroup; }
    DesktopIconButton *copyButton() const { return _copy; }
    DesktopIconButton *generateButton() const { return _generate; }
    StyledPushButton *deleteButton() const { return _delete; }
    StyledPushButton *cancelButton() const { return _cancel; }
    StyledPushButton *primaryButton() const { return _primary; }

Q_SIGNALS:
    // "删除分享" or "取消"/close; deleted carries the dialog's result true.
    void finished(bool deleted);

protected:
    void build() override;
    void rebuild() override;

private:
    QWidget *_buildTitleCard();
    QWidget *_buildPublicSwitch();
    QWidget *_buildLoadingLink();
    QWidget *_buildQrCode();
    QWidget *_buildShareLink();
    QWidget *_buildPasswordField();
    QWidget *_buildFooter();
    QWidget *_fieldGroup(const QString &label, QWidget *box);

    DesktopDialogFrame *_frame = nullptr;
    SettingsSwitch *_publicSwitch = nullptr;
    QWidget *_loadingGroup = nullptr;
    QWidget *_qrCard = nullptr;
    QrCodeWidget *_qr = nullptr;
    QWidget *_linkGroup = nullptr;
    QLabel *_link = nullptr;
    DesktopIconButton *_copy = nullptr;
    QWidget *_passwordGroup = nullptr;
    QLineEdit *_password = nullptr;
    DesktopIconButton *_generate = nullptr;
    StyledPushButton *_delete = nullptr;
    StyledPushButton *_cancel = nullptr;
    StyledPushButton *_primary = nullptr;
};

} // namespace tavrio
