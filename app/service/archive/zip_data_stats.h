#pragma once

#include "base/json_util.h"

#include <QString>

namespace tavrio {

// The counts a space archive's manifest carries and its import reports.
struct ZipDataStats
{
    qint64 noteCount = 0;
    qint64 taskCount = 0;
    qint64 docCount = 0;
    qint64 linkCount = 0;
    qint64 fileCount = 0;

    qint64 total() const { return noteCount + taskCount + docCount + linkCount + fileCount; }
    bool isEmpty() const { return total() == 0; }
    bool isNotEmpty() const { return total() > 0; }

    base::Json toJson() const;
    // Missing or null keys read as 0; a present count that is no integer throws.
    static ZipDataStats fromJson(const base::Json &json);
    QString toString() const;

    friend ZipDataStats operator+(const ZipDataStats &a, const ZipDataStats &b)
    {
        return {a.noteCount + b.noteCount, a.taskCount + b.taskCount, a.docCount + b.docCount,
                a.linkCount + b.linkCount, a.fileCount + b.fileCount};
    }
    ZipDataStats &operator+=(const ZipDataStats &other) { return *this = *this + other; }
    friend bool operator==(const ZipDataStats &, const ZipDataStats &) = default;
};

size_t qHash(const ZipDataStats &stats, size_t seed = 0);

} // namespace tavrio
