/*
 * Reads a whole file and decodes it strictly as UTF-8, on the calling thread or, through the
 * coroutine, on a pool thread. Both ways report failure as base::Error.
 */
#include "app/widgets/ai/file_message/utf8_text_file.h"

#include "base/error.h"

#include <qcoro/qcorofuture.h>

#include <QFile>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

namespace tavrio {

QString readUtf8TextFileNow(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw base::Error(file.errorString());
    const QByteArray bytes = file.readAll();
    // Stateless makes a character cut off at the end of the file an error instead of a remainder
    // kept for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens in the conversion to QString, so hasError means something only after
    // this line; with auto, nothing would be decoded yet.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw base::Error(QStringLiteral("文件不是有效的 UTF-8 文本"));
    return text;
}

QCoro::Task<QString> readUtf8TextFile(QString path)
{
    // A failure travels back as a message: exceptions do not cross the future.
    struct Read
    {
        QString text;
        std::optional<QString> error;
    };
    const Read read = co_await QtConcurrent::run([path] {
        try {
            return Read{readUtf8TextFileNow(path), std::nullopt};
        } catch (const std::exception &e) {
            return Read{QString(), base::errorMessage(e)};
        }
    });
    // Thrown again here, after the wait, so that it reaches whoever awaits the coroutine.
    if (read.error)
        throw base::Error(*read.error);
    co_return read.text;
}

} // namespace tavrio
