#pragma once

#include <QString>

#include <optional>

namespace tavrio {

enum class FileMessageType { image, audio, video, markdown, other };

// "image", "audio", ...: the name the file action menu is chosen by.
QString fileMessageTypeName(FileMessageType type);
// The part after the last "." in lower case; empty without a ".".
QString fileExtensionOf(const QString &fileName);
// A MIME type decides first (image/, audio/, video/, exactly text/markdown), then the extension.
FileMessageType fileMessageTypeOf(const std::optional<QString> &mimeType, const QString &fileName);
// The Material glyph of a file row by extension.
QString fileIconGlyph(const QString &fileName);
// "0 B" below one byte, else one decimal and B, KB, MB or GB.
QString formatCardFileSize(qint64 bytes);

} // namespace tavrio
