#include "app/view/desktop/ai/skill_shop/skill_shop_format.h"

#include "app/theme/desktop_layout_tokens.h"

namespace tavrio::skill_shop_format {

QString count(qint64 count)
{
    if (count >= 10000)
        return QString::number(double(count) / 10000.0, 'f', 1) + QStringLiteral("万");
    if (count >= 1000)
        return QString::number(double(count) / 1000.0, 'f', 1) + u'k';
    return QString::number(count);
}

QString fileSize(qint64 bytes)
{
    if (bytes >= 1048576)
        return QString::number(double(bytes) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
    if (bytes >= 1024)
        return QString::number(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
    return QString::number(bytes) + QStringLiteral(" B");
}

QString dateTime(const base::DateTime &value)
{
    // A UTC value shows its UTC time, a local one its local time.
    QString text = value.isUtc() ? value.toIso8601(QTimeZone::utc()) : value.toIso8601();
    text = text.left(19);
    text.replace(u'T', u' ');
    return text;
}

QString statusText(const QString &status)
{
    if (status == u"published")
        return QStringLiteral("已发布");
    if (status == u"draft")
        return QStringLiteral("草稿");
    if (status == u"archived")
        return QStringLiteral("已归档");
    return status;
}

QColor statusColor(const QString &status, const DesktopLayoutTokens &tokens)
{
    if (status == u"published")
        return tokens.primaryColor();
    if (status == u"draft")
        return tokens.amberColor();
    if (status == u"archived")
        return tokens.neutralMutedColor();
    return tokens.blueColor();
}

QString percent(double fraction)
{
    return QString::number(int(fraction * 100)) + u'%';
}

} // namespace tavrio::skill_shop_format
