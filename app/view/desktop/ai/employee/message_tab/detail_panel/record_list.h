#pragma once

#include "app/service/ai/ai_logger.h"

#include "base/error.h"
#include "base/json_util.h"

#include <QList>
#include <QString>

#include <exception>

namespace tavrio {

// Converts the agent's maps one by one; a map that does not convert is logged
// and left out, so one bad entry does not hide the rest of the list.
template <typename Record>
QList<Record> recordsFromMaps(const QList<base::Json> &maps, const QString &what)
{
    QList<Record> records;
    records.reserve(maps.size());
    for (const base::Json &map : maps) {
        try {
            records << Record::fromMap(map);
        } catch (const std::exception &e) {
            AILogger::warning(what + QStringLiteral(" 记录跳过: ") + base::errorMessage(e), base::Json{{"map", map}});
        }
    }
    return records;
}

} // namespace tavrio
