#include "app/tests/view/settings/folder_file_access.h"
#include "app/tests/view/settings/settings_test_support.h"

#include "app/view/desktop/settings/devices/file_explorer/remote_file_explorer_view.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/file/file_dialog_service.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

using namespace tavrio;
using namespace tavrio::test;

namespace {

// Picks what the test says and remembers the titles it was asked with.
class PickedFiles final : public FileDialogBackend
{
public:
    QString open;
    QString save;
    QStringList titles;
    QCoro::Task<QStringList> openFiles(QWidget *, QString title, FileFilter, bool) override
    {
        titles << title;
        co_return QStringList{open};
    }
    QCoro::Task<std::optional<QString>> saveFile(QWidget *, QString title, QString, FileFilter) override
    {
        titles << title;
        co_return save;
    }
    QCoro::Task<std::optional<QString>> pickFolder(QWidget *, QString) override { co_return std::nullopt; }
};

// The host a named dialog sits in: its nearest host, not the explorer's host around it.
DesktopDialogHost *dialogHolding(const QString &objectName)
{
    for (QWidget *w : QApplication::allWidgets()) {
        if (w->objectName() != objectName || !w->isVisible())
            continue;
        for (QWidget *up = w->parentWidget(); up; up = up->parentWidget())
            if (auto *host = qobject_cast<DesktopDialogHost *>(up))
                return host;
    }
    return nullptr;
}

class ExplorerDialogs : public SettingsWindowTest
{
protected:
    void SetUp() override
    {
        SettingsWindowTest::SetUp();
        ASSERT_TRUE(remote.isValid() && local.isValid());
        QFile file(remote.filePath(QStringLiteral("notes.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("第一行\n第二行\n");
        file.close();
        access = std::make_shared<FolderFileAccess>(remote.path());
        files = std::make_shared<PickedFiles>();
        FileDialogService::setBackendForTesting(files);
        auto *controller = new RemoteFileExplorerController(QStringLiteral("书房电脑"), QStringLiteral("dev-2"),
                                                            access);
        RemoteFileExplorerView::show(page.get(), controller);
        ASSERT_TRUE(waitUntil([&] { return explorer() && explorer()->rows().size() == 1; }, 5000));
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
                host->dismiss();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FileDialogService::resetForTesting();
        SettingsWindowTest::TearDown();
    }
    RemoteFileExplorerView *explorer()
    {
        // This test's own explorer: one of an earlier test may still be on its way out.
        if (!_explorer)
            for (QWidget *w : QApplication::topLevelWidgets())
                for (auto *view : w->findChildren<RemoteFileExplorerView *>())
                    if (w->isVisible() && !earlier.contains(view))
                        _explorer = view;
        return _explorer;
    }
    QAbstractButton *buttonNamed(const QString &name)
    {
        if (!explorer())
            return nullptr;
        for (auto *b : explorer()->findChildren<QAbstractButton *>())
            if (b->accessibleName() == name && b->isVisible())
                return b;
        return nullptr;
    }

    QTemporaryDir remote;
    QTemporaryDir local;
    std::shared_ptr<FolderFileAccess> access;
    std::shared_ptr<PickedFiles> files;
    QList<QPointer<RemoteFileExplorerView>> earlier;
    QPointer<RemoteFileExplorerView> _explorer;
};

} // namespace

TEST_F(ExplorerDialogs, FailedTransfersOpenTheErrorDialogWithSelectableText)
{
    struct Row
    {
        const char *button;
        QString title;
        QString reason;
    };
    const Row rows[] = {
        {"下载", RemoteFileExplorerView::Texts::downloadFailed, QStringLiteral("读取被设备拒绝")},
        {"上传文件", RemoteFileExplorerView::Texts::uploadFailed, QStringLiteral("磁盘已满")},
    };
    files->save = local.filePath(QStringLiteral("saved.txt"));
    // A name the folder does not hold yet: an upload over one asks first.
    files->open = local.filePath(QStringLiteral("report.txt"));
    {
        QFile upload(files->open);
        ASSERT_TRUE(upload.open(QIODevice::WriteOnly));
        upload.write("周报\n");
    }
    access->readReply = [](int, const agent::FileReadResult &) {
        agent::FileReadResult refused;
        refused.error = QStringLiteral("读取被设备拒绝");
        return std::optional(refused);
    };
    access->writeError = QStringLiteral("磁盘已满");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.button);
        QAbstractButton *button = buttonNamed(QString::fromUtf8(row.button));
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([] { return dialogHolding(QStringLiteral("transferErrorDialog")) != nullptr; }, 5000));
        DesktopDialogHost *host = dialogHolding(QStringLiteral("transferErrorDialog"));
        auto *frame = host->findChild<DesktopDialogFrame *>(QStringLiteral("transferErrorDialog"));
        EXPECT_EQ(frame->titleLabel()->text(), row.title);
        auto *text = host->findChild<QPlainTextEdit *>(QStringLiteral("transferError"));
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_TRUE(text->toPlainText().contains(row.reason)) << text->toPlainText().toStdString();
        EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);
        EXPECT_TRUE(saveGalleryPng(*frame, QStringLiteral("settings_remote_explorer_error_") + row.title));
        host->dismiss();
        ASSERT_TRUE(waitUntil([] { return dialogHolding(QStringLiteral("transferErrorDialog")) == nullptr; }, 3000));
    }
    EXPECT_FALSE(QFileInfo::exists(local.filePath(QStringLiteral("saved.txt")))) << "no partial download left";
    EXPECT_EQ(files->titles,
              (QStringList{RemoteFileExplorerView::Texts::saveTitle, RemoteFileExplorerView::Texts::uploadPicker}));
}

