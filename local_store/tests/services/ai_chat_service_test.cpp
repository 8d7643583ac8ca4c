/*
 * Follows one chat session and its single message through save, delete and save again, checking
 * that reused uuids come back live.
 */
#include "local_store/tests/services/repository_test.h"

#include "local_store/src/services/local_ai_chat_service.h"

using base::test::wait;

namespace local_store::test {
namespace {

TEST_F(RepositoryTest, ChatHistorySavedAgainComesBackLive)
{
    auto &chat = LocalAIChatService::getInstance(path());
    // One instance is shared per path; no path at all selects a different one.
    EXPECT_EQ(&chat, &LocalAIChatService::getInstance(path()));
    EXPECT_NE(&chat, &LocalAIChatService::getInstance(std::nullopt));
    wait(chat.createSession(base::RowMap{{QStringLiteral("uuid"), QStringLiteral("s1")}, {QStringLiteral("deleted"), qint64(0)}}));
    auto session = wait(chat.getSession("s1"));
    ASSERT_TRUE(session);
    // The title was never given, yet it reads back as empty text, not as a missing value.
    EXPECT_EQ(session->optText(QStringLiteral("title")), QString());

    const base::RowMap m1{{QStringLiteral("uuid"), QStringLiteral("m1")}, {QStringLiteral("sessionUuid"), QStringLiteral("s1")},
                    {QStringLiteral("content"), QStringLiteral("你好")}};
    wait(chat.addMessages({m1}));
    ASSERT_EQ(wait(chat.getMessages("s1")).size(), 1);
    EXPECT_EQ(wait(chat.getMessages("s1"))[0].optText(QStringLiteral("role")), QStringLiteral("user"));

    wait(chat.deleteSession("s1"));
    EXPECT_TRUE(wait(chat.getMessages("s1")).isEmpty());
    EXPECT_TRUE(wait(chat.getSession("s1"))); // soft-deleted sessions are still found
    // Writing deleted = 0 revives the session. m1 then returns under its old uuid, so the add has
    // to cope with a message already deleted under it.
    wait(chat.updateSession(base::RowMap{{QStringLiteral("uuid"), QStringLiteral("s1")}, {QStringLiteral("deleted"), qint64(0)}}));
    wait(chat.deleteMessages("s1"));
    wait(chat.addMessages({m1}));
    EXPECT_EQ(wait(chat.getMessages("s1")).size(), 1);
    EXPECT_EQ(wait(chat.getSessions()).size(), 1);
}

} // namespace
} // namespace local_store::test
