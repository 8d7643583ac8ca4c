#include "canvas_fixture.h"
#include "ui_kit/tests/gallery.h"

#include "mindmap/widgets/mind_node_painter.h"
#include "mindmap/widgets/node_links_menu.h"

#include <QMouseEvent>
#include <QToolButton>
#include <gtest/gtest.h>

namespace mindmap::test {
namespace {

TEST(LinksMenu, IconAndEntriesFollowLinkAndNotes)
{
    struct Case
    {
        const char *name;
        std::optional<QString> link;
        std::optional<QString> note;
        LinksIcon icon;
        QStringList labels;
    } cases[] = {
        {"link_only", QStringLiteral("https://a.example"), std::nullopt, LinksIcon::Link, {"标题"}},
        {"one_note", std::nullopt, QStringLiteral("n1"), LinksIcon::Note, {"默认笔记"}},
        {"empty_note_is_one_id", std::nullopt, QString(), LinksIcon::Note, {"默认笔记"}},
        {"two_notes", std::nullopt, QStringLiteral("n1,n2"), LinksIcon::More, {"默认笔记", "默认笔记"}},
        {"link_and_note",
         QStringLiteral("https://a.example"),
         QStringLiteral("n1"),
         LinksIcon::More,
         {"标题", "默认笔记"}},
    };
    for (const auto &c : cases) {
        auto node = MindNode::create(MindNodeInfo::create());
        node->info->link = c.link;
        if (c.link)
            node->info->linkTitle = QStringLiteral("标题");
        node->info->note = c.note;
        EXPECT_EQ(linksIconOf(*node), c.icon) << c.name;
        QStringList labels;
        for (const auto &e : linksMenuEntries(*node))
            labels << e.label;
        EXPECT_EQ(labels, c.labels) << c.name;
    }
}

TEST(LinksMenu, PressingTheButtonOpensTheLinkAndTheMenu)
{
    CanvasFixture f(smallMap());
    QStringList launched;
    f.canvas->linkOpener.launch = [&](const QUrl &u) { launched << u.toString(); };
    f.canvas->linkOpener.confirm = [](const QUrl &) { return false; };
    f.node("B")->setLink(QStringLiteral("示例"), QStringLiteral("https://example.com/x"));
    f.controller->layout();
    f.canvas->assemble();
    const QRectF box = f.boxOf("B");
    const QRectF button = nodeLinkButtonRect(*f.node("B"), box.size(), false).translated(box.topLeft());
    ASSERT_FALSE(button.isEmpty());
    QMouseEvent press(QEvent::MouseButtonPress, button.center(), button.center(), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(f.canvas.get(), &press);
    EXPECT_EQ(launched, QStringList({"https://example.com/x"}));
    ASSERT_TRUE(f.canvas->linksMenu());
    EXPECT_EQ(f.canvas->linksMenu()->actions().size(), 1);
    EXPECT_TRUE(f.canvas->linksMenu()->grab().save(ui_kit::test::galleryPath(QStringLiteral("mindmap_links_menu"))));
    f.canvas->xAxis().jumpTo(f.canvas->xAxis().pixels() + 200);
    EXPECT_TRUE(f.save(QStringLiteral("mindmap_canvas_link_node")));

    // A link of another scheme is only opened after the question.
    f.node("B")->setLink(QStringLiteral("本地"), QStringLiteral("file:///etc/passwd"));
    QCoreApplication::sendEvent(f.canvas.get(), &press);
    EXPECT_EQ(launched.size(), 1);
}

TEST(LinksMenu, CloseButtonRemovesTheLink)
{
    CanvasFixture f(smallMap());
    auto b = f.node("B");
    b->setLink(QStringLiteral("示例"), QStringLiteral("https://example.com"));
    QMenu *menu = buildLinksMenu(
        *f.controller, b, [](const QString &) {}, f.canvas.get());
    auto *close = menu->findChild<QToolButton *>();
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_FALSE(b->info->link);
    EXPECT_TRUE(f.controller->canUndo());
}

} // namespace
} // namespace mindmap::test
