#pragma once

#include <QString>

#include <optional>

namespace backup {

// How an S3 client reaches its service, read from the endpoint text of a space.
struct S3Endpoint
{
    QString host;
    std::optional<int> port;  // none: the transport's default port
    bool useTls = true;
    bool virtualHostStyle = false;
    QString accessKey;
    QString secretKey;
    QString bucket;
    std::optional<QString> region;
};

class StorageClientUtil final
{
public:
    // Throws when the port is not a number.
    static S3Endpoint createMinioClient(const QString &endpoint, const QString &accessKey,
                                        const QString &secretKey, const QString &bucket,
                                        const std::optional<QString> &region);
};

} // namespace backup
