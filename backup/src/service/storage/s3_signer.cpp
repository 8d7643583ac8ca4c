/*
 * Builds the AWS Signature Version 4 "Authorization" value from data passed in, keeping no state
 * between calls. The request is first brought to one canonical text, whose hash goes into a string
 * to sign; a key derived stepwise from the secret then signs that string. The service rebuilds the
 * same text from what it receives, so a difference in order, case or spacing makes the signatures
 * differ.
 */
#include "backup/src/service/storage/s3_signer.h"

#include "base/crypto_library.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <QUrl>

#include <algorithm>
#include <stdexcept>

namespace backup {

QByteArray S3Signer::sha256Hex(const QByteArray &data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return QByteArray(reinterpret_cast<const char *>(digest), int(size)).toHex();
}

QByteArray S3Signer::hmacSha256(const QByteArray &key, const QByteArray &data)
{
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!HMAC(EVP_sha256(), key.constData(), key.size(), reinterpret_cast<const unsigned char *>(data.constData()),
              size_t(data.size()), mac, &size))
        throw std::runtime_error("HMAC-SHA256 failed");
    return QByteArray(reinterpret_cast<const char *>(mac), int(size));
}

QByteArray S3Signer::uriEncode(const QString &text, bool keepSlash)
{
    // Letters, digits and "-._~" stay as they are and the rest becomes percent-encoded UTF-8: "a
    // b/c" gives "a%20b/c" with the slash kept, "a%20b%2Fc" without.
    return QUrl::toPercentEncoding(text, keepSlash ? QByteArrayLiteral("/") : QByteArray());
}

QByteArray S3Signer::authorization(const QByteArray &method, const QByteArray &canonicalUri, const Pairs &query,
                                   const Pairs &headers, const QByteArray &payloadHash, const QByteArray &amzDate,
                                   const QString &region, const QString &accessKey, const QString &secretKey)
{
    Pairs sortedQuery = query;
    // Sorted in encoded form by name, then value, so the caller may pass the pairs in any order.
    std::sort(sortedQuery.begin(), sortedQuery.end());
    QByteArrayList queryParts;
    for (const auto &[k, v] : sortedQuery)
        queryParts.append(k + '=' + v);

    Pairs sortedHeaders;
    for (const auto &[k, v] : headers)
        sortedHeaders.append({k.toLower(), v.trimmed().simplified()});
    std::sort(sortedHeaders.begin(), sortedHeaders.end());
    QByteArray canonicalHeaders;
    QByteArrayList names;
    for (const auto &[k, v] : sortedHeaders) {
        canonicalHeaders += k + ':' + v + '\n';
        names.append(k);
    }
    const QByteArray signedHeaders = names.join(';');

    // Each header line already ends in a newline, so the one added after them makes the blank line
    // the format requires before the signed names.
    const QByteArray canonicalRequest = method + '\n' + canonicalUri + '\n' + queryParts.join('&') + '\n'
                                        + canonicalHeaders + '\n' + signedHeaders + '\n' + payloadHash;
    const QByteArray date = amzDate.left(8);
    const QByteArray scope = date + '/' + region.toUtf8() + "/s3/aws4_request";
    const QByteArray stringToSign = "AWS4-HMAC-SHA256\n" + amzDate + '\n' + scope + '\n' + sha256Hex(canonicalRequest);

    // The raw bytes of each HMAC, not their hex, key the next one; day, region and service must
    // match those in `scope`.
    QByteArray key = hmacSha256("AWS4" + secretKey.toUtf8(), date);
    key = hmacSha256(key, region.toUtf8());
    key = hmacSha256(key, "s3");
    key = hmacSha256(key, "aws4_request");
    const QByteArray signature = hmacSha256(key, stringToSign).toHex();
    return "AWS4-HMAC-SHA256 Credential=" + accessKey.toUtf8() + '/' + scope + ",SignedHeaders=" + signedHeaders
           + ",Signature=" + signature;
}

} // namespace backup
