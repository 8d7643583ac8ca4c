/*
 * Computes a file's SHA-256 as lowercase hex, either on the calling thread or through a worker
 * that runs the same function. Failures on the worker travel back as text and are thrown again for
 * the awaiting caller.
 */
#include "app/service/employee_chat/file_digest.h"

#include "base/crypto_library.h"
#include "base/error.h"

#include <qcoro/qcorofuture.h>

#include <openssl/evp.h>

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace tavrio {

namespace {

constexpr qint64 kChunkBytes = 1 << 20;

} // namespace

// Blocks until the whole file is read. An empty file is no error: the first read gives 0 and the
// digest of no bytes is returned.
QString sha256OfFileNow(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw base::Error(file.errorString());
    // OpenSSL's digest uses the CPU's SHA instructions where there are some.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1)
        throw base::Error(QStringLiteral("SHA-256 不可用"));
    // The buffer is reused, so only the bytes just read may be hashed. A file of 2.5 MiB takes
    // reads of 1, 1 and 0.5 MiB, then one of 0 that ends the loop.
    QByteArray chunk(kChunkBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(chunk.data(), kChunkBytes);
        if (read < 0)
            throw base::Error(file.errorString());
        if (read == 0)
            break;
        EVP_DigestUpdate(ctx.get(), chunk.constData(), size_t(read));
    }
    // The array has room for OpenSSL's largest digest; SHA-256 sets length to 32, which gives 64
    // hex digits.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx.get(), digest, &length);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex());
}

QCoro::Task<QString> sha256OfFile(QString path)
{
    // The worker hands back the error text; exceptions stay on their thread.
    struct Outcome
    {
        QString digest;
        QString error;
    };
    // The lambda holds its own copy of the path, so the worker does not depend on the coroutine's
    // frame.
    const Outcome outcome = co_await QtConcurrent::run([path] {
        try {
            return Outcome{sha256OfFileNow(path), {}};
        } catch (const std::exception &e) {
            return Outcome{{}, QString::fromUtf8(e.what())};
        }
    });
    if (!outcome.error.isEmpty())
        throw base::Error(outcome.error);
    co_return outcome.digest;
}

} // namespace tavrio
