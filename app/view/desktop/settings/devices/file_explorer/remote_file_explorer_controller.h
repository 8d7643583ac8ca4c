#pragma once

#include "agent/src/agent/entity/device_file_results.h"
#include "app/view/desktop/settings/devices/file_explorer/remote_file_chunks.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrio {

class RemoteFileAccess;

// Browses another device's files through the current space's device client.
// It holds no widgets: the desktop dialog and the mobile page both sit on it,
// and its messages go out through `messageShown` for each view to show.
class RemoteFileExplorerController final : public ui_kit::MvcController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static constexpr qint64 kPreviewLimit = 102400;
    static constexpr qint64 kChunk = 524288;
    static inline const QString kNotConnected = QStringLiteral("设备未连接");
    static inline const QString kLoadFailed = QStringLiteral("加载失败: ");
    static inline const QString kDownloaded = QStringLiteral("下载完成: ");
    static inline const QString kDownloadFailed = QStringLiteral("下载失败: ");
    static inline const QString kUploaded = QStringLiteral("上传完成: ");
    static inline const QString kUploadFailed = QStringLiteral("上传失败: ");
    static inline const QString kWriteFailed = QStringLiteral("写入远程文件失败");
    static inline const QString kMkdirFailed = QStringLiteral("创建文件夹失败: ");
    static inline const QString kEmptyChunk = RemoteChunkSink::kEmptyChunk;
    static inline const QString kChunkMismatch = RemoteChunkSink::kChunkMismatch;
    static inline const QString kTooLong = RemoteChunkSink::kTooLong;
    static inline const QString kCancelled = QStringLiteral("传输已取消");
    static inline const QString kUploadIncomplete = QStringLiteral("上传的文件不完整");
    static inline const QString kUploadCorrupt = QStringLiteral("上传的文件与本地文件不一致（SHA-256 校验失败）");
    static inline const QString kDownloadCorrupt = RemoteChunkSink::kCorrupt;
    static inline const QString kOverwriteTitle = QStringLiteral("覆盖文件");
    static inline const QString kOverwrite = QStringLiteral("覆盖");
    static QString overwriteQuestion(const QString &name);

    // `access` none: the device client DeviceManagerService holds, taken in onInit.
    RemoteFileExplorerController(QString deviceName, QString deviceId,
                                 std::shared_ptr<RemoteFileAccess> access = nullptr, QObject *parent = nullptr);
    ~RemoteFileExplorerController() override;

    // `currentPath` joined with a name, for uploads and new folders.
    static QString joinPath(const QString &directory, const QString &name);

    const QString &deviceId() const { return _deviceId; }
    const QString &deviceName() const { return _deviceName; }
    const QString &currentPath() const { return _currentPath; }
    const QList<agent::DirectoryItem> &items() const { return _items; }
    // A file of that name is listed in the current folder: an upload would replace it.
    bool hasFileNamed(const QString &name) const;
    const QStringList &pathHistory() const { return _history; }
    const std::optional<QString> &error() const { return _error; }
    double downloadProgress() const { return _downloadProgress; }
    const std::optional<QString> &downloadingFileName() const { return _downloading; }
    double uploadProgress() const { return _uploadProgress; }
    const std::optional<QString> &uploadingFileName() const { return _uploading; }
    bool hasDeviceClient() const { return _access != nullptr; }

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    QCoro::Task<void> listDirectory(QString path);
    QCoro::Task<void> enterDirectory(agent::DirectoryItem item);
    void goBack();
    QCoro::Task<void> refresh();
    QCoro::Task<std::optional<QString>> previewFile(agent::DirectoryItem item);
    // Throws the failure after reporting it; an existing file at the path is
    // replaced only by a complete download.
    QCoro::Task<void> downloadFile(agent::DirectoryItem item, QString localPath);
    QCoro::Task<void> uploadFile(QString localPath, QString name);
    QCoro::Task<bool> createRemoteDirectory(QString name);
    // Running downloads and uploads stop before their next chunk and fail with
    // kCancelled; a cancelled download leaves no file behind.
    void cancelTransfers();

Q_SIGNALS:
    void messageShown(const QString &text);
    // After every chunk, with the share done so far.
    void downloadProgressChanged(double progress);
    void uploadProgressChanged(double progress);

private:
    void initDeviceClient();
    QCoro::Task<void> receive(agent::DirectoryItem item, QString localPath);
    QCoro::Task<void> send(QString localPath, QString target);
    // Renames the whole upload over its target.
    static QCoro::Task<void> commitUpload(std::shared_ptr<RemoteFileAccess> access, QString partial, QString target,
                                          QString deviceId);
    void setDownloadProgress(double progress);
    void setUploadProgress(double progress);

    QString _deviceName;
    QString _deviceId;
    std::shared_ptr<RemoteFileAccess> _access;
    QString _currentPath = QStringLiteral("/");
    QList<agent::DirectoryItem> _items;
    QStringList _history;
    std::optional<QString> _error;
    double _downloadProgress = 0;
    std::optional<QString> _downloading;
    double _uploadProgress = 0;
    std::optional<QString> _uploading;
    std::shared_ptr<bool> _cancelled = std::make_shared<bool>(false);
};

} // namespace tavrio
