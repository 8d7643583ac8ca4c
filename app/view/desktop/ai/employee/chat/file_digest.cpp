/*
 * Computes a file's SHA-256 as lowercase hex, reading in pieces so that memory use does not grow
 * with the file. The blocking function does the hashing; the coroutine runs it on a pool thread
 * and throws its error text again for the awaiting caller.
 */
#include "app/view/desktop/ai/employee/chat/file_digest.h"

#include "base/error.h"

#include <qcoro/qcorofuture.h>

#include <QCryptographicHash>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

namespace tavrio {

namespace {

constexpr qint64 kChunkBytes = 1 << 20;

} // namespace

QString sha256OfFileNow(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw base::Error(file.errorString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk(kChunkBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(chunk.data(), kChunkBytes);
        if (read < 0)
            throw base::Error(file.errorString());
        if (read == 0)
            break;
        // Only the bytes just read are hashed, since the last piece is usually short: 2.5 MiB can
        // go in as 1, 1 and 0.5 MiB. An empty file yields the digest of no bytes.
        hash.addData(QByteArrayView(chunk.constData(), read));
    }
    return QString::fromLatin1(hash.result().toHex());
}

QCoro::Task<QString> sha256OfFile(QString path)
{
    // The worker hands back the error text; exceptions stay on their thread.
    struct Outcome
    {
        QString digest;
        QString error;
    };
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
