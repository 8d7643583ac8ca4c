#include "app/tests/service/employee_chat/chat_controller_fixture.h"
#include "app/tests/service/employee_chat/local_agent_turn.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/view/desktop/ai/chat/standalone_chat_fixture.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/theme/app_theme.h"
#include "app/view/desktop/ai/chat/chat_session_view.h"
#include "app/view/desktop/ai/chat/desktop_ai_chat_controller.h"
#include "app/view/desktop/ai/chat/desktop_ai_chat_view.h"
#include "app/view/desktop/ai/employee/chat/chat_input_section.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"
#include "app/view/desktop/ai/employee/chat/employee_chat_view.h"
#include "app/view/desktop/ai/employee/chat/thread_entry.h"
#include "app/view/mobile/ai/chat/mobile_ai_chat_page.h"
#include "app/view/mobile/ai/chat/mobile_chat_list_view.h"
#include "app/view/mobile/ai/chat/mobile_chat_view_controller.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/ai/chat_message_bubble/bubble_text_content.h"
#include "app/widgets/ai/chat_message_bubble/bubble_text_rules.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"
#include "app/widgets/ai/chat_message_bubble/full_content_dialog.h"
#include "app/widgets/ai/markdown/card_markdown_document.h"
#include "app/widgets/ai/markdown/card_markdown_parts.h"
#include "app/widgets/ai/markdown/card_markdown_style.h"
#include "app/widgets/ai/markdown/card_markdown_view.h"
#include "app/widgets/ai/markdown/markdown_content_viewer_view.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include "agent/src/service/message_store_service.h"
#include "agent/src/shared/chat_message.h"
#include "agent/tests/tool/loop_stall.h"

#include "editor/widget/edit_surface.h"

#include "base/console.h"
#include "base/platform/freed_memory.h"
#include "base/testing/resident_memory.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <malloc.h>

using namespace tavrio;
using namespace tavrio::test;
using agent::test::FakeLlmServer;

