/*
 * Checks how a system log entry is turned into a database row and back. Writing normalises values,
 * such as upper-case levels and texts inside extra, and reading falls back to defaults for much of
 * what is missing or malformed, but still throws on a column of the wrong type.
 */
#include "local_store/src/models/system_log.h"

#include <gtest/gtest.h>

using namespace local_store;

TEST(SystemLog, LevelsReadAndWrite)
{
    // Letter case is ignored but the whole name must match: WARN and FATAL are not known names and
    // become info.
    const std::vector<std::pair<const char *, LogLevel>> cases = {
        {"warning", LogLevel::warning}, {"Warning", LogLevel::warning}, {"WARN", LogLevel::info},
        {"FATAL", LogLevel::info},      {"error", LogLevel::error},     {"debug", LogLevel::debug},
    };
    for (const auto &[text, level] : cases)
        EXPECT_EQ(LogLevelExtension::fromString(QString::fromLatin1(text)), level) << text;
    EXPECT_EQ(SystemLog::fromMap(base::RowMap{{QStringLiteral("uuid"), QStringLiteral("u")}}).level, LogLevel::info);
    SystemLog log;
    log.level = LogLevel::warning;
    EXPECT_EQ(log.toMap().value(QStringLiteral("level")), base::SqlValue(QStringLiteral("WARNING")));
}

TEST(SystemLog, ExtraIsWrittenAsTextsAndReadLeniently)
{
    SystemLog log;
    log.uuid = QStringLiteral("u");
    log.timestamp = base::DateTime::fromMs(42);
    // Values that are not strings are stored as their JSON text: 3 becomes "3", the list "[1,2]"
    // and null "null". The keys keep the order given here.
    log.extra = base::Json{{"n", 3}, {"ok", true}, {"list", {1, 2}}, {"名", "值"}, {"none", nullptr}};
    const base::RowMap row = log.toMap();
    EXPECT_EQ(row.size(), 16);
    EXPECT_EQ(row.value(QStringLiteral("extra")),
              base::SqlValue(QStringLiteral(R"({"n":"3","ok":"true","list":"[1,2]","名":"值","none":"null"})")));
    // A deleted flag that was not set is written as 0, whereas a row without the column reads as
    // unset.
    EXPECT_EQ(row.value(QStringLiteral("deleted")), base::SqlValue(qint64(0)));
    EXPECT_EQ(row.value(QStringLiteral("timestamp")), base::SqlValue(qint64(42)));

    const SystemLog back = SystemLog::fromMap(row);
    // The original types do not come back: true was written as text and is read as text.
    EXPECT_EQ((*back.extra)["ok"], "true");
    EXPECT_EQ(back.timestamp.ms(), 42);
    // Empty text, broken JSON, JSON that is not an object and a number leave extra unset instead
    // of failing the whole row.
    for (const base::SqlValue &bad : {base::SqlValue(QString()), base::SqlValue(QStringLiteral("not json")), base::SqlValue(QStringLiteral("[1]")),
                                base::SqlValue(qint64(5))}) {
        base::RowMap r = row;
        r.set(QStringLiteral("extra"), bad);
        EXPECT_FALSE(SystemLog::fromMap(r).extra.has_value());
    }
    // A row without a timestamp gets the time of reading, so it cannot lie before this moment.
    const qint64 before = base::DateTime::now().ms();
    const SystemLog empty = SystemLog::fromMap(base::RowMap{{QStringLiteral("uuid"), QStringLiteral("u")}});
    EXPECT_EQ(empty.spaceId, QString());
    EXPECT_EQ(empty.message, QString());
    EXPECT_FALSE(empty.deleted.has_value());
    EXPECT_GE(empty.timestamp.ms(), before);
    EXPECT_THROW(SystemLog::fromMap(base::RowMap{{QStringLiteral("uuid"), QStringLiteral("u")},
                                           {QStringLiteral("createTime"), QStringLiteral("x")}}),
                 base::RowTypeError);
}
