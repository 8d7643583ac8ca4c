#include "agent/src/persistence/state_error.h"
#include "agent/src/scheduler/cron_expression.h"
#include "agent/src/scheduler/iso_duration.h"
#include "agent/tests/agent_test_support.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <random>

namespace agent {
namespace {

const QTimeZone kUtc = QTimeZone::utc();

QDateTime at(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), kUtc);
}

QString formatError(const std::function<void()> &call)
{
    try {
        call();
    } catch (const FormatError &e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

std::vector<int> values(const std::set<int> &set)
{
    return {set.begin(), set.end()};
}

TEST(CronExpressionTest, FieldsParseToTheirSets)
{
    struct Case { const char *text; std::vector<int> minutes; };
    const Case cases[] = {
        {"*/30 * * * *", {0, 30}},
        {"5/10 * * * *", {5}},
        {"-5 * * * *", {0, 1, 2, 3, 4, 5}},
        {"1,+3,7-9 * * * *", {1, 3, 7, 8, 9}},
        {"10-20/5 * * * *", {10, 15, 20}},
        {"*/x * * * *", {}},  // a step that is not a number counts as 1: all 60
        {"a-b * * * *", {}},  // two non-numbers cover the whole field
    };
    for (const auto &c : cases) {
        const auto cron = CronExpression::parse(QString::fromUtf8(c.text));
        if (c.minutes.empty())
            EXPECT_EQ(cron.minutes().size(), 60u) << c.text;
        else
            EXPECT_EQ(values(cron.minutes()), c.minutes) << c.text;
    }
    const auto tail = CronExpression::parse(QStringLiteral("10- * * * *"));
    EXPECT_EQ(tail.minutes().size(), 50u);
    EXPECT_EQ(*tail.minutes().begin(), 10);
    EXPECT_EQ(values(CronExpression::parse(QStringLiteral("0 0 * * 0")).daysOfWeek()), std::vector<int>{0});
}

TEST(CronExpressionTest, FaultsGiveTheirMessages)
{
    struct Case { const char *text; const char *message; };
    const Case cases[] = {
        {"* * * *", "Cron 表达式必须为 5 段，当前 4 段: * * * *"},
        {"* * * * * *", "Cron 表达式必须为 5 段，当前 6 段: * * * * * *"},
        {"", "Cron 表达式必须为 5 段，当前 0 段: "},
        {"0 0 * * 7", "Cron 星期 值超出范围 [0-6]: 7"},
        {"60 * * * *", "Cron 分钟 值超出范围 [0-59]: 60"},
        {"x * * * *", "Cron 分钟 值超出范围 [0-59]: x"},
        {"*/0 * * * *", "Cron 分钟 步长必须 >= 1: */0"},
        {"* */-2 * * *", "Cron 小时 步长必须 >= 1: */-2"},
        {"1,,2 * * * *", "Cron 分钟 字段存在空段: 1,,2"},
        {"* * 1/2/3 * *", "Cron 日 字段格式错误: 1/2/3"},
        {"* * * 1-2-3 *", "Cron 月 字段格式错误: 1-2-3"},
        {"* * * 5-2 *", "Cron 月 范围无效 [5-2]: 5-2"},
        {"* * 0-3 * *", "Cron 日 范围无效 [0-3]: 0-3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatError([&] { CronExpression::parse(QString::fromUtf8(c.text)); }),
                  QString::fromUtf8(c.message)) << c.text;
}

TEST(CronExpressionTest, IsValidLogsTheFaultAtDebug)
{
    const LogLevel before = Logger::minimumLevel();
    Logger::setMinimumLevel(LogLevel::debug);
    test::ConsoleCapture console;
    EXPECT_TRUE(CronExpression::isValid(QStringLiteral("0 9 * * 1-5")));
    EXPECT_FALSE(CronExpression::isValid(QStringLiteral("0 9 * *")));
    EXPECT_TRUE(console.contains(QStringLiteral("cron expression validation failed, using fallback: Cron 表达式必须为 5 段")));
    EXPECT_TRUE(console.contains(QStringLiteral("CronExpression")));
    Logger::setMinimumLevel(before);
}

TEST(CronExpressionTest, NextTimes)
{
    struct Case { const char *text; QDateTime from; std::optional<QDateTime> expected; };
    const Case cases[] = {
        {"*/30 * * * *", at(2024, 3, 1, 10, 0), at(2024, 3, 1, 10, 30)},
        {"*/30 * * * *", at(2024, 3, 1, 10, 59, 59), at(2024, 3, 1, 11, 0)},
        {"0 9 * * 1-5", at(2024, 3, 1, 9, 0, 30), at(2024, 3, 4, 9, 0)},  // Friday to Monday
        {"0 0 13 * 5", at(2024, 1, 1, 0, 0), at(2024, 9, 13, 0, 0)},
        {"0 0 31 2 *", at(2024, 1, 1, 0, 0), std::nullopt},
        {"0 0 31 4,6 *", at(2024, 1, 1, 0, 0), std::nullopt},
        {"59 23 31 12 *", at(2024, 12, 31, 23, 59), at(2025, 12, 31, 23, 59)},
        {"0 0 29 2 *", at(2024, 3, 1, 0, 0), at(2028, 2, 29, 0, 0)},
        {"0 0 1 1 *", at(2024, 12, 31, 23, 59, 59), at(2025, 1, 1, 0, 0)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CronExpression::parse(QString::fromUtf8(c.text)).next(c.from), c.expected) << c.text;
}

// The plain minute walk the field-wise search must agree with.
std::optional<QDateTime> minuteWalk(const CronExpression &cron, const QDateTime &from)
{
    QDateTime candidate = QDateTime(from.date(), QTime(from.time().hour(), 0), from.timeZone())
                              .addSecs(qint64(from.time().minute() + 1) * 60);
    const int lastYear = from.date().year() + 4;
    while (candidate.date().year() <= lastYear) {
        if (cron.matches(candidate))
            return candidate;
        candidate = candidate.addSecs(60);
    }
    return std::nullopt;
}

QString randomField(std::mt19937 &rng, int min, int max)
{
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    QStringList parts;
    const int count = pick(1, 2);
    for (int i = 0; i < count; ++i) {
        switch (pick(0, 4)) {
        case 0: parts << QStringLiteral("*"); break;
        case 1: parts << QString::number(pick(min, max)); break;
        case 2: parts << QStringLiteral("*/%1").arg(pick(1, max - min + 1)); break;
        default: {
            const int a = pick(min, max);
            const int b = pick(a, max);
            parts << QStringLiteral("%1-%2/%3").arg(a).arg(b).arg(pick(1, 4));
        }
        }
    }
    return parts.join(QLatin1Char(','));
}

TEST(CronExpressionTest, NextAgreesWithAMinuteWalkOnRandomExpressions)
{
    std::mt19937 rng(4242);
    const QTimeZone zones[] = {kUtc, QTimeZone(8 * 3600)};
    for (int i = 0; i < 120; ++i) {
        const QString text = QStringList{randomField(rng, 0, 59), randomField(rng, 0, 23),
                                         randomField(rng, 1, 31), randomField(rng, 1, 12),
                                         randomField(rng, 0, 6)}
                                 .join(QLatin1Char(' '));
        const auto cron = CronExpression::parse(text);
        const qint64 startSecs = std::uniform_int_distribution<qint64>(1'600'000'000, 1'900'000'000)(rng);
        const QDateTime from = QDateTime::fromSecsSinceEpoch(startSecs, zones[i % 2]);
        EXPECT_EQ(cron.next(from), minuteWalk(cron, from)) << text.toStdString() << " from "
                                                            << from.toString(Qt::ISODate).toStdString();
    }
}

TEST(CronExpressionTest, TextForm)
{
    EXPECT_EQ(CronExpression::parse(QStringLiteral("0,30 9 * 1-3 1-5")).toString(),
              QStringLiteral("Cron(minutes=[0, 30], hours=[9], daysOfMonth={31 values}, months=[1, 2, 3], "
                             "daysOfWeek=[1, 2, 3, 4, 5])"));
}

TEST(IsoDurationTest, ParsesUnitsAndRejectsFaults)
{
    struct Case { const char *text; qint64 minutes; const char *error; };
    const Case cases[] = {
        {"PT1H", 60, nullptr},
        {"P1D", 1440, nullptr},
        {"PT30M", 30, nullptr},
        {" P1W2DT3H4M ", 10080 + 2880 + 180 + 4, nullptr},
        {"PT", 0, "Duration 必须大于 0: PT"},
        {"P", 0, "Duration 必须大于 0: P"},
        {"P0D", 0, "Duration 必须大于 0: P0D"},
        {"pt1h", 0, "无效的 ISO 8601 Duration: pt1h"},
        {"P1Y", 0, "无效的 ISO 8601 Duration: P1Y"},
        {"PT30S", 0, "无效的 ISO 8601 Duration: PT30S"},
        {"P1H", 0, "无效的 ISO 8601 Duration: P1H"},
        {"P99999999999999999999W", 0, "无效的 ISO 8601 Duration: P99999999999999999999W"},
        {"P999999999999999W", 0, "无效的 ISO 8601 Duration: P999999999999999W"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        if (c.error) {
            EXPECT_EQ(formatError([&] { IsoDuration::parse(text); }), QString::fromUtf8(c.error)) << c.text;
            EXPECT_FALSE(IsoDuration::isValid(text));
        } else {
            EXPECT_EQ(IsoDuration::parse(text).totalMinutes(), c.minutes) << c.text;
        }
    }
}

TEST(IsoDurationTest, NextAndTextForm)
{
    EXPECT_EQ(IsoDuration::parse(QStringLiteral("PT90M")).next(at(2024, 3, 1, 23, 0)), at(2024, 3, 2, 0, 30));
    struct Case { const char *text; const char *form; };
    const Case cases[] = {{"PT90M", "90 分钟"}, {"P2D", "2 天"}, {"P14D", "2 周"}, {"PT2H", "2 小时"},
                          {"PT1440M", "1 天"}};
    for (const auto &c : cases)
        EXPECT_EQ(IsoDuration::parse(QString::fromUtf8(c.text)).toString(), QString::fromUtf8(c.form));
}

} // namespace
} // namespace agent
