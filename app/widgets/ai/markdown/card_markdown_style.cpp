/*
 * Builds the fonts, colours and line height of one bubble's text from the theme, and compares two
 * such sets. CardMarkdownParts and CardMarkdownView use the comparison to tell whether text must
 * be built or painted again.
 */
#include "app/widgets/ai/markdown/card_markdown_style.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"

#include <QFontDatabase>

namespace tavrio {

namespace {

QColor at(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

} // namespace

CardMarkdownStyle CardMarkdownStyle::forBubble(const AppTheme &theme, bool user, const QColor &textColor)
{
    const auto tokens = DesktopLayoutTokens::forTheme(theme);
    const auto &s = theme.scheme;
    CardMarkdownStyle style;
    style.bodyFont = tokens.font(kBodyPx);
    style.bodyFont.setPixelSize(kBodyPx);
    style.bodyFont.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    style.monoFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    style.monoFont.setPixelSize(kInlineCodePx);
    style.textColor = textColor;
    style.linkColor = user ? textColor : toQColor(s.primary);
    style.linkUnderlineColor = at(style.linkColor, 0.7);
    // The view also fills the frames of code blocks with this colour.
    style.inlineCodeBackground = user ? at(toQColor(s.onPrimary), 0.12) : at(Qt::black, 0.35);
    style.quoteTextColor = at(textColor, 0.82);
    style.quoteBorderColor = user ? at(toQColor(s.onPrimary), 0.18) : at(toQColor(s.outlineVariant), 0.68);
    style.codeBorderColor = at(toQColor(s.outlineVariant), 0.04);
    // Copied, so it must come after the quote border is set.
    style.tableBorderColor = style.quoteBorderColor;
    style.lineHeight = user ? 1.55 : 1.65;
    return style;
}

// A field left out here could change without CardMarkdownParts::update rebuilding parts whose text
// is the same.
bool CardMarkdownStyle::operator==(const CardMarkdownStyle &o) const
{
    return bodyFont == o.bodyFont && monoFont == o.monoFont && textColor == o.textColor && linkColor == o.linkColor
           && linkUnderlineColor == o.linkUnderlineColor && inlineCodeBackground == o.inlineCodeBackground
           && quoteTextColor == o.quoteTextColor && quoteBorderColor == o.quoteBorderColor
           && codeBorderColor == o.codeBorderColor && tableBorderColor == o.tableBorderColor
           && lineHeight == o.lineHeight;
}

} // namespace tavrio
