/*
 * Loads the document tree pane from a real store, in light and in dark, and checks its body items,
 * the place of its titles, its search results and its drop overlays. Nodes, contents and expand
 * state are written first, open() then loads them, and after a change to the list idle() has to
 * run before items or rows are read. Pictures are saved on the way, with the theme in their names.
 * A last test takes the groups away from the host and expects a flat list.
 */
#include "app/tests/view/desktop/doc/doc_tree_view_fixture.h"
#include "app/view/desktop/doc/doc_group_tree_item.h"
#include "app/view/desktop/doc/doc_page_search_result_controller.h"
#include "app/view/desktop/doc/doc_page_search_result_widget.h"
#include "app/view/desktop/doc/doc_sidebar_header.h"
#include "app/view/desktop/doc/doc_sidebar_title_button.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/desktop/search_text_highlight_widget.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace tavrio::test {
namespace {

using Kind = DuvuZirTreeView::BodyItem::Kind;

// The pane in light and dark: two groups, then search results.
class DocTreePaneLook : public DocTreeViewTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The base SetUp() hands `dark` to useTheme(), so it has to be set before that runs; the
    // constructor is early enough.
    DocTreePaneLook() { dark = GetParam(); }
    void SetUp() override
    {
        DocTreeViewTest::SetUp();
        addNode("n1", "g1", nullptr, 0, QStringLiteral("产品路线图"));
        addNode("n2", "g1", "n1", 0, QStringLiteral("第一季度计划"));
        addNode("n3", "g1", "n1", 1, QStringLiteral("用户访谈记录与设计要点汇总"), QStringLiteral("mindmap"));
        addNode("n4", "g1", nullptr, 1, QStringLiteral("设计规范"));
        addNode("m1", "g2", nullptr, 0, QStringLiteral("周会 12 月"));
        addNode("m2", "g2", nullptr, 1, QStringLiteral("评审结论"), QStringLiteral("mindmap"));
        // Only these three nodes get a text to search. 设计 stands in two lines of n2, in the title
        // but not the text of n4, and in one line of m1. The title of n3 has it too, but n3 has no
        // content row, and the results expected below leave it out.
        addContent("n2", "g1", QStringLiteral("第一季度计划"),
                   QStringLiteral("目标\n完成设计系统的第一版\n设计评审每周一次"));
        addContent("n4", "g1", QStringLiteral("设计规范"), QStringLiteral("颜色与字体"));
        addContent("m1", "g2", QStringLiteral("周会 12 月"), QStringLiteral("讨论设计稿"));
        // Written before open(), so that n1 is already unfolded when the tree loads and n2 and n3
        // get rows.
        expandNodes("g1", R"({"n1":true})");
        host.currentNode = QStringLiteral("n2");
    }
    // Every control has a name and takes the keyboard.
    void expectReachable()
    {
        for (auto *b : view->findChildren<QAbstractButton *>()) {
            if (!b->isVisibleTo(view))
                continue;
            EXPECT_FALSE(b->accessibleName().isEmpty()) << b->metaObject()->className();
            EXPECT_TRUE(b->focusPolicy() & Qt::TabFocus) << b->accessibleName().toStdString();
        }
    }
};

