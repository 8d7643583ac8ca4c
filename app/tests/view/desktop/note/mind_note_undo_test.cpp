#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/image_select_dialog.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_mind_content_view.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "mindmap/widgets/image_size_dialog.h"
#include "mindmap/widgets/mind_map_widget.h"
#include "mindmap/widgets/node_tool_bar.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace tavrio::test {
namespace {

using base::test::wait;

// A map note's page as the person works it: keys on its canvas, clicks on its
// 保存数据; the store read back, also after the app starts again.
class MindNoteUndoTest : public NotePageTest
{
protected:
    QString makeMap()
    {
        cloud_client::ZoltNote note;
        note.title = QStringLiteral("中心");
        note.noteType = NoteTypes::kMindMap;
        note.noteContent = QStringLiteral(R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"中心"}]})");
        return wait(NoteServiceImpl::getInstance(spaceId).createNote(note))->uuid.toString();
    }
    std::unique_ptr<NoteContentHost> openPage(const QString &id)
    {
        auto page = std::make_unique<NoteContentHost>(id);
        page->resize(900, 640);
        page->show();
        EXPECT_TRUE(waitUntil([&] { return page->mindView() && page->mindView()->canvas(); }));
        QApplication::setActiveWindow(page.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(page.get(), 5000));
        return page;
    }
    // The page goes as its tab closes (its save on the way out waited for), and the
    // app starts again on the same home: every service ends and reads its files anew.
    void restart(std::unique_ptr<NoteContentHost> &page)
    {
        page.reset();
        waitUntil([] { return content::runningDetached() == 0; });
        resetAppSingletonsForTesting();
        wait(ConfigServiceImpl::instance().init(home.file(QStringLiteral("config"))));
        wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
    }
    QString storedMap(const QString &id)
    {
        const auto note = stored(id);
        return note ? note->noteContent.value_or(QString()) : QString();
    }
    static void keyOnCanvas(mindmap::MindMap *canvas, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : canvas, key, modifiers);
    }
    static void clickSave(ZoltMindContentView *view) { QTest::mouseClick(view->saveButton(), Qt::LeftButton); }
};

// Add a node, 保存数据, Ctrl+Z: 保存数据 offers the undone state and stores it;
// Ctrl+Y brings the node back the same way; an undo left unsaved is stored as
// the page goes, and after a restart the map opens as it was undone.
TEST_F(MindNoteUndoTest, AnUndoAndARedoAreEditsThatAreSavedAndReadBackAfterARestart)
{
    const QString id = makeMap();
    auto page = openPage(id);
    ZoltMindContentView *view = page->mindView();
    mindmap::MindMap *canvas = view->canvas();
    auto *map = page->mindController()->mindMapController();
    map->selectState().setSelectNode(map->root());
    canvas->setFocus();
    ASSERT_TRUE(waitUntil([&] { return canvas->hasFocus(); }));
    keyOnCanvas(canvas, Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return canvas->editor() && canvas->editor()->hasFocus(); }));
    QTest::keyClicks(canvas->editor(), QStringLiteral("leaf"));
    QTest::keyClick(canvas->editor(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return canvas->hasFocus() && view->saveButton()->isEnabled(); }));
    clickSave(view);
    ASSERT_TRUE(waitUntil([&] { return storedMap(id).contains(QStringLiteral("leaf")); }));
    ASSERT_TRUE(waitUntil([&] { return !view->saveButton()->isEnabled(); }));

    // The node and its text are two steps: two undos take the node away.
    const struct
    {
        Qt::Key key;
        int times;
        bool leafStored;
    } steps[] = {{Qt::Key_Z, 2, false}, {Qt::Key_Y, 2, true}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.key == Qt::Key_Z ? "Ctrl+Z" : "Ctrl+Y");
        canvas->setFocus();
        for (int i = 0; i < step.times; ++i)
            keyOnCanvas(canvas, step.key, Qt::ControlModifier);
        EXPECT_EQ(map->root()->children.size(), step.leafStored ? 1u : 0u);
        EXPECT_TRUE(waitUntil([&] { return view->saveButton()->isEnabled(); })) << "保存数据 offers nothing to save";
        clickSave(view);
        EXPECT_TRUE(waitUntil([&] { return storedMap(id).contains(QStringLiteral("leaf")) == step.leafStored; }))
            << storedMap(id).toStdString();
        EXPECT_TRUE(waitUntil([&] { return !view->saveButton()->isEnabled(); }));
    }
    savePicture(*page, QStringLiteral("mind-undo-saved"));

    // Undone once more and left so: the page stores it as it goes.
    canvas->setFocus();
    keyOnCanvas(canvas, Qt::Key_Z, Qt::ControlModifier);
    keyOnCanvas(canvas, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return view->saveButton()->isEnabled(); }));
    restart(page);
    EXPECT_FALSE(storedMap(id).contains(QStringLiteral("leaf"))) << storedMap(id).toStdString();
    page = openPage(id);
    auto *again = page->mindController()->mindMapController();
    EXPECT_TRUE(again->root()->children.empty()) << "the undone node is back after the restart";
}

