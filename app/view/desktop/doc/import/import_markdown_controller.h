#pragma once

#include "app/view/desktop/doc/import/file_tree_node.h"
#include "app/view/desktop/doc/import/import_log.h"
#include "app/view/desktop/doc/import/import_run_controller.h"
#include "cloud_client/src/protocol/entity_records.h"

#include <QElapsedTimer>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

namespace tavrio {
class DocServiceImpl;
class ZoltWebAssetsFileManager;
} // namespace tavrio

namespace doc_import {

enum class ImportMarkdownStep { selectFiles, selectRepo, selectGroup, importing, completed };

// Markdown files into a group of an existing document repository: one node
// per file, sub-folders as parent nodes.
class ImportMarkdownController final : public ImportRunController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static inline const QString kNoFiles = QStringLiteral("请先选择要导入的文件");
    static inline const QString kNoRepo = QStringLiteral("请选择文档仓库");
    static inline const QString kNoGroup = QStringLiteral("请选择文档分组");

    explicit ImportMarkdownController(QObject *parent = nullptr);
    ~ImportMarkdownController() override;

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    QCoro::Task<void> selectFiles();
    QCoro::Task<void> selectFolder();
    // The pickers' work, for a list of paths or a folder already chosen.
    void setPickedFiles(const QStringList &paths);
    QCoro::Task<void> setPickedFolder(QString folder);
    void clearFiles();
    void nextStep();
    void previousStep();
    QCoro::Task<void> onRepositoryChanged(std::optional<QString> uuid);
    void onGroupChanged(const QString &uuid);
    QCoro::Task<void> reloadRepositories();
    QCoro::Task<void> reloadGroups();
    QCoro::Task<void> startImport();
    void finish() { closeDialog(); }
    // Smaller batches, so that a test can put a folder in a batch of its own.
    void setBatchNodesForTesting(int nodes) { _batchNodes = nodes; }

    ImportMarkdownStep currentStep() const { return _step; }
    const std::vector<FileTreeNode> &fileTree() const { return _fileTree; }
    std::vector<FileTreeRow> flatFileList() const { return flattenFileTree(_fileTree); }
    int processedCount() const { return _processedCount; }
    int totalFileCount() const { return _totalFileCount; }
    const std::optional<QString> &currentFileName() const { return _currentFileName; }
    const QList<cloud_client::DuvuZirRepository> &repositories() const { return _repositories; }
    bool repositoriesLoaded() const { return _repositoriesLoaded; }
    const std::optional<QString> &repositoryLoadError() const { return _repositoryLoadError; }
    const std::optional<QString> &selectedRepositoryId() const { return _selectedRepositoryId; }
    const QList<cloud_client::DuvuZirGroup> &groups() const { return _groups; }
    // No group load is running: an empty list then means the repository has none.
    bool groupsLoaded() const { return _groupLoads == 0; }
    const std::optional<QString> &groupLoadError() const { return _groupLoadError; }
    const std::optional<QString> &selectedGroupId() const { return _selectedGroupId; }

    std::optional<cloud_client::DuvuZirRepository> selectedRepository() const;
    std::optional<cloud_client::DuvuZirGroup> selectedGroup() const;
    bool canStartImport() const;

private:
    tavrio::DocServiceImpl &docService();
    QCoro::Task<void> _loadRepositories();
    QCoro::Task<void> _importFileTree(std::vector<FileTreeNode> nodes, qint64 baseOrderIndex, QString groupId,
                                      QString repoId, tavrio::ZoltWebAssetsFileManager &assets,
                                      std::optional<QString> parentUuid);
    // Parses the file and leaves its stored form being made on a worker; the
    // oldest files are logged and queued once more than kFilesInFlight wait.
    QCoro::Task<void> _importFile(FileTreeNode file, QCoro::Task<QString> read, qint64 &counter, QString groupId,
                                  QString repoId, tavrio::ZoltWebAssetsFileManager &assets,
                                  std::optional<QString> parentUuid);
    // Finishes files in the walk's order until `keep` are left.
    QCoro::Task<void> _finishFilesInFlight(std::size_t keep);
    QCoro::Task<void> _finishOldestFile();

    // A folder or file waiting for its batch, with what its log lines need.
    // Its lines and its result wait for the write too, so the log only says
    // what the store holds, in the walk's order.
    struct Queued
    {
        enum class Kind { folder, file, failedFile };
        Kind kind = Kind::file;
        QString name;
        std::optional<QString> parent;
        cloud_client::DuvuZirNode node;
        cloud_client::DuvuZirNodeContent content;
        QStringList cuts;
        QString error; // why a failed file failed
    };
    // Appends to the batch, and starts writing it once it is full, or once
    // its first entry has waited kReportMs while nothing is being written.
    QCoro::Task<void> _queue(Queued item);
    // Starts writing the queued nodes and contents in one transaction, once
    // the batch before has landed, and returns while it is written: the next
    // files convert meanwhile.
    QCoro::Task<void> _flushBatch();
    // A file's progress shows at once, unless the view was rebuilt less than
    // kProgressMs ago: then once that time is up. Rebuilding the dialog for
    // each file cost the import more than its conversion.
    void _showProgress();
    // Waits for the batch being written, if any.
    QCoro::Task<void> _finishWriting();
    // Writes one batch, and when the store refuses it, each entry alone, so
    // that only the refused folders and files fail.
    QCoro::Task<void> _writeBatch(std::vector<Queued> items);
    // Whether an entry lies below a folder that was not stored; a folder
    // found so joins the failed ones.
    bool _belowFailedFolder(const Queued &item);
    void _report(const Queued &item, const std::optional<QString> &error);

    // Rows are written in batches of this many nodes: one commit each
    // instead of two per file.
    static constexpr int kBatchNodes = 200;
    int _batchNodes = kBatchNodes;
    std::vector<Queued> _pending;
    int _pendingNodes = 0;
    QElapsedTimer _pendingSince;
    static constexpr qint64 kReportMs = 250;
    // Folders whose node was not stored: nothing is written below them.
    QSet<QString> _failedFolders;
    // A parsed file whose stored form a worker is making, or the reason it failed.
    struct FileInFlight
    {
        QString name;
        cloud_client::DuvuZirNode node;
        cloud_client::DuvuZirNodeContent content;
        QStringList cuts;
        std::optional<QCoro::Task<QString>> storedJson;
        std::optional<QString> error;
    };
    // A few at once: the stored form costs about twice the parse.
    static constexpr std::size_t kFilesInFlight = 4;
    static constexpr std::size_t kReadsAhead = 4;
    std::deque<FileInFlight> _inFlight;
    // At most one batch is on its way, so batches (and a folder before its files) land in order.
    std::optional<QCoro::Task<void>> _writing;
    static constexpr qint64 kProgressMs = 50;
    QElapsedTimer _progressShown;
    QTimer _progressTimer;

    tavrio::DocServiceImpl *_docService = nullptr;
    ImportMarkdownStep _step = ImportMarkdownStep::selectFiles;
    std::vector<FileTreeNode> _fileTree;
    int _processedCount = 0;
    int _totalFileCount = 0;
    std::optional<QString> _currentFileName;
    QList<cloud_client::DuvuZirRepository> _repositories;
    bool _repositoriesLoaded = false;
    std::optional<QString> _repositoryLoadError;
    std::optional<QString> _selectedRepositoryId;
    QList<cloud_client::DuvuZirGroup> _groups;
    int _groupLoads = 0;
    std::optional<QString> _groupLoadError;
    std::optional<QString> _selectedGroupId;
};

} // namespace doc_import
