#pragma once

#include "app/view/desktop/settings/devices/file_explorer/remote_file_explorer_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <vector>

class QAbstractButton;
class QLabel;
class QPushButton;
class QScrollArea;

namespace tavrio {

class DesktopIconButton;

// The desktop dialog over a remote file explorer controller.
class RemoteFileExplorerView final : public ui_kit::MvcView<RemoteFileExplorerController>
{
    Q_OBJECT

public:
    struct Texts
    {
        static inline const QString suffix = QStringLiteral(" - 文件管理");
        static inline const QString description = QStringLiteral("浏览远程目录，上传或下载文件。");
        static inline const QString back = QStringLiteral("后退");
        static inline const QString root = QStringLiteral("根目录");
        static inline const QString refresh = QStringLiteral("刷新");
        static inline const QString upload = QStringLiteral("上传文件");
        static inline const QString download = QStringLiteral("下载");
        static inline const QString empty = QStringLiteral("空目录");
        static inline const QString retry = QStringLiteral("重试");
        static inline const QString unknownError = QStringLiteral("未知错误");
        static inline const QString saveTitle = QStringLiteral("保存文件");
        static inline const QString cannotPreview = QStringLiteral("无法预览: ");
        static inline const QString uploadPicker = QStringLiteral("选择要上传的文件");
        static inline const QString downloadFailed = QStringLiteral("下载失败");
        static inline const QString uploadFailed = QStringLiteral("上传失败");
        static inline const QString close = QStringLiteral("关闭");
    };

    explicit RemoteFileExplorerView(RemoteFileExplorerController *controller, QWidget *parent = nullptr);

    // An 800 x 600 dialog over the context; takes the controller.
    static QCoro::Task<void> show(QWidget *context, RemoteFileExplorerController *controller);

    // "1.0 KB": one decimal, no TB.
    static QString formatSize(qint64 bytes);
    static QString fileIcon(const QString &name);
    // Size and modified time joined by "  ·  ".
    static QString subtitle(const agent::DirectoryItem &item);

    DesktopIconButton *backButton() const { return _back; }
    QLabel *pathLabel() const { return _path; }
    QLabel *errorLabel() const { return _errorText; }
    const std::vector<QAbstractButton *> &rows() const { return _rows; }
    QLabel *chips() const { return _chips; }

protected:
    void build() override;
    void rebuild() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fillList();
    QCoro::Task<void> handleDownload(agent::DirectoryItem item);
    QCoro::Task<void> handleUpload();
    QCoro::Task<void> handlePreview(agent::DirectoryItem item);
    // The failure's text, selectable so it can be copied.
    QCoro::Task<void> showErrorDialog(QString title, QString message);

    DesktopIconButton *_back = nullptr;
    DesktopIconButton *_upload = nullptr;
    QLabel *_path = nullptr;
    QLabel *_chips = nullptr;
    QLabel *_errorText = nullptr;
    QScrollArea *_scroll = nullptr;
    std::vector<QAbstractButton *> _rows;
};

} // namespace tavrio
