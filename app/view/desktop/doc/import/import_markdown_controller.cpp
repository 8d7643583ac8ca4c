#include "app/view/desktop/doc/import/import_markdown_controller.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/doc/import/import_pickers.h"
#include "app/view/desktop/doc/import/markdown_file_conversion.h"
#include "base/error.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <utility>

namespace doc_import {

using cloud_client::DuvuZirGroup;
using cloud_client::DuvuZirNode;
using cloud_client::DuvuZirNodeContent;
using cloud_client::DuvuZirRepository;

namespace {

const QString kRichText = QStringLiteral("richtext");

bool present(const std::optional<QString> &id)
{
    return id && !id->isEmpty();
}

// The list of a query answer: "data", else "list"; none without a data map.
base::Json listOf(const cloud_client::ZoltResponse &response, bool orList)
{
    if (!response.data || !response.data->is_object())
        return base::Json::array();
    const auto &data = *response.data;
    if (auto it = data.find("data"); it != data.end() && it->is_array())
        return *it;
    if (orList)
        if (auto it = data.find("list"); it != data.end() && it->is_array())
            return *it;
    return base::Json::array();
}

} // namespace

ImportMarkdownController::ImportMarkdownController(QObject *parent) : ImportRunController(parent)
{
    _progressTimer.setSingleShot(true);
    connect(&_progressTimer, &QTimer::timeout, this, [this] {
        _progressShown.start();
        updateView();
    });
}

ImportMarkdownController::~ImportMarkdownController() = default;

tavrio::DocServiceImpl &ImportMarkdownController::docService()
{
    if (!_docService)
        _docService = &tavrio::DocServiceImpl::getInstance(tavrio::SpaceUtil::getCurrentSpaceId());
    return *_docService;
}

void ImportMarkdownController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    _loadRepositories();
}

void ImportMarkdownController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<ImportMarkdownController *>(old);
    if (!previous)
        return;
    takeOverRun(*previous);
    _step = previous->_step;
    _fileTree = previous->_fileTree;
    _processedCount = previous->_processedCount;
    _totalFileCount = previous->_totalFileCount;
    _repositories = previous->_repositories;
    _selectedRepositoryId = previous->_selectedRepositoryId;
    _groups = previous->_groups;
    _groupLoadError = previous->_groupLoadError;
    _selectedGroupId = previous->_selectedGroupId;
}

QCoro::Task<void> ImportMarkdownController::selectFiles()
{
    QPointer<ImportMarkdownController> self(this);
    const QStringList paths = co_await doc_import::pickMarkdownFiles(context());
    if (!self || paths.isEmpty())
        co_return;
    setPickedFiles(paths);
}

void ImportMarkdownController::setPickedFiles(const QStringList &paths)
{
    _fileTree = fileTreeOfFiles(paths);
    _totalFileCount = fileCount(_fileTree);
    updateView();
}

QCoro::Task<void> ImportMarkdownController::selectFolder()
{
    QPointer<ImportMarkdownController> self(this);
    const auto folder = co_await doc_import::pickImportFolder(context());
    if (!self || !folder)
        co_return;
    co_await setPickedFolder(*folder);
}

QCoro::Task<void> ImportMarkdownController::setPickedFolder(QString folder)
{
    QPointer<ImportMarkdownController> self(this);
    auto tree = co_await QtConcurrent::run(buildFileTree, folder);
    if (!self)
        co_return;
    _fileTree = std::move(tree);
    _totalFileCount = fileCount(_fileTree);
    updateView();
}

void ImportMarkdownController::clearFiles()
{
    _fileTree.clear();
    _totalFileCount = 0;
    updateView();
}

void ImportMarkdownController::nextStep()
{
    switch (_step) {
    case ImportMarkdownStep::selectFiles:
        if (_fileTree.empty()) {
            toast(kNoFiles);
            return;
        }
        _step = ImportMarkdownStep::selectRepo;
        break;
    case ImportMarkdownStep::selectRepo:
        if (!present(_selectedRepositoryId)) {
            toast(kNoRepo);
            return;
        }
        onRepositoryChanged(_selectedRepositoryId);
        _step = ImportMarkdownStep::selectGroup;
        break;
    case ImportMarkdownStep::selectGroup:
        if (present(_selectedGroupId)) {
            startImport();
            return;
        }
        toast(kNoGroup);
        return;
    default: return;
    }
    updateView();
}

void ImportMarkdownController::previousStep()
{
    if (_step == ImportMarkdownStep::selectGroup)
        _step = ImportMarkdownStep::selectRepo;
    else if (_step == ImportMarkdownStep::selectRepo)
        _step = ImportMarkdownStep::selectFiles;
    updateView();
}

QCoro::Task<void> ImportMarkdownController::_loadRepositories()
{
    QPointer<ImportMarkdownController> self(this);
    _repositoriesLoaded = false;
    _repositoryLoadError.reset();
    updateView();
    try {
        const auto response = co_await docService().queryDocRepositoryList(std::nullopt, 100);
        if (!self)
            co_return;
        QList<DuvuZirRepository> repos;
        for (const auto &map : listOf(response, true))
            repos << DuvuZirRepository::fromJson(map);
        _repositories = repos;
        if (!_repositories.isEmpty() && !present(_selectedRepositoryId))
            _selectedRepositoryId = _repositories.first().uuid.toString();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        _repositoryLoadError = base::errorMessage(e);
    }
    _repositoriesLoaded = true;
    updateView();
}

QCoro::Task<void> ImportMarkdownController::reloadRepositories()
{
    co_await _loadRepositories();
}

QCoro::Task<void> ImportMarkdownController::onRepositoryChanged(std::optional<QString> uuid)
{
    QPointer<ImportMarkdownController> self(this);
    _selectedRepositoryId = uuid;
    _selectedGroupId.reset();
    _groups.clear();
    _groupLoadError.reset();
    if (uuid) {
        ++_groupLoads;
        updateView();
        try {
            const auto response = co_await docService().queryDocGroupList(*uuid, std::nullopt);
            if (!self)
                co_return;
            // Another repository chosen meanwhile reads its own groups.
            if (_selectedRepositoryId != uuid)
                co_return;
            QList<DuvuZirGroup> groups;
            for (const auto &map : listOf(response, false))
                groups << DuvuZirGroup::fromJson(map);
            _groups = groups;
            _groupLoadError.reset();
            if (!_groups.isEmpty())
                _selectedGroupId = _groups.first().uuid.toString();
        } catch (const std::exception &e) {
            if (!self || _selectedRepositoryId != uuid)
                co_return;
            qWarning().noquote() << "[ImportMarkdown] groups:" << e.what();
            _groupLoadError = base::errorMessage(e);
        }
        --_groupLoads;
    }
    updateView();
}

QCoro::Task<void> ImportMarkdownController::reloadGroups()
{
    co_await onRepositoryChanged(_selectedRepositoryId);
}

void ImportMarkdownController::onGroupChanged(const QString &uuid)
{
    _selectedGroupId = uuid;
    updateView();
}

std::optional<DuvuZirRepository> ImportMarkdownController::selectedRepository() const
{
    for (const auto &repo : _repositories)
        if (_selectedRepositoryId && repo.uuid.toString() == *_selectedRepositoryId)
            return repo;
    return std::nullopt;
}

std::optional<DuvuZirGroup> ImportMarkdownController::selectedGroup() const
{
    for (const auto &group : _groups)
        if (_selectedGroupId && group.uuid.toString() == *_selectedGroupId)
            return group;
    return std::nullopt;
}

bool ImportMarkdownController::canStartImport() const
{
    return !_fileTree.empty() && present(_selectedRepositoryId) && present(_selectedGroupId) && !isImporting();
}

