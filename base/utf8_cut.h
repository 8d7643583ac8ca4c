#pragma once

#include <QByteArrayView>

namespace base {

// Where bytes of UTF-8 cut at an arbitrary place may be split without
// splitting a character, so a bounded read never decodes half of one.

// The length of the longest prefix of `bytes` that ends on a whole
// character: a sequence the end falls inside is left out.
qsizetype wholeUtf8Prefix(QByteArrayView bytes);

// How many leading bytes are the tail of a character that began before
// `bytes` (at most three): where a window that starts anywhere begins.
qsizetype utf8TailBytes(QByteArrayView bytes);

} // namespace base
