#include "app/service/cloud_storage/resumable_file_uploader.h"

#include "app/service/cloud_storage/tavrio_chunk_uploader.h"
#include "base/error.h"

#include <QFile>
#include <QFileInfo>

namespace tavrio {

ResumableFileUploader::ResumableFileUploader(ResumableUploadConfig config, UploadStateCache cache)
    : _config(std::move(config)), _cache(std::move(cache))
{
}

QCoro::Task<void> ResumableFileUploader::uploadFile(QString localPath, QString remotePath)
{
    if (!QFileInfo::exists(localPath))
        throw base::InvalidArgumentError(QStringLiteral("文件不存在: ") + localPath);
    const qint64 length = QFileInfo(localPath).size();
    const qint64 chunkSize = _config.chunkSize > 0 ? _config.chunkSize : ResumableUploadConfig::kChunkSize;
    const QUrl url(_config.uploadUrl);

    if (length == 0) {
        // No chunk would leave for an empty file, and the caller has already
        // deleted the remote object: send the empty object itself.
        TavrioChunkUploader empty{url, _config.authorization, remotePath, std::nullopt, std::nullopt, std::nullopt,
                                  _config.maxRetries, _config.retryDelay};
        if (!co_await empty.uploadByteData(QByteArray()))
            throw base::Error(QStringLiteral("分块上传失败: Chunk 0 (startPos: 0)"));
        co_return;
    }

    _state = co_await _cache.loadState(localPath, remotePath);
    if (_state && (_state->fileSize != length || _state->localPath != localPath || _state->remotePath != remotePath)) {
        co_await _cache.clearState(*_state);
        _state.reset();
    }
    if (!_state) {
        UploadState fresh;
        fresh.localPath = localPath;
        fresh.remotePath = remotePath;
        fresh.fileSize = length;
        _state = fresh;
    }

    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        throw base::Error(QStringLiteral("无法读取文件: ") + localPath);
    const qint64 chunks = (length + chunkSize - 1) / chunkSize;
    for (qint64 i = 0; i < chunks; ++i) {
        const qint64 start = i * chunkSize;
        const qint64 end = start + chunkSize > length ? length - 1 : start + chunkSize - 1;
        if (_state->completedChunks.contains(start))
            continue;
        if (!file.seek(start))
            throw base::Error(QStringLiteral("无法读取文件: ") + localPath);
        const QByteArray bytes = file.read(end - start + 1);
        if (bytes.size() != end - start + 1)
            throw base::Error(QStringLiteral("无法读取文件: ") + localPath);
        TavrioChunkUploader chunk{url, _config.authorization, remotePath, start, end, length, _config.maxRetries,
                                  _config.retryDelay};
        if (!co_await chunk.uploadByteData(bytes)) {
            co_await _cache.saveState(*_state);
            throw base::Error(QStringLiteral("分块上传失败: Chunk ") + QString::number(i)
                              + QStringLiteral(" (startPos: ") + QString::number(start) + u')');
        }
        UploadState next = *_state;
        next.completedChunks.append(start);
        next.currentPos = end + 1;
        next.timestamp = base::DateTime::now();
        _state = next;
        co_await _cache.saveState(*_state);
    }
    file.close();
    co_await _cache.clearState(*_state);
    _state.reset();
}

} // namespace tavrio
