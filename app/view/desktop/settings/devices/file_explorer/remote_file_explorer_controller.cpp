/*
 * Drives browsing of another device's folders and the file transfers to and from it. listDirectory
 * turns its failures into _error for the view, while downloadFile and uploadFile wrap receive and
 * send, show a message and rethrow to the caller. Both directions write to a partial file that
 * takes the final name after a size check and, where the other device gives one, a digest check.
 * The page may go during an await, so the transfers copy the access, device id and cancel flag
 * beforehand and test a QPointer before touching members again.
 */
#include "app/view/desktop/settings/devices/file_explorer/remote_file_explorer_controller.h"

#include "app/service/sync/device_manager_service.h"
#include "app/view/desktop/settings/devices/file_explorer/remote_file_access.h"
#include "app/view/desktop/settings/devices/file_explorer/remote_file_chunks.h"
#include "base/error.h"

#include "agent/src/agent/rpc/agent_rpc_methods.h"
#include "agent/src/device/impl/partial_file.h"

#include <QPointer>

#include <QStringDecoder>
#include <algorithm>

namespace tavrio {

RemoteFileExplorerController::RemoteFileExplorerController(QString deviceName, QString deviceId,
                                                           std::shared_ptr<RemoteFileAccess> access, QObject *parent)
    : MvcController(parent), _deviceName(std::move(deviceName)), _deviceId(std::move(deviceId)),
      _access(std::move(access))
{
}

RemoteFileExplorerController::~RemoteFileExplorerController() = default;

void RemoteFileExplorerController::cancelTransfers()
{
    // Transfers running now stop at their next chunk; later ones start afresh.
    *_cancelled = true;
    _cancelled = std::make_shared<bool>(false);
}

void RemoteFileExplorerController::setDownloadProgress(double progress)
{
    _downloadProgress = progress;
    Q_EMIT downloadProgressChanged(progress);
    updateView();
}

void RemoteFileExplorerController::setUploadProgress(double progress)
{
    _uploadProgress = progress;
    Q_EMIT uploadProgressChanged(progress);
    updateView();
}

QString RemoteFileExplorerController::overwriteQuestion(const QString &name)
{
    return QStringLiteral("“") + name + QStringLiteral("”已在此文件夹中，上传会替换它。要覆盖吗？");
}

// Answers from the last listing held in _items, without asking the device. Names must match
// exactly, and a folder of the same name does not count.
bool RemoteFileExplorerController::hasFileNamed(const QString &name) const
{
    return std::any_of(_items.cbegin(), _items.cend(),
                       [&](const agent::DirectoryItem &item) { return !item.isDirectory && item.name == name; });
}

// Avoids a double slash at the root: "/" and "a" give "/a", "/docs" and "a" give "/docs/a".
QString RemoteFileExplorerController::joinPath(const QString &directory, const QString &name)
{
    return directory.endsWith(u'/') ? QString(directory + name) : QString(directory + u'/' + name);
}

// An access passed to the constructor or already made is kept. With no device client _access stays
// null, and listings then report kNotConnected.
void RemoteFileExplorerController::initDeviceClient()
{
    if (_access)
        return;
    if (agent::DeviceClient *client = DeviceManagerService::instance().deviceClient())
        _access = RemoteFileAccess::over(*client);
}

void RemoteFileExplorerController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    initDeviceClient();
    // Not awaited: the listing runs on by itself and reports through _error and updateView.
    listDirectory(_currentPath);
}

// Takes over the folder, listing, history and access of the controller it replaces, so the user
// stays in the same place without a new listing. A controller of another type leaves this one as
// it is.
void RemoteFileExplorerController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<RemoteFileExplorerController *>(old);
    if (!previous)
        return;
    _currentPath = previous->_currentPath;
    _items = previous->_items;
    setLoading(previous->isLoading());
    _error = previous->_error;
    _access = previous->_access;
    _history += previous->_history;
}

