/*
 * Checks the file pane of a task item: uploading, downloading, renaming, deleting, the tabs and
 * the pictures in both themes. File pickers are answered from lists that a test fills beforehand,
 * so no real picker has to be operated. The controller does the work, the view shows its files,
 * and the service and the disk are read separately to see what was really kept. Toast texts are
 * compared word for word, since they are how the pane reports each outcome.
 */
#include "app/tests/view/desktop/task/detail/files/task_pane_fixture.h"

#include "app/service/file/zolt_file_service_impl.h"
#include "app/view/desktop/task/detail/files/file_item_widget.h"
#include "app/view/desktop/task/detail/files/task_file_kind.h"
#include "app/view/desktop/task/detail/files/task_node_file_controller.h"
#include "app/view/desktop/task/detail/files/task_node_file_dialogs.h"
#include "app/view/desktop/task/detail/files/task_node_file_view.h"
#include "app/view/desktop/task/detail/files/upload_file_button.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "base/safe_path.h"
#include "ui_kit/popup/popup_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace tavrio::test {
namespace {

using base::test::wait;

class FilePaneTest : public TaskFilePaneTest
{
protected:
    TaskNodeFileView *open(const QString &itemId = kItemA, QSize size = QSize(640, 420))
    {
        // The controller comes first, since the view is given a plain pointer to it.
        controller = std::make_unique<TaskNodeFileController>();
        auto *view = show(new TaskNodeFileView(controller.get()), size);
        // An empty id leaves the pane with no item open.
        if (!itemId.isEmpty()) {
            controller->openTaskNode(item(itemId), ++generation);
            idle();
        }
        // Brings the tiles up to date with the controller's files before the test looks at them.
        view->rebuild();
        return view;
    }
    QStringList shownNames() const
    {
        QStringList names;
        // A missing name becomes an empty string, so the row still counts in comparisons.
        for (const auto &f : controller->files())
            names << f.fileName.value_or(QString());
        return names;
    }
    QList<cloud_client::ZoltTaskNodeFile> stored(const QString &itemId = kItemA)
    {
        // Reads from the service, so it shows stored rows even where the controller's list is
        // filtered or out of date.
        return wait(service().queryTaskFile(itemId, false));
    }
    // Uploads files through the picker; the toast it ends with.
    QString upload(const QStringList &paths)
    {
        // One entry answers one picker call, and that entry is the whole list of chosen paths.
        dialogs->opened = {paths};
        finishWithin(controller->uploadFile());
        idle();
        return Toast::lastMessage();
    }

    std::unique_ptr<TaskNodeFileController> controller;
    // Rises with each item opened. The controller ignores a request whose number is lower than the
    // latest one it has seen.
    quint64 generation = 0;
};

// Files belong to an item: with none open the pane says to pick one and
// opens no picker.
TEST_F(FilePaneTest, UploadWithoutAnItemAsksForOneBeforeThePicker)
{
    auto *view = open(QString());
    // An answer is ready, so `openCalls` staying at 0 means the picker was never asked, not that
    // it was cancelled.
    dialogs->opened = {{writeFile("a.txt", "a")}};
    // The last message outlives earlier steps, so a marker text is put there to tell a new toast
    // from an old one.
    Toast::show(nullptr, QStringLiteral("-"));
    QTest::mouseClick(view->uploadButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return Toast::lastMessage() != QStringLiteral("-"); }, 5000));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("请先选择一个任务项"));
    idle();
    EXPECT_EQ(dialogs->openCalls, 0);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_FALSE(controller->isLoading());
    snap(window.get(), QStringLiteral("files_upload_no_item"), false);
}