namespace {

constexpr int kWidth = 600;

QString sentence(int i)
{
    return QStringLiteral("第 %1 句：设备之间按修改时间合并，each device merges rows in one transaction. ").arg(i);
}

// What a reader sees of a document, whatever blocks it is cut into: its
// characters in order, without the white space and line breaks a cut moves.
QString reading(QTextDocument &document)
{
    QString out;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        for (const QChar c : b.text())
            if (!c.isSpace())
                out += c;
    return out;
}

QString reading(CardMarkdownParts &parts)
{
    QString out;
    for (int i = 0; i < parts.partCount(); ++i)
        out += reading(parts.document(i));
    return out;
}

// Each part's blocks with their kind: where the text is cut and how each piece shows.
QString structureOf(CardMarkdownParts &parts)
{
    QStringList lines;
    for (int i = 0; i < parts.partCount(); ++i) {
        lines << QStringLiteral("-- part %1").arg(i);
        for (QTextBlock b = parts.document(i).begin(); b.isValid(); b = b.next()) {
            const QTextBlockFormat f = b.blockFormat();
            QTextCursor at(b);
            QString cell;
            if (QTextTable *table = at.currentTable()) {
                const QTextTableCell c = table->cellAt(at);
                cell = QStringLiteral("%1,%2").arg(c.row()).arg(c.column());
            }
            lines << QStringLiteral("%1|h%2|q%3|c%4|t%5|b%6|%7")
                         .arg(b.text())
                         .arg(f.headingLevel())
                         .arg(f.intProperty(CardMarkdownDocument::QuoteDepth))
                         .arg(f.boolProperty(CardMarkdownDocument::CodeBlock))
                         .arg(f.topMargin())
                         .arg(f.bottomMargin())
                         .arg(cell);
        }
    }
    return lines.join(u'\n');
}

struct LongShape
{
    const char *name;
    std::function<QString()> text;
    // How the parts after the first must read.
    std::function<void(CardMarkdownParts &, int part)> continues;
};

void PrintTo(const LongShape &shape, std::ostream *out)
{
    *out << shape.name;
}

// Sections of headings, paragraphs, lists, tables, code and quotes: cut between blocks only.
QString sections()
{
    QString text;
    for (int i = 0; text.size() < 48'000; ++i) {
        text += QStringLiteral("## 第 %1 节\n\n").arg(i);
        for (int s = 0; s < 8; ++s)
            text += sentence(s);
        text += QStringLiteral("\n\n- 读取新块文件\n- 合并行\n  - 较新的一方胜出\n\n1. 上传\n2. 下载\n\n"
                               "| 步骤 | 耗时 |\n|---|---:|\n| 上传 | 120 ms |\n| 合并 | 15 ms |\n\n"
                               "```cpp\nco_await store.upsert(row);\n```\n\n> 合并在一个事务里完成。\n\n");
    }
    return text;
}

QString codeBlock()
{
    QString text = QStringLiteral("完整实现：\n\n```cpp\n");
    for (int i = 0; i < 1600; ++i)
        text += QStringLiteral("    co_await store.upsert(rows[%1]); // 第 %1 行\n").arg(i);
    return text + QStringLiteral("```\n\n以上。");
}

QString table()
{
    QString text = QStringLiteral("| 步骤 | 耗时 | 说明 |\n|---|---:|:-:|\n");
    for (int i = 0; i < 1600; ++i)
        text += QStringLiteral("| 第 %1 步 | %2 ms | 按索引拉取 |\n").arg(i).arg(i * 7 % 130);
    return text + QStringLiteral("\n合计完毕。");
}

QString oneParagraph()
{
    QString text;
    for (int i = 0; text.size() < 48'000; ++i)
        text += sentence(i);
    return text;
}

QString shortLines()
{
    QString text;
    for (int i = 0; text.size() < 48'000; ++i)
        text += QStringLiteral("第 %1 行 line %1\n").arg(i);
    return text;
}

QString list()
{
    QString text;
    for (int i = 0; text.size() < 48'000; ++i)
        text += QStringLiteral("%1. %2\n").arg(i + 1).arg(sentence(i));
    return text;
}

QString quote()
{
    QString text;
    for (int i = 0; text.size() < 48'000; ++i)
        text += QStringLiteral("> %1\n").arg(sentence(i));
    return text;
}

const LongShape kShapes[] =
    {
        {"sections", sections,
         [](CardMarkdownParts &parts, int part) {
    // Cut between blocks only: nothing is carried over.
    EXPECT_FALSE(parts.joins(part).codeFromBefore || parts.joins(part).tableHeadFromBefore);
         }},
        {"one code block", codeBlock,
         [](CardMarkdownParts &parts, int part) {
    // Inside the fence it goes on: every line code, none of them the fence.
    if (!parts.joins(part).codeFromBefore) {
        EXPECT_EQ(part, parts.partCount() - 1) << "only the text after the fence starts anew";
        return;
    }
    QTextDocument &document = parts.document(part);
    EXPECT_TRUE(document.begin().blockFormat().boolProperty(CardMarkdownDocument::CodeBlock));
    EXPECT_EQ(document.begin().blockFormat().topMargin(), 0) << "the frame goes on from the part above";
    EXPECT_FALSE(document.toPlainText().contains(QStringLiteral("```")));
    if (part + 1 < parts.partCount() && parts.joins(part + 1).codeFromBefore)
        EXPECT_TRUE(parts.joins(part).codeGoesOn);
         }},
                {"one table", table,
                 [](CardMarkdownParts &parts, int part) {
    // The head is carried to be parsed, and shown once, above the first part.
    if (!parts.joins(part).tableHeadFromBefore) {
        EXPECT_EQ(part, parts.partCount() - 1) << "only the text after the table starts anew";
        return;
    }
    EXPECT_FALSE(parts.document(part).toPlainText().contains(QStringLiteral("说明")));
    QTextCursor first(&parts.document(part));
    first.movePosition(QTextCursor::NextBlock);
    ASSERT_TRUE(first.currentTable());
    EXPECT_NE(first.charFormat().fontWeight(), QFont::Bold) << "a body row";
                 }},
    {"one paragraph", oneParagraph,
     [](CardMarkdownParts &parts, int part) { EXPECT_EQ(parts.document(part).blockCount(), 1); }},
    {"short lines", shortLines,
     [](CardMarkdownParts &parts, int part) { EXPECT_TRUE(parts.document(part).begin().text().startsWith(u'第')); }},
    {"numbered list", list,
     [](CardMarkdownParts &parts, int part) {
    // A list cut between its items goes on counting.
    QTextList *items = parts.document(part).begin().textList();
    ASSERT_TRUE(items);
    EXPECT_GT(items->format().intProperty(CardMarkdownDocument::ListStart), 1);
     }},
    {"quote", quote,
     [](CardMarkdownParts &parts, int part) {
    EXPECT_GT(parts.document(part).begin().blockFormat().intProperty(CardMarkdownDocument::QuoteDepth), 0);
     }},
    };

class LongMarkdown : public testing::TestWithParam<LongShape>
{
};

// Streams `text` into `view` in pieces of `step` characters, a turn of the
// event loop each, and lets the view lay out the rest.
void streamInto(CardMarkdownView &view, const QString &text, int step, const CardMarkdownStyle &style)
{
    for (qsizetype end = step; end < text.size() + step; end += step) {
        view.setMarkdown(text.left(end), style);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(waitUntil([&] { return view.markdownParts().isComplete(); }, 20000));
}

} // namespace

// A long text of each shape given at once and streamed in odd pieces: it
// shows in parts of a few thousand characters whose reading is the text's
// reading built whole, with nothing left out or shown twice (a carried fence
// or table head included); it is cut where it is cut however it came in; no
// turn of the loop builds more than its share and one part; the parts after
// the first go on as the shape asks.
TEST_P(LongMarkdown, ShowsInPartsThatReadAsTheWholeHoweverItStreamedIn)
{
    ScopedKitTheme theme(false);
    const CardMarkdownStyle style = CardMarkdownStyle::forBubble(AppTheme::current(), false, QColor(Qt::black));
    const QString text = GetParam().text();
    QTextDocument whole;
    CardMarkdownDocument::build(whole, text, style);

    QScrollArea given;
    given.setWidgetResizable(true);
    auto *view = new CardMarkdownView;
    view->setContentMargins(QMargins(16, 12, 14, 12));
    given.setWidget(view);
    given.resize(kWidth, 700);
    given.show();
    view->setMarkdown(text, style);
    ASSERT_TRUE(waitUntil([&] { return view->markdownParts().isComplete(); }, 20000));
    CardMarkdownParts &parts = view->markdownParts();
    EXPECT_GT(parts.partCount(), 4);
    EXPECT_EQ(reading(parts).toStdString(), reading(whole).toStdString());
    EXPECT_LE(parts.busiestWork(), CardMarkdownParts::kTurnChars + CardMarkdownParts::kPartLimit);
    for (int i = 1; i < parts.partCount(); ++i) {
        SCOPED_TRACE(i);
        GetParam().continues(parts, i);
    }
    // The view is as tall as its parts, which lie one under the other.
    EXPECT_TRUE(waitUntil([&] { return view->height() == int(std::ceil(parts.height())) + 24; }, 5000))
        << view->height() << " for parts " << parts.height() << " high";
    EXPECT_EQ(parts.partTop(parts.partCount() - 1) + parts.partHeight(parts.partCount() - 1), parts.height());

    for (int step : {997, 4099}) {
        SCOPED_TRACE(step);
        CardMarkdownView streamed;
        streamed.setContentMargins(QMargins(16, 12, 14, 12));
        streamed.resize(kWidth - given.verticalScrollBar()->width(), 100);
        streamed.heightForWidth(view->width());
        streamInto(streamed, text, step, style);
        EXPECT_EQ(structureOf(streamed.markdownParts()).toStdString(), structureOf(parts).toStdString());
        EXPECT_LE(streamed.markdownParts().busiestWork(),
                  CardMarkdownParts::kTurnChars + CardMarkdownParts::kPartLimit);
    }

    // Where the first part meets the second, as a reader scrolls past it.
    given.verticalScrollBar()->setValue(int(parts.partTop(1)) - 300);
    QCoreApplication::processEvents();
    saveGalleryPng(
        given, QStringLiteral("card-markdown-parts-%1").arg(QString::fromLatin1(GetParam().name).replace(u' ', u'-')));
}

INSTANTIATE_TEST_SUITE_P(Shapes, LongMarkdown, testing::ValuesIn(kShapes));

namespace {

// Just under the model reply's bound: the longest reply a chat is handed whole.
constexpr qsizetype kReplyChars = 4 * 1024 * 1024 - 1024;
// What a screen reader is handed of a chat holding such a reply: no text
// longer than this, and no more than this in all.
constexpr qsizetype kSpokenMost = 1024;
constexpr qsizetype kSpokenAll = 64 * 1024;
// A guard against the window going away for seconds, far above what a turn takes.
constexpr qint64 kStallBoundMs = 2000;

// A model's long answer: sections of a heading, a long paragraph, a list, a
// table, a code block and a quote, to `length` characters.
QString longReply(qsizetype length)
{
    QString text;
    text.reserve(length + 1024);
    for (int i = 1; text.size() < length; ++i) {
        text += QStringLiteral("## 第 %1 节：同步与冲突处理\n\n").arg(i);
        for (int s = 0; s < 12; ++s)
            text += sentence(s);
        text += QStringLiteral("\n\n- 读取新块文件并校验\n- 按修改时间合并行\n\n"
                               "| 步骤 | 耗时 |\n|---|---:|\n| 上传 | 120 ms |\n| 合并 | 15 ms |\n\n"
                               "```cpp\nco_await store.upsert(row);\n```\n\n> 合并在一个事务里完成。\n\n");
    }
    return text.left(length);
}

// The reply as the model streams it: events of a few hundred characters, a
// few dozen of them to an HTTP chunk, then the stop and the end.
QList<QByteArray> streamed(const QString &reply)
{
    QList<QByteArray> chunks;
    QByteArray chunk;
    int events = 0;
    for (qsizetype at = 0; at < reply.size();) {
        qsizetype length = std::min<qsizetype>(300, reply.size() - at);
        if (reply.at(at + length - 1).isHighSurrogate())
            ++length;
        const base::Json event{
            {"choices", {{{"index", 0}, {"delta", {{"content", reply.mid(at, length).toStdString()}}}}}}};
        chunk += "data: " + QByteArray::fromStdString(event.dump()) + "\n\n";
        at += length;
        if (++events % 64 == 0)
            chunks << std::exchange(chunk, QByteArray());
    }
    chunk += "data: {\"choices\":[{\"index\":0,\"delta\":{},\"finish_reason\":\"stop\"}]}\n\ndata: [DONE]\n\n";
    return chunks << chunk;
}

void typeInto(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

void pressEnter(QWidget *target)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, Qt::Key_Return, {}, QStringLiteral("\r"));
        QApplication::sendEvent(target, &event);
    }
}

// Types a question into a chat's composer and sends it with Enter.
void ask(ChatInputEditor *editor)
{
    ASSERT_TRUE(waitUntil([&] { return editor->isReady() && !editor->isSending(); }, 10000));
    editor->surface()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return editor->surface()->hasFocus(); }, 3000));
    typeInto(editor->surface(), QStringLiteral("写一份很长的同步说明"));
    pressEnter(editor->surface());
}

// What a window's accessibility tree hands a screen reader.
struct Spoken
{
    qsizetype longest = 0;
    qsizetype total = 0;
    int nodes = 0;
};

void listen(QAccessibleInterface *node, Spoken &out, int depth)
{
    if (!node || !node->isValid() || depth > 64)
        return;
    ++out.nodes;
    for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
        out.longest = std::max(out.longest, node->text(kind).size()), out.total += node->text(kind).size();
    if (QAccessibleTextInterface *text = node->textInterface())
        out.longest = std::max<qsizetype>(out.longest, text->characterCount()), out.total += text->characterCount();
    for (int i = 0; i < node->childCount(); ++i)
        listen(node->child(i), out, depth + 1);
}

Spoken spokenBy(QWidget *window)
{
    Spoken out;
    listen(QAccessible::queryAccessibleInterface(window), out, 0);
    return out;
}

// The chat's Markdown bodies while a reply streams in and folds: the most one
// turn of the loop built and laid out, and the most parts one showed.
struct Bodies
{
    qsizetype busiestWork = 0;
    int mostParts = 0;
    agent::test::LoopStall stall;

