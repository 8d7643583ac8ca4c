#include "app/tests/view/desktop/doc/doc_pages_fixture.h"
#include "app/view/desktop/doc/duvu_zir_content_layout_view.h"
#include "app/view/desktop/note/note_metadata_row.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "editor/block/zolt_block.h"
#include "editor/crdt/ys_edit_controller.h"
#include "ui_kit/tab/reorderable_tab_view.h"
#include "ui_kit/utils/split_layout/split_layout.h"

#include <QAccessible>
#include <QLineEdit>
#include <QSplitter>

namespace tavrio {
namespace {

using test::waitUntil;

// Key events carrying one character each, as an input method hands them over.
void typeText(QWidget *to, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, to, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

class DocNarrowPaneTest : public test::DocPagesTest
{
protected:
    NoteMetadataRow *metadataOf(OpenPosition pane, const QString &id) const
    {
        auto *content = qobject_cast<DuvuZirDocTabContent *>(layout()->tabs(pane)->contentCache.value(id).data());
        auto *view = content ? qobject_cast<ZoltRichContentView *>(content->editorView()) : nullptr;
        return view ? view->metadataRow() : nullptr;
    }
    ZoltRichContentView *viewOf(OpenPosition pane, const QString &id) const
    {
        auto *content = qobject_cast<DuvuZirDocTabContent *>(layout()->tabs(pane)->contentCache.value(id).data());
        return content ? qobject_cast<ZoltRichContentView *>(content->editorView()) : nullptr;
    }
    struct SideBySide
    {
        QString repo;
        QString group;
        cloud_client::DuvuZirNode left;
        cloud_client::DuvuZirNode right;
    };
    // Two documents of one group in a new repository, opened side by side.
    void openTwoSideBySide(SideBySide &opened, const QString &leftTitle = QStringLiteral("左边的文档"),
                           const QString &rightTitle = QStringLiteral("右边的文档"))
    {
        opened.repo = addRepo(QStringLiteral("并排仓库"));
        opened.group = addGroup(opened.repo, QStringLiteral("分组"), 0);
        opened.left = addNode(opened.repo, opened.group, leftTitle, 0);
        opened.right = addNode(opened.repo, opened.group, rightTitle, 1);
        openSideBySide(opened.left, opened.right, opened.repo, opened.group);
    }
    // Side by side at 900 px: the left document and the right one, both loaded.
    void openSideBySide(const cloud_client::DuvuZirNode &left, const cloud_client::DuvuZirNode &right,
                        const QString &repo, const QString &group)
    {
        window->resize(900, 800);
        go(QStringLiteral("/doc/repo/") + repo,
           {{QStringLiteral("docGroupId"), group}, {QStringLiteral("docNodeId"), left.uuid.toString()}});
        ASSERT_TRUE(waitForTabs(*left.title, QString()));
        ASSERT_TRUE(waitUntil([&] { return docPage()->controller()->isLoadFinished(); }));
        docPage()->controller()->openDocNode(right, OpenPosition::right);
        ASSERT_TRUE(waitForTabs(*left.title, *right.title));
    }
    // The part of the pane the split view shows, tab strip included: a pane
    // kept at its least width slides partly out of the split.
    QRect paneRect(OpenPosition pane) const
    {
        auto *area = docPage() ? docPage()->findChild<DuvuZirContentLayoutView *>() : nullptr;
        ui_kit::ReorderableTabView *tabs = area ? area->tabView(pane) : nullptr;
        return tabs && area->splitLayout() ? inWindow(tabs) & inWindow(area->splitLayout()) : QRect();
    }
    static std::string describe(const QRect &r)
    {
        return QStringLiteral("%1..%2 x %3..%4")
            .arg(r.left())
            .arg(r.right())
            .arg(r.top())
            .arg(r.bottom())
            .toStdString();
    }
    // The loaded editor of id in that pane.
    ZoltRichContentView *loadedViewOf(OpenPosition pane, const QString &id) const
    {
        ZoltRichContentView *view = nullptr;
        waitUntil([&] {
            view = viewOf(pane, id);
            return view && view->surface() && view->surface()->isVisible()
                   && view->controller().noteProvider().hasContent();
        });
        return view && view->surface() ? view : nullptr;
    }
};

QStringList blockTexts(ZoltRichContentView &view)
{
    QStringList texts;
    for (const auto &block : view.controller().editController()->blockManager().blocks)
        texts << block->element()->getText();
    return texts;
}

// Two documents side by side leave each pane too narrow for the date and the
// tags on one line: the header above the body grows for the stacked row rather
// than squeezing it into the body's first line.
TEST_P(DocNarrowPaneTest, AStackedMetadataRowKeepsItsHeightAboveTheBody)
{
    // Narrow enough that two panes stack their rows even while the tree is
    // not laid out yet, wide enough that one pane alone keeps one row.
    window->resize(900, 800);
    const QString repo = addRepo(QStringLiteral("并排仓库"));
    const QString group = addGroup(repo, QStringLiteral("分组"), 0);
    const auto left = addNode(repo, group, QStringLiteral("左边的文档"), 0);
    const auto right = addNode(repo, group, QStringLiteral("右边的文档"), 1);
    go(QStringLiteral("/doc/repo/") + repo,
       {{QStringLiteral("docGroupId"), group}, {QStringLiteral("docNodeId"), left.uuid.toString()}});
    ASSERT_TRUE(waitForTabs(QStringLiteral("左边的文档"), QString()));
    ASSERT_TRUE(waitUntil([&] { return docPage()->controller()->isLoadFinished(); }));
    docPage()->controller()->openDocNode(right, OpenPosition::right);
    ASSERT_TRUE(waitForTabs(QStringLiteral("左边的文档"), QStringLiteral("右边的文档")));
    ASSERT_TRUE(typeInto(OpenPosition::right, right.uuid.toString(), QStringLiteral("body")));

    int stackedHeight = 0;
    for (const auto &shown : {std::pair{OpenPosition::left, left}, std::pair{OpenPosition::right, right}}) {
        const OpenPosition pane = shown.first;
        const cloud_client::DuvuZirNode &node = shown.second;
        NoteMetadataRow *row = nullptr;
        const bool stacked = waitUntil([&] {
            row = metadataOf(pane, node.uuid.toString());
            return row && row->isVisible() && !row->isOneRow();
        });
        ASSERT_TRUE(stacked) << node.title->toStdString() << ": " << (row ? row->width() : -1) << " wide, shown "
                             << (row && row->isVisible());
        auto *header = row->parentWidget();
        EXPECT_TRUE(waitUntil([&] {
            return row->height() >= row->sizeHint().height() && row->geometry().bottom() < header->height();
        })) << node.title->toStdString()
            << ": " << row->height() << " of " << row->sizeHint().height();
        if (pane == OpenPosition::left)
            stackedHeight = header->height();
    }
    QTest::qWait(100);
    test::savePicture(*window, QStringLiteral("doc-narrow-panes-") + theme());

    // Alone in the page the document has room for one row: the header shrinks
    // back to the height it asks for, the usual 88 px (more where the
    // machine's face for the title stands taller), below the stacked one.
    layout()->closeTab(right.uuid.toString());
    NoteMetadataRow *row = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        row = metadataOf(OpenPosition::left, left.uuid.toString());
        return row && row->isVisible() && row->isOneRow();
    }));
    QWidget *header = row->parentWidget();
    const bool shrunk = waitUntil(
        [&] { return header->height() == header->sizeHint().height() && header->height() < stackedHeight; });
    EXPECT_TRUE(shrunk) << header->height() << " asking " << header->sizeHint().height() << ", stacked "
                        << stackedHeight;
    EXPECT_GE(header->height(), 88);
}

