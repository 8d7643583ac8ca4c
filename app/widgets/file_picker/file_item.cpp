#include "app/widgets/file_picker/file_item.h"

namespace tavrio {

QString formatPickerFileSize(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1048576)
        return QString::number(bytes / 1024.0, 'f', 1) + QStringLiteral(" KB");
    if (bytes >= 1073741824)
        return QString::number(bytes / 1073741824.0, 'f', 1) + QStringLiteral(" GB");
    return QString::number(bytes / 1048576.0, 'f', 1) + QStringLiteral(" MB");
}

QString FileItem::displaySize() const
{
    if (isDirectory || !size)
        return {};
    return formatPickerFileSize(*size);
}

std::optional<QString> FileItem::extension() const
{
    if (isDirectory)
        return std::nullopt;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return std::nullopt;
    return name.mid(dot + 1).toLower();
}

QString FileItem::displayModified(const QDateTime &now) const
{
    if (!modified)
        return {};
    const qint64 days = modified->msecsTo(now) / 86'400'000; // truncated toward zero
    if (days == 0)
        return modified->toString(QStringLiteral("HH:mm"));
    if (days < 7)
        return QString::number(days) + QStringLiteral("天前");
    const QDate date = modified->date();
    const QString monthDay = QStringLiteral("%1-%2").arg(date.month(), 2, 10, QLatin1Char('0')).arg(date.day(), 2, 10, QLatin1Char('0'));
    if (date.year() == now.date().year())
        return monthDay;
    return QString::number(date.year()) + QLatin1Char('-') + monthDay;
}

} // namespace tavrio
