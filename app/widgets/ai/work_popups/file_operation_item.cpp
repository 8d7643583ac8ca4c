#include "app/widgets/ai/work_popups/file_operation_item.h"

#include "app/service/ai/ai_logger.h"
#include "app/service/theme/app_color_scheme.h"
#include "app/theme/desktop_layout_tokens.h"

#include "app/widgets/ai/work_popups/work_record_fields.h"

#include "base/clock.h"
#include "base/error.h"

#include <QSet>

#include <algorithm>

namespace tavrio {

namespace {

using base::Json;

// Gives at least one piece, since splitting an empty string yields one empty piece; fileName()
// relies on that when it takes the last. Backslashes count as separators too, so "a\b.txt" gives
// "a" and "b.txt".
QStringList pathPieces(const QString &path)
{
    QString normalised = path;
    normalised.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return normalised.split(QLatin1Char('/'));
}

} // namespace

FileOperationItem FileOperationItem::fromMap(const Json &map)
{
    if (!map.is_object())
        throw base::Error(QStringLiteral("文件操作记录不是对象"));
    FileOperationItem item;
    item.id = work_records::text(map, "id").value_or(QString());
    item.operationType = work_records::text(map, "operationType").value_or(QStringLiteral("modified"));
    item.path = work_records::text(map, "path").value_or(QString());
    item.fileSize = work_records::integer(map, "fileSize");
    // An absent or null value keeps the default of true. Any other type than a boolean throws, so
    // a number 0 is not taken for a failure.
    if (const auto it = map.find("success"); it != map.end() && !it->is_null()) {
        if (!it->is_boolean())
            throw base::Error(QStringLiteral("字段类型错误: success"));
        item.success = it->get<bool>();
    }
    item.errorMessage = work_records::text(map, "errorMessage");
    const base::Clock &clock = base::Clock::current();
    const std::optional<qint64> created = work_records::integer(map, "createdAt");
    // A record without a creation time counts as made at the moment of conversion, so its age
    // starts at "刚刚".
    item.operatedAt = QDateTime::fromMSecsSinceEpoch(created.value_or(clock.nowMs()), clock.zone());
    return item;
}

QList<FileOperationItem> FileOperationItem::fromMaps(const QList<Json> &maps)
{
    QList<FileOperationItem> items;
    items.reserve(maps.size());
    for (const Json &map : maps) {
        try {
            items << fromMap(map);
        } catch (const std::exception &e) {
            // One bad record must not hide the others.
            AILogger::warning(QStringLiteral("FileOperations: 跳过无法解析的记录: ") + QString::fromUtf8(e.what()));
        }
    }
    QList<FileOperationItem> kept;
    QSet<QString> seen;
    // Walking backwards meets the last record of a path first, and prepending restores the
    // original order: records a, b, a2, with a and a2 on one path, become b, a2. Records without a
    // path share the empty one and so leave a single item.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        if (seen.contains(it->path))
            continue;
        seen.insert(it->path);
        kept.prepend(*it);
    }
    return kept;
}

QString FileOperationItem::relativeTime() const
{
    const QDateTime now = base::Clock::current().nowLocal();
    // Whole minutes, cut off: 59,999 ms gives 0. A time ahead of the clock gives 0 or less and
    // also reads "刚刚".
    const qint64 minutes = operatedAt.msecsTo(now) / 60'000;
    if (minutes < 1)
        return QStringLiteral("刚刚");
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral("分钟前");
    // 1,439 minutes still read as 23 hours; from 1,440 on the date is shown.
    if (minutes / 60 < 24)
        return QString::number(minutes / 60) + QStringLiteral("小时前");
    const QDateTime local = operatedAt.toTimeZone(base::Clock::current().zone());
    // Only the minute is padded to two digits, so 5 March at 9:07 reads "3/5 9:07". The year is
    // left out.
    return QStringLiteral("%1/%2 %3:%4")
        .arg(local.date().month())
        .arg(local.date().day())
        .arg(local.time().hour())
        .arg(local.time().minute(), 2, 10, QLatin1Char('0'));
}

// An unknown size gives an empty text, which differs from a known size of 0, "0 B". Units step by
// 1024: 1,536 gives "1.5 KB" and 1,572,864 gives "1.5 MB".
QString FileOperationItem::fileSizeText() const
{
    if (!fileSize)
        return QString();
    const qint64 size = *fileSize;
    if (size < 1024)
        return QString::number(size) + QStringLiteral(" B");
    if (size >= 1'048'576)
        return QString::number(double(size) / 1'048'576, 'f', 1) + QStringLiteral(" MB");
    return QString::number(double(size) / 1024, 'f', 1) + QStringLiteral(" KB");
}

QString FileOperationItem::fileName() const
{
    return pathPieces(path).last();
}

// "src/a.cpp" gives "src". A bare "a.cpp" gives an empty text, and so does "/a.cpp", whose only
// other piece is empty. The result is joined with forward slashes whatever the path used.
QString FileOperationItem::directory() const
{
    QStringList pieces = pathPieces(path);
    if (pieces.size() < 2)
        return QString();
    pieces.removeLast();
    return pieces.join(QLatin1Char('/'));
}

// The colours for created and modified are the same in every scheme; deleted and unknown kinds
// follow the scheme given.
QColor FileOperationItem::getTypeColor(const AppColorScheme &scheme) const
{
    if (operationType == QLatin1String("created"))
        return QColor(0x4C, 0xAF, 0x50);
    if (operationType == QLatin1String("modified"))
        return QColor(0xFF, 0x98, 0x00);
    if (operationType == QLatin1String("deleted"))
        return toQColor(scheme.error);
    return toQColor(scheme.onSurfaceVariant);
}

QString FileOperationItem::typeLabel() const
{
    if (operationType == QLatin1String("created"))
        return QStringLiteral("新建");
    if (operationType == QLatin1String("modified"))
        return QStringLiteral("修改");
    if (operationType == QLatin1String("deleted"))
        return QStringLiteral("删除");
    return operationType;
}

QString FileOperationItem::typeIcon() const
{
    if (operationType == QLatin1String("created"))
        return QStringLiteral("add_circle_outline");
    if (operationType == QLatin1String("modified"))
        return QStringLiteral("edit");
    if (operationType == QLatin1String("deleted"))
        return QStringLiteral("remove_circle_outline");
    return QStringLiteral("description");
}

namespace file_operations {

QString buildSummary(int created, int modified, int deleted)
{
    QStringList parts;
    if (created > 0)
        parts << QStringLiteral("+") + QString::number(created);
    if (modified > 0)
        parts << QStringLiteral("~") + QString::number(modified);
    if (deleted > 0)
        parts << QStringLiteral("-") + QString::number(deleted);
    return parts.join(QLatin1Char(' '));
}

QString summaryOf(const QList<FileOperationItem> &items)
{
    // Kinds are matched exactly, so an item of another kind is in no count. Two created and one
    // deleted item give "+2 -1".
    const auto count = [&](const char *type) {
        return int(std::count_if(items.begin(), items.end(),
                                 [&](const FileOperationItem &i) { return i.operationType == QLatin1String(type); }));
    };
    return buildSummary(count("created"), count("modified"), count("deleted"));
}

int calculatePanelWidth(int chipX, int windowWidth)
{
    // The room from the chip to the window's right edge, less 16, held between 280 and 480. A chip
    // at 700 in a window of 1000 gives 284; at 900 only 84 remain and the minimum of 280 wins.
    return std::clamp(windowWidth - chipX - 16, 280, 480);
}

bool isFileOperationTool(const QString &toolName)
{
    static const QStringList tools{QStringLiteral("file_write"), QStringLiteral("file_delete"),
                                   QStringLiteral("file_patch"), QStringLiteral("directory_create")};
    return tools.contains(toolName);
}

} // namespace file_operations

} // namespace tavrio
