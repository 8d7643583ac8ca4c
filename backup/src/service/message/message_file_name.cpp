/*
 * Turns the part of a message file name before its first dot into a local hour, or gives none when
 * the name or the time is not valid.
 */
#include "backup/src/service/message/message_file_name.h"

#include "backup/src/config/zoltbak_config.h"

#include <QRegularExpression>

namespace backup {

std::optional<QDateTime> parseMessageFileHour(const QString &fileName, const ZoltbakConfig &config)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})-(\\d{2})$"));
    const qsizetype dot = fileName.indexOf(u'.');
    if (dot <= 0)
        return std::nullopt;
    // "2024-03-01-09.msg-0.gz" is matched as "2024-03-01-09"; the anchors refuse extra text around
    // it.
    const auto match = pattern.match(fileName.left(dot));
    if (!match.hasMatch())
        return std::nullopt;
    const int hour = match.captured(4).toInt();
    const int month = match.captured(2).toInt();
    if (hour > 23 || month < 1 || month > 12)
        return std::nullopt;
    const QDateTime time = config.localDateTime(match.captured(1).toInt(), month, match.captured(3).toInt(), hour);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

} // namespace backup
