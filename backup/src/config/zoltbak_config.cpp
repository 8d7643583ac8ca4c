#include "backup/src/config/zoltbak_config.h"

#include "backup/src/logger/zoltbak_logger.h"
#include "backup/src/utils/file_utils.h"
#include "base/clock.h"

#include <QTimeZone>

namespace backup {

namespace {

QString join(std::initializer_list<QString> parts)
{
    QString out;
    for (const QString &part : parts) {
        if (part.isEmpty())
            continue;
        if (!out.isEmpty())
            out += u'/';
        out += part;
    }
    return out;
}

} // namespace

ZoltbakConfig ZoltbakConfig::copyWith(std::optional<int> newInterval) const
{
    ZoltbakConfig copy = *this;
    if (newInterval)
        copy.realTimeInterval = *newInterval;
    return copy;
}

ZoltbakLogger &ZoltbakConfig::log() const
{
    static NullZoltbakLogger none;
    return logger ? *logger : none;
}

const base::Clock &ZoltbakConfig::clock() const
{
    return clockSource ? *clockSource : base::Clock::current();
}

QDateTime ZoltbakConfig::nowLocal() const
{
    return clock().nowLocal();
}

qint64 ZoltbakConfig::nowMs() const
{
    return clock().nowMs();
}

QDateTime ZoltbakConfig::localDateTime(int year, int month, int day, int hour) const
{
    // Days past the month's end roll over, as the calendar date-time does.
    const QDate first(year, month, 1);
    if (!first.isValid())
        return {};
    return QDateTime(first.addDays(day - 1), QTime(hour, 0), clock().zone());
}

QString ZoltbakConfig::remoteTree(bool privateTree) const
{
    return privateTree ? join({appName, QStringLiteral("private"), secretKey.value_or(QString())})
                       : join({appName, QStringLiteral("public")});
}

QString ZoltbakConfig::remoteRoot() const
{
    return remoteTree(hasSecretKey());
}

QString ZoltbakConfig::localTree(bool privateTree) const
{
    return privateTree ? join({localRoot, QStringLiteral("private"), secretKey.value_or(QString())})
                       : join({localRoot, QStringLiteral("public")});
}

QString ZoltbakConfig::getRemoteAssetPath() const
{
    return join({remoteTree(isPrivate), QStringLiteral("assets")});
}

QString ZoltbakConfig::getRemoteBlockIndexDir() const
{
    return join({remoteRoot(), QStringLiteral("indexes"), QStringLiteral("data")});
}

QString ZoltbakConfig::getRemoteCurrentBlockIndexPath() const
{
    return join({getRemoteBlockIndexDir(), id});
}

QString ZoltbakConfig::getRemoteBlockDataDir() const
{
    return join({remoteRoot(), QStringLiteral("data")});
}

QString ZoltbakConfig::getRemoteBlockHourDir(const QDateTime &time) const
{
    return join({getRemoteBlockDataDir(), FileUtils::getDateFilePath(time),
                 QString::number(time.time().hour())});
}

QString ZoltbakConfig::getRemoteMessageRootPath() const
{
    return join({remoteRoot(), QStringLiteral("messages")});
}

QString ZoltbakConfig::getRemoteCurrentMessagePath() const
{
    return join({getRemoteMessageRootPath(), id});
}

QString ZoltbakConfig::getRemoteDeviceRootPath() const
{
    return join({remoteRoot(), QStringLiteral("devices")});
}

QString ZoltbakConfig::getRemoteDeviceInfoPath(const QString &deviceId) const
{
    return join({getRemoteDeviceRootPath(), deviceId, QStringLiteral("device_info.json")});
}

QString ZoltbakConfig::getLocalAssetPath() const
{
    return join({localTree(isPrivate), QStringLiteral("assets")});
}

QString ZoltbakConfig::getLocalFileSavePath(const QString &name) const
{
    return QString(getLocalAssetPath() + u'/' + FileUtils::getFileName(name));
}

QString ZoltbakConfig::getLocalSecretAssetPath() const
{
    return join({localTree(true), QStringLiteral("assets")});
}

QString ZoltbakConfig::getLocalPublicBlockDir() const
{
    return join({localTree(false), QStringLiteral("data")});
}

QString ZoltbakConfig::getLocalBlockSaveDir() const
{
    return join({localTree(false), QStringLiteral("download")});
}

QString ZoltbakConfig::getLocalBlockIndexPath() const
{
    return join({localTree(isPrivate), QStringLiteral("indexes"), QStringLiteral("data"), id});
}

QString ZoltbakConfig::getLocalMessageRootPath() const
{
    return join({localTree(hasSecretKey()), QStringLiteral("messages")});
}

QString ZoltbakConfig::getLocalMessageCacheFile() const
{
    return join({getLocalMessageRootPath(), QStringLiteral("cache.json")});
}

QString ZoltbakConfig::getLocalDeviceRootPath() const
{
    return join({localTree(hasSecretKey()), QStringLiteral("devices")});
}

QString ZoltbakConfig::getLocalDeviceInfoCacheFile() const
{
    return join({getLocalDeviceRootPath(), QStringLiteral("device_info.json")});
}

QString ZoltbakConfig::getUploadKey() const
{
    return QString(localRoot + u'-' + secretKey.value_or(QStringLiteral("public")));
}

} // namespace backup
