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
    // Fails on unreadable files, on bytes that are not UTF-8 and on files
    // longer than `maxBytes`, which is all that is read of them.
    static Read read(const QString &path, qint64 maxBytes);
    // The start of a file handed to a model unasked (a sub-agent's preloaded
    // file): at most `maxBytes` of it, and a line that says what was left
    // out; none when it cannot be read.
    static std::optional<QString> readStart(const QString &path, qint64 maxBytes);
    // Lines split at LF, CR LF or CR; a break at the very end starts no further line.
    static QStringList lines(const QString &text);
    // Creates missing parent folders; the error text, or none on success.
    static std::optional<QString> write(const QString &path, const QString &text, bool append);
    static std::optional<QString> makeParent(const QString &path);
};

} // namespace agent
