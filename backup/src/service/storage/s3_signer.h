#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace backup {

// AWS Signature Version 4 for S3 requests, signed in headers.
class S3Signer final
{
public:
    using Pairs = QList<QPair<QByteArray, QByteArray>>;

    static QByteArray sha256Hex(const QByteArray &data);
    static QByteArray hmacSha256(const QByteArray &key, const QByteArray &data);
    // RFC 3986 encoding S3 expects; "/" kept when `keepSlash`.
    static QByteArray uriEncode(const QString &text, bool keepSlash);

    // The value of the "Authorization" header. `canonicalUri` and the query pairs
    // are already encoded; `headers` hold every header to sign (names any case).
    static QByteArray authorization(const QByteArray &method, const QByteArray &canonicalUri, const Pairs &query,
                                    const Pairs &headers, const QByteArray &payloadHash, const QByteArray &amzDate,
                                    const QString &region, const QString &accessKey, const QString &secretKey);
};

} // namespace backup
