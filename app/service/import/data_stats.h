#pragma once

#include "base/json_util.h"

#include <QString>

namespace tavrio {

// The five counts of a source or a space, as the import and the archive show them.
struct DataStats
{
    qint64 noteCount = 0;
    qint64 taskCount = 0;
    qint64 docCount = 0;
    qint64 linkCount = 0;
    qint64 fileCount = 0;

    static DataStats empty() { return {}; }
    qint64 total() const { return noteCount + taskCount + docCount + linkCount + fileCount; }
    bool isEmpty() const { return total() == 0; }
    bool isNotEmpty() const { return total() > 0; }
    // "📝 12  📁 3", "无数据" when every count is 0.
    QString compactSummary() const;
    base::Json toJson() const;
    QString toString() const;

    friend bool operator==(const DataStats &, const DataStats &) = default;
};

size_t qHash(const DataStats &stats, size_t seed = 0);

} // namespace tavrio
