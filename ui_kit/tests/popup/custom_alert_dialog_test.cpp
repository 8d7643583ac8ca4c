/*
 * Checks the dialog's defaults per theme generation, the size and position of its card, and the
 * side margin that shrinks as text grows.
 */
#include "ui_kit/popup/custom_alert_dialog.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace ui_kit;

namespace {

TEST(CustomAlertDialogTest, DefaultsOfBothGenerations)
{
    // An untouched theme takes the Material 3 set, with a transparent shadow and the theme's
    // surface tint. Turning the flag off gives a visible shadow and no tint.
    AppThemeData m3;
    const DialogDefaults d3 = DialogDefaults::forTheme(m3);
    EXPECT_EQ(d3.elevation, 6);
    EXPECT_EQ(d3.radius, 4);
    EXPECT_EQ(d3.shadow.alpha(), 0);
    EXPECT_EQ(*d3.surfaceTint, m3.surfaceTint);
    EXPECT_EQ(d3.contentTop, 16);
    EXPECT_EQ(d3.actionsPadding, QMargins(24, 0, 24, 24));

    AppThemeData m2;
    m2.useMaterial3 = false;
    const DialogDefaults d2 = DialogDefaults::forTheme(m2);
    EXPECT_EQ(d2.elevation, 24);
    EXPECT_EQ(d2.shadow, m2.shadow);
    EXPECT_FALSE(d2.surfaceTint);
    EXPECT_EQ(d2.contentTop, 20);
    EXPECT_EQ(d2.actionsPadding, QMargins(8, 8, 8, 8));
}

TEST(CustomAlertDialogTest, CardIsAtLeast280WideAndCentred)
{
    CustomAlertDialog dialog(new QLabel("重命名"), new QLabel("短"), {new QPushButton("确定")});
    dialog.resize(600, 400);
    dialog.show();
    const QRect card = dialog.card()->geometry();
    EXPECT_GE(card.width(), 280);
    // QRect's centre is a whole pixel rounded down, so the middle may read 299.
    EXPECT_NEAR(card.center().x(), 300, 1);
    EXPECT_NEAR(card.center().y(), 200, 1);
    EXPECT_EQ(dialog.card()->accessibleName(), QStringLiteral("提醒"));
}

TEST(CustomAlertDialogTest, SideInsetFollowsTextScale)
{
    EXPECT_EQ(CustomAlertDialog::sideInset(1.0), 24);
    EXPECT_EQ(CustomAlertDialog::sideInset(2.0), 8);
    // The margin falls in a straight line from 24 to 8, so halfway it is 16.
    EXPECT_EQ(CustomAlertDialog::sideInset(1.5), 16);
}

} // namespace