QCoro::Task<void> ImportMarkdownController::startImport()
{
    if (_fileTree.empty()) {
        toast(kNoFiles);
        co_return;
    }
    if (!present(_selectedRepositoryId)) {
        toast(kNoRepo);
        co_return;
    }
    if (!present(_selectedGroupId)) {
        toast(kNoGroup);
        co_return;
    }
    QPointer<ImportMarkdownController> self(this);
    _step = ImportMarkdownStep::importing;
    _processedCount = 0;
    _failedFolders.clear();
    beginRun();
    _totalFileCount = fileCount(_fileTree);
    updateView();
    log(QStringLiteral("开始导入 ") + QString::number(_totalFileCount) + QStringLiteral(" 个文件..."));

    const QString groupId = *_selectedGroupId;
    const QString repoId = *_selectedRepositoryId;
    tavrio::ZoltWebAssetsFileManager assets(tavrio::SpaceUtil::getCurrentSpaceId());
    qint64 base = 0;
    try {
        const auto nodes = co_await docService().queryDocNodeList(groupId);
        for (const auto &node : nodes)
            base = std::max(base, node.orderIndex.value_or(0));
    } catch (const std::exception &e) {
        qWarning().noquote() << "[ImportMarkdown] order index:" << e.what();
    }
    if (!self)
        co_return;
    co_await _importFileTree(_fileTree, base, groupId, repoId, assets, std::nullopt);
    if (!self)
        co_return;
    co_await _finishFilesInFlight(0);
    if (!self)
        co_return;
    co_await _flushBatch();
    if (!self)
        co_return;
    co_await _finishWriting();
    if (!self)
        co_return;

    endRun();
    _progressTimer.stop();
    _progressShown.invalidate();
    _currentFileName.reset();
    _step = ImportMarkdownStep::completed;
    logRunSummary();
    updateView();
}

QCoro::Task<void> ImportMarkdownController::_importFileTree(std::vector<FileTreeNode> nodes, qint64 baseOrderIndex,
                                                            QString groupId, QString repoId,
                                                            tavrio::ZoltWebAssetsFileManager &assets,
                                                            std::optional<QString> parentUuid)
{
    QPointer<ImportMarkdownController> self(this);
    qint64 counter = baseOrderIndex + 1;
    // The files of this folder are read a few ahead of the one being parsed,
    // so the parse does not wait on the disk and the pool's hand-off each time.
    std::deque<QCoro::Task<QString>> reads;
    std::size_t nextRead = 0;
    const auto readAhead = [&] {
        while (reads.size() < kReadsAhead && nextRead < nodes.size()) {
            const FileTreeNode &ahead = nodes[nextRead++];
            if (!ahead.isFolder && ahead.path)
                reads.push_back(readUtf8File(*ahead.path));
        }
    };
    for (auto &entry : nodes) {
        // Once the folder is known to have failed, the rest of it is not read.
        if (!self || (parentUuid && _failedFolders.contains(*parentUuid)))
            co_return;
        if (entry.isFolder) {
            // The file before it is logged and queued first, so the log keeps the walk's order.
            co_await _finishFilesInFlight(0);
            if (!self)
                co_return;
            DuvuZirNode node;
            node.title = entry.name;
            node.docRepoId = repoId;
            node.docGroupId = groupId;
            node.puuid = parentUuid;
            node.orderIndex = counter;
            node.createTime = base::DateTime::now();
            node.updateTime = node.createTime;
            // The id is made here, so the folder's files can name it before it is written.
            const QString folderUuid = node.uuid.toString();
            Queued folder;
            folder.kind = Queued::Kind::folder;
            folder.name = entry.name;
            folder.parent = parentUuid;
            folder.node = std::move(node);
            co_await _queue(std::move(folder));
            if (!self)
                co_return;
            co_await _importFileTree(std::move(entry.children), baseOrderIndex, groupId, repoId, assets, folderUuid);
            if (!self)
                co_return;
            ++counter;
            continue;
        }
        if (!entry.path)
            continue;
        readAhead();
        QCoro::Task<QString> read = std::move(reads.front());
        reads.pop_front();
        co_await _importFile(std::move(entry), std::move(read), counter, groupId, repoId, assets, parentUuid);
    }
}