    void look(QWidget *root)
    {
        for (CardMarkdownView *view : root->findChildren<CardMarkdownView *>()) {
            busiestWork = std::max(busiestWork, view->markdownParts().busiestWork());
            mostParts = std::max(mostParts, view->markdownParts().partCount());
        }
    }
};

// The streamed reply's row while it grows: what its signature costs to make
// and which text each signature stood for.
struct RowSignatures
{
    QList<qint64> nsAtLength; // for texts of a mebibyte or more
    QHash<size_t, qsizetype> lengthOf;
    int repeated = 0;

    void look(const ChatViewController &chat)
    {
        const ChatMessage *streamed = chat.streamedReply();
        if (!streamed)
            return;
        QElapsedTimer clock;
        clock.start();
        const QList<ThreadEntry> open = openThreadEntries(chat);
        const qint64 ns = clock.nsecsElapsed();
        for (const ThreadEntry &entry : open) {
            if (!entry.group || entry.group->message.id != streamed->id)
                continue;
            const qsizetype length = entry.group->message.content.size();
            if (length >= 1024 * 1024)
                nsAtLength.append(ns);
            const auto seen = lengthOf.constFind(entry.signature);
            if (seen != lengthOf.cend() && *seen != length)
                ++repeated;
            lengthOf.insert(entry.signature, length);
        }
    }
    qint64 medianNs() const
    {
        QList<qint64> sorted = nsAtLength;
        std::sort(sorted.begin(), sorted.end());
        return sorted.isEmpty() ? 0 : sorted.at(sorted.size() / 2);
    }
};

// The reply's bubble once folded: the stored reply, cut, with its bar.
ChatMessageBubble *foldedReply(QWidget *root, qsizetype length)
{
    for (ChatMessageBubble *b : root->findChildren<ChatMessageBubble *>())
        if (b->isVisible() && b->message().role == ChatMessageRole::assistant && !b->message().isStreaming
            && BubbleTextRules::fullText(b->message()).size() == length && b->textContent()
            && b->textContent()->isCut())
            return b;
    return nullptr;
}

FullContentDialog *openFullText()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<DesktopDialogHost *>(top); host && host->isVisible())
            if (auto *dialog = qobject_cast<FullContentDialog *>(host->dialog()))
                return dialog;
    return nullptr;
}

