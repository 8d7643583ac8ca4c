#include "app/widgets/desktop/search_highlight_spans.h"

namespace tavrio {

std::vector<HighlightSpan> highlightSearchKeyword(const QString &text, const QString &keyword,
                                                  std::optional<int> leadIn)
{
    std::vector<HighlightSpan> spans;
    const QString lowerText = text.toLower();
    const QString lowerKey = keyword.toLower();
    const qsizetype k = keyword.size();
    const qsizetype n = text.size();
    qsizetype cursor = 0;
    bool first = true;
    // An empty keyword would match everywhere without moving the cursor.
    while (!lowerKey.isEmpty() && cursor < n) {
        const qsizetype i = lowerText.indexOf(lowerKey, cursor);
        if (i < 0)
            break;
        if (first && leadIn && *leadIn < i)
            spans.push_back({QStringLiteral("...") + text.mid(i - *leadIn, *leadIn), false});
        else
            spans.push_back({text.mid(cursor, i - cursor), false});
        first = false;
        cursor = i + k;
        spans.push_back({text.mid(i, k), true});
    }
    if (cursor < n)
        spans.push_back({text.mid(cursor), false});
    return spans;
}

} // namespace tavrio