// A picture of 640 given to a node and resized to 200 through its 调整图片大小:
// after 20 rounds of Ctrl+Z and Ctrl+Y it is 200 wide again, on the canvas and
// in the store.
TEST_F(MindNoteUndoTest, APictureResizedKeepsItsSizeThroughRepeatedUndoAndRedo)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("wide.png"));
    {
        QImage image(640, 320, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        ASSERT_TRUE(image.save(file));
    }
    const QString id = makeMap();
    auto page = openPage(id);
    ZoltMindContentView *view = page->mindView();
    mindmap::MindMap *canvas = view->canvas();
    auto *map = page->mindController()->mindMapController();
    const auto root = map->root();
    map->selectState().setSelectNode(root);

    // 插入图片 with the file's address.
    for (auto *button : view->toolButtons())
        if (button->toolTip() == QStringLiteral("插入图片"))
            QTest::mouseClick(button, Qt::LeftButton);
    ImageSelectDialog *picker = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (auto *shown : view->window()->findChildren<ImageSelectDialog *>())
            if (shown->isVisible())
                picker = shown;
        return picker != nullptr;
    }));
    QTest::keyClicks(picker->field(), QUrl::fromLocalFile(file).toString());
    QTest::mouseClick(picker->okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return root->info->image.has_value(); }, 5000));
    const double natural = root->info->imageShowWidth.value_or(0);
    ASSERT_GE(natural, 300);

    // Its tool bar's 更多, 调整图片大小, 200 typed and 应用.
    map->selectState().setSelectNode(root);
    canvas->update();
    ASSERT_TRUE(waitUntil([&] { return !canvas->assemble().toolBars.empty(); }));
    const auto bar = canvas->assemble().toolBars.front();
    QPoint more;
    for (const auto &place : mindmap::toolButtonPlaces(*bar.node, bar.rect))
        if (place.button == mindmap::ToolButton::More)
            more = place.rect.center().toPoint();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, more);
    QMenu *menu = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (menu = canvas->toolMenu()) && menu->isVisible(); }));
    for (QAction *action : menu->actions())
        if (action->text() == QStringLiteral("调整图片大小"))
            menu->setActiveAction(action);
    QTest::keyClick(menu, Qt::Key_Return);
    QPointer<mindmap::ImageSizeDialog> sizes;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<mindmap::ImageSizeDialog *>(w); d && d->isVisible())
                sizes = d;
        return sizes != nullptr;
    }));
    sizes->widthField()->selectAll();
    QTest::keyClicks(sizes->widthField(), QStringLiteral("200"));
    QTest::mouseClick(sizes->applyButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return root->info->imageShowWidth == 200.0; }));

    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == canvas; }));
    for (int round = 0; round < 20; ++round) {
        keyOnCanvas(canvas, Qt::Key_Z, Qt::ControlModifier);
        keyOnCanvas(canvas, Qt::Key_Y, Qt::ControlModifier);
    }
    const auto shown = map->root();
    EXPECT_EQ(shown->info->imageShowWidth.value_or(0), 200.0);
    clickSave(view);
    EXPECT_TRUE(waitUntil([&] { return storedMap(id).contains(QStringLiteral("\"imageShowWidth\":200")); }))
        << storedMap(id).toStdString();
    savePicture(*page, QStringLiteral("mind-picture-resized-after-undo"));
}

} // namespace
} // namespace tavrio::test
