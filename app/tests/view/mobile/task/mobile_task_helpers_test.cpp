/*
 * Checks the text and number helpers behind the mobile task views against literal expected
 * results. Progress is covered in two steps, first the text counted from a task's items and then
 * the percentage read out of such text, so a change to the text format touches both tests. The row
 * helpers get plain variant maps and a fixed current time, which keeps the date labels independent
 * of the real clock. The tests share only the item builder and no mutable state, so they can run
 * in any order.
 */
#include "app/service/theme/app_color_scheme.h"
#include "app/view/mobile/task/edit/task_edit_palette.h"
#include "app/view/mobile/task/edit/task_estimate.h"
#include "app/view/mobile/task/task_progress.h"
#include "app/view/mobile/task/task_row_labels.h"
#include "app/view/mobile/task/task_row_map.h"

#include <QDateTime>
#include <QUuid>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using cloud_client::ZoltTaskNode;

// An empty parent leaves puuid unset, which makes a top-level item. Omitting done leaves
// isCompleted without a value, which is not the same input as an explicit false.
ZoltTaskNode item(const QString &id, const QString &parent = {}, std::optional<bool> done = std::nullopt)
{
    ZoltTaskNode node;
    node.uuid = cloud_client::UuidValue(id);
    if (!parent.isEmpty())
        node.puuid = parent;
    node.isCompleted = done;
    return node;
}

