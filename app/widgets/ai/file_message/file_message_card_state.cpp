/*
 * Tracks where the file of one chat message stands, from idle through downloading to completed or
 * failed, and runs the download. The starting state comes from the shared snapshot table, the
 * local source path or a cache hit, in that order. Later changes are written to the table before
 * changed is emitted, so another card for the same file id can pick them up. A download may
 * outlive this object; it then records its end in the table, and the hub tells whichever state is
 * still waiting for that id.
 */
#include "app/widgets/ai/file_message/file_message_card_state.h"

#include "app/widgets/ai/file_message/file_cache_path.h"
#include "app/widgets/ai/file_message/file_card_texts.h"
#include "app/widgets/ai/file_message/file_transfer_client.h"
#include "base/clock.h"
#include "base/error.h"
#include "base/json_util.h"

#include <QDebug>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace tavrio {

namespace t = file_card_text;

namespace {

void console(const QString &line)
{
    qDebug().noquote() << QStringLiteral("[FileMessageCard] ") + line;
}

// A failure's text as the card shows it.
QString failureText(const QString &message)
{
    QString text = message;
    // Cuts only the first occurrence, wherever it stands, and 11 is the length of that marker:
    // "Exception: timeout" becomes "timeout".
    const qsizetype at = text.indexOf(QLatin1String("Exception: "));
    if (at >= 0)
        text.remove(at, 11);
    return text;
}

// The card that started the download is gone: the table keeps the end for
// whoever shows the file next.
void recordOrphanEnd(const QString &fileId, const FileCardSnapshot &snapshot)
{
    // The write must come before the signal, because listeners read the result from the table.
    FileCardSnapshots::write(fileId, snapshot);
    Q_EMIT FileCardSnapshotHub::instance().orphanDownloadEnded(fileId);
}

} // namespace

FileMessageCardState::FileMessageCardState(ChatMessage message, bool isLocalFile, QObject *parent)
    : QObject(parent), _message(std::move(message)), _isLocalFile(isLocalFile)
{
    _initFileState();
    connect(&FileCardSnapshotHub::instance(), &FileCardSnapshotHub::orphanDownloadEnded, this,
            [this](const QString &id) {
        // The hub announces the end of any orphaned download, so other ids are ignored. A state
        // that is not downloading is left alone too, since it is not waiting for an outcome.
        const auto snapshot = FileCardSnapshots::find(id);
        if (id != fileId() || _fileState != FileDownloadState::downloading || !snapshot)
            return;
        _setFileState(snapshot->state, snapshot->progress, snapshot->errorMessage, snapshot->localPath);
    });
}

FileMessageCardState::~FileMessageCardState() = default;

std::optional<QString> FileMessageCardState::_metaText(const char *key) const
{
    if (!_message.metadata || !_message.metadata->is_object())
        return std::nullopt;
    return base::stringMember(*_message.metadata, key);
}

// This is the key for both the snapshot table and the cache name. A message without a fileId in
// its metadata uses its own id, so "m7" serves as the file id of message "m7".
QString FileMessageCardState::fileId() const
{
    return _metaText("fileId").value_or(_message.id);
}

QString FileMessageCardState::fileName() const
{
    return _metaText("fileName").value_or(_message.content);
}

qint64 FileMessageCardState::fileSize() const
{
    if (!_message.metadata || !_message.metadata->is_object())
        return 0;
    const auto it = _message.metadata->find("fileSize");
    // Only a JSON integer counts; a size stored as text or as a fraction reads as 0.
    return it != _message.metadata->end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

std::optional<QString> FileMessageCardState::mimeType() const
{
    return _metaText("mimeType");
}

QString FileMessageCardState::sourceFilePath() const
{
    return _metaText("filePath").value_or(QString());
}

QString FileMessageCardState::fromDeviceId() const
{
    return _metaText("fromDeviceId").value_or(QString());
}

QString FileMessageCardState::sha256() const
{
    return _metaText("sha256").value_or(QString());
}

void FileMessageCardState::_initFileState()
{
    // A snapshot wins over the disk, even when it says downloading or failed. A card re-created in
    // mid-download thus resumes showing it and waits for the hub.
    if (const auto snapshot = FileCardSnapshots::find(fileId())) {
        _fileState = snapshot->state;
        _progress = snapshot->progress;
        _errorMessage = snapshot->errorMessage;
        _localPath = snapshot->localPath;
        return;
    }
    if (_isLocalFile && !sourceFilePath().isEmpty()) {
        _fileState = FileDownloadState::completed;
        _localPath = sourceFilePath();
        _writeSnapshot();
        return;
    }
    const auto cachePath = FileCachePath::build(fileId(), fileName());
    // Without a cache path the state stays idle and no snapshot is written, so the next card for
    // this file tries again.
    if (!cachePath)
        return;
    if (QFileInfo::exists(*cachePath)) {
        console(QStringLiteral("缓存命中: ") + *cachePath);
        _fileState = FileDownloadState::completed;
        _localPath = cachePath;
    }
    // A cache miss is recorded as idle too, which spares the next card for this file the disk
    // check.
    _writeSnapshot();
}

void FileMessageCardState::_writeSnapshot() const
{
    FileCardSnapshots::write(fileId(), {_fileState, _progress, _errorMessage, _localPath});
}

// The optional arguments do not behave alike. An empty progress or localPath keeps the old value,
// while an empty errorMessage clears the old error. A failure at 0.6 that passes no progress
// therefore still shows 0.6, and a restart drops the earlier error text.
void FileMessageCardState::_setFileState(FileDownloadState state, std::optional<double> progress,
                                         std::optional<QString> errorMessage, std::optional<QString> localPath)
{
    _fileState = state;
    if (progress)
        _progress = *progress;
    _errorMessage = std::move(errorMessage);
    if (localPath)
        _localPath = std::move(localPath);
    _writeSnapshot();
    Q_EMIT changed();
}

// Limits how often progress redraws the card. A move of at least kProgressStep passes at once, as
// does reaching the end; smaller moves pass at most once per kProgressIntervalMs. The distance is
// measured from _progress, which the caller updates only after a pass, so small moves add up. A
// fraction of 1.3 is clamped to 1 and passes whatever the time.
bool FileMessageCardState::shouldUpdateProgress(double fraction)
{
    const double clamped = std::clamp(fraction, 0.0, 1.0);
    const qint64 now = base::Clock::current().nowMs();
    if (std::abs(clamped - _progress) >= kProgressStep || clamped >= 1) {
        _lastProgressUpdate = now;
        return true;
    }
    // The time is empty before the first accepted update, so that one is never held back.
    if (_lastProgressUpdate && now - *_lastProgressUpdate < kProgressIntervalMs)
        return false;
    _lastProgressUpdate = now;
    return true;
}

// Picks a source when the message names none, preferring the first device whose id differs from
// this one. With own id "A", the list "A", "B" gives "B" and the list "A" alone gives "A". An
// empty list gives an empty string, which _download() turns into an error.
QString FileMessageCardState::_resolveFromDeviceId(const FileTransferClient &client) const
{
    const auto devices = client.knownDevices();
    const QString own = client.deviceId();
    for (const auto &device : devices)
        if (device.deviceId && *device.deviceId != own) {
            console(QStringLiteral("fromDeviceId 为空，使用远程设备: ") + *device.deviceId);
            return *device.deviceId;
        }
    if (devices.empty())
        return {};
    // A device id found here can only be this device's own, since others have returned above. If
    // no entry has one, the first entry's id field is used.
    auto chosen = std::find_if(devices.begin(), devices.end(), [](const auto &d) { return d.deviceId.has_value(); });
    if (chosen == devices.end())
        chosen = devices.begin();
    const QString id = chosen->deviceId.value_or(chosen->id);
    console(QStringLiteral("fromDeviceId 为空，兜底使用设备: ") + id);
    return id;
}

QCoro::Task<void> FileMessageCardState::startDownload()
{
    if (_fileState == FileDownloadState::downloading)
        co_return;
    // The state changes before the first suspension, so a second tap meets the check above and
    // does not start the same download twice.
    _setFileState(FileDownloadState::downloading, 0.0, std::nullopt);
    co_await _download();
}

QCoro::Task<void> FileMessageCardState::_download()
{
    // This object may be destroyed while the transfer is awaited. After the co_await only locals
    // are used, and members are reached through this pointer once it has been tested.
    QPointer<FileMessageCardState> self(this);
    const QString id = fileId();
    // The checks below throw instead of returning, so a missing connection, device, path or cache
    // folder ends in the same handler as a failed transfer.
    try {
        const auto client = FileTransferClient::current();
        if (!client || !client->isConnected())
            throw base::Error(t::kNotConnected);
        QString from = fromDeviceId();
        if (from.isEmpty())
            from = _resolveFromDeviceId(*client);
        if (from.isEmpty())
            throw base::Error(t::kNoSourceDevice);
        const QString source = sourceFilePath();
        if (source.isEmpty())
            throw base::Error(t::kNoSourcePath);
        const auto cachePath = FileCachePath::build(id, fileName());
        const auto cacheDir = FileCachePath::cacheDir();
        if (!cachePath || !cacheDir)
            throw base::Error(t::kNoCachePath);

        agent::FileMetaMessage request;
        request.fileId = id;
        // The client writes <folder>/<fileName>: the name is the cache file's own.
        request.fileName = QFileInfo(*cachePath).fileName();
        request.fileSize = fileSize();
        request.sha256 = sha256();
        request.filePath = source;
        request.fromDeviceId = from;
        request.mimeType = mimeType();
        request.role = _metaText("role");
        request.employeeId = _metaText("employeeId");
        console(QStringLiteral("开始下载: fromDeviceId=") + from + QStringLiteral(", sourcePath=") + source
                + QStringLiteral(" → localCache=") + *cachePath);

        // The callback can fire after the card is gone, so it tests the pointer first. It sets
        // _progress directly, because the state, error and path do not change while data arrives.
        std::function<void(double)> onProgress = [self](double fraction) {
            if (!self || !self->shouldUpdateProgress(fraction))
                return;
            self->_progress = std::clamp(fraction, 0.0, 1.0);
            self->_writeSnapshot();
            Q_EMIT self->changed();
        };
        const QString result = co_await client->downloadFileByMeta(request, std::move(onProgress), *cacheDir);
        console(QStringLiteral("downloadFileByMeta 返回: ") + result);
        console(QStringLiteral("期望缓存路径: ") + *cachePath);
        // A returned path is not taken as success until the file is found on disk. This path, not
        // the expected cache path, becomes the local path.
        const QFileInfo info(result);
        if (!info.exists())
            throw base::Error(t::kMissingAfterDownload + result);
        console(QStringLiteral("下载验证通过: ") + result + QStringLiteral(" (") + QString::number(info.size())
                + QStringLiteral(" bytes)"));
        if (self)
            self->_setFileState(FileDownloadState::completed, 1.0, std::nullopt, result);
        else
            recordOrphanEnd(id, FileCardSnapshot{FileDownloadState::completed, 1.0, std::nullopt, result});
    } catch (const std::exception &e) {
        const QString message = base::errorMessage(e);
        console(QStringLiteral("❌ 下载失败: ") + message);
        if (self) {
            // Passing no progress keeps the last value reached.
            self->_setFileState(FileDownloadState::failed, std::nullopt, failureText(message));
        } else {
            // Starts from the last snapshot, so progress and path survive and only the state and
            // error change: downloading at 0.6 becomes failed at 0.6. If the table has no entry,
            // the defaults are used.
            FileCardSnapshot ended = FileCardSnapshots::find(id).value_or(FileCardSnapshot{});
            ended.state = FileDownloadState::failed;
            ended.errorMessage = failureText(message);
            recordOrphanEnd(id, ended);
        }
    }
}

} // namespace tavrio
