/*
 * Drives the link and formula dialogs, the bar that hovers over a link, and the slash menu entries
 * leading to them, through an editor surface shown on screen. A typical test builds a
 * one-paragraph document as JSON, triggers an action on the controller or by key or mouse, fetches
 * the dialog from the surface's children, fills and confirms it, then compares the stored
 * document. Dialogs do not block the test, so events must be processed before one is looked up or
 * its preview is measured. A few tests also save pictures in the light and dark themes, and these
 * set the shared app colours back when they finish.
 */
#include "editor/tests/controller/controller_fixture.h"
#include "editor/widget/formula_dialog.h"
#include "editor/widget/link_dialog.h"
#include "editor/widget/link_panel.h"
#include "editor/widget/pryx_popup_tool.h"
#include "ui_kit/tests/gallery.h"

#include "ui_kit/utils/app_color.h"

#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace editor {
namespace {

using test::ControllerFixture;
using test::docOf;
using test::para;

// Offsets in this paragraph: 见 fills 0 to 1 and the link 官网 fills 1 to 3. The extra bold on the
// link lets a test see whether editing the link keeps unrelated attributes.
const QString linkPara = QStringLiteral(R"({"type":"text","level":0,"children":[{"type":"text","level":0,"text":"见"},)"
                                        R"({"type":"text","level":0,"text":"官网","url":"http://a.cn","bold":true}]})");

// A controller fixture whose surface is shown, active and focused, with helpers to find open
// dialogs, send keys and read back the stored text.
struct DialogFixture : ControllerFixture
{
    explicit DialogFixture(const QString &json) : ControllerFixture(json, QSize(600, 400))
    {
        surface.show();
        QApplication::setActiveWindow(&surface);
        surface.setFocus(Qt::OtherFocusReason);
        frame();
    }
    // Pending events run first, so a dialog whose opening was queued is found too. Hidden ones are
    // skipped, since a closed dialog can remain a child of the surface for a while. Returns null
    // when none is visible.
    template <typename T>
    T *dialog()
    {
        QCoreApplication::processEvents();
        for (auto *d : surface.findChildren<T *>())
            if (d->isVisible())
                return d;
        return nullptr;
    }
    // The event goes straight to the surface, whatever widget has the focus, and is handled before
    // sendEvent returns. It carries a key code but no text, so it suits keys such as Return, not
    // typing.
    void press(int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&surface, &event);
        frame();
    }
    // The runs of block 0 as "text{attributes}|…".
    QString runs(qint64 block = 0)
    {
        // Reads the shared document type and not the view, so a result here proves that the edit
        // was stored.
        auto text = controller.ysTree().blockMap(block)->get(QStringLiteral("text")).as<crdt::YText>();
        QStringList out;
        for (const auto &d : text->toDelta()) {
            QString run = d.insert.isString() ? d.insert.toString() : crdt::Any(d.insert).debugString();
            if (d.attributes && !d.attributes->isEmpty())
                run += crdt::Any(*d.attributes).debugString();
            out << run;
        }
        return out.join(QLatin1Char('|'));
    }
    // Puts the hover position into the cursor state directly, so no mouse event or pixel position
    // is involved, and returns the resulting bar, or null when there is none. The affinity decides
    // at a boundary: at offset 1 of linkPara, downstream means the link's first character and
    // upstream the plain one before it.
    LinkBar *hoverLink(qint64 block, qint64 offset, TextAffinity affinity = TextAffinity::downstream)
    {
        auto position = at(block, offset);
        position.textPosition->affinity = affinity;
        controller.cursorState().hoverCursorPosition = position;
        surface.updateLinkBar();
        return surface.linkBar();
    }
};

// Both values go in with a single arg call, so a "%2" inside the text would not be replaced by the
// url. They are not escaped: a quote or backslash must already be in JSON form.
QString linkJson(const QString &text, const QString &url)
{
    return QStringLiteral(R"({"type":"text","level":0,"children":[{"type":"text","level":0,"text":"%1","url":"%2"}]})")
        .arg(text, url);
}

// A failed ASSERT leaves only this helper, which must return void for that; the calling test is
// marked as failed but runs on.
void savePng(QWidget *w, const QString &name)
{
    ASSERT_TRUE(w->grab().toImage().save(ui_kit::test::galleryPath(QStringLiteral("%1").arg(name))));
}

TEST(Links, AddLinkDialog)
{
    struct Row
    {
        const char *name;
        QString text;
        QString url;
        // False clicks cancel, and byEnter is then not looked at.
        bool confirm;
        bool byEnter;
        QString after; // empty: unchanged
    };
    const Row rows[] = {
        {"text and url", QStringLiteral("官网"), QStringLiteral("http://a.cn"), true, false,
         linkJson(QStringLiteral("官网"), QStringLiteral("http://a.cn"))},
        {"an empty text shows the url", QString(), QStringLiteral("http://a.cn"), true, true,
         linkJson(QStringLiteral("http://a.cn"), QStringLiteral("http://a.cn"))},
        {"an empty url inserts nothing", QStringLiteral("官网"), QString(), true, false, QString()},
        {"cancel inserts nothing", QStringLiteral("官网"), QStringLiteral("http://a.cn"), false, false, QString()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh document for each row, so an insertion from one row cannot reach the next.
        DialogFixture f(docOf({para(QString())}));
        f.caret(0, 0);
        f.controller.addLink();
        auto *d = f.dialog<LinkDialog>();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("添加链接"));
        EXPECT_EQ(d->textField()->placeholderText(), QStringLiteral("请输入链接文字"));
        EXPECT_EQ(d->urlField()->placeholderText(), QStringLiteral("http://"));
        d->textField()->setText(row.text);
        d->urlField()->setText(row.url);
        if (!row.confirm)
            d->cancelButton()->click();
        else if (row.byEnter)
            QTest::keyClick(d->urlField(), Qt::Key_Return);
        else
            d->okButton()->click();
        f.frame();
        // The inserted link is expected to be the paragraph's sole run, with no empty run left
        // beside it.
        EXPECT_EQ(f.json(), row.after.isEmpty() ? docOf({para(QString())}) : docOf({row.after}));
    }
}

TEST(Links, SlashLinkEntryOpensTheAddDialog)
{
    DialogFixture f(docOf({para(QStringLiteral("甲"))}));
    f.caret(0, 1);
    f.type(QStringLiteral("/lj"));
    f.frame();
    // Return is taken by the open slash menu here, which runs the entry matched by the typed
    // letters; it does not split the paragraph.
    f.press(Qt::Key_Return);
    auto *d = f.dialog<LinkDialog>();
    ASSERT_TRUE(d);
    // The typed "/lj" is gone as soon as the dialog is open, before anything is confirmed.
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("甲"))}));
    // The text field stays empty, so the url also becomes the visible text.
    d->urlField()->setText(QStringLiteral("http://a.cn"));
    d->okButton()->click();
    EXPECT_EQ(f.runs(), QStringLiteral(R"(甲|http://a.cn{"url":"http://a.cn"})"));
}

TEST(Links, SetLinkReplacesTheSelectedWord)
{
    DialogFixture f(docOf({para(QStringLiteral("你好世界"))}));
    // Offsets 2 to 4 of block 0 select 世界, which the dialog should offer as the link's text.
    f.select(0, 2, 0, 4);
    f.controller.setLink();
    auto *d = f.dialog<LinkDialog>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->textField()->text(), QStringLiteral("世界"));
    // Either form of focus will do: the application has a focus widget only while one of its
    // windows is active, whereas the dialog remembers which child would get the focus.
    EXPECT_EQ(QApplication::focusWidget() == d->urlField() || d->focusWidget() == d->urlField(), true);
    d->textField()->setText(QStringLiteral("地球"));
    d->urlField()->setText(QStringLiteral("https://earth"));
    // Taken just before OK, so changes made while opening the dialog do not count.
    const int changes = f.contentChanges;
    d->okButton()->click();
    f.frame();
    EXPECT_EQ(f.runs(), QStringLiteral(R"(你好|地球{"url":"https://earth"})"));
    EXPECT_GT(f.contentChanges, changes);
    // One undo must bring back the old word, so removing it and inserting the link have to form a
    // single step.
    f.controller.undo();
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("你好世界"))}));
}