TEST(MobileTaskProgressText, CountsReachableItemsAndInheritsCompletion)
{
    struct Case
    {
        const char *what;
        QList<ZoltTaskNode> items;
        bool taskDone;
        QString expected;
    };
    // Without items the task's flag alone decides, and the ratio has no parentheses. In the
    // completed root case only a carries a flag, yet b and c below it count too, giving 3 of 3. No
    // item has the uuid "gone", so a is still counted, as a root. In the cycle both parents exist,
    // so there is no root to start from and the result is a dash, not (0/2).
    const QList<Case> cases{
        {"no items, pending", {}, false, QStringLiteral("0/1")},
        {"no items, completed", {}, true, QStringLiteral("1/1")},
        {"completed root ticks its children",
         {item("a", {}, true), item("b", "a"), item("c", "a")},
         false,
         QStringLiteral("(3/3)")},
        {"completed child only", {item("a"), item("b", "a", true)}, false, QStringLiteral("(1/2)")},
        {"a deleted parent makes a root", {item("a", "gone", true), item("b")}, false, QStringLiteral("(1/2)")},
        {"only a parent cycle", {item("a", "b"), item("b", "a")}, true, QStringLiteral("-")},
        {"the task's own flag plays no part", {item("a"), item("b")}, true, QStringLiteral("(0/2)")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(task_progress::calculate(c.items, c.taskDone), c.expected) << c.what;
}

TEST(MobileTaskProgressText, PercentReadsPercentThenRatioRoundingHalfAway)
{
    struct Case
    {
        QString text;
        bool done;
        int expected;
    };
    // A readable text wins over the flag: 1/1 gives 100 although done is false. The flag matters
    // for the dash, which reads as 0 or 100. 1/8 is 12.5 and rounds up to 13, a zero denominator
    // yields 0, and 250% and 5/3 are capped at 100.
    const QList<Case> cases{
        {QStringLiteral("(3/5)"), false, 60}, {QStringLiteral("1/1"), false, 100},  {QStringLiteral("0/1"), false, 0},
        {QStringLiteral("-"), false, 0},      {QStringLiteral("-"), true, 100},     {QStringLiteral("45 %"), false, 45},
        {QStringLiteral("3 / 4"), false, 75}, {QStringLiteral("(1/8)"), false, 13}, {QStringLiteral("(0/0)"), false, 0},
        {QStringLiteral("250%"), false, 100}, {QStringLiteral("(5/3)"), false, 100}};
    for (const auto &c : cases)
        EXPECT_EQ(task_progress::percent(c.text, c.done), c.expected) << c.text.toStdString();

    // The second argument of average maps a row's uuid to its progress text. Only a has an entry,
    // so b and c fall back to their completion flag, and c, lacking even that key, counts as
    // pending.
    QVariantMap a{{task_rows::kUuid, QStringLiteral("a")}, {task_rows::kIsCompleted, false}};
    QVariantMap b{{task_rows::kUuid, QStringLiteral("b")}, {task_rows::kIsCompleted, true}};
    QVariantMap c{{task_rows::kUuid, QStringLiteral("c")}};
    EXPECT_EQ(task_progress::average({}, {}), 0);
    // 45 + 100 + 0 ("-" for a row without a text) = 145 / 3 = 48.3.
    EXPECT_EQ(task_progress::average({a, b, c}, {{QStringLiteral("a"), QStringLiteral("(9/20)")}}), 48);
}

TEST(MobileTaskRowLabels, DateAndScopeLabels)
{
    // Mid-morning, so that one hour earlier is still the same calendar day.
    const QDateTime now(QDate(2026, 12, 18), QTime(10, 0));
    // The creation time is a variant because rows may carry a date, epoch milliseconds or a
    // string. Without done the completion key is left out of the map altogether.
    const auto row = [](QVariant created, std::optional<bool> done = std::nullopt, QVariant completed = {}) {
        QVariantMap r{{task_rows::kCreateTime, created}, {task_rows::kCompleteDate, completed}};
        if (done)
            r.insert(task_rows::kIsCompleted, *done);
        return r;
    };
    EXPECT_EQ(task_row_labels::dateLabel(row(now.addSecs(-3600)), now), QStringLiteral("今天"));
    EXPECT_EQ(task_row_labels::dateLabel(row(now.addDays(1)), now), QStringLiteral("明天"));
    // Created on the 13th and completed on the 17th: a completed row is labelled by its completion
    // day, hence yesterday relative to the 18th.
    EXPECT_EQ(task_row_labels::dateLabel(row(now.addDays(-5), true, now.addDays(-1)), now), QStringLiteral("昨天"));
    EXPECT_EQ(task_row_labels::dateLabel(row(QDateTime(QDate(2023, 5, 3), QTime(8, 0))), now),
              QStringLiteral("5 月 3 日"));
    // The milliseconds come from a local time, so they must be turned back into local time to land
    // on 3 May in every time zone.
    EXPECT_EQ(task_row_labels::dateLabel(row(QDateTime(QDate(2023, 5, 3), QTime(8, 0)).toMSecsSinceEpoch()), now),
              QStringLiteral("5 月 3 日"))
        << "epoch milliseconds";
    // An unreadable creation time falls back to the label for today.
    EXPECT_EQ(task_row_labels::dateLabel(row(QStringLiteral("not a date")), now), QStringLiteral("今天"));
    EXPECT_EQ(task_row_labels::dateLabel(row(now.addDays(-2), false, now.addDays(-1)), now),
              QStringLiteral("12 月 16 日"))
        << "a pending task reads its creation day";

    const auto tags = [](QVariant value) { return QVariantMap{{task_rows::kTags, value}}; };
    // Tags may arrive as JSON array text, comma-separated text or a string list. The first
    // non-blank tag is the label, so the leading blank entry in the next case is skipped, and
    // input without a usable tag gives the generic 任务.
    EXPECT_EQ(task_row_labels::scopeLabel(tags(QStringLiteral(R"(["工作","学习"])"))), QStringLiteral("工作"));
    EXPECT_EQ(task_row_labels::scopeLabel(tags(QStringLiteral(" , 学习,工作"))), QStringLiteral("学习"));
    EXPECT_EQ(task_row_labels::scopeLabel(tags(QStringLiteral("   "))), QStringLiteral("任务"));
    EXPECT_EQ(task_row_labels::scopeLabel(tags(QVariant())), QStringLiteral("任务"));
    EXPECT_EQ(task_row_labels::scopeLabel(tags(QStringList{QStringLiteral("生活")})), QStringLiteral("生活"));
    EXPECT_EQ(task_row_labels::scopeLabel(tags(QStringLiteral("[]"))), QStringLiteral("任务"));
}

TEST(MobileTaskEstimate, RoundTripKeepsUntouchedValuesAndConvertsEdits)
{
    using namespace task_estimate;
    struct Case
    {
        qint64 stored;
        QString value;
        QString unit;
    };
    // The unit is the largest one that divides the stored time evenly: 90 minutes is no whole hour
    // and 25 hours no whole day, so both keep the smaller unit. Thirty seconds shows as 0 minutes,
    // and an unset estimate of 0 offers 10 minutes.
    const QList<Case> cases{
        {10 * 60'000, QStringLiteral("10"), kMinute},    {90 * 60'000, QStringLiteral("90"), kMinute},
        {25 * 3'600'000LL, QStringLiteral("25"), kHour}, {2 * 86'400'000LL, QStringLiteral("2"), kDay},
        {30'000, QStringLiteral("0"), kMinute},          {0, QStringLiteral("10"), kMinute}};
    for (const auto &c : cases) {
        const Shown shown = show(c.stored);
        EXPECT_EQ(shown.value, c.value) << c.stored;
        EXPECT_EQ(shown.unit, c.unit) << c.stored;
        // Saving without an edit must return the stored value exactly, so 30'000 survives although
        // it is shown as 0. Only a stored 0 changes, becoming the offered 10 minutes, 600'000 ms.
        const qint64 untouched = c.stored > 0 ? c.stored : 600'000;
        EXPECT_EQ(toMs(shown.value, shown.unit, shown, c.stored), untouched) << "saved untouched: " << c.stored;
    }
    const Shown ninety = show(90 * 60'000);
    EXPECT_EQ(toMs(QStringLiteral("2"), kHour, ninety, 90 * 60'000), 2 * 3'600'000LL) << "edited unit and value";
    // The number still matches what was shown, but the new unit alone counts as an edit: 90 hours,
    // not the stored 90 minutes.
    EXPECT_EQ(toMs(QStringLiteral("90"), kHour, ninety, 90 * 60'000), 90 * 3'600'000LL) << "edited unit only";
    EXPECT_EQ(toMs(QStringLiteral("45"), kMinute, ninety, 90 * 60'000), 45 * 60'000LL) << "edited value only";
    EXPECT_EQ(toMs(QStringLiteral("abc"), kMinute, ninety, 90 * 60'000), 0) << "unparsable";
    const Shown half = show(30'000);
    EXPECT_EQ(toMs(QStringLiteral("1"), kMinute, half, 30'000), 60'000);
}

// The edit page's palette by theme: the card on the lowest container when
// dark, translucent fill and border, muted text falling back to the text.
TEST(MobileTaskEditPalette, RolesFollowTheSchemeAndItsMissingVariant)
{
    const struct
    {
        const char *name;
        bool dark;
        bool variant;
        quint32 card;
        double fillAlpha;
        double borderAlpha;
        quint32 muted;
    } cases[] = {
        {"light", false, true, 0xFFFFFF, 0.48, 0.26, 0x444444},
        {"dark", true, true, 0x0A0A0A, 0.46, 0.32, 0x444444},
        {"no variant role", false, false, 0xFFFFFF, 0.48, 0.26, 0x111111},
    };
    for (const auto &c : cases) {
        // Built anew for each case, so that onSurfaceVariant stays unset in the last one and muted
        // text falls back to onSurface, 0x111111. The roles have distinct colours, so picking the
        // wrong one shows up as a mismatch.
        AppColorScheme scheme;
        scheme.dark = c.dark;
        scheme.surface = ArgbColor::fromArgb(0xFFFFFFFF);
        scheme.surfaceContainerLowest = ArgbColor::fromArgb(0xFF0A0A0A);
        scheme.surfaceContainerHighest = ArgbColor::fromArgb(0xFF808080);
        scheme.onSurface = ArgbColor::fromArgb(0xFF111111);
        if (c.variant)
            scheme.onSurfaceVariant = ArgbColor::fromArgb(0xFF444444);
        scheme.outline = ArgbColor::fromArgb(0xFF777777);
        scheme.primary = ArgbColor::fromArgb(0xFF3355CC);
        const TaskEditPalette p = TaskEditPalette::of(scheme);
        // The mask drops the alpha byte, leaving only red, green and blue to compare.
        EXPECT_EQ(p.cardSurface.rgb() & 0xFFFFFF, c.card) << c.name;
        // The light and dark fills differ by just 0.02, so a wider tolerance could no longer tell
        // them apart.
        EXPECT_NEAR(p.fieldFill.alphaF(), c.fillAlpha, 0.01) << c.name;
        EXPECT_NEAR(p.border.alphaF(), c.borderAlpha, 0.01) << c.name;
        EXPECT_EQ(p.mutedText.rgb() & 0xFFFFFF, c.muted) << c.name;
        EXPECT_NEAR(p.hintText().alphaF(), 0.70, 0.01) << c.name;
        EXPECT_EQ(p.accent.rgb() & 0xFFFFFF, 0x3355CCu) << c.name;
    }
}

} // namespace
} // namespace tavrio::test
