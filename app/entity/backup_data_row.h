#pragma once

#include "base/json_util.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tavrio {

// One row on its way to the backup storage: its synchronised kind and the row
// itself as JSON text.
struct BackupDataRow
{
    QString type;
    QString content;

    // The rows the content holds: one for an object, each object of a list,
    // none otherwise (content that is no JSON is reported on the console).
    std::vector<base::Json> getList() const;

    // The same for any content text; the parse error of one that is no JSON
    // goes to `error` instead of the console, for readers off the main thread.
    static std::vector<base::Json> rowsOf(const QByteArray &content, QString *error);
};

} // namespace tavrio
