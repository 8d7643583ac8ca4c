#include "app/tests/widgets/note/scripted_file_dialogs.h"

#include "base/testing/wait.h"
#include "ui_kit/popup/press_through_qt_popups.h"
#include "ui_kit/tests/gallery.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

using namespace tavrio;
using base::test::wait;

namespace {

class FileDialogServiceTest : public testing::Test
{
protected:
    void SetUp() override { FileDialogService::setBackendForTesting(dialogs); }
    void TearDown() override { FileDialogService::resetForTesting(); }

    std::shared_ptr<test::ScriptedFileDialogs> dialogs = std::make_shared<test::ScriptedFileDialogs>();
};

TEST_F(FileDialogServiceTest, OpensOneOrSeveralFilesWithAFilter)
{
    const FileFilter images{QStringLiteral("图片"), {QStringLiteral("png"), QStringLiteral("jpg")}};
    dialogs->answers = {{"/d/a.png", "/d/b.jpg"}, {"/d/a.png", "/d/b.jpg"}, {}};
    EXPECT_EQ(wait(FileDialogService::openFiles(nullptr, QStringLiteral("选择图片"), images)),
              QStringList({"/d/a.png", "/d/b.jpg"}));
    EXPECT_EQ(wait(FileDialogService::openFile(nullptr, QStringLiteral("选择图片"), images)),
              QStringLiteral("/d/a.png"));
    EXPECT_EQ(wait(FileDialogService::openFile(nullptr, QStringLiteral("选择图片"), images)), std::nullopt);
    ASSERT_EQ(dialogs->asks.size(), 3u);
    EXPECT_TRUE(dialogs->asks[0].multiple);
    EXPECT_FALSE(dialogs->asks[1].multiple);
    EXPECT_EQ(dialogs->asks[0].filter, QStringLiteral("图片 (*.png *.jpg)"));
    EXPECT_EQ(dialogs->asks[0].title, QStringLiteral("选择图片"));
}

TEST_F(FileDialogServiceTest, SavesUnderTheSuggestedNameWithTheFiltersExtension)
{
    const FileFilter pdf{QStringLiteral("PDF 文件"), {QStringLiteral("pdf")}};
    struct Row
    {
        QStringList answer;
        std::optional<QString> path;
    };
    const std::vector<Row> rows{
        {{"/d/报告.pdf"}, QStringLiteral("/d/报告.pdf")},
        {{"/d/报告.PDF"}, QStringLiteral("/d/报告.PDF")},
        {{"/d/报告"}, QStringLiteral("/d/报告.pdf")},
        {{"/d/报告.txt"}, QStringLiteral("/d/报告.txt.pdf")},
        {{""}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto &row : rows) {
        dialogs->answers = {row.answer};
        EXPECT_EQ(
            wait(FileDialogService::saveFile(nullptr, QStringLiteral("导出 PDF"), QStringLiteral("笔记.pdf"), pdf)),
            row.path)
            << row.answer.join(u',').toStdString();
        EXPECT_EQ(dialogs->asks.back().suggestedName, QStringLiteral("笔记.pdf"));
        EXPECT_EQ(dialogs->asks.back().filter, QStringLiteral("PDF 文件 (*.pdf)"));
    }
    // Without a filter any name is kept as chosen.
    dialogs->answers = {{"/d/x"}};
    EXPECT_EQ(wait(FileDialogService::saveFile(nullptr, QStringLiteral("保存文件"), QStringLiteral("x"))),
              QStringLiteral("/d/x"));
}

TEST_F(FileDialogServiceTest, PicksAFolderOrNothing)
{
    dialogs->answers = {{"/home/u/文档"}, {""}};
    EXPECT_EQ(wait(FileDialogService::pickFolder(nullptr, QStringLiteral("选择文件夹"))),
              QStringLiteral("/home/u/文档"));
    EXPECT_EQ(wait(FileDialogService::pickFolder(nullptr, QStringLiteral("选择文件夹"))), std::nullopt);
    EXPECT_EQ(wait(FileDialogService::pickFolder(nullptr, QStringLiteral("选择文件夹"))), std::nullopt);
    EXPECT_EQ(dialogs->asks.size(), 3u);
    EXPECT_EQ(dialogs->asks[0].kind, QStringLiteral("folder"));
}

// Runs `act` on the next file dialog shown; the caller's wait bounds how long.
void onNextFileDialog(std::function<void(QFileDialog *)> act)
{
    auto *poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            if (dialog && dialog->isVisible()) {
                poll->stop();
                poll->deleteLater();
                act(dialog);
                return;
            }
        }
    });
    poll->start();
}

