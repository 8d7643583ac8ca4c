/*
 * Tests how a reply's Markdown becomes something shown and copied, along two paths. In the first,
 * a MarkdownViewerController converts the text, builds an editor, and hands it to a view, a
 * clipboard copy or another controller. In the second, CardMarkdownDocument writes the text
 * straight into a QTextDocument that CardMarkdownView paints. RecordingPage stands between bubbles
 * and controllers, so a test can look up by key what a bubble created. The streaming tests at the
 * end feed growing prefixes of one text and compare the result with a document or a full paint
 * made at once.
 */
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/tests/widgets/painted_area.h"
#include "app/theme/app_theme.h"
#include "app/widgets/ai/chat_message_bubble/bubble_action_buttons.h"
#include "app/widgets/ai/chat_message_bubble/bubble_text_content.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"
#include "app/widgets/ai/chat_message_bubble/chat_page_actions.h"
#include "app/widgets/ai/markdown/card_markdown_document.h"
#include "app/widgets/ai/markdown/card_markdown_style.h"
#include "app/widgets/ai/markdown/card_markdown_view.h"
#include "app/widgets/ai/markdown/markdown_content_viewer_view.h"
#include "app/widgets/ai/markdown/markdown_viewer_controller.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/note/note_utils.h"

#include "editor/crdt/ys_edit_controller.h"

#include <QApplication>
#include <QBackingStore>
#include <QClipboard>
#include <QDebug>
#include <QLabel>
#include <QMimeData>
#include <QPaintEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <qcoro/qcorotimer.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>

#include <gtest/gtest.h>

#include <map>

using namespace tavrio;
using namespace tavrio::test;

namespace {

// The page's side as a test sees it: the Markdown cache and what was sent.
class RecordingPage final : public ChatPageActions
{
public:
    // Kept in sending order with duplicates, so comparing the whole list also catches a text sent
    // twice.
    QStringList sent;
    // Holds a share of each controller, so one stays alive here after the bubble that asked for it
    // is gone.
    std::map<QString, std::shared_ptr<MarkdownViewerHandle>> cache;

    // The text is taken by value, so the coroutine owns its copy and does not depend on the
    // caller's string.
    QCoro::Task<void> sendMessage(QString text) override
    {
        sent << text;
        co_return;
    }
    QCoro::Task<void> handleConfirmDecision(QString, QString) override { co_return; }
    QCoro::Task<void> handlePermissionDecision(QString, PermissionDecision, std::optional<CommandApprovalMode>,
                                               std::optional<QString>) override
    {
        co_return;
    }
    // The slot is a reference into the map, so storing the factory's result also caches it. The
    // factory runs on the first request for a key; later requests get the same controller, even if
    // their factory would have used another text. A factory that returned null would be run again
    // next time.
    std::shared_ptr<MarkdownViewerHandle> getOrCreateMarkdownController(const QString &key,
                                                                        const MarkdownFactory &factory) override
    {
        auto &slot = cache[key];
        if (!slot)
            slot = factory();
        return slot;
    }
    // Looks up with find because operator[] would insert an empty entry. Asking for an absent key
    // gives null and leaves the cache unchanged, which lets a test check that a controller was not
    // created.
    std::shared_ptr<MarkdownViewerHandle> getMarkdownController(const QString &key) const override
    {
        const auto it = cache.find(key);
        return it == cache.end() ? nullptr : it->second;
    }
    void openSpecItem(const base::Json &) override {}
    void openTodoItem(const base::Json &) override {}
};

class MarkdownViewerTest : public ContentTest
{
protected:
    // The base set-up runs first, then spaceId is made the current space. Waiting for that task
    // here means each test body starts with the space already chosen.
    void SetUp() override
    {
        ContentTest::SetUp();
        finishWithin(SpaceConfigService::instance().updateCurrentSpace(spaceId));
    }
};

// The fixed id r1 matters to callers: the bubbles cache their controllers under r1, or
// r1_truncated for a cut body. Two replies given to one page can therefore meet in the same cache
// entry.
ChatMessage reply(const QString &text)
{
    return ChatMessage(QStringLiteral("r1"), ChatMessageRole::assistant, ChatMessageType::text, text,
                       QDateTime::currentDateTime());
}

} // namespace

