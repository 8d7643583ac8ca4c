#pragma once

#include "app/service/version/app_version.h"
#include "app/widgets/dialog/update_dialog_style.h"

#include <QDialog>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tavrio {

class UpdateAttachmentRow;
class WindowsUpdateService;

// Shows a found version, downloads the chosen package and starts the updater.
class UpdateDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateDialog)

public:
    struct Texts
    {
        static constexpr auto title = "发现新版本";
        static constexpr auto notes = "更新内容";
        static constexpr auto files = "下载文件";
        static constexpr auto download = "立即下载";
        static constexpr auto cancel = "取消下载";
        static constexpr auto restart = "重启更新";
        static constexpr auto redownload = "重新下载";
        static constexpr auto retry = "重试下载";
        static constexpr auto later = "稍后提醒";
        static constexpr auto restartFailed = "启动更新失败: ";
    };

    UpdateDialog(AppVersion version, QWidget *parent = nullptr, std::optional<UpdateDialogStyle> style = std::nullopt);
    ~UpdateDialog() override;

    // Opens the dialog modally over `context`; completes when it closes.
    static QCoro::Task<void> show(QWidget *context, AppVersion version);

    // Files meant for this platform: ".zip" and ".exe", any letter case.
    static bool isOffered(const VersionAttachment &attachment);

    WindowsUpdateService &service() { return *_service; }
    const std::optional<VersionAttachment> &selected() const { return _selected; }
    void select(const VersionAttachment &attachment);
    void startDownload();
    QCoro::Task<void> restart();
    // The buttons of the action area, top to bottom, by their texts.
    QStringList actionTexts() const;
    QPushButton *actionButton(const QString &text) const;
    QString snackText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuildActions();
    QPushButton *addButton(const char *text, const char *variant);

    AppVersion _version;
    UpdateDialogStyle _style;
    int _width;
    WindowsUpdateService *_service;
    std::optional<VersionAttachment> _selected;
    QList<UpdateAttachmentRow *> _rows;
    QWidget *_header = nullptr;
    QWidget *_body = nullptr;
    QWidget *_actions = nullptr;
    QVBoxLayout *_actionsLayout = nullptr;
    QLabel *_snack = nullptr;
};

} // namespace tavrio
