/*
 * Keeps the list of files for one open task item and carries out the uploads, downloads, renames
 * and deletes asked for on it. Service calls are awaited, and since the controller may be
 * destroyed during a wait, its members are touched afterwards only behind a QPointer check.
 * Changes of the list or the loading state are announced by updateView, and the listener reads the
 * state back. A rename or delete re-reads the stored file before the question is put and again
 * before the write. A load counter keeps a late answer from replacing a newer list.
 */
#include "app/view/desktop/task/detail/files/task_node_file_controller.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/content/content_support.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/file/zolt_web_file_service.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "app/utils/file_utils.h"
#include "app/utils/space_util.h"
#include "app/utils/zolt_download_utils.h"
#include "app/view/desktop/task/detail/files/task_node_file_prompts.h"
#include "app/view/desktop/task/detail/files/task_node_file_texts.h"
#include "base/background.h"
#include "base/date_time.h"
#include "base/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>

namespace tavrio {

namespace fileText = task_node_file_text;

namespace {

// Uploads of the space's storage go through its sync queue.
ZoltWebAssetsFileManager assetsOf(const QString &spaceId)
{
    return ZoltWebAssetsFileManager(spaceId, ZoltFileServiceImpl::getInstance(spaceId),
                                    [](const QString &space, const QString &id) {
        // The callback has nothing to await on, so the sync runs detached. Space and id go in as
        // by-value parameters, which live in the coroutine frame; captures would die with the
        // temporary lambda at the end of this statement.
        content::startDetached(
            [](QString s, QString i) -> QCoro::Task<void> {
                co_await SyncServiceImpl::getInstance(s).syncFiles({i});
            }(space, id),
            QStringLiteral("[TaskNodeFile] queue upload"));
    });
}

// Copies in the background; an existing target is replaced.
QCoro::Task<void> copyFile(QString from, QString to)
{
    co_await base::runInBackground([from, to] {
        // QFile::copy refuses to overwrite, so an existing target has to go first.
        if (QFileInfo::exists(to) && !QFile::remove(to))
            throw base::Error(QStringLiteral("无法覆盖 ") + to);
        if (!QFile::copy(from, to))
            throw base::Error(QStringLiteral("无法写入 ") + to);
    });
}

// Tells whether two paths name the same file, so that saveLocal doesn't let copyFile remove its
// own source.
bool samePath(const QString &a, const QString &b)
{
    const QFileInfo left(a), right(b);
    // Canonical paths resolve symbolic links, so a link and its target count as equal. They are
    // empty for a missing file, hence the test that both exist.
    if (left.exists() && right.exists())
        return left.canonicalFilePath() == right.canonicalFilePath();
    // With one side missing only the spelling can be compared: "/a/./b" equals "/a/b", but links
    // are not followed.
    return QDir::cleanPath(left.absoluteFilePath()) == QDir::cleanPath(right.absoluteFilePath());
}

} // namespace

// The initialiser of _spaceId reads _taskService, so the class must keep declaring _taskService
// first. Both are fixed here and don't follow a later change of the current space.
TaskNodeFileController::TaskNodeFileController(QObject *parent)
    : QObject(parent), _taskService(TaskServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId())),
      _spaceId(static_cast<TaskServiceImpl &>(_taskService).spaceId())
{
}

TaskNodeFileController::~TaskNodeFileController() = default;

// A count of 0 gives the failure text, 1 the plain done text, and 3 gives "已上传 3 个文件".
QString TaskNodeFileController::uploadMessage(int count)
{
    if (count <= 0)
        return fileText::kUploadFailed;
    if (count == 1)
        return fileText::kUploadDone;
    return fileText::kUploadedPrefix + QString::number(count) + fileText::kUploadedSuffix;
}

// A file without a name yields an empty pair of quotes.
QString TaskNodeFileController::deleteMessage(const File &file)
{
    return fileText::kDeletePrefix + u'"' + file.fileName.value_or(QString()) + u'"' + fileText::kDeleteSuffix;
}

