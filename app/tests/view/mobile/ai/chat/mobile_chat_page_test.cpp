/*
 * Tests the phone chat page and the helpers it draws with. The first group calls helpers without a
 * page: text formatting, palette, avatar gradients, group rendering and row keys. The rest use a
 * fixture that shows a real page over a controller and mostly write the controller's fields
 * directly. refresh() then has the controller update its view and runs the event loop, after which
 * the assertions read list rows, widgets or a grabbed picture. The two paging tests store messages
 * and call loadSession() instead, so their rows come through the controller's own reading. Theme
 * and config are process-wide state, which is why the fixture sets them up and puts them back
 * around each test.
 */
#include "app/view/mobile/ai/chat/mobile_ai_chat_page.h"
#include "app/view/mobile/ai/chat/mobile_chat_avatar.h"
#include "app/view/mobile/ai/chat/mobile_chat_item_factory.h"
#include "app/view/mobile/ai/chat/mobile_chat_list_items.h"
#include "app/view/mobile/ai/chat/mobile_chat_list_view.h"
#include "app/view/mobile/ai/chat/mobile_chat_palette.h"
#include "app/view/mobile/ai/chat/mobile_chat_texts.h"
#include "app/view/mobile/ai/chat/mobile_chat_view_controller.h"
#include "app/view/mobile/ai/employee_avatar_style.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/employee_chat/message_grouper.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/tests/service/employee_chat/chat_controller_fixture.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/theme/app_theme.h"
#include "app/widgets/ai/chat_message_bubble/bubble_styles.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/mobile_dimmed_sheet_host.h"
#include "app/widgets/file/phone_file_picker.h"
#include "ui_kit/tests/gallery.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include "app/tests/service/employee_chat/chat_test_support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QWheelEvent>

#include <limits>

using namespace tavrio;
using namespace tavrio::mobile;
using namespace tavrio::test;
using namespace tavrio::mobile::chat_texts;
using base::Json;
using base::test::wait;

