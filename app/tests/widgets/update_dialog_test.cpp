#include "app/service/config/config_service_impl.h"
#include "app/service/version/app_version_service.h"
#include "app/service/version/windows_update_service.h"
#include "app/startup/update_dialog_scheduler.h"
#include "app/tests/fakes/fake_version_service.h"
#include "app/tests/support/timed_wait.h"
#include "app/theme/tavrio_proxy_style.h"
#include "app/widgets/dialog/update_dialog.h"
#include "app/widgets/dialog/update_dialog_parts.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"
#include <QApplication>

#include <QDir>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrio;
using test::waitUntil;

namespace {

void savePng(QWidget &widget, const QString &name)
{
    // Shown, as on screen, so nested layouts settle through their posted requests.
    widget.show();
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    widget.resize(widget.sizeHint());
    widget.layout()->activate();
    EXPECT_TRUE(widget.grab().save(ui_kit::test::galleryPath(name)));
}

VersionAttachment file(qint64 id, const QString &name, qint64 size, const QString &url = {})
{
    VersionAttachment a;
    a.id = id;
    a.fileName = name;
    a.fileSize = size;
    a.fileUrl = url;
    return a;
}

AppVersion version()
{
    AppVersion v;
    v.versionCode = "1.0.11";
    v.title = "春季更新：更快的同步与全新的主题";
    v.content = "· 同步速度提升\n· 新增十五种背景图案\n· 修复若干问题";
    v.attachments = {file(1, "tavrio-1.0.11-win64.zip", 48'500'000), file(2, "tavrio.apk", 30'000'000),
                     file(3, "Tavrio-Setup.EXE", 52'000'000)};
    return v;
}

class UpdateDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfigServiceImpl::resetForTesting();
        base::test::wait(ConfigServiceImpl::instance().init(home.file("config")));
        WindowsUpdateService::setAppDirForTesting(home.file("app"));
        WindowsUpdateService::setAllowLoopbackHttpForTesting(true);
        // The application's own style, as the app runs with it.
        static bool styled = false;
        if (!styled) {
            QApplication::setStyle(new TavrioProxyStyle);
            styled = true;
        }
    }
    void TearDown() override
    {
        WindowsUpdateService::setAppDirForTesting(std::nullopt);
        WindowsUpdateService::setAllowLoopbackHttpForTesting(false);
        AppVersionService::resetForTesting();
        ConfigServiceImpl::resetForTesting();
    }
    base::test::TempHome home;
};

} // namespace

TEST_F(UpdateDialogTest, ListsPlatformFilesAndSelectsTheFirst)
{
    UpdateDialog dialog(version());
    EXPECT_EQ(dialog.selected()->id, 1);
    const auto rows = dialog.findChildren<UpdateAttachmentRow *>();
    ASSERT_EQ(rows.size(), 2); // the .apk is not offered; the upper-case .EXE is
    EXPECT_EQ(dialog.actionTexts(), (QStringList{"立即下载", "稍后提醒"}));
    EXPECT_TRUE(dialog.actionButton("立即下载")->isEnabled());
    dialog.select(rows[1]->attachment());
    EXPECT_TRUE(rows[1]->isSelected());
    EXPECT_FALSE(rows[0]->isSelected());
    savePng(dialog, "update_dialog_idle");
}

TEST_F(UpdateDialogTest, WithoutPlatformFilesNothingCanBeDownloaded)
{
    AppVersion v = version();
    v.title.clear();
    v.content.clear();
    v.attachments = {file(1, "a.apk", 1), file(2, "b.dmg", 2)};
    UpdateDialog dialog(v);
    EXPECT_TRUE(dialog.findChildren<UpdateAttachmentRow *>().isEmpty());
    EXPECT_FALSE(dialog.actionButton("立即下载")->isEnabled());
    dialog.startDownload();
    EXPECT_EQ(dialog.service().status(), WindowsUpdateStatus::idle);
    savePng(dialog, "update_dialog_no_files");
}

