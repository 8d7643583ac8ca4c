#include "app/tests/view/desktop/doc/doc_pages_fixture.h"
#include "app/view/desktop/note/note_metadata_row.h"
#include "app/widgets/desktop/desktop_icon_button.h"

#include <QAccessible>
#include <QLineEdit>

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
};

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
    }
    QTest::qWait(100);
    test::savePicture(*window, QStringLiteral("doc-narrow-panes-") + theme());

    // Alone in the page the document has room for one row, under the usual 88 px header.
    layout()->closeTab(right.uuid.toString());
    NoteMetadataRow *row = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        row = metadataOf(OpenPosition::left, left.uuid.toString());
        return row && row->isVisible() && row->isOneRow();
    }));
    EXPECT_TRUE(waitUntil([&] { return row->parentWidget()->height() == 88; })) << row->parentWidget()->height();
}

// A title too long for its pane ends before the pane's floating toolbar, in
// both panes, whether it came from the store or was typed just now; it shows
// elided with its whole text as tooltip, and stays in the store as typed.
TEST_P(DocNarrowPaneTest, ALongTitleStopsShortOfThePanesToolbar)
{
    const QString stored = QStringLiteral("关于二〇二六年度产品路线图与跨部门协作流程的详细说明文档");
    const QString typed = QStringLiteral("第二季度用户调研结论与后续改进计划汇总（含附录）");
    const QString repo = addRepo(QStringLiteral("并排仓库"));
    const QString group = addGroup(repo, QStringLiteral("分组"), 0);
    const auto left = addNode(repo, group, QStringLiteral("左边"), 0);
    const auto right = addNode(repo, group, stored, 1);
    openSideBySide(left, right, repo, group);
    if (HasFatalFailure())
        return;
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

INSTANTIATE_TEST_SUITE_P(Themes, DocNarrowPaneTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio
