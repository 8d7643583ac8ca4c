#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/ai/chat_input/composer_action_chip.h"
#include "base/console.h"
#include "base/error.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"

#include <qcoro/qcorotimer.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;

namespace {

// Typing without an input method: one key event per character.
void typeInto(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

// A composer in a window with the keyboard on its editor; every send is
// recorded and may be told to fail.
class Composer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::setConsoleSinkForTesting([](const QString &) {});
        _theme = std::make_unique<ScopedKitTheme>(false);
        window.resize(560, 200);
        auto *column = new QVBoxLayout(&window);
        input = new ChatInputEditor(&window);
        column->addWidget(input);
        input->setOnSend([this](QString text) -> QCoro::Task<void> {
            sent << text;
            ++sending;
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            --sending;
            if (failSend)
                throw base::Error(QStringLiteral("网络错误"));
        });
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(waitUntil([&] { return input->isReady(); }, 3000));
        focus();
    }
    void TearDown() override
    {
        // A send still sleeping reads the fixture when it wakes.
        waitUntil([&] { return sending == 0; }, 5000);
        base::setConsoleSinkForTesting({});
    }
    void focus()
    {
        input->surface()->setFocus();
        ASSERT_TRUE(waitUntil([&] { return input->surface()->hasFocus(); }, 3000));
    }
    void type(const QString &text) { typeInto(input->surface(), text); }
    void key(QEvent::Type type, Qt::KeyboardModifiers modifiers = {}, bool repeat = false)
    {
        QKeyEvent event(type, Qt::Key_Return, modifiers, QStringLiteral("\r"), repeat);
        QApplication::sendEvent(input->surface(), &event);
    }
    void enter(Qt::KeyboardModifiers modifiers = {})
    {
        key(QEvent::KeyPress, modifiers);
        key(QEvent::KeyRelease, modifiers);
    }
    QString markdown() const { return input->editController()->getMarkdown(); }
    size_t blocks() const { return input->editController()->blockManager().blocks.size(); }
    void settle() { QTest::qWait(30); }

    std::unique_ptr<ScopedKitTheme> _theme;
    QWidget window;
    ChatInputEditor *input = nullptr;
    QStringList sent;
    bool failSend = false;
    int sending = 0;
};

} // namespace

TEST_F(Composer, EnterReleaseSendsOnceAndLeavesAnEmptyFocusedBox)
{
    type(QStringLiteral("你好"));
    EXPECT_TRUE(input->sendButton()->isEnabled());
    // Holding Enter: the first press, then repeated press/release pairs.
    key(QEvent::KeyPress);
    for (int i = 0; i < 3; ++i) {
        key(QEvent::KeyPress, {}, true);
        key(QEvent::KeyRelease, {}, true);
    }
    EXPECT_TRUE(sent.isEmpty());
    key(QEvent::KeyRelease);
    settle();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], QStringLiteral("你好"));
    EXPECT_TRUE(markdown().trimmed().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return input->surface()->hasFocus(); }, 2000));
    // A second Enter finds the box empty.
    enter();
    settle();
    EXPECT_EQ(sent.size(), 1);
    // The next message is typed straight into the box that kept the keyboard.
    type(QStringLiteral("再问一句"));
    EXPECT_TRUE(markdown().contains(QStringLiteral("再问一句"))) << markdown().toStdString();
    enter();
    settle();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[1].contains(QStringLiteral("再问一句")));
}

// What is sent is what the person typed: no blank lines before it, nothing
// escaped, paragraphs a blank line apart, empty paragraphs at the ends dropped.
TEST_F(Composer, TheSentTextIsThePersonsOwn)
{
    const struct
    {
        QStringList paragraphs; // typed with Control+Enter between them
        QString sent;
    } rows[] = {
        {{QStringLiteral("看 [[周报]] 和 *星号* 与 #1")}, QStringLiteral("看 [[周报]] 和 *星号* 与 #1")},
        {{QStringLiteral("C:\\temp\\a_b.md")}, QStringLiteral("C:\\temp\\a_b.md")},
        {{QStringLiteral("第一段"), QStringLiteral("第二段")}, QStringLiteral("第一段\n\n第二段")},
        {{QString(), QStringLiteral("正文"), QString()}, QStringLiteral("正文")},
    };
    for (const auto &row : rows) {
        for (int i = 0; i < row.paragraphs.size(); ++i) {
            if (i > 0)
                enter(Qt::ControlModifier);
            type(row.paragraphs[i]);
        }
        enter();
        ASSERT_TRUE(waitUntil([&] { return !sent.isEmpty(); }, 3000)) << row.sent.toStdString();
        EXPECT_EQ(sent.takeFirst(), row.sent);
        ASSERT_TRUE(waitUntil([&] { return input->documentEmpty() && input->surface()->hasFocus(); }, 3000));
    }
}

