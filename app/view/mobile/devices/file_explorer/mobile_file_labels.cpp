#include "app/view/mobile/devices/file_explorer/mobile_file_labels.h"

#include "app/utils/byte_size_format.h"
#include "app/utils/relative_time_format.h"
#include "app/view/desktop/settings/devices/file_explorer/remote_file_explorer_view.h"

#include <QDateTime>
#include <QStringList>

namespace tavrio::mobile_file_labels {

namespace {

const QString kJoin = QStringLiteral("  ·  ");

// As parsed: a text with a zone designator is read in UTC, one without as written.
std::optional<QDateTime> parse(const QString &iso)
{
    QDateTime time = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(iso, Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    if (time.timeSpec() != Qt::LocalTime)
        time = time.toUTC();
    return time;
}

} // namespace

QString fileIcon(const QString &name)
{
    return RemoteFileExplorerView::fileIcon(name);
}

QString formatDate(const QString &iso)
{
    const auto time = parse(iso);
    return time ? time->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : iso;
}

QString listTime(const QString &iso)
{
    const auto time = parse(iso);
    return time ? formatMonthDayTime(*time) : QString();
}

QString itemSubtitle(const agent::DirectoryItem &item)
{
    QStringList parts;
    if (!item.isDirectory && item.size)
        parts << formatByteSize(*item.size);
    if (item.modified) {
        const QString time = listTime(*item.modified);
        if (!time.isEmpty())
            parts << time;
    }
    return parts.join(kJoin);
}

QString menuLine(const agent::DirectoryItem &item)
{
    QStringList parts;
    if (item.size)
        parts << formatByteSize(*item.size);
    if (item.modified)
        parts << formatDate(*item.modified);
    return parts.join(kJoin);
}

} // namespace tavrio::mobile_file_labels
