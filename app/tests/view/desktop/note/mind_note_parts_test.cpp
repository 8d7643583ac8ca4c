/*
 * Drives mind map notes through copy, paste and picture insertion, and checks what ends up in the
 * nodes, on screen and in storage. The note tests create a stored note, open a controller on it,
 * select a node, and then act by direct calls or by real clicks and keys. The selection has to
 * come first, because pastes and pictures go to the selected node. Loading, dialogs and saving
 * finish later, so results are polled with waitUntil or awaited with wait. The image dialog is
 * also run by itself, without a note. Theme, file dialog backend and system clipboard are
 * process-wide, so tests that change them set them back.
 */
#include "app/service/content/content_support.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/tests/widgets/note/scripted_file_dialogs.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/image_select_dialog.h"
#include "app/view/desktop/note/note_mind_doc_host.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_mind_content_view.h"
#include "app/view/desktop/note/zolt_note_provider.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "editor/commons/util/rich_clipboard.h"
#include "mindmap/style/mind_style.h"
#include "mindmap/widgets/mind_map_widget.h"
#include "mindmap/widgets/node_tool_bar.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>

namespace tavrio::test {
namespace {

using base::test::wait;

// PNG is lossless, so a colour filled in here can be compared exactly after the bytes have been
// stored and decoded again. The size is kept too, which lets tests expect it in the node's image
// fields.
QByteArray pngBytes(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class MindNotePartsTest : public NotePageTest
{
protected:
    // Returns what createNote hands back, not the local note, whose uuid is not set here. Tests
    // pass the returned uuid to stored() to read the row again. The result is dereferenced
    // directly, so creation has to succeed for a test to go on.
    cloud_client::ZoltNote makeMindNote(const QString &title, const QString &json)
    {
        cloud_client::ZoltNote note;
        note.title = title;
        note.noteType = NoteTypes::kMindMap;
        note.noteContent = json;
        return *wait(NoteServiceImpl::getInstance(spaceId).createNote(note));
    }

    // The clipboard goes in before onInit, and the map controller appears some time after it,
    // hence the wait. EXPECT is used because ASSERT cannot return from a function with a result.
    // The controller is given the address of the fixture's clipboard, which outlives controllers
    // held by a test body.
    std::unique_ptr<ZoltMindContentController> openController(const cloud_client::ZoltNote &note)
    {
        auto controller = std::make_unique<ZoltMindContentController>(
            std::make_unique<ZoltNoteProvider>(note, spaceId));
        controller->setClipboard(&clipboard);
        controller->onInit();
        EXPECT_TRUE(waitUntil([&] { return controller->mindMapController() != nullptr; }));
        return controller;
    }

    // Flattens the map in visiting order, beginning with the root itself. A node without content
    // gives an empty string, so the list still has one entry per visited node.
    static QStringList labels(mindmap::MindMapController &map)
    {
        QStringList out;
        map.root()->visitChildren(
            [&out](const mindmap::MindNodePtr &n) { out << n->info->content.value_or(QString()); });
        return out;
    }

    // Asks the database file through a separate sqlite3 process, opened read-only, so the answer
    // does not come from the application's own objects. Output is trimmed: "1" and a newline
    // become "1". A process that fails to start also makes waitForFinished return false and so
    // gives "<timeout>", which cannot be mistaken for a count.
    QString sqliteAnswer(const QString &query)
    {
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), databasePath(), query});
        if (!shell.waitForFinished(20000)) {
            // The killed process is waited for briefly, so that the QProcess is not destroyed
            // while its child is still running.
            shell.kill();
            shell.waitForFinished(2000);
            return QStringLiteral("<timeout>");
        }
        return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
    }

    // One in-memory clipboard for all controllers from openController. That is how a copy in one
    // note reaches a paste in another without touching the system clipboard.
    editor::MemoryClipboard clipboard;
};

// A chain of three nodes: root r (源), its child a (枝) and the leaf b (叶). Copying a therefore
// takes 枝 and 叶 but not 源, and b is the node that tests give pictures to.
const QString kTwoLevels = QStringLiteral(
    R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"源"},{"uuid":"a","parentId":"r","content":"枝"},)"
    R"({"uuid":"b","parentId":"a","content":"叶"}]})");