namespace {

// QColor::fromRgb ignores the alpha bits, so a six-digit literal such as 0x2F7ED8 gives an opaque
// colour that can be compared directly with an opaque palette colour.
QColor hex(QRgb v)
{
    return QColor::fromRgb(v);
}

// A six-digit literal has zero in its alpha byte, which would mean fully transparent here; the OR
// turns 0x757575 into 0xFF757575.
ArgbColor argb(QRgb v)
{
    return ArgbColor::fromArgb(0xFF000000u | v);
}

TEST(MobileChatFormatTest, CompactCountsTooltipsSizesAndDeviceLabels)
{
    // The values sit on both sides of each unit change. The unit is chosen from the raw count
    // before rounding, so 999999 stays in thousands and 999.999 is printed as 1000.0k, while 15360
    // becomes 15.36 and rounds to 15.4k.
    const QList<std::pair<qint64, QString>> counts{{0, "0"},         {999, "999"},        {1000, "1.0k"},
                                                   {15360, "15.4k"}, {999999, "1000.0k"}, {1000000, "1.0m"}};
    for (const auto &[count, text] : counts)
        EXPECT_EQ(compactTokenCount(count), text) << count;

    agent::TokenUsageRecord usage;
    // A record of zeros has no tooltip at all, which is different from an empty text. One non-zero
    // count is enough to get one, even the reasoning count alone.
    EXPECT_FALSE(tokenTooltip(usage).has_value());
    usage.reasoningTokens = 1;
    EXPECT_TRUE(tokenTooltip(usage).has_value());
    // Replaces the whole record, so the reasoning count set above is gone. The tooltip reads the
    // first three numbers as input, output and total: 1200 + 345 = 1545.
    usage = {1200, 345, 1545, 0};
    EXPECT_EQ(tokenTooltip(usage), QStringLiteral("输入: 1200 · 输出: 345 · 总计: 1545 tokens"));
    // The parts come in a fixed order: the offline mark, the device, then the total in compact
    // form, here 1545 as 1.5k.
    EXPECT_EQ(subtitleParts(true, kRemoteDevice, usage),
              QStringList({QStringLiteral("离线"), QStringLiteral("远程设备"), QStringLiteral("1.5k tokens")}));
    // Online and without usage, both optional parts drop out and the device label stands alone;
    // the list is not padded with empty strings.
    EXPECT_EQ(subtitleParts(false, kUnbound, {}), QStringList{QStringLiteral("未绑定")});

    // As with tokens, the unit follows the raw byte count. One byte under a gigabyte is still
    // counted in megabytes and rounds up to 1024.0 MB; 2516582 / 1048576 is just under 2.4.
    const QList<std::pair<qint64, QString>> sizes{
        {0, "0 B"},          {1023, "1023 B"},          {1024, "1.0 KB"},      {2516582, "2.4 MB"},
        {1048576, "1.0 MB"}, {1073741823, "1024.0 MB"}, {1073741824, "1.0 GB"}};
    for (const auto &[bytes, text] : sizes)
        EXPECT_EQ(fileSize(bytes), text) << bytes;

    // The order of the checks matters: the own device id wins over a known name, then the name is
    // used, then the generic remote label.
    EXPECT_EQ(deviceLabel("dev-a", "dev-a", QStringLiteral("书房")), QStringLiteral("本机"));
    EXPECT_EQ(deviceLabel("dev-b", "dev-a", QStringLiteral("书房")), QStringLiteral("书房"));
    EXPECT_EQ(deviceLabel("dev-b", "dev-a", std::nullopt), QStringLiteral("远程设备"));
    // An empty device id means unbound even though a name is supplied.
    EXPECT_EQ(deviceLabel("", "dev-a", QStringLiteral("书房")), QStringLiteral("未绑定"));
}

// Builds a scheme from the three hues a test varies plus plain surface and text colours picked by
// the dark flag. Roles not assigned here keep the defaults of AppColorScheme, so a test that reads
// another role has to set it first.
AppColorScheme schemeOf(QRgb primary, QRgb secondary, QRgb tertiary, bool dark)
{
    AppColorScheme s;
    s.dark = dark;
    s.primary = argb(primary);
    s.secondary = argb(secondary);
    s.tertiary = argb(tertiary);
    s.surface = argb(dark ? 0x121212 : 0xFAFAFA);
    s.surfaceContainerLowest = argb(dark ? 0x0A0A0A : 0xFFFFFF);
    s.onSurface = argb(dark ? 0xEEEEEE : 0x1A1A1A);
    s.onSurfaceVariant = argb(0x555555);
    s.outline = argb(0x888888);
    s.error = argb(0xB3261E);
    return s;
}

// All three hues must be nearly grey for the neutral palette; one coloured role, even the
// tertiary, is enough to keep the hues. In the last row the channels are 148 and 107, which gives
// a saturation of (148 - 107) / 255, about 0.16, against about 0.10 in the second row, so the cut
// lies between those two.
TEST(MobileChatPaletteTest, MonochromeThemesGetTheNeutralPaletteAndColouredOnesKeepTheirHues)
{
    struct Row
    {
        QRgb primary, secondary, tertiary;
        bool neutral;
    };
    // HSL saturation of #8C7373 is about 0.10, of #8F7070 about 0.12.
    const QList<Row> rows{{0x757575, 0x5E5E5E, 0x303030, true},
                          {0x8C7373, 0x757575, 0x757575, true},
                          {0x757575, 0x757575, 0x2196F3, false},
                          {0x2196F3, 0x757575, 0x757575, false},
                          {0x946B6B, 0x757575, 0x757575, false}};
    for (const Row &row : rows) {
        const AppColorScheme s = schemeOf(row.primary, row.secondary, row.tertiary, false);
        EXPECT_EQ(MobileChatPalette::isNeutral(s), row.neutral) << std::hex << row.primary << " " << row.tertiary;
    }

    // The neutral palette brings its own fixed colours and does not pass the scheme's greys on: a
    // primary of 0x757575 goes in and an accent of 0x111111 comes out.
    const MobileChatPalette light = MobileChatPalette::of(schemeOf(0x757575, 0x5E5E5E, 0x303030, false));
    EXPECT_TRUE(light.neutral);
    EXPECT_EQ(light.accent, hex(0x111111));
    EXPECT_EQ(light.primaryGradientEnd(), hex(0x343438));
    EXPECT_EQ(light.background, hex(0xF5F5F5));
    EXPECT_EQ(light.onAccent, QColor(Qt::white));
    // The same greys with the dark flag give another fixed set, with dark text on a light accent.
    const MobileChatPalette dark = MobileChatPalette::of(schemeOf(0x757575, 0x5E5E5E, 0x303030, true));
    EXPECT_EQ(dark.accent, hex(0x8FC8D8));
    EXPECT_EQ(dark.primaryGradientEnd(), hex(0xBDBDC2));
    EXPECT_EQ(dark.onAccent, hex(0x071013));

    const AppColorScheme blue = schemeOf(0x2196F3, 0x4CAF50, 0xFF9800, false);
    const MobileChatPalette coloured = MobileChatPalette::of(blue);
    EXPECT_FALSE(coloured.neutral);
    EXPECT_EQ(coloured.accent, hex(0x2196F3));
    EXPECT_EQ(coloured.thirdAccent, hex(0xFF9800));
    // rgb() reduces both sides to eight-bit channels with full alpha, so the blended colours are
    // compared as they would be drawn and not by how QColor holds them inside.
    EXPECT_EQ(coloured.presence.rgb(), MobileChatPalette::blend(hex(0x2196F3), hex(0x4CAF50), 0.54).rgb());
    // An alpha of 0.1 stored in eight bits comes back as 26/255, about 0.102, so an exact
    // comparison would be too strict.
    EXPECT_NEAR(coloured.accentSoft.alphaF(), 0.1, 0.01);
    // In light mode the accent is the scheme's primary unchanged; in dark mode it is a mix of that
    // primary with the neutral palette's dark accent, 0x8FC8D8.
    const MobileChatPalette colouredDark = MobileChatPalette::of(schemeOf(0x2196F3, 0x4CAF50, 0xFF9800, true));
    EXPECT_EQ(colouredDark.accent.rgb(), MobileChatPalette::blend(hex(0x2196F3), hex(0x8FC8D8), 0.62).rgb());
    EXPECT_EQ(colouredDark.background, hex(0x0D1115));
    // The chat theme puts the palette's roles into the scheme.
    const AppColorScheme chat = coloured.chatScheme(blue);
    EXPECT_EQ(toQColor(chat.primary).rgb(), coloured.accent.rgb());
    EXPECT_EQ(toQColor(chat.surfaceContainerLowest).rgb(), coloured.background.rgb());
    EXPECT_EQ(toQColor(chat.surfaceContainerHighest).rgb(), coloured.raisedSurface.rgb());
    EXPECT_EQ(toQColor(chat.onSurfaceVariant).rgb(), coloured.secondaryText.rgb());
}

// The pair depends on the name alone, so a change in how it is picked would recolour existing
// avatars. The first six names cover six different pairs; an empty name and one of blanks share
// the pair of "g".
TEST(MobileChatPaletteTest, EachNameKeepsOneOfTheSixGradients)
{
    const QList<std::pair<QString, std::pair<QRgb, QRgb>>> rows{
        {"g", {0x2F7ED8, 0x7C5CDB}},    {"b", {0x1E9E8E, 0x4F7FD8}},  {"c", {0xA66A2A, 0xC85C73}},
        {"小助", {0x6F63C5, 0xC15EA4}}, {"a", {0x2D8AAE, 0x5D6BC7}},  {"Alice", {0x8A6F2D, 0xB55252}},
        {"", {0x2F7ED8, 0x7C5CDB}},     {"   ", {0x2F7ED8, 0x7C5CDB}}};
    for (const auto &[name, colours] : rows) {
        const auto pair = MobileEmployeeAvatarStyle::gradientColorsFor(name);
        EXPECT_EQ(pair.first, hex(colours.first)) << name.toStdString();
        EXPECT_EQ(pair.second, hex(colours.second)) << name.toStdString();
    }
}

// The timestamp is fixed so that two builds of the same thread are identical. The theme test
// compares two pages pixel by pixel and would see any difference that came from the clock.
ChatMessage msg(const QString &id, ChatMessageRole role, ChatMessageType type, const QString &content)
{
    return ChatMessage(id, role, type, content, QDateTime(QDate(2026, 12, 18), QTime(9, 30)));
}

// Builds a tool call that is either finished or still running. An entry without a result counts as
// running, and a result gets the call's id with "_r" added, so ids stay distinct as long as the
// callers' ids are.
ToolCallEntry toolCall(const QString &id, const QString &name, bool done)
{
    ToolCallEntry entry{msg(id, ChatMessageRole::assistant, ChatMessageType::functionCall, QString()), std::nullopt};
    entry.toolCall.functionName = name;
    entry.toolCall.functionArguments = QStringLiteral("{\"path\":\"README.md\"}");
    if (done)
        entry.result = ChatMessage::makeFunctionResult(name, QStringLiteral("读取完成：42 行"), std::nullopt, id + "_r",
                                                       false);
    return entry;
}

// The table pairs a leading message type with a group type. The first three rows show the message
// type winning: a spec summary inside a user group is still drawn as a spec summary. From the
// fourth row on the group type decides.
TEST(MobileChatListTest, GroupsAreDrawnByTheirLeadingMessageFirstThenByTheirType)
{
    using T = ChatMessageType;
    using G = MessageGroupType;
    using R = GroupRendering;
    struct Row
    {
        T message;
        G group;
        R rendering;
    };
    const QList<Row> rows{{T::groupCreated, G::assistant, R::groupCreated},
                          {T::specSummary, G::user, R::specSummary},
                          {T::todoSummary, G::assistant, R::todoSummary},
                          {T::text, G::user, R::user},
                          {T::text, G::assistant, R::assistant},
                          {T::error, G::error, R::error},
                          {T::text, G::completedAction, R::completedAction},
                          {T::file, G::file, R::file},
                          {T::permissionRequest, G::permission, R::nothing},
                          {T::confirmRequest, G::confirm, R::nothing}};
    // Permission and confirm groups in the history map to nothing; the requests still waiting for
    // an answer are drawn from separate pending fields, as the page tests show.
    for (const Row &row : rows) {
        const MessageGroup group(msg("m", ChatMessageRole::assistant, row.message, "x"), row.group);
        EXPECT_EQ(renderingFor(group), row.rendering) << int(row.message) << "/" << int(row.group);
    }
    // The key is the group type, the id of the leading message and the ids of the attached
    // messages joined by commas. Attaching another file therefore changes the key, and the list
    // sees a different row. Without attachments the key ends in a bare colon, as in "user:u1:".
    const MessageGroup user(
        msg("msg_1", ChatMessageRole::user, T::text, "hi"), G::user, {}, {},
        {msg("msg_2", ChatMessageRole::user, T::file, "a"), msg("msg_3", ChatMessageRole::user, T::file, "b")});
    EXPECT_EQ(messageGroupListKey(user), QStringLiteral("user:msg_1:msg_2,msg_3"));
}

// A mixed conversation: texts, tool panels running and done, a file card, a
// todo summary, a failed message and a pending permission card.
GroupedMessages mixedThread()
{
    // The ids given here turn up in the expected row keys of the page tests, so renaming one means
    // changing those expectations too.
    GroupedMessages g;
    ChatMessage ask = msg("u1", ChatMessageRole::user, ChatMessageType::text,
                          QStringLiteral("帮我看看 README 里写了什么"));
    ask.processingStatus = MessageProcessingStatus::completed;
    g.groups << MessageGroup(ask, MessageGroupType::user);
    g.groups << MessageGroup::assistant(
        msg("a1", ChatMessageRole::assistant, ChatMessageType::text,
            QStringLiteral("我先读取 **README**，再整理要点：\n\n- 安装步骤\n- 使用方法")),
        {toolCall("t1", QStringLiteral("read_file"), true)});
    // The message of this group has no text; what there is to draw comes from its two finished
    // tool calls.
    g.groups << MessageGroup(
        msg("c1", ChatMessageRole::assistant, ChatMessageType::text, QString()), MessageGroupType::completedAction,
        {toolCall("t2", QStringLiteral("list_files"), true), toolCall("t3", QStringLiteral("grep"), true)});
    ChatMessage todo = msg("s1", ChatMessageRole::assistant, ChatMessageType::todoSummary, QString());
    todo.metadata = Json{
        {"items", Json::array({Json{{"id", "td1"}, {"title", "整理 README 要点"}, {"status", "in_progress"}},
                               Json{{"id", "td2"}, {"title", "补充安装步骤"}, {"status", "not_started"}}})}};
    g.groups << MessageGroup(todo, MessageGroupType::assistant);
    ChatMessage failed = msg("u2", ChatMessageRole::user, ChatMessageType::text, QStringLiteral("再运行一下测试"));
    failed.processingStatus = MessageProcessingStatus::failed;
    g.groups << MessageGroup(failed, MessageGroupType::user);
    // The group still being answered is held apart from the finished groups, and the list places
    // it after all of them. Its tool call has no result, which makes it the running panel.
    g.activeGroup = MessageGroup::assistant(
        msg("a2", ChatMessageRole::assistant, ChatMessageType::text, QStringLiteral("需要运行测试命令，请确认权限。")),
        {toolCall("t4", QStringLiteral("run_command"), false)});
    // A pending request is a third place besides the groups and the active group, and it gets a
    // row of its own with a "pending-permission:" key.
    g.pendingPermissionMessage = ChatMessage::permissionRequest(
        QStringLiteral("req-1"), QStringLiteral("run_command"), QStringLiteral("make test"),
        QStringLiteral("小助请求执行命令：make test"), QStringLiteral("command_execute"),
        Json{{"command", "make test"}});
    return g;
}

using MobileChat = tavrio::mobile::ChatViewController;

// The base fixture supplies the device, the timers, the cached proxy and the scripted remote. This
// class adds a config in a temporary home, a defined theme, the page itself and helpers to drive
// it.
class MobileChatPageTest : public ChatControllerTest
{
protected:
    // Config is opened in the temporary home before any page exists, so drafts written by a test
    // stay out of the real user's settings. Each test starts in the light theme.
    void SetUp() override
    {
        ChatControllerTest::SetUp();
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        useTheme(false);
    }
    // The page goes first because its controller points at the device and timers of the base
    // fixture, which must still be there while it is destroyed. Deferred deletions are then sent
    // explicitly, so that widgets handed to deleteLater() are gone before config and the base are
    // taken down.
    void TearDown() override
    {
        page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        useTheme(false);
        ConfigServiceImpl::resetForTesting();
        ChatControllerTest::TearDown();
    }
    // A page whose controller state the test sets; its session is not started.
    MobileAiChatPage &openPage(bool withProxy = true)
    {
        // Nothing in the tests deletes the controller; it is handed to the page and reached
        // through the page from then on.
        auto *c = new MobileChat(QStringLiteral("emp-1"), QStringLiteral("s1"), &device, timers.get());
        c->deviceClient = &device;
        // Leaving the proxy out keeps the page on its loading body, which the first page test uses
        // as its starting point.
        if (withProxy)
            c->agentProxy = cached.get();
        // The new page is complete before the assignment destroys the old one, so with repeated
        // calls both exist for a moment. The final false is what leaves the session unstarted; the
        // draft test passes true.
        page = std::make_unique<MobileAiChatPage>(c, nullptr, false);
        // Phone-sized on purpose: the wheel positions, the limits on built rows and the sheet
        // geometry checked below all depend on this size.
        page->resize(390, 844);
        page->show();
        pump();
        return *page;
    }
    // Looked up through the page on each call, so it follows openPage() to the newest controller.
    // It needs an open page, and a reference kept from it is dangling once that page is replaced
    // or reset.
    MobileChat &chat() const { return *page->controller(); }
    // Writing the controller's fields does not by itself change what is shown. Call this after
    // such writes and before any assertion about the page.
    void refresh()
    {
        chat().scheduleUpdateView();
        pump();
    }
    // One pass is not enough, since laying out a parent can post a new layout request for its
    // children. The number of rounds is fixed, so the helper also returns when something keeps
    // posting events.
    static void pump(int rounds = 8)
    {
        for (int i = 0; i < rounds; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }
    // The prefix shared by the keys is cut off to keep expectations short. hostedWidget() takes
    // the full key, so the prefix has to be put back for that call.
    QStringList itemKeys() const
    {
        QStringList keys;
        for (const MobileChatListItem &item : page->list()->items())
            keys << item.key.mid(MobileChatListItem::kKeyPrefix.size());
        return keys;
    }
    // Pumping handles events but hardly lets time pass, so the short real wait gives timers and
    // brief animations a chance to finish before the picture is taken.
    void savePng(const QString &name)
    {
        pump(12);
        QTest::qWait(50);
        pump();
        EXPECT_TRUE(ui_kit::test::saveGallery(page.get(), name)) << name.toStdString();
    }
    // Declared before the page and so destroyed after it, should the page still be there when the
    // fixture goes.
    base::test::TempHome home;
    std::unique_ptr<MobileAiChatPage> page;
};

TEST_F(MobileChatPageTest, TheListShowsLoadingEmptyOrItsRowsInReadingOrder)
{
    // No proxy means loading; a proxy with no messages means empty. Supplying the proxy and
    // refreshing is all that separates the two states.
    openPage(false);
    EXPECT_EQ(page->bodyPage(), QStringLiteral("loading"));
    chat().agentProxy = cached.get();
    refresh();
    EXPECT_EQ(page->bodyPage(), QStringLiteral("empty"));

    // Thinking with no messages: only the status line.
    agent::AgentStateSnapshot thinking;
    thinking.status = agent::AgentStatus::processing;
    chat().agentStateSnapshot = thinking;
    refresh();
    // The status line counts as content, so the body switches to the list although there is no
    // message yet.
    EXPECT_EQ(page->bodyPage(), QStringLiteral("list"));
    ASSERT_EQ(page->list()->items().size(), 1);
    EXPECT_EQ(page->list()->items()[0].tailText, QStringLiteral("正在思考..."));

    // Both requests pending: confirm before permission, the status line waits for the confirmation.
    chat().groupedMessages = mixedThread();
    // A permission request from the history, placed as the second group. It has no key in the
    // expectation below, where "assistant:a1:" directly follows "user:u1:".
    chat().groupedMessages.groups.insert(
        1, MessageGroup::permission(ChatMessage::permissionRequest("old", "x", "y", "z")));
    chat().groupedMessages.pendingConfirmMessage = ChatMessage::confirmRequest(
        QStringLiteral("cf-1"), QStringLiteral("req-c"), QStringLiteral("继续吗"), QStringLiteral("要继续执行吗？"),
        Json::array({Json{{"key", "yes"}, {"label", "继续"}}}));
    refresh();
    // The row key carries the message's own id, so it is read from the message instead of being
    // assumed equal to the request id "req-1".
    const QString permissionId = chat().groupedMessages.pendingPermissionMessage->id;
    // Reading order is finished groups, active group, confirmation, permission and finally the
    // status line.
    EXPECT_EQ(itemKeys(), QStringList({"user:u1:", "assistant:a1:", "completedAction:c1:", "assistant:s1:", "user:u2:",
                                       "assistant:a2:", "pending-confirm:cf-1", "pending-permission:" + permissionId,
                                       "tail-status"}));
    // The agent is still processing as before; the pending confirmation alone changes the wording
    // from thinking to waiting.
    EXPECT_EQ(page->list()->items().last().tailText, QStringLiteral("等待确认..."));

    // An answered permission request draws nothing even while pending.
    chat().groupedMessages.pendingConfirmMessage.reset();
    // Without a snapshot there is no status line either, so the permission row becomes the last
    // one.
    chat().agentStateSnapshot.reset();
    ChatMessage answered = *chat().groupedMessages.pendingPermissionMessage;
    // The decision in the metadata is what marks a request as answered; the message stays in the
    // pending field.
    answered.metadata = Json{{"permissionDecision", "allow_once"}};
    chat().groupedMessages.pendingPermissionMessage = answered;
    refresh();
    // Only rows near the viewport have a widget, and hostedWidget() would give null for the
    // others, so the end of the list is brought into view first.
    page->list()->scrollToNewest();
    pump();
    QWidget *permission = page->list()->hostedWidget(MobileChatListItem::kKeyPrefix
                                                     + "pending-permission:" + permissionId);
    ASSERT_NE(permission, nullptr);
    // The row keeps its key and its widget and collapses to no height, so the list's rows still
    // match the controller's state.
    EXPECT_EQ(permission->height(), 0);
}

TEST_F(MobileChatPageTest, RenderingsCarryTheStatusPillsBadgesAndEmptySummaries)
{
    openPage();
    chat().employee = device.employees[QStringLiteral("emp-1")];
    GroupedMessages g;
    struct Row
    {
        MessageProcessingStatus status;
        QString text; // what the line reads, and assistive tools with it
        QString pill; // empty: none
    };
    // Only failed and exhausted messages offer a button, with different words: one asks to retry,
    // the other to try again after the attempts ran out. The remaining states show a text alone.
    const QList<Row> rows{{MessageProcessingStatus::queued, kQueued, {}},
                          {MessageProcessingStatus::failed, kSendFailed, kTapRetry},
                          {MessageProcessingStatus::exhausted, kExhausted, kRetryAgain},
                          {MessageProcessingStatus::processing, kProcessing, {}},
                          {MessageProcessingStatus::interrupted, kInterrupted, {}}};
    for (int i = 0; i < rows.size(); ++i) {
        ChatMessage m = msg(QStringLiteral("u%1").arg(i), ChatMessageRole::user, ChatMessageType::text, "hi");
        m.processingStatus = rows[i].status;
        g.groups << MessageGroup(m, MessageGroupType::user);
    }
    ChatMessage emptyTodo = msg("s0", ChatMessageRole::assistant, ChatMessageType::todoSummary, QString());
    emptyTodo.metadata = Json{{"items", Json::array()}};
    g.groups << MessageGroup(emptyTodo, MessageGroupType::assistant);
    chat().groupedMessages = g;
    refresh();
    page->list()->scrollToNewest();
    pump();
    for (int i = 0; i < rows.size(); ++i) {
        QWidget *item = page->list()->hostedWidget(MobileChatListItem::kKeyPrefix + QStringLiteral("user:u%1:").arg(i));
        ASSERT_NE(item, nullptr) << i;
        // The widgets are found by object name, so the names "statusIndicator", "statusLine" and
        // "retryButton" are part of what the item has to keep.
        auto *indicator = item->findChild<QWidget *>(QStringLiteral("statusIndicator"));
        ASSERT_NE(indicator, nullptr) << i;
        EXPECT_EQ(indicator->accessibleName(), rows[i].text) << i;
        auto *line = item->findChild<QAbstractButton *>(QStringLiteral("statusLine"));
        ASSERT_NE(line, nullptr) << i;
        EXPECT_EQ(line->text(), rows[i].text) << i;
        // More than the bare 16 px icon: the words are drawn beside it.
        EXPECT_GT(line->width(), 20) << i;
        // A missing button is compared as an empty string, which lets one assertion cover both the
        // rows that have a pill and those that must not.
        auto *pill = item->findChild<QAbstractButton *>(QStringLiteral("retryButton"));
        EXPECT_EQ(pill ? pill->text() : QString(), rows[i].pill) << i;
    }
    QWidget *todo = page->list()->hostedWidget(MobileChatListItem::kKeyPrefix + "assistant:s0:");
    ASSERT_NE(todo, nullptr);
    EXPECT_EQ(todo->height(), 0);
    savePng(QStringLiteral("mobile_chat_status_lines"));
}

TEST_F(MobileChatPageTest, OnlyRowsNearTheViewportAreBuiltAndKeysKeepTheirWidgets)
{
    openPage();
    GroupedMessages g;
    // Roles alternate so that each message forms a group and a row of its own: even numbers are
    // the user's, odd ones the assistant's, which makes m399 an assistant row.
    for (int i = 0; i < 400; ++i)
        g.groups << MessageGroup(msg(QStringLiteral("m%1").arg(i),
                                     i % 2 ? ChatMessageRole::assistant : ChatMessageRole::user, ChatMessageType::text,
                                     QStringLiteral("第 %1 条消息").arg(i)),
                                 i % 2 ? MessageGroupType::assistant : MessageGroupType::user);
    chat().groupedMessages = g;
    refresh();
    MobileChatListView *list = page->list();
    const QStringList built = list->builtKeys();
    ASSERT_FALSE(built.isEmpty());
    // A loose bound that still tells the two designs apart: building everything would give 400
    // keys.
    EXPECT_LT(built.size(), 80);
    // It opens on the newest row.
    EXPECT_EQ(built.last(), MobileChatListItem::kKeyPrefix + "assistant:m399:");
    QWidget *newest = list->hostedWidget(built.last());
    ASSERT_NE(newest, nullptr);
    // Row geometry is in viewport coordinates. The newest row must end inside the viewport and
    // within 80 px of its bottom edge, which leaves room for spacing but not for a list that
    // stopped further up.
    EXPECT_LE(newest->geometry().bottom(), list->viewport()->height());
    EXPECT_GT(newest->geometry().bottom(), list->viewport()->height() - 80);

    // A new message below keeps the earlier rows' widgets.
    const QString keptKey = MobileChatListItem::kKeyPrefix + "user:m398:";
    // A QPointer turns null when the widget is destroyed, so it serves twice: first to show that
    // the widget was kept, later to show that it was released.
    QPointer<QWidget> kept = list->hostedWidget(keptKey);
    ASSERT_TRUE(kept);
    chat().groupedMessages.groups << MessageGroup(msg("m400", ChatMessageRole::user, ChatMessageType::text, "新消息"),
                                                  MessageGroupType::user);
    refresh();
    // The same address as before, so the row was reused and not rebuilt under the same key.
    EXPECT_EQ(list->hostedWidget(keptKey), kept.data());
    EXPECT_TRUE(list->hostedWidget(MobileChatListItem::kKeyPrefix + "user:m400:"));
    // Scrolled to the top, the bottom rows are gone and the first ones are built.
    list->verticalScrollBar()->setValue(0);
    pump();
    // Widgets released with deleteLater() survive plain event processing here; without this call
    // the pointer checked next could still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(kept.isNull());
    EXPECT_TRUE(list->hostedWidget(MobileChatListItem::kKeyPrefix + "user:m0:"));
}

TEST_F(MobileChatPageTest, ScrollingUpReadsOlderMessagesPageByPageUntilTheFirstInOrder)
{
    constexpr int kStored = 300;
    QList<agent::AgentMessage> rows;
    QStringList keys;
    for (int i = 0; i < kStored; ++i) {
        // Four padded digits make the ids sort as text in the same order as by number, so m0009
        // comes before m0010.
        const QString id = QStringLiteral("m%1").arg(i, 4, 10, QLatin1Char('0'));
        const char *role = i % 2 ? "assistant" : "user";
        rows << stored(id, role, QStringLiteral("第 %1 条消息").arg(i), i + 1);
        // The keys are written down in storing order while the messages are created, for example
        // "user:m0000:" and "assistant:m0001:". The final comparison uses this list.
        keys << QString::fromLatin1(role) + QLatin1Char(':') + id + QLatin1Char(':');
    }
    storeMessages(rows);
    // The device holds what is stored here: its catch-up brings nothing.
    remote.answers[QStringLiteral("agentGetMaxSeq")] = [](const Json &) { return Json{{"maxSeq", kStored * 10}}; };
    // Opened bare, since the rows of this test come from loadSession() and not from fields set by
    // hand.
    MobileAiChatPage &p = openPage(false);
    wait(chat().loadSession());
    pump(12);
    // Guards the test itself: if the first read already held everything, the loop below would have
    // nothing to prove.
    ASSERT_TRUE(chat().hasOlderMessages());
    EXPECT_LT(p.list()->items().size(), 100);
    QScrollBar *bar = p.list()->verticalScrollBar();
    QElapsedTimer limit;
    limit.start();
    int wheels = 0;
    // All three conditions are needed: pages may remain, one may be on its way, or everything may
    // be read with the view not yet at the top. The time limit ends a list that is stuck, and the
    // checks after the loop then fail instead of the test hanging.
    while ((chat().hasOlderMessages() || chat().isLoadingOlderMessages() || bar->value() > 0)
           && limit.elapsed() < 60000) {
        // An angle delta of 120 is one notch and a positive value scrolls up, so each event is
        // three notches. The pixel delta is left empty, as with an ordinary mouse wheel.
        QWheelEvent up(QPointF(100, 300), p.list()->viewport()->mapToGlobal(QPointF(100, 300)), QPoint(),
                       QPoint(0, 360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(p.list()->viewport(), &up);
        pump(2);
        ++wheels;
    }
    pump();
    EXPECT_FALSE(chat().hasOlderMessages());
    // Rows that are no messages, such as a status line, are left out before comparing.
    QStringList shown;
    for (const QString &key : itemKeys())
        if (key.startsWith(QLatin1String("user:")) || key.startsWith(QLatin1String("assistant:")))
            shown << key;
    // One comparison of the whole lists catches a missing message, a doubled one and a wrong order
    // alike.
    EXPECT_EQ(shown, keys);
    std::printf("[ paging ] phone: %d wheel steps to the first message\n", wheels);
    savePng(QStringLiteral("mobile_chat_older_pages_read"));
}

TEST_F(MobileChatPageTest, AnOlderPageGoesBeforeTheRowsAsTheWholeWindowWouldGroupAndTheReadRowStays)
{
    // Turns of a question, a tool call, its result and a reply: page
    // boundaries fall inside turns and between a call and its result.
    QList<agent::AgentMessage> rows;
    // Sixty turns of four records give 240 messages. Turn 7 has t = 70 and yields m007a to m007d
    // numbered 71 to 74; the call id "c007" ties the result to its call even when a page boundary
    // separates them.
    for (int turn = 0; turn < 60; ++turn) {
        const QString n = QStringLiteral("%1").arg(turn, 3, 10, QLatin1Char('0'));
        const int t = turn * 10;
        rows << stored(QStringLiteral("m") + n + QStringLiteral("a"), "user", QStringLiteral("问题 ") + n, t + 1);
        rows << storedCall(QStringLiteral("m") + n + QStringLiteral("b"), t + 2, {{QStringLiteral("c") + n, "bash"}});
        rows << storedResult(QStringLiteral("m") + n + QStringLiteral("c"), QStringLiteral("c") + n, "ok", t + 3);
        rows << stored(QStringLiteral("m") + n + QStringLiteral("d"), "assistant", QStringLiteral("回复 ") + n, t + 4);
    }
    storeMessages(rows);
    remote.answers[QStringLiteral("agentGetMaxSeq")] = [n = rows.size()](const Json &) {
        return Json{{"maxSeq", n * 10}};
    };
    MobileAiChatPage &p = openPage(false);
    wait(chat().loadSession());
    pump(12);
    ASSERT_TRUE(chat().hasOlderMessages());
    MobileChatListView *list = p.list();
    QWidget *viewport = list->viewport();
    // Two notches per event, smaller steps than in the previous test, each followed by a single
    // round of event processing.
    const auto wheelUp = [&] {
        QWheelEvent up(QPointF(100, 300), viewport->mapToGlobal(QPointF(100, 300)), QPoint(), QPoint(0, 240),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &up);
    };
    // Counts the pages that went in by joining them to the shown rows. At the end it must equal
    // the number of pages read, so no page may have led to a full regrouping.
    int joined = 0;
    int pages = 0;
    QElapsedTimer limit;
    limit.start();
    while (chat().hasOlderMessages() && limit.elapsed() < 60000) {
        ++pages;
        // Counted before the wheel: on a busy machine the page can be read and
        // shown within one turn of the loop below.
        const qsizetype rowsBefore = list->items().size();
        // Up with the wheel until the list asks for the page before the oldest row.
        while (!chat().isLoadingOlderMessages() && chat().hasOlderMessages() && limit.elapsed() < 60000) {
            wheelUp();
            QCoreApplication::processEvents();
        }
        // The row at the middle of the screen while the page is read: the last
        // one to start above it, since with some fonts the middle falls in the
        // gap between two rows.
        QString readKey;
        // Starting from the smallest int lets a row with a negative top win too, when it begins
        // above the screen. With a viewport 600 high and rows starting at -40, 250 and 310, the
        // middle is 300 and the row at 250 is chosen.
        int readTop = std::numeric_limits<int>::min();
        for (const QString &key : list->builtKeys()) {
            const QRect at = list->hostedWidget(key)->geometry();
            if (at.top() <= viewport->height() / 2 && at.top() > readTop) {
                readKey = key;
                readTop = at.top();
            }
        }
        ASSERT_FALSE(readKey.isEmpty());
        // Both the widget and its top edge are remembered before the page arrives; the end of the
        // loop body checks them against what is there afterwards.
        QPointer<QWidget> read = list->hostedWidget(readKey);
        // A running total, so the difference taken after the join is the number of rows handed in
        // for this page.
        const qsizetype handedBefore = list->rowsHandedIn();
        ASSERT_TRUE(waitUntil([&] { return !chat().isLoadingOlderMessages(); }, 10000));
        pump();
        if (chat().olderPageJoin()) {
            ++joined;
            // Only the page's rows (and the few it built again) were made.
            EXPECT_LT(list->rowsHandedIn() - handedBefore, 60) << list->items().size();
        }
        EXPECT_GT(list->items().size(), rowsBefore);
        // The rows are those of the whole window grouped at once, in order.
        // (Read through a const reference: a write access would copy the groups.)
        const QList<MessageGroup> &shownGroups = std::as_const(chat()).groupedMessages.groups;
        // Grouping all messages afresh gives the reference. A page edge inside a turn would show
        // up here as an extra group or as a tool call missing from its group.
        const GroupedMessages whole = MessageGrouper::group(chat().messages);
        ASSERT_EQ(shownGroups.size(), whole.groups.size());
        for (qsizetype g = 0; g < whole.groups.size(); ++g) {
            EXPECT_EQ(shownGroups[g].type, whole.groups[g].type) << g;
            EXPECT_EQ(shownGroups[g].toolCalls.size(), whole.groups[g].toolCalls.size()) << g;
        }
        // The same check one level up: the items built from the controller's state now must match
        // those the list reached step by step, in key and in signature.
        const QList<MobileChatListItem> fresh = mobileChatListItems(chat());
        ASSERT_EQ(list->items().size(), fresh.size());
        for (qsizetype i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(list->items()[i].key, fresh[i].key) << i;
            EXPECT_EQ(list->items()[i].signature, fresh[i].signature) << i;
        }
        // The row being read kept its widget and its place on screen.
        ASSERT_TRUE(read) << readKey.toStdString();
        EXPECT_EQ(list->hostedWidget(readKey), read.data());
        // Rows were inserted above, so an unchanged top edge means the scroll position moved by
        // exactly the height that was added. The reader sees no jump.
        EXPECT_EQ(read->geometry().top(), readTop) << readKey.toStdString();
    }
    // The loop also ends at the time limit, so reaching the first message has to be checked on its
    // own.
    EXPECT_FALSE(chat().hasOlderMessages());
    EXPECT_EQ(chat().messages.size(), rows.size());
    EXPECT_EQ(joined, pages);
    savePng(QStringLiteral("mobile_chat_older_page_joined"));
}

TEST_F(MobileChatPageTest, DraggingTheMessageListPutsTheKeyboardAway)
{
    openPage();
    GroupedMessages g;
    // Enough rows to overflow the viewport, so that the finger has something to scroll.
    for (int i = 0; i < 60; ++i)
        g.groups << MessageGroup(msg(QStringLiteral("m%1").arg(i), ChatMessageRole::user, ChatMessageType::text,
                                     QStringLiteral("第 %1 条消息").arg(i)),
                                 MessageGroupType::user);
    chat().groupedMessages = g;
    refresh();
    QPlainTextEdit *input = page->input();
    input->setFocus();
    // Focus may arrive only after some events, so it is waited for; without it the later check
    // that focus is gone would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return input->hasFocus(); }, 3000));
    QWidget *viewport = page->list()->viewport();
    // Static, so the touch device is created once per process however often the test is repeated.
    static QPointingDevice *finger = QTest::createTouchDevice();
    const QPoint from = viewport->rect().center();
    // A tap is no drag: the keyboard stays.
    QTest::touchEvent(viewport, finger).press(0, from, viewport);
    // Each touchEvent() temporary sends its event when it is destroyed at the end of the
    // statement. Press, move and release therefore need separate statements to arrive in order.
    QTest::touchEvent(viewport, finger).release(0, from, viewport);
    EXPECT_TRUE(input->hasFocus());
    QTest::touchEvent(viewport, finger).press(0, from, viewport);
    // 60 px is well beyond the small movement that still counts as a tap.
    QTest::touchEvent(viewport, finger).move(0, from + QPoint(0, 60), viewport);
    QTest::touchEvent(viewport, finger).release(0, from + QPoint(0, 60), viewport);
    EXPECT_FALSE(input->hasFocus());
}

TEST_F(MobileChatPageTest, TheHeaderFollowsTheRecordTheDeviceAndTheTokens)
{
    openPage();
    EXPECT_EQ(page->titleText(), QStringLiteral("AI团队"));
    EXPECT_EQ(page->headerAvatar()->initial(), QStringLiteral("?"));
    EXPECT_EQ(page->subtitleText(), QStringLiteral("未绑定"));
    EXPECT_EQ(page->identityToolTip(), QStringLiteral("切换设备"));
    // No record: the device switch does nothing.
    QTest::mouseClick(page->identityButton(), Qt::LeftButton);

    chat().employee = device.employees[QStringLiteral("emp-1")];
    refresh();
    EXPECT_EQ(page->titleText(), QStringLiteral("小助"));
    EXPECT_EQ(page->subtitleText(), QStringLiteral("远程设备"));
    // The dot on the avatar takes the palette's presence colour while connected and the muted text
    // colour once disconnected, so both are read from the palette and not written out here.
    EXPECT_EQ(page->headerAvatar()->presence()->rgb(), page->chatPalette().presence.rgb());

    chat().employeeConnectionState = AIDeviceClient::ConnectionState::disconnected;
    chat().sessionUsage = {1200, 345, 1545, 0};
    refresh();
    EXPECT_EQ(page->subtitleText(), QStringLiteral("离线 · 远程设备 · 1.5k tokens"));
    // With usage present the tooltip shows the token counts in place of the hint about switching
    // devices.
    EXPECT_EQ(page->identityToolTip(), QStringLiteral("输入: 1200 · 输出: 345 · 总计: 1545 tokens"));
    EXPECT_EQ(page->headerAvatar()->presence()->rgb(), page->chatPalette().mutedText.rgb());

    chat().employee->currentDeviceId = QStringLiteral("dev-a");
    chat().employeeConnectionState = AIDeviceClient::ConnectionState::connected;
    refresh();
    // The usage set above still follows the device name, so only the start of the subtitle is
    // compared.
    EXPECT_TRUE(page->subtitleText().startsWith(QStringLiteral("本机")));
}

// A draft kept over a restart comes back with the caret at its end, where
// the next keys go on from it.
TEST_F(MobileChatPageTest, ARestoredDraftTakesTheCaretAtItsEnd)
{
    // The draft has to be in config before the controller is created, under the key of the same
    // session id the controller gets.
    ConfigServiceImpl::instance().writeConfig(MobileChat::draftKey(QStringLiteral("s1")), QStringLiteral("明天继续"));
    // Built by hand and not through openPage(), because this page must start its session for the
    // draft to come back.
    auto *c = new MobileChat(QStringLiteral("emp-1"), QStringLiteral("s1"), &device, timers.get());
    c->deviceClient = &device;
    c->agentProxy = cached.get();
    page = std::make_unique<MobileAiChatPage>(c, nullptr, true);
    page->resize(390, 844);
    page->show();
    pump();
    QPlainTextEdit *input = page->input();
    ASSERT_EQ(input->toPlainText(), QStringLiteral("明天继续"));
    EXPECT_EQ(input->textCursor().position(), input->toPlainText().size());
    input->setFocus();
    // Typing shows what the caret position means in use: with the caret at the start, the new text
    // would end up before the draft.
    QTest::keyClicks(input, QStringLiteral(" ok"));
    EXPECT_EQ(input->toPlainText(), QStringLiteral("明天继续 ok"));
    savePng(QStringLiteral("mobile_chat_restored_draft"));
}

// 发送文件 through the app's own dialog, not a test hook: on the phone it
// opens inside the window with its buttons in reach, and what is chosen there
// waits to be sent; Escape picks nothing.
// 发送文件 on the phone: the phone's own picker, a dimmed sheet along the
// window's bottom with rows a finger hits, its files read by assistive tools;
// the back key (Escape) closes it with nothing picked and the typing goes on at the
// caret; a tapped file and 打开 add it to the pending files.
TEST_F(MobileChatPageTest, SendFileOpensThePhonesPickerAndAddsTheTappedFile)
{
    qputenv("TAVRIO_PLATFORM", "mobile");
    const QByteArray realHome = qgetenv("HOME");
    // The picker has to start in the temporary home, where the test puts its file, so HOME is
    // redirected before anything is opened.
    qputenv("HOME", home.path().toUtf8());
    // A scope guard and not code at the end, because a failing ASSERT returns early and would
    // otherwise leave the changed environment to later tests.
    const auto restore = qScopeGuard([&] {
        qunsetenv("TAVRIO_PLATFORM");
        qputenv("HOME", realHome);
    });
    openPage();
    QFile file(home.file(QStringLiteral("weekly.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("week");
    file.close();
    // Focus and key events depend on an active window, so the test waits for activation before it
    // clicks or types.
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    QPlainTextEdit *input = page->input();
    QTest::mouseClick(input, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return input->hasFocus(); }));
    QTest::keyClicks(input, QStringLiteral("hi"));
    // Presses the button and returns the picker once it is visible and lists the file. The page
    // gives no access to it, so the application's widgets are searched. The result can be null
    // after a timeout, which is why the callers assert on it.
    const auto openPicker = [&]() -> PhoneFilePicker * {
        QTest::mouseClick(page->sendFileButton(), Qt::LeftButton);
        PhoneFilePicker *picker = nullptr;
        waitUntil([&] {
            for (QWidget *w : QApplication::allWidgets())
                if (auto *p = qobject_cast<PhoneFilePicker *>(w); p && p->isVisible())
                    picker = p;
            return picker && picker->shownNames().contains(QStringLiteral("weekly.txt"));
        });
        // A layer of the window: the keys are in its sheet the moment it shows.
        QWidget *focus = QApplication::focusWidget();
        bool inSheet = false;
        // Walks up from the focused widget until it meets a sheet host that also contains the
        // picker; focus left on the page behind would never meet one.
        for (QWidget *w = focus; w && !inSheet; w = w->parentWidget())
            inSheet = qobject_cast<MobileDimmedSheetHost *>(w) && w->isAncestorOf(picker);
        EXPECT_TRUE(inSheet) << (focus ? focus->metaObject()->className() : "nowhere");
        return picker;
    };

    QPointer<PhoneFilePicker> picker = openPicker();
    ASSERT_TRUE(picker);
    // The phone's back key reaches it as Escape (the router's back key is not installed here).
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Closing may hide the picker or delete it. The QPointer makes both cases visible to the
    // condition without touching a dead object.
    ASSERT_TRUE(waitUntil([&] { return !picker || !picker->isVisible(); }));
    EXPECT_TRUE(chat().pendingFiles().isEmpty());
    // Typed into whatever has the focus and not into the field by name, so "hi!" in the field
    // proves that both focus and caret came back.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("!"));
    EXPECT_EQ(input->toPlainText(), QStringLiteral("hi!"));

    picker = openPicker();
    ASSERT_TRUE(picker);
    MobileDimmedSheetHost *host = nullptr;
    for (QWidget *w = picker; w && !host; w = w->parentWidget())
        host = qobject_cast<MobileDimmedSheetHost *>(w);
    ASSERT_TRUE(host);
    EXPECT_FALSE(host->isWindow());
    EXPECT_GT(host->barrierColor().alpha(), 0) << "the page behind is dimmed";
    // The window, host and sheet are compared in global coordinates, since the three widgets have
    // different parents.
    const QRect window(page->mapToGlobal(QPoint()), page->size());
    const QRect sheet(picker->mapToGlobal(QPoint()), picker->size());
    EXPECT_EQ(QRect(host->mapToGlobal(QPoint()), host->size()), window);
    EXPECT_TRUE(window.contains(sheet));
    EXPECT_EQ(sheet.left(), window.left());
    EXPECT_EQ(sheet.right(), window.right());
    EXPECT_EQ(sheet.bottom(), window.bottom());
    // 44 px is the least height accepted for a finger here, and the file row is held to the same
    // limit further down.
    for (QPushButton *button : {picker->upButton(), picker->confirmButton()})
        EXPECT_GE(button->height(), 44) << button->text().toStdString();
    EXPECT_EQ(picker->confirmButton()->text(), QStringLiteral("打开"));
    // An ampersand in a button's text marks a keyboard shortcut in Qt; the labels here must come
    // without one.
    for (QAbstractButton *button : picker->findChildren<QAbstractButton *>())
        EXPECT_FALSE(button->text().contains(u'&')) << button->text().toStdString();
    // The rows as assistive tools list them.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(picker->list());
    ASSERT_TRUE(list);
    QStringList read;
    // Children with other roles, such as scroll bars or headers, are skipped; only list items
    // count as file rows.
    for (int i = 0; i < list->childCount(); ++i)
        if (QAccessibleInterface *row = list->child(i); row && row->role() == QAccessible::ListItem)
            read << row->text(QAccessible::Name);
    EXPECT_TRUE(read.contains(QStringLiteral("weekly.txt"))) << read.join(u',').toStdString();
    EXPECT_TRUE(ui_kit::test::saveGallery(host, QStringLiteral("mobile_chat_send_file_picker")));

    // An entry's position in shownNames() is also its row in the list widget, so the name found
    // there leads to the item to tap.
    const int row = int(picker->shownNames().indexOf(QStringLiteral("weekly.txt")));
    const QRect tapped = picker->list()->visualItemRect(picker->list()->item(row));
    EXPECT_GE(tapped.height(), 44);
    // visualItemRect() answers in viewport coordinates, so the click goes to the viewport and not
    // to the list itself.
    QTest::mouseClick(picker->list()->viewport(), Qt::LeftButton, {}, tapped.center());
    ASSERT_TRUE(waitUntil([&] { return picker->confirmButton()->isEnabled(); }));
    QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return chat().pendingFiles().size() == 1; }));
    EXPECT_EQ(chat().pendingFiles().front().value(QStringLiteral("fileName")).toString(), QStringLiteral("weekly.txt"));
    EXPECT_TRUE(waitUntil([&] { return !picker || !picker->isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return input->hasFocus(); }));
}

TEST_F(MobileChatPageTest, TheComposerSendsWhenThereIsTextOrAFileAndStopsWhileTheAgentReplies)
{
    openPage();
    QPlainTextEdit *input = page->input();
    input->setFocus();
    // Blanks alone must not enable sending, although the field is not empty.
    QTest::keyClicks(input, QStringLiteral("   "));
    EXPECT_FALSE(page->sendEnabled());
    EXPECT_EQ(input->placeholderText(), QStringLiteral("输入消息，或粘贴文件路径"));
    // Blanks alone are no draft.
    EXPECT_TRUE(ConfigServiceImpl::instance().readValue(MobileChat::draftKey("s1")).isNull());

    QStringList paths;
    for (int i = 0; i < 4; ++i) {
        QFile f(home.file(QStringLiteral("doc%1.txt").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The first file has 1048576 + 10 bytes and so reads as 1.0 MB; the others have 11, 12 and
        // 13 bytes. Each QFile is closed when its loop pass ends, so the contents are complete
        // before the files are picked.
        f.write(QByteArray(1048576 * (i == 0 ? 1 : 0) + 10 + i, 'x'));
        paths << f.fileName();
    }
    // The test picker replaces the dialog and returns its own copy of the paths.
    page->setFilePickerForTesting([paths] { return paths; });
    QTest::mouseClick(page->sendFileButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return chat().pendingFiles().size() == 4; }, 20000));
    pump();
    EXPECT_TRUE(page->sendEnabled());
    EXPECT_EQ(input->placeholderText(), QStringLiteral("添加备注（可选）..."));
    QWidget *bar = page->pendingFilesBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->findChild<QLabel *>("pendingCount")->text(), QStringLiteral("4个文件待发送"));
    const auto rows = bar->findChildren<QLabel *>("pendingFileRow");
    // At most three files are listed by name; of the four, the remaining 4 - 3 = 1 is reported in
    // the line below them.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0]->text().contains(QStringLiteral("doc0.txt  (1.0 MB)"))) << rows[0]->text().toStdString();
    EXPECT_EQ(bar->findChild<QLabel *>("pendingMore")->text(), QStringLiteral("...还有1个文件"));
    useTheme(false);
    savePng(QStringLiteral("mobile_chat_pending_files_light"));
    // Emptying the files disables sending again, since the field still holds nothing but blanks.
    QTest::mouseClick(bar->findChild<QAbstractButton *>("clearPendingFiles"), Qt::LeftButton);
    pump();
    EXPECT_TRUE(chat().pendingFiles().isEmpty());
    EXPECT_FALSE(page->sendEnabled());

