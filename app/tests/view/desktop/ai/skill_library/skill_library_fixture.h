#pragma once

#include "app/tests/view/desktop/ai/employee/employee_lan_fixture.h"
#include "app/widgets/file/file_dialog_service.h"

#include <QTemporaryDir>
#include <QWidget>

namespace tavrio {
class DesktopDialogHost;
}

namespace tavrio::test {

// The file-open dialog answering with a path set by the test.
class SkillFileDialogs final : public FileDialogBackend
{
public:
    QString next;
    QCoro::Task<QStringList> openFiles(QWidget *, QString, FileFilter, bool) override;
    QCoro::Task<std::optional<QString>> saveFile(QWidget *, QString, QString, FileFilter) override;
    QCoro::Task<std::optional<QString>> pickFolder(QWidget *, QString) override;
};

// Two devices on a loopback LAN, each with its real agent stores, and a
// scratch folder for skill folders and archives made at test time.
class SkillLibraryLanTest : public EmployeeLanTest
{
public:
    // Saves the widget light and dark.
    static void picture(QWidget &widget, const QString &name);

protected:
    void SetUp() override;
    void TearDown() override;

    static QString skillsDir(const QString &device);
    static void writeFile(const QString &path, const QByteArray &bytes = "x");
    // An archive written by Python's zipfile with (name, content) entries.
    static bool pythonZip(const QString &archive, const QList<std::pair<QString, QByteArray>> &entries);
    // The folder below `root` zipped by the zip tool.
    static bool zipTool(const QString &root, const QString &archive);
    // The visible dialog host whose dialog holds a widget of that accessible name.
    static DesktopDialogHost *dialogWith(const QString &accessibleName);
    QTemporaryDir scratch;
    std::shared_ptr<SkillFileDialogs> files = std::make_shared<SkillFileDialogs>();
};

} // namespace tavrio::test
