/*
 * Reads and writes whole text files as UTF-8 and splits text into lines. Failures come back as
 * values: read fills either the text or the error, write and makeParent return an error text or
 * none. Both readers ask for one byte more than allowed to notice a longer file.
 */
#include "agent/src/agent/tool/builtin/file_text.h"
#include "agent/src/agent/tool/builtin/regular_file.h"

#include "base/utf8_cut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace agent {

FileText::Read FileText::read(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    if (const auto error = openRegularFile(file, QIODevice::ReadOnly))
        return {std::nullopt, *error};
    const QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, file.errorString()};
    if (bytes.size() > maxBytes)
        return {std::nullopt, QStringLiteral("文件超过 %1 字节: ").arg(maxBytes) + path};
    // Stateless also reports a character left incomplete at the end.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {std::nullopt, QStringLiteral("文件不是有效的 UTF-8 文本: ") + path};
    return {std::move(text), QString()};
}

// More lenient than read: fromUtf8 puts replacement characters for invalid bytes instead of
// failing.
std::optional<QString> FileText::readStart(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    if (openRegularFile(file, QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    if (bytes.size() <= maxBytes)
        return QString::fromUtf8(bytes);
    // Takes off the probe byte. With maxBytes 4, "abcé" is five bytes; four remain, the last being
    // half of "é", and the cut below leaves "abc".
    bytes.chop(1);
    // The cut falls before a character it would split.
    bytes.truncate(base::wholeUtf8Prefix(bytes));
    // A file may report less than was read from it, even 0, so the size shown is at least what was
    // seen.
    const qint64 size = std::max<qint64>(file.size(), maxBytes + 1);
    return QString::fromUtf8(bytes)
           + QStringLiteral(
                 "\n[文件过长（%1 字节），只预加载了前 %2 字节；其余部分请用 file_read 的 offset 和 limit 分段读取]")
                 .arg(size)
                 .arg(bytes.size());
}

// "a\r\nb\n\nc" gives a, b, an empty line and c; empty text gives no lines.
QStringList FileText::lines(const QString &text)
{
    QStringList result;
    QString current;
    bool pending = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\n' || c == u'\r') {
            result << current;
            current.clear();
            pending = false;
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else {
            current += c;
            pending = true;
        }
    }
    // `pending` is set just when characters follow the last break, so "a\n" stays one line.
    if (pending)
        result << current;
    return result;
}

std::optional<QString> FileText::makeParent(const QString &path)
{
    const QString parent = QFileInfo(path).absolutePath();
    if (QFileInfo(parent).isDir())
        return std::nullopt;
    if (!QDir().mkpath(parent))
        return QStringLiteral("无法创建目录: ") + parent;
    return std::nullopt;
}

std::optional<QString> FileText::write(const QString &path, const QString &text, bool append)
{
    // Has to come before the open, which does not create folders.
    if (const auto error = makeParent(path))
        return error;
    QFile file(path);
    if (const auto error = openRegularFile(file, append ? QIODevice::WriteOnly | QIODevice::Append
                                                        : QIODevice::WriteOnly | QIODevice::Truncate))
        return error;
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size())
        return file.errorString();
    // QFile buffers writes, so a full disk may show up just here; the destructor's own flush would
    // hide it.
    if (!file.flush())
        return file.errorString();
    return std::nullopt;
}

} // namespace agent
