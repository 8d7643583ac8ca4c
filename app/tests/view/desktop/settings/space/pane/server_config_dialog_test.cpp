/*
 * Exercises the dialogs that give a space its sync server: choosing a kind, filling the form,
 * testing the connection, setting a key and saving. Most tests type into the real widgets against
 * a WebDAV server started by the fixture on a local folder, then compare the stored configuration,
 * the files in that folder and what a recording bridge was handed. Saving runs on after the click:
 * it stores the record, packs local rows and queues sync tasks, so tests wait for the finishing
 * signal and for the queue to stop before they end. Once a server is stored, the same dialog opens
 * read-only. The last tests cover the look in both themes and the scroll position after a
 * connection test.
 */
#include "app/tests/view/desktop/settings/space/pane/space_pane_fixture.h"

#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/sync_bridge.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/settings/space/dialogs/create_space_dialog.h"
#include "app/view/desktop/settings/space/dialogs/create_space_dialog_controller.h"
#include "app/view/desktop/settings/space/dialogs/read_only_config_card.h"
#include "app/view/desktop/settings/space/dialogs/server_config_dialog.h"
#include "app/view/desktop/settings/space/wizard/connection_test_box.h"
#include "app/view/desktop/settings/space/wizard/server_option_card.h"
#include "app/view/desktop/settings/space/wizard/wizard_segmented_choice.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "backup/src/config/zoltbak_config.h"
#include "backup/src/service/data/zoltbak_block_data_service_impl.h"
#include "backup/src/service/storage/webdav_storage_client.h"
#include "backup/tests/remote_peers.h"
#include "base/json_util.h"
#include "base/testing/wait.h"

#include <SQLiteCpp/Database.h>

#include <QClipboard>
#include <QDirIterator>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tavrio;
using namespace tavrio::test;

namespace {

// A WebDAV folder whose password has blanks at both ends: only a password
// stored as typed reaches it.
constexpr auto kUser = "u";
const QString kPassword = QStringLiteral(" pa ss ");

// Adds a WebDAV server and a recording sync bridge to the pane fixture. Tests that need neither
// use the plain pane fixture under another name, so they also run where rclone is not installed.
class ServerConfigDialogTest : public SpacePaneTest
{
protected:
    void SetUp() override
    {
        SpacePaneTest::SetUp();
        // The arguments are built for the port the helper picked. The server has the same user and
        // password the tests type, so a password that lost its outer blanks would be turned away.
        dav = backup::test::PeerServer::startOnFreePort(QStringLiteral("rclone"), [this](int port) {
            return QStringList{QStringLiteral("serve"), QStringLiteral("webdav"), root.path(), QStringLiteral("--addr"),
                               QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("--user"),
                               QString::fromLatin1(kUser), QStringLiteral("--pass"), kPassword,
                               // Not the person's rclone settings, which may ask for a password.
                               QStringLiteral("--config"), root.filePath(QStringLiteral("none.conf"))};
        });
        if (!dav)
            GTEST_SKIP() << "rclone is not installed";
        port = dav->port();
        // Each space gets the same bridge, so a test can look at one object for the rows and calls
        // of whichever space synced.
        SyncBridge::setFactoryForTesting([this](const QString &) { return bridge; });
    }
    void TearDown() override
    {
        SpacePaneTest::TearDown();
        // Removed after the base has torn down. The factory holds a pointer to this fixture, so it
        // must not stay registered beyond it.
        SyncBridge::setFactoryForTesting({});
    }

    // A local space with one rich note. The note's title is the text later searched for in the
    // uploaded rows, to show that data from before the server was configured is sent as well.
    SpaceConfig localSpaceWithANote(const QString &name)
    {
        const SpaceConfig space = addSpace(name, generatedFolder());
        cloud_client::ZoltNote note;
        note.title = QStringLiteral("随手记");
        note.noteType = QStringLiteral("rich");
        note.noteContent = QStringLiteral("[]");
        EXPECT_TRUE(base::test::wait(NoteServiceImpl::getInstance(*space.uuid).createNote(note)));
        return space;
    }

