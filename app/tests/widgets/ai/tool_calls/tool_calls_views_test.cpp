/*
 * Checks the tool call widgets of the AI chat by building them from fixture entries, reading their
 * texts through object names and accessible names, and saving a picture of many of them. The
 * parameterised suite runs in the light and the dark theme and covers how panels, timeline rows,
 * the detail sheet and result cards look and what their copy and open controls do. The plain suite
 * covers empty input, the status animation, keyboard opening and the bottom sheets. The theme,
 * clipboard, last toast and top-level window list are shared by the process, so a test sets the
 * theme before it builds widgets, checks a copy right after its click and waits for one dialog to
 * hide before it looks for another.
 */
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/ai/tool_calls/tool_call_fixtures.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/widgets/ai/chat_message_bubble/function_call_card.h"
#include "app/widgets/ai/function_result_renderers/elided_text_label.h"
#include "app/widgets/ai/function_result_renderers/function_result_card.h"
#include "app/widgets/ai/function_result_renderers/glyph_chip_button.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_badge.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_detail_sheet.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_json_section.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_timeline_item.h"
#include "app/widgets/ai/tool_calls_panel/tool_calls_mobile_sheet.h"
#include "app/widgets/ai/tool_calls_panel/tool_calls_panel.h"
#include "app/widgets/ai/typing_indicator/animated_status_text.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_pressable.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "base/console.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;

namespace {

const QString kCreate = QStringLiteral("create_note");
const QString kSearch = QStringLiteral("search_tasks");

// A window-sized page in the background colour that holds one sample.
class Page : public QWidget
{
public:
    // The height of 200 is only a starting value; fit() replaces it once a sample is in the
    // layout. The width stays as given, because the height is worked out from it.
    explicit Page(int width = 520) : _width(width)
    {
        resize(width, 200);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
    }
    // Adding the sample to the layout makes it a child of the page, so the page deletes it and
    // tests pass a bare new object. The stretch below keeps the sample at the top instead of
    // letting it grow with the page.
    void set(QWidget *sample)
    {
        layout()->addWidget(sample);
        static_cast<QVBoxLayout *>(layout())->addStretch(1);
        fit();
    }
    // Sizes the page to its content at the fixed width. Pending layout requests are delivered
    // first, as the hints could otherwise still describe the content before its last change. Call
    // it again after a sample grows or shrinks.
    void fit()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Wrapped text gets taller as it gets narrower, so a layout that has height-for-width is
        // asked for the height at this width; its plain size hint would assume some other width.
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(_width)
                                                         : layout()->totalSizeHint().height();
        resize(_width, height);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The colour is read at paint time, so the picture shows the theme that is active when the
        // widget is grabbed, not the one active when the page was built.
        QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralBackgroundColor());
    }

private:
    int _width;
};

// Shows the widget, lets its layout settle and writes name_dark.png or name_light.png to the
// gallery folder. The assertion returns from this helper only: a failed save marks the test as
// failed, but the calling test goes on.
void savePng(QWidget &widget, const QString &name, bool dark)
{
    widget.show();
    // Layout requests are delivered ahead of the general event run, so that nested widgets have
    // their geometry before the grab.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    const QString file = name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
    ASSERT_TRUE(widget.grab().save(galleryFolder() + QLatin1Char('/') + file + QStringLiteral(".png")))
        << file.toStdString();
}

// Searches the whole subtree and gives null when no descendant has both this name and type T.
// Tests use the null to prove that a section is absent, and ask for plain QWidget where the class
// behind a name can differ.
template <class T>
T *findNamed(QWidget *root, const char *name)
{
    return root->findChild<T *>(QString::fromLatin1(name));
}

// Four successes and one failure, in a fixed order that the tests rely on. The badges expect 4 and
// 1, and the collapsed preview expects the results of the last three: Read, delete_task and Grep.
QList<ToolCallEntry> fiveCalls()
{
    return {succeeded(kCreate, R"({"id":"n-1024"})", R"({"title":"周会纪要"})"), succeeded(kSearch, R"({"count":3})"),
            succeeded(QStringLiteral("Read"), R"({"total":12})", R"({"path":"/home/me/notes/plan.md"})"),
            failed(QStringLiteral("delete_task"), QStringLiteral("任务不存在: t-9")),
            succeeded(QStringLiteral("Grep"), R"({"success":true})", R"({"pattern":"TODO","path":"src"})")};
}