// A send that completes at once lets the box's old editor go within the
// key's own turn; work that editor left for its next frame must not outlive it.
TEST_F(Composer, ASendThatCompletesAtOnceLeavesNoWorkOfTheOldEditorBehind)
{
    QStringList quick;
    input->setOnSend([&quick](QString text) -> QCoro::Task<void> {
        quick << text;
        co_return;
    });
    for (int round = 0; round < 3; ++round) {
        type(QStringLiteral("第一段"));
        enter(Qt::ControlModifier);
        type(QStringLiteral("第二段"));
        enter();
        for (int turn = 0; turn < 5; ++turn) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    EXPECT_EQ(quick, QStringList(3, QStringLiteral("第一段\n\n第二段")));
    EXPECT_TRUE(input->documentEmpty());
}

TEST_F(Composer, ModifiedEnterNeverSends)
{
    type(QStringLiteral("第一段"));
    const struct
    {
        Qt::KeyboardModifiers modifiers;
        size_t blocksAfter;
    } rows[] = {
        {Qt::ShiftModifier, 1},
        {Qt::AltModifier, 1},
        {Qt::ControlModifier, 2}, // a new paragraph
        {Qt::MetaModifier, 3},
    };
    for (const auto &row : rows) {
        enter(row.modifiers);
        settle();
        EXPECT_EQ(blocks(), row.blocksAfter) << int(row.modifiers);
        EXPECT_TRUE(sent.isEmpty()) << int(row.modifiers);
    }
    EXPECT_TRUE(markdown().contains(QStringLiteral("第一段")));
}

TEST_F(Composer, EnterConfirmingAnInputMethodCompositionDoesNotSend)
{
    type(QStringLiteral("好"));
    QInputMethodEvent preedit(QStringLiteral("ni"), {});
    QApplication::sendEvent(input->surface(), &preedit);
    enter();
    settle();
    EXPECT_TRUE(sent.isEmpty());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("你"));
    QApplication::sendEvent(input->surface(), &commit);
    enter();
    settle();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].contains(QStringLiteral("好你")));
}

TEST_F(Composer, WhileSendingEnterKeepsTheTextAndTheStopButtonShows)
{
    int stops = 0;
    input->setOnStop([&] { ++stops; });
    type(QStringLiteral("等一下"));
    input->setSending(true);
    enter();
    settle();
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(markdown().contains(QStringLiteral("等一下")));
    EXPECT_FALSE(input->sendButton()->isVisible());
    ASSERT_TRUE(input->stopButton()->isVisible());
    EXPECT_EQ(input->stopButton()->toolTip(), QStringLiteral("停止生成"));
    QTest::mouseClick(input->stopButton(), Qt::LeftButton);
    EXPECT_EQ(stops, 1);
}

TEST_F(Composer, EmptyBoxSendsOnlyWithAPendingFile)
{
    EXPECT_FALSE(input->sendButton()->isEnabled());
    enter();
    settle();
    EXPECT_TRUE(sent.isEmpty());
    input->setHasAttachment(true);
    ASSERT_TRUE(input->sendButton()->isEnabled());
    QTest::mouseClick(input->sendButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].trimmed().isEmpty());
}

TEST_F(Composer, FailingSendGivesTheTypedTextBack)
{
    failSend = true;
    type(QStringLiteral("重要的话"));
    enter();
    EXPECT_TRUE(markdown().trimmed().isEmpty()) << "emptied at once";
    ASSERT_TRUE(waitUntil([&] { return markdown().contains(QStringLiteral("重要的话")); }, 2000));
    EXPECT_EQ(sent.size(), 1);
    EXPECT_TRUE(input->sendButton()->isEnabled());
    failSend = false;
    enter();
    settle();
    EXPECT_EQ(sent.size(), 2);
    EXPECT_TRUE(markdown().trimmed().isEmpty());
}

