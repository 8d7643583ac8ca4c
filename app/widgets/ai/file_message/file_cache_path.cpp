/*
 * Turns a file id and name into a path in the local cache folder. build() first makes sure the
 * folder exists, then joins the cleaned parts into one name, checks that name and resolves it
 * against the folder; a failing step logs its reason and yields no path.
 */
#include "app/widgets/ai/file_message/file_cache_path.h"

#include "base/app_paths.h"
#include "base/safe_path.h"

#include <QDebug>
#include <QDir>

namespace tavrio {

namespace {

// Replaces one character by one underscore, so the length stays the same. With id "a/1" and name
// "../b.txt", cacheName gives "a_1_.._b.txt", a single path segment.
QString oneSegment(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'_';
    return out;
}

} // namespace

std::optional<QString> FileCachePath::cacheDir()
{
    const QString dir = QDir(base::documentsDir()).filePath(QStringLiteral("file_cache"));
    // mkpath also succeeds when the folder already exists, so repeated calls are fine.
    if (!QDir().mkpath(dir))
        return std::nullopt;
    return dir;
}

QString FileCachePath::cacheName(const QString &fileId, const QString &fileName)
{
    return oneSegment(fileId) + u'_' + oneSegment(fileName);
}

std::optional<QString> FileCachePath::build(const QString &fileId, const QString &fileName)
{
    const auto dir = cacheDir();
    if (!dir) {
        qDebug().noquote() << QStringLiteral("[FileMessageCard] 构建缓存路径失败: ")
                                  + QStringLiteral("无法创建缓存目录");
        return std::nullopt;
    }
    const QString name = cacheName(fileId, fileName);
    if (!base::isSafeName(name)) {
        qDebug().noquote() << QStringLiteral("[FileMessageCard] 构建缓存路径失败: ") + QStringLiteral("非法文件名 ")
                                  + name;
        return std::nullopt;
    }
    const auto path = base::resolveInside(*dir, name);
    if (!path)
        qDebug().noquote() << QStringLiteral("[FileMessageCard] 构建缓存路径失败: ")
                                  + QStringLiteral("路径越出缓存目录 ") + name;
    return path;
}

} // namespace tavrio