    // Stores the host in the fixture, replacing the earlier one, and gives back the dialog inside
    // it. It waits until the configuration has loaded and body 2, the one with the options and the
    // form, is showing. The options and fields must not be touched before that.
    ServerConfigDialog *open(const QString &uuid)
    {
        host = ServerConfigDialog::createHost(page.get(), uuid);
        host->open();
        auto *dialog = host->findChild<ServerConfigDialog *>();
        EXPECT_TRUE(waitUntil([&] { return !dialog->controller()->isLoading() && dialog->shownBody() == 2; }, 3000));
        settle();
        return dialog;
    }

    // Fills the WebDAV form and runs the test to its end.
    void configureWebdav(ServerConfigDialog *dialog)
    {
        // The fifth option is WebDAV. Its form has three fields in the order address, user and
        // password.
        dialog->options()[4]->click();
        settle();
        const QList<QLineEdit *> edits = dialog->settingsForm()->findChildren<QLineEdit *>();
        ASSERT_EQ(edits.size(), 3);
        // Typed key by key instead of set, so the text goes through the same input handling as a
        // person's typing, blanks included.
        QTest::keyClicks(edits[0], QStringLiteral("http://127.0.0.1:%1/").arg(port));
        QTest::keyClicks(edits[1], QString::fromLatin1(kUser));
        QTest::keyClicks(edits[2], kPassword);
        settle();
        ASSERT_TRUE(dialog->testBox());
        // A filled form is not enough: the button stays off until the connection test has
        // succeeded, as the check at the end of this method confirms.
        EXPECT_FALSE(dialog->primaryButton()->isEnabled());
        QPushButton *test = dialog->testBox()->testButton();
        ASSERT_TRUE(test->isEnabled());
        test->click();
        // Waits for the test to leave its running state, whatever the outcome. Success is checked
        // separately, so that a failure can print the message the dialog was given.
        ASSERT_TRUE(waitUntil(
            [&] { return dialog->controller()->core().connectionTestStatus() != ConnectionTestStatus::testing; },
            20000));
        ASSERT_EQ(dialog->controller()->core().connectionTestStatus(), ConnectionTestStatus::success)
            << dialog->controller()->core().connectionTestMessage().value_or(QString()).toStdString();
        settle();
        EXPECT_TRUE(dialog->primaryButton()->isEnabled());
    }

    // Declared before the server that serves it. Members are destroyed in reverse order, so the
    // folder goes after the server object.
    QTemporaryDir root;
    int port = 0;
    std::unique_ptr<backup::test::PeerServer> dav;
    std::shared_ptr<RecordingBridge> bridge = std::make_shared<RecordingBridge>();
    // Becomes null by itself when the dialog is deleted, which lets tests ask whether the host is
    // still there after a save.
    QPointer<DesktopDialogHost> host;
};

} // namespace

