#pragma once

#include "app/theme/desktop_layout_tokens.h"

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;
class QRectF;

namespace tavrio {

// Shared pieces of the page, sidebar and account components: fonts in pixels
// with no letter spacing, the icon font, alpha on a token colour.
namespace desktop_kit {

inline const QString kIconFamily = QStringLiteral("Material Icons");

QFont font(const QFont &base, double pixels, int weight = 400, double letterSpacing = 0);
QColor withAlpha(QColor colour, double alpha);
// The theme's font size against the text theme's 16 px body.
double themeFontScale();
void drawGlyph(QPainter &painter, const QRectF &box, const QString &glyph, int pixels, const QColor &colour);

} // namespace desktop_kit

// The account pages' card, header, field label and primary button.
struct DesktopAuthStyle
{
    QColor background; // the whole page behind the card
    QColor cardFill;
    QColor cardOutline;
    QColor cardShadow;
    QColor iconBoxFill;
    QColor iconBoxOutline;
    QColor icon;
    QColor title;
    QColor subtitle;
    QColor label;
    QColor spinner;
    QFont titleFont;
    QFont subtitleFont;
    QFont labelFont;
    QFont buttonFont;
    ButtonStyle primaryButton;
    ButtonStyle linkButton;

    Rederive<DesktopAuthStyle> rederive{};

    static constexpr int kPageInset = 24;
    static constexpr int kCardPadding = 32;
    static constexpr int kCardRadius = 10;
    static constexpr int kIconBox = 46;
    static constexpr int kIconBoxRadius = 8;
    static constexpr int kIconSize = 24;
    static constexpr int kLogoWidth = 220;
    static constexpr int kLogoHeight = 44;
    static constexpr int kHeaderIconGap = 22;
    static constexpr int kTitleGap = 8;
    static constexpr double kSubtitleLineHeight = 1.45;
    static constexpr int kButtonHeight = 44;
    static constexpr int kButtonIcon = 18;
    static constexpr int kButtonIconGap = 8;
    static constexpr int kSpinner = 18;
    static constexpr double kSpinnerStroke = 2;

    static DesktopAuthStyle fromTokens(const DesktopLayoutTokens &tokens, const QFont &base = QFont());
};

// The page bar: title with an optional subtitle between a leading view and the actions.
struct DesktopToolbarStyle
{
    QColor title;
    QColor subtitle;
    QFont titleFont;
    QFont subtitleFont;

    Rederive<DesktopToolbarStyle> rederive{};

    static constexpr int kLeadingGap = 12;
    static constexpr int kSubtitleGap = 3;
    static constexpr double kSubtitleLineHeight = 1.2;
    static constexpr int kActionsGap = 12;
    static constexpr int kActionSpacing = 8;

    static DesktopToolbarStyle fromTokens(const DesktopLayoutTokens &tokens, const QFont &base = QFont());
};

// The placeholder of an empty page or list.
struct DesktopEmptyStateStyle
{
    QColor iconBoxFill;
    QColor iconBoxOutline;
    QColor icon;
    QColor title;
    QColor subtitle;
    QFont titleFont;
    QFont subtitleFont;

    Rederive<DesktopEmptyStateStyle> rederive{};

    static constexpr int kIconBox = 44;
    static constexpr int kIconBoxRadius = 8;
    static constexpr int kIconSize = 22;
    static constexpr int kTitleGap = 12;
    static constexpr int kSubtitleGap = 6;
    static constexpr double kSubtitleLineHeight = 1.4;
    static constexpr int kActionGap = 14;

    static DesktopEmptyStateStyle fromTokens(const DesktopLayoutTokens &tokens, const QFont &base = QFont());
};

// The segmented switch and its items.
struct DesktopSegmentedNavStyle
{
    QColor fill;
    QColor outline;
    QColor selectedItemFill;
    QColor selectedForeground;
    QColor foreground;
    QColor focusRing; // keyboard focus only
    QFont labelFont;  // the theme's label-medium, weight set per item
    QFont iconFont;

    Rederive<DesktopSegmentedNavStyle> rederive{};

    static constexpr int kRadius = 8;
    static constexpr int kPadding = 3;
    static constexpr int kItemRadius = 6;
    static constexpr int kItemHeight = 28;
    static constexpr int kItemInset = 6;
    static constexpr int kIconSize = 15;
    static constexpr int kIconGap = 5;
    static constexpr int kAnimationMs = 140;

    static DesktopSegmentedNavStyle fromTokens(const DesktopLayoutTokens &tokens, const QFont &base = QFont(),
                                               double fontScale = desktop_kit::themeFontScale());
};

// The plain sidebar section header and the menu's divider and text.
struct DesktopSidebarStyle
{
    QColor label;
    QColor divider;
    QFont labelFont;

    Rederive<DesktopSidebarStyle> rederive{};

    static constexpr int kHeaderLeft = 12;
    static constexpr int kHeaderTop = 14;
    static constexpr int kHeaderRight = 12;
    static constexpr int kHeaderBottom = 8;
    static constexpr int kDividerHeight = 9;
    static constexpr int kDividerIndent = 10;

    static DesktopSidebarStyle fromTokens(const DesktopLayoutTokens &tokens, const QFont &base = QFont());
};

// The pill of filter bars.
struct FilterChipStyle
{
    QColor selectedFill;
    QColor selectedOutline;
    QColor outline;
    QColor selectedText;
    QColor text;
    QColor focusRing; // keyboard focus only
    QFont selectedFont;
    QFont font;

    Rederive<FilterChipStyle> rederive{};

    static constexpr int kPressRadius = 16;
    static constexpr int kRadius = 8;
    static constexpr int kPaddingH = 12;
    static constexpr int kPaddingV = 6;

    static FilterChipStyle fromTokens(const DesktopLayoutTokens &tokens, const QFont &base = QFont());
};

} // namespace tavrio