// The bool parameter chooses the dark theme when true. It goes both to ScopedKitTheme and to
// savePng, so the two runs write to different picture files.
class ToolCallViews : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // Console output is swallowed while a test runs. The sink is global, so TearDown clears it
        // again, also when an assertion ended the test early.
        base::setConsoleSinkForTesting([](const QString &) {});
    }
    void TearDown() override { base::setConsoleSinkForTesting({}); }
};

TEST_P(ToolCallViews, CompactPanelsInTheirThreeStates)
{
    // Declared ahead of the widgets. Locals are destroyed in reverse order, so the pages below are
    // gone before the theme leaves its scope.
    ScopedKitTheme theme(GetParam());
    struct Sample
    {
        const char *png;
        QList<ToolCallEntry> calls;
        QList<ChatMessage> errors;
        const char *text;
        // Tells which class must stand behind the text: true for an AnimatedStatusText, false for
        // some other widget.
        bool animated;
    };
    // The running label counts the whole list: one finished and two running calls give 3. In the
    // failures sample the extra error message does not add to the count, so the label says 1
    // failure for the one failed call among five.
    const Sample samples[] = {
        {"tool_calls_compact_running",
         {succeeded(kCreate), running(kSearch), running(QStringLiteral("Read"))},
         {},
         "正在执行 3 个操作",
         true},
        {"tool_calls_compact_completed", {succeeded(kCreate), succeeded(kSearch)}, {}, "已完成2个操作", false},
        {"tool_calls_compact_failures",
         fiveCalls(),
         {errorMessage("模型返回了无效的工具参数")},
         "已完成5个操作，1个失败",
         false},
    };
    for (const Sample &s : samples) {
        Page page(360);
        auto *panel = new ToolCallsPanel(s.calls, s.errors, true, false);
        page.set(panel);
        savePng(page, QString::fromLatin1(s.png), GetParam());
        QWidget *text = findNamed<QWidget>(panel, "mobileEntryText");
        ASSERT_TRUE(text) << s.png;
        // Both kinds of text carry the same object name, so the cast to AnimatedStatusText is what
        // tells a moving label from a still one.
        EXPECT_EQ(qobject_cast<AnimatedStatusText *>(text) != nullptr, s.animated) << s.png;
        EXPECT_EQ(text->accessibleName(), QString::fromUtf8(s.text));
        // The trigger takes the keyboard focus, so it has to carry the same spoken name as the
        // text inside it.
        EXPECT_EQ(panel->trigger()->accessibleName(), QString::fromUtf8(s.text));
        // The mask is compared with the full TabFocus value, so a policy such as StrongFocus
        // passes too, while click-only focus fails.
        EXPECT_EQ(panel->trigger()->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    }
}

TEST_P(ToolCallViews, FullCardExpandsToItsTimeline)
{
    ScopedKitTheme theme(GetParam());
    Page page;
    auto *panel = new ToolCallsPanel(fiveCalls(), {errorMessage("上下文过长，已截断")}, false);
    page.set(panel);
    savePng(page, QStringLiteral("tool_calls_full_collapsed"), GetParam());
    // The text is read as a Qt property from a plain QWidget, so the check does not depend on the
    // class of the header label. This header leaves out the failure, which the failed badge shows
    // instead.
    EXPECT_EQ(findNamed<QWidget>(panel, "panelHeaderText")->property("text").toString(), "已完成5个操作");
    EXPECT_EQ(findNamed<ToolCallBadge>(panel, "succeededBadge")->text(), "✓ 4");
    EXPECT_EQ(findNamed<ToolCallBadge>(panel, "failedBadge")->text(), "✗ 1");
    QStringList previewed;
    for (auto *line : panel->findChildren<ElidedTextLabel *>(QStringLiteral("previewResult")))
        previewed << line->text();
    // The last three completed calls with the chat's own one-line results.
    EXPECT_EQ(previewed, (QStringList{"文件已读取", "任务不存在: t-9", "搜索完成"}));
    // The number is the total of completed calls, not the remainder: three lines are shown and the
    // text still says 5, not 2.
    EXPECT_EQ(findNamed<QLabel>(panel, "previewMore")->text(), "...等 5 个结果");

    {
        // Collapsed with one call still running: its line names the tool under the results.
        Page runningPage;
        auto *runningPanel = new ToolCallsPanel({succeeded(kCreate, R"({"id":"n-1"})"), running(kSearch)}, {}, false);
        runningPage.set(runningPanel);
        savePng(runningPage, QStringLiteral("tool_calls_full_running"), GetParam());
        EXPECT_EQ(findNamed<AnimatedStatusText>(runningPanel, "previewRunning")->text(), "正在搜索任务...");
        EXPECT_TRUE(findNamed<QWidget>(runningPanel, "runningBadge"));
    }
    QTest::keyClick(panel->trigger(), Qt::Key_Space);
    EXPECT_TRUE(panel->isExpanded());
    // The expanded flag is set as soon as the key is handled, but the body opens over time. The
    // picture and the new page height have to wait until the expansion reaches 1.0.
    EXPECT_TRUE(waitUntil([&] { return panel->expansion() >= 1.0; }, 3000));
    // The page still has its collapsed height, so it is measured again; without this the timeline
    // would have no room in the picture.
    page.fit();
    savePng(page, QStringLiteral("tool_calls_full_expanded"), GetParam());
    EXPECT_EQ(panel->findChildren<ToolCallTimelineItem *>().size(), 5);

    // A new call keeps the panel open and lands at the end of the timeline.
    auto calls = fiveCalls();
    calls << running(QStringLiteral("bash"));
    panel->setEntries(calls, {});
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel->isExpanded());
    ASSERT_EQ(panel->findChildren<ToolCallTimelineItem *>().size(), 6);
    const auto rows = panel->findChildren<ToolCallTimelineItem *>();
    // The former fifth row has to lose its last mark when the sixth arrives. Counting the marks
    // finds both a leftover one and a missing one.
    int lasts = 0;
    for (auto *row : rows)
        lasts += row->isLast() ? 1 : 0;
    EXPECT_EQ(lasts, 1);
    // One running call is enough to turn the whole header from completed to in progress, and the
    // count then covers the five finished calls as well.
    EXPECT_EQ(findNamed<QWidget>(panel, "panelHeaderText")->property("text").toString(), "正在处理 (6 个操作)...");
}

