#pragma once

#include "agent/src/agent/entity/device_file_results.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QCryptographicHash;
class QFile;

namespace tavrio {

// The local side of the explorer's chunked transfers. Decoding, checking and
// writing a received chunk, and reading and encoding one to send, run on a
// worker thread, one job at a time per file: a 512 KiB chunk costs the UI
// thread nothing but the await.
class RemoteChunkSink final
{
public:
    static inline const QString kEmptyChunk = QStringLiteral("远程文件读取没有返回数据");
    static inline const QString kChunkMismatch = QStringLiteral("远程文件读取的长度与数据不符");
    static inline const QString kTooLong = QStringLiteral("远程文件比报告的大小更长");
    static inline const QString kIncomplete = QStringLiteral("下载的文件不完整");
    static inline const QString kCorrupt = QStringLiteral("下载的文件与远程文件不一致（SHA-256 校验失败）");

    // Written beside `localPath` under its partial name and renamed over it
    // only by `commit`; a sink that goes uncommitted removes its partial.
    explicit RemoteChunkSink(QString localPath);
    ~RemoteChunkSink();

    QCoro::Task<void> open();
    // Appends the chunk read at `offset` of a file of `total` bytes; answers
    // the bytes it added. A chunk that adds nothing, disagrees with itself or
    // runs past `total` fails, so a download can neither loop nor grow a file
    // of the wrong size.
    QCoro::Task<qint64> append(agent::FileReadResult read, qint64 offset, qint64 total);
    // Fails unless exactly `total` bytes arrived and, with `sha256` given,
    // their digest is that one; what failed is removed.
    QCoro::Task<void> commit(qint64 total, std::optional<QString> sha256 = std::nullopt);

private:
    QString _target;
    std::shared_ptr<QFile> _file;
    std::shared_ptr<QCryptographicHash> _hash;
    bool _committed = false;
};

class RemoteChunkSource final
{
public:
    explicit RemoteChunkSource(QString localPath);
    ~RemoteChunkSource();

    // Answers the file's length.
    QCoro::Task<qint64> open();
    struct Chunk
    {
        QString base64;
        qint64 size = 0;
    };
    // The next `size` bytes, Base64-encoded.
    QCoro::Task<Chunk> next(qint64 size);
    // Lower-case hex SHA-256 of every byte `next` gave.
    QString sha256() const;

private:
    std::shared_ptr<QFile> _file;
    std::shared_ptr<QCryptographicHash> _hash;
};

} // namespace tavrio
