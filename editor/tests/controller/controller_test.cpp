#include "editor/tests/controller/controller_fixture.h"
#include "ui_kit/tests/gallery.h"

#include "editor/crdt/ys_text.h"
#include "editor/widget/edit_notifications.h"

#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/origin.h"

#include <QDir>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QImage>
#include <QPalette>

namespace editor {
namespace {

using test::ControllerFixture;
using test::docOf;
using test::para;

int laidOut(const BlockManager &manager)
{
    int n = 0;
    for (const auto &b : manager.blocks)
        n += b->needLayout ? 0 : 1;
    return n;
}

// Stops the editor's content notification and counts it.
class ContentListener final : public QObject
{
public:
    int loads = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != ZoltContentNotification::eventType())
            return false;
        ++loads;
        event->accept();
        return true;
    }
};

TEST(EditController, LoadingContentNotifiesTheNearestListenerAboveOnEveryAttach)
{
    ControllerFixture f(docOf({para("a")}));
    QWidget outer;
    QWidget inner(&outer);
    ContentListener innerListener;
    ContentListener outerListener;
    inner.installEventFilter(&innerListener);
    outer.installEventFilter(&outerListener);

    EditSurface surface(&inner);
    surface.setController(&f.controller);
    EXPECT_EQ(innerListener.loads, 1);
    EXPECT_EQ(outerListener.loads, 0) << "the inner listener stops it";

    surface.setController(nullptr);
    inner.removeEventFilter(&innerListener);
    surface.setController(&f.controller);
    EXPECT_EQ(innerListener.loads, 1);
    EXPECT_EQ(outerListener.loads, 1) << "unaccepted, it travels on to the outer widget";
}

TEST(EditController, LaysOutOnlyRunsNearTheViewport)
{
    ControllerFixture f(test::paragraphs(400), QSize(600, 400));
    auto &c = f.controller;
    const auto &blocks = c.blockManager().blocks;
    // Everything within twice the viewport below the first block, in runs
    // of eleven, and nothing far below.
    const int n = laidOut(c.blockManager());
    EXPECT_GT(n, 10);
    EXPECT_LT(n, 100);
    EXPECT_GT(blocks[size_t(n - 1)]->top - blocks[0]->top, 2 * c.viewport().height());
    EXPECT_TRUE(blocks.back()->needLayout);
    EXPECT_DOUBLE_EQ(c.blockMaxWidth(), 560);

    // A range past the last block lays out only the last block.
    c.layoutBlock(nullptr, 500, 600);
    EXPECT_FALSE(blocks.back()->needLayout);
    EXPECT_TRUE(blocks[blocks.size() - 2]->needLayout);
}

TEST(EditController, ScrollsToTheCaretAndClampsScrolling)
{
    ControllerFixture f(test::paragraphs(200), QSize(600, 400));
    auto &c = f.controller;
    f.caret(150, 1);
    f.frame();
    const auto &caret = *c.cursorState().cursorPosition();
    const double bottom = caret.block->top + caret.rect->bottom() + c.padding().top();
    EXPECT_GT(c.scrollOffset(), 0);
    EXPECT_LE(bottom, c.scrollOffset() + c.viewport().height() - 10 + 0.5);
    EXPECT_GT(bottom, c.scrollOffset());

    c.scrollVertical(-1e9);
    EXPECT_EQ(c.scrollOffset(), 0);
    c.scrollVertical(1e9);
    f.frame();
    EXPECT_DOUBLE_EQ(c.scrollOffset(), c.getContentHeight() - c.viewport().height());
    // Scrolling lays blocks out at the content width, as every other layout.
    for (const auto &b : c.blockManager().blocks)
        if (!b->needLayout)
            EXPECT_DOUBLE_EQ(b->blockWidth, 560);

    ControllerFixture shortDoc(QStringLiteral("[%1]").arg(para(QStringLiteral("x"))), QSize(600, 400));
    shortDoc.controller.scrollVertical(300);
    EXPECT_EQ(shortDoc.controller.scrollOffset(), 0);
}