// What every chat shows once a long reply streamed in: the window never went
// away (no turn built more than its share), the reply folds under 阅读全文 with
// the stored text whole behind it, a screen reader is handed its head only,
// and 阅读全文 opens the whole text in parts that come in a turn at a time and
// copies it whole.
void expectFoldedAndReadable(QWidget &window, Bodies &bodies, const QString &reply, const QString &picture,
                             bool streamedIn = true)
{
    if (streamedIn)
        EXPECT_GT(bodies.mostParts, 1) << "the streamed reply showed in parts";
    EXPECT_LE(bodies.busiestWork, CardMarkdownParts::kTurnChars + CardMarkdownParts::kPartLimit);
    ChatMessageBubble *bubble = foldedReply(&window, reply.size());
    ASSERT_TRUE(bubble);
    BubbleTextContent *text = bubble->textContent();
    EXPECT_LE(text->shownText().size(), BubbleTextRules::kCutLength);
    ASSERT_TRUE(text->readAllBar() && text->readAllBar()->isVisible());
    EXPECT_EQ(text->readAllBar()->accessibleName(), BubbleTextContent::kReadAll);
    const Spoken spoken = spokenBy(&window);
    EXPECT_GT(spoken.nodes, 10);
    EXPECT_LE(spoken.longest, kSpokenMost);
    EXPECT_LE(spoken.total, kSpokenAll);
    saveGalleryPng(window, picture + QStringLiteral("-folded"));

    QTest::mouseClick(text->readAllBar(), Qt::LeftButton);
    FullContentDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = openFullText()) != nullptr; }, 5000));
    CardMarkdownView *body = dialog->body()->viewer()->partsView();
    ASSERT_TRUE(body) << "the whole text shows in parts, not in an editor built whole";
    ASSERT_TRUE(waitUntil([&] { return body->isVisible() && body->markdownParts().partCount() >= 3; }, 10000));
    EXPECT_TRUE(body->document().begin().text().startsWith(QStringLiteral("第 1 节")));
    EXPECT_LE(body->markdownParts().busiestWork(), CardMarkdownParts::kTurnChars + CardMarkdownParts::kPartLimit);
    const Spoken inDialog = spokenBy(dialog->window());
    EXPECT_LE(inDialog.longest, kSpokenMost);
    EXPECT_LE(inDialog.total, kSpokenAll);
    saveGalleryPng(*dialog, picture + QStringLiteral("-full-text"));
    QApplication::clipboard()->clear();
    auto *copy = dialog->findChild<QAbstractButton *>(QStringLiteral("fullContentCopy"));
    ASSERT_TRUE(copy);
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text().size(), reply.size());
    EXPECT_TRUE(QApplication::clipboard()->text() == reply);
    QTest::mouseClick(dialog->findChild<QAbstractButton *>(QStringLiteral("fullContentClose")), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return !openFullText(); }, 5000));
    // The copy went to the clipboard, which is not the chat's.
    QApplication::clipboard()->clear();
    EXPECT_LT(bodies.stall.longestMs(), kStallBoundMs);
    std::printf("[ long reply ] the window went away for at most %lld ms\n",
                static_cast<long long>(bodies.stall.longestMs()));
}

// What the process holds: resident, once what it freed went back to the
// system, and what its heap has in use (-1 where the system does not say).
struct Held
{
    qint64 residentKb = -1;
    qint64 heapKb = -1;
};

Held heldNow()
{
    base::releaseFreedMemory(0);
    Held out;
    out.residentKb = base::test::residentKb();
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 heap = mallinfo2();
    out.heapKb = qint64((heap.uordblks + heap.hblkhd) / 1024);
#endif
    return out;
}

// Once the work the last turn left queued (rows deleted later, a rebuild due)
// is done: read until the heap stops going down.
Held held()
{
    Held last = heldNow();
    for (int round = 0; round < 40; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const Held now = heldNow();
        const bool settled = now.heapKb < 0 || now.heapKb > last.heapKb - 256;
        last = now;
        if (settled && round >= 2)
            break;
    }
    return last;
}

// A chat that holds a long reply keeps a few copies of its text: in the heap
// (its store, the chat's messages, the rows), and in the whole process with
// what drawing it left behind.
constexpr double kHeapCopiesMost = 4;
constexpr double kResidentCopiesMost = 7;

void expectFewCopiesHeld(const Held &before, const QString &reply, const char *kind)
{
    const Held after = held();
    const double text = double(reply.size() * sizeof(QChar));
    const auto copies = [&](qint64 from, qint64 to) { return double(to - from) * 1024 / text; };
    if (before.residentKb >= 0 && after.residentKb >= 0) {
        std::printf("[ long reply ] %s holds %lld kB more resident with the reply: %.2f times its text\n", kind,
                    static_cast<long long>(after.residentKb - before.residentKb),
                    copies(before.residentKb, after.residentKb));
        EXPECT_LE(copies(before.residentKb, after.residentKb), kResidentCopiesMost);
    }
    if (before.heapKb >= 0 && after.heapKb >= 0) {
        std::printf("[ long reply ] %s holds %lld kB more in its heap with the reply: %.2f times its text\n", kind,
                    static_cast<long long>(after.heapKb - before.heapKb), copies(before.heapKb, after.heapKb));
        EXPECT_LE(copies(before.heapKb, after.heapKb), kHeapCopiesMost);
    }
}