TEST(LinkPanel, BarSitsAboveTheLinkStart)
{
    DialogFixture f(docOf({para(QStringLiteral("正文")), linkPara}));
    EXPECT_FALSE(f.hoverLink(0, 1));
    // Just before the link's first character, seen from the left: no link.
    EXPECT_FALSE(f.hoverLink(1, 1, TextAffinity::upstream));
    // Offset 3 is the link's end: from the left it still belongs to 网, from the right it lies past
    // the link.
    EXPECT_TRUE(f.hoverLink(1, 3, TextAffinity::upstream));
    EXPECT_FALSE(f.hoverLink(1, 3));
    // Near the link's end the bar still starts at its first character.
    LinkBar *bar = f.hoverLink(1, 2);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->size(), QSize(150, 30));
    // The hover was at offset 2, in the middle of the link, yet the rectangle asked for is that of
    // offset 1, where the link starts.
    const auto start = LinkUtils::getHoverLinkStartCursorRect(f.controller, bar->placement().link);
    ASSERT_TRUE(start);
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence
    // the + 1: the bar ends exactly where the caret rectangle begins.
    EXPECT_EQ(bar->geometry().bottom() + 1, int(start->top()));
    EXPECT_EQ(bar->x(), int(start->left() + f.controller.viewport().floatOffsetX()));
    EXPECT_EQ(bar->placement().url, QStringLiteral("http://a.cn"));

    // Two themes have to change together: the app colours and the controller's own edit theme.
    for (const bool dark : {false, true}) {
        ui_kit::appColor().build(dark ? ui_kit::AppThemeData::darkTheme() : ui_kit::AppThemeData());
        f.controller.setTheme(dark ? EditTheme::dark() : EditTheme::light());
        f.surface.update();
        f.frame();
        savePng(&f.surface, QStringLiteral("link_panel_%1").arg(dark ? "dark" : "light"));
    }
    // The last round left the shared app colours dark, which later tests would otherwise inherit.
    ui_kit::appColor().build(ui_kit::AppThemeData());
}

