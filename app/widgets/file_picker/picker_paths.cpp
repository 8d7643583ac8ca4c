#include "app/widgets/file_picker/picker_paths.h"

#include <algorithm>

namespace tavrio::picker_paths {

QChar detectSeparator(const QString &path)
{
    return path.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
}

QString driveRoot(QChar letter)
{
    return QString(letter) + QStringLiteral(":\\");
}

QString parentPath(const QString &path, QChar separator)
{
    const QStringList parts = path.split(separator);
    if (parts.size() < 2)
        return path;
    if (parts.size() == 2 && separator == QLatin1Char('\\') && parts[0].size() == 2 && parts[0][1] == QLatin1Char(':'))
        return parts[0] + separator;
    const QString parent = parts.mid(0, parts.size() - 1).join(separator);
    return parent.isEmpty() ? path : parent;
}

QStringList breadcrumbs(const QString &path, QChar separator, const QString &rootTitle)
{
    if (path.isEmpty())
        return {rootTitle};
    const bool leading = separator == QLatin1Char('/') && path.startsWith(separator);
    QStringList crumbs;
    QString current;
    for (const QString &part : path.split(separator, Qt::SkipEmptyParts)) {
        current = current.isEmpty() ? part : current + separator + part;
        crumbs << (leading ? separator + current : current);
    }
    return crumbs;
}

QString displayName(const QString &path)
{
    QString trimmed = path;
    while (trimmed.endsWith(QLatin1Char('/')) || trimmed.endsWith(QLatin1Char('\\')))
        trimmed.chop(1);
    const qsizetype cut = std::max(trimmed.lastIndexOf(QLatin1Char('/')), trimmed.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? trimmed : trimmed.mid(cut + 1);
}

QString entryName(const QString &path, QChar separator)
{
    return path.mid(path.lastIndexOf(separator) + 1);
}

void sortEntries(std::vector<FileItem> &items)
{
    std::stable_sort(items.begin(), items.end(), [](const FileItem &a, const FileItem &b) {
        if (a.isDirectory != b.isDirectory)
            return a.isDirectory;
        return a.name.toLower() < b.name.toLower();
    });
}

std::vector<QuickAccessFolder> quickAccessFolders(const QString &profile, QChar separator)
{
    if (profile.isEmpty())
        return {};
    const auto at = [&](const char *leaf) -> QString { return profile + separator + QLatin1String(leaf); };
    return {
        {QStringLiteral("桌面"), at("Desktop"), QStringLiteral("desktop_windows")},
        {QStringLiteral("文档"), at("Documents"), QStringLiteral("description")},
        {QStringLiteral("下载"), at("Downloads"), QStringLiteral("download")},
        {QStringLiteral("图片"), at("Pictures"), QStringLiteral("image")},
        {QStringLiteral("音乐"), at("Music"), QStringLiteral("music_note")},
        {QStringLiteral("视频"), at("Videos"), QStringLiteral("videocam")},
    };
}

} // namespace tavrio::picker_paths