QString storedReply(LocalAgentTurn &turn)
{
    QString longest;
    for (const agent::AgentMessage &m : base::test::wait(turn.cached->getMessages()))
        if (m.content && m.content->size() > longest.size())
            longest = *m.content;
    return longest;
}

class LongReplyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::setConsoleSinkForTesting([](const QString &) {});
        useTheme(false);
    }
    void TearDown() override { base::setConsoleSinkForTesting({}); }

    base::test::TempHome home;
    const QString reply = longReply(kReplyChars);
};

class LongReplyAssistantTest : public StandaloneChatFixture
{
protected:
    const QString reply = longReply(kReplyChars);
};

} // namespace

// An employee's chat on the AI team page: a reply just under the bound streams
// from the loopback model through the real agent into the chat stack.
TEST_F(LongReplyTest, OnTheAiTeamPageItStreamsFoldsAndReadsWholeWithoutHoldingTheWindow)
{
    LocalAgentTurn turn(home, {}, QStringLiteral("小写"));
    const QList<QByteArray> chunks = streamed(reply);
    turn.script = [chunks](int, const FakeLlmServer::Request &) { return FakeLlmServer::Reply{200, chunks}; };
    QPointer<ChatViewController> chat = new ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"),
                                                               &turn.device);
    {
        QWidget window;
        window.resize(1000, 760);
        auto *stack = new DesktopEmployeeChatStack(chat, {}, &window);
        stack->setGeometry(window.rect());
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(
            waitUntil([&] { return chat && chat->agentProxy && stack->chatView()->pageName() == "empty"; }, 10000));
        const Held before = held();
        Bodies bodies;
        RowSignatures rows;
        ask(stack->inputSection()->editor());
        ASSERT_TRUE(waitUntil(
            [&] {
            bodies.look(&window);
            rows.look(*chat);
            return chat->chatWindowStatus() == ChatWindowStatus::idle && !chat->isSending()
                   && foldedReply(&window, reply.size());
            },
            60000));
        expectFoldedAndReadable(window, bodies, reply, QStringLiteral("long-reply-ai-team"));
        // The growing reply's row is told by what changed, not by reading its
        // whole text again: the same cost at a mebibyte as at a line, and no
        // signature stood for two texts.
        EXPECT_GT(rows.lengthOf.size(), 3);
        EXPECT_EQ(rows.repeated, 0);
        if (!rows.nsAtLength.isEmpty()) {
            std::printf("[ long reply ] the streamed row's entries took %lld us (median of %lld, past 1 MiB)\n",
                        static_cast<long long>(rows.medianNs() / 1000), static_cast<long long>(rows.nsAtLength.size()));
            EXPECT_LT(rows.medianNs(), 500'000);
        }
        expectFewCopiesHeld(before, reply, "an employee's chat");
    }
    EXPECT_TRUE(storedReply(turn) == reply) << "the stored reply is whole";
    turn.tearDown();
}