// A caret taller than the viewport less 40 (beside a tall image) is kept in
// view by its top part, not scrolled to its bottom.
TEST(EditController, TallCaretScrollsOnlyToItsTopPart)
{
    ControllerFixture f(QStringLiteral(R"([{"type":"text","level":0,"text":"a"},)"
                                       R"({"type":"image","level":0,"id":"tall","width":100,"height":2000},)"
                                       R"({"type":"text","level":0,"text":"b"}])"),
                        QSize(600, 400));
    auto &c = f.controller;
    f.caret(1, 1);
    f.frame();
    const auto &caret = *c.cursorState().cursorPosition();
    ASSERT_GT(caret.rect->height(), c.viewport().height());
    const double top = caret.block->top + caret.rect->top();
    EXPECT_DOUBLE_EQ(c.scrollOffset(), top + c.viewport().height() + c.padding().top() - (c.viewport().height() - 10));
}

TEST(EditController, JumpToLineScrollsAfterTheNextFrame)
{
    ControllerFixture f(test::paragraphs(300), QSize(600, 400));
    auto &c = f.controller;
    c.jumpToLine(300);
    c.jumpToLine(-1);
    c.flushFrame();
    EXPECT_EQ(c.scrollOffset(), 0);
    c.jumpToLine(150);
    EXPECT_EQ(c.scrollOffset(), 0);
    EXPECT_FALSE(c.blockManager().blocks[150]->needLayout);
    c.flushFrame();
    EXPECT_DOUBLE_EQ(c.scrollOffset(), c.blockManager().blocks[150]->top);
    c.jumpToLine(299);
    c.flushFrame();
    EXPECT_DOUBLE_EQ(c.scrollOffset(), c.getContentHeight() - c.viewport().height());
}

TEST(EditController, HitTestBelowTheContentAnswersTheLastBlock)
{
    ControllerFixture f(docOf({para(QStringLiteral("ab")), para(QStringLiteral("cd"))}));
    const CursorPosition p = f.controller.getCursorPosition(QPointF(10, 700));
    ASSERT_TRUE(p.block);
    EXPECT_EQ(p.block.get(), f.controller.blockManager().blocks[1].get());
    EXPECT_EQ(p.isBelowContent, true);
    EXPECT_EQ(p.blockIndex, 1);
}

TEST(EditController, ShiftMovesExtendTheSelectionFromTheOldCaret)
{
    ControllerFixture f(docOf({para(QStringLiteral("abcdef"))}));
    auto &c = f.controller;
    f.caret(0, 1);
    f.shift = true;
    c.toPosition(f.at(0, 3), false);
    c.toPosition(f.at(0, 5), false);
    EXPECT_EQ(c.selection().realStart()->textPosition->offset, 1);
    EXPECT_EQ(c.selection().realEnd()->textPosition->offset, 5);
    EXPECT_EQ(c.getSelectText(), QStringLiteral("bcde"));
    f.shift = false;
    c.toPosition(f.at(0, 2), false);
    EXPECT_FALSE(c.hasSelect());
    EXPECT_EQ(c.getSelectText(), QString());
}

TEST(EditController, SelectTextAndSelectAll)
{
    ControllerFixture f(docOf({para(QStringLiteral("abc")), para(QStringLiteral("def")), para(QStringLiteral("ghi"))}));
    auto &c = f.controller;
    f.select(0, 1, 2, 2);
    EXPECT_EQ(c.getSelectText(), QStringLiteral("bc\ndef\ngh"));
    int visited = 0;
    c.visitSelectBlock([&](ZoltBlock &) { ++visited; });
    EXPECT_EQ(visited, 3);
    EXPECT_EQ(c.currentStartBlockIndex(), 0);
    EXPECT_EQ(c.currentEndBlockIndex(), 2);

    c.clearSelection();
    f.caret(1, 1);
    c.selectAll();
    EXPECT_EQ(c.getSelectText(), QStringLiteral("abc\ndef\nghi"));

    ControllerFixture one(docOf({para(QStringLiteral("xyz"))}));
    one.controller.selectAll();
    EXPECT_EQ(one.controller.selection().realStart()->textPosition->offset, 0);
    EXPECT_EQ(one.controller.selection().realEnd()->textPosition->offset, 3);
}