TEST(LinkPanel, PointerOverALinkShowsTheBar)
{
    DialogFixture f(docOf({para(QStringLiteral("正文")), linkPara}));
    auto &block = *f.controller.blockManager().blocks[1];
    const QRectF r = block.getCursorRect(TextPosition{2});
    const QMarginsF pad = f.controller.padding();
    // Turns a caret rectangle, relative to its block, into a point on the surface: padding, block
    // top and floating offset are added and the scroll offset taken off. The 4 extra pixels move
    // from the caret at offset 2 onto 网.
    const QPointF onLink(pad.left() + r.left() + f.controller.viewport().floatOffsetX() + 4,
                         pad.top() + block.top - f.controller.scrollOffset() + r.center().y());
    f.clock.advanceMs(1000);
    QTest::mouseMove(&f.surface, onLink.toPoint());
    QCoreApplication::processEvents();
    // repaint() paints at once, unlike update(), so the bar can be checked on the next line.
    f.surface.repaint();
    ASSERT_TRUE(f.surface.linkBar());
    EXPECT_TRUE(f.surface.linkBar()->isVisible());
    f.clock.advanceMs(1000);
    // Same height but well to the right of the three characters, so the pointer is still beside
    // the paragraph but no longer over the link.
    QTest::mouseMove(&f.surface, QPoint(int(pad.left()) + 300, int(onLink.y())));
    QCoreApplication::processEvents();
    f.surface.repaint();
    EXPECT_FALSE(f.surface.linkBar());
}

