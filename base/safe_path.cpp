#include "base/safe_path.h"

#include <QDir>
#include <QFileInfo>

namespace base {

namespace {

QString canonicalOrClean(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // Not existing yet: resolve the nearest existing ancestor, keep the rest.
    QString parent = QDir::cleanPath(info.absoluteFilePath());
    QString tail;
    while (!parent.isEmpty() && parent != QStringLiteral("/")) {
        const QFileInfo p(parent);
        const QString c = p.canonicalFilePath();
        if (!c.isEmpty())
            return QDir::cleanPath(c + tail);
        tail = u'/' + p.fileName() + tail;
        parent = p.absolutePath();
        if (parent == p.absoluteFilePath())
            break;
    }
    return QDir::cleanPath(info.absoluteFilePath());
}

} // namespace

bool isSafeName(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (QChar c : name) {
        if (c == u'/' || c == u'\\' || c == QChar(0))
            return false;
    }
    return true;
}

std::optional<QString> resolveInside(const QString &baseDir, const QString &relative)
{
    if (baseDir.isEmpty() || relative.isEmpty())
        return std::nullopt;
    if (relative.contains(QChar(0)))
        return std::nullopt;
    QString rel = relative;
    rel.replace(u'\\', u'/');
    if (rel.startsWith(u'/') || (rel.size() >= 2 && rel.at(1) == u':'))
        return std::nullopt;
    const QStringList parts = rel.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    for (const QString &part : parts) {
        if (part == u"..")
            return std::nullopt;
    }
    const QString base = QDir::cleanPath(QFileInfo(baseDir).absoluteFilePath());
    const QString joined = QDir::cleanPath(base + u'/' + parts.join(u'/'));
    if (!isInside(base, joined))
        return std::nullopt;
    return joined;
}

bool isInside(const QString &baseDir, const QString &path)
{
    if (baseDir.isEmpty() || path.isEmpty())
        return false;
    const QString base = canonicalOrClean(baseDir);
    const QString target = canonicalOrClean(path);
    if (target == base)
        return false;
    const QString prefix = base.endsWith(u'/') ? base : base + u'/';
    return target.startsWith(prefix);
}

QString requireInside(const QString &baseDir, const QString &relative)
{
    auto resolved = resolveInside(baseDir, relative);
    if (!resolved)
        throw UnsafePathError(relative);
    return *resolved;
}

} // namespace base
