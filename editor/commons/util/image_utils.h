#pragma once

#include <QByteArray>

#include <optional>

namespace editor {

namespace ImageUtils {

// Decoded at the header's pixel size and encoded as PNG; none when the
// encoder gives nothing. Throws for a format the header readers do not know.
std::optional<QByteArray> toPng(const QByteArray &bytes);

} // namespace ImageUtils

} // namespace editor
