/*
 * Renders chat bubbles, the typing indicator, the token badge and the full-text dialog into
 * gallery pictures, and checks the state that each picture rests on. Samples are stacked in a
 * Page, sized by fit() and stored by save(); the parameterised tests do this once per theme. The
 * later tests go further and count pixels grabbed from the screen, because the sweep and the
 * scrolled card must be judged by what is really shown. The order inside a test matters: the theme
 * is set before any widget is built, and a picture is taken only after the layout, and any body
 * measured later, has settled.
 */
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/widgets/ai/chat_message_bubble/bubble_action_buttons.h"
#include "app/widgets/ai/chat_message_bubble/bubble_text_content.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"
#include "app/widgets/ai/chat_message_bubble/full_content_dialog.h"
#include "app/widgets/ai/markdown/card_markdown_view.h"
#include "app/widgets/ai/markdown/markdown_content_viewer_view.h"
#include "app/widgets/ai/markdown/markdown_viewer_controller.h"
#include "app/widgets/ai/token_usage_badge/token_usage_badge.h"
#include "app/widgets/ai/typing_indicator/animated_sweep_mask.h"
#include "app/widgets/ai/typing_indicator/typing_indicator.h"
#include "base/console.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <string>

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;

namespace {

// One sample holding each Markdown form the bodies must draw: heading, bold, inline code, link,
// nested list, quote, code fence and table. Tests take it whole, cut short or repeated, so a
// change to its length or order moves what they show.
const QString kReply = QStringLiteral(
    "## 同步方案\n\n变更按小时写入**块文件**，设备之间以 `modifyTime` 合并。详见[说明](https://example.com)。\n\n"
    "- 读取新块并校验\n- 按修改时间合并\n  - 较新的一方胜出\n\n> 合并在一个事务里完成。\n\n"
    "```cpp\nco_await store.upsert(row);\n```\n\n| 步骤 | 耗时 |\n|---|---|\n| 上传 | 120 ms |\n| 合并 | 15 ms |");

// A chat column in the window's background holding samples one under another.
class Page : public QWidget
{
public:
    // The width is kept apart from the widget's own size because fit() lays out for it again on
    // each call.
    explicit Page(int width = 640) : _width(width)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);
        resize(width, 200);
    }
    // The cast holds because the constructor installs a QVBoxLayout and nothing replaces it. The
    // layout makes the page the sample's parent, so the page deletes it.
    void add(QWidget *sample) { static_cast<QVBoxLayout *>(layout())->addWidget(sample); }
    // Call this after the last add(): the stretch goes below the samples and takes up spare
    // height, so they are not pulled apart. A second call adds another stretch, which takes no
    // room once the page is exactly as tall as its content.
    void fit()
    {
        static_cast<QVBoxLayout *>(layout())->addStretch(1);
        // Delivers pending layout requests at once; otherwise the height below could be worked out
        // from size hints that are out of date.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        resize(_width, layout()->totalHeightForWidth(_width));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The colour is read at each paint, so the page follows the theme in force when the
        // picture is taken.
        QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralBackgroundColor());
    }

private:
    int _width;
};

// The time is counted back from now: the default of 3 minutes adds -180 seconds, and 0 gives a
// message sent just now.
ChatMessage make(const QString &id, ChatMessageRole role, const QString &text, int minutesAgo = 3)
{
    return ChatMessage(id, role, ChatMessageType::text, text, QDateTime::currentDateTime().addSecs(-60 * minutesAgo));
}

// The theme becomes a suffix, so "chat_bubbles_card" in the dark theme is stored as
// "chat_bubbles_card_dark". A failed ASSERT leaves only this helper: the test is marked as failed
// but its later checks still run.
void save(QWidget &widget, const QString &name, bool dark)
{
    ASSERT_TRUE(saveGalleryPng(widget, name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"))));
}

// The parameter is true for the dark theme and false for the light one.
class BubbleViews : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // The sink is set through a free function and outlives the test object, so TearDown has to
        // replace it with an empty one.
        base::setConsoleSinkForTesting([](const QString &) {});
    }
    void TearDown() override { base::setConsoleSinkForTesting({}); }
};

} // namespace

