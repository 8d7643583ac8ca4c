#pragma once

#include <QWidget>

class QAbstractButton;

namespace tavrio {

class DesktopDialogHost;

// The "确认退出" dialog of the "me" page: a warning sign in an orange box, the
// title, the text and "取消" beside the error-coloured confirming button.
class MobileUserConfirmDialog final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("确认退出");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kLogout = QStringLiteral("退出登录");
    static inline const QString kExit = QStringLiteral("退出系统");
    static inline const QString kLogoutText = QStringLiteral(
        "退出登录后，本地数据将可能丢失。请确保数据已经同步或备份，避免数据丢失。");
    static inline const QString kExitText = QStringLiteral(
        "退出系统后，本地数据将可能丢失。请确保数据已经同步或备份，避免数据丢失。");

    MobileUserConfirmDialog(const QString &text, const QString &confirm, QWidget *parent = nullptr);

    QAbstractButton *cancelButton() const { return _cancel; }
    QAbstractButton *confirmButton() const { return _confirm; }

    // The modal host: ends with true on the confirming button, with none otherwise.
    static DesktopDialogHost *createHost(QWidget *context, const QString &text, const QString &confirm);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QAbstractButton *_cancel;
    QAbstractButton *_confirm;
};

} // namespace tavrio