    agent::AgentStateSnapshot replying;
    replying.status = agent::AgentStatus::processing;
    // With a reply streaming, the same button changes its role: it stops the reply, and its
    // accessible name changes with it.
    replying.isStreaming = true;
    chat().agentStateSnapshot = replying;
    refresh();
    EXPECT_TRUE(page->sendIsStop());
    EXPECT_EQ(page->sendButton()->accessibleName(), QStringLiteral("停止回复"));
    QTest::mouseClick(page->sendButton(), Qt::LeftButton);
    // The interrupt goes to the remote asynchronously, so its call count is waited for; exactly
    // one call may result from one press.
    EXPECT_TRUE(waitUntil([&] { return remote.count("agentInterrupt") == 1; }, 5000));
}

TEST_F(MobileChatPageTest, ALongPressOffersDeleteForTheUsersMessagesAndResendForTheirFailedOnes)
{
    openPage();
    struct Row
    {
        ChatMessageRole role;
        MessageProcessingStatus status;
        bool isUser;
        bool canDelete;
        bool canResend;
    };
    using S = MessageProcessingStatus;
    // Deleting depends on the message being the user's own. Resending also needs a failed or
    // exhausted status, so the failed assistant message in the first row offers neither.
    const QList<Row> rows{{ChatMessageRole::assistant, S::failed, false, false, false},
                          {ChatMessageRole::user, S::completed, true, true, false},
                          {ChatMessageRole::user, S::failed, true, true, true},
                          {ChatMessageRole::user, S::exhausted, true, true, true}};
    for (const Row &row : rows) {
        ChatMessage m = msg("m1", row.role, ChatMessageType::text, "hi");
        m.processingStatus = row.status;
        const MessageActionHandlers handlers = page->messageActionHandlers(m, row.isUser);
        // An empty handler means the action is not offered, so the test for presence is the
        // conversion to bool.
        EXPECT_EQ(bool(handlers.onDelete), row.canDelete) << int(row.status);
        EXPECT_EQ(bool(handlers.onResend), row.canResend) << int(row.status);
        ASSERT_TRUE(handlers.onForward);
        handlers.onForward();
        EXPECT_EQ(Toast::lastMessage(), QStringLiteral("转发功能开发中"));
    }
    // Delete goes to the agent and tells how it went.
    const MessageActionHandlers handlers = page->messageActionHandlers(
        msg("m1", ChatMessageRole::user, ChatMessageType::text, "hi"), true);
    handlers.onDelete();
    EXPECT_TRUE(waitUntil([&] { return Toast::lastMessage() == QStringLiteral("消息已删除"); }, 5000));
    EXPECT_EQ(remote.count("agentRevokeMessage"), 1);
    // The same handlers are used again with the remote now refusing, so only the outcome differs.
    // The earlier success text is still the last toast, which is why the new one is waited for.
    remote.failures["agentRevokeMessage"] = QStringLiteral("对端拒绝");
    handlers.onDelete();
    EXPECT_TRUE(waitUntil([&] { return Toast::lastMessage() == QStringLiteral("删除失败"); }, 5000));
}

TEST_F(MobileChatPageTest, PicturesOfTheConversationWithToolPanelsAndAPermissionCard)
{
    struct Theme
    {
        QString name;
        bool dark;
        std::optional<ArgbColor> seed;
    };
    // The first two themes keep their colours; the third has a near-white seed and must end up
    // with the neutral palette.
    for (const Theme &theme : {Theme{"light", false, std::nullopt}, Theme{"dark", true, std::nullopt},
                               Theme{"neutral_light", false, ArgbColor::fromArgb(0xFFFAFAFA)}}) {
        if (theme.seed) {
            // The older single-colour way: the white seed gives the monochrome scheme.
            wait(ThemeServiceImpl::instance().setDesktopThemeScheme(QString()));
            wait(ThemeServiceImpl::instance().setPrimaryColor(*theme.seed));
        }
        // Applied after the seed is set, so that the scheme checked below is the one made from
        // that seed.
        useTheme(theme.dark);
        openPage();
        chat().employee = device.employees[QStringLiteral("emp-1")];
        chat().sessionUsage = {12000, 3400, 15400, 0};
        chat().groupedMessages = mixedThread();
        agent::AgentStateSnapshot state;
        state.status = agent::AgentStatus::processing;
        chat().agentStateSnapshot = state;
        refresh();
        const AppColorScheme &scheme = AppTheme::current().scheme;
        EXPECT_EQ(page->chatPalette().neutral, theme.seed.has_value())
            << toQColor(scheme.primary).name().toStdString() << " " << toQColor(scheme.secondary).name().toStdString()
            << " " << toQColor(scheme.tertiary).name().toStdString();
        savePng(QStringLiteral("mobile_chat_page_") + theme.name);
        // The user's bubble is filled with the chat palette's accent gradient, not the app's.
        ChatMessageBubble *ask = nullptr;
        // Looks for a bubble of the user whose card centre lies inside the viewport, because only
        // that part of the list appears in the grabbed picture. If several qualify, the last one
        // found is used.
        for (ChatMessageBubble *bubble : page->findChildren<ChatMessageBubble *>())
            if (bubble->message().role == ChatMessageRole::user && bubble->isVisible()
                && page->list()->viewport()->rect().contains(
                    bubble->card()->mapTo(page->list()->viewport(), bubble->card()->rect().center())))
                ask = bubble;
        ASSERT_TRUE(ask) << theme.name.toStdString();
        const QImage shot = page->grab().toImage();
        const QRect card(ask->card()->mapTo(page.get(), QPoint(0, 0)), ask->card()->size());
        // A point 4 px inside the left edge at half height lies clear of the rounded corners and
        // of the text, so the pixel shows the plain fill.
        const QPoint probe(card.left() + 4, card.center().y());
        const QPointF span = QPointF(card.bottomRight() - card.topLeft());
        // Projects the probe on the diagonal from the top left to the bottom right corner to get
        // its place in the gradient. For a card of 200 by 100 the span is (199, 99) and the probe
        // (4, 49), so t = (796 + 4851) / 49402, about 0.11.
        const double t = QPointF::dotProduct(QPointF(probe - card.topLeft()), span) / QPointF::dotProduct(span, span);
        const auto fill = [t](const AppTheme &look) {
            return MobileChatPalette::blend(BubbleStyles::userGradientStart(look), BubbleStyles::userGradientEnd(look),
                                            t);
        };
        // The sum of the differences over the three channels. A limit of 18 allows about 6 per
        // channel for rounding and drawing.
        const auto distance = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        };
        const QColor seen = shot.pixelColor(probe);
        const QColor chatFill = fill(MobileChatItemFactory::chatTheme());
        EXPECT_LE(distance(seen, chatFill), 18)
            << theme.name.toStdString() << " " << seen.name().toStdString() << " " << chatFill.name().toStdString();
        if (theme.seed) {
            // The monochrome app theme and the neutral chat palette tell apart.
            const QColor appFill = fill(AppTheme::current());
            // Shows that the match above is no accident: in this theme the app's own gradient
            // would be clearly off at the same point.
            EXPECT_GT(distance(seen, appFill), 40) << appFill.name().toStdString();
        }
        // The page is closed before the next pass changes the theme, so each picture comes from a
        // page built in its own theme.
        page.reset();
        pump();
    }
    // The theme service outlives the test, so the white seed must not be left behind for those
    // that follow.
    wait(ThemeServiceImpl::instance().setPrimaryColor(ArgbColor::fromArgb(0xFF2196F3)));
}

} // namespace