QCoro::Task<void> ImportMarkdownController::_importFile(FileTreeNode file, QCoro::Task<QString> read, qint64 &counter,
                                                        QString groupId, QString repoId,
                                                        tavrio::ZoltWebAssetsFileManager &assets,
                                                        std::optional<QString> parentUuid)
{
    QPointer<ImportMarkdownController> self(this);
    _currentFileName = file.name;
    _showProgress();
    // Parsed here while workers make the stored form of the files before it.
    FileInFlight next;
    next.name = file.name;
    // Also a file that fails, so that it is not counted below a refused folder.
    next.node.puuid = parentUuid;
    try {
        ParsedMarkdown parsed = co_await parseMarkdownSource(assets, *file.path, co_await std::move(read));
        next.node.title = titleOfFileName(file.name);
        next.node.docNodeType = kRichText;
        next.node.docRepoId = repoId;
        next.node.docGroupId = groupId;
        next.content.docNodeId = next.node.uuid.toString();
        // The document search finds contents by their repository, and lists them by title.
        next.content.docRepoId = repoId;
        next.content.docGroupId = groupId;
        next.content.title = next.node.title;
        next.content.docNodeType = kRichText;
        next.content.textContent = std::move(parsed.source);
        next.content.previewContent = std::move(parsed.preview);
        next.cuts = std::move(parsed.cuts);
        next.storedJson.emplace(storedJsonOf(std::move(parsed.elements)));
    } catch (const std::exception &e) {
        next.error = base::errorMessage(e);
    }
    if (!self)
        co_return;
    // A file that fails to parse takes no place in the order.
    if (next.storedJson)
        next.node.orderIndex = counter++;
    _inFlight.push_back(std::move(next));
    co_await _finishFilesInFlight(kFilesInFlight - 1);
}

QCoro::Task<void> ImportMarkdownController::_finishFilesInFlight(std::size_t keep)
{
    QPointer<ImportMarkdownController> self(this);
    while (self && _inFlight.size() > keep)
        co_await _finishOldestFile();
}

QCoro::Task<void> ImportMarkdownController::_finishOldestFile()
{
    QPointer<ImportMarkdownController> self(this);
    FileInFlight file = std::move(_inFlight.front());
    _inFlight.pop_front();
    if (file.storedJson) {
        try {
            file.content.docNodeContent = co_await std::move(*file.storedJson);
        } catch (const std::exception &e) {
            file.error = base::errorMessage(e);
        }
        if (!self)
            co_return;
    }
    Queued item;
    item.name = std::move(file.name);
    item.parent = file.node.puuid;
    if (file.error) {
        item.kind = Queued::Kind::failedFile;
        item.error = *file.error;
    } else {
        item.kind = Queued::Kind::file;
        file.node.createTime = base::DateTime::now();
        file.node.updateTime = file.node.createTime;
        file.content.createTime = file.node.createTime;
        file.content.updateTime = file.node.updateTime;
        item.node = std::move(file.node);
        item.content = std::move(file.content);
        item.cuts = std::move(file.cuts);
    }
    co_await _queue(std::move(item));
}

QCoro::Task<void> ImportMarkdownController::_queue(Queued item)
{
    if (_pending.empty())
        _pendingSince.start();
    if (item.kind != Queued::Kind::failedFile)
        ++_pendingNodes;
    _pending.push_back(std::move(item));
    // While nothing is being written, a batch that has waited a while goes
    // at once, so the log follows slow files too.
    const bool idle = !_writing || _writing->isReady();
    if (_pendingNodes >= _batchNodes || (idle && _pendingSince.elapsed() >= kReportMs))
        co_await _flushBatch();
}

