/*
 * Builds chat cards from hand-made messages and checks what a user would see and what a click
 * sends back. Two small helpers make the messages, the cards turn their metadata into items or
 * options, and the tests reach the resulting child widgets by object name. Taps on summary rows
 * come back through a callback, while answers to a confirm card land in a RecordingActions that
 * the test then reads. The picture test renders the same cards in a light and a dark theme and
 * saves them as PNG files. A last test measures icon names against the icon font, without building
 * a card.
 */
#include "app/tests/widgets/ai/permission/chat_card_test_support.h"
#include "app/widgets/ai/chat_cards/confirm_request_card.h"
#include "app/widgets/ai/chat_cards/error_content_card.h"
#include "app/widgets/ai/chat_cards/group_created_card.h"
#include "app/widgets/ai/chat_cards/spec_summary_card.h"
#include "app/widgets/ai/chat_cards/summary_card_frame.h"
#include "app/widgets/ai/chat_cards/todo_summary_card.h"
#include "app/widgets/ai/function_result_renderers/elided_text_label.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_badge.h"
#include "base/console.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;

namespace {

using Json = base::Json;

// With nullopt the metadata stays untouched, which is a different input from an empty items array.
// The first summary test needs both.
ChatMessage summaryMessage(ChatMessageType type, std::optional<Json> items)
{
    ChatMessage message(QStringLiteral("summary_spec_1"), ChatMessageRole::assistant, type, QString());
    if (items)
        message.metadata = Json{{"items", *items}};
    return message;
}

// The body text matters: a card without a confirmTitle shows it as its title, as the block with no
// default option checks.
ChatMessage confirmMessage(Json meta)
{
    ChatMessage message(QStringLiteral("confirm_q1"), ChatMessageRole::assistant, ChatMessageType::confirmRequest,
                        QStringLiteral("要继续吗？"));
    message.metadata = std::move(meta);
    return message;
}

// Each option lacks something more than the one before: the first is full, the second has no
// description, and the third has no key either, so it has to be addressed by its position.
const Json kOptions = Json::array({Json{{"key", "keep"}, {"label", "保留原文件"}, {"description", "不覆盖已有内容"}},
                                   Json{{"key", "overwrite"}, {"label", "覆盖"}}, Json{{"label", "另存为副本"}}});

// The marker "<absent>" keeps a missing label apart from one whose text is empty. The search is
// for QLabel, so a widget of another class with that name also reads as absent.
QString cardText(QWidget *root, const char *name)
{
    auto *label = root->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<absent>");
}

// The theme is a member, so it is set up before SetUp runs and is still there during TearDown.
// Cards made in a test body are gone before either ends.
class ChatCardsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Swallows console output for the length of a test; TearDown puts an empty function in its
        // place.
        base::setConsoleSinkForTesting([](const QString &) {});
    }
    void TearDown() override { base::setConsoleSinkForTesting({}); }
    ScopedKitTheme theme{false};
};

TEST_F(ChatCardsTest, SummaryItemsAndEmptyCards)
{
    // Missing metadata and an empty array must both give an empty list, so a card can be built
    // from either without a check by the caller.
    EXPECT_TRUE(summaryItemsOf<SpecSummaryItem>(summaryMessage(ChatMessageType::specSummary, std::nullopt)).isEmpty());
    EXPECT_TRUE(summaryItemsOf<TodoSummaryItem>(summaryMessage(ChatMessageType::todoSummary, Json::array())).isEmpty());
    GroupCreatedCard empty({});
    // With no items the card builds no frame at all, not a frame that counts zero.
    EXPECT_EQ(empty.findChild<SummaryCardFrame *>(), nullptr);

    // An entry without a title is kept and given a placeholder name. Dropping it would leave one
    // group here and make the count in the card's title wrong.
    const auto groups = summaryItemsOf<GroupCreatedItem>(
        summaryMessage(ChatMessageType::groupCreated, Json::array({Json{{"groupId", "g1"}}, Json{{"title", "设计"}}})));
    // An assert, since the next line indexes the list.
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].title, QStringLiteral("未命名分组"));
    // Only the title is given, so status and priority show the defaults. The icon check below then
    // runs on the defaulted status, not on a literal.
    const auto spec = SpecSummaryItem::fromMap(Json{{"title", "登录"}});
    EXPECT_EQ(spec.status, QStringLiteral("pending"));
    EXPECT_EQ(spec.priority, QStringLiteral("medium"));
    EXPECT_EQ(SpecSummaryCard::statusIcon(spec.status), QStringLiteral("description_outlined"));
    EXPECT_EQ(TodoSummaryCard::statusIcon(TodoSummaryItem::fromMap(Json::object()).status),
              QStringLiteral("radio_button_off"));

    GroupCreatedCard card(groups);
    // The number is the length of the list: two groups, one of them untitled, read as 2.
    EXPECT_EQ(cardText(&card, "summaryTitle"), QStringLiteral("创建了 2 个文档分组"));
}

