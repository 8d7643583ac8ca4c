#include "backup/src/utils/file_line_reader_util.h"

#include "backup/src/utils/backup_error.h"

#include <QFile>
#include <QStringDecoder>

namespace backup {

QCoro::Task<void> FileLineReaderUtil::readLines(QString path, LineCallback onLine)
{
    QFile file(path);
    if (!file.exists())
        throw FileSystemError(QStringLiteral("文件不存在"), path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileSystemError(file.errorString(), path);
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString buffer;
    int number = 0;
    for (;;) {
        const QByteArray chunk = file.read(1 << 16);
        if (chunk.isEmpty())
            break;
        buffer += decoder.decode(chunk);
        if (decoder.hasError())
            throw BackupError(QString(QStringLiteral("UTF-8 解码失败: ") + path));
        qsizetype start = 0;
        for (;;) {
            const qsizetype end = buffer.indexOf(u'\n', start);
            if (end < 0)
                break;
            qsizetype cut = end;
            if (cut > start && buffer.at(cut - 1) == u'\r')
                --cut;
            co_await onLine(buffer.mid(start, cut - start), ++number);
            start = end + 1;
        }
        buffer.remove(0, start);
    }
    buffer += decoder.decode(QByteArray());
    if (decoder.hasError())
        throw BackupError(QString(QStringLiteral("UTF-8 解码失败: ") + path));
    if (!buffer.isEmpty())
        co_await onLine(buffer, ++number);
}

QCoro::Task<void> FileLineReaderUtil::readLinesSimple(QString path, SimpleLineCallback onLine)
{
    const LineCallback withNumber = [onLine = std::move(onLine)](QString line, int) {
        return onLine(std::move(line));
    };
    co_await readLines(std::move(path), withNumber);
}

} // namespace backup
