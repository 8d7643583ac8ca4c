/*
 * Creates, appends to, reads, replaces and deletes local files, and derives file names and
 * calendar keys. appendLine and appendLines write straight into the target and put line breaks
 * between lines, not after the last one, while writeText and writeLines go through a temporary
 * file that replaces the target on commit. Writers create missing parent folders first. Failures
 * throw FileSystemError, except that readLines takes a missing file as no lines and deleteFile
 * only logs.
 */
#include "backup/src/utils/file_utils.h"

#include "backup/src/utils/backup_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtDebug>

namespace backup {

namespace {

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Puts the separator in front of the new bytes, and only when the file was there before: "a" and
// then "b" appended to a new file give "a\nb".
void appendBytes(const QString &path, const QByteArray &bytes, const QByteArray &separator)
{
    FileUtils::createParentDir(path);
    QFile file(path);
    // Must be asked before open(), which creates a missing file.
    const bool existed = file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw fileSystemError(file.errorString(), path);
    // QFile buffers its writes, so flush() is needed for a failure of the last bytes to show up
    // here rather than pass unseen at close.
    if ((existed && file.write(separator) != separator.size()) || file.write(bytes) != bytes.size() || !file.flush())
        throw fileSystemError(file.errorString(), path);
}

} // namespace

// Backslashes count as separators on a copy of the path. A bare "x.txt" has the parent ".", which
// exists, so nothing is made.
void FileUtils::createParentDir(const QString &path)
{
    QString normal = path;
    normal.replace(u'\\', u'/');
    const QString parent = QFileInfo(normal).path();
    if (parent.isEmpty() || QDir(parent).exists())
        return;
    if (!QDir().mkpath(parent))
        throw fileSystemError(QStringLiteral("无法创建文件夹"), parent);
}

// A path that ends in a separator gives an empty name: "a/b/" gives "", "a\b.txt" gives "b.txt".
QString FileUtils::getFileName(const QString &path)
{
    QString normal = path;
    normal.replace(u'\\', u'/');
    const qsizetype slash = normal.lastIndexOf(u'/');
    return slash < 0 ? normal : normal.mid(slash + 1);
}

QString FileUtils::getTimeFilePath(const QDateTime &time)
{
    return QString(getDateFilePath(time) + u'-' + twoDigits(time.time().hour()));
}

// Month and day are padded so that keys of four-digit years sort as text in time order: 5 March
// 2024 gives "2024-03-05", and at 07:40 getTimeFilePath gives "2024-03-05-07".
QString FileUtils::getDateFilePath(const QDateTime &time)
{
    const QDate date = time.date();
    return QString(QString::number(date.year()) + u'-' + twoDigits(date.month()) + u'-' + twoDigits(date.day()));
}

void FileUtils::appendLine(const QString &path, const QString &text)
{
    appendBytes(path, text.toUtf8(), QByteArrayLiteral("\n"));
}

void FileUtils::appendLines(const QString &path, const QStringList &lines)
{
    createParentDir(path);
    QFile file(path);
    const bool existed = file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw fileSystemError(file.errorString(), path);
    QByteArray buffer;
    buffer.reserve(1 << 16);
    auto flush = [&] {
        if (file.write(buffer) != buffer.size())
            throw fileSystemError(file.errorString(), path);
        // Emptied by resize so that the reserved capacity serves the next piece.
        buffer.resize(0);
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The same break rule as appendBytes: x and y become "x\ny" in a new file and "\nx\ny" in
        // an existing one.
        if (i > 0 || existed)
            buffer += '\n';
        buffer += lines[i].toUtf8();
        // Checked after a whole line is added, so the buffer can pass 64 KiB by the length of one
        // line.
        if (buffer.size() >= (1 << 16))
            flush();
    }
    flush();
    if (!file.flush())
        throw fileSystemError(file.errorString(), path);
}

// Copies raw bytes and adds no line break at the seam; appendString can write one beforehand. The
// source is opened first, so a missing source leaves no new target file behind.
void FileUtils::appendFile(const QString &targetPath, const QString &sourcePath)
{
    createParentDir(targetPath);
    QFile source(sourcePath);
    if (!source.exists())
        throw fileSystemError(QStringLiteral("源文件不存在"), sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        throw fileSystemError(source.errorString(), sourcePath);
    QFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Append))
        throw fileSystemError(target.errorString(), targetPath);
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = source.read(buffer.data(), buffer.size());
        if (n < 0)
            throw fileSystemError(source.errorString(), sourcePath);
        if (n == 0)
            break;
        if (target.write(buffer.constData(), n) != n)
            throw fileSystemError(target.errorString(), targetPath);
    }
}

void FileUtils::appendString(const QString &path)
{
    createParentDir(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write("\n") != 1)
        throw fileSystemError(file.errorString(), path);
}

// "\r\n" is replaced before a lone "\r", otherwise one Windows line break would count as two.
QStringList FileUtils::readLines(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw fileSystemError(file.errorString(), path);
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    if (text.isEmpty())
        return {};
    // Only one final break is dropped: "a\n" gives one line, "a\n\n" gives "a" and an empty line.
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}

void FileUtils::writeLines(const QString &path, const QStringList &lines)
{
    writeText(path, lines.join(u'\n'));
}

void FileUtils::writeText(const QString &path, const QString &text)
{
    createParentDir(path);
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    // Until commit() succeeds the old file stays as it was; a QSaveFile destroyed without a commit
    // discards what was written.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw fileSystemError(file.errorString(), path);
}

QString FileUtils::readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw fileSystemError(file.errorString(), path);
    return QString::fromUtf8(file.readAll());
}

// True for files only: a folder or an empty path gives false.
bool FileUtils::exist(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

qint64 FileUtils::getFileLength(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw fileSystemError(QStringLiteral("文件不存在"), path);
    return info.size();
}

// Cleanup must not break the caller's work, so a failed removal is logged and not thrown.
void FileUtils::deleteFile(const QString &path)
{
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.exists() && !file.remove())
        qWarning().noquote() << "delete failed:" << path << file.errorString();
}

} // namespace backup
