#pragma once

#include "app/view/desktop/settings/devices/file_explorer/remote_file_explorer_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QList>

class QStackedWidget;
class QVBoxLayout;
class QScrollArea;

namespace tavrio {

class MobileFileItem;
class MobileIconButton;
class MobilePathBar;
class MobileTopBar;
class MobileTransferStrip;

// "/mobile/devices/file-explorer": another device's folders one at a time,
// with preview, saving to this device, upload and new folders.
class MobileRemoteFileExplorerPage final : public ui_kit::MvcView<RemoteFileExplorerController>
{
    Q_OBJECT

public:
    static inline const QString kMenu = QStringLiteral("操作");
    static inline const QString kRefresh = QStringLiteral("刷新");
    static inline const QString kCreateFolder = QStringLiteral("新建文件夹");
    static inline const QString kUpload = QStringLiteral("上传文件");
    static inline const QString kUploading = QStringLiteral("上传中...");
    static inline const QString kEmpty = QStringLiteral("空目录");
    static inline const QString kRetry = QStringLiteral("重试");
    static inline const QString kCannotPreview = QStringLiteral("无法预览: ");
    static inline const QString kDownloadFailed = QStringLiteral("下载失败: ");
    static inline const QString kPickTitle = QStringLiteral("选择要上传的文件");
    static inline const QString kFolderLabel = QStringLiteral("文件夹名称");
    static inline const QString kFolderHint = QStringLiteral("输入文件夹名称");
    static inline const QString kCreate = QStringLiteral("创建");
    static inline const QString kFolderMissing = QStringLiteral("请输入文件夹名称");

    explicit MobileRemoteFileExplorerPage(RemoteFileExplorerController *controller, QWidget *parent = nullptr);

    MobileTopBar *topBar() const { return _bar; }
    MobileIconButton *menuButton() const { return _menu; }
    MobilePathBar *pathBar() const { return _path; }
    MobileTransferStrip *transferStrip() const { return _strip; }
    QStackedWidget *body() const { return _stack; }
    QWidget *errorView() const { return _error; }
    const QList<MobileFileItem *> &items() const { return _items; }
    // Where the last download went before saving.
    const QString &lastTemporaryPath() const { return _lastTemporaryPath; }

    QCoro::Task<void> showPageMenu();
    QCoro::Task<void> showFileMenu(agent::DirectoryItem item);
    QCoro::Task<void> handlePreview(agent::DirectoryItem item);
    QCoro::Task<void> handleDownload(agent::DirectoryItem item);
    QCoro::Task<void> handleUpload();
    QCoro::Task<void> showCreateFolderDialog();
    QCoro::Task<void> showFileInfoDialog(agent::DirectoryItem item);

protected:
    void build() override;
    void rebuild() override;

private:
    void rebuildBar();
    void rebuildStrip();
    void rebuildPath();
    void rebuildList();
    void rebuildError();

    QVBoxLayout *_frame = nullptr;
    MobileTopBar *_bar = nullptr;
    MobileIconButton *_menu = nullptr;
    MobileTransferStrip *_strip = nullptr;
    MobilePathBar *_path = nullptr;
    QStackedWidget *_stack = nullptr;
    QWidget *_loading = nullptr;
    QWidget *_error = nullptr;
    QWidget *_errorBox = nullptr;
    QWidget *_emptyView = nullptr;
    QScrollArea *_list = nullptr;
    QVBoxLayout *_rows = nullptr;
    QList<MobileFileItem *> _items;
    // What the shown widgets were built from, so progress updates rebuild only the strip.
    QString _shownBarPath;
    QString _shownPath;
    bool _shownBack = false;
    QList<agent::DirectoryItem> _shownItems;
    bool _listBuilt = false;
    std::optional<QString> _shownError;
    bool _uploadingShown = false;
    bool _downloadingShown = false;
    QString _lastTemporaryPath;
};

} // namespace tavrio
