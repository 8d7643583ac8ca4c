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

#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;

namespace {

const QString kReply = QStringLiteral(
    "## 同步方案\n\n变更按小时写入**块文件**，设备之间以 `modifyTime` 合并。详见[说明](https://example.com)。\n\n"
    "- 读取新块并校验\n- 按修改时间合并\n  - 较新的一方胜出\n\n> 合并在一个事务里完成。\n\n"
    "```cpp\nco_await store.upsert(row);\n```\n\n| 步骤 | 耗时 |\n|---|---|\n| 上传 | 120 ms |\n| 合并 | 15 ms |");

// A chat column in the window's background holding samples one under another.
class Page : public QWidget
{
public:
    explicit Page(int width = 640) : _width(width)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);
        resize(width, 200);
    }
    void add(QWidget *sample) { static_cast<QVBoxLayout *>(layout())->addWidget(sample); }
    void fit()
    {
        static_cast<QVBoxLayout *>(layout())->addStretch(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        resize(_width, layout()->totalHeightForWidth(_width));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralBackgroundColor());
    }

private:
    int _width;
};

ChatMessage make(const QString &id, ChatMessageRole role, const QString &text, int minutesAgo = 3)
{
    return ChatMessage(id, role, ChatMessageType::text, text, QDateTime::currentDateTime().addSecs(-60 * minutesAgo));
}

void save(QWidget &widget, const QString &name, bool dark)
{
    ASSERT_TRUE(saveGalleryPng(widget, name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"))));
}

class BubbleViews : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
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
    auto *shortReply = page.findChild<ChatMessageBubble *>(QStringLiteral("chatMessageBubble_a2"));
    page.add(new ChatMessageBubble(
        make(QStringLiteral("a3"), ChatMessageRole::assistant, QString(420, QChar(0x6587)) + QStringLiteral("。")),
        nullptr, assistant));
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
    ASSERT_TRUE(waitUntil([&] { return viewer->controller()->contentHeight().has_value(); }, 5000));
    page.fit();
    save(page, QStringLiteral("chat_bubbles_flat"), dark);
    ASSERT_TRUE(bubble->actionButtons());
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
    ChatMessage waiting = make(QStringLiteral("s1"), ChatMessageRole::assistant, QString(), 0);
    waiting.isStreaming = true;
    page.add(new ChatMessageBubble(waiting, nullptr, generating));
    ChatMessage streaming = make(QStringLiteral("s2"), ChatMessageRole::assistant, QString(), 0);
    streaming.isStreaming = true;
    streaming.streamingContent = kReply.left(120);
    auto *bubble = new ChatMessageBubble(streaming, nullptr, generating);
    page.add(bubble);
    page.add(new TypingIndicator);
    page.fit();
    save(page, QStringLiteral("chat_bubbles_streaming"), dark);
    EXPECT_TRUE(page.findChild<AnimatedSweepMask *>());
    EXPECT_EQ(bubble->textContent()->placeholder(), nullptr);
}

TEST_P(BubbleViews, FullTextDialogAndTokenDetail)
{
    const bool dark = GetParam();
    ScopedKitTheme theme(dark);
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
    EXPECT_EQ(dialog.text(), message.content);

    TokenUsageBadge badge(agent::TokenUsageRecord{12034, 2210, 14244, 512});
    std::unique_ptr<QWidget> detail(badge.buildDetail());
    Page holder(240);
    holder.add(detail.release());
    holder.fit();
    save(holder, QStringLiteral("chat_token_detail"), dark);
}

INSTANTIATE_TEST_SUITE_P(Themes, BubbleViews, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Dark" : "Light"; });