TEST_F(Composer, EditorHeightIsClampedToTheBounds)
{
    const struct
    {
        std::optional<double> asked;
        int shown;
    } rows[] = {{300.0, 220}, {10.0, 48}, {120.0, 120}, {std::nullopt, 48}};
    for (const auto &row : rows) {
        input->setHeights(48, 220, row.asked);
        EXPECT_EQ(input->editorAreaHeight(), row.shown);
    }
}

TEST(ComposerChip, LabelBadgeAndTooltip)
{
    ScopedKitTheme theme(false);
    ComposerActionChip withBadge({QStringLiteral("checklist"),
                                  QStringLiteral("待办"),
                                  QStringLiteral("0"),
                                  QStringLiteral("待办任务"),
                                  {},
                                  false});
    ComposerActionChip plain({QStringLiteral("upload"), std::nullopt, std::nullopt, QString(), {}, false});
    EXPECT_EQ(withBadge.toolTip(), QStringLiteral("待办任务"));
    EXPECT_EQ(withBadge.accessibleName(), QStringLiteral("待办 0")) << "the label and the count it shows";
    EXPECT_GT(withBadge.sizeHint().width(), plain.sizeHint().width() + 30);
    EXPECT_TRUE(plain.toolTip().isEmpty());
    EXPECT_GE(plain.sizeHint().width(), 30);
    EXPECT_GE(plain.sizeHint().height(), 26);
    int taps = 0;
    ComposerActionChip tap(
        {QStringLiteral("folder"), QStringLiteral("文件"), {}, QStringLiteral("文件操作"), [&] { ++taps; }, false});
    tap.resize(tap.sizeHint());
    QTest::mouseClick(&tap, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

class ComposerPicture : public ::testing::TestWithParam<bool>
{
};

TEST_P(ComposerPicture, ComposerWithChips)
{
    const bool dark = GetParam();
    ScopedKitTheme theme(dark);
    base::setConsoleSinkForTesting([](const QString &) {});
    struct Card : QWidget
    {
        void paintEvent(QPaintEvent *) override
        {
            QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralBackgroundColor());
        }
    } page;
    page.resize(600, 200);
    auto *column = new QVBoxLayout(&page);
    column->setContentsMargins(16, 16, 16, 16);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(6);
    chips->addWidget(new ComposerActionChip(
        {QStringLiteral("upload"), std::nullopt, QStringLiteral("2"), QStringLiteral("发送文件"), {}, true}));
    // The todo, spec and file-operation chips come from the popups' triggers.
    chips->addWidget(new ComposerActionChip({QStringLiteral("checklist"),
                                             QStringLiteral("待办"),
                                             QStringLiteral("3"),
                                             QStringLiteral("待办任务"),
                                             {},
                                             false}));
    chips->addWidget(new ComposerActionChip(
        {QStringLiteral("description"), QStringLiteral("规格"), std::nullopt, QStringLiteral("规格说明"), {}, false}));
    chips->addWidget(new ComposerActionChip({QStringLiteral("folder"),
                                             QStringLiteral("文件"),
                                             QStringLiteral("+3 ~1"),
                                             QStringLiteral("文件操作"),
                                             {},
                                             true}));
    chips->addStretch(1);
    column->addLayout(chips);
    auto *input = new ChatInputEditor(&page);
    input->setHeights(48, 220);
    column->addWidget(input);
    page.show();
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(waitUntil([&] { return input->isReady(); }, 3000));
    input->surface()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return input->surface()->hasFocus(); }, 3000));
    QTest::qWait(30);
    typeInto(input->surface(), QStringLiteral("帮我检查同步模块的单元测试"));
    QTest::qWait(300); // the caret eases to its place
    ASSERT_TRUE(saveGalleryPng(page, QStringLiteral("chat_composer_") + (dark ? "dark" : "light")));
    input->setSending(true);
    ASSERT_TRUE(saveGalleryPng(page, QStringLiteral("chat_composer_sending_") + (dark ? "dark" : "light")));
    base::setConsoleSinkForTesting({});
}

INSTANTIATE_TEST_SUITE_P(Themes, ComposerPicture, ::testing::Bool());