QString TaskNodeFileController::plainPath(const QString &path)
{
    // The prefix is 12 characters long, so for "Directory: '/a/b'" (17) the cut starts at 12 and
    // takes 17 - 12 - 1 = 4 characters, "/a/b".
    static const QString prefix = QStringLiteral("Directory: '");
    // The prefix itself ends in a quote, so a bare "Directory: '" passes the first two tests; the
    // size test makes it come back unchanged.
    if (path.startsWith(prefix) && path.endsWith(u'\'') && path.size() > prefix.size())
        return path.mid(prefix.size(), path.size() - prefix.size() - 1);
    return path;
}

void TaskNodeFileController::setLoading(bool loading)
{
    _isLoading = loading;
    Q_EMIT updateView();
}

// With no prompts set, as after the view has gone, the message is dropped.
void TaskNodeFileController::toast(const QString &message)
{
    if (_prompts)
        _prompts->toast(message);
}

void TaskNodeFileController::openTaskNode(const Item &node, quint64 generation)
{
    // Equal generations pass: after 5, a 4 is ignored while another 5 or a 6 opens its item.
    if (generation < _generation)
        return;
    _generation = generation;
    content::startDetached(setTaskNodeId(node.uuid.toString()), QStringLiteral("[TaskNodeFile] open"));
}

QCoro::Task<void> TaskNodeFileController::setTaskNodeId(QString uuid)
{
    _taskNodeId = std::move(uuid);
    co_await refresh();
}

void TaskNodeFileController::setTabIndex(int index)
{
    if (index != kCurrentTab && index != kAllTab)
        return;
    // The tab is stored and announced before the reload, so the selection moves at once while the
    // old files stay until the answer arrives.
    _tabIndex = index;
    Q_EMIT updateView();
    content::startDetached(refresh(), QStringLiteral("[TaskNodeFile] tab"));
}

QCoro::Task<void> TaskNodeFileController::refresh()
{
    co_await fetchFileList();
}

QCoro::Task<void> TaskNodeFileController::fetchFileList()
{
    QPointer<TaskNodeFileController> self(this);
    // Each call takes a number of its own. If load 3 is still waiting when a tab change starts
    // load 4, load 3 finds _loads at 4 on its return and leaves the list alone.
    const quint64 load = ++_loads;
    QList<File> list;
    // With no item open the empty list is taken over as the answer, which clears the files shown.
    if (_taskNodeId)
        list = co_await _taskService.queryTaskFile(*_taskNodeId, _tabIndex == kAllTab);
    // A newer load (another item, the other tab) answers for itself.
    if (!self || load != _loads)
        co_return;
    _files = std::move(list);
    Q_EMIT updateView();
}

// Copies one picked file into the asset folder, uploads the copy and last writes the row that ties
// it to the item, so an exception on the way leaves no row behind. An empty path, or one that
// isn't a regular file, such as a folder, gives false without any change.
QCoro::Task<bool> TaskNodeFileController::attach(QString itemId, QString path)
{
    QPointer<TaskNodeFileController> self(this);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        co_return false;
    const QString fileId = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    auto assets = assetsOf(_spaceId);
    // The space's storage takes only files of its asset folder, and the picked
    // file may move or go: the attachment keeps a copy of its own there.
    const QString stored = co_await assets.getAssetFilePath(
        fileId, fileId + FileUtils::getFileSuffix(QFileInfo(path).fileName()));
    co_await copyFile(path, stored);
    co_await assets.uploadFile(fileId, stored);
    if (!self)
        co_return false;
    const auto record = co_await ZoltFileServiceImpl::getInstance(_spaceId).queryFile(fileId);
    if (!self)
        co_return false;
    QString name = QFileInfo(path).fileName();
    if (name.isEmpty())
        name = FileUtils::getFileName(path);
    File file;
    // The row has an id of its own; fileId names the stored file and is what downloads look up.
    file.uuid = cloud_client::UuidValue(QUuid::createUuid().toString(QUuid::WithoutBraces));
    file.taskNodeId = itemId;
    file.fileId = fileId;
    file.fileName = name;
    // The path in the space's file record wins; the copy's own path stands in when there is no
    // record or it has no path.
    file.filePath = record && record->path ? *record->path : stored;
    if (record && record->url)
        file.fileUrl = record->url;
    file.createTime = base::DateTime::now();
    file.updateTime = file.createTime;
    file.deleted = false;
    co_await _taskService.createTaskFile(file);
    co_return true;
}

