#include "app/view/desktop/doc/import/import_duvuzir_controller.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/utils/sha256_util.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/doc/import/import_pickers.h"
#include "app/view/desktop/doc/import/markdown_file_conversion.h"
#include "app/widgets/note/note_type_converter.h"
#include "base/clock.h"
#include "base/error.h"
#include "editor/commons/util/markdown/markdown.h"
#include "local_store/src/models/zolt_file_info.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace doc_import {

using cloud_client::DuvuZirGroup;
using cloud_client::DuvuZirNode;
using cloud_client::DuvuZirNodeContent;
using cloud_client::DuvuZirRepository;

namespace {

const QString kRichText = QStringLiteral("richtext");

QString currentConfigSpaceId()
{
    return tavrio::SpaceConfigService::instance().getCurrentSpaceId().value_or(QString());
}

// The extension after the last "." of the last component; none for ".x" or no dot.
QString extensionOf(const QString &path)
{
    QString name = path;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    if (dot <= 0)
        return QString();
    return name.mid(dot + 1);
}

QString mimeTypeOf(const QString &path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return QStringLiteral("application/octet-stream");
    return type.name();
}

struct FileBytes
{
    QByteArray bytes;
    QString hash;
    QString error;
};

FileBytes readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, {}, QStringLiteral("无法读取文件: ") + file.errorString()};
    QByteArray bytes = file.readAll();
    QString hash = tavrio::Sha256Util::sha256Bytes(bytes);
    return {std::move(bytes), std::move(hash), {}};
}

QString writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("无法写入文件: ") + file.errorString();
    if (file.write(bytes) != bytes.size())
        return QStringLiteral("无法写入文件: ") + file.errorString();
    return QString();
}

} // namespace

QString previewOfMarkdownText(const QString &markdown)
{
    QStringList lines;
    for (const QString &line : markdown.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        lines << trimmed;
        if (lines.size() == 6)
            break;
    }
    return lines.join(QLatin1Char('\n'));
}

ImportDuvuzirController::ImportDuvuzirController(QObject *parent) : ImportRunController(parent) {}

ImportDuvuzirController::~ImportDuvuzirController() = default;

tavrio::DocServiceImpl &ImportDuvuzirController::docService()
{
    if (!_docService)
        _docService = &tavrio::DocServiceImpl::getInstance(tavrio::SpaceUtil::getCurrentSpaceId());
    return *_docService;
}

void ImportDuvuzirController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<ImportDuvuzirController *>(old);
    if (!previous)
        return;
    takeOverRun(*previous);
    _currentStep = previous->_currentStep;
    _selectedPath = previous->_selectedPath;
    _scanResult = previous->_scanResult;
    _processedNodes = previous->_processedNodes;
    _totalNodes = previous->_totalNodes;
    _currentNodeTitle = previous->_currentNodeTitle;
    _currentImageId = previous->_currentImageId;
    _newRepoId = previous->_newRepoId;
    _newRepoName = previous->_newRepoName;
    _assetsManager = previous->_assetsManager;
    for (auto it = previous->_nodeIdMap.cbegin(); it != previous->_nodeIdMap.cend(); ++it)
        _nodeIdMap.insert(it.key(), it.value());
}

QCoro::Task<void> ImportDuvuzirController::selectDuvuzirRepo()
{
    QPointer<ImportDuvuzirController> self(this);
    const auto folder = co_await pickImportFolder(context(), QStringLiteral("选择 DuvuZir 仓库目录"));
    if (!self || !folder)
        co_return;
    setSelectedPath(*folder);
}

void ImportDuvuzirController::setSelectedPath(const QString &path)
{
    _selectedPath = path;
    updateView();
}

void ImportDuvuzirController::rescan()
{
    _currentStep = ImportDuvuzirStep::selectRepo;
    updateView();
}