void ImportMarkdownController::_showProgress()
{
    if (_progressShown.isValid() && _progressShown.elapsed() < kProgressMs) {
        if (!_progressTimer.isActive())
            _progressTimer.start(int(kProgressMs - _progressShown.elapsed()));
        return;
    }
    _progressTimer.stop();
    _progressShown.start();
    updateView();
}

QCoro::Task<void> ImportMarkdownController::_flushBatch()
{
    if (_pending.empty())
        co_return;
    QPointer<ImportMarkdownController> self(this);
    co_await _finishWriting();
    if (!self)
        co_return;
    _pendingNodes = 0;
    // Started here, it runs up to the commit's hand-off to the database thread.
    _writing.emplace(_writeBatch(std::exchange(_pending, {})));
}

QCoro::Task<void> ImportMarkdownController::_finishWriting()
{
    if (!_writing)
        co_return;
    QCoro::Task<void> writing = std::move(*_writing);
    _writing.reset();
    co_await std::move(writing);
}

bool ImportMarkdownController::_belowFailedFolder(const Queued &item)
{
    if (!item.parent || !_failedFolders.contains(*item.parent))
        return false;
    if (item.kind == Queued::Kind::folder)
        _failedFolders.insert(item.node.uuid.toString());
    return true;
}

void ImportMarkdownController::_report(const Queued &item, const std::optional<QString> &error)
{
    if (item.kind == Queued::Kind::folder) {
        if (error)
            log(QStringLiteral("✗ 创建文件夹失败: ") + item.name + QStringLiteral(" - ") + *error);
        else
            log(QStringLiteral("✓ 创建文件夹: ") + item.name);
        return;
    }
    log(QStringLiteral("正在导入: ") + item.name);
    addResult(item.name, !error, error ? QStringList() : item.cuts);
    if (error) {
        log(QStringLiteral("✗ 导入失败: ") + item.name + QStringLiteral(" - ") + *error);
    } else {
        log(QStringLiteral("✓ 导入成功: ") + item.name);
        for (const QString &cut : item.cuts)
            log(cutLogLine(cut));
    }
    ++_processedCount;
}

QCoro::Task<void> ImportMarkdownController::_writeBatch(std::vector<Queued> items)
{
    QPointer<ImportMarkdownController> self(this);
    // Below a folder refused in an earlier batch nothing is written or counted.
    std::erase_if(items, [this](const Queued &item) { return _belowFailedFolder(item); });
    QList<DuvuZirNode> nodes;
    QList<DuvuZirNodeContent> contents;
    for (const Queued &item : items) {
        if (item.kind == Queued::Kind::failedFile)
            continue;
        nodes << item.node;
        if (item.kind == Queued::Kind::file)
            contents << item.content;
    }
    std::optional<QString> error;
    try {
        co_await docService().createDocNodesWithContents(std::move(nodes), std::move(contents));
    } catch (const std::exception &e) {
        error = base::errorMessage(e);
    }
    if (!self)
        co_return;
    if (!error) {
        for (const Queued &item : items)
            _report(item, item.kind == Queued::Kind::failedFile ? std::optional(item.error) : std::nullopt);
        _showProgress();
        co_return;
    }
    // The refused transaction left nothing behind: each entry goes again on
    // its own, a file with its content, so only what the store refuses fails.
    for (const Queued &item : items) {
        if (_belowFailedFolder(item))
            continue;
        if (item.kind == Queued::Kind::failedFile) {
            _report(item, item.error);
            continue;
        }
        std::optional<QString> itemError;
        try {
            QList<DuvuZirNodeContent> content;
            if (item.kind == Queued::Kind::file)
                content << item.content;
            co_await docService().createDocNodesWithContents({item.node}, std::move(content));
        } catch (const std::exception &e) {
            itemError = base::errorMessage(e);
        }
        if (!self)
            co_return;
        if (itemError && item.kind == Queued::Kind::folder)
            _failedFolders.insert(item.node.uuid.toString());
        _report(item, itemError);
    }
    _showProgress();
}

} // namespace doc_import