TEST_F(ServerConfigDialogTest, SavingPacksTheLocalRowsAndQueuesTheirUpload)
{
    const SpaceConfig space = localSpaceWithANote(QStringLiteral("本地空间"));
    ServerConfigDialog *dialog = open(*space.uuid);
    ASSERT_FALSE(dialog->controller()->isReadOnly());
    // A space without a server starts with the first option, the local one, selected.
    EXPECT_TRUE(dialog->options()[0]->isSelected());
    ASSERT_TRUE(savePng(host->dialog(), QStringLiteral("server_config_dialog_local")));
    configureWebdav(dialog);
    ASSERT_TRUE(savePng(host->dialog(), QStringLiteral("server_config_dialog_tested")));
    // The first click on the main button moves on to the key step, and the second one, further
    // down, saves.
    dialog->primaryButton()->click();
    settle();
    EXPECT_EQ(dialog->controller()->currentStep(), 1);
    // The second segment selects a private key. There is none yet, so saving is blocked until one
    // is generated.
    dialog->keySegments()[1]->click();
    settle();
    EXPECT_FALSE(dialog->primaryButton()->isEnabled());
    dialog->generateKeyButton()->click();
    settle();
    EXPECT_TRUE(dialog->primaryButton()->isEnabled());
    EXPECT_EQ(unnamedButtons(host->dialog()), QStringList());
    ASSERT_TRUE(savePng(host->dialog(), QStringLiteral("server_config_dialog_key")));
    // Taken before saving, because the dialog closes on success.
    const QString key = dialog->controller()->core().secret();

    // Created before the click, so a dialog that closes during the click itself is still counted.
    QSignalSpy closed(host.data(), &QDialog::finished);
    dialog->primaryButton()->click();
    // The recorded signals are looked at first, because wait() reacts to new ones and would time
    // out if the signal had already come.
    ASSERT_TRUE(!closed.isEmpty() || closed.wait(10000));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("配置保存成功"));
    const auto stored = base::test::wait(SpaceConfigService::instance().queryConfig(*space.uuid));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->serverType, QStringLiteral("webdav"));
    const base::Json server = base::parseJson(stored->serverConfig.value_or(QString()));
    // Compares the whole record, so an extra or missing field fails as well. The password must
    // still have its outer blanks.
    EXPECT_EQ(server.dump(), base::Json({{"url", QStringLiteral("http://127.0.0.1:%1/").arg(port).toStdString()},
                                         {"username", "u"},
                                         {"password", kPassword.toStdString()}})
                                 .dump());
    const base::Json keyRecord = base::parseJson(stored->keyConfig.value_or(QString()));
    EXPECT_EQ(keyRecord.value("secret", std::string()), key.toStdString());
    // The fallback is true, so a record without the field fails this check instead of passing by
    // default.
    EXPECT_FALSE(keyRecord.value("isPublic", true));

    // The uploadCached task hands the packed note to the bridge.
    ASSERT_TRUE(waitUntil(
        [&] {
        // Looks through all rows for the note's title, since the note need not be the first row or
        // the only one.
        for (const BackupDataRow &row : bridge->rows)
            if (row.content.contains(QStringLiteral("随手记")))
                return true;
        return false;
        },
        15000));
    // The queue's run ends before the next test resets the services.
    ASSERT_TRUE(waitUntil([&] { return !SyncServiceImpl::getInstance(*space.uuid).isRunning(); }, 15000));

    // Now read-only: eight bullets, and copying gives the password itself.
    ServerConfigDialog *shown = open(*space.uuid);
    ASSERT_TRUE(shown->controller()->isReadOnly());
    ASSERT_TRUE(shown->readOnlyCard());
    EXPECT_EQ(shown->testBox(), nullptr);
    EXPECT_EQ(shown->primaryButton()->text(), QStringLiteral("关闭"));
    ReadOnlyConfigRow *password = shown->readOnlyCard()->rows().value(2);
    ASSERT_TRUE(password);
    // The password has seven characters and the mask has eight bullets, so the mask does not give
    // away the length.
    EXPECT_EQ(password->shown(), QStringLiteral("••••••••"));
    password->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kPassword);
    // The message shows the mask as well: the clipboard gets the real text, the screen does not.
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("已复制: ••••••••"));
    // The options do not react.
    shown->options()[0]->click();
    EXPECT_EQ(shown->controller()->core().selectedServerType(), QStringLiteral("webdav"));
    ASSERT_TRUE(savePng(host->dialog(), QStringLiteral("server_config_dialog_read_only")));
    host->dismiss();
}

