#pragma once

#include "app/view/desktop/doc/import/duvuzir_scan.h"
#include "app/view/desktop/doc/import/import_log.h"
#include "app/view/desktop/doc/import/import_run_controller.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

namespace tavrio {
class DocServiceImpl;
class ZoltWebAssetsFileManager;
} // namespace tavrio

namespace doc_import {

enum class ImportDuvuzirStep { selectRepo, scanning, confirmImport, importing, completed };

using ImportDuvuzirResult = ImportResult;

// A legacy zoltdoc folder into the current space as a new document
// repository: its groups, node trees, contents and images.
class ImportDuvuzirController final : public ImportRunController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static inline const QString kNoFolder = QStringLiteral("请先选择duvuzir仓库目录");
    static inline const QString kNoScan = QStringLiteral("请先扫描duvuzir仓库");

    explicit ImportDuvuzirController(QObject *parent = nullptr);
    ~ImportDuvuzirController() override;

    void onInit(QWidget *, ui_kit::MvcViewBase *) override {}
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    QCoro::Task<void> selectDuvuzirRepo();
    void setSelectedPath(const QString &path);
    QCoro::Task<void> scanDuvuzirRepo();
    QCoro::Task<void> startImport();
    void rescan();
    void finish() { closeDialog(); }

    ImportDuvuzirStep currentStep() const { return _currentStep; }
    const std::optional<QString> &selectedPath() const { return _selectedPath; }
    const std::optional<DuvuzirScanResult> &scanResult() const { return _scanResult; }
    int processedNodes() const { return _processedNodes; }
    int totalNodes() const { return _totalNodes; }
    const std::optional<QString> &currentNodeTitle() const { return _currentNodeTitle; }
    const std::optional<QString> &currentImageId() const { return _currentImageId; }
    const std::optional<QString> &newRepoId() const { return _newRepoId; }
    const std::optional<QString> &newRepoName() const { return _newRepoName; }

private:
    tavrio::DocServiceImpl &docService();
    QCoro::Task<void> _createNewRepository();
    QCoro::Task<void> _importGroupsAndTree();
    QCoro::Task<void> _importNodeTree(QList<DuvuzirNodeInfo> nodes, QString groupUuid,
                                      std::optional<QString> parentUuid);
    QCoro::Task<void> _importNodeContents();
    QCoro::Task<void> _importNodeContentRecursive(QList<DuvuzirNodeInfo> nodes, QString docsPath, QString groupUuid);
    QCoro::Task<void> _importNodeContent(DuvuzirNodeInfo node, QString docsPath, QString groupUuid);
    QCoro::Task<void> _importImages();
    QCoro::Task<void> _importImage(QString id, QString source);

    tavrio::DocServiceImpl *_docService = nullptr;
    ImportDuvuzirStep _currentStep = ImportDuvuzirStep::selectRepo;
    std::optional<QString> _selectedPath;
    std::optional<DuvuzirScanResult> _scanResult;
    int _processedNodes = 0;
    int _totalNodes = 0;
    std::optional<QString> _currentNodeTitle;
    std::optional<QString> _currentImageId;
    std::optional<QString> _newRepoId;
    std::optional<QString> _newRepoName;
    QHash<QString, QString> _nodeIdMap;
    std::shared_ptr<tavrio::ZoltWebAssetsFileManager> _assetsManager;
};

// The markdown's first six non-empty lines, trimmed, one per line.
QString previewOfMarkdownText(const QString &markdown);

} // namespace doc_import
