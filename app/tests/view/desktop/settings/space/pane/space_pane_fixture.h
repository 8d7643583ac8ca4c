#pragma once

#include "app/entity/space_config.h"
#include "app/service/nav/route_navigator.h"
#include "app/service/sync/sync_bridge.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/kit/kit_test_support.h"

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace tavrio {
class DesktopDialogHost;
class SpaceSettingsView;
} // namespace tavrio

namespace tavrio::test {

// Where the page history sends the router.
class RecordingNavigator final : public RouteNavigator
{
public:
    void go(const QString &location, const QVariantMap &) override { locations << location; }
    QStringList locations;
};

// What the space's sync queue hands its backup bridge.
class RecordingBridge final : public SyncBridge
{
public:
    QCoro::Task<void> uploadAllData(bool) override
    {
        calls << QStringLiteral("upload");
        co_return;
    }
    QCoro::Task<void> downloadAllData() override
    {
        calls << QStringLiteral("download");
        co_return;
    }
    QCoro::Task<void> reloadAllData() override { co_return; }
    QCoro::Task<void> uploadFile(QString) override { co_return; }
    QCoro::Task<void> uploadFiles() override { co_return; }
    QCoro::Task<void> downloadFiles(QStringList) override { co_return; }
    QCoro::Task<bool> sendMessage(ZoltbakSyncMessage) override { co_return true; }
    QCoro::Task<bool> addBackupDataList(QList<BackupDataRow> list, bool) override
    {
        rows << list;
        co_return true;
    }
    QList<BackupDataRow> rows;
    QStringList calls;
};

// A main window over a fresh home and store, spaces added through the
// space service, the settings window opened over it on 空间.
class SpacePaneTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    void start(bool dark);

    SpaceConfig addSpace(const QString &name, const QString &path, const std::optional<QString> &serverType = {},
                         const std::optional<QString> &serverConfig = {});
    void makeCurrent(const QString &uuid);
    // A folder as the app generates it, under <Documents>/tavrio_spaces.
    QString generatedFolder();
    QList<SpaceConfig> storedSpaces() const;
    QString currentSpaceId() const;

    // The settings window on 空间 and its pane, its list loaded.
    SpaceSettingsView *openPane();
    bool savePng(QWidget *widget, const QString &name);

public:
    static void settle();
    // Visible dialog hosts, bottom first.
    static QList<DesktopDialogHost *> openHosts();
    static DesktopDialogHost *topHost();
    // The button with this text in the top host.
    static QAbstractButton *buttonIn(QWidget *root, const QString &text);
    static QStringList labelsIn(QWidget *root);
    // Buttons under `root` that assistive tools could not name.
    static QStringList unnamedButtons(QWidget *root);

protected:
    std::unique_ptr<ScopedKitTheme> theme;
    std::unique_ptr<QWidget> page;
    RecordingNavigator navigator;
    bool dark = false;
};

} // namespace tavrio::test
