/*
 * Checks how a flat list of chat messages is folded into groups. The table cases build a list with
 * short helpers, run MessageGrouper::group on it and turn each resulting group into a compact
 * string, so that a whole outcome compares as a list of strings plus one string for the active
 * group. Two separate tests cover what those strings leave out: the pending requests, and the
 * content, time and id of a placeholder.
 */
#include "app/service/employee_chat/message_grouper.h"
#include "app/tests/service/employee_chat/chat_test_support.h"

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;

namespace {

using R = ChatMessageRole;
using T = ChatMessageType;
using G = MessageGroupType;

ChatMessage user(const char *id, int s) { return chat(id, R::user, T::text, QStringLiteral("问"), s); }
// The id doubles as the text, so replies in one list differ in content too.
ChatMessage reply(const char *id, int s) { return chat(id, R::assistant, T::text, QString::fromUtf8(id), s); }
ChatMessage err(const char *id, int s) { return chat(id, R::assistant, T::error, QStringLiteral("出错"), s); }
// The role matters to the grouping: the cases use user files that become attachments of the next
// user text, and assistant files that stand as groups of their own.
ChatMessage file(const char *id, int s, R role = R::user)
{
    return chat(id, role, T::file, QStringLiteral("[文件] a"), s);
}
ChatMessage perm(const char *id, int s) { return chat(id, R::assistant, T::permissionRequest, QStringLiteral("?"), s); }

// A group as "type:leading id[calls with results][errors][attachments]".
QString describe(const MessageGroup &g)
{
    // Indexed by the numeric value of the group type, so the order must follow the enumerators of
    // MessageGroupType. A new or moved enumerator needs the same change here.
    static const char *names[] = {"user", "assistant", "permission", "confirm", "error", "completedAction", "file"};
    // A placeholder gets a generated id that no table row could state, so it is recognised by its
    // content and written as "…".
    QString text = QString::fromLatin1(names[int(g.type)]) + u':'
        + (g.message.content == MessageGrouper::kPlaceholderText ? QStringLiteral("…") : g.message.id);
    QStringList calls;
    // The id printed is that of the call message, not the call id: k1 with result r1 gives
    // "k1=r1", and without a result "k1=-".
    for (const ToolCallEntry &e : g.toolCalls)
        calls << e.toolCall.id + u'=' + (e.result ? e.result->id : QStringLiteral("-"));
    if (!calls.isEmpty())
        text += u'[' + calls.join(u',') + u']';
    QStringList errors;
    for (const ChatMessage &m : g.errors)
        errors << m.id;
    // Errors follow an exclamation mark, as in "assistant:B!e1,e2".
    if (!errors.isEmpty())
        text += QStringLiteral("!") + errors.join(u',');
    QStringList files;
    for (const ChatMessage &m : g.attachments)
        files << m.id;
    // Attachments follow a plus sign, as in "user:u+f1,f2".
    if (!files.isEmpty())
        text += QStringLiteral("+") + files.join(u',');
    return text;
}

struct GrouperCase
{
    const char *name;
    QList<ChatMessage> input;
    QStringList groups;
    QString active; // empty: no active group
};

class GrouperCases : public ::testing::TestWithParam<GrouperCase>
{
};

TEST_P(GrouperCases, GroupsTheList)
{
    const GrouperCase &c = GetParam();
    const GroupedMessages out = MessageGrouper::group(c.input);
    QStringList groups;
    for (const MessageGroup &g : out.groups)
        groups << describe(g);
    // Whole lists are compared, so a missing, extra or reordered group fails the case.
    EXPECT_EQ(groups, c.groups);
    // The active group is reported apart from the list. In ErrorsJoinTheFollowingReply the list
    // holds only "user:u", and the reply with its two errors is the active group.
    EXPECT_EQ(out.activeGroup ? describe(*out.activeGroup) : QString(), c.active);
}

// In CallResultText, r1 has the call id c1 of k1 and so fills that entry; reply B then leads the
// completedAction group and also gets an assistant group. A result with a foreign call id still
// fills an entry that is open, but becomes an error group when there is no entry to take it.
// LateResultFindsItsClosedReply shows that a matching call id reaches back past a user message.
INSTANTIATE_TEST_SUITE_P(
    Table, GrouperCases,
    ::testing::Values(
        GrouperCase{"CallResultText",
                    {chatCall("k1", "c1", "bash", 1), chatResult("r1", "c1", "bash", "ok", 2), reply("B", 3)},
                    {"completedAction:B[k1=r1]", "assistant:B"},
                    ""},
        GrouperCase{
            "TextCallResultText",
            {reply("A", 1), chatCall("k1", "c1", "bash", 2), chatResult("r1", "c1", "bash", "ok", 3), reply("B", 4)},
            {"assistant:A", "completedAction:B[k1=r1]", "assistant:B"},
            ""},
        GrouperCase{"ErrorsJoinTheFollowingReply",
                    {user("u", 1), err("e1", 2), err("e2", 3), reply("B", 4)},
                    {"user:u"},
                    "assistant:B!e1,e2"},
        // A file sent between two replies stays; the replies still merge.
        GrouperCase{"FileBetweenTwoRepliesIsKept",
                    {reply("A", 1), file("f", 2, R::assistant), reply("B", 3)},
                    {"file:f"},
                    "assistant:B"},
        GrouperCase{"ErrorAndFileBetweenRepliesKeepTheFileAndTarget",
                    {reply("A", 1), file("f", 2, R::assistant), err("e", 3), reply("B", 4)},
                    {"assistant:A", "file:f"},
                    "assistant:B!e"},
        GrouperCase{"FilesBeforeAUserTextBecomeItsAttachments",
                    {file("f1", 1), file("f2", 2), user("u", 3)},
                    {"user:u+f1,f2"},
                    ""},
        GrouperCase{"UnmatchedResultFillsTheOpenEntry",
                    {chatCall("k1", "c1", "bash", 1), chatResult("r1", "other", "bash", "ok", 2)},
                    {"completedAction:…[k1=r1]"},
                    ""},
        GrouperCase{"ResultWithNothingToMatchIsAnErrorGroup",
                    {user("u", 1), chatResult("r1", "c1", "bash", "ok", 2)},
                    {"user:u", "error:r1"},
                    ""},
        GrouperCase{
            "LateResultFindsItsClosedReply",
            {chatCall("k1", "c1", "bash", 1), reply("A", 2), user("u", 3), chatResult("r1", "c1", "bash", "ok", 4)},
            {"completedAction:A[k1=r1]", "assistant:A", "user:u"},
            ""},
        GrouperCase{
            "RequestsJoinNoGroup", {user("u", 1), perm("p1", 2), perm("p2", 3), perm("p3", 4)}, {"user:u"}, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MessageGrouperTest, OnlyTheLastRequestsArePending)
{
    ChatMessage confirm = chat("q1", R::assistant, T::confirmRequest, QStringLiteral("选"), 5);
    // Three permission requests and one confirm request: the last of each kind is pending, so p3
    // wins over p1 and p2, and q1 is tracked separately. None of them forms a group.
    const GroupedMessages out = MessageGrouper::group({perm("p1", 1), perm("p2", 2), perm("p3", 3), confirm});
    // Stops the test here when nothing is pending, since the next line dereferences the optional.
    ASSERT_TRUE(out.pendingPermissionMessage);
    EXPECT_EQ(out.pendingPermissionMessage->id, QStringLiteral("p3"));
    EXPECT_EQ(out.pendingConfirmMessage->id, QStringLiteral("q1"));
    EXPECT_TRUE(out.groups.isEmpty());
}

TEST(MessageGrouperTest, PlaceholderTakesTheCallTime)
{
    const GroupedMessages out = MessageGrouper::group({chatCall("k1", "c1", "bash", 9)});
    ASSERT_EQ(out.groups.size(), 1);
    EXPECT_EQ(out.groups[0].message.content, QStringLiteral("处理中..."));
    // Building the call a second time gives the same instant, because the helper counts from a
    // fixed base.
    EXPECT_EQ(out.groups[0].message.createdAt, chatCall("k1", "c1", "bash", 9).createdAt);
    // Only the prefix can be checked, as the rest of the id is generated; it also shows that the
    // placeholder does not reuse the id k1.
    EXPECT_TRUE(out.groups[0].message.id.startsWith(QStringLiteral("msg_")));
}

} // namespace