QCoro::Task<void> ImportDuvuzirController::scanDuvuzirRepo()
{
    if (!_selectedPath || _selectedPath->isEmpty()) {
        toast(kNoFolder);
        co_return;
    }
    QPointer<ImportDuvuzirController> self(this);
    const QString path = *_selectedPath;
    _currentStep = ImportDuvuzirStep::scanning;
    clearLog();
    _scanResult.reset();
    updateView();
    log(QStringLiteral("开始扫描duvuzir仓库: ") + path);
    // Shown at once, so the scanning screen lists what the reading is about.
    updateView();
    try {
        auto scan = [path] {
            QStringList messages;
            auto outcome = scanDuvuzirRepository(path, [&messages](QString message) { messages << message; });
            return std::make_pair(std::move(outcome), messages);
        };
        auto [outcome, messages] = co_await QtConcurrent::run(scan);
        if (!self)
            co_return;
        for (const QString &message : messages)
            log(message);
        if (!outcome.error.isEmpty())
            toast(QStringLiteral("扫描duvuzir仓库失败: ") + outcome.error);
        _scanResult = std::move(outcome.result);
        if (_scanResult) {
            log(QStringLiteral("扫描完成！"));
            log(QStringLiteral("  - 仓库名称: ") + _scanResult->name);
            log(QStringLiteral("  - 文档分组: ") + QString::number(_scanResult->groups.size()) + QStringLiteral(" 个"));
            log(QStringLiteral("  - 文档节点: ") + QString::number(_scanResult->totalNodes) + QStringLiteral(" 个"));
            log(QStringLiteral("  - 图片文件: ") + QString::number(_scanResult->imageFiles.size())
                + QStringLiteral(" 个"));
            _totalNodes = _scanResult->totalNodes;
            _currentStep = ImportDuvuzirStep::confirmImport;
        } else {
            log(QStringLiteral("扫描失败：未找到有效的duvuzir仓库"));
            _currentStep = ImportDuvuzirStep::selectRepo;
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        log(QStringLiteral("扫描失败: ") + base::errorMessage(e));
        _currentStep = ImportDuvuzirStep::selectRepo;
    }
    updateView();
}

QCoro::Task<void> ImportDuvuzirController::startImport()
{
    if (!_scanResult) {
        toast(kNoScan);
        co_return;
    }
    if (isImporting())
        co_return;
    QPointer<ImportDuvuzirController> self(this);
    _currentStep = ImportDuvuzirStep::importing;
    _processedNodes = 0;
    beginRun();
    _totalNodes = _scanResult->totalNodes;
    _newRepoId.reset();
    _newRepoName.reset();
    _nodeIdMap.clear();
    updateView();
    log(QStringLiteral("开始创建新仓库并导入..."));
    try {
        _assetsManager = std::make_shared<tavrio::ZoltWebAssetsFileManager>(tavrio::SpaceUtil::getCurrentSpaceId());
        co_await _createNewRepository();
        if (!self)
            co_return;
        co_await _importGroupsAndTree();
        if (!self)
            co_return;
        co_await _importNodeContents();
        if (!self)
            co_return;
        co_await _importImages();
        if (!self)
            co_return;
        _currentStep = ImportDuvuzirStep::completed;
        log(kLogRule);
        log(QStringLiteral("导入完成！"));
        log(QStringLiteral("  - 新仓库: ") + _newRepoName.value_or(QString()));
        log(QStringLiteral("  - 成功: ") + QString::number(successCount()) + QStringLiteral(", 失败: ")
            + QString::number(failCount()));
        log(kLogRule);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        log(QStringLiteral("导入失败: ") + base::errorMessage(e));
        _currentStep = ImportDuvuzirStep::selectRepo;
    }
    endRun();
    _currentNodeTitle.reset();
    _currentImageId.reset();
    updateView();
}

QCoro::Task<void> ImportDuvuzirController::_createNewRepository()
{
    log(QStringLiteral("正在创建新仓库..."));
    try {
        DuvuZirRepository repo;
        repo.title = _scanResult->name;
        repo.description = _scanResult->description;
        repo.createTime = base::DateTime::now();
        repo.updateTime = repo.createTime;
        _newRepoId = repo.uuid.toString();
        _newRepoName = _scanResult->name;
        QPointer<ImportDuvuzirController> self(this);
        const auto answer = co_await docService().createDocRepository(repo);
        if (answer.code != 200)
            throw base::Error(QStringLiteral("创建仓库失败: code=") + QString::number(answer.code));
    } catch (const std::exception &e) {
        log(QStringLiteral("✗ 创建仓库失败: ") + base::errorMessage(e));
        throw;
    }
}

QCoro::Task<void> ImportDuvuzirController::_importGroupsAndTree()
{
    QPointer<ImportDuvuzirController> self(this);
    log(QStringLiteral("正在导入文档分组和树结构..."));
    const auto groups = _scanResult->groups;
    for (const auto &info : groups) {
        DuvuZirGroup group;
        try {
            group.title = info.title;
            group.docRepoId = _newRepoId;
            group.orderIndex = info.orderIndex;
            group.createTime = base::DateTime::now();
            group.updateTime = group.createTime;
            co_await docService().createDocGroup(group);
            if (!self)
                co_return;
            log(QStringLiteral("✓ 创建分组: ") + info.title + QStringLiteral(" (UUID: ") + group.uuid.toString()
                + QLatin1Char(')'));
        } catch (const std::exception &e) {
            if (!self)
                co_return;
            log(QStringLiteral("✗ 导入分组失败: ") + info.title + QStringLiteral(" - ") + base::errorMessage(e));
            continue;
        }
        co_await _importNodeTree(info.nodes, group.uuid.toString(), std::nullopt);
        if (!self)
            co_return;
    }
}

QCoro::Task<void> ImportDuvuzirController::_importNodeTree(QList<DuvuzirNodeInfo> nodes, QString groupUuid,
                                                           std::optional<QString> parentUuid)
{
    QPointer<ImportDuvuzirController> self(this);
    for (const auto &info : nodes) {
        _currentNodeTitle = info.title;
        updateView();
        try {
            DuvuZirNode node;
            node.title = info.title;
            node.docGroupId = groupUuid;
            node.docRepoId = _newRepoId;
            node.puuid = parentUuid;
            node.orderIndex = info.orderIndex;
            node.createTime = base::DateTime::now();
            node.updateTime = node.createTime;
            if (!info.isFolder())
                node.docNodeType = kRichText;
            co_await docService().createDocNode(node);
            if (!self)
                co_return;
            _nodeIdMap.insert(info.uuid, node.uuid.toString());
            if (info.isFolder())
                co_await _importNodeTree(info.children, groupUuid, node.uuid.toString());
            if (!self)
                co_return;
            ++_processedNodes;
            updateView();
        } catch (const std::exception &e) {
            if (!self)
                co_return;
            log(QStringLiteral("✗ 创建节点失败: ") + info.title + QStringLiteral(" - ") + base::errorMessage(e));
            addResult(info.title, false);
        }
    }
}

QCoro::Task<void> ImportDuvuzirController::_importNodeContents()
{
    QPointer<ImportDuvuzirController> self(this);
    log(QStringLiteral("正在导入文档内容..."));
    const QString docs = _scanResult->rootPath + QStringLiteral("/docs");
    const auto groups = _scanResult->groups;
    for (const auto &group : groups) {
        co_await _importNodeContentRecursive(group.nodes, docs, group.uuid);
        if (!self)
            co_return;
    }
}

QCoro::Task<void> ImportDuvuzirController::_importNodeContentRecursive(QList<DuvuzirNodeInfo> nodes, QString docsPath,
                                                                       QString groupUuid)
{
    QPointer<ImportDuvuzirController> self(this);
    for (const auto &node : nodes) {
        _currentNodeTitle = node.title;
        updateView();
        if (node.isFolder())
            co_await _importNodeContentRecursive(node.children, docsPath, groupUuid);
        else
            co_await _importNodeContent(node, docsPath, groupUuid);
        if (!self)
            co_return;
    }
}

QCoro::Task<void> ImportDuvuzirController::_importNodeContent(DuvuzirNodeInfo node, QString docsPath, QString groupUuid)
{
    QPointer<ImportDuvuzirController> self(this);
    const auto mapped = _nodeIdMap.constFind(node.uuid);
    if (mapped == _nodeIdMap.cend()) {
        log(QStringLiteral("! 跳过: ") + node.title + QStringLiteral(" (未找到映射)"));
        co_return;
    }
    const QString newUuid = mapped.value();
    const auto path = duvuzirContentPath(docsPath, groupUuid, node.uuid);
    if (!path || !QFileInfo::exists(*path)) {
        log(QStringLiteral("! 跳过: ") + node.title + QStringLiteral(" (内容文件不存在)"));
        co_return;
    }
    try {
        const QString text = co_await readUtf8File(*path);
        base::Json elements = base::parseJson(text);
        if (!elements.is_array())
            throw base::Error(QStringLiteral("doc.json 的顶层应为数组"));
        // The same bound on a line as the Markdown imports.
        const QList<qint64> cutBlocks = editor::MarkdownBounds::cutStoredLines(elements);
        QStringList cuts;
        if (!cutBlocks.isEmpty())
            cuts << QStringLiteral("《") + node.title + QStringLiteral("》 ")
                        + editor::MarkdownBounds::blockCut(cutBlocks);
        const QString content = base::fromStd(elements.dump());
        const QString markdown = (co_await tavrio::NoteTypeConverter::richTextToMarkdown(content)).value_or(QString());
        // The document search finds contents by their repository, and lists them by title:
        // they carry the created node's (the folder's own group ids are the old repository's).
        const auto created = co_await docService().queryNode(newUuid);
        if (!self)
            co_return;
        DuvuZirNodeContent stored;
        stored.docNodeId = newUuid;
        if (created) {
            stored.docRepoId = created->docRepoId;
            stored.docGroupId = created->docGroupId;
            stored.title = created->title;
        }
        stored.docNodeType = kRichText;
        stored.docNodeContent = content;
        stored.textContent = markdown;
        stored.previewContent = previewOfMarkdownText(markdown);
        stored.createTime = base::DateTime::now();
        stored.updateTime = stored.createTime;
        const auto answer = co_await docService().updateDocNodeContent(stored);
        if (answer.code != 200)
            throw base::Error(QStringLiteral("保存内容失败: code=") + QString::number(answer.code));
        if (!self)
            co_return;
        addResult(node.title, true, cuts);
        log(QStringLiteral("✓ 导入内容: ") + node.title);
        for (const QString &cut : cuts)
            log(cutLogLine(cut));
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        log(QStringLiteral("✗ 导入内容失败: ") + node.title + QStringLiteral(" - ") + base::errorMessage(e));
        addResult(node.title, false);
    }
}

QCoro::Task<void> ImportDuvuzirController::_importImages()
{
    QPointer<ImportDuvuzirController> self(this);
    const auto images = _scanResult->imageFiles;
    const int total = int(images.size());
    log(QStringLiteral("正在导入图片... (共 ") + QString::number(total) + QStringLiteral(" 个)"));
    _currentNodeTitle.reset();
    updateView();
    int processed = 0;
    int imported = 0;
    int skipped = 0;
    for (const auto &[id, source] : images) {
        _currentImageId = id;
        updateView();
        if (!QFileInfo::exists(source)) {
            log(QStringLiteral("! 图片不存在: ") + id);
            ++skipped;
            ++processed;
            continue;
        }
        try {
            co_await _importImage(id, source);
            if (!self)
                co_return;
            ++imported;
            ++processed;
            if (processed % 5 == 0 || processed == total)
                log(QStringLiteral("✓ 图片导入进度: ") + QString::number(processed) + QLatin1Char('/')
                    + QString::number(total) + QStringLiteral(" (成功: ") + QString::number(imported)
                    + QStringLiteral(", 跳过: ") + QString::number(skipped) + QLatin1Char(')'));
            updateView();
        } catch (const std::exception &e) {
            if (!self)
                co_return;
            log(QStringLiteral("! 导入图片失败: ") + id + QStringLiteral(" - ") + base::errorMessage(e));
            ++skipped;
            ++processed;
        }
    }
    _currentImageId.reset();
    log(QStringLiteral("✓ 图片导入完成: 成功 ") + QString::number(imported) + QStringLiteral(", 跳过 ")
        + QString::number(skipped));
    updateView();
}

QCoro::Task<void> ImportDuvuzirController::_importImage(QString id, QString source)
{
    const auto assets = _assetsManager;
    const FileBytes read = co_await QtConcurrent::run(readBytes, source);
    if (!read.error.isEmpty())
        throw base::Error(read.error);
    const QString extension = extensionOf(source);
    const QString fileName = id + QLatin1Char('.') + extension;
    const QString mimeType = mimeTypeOf(source);
    const QString target = co_await assets->getAssetFilePath(id, fileName);
    const QString written = co_await QtConcurrent::run(writeBytes, target, read.bytes);
    if (!written.isEmpty())
        throw base::Error(written);
    const qint64 now = base::Clock::current().nowMs();
    local_store::ZoltFileInfo info;
    info.uuid = id;
    info.name = fileName;
    info.path = target;
    info.size = read.bytes.size();
    info.mimeType = mimeType;
    info.hash = read.hash;
    info.storageType = QStringLiteral("local");
    info.createdOn = now;
    info.modifiedOn = now;
    const QString space = currentConfigSpaceId();
    co_await tavrio::ZoltFileServiceImpl::getInstance(space).createFile(info);
    co_await tavrio::SyncServiceImpl::getInstance(space).syncFiles({id});
}

} // namespace doc_import
