#include "app/tests/view/desktop/doc/doc_pages_fixture.h"
#include "app/view/desktop/note/note_metadata_row.h"

namespace tavrio {
namespace {

using test::waitUntil;

class DocNarrowPaneTest : public test::DocPagesTest
{
protected:
    NoteMetadataRow *metadataOf(OpenPosition pane, const QString &id) const
    {
        auto *content = qobject_cast<DuvuZirDocTabContent *>(layout()->tabs(pane)->contentCache.value(id).data());
        auto *view = content ? qobject_cast<ZoltRichContentView *>(content->editorView()) : nullptr;
        return view ? view->metadataRow() : nullptr;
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

INSTANTIATE_TEST_SUITE_P(Themes, DocNarrowPaneTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio
