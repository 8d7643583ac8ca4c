/*
 * Checks the rules behind chat message bubbles, partly through static functions and partly on real
 * widgets: the card for each message type, the actions offered, time texts, cutting of long texts,
 * preferred widths, colours and token counts. Most tests walk through a table or a row of boundary
 * values, with messages built by the small helper message(). Tests that create widgets or read
 * theme colours hold a ScopedKitTheme meanwhile, so the result doesn't depend on the theme set
 * before.
 */
#include "app/service/ai/chat_message.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/theme/app_theme.h"
#include "app/widgets/ai/chat_message_bubble/bubble_action_buttons.h"
#include "app/widgets/ai/chat_message_bubble/bubble_styles.h"
#include "app/widgets/ai/chat_message_bubble/bubble_text_content.h"
#include "app/widgets/ai/chat_message_bubble/bubble_text_rules.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"
#include "app/widgets/ai/chat_message_bubble/function_call_card.h"
#include "app/widgets/ai/function_result_renderers/function_result_card.h"
#include "app/widgets/ai/token_usage_badge/token_usage_badge.h"
#include "app/widgets/ai/typing_indicator/typing_indicator.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;

namespace {

// Stamps the message with the current time, on which the card test relies when it expects the
// "just now" text.
ChatMessage message(ChatMessageType type, ChatMessageRole role = ChatMessageRole::assistant,
                    const QString &content = QStringLiteral("内容"))
{
    return ChatMessage(QStringLiteral("m1"), role, type, content, QDateTime::currentDateTime());
}

// A text without any separator, so that a cut can come only from the length limit or from a
// separator that the test puts in.
QString filled(int length, QChar fill = QLatin1Char('x'))
{
    return QString(length, fill);
}

} // namespace

// Each type is built in both the card and the flat style, and the content must be of the same
// class in both.
TEST(BubbleRules, EachMessageTypeGetsItsCard)
{
    ScopedKitTheme theme(false);
    struct Row
    {
        ChatMessageType type;
        const char *objectName; // of the card, or the class it is
        // The four types without a card of their own share a plain QWidget, so for them the object
        // name is checked as well.
        const char *className;
    };
    const Row rows[] = {
        {ChatMessageType::text, "", "tavrio::BubbleTextContent"},
        {ChatMessageType::functionCall, "", "tavrio::FunctionCallCard"},
        {ChatMessageType::functionResult, "", "tavrio::FunctionResultCard"},
        {ChatMessageType::error, "", "tavrio::ErrorContentCard"},
        {ChatMessageType::permissionRequest, "", "tavrio::PermissionRequestCard"},
        {ChatMessageType::confirmRequest, "", "tavrio::ConfirmRequestCard"},
        {ChatMessageType::groupCreated, "emptyCard", "QWidget"},
        {ChatMessageType::specSummary, "emptyCard", "QWidget"},
        {ChatMessageType::todoSummary, "emptyCard", "QWidget"},
        {ChatMessageType::file, "emptyCard", "QWidget"},
    };
    for (const Row &row : rows) {
        for (bool card : {true, false}) {
            ChatMessageBubble::Options options;
            options.cardStyle = card;
            ChatMessage m = message(row.type);
            m.functionName = QStringLiteral("create_note");
            m.functionArguments = QStringLiteral("{}");
            ChatMessageBubble bubble(m, nullptr, options);
            const QString type = chatMessageTypeName(row.type);
            // className() reports the nearest class that has its own Q_OBJECT. A card without the
            // macro would show up here under its base class.
            EXPECT_STREQ(bubble.cardContent()->metaObject()->className(), row.className) << type.toStdString();
            if (*row.objectName)
                EXPECT_EQ(bubble.cardContent()->objectName(), QLatin1String(row.objectName)) << type.toStdString();
            // Every bubble has its time line; the action row only in the flat style.
            ASSERT_TRUE(bubble.timeLabel());
            EXPECT_EQ(bubble.timeLabel()->text(), BubbleStyles::kJustNow);
            EXPECT_EQ(bubble.actionButtons() != nullptr, !card) << type.toStdString();
        }
    }
}