// The phone's chat: the same reply into the chat page in a phone-sized window.
TEST_F(LongReplyTest, OnThePhoneItStreamsFoldsAndReadsWholeWithoutHoldingTheWindow)
{
    LocalAgentTurn turn(home, {}, QStringLiteral("小写"));
    const QList<QByteArray> chunks = streamed(reply);
    turn.script = [chunks](int, const FakeLlmServer::Request &) { return FakeLlmServer::Reply{200, chunks}; };
    {
        QWidget window;
        window.resize(390, 844);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *chat = new mobile::ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"), &turn.device);
        auto *page = new mobile::MobileAiChatPage(chat);
        layout->addWidget(page);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(waitUntil([&] { return chat->agentProxy && page->bodyPage() == "empty"; }, 10000));
        const Held before = held();
        Bodies bodies;
        QPlainTextEdit *input = page->input();
        input->setFocus();
        ASSERT_TRUE(waitUntil([&] { return input->hasFocus(); }, 3000));
        typeInto(input, QStringLiteral("写一份很长的同步说明"));
        QTest::keyClick(input, Qt::Key_Return);
        ASSERT_TRUE(waitUntil(
            [&] {
            bodies.look(&window);
            page->list()->scrollToNewest();
            return chat->chatWindowStatus() == ChatWindowStatus::idle && !chat->isSending()
                   && foldedReply(&window, reply.size());
            },
            60000));
        expectFoldedAndReadable(window, bodies, reply, QStringLiteral("long-reply-phone"));
        expectFewCopiesHeld(before, reply, "the phone's chat");
    }
    EXPECT_TRUE(storedReply(turn) == reply) << "the stored reply is whole";
    turn.tearDown();
}