// A title too long for its pane ends before the pane's floating toolbar, in
// both panes, whether it came from the store or was typed just now; it shows
// elided with its whole text as tooltip, and stays in the store as typed.
TEST_P(DocNarrowPaneTest, ALongTitleStopsShortOfThePanesToolbar)
{
    const QString stored = QStringLiteral("关于二〇二六年度产品路线图与跨部门协作流程的详细说明文档");
    const QString typed = QStringLiteral("第二季度用户调研结论与后续改进计划汇总（含附录）");
    SideBySide pair;
    openTwoSideBySide(pair, QStringLiteral("左边"), stored);
    if (HasFatalFailure())
        return;
    const auto &left = pair.left;
    const auto &right = pair.right;
    const QString leftId = left.uuid.toString();
    const QString rightId = right.uuid.toString();
    ZoltRichContentView *leftView = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        leftView = viewOf(OpenPosition::left, leftId);
        return leftView && leftView->titleField() && leftView->titleField()->isVisible();
    }));
    QApplication::setActiveWindow(window.get());
    QLineEdit *field = leftView->titleField();
    field->setFocus();
    field->selectAll();
    typeText(field, typed);
    ASSERT_EQ(field->text(), typed);
    // Leaving the field ends the edit: the body takes the keyboard.
    leftView->surface()->setFocus();
    ASSERT_TRUE(waitUntil([&] {
        const auto node = base::test::wait(docs().queryNode(leftId));
        return node && node->title == typed;
    })) << "the typed title is stored as typed";

    const struct
    {
        OpenPosition pane;
        QString id;
        QString title;
    } panes[] = {{OpenPosition::left, leftId, typed}, {OpenPosition::right, rightId, stored}};
    for (const auto &shown : panes) {
        const OpenPosition pane = shown.pane;
        const QString &id = shown.id;
        const QString &title = shown.title;
        ZoltRichContentView *view = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            view = viewOf(pane, id);
            return view && view->titleField() && view->titleField()->isVisible();
        })) << title.toStdString();
        QLineEdit *titleField = view->titleField();
        QWidget *toolbar = view->moreButton()->parentWidget();
        ASSERT_TRUE(toolbar->isVisible());
        const QRect bar = inWindow(toolbar);
        QRect text;
        ASSERT_TRUE(waitUntil([&] {
            // Where QLineEdit lets the text paint: its contents less the text margins.
            const QRect area = titleField->contentsRect().marginsRemoved(titleField->textMargins());
            text = QRect(titleField->mapTo(window.get(), area.topLeft()), area.size());
            return !text.intersects(bar);
        })) << title.toStdString()
            << ": title " << text.left() << ".." << text.right() << " x " << text.top() << ".." << text.bottom()
            << ", toolbar " << bar.left() << ".." << bar.right() << " x " << bar.top() << ".." << bar.bottom();
        EXPECT_GE(text.bottom(), bar.top()) << "the title's line is the toolbar's: it would run under it";
        EXPECT_GT(titleField->fontMetrics().horizontalAdvance(title), text.width()) << "too long for its pane";
        EXPECT_EQ(titleField->text(), title);
        EXPECT_EQ(titleField->toolTip(), title) << "the whole title, as it is cut short";
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(titleField);
        ASSERT_TRUE(accessible);
        EXPECT_EQ(accessible->text(QAccessible::Value), title);
        const auto node = base::test::wait(docs().queryNode(id));
        ASSERT_TRUE(node);
        EXPECT_EQ(node->title, title) << "stored as typed";
    }
    QTest::qWait(100);
    test::savePicture(*window, QStringLiteral("doc-narrow-panes-long-titles-") + theme());

    // The keyboard back in the title edits it whole, scrolled within its field.
    field->setFocus();
    field->end(false);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), typed.chopped(1));
    test::savePicture(*window, QStringLiteral("doc-narrow-panes-long-title-editing-") + theme());
}

