#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tavrio {

// One entry of a folder picker listing.
struct FileItem
{
    FileItem() = default;
    FileItem(QString name, QString path, bool isDirectory = false, std::optional<qint64> size = std::nullopt,
             std::optional<QDateTime> modified = std::nullopt)
        : name(std::move(name)), path(std::move(path)), isDirectory(isDirectory), size(size), modified(std::move(modified))
    {
    }

    QString name;
    QString path; // in the source's own notation
    bool isDirectory = false;
    std::optional<qint64> size;
    std::optional<QDateTime> modified;

    QString displaySize() const;
    std::optional<QString> extension() const;
    QString displayModified(const QDateTime &now = QDateTime::currentDateTime()) const;
    bool operator==(const FileItem &) const = default;
};

// "1023 B", "1.0 KB", "1024.0 MB", "1.0 GB".
QString formatPickerFileSize(qint64 bytes);

} // namespace tavrio
