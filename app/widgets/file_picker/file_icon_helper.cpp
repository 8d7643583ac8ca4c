#include "app/widgets/file_picker/file_icon_helper.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QHash>

namespace tavrio {

namespace {

const QHash<QString, QString> &iconTable()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        const auto put = [&](std::initializer_list<const char *> exts, const char *icon) {
            for (const char *e : exts)
                t.insert(QLatin1String(e), QLatin1String(icon));
        };
        put({"jpg", "jpeg", "png", "gif", "bmp", "webp", "svg", "ico", "tiff"}, "image");
        put({"mp4", "avi", "mkv", "mov", "wmv", "flv", "webm"}, "videocam");
        put({"mp3", "wav", "flac", "aac", "ogg", "wma"}, "audiotrack");
        put({"pdf"}, "picture_as_pdf");
        put({"doc", "docx"}, "description");
        put({"xls", "xlsx"}, "table_chart");
        put({"ppt", "pptx"}, "slideshow");
        put({"txt"}, "article");
        put({"md"}, "article"); // the font offers no outlined variant
        put({"json", "xml", "yaml", "yml", "toml"}, "data_object");
        put({"dart", "js", "ts", "py", "java", "kt", "swift", "go", "rs", "c", "cpp", "h", "rb", "php"}, "code");
        put({"zip", "rar", "7z", "tar", "gz"}, "folder_zip");
        put({"exe", "msi", "dmg", "app", "deb", "rpm"}, "settings_applications");
        return t;
    }();
    return table;
}

const QHash<QString, QRgb> &colourTable()
{
    using Hue = DesktopLayoutTokens::FileTypeColor;
    static const QHash<QString, QRgb> table = [] {
        QHash<QString, QRgb> t;
        const auto put = [&](std::initializer_list<const char *> exts, QRgb colour) {
            for (const char *e : exts)
                t.insert(QLatin1String(e), colour);
        };
        put({"jpg", "jpeg", "png", "gif", "bmp", "webp", "svg", "ico", "xls", "xlsx"}, Hue::image);
        put({"mp4", "avi", "mkv", "mov", "wmv", "flv", "webm"}, Hue::video);
        put({"mp3", "wav", "flac", "aac", "ogg", "ppt", "pptx"}, Hue::audio);
        put({"pdf"}, Hue::pdf);
        put({"doc", "docx"}, Hue::document);
        put({"json", "xml", "yaml", "yml", "dart", "js", "ts", "py", "java", "kt", "swift", "go", "rs"}, Hue::code);
        put({"zip", "rar", "7z", "tar", "gz"}, Hue::archive);
        return t;
    }();
    return table;
}

} // namespace

QString FileIconHelper::getIcon(const std::optional<QString> &extension)
{
    if (!extension || extension->isEmpty())
        return QStringLiteral("insert_drive_file");
    return iconTable().value(extension->toLower(), QStringLiteral("insert_drive_file"));
}

std::optional<QColor> FileIconHelper::getIconColor(const FileIconScheme &scheme,
                                                   const std::optional<QString> &extension)
{
    if (!extension || extension->isEmpty())
        return std::nullopt;
    const auto &table = colourTable();
    const auto it = table.find(extension->toLower());
    if (it == table.end())
        return scheme.primary;
    return QColor::fromRgba(*it);
}

} // namespace tavrio
