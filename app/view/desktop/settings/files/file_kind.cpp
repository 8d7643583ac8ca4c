#include "app/view/desktop/settings/files/file_kind.h"

#include <array>

namespace tavrio::file_kind {

namespace {

struct Kind
{
    std::initializer_list<const char *> extensions;
    const char *icon;
    QRgb colour; // fixed hues of the file kinds, the same in both modes
};

const std::array<Kind, 9> &kinds()
{
    static const std::array<Kind, 9> table = {{
        {{".pdf"}, "picture_as_pdf", 0xFFD32F2F},
        {{".png", ".jpg", ".jpeg", ".gif", ".webp"}, "image", 0xFF388E3C},
        {{".xlsx", ".xls"}, "table_chart", 0xFF1976D2},
        {{".pptx", ".ppt"}, "slideshow", 0xFFF57C00},
        {{".docx", ".doc"}, "description", 0xFF1976D2},
        {{".txt", ".md"}, "text_snippet", 0xFF757575},
        {{".zip", ".rar", ".7z"}, "archive", 0xFFFFA000},
        {{".mp4", ".mov", ".avi"}, "video_file", 0xFF607D8B},
        {{".mp3", ".wav"}, "audio_file", 0xFF607D8B},
    }};
    return table;
}

const Kind *kindOf(const QString &name)
{
    const QString ext = extension(name);
    if (ext.isEmpty())
        return nullptr;
    for (const Kind &kind : kinds()) {
        for (const char *e : kind.extensions) {
            if (ext == QLatin1String(e))
                return &kind;
        }
    }
    return nullptr;
}

} // namespace

QString extension(const QString &name)
{
    const QString base = name.mid(qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot <= 0)
        return {};
    return base.mid(dot).toLower();
}

QString icon(const QString &name)
{
    const Kind *kind = kindOf(name);
    return kind ? QString::fromLatin1(kind->icon) : QStringLiteral("insert_drive_file");
}

QColor colour(const QString &name)
{
    const Kind *kind = kindOf(name);
    return QColor::fromRgb(kind ? kind->colour : 0xFF607D8B);
}

bool isImage(const std::optional<QString> &name)
{
    if (!name)
        return false;
    const QString lower = name->toLower();
    for (const char *e : {".png", ".jpg", ".jpeg", ".gif", ".webp", ".bmp"}) {
        if (lower.endsWith(QLatin1String(e)))
            return true;
    }
    return false;
}

QString formatSize(std::optional<qint64> bytes)
{
    if (!bytes || *bytes == 0)
        return QStringLiteral("0 B");
    static const std::array<const char *, 5> units = {"B", "KB", "MB", "GB", "TB"};
    double size = double(*bytes);
    std::size_t unit = 0;
    while (size >= 1024 && unit + 1 < units.size()) {
        size /= 1024;
        ++unit;
    }
    return QString::number(size, 'f', unit == 0 ? 0 : 2) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

} // namespace tavrio::file_kind
