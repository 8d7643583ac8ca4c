/*
 * Answers read-only questions about tasks: a filtered and sorted page, the tag names in use,
 * counters for today and this week, and counts per day over the past 365 days. The page query
 * builds one condition text with a matching argument list and runs it twice, first to count and
 * then to fetch rows. Request values are bound as parameters, while a requested column name enters
 * the SQL only after isTaskColumn accepts it. Apart from the tag list, results leave as JSON
 * wrapped by ok().
 */
#include "local_store/src/services/local_zolt_task_service.h"

#include "base/sql/sql.h"
#include "local_store/src/database/model_converter.h"
#include "local_store/src/database/task_util.h"
#include "local_store/src/services/instance_map.h"
#include "local_store/src/services/like_pattern.h"
#include "local_store/src/services/local_duvu_zir_service.h"
#include "local_store/src/services/local_tag_service.h"

#include "base/clock.h"

#include <QTimeZone>

#include <cmath>

using cloud_client::ZoltPageRequest;
using cloud_client::ZoltResponse;

namespace local_store {

namespace {
ZoltResponse ok(base::Json data)
{
    ZoltResponse r;
    r.code = 200;
    r.data = std::move(data);
    return r;
}
qint64 localMidnight(const QDate &day)
{
    return QDateTime(day, QTime(0, 0), base::Clock::current().zone()).toMSecsSinceEpoch();
}
// Gives filter values a text form: strings as they are, 42 as "42", and null as an empty string,
// which queryPage treats as no filter.
QString jsonText(const base::Json &v)
{
    if (v.is_string())
        return base::fromStd(v.get<std::string>());
    if (v.is_null())
        return QString();
    return base::fromStd(v.dump());
}
// Keeps the JSON type when binding, so a number is compared as a number. Booleans become 1 or 0,
// as SQLite has no boolean storage type, and arrays or objects are bound as their JSON text.
base::SqlValue jsonValue(const base::Json &v)
{
    if (v.is_boolean())
        return qint64(v.get<bool>() ? 1 : 0);
    if (v.is_number_integer())
        return qint64(v.get<qint64>());
    if (v.is_number_float())
        return v.get<double>();
    if (v.is_string())
        return base::fromStd(v.get<std::string>());
    if (v.is_null())
        return base::SqlValue();
    return base::fromStd(v.dump());
}
// Maps the spellings a client may send to the stored integer: true, 1, "TRUE" and "1" give 1,
// while false, "0", null and unreadable text such as "abc" give 0.
qint64 completedFlag(const base::Json &v)
{
    if (v.is_boolean())
        return v.get<bool>() ? 1 : 0;
    if (v.is_number_integer())
        return v.get<qint64>();
    if (v.is_string()) {
        const QString t = base::fromStd(v.get<std::string>());
        if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || t == QStringLiteral("1"))
            return 1;
        if (t.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0 || t == QStringLiteral("0"))
            return 0;
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}
// The result points into the given list, so it is valid only while that list lives unchanged. A
// match has a non-empty array in fvList, which lets callers read at(0) without checking.
const cloud_client::ZoltPageFilter *firstFilter(const std::optional<QList<cloud_client::ZoltPageFilter>> &list, const char *fn)
{
    if (!list)
        return nullptr;
    for (const auto &f : *list)
        if (f.fn == QString::fromUtf8(fn) && f.fvList && f.fvList->is_array() && !f.fvList->empty())
            return &f;
    return nullptr;
}
// Reads the first column by position, because the COUNT queries give it no alias. A missing row or
// a non-integer value counts as 0.
qint64 countOf(const QList<base::RowMap> &rows)
{
    if (rows.isEmpty() || rows.first().values().isEmpty())
        return 0;
    const base::SqlValue v = rows.first().values().first();
    return std::holds_alternative<qint64>(v) ? std::get<qint64>(v) : 0;
}
} // namespace

QCoro::Task<ZoltResponse> LocalZoltTaskService::queryPage(ZoltPageRequest request)
{
    const qint64 page = request.page.value_or(1);
    const qint64 pageSize = request.pageSize.value_or(20);

    // Blank tag names are dropped; if none remain, the query runs without the tag join.
    QStringList tagNames;
    if (const auto *f = firstFilter(request.globalFilters, "tags"))
        for (const auto &v : *f->fvList)
            if (const QString t = jsonText(v); !t.isEmpty())
                tagNames << t;
    const bool joined = !tagNames.isEmpty();

    QString from;
    QList<base::SqlValue> args;
    if (joined) {
        // A task matches if it has any one of the tags. One with two of them appears twice in this
        // join, which the DISTINCT further down undoes.
        from = QString(QStringLiteral("FROM zolt_task n INNER JOIN zolt_tag_relation r ON n.uuid = r.targetId INNER JOIN zolt_tag t "
                                      "ON r.tagUuid = t.uuid WHERE r.targetType = 'task' AND r.deleted = 0 AND t.deleted = 0 "
                                      "AND t.name IN (")
                       + base::sql::placeholders(tagNames.size()) + QStringLiteral(") AND n."));
        // The tag markers stand first in the SQL text, so their values must be the first
        // arguments.
        for (const QString &n : tagNames)
            args << n;
    } else {
        from = QStringLiteral("FROM zolt_task n WHERE n.");
    }
    // The from text ends in "n.", so this completes it to n.deleted = 0 and has to remain the
    // first piece of cond.
    QString cond = QStringLiteral("deleted = 0");

    if (const auto *f = firstFilter(request.globalFilters, "searchKey")) {
        const QString key = jsonText(f->fvList->at(0));
        if (!key.isEmpty()) {
            cond += QStringLiteral(" AND (n.name LIKE ? ESCAPE '\\' OR n.description LIKE ? ESCAPE '\\')");
            const QString pattern = likePattern(key);
            args << pattern << pattern;
        }
    }
    if (const auto *f = firstFilter(request.globalFilters, "completeDate")) {
        const QString text = jsonText(f->fvList->at(0));
        if (!text.isEmpty()) {
            // Text that does not parse as a date adds no condition. A valid day becomes a
            // half-open range from local midnight and also limits the page to completed tasks.
            if (const auto day = LocalDuvuZirService::parseDateText(text)) {
                const qint64 start = localMidnight(*day);
                cond += QStringLiteral(" AND n.completeDate >= ? AND n.completeDate < ? AND n.isCompleted = 1");
                args << start << start + qint64(86400) * 1000;
            }
        }
    }
    if (request.columnFilters) {
        for (const auto &f : *request.columnFilters) {
            const QString fn = f.fn.value_or(QString());
            // Filters on these two columns are ignored. An empty value array is skipped too, so it
            // means no restriction rather than no match.
            if (fn == QStringLiteral("userId") || fn == QStringLiteral("deleted") || !f.fvList || !f.fvList->is_array()
                || f.fvList->empty())
                continue;
            // The name becomes SQL text: only columns of the task table pass.
            if (!isTaskColumn(fn))
                continue;
            QList<base::SqlValue> values;
            // Equivalent spellings collapse before binding: true, "1" and 0 become the two values
            // 1 and 0.
            if (fn == QStringLiteral("isCompleted")) {
                QList<qint64> flags;
                for (const auto &v : *f.fvList)
                    if (const qint64 b = completedFlag(v); !flags.contains(b))
                        flags << b;
                for (qint64 b : flags)
                    values << b;
            } else {
                for (const auto &v : *f.fvList)
                    values << jsonValue(v);
            }
            // Values within one filter are alternatives, while separate filters must all hold. The
            // values are appended right after their markers to keep both in step.
            cond += QString(QStringLiteral(" AND n.") + base::sql::quoted(fn) + QStringLiteral(" IN (") + base::sql::placeholders(values.size())
                            + QStringLiteral(")"));
            args << values;
        }
    }

    // In the joined query, names such as uuid and deleted exist in more than one table, and SQLite
    // rejects an ambiguous column, so the sort keys need the task alias.
    const QString prefix = joined ? QStringLiteral("n.") : QString();
    QStringList order;
    // An unknown sort column is ignored rather than reported. The direction is ascending unless
    // orderType is "desc" in any letter case.
    if (request.orderKey && !request.orderKey->isEmpty() && isTaskColumn(*request.orderKey)) {
        const bool desc = request.orderType && request.orderType->toLower() == QStringLiteral("desc");
        order << QString(prefix + base::sql::quoted(*request.orderKey) + (desc ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
    }
    // These keys follow the requested one as tie-breakers, and form the whole order when none was
    // accepted.
    for (const char *o : {"isCompleted ASC", "importance DESC", "urgency DESC", "difficulty ASC", "estimatedTime ASC",
                          "createTime DESC", "completeDate DESC"})
        order << QString(prefix + QString::fromUtf8(o));

    // Counting distinct uuids makes a task with two matching tags count once, in line with the
    // rows query.
    const QString countText = joined ? QString(QStringLiteral("SELECT COUNT(DISTINCT n.uuid) ") + from + cond)
                                     : QString(QStringLiteral("SELECT COUNT(*) ") + from + cond);
    const QString rowsText = QString((joined ? QStringLiteral("SELECT DISTINCT n.* ") : QStringLiteral("SELECT n.* ")) + from + cond
                                     + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "))
                                     + QStringLiteral(" LIMIT ? OFFSET ?"));
    // The count needs the filter arguments alone, so they are copied before LIMIT and OFFSET are
    // appended.
    QList<base::SqlValue> countArgs = args;
    const auto countRows = co_await queryRows(_path, countText, std::move(countArgs));
    const qint64 total = countOf(countRows);
    // Pages are numbered from 1: page 3 with 20 rows per page skips 40.
    args << pageSize << pageSize * (page - 1);
    const auto rows = co_await queryRows(_path, rowsText, std::move(args));

    base::Json list = base::Json::array();
    for (const base::RowMap &r : rows)
        list.push_back(ModelConverter::taskFromMap(r).toJson());
    base::Json data = base::Json::object();
    data["list"] = std::move(list);
    data["total"] = total;
    data["page"] = page;
    // Rounds up: 41 tasks at 20 per page give (41 + 19) / 20 = 3 pages. The check avoids dividing
    // by zero.
    data["pageTotal"] = pageSize > 0 ? (total + pageSize - 1) / pageSize : 0;
    co_return ok(std::move(data));
}

QCoro::Task<ZoltResponse> LocalZoltTaskService::queryPageFilter()
{
    base::Json data = base::Json::object();
    data["list"] = base::Json::array();
    return readyTask(ok(std::move(data)));
}

QCoro::Task<QStringList> LocalZoltTaskService::queryTaskTagList()
{
    // Only tags with a live link to a task are listed. DISTINCT returns a name once however many
    // tasks use it.
    const QString text = QStringLiteral("SELECT DISTINCT t.name FROM zolt_tag t INNER JOIN zolt_tag_relation r ON t.uuid = r.tagUuid "
                                        "WHERE r.targetType = 'task' AND r.deleted = 0 AND t.deleted = 0 ORDER BY t.name ASC");
    QList<base::SqlValue> args;
    const auto rows = co_await queryRows(_path, text, std::move(args));
    QStringList out;
    for (const base::RowMap &r : rows)
        if (auto n = r.optText(QStringLiteral("name")))
            out << *n;
    co_return out;
}

QCoro::Task<ZoltResponse> LocalZoltTaskService::queryTaskStatistics()
{
    const QDateTime local = base::Clock::current().nowLocal();
    const qint64 today = localMidnight(local.date());
    // Qt numbers Monday as 1 and Sunday as 7, so the week starts on Monday. On a Wednesday, 3 - 1
    // steps back two days.
    const qint64 weekStart = today - qint64(local.date().dayOfWeek() - 1) * 86400000;
    const qint64 todayEnd = today + qint64(86400) * 1000;

    // A task counts by its completion date if it has one, otherwise by its creation date.
    const QString week = QStringLiteral("FROM zolt_task WHERE deleted = 0 AND userId = ? AND COALESCE(completeDate, createTime) >= ?");
    const QString day = QStringLiteral("FROM zolt_task WHERE deleted = 0 AND userId = ? AND "
                                       "date(COALESCE(completeDate, createTime)/1000, 'unixepoch') = date(?/1000, 'unixepoch')");
    // Six scalar subqueries return all the counters as one row. The week and day fragments are
    // each used twice, plain and then limited to completed tasks.
    const QString text = QString(
        QStringLiteral("SELECT (SELECT COUNT(*) ") + week + QStringLiteral("), (SELECT COUNT(*) ") + day
        + QStringLiteral("), (SELECT COUNT(*) FROM zolt_task WHERE deleted = 0 AND userId = ? AND isCompleted = 0), (SELECT COUNT(*) ")
        + week + QStringLiteral(" AND isCompleted = 1), (SELECT COUNT(*) ") + day
        + QStringLiteral(" AND isCompleted = 1), (SELECT COALESCE(SUM(actualTime), 0) FROM zolt_task_node_record WHERE userId = ? "
                         "AND eventType != ? AND createTime >= ? AND createTime < ?)"));
    // The 13 values follow the markers from left to right: two for each of the four week and day
    // counts, one for the open tasks after the first two counts, and four for the time sum.
    // Reordering a subquery means reordering these as well.
    QList<base::SqlValue> args{qint64(0), weekStart, qint64(0), today, qint64(0), qint64(0), weekStart, qint64(0), today,
                         qint64(0), QStringLiteral("startTimer"), today, todayEnd};
    const auto rows = co_await queryRows(_path, text, std::move(args));
    const QList<base::SqlValue> v = rows.isEmpty() ? QList<base::SqlValue>() : rows.first().values();
    // The subqueries have no aliases, so columns are read by position and the indexes below must
    // match the SELECT order. Real values are rounded; missing or other values become 0.
    auto at = [&](int i) -> qint64 {
        if (i >= v.size())
            return 0;
        if (std::holds_alternative<qint64>(v[i]))
            return std::get<qint64>(v[i]);
        if (std::holds_alternative<double>(v[i]))
            return qint64(std::llround(std::get<double>(v[i])));
        return 0;
    };
    base::Json data = base::Json::object();
    data["weekCount"] = at(0);
    data["todayCount"] = at(1);
    data["waitCount"] = at(2);
    data["weekCompleteCount"] = at(3);
    data["todayCompleteCount"] = at(4);
    data["todayUseTime"] = at(5);
    co_return ok(std::move(data));
}

QCoro::Task<ZoltResponse> LocalZoltTaskService::queryHeartMap()
{
    // strftime yields seconds, so the cutoff is multiplied by 1000 to match stored milliseconds.
    // Days without tasks produce no row, leaving gaps in the list.
    const QString text = QStringLiteral(
        "SELECT date(COALESCE(completeDate, createTime) / 1000, 'unixepoch') AS date, COUNT(*) AS count FROM zolt_task "
        "WHERE deleted = 0 AND userId = ? AND COALESCE(completeDate, createTime) >= (strftime('%s', 'now', '-365 days') * 1000) "
        "GROUP BY date ORDER BY date");
    QList<base::SqlValue> args{qint64(0)};
    const auto rows = co_await queryRows(_path, text, std::move(args));
    base::Json list = base::Json::array();
    for (const base::RowMap &r : rows) {
        base::Json item = base::Json::object();
        const auto date = r.optText(QStringLiteral("date"));
        // A row without a date is kept and given a JSON null.
        item["date"] = date ? base::Json(base::toStd(*date)) : base::Json();
        item["count"] = r.optInt(QStringLiteral("count")).value_or(0);
        list.push_back(item);
    }
    base::Json data = base::Json::object();
    data["list"] = std::move(list);
    co_return ok(std::move(data));
}

} // namespace local_store
