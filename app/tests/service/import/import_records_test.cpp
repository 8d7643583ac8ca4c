#include "app/service/import/data_stats.h"
#include "app/service/import/import_account.h"
#include "app/service/import/import_result.h"
#include "app/service/import/import_task.h"
#include "app/service/import/local_import_source.h"
#include "app/service/import/server_import_source.h"
#include "app/service/import/space_import_source.h"

#include <gtest/gtest.h>

#include <limits>

namespace tavrio {
namespace {

TEST(DataStatsTest, CompactSummaryListsNonZeroCountsInMarkOrder)
{
    struct Row
    {
        DataStats stats;
        const char *summary;
    };
    const Row rows[] = {
        {{12, 0, 0, 0, 0}, "📝 12"},
        {{12, 0, 0, 0, 3}, "📝 12  📁 3"},
        {{1, 2, 3, 4, 5}, "📝 1  📄 3  ✅ 2  🔗 4  📁 5"},
        {{0, 7, 0, 0, 0}, "✅ 7"},
        {{}, "无数据"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.stats.compactSummary(), QString::fromUtf8(row.summary)) << row.summary;
    EXPECT_TRUE(DataStats::empty().isEmpty());
    EXPECT_TRUE((DataStats{0, 0, 0, 0, 1}).isNotEmpty());
    EXPECT_EQ((DataStats{1, 2, 3, 4, 5}).toString(),
              QStringLiteral("DataStats(noteCount: 1, taskCount: 2, docCount: 3, linkCount: 4, fileCount: 5)"));
    EXPECT_EQ(base::jsonToString((DataStats{1, 2, 3, 4, 5}).toJson()),
              QStringLiteral(R"({"noteCount":1,"taskCount":2,"docCount":3,"linkCount":4,"fileCount":5})"));
    EXPECT_NE((DataStats{1, 0, 0, 0, 0}), (DataStats{0, 1, 0, 0, 0}));
}

TEST(ImportSourceTest, IdsNamesAndEquality)
{
    const LocalImportSource withEmail(7, QStringLiteral("/db"), QStringLiteral("a@b.c"), QStringLiteral("amy"), {12});
    const LocalImportSource withName(7, QStringLiteral("/db"), std::nullopt, QStringLiteral("amy"), {12});
    const LocalImportSource bare(7, QStringLiteral("/db"), std::nullopt, std::nullopt, {3});
    EXPECT_EQ(withEmail.sourceId(), QStringLiteral("local_7"));
    EXPECT_EQ(withEmail.sourceName(), QStringLiteral("a@b.c"));
    EXPECT_EQ(withName.sourceName(), QStringLiteral("amy"));
    EXPECT_EQ(bare.sourceName(), QStringLiteral("用户 7"));
    // Same user, different counts: different sources.
    EXPECT_TRUE(withEmail == withName);
    EXPECT_FALSE(withEmail == bare);
    EXPECT_EQ(withEmail.hash(), withName.hash());
    EXPECT_EQ(bare.toString(), QStringLiteral("LocalImportSource(id: local_7, name: 用户 7, stats: "
                                               "DataStats(noteCount: 3, taskCount: 0, docCount: 0, linkCount: 0, fileCount: 0))"));

    const SpaceImportSource a(QStringLiteral("s1"), QStringLiteral("工作"), QString(), {1}, std::nullopt);
    const SpaceImportSource b(QStringLiteral("s1"), QStringLiteral("工作"), QString(), {9}, std::nullopt);
    EXPECT_EQ(a.sourceId(), QStringLiteral("space_s1"));
    EXPECT_EQ(a.sourceName(), QStringLiteral("工作"));
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_EQ(a.toJson()["createTime"], nullptr);

    ImportAccount account;
    account.uuid = QStringLiteral("u-1");
    account.server = QStringLiteral("https://cloud.example/");
    account.username = QStringLiteral("me@example.com");
    account.password = QStringLiteral("secret");
    const ServerImportSource server(account);
    EXPECT_EQ(server.sourceId(), QStringLiteral("server_u-1"));
    EXPECT_EQ(server.sourceName(), QStringLiteral("me@example.com@https://cloud.example/"));
    EXPECT_TRUE(server.stats().isEmpty());
    EXPECT_EQ(base::jsonToString(server.toJson()).indexOf(QStringLiteral("secret")), -1);
    // Sources of two kinds never equal each other.
    EXPECT_FALSE(static_cast<const ImportSource &>(a) == static_cast<const ImportSource &>(withEmail));
}

TEST(ImportAccountTest, JsonFormAndDefaults)
{
    ImportAccount account;
    account.uuid = QStringLiteral("u-1");
    account.server = QStringLiteral("https://x/");
    account.username = QStringLiteral("a@b.c");
    account.password = QStringLiteral("pw");
    account.isOfficial = false;
    account.createdAt = base::DateTime::fromMs(1'700'000'000'000);
    const base::Json json = account.toJson();
    EXPECT_FALSE(json.contains("password"));
    EXPECT_EQ(json["lastUsed"], nullptr);
    const ImportAccount back = ImportAccount::fromJson(json);
    EXPECT_EQ(back.uuid, account.uuid);
    EXPECT_EQ(back.server, account.server);
    EXPECT_FALSE(back.isOfficial);
    EXPECT_EQ(back.createdAt, account.createdAt);
    EXPECT_TRUE(back.password.isEmpty());

    const ImportAccount defaults = ImportAccount::fromJson(base::parseJson(QStringLiteral(R"({"createdAt":"not a date"})")));
    EXPECT_EQ(defaults.server, ImportAccount::officialServer());
    EXPECT_TRUE(defaults.isOfficial);
    EXPECT_FALSE(defaults.createdAt.has_value());
    EXPECT_THROW(ImportAccount::fromJson(base::parseJson(QStringLiteral(R"({"server":5})"))), std::invalid_argument);
    EXPECT_THROW(ImportAccount::fromJson(base::parseJson(QStringLiteral(R"({"isOfficial":"yes"})"))), std::invalid_argument);
}

TEST(ImportTaskTest, ProgressPercentTable)
{
    const std::pair<double, int> rows[] = {{std::numeric_limits<double>::quiet_NaN(), 0},
                                           {std::numeric_limits<double>::infinity(), 0},
                                           {0.456, 45},
                                           {1.3, 100},
                                           {-0.2, 0},
                                           {0.999, 99},
                                           {1.0, 100}};
    for (const auto &[progress, percent] : rows) {
        ImportTask task;
        task.progress = progress;
        EXPECT_EQ(task.progressPercent(), percent) << progress;
    }
}

TEST(ImportResultTest, SuccessAndFailureForms)
{
    const auto plain = ImportResult::succeeded(8, {{ZoltbakDataType::taskNodeRecord, 8}}, 2);
    EXPECT_EQ(plain.total, 10);
    EXPECT_EQ(plain.typeCounts.value(QStringLiteral("taskNodeRecord")), 8);
    EXPECT_EQ(plain.toString(), QStringLiteral("ImportResult.success(imported: 8, failed: 2, total: 10)"));
    EXPECT_EQ(ImportResult::succeeded(8, {}, 2, 40).total, 40);
    const auto failure = ImportResult::failure(QStringLiteral("用户不存在"));
    EXPECT_FALSE(failure.success);
    EXPECT_EQ(failure.imported + failure.failed + failure.total, 0);
    EXPECT_TRUE(failure.typeCounts.isEmpty());
    EXPECT_EQ(failure.toString(), QStringLiteral("ImportResult.failure(用户不存在)"));
}

} // namespace
} // namespace tavrio
