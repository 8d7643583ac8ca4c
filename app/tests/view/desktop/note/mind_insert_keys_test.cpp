/*
 * Drives the mind-map page's buttons for inserting a link, a picture and a formula, using real
 * clicks and keys, and checks the selected node and the toasts. Each test starts from a stored map
 * with a root and one branch, opened in a visible, active window. The dialogs open as windows of
 * their own, so tests find them by searching widgets and polling for focus. SetUp gathers every
 * toast shown in a list, which tests clear before the action they watch.
 */
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/image_select_dialog.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_mind_content_view.h"
#include "app/view/desktop/note/zolt_note_provider.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "editor/widget/formula_dialog.h"
#include "mindmap/widgets/mind_map_widget.h"

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace tavrio::test {
namespace {

using base::test::wait;

// The map page's inserts as a person uses them with the keyboard and the pointer.
class MindInsertKeysTest : public NotePageTest
{
protected:
    void SetUp() override
    {
        NotePageTest::SetUp();
        cloud_client::ZoltNote note;
        note.title = QStringLiteral("中心");
        note.noteType = NoteTypes::kMindMap;
        // Two nodes in the flat form: the root "r" and the branch "a" below it. The tests find the
        // branch by that uuid, so it must stay in step with branch().
        note.noteContent = QStringLiteral(
            R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"中心"},{"uuid":"a","parentId":"r","content":"枝"}]})");
        const auto made = *wait(NoteServiceImpl::getInstance(spaceId).createNote(note));
        controller = std::make_unique<ZoltMindContentController>(std::make_unique<ZoltNoteProvider>(made, spaceId));
        // The view is built on a reference to the controller, so TearDown destroys the view first.
        view = std::make_unique<ZoltMindContentView>(*controller);
        view->resize(900, 600);
        view->show();
        controller->onInit();
        // The canvas is not there as soon as onInit returns, and the tests need it before they
        // select nodes.
        ASSERT_TRUE(waitUntil([&] { return view->canvas() != nullptr; }));
        view->activateWindow();
        // Without an active window no field gets the keyboard focus, and the waits on hasFocus()
        // would time out.
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get(), 5000));
        // toastOwner is the connection's context: the lambda is disconnected when it is destroyed.
        // It is declared after toasts and so goes first, which keeps a late toast from reaching a
        // list that is gone.
        QObject::connect(&ToastEvents::instance(), &ToastEvents::shown, &toastOwner,
                         [this](const QString &text) { toasts << text; });
    }
    void TearDown() override
    {
        // A test that stopped at a failed ASSERT can leave its dialog open; it is dismissed while
        // the view still exists.
        for (auto *top : QApplication::topLevelWidgets())
            if (auto *host = qobject_cast<DesktopDialogHost *>(top); host && host->isVisible())
                host->dismiss();
        // The controller is null if SetUp ended early. Otherwise its disposal is waited for before
        // view and controller are deleted.
        if (controller)
            wait(controller->onDispose());
        view.reset();
        controller.reset();
        NotePageTest::TearDown();
    }
    // The buttons are told apart by their tooltips, so a changed tooltip text gives null here.
    DesktopIconButton *button(const QString &tip) const
    {
        for (auto *each : view->toolButtons())
            if (each->toolTip() == tip)
                return each;
        return nullptr;
    }
    // Looked up on each call instead of kept, so a check made after an insert reads the node the
    // controller holds then.
    mindmap::MindNodePtr branch() const { return controller->mindMapController()->getNodeByUuid(QStringLiteral("a")); }
    void selectBranch() const { controller->mindMapController()->selectState().setSelectNode(branch()); }
    // Clicks the button and waits until a dialog is visible with its field focused, since typing
    // follows at once. Hidden dialogs from an earlier round are passed over; null means none
    // showed in time.
    ImageSelectDialog *openPicture()
    {
        QTest::mouseClick(button(QStringLiteral("插入图片")), Qt::LeftButton);
        ImageSelectDialog *dialog = nullptr;
        waitUntil([&] {
            for (auto *shown : view->window()->findChildren<ImageSelectDialog *>())
                if (shown->isVisible() && shown->field()->hasFocus())
                    dialog = shown;
            return dialog != nullptr;
        });
        return dialog;
    }
    // Writes a 48 by 32 picture and returns it as a file URL, the form typed into the address
    // field; the width of 48 is what the node must take over.
    QString pictureFile()
    {
        const QString file = folder.filePath(QStringLiteral("node.png"));
        QImage image(48, 32, QImage::Format_RGB32);
        image.fill(QColor(30, 150, 90));
        image.save(file);
        return QUrl::fromLocalFile(file).toString();
    }

    std::unique_ptr<ZoltMindContentController> controller;
    std::unique_ptr<ZoltMindContentView> view;
    QTemporaryDir folder;
    QStringList toasts;
    QObject toastOwner;
};

// With no node selected an insert has nowhere to go: it says so and opens nothing.
TEST_F(MindInsertKeysTest, AnInsertWithNoNodeSelectedSaysSoAndOpensNothing)
{
    controller->mindMapController()->clearSelects();
    for (const QString tip : {QStringLiteral("插入链接"), QStringLiteral("插入图片"), QStringLiteral("插入公式")}) {
        SCOPED_TRACE(tip.toStdString());
        toasts.clear();
        QTest::mouseClick(button(tip), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return toasts.contains(ZoltMindContentView::kSelectNodeFirst); }));
        // Lets events already queued run, so that a dialog opened just after the toast is still
        // caught by the loop below.
        QCoreApplication::processEvents();
        for (auto *top : QApplication::topLevelWidgets())
            EXPECT_FALSE(top->isVisible()
                         && (qobject_cast<DesktopDialogHost *>(top) || qobject_cast<editor::FormulaWidget *>(top)))
                << top->metaObject()->className() << " opened";
    }
    savePicture(*view, QStringLiteral("mind-insert-without-node"));
}

// 插入图片: an address typed and Enter add the picture, as 确定 does.
TEST_F(MindInsertKeysTest, EnterInThePicturesAddressAddsIt)
{
    selectBranch();
    ImageSelectDialog *dialog = openPicture();
    ASSERT_TRUE(dialog);
    QTest::keyClicks(dialog->field(), pictureFile());
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    // The picture is read after Enter returns, hence the wait; the width is compared only once the
    // image is set.
    ASSERT_TRUE(waitUntil([&] { return branch()->info->image.has_value(); }, 5000)) << toasts.join(u'|').toStdString();
    EXPECT_EQ(branch()->info->imageWidth, 48);
}

// 插入图片 with an address typed, closed by a press beside it: the picture is
// not added, and a word says so; closed empty, nothing is said.
TEST_F(MindInsertKeysTest, APressBesideThePictureDialogSaysThePictureWasNotAdded)
{
    selectBranch();
    // The typed round must bring the toast and the empty round must not; both must leave the node
    // without an image.
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "with an address" : "empty");
        toasts.clear();
        ImageSelectDialog *dialog = openPicture();
        ASSERT_TRUE(dialog);
        if (typed)
            QTest::keyClicks(dialog->field(), pictureFile());
        // The host may be deleted as it closes. QPointer then turns null, and the wait below takes
        // that or a hidden host as closed.
        QPointer<DesktopDialogHost> host(qobject_cast<DesktopDialogHost *>(dialog->window()));
        ASSERT_TRUE(host);
        // The press goes to the host's native window, so Qt itself picks the widget under the
        // point; (6, 6) lies near the corner, beside the dialog.
        QTest::mouseClick(host->windowHandle(), Qt::LeftButton, {}, QPoint(6, 6));
        ASSERT_TRUE(waitUntil([&] { return !host || !host->isVisible(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(toasts.contains(ImageSelectDialog::kNotAdded), typed) << toasts.join(u'|').toStdString();
        EXPECT_FALSE(branch()->info->image.has_value());
        if (typed)
            savePicture(*view, QStringLiteral("mind-picture-not-added"));
    }
}

// 插入公式 confirmed from its field by Ctrl+Return: the selected node shows the formula.
TEST_F(MindInsertKeysTest, CtrlReturnInTheFormulaConfirmsItOnTheSelectedNode)
{
    selectBranch();
    QTest::mouseClick(button(QStringLiteral("插入公式")), Qt::LeftButton);
    // Guarded for the same reason: the dialog may be gone once it is confirmed.
    QPointer<editor::FormulaWidget> dialog;
    ASSERT_TRUE(waitUntil([&] {
        for (auto *top : QApplication::topLevelWidgets())
            if (auto *shown = qobject_cast<editor::FormulaWidget *>(top); shown && shown->isVisible())
                dialog = shown;
        // The keys go straight to the field, so the test waits until the dialog is ready to take
        // them.
        return dialog && dialog->field()->hasFocus();
    }));
    QTest::keyClicks(dialog->field(), QStringLiteral("x^2"));
    QTest::keyClick(dialog->field(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    EXPECT_EQ(branch()->info->formula, QStringLiteral("x^2"));
}

} // namespace
} // namespace tavrio::test
