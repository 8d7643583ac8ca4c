#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace backup {

// Small file operations of the engine. Paths may mix "/" and "\".
// They are quick (single small writes and reads) and run where they are called.
class FileUtils final
{
public:
    static void createParentDir(const QString &path);
    static QString getFileName(const QString &path);
    // Hour key Y-MM-dd-HH and day key Y-MM-dd of the time's own calendar fields.
    static QString getTimeFilePath(const QDateTime &time);
    static QString getDateFilePath(const QDateTime &time);
    static void appendLine(const QString &path, const QString &text);
    // As appendLine with the lines joined by "\n", encoded piece by piece so a
    // big batch never needs one huge buffer.
    static void appendLines(const QString &path, const QStringList &lines);
    static void appendFile(const QString &targetPath, const QString &sourcePath);
    static void appendString(const QString &path);
    static QStringList readLines(const QString &path);
    static void writeLines(const QString &path, const QStringList &lines);
    static void writeText(const QString &path, const QString &text);
    static QString readText(const QString &path);
    static bool exist(const QString &path);
    static qint64 getFileLength(const QString &path);
    static void deleteFile(const QString &path);
};

} // namespace backup