// A chat page built in one theme and switched to the other draws as one built
// in the other: the bubbles, tool panels and cards of its list, its header and composer.
TEST_F(MobileChatPageTest, AThemeSwitchRecoloursEveryBuiltRowAsAPageBuiltInThatTheme)
{
    // Used for both pages so that they hold the same content. The running group and the pending
    // card are dropped, and a reply with heading, bold text, code, quote and table is added, since
    // each of these draws in colours of its own.
    const auto fill = [this] {
        chat().employee = device.employees[QStringLiteral("emp-1")];
        GroupedMessages g = mixedThread();
        g.activeGroup.reset();
        g.pendingPermissionMessage.reset();
        g.groups << MessageGroup::assistant(
            msg("md1", ChatMessageRole::assistant, ChatMessageType::text,
                QStringLiteral("## 结果\n\n正文 **粗体** 与 `代码`。\n\n> 引用的一句\n\n"
                               "| 列 | 值 |\n|---|---|\n| 甲 | 1 |")));
        chat().groupedMessages = g;
        refresh();
        page->list()->scrollToNewest();
        pump();
    };
    // The text field's caret blinks on its own clock.
    const auto grabPage = [this] {
        // Paints the field black in the picture, so a caret caught on in one grab and off in the
        // other does not count as a difference. The field's own area is thereby outside the
        // comparison.
        QImage image = page->grab().toImage();
        QWidget *field = page->findChild<QWidget *>(QStringLiteral("composerInput"));
        if (field)
            QPainter(&image).fillRect(QRect(field->mapTo(page.get(), QPoint(0, 0)), field->size()), Qt::black);
        return image;
    };
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "to dark" : "to light");
        // Begins in the opposite theme, so the switch below happens while the rows are already
        // built.
        useTheme(!dark);
        openPage();
        fill();
        useTheme(dark);
        pump();
        // Taken before savePng(), whose extra waiting would otherwise put this picture at a later
        // moment than the one it is compared with.
        const QImage switched = grabPage();
        savePng(QStringLiteral("mobile_chat_theme_switched_%1").arg(dark ? u"dark" : u"light"));

        // The second page is created entirely in the target theme and serves as the reference for
        // the first.
        openPage();
        fill();
        const QImage made = grabPage();
        // The loops below use the size of one picture to read both, so a difference in size has to
        // end the test here.
        ASSERT_EQ(switched.size(), made.size());
        int differing = 0;
        for (int y = 0; y < made.height(); ++y)
            for (int x = 0; x < made.width(); ++x)
                differing += switched.pixel(x, y) != made.pixel(x, y);
        EXPECT_EQ(differing, 0) << "pixels still drawn in the other theme";
        // The reference is saved only on failure, next to the switched page's picture, so the two
        // can be compared by eye.
        if (differing)
            savePng(QStringLiteral("mobile_chat_theme_made_%1").arg(dark ? u"dark" : u"light"));
    }
}