// Uses renderCount as the measure of work done: it must stay still for equal input and rise by one
// for each real change.
TEST_F(MarkdownViewerTest, EqualValuesRenderOnceAndAnyChangeRebuilds)
{
    MarkdownViewerController controller(QStringLiteral("# 标题\n\n正文"), QColor(Qt::black), 14);
    finishWithin(controller.ensureEditor());
    ASSERT_TRUE(controller.isReady());
    ASSERT_TRUE(controller.editController());
    EXPECT_TRUE(controller.documentJson().contains(QStringLiteral("正文")));
    EXPECT_EQ(controller.renderCount(), 1);
    // Size, text and colour all equal the constructor's values, so neither of these two calls may
    // render.
    finishWithin(controller.updateContent(14, QStringLiteral("# 标题\n\n正文"), QColor(Qt::black)));
    finishWithin(controller.updateContent(14, QStringLiteral("# 标题\n\n正文"), QColor(Qt::black)));
    EXPECT_EQ(controller.renderCount(), 1);
    // Only the colour differs from the last call. That alone needs a new build, taking the count
    // from 1 to 2.
    finishWithin(controller.updateContent(14, QStringLiteral("# 标题\n\n正文"), QColor(Qt::red)));
    EXPECT_EQ(controller.renderCount(), 2);
    // Size, text and colour repeat the previous call; the extra true argument alone must cause the
    // third render.
    finishWithin(controller.updateContent(14, QStringLiteral("# 标题\n\n正文"), QColor(Qt::red), true));
    EXPECT_EQ(controller.renderCount(), 3);
}

TEST_F(MarkdownViewerTest, AFailingConversionShowsThePlainText)
{
    auto controller = std::make_shared<MarkdownViewerController>(QStringLiteral("**坏的** 文本"));
    controller->setConverter([](QString) -> QCoro::Task<std::optional<QString>> {
        throw std::runtime_error("转换器坏了");
        // Never reached, but needed: a co_return makes the lambda a coroutine, so the exception is
        // kept in the task and surfaces where it is awaited. Without it the lambda would be a
        // plain function and throw out of the call itself.
        co_return std::nullopt;
    });
    MarkdownContentViewerView view(controller);
    view.resize(400, 100);
    view.show();
    // No ensureEditor call is made here, so the view has to start the build. Ready means the build
    // has ended, not that it succeeded; failedText tells the two apart.
    ASSERT_TRUE(waitUntil([&] { return controller->isReady(); }, 5000));
    EXPECT_EQ(controller->failedText(), QStringLiteral("**坏的** 文本"));
    EXPECT_FALSE(view.isLoading());
    ASSERT_TRUE(view.fallbackLabel());
    EXPECT_EQ(view.fallbackLabel()->text(), QStringLiteral("**坏的** 文本"));
    // Heights are whole pixels, so greater than the placeholder minus one means at least the
    // placeholder's height.
    EXPECT_GT(view.height(), MarkdownContentViewerView::kPlaceholderHeight - 1);

    // Stored JSON that is no document fails at loading, with the same outcome.
    MarkdownViewerController broken(QStringLiteral("文本"));
    // Here the converter succeeds but returns text that cannot be parsed, so the failure comes one
    // stage later. The fallback must still be the source text, not the converter's output.
    broken.setConverter([](QString) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("{不是"); });
    finishWithin(broken.ensureEditor());
    EXPECT_EQ(broken.failedText(), QStringLiteral("文本"));
}