QCoro::Task<void> TaskNodeFileController::uploadFile()
{
    QPointer<TaskNodeFileController> self(this);
    // Nothing to attach the files to yet: the person is told what to pick.
    if (!_taskNodeId) {
        toast(fileText::kPickItemFirst);
        co_return;
    }
    // The id is copied because another item may be opened during the dialog or the uploads; the
    // files still go to the item open at the press.
    const QString itemId = *_taskNodeId;
    if (!_prompts)
        co_return;
    const QStringList paths = co_await _prompts->pickFiles();
    if (!self || paths.isEmpty())
        co_return;
    // Loading starts only after the choice, so a cancelled dialog leaves the state untouched.
    setLoading(true);
    int count = 0;
    // A catch handler can't contain co_await, so the error text is carried out of it and the
    // reload happens further down.
    std::optional<QString> failure;
    try {
        for (const QString &path : paths) {
            const bool attached = co_await attach(itemId, path);
            if (!self)
                co_return;
            // A refused path is skipped without stopping the rest: three picks with one folder
            // among them count as 2.
            if (attached)
                ++count;
        }
        co_await fetchFileList();
        if (!self)
            co_return;
        toast(uploadMessage(count));
    } catch (const std::exception &e) {
        failure = base::errorMessage(e);
    }
    if (!self)
        co_return;
    if (failure) {
        // What was attached before the failure stays and shows.
        toast(fileText::kUploadFailedPrefix + *failure);
        co_await fetchFileList();
        if (!self)
            co_return;
    }
    setLoading(false);
}

