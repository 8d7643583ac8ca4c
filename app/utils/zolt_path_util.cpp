#include "app/utils/zolt_path_util.h"

#include "base/app_paths.h"
#include "base/error.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace tavrio {

namespace {

bool usableFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    return QFileInfo(path).isWritable();
}

} // namespace

QString ZoltPathUtil::databaseDir()
{
    return base::dataRoot() + QStringLiteral("/databases");
}

// Under the data root like every file the app writes: beside the executable
// an installed app may not write, and runs of several homes would mix.
QString ZoltPathUtil::logsDir()
{
    const QString dir = base::dataRoot() + QStringLiteral("/logs");
    if (usableFolder(dir))
        return dir;
    throw base::Error(QStringLiteral("无法创建日志文件夹: ") + dir);
}

QString ZoltPathUtil::configStoreDir()
{
    const QString dbDir = databaseDir();
    std::printf("database dir:%s\n", qPrintable(dbDir));
    std::fflush(stdout);
    const QString dir = dbDir + QStringLiteral("/config_store");
    if (!QDir().mkpath(dir))
        throw base::Error(QStringLiteral("无法创建配置文件夹: ") + dir);
    return dir;
}

QCoro::Task<QString> ZoltPathUtil::getDatabaseDir()
{
    co_return databaseDir();
}

QCoro::Task<QString> ZoltPathUtil::getLogsDir()
{
    co_return logsDir();
}

QCoro::Task<QString> ZoltPathUtil::getConfigStoreDir()
{
    co_return configStoreDir();
}

} // namespace tavrio