void typeNameAndReturn(QFileDialog *dialog, const QString &name)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, 5000));
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, name);
    // The completer's popup, left open by the typing, would take the Return.
    if (QCompleter *completer = edit->completer(); completer && completer->popup())
        completer->popup()->hide();
    QTest::keyClick(edit, Qt::Key_Return);
}

// The desktop's own dialog, answered by typing as a user would: the chosen
// file comes back, and each dialog starts at home or the folder last used,
// never the working directory.
TEST(QtFileDialogTest, ReturnsTheTypedFileAndStartsAtHomeThenTheLastFolder)
{
    FileDialogService::resetForTesting();
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QTemporaryDir work;
    QTemporaryDir target;
    ASSERT_TRUE(work.isValid() && target.isValid());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(work.path());
    QWidget window;
    window.resize(800, 600);
    window.show();

    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString home = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    QString startedIn;
    const QString typed = target.filePath(QStringLiteral("export.md"));
    onNextFileDialog([&](QFileDialog *dialog) {
        startedIn = dialog->directory().absolutePath();
        typeNameAndReturn(dialog, typed);
    });
    const FileFilter markdown{QStringLiteral("Markdown 文件"), {QStringLiteral("md")}};
    EXPECT_EQ(wait(FileDialogService::saveFile(&window, QStringLiteral("导出为 Markdown"), QStringLiteral("笔记.md"),
                                               markdown),
                   std::chrono::seconds(20)),
              typed);
    EXPECT_EQ(QDir(startedIn), QDir(home));

    // An open dialog browsed by name: starts where the save went.
    QFile file(target.filePath(QStringLiteral("import_me.md")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# 标题\n");
    file.close();
    onNextFileDialog([&](QFileDialog *dialog) {
        startedIn = dialog->directory().absolutePath();
        typeNameAndReturn(dialog, QStringLiteral("import_me.md"));
    });
    EXPECT_EQ(
        wait(FileDialogService::openFile(&window, QStringLiteral("选择文件"), markdown), std::chrono::seconds(20)),
        file.fileName());
    EXPECT_EQ(QDir(startedIn), QDir(target.path()));

    // Escape is a cancel, and the dialog is gone afterwards.
    onNextFileDialog([](QFileDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_EQ(
        wait(FileDialogService::openFile(&window, QStringLiteral("选择文件"), markdown), std::chrono::seconds(20)),
        std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(window.findChildren<QFileDialog *>().isEmpty(), 5000);
    QDir::setCurrent(previous);
}

// The controls of a shown dialog a person needs, each named by its text or
// object name, whose rectangle leaves `area` (global coordinates).
QStringList controlsOutside(QWidget *dialog, const QRect &area)
{
    QStringList outside;
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
                             || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractItemView *>(w);
        if (!control || !w->isVisibleTo(dialog) || w->window() != dialog)
            continue;
        // A line edit inside a combo box is the combo's own part.
        if (qobject_cast<QComboBox *>(w->parentWidget()))
            continue;
        const QRect shown(w->mapToGlobal(QPoint(0, 0)), w->size());
        if (!area.contains(shown)) {
            const auto *button = qobject_cast<QAbstractButton *>(w);
            outside << ((button && !button->text().isEmpty()) ? button->text() : w->objectName());
        }
    }
    return outside;
}

// Over a phone's window the desktop's own dialog is kept inside it, with its
// list, name field, type box and buttons all in reach, and picks the archive
// typed into it.
TEST(QtFileDialogTest, FitsAPhoneWindowAndPicksAnArchive)
{
    FileDialogService::resetForTesting();
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile archive(folder.filePath(QStringLiteral("skill.zip")));
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    archive.close();
    QWidget window;
    window.resize(390, 844);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect phone(window.mapToGlobal(QPoint(0, 0)), window.size());

    QRect shown;
    QStringList outside;
    onNextFileDialog([&](QFileDialog *dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, 5000));
        shown = dialog->frameGeometry();
        outside = controlsOutside(dialog, phone);
        ui_kit::test::saveGallery(dialog, QStringLiteral("file_dialog_phone"));
        typeNameAndReturn(dialog, archive.fileName());
    });
    EXPECT_EQ(wait(FileDialogService::openFile(&window, QStringLiteral("选择压缩包"),
                                               FileFilter{QStringLiteral("ZIP"), {QStringLiteral("zip")}}),
                   std::chrono::seconds(20)),
              archive.fileName());
    EXPECT_TRUE(phone.contains(shown)) << shown.x() << ',' << shown.y() << ' ' << shown.width() << 'x'
                                       << shown.height();
    EXPECT_TRUE(outside.isEmpty()) << outside.join(u',').toStdString();
}

// A name typed into the dialog brings up no list of its own: on X11 the press that
// closes such a list is spent on it, and the first click on 打开 or 保存 did nothing.
// The first click picks the typed file, in an open and in a save dialog.
TEST(QtFileDialogTest, ATypedNameTakesTheFirstClickOnTheDialogsButton)
{
    FileDialogService::resetForTesting();
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString archive = folder.filePath(QStringLiteral("skill.zip"));
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QWidget window;
    window.resize(390, 844);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const FileFilter zip{QStringLiteral("ZIP"), {QStringLiteral("zip")}};
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        // A save types a new name: one over a file would first ask to replace it.
        const QString typed = save ? folder.filePath(QStringLiteral("export.zip")) : archive;
        bool listShown = true;
        onNextFileDialog([&](QFileDialog *dialog) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, 5000));
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, typed);
            QCoreApplication::processEvents();
            listShown = QApplication::activePopupWidget() != nullptr;
            if (!save)
                ui_kit::test::saveGallery(dialog, QStringLiteral("file_dialog_phone_typed"));
            auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            ASSERT_NE(buttons, nullptr);
            QAbstractButton *accept = buttons->button(save ? QDialogButtonBox::Save : QDialogButtonBox::Open);
            ASSERT_NE(accept, nullptr);
            QTest::mouseClick(accept, Qt::LeftButton);
        });
        std::optional<QString> picked;
        if (save)
            picked = wait(FileDialogService::saveFile(&window, QStringLiteral("导出"), QStringLiteral("x.zip"), zip),
                          std::chrono::seconds(20));
        else
            picked = wait(FileDialogService::openFile(&window, QStringLiteral("选择压缩包"), zip),
                          std::chrono::seconds(20));
        EXPECT_FALSE(listShown) << "the typed name opened a list over the dialog";
        EXPECT_EQ(picked, typed);
    }
}