TEST(EditController, TypedRunIsOneUndoStepAndUndoRestoresTheCaret)
{
    ControllerFixture f(docOf({para(QStringLiteral("hello"))}));
    auto &c = f.controller;
    f.caret(0, 5);
    c.onInputText(TextEditingValue{QStringLiteral("xyz"), {}, std::nullopt});
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("helloxyz"))}));
    c.undo();
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("hello"))}));
    EXPECT_EQ(f.caretOffset(), 5);
    c.redo();
    EXPECT_EQ(f.caretOffset(), 8);
    EXPECT_FALSE(c.canRedo());

    f.caret(0, 0);
    f.type(QStringLiteral("abc"));
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("abchelloxyz"))}));
    c.undo();
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("helloxyz"))}));
    EXPECT_TRUE(c.canRedo());
    f.type(QStringLiteral("q"));
    EXPECT_FALSE(c.canRedo());
}

struct UndoGroupRow
{
    const char *name;
    int keys;
    qint64 gapMs;
    // The caret goes back to the start before this keystroke (-1: never).
    int moveBefore;
    int undoSteps;
};

const UndoGroupRow undoGroupRows[] = {
    {"two thousand quick keys are one step", 2000, 10, -1, 1},
    {"keys just inside the window stay one step", 20, 499, -1, 1},
    {"a pause of the window between keys splits them", 3, 500, -1, 3},
    {"a caret moved elsewhere starts a new step", 10, 10, 5, 2},
};

TEST(EditController, TypingWithinTheCaptureWindowUndoesAsOneStep)
{
    for (const auto &row : undoGroupRows) {
        SCOPED_TRACE(row.name);
        ControllerFixture f(docOf({para(QString())}));
        auto &c = f.controller;
        f.caret(0, 0);
        for (int i = 0; i < row.keys; ++i) {
            if (i == row.moveBefore)
                f.caret(0, 0);
            c.onInputText(TextEditingValue{QStringLiteral("x"), {}, std::nullopt});
            f.clock.advanceMs(row.gapMs);
        }
        int steps = 0;
        while (c.canUndo() && steps <= row.keys) {
            c.undo();
            ++steps;
        }
        EXPECT_EQ(steps, row.undoSteps);
        EXPECT_EQ(f.json(), docOf({para(QString())}));
    }
}

// Every operation through the controller, the stored document after each.
TEST(EditController, ScriptedSessionOnTheStoredDocument)
{
    ControllerFixture f(QStringLiteral("[]"));
    auto &c = f.controller;
    EXPECT_FALSE(c.canUndo());
    f.caret(0, 0);
    const int before = f.contentChanges;
    f.type(QStringLiteral("标题😀"));
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("标题😀"))}));
    EXPECT_EQ(f.contentChanges - before, 4);
    c.deleteInput(true);
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("标题"))}));
    c.enter();
    f.type(QStringLiteral("正文"));
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("标题")), para(QStringLiteral("正文"))}));
    EXPECT_EQ(f.caretBlock(), 1);
    f.caret(1, 0);
    c.deleteInput(true);
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("标题正文"))}));
    EXPECT_EQ(f.caretOffset(), 2);
    c.deleteInput(false);
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("标题文"))}));
    f.select(0, 0, 0, 2);
    f.type(QStringLiteral("新"));
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("新文"))}));
    c.undo();
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("标题文"))}));
    c.addTextBlock();
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("标题文")), para(QString())}));
}

struct ShortcutRow
{
    const char *name;
    const char *typed;
    const char *after;
};

#define ROW(type, level, extra, text)                                                                                  \
    R"([{"type":")" type R"(","level":)" #level R"(,)" extra R"("text":")" text R"("}])"

const ShortcutRow shortcutRows[] = {
    {"two hashes make a level-2 heading", "## 标题", ROW("text", 2, "", "标题")},
    {"hash then letter changes nothing", "#a b", ROW("text", 0, "", "#a b")},
    {"seven hashes give level 7", "####### x", ROW("text", 7, "", "x")},
    {"dash gives a bullet", "- 项", ROW("text", 0, R"("itemType":"li",)", "项")},
    {"one dot gives a numbered item", "1. 项", ROW("text", 0, R"("itemType":"oli",)", "项")},
    {"two dot changes nothing", "2. 项", ROW("text", 0, "", "2. 项")},
    {"greater-than gives a quote", "> 引", ROW("quote", 0, "", "引")},
    {"dash not at the start changes nothing", "a- b", ROW("text", 0, "", "a- b")},
};

TEST(EditController, TypingShortcuts)
{
    for (const auto &row : shortcutRows) {
        SCOPED_TRACE(row.name);
        ControllerFixture f(QStringLiteral("[]"));
        f.caret(0, 0);
        f.type(QString::fromUtf8(row.typed));
        EXPECT_EQ(f.json(), yDocToJson(*jsonToYDoc(QString::fromUtf8(row.after))));
    }
}

TEST(EditController, ShortcutPrefixOnlyRightBeforeTheCaret)
{
    ControllerFixture f(docOf({para(QStringLiteral("-x"))}));
    f.caret(0, 2);
    f.type(QStringLiteral(" "));
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("-x "))}));
}