TEST_F(MarkdownViewerTest, ALateBuildDoesNotReplaceANewerOne)
{
    MarkdownViewerController controller(QStringLiteral("旧"));
    // The first conversion is slow, the second quick: the slow one finishes last.
    controller.setConverter([](QString markdown) -> QCoro::Task<std::optional<QString>> {
        // Only the old text is delayed, by 150 ms, which fixes the order of completion whatever
        // the real conversion costs.
        if (markdown == QStringLiteral("旧"))
            co_await QCoro::sleepFor(std::chrono::milliseconds(150));
        co_return co_await NoteUtils::convertMarkdownToNote(markdown, QStringLiteral("sp"));
    });
    // Deliberately not waited for. A QCoro task starts running when it is called, so this build is
    // already sleeping in the converter when the next line starts the newer one.
    auto first = controller.updateContent(14, QStringLiteral("旧"), QColor(Qt::black));
    finishWithin(controller.updateContent(14, QStringLiteral("新的文本"), QColor(Qt::black)));
    ASSERT_TRUE(controller.editController());
    // The old build must have finished before the checks below. Otherwise they would pass merely
    // because its late result had not arrived yet.
    ASSERT_TRUE(waitUntil([&] { return first.isReady(); }, 3000));
    EXPECT_TRUE(controller.documentJson().contains(QStringLiteral("新的文本")));
    EXPECT_FALSE(controller.documentJson().contains(QStringLiteral("旧")));
}

TEST_F(MarkdownViewerTest, TheViewMeasuresTheDocumentAndRemeasuresOnANewWidth)
{
    auto controller = std::make_shared<MarkdownViewerController>(
        QStringLiteral("# 标题\n\n第一段文字。\n\n- 一\n- 二\n\n```\nint x = 1;\n```"));
    MarkdownContentViewerView view(controller);
    // The starting height of 40 is far below what the document needs, so the height checked later
    // can only come from the view resizing itself.
    view.resize(420, 40);
    view.show();
    // contentHeight stays empty until the document has been laid out, so a value here also means
    // the build is done.
    ASSERT_TRUE(waitUntil([&] { return controller->contentHeight().has_value(); }, 5000));
    EXPECT_GT(*controller->contentHeight(), 100);
    // Rounded up so that a fractional last pixel is not clipped: a content height of 132.2 gives a
    // view height of 133.
    EXPECT_EQ(view.height(), int(std::ceil(*controller->contentHeight())));
    ASSERT_TRUE(view.surface());
    EXPECT_EQ(controller->lastWidth(), 420);
    // Changes the width alone. The result is polled because the new measurement need not happen
    // inside resize.
    view.resize(200, view.height());
    ASSERT_TRUE(waitUntil([&] { return controller->lastWidth() == 200; }, 2000));
}

