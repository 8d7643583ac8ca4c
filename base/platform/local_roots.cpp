#include "base/platform/local_roots.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

namespace base::platform {

std::vector<LocalRoot> localRoots()
{
    std::vector<LocalRoot> roots;
#ifdef Q_OS_WIN
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const QString path = QString(QLatin1Char(letter)) + QStringLiteral(":\\");
        if (QFileInfo(path).isDir())
            roots.push_back({QString(QLatin1Char(letter)) + QLatin1Char(':'), path});
    }
#else
    roots.push_back({QStringLiteral("/"), QStringLiteral("/")});
    const QString home = profileFolder();
    if (!home.isEmpty() && home != QStringLiteral("/") && QFileInfo(home).isDir())
        roots.push_back({QFileInfo(home).fileName(), QDir::cleanPath(home)});
#endif
    return roots;
}

QChar localSeparator()
{
#ifdef Q_OS_WIN
    return QLatin1Char('\\');
#else
    return QLatin1Char('/');
#endif
}

QString profileFolder()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("USERPROFILE");
#else
    return qEnvironmentVariable("HOME");
#endif
}

} // namespace base::platform
