#pragma once

#include <QString>

namespace tavrio {

// Where and how uploads to the cloud server's storage route go.
struct ResumableUploadConfig
{
    static constexpr qint64 kChunkSize = 1048576;

    QString uploadUrl;
    // The Authorization header value; "" when the session gave none.
    QString authorization;
    qint64 chunkSize = kChunkSize;
    int maxRetries = 3;
    int retryDelay = 1000;
};

} // namespace tavrio
