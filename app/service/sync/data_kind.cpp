#include "app/service/sync/data_kind.h"

#include "app/service/sync/zolt_model_convert.h"
#include "base/error.h"

#include <stdexcept>

namespace tavrio {

void DataKind::convertReceived(base::Json &row) const
{
    if (converter)
        converter(row);
    if (!record || !row.is_object())
        return;
    if (record->yesNoFields) {
        for (const QString &field : record->yesNoFields()) {
            const auto it = row.find(field.toStdString());
            if (it != row.end() && it->is_number_integer() && (it->get<qint64>() == 0 || it->get<qint64>() == 1))
                *it = it->get<qint64>() == 1;
        }
    }
    if (record->timeFields) {
        for (const QString &field : record->timeFields()) {
            const auto it = row.find(field.toStdString());
            if (it != row.end() && it->is_number_integer())
                *it = ZoltModelConvert::parseDateTime(*it);
        }
    }
}

std::optional<QString> DataKind::unreadableReason(const base::Json &row) const
{
    try {
        if (!row.is_object())
            throw std::invalid_argument("row is not a map");
        if (!record || !record->read)
            return std::nullopt;
        base::Json converted = row;
        convertReceived(converted);
        record->read(converted);
        return std::nullopt;
    } catch (const std::exception &e) {
        return base::errorMessage(e);
    }
}

QString DataKind::pushedFromClause() const
{
    if (record && !record->pushedFrom.isEmpty())
        return record->pushedFrom;
    // The table name comes from the registry, never from outside.
    return QStringLiteral("FROM ") + table + QStringLiteral(" AS k JOIN ") + table
           + QStringLiteral(" AS p ON p.rowid = k.rowid");
}

} // namespace tavrio