// The create dialog on the same core: the password is stored as typed with a
// private key, the new space stays aside, and its sync starts on its own.
TEST_F(ServerConfigDialogTest, ASpaceCreatedWithAServerKeepsItsPasswordAndStartsItsSync)
{
    const SpaceConfig home = addSpace(QStringLiteral("原来的空间"), generatedFolder());
    // Made current, so that the check further down can tell whether creating another space
    // switches to it.
    makeCurrent(*home.uuid);
    host = CreateSpaceDialog::createHost(page.get());
    host->open();
    auto *dialog = host->findChild<CreateSpaceDialog *>();
    CreateSpaceDialogController *controller = dialog->controller();
    // The dialog proposes a folder a moment after opening. The path is noted here to compare it
    // with the one that gets stored.
    ASSERT_TRUE(waitUntil([&] { return controller->core().folderPath().has_value(); }, 3000));
    const QString folder = *controller->core().folderPath();
    dialog->nextButton()->click();
    settle();
    // The kind is chosen through the controller and not by clicking a card. The fields that follow
    // are still typed into the widgets.
    controller->selectServerType(QStringLiteral("webdav"));
    settle();
    dialog->nextButton()->click();
    settle();
    ASSERT_EQ(controller->currentStep(), CreateSpaceDialogController::kConfigStep);
    const QList<QLineEdit *> edits = dialog->stepContent()->findChildren<QLineEdit *>();
    ASSERT_EQ(edits.size(), 3);
    QTest::keyClicks(edits[0], QStringLiteral("http://127.0.0.1:%1/").arg(port));
    QTest::keyClicks(edits[1], QString::fromLatin1(kUser));
    QTest::keyClicks(edits[2], kPassword);
    settle();
    EXPECT_FALSE(dialog->nextButton()->isEnabled());
    // Runs the test through the controller and waits for the task itself, so there is no status to
    // poll.
    base::test::wait(controller->testConnection(), std::chrono::seconds(20));
    ASSERT_EQ(controller->core().connectionTestStatus(), ConnectionTestStatus::success)
        << controller->core().connectionTestMessage().value_or(QString()).toStdString();
    settle();
    ASSERT_TRUE(dialog->nextButton()->isEnabled());
    dialog->nextButton()->click();
    settle();
    ASSERT_EQ(controller->currentStep(), CreateSpaceDialogController::kKeyStep);
    // Public is switched off before a key is generated, and the key is noted while the dialog
    // still holds it.
    controller->core().setPublic(false);
    controller->core().generateKey();
    settle();
    const QString key = controller->core().secret();
    ASSERT_FALSE(key.isEmpty());
    EXPECT_EQ(dialog->nextButton()->text(), QStringLiteral("创建"));

    QSignalSpy closed(host.data(), &QDialog::finished);
    dialog->nextButton()->click();
    ASSERT_TRUE(!closed.isEmpty() || closed.wait(10000));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("创建成功"));
    // Creating a space must leave the person in the one they were using.
    EXPECT_EQ(currentSpaceId(), *home.uuid);
    std::optional<SpaceConfig> made;
    // There are two stored spaces, and the one that is not the original is the new one.
    for (const SpaceConfig &space : storedSpaces())
        if (space.uuid != home.uuid)
            made = space;
    ASSERT_TRUE(made);
    EXPECT_EQ(made->storagePath, folder);
    EXPECT_EQ(made->serverType, QStringLiteral("webdav"));
    const base::Json server = base::parseJson(made->serverConfig.value_or(QString()));
    EXPECT_EQ(server.value("password", std::string()), kPassword.toStdString());
    const base::Json keyRecord = base::parseJson(made->keyConfig.value_or(QString()));
    EXPECT_EQ(keyRecord.value("secret", std::string()), key.toStdString());
    EXPECT_FALSE(keyRecord.value("isPublic", true));

    // Waits for at least two calls and then compares the whole list, so a call too many or in
    // another order fails: upload comes before download.
    ASSERT_TRUE(waitUntil([&] { return bridge->calls.size() >= 2; }, 15000)) << bridge->calls.join(u',').toStdString();
    EXPECT_EQ(bridge->calls, (QStringList{QStringLiteral("upload"), QStringLiteral("download")}));
    // The queue has to finish before the fixture is torn down, since it works with services and a
    // bridge that the test owns.
    ASSERT_TRUE(waitUntil([&] { return !SyncServiceImpl::getInstance(*made->uuid).isRunning(); }, 15000));
}