// The dialog's own lists (查找范围, 文件类型) are Qt's popups: the first click on
// 打开 while one is open closes it and still picks the typed file, as the app
// has it from its start.
TEST(QtFileDialogTest, AnOpenListOfTheDialogLeavesTheFirstClickToItsButton)
{
    FileDialogService::resetForTesting();
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    ui_kit::PressThroughQtPopups pressThrough;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString archive = folder.filePath(QStringLiteral("skill.zip"));
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QWidget window;
    window.resize(390, 844);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const char *list : {"fileTypeCombo", "lookInCombo"}) {
        SCOPED_TRACE(list);
        bool listShown = false;
        onNextFileDialog([&](QFileDialog *dialog) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, 5000));
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, archive);
            auto *combo = dialog->findChild<QComboBox *>(QString::fromLatin1(list));
            ASSERT_NE(combo, nullptr);
            QWindow *handle = dialog->windowHandle();
            QTest::mouseClick(handle, Qt::LeftButton, {}, combo->mapTo(dialog, combo->rect().center()));
            QWidget *popup = QApplication::activePopupWidget();
            listShown = popup && QTest::qWaitForWindowExposed(popup, 5000);
            if (QString::fromLatin1(list) == QStringLiteral("fileTypeCombo"))
                ui_kit::test::saveGallery(dialog, QStringLiteral("file_dialog_phone_list_open"));
            auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            ASSERT_NE(buttons, nullptr);
            QAbstractButton *open = buttons->button(QDialogButtonBox::Open);
            ASSERT_NE(open, nullptr);
            QTest::mouseClick(handle, Qt::LeftButton, {}, open->mapTo(dialog, open->rect().center()));
        });
        const auto picked = wait(
            FileDialogService::openFile(&window, QStringLiteral("选择压缩包"),
                                        FileFilter{QStringLiteral("ZIP"), {QStringLiteral("zip")}}),
            std::chrono::seconds(20));
        EXPECT_TRUE(listShown) << "the list did not open";
        EXPECT_EQ(picked, archive);
    }
}

} // namespace