TEST_P(BubbleViews, CardStyleConversation)
{
    const bool dark = GetParam();
    ScopedKitTheme theme(dark);
    Page page;
    ChatMessageBubble::Options user;
    page.add(new ChatMessageBubble(
        make(QStringLiteral("u1"), ChatMessageRole::user, QStringLiteral("帮我整理同步方案")), nullptr, user));
    ChatMessageBubble::Options assistant;
    page.add(new ChatMessageBubble(make(QStringLiteral("a1"), ChatMessageRole::assistant, kReply), nullptr, assistant));
    page.add(new ChatMessageBubble(make(QStringLiteral("a2"), ChatMessageRole::assistant, QStringLiteral("好的")),
                                   nullptr, assistant));
    // A bubble is found by its object name, which is "chatMessageBubble_" followed by the message
    // id.
    auto *shortReply = page.findChild<ChatMessageBubble *>(QStringLiteral("chatMessageBubble_a2"));
    // 421 characters in one unbroken paragraph with no Markdown, so only the length can cause the
    // cut checked below.
    page.add(new ChatMessageBubble(
        make(QStringLiteral("a3"), ChatMessageRole::assistant, QString(420, QChar(0x6587)) + QStringLiteral("。")),
        nullptr, assistant));
    // The third number is the sum of the first two: 12034 + 2210 = 14244. Keep that when changing
    // the sample.
    auto *badge = new TokenUsageBadge(agent::TokenUsageRecord{12034, 2210, 14244, 512});
    page.add(badge);
    page.fit();
    save(page, QStringLiteral("chat_bubbles_card"), dark);
    // A short plain reply hugs its text; the long one is cut with its bar.
    ASSERT_TRUE(shortReply);
    EXPECT_LT(shortReply->card()->width(), 120);
    auto *cut = page.findChild<ChatMessageBubble *>(QStringLiteral("chatMessageBubble_a3"));
    ASSERT_TRUE(cut && cut->textContent());
    EXPECT_TRUE(cut->textContent()->isCut());
}

TEST_P(BubbleViews, FlatStyleWithAvatarsAndActions)
{
    const bool dark = GetParam();
    ScopedKitTheme theme(dark);
    Page page;
    ChatMessageBubble::Options flat;
    flat.cardStyle = false;
    flat.maxWidthFactor = 0.72;
    page.add(new ChatMessageBubble(make(QStringLiteral("u1"), ChatMessageRole::user, QStringLiteral("总结一下")),
                                   nullptr, flat));
    // The avatar goes into a copy of the options because a widget can have only one parent; the
    // user's bubble above was built without it.
    ChatMessageBubble::Options withAvatar = flat;
    auto *avatar = new QLabel(QStringLiteral("AI"));
    avatar->setFixedSize(32, 32);
    avatar->setAlignment(Qt::AlignCenter);
    withAvatar.avatar = avatar;
    auto *bubble = new ChatMessageBubble(
        make(QStringLiteral("a1"), ChatMessageRole::assistant, QStringLiteral("# 总结\n\n- 第一点\n- 第二点")), nullptr,
        withAvatar);
    page.add(bubble);
    page.fit();
    page.show();
    // The flat body is the read-only editor; wait for it to be measured.
    auto *viewer = bubble->textContent()->viewerView();
    ASSERT_TRUE(viewer);
    // The height is an empty optional until the editor has been measured, which takes turns of the
    // event loop. The first fit() ran before that, so the page is fitted again before the picture.
    ASSERT_TRUE(waitUntil([&] { return viewer->controller()->contentHeight().has_value(); }, 5000));
    page.fit();
    save(page, QStringLiteral("chat_bubbles_flat"), dark);
    ASSERT_TRUE(bubble->actionButtons());
    // The comparison is exact: an extra button, a missing one or a changed order fails.
    EXPECT_EQ(bubble->actionButtons()->labels(),
              QStringList({BubbleActionButtons::kCopy, BubbleActionButtons::kSaveToNote}));
}

TEST_P(BubbleViews, StreamingAndTypingStates)
{
    const bool dark = GetParam();
    ScopedKitTheme theme(dark);
    Page page;
    ChatMessageBubble::Options generating;
    generating.isGenerating = true;
    generating.showSweep = true;
    // The waiting state: streaming, but with neither content nor streamed text yet. The next
    // message differs only in its id and in having streamed text.
    ChatMessage waiting = make(QStringLiteral("s1"), ChatMessageRole::assistant, QString(), 0);
    waiting.isStreaming = true;
    page.add(new ChatMessageBubble(waiting, nullptr, generating));
    ChatMessage streaming = make(QStringLiteral("s2"), ChatMessageRole::assistant, QString(), 0);
    streaming.isStreaming = true;
    // The first 120 characters end inside the quote line, so the body has to show Markdown that
    // stops midway, before the code fence and the table.
    streaming.streamingContent = kReply.left(120);
    auto *bubble = new ChatMessageBubble(streaming, nullptr, generating);
    page.add(bubble);
    page.add(new TypingIndicator);
    page.fit();
    save(page, QStringLiteral("chat_bubbles_streaming"), dark);
    EXPECT_TRUE(page.findChild<AnimatedSweepMask *>());
    // Text has arrived for this bubble, so no placeholder may remain beside it.
    EXPECT_EQ(bubble->textContent()->placeholder(), nullptr);
}

TEST_P(BubbleViews, FullTextDialogAndTokenDetail)
{
    const bool dark = GetParam();
    ScopedKitTheme theme(dark);
    // Never shown; it only supplies the 900 by 700 size the dialog is built for.
    QWidget window;
    window.resize(900, 700);
    ChatMessage message = make(QStringLiteral("a1"), ChatMessageRole::assistant,
                               kReply + QStringLiteral("\n\n") + kReply);
    FullContentDialog dialog(message, QColor(), window.size());
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return dialog.controller()->contentHeight().has_value(); }, 5000));
    QCoreApplication::processEvents();
    save(dialog, QStringLiteral("chat_full_content_dialog"), dark);
    EXPECT_EQ(dialog.accessibleName(), FullContentDialog::kReply);
    // The dialog must hand back the Markdown source, not the text as rendered.
    EXPECT_EQ(dialog.text(), message.content);

    TokenUsageBadge badge(agent::TokenUsageRecord{12034, 2210, 14244, 512});
    // The caller owns the widget buildDetail() returns. It is released into the page below, whose
    // layout makes it a child, so exactly one owner deletes it.
    std::unique_ptr<QWidget> detail(badge.buildDetail());
    Page holder(240);
    holder.add(detail.release());
    holder.fit();
    save(holder, QStringLiteral("chat_token_detail"), dark);
}

// Bool() yields false and then true; the name function makes the runs end in "Light" and "Dark"
// instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Themes, BubbleViews, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Dark" : "Light"; });

TEST(BubbleContextMenu, ARightClickOpensTheMenuOnlyWhenTheMessageHasActions)
{
    ScopedKitTheme theme(false);
    // Both rounds differ only in the message type, so the type alone decides whether the menu
    // opens.
    for (const auto &[type, opens] :
         {std::pair{ChatMessageType::text, true}, std::pair{ChatMessageType::functionCall, false}}) {
        Page window;
        ChatMessage message = make(QStringLiteral("m1"), ChatMessageRole::assistant, QStringLiteral("一条回复"));
        message.type = type;
        message.functionName = QStringLiteral("create_note");
        auto *bubble = new ChatMessageBubble(message, nullptr, {});
        window.add(bubble);
        window.fit();
        window.show();
        QCoreApplication::processEvents();
        const QPoint at = bubble->card()->geometry().center();
        // The event needs the point twice, in the bubble's coordinates and on the screen. It is
        // sent straight to the bubble, so the real pointer position plays no part.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, bubble->mapToGlobal(at));
        QCoreApplication::sendEvent(bubble, &event);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.findChild<ui_kit::PopupWindowWidget *>() != nullptr, opens)
            << chatMessageTypeName(type).toStdString();
        if (opens) {
            ASSERT_TRUE(saveGalleryPng(window, QStringLiteral("chat_bubble_context_menu_light")));
            // Closes the menu while its bubble still exists; both the bubble and its window go at
            // the end of this round.
            ui_kit::hideDropMenu(bubble);
        }
    }
}

TEST(BubbleSweep, RunsWhileShown)
{
    ScopedKitTheme theme(true);
    auto *label = new QLabel(QStringLiteral("生成中..."));
    AnimatedSweepMask mask(label, QColor(Qt::gray), QColor(Qt::white));
    // Each check follows its call with no turn of the event loop between, so the state must change
    // within show() and hide() themselves.
    EXPECT_FALSE(mask.isSweeping());
    mask.show();
    EXPECT_TRUE(mask.isSweeping());
    mask.hide();
    EXPECT_FALSE(mask.isSweeping());
}

// The sweep recolours a kept picture of the body on its frames; the picture is
// drawn again when the text grows on its last line (the body keeps its size)
// or when a selection is made by keys, so neither is lost under the sweep.
TEST(BubbleSweep, FramesReuseTheBodyPictureUntilWhatItDrawsChanges)
{
    ScopedKitTheme theme(false);
    const QString head = QString(50, QChar(0x540C));
    struct Case
    {
        const char *name;
        // Gets the live bubble and the message it was built from, and alters what the body draws
        // without altering its size.
        std::function<void(ChatMessageBubble &, ChatMessage &)> change;
    };
    const Case cases[] =
        {
            {"the text grows on its last line",
             [](ChatMessageBubble &bubble, ChatMessage &message) {
        // Grows the text from 50 to 53 characters, few enough to stay on the last line.
        message.streamingContent += QStringLiteral("步方案");
        ASSERT_TRUE(bubble.updateStreamingMessage(message));
             }},
            {"all selected by keys",
             [](ChatMessageBubble &bubble, ChatMessage &) {
        QTest::keyClick(bubble.textContent()->cardView(), Qt::Key_A, Qt::ControlModifier);
             }},
               };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChatMessage message = make(QStringLiteral("live"), ChatMessageRole::assistant, QString());
        message.isStreaming = true;
        message.streamingContent = head;
        ChatMessageBubble::Options options;
        options.isGenerating = true;
        options.showSweep = true;
        Page page;
        auto *bubble = new ChatMessageBubble(message, nullptr, options);
        page.add(bubble);
        page.fit();
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        auto *mask = bubble->findChild<AnimatedSweepMask *>();
        ASSERT_TRUE(mask && mask->isSweeping());
        CardMarkdownView *body = bubble->textContent()->cardView();
        ASSERT_TRUE(body);
        // Gives the first layout and frames time to finish. The count read next is the baseline:
        // frames may run on, but it must not rise until the change is made.
        QTest::qWait(250);
        const int settled = mask->childRenders();
        ASSERT_GT(settled, 0);
        QTest::qWait(250);
        EXPECT_EQ(mask->childRenders(), settled) << "a frame of the sweep drew the text again";

        // Pixels of the body unlike the card's own colour: text, or the selection.
        const auto ink = [&] {
            const QRect area(body->mapTo(&page, QPoint(0, 0)), body->size());
            // Reads the screen rather than calling grab(), which would paint the widgets afresh
            // and miss a stale picture. Widget coordinates serve as pixel indexes, which holds at
            // a device pixel ratio of 1.
            const QImage shown =
                page.screen()->grabWindow(page.winId()).toImage().convertToFormat(QImage::Format_RGB32);
            // Sampled 3 pixels in from the body's left edge at mid height, a spot that has to stay
            // clear of text.
            const QRgb card = shown.pixel(area.left() + 3, area.center().y());
            int count = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    count += std::abs(qGray(shown.pixel(x, y)) - qGray(card)) > 24 ? 1 : 0;
            return count;
        };
        const int before = ink();
        const QSize size = body->size();
        c.change(*bubble, message);
        // A higher count proves the picture was drawn again; the short wait after it lets a frame
        // made from it reach the screen.
        ASSERT_TRUE(waitUntil([&] { return mask->childRenders() > settled; }, 2000));
        QTest::qWait(50);
        EXPECT_EQ(body->size(), size) << "the change should keep the body's size";
        EXPECT_GT(ink(), before + 60) << "the sweep still shows the picture from before the change";
        if (c.change && std::string(c.name) == "all selected by keys")
            save(page, QStringLiteral("bubble_sweep_selected"), false);
    }
}