// A change from another writer lands between two keystrokes: the caret
// follows it, typing continues at the same character, and undo takes back
// only the local keystrokes.
TEST(EditController, RemoteChangeBetweenTwoOperations)
{
    ControllerFixture f(docOf({para(QStringLiteral("a")), para(QStringLiteral("b")), para(QStringLiteral("hello"))}));
    auto &c = f.controller;
    auto &tree = c.ysTree();
    f.caret(2, 5);
    f.type(QStringLiteral("!"));
    f.doc->transact(
        [&](crdt::Transaction &) {
        tree.insertYsBlocks(0, {YsText::createEmptyTextYMap()});
        tree.blockMap(3)->get(QStringLiteral("text")).as<crdt::YText>()->insert(0, QStringLiteral("早上好"));
        },
        crdt::Origin::text(QStringLiteral("peer")));
    EXPECT_EQ(tree.cursor->getBlockIndex(), 3);
    EXPECT_EQ(tree.cursor->getTextOffset(), 9);
    f.clock.advanceMs(1000);
    f.type(QStringLiteral("?"));
    EXPECT_EQ(f.json(), docOf({para(QString()), para(QStringLiteral("a")), para(QStringLiteral("b")),
                               para(QStringLiteral("早上好hello!?"))}));
    EXPECT_EQ(f.caretBlock(), 3);
    EXPECT_EQ(f.caretOffset(), 10);
    c.undo();
    c.undo();
    EXPECT_FALSE(c.canUndo());
    EXPECT_EQ(f.json(), docOf({para(QString()), para(QStringLiteral("a")), para(QStringLiteral("b")),
                               para(QStringLiteral("早上好hello"))}));
}

TEST(EditController, ComposingTextStaysInTheViewUntilCommitted)
{
    ControllerFixture f(docOf({para(QStringLiteral("ab"))}));
    auto &c = f.controller;
    f.caret(0, 2);
    c.onInputComposing(TextEditingValue{QStringLiteral("zh"), {}, TextRange{0, 2}});
    EXPECT_EQ(c.blockManager().blocks[0]->element()->getText(), QStringLiteral("abzh"));
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("ab"))}));
    EXPECT_TRUE(c.inputManager().hasComposing());
    c.onInputComposing(TextEditingValue{QStringLiteral("中"), {}, TextRange{0, 1}});
    EXPECT_EQ(c.blockManager().blocks[0]->element()->getText(), QStringLiteral("ab中"));
    c.onInputText(TextEditingValue{QStringLiteral("中"), {}, std::nullopt});
    EXPECT_FALSE(c.inputManager().hasComposing());
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("ab中"))}));
    EXPECT_EQ(c.blockManager().blocks[0]->element()->getText(), QStringLiteral("ab中"));

    // A caret before the composing text's length deletes nothing.
    c.inputManager().composingValue = TextEditingValue{QStringLiteral("long"), {}, TextRange{0, 4}};
    f.caret(0, 1);
    c.deleteComposing();
    EXPECT_FALSE(c.inputManager().composingValue);
    EXPECT_EQ(c.blockManager().blocks[0]->element()->getText(), QStringLiteral("ab中"));
}

class RecordingConnection final : public InputConnection
{
public:
    void setCaretRect(const QRectF &rect) override { caret = rect; }
    void setComposingRect(const QRectF &rect) override { composing = rect; }
    void setEditableSizeAndTransform(const QSizeF &size, const std::optional<QTransform> &) override
    {
        editable = size;
    }
    bool isCurrent() const override { return true; }
    void show() override { ++shows; }
    void close() override { closed = true; }
    QRectF caret, composing;
    QSizeF editable;
    int shows = 0;
    bool closed = false;
};