TEST_F(MindNotePartsTest, ACopiedSubtreePastesIntoASecondNoteAndAClipboardImageBecomesAFileRecord)
{
    auto source = openController(makeMindNote(QStringLiteral("源"), kTwoLevels));
    auto *from = source->mindMapController();
    // Selecting the middle node shows that a subtree is copied. If the whole map were taken, 源
    // would turn up in the label list of the target below.
    from->selectState().setSelectNode(from->getNodeByUuid(QStringLiteral("a")));
    wait(from->copy());
    EXPECT_TRUE(clipboard.htmlValue.has_value());

    const auto targetNote = makeMindNote(
        QStringLiteral("目标"), QStringLiteral(R"({"primaryRootId":"t","nodes":[{"uuid":"t","content":"目标"}]})"));
    auto target = openController(targetNote);
    auto *to = target->mindMapController();
    to->selectState().setSelectNode(to->root());
    wait(to->paste());
    // The walk starts at the root.
    EXPECT_EQ(labels(*to), QStringList({QStringLiteral("目标"), QStringLiteral("枝"), QStringLiteral("叶")}));
    // Saving is awaited before the row is read back, so the next check is about stored content and
    // not just the map in memory.
    wait(target->saveNote());
    EXPECT_TRUE(stored(targetNote.uuid.toString())->noteContent->contains(QStringLiteral("叶")));

    // A screenshot on the clipboard pastes as one image node kept as a file of the space.
    clipboard.htmlValue.reset();
    // The earlier copy left its HTML on this clipboard. With HTML and text both emptied, the image
    // is the one thing left for the paste to use.
    clipboard.textValue.reset();
    clipboard.imageValue = pngBytes(QSize(64, 40), Qt::darkCyan);
    to->selectState().setSelectNode(to->root());
    wait(to->paste());
    mindmap::MindNodePtr image;
    // Finds the node by its image field, since the uuid of a pasted node is not known beforehand.
    // Before this paste no node in the target had a picture.
    to->root()->visitChildren([&image](const mindmap::MindNodePtr &n) {
        if (n->info->image)
            image = n;
    });
    ASSERT_TRUE(image);
    EXPECT_EQ(image->info->imageWidth, 64);
    // The node's image field holds an asset id, not a path. The same id is looked up as the uuid
    // of a row in zolt_file_info, where exactly one match is expected.
    const QString assetId = *image->info->image;
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        GTEST_SKIP() << "sqlite3 is not installed";
    settle(100);
    EXPECT_EQ(sqliteAnswer(QStringLiteral("select count(*) from zolt_file_info where uuid='%1';").arg(assetId)),
              QStringLiteral("1"));
}

TEST_F(MindNotePartsTest, TheImageEntriesReachTheDocHostAndAreGreyWithoutOne)
{
    auto controller = openController(makeMindNote(QStringLiteral("图"), kTwoLevels));
    auto *map = controller->mindMapController();
    // An asset file where the host looks for it.
    const QString assetId = QStringLiteral("asset-1");
    const QString root = map->options.docRootDir;
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/assets/") + assetId));
    const QString file = root + QStringLiteral("/assets/") + assetId + QStringLiteral("/shot.png");
    {
        // The inner scope closes the file, which flushes its bytes to disk before anything looks
        // for the picture.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(pngBytes(QSize(120, 80), QColor(0, 120, 200)));
    }
    const auto node = map->getNodeByUuid(QStringLiteral("b"));
    map->selectState().setSelectNode(node);
    // Takes no node argument: the picture goes to the current selection, so setSelectNode has to
    // run before it.
    map->addImage(assetId, 120, 80);

    ZoltMindContentView view(*controller);
    view.resize(900, 600);
    ASSERT_TRUE(view.docHost());
    QImage copied;
    QString opened;
    // Both host hooks are replaced by recorders, so triggering the menu entries neither changes
    // the system clipboard nor starts another program. openPath returns true to report the path as
    // opened.
    view.docHost()->writeImage = [&copied](const QImage &image) { copied = image; };
    view.docHost()->openPath = [&opened](const QString &path) {
        opened = path;
        return true;
    };
    std::unique_ptr<QMenu> menu(mindmap::buildImageToolMenu(node, &view, view.docHost()));
    // Has to be an ASSERT, as the entries are reached by position below: index 0 copies the
    // picture and index 1 opens its file.
    ASSERT_EQ(menu->actions().size(), 2);
    for (QAction *action : menu->actions())
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    menu->actions().at(0)->trigger();
    menu->actions().at(1)->trigger();
    EXPECT_EQ(copied.size(), QSize(120, 80));
    EXPECT_EQ(opened, file);
    EXPECT_TRUE(view.docHost()->imageInfo(node).first().endsWith(QStringLiteral("shot.png")));

    // Without a host the same menu is still built, but its entries are disabled.
    std::unique_ptr<QMenu> bare(mindmap::buildImageToolMenu(node, &view, nullptr));
    for (QAction *action : bare->actions())
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();

    // A tap on the tapped image node adds no second bar: its own tool bar holds ⓘ and ⋮.
    view.canvas()->onNodeTap(node);
    EXPECT_EQ(view.canvas()->imageToolBarNode(), nullptr);
    EXPECT_FALSE(view.canvas()->imageToolBarRect());
    const auto own = mindmap::toolButtonsFor(*node);
    EXPECT_NE(std::find(own.begin(), own.end(), mindmap::ToolButton::Info), own.end());
    EXPECT_NE(std::find(own.begin(), own.end(), mindmap::ToolButton::More), own.end());
    // Tapping the root moves away from the image node and back again, to check that changing
    // between nodes brings up no separate image bar either.
    view.canvas()->onNodeTap(map->root());
    EXPECT_EQ(view.canvas()->imageToolBarNode(), nullptr);
    view.canvas()->onNodeTap(node);
    savePicture(view, QStringLiteral("mind-image-node-light"));
    // The theme is switched before the second view is built, so that view is created under the
    // dark theme. Both views share one controller and thus show the same map.
    useTheme(true);
    ZoltMindContentView dark(*controller);
    dark.resize(900, 600);
    dark.canvas()->onNodeTap(node);
    savePicture(dark, QStringLiteral("mind-image-node-dark"));
    useTheme(false);
}

// A picture wider than the room right of its node: the canvas brings the node
// in, with its tool bar above it.
TEST_F(MindNotePartsTest, ANodeGivenALargePictureIsBroughtIntoViewWithItsToolBars)
{
    auto controller = openController(makeMindNote(QStringLiteral("图"), kTwoLevels));
    auto *map = controller->mindMapController();
    const QString assetId = QStringLiteral("asset-1");
    const QString root = map->options.docRootDir;
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/assets/") + assetId));
    {
        QFile out(root + QStringLiteral("/assets/") + assetId + QStringLiteral("/shot.png"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(pngBytes(QSize(300, 200), QColor(0, 120, 200)));
    }
    ZoltMindContentView view(*controller);
    view.resize(900, 600);
    view.show();
    // The click and the geometry checks below need a window that is really on screen, with its
    // final canvas size.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    mindmap::MindMap *canvas = view.canvas();
    const auto node = map->getNodeByUuid(QStringLiteral("b"));
    // The leaf sits right of the middle: a 300-wide picture would leave the canvas.
    const auto boxNow = [&] {
        // Computed anew on each call, because the axis offsets change when the canvas scrolls and
        // the box grows once the node has a picture. A stored rectangle would be out of date after
        // either.
        return node->getStackRect(canvas->size(), canvas->xAxis().pixels(), canvas->yAxis().pixels(), map->scale);
    };
    // Guards the premise of the test. On a canvas 900 wide, the node's left edge must be past 600;
    // otherwise the picture would fit where it is and nothing would have to scroll.
    ASSERT_GT(boxNow().left() + 300, canvas->width());
    const auto click = [&] {
        QTest::mouseClick(canvas, Qt::LeftButton, {}, boxNow().center().toPoint());
        QCoreApplication::processEvents();
    };
    click();
    ASSERT_EQ(map->selectState().selectNode(), node);
    // What 添加图片 hands the map once the picture is stored.
    map->addImage(assetId, 300, 200, 1);
    EXPECT_EQ(node->info->imageShowWidth, 300.0);
    const QRectF inside = QRectF(canvas->rect());
    const auto reachable = [&] {
        // The width check keeps the small box from before the picture from passing. The 40 pixel
        // inset on a 900 × 600 canvas leaves x from 40 to 860 and y from 40 to 560 for the node,
        // while its tool bar may use the full canvas.
        const QRectF box = boxNow();
        const auto bar = map->style()->toolBarRect(*node, box);
        // With room around it, as the canvas brings a node in.
        return box.width() > 300 && bar && inside.adjusted(40, 40, -40, -40).contains(box) && inside.contains(*bar);
    };
    EXPECT_TRUE(waitUntil(reachable)) << boxNow().x() << "," << boxNow().y() << " " << boxNow().width() << "x"
                                      << boxNow().height() << " in " << canvas->width() << "x" << canvas->height();
    // A tap on the picture keeps one bar, the node's own, in view
    // (a second click this soon would be a double click).
    canvas->onNodeTap(node);
    EXPECT_FALSE(canvas->imageToolBarRect());
    const QRectF nodeBar = mindmap::toolBarCard(*node, *map->style()->toolBarRect(*node, boxNow()));
    EXPECT_TRUE(inside.contains(nodeBar));
    savePicture(view, QStringLiteral("mind-large-picture-node"));
}

// Runs one image dialog outside any note and records how it ended. Hooks in controller, such as
// readClipboardText, are set before open(), which hands the controller to the dialog's host.
struct DialogRun
{
    std::unique_ptr<QWidget> context = std::make_unique<QWidget>();
    ImageSelectController controller;
    // The outer optional tells whether the dialog has ended, the inner one whether it gave an
    // answer. Still open is an empty outer value, closed without a choice is a set outer with an
    // empty inner, and an accepted empty address is an inner result whose text is empty.
    std::optional<std::optional<ImageResult>> result;

    ImageSelectDialog *open()
    {
        context->resize(640, 560);
        context->show();
        auto *host = ImageSelectDialog::createHost(context.get(), controller);
        QPointer<DesktopDialogHost> guard(host);
        // The lambda captures nothing and takes its values as parameters, which are copied into
        // the coroutine frame. Captures would live in the temporary lambda object, which is gone
        // by the time the coroutine resumes after the dialog closes.
        content::startDetached(
            [](DialogRun *run, QPointer<DesktopDialogHost> host) -> QCoro::Task<void> {
                const auto value = co_await showDesktopDialog(host);
                // Both branches make an optional ImageResult, so the assignment sets the outer
                // value even when there is no answer. Assigning a bare nullopt to result would
                // clear the outer value, and finished() would time out.
                run->result = value ? std::optional(ImageResult::file(value->toString())) : std::nullopt;
            }(this, guard),
            QStringLiteral("图片"));
        return qobject_cast<ImageSelectDialog *>(host->dialog());
    }
    bool finished()
    {
        return waitUntil([this] { return result.has_value(); });
    }
};

TEST_F(MindNotePartsTest, TheImageSelectDialogAnswersWhatTheUserChose)
{
    auto dialogs = std::make_shared<ScriptedFileDialogs>();
    // The test keeps its own shared pointer to the backend, so it can queue answers while dialogs
    // are already open.
    FileDialogService::setBackendForTesting(dialogs);
    const QString picture = notePictureFolder() + QStringLiteral("/picked.png");
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor(230, 140, 40));
        image.save(picture);
    }
    // The name ends in .png but the content is plain text, so a check of the extension alone would
    // let it through.
    const QString notPicture = notePictureFolder() + QStringLiteral("/notes.png");
    {
        QFile out(notPicture);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("plain text, not a picture");
    }

    { // Untouched, "确定" gives nothing.
        DialogRun run;
        run.open()->okButton()->click();
        ASSERT_TRUE(run.finished());
        EXPECT_FALSE(*run.result);
    }
    { // Typed and deleted again: an empty address.
        // The field is as empty here as in the untouched case when the button is clicked, yet the
        // answer differs. Editing the field at all turns "nothing chosen" into "an empty address
        // was chosen".
        DialogRun run;
        auto *dialog = run.open();
        QTest::keyClicks(dialog->field(), QStringLiteral("x"));
        QTest::keyClick(dialog->field(), Qt::Key_Backspace);
        dialog->okButton()->click();
        ASSERT_TRUE(run.finished());
        ASSERT_TRUE(*run.result);
        EXPECT_EQ((*run.result)->text, QString());
    }
    { // The close icon gives nothing even with an address.
        DialogRun run;
        auto *dialog = run.open();
        dialog->field()->setText(QStringLiteral("http://127.0.0.1:9/a.png"));
        dialog->closeButton()->click();
        ASSERT_TRUE(run.finished());
        EXPECT_FALSE(*run.result);
    }
    { // Paste with an empty clipboard empties the field.
        DialogRun run;
        run.controller.readClipboardText = [] { return QString(); };
        auto *dialog = run.open();
        dialog->field()->setText(QStringLiteral("abc"));
        dialog->pasteButton()->click();
        ASSERT_TRUE(waitUntil([&] { return dialog->field()->text().isEmpty(); }));
        EXPECT_EQ(run.controller.imageUrl, QString());
        dialog->closeButton()->click();
        ASSERT_TRUE(run.finished());
    }
    { // A cancelled picker keeps the dialog open; a non-image is refused; a picture closes it at once.
        DialogRun run;
        auto *dialog = run.open();
        dialog->field()->setText(QStringLiteral("http://127.0.0.1:9/ignored.png"));
        dialog->pickButton()->click();
        // No answer is queued, so the picker acts as cancelled. That nothing happens cannot be
        // polled for, so a fixed time passes before checking that the dialog has not ended.
        QTest::qWait(50);
        EXPECT_FALSE(run.result);
        dialogs->answers.push_back({notPicture});
        dialog->pickButton()->click();
        ASSERT_TRUE(waitUntil([&] { return dialog->message()->isVisible(); }));
        EXPECT_EQ(dialog->message()->text(), ImageSelectDialog::kNotImage);
        EXPECT_FALSE(run.result);
        auto *host = qobject_cast<DesktopDialogHost *>(dialog->parentWidget());
        ASSERT_TRUE(host);
        savePicture(*host, QStringLiteral("image-select-light"));
        dialogs->answers.push_back({picture});
        dialog->pickButton()->click();
        ASSERT_TRUE(run.finished());
        ASSERT_TRUE(*run.result);
        // The address typed earlier into the field is dropped: picking a file ends the dialog with
        // the file's path, without a click on the confirm button.
        EXPECT_EQ((*run.result)->text, picture);
    }
    {
        useTheme(true);
        DialogRun run;
        auto *dialog = run.open();
        dialog->field()->setText(picture);
        savePicture(*qobject_cast<DesktopDialogHost *>(dialog->parentWidget()), QStringLiteral("image-select-dark"));
        dialog->closeButton()->click();
        ASSERT_TRUE(run.finished());
        useTheme(false);
    }
    // The backend is process-wide; without this, later tests would still get the scripted one.
    FileDialogService::resetForTesting();
}

// A map note's page, shown, with its canvas made.
struct ShownMindPage
{
    ShownMindPage(const cloud_client::ZoltNote &note, const QString &space)
        : controller(std::make_unique<ZoltNoteProvider>(note, space)), view(controller)
    {
        // The view is shown before onInit, so the canvas comes into being in a visible window. A
        // constructor cannot use ASSERT, so the outcome is kept in shown for the test to check.
        view.resize(900, 600);
        view.show();
        controller.onInit();
        shown = waitUntil([&] { return view.canvas() != nullptr; });
    }
    // 插入图片 clicked: its dialog once it shows, with the keyboard in its field when asked.
    ImageSelectDialog *openInsertPicture(bool keyboardInField)
    {
        // The button is found by its tool tip, so a changed text leaves nothing clicked and the
        // method returns null after the wait.
        for (auto *button : view.toolButtons())
            if (button->toolTip() == QStringLiteral("插入图片"))
                QTest::mouseClick(button, Qt::LeftButton);
        ImageSelectDialog *dialog = nullptr;
        waitUntil([&] {
            // The search starts at the window, as the dialog need not be a child of the view.
            // Visibility, and focus if asked for, is checked too, so a dialog that exists but
            // cannot take keys yet is not returned.
            for (auto *shown : view.window()->findChildren<ImageSelectDialog *>())
                if (shown->isVisible() && (!keyboardInField || shown->field()->hasFocus()))
                    dialog = shown;
            return dialog != nullptr;
        });
        return dialog;
    }

    // Declared before view, which is built on it. Members are destroyed in reverse order, so the
    // view goes first and does not outlive its controller.
    ZoltMindContentController controller;
    ZoltMindContentView view;
    bool shown = false;
};

// A picture file of 48 × 32 in `folder`.
QString writeNodePicture(const QTemporaryDir &folder, const QString &name)
{
    // The file lives as long as the caller's QTemporaryDir, which must stay in scope until the
    // picture has been taken into the note.
    const QString file = folder.filePath(name);
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write(pngBytes(QSize(48, 32), QColor(30, 150, 90)));
    return file;
}

// 插入图片 with the keyboard in its 请输入图片链接, 从文件夹选择图片..., the file
// dialog closed by Escape: the keys typed next are the field's. Picked from
// the folder, the picture goes into the node, and Ctrl+S typed straight
// after stores the map with it, where the keyboard was before the dialog.
TEST_F(MindNotePartsTest, TheFilePickerOfAPictureGivesTheKeyboardBackSoCtrlSSaves)
{
    QTemporaryDir folder;
    const QString file = writeNodePicture(folder, QStringLiteral("节点图.png"));
    const auto note = makeMindNote(QStringLiteral("图"), kTwoLevels);
    ShownMindPage page(note, spaceId);
    ASSERT_TRUE(page.shown);
    auto &controller = page.controller;
    auto &view = page.view;
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view, 5000));
    auto *map = controller.mindMapController();
    const auto node = map->getNodeByUuid(QStringLiteral("b"));
    map->selectState().setSelectNode(node);
    // Gives the canvas the focus before any dialog opens. This is the place the focus is expected
    // to return to after both dialogs have closed.
    view.canvas()->setFocus(Qt::MouseFocusReason);
    // As the window system hands a key on: to the active window's focused widget.
    const auto keyTo = [] {
        // QTest sends keys straight to the widget it is given, so a fixed target would hide lost
        // focus. Choosing the target from the active window makes a key land where a user's would,
        // or gives null if no window is active.
        QWidget *active = QApplication::activeWindow();
        return active ? (active->focusWidget() ? active->focusWidget() : active) : nullptr;
    };
    // Waits until the file dialog is the active window, not just visible, because keyTo() would
    // otherwise still send Escape to the page's window.
    const auto fileDialog = [] {
        QFileDialog *shown = nullptr;
        waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible() && d->isActiveWindow())
                    shown = d;
            return shown != nullptr;
        });
        return shown;
    };

    ImageSelectDialog *dialog = page.openInsertPicture(true);
    ASSERT_TRUE(dialog);
    QTest::mouseClick(dialog->pickButton(), Qt::LeftButton);
    QFileDialog *picker = fileDialog();
    ASSERT_TRUE(picker);
    QTest::keyClick(keyTo(), Qt::Key_Escape);
    ASSERT_TRUE(keyTo());
    QTest::keyClicks(keyTo(), QStringLiteral("x"));
    EXPECT_EQ(dialog->field()->text(), QStringLiteral("x"));

    QTest::mouseClick(dialog->pickButton(), Qt::LeftButton);
    picker = fileDialog();
    ASSERT_TRUE(picker);
    // fileNameEdit is the object name of the name field in Qt's own file dialog. A native system
    // dialog has no such child widget.
    auto *name = picker->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    name->setText(file);
    savePicture(*picker, QStringLiteral("mind-image-file-picker"));
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return node->info->image.has_value() && !node->info->image->isEmpty(); }, 5000));
    // Back where it was before the dialogs, with the window: Ctrl+S reaches the page.
    EXPECT_TRUE(waitUntil([&] { return view.isActiveWindow() && view.canvas()->hasFocus(); }))
        << (keyTo() ? keyTo()->metaObject()->className() : "none");
    ASSERT_TRUE(keyTo());
    QTest::keyClick(keyTo(), Qt::Key_S, Qt::ControlModifier);
    // The key press only starts the save, so the stored row is polled until its content has the
    // new asset id.
    EXPECT_TRUE(waitUntil([&] {
        const auto saved = stored(note.uuid.toString());
        return saved && saved->noteContent && saved->noteContent->contains(*node->info->image);
    })) << "Ctrl+S did not store the map";
    savePicture(view, QStringLiteral("mind-image-from-folder"));
    wait(controller.onDispose());
}

// 插入图片 with a file: address typed, as a file manager copies one: the
// picture it names goes into the node, spaces in its name and all, with no
// "处理图片失败".
TEST_F(MindNotePartsTest, AFileAddressTypedIntoInsertPictureIsTheLocalFile)
{
    QTemporaryDir folder;
    const QString file = writeNodePicture(folder, QStringLiteral("node pic.png"));
    ShownMindPage page(makeMindNote(QStringLiteral("图"), kTwoLevels), spaceId);
    ASSERT_TRUE(page.shown);
    auto *map = page.controller.mindMapController();
    const auto node = map->getNodeByUuid(QStringLiteral("b"));
    map->selectState().setSelectNode(node);
    ImageSelectDialog *dialog = page.openInsertPicture(false);
    ASSERT_TRUE(dialog);
    // An earlier test may have left a message behind, so the check compares with this value and
    // does not expect an empty one.
    const QString before = Toast::lastMessage();
    // The address is fully encoded, so the space in the name is typed as %20: "node pic.png"
    // becomes "node%20pic.png". It must be decoded again before the file can be found.
    QTest::keyClicks(dialog->field(), QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded));
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return node->info->image.has_value() && !node->info->image->isEmpty(); }, 5000))
        << Toast::lastMessage().toStdString();
    EXPECT_EQ(node->info->imageWidth, 48);
    EXPECT_EQ(Toast::lastMessage(), before) << "a toast such as 处理图片失败";
    wait(page.controller.onDispose());
}

// 插入图片, a picture on the clipboard, 粘贴: the selected node shows the
// picture as after a picked file, whether the clipboard holds an image or
// only a screenshot tool's image/png bytes; the map stores it.
TEST_F(MindNotePartsTest, APictureOnTheClipboardIsPastedIntoTheNode)
{
    struct Case
    {
        const char *name;
        bool asImage;
    };
    for (const Case &c : {Case{"an image", true}, Case{"image/png bytes only", false}}) {
        SCOPED_TRACE(c.name);
        const auto note = makeMindNote(QStringLiteral("图"), kTwoLevels);
        ZoltMindContentController controller(std::make_unique<ZoltNoteProvider>(note, spaceId));
        ZoltMindContentView view(controller);
        view.resize(900, 600);
        view.show();
        controller.onInit();
        ASSERT_TRUE(waitUntil([&] { return view.canvas() != nullptr; }));
        auto *map = controller.mindMapController();
        const auto node = map->getNodeByUuid(QStringLiteral("b"));
        map->selectState().setSelectNode(node);

        const QByteArray png = pngBytes(QSize(60, 40), QColor(200, 60, 90));
        // setMimeData takes ownership of this object, so it is not deleted here.
        auto *data = new QMimeData;
        // The first case offers a decoded image, the second just PNG bytes under their MIME type,
        // which the reader has to decode itself. Both must give the same 60 × 40 picture.
        if (c.asImage)
            data->setImageData(QImage::fromData(png));
        else
            data->setData(QStringLiteral("image/png"), png);
        QGuiApplication::clipboard()->setMimeData(data);

        DesktopIconButton *insert = nullptr;
        for (auto *button : view.toolButtons())
            if (button->toolTip() == QStringLiteral("插入图片"))
                insert = button;
        ASSERT_TRUE(insert);
        QTest::mouseClick(insert, Qt::LeftButton);
        ImageSelectDialog *dialog = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (auto *shown : view.window()->findChildren<ImageSelectDialog *>())
                if (shown->isVisible())
                    dialog = shown;
            return dialog != nullptr;
        }));
        QTest::mouseClick(dialog->pasteButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return node->info->image.has_value() && !node->info->image->isEmpty(); }, 5000));
        EXPECT_EQ(node->info->imageWidth, 60);
        EXPECT_EQ(node->info->imageHeight, 40);
        // Reads the stored file back by its asset id and compares one pixel, which shows that the
        // picture itself was kept and not merely its size.
        const auto bytes = wait(controller.assets().readFile(*node->info->image));
        ASSERT_TRUE(bytes);
        EXPECT_EQ(QImage::fromData(*bytes).pixelColor(5, 5), QColor(200, 60, 90));
        QGuiApplication::clipboard()->clear();
        if (c.asImage)
            savePicture(view, QStringLiteral("mind-image-pasted"));
        // Pushes out the waiting edit, then polls until the controller's note content mentions the
        // asset.
        wait(controller.flushPendingChange());
        ASSERT_TRUE(waitUntil(
            [&] { return controller.noteContent() && controller.noteContent()->contains(*node->info->image); }));
        // The row is read after disposal has finished, so the last checks see what remains once
        // the page is closed.
        wait(controller.onDispose());
        const auto saved = stored(note.uuid.toString());
        ASSERT_TRUE(saved && saved->noteContent);
        EXPECT_TRUE(saved->noteContent->contains(*node->info->image)) << saved->noteContent->toStdString();
    }
}

} // namespace
} // namespace tavrio::test
