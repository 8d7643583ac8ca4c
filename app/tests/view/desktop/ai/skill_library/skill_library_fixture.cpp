/*
 * Supplies the skill tests with a scripted file dialog, makers of files and archives, a dialog
 * lookup and pictures in both themes. SetUp installs the dialog backend after the base set-up, and
 * TearDown removes it before the base teardown. A test sets the path in files before the step that
 * opens a file dialog.
 */
#include "app/tests/view/desktop/ai/skill_library/skill_library_fixture.h"

#include "app/tests/view/desktop/ai/employee/employee_pictures.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include "agent/src/device/device_client.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace tavrio::test {

// An empty next gives an empty list, meaning no file was chosen. Filter and multi-select are
// ignored.
QCoro::Task<QStringList> SkillFileDialogs::openFiles(QWidget *, QString, FileFilter, bool)
{
    co_return next.isEmpty() ? QStringList() : QStringList{next};
}

QCoro::Task<std::optional<QString>> SkillFileDialogs::saveFile(QWidget *, QString, QString, FileFilter)
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> SkillFileDialogs::pickFolder(QWidget *, QString)
{
    co_return std::nullopt;
}

void SkillLibraryLanTest::SetUp()
{
    EmployeeLanTest::SetUp();
    FileDialogService::setBackendForTesting(files);
}

void SkillLibraryLanTest::TearDown()
{
    // Dialogs are dismissed first, so that settling comes after they close and while the test
    // backend is still installed.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<DesktopDialogHost *>(w))
            host->dismiss();
    agent::test::settle(20);
    FileDialogService::resetForTesting();
    EmployeeLanTest::TearDown();
}

QString SkillLibraryLanTest::skillsDir(const QString &device)
{
    return agent::DeviceClient::getInstance(device).skillsDir();
}

void SkillLibraryLanTest::writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

bool SkillLibraryLanTest::pythonZip(const QString &archive, const QList<std::pair<QString, QByteArray>> &entries)
{
    // With -c, argv[1] is the archive and the pairs follow: names at 2, 4 and so on, contents at
    // 3, 5. Contents travel as arguments, so they must be UTF-8 text without zero bytes.
    QStringList args{QStringLiteral("-c"),
                     QStringLiteral("import sys,zipfile\nwith zipfile.ZipFile(sys.argv[1],'w') as z:\n"
                                    " for i in range(2,len(sys.argv),2): z.writestr(sys.argv[i],sys.argv[i+1])"),
                     archive};
    for (const auto &[name, content] : entries)
        args << name << QString::fromUtf8(content);
    QProcess python;
    python.start(QStringLiteral("python3"), args);
    return python.waitForFinished(10000) && python.exitCode() == 0;
}

bool SkillLibraryLanTest::zipTool(const QString &root, const QString &archive)
{
    QProcess zip;
    // Zipping "." from inside root keeps entry names relative to it; a relative archive path would
    // be resolved there too.
    zip.setWorkingDirectory(root);
    zip.start(QStringLiteral("zip"), {QStringLiteral("-qr"), archive, QStringLiteral(".")});
    return zip.waitForFinished(10000) && zip.exitCode() == 0;
}

DesktopDialogHost *SkillLibraryLanTest::dialogWith(const QString &accessibleName)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
            for (QWidget *child : host->findChildren<QWidget *>())
                if (child->accessibleName() == accessibleName)
                    return host;
    return nullptr;
}

void SkillLibraryLanTest::picture(QWidget &widget, const QString &name)
{
    // Ends on the light theme, so the dark one does not carry over.
    for (bool dark : {false, true}) {
        useTheme(dark);
        saveEmployeePicture(widget, name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
    }
    useTheme(false);
}

} // namespace tavrio::test