TEST(LinkPanel, EditGoesThroughTheDocumentAndUndo)
{
    DialogFixture f(docOf({linkPara}));
    LinkBar *bar = f.hoverLink(0, 2);
    ASSERT_TRUE(bar);
    bar->editLink();
    // Starting the edit clears the hover position, the state from which the bar is shown.
    EXPECT_FALSE(f.controller.cursorState().hoverCursorPosition);
    auto *d = f.dialog<LinkDialog>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("编辑链接"));
    // The dialog gets the whole link text, although the hover was between its two characters.
    EXPECT_EQ(d->textField()->text(), QStringLiteral("官网"));
    EXPECT_EQ(d->urlField()->text(), QStringLiteral("http://a.cn"));
    d->textField()->setText(QStringLiteral("新官网"));
    d->urlField()->setText(QStringLiteral("https://b.cn"));
    const int changes = f.contentChanges;
    d->okButton()->click();
    f.frame();
    // Stored, with the run's other attributes kept, and one undo step.
    EXPECT_EQ(f.runs(), QStringLiteral(R"(见|新官网{"bold":true,"url":"https://b.cn"})"));
    EXPECT_GT(f.contentChanges, changes);
    // The view's element must follow the stored text, not just the document.
    EXPECT_EQ(f.controller.blockManager().blocks[0]->element()->getText(), QStringLiteral("见新官网"));
    f.controller.undo();
    EXPECT_EQ(f.json(), docOf({linkPara}));
}

TEST(LinkPanel, OpensWebAndMailLinksAndAsksForOthers)
{
    struct Row
    {
        QString url;
        // Whether the confirm callback is expected to run; agree is its answer and has no effect
        // when it is not asked.
        bool asks;
        bool agree;
        bool launched;
    };
    // Web and mail addresses launch without a question. Other schemes ask once, and launch only on
    // a yes, as the two file rows show.
    const Row rows[] = {
        {QStringLiteral("http://a.cn"), false, false, true},
        {QStringLiteral("https://a.cn/x?y=1"), false, false, true},
        {QStringLiteral("mailto:a@b.cn"), false, false, true},
        {QStringLiteral("file:///etc/passwd"), true, false, false},
        {QStringLiteral("tavrio-run:calc"), true, false, false},
        {QStringLiteral("file:///tmp/a.txt"), true, true, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.url.toStdString());
        DialogFixture f(docOf({linkJson(QStringLiteral("链"), row.url)}));
        LinkBar *bar = f.hoverLink(0, 0);
        ASSERT_TRUE(bar);
        int asked = 0;
        std::vector<QUrl> launched;
        // Both callbacks are replaced, so the test counts questions and records urls without
        // showing a prompt or starting another program.
        bar->opener.confirm = [&](const QUrl &) {
            ++asked;
            return row.agree;
        };
        bar->opener.launch = [&](const QUrl &url) { launched.push_back(url); };
        bar->openLink();
        EXPECT_EQ(asked, row.asks ? 1 : 0);
        EXPECT_EQ(launched.size(), row.launched ? 1u : 0u);
    }
    DialogFixture f(docOf({linkPara}));
    // Offset 1 with the default downstream affinity is the link's first character, so the bar is
    // there to copy from.
    f.hoverLink(0, 1)->copyLink();
    EXPECT_EQ(f.clipboard.textValue, QStringLiteral("http://a.cn"));
    EXPECT_FALSE(f.controller.cursorState().hoverCursorPosition);
}

TEST(Formula, DialogResults)
{
    struct Row
    {
        const char *name;
        std::vector<QString> typed; // each replaces the field's text
        bool cancel;
        std::optional<QString> formula;
        bool error;
        bool keepsFirstSize; // the size of the first typed formula
    };
    const Row rows[] = {
        {"confirmed at once", {}, false, std::nullopt, false, false},
        {"a formula", {QStringLiteral("\\frac{a}{b}")}, false, QStringLiteral("\\frac{a}{b}"), false, false},
        {"an incomplete command keeps the old size",
         {QStringLiteral("\\frac{a}{b}"), QStringLiteral("\\frac{a")},
         false,
         QStringLiteral("\\frac{a"),
         true,
         true},
        {"cancel", {QStringLiteral("x")}, true, std::nullopt, false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        DialogFixture f(docOf({para(QString())}));
        // Two levels: the outer optional is set once the callback has run, the inner one is empty
        // when the dialog was cancelled. A cancel therefore reads as "got, but nothing in it".
        std::optional<std::optional<FormulaResult>> got;
        auto *d = FormulaWidget::ask(&f.surface, std::nullopt, std::nullopt, Qt::black,
                                     [&](std::optional<FormulaResult> r) { got = r; });
        EXPECT_EQ(d->windowTitle(), QStringLiteral("输入公式"));
        EXPECT_EQ(d->field()->placeholderText(), QStringLiteral("请输入公式"));
        QSizeF first;
        for (const auto &text : row.typed) {
            d->field()->setPlainText(text);
            // The formula is measured only after events run, so each text needs its own pass
            // before the size is read.
            QCoreApplication::processEvents();
            // Only the first measured size is kept: in the row with two texts, that of
            // \frac{a}{b}, to which the incomplete \frac{a is later compared.
            if (first.isEmpty())
                first = QSizeF(d->result().width, d->result().height);
        }
        EXPECT_EQ(d->showsError(), row.error);
        // Copied before the click, so the size checks below need nothing from the dialog once it
        // has closed.
        const FormulaResult r = d->result();
        (row.cancel ? d->cancelButton() : d->okButton())->click();
        ASSERT_TRUE(got);
        if (row.cancel) {
            EXPECT_FALSE(*got);
            continue;
        }
        ASSERT_TRUE(*got);
        // This holds for the incomplete formula too: a shown error does not stop OK, and the text
        // is returned as typed.
        EXPECT_TRUE((*got)->ok);
        EXPECT_EQ((*got)->formula, row.formula);
        // With nothing typed, the formula is unset and the size is 30 by 30.
        if (row.typed.empty()) {
            EXPECT_EQ((*got)->width, 30);
            EXPECT_EQ((*got)->height, 30);
        } else {
            EXPECT_GT(r.width, 0);
            if (row.keepsFirstSize)
                EXPECT_EQ(QSizeF(r.width, r.height), first);
        }
    }
}

// Confirmed by the keyboard alone: Return breaks the line, Tab goes on to
// 取消 and 确定 in reading order and Shift+Tab back, Ctrl+Return confirms.
TEST(Formula, TheKeyboardWalksAndConfirmsTheDialog)
{
    DialogFixture f(docOf({para(QString())}));
    std::optional<std::optional<FormulaResult>> got;
    auto *d = FormulaWidget::ask(&f.surface, std::nullopt, std::nullopt, Qt::black,
                                 [&](std::optional<FormulaResult> r) { got = r; });
    d->activateWindow();
    // The focus checks below rely on QApplication::focusWidget(), which is null until the window
    // is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->field()->hasFocus(); }));
    QTest::keyClicks(d->field(), QStringLiteral("x^2"));
    QTest::keyClick(d->field(), Qt::Key_Return);
    QTest::keyClicks(d->field(), QStringLiteral("+1"));
    EXPECT_EQ(d->field()->toPlainText(), QStringLiteral("x^2\n+1"));
    const std::vector<QWidget *> order{d->field(), d->cancelButton(), d->okButton()};
    for (size_t i = 1; i < order.size(); ++i) {
        // The key goes to whichever widget has the focus now, so each step starts from where the
        // previous one arrived.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "Tab " << i;
    }
    // Counts down with an unsigned index: i starts at 2, and the test lowers it before the body,
    // which sees 1 and then 0. The walk starts on the OK button, where the Tab loop ended.
    for (size_t i = order.size() - 1; i-- > 0;) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "Shift+Tab to " << i;
    }
    EXPECT_EQ(d->field()->toPlainText(), QStringLiteral("x^2\n+1")) << "Tab typed into the formula";
    EXPECT_FALSE(got);
    QTest::keyClick(d->field(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(got);
    ASSERT_TRUE(*got);
    EXPECT_EQ((*got)->formula, QStringLiteral("x^2\n+1"));
}

TEST(Formula, TallFormulaStripStopsAt200)
{
    DialogFixture f(docOf({para(QString())}));
    auto *d = FormulaWidget::ask(&f.surface, std::nullopt, std::nullopt, Qt::black, {});
    QString tall = QStringLiteral("\\begin{matrix}");
    // Twelve matrix rows, x_{0} to x_{11}, each ended by the two backslashes that break a row.
    for (int i = 0; i < 12; ++i)
        tall += QStringLiteral("x_{%1}\\\\").arg(i);
    tall += QStringLiteral("\\end{matrix}");
    d->field()->setPlainText(tall);
    // These two guard the premise: if the formula failed to parse or was not above 200, the cap
    // below would prove nothing.
    ASSERT_FALSE(d->showsError());
    ASSERT_GT(d->result().height, 200);
    // One frame later.
    EXPECT_EQ(d->previewHeight(), 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(d->previewHeight(), 200);
    // A short formula must shrink the strip back, so the height follows the current formula and
    // not the tallest so far.
    d->field()->setPlainText(QStringLiteral("x"));
    QCoreApplication::processEvents();
    EXPECT_EQ(d->previewHeight(), 30);
    d->reject();
}

TEST(Formula, AddFromTheSlashMenuAndReplace)
{
    DialogFixture f(docOf({para(QStringLiteral("前"))}));
    f.caret(0, 1);
    f.type(QStringLiteral("/gs"));
    f.frame();
    f.press(Qt::Key_Return);
    auto *d = f.dialog<FormulaWidget>();
    ASSERT_TRUE(d);
    // The slash text went first.
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("前"))}));
    d->field()->setPlainText(QStringLiteral("x^2"));
    d->okButton()->click();
    f.frame();
    // The formula is stored as one embedded object, not as characters, so it takes up a single
    // offset.
    EXPECT_EQ(f.runs(), QStringLiteral(R"(前|{"itemType":"formula","text":"x^2"})"));

    // The formula changed in place.
    f.controller.updateFormula(*f.controller.blockManager().blocks[0], 1, QStringLiteral("y_1"));
    EXPECT_EQ(f.runs(), QStringLiteral(R"(前|{"type":"text","itemType":"formula","text":"y_1"})"));
    f.controller.undo();
    EXPECT_EQ(f.runs(), QStringLiteral(R"(前|{"itemType":"formula","text":"x^2"})"));
}

