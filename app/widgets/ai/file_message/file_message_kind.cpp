/*
 * Maps a file's MIME type and name to a message type and an icon glyph, and its byte count to a
 * size text. The type and glyph lookups both go through fileExtensionOf, which lowers the case, so
 * an entry in their extension lists must be lower case to match. Nothing is kept between calls
 * except constant tables.
 */
#include "app/widgets/ai/file_message/file_message_kind.h"

#include <QStringList>

namespace tavrio {

QString fileMessageTypeName(FileMessageType type)
{
    switch (type) {
    case FileMessageType::image: return QStringLiteral("image");
    case FileMessageType::audio: return QStringLiteral("audio");
    case FileMessageType::video: return QStringLiteral("video");
    case FileMessageType::markdown: return QStringLiteral("markdown");
    case FileMessageType::other: break;
    }
    return QStringLiteral("other");
}

QString fileExtensionOf(const QString &fileName)
{
    // The last dot counts, so "a.tar.gz" gives "gz" and ".profile" gives "profile". A name that
    // ends in a dot gives an empty string.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
}

FileMessageType fileMessageTypeOf(const std::optional<QString> &mimeType, const QString &fileName)
{
    // These comparisons are case-sensitive. A type that matches none of them, such as
    // application/octet-stream, is not final: the name decides next, so "a.PNG" still becomes an
    // image.
    if (mimeType) {
        if (mimeType->startsWith(QLatin1String("image/")))
            return FileMessageType::image;
        if (mimeType->startsWith(QLatin1String("audio/")))
            return FileMessageType::audio;
        if (mimeType->startsWith(QLatin1String("video/")))
            return FileMessageType::video;
        if (*mimeType == QLatin1String("text/markdown"))
            return FileMessageType::markdown;
    }
    static const QStringList images{"jpg", "jpeg", "png", "gif", "bmp", "webp", "svg"};
    static const QStringList audio{"mp3", "wav", "flac", "aac", "ogg", "m4a"};
    static const QStringList video{"mp4", "avi", "mkv", "mov", "webm"};
    static const QStringList markdown{"md", "markdown"};
    const QString ext = fileExtensionOf(fileName);
    if (images.contains(ext))
        return FileMessageType::image;
    if (audio.contains(ext))
        return FileMessageType::audio;
    if (video.contains(ext))
        return FileMessageType::video;
    if (markdown.contains(ext))
        return FileMessageType::markdown;
    return FileMessageType::other;
}

QString fileIconGlyph(const QString &fileName)
{
    struct Row
    {
        QStringList extensions;
        const char *glyph;
    };
    // These rows are separate from the lists in fileMessageTypeOf, so an extension added in one
    // place does not reach the other.
    static const Row rows[] = {
        {{"pdf"}, "picture_as_pdf"},
        {{"doc", "docx"}, "description"},
        {{"xls", "xlsx"}, "table_chart"},
        {{"ppt", "pptx"}, "slideshow"},
        {{"jpg", "jpeg", "png", "gif", "bmp", "webp"}, "image"},
        {{"mp4", "avi", "mkv", "mov"}, "videocam"},
        {{"mp3", "wav", "flac", "aac"}, "audiotrack"},
        {{"zip", "rar", "7z", "tar", "gz"}, "folder_zip"},
        {{"txt", "md"}, "article"},
    };
    const QString ext = fileExtensionOf(fileName);
    for (const Row &row : rows)
        if (row.extensions.contains(ext))
            return QString::fromLatin1(row.glyph);
    return QStringLiteral("insert_drive_file");
}

QString formatCardFileSize(qint64 bytes)
{
    if (bytes < 1)
        return QStringLiteral("0 B");
    static const char *units[] = {"B", "KB", "MB", "GB"};
    double size = double(bytes);
    int unit = 0;
    // Stopping at index 3 keeps units[unit] in range, so larger sizes stay in GB. 1536 gives "1.5
    // KB", 500 gives "500.0 B" and 5 TB gives "5120.0 GB".
    while (size >= 1024 && unit < 3) {
        size /= 1024;
        ++unit;
    }
    return QString::number(size, 'f', 1) + u' ' + QLatin1String(units[unit]);
}

} // namespace tavrio