TEST(EditController, InputMethodWindowFollowsTheComposingText)
{
    ControllerFixture f(docOf({para(QStringLiteral("ab"))}));
    auto &c = f.controller;
    RecordingConnection connection;
    c.inputManager().connection = &connection;
    c.inputManager().toGlobal = [](const QPointF &p) { return p; };
    f.caret(0, 2);
    const QRectF before = c.blockManager().blocks[0]->getCursorRect(TextPosition{2});
    c.onInputComposing(TextEditingValue{QStringLiteral("zh"), {}, TextRange{0, 2}});
    f.frame();
    // The caret of the composing text's start, moved into the viewport.
    EXPECT_NEAR(connection.caret.left(), before.left() + 20, 0.5);
    EXPECT_NEAR(connection.caret.top(), before.top() + 20, 0.5);
    EXPECT_GT(connection.composing.width(), 10);
    EXPECT_LE(connection.composing.left(), connection.caret.left() + 1);
    EXPECT_DOUBLE_EQ(connection.editable.width(), 560);
    EXPECT_GE(connection.shows, 1);
    f.surface.setController(nullptr);
    EXPECT_TRUE(connection.closed);
}

TEST(EditController, ReplacedRangeOfCommittedTextIsReplaced)
{
    ControllerFixture f(docOf({para(QStringLiteral("teh"))}));
    f.caret(0, 3);
    f.controller.onSystemInputText(TextEditingValue{QStringLiteral("he"), {}, std::nullopt}, TextRange{1, 3});
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("the"))}));
}

TEST(EditController, DetachClosesTheBlinkAndReattachKeepsBlocks)
{
    ControllerFixture f(docOf({para(QStringLiteral("ab"))}));
    auto &c = f.controller;
    f.caret(0, 1);
    ASSERT_TRUE(c.cursorState().cursorTimer());
    const ZoltBlock *first = c.blockManager().blocks[0].get();
    f.type(QStringLiteral("x"));
    EXPECT_TRUE(c.canUndo());
    f.surface.setController(nullptr);
    EXPECT_TRUE(!c.cursorState().cursorTimer() || c.cursorState().cursorTimer()->cancelled());
    f.surface.setController(&c);
    EXPECT_EQ(c.blockManager().blocks[0].get(), first);
    EXPECT_FALSE(c.canUndo());
}

TEST(EditController, FocusIsAskedNowAndAfterTheNextFrame)
{
    ControllerFixture f(QStringLiteral("[]"));
    int asks = 0;
    f.controller.setOnRequestFocus([&] { ++asks; });
    f.controller.requestFocus();
    EXPECT_EQ(asks, 1);
    f.controller.flushFrame();
    EXPECT_EQ(asks, 2);
    f.controller.flushFrame();
    EXPECT_EQ(asks, 2);
}

// Asked now and once more after the next frame, the editor does not take the
// keyboard back from a field a person went to in between: not for a request,
// nor for the caret a typed key moved.
TEST(EditController, ALateAskLeavesTheKeyboardWhereAPersonMovedIt)
{
    ControllerFixture f(docOf({para(QStringLiteral("ab"))}));
    // The surface and, beside it, a field of the same window.
    QWidget window;
    window.resize(700, 800);
    f.surface.setParent(&window);
    const auto handBack = qScopeGuard([&] { f.surface.setParent(nullptr); });
    auto *field = new QLineEdit(&window);
    field->setGeometry(620, 0, 80, 24);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 5000));
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "after a typed key" : "after a request");
        f.controller.requestFocus();
        f.controller.flushFrame();
        ASSERT_TRUE(f.surface.hasFocus());
        if (typed) {
            f.caret(0, 2);
            f.type(QStringLiteral("x"));
        } else {
            f.controller.requestFocus();
        }
        field->setFocus(Qt::MouseFocusReason);
        f.controller.flushFrame();
        f.controller.flushFrame();
        EXPECT_TRUE(field->hasFocus());
    }
}

class FixedHeader final : public QWidget
{
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {100, 40}; }
};

TEST(EditController, HeaderMovesTheFirstBlockDownAndScrollsAway)
{
    ControllerFixture f(test::paragraphs(100), QSize(600, 400));
    auto &c = f.controller;
    FixedHeader header(&f.surface);
    c.setHeader(&header);
    EXPECT_DOUBLE_EQ(c.padding().top(), 60);
    f.surface.grab();
    EXPECT_EQ(header.geometry().top(), 20);
    EXPECT_EQ(header.geometry().height(), 40);
    c.scrollVertical(100);
    f.surface.grab();
    EXPECT_EQ(header.geometry().top(), -80);
}

