#pragma once

#include "agent/tests/lan/lan_test_support.h"
#include "app/tests/view/mobile/mobile_shell_fixture.h"
#include "app/widgets/file/file_dialog_service.h"

#include <QStringList>

#include <memory>

class QAbstractButton;

namespace tavrio {
class BottomSheetHost;
class DesktopDialogHost;
} // namespace tavrio

namespace tavrio::test {

// The device layer's singletons back to a clean state.
void resetMobileDeviceLayer();
// Lets what the shell started on a space end.
void drainMobileShell();

// The save and open dialogs, scripted: the next answers, and what was asked.
class ScriptedDialogs final : public FileDialogBackend
{
public:
    std::optional<QString> openAnswer;
    std::optional<QString> saveAnswer;
    bool saveThrows = false;
    int saves = 0;

    QCoro::Task<QStringList> openFiles(QWidget *, QString, FileFilter, bool) override;
    QCoro::Task<std::optional<QString>> saveFile(QWidget *, QString, QString, FileFilter) override;
    QCoro::Task<std::optional<QString>> pickFolder(QWidget *, QString) override;
};

// Two device clients of the space `a` on a loopback LAN host, in a 390 × 844
// mobile window; `shared` is the work folder of an employee of device b.
class MobileDevicesTest : public agent::test::LanLoopbackTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override;
    void TearDown() override;

    void device(const QString &id);
    QWidget *page() const { return shell->page(); }
    static void closeAll();
    // The window with its sheets and dialogs, as the user sees them.
    QString png(const QString &name);
    static QList<BottomSheetHost *> sheets();
    static QList<DesktopDialogHost *> dialogs();
    // A visible button under `root` whose accessible name is `name`.
    static QAbstractButton *button(QWidget *root, const QString &name);
    static QString sha256(const QString &path);

    const QString a = QStringLiteral("aaaaaaaa-0000-4000-8000-00000000000a");
    const QString b = QStringLiteral("bbbbbbbb-0000-4000-8000-00000000000b");
    std::unique_ptr<MobileShellFixture> shell;
    std::shared_ptr<ScriptedDialogs> files;
    QString shared;
    QStringList console;
    QByteArray _tmpdir;
};

} // namespace tavrio::test
