#pragma once

#include <QString>

namespace tavrio {

// A file the desktop's opener may run rather than show: an executable, a
// script or a launcher (.desktop). A file fetched from another device is
// opened that way only after the user agrees.
bool mayRunWhenOpened(const QString &path);

} // namespace tavrio
