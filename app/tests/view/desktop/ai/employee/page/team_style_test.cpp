/*
 * Checks the texts, colours and fading used by the rows, avatars and badges of the employee views.
 * Expected colours are read from the current layout tokens, not written as numbers, so the tests
 * that compare them choose a theme first and stay valid if the palette changes. Widgets are built
 * directly and asked for their state, without a page around them. Only the fade test depends on
 * time passing.
 */
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_list/employee_card.h"
#include "app/view/desktop/ai/employee/session_list/session_unread_badge.h"
#include "app/view/desktop/ai/employee/team_style/desktop_ai_team_style.h"
#include "app/view/desktop/ai/employee/team_style/team_avatar.h"
#include "app/view/desktop/ai/employee/team_style/team_row_fade.h"
#include "app/widgets/desktop/desktop_text_block.h"

#include "agent/tests/lan/lan_test_support.h"

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

TEST(AiTeamStyle, AvatarInitialsAndAccents)
{
    // The theme is set before the tokens are fetched, because the colours compared below depend on
    // it.
    useTheme(false);
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    struct Case
    {
        const char *text, *initial;
    };
    // Leading blanks are skipped and the letter is made upper case; text without any letter gives
    // "?". The emoji takes two UTF-16 units, so taking just the first QChar would cut it in half.
    for (const Case &c : {Case{"  ada lovelace", "A"}, Case{"   ", "?"}, Case{"", "?"}, Case{"周报助手", "周"},
                          Case{"\xF0\x9F\x98\x80 bot", "\xF0\x9F\x98\x80"}})
        EXPECT_EQ(DesktopAiTeamStyle::avatarInitial(QString::fromUtf8(c.text)), QString::fromUtf8(c.initial)) << c.text;

    // The sign is dropped and the rest is taken modulo four: 4 gives 0, the primary colour, and -7
    // gives 7 % 4 = 3, blue.
    EXPECT_EQ(DesktopAiTeamStyle::accentForIndex(t, 1), DesktopAiTeamStyle::accentForIndex(t, -1));
    EXPECT_EQ(DesktopAiTeamStyle::accentForIndex(t, 4), t.primaryColor());
    EXPECT_EQ(DesktopAiTeamStyle::accentForIndex(t, 1), t.amberColor());
    EXPECT_EQ(DesktopAiTeamStyle::accentForIndex(t, 2), t.violetColor());
    EXPECT_EQ(DesktopAiTeamStyle::accentForIndex(t, -7), t.blueColor());
    // The smallest int has no positive counterpart in int, so plain negation would overflow. Its
    // magnitude, 2147483648, is divisible by four and lands on index 0.
    EXPECT_EQ(DesktopAiTeamStyle::accentForIndex(t, std::numeric_limits<int>::min()), t.primaryColor());
    // Blank text is the primary colour; the hash is FNV-1a, the same on every run.
    EXPECT_EQ(DesktopAiTeamStyle::accentForText(t, QStringLiteral("  ")), t.primaryColor());
    EXPECT_EQ(DesktopAiTeamStyle::stableHash(QStringLiteral("abc")), 0x1a47e90bu);
    // The hash ends in hex 0b, which is 11, and 11 % 4 = 3, so "abc" gets the accent of index 3.
    EXPECT_EQ(DesktopAiTeamStyle::accentForText(t, QStringLiteral("abc")),
              DesktopAiTeamStyle::accentForIndex(t, int(0x1a47e90bu % 4)));

    TeamAvatar blank(QStringLiteral("  "), 32);
    EXPECT_EQ(blank.initial(), QStringLiteral("?"));
    EXPECT_EQ(blank.accent(), t.primaryColor());
    // A picture that cannot be loaded falls back to the initial, so the avatar is not left empty.
    TeamAvatar missingPicture(QStringLiteral("bo"), 32, std::nullopt, QStringLiteral("/no/such/avatar.png"));
    EXPECT_FALSE(missingPicture.showsImage());
    EXPECT_EQ(missingPicture.initial(), QStringLiteral("B"));
}

