#pragma once

#include "app/service/file/file_manager_records.h"
#include "app/service/file/file_reference_info.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QDateTime>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

namespace tavrio {

class FileManagerScanNotifier;

enum class FileTab { referenced, unreferenced };

// The file management dialog: the space's attachment files from the last
// reference scan, split by reference state, with deletion and rescans.
class FileManagementController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    template <typename T>
    using Groups = QList<std::pair<QString, QList<T>>>;

    static inline const QString kScanFailed = QStringLiteral("扫描失败: ");
    static inline const QString kRescanFailed = QStringLiteral("扫描文件失败: ");
    static inline const QString kDeleteTitle = QStringLiteral("确认删除");
    static inline const QString kDeleted = QStringLiteral("文件已删除");
    static inline const QString kDeleteFailed = QStringLiteral("删除文件失败: ");
    static inline const QString kNoneUnreferenced = QStringLiteral("没有未关联的文件");
    static inline const QString kBulkTitle = QStringLiteral("确认批量删除");
    static inline const QString kBulkFailed = QStringLiteral("批量删除失败: ");
    static inline const QString kFileMissing = QStringLiteral("文件不存在");
    static inline const QString kOpenFailed = QStringLiteral("打开文件路径失败: ");
    static inline const QString kDownloaded = QStringLiteral("文件下载完成");
    static inline const QString kDownloadFailed = QStringLiteral("下载文件失败: ");

    explicit FileManagementController(QObject *parent = nullptr);
    ~FileManagementController() override;

    static QString deleteQuestion(const QString &name);
    static QString bulkQuestion(int count);
    static QString deletedCount(int count);

    const std::optional<FileManagerResult> &result() const { return _result; }
    const std::optional<SpaceUsageInfo> &spaceUsage() const { return _spaceUsage; }
    bool isScanning() const { return _scanning; }
    bool isDeleting() const { return _deleting; }
    const QString &scanMessage() const { return _scanMessage; }
    FileTab currentTab() const { return _tab; }
    void setCurrentTab(FileTab tab);
    FileManagerScanNotifier &scanNotifier();

    Groups<ReferencedFile> filteredReferencedFilesByDate() const;
    Groups<local_store::ZoltFileInfo> filteredUnreferencedFilesByDate() const;

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *, ui_kit::MvcController *) override {}
    void onDispose() override;

    QCoro::Task<void> startLocalScan();
    QCoro::Task<void> deleteFile(QString uuid, QString name);
    QCoro::Task<void> deleteAllUnreferencedFiles();
    QCoro::Task<void> openFilePath(QString path);
    QCoro::Task<void> downloadFile(QString uuid);

private:
    QCoro::Task<void> loadFromCache();
    static QCoro::Task<QList<local_store::ZoltFileInfo>> readFileRecords(QString space);
    // The cached scan joined with the file records; touches no object of the UI thread.
    static FileManagerResult convertCacheResult(FileReferenceScanResult scan,
                                                const QList<local_store::ZoltFileInfo> &files);
    void onScanStatusChanged();
    QCoro::Task<void> scanFiles();

    std::optional<FileManagerResult> _result;
    std::optional<SpaceUsageInfo> _spaceUsage;
    bool _scanning = false;
    bool _deleting = false;
    QString _scanMessage;
    FileTab _tab = FileTab::referenced;
    FileManagerScanNotifier *_notifier = nullptr;
    QMetaObject::Connection _listener;
};

} // namespace tavrio