// A bubble rebuilt for the same text hands its view a new controller, which
// takes over the built editor; the old controller then goes. The editor reads
// its images through the asset manager it was built with, so that manager
// lives as long as the editor, not as long as the controller that built it.
TEST_F(MarkdownViewerTest, AnEditorTakenOverKeepsItsAssetsWhenTheOldControllerGoes)
{
    // A tiny picture made in memory and embedded as a data URI gives the document a real image
    // without a file or a network.
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QString text =
        QStringLiteral("前文\n\n![图](data:image/png;base64,%1)\n\n后文").arg(QString::fromLatin1(png.toBase64()));
    auto first = std::make_shared<MarkdownViewerController>(text);
    auto view = std::make_unique<MarkdownContentViewerView>(first);
    view->resize(420, 40);
    view->show();
    // The picture is stored as an asset first, through the space's database,
    // which a busy machine under memcheck opens slowly: the bound only stops a hang.
    ASSERT_TRUE(waitUntil([&] { return first->contentHeight().has_value(); }, 150000));
    // Built from the same text and never asked to build an editor, so any editor it has later was
    // handed over by the view.
    auto second = std::make_shared<MarkdownViewerController>(text);
    view->setController(second);
    // Compares pointers: the same editor object must have moved across, not an equal one been
    // built. This has to come before first is reset.
    ASSERT_EQ(second->editController(), first->editController());
    // Releases the test's share of the old controller. The view was given the second one
    // beforehand; had it not been, its own share would keep the old controller alive and the case
    // would not be tested.
    first.reset();
    // An image whose local copy is missing is asked of that manager again.
    editor::ZoltAssetsFileManager *assets = second->editController()->assetsFileManager();
    ASSERT_TRUE(assets);
    // An unknown id makes the manager do a real lookup, with an empty result expected. The call
    // reaches into the manager after its builder has gone, which a mere pointer check would not
    // do.
    EXPECT_FALSE(finishWithin(assets->getFileInfo(QStringLiteral("no-such-asset"))));
    // A new width forces the taken-over editor to lay out again, image included, with the old
    // controller already gone.
    view->resize(300, view->height());
    ASSERT_TRUE(waitUntil([&] { return second->lastWidth() == 300; }, 60000));
    // Keeps processing events for 300 ms, so queued work that still refers to the editor or its
    // assets runs inside the test, where it would show up.
    const auto runEvents = [] {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    view->grab();
    runEvents();
    // The view releases its share of the controller first, then the test does. The second round of
    // events catches callbacks that arrive after both are gone.
    view.reset();
    second.reset();
    runEvents();
}

TEST_F(MarkdownViewerTest, CutAndFullBodiesUseTheirOwnCachedControllersBuiltOnlyWhenCopied)
{
    RecordingPage page;
    // Long enough for the bubble to cut the body, which the assertion on isCut confirms before the
    // cache keys are checked.
    const QString text = QString(320, QLatin1Char('a'));
    BubbleTextContent cut(reply(text), &page, {});
    ASSERT_TRUE(cut.isCut());
    EXPECT_TRUE(page.getMarkdownController(QStringLiteral("r1_truncated")));
    EXPECT_FALSE(page.getMarkdownController(QStringLiteral("r1")));
    BubbleTextContent whole(reply(QStringLiteral("短回复")), &page, {});
    // The cache stores the handle type, so a cast is needed to reach the editor and the copy call.
    // A null result would mean another kind of handle was stored.
    auto full = std::dynamic_pointer_cast<MarkdownViewerController>(page.getMarkdownController(QStringLiteral("r1")));
    ASSERT_TRUE(full);
    // The card style keeps no editor until a copy asks for one.
    QCoreApplication::processEvents();
    EXPECT_FALSE(full->editController());
    // The copy has to build the missing editor itself, so success here shows that building on
    // demand works.
    EXPECT_TRUE(finishWithin(full->copyAsRichText(&whole)));
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_TRUE(mime->text().contains(QStringLiteral("短回复")));
    EXPECT_TRUE(mime->hasHtml());
}

TEST_F(MarkdownViewerTest, ARepliesNoteGoesToTheSpace)
{
    // The title is the Markdown source cut to 30 characters plus three dots. The heading line and
    // its two breaks take 6, four paragraphs with their breaks take 20, the fifth takes 3 and one
    // break makes 30. So the title keeps the heading mark and ends in a blank before the dots.
    const QString text = QStringLiteral("# 周报\n\n")
                         + QStringLiteral("第一段\n\n第二段\n\n第三段\n\n第四段\n\n"
                                          "第五段\n\n第六段\n\n第七段");
    ChatMessage message = reply(text);
    QWidget context;
    finishWithin(BubbleActionButtons::saveMessageToNote(&context, message));
    EXPECT_EQ(Toast::lastMessage(), BubbleActionButtons::kSaved);
    const auto notes = finishWithin(
        NoteServiceImpl::getInstance(spaceId).queryNoteList(QString(), {}, QString(), std::nullopt));
    ASSERT_EQ(notes.size(), 1);
    // Each line break becomes one blank.
    EXPECT_EQ(notes[0].title,
              QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).left(30) + QStringLiteral("..."));
    EXPECT_EQ(notes[0].noteType, QStringLiteral("rich"));
    // The text content is the untouched Markdown, with its marks and blank lines.
    EXPECT_EQ(notes[0].textContent, text);
    // The preview drops the markup and stops after six lines: the heading and five paragraphs. The
    // sixth and seventh paragraphs are left out.
    EXPECT_EQ(notes[0].previewContent, QStringLiteral("周报\n第一段\n第二段\n第三段\n第四段\n第五段"));

    // Code contributes nothing to the preview, so a reply made only of a fence has an empty one.
    const auto codeOnly = finishWithin(BubbleActionButtons::buildNote(spaceId, QStringLiteral("```\nls\n```")));
    EXPECT_EQ(codeOnly.previewContent, QString());
}