// A streamed reply far taller than the list: the card and its body are drawn
// only where the list shows them, so what a scrolled window shows must match
// the same rows of the whole card drawn at once, and the sweep over the text
// must still leave the text there.
TEST(BubbleLongStream, AScrolledTallCardShowsTheSameRowsAsTheWholeCard)
{
    ScopedKitTheme theme(false);
    QString text;
    for (int i = 0; i < 14; ++i)
        text += kReply + QStringLiteral("\n\n");
    for (const bool sweep : {false, true}) {
        SCOPED_TRACE(sweep ? "sweep" : "no sweep");
        ChatMessage message = make(QStringLiteral("long"), ChatMessageRole::assistant, QString());
        message.isStreaming = true;
        message.streamingContent = text;
        ChatMessageBubble::Options options;
        options.isGenerating = true;
        options.showSweep = sweep;
        QScrollArea area;
        area.resize(680, 420);
        auto *bubble = new ChatMessageBubble(message, nullptr, options);
        // Sized by hand because a scroll area leaves its widget's size alone by default.
        bubble->resize(640, bubble->heightForWidth(640));
        area.setWidget(bubble);
        ASSERT_GT(bubble->height(), 3 * area.height());
        const QRect card = bubble->card()->geometry();
        // Taken before the area is shown: grab() renders the bubble in full, including rows a
        // viewport would clip, and this is the reference for the scrolled rows.
        const QImage whole = bubble->grab().toImage().convertToFormat(QImage::Format_RGB32);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        const int scrolled = bubble->height() / 2;
        area.verticalScrollBar()->setValue(scrolled);
        area.viewport()->repaint();
        // The viewport sits inside the area's frame, so its offset is needed to grab its pixels
        // alone.
        const QPoint origin = area.viewport()->mapTo(&area, QPoint(0, 0));
        const QImage shown = area.screen()
                                 ->grabWindow(area.winId(), origin.x(), origin.y(), area.viewport()->width(),
                                              area.viewport()->height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(shown.isNull());
        const int left = card.left() + 24, right = card.right() - 24;
        int differing = 0, inked = 0;
        // Row 10 at the left limit stands for the background, so it must not fall on a glyph.
        const QRgb paper = shown.pixel(left, 10);
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = left; x <= right; ++x) {
                // Row y of the viewport is row y + scrolled of the bubble: scrolled by 1500, row
                // 10 is compared with row 1510. Columns need no shift, as the area is not scrolled
                // sideways.
                const QRgb a = shown.pixel(x, y), b = whole.pixel(x, y + scrolled);
                inked += a != paper ? 1 : 0;
                // The sweep changes colours as it moves, so two pictures taken at different
                // moments cannot match; that round only counts ink.
                if (sweep)
                    continue;
                // Allows rounding of up to 2 per channel: 250 against 248 passes, 250 against 247
                // counts as differing.
                if (std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2
                    || std::abs(qBlue(a) - qBlue(b)) > 2)
                    ++differing;
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(inked, 500) << "no text drawn in the scrolled card";
        if (sweep)
            save(area, QStringLiteral("bubble_long_stream_scrolled"), false);
    }
}