// Two panes side by side are each narrower than the editor needs beside the
// outline. With the outline closed the editor takes its pane's width: a long
// line typed into the body wraps inside the pane, the pane's toolbar shows
// whole, and every character typed is kept.
TEST_P(DocNarrowPaneTest, ALongBodyLineWrapsInsideItsPane)
{
    const QString typed = QStringLiteral("在并排的两个窗格里输入一行很长的中文正文，它应当在窗格之内折行，"
                                         "而不是越过窗格的右边被遮住，工具栏最后的按钮也应完整可见。");
    SideBySide pair;
    openTwoSideBySide(pair);
    if (HasFatalFailure())
        return;
    const auto &left = pair.left;
    const auto &right = pair.right;
    QApplication::setActiveWindow(window.get());
    const QRect whole = window->rect();
    const std::pair<OpenPosition, QString> panes[] = {{OpenPosition::left, left.uuid.toString()},
                                                      {OpenPosition::right, right.uuid.toString()}};
    for (const auto &[pane, id] : panes) {
        const char *side = pane == OpenPosition::left ? "left" : "right";
        ZoltRichContentView *view = loadedViewOf(pane, id);
        ASSERT_TRUE(view) << side;
        editor::EditSurface *surface = view->surface();
        surface->setFocus();
        typeText(surface, typed.left(1));
        const auto first = surface->caretRectInView();
        ASSERT_TRUE(first) << side;
        typeText(surface, typed.mid(1));
        ASSERT_EQ(blockTexts(*view), QStringList{typed}) << side;

        const QRect area = paneRect(pane);
        ASSERT_FALSE(area.isEmpty()) << side;
        ASSERT_LT(area.width(), ZoltRichContentView::kEditorMinWidth) << side << ": the pane is narrow";
        QRect body;
        EXPECT_TRUE(waitUntil([&] {
            body = inWindow(surface);
            return area.contains(body) && whole.contains(body);
        })) << side
            << ": body " << describe(body) << ", pane " << describe(area);
        const QRect bar = inWindow(view->moreButton()->parentWidget());
        const QRect more = inWindow(view->moreButton());
        EXPECT_TRUE(area.contains(bar) && whole.contains(bar))
            << side << ": toolbar " << describe(bar) << ", pane " << describe(area);
        EXPECT_TRUE(area.contains(more) && whole.contains(more))
            << side << ": more " << describe(more) << ", pane " << describe(area);
        // Once painted, the caret stands after the last character typed: lines
        // below the first one, as the text wrapped, and inside the pane.
        std::optional<QRectF> caret;
        EXPECT_TRUE(waitUntil([&] {
            caret = surface->caretRectInView();
            return caret && caret->top() >= first->top() + 2 * first->height();
        })) << side
            << ": the line wrapped twice at least, caret at " << (caret ? caret->top() : -1) << " from "
            << first->top();
        ASSERT_TRUE(caret) << side;
        const QRect end(surface->mapTo(window.get(), caret->topLeft().toPoint()), caret->size().toSize());
        EXPECT_TRUE(area.contains(end)) << side << ": caret " << describe(end) << ", pane " << describe(area);
    }
    QTest::qWait(100);
    test::savePicture(*window, QStringLiteral("doc-narrow-panes-long-body-") + theme());

    // Closing the tabs saves what was typed, as it was typed.
    for (const auto &[pane, id] : panes)
        layout()->closeTab(id);
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
    for (const auto &[pane, id] : panes) {
        const auto stored = base::test::wait(docs().queryNodeContent(id));
        ASSERT_TRUE(stored && stored->docNodeContent) << id.toStdString();
        EXPECT_TRUE(stored->docNodeContent->contains(typed)) << stored->docNodeContent->toStdString();
    }
}

