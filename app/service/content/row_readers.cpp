/*
 * Filters received rows down to those the kind's registered reader accepts. The registry is asked
 * for a reason for each row; a row with a reason is logged and dropped, and one without is moved
 * to the result, so the order stays as received.
 */
#include "app/service/content/row_readers.h"

#include "app/service/log/log_util.h"
#include "app/service/sync/data_kind_registry.h"

namespace tavrio::content {

std::optional<QString> unreadableReason(ZoltbakDataType type, const base::Json &row)
{
    return DataKindRegistry::instance().kind(type).unreadableReason(row);
}

QString rowIdText(const base::Json &row)
{
    const auto uuid = row.is_object() ? row.find("uuid") : row.end();
    // The string check comes before get, which would throw on a uuid that is a number or null.
    return row.is_object() && uuid != row.end() && uuid->is_string() ? base::fromStd(uuid->get<std::string>())
                                                                     : QStringLiteral("(无)");
}

std::vector<base::Json> readableRows(ZoltbakDataType type, std::vector<base::Json> rows)
{
    std::vector<base::Json> readable;
    readable.reserve(rows.size());
    for (base::Json &row : rows) {
        if (const auto reason = unreadableReason(type, row)) {
            LogUtil::error(QStringLiteral("跳过无法读取的数据行(") + zoltbakDataTypeName(type)
                           + QStringLiteral("): uuid=") + rowIdText(row) + QStringLiteral(", 原因: ") + *reason);
            continue;
        }
        readable.push_back(std::move(row));
    }
    return readable;
}

} // namespace tavrio::content