TEST_F(ServerConfigDialogTest, AFailedFollowUpKeepsTheRecordAndOffersToStay)
{
    const SpaceConfig space = localSpaceWithANote(QStringLiteral("坏队列"));
    {
        // The space's database refuses new sync tasks.
        SQLite::Database db(base::test::wait(SpaceUtil::getDatabasePath(*space.uuid)).toStdString(),
                            SQLite::OPEN_READWRITE);
        // Each insert into the task table now aborts with this text. The configuration is stored
        // elsewhere and still goes through, which gives a save whose first half succeeds and whose
        // follow-up fails.
        db.exec("CREATE TRIGGER refuse_tasks BEFORE INSERT ON sync_task BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }
    ServerConfigDialog *dialog = open(*space.uuid);
    configureWebdav(dialog);
    // Goes on to the key step, where the defaults are left as they are. The next click on the same
    // button saves.
    dialog->primaryButton()->click();
    settle();
    // Waits for the end of the save and not for the dialog to close, because after this failure
    // the dialog stays open.
    QSignalSpy saved(dialog->controller(), &ServerConfigDialogController::saveFinished);
    dialog->primaryButton()->click();
    ASSERT_TRUE(!saved.isEmpty() || saved.wait(10000));
    settle();
    EXPECT_TRUE(Toast::lastMessage().startsWith(QStringLiteral("操作失败: "))) << Toast::lastMessage().toStdString();
    DesktopDialogHost *alert = topHost();
    // The alert is a host of its own above the dialog, so a test that found the dialog itself
    // again would prove nothing.
    ASSERT_TRUE(alert && alert != host);
    bool found = false;
    // One label must hold all three parts: that the configuration was saved, the cause taken from
    // the database, and the advice to sync by hand later.
    for (const QString &text : labelsIn(alert))
        found = found
                || (text.startsWith(QStringLiteral("配置已保存成功，但数据打包或同步任务创建失败："))
                    && text.contains(QStringLiteral("disk full"))
                    && text.endsWith(QStringLiteral("\n\n您可以稍后在同步面板手动同步数据。")));
    EXPECT_TRUE(found) << labelsIn(alert).join(u'|').toStdString();
    ASSERT_TRUE(savePng(alert->dialog(), QStringLiteral("server_config_follow_up_alert")));
    buttonIn(alert, QStringLiteral("留在当前页面"))->click();
    settle();
    ASSERT_TRUE(host && host->isVisible());
    // The record did get stored, so after choosing to stay the dialog shows it read-only instead
    // of offering the form again.
    EXPECT_TRUE(dialog->controller()->isReadOnly());
    EXPECT_EQ(base::test::wait(SpaceConfigService::instance().queryConfig(*space.uuid))->serverType,
              QStringLiteral("webdav"));
    host->dismiss();
}

// Another device keeps its rows under key_shared: a key that cannot read them is told
// at 保存配置, the space stays without a server and nothing of it reaches the storage;
// the right key then saves.
TEST_F(ServerConfigDialogTest, AKeyThatCannotReadTheStorageIsToldAtSaveAndStoresNothing)
{
    {
        // Plays a second device that writes to the same WebDAV folder with its own id and local
        // folder. Its private key has the id the test types later and the secret that counts as
        // the right one.
        backup::ZoltbakConfig other;
        other.id = QStringLiteral("other-device");
        other.localRoot = generatedFolder();
        other.storage = std::make_shared<backup::WebDAVStorageClient>(QStringLiteral("http://127.0.0.1:%1/").arg(port),
                                                                      QString::fromLatin1(kUser), kPassword);
        other.isPrivate = true;
        other.secretKey = QStringLiteral("key_shared");
        other.secret = QStringLiteral("right-secret");
        backup::ZoltbakBlockDataServiceImpl blocks(other);
        base::test::wait(blocks.addBackupDataList({{std::nullopt, QStringLiteral(R"({"uuid":"row-1"})")}}));
        // Uploaded before the dialog opens, so that the storage already holds data a wrong key
        // cannot read. With an empty storage there would be nothing to check a key against.
        base::test::wait(blocks.uploadBlockData(false));
    }
    const SpaceConfig space = localSpaceWithANote(QStringLiteral("加入的空间"));
    ServerConfigDialog *dialog = open(*space.uuid);
    configureWebdav(dialog);
    dialog->primaryButton()->click();
    settle();
    dialog->keySegments()[1]->click();
    settle();
    const auto edit = [&](const QString &hint) -> QLineEdit * {
        // Finds a field by its hint, and takes visible ones alone, because the dialog also holds
        // the fields of the server form. Gives null if there is none.
        for (auto *line : host->dialog()->findChildren<QLineEdit *>())
            if (line->placeholderText() == hint && line->isVisible())
                return line;
        return nullptr;
    };
    QLineEdit *keyId = edit(QStringLiteral("请输入密钥标识"));
    QLineEdit *key = edit(QStringLiteral("请输入密钥或点击下方按钮生成"));
    ASSERT_TRUE(keyId && key);
    QTest::keyClicks(keyId, QStringLiteral("key_shared"));
    // Lists the files of the served folder by path. The listing order is not fixed, so it is
    // sorted to make two snapshots comparable.
    const auto stored = [&] {
        QStringList files;
        QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    };
    // Taken after the connection test and before the first save, so a difference can come from
    // nothing but the save.
    const QStringList before = stored();

    // One attempt: the secret typed, the message expected, and the kind stored afterwards. An
    // unset kind means that the save is refused.
    struct Save
    {
        QString secret;
        QString toast;
        std::optional<QString> serverType;
    };
    // The wrong secret comes first, as the space must still be without a server for the second
    // attempt. The same dialog then has to accept the right one, so a refusal must not leave it
    // stuck.
    const Save saves[] = {{QStringLiteral("wrong-secret"),
                           QStringLiteral("保存配置失败: 空间密钥错误：无法解密此空间已有的数据，请检查密钥"),
                           std::nullopt},
                          {QStringLiteral("right-secret"), QStringLiteral("配置保存成功"), QStringLiteral("webdav")}};
    for (const Save &save : saves) {
        // Selects and deletes what the last turn typed, otherwise the second secret would be
        // appended to the first.
        key->setFocus();
        QTest::keyClick(key, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(key, Qt::Key_Delete);
        QTest::keyClicks(key, save.secret);
        settle();
        ASSERT_EQ(dialog->controller()->core().secret(), save.secret);
        QSignalSpy saved(dialog->controller(), &ServerConfigDialogController::saveFinished);
        dialog->primaryButton()->click();
        ASSERT_TRUE(!saved.isEmpty() || saved.wait(20000)) << save.secret.toStdString();
        EXPECT_EQ(Toast::lastMessage(), save.toast);
        EXPECT_EQ(base::test::wait(SpaceConfigService::instance().queryConfig(*space.uuid))->serverType,
                  save.serverType);
        if (!save.serverType) {
            // No file was added or removed, the dialog is still open, and the form can still be
            // edited.
            EXPECT_EQ(stored(), before);
            ASSERT_TRUE(host && host->isVisible());
            EXPECT_FALSE(dialog->controller()->isReadOnly());
            ASSERT_TRUE(savePng(host->dialog(), QStringLiteral("server_config_key_refused")));
        }
    }
    // The accepted save started a sync, which has to stop before the server and the services go
    // away.
    ASSERT_TRUE(waitUntil([&] { return !SyncServiceImpl::getInstance(*space.uuid).isRunning(); }, 15000));
}

// The S3 form writes the sub-type it shows; passwords are kept as typed and a
// blank one is refused.
TEST_F(ServerConfigDialogTest, TheS3FormWritesItsSubTypeAndBlankPasswordsAreRefused)
{
    const SpaceConfig space = addSpace(QStringLiteral("对象存储"), generatedFolder());
    ServerConfigDialog *dialog = open(*space.uuid);
    // The fourth option is S3. Its form has five fields in the order endpoint, access key, secret
    // key, bucket and region.
    dialog->options()[3]->click();
    settle();
    QList<QLineEdit *> edits = dialog->settingsForm()->findChildren<QLineEdit *>();
    ASSERT_EQ(edits.size(), 5);
    // The endpoint and the secret key have blanks around them, and the region is left out.
    const QStringList typed{QStringLiteral(" minio.local:9000 "), QStringLiteral("ak"), QStringLiteral(" sk "),
                            QStringLiteral("notes"), QString()};
    for (int i = 0; i < 5; ++i)
        QTest::keyClicks(edits[i], typed[i]);
    auto *choice = dialog->settingsForm()->findChild<WizardSegmentedChoice *>();
    ASSERT_TRUE(choice);
    choice->segment(1)->click();
    settle();
    EXPECT_EQ(dialog->controller()->core().fields().s3SubType, QStringLiteral("minio"));
    // An empty region does not stop the form from being saved, so it is an optional field.
    EXPECT_TRUE(dialog->controller()->canSave());
    ASSERT_TRUE(savePng(host->dialog(), QStringLiteral("server_config_dialog_s3")));
    // Writes the fields into the core's JSON text without going through the save button. The
    // dialog stays open and the test can go on with another kind.
    dialog->controller()->core().saveServerConfig();
    // The S3 fields are trimmed: " sk " is written as "sk". The empty region is still written, and
    // the sub-type is the one the second segment selected.
    EXPECT_EQ(
        dialog->controller()->core().serverConfigJson().value_or(QString()),
        QStringLiteral(
            R"({"endpoint":"minio.local:9000","accessKey":"ak","secretKey":"sk","bucket":"notes","region":"","s3SubType":"minio"})"));

    // Another kind with three fields. The old field widgets belong to the previous form, so they
    // have to be looked up again.
    dialog->options()[2]->click();
    settle();
    edits = dialog->settingsForm()->findChildren<QLineEdit *>();
    ASSERT_EQ(edits.size(), 3);
    QTest::keyClicks(edits[0], QStringLiteral("https://notes.example.com"));
    QTest::keyClicks(edits[1], QStringLiteral("me@example.com"));
    // Three blanks are not a password, so saving stays blocked. The two characters typed next are
    // appended, which makes "   x ", and that text is stored with its blanks.
    QTest::keyClicks(edits[2], QStringLiteral("   "));
    settle();
    EXPECT_FALSE(dialog->controller()->canSave());
    QTest::keyClicks(edits[2], QStringLiteral("x "));
    EXPECT_TRUE(dialog->controller()->canSave());
    dialog->controller()->core().saveServerConfig();
    EXPECT_TRUE(dialog->controller()->core().serverConfigJson()->contains(QStringLiteral(R"("password":"   x ")")));
    // Another kind sends the test back to idle.
    EXPECT_EQ(dialog->controller()->core().connectionTestStatus(), ConnectionTestStatus::idle);
    host->dismiss();
}

using ServerConfigLook = SpacePaneTest;

// Both themes: the form of a local space, and a stored S3 server read-only
// with its secret masked and its empty region as "-".
TEST_F(ServerConfigLook, TheFormAndTheStoredSettingsInBothThemes)
{
    // Each turn adds its own spaces and opens a dialog twice: once for a space without a server,
    // once for one with a stored S3 server.
    for (bool darkTheme : {false, true}) {
        start(darkTheme);
        const SpaceConfig local = addSpace(QStringLiteral("本地"), generatedFolder());
        QPointer<DesktopDialogHost> form = ServerConfigDialog::createHost(page.get(), *local.uuid);
        form->open();
        auto *dialog = form->findChild<ServerConfigDialog *>();
        ASSERT_TRUE(waitUntil([&] { return dialog->shownBody() == 2; }, 3000));
        dialog->options()[3]->click();
        settle();
        EXPECT_EQ(unnamedButtons(form->dialog()), QStringList());
        ASSERT_TRUE(savePng(form->dialog(), QStringLiteral("server_config_dialog_s3_form")));
        form->dismiss();

        // The stored text has an empty region and no sub-type, so the card has to cope with a
        // record that lacks that field.
        const SpaceConfig stored = addSpace(
            QStringLiteral("对象存储"), generatedFolder(), QStringLiteral("s3"),
            QStringLiteral(
                R"({"endpoint":"s3.example.com","accessKey":"AK1","secretKey":"a-much-longer-secret","bucket":"notes","region":""})"));
        QPointer<DesktopDialogHost> shown = ServerConfigDialog::createHost(page.get(), *stored.uuid);
        shown->open();
        dialog = shown->findChild<ServerConfigDialog *>();
        ASSERT_TRUE(waitUntil([&] { return dialog->shownBody() == 2; }, 3000));
        settle();
        ASSERT_TRUE(dialog->readOnlyCard());
        QStringList rows;
        for (ReadOnlyConfigRow *row : dialog->readOnlyCard()->rows())
            rows << row->shown();
        // The secret has twenty characters and still shows eight bullets.
        EXPECT_EQ(rows, (QStringList{QStringLiteral("s3.example.com"), QStringLiteral("AK1"),
                                     QStringLiteral("••••••••"), QStringLiteral("notes"), QStringLiteral("-")}));
        // The dash stands for an empty value, so this row offers nothing to copy. The row with the
        // mask copies the secret behind it.
        EXPECT_FALSE(dialog->readOnlyCard()->rows()[4]->copies());
        dialog->readOnlyCard()->rows()[2]->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a-much-longer-secret"));
        EXPECT_EQ(unnamedButtons(shown->dialog()), QStringList());
        ASSERT_TRUE(savePng(shown->dialog(), QStringLiteral("server_config_dialog_read_only_s3")));
        shown->dismiss();
        settle();
    }
}

namespace {

// The visible test box under `root`, a rebuilt one once the old has gone.
ConnectionTestBox *shownTestBox(QWidget *root)
{
    // Hidden boxes are passed over, since the dialog may hold one on a page that is not showing.
    // Gives null when there is no visible one.
    for (ConnectionTestBox *box : root->findChildren<ConnectionTestBox *>())
        if (box->isVisible())
            return box;
    return nullptr;
}

// Climbs from the widget through its parents to the nearest scroll area, and gives null if it is
// not inside one.
QScrollArea *scrollAround(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(w))
            return scroll;
    return nullptr;
}

} // namespace

using ConnectionTestPlace = SpacePaneTest;

// 测试连接 sits low in both dialogs that hold it: the person scrolls to it, the test
// fails against a port nothing listens on, and the form stays where it was with
// the result in sight rather than jumping back to the top.
TEST_F(ConnectionTestPlace, TheResultShowsWhereThePersonScrolledTo)
{
    // One way to reach the test box. The function opens the dialog, walks to the WebDAV form and
    // gives back the dialog, or null if it did not load in time. The host comes back through the
    // reference, so the shared steps can take the screenshot and dismiss it.
    struct Way
    {
        QString name;
        std::function<QWidget *(QPointer<DesktopDialogHost> &)> open;
    };
    const Way ways[] = {
        {QStringLiteral("server_config"),
         [this](QPointer<DesktopDialogHost> &host) -> QWidget * {
             const SpaceConfig local = addSpace(QStringLiteral("本地"), generatedFolder());
             host = ServerConfigDialog::createHost(page.get(), *local.uuid);
             host->open();
             auto *dialog = host->findChild<ServerConfigDialog *>();
             if (!waitUntil([&] { return dialog->shownBody() == 2; }, 3000))
                 return nullptr;
             // A real mouse click and not a call to click(), so that focus moves as it does for a
             // person. Focus changes can make a scroll area move.
             QTest::mouseClick(dialog->options()[4], Qt::LeftButton);
             settle();
             return dialog;
         }},
        {QStringLiteral("create_space"),
         [this](QPointer<DesktopDialogHost> &host) -> QWidget * {
             host = CreateSpaceDialog::createHost(page.get());
             host->open();
             auto *dialog = host->findChild<CreateSpaceDialog *>();
             if (!waitUntil([&] { return dialog->controller()->core().folderPath().has_value(); }, 3000))
                 return nullptr;
             QTest::mouseClick(dialog->nextButton(), Qt::LeftButton);
             settle();
             dialog->controller()->selectServerType(QStringLiteral("webdav"));
             settle();
             QTest::mouseClick(dialog->nextButton(), Qt::LeftButton);
             settle();
             return dialog;
         }},
    };
    for (const Way &way : ways) {
        // Names the dialog in each failure message, as both go through the same checks.
        SCOPED_TRACE(way.name.toStdString());
        QPointer<DesktopDialogHost> host;
        QWidget *dialog = way.open(host);
        ASSERT_TRUE(dialog);
        ConnectionTestBox *box = shownTestBox(dialog);
        ASSERT_TRUE(box);
        QList<QLineEdit *> edits;
        // Takes the visible fields of the area around the box, which leaves out fields that other
        // steps of the dialog keep hidden.
        for (QLineEdit *edit : scrollAround(box)->widget()->findChildren<QLineEdit *>())
            if (edit->isVisible())
                edits << edit;
        ASSERT_EQ(edits.size(), 3);
        QTest::keyClicks(edits[0], QStringLiteral("http://127.0.0.1:1/"));
        QTest::keyClicks(edits[1], QStringLiteral("u"));
        QTest::keyClicks(edits[2], QStringLiteral("p"));
        settle();

        QScrollArea *scroll = scrollAround(box);
        QScrollBar *bar = scroll->verticalScrollBar();
        // If the whole form fitted, the position could not change and the checks below would pass
        // without proving anything.
        ASSERT_GT(bar->maximum(), 0) << "the form fits: nothing to scroll";
        bar->setValue(bar->maximum());
        const int scrolled = bar->value();
        QTest::mouseClick(box->testButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil(
            [&] {
            // The box may be rebuilt while the test runs, so it is looked up again on each poll
            // and the old pointer is not used. The variable is captured by reference, so the code
            // below works with the new box. The test is over when a message is there and the
            // progress bar is gone.
            box = shownTestBox(dialog);
            return box && box->testButton() && box->messageLabel() && !box->progressBar();
            },
            20000));
        settle();
        // Not an exact match: the result may make the form longer and the view may follow it down,
        // but it must not move up.
        EXPECT_GE(bar->value(), scrolled);
        QLabel *result = box->messageLabel();
        // The label's rectangle in the coordinates of the viewport. It has to lie wholly inside,
        // so a message cut off at the lower edge fails too.
        const QRect shown(result->mapTo(scroll->viewport(), QPoint(0, 0)), result->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(shown))
            << shown.y() << "+" << shown.height() << " in " << scroll->viewport()->height();
        ASSERT_TRUE(savePng(host->dialog(), QStringLiteral("connection_test_result_") + way.name));
        host->dismiss();
        settle();
    }
}
