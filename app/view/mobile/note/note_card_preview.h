#pragma once

#include <QString>

#include <optional>

namespace tavrio::note_card_preview {

// The editor keeps this many text lines as a note's preview.
constexpr int kLines = 6;

// The preview lines of a stored rich-text content, as the editor writes them
// into previewContent when it saves: the plain texts of the first text blocks,
// blank ones included, joined by line breaks. None when the content is not an
// element list the editor reads, so the caller falls back on the stored preview.
std::optional<QString> textOf(const QString &content);

} // namespace tavrio::note_card_preview
