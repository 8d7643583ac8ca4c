#include "app/service/cloud_storage/tavrio_chunk_uploader.h"

#include "app/service/cloud_storage/cloud_upload_request.h"

namespace tavrio {

namespace {
std::optional<QString> number(const std::optional<qint64> &value)
{
    return value ? std::optional<QString>(QString::number(*value)) : std::nullopt;
}
} // namespace

QCoro::Task<bool> TavrioChunkUploader::uploadByteData(QByteArray bytes) const
{
    QList<UploadQueryItem> query = {
        {QStringLiteral("method"), QStringLiteral("uploadToStorage")},
        {QStringLiteral("path"), path},
        {QStringLiteral("startPos"), number(startPos)},
        {QStringLiteral("endPos"), number(endPos)},
        {QStringLiteral("maxSize"), number(maxSize)},
    };
    co_return co_await postUpload(url, std::move(query), authorization, std::move(bytes), attempts, retryDelay);
}

QCoro::Task<bool> TavrioAvatarUploader::uploadByteData(QByteArray bytes) const
{
    QList<UploadQueryItem> query = {{QStringLiteral("method"), QStringLiteral("uploadAvatar")}};
    co_return co_await postUpload(url, std::move(query), authorization, std::move(bytes), attempts, retryDelay);
}

} // namespace tavrio