TEST(Formula, CancelledFromTheSlashMenuInsertsNothing)
{
    DialogFixture f(docOf({para(QStringLiteral("前"))}));
    f.caret(0, 1);
    // The entry is also found by its Chinese name, not only by the letters used above.
    f.type(QStringLiteral("/公式"));
    f.frame();
    f.press(Qt::Key_Return);
    auto *d = f.dialog<FormulaWidget>();
    ASSERT_TRUE(d);
    d->cancelButton()->click();
    f.frame();
    // Cancelling does not bring the slash text back; just the original paragraph remains.
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("前"))}));
}

TEST(Formula, TapOnAFormulaEditsIt)
{
    DialogFixture f(docOf({QStringLiteral(
        R"({"type":"text","level":0,"children":[{"type":"text","level":0,"text":"设"},)"
        R"({"type":"text","level":0,"itemType":"formula","text":"x^2"},{"type":"text","level":0,"text":"。"}]})")}));
    auto &block = *f.controller.blockManager().blocks[0];
    // 设 is offset 0 and the formula offset 1, so this caret stands on the formula's left edge: 8
    // pixels to the left falls on 设, 6 to the right inside the formula.
    const QRectF start = block.getCursorRect(TextPosition{1});
    // On the text beside it: only the caret moves.
    f.controller.onOneClick(QPointF(start.left() - 8, block.top + start.center().y()));
    EXPECT_FALSE(f.dialog<FormulaWidget>());
    f.controller.onOneClick(QPointF(start.left() + 6, block.top + start.center().y()));
    auto *d = f.dialog<FormulaWidget>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("输入公式"));
    EXPECT_EQ(d->field()->toPlainText(), QStringLiteral("x^2"));
    d->field()->setPlainText(QStringLiteral("\\sqrt{x}"));
    d->okButton()->click();
    f.frame();
    EXPECT_EQ(f.runs(), QStringLiteral(R"(设|{"type":"text","itemType":"formula","text":"\sqrt{x}"}|。)"));
    // The view follows the document, and so does the stored form.
    const auto runs = f.controller.blockManager().blocks[0]->element()->getMarkDown();
    EXPECT_TRUE(runs.contains(QStringLiteral("\\sqrt{x}"))) << runs.toStdString();
    // In JSON a backslash is escaped, so this raw string has two where the run printed above has
    // one.
    EXPECT_TRUE(f.json().contains(QStringLiteral(R"("text":"\\sqrt{x}","itemType":"formula")")))
        << f.json().toStdString();
}

