#pragma once

#include "app/service/cloud_storage/resumable_upload_config.h"
#include "app/service/cloud_storage/upload_state_cache.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

// Uploads a local file in chunks and records after each chunk which are done,
// so an upload that failed part-way sends only the chunks still missing.
class ResumableFileUploader final
{
public:
    explicit ResumableFileUploader(ResumableUploadConfig config, UploadStateCache cache = UploadStateCache());

    // Throws base::InvalidArgumentError("文件不存在: …") for a missing file and
    // base::Error("分块上传失败: Chunk i (startPos: s)") for a chunk that did not go up.
    QCoro::Task<void> uploadFile(QString localPath, QString remotePath);

private:
    ResumableUploadConfig _config;
    UploadStateCache _cache;
    std::optional<UploadState> _state;
};

} // namespace tavrio