// A reply stored before the bound, twice its length, in a chat opened after a
// restart: it shows folded at once, and reads whole in parts.
TEST_F(LongReplyTest, AStoredReplyPastTheBoundOpensFoldedAndReadsWhole)
{
    const QString stored = longReply(2 * kReplyChars);
    LocalAgentTurn turn(home, {}, QStringLiteral("小写"));
    const auto at = [](int minute) { return base::DateTime::fromMs(qint64(1'700'000'000'000) + minute * 60'000); };
    base::test::wait(agent::MessageStoreServiceImpl::getInstance("dev-a").addMessages(
        QStringLiteral("dev-a"), {agent::ChatMessage::user(QStringLiteral("u1"), QStringLiteral("emp-1"),
                                                           QStringLiteral("写一份很长的同步说明"), at(1)),
                                  agent::ChatMessage::assistant(QStringLiteral("a1"), QStringLiteral("emp-1"), stored,
                                                                std::nullopt, std::nullopt, at(2))}));
    QPointer<ChatViewController> chat = new ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"),
                                                               &turn.device);
    {
        QWidget window;
        window.resize(1000, 760);
        Bodies bodies;
        auto *stack = new DesktopEmployeeChatStack(chat, {}, &window);
        stack->setGeometry(window.rect());
        window.show();
        ASSERT_TRUE(waitUntil(
            [&] {
            bodies.look(&window);
            return foldedReply(&window, stored.size());
            },
            30000));
        expectFoldedAndReadable(window, bodies, stored, QStringLiteral("long-reply-stored"), false);
    }
    turn.tearDown();
}

// The AI 助手: the same reply from the loopback model through the chat service.
TEST_F(LongReplyAssistantTest, ItStreamsFoldsAndReadsWholeWithoutHoldingTheWindow)
{
    useTheme(false);
    QWidget window;
    window.resize(900, 680);
    auto *page = new DesktopAIChatView(new DesktopAIChatController(service.get()), &window);
    page->setGeometry(window.rect());
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(waitUntil([&] { return page->controller()->loaded() && page->sessionView(); }, 8000));
    const Held before = held();
    // Taken after the reading: the server lets the reply go once it sent it.
    replies.push_back(Reply{200, streamed(reply)});
    titleReplies.push_back(oaText("同步说明"));
    Bodies bodies;
    ask(page->sessionView()->editor());
    ASSERT_TRUE(waitUntil(
        [&] {
        bodies.look(&window);
        const ChatSessionController *turn = page->controller()->getCurrentSessionController();
        return turn && !turn->isSending && foldedReply(&window, reply.size());
        },
        60000));
    expectFoldedAndReadable(window, bodies, reply, QStringLiteral("long-reply-assistant"));
    const auto session = base::test::wait(service->getSession(page->controller()->currentSession()->id));
    ASSERT_TRUE(session);
    // The title comes after the reply, and each change is saved whole: the
    // reading waits for the title and for the saves started before this one.
    ASSERT_TRUE(waitUntil([&] { return session->title == QStringLiteral("同步说明"); }, 10000));
    base::test::wait(service->saveSessionHistory(session));
    expectFewCopiesHeld(before, reply, "the AI 助手");
    EXPECT_TRUE(std::any_of(session->messages.cbegin(), session->messages.cend(), [&](const ChatMessage &m) {
        return m.content == reply;
    })) << "the stored reply is whole";
    delete page;
}

// "5. 第五步", a list a paragraph split from the one before it: Qt numbers
// every list from 1, so the body draws the list's own numbers.
TEST(CardMarkdownNumbers, AListThatStartsPastOneCountsOnFromItsOwnNumber)
{
    ScopedKitTheme theme(false);
    const CardMarkdownStyle style = CardMarkdownStyle::forBubble(AppTheme::current(), false, QColor(Qt::black));
    CardMarkdownView view;
    view.setContentMargins(QMargins(16, 12, 14, 12));
    view.setStyleSheet(QStringLiteral("background: white"));
    view.setMarkdown(QStringLiteral("1. 第一步\n\n说明一下。\n\n5. 第五步\n6. 第六步"), style);
    view.resize(420, view.heightForWidth(420));
    QTextBlock fifth;
    for (QTextBlock b = view.document().begin(); b.isValid(); b = b.next())
        if (b.text() == QStringLiteral("第五步"))
            fifth = b;
    ASSERT_TRUE(fifth.isValid() && fifth.textList());
    EXPECT_EQ(fifth.textList()->format().intProperty(CardMarkdownDocument::ListStart), 5);
    EXPECT_EQ(fifth.textList()->format().style(), QTextListFormat::ListStyleUndefined) << "Qt draws no 1. here";
    QTextList *first = view.document().begin().textList();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->format().hasProperty(CardMarkdownDocument::ListStart));
    // Ink before the item's text, where its number stands.
    const QImage shown = view.grab().toImage();
    const QRectF line = view.document().documentLayout()->blockBoundingRect(fifth);
    const int textLeft = 16 + int(fifth.layout()->position().x() + fifth.layout()->lineAt(0).x());
    int ink = 0;
    for (int y = 12 + int(line.top()); y < 12 + int(line.bottom()); ++y)
        for (int x = std::max(0, textLeft - 30); x < textLeft - 2; ++x)
            ink += qGray(shown.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(ink, 10) << "no number before the item";
    saveGalleryPng(view, QStringLiteral("card-markdown-list-from-five"));
}