// The lowest inked row of `image` between two columns; -1 when blank.
int inkBottom(const QImage &image, int left, int right)
{
    // Rows are scanned from the top, so the last hit is the lowest. A pixel counts as ink below a
    // gray of 110, which leaves out faint smoothed edges and presumes dark text on a light ground.
    // The right column is exclusive, and both are clamped to the image.
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(0, left); x < std::min(right, image.width()); ++x)
            if (qGray(image.pixel(x, y)) < 110)
                bottom = y;
    return bottom;
}

// An inline formula taller than the line stands on the line's baseline by
// its own, the words after it on the paragraph's size and baseline: neither
// hangs below nor sits above the other.
TEST(Formula, AnInlineFormulaStandsOnTheBaselineOfItsLine)
{
    struct Row
    {
        int level;
        const char *formula;
    };
    const Row rows[] = {{0, "x"}, {0, "x^2"}, {1, "x"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.formula) + " at level " + std::to_string(row.level));
        ControllerFixture f(
            docOf({QStringLiteral(R"({"type":"text","level":%1,"children":[{"type":"text","level":%1,"text":"HH "},)"
                                  R"({"type":"text","level":%1,"itemType":"formula","text":"%2"},)"
                                  R"({"type":"text","level":%1,"text":" HH"}]})")
                       .arg(row.level)
                       .arg(QString::fromUtf8(row.formula))}),
            QSize(500, 160));
        f.surface.show();
        f.frame();
        const QImage shot = f.surface.grab().toImage();
        auto &block = *f.controller.blockManager().blocks[0];
        // Left edge, in surface pixels, of the caret before the given offset. "HH " covers offsets
        // 0 to 3, the formula 3 to 4 and " HH" 4 to 7.
        const auto column = [&](qint64 offset) {
            return int(block.getCursorRect(TextPosition{offset}).left() + f.controller.padding().left());
        };
        // H has a flat foot and nothing below the baseline, so its lowest ink marks the baseline.
        // The ranges skip the spaces, and the formula's is one pixel narrower on each side to keep
        // the neighbours out.
        const int before = inkBottom(shot, column(0), column(2));
        const int formula = inkBottom(shot, column(3) + 1, column(4) - 1);
        const int after = inkBottom(shot, column(5), column(7));
        // Rules out -1 for a blank range; otherwise blank ranges would agree with each other and
        // pass. The formula may be one row off, the words after it not at all.
        ASSERT_GT(before, 0);
        EXPECT_NEAR(formula, before, 1);
        EXPECT_EQ(after, before);
        // QByteArray compares the characters; == on two char pointers would compare addresses.
        if (row.level == 0 && QByteArray(row.formula) == "x^2")
            savePng(&f.surface, QStringLiteral("formula_inline_on_baseline"));
    }
}

