#pragma once

#include "backup/src/utils/backup_error.h"

#include <QtGlobal>

namespace backup {

// Storage is written by other devices and by anyone with write access to the
// server, so nothing read from it may grow without bound. Each cap is far above
// what a device writes and far below what would hurt memory or time.
namespace limits {

inline constexpr qint64 MiB = 1024 * 1024;

// A device index: about 150 bytes per block object; inflated in memory.
inline constexpr qint64 kMaxIndexTextSize = 16 * MiB;
// A block object's text; streamed, so this bounds time, not memory. Compaction
// keeps merged objects below it.
inline constexpr qint64 kMaxBlockTextSize = 512 * MiB;
// One block line is one row.
inline constexpr qsizetype kMaxBlockLineLength = 16 * MiB;
// Lines handed to the receivers at once, in UTF-16 units, besides the 500-line batch.
inline constexpr qsizetype kMaxBlockBatchLength = 8 * MiB;
// Message files roll over at 128 KiB; a refused message still arrives in blocks.
inline constexpr qint64 kMaxMessageFileTextSize = 16 * MiB;
inline constexpr qsizetype kMaxMessageLineLength = 8 * MiB;
// In-memory inflation of anything else.
inline constexpr qint64 kMaxDecompressedBytes = 256 * MiB;

} // namespace limits

// Stored content larger than the engine accepts; the same bytes will always be
// refused, so callers skip them instead of retrying.
class ContentTooLargeError final : public BackupError
{
public:
    using BackupError::BackupError;
};

// Stored content read whole that cannot be taken (a line that is no row or no
// message). The same bytes read again give the same: they are read again once
// they change, and until then whoever read them says they could not.
class UnreadableContentError final : public BackupError
{
public:
    using BackupError::BackupError;
};

} // namespace backup
