#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace agent {

// Reading and writing the text files the tools work on, always as UTF-8.
struct FileText
{
    struct Read
    {
        std::optional<QString> text;
        QString error; // set when text is none
    };
    // Fails on unreadable files and on bytes that are not UTF-8.
    static Read read(const QString &path);
    // Lines split at LF, CR LF or CR; a break at the very end starts no further line.
    static QStringList lines(const QString &text);
    // Creates missing parent folders; the error text, or none on success.
    static std::optional<QString> write(const QString &path, const QString &text, bool append);
    static std::optional<QString> makeParent(const QString &path);
};

} // namespace agent