TEST(CardMarkdownDocument, BlocksCarryTheirFormats)
{
    // Must come before the style is made, because forBubble reads the current theme.
    ScopedKitTheme theme(false);
    const CardMarkdownStyle style = CardMarkdownStyle::forBubble(AppTheme::current(), false, QColor(Qt::black));
    QTextDocument document;
    CardMarkdownDocument::build(
        document,
        QStringLiteral("# 一级\n\n正文 **粗** `码` [链](https://example.com)\n次行\n\n"
                       "> 引用\n\n- 甲\n- 乙\n\n```\na\nb\n```\n\n| 列 | 值 |\n|---|---|\n| x | 1 |"),
        style);
    QTextBlock block = document.begin();
    EXPECT_EQ(block.text(), QStringLiteral("一级"));
    EXPECT_EQ(block.blockFormat().headingLevel(), 1);
    EXPECT_EQ(block.charFormat().font().pixelSize(), 20);
    block = block.next();
    EXPECT_EQ(block.blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    EXPECT_DOUBLE_EQ(block.blockFormat().lineHeight(), 165);
    // A single line feed breaks the line inside its paragraph.
    EXPECT_EQ(block.text(), QStringLiteral("正文 粗 码 链") + QChar(QChar::LineSeparator) + QStringLiteral("次行"));
    // The loops add comparison results as 0 or 1. A block that lacks a property reads as 0 or
    // false, so plain paragraphs count for nothing.
    int quotes = 0, codeLines = 0, listed = 0, tables = 0;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        quotes += b.blockFormat().intProperty(CardMarkdownDocument::QuoteDepth) > 0;
        codeLines += b.blockFormat().boolProperty(CardMarkdownDocument::CodeBlock);
        listed += b.textList() != nullptr;
    }
    // Tables are frames rather than blocks, so they are found among the root frame's children; the
    // cast gives null for other frames.
    for (QTextFrame *frame : document.rootFrame()->childFrames())
        tables += qobject_cast<QTextTable *>(frame) != nullptr;
    EXPECT_EQ(quotes, 1);
    // Each code line is a block of its own: a and b make two, and the fence lines make none.
    EXPECT_EQ(codeLines, 2);
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(tables, 1);
    EXPECT_TRUE(document.toPlainText().contains(QStringLiteral("链")));
}

TEST_F(MarkdownViewerTest, ContextActionsCopyWhatStreamedAndResendThroughThePage)
{
    RecordingPage page;
    ChatMessage streaming = reply(QStringLiteral("旧的全文"));
    // The message carries both an old full text and a streaming text, so the copy shows which one
    // wins while streaming is on.
    streaming.isStreaming = true;
    streaming.streamingContent = QStringLiteral("正在流入的文本");
    ChatMessageBubble bubble(streaming, &page, {});
    finishWithin(bubble.handleContextAction(ChatMessageBubble::MessageContextAction::copy));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("正在流入的文本"));
    EXPECT_EQ(Toast::lastMessage(), ChatMessageBubble::kCopied);

    ChatMessage mine(QStringLiteral("u1"), ChatMessageRole::user, ChatMessageType::text, QStringLiteral("再来一次"));
    ChatMessageBubble own(mine, &page, {});
    finishWithin(own.handleContextAction(ChatMessageBubble::MessageContextAction::resend));
    EXPECT_EQ(page.sent, QStringList({QStringLiteral("再来一次")}));

    // The flat row copies the rendered document when the full text's controller is ready.
    ChatMessageBubble::Options flat;
    flat.cardStyle = false;
    ChatMessageBubble shown(reply(QStringLiteral("**富文本**回复")), &page, flat);
    auto viewer = std::dynamic_pointer_cast<MarkdownViewerController>(page.getMarkdownController(QStringLiteral("r1")));
    ASSERT_TRUE(viewer);
    finishWithin(viewer->ensureEditor());
    ASSERT_TRUE(shown.actionButtons());
    // Clears what the earlier copy left, so the checks below can only be met by this one.
    QApplication::clipboard()->clear();
    finishWithin(shown.actionButtons()->copyContent());
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_TRUE(mime->hasHtml());
    // The asterisks are gone and the two parts join up, so the plain text comes from the rendered
    // document and not from the Markdown source.
    EXPECT_TRUE(mime->text().contains(QStringLiteral("富文本回复")));
}