TEST_P(ToolCallViews, TimelineRowsAndTheDetailDialog)
{
    ScopedKitTheme theme(GetParam());
    Page page;
    auto *column = new QWidget;
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    // Four top-level keys, title, content, tags and notebook, which the detail dialog must list as
    // four argKey labels. The array under tags counts as one argument. In a raw string the \n
    // stays a JSON escape, so the text remains valid JSON.
    const QString longArgs =
        R"({"title":"季度复盘：把三个项目的风险和下一步计划都列出来","content":"# 复盘\n- 进度：按期\n- 风险：人手不足\n- 下一步：补招","tags":["工作","复盘"],"notebook":"默认"})";
    rows->addWidget(
        new ToolCallTimelineItem(succeeded(kCreate, R"({"id":"n-1024","title":"季度复盘"})", longArgs), false));
    rows->addWidget(
        new ToolCallTimelineItem(failed(QStringLiteral("delete_task"), QStringLiteral("任务不存在: t-9")), false));
    auto *runningRow = new ToolCallTimelineItem(
        running(QStringLiteral("Bash"), R"({"command":"ctest --output-on-failure"})"), true);
    rows->addWidget(runningRow);
    page.set(column);
    savePng(page, QStringLiteral("tool_call_timeline_items"), GetParam());
    // The title joins the action for the tool with the command taken from the arguments. The
    // accessible name of the card below must give the same text.
    EXPECT_EQ(runningRow->card()->titleLabel()->text(), "执行命令: ctest --output-on-failure");
    EXPECT_EQ(findNamed<ToolCallBadge>(runningRow, "timelineBadge")->text(), "执行中");
    // A running call has no result yet, so the card creates no result label at all rather than an
    // empty one.
    EXPECT_EQ(runningRow->card()->resultLabel(), nullptr);
    EXPECT_EQ(runningRow->card()->accessibleName(), "执行命令: ctest --output-on-failure");

    // The detail dialog of the first row, within 600 by 700.
    auto entry = succeeded(kCreate, R"({"id":"n-1024","title":"季度复盘"})", longArgs);
    QWidget window;
    window.resize(1200, 800);
    // Held in a QPointer because the close button is clicked before the delete at the end. If
    // closing had already destroyed the host, the pointer would be null and the delete would do
    // nothing.
    QPointer<DesktopDialogHost> host = ToolCallDetailSheet::createHost(&window, entry);
    auto *sheet = static_cast<ToolCallDetailSheet *>(host->dialog());
    // With no platform override the detail view comes as an ordinary dialog; with TAVRIO_PLATFORM
    // set to mobile the same factory gives a BottomSheetHost.
    EXPECT_FALSE(qobject_cast<BottomSheetHost *>(host.data()));
    EXPECT_LE(sheet->width(), 600);
    EXPECT_LE(sheet->height(), 700);
    sheet->resize(sheet->width(), sheet->height());
    savePng(*sheet, QStringLiteral("tool_call_detail_dialog"), GetParam());
    auto *arguments = findNamed<ToolCallJsonSection>(sheet, "argumentsSection");
    EXPECT_TRUE(arguments->hasArgumentList());
    EXPECT_EQ(arguments->textBoxMaxHeight(), 200);
    EXPECT_EQ(sheet->findChildren<QLabel *>(QStringLiteral("argKey")).size(), 4);
    auto *resultSection = findNamed<ToolCallJsonSection>(sheet, "resultSection");
    ASSERT_TRUE(resultSection);
    // Copying the result copies the printed text.
    auto *copy = findNamed<QAbstractButton>(resultSection, "jsonSectionCopy");
    EXPECT_EQ(copy->accessibleName(), "复制");
    copy->click();
    // The entry holds its result as one line of JSON, while the clipboard gets it indented by two
    // spaces, the form the section displays.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "{\n  \"id\": \"n-1024\",\n  \"title\": \"季度复盘\"\n}");
    EXPECT_EQ(Toast::lastMessage(), "已复制到剪贴板");
    findNamed<QAbstractButton>(sheet, "detailClose")->click();
    delete host;
}

