#include "app/utils/file_utils.h"

namespace tavrio {

QString FileUtils::getFileName(const QString &path)
{
    QString text = path;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? text : text.mid(slash + 1);
}

QString FileUtils::getFileSuffix(const QString &path)
{
    QString text = path;
    text.replace(QStringLiteral("\\\\"), QStringLiteral("/"));
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        text = text.mid(slash + 1);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : text.mid(dot);
}

QString FileUtils::getFileExtension(const QString &path)
{
    const QString name = getFileName(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot <= 0 ? QString() : name.mid(dot + 1);
}

} // namespace tavrio