TEST_F(ChatCardsTest, SpecAndTodoRowsReportTheirItem)
{
    // Both cards append to this one list, so its order is the order of the taps over the whole
    // test.
    QList<QString> tapped;
    SpecSummaryCard specs({SpecSummaryItem::fromMap(Json{{"id", "s1"}, {"title", "甲"}, {"priority", "high"}}),
                           SpecSummaryItem::fromMap(Json{{"id", "s2"}, {"title", "乙"}, {"priority", "low"}}),
                           SpecSummaryItem::fromMap(Json{{"id", "s3"}, {"title", "丙"}})},
                          [&](const SpecSummaryItem &item) { tapped << item.id; });
    // The test leans on the rows coming back in item order: rows[1] has to be s2 and rows[2] s3.
    const auto rows = specs.findChildren<SummaryItemRow *>(QStringLiteral("specRow"));
    ASSERT_EQ(rows.size(), 3);
    QStringList tags;
    for (auto *row : rows) {
        auto *tag = row->findChild<ToolCallBadge *>(QStringLiteral("priorityTag"));
        // The dash stands for a row without a tag. The third spec names no priority, falls back to
        // medium, and medium carries no badge.
        tags << (tag ? tag->text() : QStringLiteral("-"));
    }
    EXPECT_EQ(tags, (QStringList{"高", "低", "-"}));
    // Mouse clicks go to the centre of a row, so the card needs a size and a layout before they
    // mean anything.
    specs.resize(360, 200);
    specs.show();
    QTest::mouseClick(rows[1], Qt::LeftButton);
    // The third row is reached by keyboard instead of mouse: Return on it must report its item
    // just as a click does.
    rows[2]->setFocus();
    QTest::keyClick(rows[2], Qt::Key_Return);
    EXPECT_EQ(tapped, (QList<QString>{"s2", "s3"}));

    TodoSummaryCard todos({TodoSummaryItem::fromMap(Json{{"id", "t1"}, {"title", "写测试"}, {"status", "completed"}})},
                          [&](const TodoSummaryItem &item) { tapped << item.id; });
    EXPECT_EQ(cardText(&todos, "summaryTitle"), QStringLiteral("创建了 1 个待办任务"));
    todos.resize(360, 100);
    todos.show();
    QTest::mouseClick(todos.findChild<SummaryItemRow *>(), Qt::LeftButton);
    // Takes the last entry because s2 and s3 from the spec card are already in the list.
    EXPECT_EQ(tapped.last(), QStringLiteral("t1"));
}

TEST_F(ChatCardsTest, ConfirmCardOptionsAndAnswers)
{
    // Shared by all the cards below and declared first, so it outlives each of them; they hold a
    // pointer to it.
    RecordingActions actions;
    const auto options = ConfirmRequestCard::optionsOf(confirmMessage(Json{{"confirmOptions", kOptions}}));
    ASSERT_EQ(options.size(), 3);
    // The keyless third option takes its index as key, counted from zero, hence "2" and not "3".
    EXPECT_EQ(options[2].key, QStringLiteral("2"));
    EXPECT_EQ(options[2].label, QStringLiteral("另存为副本"));

    {
        // Open: both buttons take the default; an option sends its own key (position when keyless).
        ConfirmRequestCard card(confirmMessage(Json{{"requestId", "q1"},
                                                    {"confirmTitle", "文件已存在"},
                                                    {"confirmOptions", kOptions},
                                                    {"confirmDefaultOption", "keep"}}),
                                &actions);
        EXPECT_EQ(cardText(&card, "confirmState"), QStringLiteral("需要确认"));
        EXPECT_EQ(cardText(&card, "confirmTitle"), QStringLiteral("文件已存在"));
        // The message label exists only when the metadata has a confirmMessage. The body text does
        // not stand in for it, as it does for a missing title.
        EXPECT_EQ(card.findChild<QWidget *>(QStringLiteral("confirmMessage")), nullptr);
        // A badge inside the row marks the default option.
        EXPECT_NE(card.findChild<QWidget *>(QStringLiteral("option_keep"))->findChild<ToolCallBadge *>(), nullptr);
        card.findChild<QPushButton *>(QStringLiteral("confirmCancel"))->click();
        card.findChild<QPushButton *>(QStringLiteral("confirmAccept"))->click();
        card.resize(400, 400);
        card.show();
        QTest::mouseClick(card.findChild<QWidget *>(QStringLiteral("option_2")), Qt::LeftButton);
        using Call = std::pair<QString, QString>;
        // The calls in click order: Cancel sends the default "keep", Accept sends it again, and
        // the click on the third option sends its position. Cancel is therefore an answer like the
        // others and not a silent close.
        EXPECT_EQ(actions.confirmCalls, (QList<Call>{{"q1", "keep"}, {"q1", "keep"}, {"q1", "2"}}));
    }
    // Empties the record so the next block can demand that nothing at all was sent.
    actions.confirmCalls.clear();
    {
        // Without a default the buttons do nothing; without a request id nothing is sent at all.
        ConfirmRequestCard noDefault(confirmMessage(Json{{"requestId", "q1"}}), &actions);
        noDefault.findChild<QPushButton *>(QStringLiteral("confirmAccept"))->click();
        ConfirmRequestCard noId(confirmMessage(Json{{"confirmOptions", kOptions}, {"confirmDefaultOption", "keep"}}),
                                &actions);
        noId.findChild<QPushButton *>(QStringLiteral("confirmAccept"))->click();
        noId.resize(400, 400);
        noId.show();
        // This option has a key of its own, so the missing request id is the sole reason that
        // nothing goes out.
        QTest::mouseClick(noId.findChild<QWidget *>(QStringLiteral("option_overwrite")), Qt::LeftButton);
        EXPECT_TRUE(actions.confirmCalls.isEmpty());
        // With no confirmTitle given, the message body becomes the title.
        EXPECT_EQ(cardText(&noDefault, "confirmTitle"), QStringLiteral("要继续吗？"));
    }
    {
        // Answered: the choice is marked and inert, the others still answer, the buttons are gone.
        ConfirmRequestCard card(confirmMessage(Json{{"requestId", "q1"},
                                                    {"confirmOptions", kOptions},
                                                    {"confirmDecision", "overwrite"},
                                                    {"confirmMessage", "请选择"}}),
                                &actions);
        EXPECT_EQ(cardText(&card, "confirmState"), QStringLiteral("已确认"));
        // The decision is stored as a key and shown by its label: "overwrite" is looked up among
        // the options and reads 覆盖.
        EXPECT_EQ(cardText(&card, "confirmChosen"), QStringLiteral("已选择: 覆盖"));
        EXPECT_EQ(cardText(&card, "confirmMessage"), QStringLiteral("请选择"));
        EXPECT_EQ(card.findChild<QWidget *>(QStringLiteral("confirmAccept")), nullptr);
        card.resize(400, 400);
        card.show();
        QTest::mouseClick(card.findChild<QWidget *>(QStringLiteral("option_overwrite")), Qt::LeftButton);
        QTest::mouseClick(card.findChild<QWidget *>(QStringLiteral("option_keep")), Qt::LeftButton);
        // Two clicks but one call: the chosen option ignored its click, and "keep" still went
        // through as a change of mind.
        EXPECT_EQ(actions.confirmCalls, (QList<std::pair<QString, QString>>{{"q1", "keep"}}));
    }
    // A decision that matches no option is shown as the raw key, so an answer does not vanish when
    // the options differ from it.
    ConfirmRequestCard unknown(confirmMessage(Json{{"confirmOptions", kOptions}, {"confirmDecision", "later"}}),
                               &actions);
    EXPECT_EQ(cardText(&unknown, "confirmChosen"), QStringLiteral("已选择: later"));
}

// The parameter chooses the theme: false is light, true is dark.
class ChatCardPictures : public ::testing::TestWithParam<bool>
{
};

TEST_P(ChatCardPictures, SummaryErrorAndConfirmCards)
{
    // The sink is set and cleared by hand because this class has no SetUp or TearDown of its own.
    base::setConsoleSinkForTesting([](const QString &) {});
    // Theme and actions come before the pages, so they are destroyed after the cards that use
    // them.
    ScopedKitTheme theme(GetParam());
    RecordingActions actions;
    {
        CardPage page(400);
        // The second group is built from an empty object, which puts the placeholder name into the
        // picture.
        page.add(new GroupCreatedCard(
            {GroupCreatedItem{QStringLiteral("产品设计")}, GroupCreatedItem::fromMap(Json::object())}));
        // The four specs cover a high tag, a low tag, a title too long for the card, and an entry
        // with nothing but its title. The empty callback leaves the rows without a handler.
        page.add(new SpecSummaryCard(
            {SpecSummaryItem::fromMap(Json{{"title", "登录流程规格"}, {"status", "draft"}, {"priority", "high"}}),
             SpecSummaryItem::fromMap(
                 Json{{"title", "同步冲突的处理"}, {"status", "in_progress"}, {"priority", "low"}}),
             SpecSummaryItem::fromMap(
                 Json{{"title", "一个很长很长的规格标题，会在卡片的宽度里被省略号截断显示"}, {"status", "completed"}}),
             SpecSummaryItem::fromMap(Json{{"title", "待定的规格"}})},
            {}));
        page.add(
            new TodoSummaryCard({TodoSummaryItem::fromMap(Json{{"title", "写单元测试"}, {"status", "in_progress"}}),
                                 TodoSummaryItem::fromMap(Json{{"title", "更新文档"}, {"status", "completed"}}),
                                 TodoSummaryItem::fromMap(Json{{"title", "发布版本"}})},
                                {}));
        ChatMessage error(QStringLiteral("e1"), ChatMessageRole::assistant, ChatMessageType::error,
                          QStringLiteral("模型服务暂时不可用：请求超时（30 秒），请稍后重试。"));
        page.add(new ErrorContentCard(error, &actions));
        // Sizes the page once the last card is in, so the picture holds them all.
        page.fit();
        savePng(page, QStringLiteral("chat_summary_error_cards"), GetParam());
    }
    {
        CardPage page(420);
        // The same question twice, first open and then answered, so both looks can be compared in
        // one picture.
        page.add(new ConfirmRequestCard(confirmMessage(Json{{"requestId", "q1"},
                                                            {"confirmTitle", "目标文件已存在"},
                                                            {"confirmMessage", "notes/plan.md 已经存在，要如何处理？"},
                                                            {"confirmOptions", kOptions},
                                                            {"confirmDefaultOption", "keep"}}),
                                        &actions));
        page.add(new ConfirmRequestCard(confirmMessage(Json{{"requestId", "q1"},
                                                            {"confirmTitle", "目标文件已存在"},
                                                            {"confirmOptions", kOptions},
                                                            {"confirmDefaultOption", "keep"},
                                                            {"confirmDecision", "overwrite"}}),
                                        &actions));
        page.fit();
        savePng(page, QStringLiteral("chat_confirm_cards"), GetParam());
    }
    base::setConsoleSinkForTesting({});
}

// The suffix names the theme in the test's own name. Test names take letters and digits, and each
// one must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Themes, ChatCardPictures, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace

namespace {

// Every icon the cards name must be a glyph of the installed icon font; a
// name it lacks would be painted as its letters.
TEST(ChatCardGlyphs, EveryNamedIconIsInTheFont)
{
    // The list is kept by hand: an icon name that a card starts to use is checked only once it is
    // added here.
    const char *names[] = {"arrow_drop_down",
                           "arrow_drop_up",
                           "call_split",
                           "cancel",
                           "check",
                           "check_box_outline_blank",
                           "check_circle",
                           "check_circle_outline",
                           "checklist_rtl_outlined",
                           "close",
                           "code",
                           "content_copy",
                           "content_copy_outlined",
                           "delete_outline",
                           "description_outlined",
                           "edit_note",
                           "edit_outlined",
                           "error_outline",
                           "folder_copy_outlined",
                           "folder_outlined",
                           "format_align_left",
                           "help_outline",
                           "info_outline",
                           "input",
                           "insert_drive_file_outlined",
                           "lightbulb_outline",
                           "link",
                           "radio_button_checked",
                           "radio_button_off",
                           "refresh",
                           "settings",
                           "shield",
                           "shield_outlined",
                           "sync",
                           "terminal",
                           "warning_amber",
                           "read_more",
                           "edit",
                           "build_outlined",
                           "create_new_folder_outlined",
                           "note_outlined",
                           "note_add",
                           "assignment_outlined",
                           "folder_open"};
    // At size 16 a single glyph advances by about 16, while a name laid out letter by letter runs
    // wider. The limit of 24 in the loop separates the two.
    const QFontMetrics metrics(materialIconFont(16));
    // Collects the failures instead of stopping at the first, so one run names all the icons that
    // are missing.
    QStringList missing;
    for (const char *name : names) {
        if (metrics.horizontalAdvance(materialGlyph(QString::fromLatin1(name))) > 24)
            missing << QString::fromLatin1(name);
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
}

} // namespace