namespace {

// What a reader sees of a document: its text and each block's kind.
QString shapeOf(QTextDocument &document)
{
    QStringList lines;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        // One line per block, for example a first-level heading reads as its text, then h1, q0,
        // c0, l0 and its top margin. Zero can stand for no list because Qt's named list styles are
        // negative numbers.
        lines << QStringLiteral("%1|h%2|q%3|c%4|l%5|t%6")
                     .arg(b.text())
                     .arg(f.headingLevel())
                     .arg(f.intProperty(CardMarkdownDocument::QuoteDepth))
                     .arg(f.boolProperty(CardMarkdownDocument::CodeBlock))
                     .arg(b.textList() ? b.textList()->format().style() : 0)
                     .arg(f.topMargin());
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TEST(CardMarkdownDocument, AStreamedReplyEndsAsIfBuiltWhole)
{
    ScopedKitTheme theme(false);
    const CardMarkdownStyle style = CardMarkdownStyle::forBubble(AppTheme::current(), false, QColor(Qt::black));
    const QString text = QStringLiteral("# 标题\n\n第一段文字，\n接着一行。\n\n- 甲\n- 乙\n  - 丙\n\n> 引用一\n> "
                                        "引用二\n\n```cpp\nint a;\n\nint b;\n```\n\n"
                                        "| 列 | 值 |\n|---|---|\n| x | 1 |\n| y | 2 |\n\n1. 一\n2. "
                                        "二\n\n最后一段\n===\n\n- 尾项\n\n结尾 `代码`\n\n> 末尾引用");
    // Steps of every size, so cuts land inside fences, tables, lists and setext headings.
    for (int step : {1, 3, 7, 16, 41}) {
        // A fresh document for each step size, so the build counters checked below belong to one
        // run.
        CardMarkdownDocument streamed;
        // The bound goes one step past the end and the length is clamped, so the last update gets
        // the whole text once. With 10 characters and a step of 7, end takes 7 and 14, giving
        // prefixes of 7 and 10.
        for (int end = step; end < text.size() + step; end += step)
            streamed.update(text.left(std::min<int>(end, int(text.size()))), style);
        QTextDocument whole;
        CardMarkdownDocument::build(whole, text, style);
        EXPECT_EQ(shapeOf(streamed.document()).toStdString(), shapeOf(whole).toStdString()) << "step " << step;
        // Only while the reply is a single block does it start over.
        EXPECT_GT(streamed.partialBuilds(), streamed.fullBuilds()) << "step " << step;
    }
    // A text that is not a continuation starts over.
    CardMarkdownDocument changed;
    changed.update(QStringLiteral("# 一\n\n二\n\n三"), style);
    // The heading differs, so the earlier text is not a prefix of this one. The first update and
    // this one make the two full builds.
    changed.update(QStringLiteral("# 甲\n\n二\n\n三"), style);
    EXPECT_EQ(changed.fullBuilds(), 2);
    // Repeating the same text returns false: nothing was changed.
    EXPECT_FALSE(changed.update(QStringLiteral("# 甲\n\n二\n\n三"), style));
}

namespace {

// Writes a format as key=value pairs. The QMap is sorted by key, so equal formats give equal
// strings whatever order their properties were set in.
QString describe(const QTextFormat &format)
{
    QString out;
    QDebug stream(&out);
    stream.nospace();
    const QMap<int, QVariant> properties = format.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        // Which object a format points at is numbered by creation order, not by look.
        if (it.key() != QTextFormat::ObjectIndex)
            stream << it.key() << '=' << it.value() << ' ';
    }
    return out;
}

// Everything a document holds that shows: each block with its formats and
// fragments, its list and its table cell, and the tables' own formats.
QString structureOf(QTextDocument &document)
{
    QStringList lines;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        QString line =
            QStringLiteral("[%1] block %2 chars %3").arg(b.text(), describe(b.blockFormat()), describe(b.charFormat()));
        // The item number is included so that a list split in two, or two lists run together,
        // differs even when the text is the same.
        if (QTextList *list = b.textList())
            line += QStringLiteral(" list#%1 %2").arg(list->itemNumber(b)).arg(describe(list->format()));
        // A cursor at the block's start finds the table around it; outside a table the result is
        // null and the line carries no cell part.
        QTextCursor at(b);
        if (QTextTable *table = at.currentTable()) {
            const QTextTableCell cell = table->cellAt(at);
            line += QStringLiteral(" table %1x%2 %3 cell %4,%5 %6")
                        .arg(table->rows())
                        .arg(table->columns())
                        .arg(describe(table->format()))
                        .arg(cell.row())
                        .arg(cell.column())
                        .arg(describe(cell.format()));
        }
        // A fragment is a run of text with one character format, so a wrong boundary between bold
        // and plain text shows even if the block's text matches.
        for (auto it = b.begin(); !it.atEnd(); ++it)
            line += QStringLiteral(" {%1|%2}").arg(it.fragment().text(), describe(it.fragment().charFormat()));
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

// One streaming case: a text, its label, and how often the growing block must be extended instead
// of rewritten.
struct GrowingBlock
{
    // Used for the test's name, the failure output and the saved picture's file name, so it must
    // be unique among the cases and plain enough for all three.
    const char *name;
    QString text;
    // At least one update in this many extends the growing block in place.
    int extendedOneIn = 4;
};

// GoogleTest finds this by the argument's namespace, so it has to stay beside GrowingBlock.
// Without it, a failing case would be printed as raw bytes.
void PrintTo(const GrowingBlock &block, std::ostream *out)
{
    *out << block.name;
}

class CardMarkdownGrowth : public testing::TestWithParam<GrowingBlock>
{
};

} // namespace

// A reply streamed one character at a time while a table, code block or list
// grows at its end: after every character the streamed document holds and
// draws what one built from that text at once holds and draws, also where a
// header line becomes a table only on its delimiter line and where a fence
// closes, and the growing block is extended rather than written again.
TEST_P(CardMarkdownGrowth, EachStepMatchesTheTextBuiltWhole)
{
    ScopedKitTheme theme(false);
    const CardMarkdownStyle style = CardMarkdownStyle::forBubble(AppTheme::current(), false, QColor(Qt::black));
    const QString text = GetParam().text;
    CardMarkdownView streamed;
    // Margins affect both wrapping and height, so the streamed view and the comparison view must
    // be given the same ones.
    streamed.setContentMargins(QMargins(12, 10, 12, 10));
    streamed.resize(420, 100);
    for (int end = 1; end <= text.size(); ++end) {
        const QString shown = text.left(end);
        streamed.setMarkdown(shown, style);
        // A new view for each prefix has no earlier state to reuse, which makes it the reference
        // for the streamed one.
        CardMarkdownView whole;
        whole.setContentMargins(QMargins(12, 10, 12, 10));
        whole.setMarkdown(shown, style);
        // Structure is compared before pixels, so a mismatch is reported in readable text and not
        // merely as unequal images.
        ASSERT_EQ(structureOf(streamed.document()).toStdString(), structureOf(whole.document()).toStdString())
            << "after " << end << " characters: " << shown.toStdString();
        const int height = streamed.heightForWidth(420);
        ASSERT_EQ(height, whole.heightForWidth(420)) << "after " << end << " characters";
        // Both views get the same size before they are drawn, since images of different sizes
        // would never compare equal.
        streamed.resize(420, height);
        whole.resize(420, height);
        ASSERT_TRUE(streamed.grab().toImage() == whole.grab().toImage()) << "after " << end << " characters";
    }
    // The division is whole-number: 50 characters with one in 4 gives 12, so at least 13 updates
    // must have extended the block. A case that changes block kind often sets a larger divisor.
    EXPECT_GT(streamed.markdownDocument().extendedBuilds(), text.size() / GetParam().extendedOneIn)
        << "the growing block was written again instead of extended";
    // Applied only after the last comparison, because the background would change this view's
    // pixels and not the other's.
    streamed.setStyleSheet(QStringLiteral("background: white"));
    saveGalleryPng(streamed, QStringLiteral("card-markdown-grown-%1").arg(QLatin1String(GetParam().name)));
}

// The same replies streamed one character at a time into a shown view: each
// update repaints from its first changed line down, and what the window shows
// after it (its backing store) is what a full paint of the view draws; also
// where a paragraph becomes a heading, a header line a table or a table's
// column widens. Most updates repaint only part of the view.
TEST_P(CardMarkdownGrowth, EachStepRepaintsWhatChangedAndShowsWhatAFullPaintDraws)
{
    ScopedKitTheme theme(false);
    const CardMarkdownStyle style = CardMarkdownStyle::forBubble(AppTheme::current(), false, QColor(Qt::black));
    const QString text = GetParam().text;
    CardMarkdownView view;
    view.setContentMargins(QMargins(12, 10, 12, 10));
    // The first character is set and painted before recording starts, so the unavoidable full
    // paint on showing is not counted.
    view.setMarkdown(text.left(1), style);
    view.resize(420, view.heightForWidth(420));
    view.show();
    QCoreApplication::processEvents();
    test::PaintedArea painted(&view);
    int partial = 0;
    for (int end = 2; end <= text.size(); ++end) {
        // Cleared for each step, so the region holds only what this one update painted.
        painted.region = QRegion();
        view.setMarkdown(text.left(end), style);
        // The view takes its new height before events run, so the paint that follows covers the
        // size the text needs.
        view.resize(420, view.heightForWidth(420));
        QCoreApplication::processEvents();
        // Adds 1 when the painted area is lower than the view, for example 80 of 300 pixels; a
        // step that paints nothing counts too. It is taken before the grab below, which paints the
        // whole view.
        partial += painted.region.boundingRect().height() < view.height();
        const QImage shown = test::shownPixels(view);
        ASSERT_FALSE(shown.isNull()) << "no raster backing store";
        // Converted to the window's pixel format, so a difference in format such as an alpha
        // channel is not counted as stale pixels.
        const QImage full = view.grab().toImage().convertToFormat(shown.format());
        // The loops take their bounds from one image and read both, so the sizes must match first.
        ASSERT_EQ(shown.size(), full.size());
        int stale = 0;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x)
                stale += shown.pixel(x, y) != full.pixel(x, y);
        ASSERT_EQ(stale, 0) << "after " << end
                            << " characters the window shows stale pixels: " << text.left(end).toStdString();
    }
    // More than half is required: with 41 characters there are 40 updates, and 21 of them must be
    // partial.
    EXPECT_GT(partial * 2, int(text.size())) << "most updates repainted the whole view";
    saveGalleryPng(view, QStringLiteral("card-markdown-streamed-%1").arg(QLatin1String(GetParam().name)));
}

// The cases place the growing block differently: after a paragraph, at the very start, or nested
// in a list or quote. They also include an empty cell, a row with too few cells, a table directly
// after a closed fence, and a paragraph that its underline turns into a heading. The mixed case
// switches kinds often, so it asks for only one extension in 10. The last argument turns each
// label into the test's name suffix.
INSTANTIATE_TEST_SUITE_P(
    Blocks, CardMarkdownGrowth,
    testing::Values(
        GrowingBlock{"table", QStringLiteral("说明如下：\n\n| 步骤 | 耗时 | 说明 |\n|---|---:|:-:|\n| 上传 | 120 ms | "
                                             "压缩后**加密** |\n| 下载 | | 按索引 |\n| 合并 | 15 ms | `单个` 事务 "
                                             "|\n\n后记")},
        GrowingBlock{"code", QStringLiteral("代码：\n\n```cpp\nint a;\n\n  int b;\n}\n```\n\n之后的段落")},
        GrowingBlock{"list", QStringLiteral("- 甲\n- 乙\n  - 丙\n  - 丁\n- 戊 **粗**\n\n1. 一\n2. 二\n3. 三\n\n完")},
        GrowingBlock{"first",
                     QStringLiteral("```\n第一行\n第二行\n```\n| a | b |\n|---|---|\n| 1 | 2 |\n| 3 |\n\n> 引用")},
        GrowingBlock{"mixed",
                     QStringLiteral("# 标题\n\n- 甲\n  ```\n  嵌套代码\n  ```\n- 乙\n\n> - 引用里的项\n> - 第二项\n\n"
                                    "~~~\n波浪线围栏\n~~~\n\n1. 一\n\n   续段\n2. 二\n\n末段\n---\n\n"
                                    "| x |\n|:-|\n| *斜* |"),
                     10}),
    [](const testing::TestParamInfo<GrowingBlock> &info) { return std::string(info.param.name); });