TEST(AiTeamStyle, SurfacesFollowSelectionThenHover)
{
    useTheme(true);
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    // With both flags set the pressed colour wins; with only the first set it is the hover colour,
    // and with neither the row is transparent.
    EXPECT_EQ(DesktopAiTeamStyle::rowSurface(t, true, true), t.neutralSurfacePressedColor());
    EXPECT_EQ(DesktopAiTeamStyle::rowSurface(t, true, false), t.neutralSurfaceHoverColor());
    EXPECT_EQ(DesktopAiTeamStyle::rowSurface(t, false, false), QColor(Qt::transparent));
    EXPECT_EQ(DesktopAiTeamStyle::line(t).alphaF(), t.neutralLineColor(0.08).alphaF());
    EXPECT_TRUE(DesktopAiTeamStyle::panelHeaderDecoration(t).bottomBorderOnly);
    EXPECT_EQ(DesktopAiTeamStyle::sidebarTitleStyle(t, true).color, t.primaryStrongColor());
    EXPECT_EQ(DesktopAiTeamStyle::sidebarTitleStyle(t, false).font.weight(), QFont::DemiBold);
    EXPECT_DOUBLE_EQ(DesktopAiTeamStyle::sidebarDescriptionStyle(t).lineHeight, 1.4);
    useTheme(false);
}

TEST(AiTeamStyle, CardDescriptionAndUnreadBadge)
{
    useTheme(false);
    // A description of blanks counts as none, just like an empty one, and both show the
    // placeholder.
    for (const char *description : {"   ", ""}) {
        EmployeeCard::Options o;
        o.employee.name = QStringLiteral("写作助手");
        o.employee.description = QString::fromUtf8(description);
        EmployeeCard card(o);
        EXPECT_EQ(card.descriptionText()->text(), DesktopAiTeamStyle::kNoDescription);
    }
    EmployeeCard::Options o;
    o.employee.name = QStringLiteral("写作助手");
    o.employee.description = QStringLiteral("  负责周报 ");
    EmployeeCard card(o);
    EXPECT_EQ(card.descriptionText()->text(), QStringLiteral("负责周报"));

    struct Case
    {
        int count;
        const char *text;
    };
    // 99 is the last count shown as it is; from 100 on the text stays "99+". Zero and negative
    // counts give no text and hide the badge.
    for (const Case &c :
         {Case{0, ""}, Case{-3, ""}, Case{1, "1"}, Case{99, "99"}, Case{100, "99+"}, Case{250, "99+"}}) {
        SessionUnreadBadge badge(c.count);
        EXPECT_EQ(badge.text(), QString::fromUtf8(c.text)) << c.count;
        EXPECT_EQ(badge.isHidden(), c.count < 1) << c.count;
    }
}

TEST(AiTeamStyle, RowsFadeTowardsTheirNewBackground)
{
    // Declared before the fade, which holds a pointer to it, so the row is destroyed after the
    // fade.
    QWidget row;
    TeamRowFade fade(&row, 150);
    const QColor hover(200, 210, 220), pressed(120, 130, 140);
    // colourFor sets the target and returns the colour to paint now, so repeating a call with the
    // same target reads the progress.
    EXPECT_EQ(fade.colourFor(hover), hover) << "the first colour is taken at once";
    EXPECT_EQ(fade.colourFor(pressed), hover) << "a new target starts from the shown colour";
    EXPECT_TRUE(fade.isRunning());
    ASSERT_TRUE(agent::test::waitUntil([&] { return !fade.isRunning(); }, 3000));
    EXPECT_EQ(fade.colourFor(pressed), pressed);
    // Fading out keeps the hue: the end is the same colour, transparent.
    fade.colourFor(QColor(Qt::transparent));
    ASSERT_TRUE(agent::test::waitUntil([&] { return !fade.isRunning(); }, 3000));
    const QColor gone = fade.colourFor(QColor(Qt::transparent));
    EXPECT_EQ(gone.alpha(), 0);
    // Qt::transparent is black with zero alpha, so a plain blend would darken on the way out. The
    // mask drops the alpha byte and compares only red, green and blue.
    EXPECT_EQ(gone.rgb() & 0xFFFFFF, pressed.rgb() & 0xFFFFFF);
}

} // namespace
} // namespace tavrio::test