TEST(EditController, MaxEditWidthCentresTheContent)
{
    ControllerFixture f(docOf({para(QStringLiteral("ab"))}), QSize(800, 400));
    f.controller.setMaxEditWidth(600);
    f.frame();
    EXPECT_DOUBLE_EQ(f.controller.viewport().width(), 600);
    EXPECT_DOUBLE_EQ(f.controller.viewport().contentOffset().x(), 100);
    EXPECT_DOUBLE_EQ(f.controller.viewport().floatOffsetX(), 100);
}

TEST(EditSurface, InsetObserverRebuildsOnlyForTheBottomInset)
{
    ViewInsetsObserver observer(&ViewInsetsObserver::bottomChanged);
    observer.onDependencyChanged(QMarginsF(0, 0, 0, 0));
    EXPECT_FALSE(observer.onMetricsChanged(QMarginsF(0, 10, 0, 0)));
    EXPECT_TRUE(observer.onMetricsChanged(QMarginsF(0, 0, 0, 300)));
    EXPECT_EQ(observer.lastInsets->bottom(), 300);

    ControllerFixture f(QStringLiteral("[]"));
    EditScrollPhysics physics{f.controller};
    EXPECT_EQ(physics.applyUserOffset(12), 12);
    f.controller.setSelectHandleDragging(true);
    EXPECT_EQ(physics.applyUserOffset(12), 0);
}

void grabBoth(ControllerFixture &f, const QString &name)
{
    for (const bool dark : {false, true}) {
        f.controller.setTheme(dark ? EditTheme::dark() : EditTheme::light());
        const QImage image = f.surface.grab().toImage();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(ui_kit::test::galleryPath(QStringLiteral("%1_%2").arg(name, dark ? "dark" : "light"))));
    }
}

// A page may give an opaque selection colour: the text still shows through,
// as the highlight lies under it.
TEST(EditSurface, SelectionLiesUnderTheText)
{
    ControllerFixture f(docOf({para(QStringLiteral("hello"))}), QSize(400, 200));
    EditTheme theme = EditTheme::light();
    theme.selectionColor = QColor(0xFF2060C0);
    f.controller.setTheme(theme);
    f.select(0, 0, 0, 5);
    f.frame();
    const QImage image = f.surface.grab().toImage();
    const auto &block = *f.controller.blockManager().blocks.front();
    const auto boxes = block.getBoxesForSelection(0, 5);
    ASSERT_EQ(boxes.size(), 1u);
    const QMarginsF pad = f.controller.padding();
    const QRect box = boxes.front()
                          .rect.translated(pad.left() + f.controller.viewport().floatOffsetX(), pad.top() + block.top)
                          .toAlignedRect()
                          .adjusted(1, 1, -1, -1);
    int highlight = 0, letters = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            highlight += pixel == theme.selectionColor.rgb();
            letters += qGray(pixel) < 40;
        }
    }
    EXPECT_GT(highlight, box.width() * box.height() / 2);
    EXPECT_GT(letters, 20);
}

TEST(EditSurface, EditedDocumentThroughTheController)
{
    ControllerFixture f(QStringLiteral("[]"), QSize(600, 420));
    grabBoth(f, QStringLiteral("editor_controller_empty"));
    auto &c = f.controller;
    f.caret(0, 0);
    f.type(QStringLiteral("## 周会纪要"));
    c.enter();
    f.type(QStringLiteral("本周完成了编辑器控制器，支持撤销与重做。"));
    c.enter();
    f.type(QStringLiteral("- 分段布局"));
    c.enter();
    f.type(QStringLiteral("粘贴与复制"));
    c.enter();
    c.enter();
    f.type(QStringLiteral("> 引用一句话"));
    c.enter();
    c.enter();
    f.type(QStringLiteral("1. 第一项"));
    f.select(1, 2, 1, 7);
    grabBoth(f, QStringLiteral("editor_controller_edited"));
    EXPECT_EQ(c.blockManager().blocks.size(), 6u);
}

} // namespace
} // namespace editor
