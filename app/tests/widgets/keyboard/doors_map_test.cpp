#include "app/route/app_router.h"
#include "app/tests/view/desktop/note/image_preview_steps.h"
#include "app/tests/widgets/keyboard/app_doors_fixture.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_detail_page.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_mind_content_view.h"
#include "mindmap/widgets/mind_map_widget.h"
#include "mindmap/widgets/mind_node_painter.h"
#include "mindmap/widgets/node_tool_bar.h"

#include <QKeyEvent>
#include <QMenu>
#include <QTest>

namespace tavrio::test::doors {

namespace {

ZoltMindContentView *mapView()
{
    auto *page = qobject_cast<NoteDetailPage *>(Routes::webRouter().currentPage());
    return page && page->currentHost() ? page->currentHost()->mindView() : nullptr;
}

mindmap::MindMap *canvas()
{
    return mapView() ? mapView()->canvas() : nullptr;
}

mindmap::MindMapController *map()
{
    return mapView() ? mapView()->controller().mindMapController() : nullptr;
}

// The node of the map that shows a picture, and the one with a link and a note.
constexpr const char *kPictureNode = "a0000000-0000-4000-8000-00000000000a";
constexpr const char *kLinkedNode = "b0000000-0000-4000-8000-00000000000b";

mindmap::MindNodePtr mapNode(const char *uuid)
{
    return map() ? map()->getNodeByUuid(QString::fromLatin1(uuid)) : nullptr;
}

QRectF boxOf(const mindmap::MindNodePtr &node)
{
    mindmap::MindMap *c = canvas();
    return node->getStackRect(c->size(), c->xAxis().pixels(), c->yAxis().pixels(), map()->scale);
}

// The map's keys as the canvas receives them: it has no caret, the keyboard is its own.
class KeyLog final : public QObject
{
public:
    QString typed;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            if (const QString text = static_cast<QKeyEvent *>(event)->text(); text.size() == 1 && text.at(0).isLetter())
                typed += text;
        return false;
    }
};

// The picture node selected, as a press on it leaves it, with its tool bar shown.
void selectPicture(AppDoorsTest &)
{
    map()->selectState().selectNodes = {};
    map()->selectState().setSelectNode(mapNode(kPictureNode));
    canvas()->update();
    ASSERT_TRUE(waitUntil([] { return !canvas()->assemble().toolBars.empty(); }));
}

// A press on one of the picture node's tools, painted in its tool bar.
std::function<QWidget *(AppDoorsTest &)> pressNodeTool(mindmap::ToolButton which, QString entry = {})
{
    return [which, entry](AppDoorsTest &) -> QWidget * {
        QPoint at;
        for (const auto &bar : canvas()->assemble().toolBars)
            for (const auto &place : mindmap::toolButtonPlaces(*bar.node, bar.rect))
                if (place.button == which)
                    at = place.rect.center().toPoint();
        EXPECT_FALSE(at.isNull()) << "no such tool";
        click(canvas(), at);
        if (!entry.isEmpty()) {
            QMenu *menu = nullptr;
            EXPECT_TRUE(waitUntil([&] { return (menu = canvas()->toolMenu()) && menu->isVisible(); }));
            if (!menu)
                return canvas();
            for (QAction *action : menu->actions())
                if (action->text() == entry)
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        }
        return canvas();
    };
}

// A press on the link button of the node that has a link and a note.
QWidget *pressLinks(AppDoorsTest &)
{
    const auto node = mapNode(kLinkedNode);
    const QRectF box = boxOf(node);
    const double s = map()->scale;
    const QRectF button = mindmap::nodeLinkButtonRect(*node, box.size() / s, false);
    click(canvas(), (box.topLeft() + button.center() * s).toPoint());
    return canvas();
}

// A control of the map's floating bar, then entries of the menu it opens.
std::function<QWidget *(AppDoorsTest &)> pressInMap(const QString &name, QStringList entries = {})
{
    return [name, entries](AppDoorsTest &) {
        QPointer<QWidget> control = named(mapView()->toolbar(), name);
        click(control);
        if (!entries.isEmpty())
            choose(entries);
        return control.data();
    };
}

QString opener(const char *file, const char *place)
{
    return QString::fromUtf8(file) + u' ' + QString::fromUtf8(place);
}

} // namespace

