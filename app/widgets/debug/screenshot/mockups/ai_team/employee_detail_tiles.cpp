/*
 * Builds the cards and rows that fill the employee detail tabs. Config groups, skill tiles, MCP
 * tiles and permission cards all start from detailCard, which gives them the same surface, outline
 * and shadow, and then add their parts in reading order. Skill and MCP tiles end with the same
 * controls from addTileControls, and an open permission card adds one strip from
 * _buildPermissionRuleRow for each rule. The text and state shown come from the arguments, while
 * colours are read from the current style or from fixed constants.
 */
#include "app/widgets/debug/screenshot/mockups/ai_team/mockup_kit.h"
#include "app/widgets/debug/screenshot/mockups/ai_team/mockup_switch.h"
#include "app/widgets/debug/screenshot/mockups/screenshot_components.h"

namespace tavrio {

using namespace mockup;

namespace {

constexpr QRgb kTeal = 0x009688;
constexpr QRgb kDarkGreen = 0x388E3C;
// The two heading colours serve only the section titles; the rule strips below them take kGreen or
// the theme's error colour instead.
constexpr QRgb kWhiteHeading = 0x66BB6A;
constexpr QRgb kBlackHeading = 0xEF5350;

// The card of the detail tabs: surface, thin outline, light shadow.
MockupBox *detailCard()
{
    const MockupStyle s = MockupStyle::current();
    MockupBox::Look look;
    look.fill = s.surface;
    look.border = MockupStyle::withOpacity(s.outlineVariant, 0.5);
    look.borderWidth = 1;
    look.radii = MockupBox::round(12);
    look.shadow = MockupStyle::withOpacity(s.shadow, 0.06);
    look.shadowBlur = 4;
    look.shadowDy = 1;
    return box(look);
}

// Glyph and background share the theme's primary colour, the background at 8 %, so the tile
// follows the theme; tinted() below works from a fixed colour instead.
QWidget *tintedIcon(const QString &icon)
{
    const MockupStyle s = MockupStyle::current();
    return iconTile(icon, 32, 18, s.primary, MockupStyle::withOpacity(s.primary, 0.08), 8);
}

QWidget *tinted(const QString &value, QRgb colour)
{
    return pill(value, 11, QFont::DemiBold, fixed(colour), fixed(colour, 0.1), 4, {6, 2, 6, 2});
}

// Switch on, edit, delete: the end of the skill and MCP tiles.
void addTileControls(QHBoxLayout *layout)
{
    // Appends to the layout it is given, so callers add their width-taking text first; that text
    // then holds these controls at the right end of the tile.
    const MockupStyle s = MockupStyle::current();
    layout->addWidget(new MockupSwitch(s.primary, s.onPrimary));
    auto *edit = new MockupIcon(QStringLiteral("edit"), 18, s.onSurfaceVariant, 28);
    edit->setAccessibleName(QStringLiteral("编辑"));
    layout->addWidget(edit);
    auto *remove = new MockupIcon(QStringLiteral("delete"), 18, s.error, 28);
    remove->setAccessibleName(QStringLiteral("删除"));
    layout->addWidget(remove);
}

QWidget *sectionHeading(const QString &title, QRgb colour)
{
    auto *heading = new QWidget;
    auto *layout = row(heading, {0, 6, 0, 2}, 6);
    MockupBox::Look bar;
    bar.fill = fixed(colour);
    // Half of the mark's width of 3, which rounds its ends completely.
    bar.radii = MockupBox::round(1.5);
    auto *mark = box(bar);
    mark->setFixedSize(3, 14);
    layout->addWidget(mark);
    layout->addWidget(text(title, 13, QFont::DemiBold, fixed(colour)));
    layout->addStretch(1);
    return heading;
}

} // namespace

QWidget *ScreenshotComponents::_buildConfigGroupCard(QWidget *, const QList<QWidget *> &children)
{
    auto *card = detailCard();
    // No spacing between the rows, since each config row brings its own margin of 8 above and
    // below.
    auto *layout = column(card, {16, 6, 16, 6}, 0);
    // Adding a row to the layout makes it a child of the card, so the card deletes it and the same
    // row cannot be put into a second card.
    for (QWidget *child : children)
        layout->addWidget(child);
    return card;
}

QWidget *ScreenshotComponents::_buildConfigRow(QWidget *, const QString &icon, const QString &label,
                                               const QString &value, bool showValueBold,
                                               const std::optional<QString> &trailing)
{
    const MockupStyle s = MockupStyle::current();
    auto *line = new QWidget;
    auto *layout = row(line, {0, 8, 0, 8}, 12);
    layout->addWidget(tintedIcon(icon));
    auto *caption = text(label, 13, QFont::Normal, MockupStyle::withOpacity(s.onSurface, 0.6));
    // A minimum, not a fixed width: values line up in rows whose labels are narrower than 72,
    // while a longer label moves its own value to the right.
    caption->setMinimumWidth(72);
    layout->addWidget(caption);
    layout->addWidget(text(value, 14, showValueBold ? QFont::DemiBold : QFont::Normal, s.onSurface, true));
    // Only nullopt leaves the icon out; an empty string would still create an icon widget.
    if (trailing)
        layout->addWidget(new MockupIcon(*trailing, 20, s.onSurfaceVariant));
    return line;
}

QWidget *ScreenshotComponents::_buildSkillDetailTile(QWidget *, const QString &icon, const QString &name,
                                                     const QString &description, const QString &kind)
{
    const MockupStyle s = MockupStyle::current();
    auto *card = detailCard();
    auto *layout = row(card, {14, 12, 10, 12}, 10);
    layout->addWidget(tintedIcon(icon));
    layout->addWidget(text(name, 14, QFont::DemiBold, s.onSurface));
    layout->addWidget(kindBadge(kind));
    layout->addWidget(text(description, 12, QFont::Normal, MockupStyle::withOpacity(s.onSurface, 0.6), true));
    addTileControls(layout);
    return card;
}

QWidget *ScreenshotComponents::_buildMcpTile(QWidget *, const QString &name, const QString &transport,
                                             const QString &address, const QString &description)
{
    const MockupStyle s = MockupStyle::current();
    const QColor muted = MockupStyle::withOpacity(s.onSurface, 0.6);
    auto *card = detailCard();
    auto *layout = row(card, {14, 12, 10, 12}, 10);
    layout->addWidget(tintedIcon(QStringLiteral("plumbing")));
    auto *head = new QWidget;
    auto *headRow = row(head, {}, 8);
    headRow->addWidget(text(name, 14, QFont::DemiBold, s.onSurface));
    // Only the exact "stdio" is local; every other transport is drawn as HTTP.
    const bool stdio = transport == QLatin1String("stdio");
    // The comparison is case-sensitive, so passing "STDIO" would draw the HTTP badge.
    headRow->addWidget(stdio ? tinted(QStringLiteral("STDIO"), kTeal) : tinted(QStringLiteral("HTTP"), kBlue));
    headRow->addStretch(1);

    MockupText::Look mono;
    mono.font = mockup::monoFont(12);
    mono.colour = muted;
    mono.takesWidth = true;
    auto *lines = new QWidget;
    // The width hint is ignored and the stretch is 1, so a long address or description cannot push
    // the switch and icons out of the card.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHorizontalStretch(1);
    lines->setSizePolicy(policy);
    auto *stack = column(lines, {}, 3);
    stack->addWidget(head);
    stack->addWidget(text(address, mono));
    stack->addWidget(text(description, 11, QFont::Normal, muted, true));
    layout->addWidget(lines);
    addTileControls(layout);
    return card;
}

// whiteCount is independent of whiteRules: a collapsed card shows the count without needing the
// rules, and an open card lists the rules and disregards the count.
QWidget *ScreenshotComponents::_buildPermissionTypeCard(QWidget *context, const QString &icon, const QString &title,
                                                        bool expanded, const std::optional<QStringList> &whiteRules,
                                                        const std::optional<QStringList> &blackRules, int whiteCount)
{
    const MockupStyle s = MockupStyle::current();
    auto *card = detailCard();
    auto *layout = column(card, {14, 12, 14, 12}, 6);
    auto *header = new QWidget;
    header->setAccessibleName(title);
    auto *headRow = row(header, {}, 10);
    headRow->addWidget(tintedIcon(icon));
    headRow->addWidget(text(title, 14, QFont::DemiBold, s.onSurface));
    // A count of 0 or less gives no pill, so a collapsed card without whitelist entries shows just
    // its icon, title and arrow.
    if (!expanded && whiteCount >= 1)
        headRow->addWidget(pill(QString::number(whiteCount) + QStringLiteral(" 白名单"), 11, QFont::DemiBold,
                                fixed(kDarkGreen), fixed(kGreen, 0.08), 4, {6, 2, 6, 2}));
    headRow->addStretch(1);
    headRow->addWidget(new MockupIcon(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 22,
                                      s.onSurfaceVariant));
    layout->addWidget(header);
    // Any rules passed to a collapsed card are dropped here; the header is then its whole content.
    if (!expanded)
        return card;
    // Both nullopt and an empty list skip the section, so no heading stands without rules. The
    // optional is tested first because dereferencing an empty one is undefined.
    if (whiteRules && !whiteRules->isEmpty()) {
        layout->addWidget(sectionHeading(QStringLiteral("白名单"), kWhiteHeading));
        for (const QString &rule : *whiteRules)
            layout->addWidget(_buildPermissionRuleRow(context, rule, true));
    }
    if (blackRules && !blackRules->isEmpty()) {
        layout->addWidget(sectionHeading(QStringLiteral("黑名单"), kBlackHeading));
        for (const QString &rule : *blackRules)
            layout->addWidget(_buildPermissionRuleRow(context, rule, false));
    }
    return card;
}

QWidget *ScreenshotComponents::_buildPermissionRuleRow(QWidget *, const QString &rule, bool isWhite)
{
    const MockupStyle s = MockupStyle::current();
    // One colour marks the whole strip: the background uses it at 4 % and the pill at 10 %, with
    // the pill's text at full strength. Green is fixed, while red follows the theme.
    const QColor colour = isWhite ? fixed(kGreen) : s.error;
    MockupBox::Look look;
    look.fill = MockupStyle::withOpacity(colour, 0.04);
    look.radii = MockupBox::round(6);
    auto *strip = box(look);
    auto *layout = row(strip, {10, 6, 6, 6}, 8);
    layout->addWidget(pill(QStringLiteral("regex"), 10, QFont::DemiBold, colour, MockupStyle::withOpacity(colour, 0.1),
                           3, {5, 1, 5, 1}));
    MockupText::Look mono;
    mono.font = mockup::monoFont(13);
    mono.colour = s.onSurface;
    mono.takesWidth = true;
    layout->addWidget(text(rule, mono));
    auto *close = new MockupIcon(QStringLiteral("close"), 16, s.onSurfaceVariant, 24);
    close->setAccessibleName(QStringLiteral("移除"));
    layout->addWidget(close);
    return strip;
}

} // namespace tavrio
