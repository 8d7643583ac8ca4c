#pragma once

#include "base/json_util.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace tavrio {

// Received rows per data-type name, in the order the names were first met.
// An entry stays (empty) once created.
class ReceivedRowBuffers final
{
public:
    // Appends and answers the buffer's new size.
    qsizetype append(const QString &typeName, std::vector<base::Json> rows);
    // Takes every row of one buffer; rows appended later wait for the next take.
    std::vector<base::Json> take(const QString &typeName);
    const QStringList &typeNames() const { return _order; }
    qsizetype size(const QString &typeName) const;

private:
    QStringList _order;
    QHash<QString, std::vector<base::Json>> _rows;
};

} // namespace tavrio
