#pragma once

#include <QColor>
#include <QFont>

namespace tavrio {

struct AppTheme;

// The look of chat text in the card style: sizes, line heights and the
// colours of links, code, quotes and tables, for one bubble's text colour.
struct CardMarkdownStyle
{
    QFont bodyFont;
    QFont monoFont;
    QColor textColor;
    QColor linkColor;
    QColor linkUnderlineColor;
    QColor inlineCodeBackground;
    QColor quoteTextColor;
    QColor quoteBorderColor;
    QColor codeBorderColor;
    QColor tableBorderColor;
    // Proportional: 1.55 in a user bubble, 1.65 otherwise.
    double lineHeight = 1.65;

    static constexpr int kBodyPx = 15;
    static constexpr int kInlineCodePx = 12;
    static constexpr int kCodeBlockPx = 13;
    static constexpr int kBlockSpacing = 4;
    static constexpr int kListIndent = 18;
    static constexpr int kCodePaddingX = 14;
    static constexpr int kCodePaddingY = 12;
    static constexpr int kCodeRadius = 10;
    static constexpr int kQuoteBar = 3;
    static constexpr int kQuotePadding = 8;

    static CardMarkdownStyle forBubble(const AppTheme &theme, bool user, const QColor &textColor);
    bool operator==(const CardMarkdownStyle &other) const;
};

} // namespace tavrio