// Beside the outline the editor keeps its minimum width: in a narrow pane as
// before, and against the divider dragged towards it. With the outline closed
// again the editor fits its narrow pane once more.
TEST_P(DocNarrowPaneTest, TheOutlineLeavesTheEditorItsMinimumWidth)
{
    SideBySide pair;
    openTwoSideBySide(pair);
    if (HasFatalFailure())
        return;
    const auto &left = pair.left;
    const auto &right = pair.right;
    const QString id = left.uuid.toString();
    ZoltRichContentView *view = loadedViewOf(OpenPosition::left, id);
    ASSERT_TRUE(view);
    auto *split = view->findChild<QSplitter *>();
    ASSERT_TRUE(split);
    QWidget *editorColumn = split->widget(1);
    QWidget *outline = view->outlinePane();
    const int minimum = ZoltRichContentView::kEditorMinWidth;

    QTest::mouseClick(view->outlineButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return outline->isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return editorColumn->width() >= minimum; })) << editorColumn->width();
    EXPECT_GE(outline->width(), outline->minimumWidth());
    QTest::qWait(100);
    test::savePicture(*window, QStringLiteral("doc-narrow-pane-outline-") + theme());

    QTest::mouseClick(view->outlineButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !outline->isVisible(); }));
    const QRect area = paneRect(OpenPosition::left);
    QRect body;
    EXPECT_TRUE(waitUntil([&] {
        body = inWindow(view->surface());
        return area.contains(body);
    })) << "body "
        << describe(body) << ", pane " << describe(area);

    // One pane in a wide window: the divider dragged far to the right stops
    // where the editor keeps its minimum.
    layout()->closeTab(right.uuid.toString());
    ASSERT_TRUE(waitForTabs(*left.title, QString()));
    window->resize(1280, 800);
    QTest::mouseClick(view->outlineButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return outline->isVisible() && split->width() > 2 * minimum; })) << split->width();
    QSplitterHandle *handle = split->handle(1);
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(split->width(), 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(split->width(), 0));
    EXPECT_TRUE(waitUntil([&] { return editorColumn->width() == minimum; }))
        << editorColumn->width() << " of " << split->width() << ", outline " << outline->width();
    EXPECT_GT(outline->width(), outline->minimumWidth()) << "the divider moved";
    QTest::qWait(100);
    test::savePicture(*window, QStringLiteral("doc-outline-divider-at-editor-minimum-") + theme());
}

INSTANTIATE_TEST_SUITE_P(Themes, DocNarrowPaneTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio
