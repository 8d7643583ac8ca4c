#pragma once

#include <QString>

namespace tavrio {

// Units of the byte-size texts, smallest first.
enum class ByteUnit { B, KB, MB, GB };

// "1023 B", "1.0 KB", "1024.0 MB", "1.0 GB": binary steps, one decimal above
// bytes; sizes past `largestUnit` stay in that unit.
QString formatByteSize(qint64 bytes, ByteUnit largestUnit = ByteUnit::GB);

} // namespace tavrio
