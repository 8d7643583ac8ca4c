#include "app/entity/backup_data_row.h"

#include "base/console.h"
#include "base/outside_json.h"

namespace tavrio {

std::vector<base::Json> BackupDataRow::getList() const
{
    base::Json value;
    try {
        value = base::parseOutsideJson(content);
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("Error parsing content field: ") + QString::fromUtf8(e.what()));
        return {};
    }
    if (value.is_object())
        return {std::move(value)};
    std::vector<base::Json> rows;
    if (value.is_array()) {
        for (auto &item : value)
            if (item.is_object())
                rows.push_back(std::move(item));
    }
    return rows;
}

} // namespace tavrio
