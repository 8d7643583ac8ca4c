#include "agent/src/agent/tool/tool_answer_bound.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/message_store.h"
#include "agent/tests/agent_test_support.h"

#include "base/testing/resident_memory.h"
#include "base/testing/wait.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QDir>
#include <QFile>

#include <malloc.h>

#include <cstdio>

namespace agent::test {
namespace {

using base::test::wait;

using HugeMessageRowsTest = AgentDbTest;

// A text of `chars` characters or a few more, its pattern holding escapes, a
// control character, Chinese and a character of two units, so cuts fall on
// each kind.
QString hugeText(qsizetype chars, const QString &head)
{
    const QString pattern = QStringLiteral("ab\"c\\\n\x01中") + QString::fromUcs4(U"\U0001F600");
    QString text = head;
    text.reserve(chars + pattern.size());
    while (text.size() < chars)
        text += pattern;
    return text;
}

QList<ChatMessage> chatWithHugeRows()
{
    const auto at = [](int minute) { return base::DateTime::fromMs(qint64(1'700'000'000'000) + minute * 60'000); };
    QList<ChatMessage> rows;
    rows << ChatMessage::user(QStringLiteral("u1"), QStringLiteral("E1"), QStringLiteral("读一下"), at(1));
    ToolCall call;
    call.id = QStringLiteral("call_1");
    call.name = QStringLiteral("file_read");
    call.arguments = base::Json{{"path", "/data/big.txt"}};
    rows << ChatMessage::assistant(QStringLiteral("a1"), QStringLiteral("E1"), QString(), QList<ToolCall>{call},
                                   std::nullopt, at(2));
    QList<ToolResult> results;
    for (const auto &[id, text] :
         {std::pair{"call_1", hugeText(qsizetype(6) << 20, QStringLiteral("1\t"))},
          std::pair{"call_2", QStringLiteral("小结果")}, std::pair{"call_3", QString(qsizetype(3) << 20, u'x')}}) {
        ToolResult r;
        r.toolCallId = QString::fromLatin1(id);
        r.name = QStringLiteral("file_read");
        r.content = text;
        results << r;
    }
    rows << ChatMessage::toolResultGroup(QStringLiteral("r1"), QStringLiteral("E1"), results, at(3));
    // A huge text in other metadata is cut too; a long message of the person stays whole.
    rows << ChatMessage::assistant(QStringLiteral("a2"), QStringLiteral("E1"), QStringLiteral("好"), std::nullopt,
                                   std::nullopt, at(4), base::Json{{"extra", base::toStd(hugeText(2 << 20, "m"))}});
    rows << ChatMessage::user(QStringLiteral("u2"), QStringLiteral("E1"), QString(1 << 20, u'长'), at(5));
    return rows;
}

qint64 columnBytes(const QString &file, const char *uuid, const char *column)
{
    SQLite::Database db(file.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement read(db, std::string("SELECT length(CAST(") + column + " AS BLOB)) FROM messages WHERE uuid = ?");
    read.bind(1, uuid);
    return read.executeStep() ? read.getColumn(0).getInt64() : -1;
}

// A file of an older build holding tool answers stored whole is cut once as
// it opens, a piece at a time: what its chat then reads is what a read that
// cuts them gives, the rows are stored cut, and neither the opening nor the
// read holds a huge text.
TEST_F(HugeMessageRowsTest, AnOlderFileHoldingHugeAnswersIsCutOnceAsItOpensWithoutHoldingThem)
{
    {
        MessageStore store(initManager("D"));
        for (const ChatMessage &m : chatWithHugeRows())
            wait(store.addWithDeviceId(QStringLiteral("D"), m));
    }
    DatabaseManager::resetForTesting();
    // A copy that is already cut-aware: read as before, each huge row cut on its way in.
    const QString copyFolder = _home->file(QStringLiteral("copy"));
    QDir().mkpath(copyFolder);
    ASSERT_TRUE(QFile::copy(dbFile(), QDir(copyFolder).filePath(QStringLiteral("dodaverod.db"))));
    QList<ChatMessage> expected;
    {
        DatabaseManager &copy = DatabaseManager::getInstance(QStringLiteral("copy"));
        wait(copy.initialize(copyFolder));
        expected = wait(MessageStore(copy).getNewestMessages(QStringLiteral("D"), QStringLiteral("E1"), 100));
    }
    DatabaseManager::resetForTesting();
    execOnFile(dbFile(), QStringLiteral("PRAGMA user_version = 22;"));

    malloc_trim(0);
    const bool measured = base::test::resetPeakResident();
    const qint64 startKb = base::test::residentKb();
    DatabaseManager &manager = initManager("D");
    EXPECT_EQ(manager.currentVersion(), 23);
    const qint64 openingKb = base::test::peakResidentKb() - startKb;
    const QList<ChatMessage> read = wait(
        MessageStore(manager).getNewestMessages(QStringLiteral("D"), QStringLiteral("E1"), 100));
    const qint64 growthKb = base::test::peakResidentKb() - startKb;
    std::printf("[ huge rows ] the opening took %lld MiB at the peak, with the read %lld MiB\n",
                static_cast<long long>(openingKb >> 10), static_cast<long long>(growthKb >> 10));
    // What the cut rows cost, whatever the size of the huge texts: a read
    // that holds them whole takes over 250 MiB here.
    if (measured && startKb > 0) {
        EXPECT_LT(openingKb, 40 * 1024);
        EXPECT_LT(growthKb, 100 * 1024);
    }

    ASSERT_EQ(read.size(), expected.size());
    for (qsizetype i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i].toJson(), expected[i].toJson()) << read[i].id.toStdString();
    const ChatMessage &group = read[2];
    ASSERT_TRUE(group.toolResults && group.toolResults->size() == 3);
    const QString whole = hugeText(qsizetype(6) << 20, QStringLiteral("1\t"));
    EXPECT_EQ(group.toolResults->at(0).content, boundToolAnswer(whole));
    EXPECT_EQ(group.toolResults->at(1).content, QStringLiteral("小结果"));
    EXPECT_EQ(group.toolResults->at(2).content, boundToolAnswer(QString(qsizetype(3) << 20, u'x')));
    EXPECT_EQ(read[3].metadata->value("extra", std::string()), base::toStd(boundToolAnswer(hugeText(2 << 20, "m"))));
    EXPECT_EQ(read[4].content->size(), 1 << 20);

    // Stored cut: no open reads them whole again.
    DatabaseManager::resetForTesting();
    EXPECT_LT(columnBytes(dbFile(), "r1", "metadata"), 6 * kToolAnswerMaxChars);
    EXPECT_LT(columnBytes(dbFile(), "r1", "content"), 6 * kToolAnswerMaxChars);
    EXPECT_LT(columnBytes(dbFile(), "a2", "metadata"), 4 * kToolAnswerMaxChars);
}

} // namespace
} // namespace agent::test