TEST_P(ToolCallViews, CardsOfResultsAndCalls)
{
    ScopedKitTheme theme(GetParam());
    Page page(420);
    auto *column = new QWidget;
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    rows->addWidget(new FunctionResultCard(resultMessage(QStringLiteral("spec_manage"), R"({"ok":true})")));
    // For an error result the card takes the text under the error key as its title, which the
    // check on the second card reads back.
    rows->addWidget(new FunctionResultCard(
        resultMessage(QStringLiteral("mcp__tavrio__create_note"), R"({"error":"标题不能为空"})", true)));
    ChatMessage call("c9", ChatMessageRole::assistant, ChatMessageType::functionCall, QString());
    call.functionName = QStringLiteral("grep");
    call.functionArguments = QStringLiteral(R"({"pattern":"TODO","path":"app/widgets"})");
    auto *callCard = new FunctionCallCard(call);
    rows->addWidget(callCard);
    page.set(column);
    savePng(page, QStringLiteral("function_result_default_cards"), GetParam());
    // The headline comes from the function name, while the description is built from the pattern
    // and path in the JSON arguments.
    EXPECT_EQ(findNamed<QLabel>(callCard, "functionCallHeadline")->text(), "正在搜索文件内容...");
    EXPECT_EQ(callCard->descriptionLabel()->text(), "搜索内容 \"TODO\" 在 app/widgets");
    auto cards = column->findChildren<FunctionResultCard *>();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[1]->model().title, "标题不能为空");
    EXPECT_EQ(cards[0]->objectName(), "functionResultCard_r1");
}