// `path` is taken by value because callers pass _currentPath, which may change while the listing
// is awaited. _currentPath itself moves only on success, so a folder that cannot be opened leaves
// the user's position unchanged, with an empty list and _error set.
QCoro::Task<void> RemoteFileExplorerController::listDirectory(QString path)
{
    if (!_access) {
        _error = kNotConnected;
        updateView();
        co_return;
    }
    QPointer<RemoteFileExplorerController> self(this);
    std::shared_ptr<RemoteFileAccess> access = _access;
    setLoading(true);
    _error.reset();
    updateView();
    try {
        const agent::DirectoryListingResult listing = co_await access->listRemoteDirectory(path, _deviceId);
        if (!self)
            co_return;
        if (listing.error) {
            // Refusals of the target (outside its allowed roots) land here too.
            _error = *listing.error;
            _items.clear();
        } else {
            // An upload still arriving, or one a cut left, is nobody's file yet.
            _items.clear();
            for (const agent::DirectoryItem &item : listing.items)
                if (!agent::partial_file::isPartial(item.name))
                    _items << item;
            // Going from "/" to "/a" stores "/" for goBack. Listing the same path again, as
            // refresh does, stores nothing. The old path must be appended before the assignment
            // below overwrites it.
            if (_currentPath != path)
                _history.append(_currentPath);
            _currentPath = path;
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        _error = kLoadFailed + base::errorMessage(e);
        _items.clear();
    }
    setLoading(false);
    updateView();
}

QCoro::Task<void> RemoteFileExplorerController::enterDirectory(agent::DirectoryItem item)
{
    if (item.isDirectory)
        co_await listDirectory(item.path);
}

void RemoteFileExplorerController::goBack()
{
    if (_history.isEmpty())
        return;
    // Set before listing, so that listDirectory sees an unchanged path and adds no history entry.
    // Otherwise going back from "/a" to "/" would store "/a", and the next step back would return
    // there.
    _currentPath = _history.takeLast();
    listDirectory(_currentPath);
}

QCoro::Task<void> RemoteFileExplorerController::refresh()
{
    co_await listDirectory(_currentPath);
}

// Answers none for whatever cannot be previewed, be it a missing connection, a read error, an
// oversized file or one that is not valid UTF-8; std exceptions are swallowed as well.
QCoro::Task<std::optional<QString>> RemoteFileExplorerController::previewFile(agent::DirectoryItem item)
{
    if (!_access)
        co_return std::nullopt;
    std::shared_ptr<RemoteFileAccess> access = _access;
    try {
        const agent::FileReadResult read = co_await access->readRemoteFile(item.path, _deviceId, std::nullopt,
                                                                           std::nullopt, kPreviewLimit);
        if (read.error)
            co_return std::nullopt;
        const QByteArray bytes = read.decodeContent();
        // The limit was already sent with the request; this also holds when the target returns
        // more.
        if (bytes.size() > kPreviewLimit)
            co_return std::nullopt;
        // Stateless makes a sequence cut off at the end an error instead of keeping it for a later
        // call.
        QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // decode() is lazy: storing the result in a QString does the decoding, and hasError()
        // means something only after that.
        const QString text = strict.decode(bytes);
        if (strict.hasError())
            co_return std::nullopt;
        co_return text;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

// Downloads into a sink that lives in this coroutine, so any throw below destroys it and removes
// the partial. Errors are left to downloadFile, which reports them.
QCoro::Task<void> RemoteFileExplorerController::receive(agent::DirectoryItem item, QString localPath)
{
    if (!_access)
        throw base::Error(kNotConnected);
    std::shared_ptr<RemoteFileAccess> access = _access;
    QPointer<RemoteFileExplorerController> self(this);
    // The page may go while the chunks run; nothing of `this` is read after an await.
    const QString deviceId = _deviceId;
    const std::shared_ptr<const bool> cancelled = _cancelled;
    qint64 total = item.size.value_or(0);
    // Written beside the target and renamed over it only when complete, so a
    // failed download leaves an existing file as it was.
    RemoteChunkSink sink(localPath);
    co_await sink.open();
    // The listing may carry no size, or zero, so the device is asked before the file is taken as
    // empty. If the answer is zero too, the loop is skipped and an empty file is committed.
    if (total < 1) {
        const agent::FileInfoResult info = co_await access->getRemoteFileInfo(item.path, deviceId);
        if (info.error)
            throw base::Error(*info.error);
        total = info.size.value_or(0);
    }
    qint64 offset = 0;
    while (offset < total) {
        if (*cancelled)
            throw base::Error(kCancelled);
        // The last chunk is cut to what remains: with chunks of 524288 bytes, a file of 1000000 is
        // read as 524288 and then 475712.
        const qint64 limit = qMin(total - offset, kChunk);
        agent::FileReadResult read = co_await access->readRemoteFile(item.path, deviceId, offset, limit, std::nullopt);
        if (read.error)
            throw base::Error(*read.error);
        offset += co_await sink.append(std::move(read), offset, total);
        if (self)
            self->setDownloadProgress(double(offset) / double(total));
    }
    // A cancel during the last chunk would otherwise go unseen, as the loop has already ended.
    if (*cancelled)
        throw base::Error(kCancelled);
    // The file as the other device reads it now against the bytes that came.
    const std::optional<QString> digest = co_await access->remoteSha256(item.path, deviceId);
    // With no digest from the other device, commit checks the length alone.
    co_await sink.commit(total, digest);
}

QCoro::Task<void> RemoteFileExplorerController::downloadFile(agent::DirectoryItem item, QString localPath)
{
    QPointer<RemoteFileExplorerController> self(this);
    _downloading = item.name;
    _downloadProgress = 0;
    updateView();
    // Kept so that the progress state is cleared before the error goes on to the caller, who gets
    // it in addition to the message shown.
    std::exception_ptr failure;
    try {
        co_await receive(item, localPath);
        if (self)
            Q_EMIT messageShown(kDownloaded + item.name);
    } catch (const std::exception &e) {
        failure = std::current_exception();
        if (self)
            Q_EMIT messageShown(kDownloadFailed + base::errorMessage(e));
    }
    if (self) {
        _downloading.reset();
        _downloadProgress = 0;
        updateView();
    }
    if (failure)
        std::rethrow_exception(failure);
}

// Uploads in the order write, verify, rename: the target keeps its old content until the partial
// has passed its checks. A failure at any of these steps leads to the partial's removal below.
QCoro::Task<void> RemoteFileExplorerController::send(QString localPath, QString target)
{
    if (!_access)
        throw base::Error(kNotConnected);
    std::shared_ptr<RemoteFileAccess> access = _access;
    QPointer<RemoteFileExplorerController> self(this);
    const QString deviceId = _deviceId;
    const std::shared_ptr<const bool> cancelled = _cancelled;
    // The chunks go to a partial beside the target, which takes the target's
    // name only once whole: a cut upload never shows as a short file.
    const QString partial = agent::partial_file::pathFor(target);
    std::exception_ptr failure;
    try {
        RemoteChunkSource source(localPath);
        const qint64 length = co_await source.open();
        qint64 offset = 0;
        bool first = true;
        // An empty file still takes one (empty) write, so it exists on the other side.
        while (offset < length || first) {
            if (*cancelled)
                throw base::Error(kCancelled);
            RemoteChunkSource::Chunk chunk = co_await source.next(qMin(length - offset, kChunk));
            // `append` is false for the first chunk alone; the later ones are added to what it
            // wrote.
            const agent::FileWriteResult written = co_await access->writeRemoteFile(partial, std::move(chunk.base64),
                                                                                    deviceId, !first);
            // A refusal names the file the person asked for, not its partial.
            if (!written.success)
                throw base::Error(written.error.value_or(kWriteFailed).replace(partial, target));
            offset += chunk.size;
            first = false;
            if (self)
                self->setUploadProgress(length > 0 ? double(offset) / double(length) : 1.0);
        }
        const agent::FileInfoResult arrived = co_await access->getRemoteFileInfo(partial, deviceId);
        if (arrived.error)
            throw base::Error(*arrived.error);
        // A missing size becomes -1, which no length equals, so it counts as incomplete too.
        if (!arrived.exists || arrived.size.value_or(-1) != length)
            throw base::Error(kUploadIncomplete);
        // What the other device stored against what was read here.
        const std::optional<QString> stored = co_await access->remoteSha256(partial, deviceId);
        // source.sha256() is lower-case, hence the conversion of the other side. Without a stored
        // digest the size check above has to do.
        if (stored && stored->toLower() != source.sha256())
            throw base::Error(kUploadCorrupt);
        co_await commitUpload(access, partial, target, deviceId);
    } catch (...) {
        // Only saved here, because C++ does not allow co_await inside a handler and the clean-up
        // below has to await.
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    try {
        // The other device also removes it once idle, for when this cannot reach it.
        co_await access->invokeFileRpc(agent::agent_rpc_method::deleteFile, base::Json{{"path", base::toStd(partial)}},
                                       deviceId);
    } catch (const std::exception &) {
        // The link that failed the upload is likely gone.
    }
    // The caller gets the original upload error, not one from the clean-up.
    std::rethrow_exception(failure);
}

// Works on its parameters alone, so it can finish after the page has gone. A reply that is no
// object, or has no "success", counts as a refusal.
QCoro::Task<void> RemoteFileExplorerController::commitUpload(std::shared_ptr<RemoteFileAccess> access, QString partial,
                                                             QString target, QString deviceId)
{
    const base::Json names{{"oldPath", base::toStd(partial)}, {"newPath", base::toStd(target)}};
    base::Json reply = co_await access->invokeFileRpc(agent::agent_rpc_method::renameFile, names, deviceId);
    if (reply.is_object() && reply.value("success", false) == true)
        co_return;
    // A device that renames only onto a free name: the target goes first.
    const agent::FileInfoResult existing = co_await access->getRemoteFileInfo(target, deviceId);
    // A folder under the target's name is not deleted; the refusal of the first rename is then
    // what gets reported.
    if (existing.exists && !existing.isDirectory) {
        co_await access->invokeFileRpc(agent::agent_rpc_method::deleteFile, base::Json{{"path", base::toStd(target)}},
                                       deviceId);
        reply = co_await access->invokeFileRpc(agent::agent_rpc_method::renameFile, names, deviceId);
        if (reply.is_object() && reply.value("success", false) == true)
            co_return;
    }
    // `reply` is the latest rename's answer, so after a second attempt its reason replaces the
    // first.
    const auto reason = reply.is_object() ? base::stringMember(reply, "error") : std::nullopt;
    throw base::Error(reason.value_or(kWriteFailed));
}

QCoro::Task<void> RemoteFileExplorerController::uploadFile(QString localPath, QString name)
{
    QPointer<RemoteFileExplorerController> self(this);
    _uploading = name;
    _uploadProgress = 0;
    updateView();
    std::exception_ptr failure;
    try {
        // The target path is fixed here, before the first await, so moving to another folder
        // meanwhile does not redirect the upload. The listing afterwards refreshes whichever
        // folder is then open.
        co_await send(localPath, joinPath(_currentPath, name));
        if (self) {
            Q_EMIT messageShown(kUploaded + name);
            co_await listDirectory(_currentPath);
        }
    } catch (const std::exception &e) {
        failure = std::current_exception();
        if (self)
            Q_EMIT messageShown(kUploadFailed + base::errorMessage(e));
    }
    // Tested anew, since the page may also have gone during the send or the listing.
    if (self) {
        _uploading.reset();
        _uploadProgress = 0;
        updateView();
    }
    if (failure)
        std::rethrow_exception(failure);
}

// True means the device reported success, even if the listing that follows fails, as that error
// lands in _error. Refusals and std exceptions give false instead of being thrown.
QCoro::Task<bool> RemoteFileExplorerController::createRemoteDirectory(QString name)
{
    if (!_access)
        co_return false;
    std::shared_ptr<RemoteFileAccess> access = _access;
    QPointer<RemoteFileExplorerController> self(this);
    try {
        const base::Json reply = co_await access->invokeFileRpc(
            QStringLiteral("agentCreateDirectory"), base::Json{{"path", base::toStd(joinPath(_currentPath, name))}},
            _deviceId);
        if (!self)
            co_return false;
        if (reply.is_object() && reply.value("success", false) == true) {
            co_await listDirectory(_currentPath);
            co_return true;
        }
        // A refusal that gives its reason (a path outside what the device
        // shares) is the user's to read; one without a reason stays silent.
        const std::optional<QString> reason = reply.is_object() ? base::stringMember(reply, "error") : std::nullopt;
        if (reason && !reason->isEmpty())
            Q_EMIT messageShown(kMkdirFailed + *reason);
        co_return false;
    } catch (const std::exception &e) {
        if (self)
            Q_EMIT messageShown(kMkdirFailed + base::errorMessage(e));
        co_return false;
    }
}

} // namespace tavrio
