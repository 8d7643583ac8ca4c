#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tavrio {

struct HighlightSpan
{
    QString text;
    bool highlighted = false;
    bool operator==(const HighlightSpan &) const = default;
};

// Spans of one rich text marking every case-insensitive occurrence of `keyword`.
// With `leadIn`, a first occurrence further in than leadIn characters is shown
// as "..." and the leadIn characters before it; without it segments stay whole.
std::vector<HighlightSpan> highlightSearchKeyword(const QString &text, const QString &keyword,
                                                  std::optional<int> leadIn);

} // namespace tavrio