// Fills one card with many kinds of body item, then works its controls in turn. Several values are
// longer than the card can show, so each copy or full view check proves that the source value is
// used and not the shortened display.
TEST_P(ToolCallViews, RenderModelKindsAndTheirControls)
{
    ScopedKitTheme theme(GetParam());
    FunctionResultRenderModel model;
    model.icon = QStringLiteral("terminal");
    model.title = QStringLiteral("命令执行成功");
    const QString id = QStringLiteral("note-2f0c9a7e-51b4-4d0e-9a43-7f1e2d3c4b5a-with-a-long-tail-to-cut-on-two-lines");
    const QString output = QStringLiteral("line\n").repeated(14);
    // Four lines, with a first line too wide for the 420 pixel page, against a limit of three set
    // below. The copied text must still hold the fourth line.
    const QString command = QStringLiteral("cmake --build build -j3 && ctest --test-dir build -R tool_calls "
                                           "--output-on-failure && echo done\nsecond line\nthird\nfourth");
    // Sets only the kind and the text. Labels, icons, tone and limits keep their defaults until
    // the lines below change them.
    auto item = [](ResultBodyItem::Kind kind, QString text) {
        ResultBodyItem i;
        i.kind = kind;
        i.text = std::move(text);
        return i;
    };
    model.body << item(ResultBodyItem::Kind::Title, QStringLiteral("周会纪要"))
               << item(ResultBodyItem::Kind::Text, QStringLiteral("内容 1,024 字"))
               << item(ResultBodyItem::Kind::Faded, QStringLiteral("更新于 2024-03-10 20:00"));
    ResultBodyItem copyable = item(ResultBodyItem::Kind::Copyable, id);
    copyable.label = QStringLiteral("ID");
    copyable.icon = QStringLiteral("fingerprint");
    ResultBodyItem commandItem = item(ResultBodyItem::Kind::Command, command);
    commandItem.maxLines = 3;
    commandItem.isLong = true;
    ResultBodyItem outputItem = item(ResultBodyItem::Kind::Code, output);
    outputItem.label = QStringLiteral("输出");
    outputItem.isLong = true;
    outputItem.fullViewTitle = QStringLiteral("输出");
    ResultBodyItem chips = item(ResultBodyItem::Kind::Chips, QString());
    chips.chips = QStringList{"工作", "复盘", "Q1"};
    chips.icon = QStringLiteral("label");
    ResultBodyItem errorOutput = item(ResultBodyItem::Kind::Code, QStringLiteral("fatal: not a git repository"));
    errorOutput.label = QStringLiteral("错误");
    errorOutput.tone = ResultBodyItem::Tone::Error;
    // An Item nests its own rows and its own open action, so the card ends up with two open
    // buttons: one for this block and one for the card.
    ResultBodyItem block = item(ResultBodyItem::Kind::Item, QString());
    ResultBodyItem blockTitle = item(ResultBodyItem::Kind::Title, QStringLiteral("子任务：写测试"));
    ResultBodyItem blockLine = item(ResultBodyItem::Kind::Small, QStringLiteral("已完成"));
    blockLine.tone = ResultBodyItem::Tone::Muted;
    blockLine.strikeOut = true;
    block.children << blockTitle << blockLine;
    block.openAction = ResultOpenAction{ResultOpenAction::Target::Task, QStringLiteral("查看任务"), "t1", "i1"};
    // The order fixes the indexes used later: the command comes before the output, so its full
    // view link is links[0] and the output link is links[1]. The error output is not marked long
    // and adds no third link.
    model.body << copyable << commandItem << outputItem << errorOutput << chips << block;
    model.openAction = ResultOpenAction{ResultOpenAction::Target::Note, QStringLiteral("打开笔记"), id, {}};

    Page page(420);
    auto *card = new FunctionResultCard(model, QStringLiteral("m1"));
    page.set(card);
    savePng(page, QStringLiteral("function_result_card_kinds"), GetParam());
    ASSERT_TRUE(card->openButton());
    EXPECT_EQ(card->openButton()->accessibleName(), "打开笔记");
    // The block's own button beside the card's.
    QStringList buttons;
    for (auto *b : card->findChildren<QAbstractButton *>(QStringLiteral("resultOpenButton")))
        buttons << b->accessibleName();
    EXPECT_EQ(buttons.size(), 2);
    EXPECT_TRUE(buttons.contains("查看任务"));

    // The copy control copies the whole value though the row shows two lines.
    auto *value = findNamed<ElidedTextLabel>(card, "copyableValue");
    EXPECT_LE(value->visibleLines(value->width()).size(), 2);
    // Each copy overwrites the clipboard and the last toast, so both are checked before the next
    // button is clicked.
    findNamed<QAbstractButton>(card, "copyableCopy")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), id);
    EXPECT_EQ(Toast::lastMessage(), "已复制");
    findNamed<QAbstractButton>(card, "commandCopy")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), command);
    EXPECT_EQ(Toast::lastMessage(), "已复制命令");

    // A long block opens whole in a dialog with its own copy button.
    const auto links = card->findChildren<QAbstractButton *>(QStringLiteral("fullViewLink"));
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0]->accessibleName(), "查看完整命令");
    EXPECT_EQ(links[1]->accessibleName(), "查看完整输出");
    links[1]->click();
    QDialog *dialog = nullptr;
    // The click hands back no dialog, so the visible host is looked for among the top-level
    // widgets, for up to three seconds.
    ASSERT_TRUE(waitUntil(
        [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<DesktopDialogHost *>(w); d && d->isVisible())
                dialog = d;
        return dialog != nullptr;
        },
        3000));
    auto *host = static_cast<DesktopDialogHost *>(dialog);
    savePng(*host->dialog(), QStringLiteral("function_result_full_view"), GetParam());
    // The dialog must hold the full 14 lines, including the final line break, since the text is
    // compared with the source string.
    EXPECT_EQ(findNamed<QLabel>(host, "resultTextDialogBody")->text(), output);
    findNamed<QAbstractButton>(host, "resultTextDialogCopy")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), output);
    findNamed<QAbstractButton>(host, "resultTextDialogClose")->click();
    // The first dialog must be hidden before the next part, or the search for a visible host would
    // find it again and the tap would seem to work.
    EXPECT_TRUE(waitUntil([&] { return !host->isVisible(); }, 3000));

    // A tap on the long output box opens the same dialog.
    QLabel *outputText = nullptr;
    // The name alone may not single out one box, as the card also has a short error output.
    // Comparing the text picks the long one.
    for (auto *t : card->findChildren<QLabel *>(QStringLiteral("outputText")))
        if (t->text() == output)
            outputText = t;
    ASSERT_NE(outputText, nullptr);
    QTest::mouseClick(outputText, Qt::LeftButton, {}, QPoint(20, 10));
    DesktopDialogHost *again = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<DesktopDialogHost *>(w); d && d->isVisible())
                again = d;
        return again != nullptr;
        },
        3000));
    EXPECT_EQ(findNamed<QLabel>(again, "resultTextDialogBody")->text(), output);
    findNamed<QAbstractButton>(again, "resultTextDialogClose")->click();
    EXPECT_TRUE(waitUntil([&] { return !again->isVisible(); }, 3000));
}