// User texts can be sent again, while replies and errors can be saved as a note. Blank texts, tool
// calls, results and permission requests offer nothing.
TEST(BubbleRules, ContextActionsFollowRoleTypeAndText)
{
    using A = ChatMessageBubble::MessageContextAction;
    struct Row
    {
        ChatMessageType type;
        ChatMessageRole role;
        QString content;
        // Compared as a vector, so the order of the menu entries counts too.
        std::vector<A> actions;
    };
    const Row rows[] = {
        {ChatMessageType::text, ChatMessageRole::user, QStringLiteral("你好"), {A::copy, A::resend}},
        {ChatMessageType::text, ChatMessageRole::assistant, QStringLiteral("你好"), {A::copy, A::saveToNote}},
        {ChatMessageType::error, ChatMessageRole::system, QStringLiteral("出错"), {A::copy, A::saveToNote}},
        {ChatMessageType::text, ChatMessageRole::assistant, QStringLiteral("  \n "), {}},
        {ChatMessageType::functionCall, ChatMessageRole::assistant, QStringLiteral("x"), {}},
        {ChatMessageType::functionResult, ChatMessageRole::assistant, QStringLiteral("x"), {}},
        {ChatMessageType::permissionRequest, ChatMessageRole::assistant, QStringLiteral("x"), {}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(ChatMessageBubble::contextMenuActions(message(row.type, row.role, row.content)), row.actions)
            << row.content.toStdString();

    // A streaming message is judged (and copied) by what has streamed in.
    ChatMessage streaming = message(ChatMessageType::text, ChatMessageRole::assistant, QString());
    // The stored content is empty, so the two actions expected below can come only from
    // streamingContent.
    streaming.isStreaming = true;
    streaming.streamingContent = QStringLiteral("流入中");
    EXPECT_EQ(ChatMessageBubble::contextMenuActions(streaming).size(), 2u);
    // The flat row tests for an empty text, not a blank one.
    ScopedKitTheme theme(false);
    // The same kind of blank text that leaves the context menu empty still gets its buttons here.
    BubbleActionButtons blank(message(ChatMessageType::text, ChatMessageRole::user, QStringLiteral("   ")), nullptr);
    EXPECT_EQ(blank.labels(), QStringList({BubbleActionButtons::kCopy, BubbleActionButtons::kResend}));
    BubbleActionButtons reply(message(ChatMessageType::text), nullptr);
    EXPECT_EQ(reply.labels(), QStringList({BubbleActionButtons::kCopy, BubbleActionButtons::kSaveToNote}));
    BubbleActionButtons none(message(ChatMessageType::functionCall), nullptr);
    EXPECT_TRUE(none.labels().isEmpty());
}

// The current time is passed in, which keeps the rows independent of the clock.
TEST(BubbleRules, TimeTextsByAge)
{
    const QDateTime now(QDate(2026, 3, 6), QTime(10, 30));
    EXPECT_EQ(BubbleStyles::formatTime(now.addSecs(-59), now), QStringLiteral("刚刚"));
    // A message stamped 30 seconds in the future, as clocks that differ can produce, must not give
    // a negative age.
    EXPECT_EQ(BubbleStyles::formatTime(now.addSecs(30), now), QStringLiteral("刚刚"));
    // Ages are rounded down: 61 seconds give 1 minute, and 61 minutes in the next row give 1 hour.
    EXPECT_EQ(BubbleStyles::formatTime(now.addSecs(-61), now), QStringLiteral("1分钟前"));
    EXPECT_EQ(BubbleStyles::formatTime(now.addSecs(-61 * 60), now), QStringLiteral("1小时前"));
    // 23 × 3600 + 3599 = 86399 seconds, one short of a full day and thus the last age shown in
    // hours.
    EXPECT_EQ(BubbleStyles::formatTime(now.addSecs(-23 * 3600 - 3599), now), QStringLiteral("23小时前"));
    // 25 hours and 23 minutes old, so the date is shown. Month, day and hour have no leading zero,
    // but the minutes keep theirs.
    EXPECT_EQ(BubbleStyles::formatTime(QDateTime(QDate(2026, 3, 5), QTime(9, 7)), now), QStringLiteral("3/5 9:07"));
}

// The limit is 300. A longer text is cut after the first separator kind, in order of rank, that is
// found far enough into the text, and at 300 if there is none.
TEST(BubbleRules, LongTextsAreCutAfterTheBestSeparator)
{
    EXPECT_EQ(BubbleTextRules::truncateText(filled(300)), filled(300));
    // One unit over the limit and no separator, so the cut falls exactly at 300.
    EXPECT_EQ(BubbleTextRules::truncateText(filled(301)).size(), 300);

    QString text = filled(400);
    // The separator stays in the result: with the full stop at index 200, 201 units remain.
    text[200] = QChar(0x3002); // 。
    text[120] = QLatin1Char('\n');
    // "\n" comes first in the order but starts before 150, so "。" wins.
    EXPECT_EQ(BubbleTextRules::truncateText(text).size(), 201);

    QString early = filled(400);
    // A full stop at 100 lies before 150 and is ignored, as the cut would leave too little text.
    // The hard limit of 300 applies.
    early[100] = QChar(0x3002);
    EXPECT_EQ(BubbleTextRules::truncateText(early).size(), 300);

    QString paragraphs = filled(400);
    // Replaces two units with two, so the length stays 400. The blank line ends at 252 and wins
    // over the full stop at 280, because rank counts before position.
    paragraphs.replace(250, 2, QStringLiteral("\n\n"));
    paragraphs[280] = QChar(0x3002);
    EXPECT_EQ(BubbleTextRules::truncateText(paragraphs).size(), 252);

    // A Chinese text is cut in UTF-16 units, never inside a character.
    EXPECT_EQ(BubbleTextRules::truncateText(filled(500, QChar(0x5B57))).size(), 300);

    // The bubble: 300 stays whole, 301 is cut with the bar; a streaming one never is.
    ScopedKitTheme theme(false);
    // Builds the widget with the given generating flag, so the checks below differ just in the
    // message and that flag.
    const auto content = [](const ChatMessage &m, bool generating) {
        BubbleTextContent::Options options;
        options.isGenerating = generating;
        return std::make_unique<BubbleTextContent>(m, nullptr, options);
    };
    EXPECT_FALSE(content(message(ChatMessageType::text, ChatMessageRole::assistant, filled(300)), false)->isCut());
    auto cut = content(message(ChatMessageType::text, ChatMessageRole::assistant, filled(301)), false);
    EXPECT_TRUE(cut->isCut());
    // The bar must exist before its name is read.
    ASSERT_TRUE(cut->readAllBar());
    EXPECT_EQ(cut->readAllBar()->accessibleName(), BubbleTextContent::kReadAll);
    EXPECT_FALSE(content(message(ChatMessageType::text, ChatMessageRole::assistant, filled(900)), true)->isCut());
    // Here isGenerating is false and only the message itself says that it is streaming. Either
    // sign is enough to keep the text whole.
    ChatMessage streaming = message(ChatMessageType::text, ChatMessageRole::assistant, QString());
    streaming.isStreaming = true;
    streaming.streamingContent = filled(900);
    EXPECT_FALSE(content(streaming, false)->isCut());
}

TEST(BubbleRules, PlaceholdersAndToolCallSummaries)
{
    ScopedKitTheme theme(false);
    struct Row
    {
        QString content;
        bool generating;
        QString placeholder; // empty: no placeholder
    };
    // The processing text counts as no content. Whether the bubble then says that it is empty or
    // that it is generating depends on the flag.
    const Row rows[] = {
        {BubbleTextRules::kProcessing, false, BubbleTextContent::kEmpty},
        {BubbleTextRules::kProcessing, true, BubbleTextContent::kGenerating},
        {QStringLiteral("   "), false, BubbleTextContent::kEmpty},
        {QStringLiteral("正文"), false, {}},
    };
    for (const Row &row : rows) {
        BubbleTextContent::Options options;
        options.isGenerating = row.generating;
        BubbleTextContent content(message(ChatMessageType::text, ChatMessageRole::assistant, row.content), nullptr,
                                  options);
        // placeholder() is null when there is real text, which is mapped to the empty string of
        // the row.
        EXPECT_EQ(content.placeholder() ? content.placeholder()->text() : QString(), row.placeholder)
            << row.content.toStdString();
    }
    // Blanks around the processing text don't turn it into content, so nothing is left to display.
    EXPECT_EQ(BubbleTextRules::resolveDisplayContent(QStringLiteral(" 处理中... "), {}), QString());
    EXPECT_EQ(BubbleTextRules::resolveDisplayContent(QStringLiteral("答案"), {}), QStringLiteral("答案"));
}

// List marks count only with a blank after them, which is why "3.14" and "-不是列表" are plain. A
// single line break is plain too, while an unclosed code fence and a pipe between blanks are not.
TEST(BubbleRules, BlockMarkdownRows)
{
    const std::pair<const char *, bool> rows[] = {
        {"一句话", false},        {"两段\n\n第二段", true}, {"```\ncode", true}, {"# 标题", true},
        {"  - 项目", true},       {"* 项目", true},         {"> 引用", true},    {"12. 第十二", true},
        {"3.14 是圆周率", false}, {"-不是列表", false},     {"a | b", true},     {"第一行\n第二行", false},
    };
    for (const auto &[text, block] : rows)
        EXPECT_EQ(BubbleTextRules::hasBlockMarkdown(QString::fromUtf8(text)), block) << text;
    // Marks are dropped and runs of white space become one blank, with none left at the end. Of a
    // link only the brackets go, so "[链接](x)" becomes "链接x".
    EXPECT_EQ(BubbleTextRules::plainTextForWidth(QStringLiteral("**粗** `代码`\n\n[链接](x)  ~删~ #")),
              QStringLiteral("粗 代码 链接x 删"));
}

// The width is the measured text plus a margin, limited to what is available. No value means that
// the bubble gets no preferred width of its own.
TEST(BubbleRules, PreferredWidthRows)
{
    ScopedKitTheme theme(false);
    const QFont font = DesktopLayoutTokens::current().font(16);
    // The expected widths are measured at 16 pixels, with the font that is also passed to the
    // function.
    QFont measured = font;
    measured.setPixelSize(16);
    const double shortWidth = QFontMetricsF(measured).horizontalAdvance(QStringLiteral("好的"));
    const auto width = [&](const QString &text, double available, bool card = true, bool panel = false) {
        return BubbleTextRules::preferredMobileTextWidth(text, available, card, panel, font);
    };
    // A few characters: their width plus 12.
    ASSERT_TRUE(width(QStringLiteral("好的"), 500));
    EXPECT_NEAR(*width(QStringLiteral("好的"), 500), shortWidth + 12, 1.0);
    // Ninety pixels and more take 18.
    const QString longer = QStringLiteral("这是一句稍微长一点的回复");
    const double longerWidth = QFontMetricsF(measured).horizontalAdvance(longer);
    // A precondition that depends on the installed font: below 90 pixels the smaller margin would
    // apply and the next check would test the wrong case.
    ASSERT_GE(longerWidth, 90);
    EXPECT_NEAR(*width(longer, 600), longerWidth + 18, 1.0);
    // Near the full width it takes the full width.
    EXPECT_EQ(width(longer, longerWidth + 10), longerWidth + 10);
    // None: block Markdown, tool calls, the flat style, no width, only marks.
    EXPECT_FALSE(width(QStringLiteral("- 项目"), 500));
    EXPECT_FALSE(width(QStringLiteral("好的"), 500, true, true));
    EXPECT_FALSE(width(QStringLiteral("好的"), 500, false));
    EXPECT_FALSE(width(QStringLiteral("好的"), 0));
    EXPECT_FALSE(width(QStringLiteral("好的"), std::numeric_limits<double>::infinity()));
    // Nothing remains once the marks are removed, so there is no text to measure.
    EXPECT_FALSE(width(QStringLiteral("**"), 500));
    // The text plus 12 doesn't fit into 10, so the available width is returned.
    EXPECT_EQ(width(QStringLiteral("好的"), 10), 10.0);
}

// The last argument of the colour functions selects the card look when true and the flat one when
// false.
TEST(BubbleRules, ColoursOfTheTwoLooks)
{
    for (bool dark : {false, true}) {
        ScopedKitTheme theme(dark);
        // Taken after the scoped theme is in place, so it refers to the theme of this pass.
        const AppTheme &t = AppTheme::current();
        const ChatMessage user = message(ChatMessageType::text, ChatMessageRole::user);
        const ChatMessage permission = message(ChatMessageType::permissionRequest);
        EXPECT_EQ(BubbleStyles::getBorderColor(t, user, true).alpha(), 0);
        // The flat user bubble and its white text are the same in both themes, whereas the card's
        // text colour follows the theme.
        EXPECT_EQ(BubbleStyles::getBackgroundColor(t, user, false), QColor::fromRgb(0x16897A));
        EXPECT_EQ(BubbleStyles::getTextColor(t, user, false), QColor(Qt::white));
        EXPECT_EQ(BubbleStyles::getTextColor(t, user, true),
                  dark ? QColor::fromRgb(0xF8FAFC) : toQColor(t.scheme.onPrimary));
        const QColor border = BubbleStyles::getBorderColor(t, permission, true);
        // rgb() leaves the alpha out, so the translucent border can be compared with an opaque
        // colour. The alpha is checked by itself with a small tolerance, since a stored colour
        // rounds it.
        EXPECT_EQ(border.rgb(), dark ? QColor::fromRgb(0xFFC46A).rgb() : QColor::fromRgb(0xFFB432).rgb());
        EXPECT_NEAR(border.alphaF(), dark ? 0.18 : 0.12, 0.01);
        const QColor flatText = BubbleStyles::getTextColor(t, message(ChatMessageType::text), false);
        EXPECT_EQ(flatText.name(), QStringLiteral("#222b37"));
        EXPECT_EQ(BubbleStyles::userGradientEnd(t).name(),
                  dark ? QStringLiteral("#325364") : BubbleStyles::userGradientEnd(t).name());
    }
}

TEST(BubbleRules, TokenNumbersDotsAndNoteTitles)
{
    EXPECT_EQ(TokenUsageBadge::formatNumber(999), QStringLiteral("999"));
    EXPECT_EQ(TokenUsageBadge::formatNumber(1000), QStringLiteral("1,000"));
    EXPECT_EQ(TokenUsageBadge::formatNumber(1000000), QStringLiteral("1,000,000"));
    EXPECT_EQ(TokenUsageBadge::formatNumber(1234567), QStringLiteral("1,234,567"));

    // The first argument is the position within the period, the second the index of the dot.
    // Opacity runs from 0.3 at the start to 1.0 halfway.
    EXPECT_DOUBLE_EQ(TypingIndicator::dotOpacity(0, 0), 0.3);
    EXPECT_DOUBLE_EQ(TypingIndicator::dotOpacity(0.5, 0), 1.0);
    // The third dot is 40 % of the period behind the first.
    EXPECT_DOUBLE_EQ(TypingIndicator::dotOpacity(0.9, 2), 1.0);
    // 0.4 less the delay of 0.4 puts the third dot at its start, hence the minimum. At 0.9 above
    // it is halfway: 0.9 - 0.4 = 0.5.
    EXPECT_DOUBLE_EQ(TypingIndicator::dotOpacity(0.4, 2), 0.3);

    EXPECT_EQ(BubbleActionButtons::noteTitle(filled(30)), filled(30));
    // The 30 units kept don't include the dots, so the title is 33 long.
    EXPECT_EQ(BubbleActionButtons::noteTitle(filled(40)), filled(30) + QStringLiteral("..."));
    // A Windows line break gives one blank, not two.
    EXPECT_EQ(BubbleActionButtons::noteTitle(QStringLiteral("第一行\r\n第二行")), QStringLiteral("第一行 第二行"));

    ScopedKitTheme theme(false);
    agent::TokenUsageRecord reasoningOnly;
    // Reasoning tokens alone are enough to show the badge, although its text gives the total,
    // which is 0 here.
    reasoningOnly.reasoningTokens = 12;
    TokenUsageBadge shown(reasoningOnly);
    EXPECT_FALSE(shown.isHidden());
    EXPECT_EQ(shown.accessibleName(), QStringLiteral("0 tokens"));
    TokenUsageBadge empty(agent::TokenUsageRecord{});
    EXPECT_TRUE(empty.isHidden());
    // The third number is the total, 1200 + 340 = 1540, and the last one the reasoning tokens.
    // Their zero means that the detail has no row for them.
    agent::TokenUsageRecord usage{1200, 340, 1540, 0};
    TokenUsageBadge noReasoning(usage);
    // The caller owns the widget that buildDetail() returns, as it has no parent here.
    std::unique_ptr<QWidget> detail(noReasoning.buildDetail());
    EXPECT_FALSE(detail->findChild<QLabel *>(QStringLiteral("tokenRow_") + TokenUsageBadge::kReasoning));
    // Asserted first because the next check reads the text through the pointer.
    ASSERT_TRUE(detail->findChild<QLabel *>(QStringLiteral("tokenRow_") + TokenUsageBadge::kTotal));
    EXPECT_EQ(detail->findChild<QLabel *>(QStringLiteral("tokenRow_") + TokenUsageBadge::kTotal)->text(),
              QStringLiteral("1,540"));
}