TEST_F(UpdateDialogTest, DownloadProgressCancelAndCompletion)
{
    test::FakeVersionService fake;
    const QByteArray bytes(32 << 20, 'p');
    fake.files.insert("pkg.zip", {bytes});
    AppVersion v = version();
    v.attachments = {file(1, "pkg.zip", bytes.size(), fake.fileUrl("pkg.zip"))};
    UpdateDialog dialog(v);
    // At the first piece: look at the running state, then cancel.
    bool looked = false;
    QObject::connect(&dialog.service(), &WindowsUpdateService::changed, &dialog, [&] {
        if (looked || dialog.service().receivedBytes() == 0)
            return;
        looked = true;
        EXPECT_EQ(dialog.actionTexts(), QStringList{"取消下载"});
        savePng(dialog, "update_dialog_downloading");
        dialog.actionButton("取消下载")->click();
    });
    dialog.actionButton("立即下载")->click();
    ASSERT_TRUE(waitUntil([&] { return dialog.service().status() == WindowsUpdateStatus::cancelled; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.actionTexts(), (QStringList{"立即下载", "稍后提醒"}));
    EXPECT_TRUE(dialog.actionButton("立即下载")->isEnabled());

    looked = true;
    dialog.actionButton("立即下载")->click();
    ASSERT_TRUE(waitUntil([&] { return dialog.service().status() == WindowsUpdateStatus::completed; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.actionTexts(), (QStringList{"重启更新", "重新下载", "稍后提醒"}));
    savePng(dialog, "update_dialog_completed");

    // No updater beside the app: nothing happens but a console line.
    test::finishWithin(dialog.restart());
    EXPECT_TRUE(dialog.snackText().isEmpty());
}

TEST_F(UpdateDialogTest, AFailedDownloadOffersARetry)
{
    test::FakeVersionService fake;
    fake.files.insert("pkg.zip", {QByteArray("short")});
    AppVersion v = version();
    v.attachments = {file(1, "pkg.zip", 999, fake.fileUrl("pkg.zip"))}; // announced size differs
    UpdateDialog dialog(v);
    dialog.startDownload();
    ASSERT_TRUE(waitUntil([&] { return dialog.service().status() == WindowsUpdateStatus::failed; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.actionTexts(), (QStringList{"重试下载", "稍后提醒"}));
    savePng(dialog, "update_dialog_failed");
}

TEST_F(UpdateDialogTest, OneDialogPerRunAndOnlyWhileTheRootIsThere)
{
    test::FakeVersionService fake;
    ConfigServiceImpl::instance().writeConfig(AppVersionService::kServiceUrlKey, fake.apiBase());
    auto &versions = AppVersionService::instance();
    auto root = std::make_unique<QWidget>();
    QList<QString> opened;
    auto *scheduler = new UpdateDialogScheduler(
        root.get(), versions, [&](QWidget *, const AppVersion &v) { opened << v.versionCode; }, 10);

    fake.latest = {{"code", 0}, {"data", {{"version_code", "2.0"}}}};
    test::finishWithin(versions.forceCheckUpdate());
    fake.latest = {{"code", 0}, {"data", {{"version_code", "1.0.10.beta"}}}};
    test::finishWithin(versions.forceCheckUpdate());
    fake.latest = {{"code", 0}, {"data", {{"version_code", "3.0"}}}};
    test::finishWithin(versions.forceCheckUpdate());
    QTest::qWait(50);
    EXPECT_EQ(opened, QList<QString>{"2.0"});

    AppVersionService::resetForTesting();
    auto &again = AppVersionService::instance();
    scheduler = new UpdateDialogScheduler(
        root.get(), again, [&](QWidget *, const AppVersion &v) { opened << v.versionCode; }, 10);
    test::finishWithin(again.forceCheckUpdate());
    EXPECT_TRUE(scheduler->isScheduled());
    root.reset();
    QTest::qWait(50);
    EXPECT_EQ(opened.size(), 1);
}

// Callers wait for the dialog: its close must end the wait, not drop it.
TEST_F(UpdateDialogTest, ShowEndsOnceTheDialogIsClosed)
{
    QWidget root;
    root.resize(800, 600);
    root.show();
    bool ended = false;
    auto watcher = [&]() -> QCoro::Task<void> {
        co_await UpdateDialog::show(&root, version());
        ended = true;
    };
    watcher();
    QPointer<UpdateDialog> dialog;
    ASSERT_TRUE(waitUntil(
        [&] {
        dialog = root.findChild<UpdateDialog *>();
        return dialog && dialog->isVisible();
        },
        3000));
    QPushButton *later = nullptr;
    for (auto *button : dialog->findChildren<QPushButton *>())
        if (button->text() == QString::fromUtf8(UpdateDialog::Texts::later))
            later = button;
    ASSERT_NE(later, nullptr);
    QTest::mouseClick(later, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return ended; }, 3000));
    EXPECT_TRUE(waitUntil([&] { return dialog.isNull(); }, 3000));
}