TEST(Dialogs, LinkAndFormulaPngs)
{
    for (const bool dark : {false, true}) {
        // The colours are set before the dialogs are built. These live on the stack and go at the
        // end of the round, so the second theme starts with new ones.
        ui_kit::appColor().build(dark ? ui_kit::AppThemeData::darkTheme() : ui_kit::AppThemeData());
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        LinkDialogOptions options;
        options.title = LinkDialogTexts::editTitle;
        options.text = QStringLiteral("官网");
        options.url = QStringLiteral("https://a.cn");
        options.textTop = 10;
        LinkDialog link(options);
        link.show();
        savePng(&link, QStringLiteral("link_dialog_%1").arg(mode));
        // The braces matter: with round brackets this line would declare a function instead of a
        // dialog.
        LinkDialog add{LinkDialogOptions()};
        add.show();
        savePng(&add, QStringLiteral("link_dialog_add_%1").arg(mode));
        FormulaWidget formula(std::nullopt, QStringLiteral("\\frac{-b \\pm \\sqrt{b^2-4ac}}{2a}"),
                              dark ? EditTheme::dark().textColor : EditTheme::light().textColor);
        formula.show();
        // Lets the formula be laid out before the picture is taken.
        QCoreApplication::processEvents();
        savePng(&formula, QStringLiteral("formula_dialog_%1").arg(mode));
        // Left incomplete on purpose, to picture the dialog in its error state.
        formula.field()->setPlainText(QStringLiteral("\\frac{a"));
        QCoreApplication::processEvents();
        savePng(&formula, QStringLiteral("formula_dialog_error_%1").arg(mode));
    }
    ui_kit::appColor().build(ui_kit::AppThemeData());
}

} // namespace
} // namespace editor