TEST_F(FilePaneTest, ThreePickedOfWhichOneIsGoneAttachTwoKeptInTheSpaceAssets)
{
    open();
    const QString notes = writeFile("发布说明.txt", "v2 notes");
    const QString pdf = writeFile("manual.v2.pdf", "%PDF-1.4");
    // The middle path was never written, so two of three succeed. The failed one is left out of
    // the count and doesn't stop the file after it.
    EXPECT_EQ(upload({notes, home.file("picked/gone.png"), pdf}), QStringLiteral("已上传 2 个文件"));
    EXPECT_FALSE(controller->isLoading());

    const auto rows = stored();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(shownNames(), (QStringList{"manual.v2.pdf", "发布说明.txt"})); // newest first
    for (const auto &row : rows) {
        const QString fileId = row.fileId.value_or(QString());
        EXPECT_EQ(fileId, fileId.toLower());
        const auto record = wait(ZoltFileServiceImpl::getInstance(spaceId).queryFile(fileId));
        ASSERT_TRUE(record) << fileId.toStdString();
        // The attachment keeps its own copy inside the space's assets, which
        // the storage uploads, so removing the picked file loses nothing.
        EXPECT_EQ(row.filePath, record->path);
        EXPECT_TRUE(base::isInside(spacePath + "/assets", *record->path)) << record->path->toStdString();
        // The stored name is the file id plus everything from the first dot: "manual.v2.pdf" keeps
        // ".v2.pdf", not just ".pdf".
        EXPECT_EQ(record->name, fileId + (row.fileName == "manual.v2.pdf" ? ".v2.pdf" : ".txt"));
        EXPECT_EQ(readAll(*record->path), row.fileName == "manual.v2.pdf" ? "%PDF-1.4" : "v2 notes");
    }

    // A single file gets a message without a count, and when no file succeeds a third text
    // appears.
    EXPECT_EQ(upload({writeFile("one.zip", "PK")}), QStringLiteral("上传完成"));
    EXPECT_EQ(upload({home.file("picked/gone.png")}), QStringLiteral("上传失败!"));
    // Two from the first upload, one zip, and nothing for the path that doesn't exist.
    EXPECT_EQ(stored().size(), 3);
    // A cancelled picker shows nothing.
    Toast::show(nullptr, QStringLiteral("-"));
    EXPECT_EQ(upload({}), QStringLiteral("-"));
}

TEST_F(FilePaneTest, DownloadCopiesElsewhereLeavesItsOwnPathAndReportsWhatHappened)
{
    open();
    upload({writeFile("report.txt", "body")});
    ASSERT_EQ(controller->files().size(), 1);
    const auto file = controller->files().first();
    // Kept as the path of the attachment's own copy, which the first download targets.
    const QString own = *file.filePath;

    // Saving onto the file itself must leave it whole; opening the target for writing before
    // reading the source would empty it.
    dialogs->saved = {own};
    finishWithin(controller->downloadFile(file));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("下载完成"));
    EXPECT_EQ(dialogs->suggested.value(0), QStringLiteral("report.txt"));
    EXPECT_EQ(readAll(own), "body");

    const QString elsewhere = home.file("saved/report copy.txt");
    QDir().mkpath(QFileInfo(elsewhere).path());
    // An older file waits at the target, so the copy has to replace its content and not stop
    // because it exists.
    writeFile("../saved/report copy.txt", "old");
    dialogs->saved = {elsewhere};
    finishWithin(controller->downloadFile(file));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("下载完成"));
    EXPECT_EQ(readAll(elsewhere), "body");

    // Cancelled: nothing said.
    Toast::show(nullptr, QStringLiteral("-"));
    // The list of save answers wasn't refilled after the last download, so this picker ends as
    // cancelled.
    finishWithin(controller->downloadFile(file));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("-"));

    // No local copy and nobody signed in to ask the cloud server.
    cloud_client::ZoltTaskNodeFile lost = file;
    // Both ways to the content are cut: the id has no record and the path has no file.
    lost.fileId = QStringLiteral("no-such-file");
    lost.filePath = home.file("nowhere.txt");
    finishWithin(controller->downloadFile(lost));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("下载失败!"));
    EXPECT_FALSE(controller->isLoading());

    // A target that cannot be written is a failure, not a success.
    dialogs->saved = {home.file("no-folder/x/y.txt")};
    // The folder in this path doesn't exist, so the copy fails while writing. The message has a
    // colon and a reason, unlike the plain one above for a file that can't be found.
    finishWithin(controller->downloadFile(file));
    EXPECT_TRUE(Toast::lastMessage().startsWith(QStringLiteral("下载失败: "))) << Toast::lastMessage().toStdString();
}

TEST(TaskFileKinds, SuffixPicksIconAndColour)
{
    struct Row
    {
        const char *name;
        const char *suffix;
        const char *glyph;
        QRgb colour;
    };
    // The suffix runs from the first dot of the last path part and is put in lower case. So
    // "a.v2.pdf" gives ".v2.pdf", which is not the PDF kind and gets the general icon, while the
    // dot in "dir.v1" is ignored. Backslashes separate parts as well. Names with no dot, or empty
    // ones, have no suffix.
    const Row rows[] = {
        {"a.v2.pdf", ".v2.pdf", "insert_drive_file", 0xFF607D8B},
        {"PHOTO.JPG", ".jpg", "image", 0xFF4CAF50},
        {"说明.pdf", ".pdf", "picture_as_pdf", 0xFFF44336},
        {"dir.v1/b.webp", ".webp", "image", 0xFF4CAF50},
        {"c:\\x\\t.Excel", ".excel", "table_chart", 0xFF69F0AE},
        {"s.ppt", ".ppt", "description", 0xFFFF9800},
        {"w.doc", ".doc", "description", 0xFF2196F3},
        {"n.txt", ".txt", "text_snippet", 0xFF9E9E9E},
        {"z.zip", ".zip", "archive", 0xFFFFEB3B},
        {"README", "", "insert_drive_file", 0xFF607D8B},
        {"", "", "insert_drive_file", 0xFF607D8B},
    };
    for (const Row &row : rows) {
        // The names include Chinese text, so they are read as UTF-8; the suffixes and glyph names
        // are plain ASCII.
        const QString name = QString::fromUtf8(row.name);
        EXPECT_EQ(TaskFileKind::suffixOf(name), QLatin1String(row.suffix)) << row.name;
        const TaskFileKind kind = TaskFileKind::of(name);
        EXPECT_EQ(kind.glyph, QLatin1String(row.glyph)) << row.name;
        // The values are written with opacity first, so 0xFF at the front means fully opaque.
        EXPECT_EQ(kind.colour.rgba(), row.colour) << row.name;
    }
}

TEST_F(FilePaneTest, DeleteAsksWithTheNameThenRemovesOnlyTheAttachment)
{
    auto *view = open();
    upload({writeFile("plan.txt", "p"), writeFile("keep.txt", "k")});
    ASSERT_EQ(view->tiles().size(), 2);
    // The list shows the newest first, so the file uploaded first is the last one, and its tile is
    // last as well.
    auto plan = controller->files().last();
    ASSERT_EQ(plan.fileName, QStringLiteral("plan.txt"));
    EXPECT_EQ(TaskNodeFileController::deleteMessage(plan), QStringLiteral("确定要删除文件 \"plan.txt\" 吗？"));

    view->tiles().last()->choose(QStringLiteral("delete"));
    // A guarded pointer, because the host may be deleted when it closes. The wait below accepts
    // either a deleted or a hidden host.
    QPointer<DesktopDialogHost> host = shownDialog();
    ASSERT_TRUE(host);
    EXPECT_EQ(host->findChild<QLabel *>(QStringLiteral("taskFileDeleteMessage"))->text(),
              QStringLiteral("确定要删除文件 \"plan.txt\" 吗？"));
    named<QPushButton>(host, QStringLiteral("删除"))->click();
    ASSERT_TRUE(waitUntil([&] { return !host || !host->isVisible(); }, 5000));
    idle();
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("文件已删除"));
    EXPECT_EQ(shownNames(), QStringList{"keep.txt"});
    EXPECT_EQ(stored().size(), 1);
    // The space's file record and its copy stay.
    const auto record = wait(ZoltFileServiceImpl::getInstance(spaceId).queryFile(*plan.fileId));
    ASSERT_TRUE(record);
    // Deleting removes the link between item and file. Removing the record or the copy as well
    // would take the content away from whatever else refers to it.
    EXPECT_TRUE(QFileInfo::exists(*record->path));
}

TEST_F(FilePaneTest, RenameChangesTheDisplayNameOnly)
{
    auto *view = open();
    upload({writeFile("draft.txt", "d")});
    ASSERT_EQ(view->tiles().size(), 1);
    const auto before = controller->files().first();
    view->tiles().first()->choose(QStringLiteral("rename"));
    QPointer<DesktopDialogHost> host = shownDialog();
    ASSERT_TRUE(host);
    // The dialog starts with the current name, so the user changes it instead of typing it anew.
    auto *field = TaskNodeFileDialogs::renameField(host);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("draft.txt"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("输入新文件名"));
    field->setText(QStringLiteral("终稿.txt"));
    named<QPushButton>(host, QStringLiteral("确定"))->click();
    ASSERT_TRUE(waitUntil([&] { return !host || !host->isVisible(); }, 5000));
    idle();
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("文件已重命名"));
    const auto after = stored();
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after.first().fileName, QStringLiteral("终稿.txt"));
    // The file on disk keeps its path; only the name on the row changes.
    EXPECT_EQ(after.first().filePath, before.filePath);
    EXPECT_EQ(shownNames(), QStringList{"终稿.txt"});
}

TEST_F(FilePaneTest, TabsAndOverlappingLoadsShowTheLaterChoice)
{
    open();
    upload({writeFile("a.txt", "a")});
    // Opening another item with a higher number replaces the first item's list.
    controller->openTaskNode(item(kItemB), ++generation);
    idle();
    upload({writeFile("b.png", "b")});
    EXPECT_EQ(shownNames(), QStringList{"b.png"});

    controller->setTabIndex(TaskNodeFileController::kAllTab);
    idle();
    // This tab joins the files of both items, again with the newest first.
    EXPECT_EQ(shownNames(), (QStringList{"b.png", "a.txt"}));
    // The chosen tab stays when another item opens.
    controller->openTaskNode(item(kItemA), ++generation);
    idle();
    EXPECT_EQ(controller->tabIndex(), TaskNodeFileController::kAllTab);
    EXPECT_EQ(shownNames().size(), 2);

    controller->setTabIndex(TaskNodeFileController::kCurrentTab);
    // Three opens have brought the counter to 3, so this call carries 5 and the next one 4. The
    // later call is the older request, so item A has to stay, even if B's load finishes last.
    controller->openTaskNode(item(kItemA), generation + 2);
    controller->openTaskNode(item(kItemB), generation + 1); // older: ignored
    idle();
    EXPECT_EQ(controller->taskNodeId(), kItemA);
    EXPECT_EQ(shownNames(), QStringList{"a.txt"});
}

TEST_F(FilePaneTest, PaneLightAndDark)
{
    for (const bool dark : {false, true}) {
        useTheme(dark);
        idle();
        // Each turn builds a new window, controller and view, after the theme has been switched.
        auto *view = open(kItemA, QSize(720, 440));
        // Files are uploaded only in the light turn. The dark turn finds the same five in the
        // store; uploading again would give ten tiles.
        if (!dark)
            upload({writeFile("发布说明.txt", "1"), writeFile("界面截图.png", "2"), writeFile("manual.v2.pdf", "3"),
                    writeFile("用户手册.pdf", "4"), writeFile("源码.zip", "5")});
        view->rebuild();
        idle();
        ASSERT_EQ(view->tiles().size(), 5);
        EXPECT_EQ(view->uploadButton()->accessibleName(), QStringLiteral("上传文件"));
        EXPECT_TRUE(view->uploadButton()->isEnabled());
        snap(view, QStringLiteral("files_pane"), dark);
        view->uploadButton()->setLoading(true);
        // While loading, the button must not accept another click.
        EXPECT_FALSE(view->uploadButton()->isEnabled());
        snap(view->uploadButton(), QStringLiteral("files_upload_loading"), dark);
        view->tiles().first()->showMenu();
        idle();
        snap(window.get(), QStringLiteral("files_tile_menu"), dark);
        // The menu is closed before the dialogs open, so it doesn't lie over them or take their
        // input.
        ui_kit::hideDropMenu(view->tiles().first()->moreButton());
        for (const auto &[value, name] :
             {std::pair{"rename", "file_rename_dialog"}, std::pair{"delete", "file_delete_dialog"}}) {
            view->tiles().first()->choose(QString::fromLatin1(value));
            QPointer<DesktopDialogHost> host = shownDialog();
            ASSERT_TRUE(host) << value;
            // The shown dialog is a running task itself: no idle() here.
            waitUntil([] { return false; }, 50);
            snap(host->dialog(), QString::fromLatin1(name), dark);
            host->dismiss();
            ASSERT_TRUE(waitUntil([&] { return !host || !host->isVisible(); }, 3000));
            // Dismissing must also end the task that opened the dialog; one left running would
            // hold up each later idle().
            EXPECT_TRUE(waitUntil([] { return content::runningDetached() == 0; }, 3000)) << value;
        }
    }
}

} // namespace
} // namespace tavrio::test