// A query that throws and one that finds nothing both come back as none, and downloadFile tells
// them alike.
QCoro::Task<std::optional<cloud_client::ZoltFile>> TaskNodeFileController::queryRemoteFileInfo(QString fileId)
{
    try {
        auto service = ZoltWebFileService::create();
        co_return co_await service->queryFileInfo(fileId);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> TaskNodeFileController::saveRemote(cloud_client::ZoltFile record)
{
    QPointer<TaskNodeFileController> self(this);
    const auto target = co_await _prompts->pickSavePath(FileUtils::getFileName(record.name));
    if (!self || !target || target->isEmpty())
        co_return;
    co_await ZoltDownloadUtils::downloadFile(std::move(record), *target);
    if (self)
        toast(fileText::kDownloadDone);
}

// Proposes the first of these that isn't empty: the row's display name, the asset manager's name,
// the local path. Choosing the file itself as target copies nothing and still ends in the done
// message.
QCoro::Task<void> TaskNodeFileController::saveLocal(File file, QString local, QString managerName)
{
    QPointer<TaskNodeFileController> self(this);
    QString proposed = FileUtils::getFileName(file.fileName.value_or(QString()));
    if (proposed.isEmpty())
        proposed = managerName;
    if (proposed.isEmpty())
        proposed = local;
    const auto target = co_await _prompts->pickSavePath(proposed);
    if (!self || !target)
        co_return;
    // Saving onto the file itself would truncate it before the copy.
    if (!target->isEmpty() && !samePath(*target, local))
        co_await copyFile(local, *target);
    if (self)
        toast(fileText::kDownloadDone);
}

// Prefers the copy on this machine and asks the remote service only when no regular file is found
// there. A file without a fileId is ignored without a message.
QCoro::Task<void> TaskNodeFileController::downloadFile(File file)
{
    QPointer<TaskNodeFileController> self(this);
    const QString fileId = file.fileId.value_or(QString());
    if (fileId.isEmpty() || !_prompts)
        co_return;
    setLoading(true);
    std::optional<QString> failure;
    try {
        auto assets = assetsOf(_spaceId);
        const auto asset = co_await assets.getFileInfo(fileId);
        if (!self)
            co_return;
        // The asset manager's path goes before the one in the row, and either may come in the
        // "Directory: '...'" form.
        const QString local = plainPath(asset ? asset->path : file.filePath.value_or(QString()));
        if (local.isEmpty() || !QFileInfo(local).isFile()) {
            const auto remote = co_await queryRemoteFileInfo(fileId);
            if (!self)
                co_return;
            if (!remote)
                toast(fileText::kDownloadFailed);
            else
                co_await saveRemote(*remote);
        } else {
            co_await saveLocal(file, local, asset ? asset->name : QString());
        }
    } catch (const std::exception &e) {
        failure = base::errorMessage(e);
    }
    if (!self)
        co_return;
    if (failure)
        toast(fileText::kDownloadFailedPrefix + *failure);
    setLoading(false);
}

QCoro::Task<std::optional<TaskNodeFileController::File>> TaskNodeFileController::storedFile(File file)
{
    QPointer<TaskNodeFileController> self(this);
    QList<File> stored;
    // The file's own item is queried, not the open one, because under the tab of all items the
    // file may belong to another. A file without an item finds nothing and counts as gone.
    if (file.taskNodeId)
        stored = co_await _taskService.queryTaskFile(*file.taskNodeId, false);
    if (!self)
        co_return std::nullopt;
    for (auto &each : stored)
        if (each.uuid == file.uuid)
            co_return std::move(each);
    tellGone();
    // The reload takes the vanished file's tile off the list as well.
    co_await fetchFileList();
    co_return std::nullopt;
}

void TaskNodeFileController::tellGone()
{
    toast(fileText::kGone);
}

void TaskNodeFileController::renameFile(File file)
{
    if (!_prompts)
        return;
    content::startDetached(
        [](QPointer<TaskNodeFileController> self, File file) -> QCoro::Task<void> {
            const auto stored = co_await self->storedFile(file);
            // The view may have gone during the query and taken the prompts with it, so they are
            // tested a second time.
            if (!self || !stored || !self->_prompts)
                co_return;
            // The submitted work runs only when the dialog is confirmed, perhaps much later, so it
            // holds a QPointer and a copy of the file, and applyRename looks the file up afresh.
            self->_prompts->askRename(stored->fileName.value_or(QString()),
                                      [self, file](QString name) -> QCoro::Task<void> {
                                          if (self)
                                              co_await self->applyRename(file, std::move(name));
                                      });
        }(this, file),
        QStringLiteral("[TaskNodeFile] rename"));
}

void TaskNodeFileController::deleteFile(File file)
{
    if (!_prompts)
        return;
    content::startDetached(
        [](QPointer<TaskNodeFileController> self, File file) -> QCoro::Task<void> {
            const auto stored = co_await self->storedFile(file);
            if (!self || !stored || !self->_prompts)
                co_return;
            // The question shows the stored name, which may be newer than the one on the tile.
            self->_prompts->askDelete(deleteMessage(*stored), [self, file]() -> QCoro::Task<void> {
                if (self)
                    co_await self->applyDelete(file);
            });
        }(this, file),
        QStringLiteral("[TaskNodeFile] delete"));
}

QCoro::Task<void> TaskNodeFileController::applyRename(File file, QString name)
{
    QPointer<TaskNodeFileController> self(this);
    // The name goes onto the file as stored now; one deleted meanwhile stays deleted.
    auto stored = co_await storedFile(file);
    if (!self || !stored)
        co_return;
    stored->fileName = name;
    // The shown list changes only after this returns. An exception leaves it as it was and passes
    // on to the dialog that awaits the rename.
    co_await _taskService.updateTaskFile(*stored);
    if (!self)
        co_return;
    // Only the display name changes; the stored file keeps its name and place.
    for (File &shown : _files)
        if (shown.uuid == file.uuid)
            shown.fileName = name;
    Q_EMIT updateView();
    toast(fileText::kRenamed);
}

QCoro::Task<void> TaskNodeFileController::applyDelete(File file)
{
    QPointer<TaskNodeFileController> self(this);
    if (!co_await storedFile(file) || !self)
        co_return;
    const QString uuid = file.uuid.toString();
    _files.erase(std::remove_if(_files.begin(), _files.end(), [&](const File &f) { return f.uuid == file.uuid; }),
                 _files.end());
    try {
        co_await _taskService.deleteTaskFile(uuid);
    } catch (...) {
        // The tile came out before the write; a failed one puts the list back.
        if (self)
            content::startDetached(fetchFileList(), QStringLiteral("[TaskNodeFile] reload"));
        // Rethrown so that the awaiting dialog learns of the failure and stays open.
        throw;
    }
    if (!self)
        co_return;
    Q_EMIT updateView();
    toast(fileText::kDeleted);
}

} // namespace tavrio
