/*
 * Splits the JSON text of a backup row into separate objects; getList wraps rowsOf and prints its
 * error.
 */
#include "app/entity/backup_data_row.h"

#include "base/console.h"
#include "base/outside_json.h"

namespace tavrio {

std::vector<base::Json> BackupDataRow::getList() const
{
    QString error;
    std::vector<base::Json> rows = rowsOf(content.toUtf8(), &error);
    if (!error.isEmpty())
        base::printLine(error);
    return rows;
}

std::vector<base::Json> BackupDataRow::rowsOf(const QByteArray &content, QString *error)
{
    base::Json value;
    try {
        value = base::parseOutsideJson(content);
    } catch (const std::exception &e) {
        // The caller may pass null to ignore the error; the empty list is returned either way.
        if (error)
            *error = QStringLiteral("Error parsing content field: ") + QString::fromUtf8(e.what());
        return {};
    }
    if (value.is_object())
        return {std::move(value)};
    std::vector<base::Json> rows;
    if (value.is_array()) {
        // Items that are not objects are skipped without an error: [{"a":1}, 5, {"b":2}] gives two
        // rows.
        for (auto &item : value)
            if (item.is_object())
                rows.push_back(std::move(item));
    }
    return rows;
}

} // namespace tavrio
