#pragma once

#include "base/input_bounds.h"

#include <QString>

namespace agent {

// What a skill archive (from the skill shop or a paired device) may unpack
// to. A small archive can inflate to fill the disk, or hold millions of
// entries; each check throws base::Error with the reason, so an archive is
// refused before anything is written and, since stated sizes can lie, while
// it is written.
struct SkillArchiveBounds
{
    qint64 maxEntryBytes = base::kMaxSkillEntryBytes;
    qint64 maxTotalBytes = base::kMaxSkillTotalBytes;
    qint64 maxEntries = base::kMaxSkillEntries;
    qint64 maxInflation = base::kMaxSkillInflation;

    void checkCount(qint64 entries) const;
    // One file entry as the archive states it; `total` sums the stated sizes.
    void checkStated(const QString &name, qint64 size, qint64 packedSize, qint64 &total) const;
    // What was really unpacked so far, of the entry and in all.
    void checkWritten(const QString &name, qint64 entryBytes, qint64 totalBytes) const;
};

} // namespace agent
