#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;

namespace backup {

// Inflates a gzip stream piece by piece and refuses to produce more than
// maxSize bytes, so a small hostile file cannot expand into memory or disk.
// An empty source is an empty text. Blocking; one thread at a time.
class GZipReader final
{
public:
    GZipReader(QString path, qint64 maxSize);
    GZipReader(QByteArray bytes, qint64 maxSize);
    ~GZipReader();
    Q_DISABLE_COPY_MOVE(GZipReader)

    // At most maxPiece inflated bytes; empty once the stream has ended. Throws
    // on a broken or truncated stream, and ContentTooLargeError past maxSize.
    QByteArray read(qsizetype maxPiece = 1 << 20);
    qint64 total() const { return _total; }

private:
    struct Stream;
    void open();

    QString _path;
    qint64 _maxSize;
    qint64 _total = 0;
    std::unique_ptr<QIODevice> _device;
    std::unique_ptr<Stream> _stream;
    QByteArray _in;
    bool _started = false;
    bool _ended = false;
};

} // namespace backup