// The map page's doors: its floating bar's inserts and 更多, the picture
// node's tools, the links of a node.
const DoorTable &mapPageDoors()
{
    static const DoorTable doors{
        {"more_menu",
         {opener("app/view/desktop/note/zolt_mind_content_view.cpp", "ZoltMindContentView::showMenu › showNoteMenu")},
         pressInMap(QStringLiteral("更多"))},
        {"export_picture",
         {opener("app/view/desktop/note/zolt_mind_content_controller.cpp",
                 "ZoltMindContentController::exportAsPng › FileDialogService::saveFile")},
         pressInMap(QStringLiteral("更多"), {QStringLiteral("导出"), QStringLiteral("导出为图片")})},
        {"add_link",
         {opener("app/view/desktop/note/zolt_mind_content_view.cpp", "ZoltMindContentView::showAddLinkDialog › open")},
         pressInMap(QStringLiteral("插入链接")),
         {},
         selectPicture},
        {"add_formula",
         {opener("app/view/desktop/note/zolt_mind_content_view.cpp",
                 "ZoltMindContentView::showAddFormulaDialog › FormulaWidget::ask")},
         pressInMap(QStringLiteral("插入公式")),
         {},
         selectPicture},
        {"add_picture",
         {opener("app/view/desktop/note/image_select_dialog.cpp", "ImageSelectDialog::show › showDesktopDialog")},
         pressInMap(QStringLiteral("插入图片")),
         {},
         selectPicture},
        {"node_menu",
         {opener("mindmap/widgets/mind_map_widget.cpp", "MindMap::onToolButton › popup")},
         pressNodeTool(mindmap::ToolButton::More),
         {},
         selectPicture},
        {"picture_size",
         {opener("mindmap/widgets/node_tool_bar.cpp", "openImageSizeDialog › ImageSizeDialog::open")},
         pressNodeTool(mindmap::ToolButton::More, QStringLiteral("调整图片大小")),
         {},
         selectPicture},
        {"picture_info",
         {opener("app/view/desktop/note/note_mind_doc_host.cpp", "NoteMindDocHost::showImageInfo › open")},
         pressNodeTool(mindmap::ToolButton::Info),
         {escape(), cancel(QStringLiteral("确定")), clickOutside()},
         selectPicture},
        {"node_links", {opener("mindmap/widgets/mind_map_widget.cpp", "MindMap::mousePressEvent › popup")}, pressLinks},
    };
    return doors;
}

namespace {

class MapDoorsTest : public AppDoorsTest
{
protected:
    // A map whose root has a picture node and a node with a link and a note.
    QString makeMap()
    {
        const QString image = storePicture(spaceId, QSize(160, 90), Qt::darkCyan);
        EXPECT_FALSE(image.isEmpty());
        const QString linked =
            makeNote(QStringLiteral("所链笔记"), doc({para(QStringLiteral("正文"))})).uuid.toString();
        cloud_client::ZoltNote note;
        note.title = QStringLiteral("导图");
        note.noteType = NoteTypes::kMindMap;
        note.noteContent = QStringLiteral(R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"导图"},)"
                                          R"({"uuid":"%1","parentId":"r","content":"图","image":"%2","imageWidth":160,)"
                                          R"("imageHeight":90,"imageShowWidth":160,"imageShowHeight":90},)"
                                          R"({"uuid":"%3","parentId":"r","content":"链","link":"https://example.com",)"
                                          R"("linkTitle":"例子","note":"%4"}]})")
                               .arg(QString::fromLatin1(kPictureNode), image, QString::fromLatin1(kLinkedNode), linked);
        return base::test::wait(NoteServiceImpl::getInstance(spaceId).createNote(note))->uuid.toString();
    }
};

// A map note open, the keys on its canvas: every door of its bar, of a
// picture node's tools and of a node's links, closed every way, gives them back.
TEST_F(MapDoorsTest, TheMapPagesDoorsGiveTheKeysBackToTheCanvas)
{
    openApp(QStringLiteral("/note/detail/") + makeMap());
    ASSERT_TRUE(waitUntil([] { return canvas() && canvas()->isVisible() && mapNode(kPictureNode); }));
    ASSERT_TRUE(waitUntil([] { return canvas()->hasFocus(); })) << keyboardPlace();
    KeyLog log;
    canvas()->installEventFilter(&log);
    QPointer<mindmap::MindMap> shown(canvas());
    const KeysPlace keys{[shown] { return static_cast<QWidget *>(shown.data()); }, [&log] { return log.typed; },
                         QString(), QString(),
                         [shown](const QString &) {
        // A press on the canvas beside its nodes.
        if (shown)
            click(shown, QPoint(12, shown->height() - 12));
                         }};
    runDoors(mapPageDoors(), keys, QStringLiteral("map"));
}

} // namespace
} // namespace tavrio::test::doors
