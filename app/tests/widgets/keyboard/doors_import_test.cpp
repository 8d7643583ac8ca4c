#include "app/tests/widgets/keyboard/app_doors_fixture.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QTest>

namespace tavrio::test::doors {

namespace {

// The import or export dialog that shows, over the app's window.
DesktopDialogHost *openedDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
            return host;
    return nullptr;
}

std::function<QWidget *(AppDoorsTest &)> pressInDialog(const QString &name)
{
    return [name](AppDoorsTest &) {
        QPointer<QWidget> control = named(openedDialog(), name);
        click(control);
        return control.data();
    };
}

const QString kPickFiles = QStringLiteral("app/view/desktop/doc/import/import_pickers.cpp pickMarkdownFiles › "
                                          "FileDialogService::openFiles");
const QString kPickFolder = QStringLiteral("app/view/desktop/doc/import/import_pickers.cpp pickImportFolder › "
                                           "FileDialogService::pickFolder");

} // namespace

const DoorTable &importDialogDoors()
{
    static const DoorTable doors{
        {"zip_file",
         {QStringLiteral(
             "app/view/desktop/import_export/zip_import_controller.cpp ZipImportController::selectZipFile › "
             "FileDialogService::openFile")},
         pressInDialog(QStringLiteral("选择ZIP文件"))},
        {"note_markdown_files", {kPickFiles}, pressInDialog(QStringLiteral("选择文件"))},
        {"note_markdown_folder", {kPickFolder}, pressInDialog(QStringLiteral("选择文件夹"))},
        {"doc_markdown_files", {kPickFiles}, pressInDialog(QStringLiteral("选择文件"))},
        {"duvuzir_folder", {kPickFolder}, pressInDialog(QStringLiteral("选择目录"))},
    };
    return doors;
}

namespace {

class ImportDoorsTest : public AppDoorsTest
{
};

struct ImportDialog
{
    const char *id;
    // Its entry under 菜单 › 文件 › 导入.
    QString entry;
    // The doors of importDialogDoors() it holds.
    std::vector<const char *> doors;
};

// Each import dialog, opened from the menu: it opens with the keys on itself,
// not on its 关闭, and a file picker it opens, closed any way, gives the keys
// back to the button that opened it, where a Space opens it again.
TEST_F(ImportDoorsTest, AFilePickerClosedGivesTheKeysBackToItsButton)
{
    openApp(QStringLiteral("/note"));
    const ImportDialog dialogs[] = {
        {"zip", QStringLiteral("导入ZIP..."), {"zip_file"}},
        {"note_markdown", QStringLiteral("导入Markdown到笔记"), {"note_markdown_files", "note_markdown_folder"}},
        {"doc_markdown", QStringLiteral("导入Markdown到文档"), {"doc_markdown_files"}},
        {"duvuzir", QStringLiteral("导入Duvuzir仓库"), {"duvuzir_folder"}},
    };
    for (const ImportDialog &d : dialogs) {
        SCOPED_TRACE(d.id);
        click(named(root.get(), QStringLiteral("菜单")));
        choose({QStringLiteral("文件"), QStringLiteral("导入"), d.entry});
        ASSERT_TRUE(waitUntil([] { return openedDialog() && openedDialog()->isActiveWindow(); }));
        DoorTable inside;
        for (const Door &door : importDialogDoors())
            for (const char *id : d.doors)
                if (QString::fromLatin1(door.id) == QString::fromLatin1(id))
                    inside.push_back(door);
        runDoors(inside, {}, QStringLiteral("import_") + QString::fromLatin1(d.id));
        if (HasFatalFailure())
            return;
        QPointer<DesktopDialogHost> host = openedDialog();
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !host || !host->isVisible(); }));
    }
}

} // namespace
} // namespace tavrio::test::doors