TEST_F(ExplorerDialogs, PreviewWaitsInADialogThatEscapeDoesNotClose)
{
    access->readDelayMs = 400;
    QTest::mouseClick(explorer()->rows().front(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return dialogHolding(QStringLiteral("previewWait")) != nullptr; }, 2000));
    DesktopDialogHost *waiting = dialogHolding(QStringLiteral("previewWait"));
    EXPECT_TRUE(saveGalleryPng(*waiting->findChild<QWidget *>(QStringLiteral("previewWait")),
                               QStringLiteral("settings_remote_explorer_preview_wait")));
    // Escape is kept from the wait: it stays until the read ends.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(waiting, &escape);
    EXPECT_TRUE(dialogHolding(QStringLiteral("previewWait"))) << "Escape does not close the wait";
    ASSERT_TRUE(waitUntil([] { return dialogHolding(QStringLiteral("previewWait")) == nullptr; }, 5000));
    ASSERT_TRUE(waitUntil(
        [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            for (auto *box : w->findChildren<QPlainTextEdit *>())
                if (w->isVisible() && box->toPlainText().startsWith(QStringLiteral("第一行")))
                    return true;
        return false;
        },
        5000))
        << Toast::lastMessage().toStdString() << [] {
               std::string out;
               for (QWidget *w : QApplication::topLevelWidgets())
                   if (w->isVisible())
                       out += std::string(w->metaObject()->className()) + " " + w->objectName().toStdString() + "; ";
               return out;
           }();
}

TEST_F(ExplorerDialogs, ErrorViewShowsItsIconAboveTheText)
{
    explorer()->controller()->listDirectory(QStringLiteral("/missing"));
    ASSERT_TRUE(waitUntil([&] { return explorer()->errorLabel() != nullptr; }, 5000));
    auto *glyph = explorer()->findChild<QLabel *>(QStringLiteral("errorGlyph"));
    ASSERT_TRUE(glyph);
    EXPECT_EQ(glyph->text(), QStringLiteral("error_outline"));
    EXPECT_LT(glyph->mapTo(explorer(), QPoint()).y(), explorer()->errorLabel()->mapTo(explorer(), QPoint()).y());
    EXPECT_TRUE(saveGalleryPng(*explorer(), QStringLiteral("settings_remote_explorer_error_view")));
}