TEST_P(DocTreePaneLook, TwoGroupsThenSearchResults)
{
    open(QSize(300, 620));
    // g2 starts folded; without this m1 and m2 would be missing from the items below.
    controller->expandDocGroup(QStringLiteral("g2"));
    idle();
    EXPECT_EQ(view->header()->title(), "产品设计仓库");
    // 产品路线图 only holds the others: a folder.
    EXPECT_EQ(view->header()->subtitle(), "2 个分组 / 5 篇文档");
    QStringList kinds;
    for (const auto &item : view->bodyItems())
        kinds << (item.kind == Kind::group ? QStringLiteral("G") : item.kind == Kind::node ? item.node->uuid() : "-");
    EXPECT_EQ(kinds.join(' '), "G n1 n2 n3 n4 G m1 m2 -");
    // Rows of a section sit 12 px in, children 12 px further.
    EXPECT_EQ(row("n2")->titleRect().left() - row("n1")->titleRect().left(), 12);
    EXPECT_TRUE(row("n2")->selected());
    expectReachable();
    snap(view, QStringLiteral("doc_tree_two_groups"));

    // A blank is enough for search mode; the search itself runs trimmed and finds nothing.
    typeText(view->searchField()->controller(), QStringLiteral(" "));
    idle();
    EXPECT_EQ(view->bodyItems().size(), 1u);
    view->searchField()->controller()->clear();
    typeText(view->searchField()->controller(), QStringLiteral("设计"));
    waitUntil([this] { return controller->searchResults().size() == 3; }, 5000);
    idle();
    // Sorted as text, because the order of the results is not under test. Each word is a node and
    // the number of its hit lines: n4/0 matched by its title alone.
    QStringList rows;
    for (const auto &item : view->bodyItems())
        if (item.kind == Kind::resultHeader)
            rows << controller->searchResults()[item.result].node.uuid.toString() + QLatin1Char('/')
                        + QString::number(controller->searchResults()[item.result].items.size());
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"m1/1", "n2/2", "n4/0"}));
    snap(view, QStringLiteral("doc_tree_search_results"));
    // Titles and hit lines sit in the middle of their rows, level with the toggle and the pill.
    int labels = 0;
    for (QWidget *w : view->rowWidgets())
        if (auto *r = dynamic_cast<DocPageSearchResultWidget *>(w))
            for (auto *label : r->findChildren<doc_tree::SearchTextHighlightWidget *>()) {
                ++labels;
                EXPECT_LE(std::abs(label->geometry().center().y() - r->rect().center().y()), 1)
                    << label->sourceText().toStdString();
                EXPECT_EQ(label->height(), label->heightForWidth(label->width())) << label->sourceText().toStdString();
            }
    // Three headers and three hit lines (1 + 2 + 0), with one label each. The count also keeps the
    // loop above from passing when it finds no label.
    EXPECT_EQ(labels, 6);

    // Collapsing a result leaves its header; the pill still counts the hits.
    DocPageSearchResultWidget *n2 = nullptr;
    // A result's header has a hitIndex() below 0, while its hit lines count from 0. Collapsing n2
    // therefore takes two items away and keeps this one.
    for (QWidget *w : view->rowWidgets())
        if (auto *r = dynamic_cast<DocPageSearchResultWidget *>(w);
            r && r->hitIndex() < 0 && r->controller()->result().node.uuid.toString() == "n2")
            n2 = r;
    ASSERT_TRUE(n2);
    const size_t before = view->bodyItems().size();
    QTest::mouseClick(n2->toggleButton(), Qt::LeftButton);
    idle();
    EXPECT_EQ(view->bodyItems().size(), before - 2);
    // A hit opens its node at its line, revealed in the tree.
    for (QWidget *w : view->rowWidgets())
        if (auto *r = dynamic_cast<DocPageSearchResultWidget *>(w);
            r && r->hitIndex() == 0 && r->controller()->result().node.uuid.toString() == "m1")
            QTest::mouseClick(r, Qt::LeftButton);
    idle();
    EXPECT_EQ(host.opened, QStringList{"m1"});
    // The rebuilt list keeps the collapsed result collapsed.
    EXPECT_EQ(view->bodyItems().size(), before - 2);

    // The clear button goes back to the groups at once.
    QTest::mouseClick(view->searchField()->clearButton(), Qt::LeftButton);
    idle();
    EXPECT_EQ(view->bodyItems().front().kind, Kind::group);
}

// Takes n2 over three points of n4: near the top edge, near the bottom edge and at the right end.
// Only the presence of an overlay is checked here; the exact borders of the zones are tested in
// doc_tree_view_test.cpp.
TEST_P(DocTreePaneLook, DraggedRowShowsItsOverlaysAndFeedback)
{
    open(QSize(300, 360));
    auto *target = row("n4");
    for (auto [name, x, y] : {std::tuple{"top", 30, 4}, std::tuple{"bottom", 30, 30}, std::tuple{"center", 290, 18}}) {
        dragOver(row("n2"), target->mapToGlobal(QPoint(x, y)));
        EXPECT_NE(target->dropPosition(), DragPosition::none);
        snap(window.get(), QStringLiteral("doc_tree_drop_") + QString::fromLatin1(name));
        // Released over the dragged row itself, which takes no drop, so the next turn starts from
        // the same tree.
        drop(row("n2"), row("n2")->mapToGlobal(QPoint(20, 10)));
        idle();
        target = row("n4");
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, DocTreePaneLook, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

TEST_F(DocTreeViewTest, RepositoryWithoutGroupsShowsTheActiveTreeFlat)
{
    // g1 stays in the store with its node; only the host stops naming it. idle() then has no group
    // to ask about and waits for detached work alone.
    host.groups.clear();
    addNode("a", "g1", nullptr, 0);
    open();
    ASSERT_EQ(view->bodyItems().front().kind, Kind::node);
    EXPECT_EQ(view->bodyItems().front().indent, 0);
    EXPECT_EQ(view->header()->subtitle(), "0 个分组 / 0 篇文档");
}

} // namespace
} // namespace tavrio::test