// Bool() gives false and true, so each TEST_P runs twice and its name ends in Light or Dark.
INSTANTIATE_TEST_SUITE_P(Brightness, ToolCallViews, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Dark" : "Light"; });

// These tests run once each and choose their own theme, some by looping over both.
class ToolCallBehaviour : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::setConsoleSinkForTesting([](const QString &) {});
    }
    void TearDown() override
    {
        base::setConsoleSinkForTesting({});
        // Only one test sets this variable, but clearing it here also covers an assertion that
        // leaves that test early. Otherwise later tests would get the mobile layout.
        qunsetenv("TAVRIO_PLATFORM");
    }
};

// With neither calls nor errors the panel takes no height and has no trigger, in both the compact
// and the full form. Code that uses trigger() therefore has to allow for null.
TEST_F(ToolCallBehaviour, NothingToShowIsAnEmptyView)
{
    ScopedKitTheme theme(false);
    for (bool mobile : {false, true}) {
        ToolCallsPanel panel({}, {}, mobile);
        panel.show();
        EXPECT_EQ(panel.height(), 0);
        EXPECT_EQ(panel.trigger(), nullptr);
    }
    // Errors alone, full form: the errors panel without a card.
    ToolCallsPanel errorsOnly({}, {errorMessage("a"), errorMessage("b")}, false);
    EXPECT_EQ(errorsOnly.trigger(), nullptr);
    EXPECT_EQ(errorsOnly.findChildren<ElidedTextLabel *>(QStringLiteral("errorLine")).size(), 2);
}

TEST_F(ToolCallBehaviour, StreamingAnimatesACompletedEntryOnlyWhileVisible)
{
    ScopedKitTheme theme(false);
    Page page(360);
    // The one call is already completed, and the compact samples show a still label for that state
    // when the last argument is false. Passing true here is what brings the animated label.
    auto *panel = new ToolCallsPanel({succeeded(kCreate)}, {}, true, true);
    page.set(panel);
    page.show();
    auto *text = qobject_cast<AnimatedStatusText *>(findNamed<QWidget>(panel, "mobileEntryText"));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->isSweeping());
    // Hiding the page and not the label shows that the sweep also stops when an ancestor goes out
    // of sight.
    page.hide();
    EXPECT_FALSE(text->isSweeping());
    // The sweep runs symmetrically about zero: progress 0 maps to -1.35 and progress 1 to 1.35.
    EXPECT_DOUBLE_EQ(AnimatedStatusText::sweepCentre(0), -1.35);
    EXPECT_DOUBLE_EQ(AnimatedStatusText::sweepCentre(1), 1.35);
}

TEST_F(ToolCallBehaviour, CompactEntryOpensTheSheetOfTheSameCalls)
{
    for (bool dark : {false, true}) {
        ScopedKitTheme theme(dark);
        QWidget window;
        window.resize(390, 760);
        auto *panel = new ToolCallsPanel(fiveCalls(), {errorMessage("上下文过长")}, true, false, &window);
        panel->move(16, 80);
        panel->resize(358, panel->sizeHint().height());
        window.show();
        // The sheet is created directly from the same data instead of by pressing the panel. This
        // keeps the size and content checks free of opening and closing; the keyboard path has its
        // own test.
        QPointer<DesktopDialogHost> host = ToolCallsMobileSheet::createHost(&window, fiveCalls(),
                                                                            {errorMessage("上下文过长")});
        auto *sheetHost = qobject_cast<BottomSheetHost *>(host.data());
        ASSERT_TRUE(sheetHost);
        EXPECT_DOUBLE_EQ(sheetHost->heightShare(), 0.68);
        auto *sheet = host->dialog();
        // The share is turned into whole pixels by cutting off the fraction: 760 * 0.68 = 516.8
        // gives 516.
        EXPECT_EQ(sheet->height(), int(760 * 0.68));
        EXPECT_EQ(sheet->findChildren<ToolCallTimelineItem *>().size(), 5);
        EXPECT_EQ(findNamed<ElidedTextLabel>(sheet, "sheetEntryText")->text(), "已完成5个操作，1个失败");
        EXPECT_EQ(findNamed<QAbstractButton>(sheet, "sheetClose")->accessibleName(), "关闭");
        savePng(*sheet, QStringLiteral("tool_calls_mobile_sheet"), dark);
        delete host;
    }
    ScopedKitTheme theme(false);
    ToolCallsMobileSheet empty({}, {});
    EXPECT_EQ(findNamed<QLabel>(&empty, "sheetEmpty")->text(), "暂无工具调用");
}

// The visible modal host over the window, once it opened.
DesktopDialogHost *openHost()
{
    // Waits up to three seconds and returns null on a timeout, so callers assert on the result. If
    // several hosts are visible, the last one in the list wins, so an earlier dialog has to be
    // hidden first.
    DesktopDialogHost *found = nullptr;
    waitUntil(
        [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
                found = host;
        return found != nullptr;
        },
        3000);
    return found;
}

TEST_F(ToolCallBehaviour, PressingOpensTheSheetAndTheDetailView)
{
    ScopedKitTheme theme(false);
    QWidget window;
    window.resize(390, 760);
    auto *panel = new ToolCallsPanel({succeeded(kCreate), failed(kSearch)}, {}, true, false, &window);
    panel->resize(358, panel->sizeHint().height());
    window.show();
    QTest::keyClick(panel->trigger(), Qt::Key_Return);
    DesktopDialogHost *sheetHost = openHost();
    // The cast gives null for a null pointer as well, so this one assertion covers both a sheet
    // that never opened and a host of the wrong kind.
    ASSERT_TRUE(qobject_cast<BottomSheetHost *>(sheetHost));
    auto rows = sheetHost->dialog()->findChildren<ToolCallTimelineItem *>();
    ASSERT_EQ(rows.size(), 2);
    // Closing may hide the host or delete it. The guard turns null on deletion, so the wait
    // accepts either outcome without touching a dead object.
    QPointer<DesktopDialogHost> sheetGuard(sheetHost);
    findNamed<QAbstractButton>(sheetHost->dialog(), "sheetClose")->click();
    EXPECT_TRUE(waitUntil([&] { return !sheetGuard || !sheetGuard->isVisible(); }, 3000));

    // A row's card opens the detail view of its call.
    ToolCallTimelineItem row(failed(kSearch, QStringLiteral("超时")), true, &window);
    row.show();
    QTest::keyClick(row.card(), Qt::Key_Space);
    DesktopDialogHost *detailHost = openHost();
    ASSERT_TRUE(detailHost);
    auto *detail = qobject_cast<ToolCallDetailSheet *>(detailHost->dialog());
    ASSERT_TRUE(detail);
    // The error text is optional; value_or turns a missing one into an empty string, so the check
    // fails cleanly instead of reading an empty optional.
    EXPECT_EQ(detail->entry().errorMessage().value_or(QString()), "超时");
    QPointer<DesktopDialogHost> detailGuard(detailHost);
    QTest::keyClick(detailHost, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !detailGuard || !detailGuard->isVisible(); }, 3000));
}

TEST_F(ToolCallBehaviour, DetailViewSectionsFollowTheCallsState)
{
    ScopedKitTheme theme(false);
    QWidget window;
    window.resize(390, 800);
    {
        // A running call: no result section.
        ToolCallDetailSheet sheet(running(kCreate), false);
        EXPECT_EQ(findNamed<ToolCallBadge>(&sheet, "detailStatusChip")->text(), "执行中");
        EXPECT_EQ(findNamed<ToolCallJsonSection>(&sheet, "resultSection"), nullptr);
        auto *args = findNamed<ToolCallJsonSection>(&sheet, "argumentsSection");
        // Missing arguments are displayed as an empty JSON object, and no argument list is built
        // for it.
        EXPECT_EQ(args->displayText(), "{}");
        EXPECT_FALSE(args->hasArgumentList());
        EXPECT_EQ(args->textBoxMaxHeight(), 200);
    }
    {
        // A failed call without a result text; arguments that are not JSON.
        auto entry = call({kCreate, QStringLiteral("title=x"), std::nullopt, true, true});
        ToolCallDetailSheet sheet(entry, false);
        EXPECT_EQ(findNamed<ToolCallBadge>(&sheet, "detailStatusChip")->text(), "失败");
        auto *result = findNamed<ToolCallJsonSection>(&sheet, "resultSection");
        ASSERT_TRUE(result);
        // A failed call keeps its result section even without a result: the section is named as
        // error information and shows a placeholder text.
        EXPECT_EQ(result->accessibleName(), "错误信息");
        EXPECT_EQ(result->displayText(), "无结果");
        auto *args = findNamed<ToolCallJsonSection>(&sheet, "argumentsSection");
        EXPECT_EQ(args->displayText(), "title=x");
        // Text that is not JSON is shown as it stands, in a box that may grow to 300 instead of
        // the 200 used for JSON arguments.
        EXPECT_EQ(args->textBoxMaxHeight(), 300);
        EXPECT_FALSE(args->hasArgumentList());
        findNamed<QAbstractButton>(&sheet, "functionInfoCopy")->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), kCreate);
    }
    // The mobile layout opens a draggable sheet at 70 %, kept between 50 % and 95 %.
    qputenv("TAVRIO_PLATFORM", "mobile");
    QPointer<DesktopDialogHost> host = ToolCallDetailSheet::createHost(&window, succeeded(kCreate));
    auto *sheetHost = qobject_cast<BottomSheetHost *>(host.data());
    ASSERT_TRUE(sheetHost);
    EXPECT_DOUBLE_EQ(sheetHost->heightShare(), 0.7);
    // The height follows from the window: 800 * 0.7 = 560.
    EXPECT_EQ(sheetHost->dialog()->height(), 560);
    // Both drags are longer than the 800 pixel window is high, so each runs into a limit: a
    // negative distance raises the sheet to 0.95 and a positive one lowers it to 0.5.
    sheetHost->dragBy(-1000);
    EXPECT_DOUBLE_EQ(sheetHost->heightShare(), 0.95);
    sheetHost->dragBy(2000);
    EXPECT_DOUBLE_EQ(sheetHost->heightShare(), 0.5);
    delete host;
}

} // namespace
