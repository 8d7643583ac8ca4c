/*
 * Exercises the deletion of a space together with its folder, first on the removal plan alone and
 * then through the settings pane. The plan tests give SpaceFolderRemoval a path and the other
 * spaces' paths, check the kind it picks, and run it against real folders. The pane tests register
 * spaces, open the pane, press the delete button of a card, confirm in the dialog and wait for the
 * controller's deleteFinished signal before looking at toast, stored records and disk. The last
 * two tests first bring up the sync engine or the AI agent, so that deletion happens while
 * something has files in the folder.
 */
#include "app/tests/view/desktop/settings/space/pane/space_pane_fixture.h"

#include "agent/src/device/device_client.h"

#include "app/service/ai/device_client_adapter.h"
#include "app/service/backup/zoltbak_util.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/tests/support/reset_agents.h"
#include "app/view/desktop/settings/space/pane/space_card.h"
#include "app/view/desktop/settings/space/pane/space_card_button.h"
#include "app/view/desktop/settings/space/pane/space_folder_removal.h"
#include "app/view/desktop/settings/space/pane/space_settings_controller.h"
#include "app/view/desktop/settings/space/pane/space_settings_view.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "backup/src/service/backup/zoltbak_client_service_impl.h"
#include "backup/src/service/storage/webdav_storage_client.h"
#include "backup/tests/remote_peers.h"
#include "base/app_paths.h"
#include "base/error.h"
#include "base/pending_work.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace tavrio;
using namespace tavrio::test;

namespace {

// Creates the missing parent folders first, because opening a file for writing does not. A failed
// ASSERT_TRUE leaves only this helper: the failure is recorded, but the calling test goes on.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// A folder holding what a space writes, and one file of the user's.
void fillSpaceFolder(const QString &folder)
{
    touch(folder + QStringLiteral("/tavrio_local.db"));
    touch(folder + QStringLiteral("/tavrio_local.db-wal"));
    touch(folder + QStringLiteral("/assets/a1/picture.png"));
    touch(folder + QStringLiteral("/.cache/local_upload_cache.box"));
    touch(folder + QStringLiteral("/public/data/2026.block"));
    touch(folder + QStringLiteral("/download/web-picture.png"));
    // The file that tells the outcomes apart: a picked folder must keep it, while a generated
    // folder goes with it inside.
    touch(folder + QStringLiteral("/my notes.txt"));
}

using Kind = SpaceFolderRemoval::Kind;

// Presses 删除 on the card of the space and 确认删除 in the dialog, with the
// mouse, and waits for the deletion to end; false when a step never came.
bool deleteFromItsCard(SpaceSettingsView *pane, const QString &uuid)
{
    SpaceCard *card = nullptr;
    // Polls for up to three seconds instead of reading the cards once, so a card that is listed
    // late is still found.
    const bool listed = waitUntil(
        [&] {
        for (SpaceCard *c : pane->cards())
            if (c->space().uuid == uuid)
                card = c;
        return card != nullptr;
        },
        3000);
    if (!listed)
        return false;
    QTest::mouseClick(card->deleteButton(), Qt::LeftButton);
    // Looks the button up anew on each call and gives null while there is no dialog or no such
    // button, so the poll below can simply repeat it and no pointer is held from the poll to the
    // click.
    const auto confirm = [] {
        auto *host = SpacePaneTest::topHost();
        return host ? SpacePaneTest::buttonIn(host, QStringLiteral("确认删除")) : nullptr;
    };
    if (!waitUntil([&] { return confirm() != nullptr; }, 3000))
        return false;
    // The spy has to exist before the click, otherwise a deletion that ends during the click would
    // go unnoticed.
    QSignalSpy finished(pane->controller(), &SpaceSettingsController::deleteFinished);
    QTest::mouseClick(confirm(), Qt::LeftButton);
    // wait() only reacts to a further signal, so one already recorded is checked first; without
    // that a quick deletion would sit out the 30 seconds and count as failed. True means the
    // deletion ended, not that it succeeded: callers check the toast for that.
    return !finished.isEmpty() || finished.wait(30000);
}

} // namespace

using SpaceFolderPlan = SpacePaneTest;

// Which folders may go, and how much of them.
TEST_F(SpaceFolderPlan, OnlyAGeneratedFolderGoesWholeAndSharedFoldersAreRefused)
{
    QTemporaryDir outside;
    const QString picked = outside.filePath(QStringLiteral("picked"));
    QDir().mkpath(picked);
    const QString parent = outside.filePath(QStringLiteral("holder"));
    const QString inner = parent + QStringLiteral("/inner");
    QDir().mkpath(inner);
    const QString generated = generatedFolder();
    // One planning case: the folder to delete, the folders of the other spaces, and the kind the
    // plan must choose for that pair.
    struct Row
    {
        const char *what;
        QString path;
        QStringList others;
        Kind kind;
    };
    // The outcome depends on both path and others. The picked folder alone gives ownFiles; with
    // itself plus a trailing slash in others it is refused, so the two spellings must count as one
    // folder; with the neighbouring holder folder in others it is ownFiles again. A missing folder
    // and an empty path both give nothing, not a refusal.
    const std::vector<Row> rows = {
        {"generated", generated, {}, Kind::wholeFolder},
        {"picked", picked, {}, Kind::ownFiles},
        {"home", QDir::homePath(), {}, Kind::refused},
        {"documents", base::documentsDir(), {}, Kind::refused},
        {"spaces base", SpaceFolderRemoval::generatedBase(), {}, Kind::refused},
        {"data root", base::dataRoot(), {}, Kind::refused},
        {"filesystem root", QStringLiteral("/"), {}, Kind::refused},
        {"holds another space", parent, {inner}, Kind::refused},
        {"same folder as another space", picked, {picked + u'/'}, Kind::refused},
        {"a sibling space is no reason", picked, {parent}, Kind::ownFiles},
        {"missing", outside.filePath(QStringLiteral("gone")), {}, Kind::nothing},
        {"no path", QString(), {}, Kind::nothing},
    };
    for (const Row &row : rows) {
        const SpaceFolderRemoval plan = SpaceFolderRemoval::plan(row.path, row.others);
        EXPECT_EQ(plan.kind, row.kind) << row.what;
        // Only refused plans are run here, and they must throw before removing anything, since the
        // paths include the home folder and the filesystem root. The other kinds are merely
        // planned, which keeps the picked folder in place for the later rows that use it again.
        if (row.kind == Kind::refused) {
            EXPECT_THROW(base::test::wait(plan.run()), base::Error) << row.what;
        }
    }
    // Refusals touched nothing.
    EXPECT_TRUE(QDir(base::documentsDir()).exists());
    // The inner folder belongs to the refused holder row, so its survival shows that the refusal
    // came before any removal.
    EXPECT_TRUE(QDir(inner).exists());
}

TEST_F(SpaceFolderPlan, APickedFolderKeepsTheUsersFilesAndWhatLinksPointAt)
{
    QTemporaryDir outside;
    const QString picked = outside.filePath(QStringLiteral("picked"));
    fillSpaceFolder(picked);
    // A link named like the space's assets: the link goes, its target stays.
    const QString elsewhere = outside.filePath(QStringLiteral("photos"));
    touch(elsewhere + QStringLiteral("/holiday.jpg"));
    QFile::remove(picked + QStringLiteral("/public/data/2026.block"));
    // The name must be free before the link is made, because QFile::link does not replace an
    // existing entry.
    QDir(picked + QStringLiteral("/public")).removeRecursively();
    ASSERT_TRUE(QFile::link(elsewhere, picked + QStringLiteral("/public")));

    base::test::wait(SpaceFolderRemoval::plan(picked, {}).run());
    EXPECT_TRUE(QFile::exists(picked + QStringLiteral("/my notes.txt")));
    // Comparing the whole listing, hidden entries included, also catches a leftover .cache folder
    // or the link itself, which a check for single files could miss.
    EXPECT_EQ(QDir(picked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("my notes.txt")});
    // Fails if the removal follows the link and empties the target instead of removing just the
    // link.
    EXPECT_TRUE(QFile::exists(elsewhere + QStringLiteral("/holiday.jpg")));

    const QString generated = generatedFolder();
    // The generated folder also gets the notes file, yet is expected to vanish entirely; only its
    // parent, the shared base, has to remain.
    fillSpaceFolder(generated);
    base::test::wait(SpaceFolderRemoval::plan(generated, {}).run());
    EXPECT_FALSE(QDir(generated).exists());
    EXPECT_TRUE(QDir(SpaceFolderRemoval::generatedBase()).exists());
}

using SpaceDeletePane = SpacePaneTest;

// The delete confirmation drives the controller; each row is one card.
TEST_F(SpaceDeletePane, DeletingFromTheCardsFollowsTheFolderRules)
{
    QTemporaryDir outside;
    // Kept current for the whole test and in no row, so each deletion below concerns a space that
    // is not the current one.
    const SpaceConfig current = addSpace(QStringLiteral("当前"), generatedFolder());
    makeCurrent(*current.uuid);
    const QString generated = generatedFolder();
    fillSpaceFolder(generated);
    const QString picked = outside.filePath(QStringLiteral("picked"));
    fillSpaceFolder(picked);
    const QString defaultFolder = base::documentsDir() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces);
    fillSpaceFolder(defaultFolder);
    // Without the notes file the folder holds nothing but the space's own files, the case in which
    // a folder outside the generated base is expected to disappear as well.
    QFile::remove(defaultFolder + QStringLiteral("/my notes.txt"));
    const QString holder = outside.filePath(QStringLiteral("holder"));
    QDir().mkpath(holder + QStringLiteral("/inner"));
    // Registered as a space of its own and never deleted, so the holder folder still contains
    // another space's data when its row comes up.
    const SpaceConfig inner = addSpace(QStringLiteral("里面的空间"), holder + QStringLiteral("/inner"));
    // One card to delete, with the start of the toast it must produce, whether its record stays
    // stored, and a path that must still exist afterwards.
    struct Row
    {
        SpaceConfig space;
        QString toastStart;
        bool recordKept;
        QString folderKept; // empty: the folder is gone
    };
    // Building the table calls addSpace for each row, so all these spaces are stored before the
    // first deletion. The root row therefore also contains the folders of other spaces, yet
    // expects the protected message: that reason takes precedence over the one about other spaces'
    // data, which the holder row expects.
    const std::vector<Row> rows = {
        {addSpace(QStringLiteral("生成的"), generated), QStringLiteral("删除成功"), false, QString()},
        {addSpace(QStringLiteral("选的"), picked), QStringLiteral("删除成功"), false,
         picked + QStringLiteral("/my notes.txt")},
        // The first space's folder is made in Documents: with only the space's
        // own files in it, nothing of it stays.
        {addSpace(QStringLiteral("默认的"), defaultFolder), QStringLiteral("删除成功"), false, QString()},
        {addSpace(QStringLiteral("文档"), base::documentsDir()), QStringLiteral("删除失败: 该文件夹受保护"), true,
         base::documentsDir()},
        {addSpace(QStringLiteral("家"), QDir::homePath()), QStringLiteral("删除失败: 该文件夹受保护"), true,
         QDir::homePath()},
        {addSpace(QStringLiteral("根"), QStringLiteral("/")), QStringLiteral("删除失败: 该文件夹受保护"), true,
         QStringLiteral("/")},
        {addSpace(QStringLiteral("外层"), holder), QStringLiteral("删除失败: 该文件夹包含其他空间的数据"), true,
         holder},
        {addSpace(QString(), outside.filePath(QStringLiteral("gone"))), QStringLiteral("删除成功"), false, QString()},
        {addSpace(QStringLiteral("无路径"), QString()), QStringLiteral("删除成功"), false, QString()},
    };
    SpaceSettingsView *pane = openPane();
    ASSERT_TRUE(pane);
    for (const Row &row : rows) {
        // Searched again for each row, so no card pointer is carried over a deletion that may
        // change the list.
        SpaceCard *card = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
            for (SpaceCard *c : pane->cards())
                if (c->space().uuid == row.space.uuid)
                    card = c;
            return card != nullptr;
            },
            3000))
            << row.space.name.value_or(QString()).toStdString();
        // Holds for protected folders too: the refusal comes only after confirmation, as an error
        // toast, not as a disabled button.
        ASSERT_TRUE(card->deleteButton()->isEnabled());
        card->deleteButton()->click();
        ASSERT_TRUE(waitUntil([] { return topHost() && buttonIn(topHost(), QStringLiteral("确认删除")); }, 3000));
        // Read before the confirm button is clicked, while the dialog is still the top host.
        const QStringList texts = labelsIn(topHost());
        EXPECT_TRUE(texts.contains(QStringLiteral("确定要删除工作空间\"") + spaceDisplayName(row.space)
                                   + QStringLiteral("\"吗？")));
        EXPECT_TRUE(texts.contains(QStringLiteral("此操作将同时删除本地文件夹，不可恢复！")));
        // Set up before the click for the same reason as in deleteFromItsCard. Refused rows wait
        // on it too, so the signal must also be emitted when the deletion fails.
        QSignalSpy finished(pane->controller(), &SpaceSettingsController::deleteFinished);
        buttonIn(topHost(), QStringLiteral("确认删除"))->click();
        ASSERT_TRUE(!finished.isEmpty() || finished.wait(5000));
        EXPECT_TRUE(Toast::lastMessage().startsWith(row.toastStart)) << Toast::lastMessage().toStdString();
        bool listed = false;
        // Goes by the stored records rather than the cards: a refused deletion must leave the
        // record in place, a successful one must remove it.
        for (const SpaceConfig &s : storedSpaces())
            listed = listed || s.uuid == row.space.uuid;
        EXPECT_EQ(listed, row.recordKept) << row.space.name.value_or(QString()).toStdString();
        // The fallback path covers a space without a storage path. An empty path does not exist
        // either, so the row without a path passes both ways.
        if (row.folderKept.isEmpty())
            EXPECT_FALSE(QFileInfo::exists(row.space.storagePath.value_or(QStringLiteral("/nonexistent-x"))));
        else
            EXPECT_TRUE(QFileInfo::exists(row.folderKept));
    }
    EXPECT_TRUE(QFileInfo::exists(holder + QStringLiteral("/inner")));
    // The picked folder stays because of the notes file, so the database is checked separately to
    // show that the space's own files were removed from it.
    EXPECT_FALSE(QFileInfo::exists(picked + QStringLiteral("/tavrio_local.db")));
    Q_UNUSED(inner);
}

// A synchronised space that was opened keeps a message engine polling its
// storage and a sync timer: deleting it stops both, so its folder stays gone.
TEST_F(SpaceDeletePane, DeletingASynchronisedSpaceStopsItsEnginesAndItsFolderStaysGone)
{
    auto *peer = backup::test::WebDavPeer::instance();
    if (!peer)
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    const SpaceConfig current = addSpace(QStringLiteral("当前"), generatedFolder());
    makeCurrent(*current.uuid);
    // A fresh name keeps this run apart from folders already on the server; the folder is created
    // there before the space's URL points at it.
    const QString remote = backup::test::uniqueName("deleted");
    backup::WebDAVStorageClient top(peer->server->baseUrl(), QStringLiteral("u"), QStringLiteral("p"));
    base::test::wait(top.createFolder(remote));
    SpaceConfig synced = addSpace(
        QStringLiteral("同步的"), generatedFolder(), QStringLiteral("webdav"),
        QStringLiteral(R"({"url":"%1/%2","username":"u","password":"p"})").arg(peer->server->baseUrl(), remote));
    synced.keyConfig = QStringLiteral(R"({"isPublic":false,"secretKey":"key_gone","secret":"s3cret"})");
    // The key configuration was set on the local copy only, so it has to be stored before the
    // client is built for this id.
    base::test::wait(SpaceConfigService::instance().updateConfig(synced));
    const QString folder = *synced.storagePath;
    const QString id = *synced.uuid;

    // The engine client the space's bridge builds, watched from here.
    auto client = std::make_shared<std::weak_ptr<backup::ZoltbakClientService>>();
    // The factory fills a weak pointer, so watching the client does not keep it alive: once the
    // last owner lets go, expired() turns true. The slot itself is shared and captured by value,
    // so it stays valid for a factory that outlives this scope.
    ZoltbakServiceImpl::setClientFactory(
        [client](SpaceConfig space) -> QCoro::Task<std::shared_ptr<backup::ZoltbakClientService>> {
            std::shared_ptr<backup::ZoltbakClientService> made = co_await ZoltbakUtil::createZoltbakClient(
                std::move(space));
            *client = made;
            co_return made;
        });
    ASSERT_TRUE(base::test::wait(ZoltbakServiceImpl::getInstance(id).initializeClient()));
    base::test::wait(SyncServiceImpl::getInstance(id).startSyncTimer());
    ASSERT_TRUE(SyncServiceImpl::getInstance(id).hasSyncTimer());
    // A weak pointer that was never filled is expired as well. Without this check, the one after
    // the deletion would pass even if no client had ever been built.
    ASSERT_FALSE(client->expired());
    // Shows that the initialised client has really written into the folder, so its later absence
    // means something.
    ASSERT_TRUE(QFileInfo::exists(folder + QStringLiteral("/private/key_gone")));

    SpaceSettingsView *pane = openPane();
    ASSERT_TRUE(pane);
    ASSERT_TRUE(deleteFromItsCard(pane, id));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("删除成功"));
    // Only the current space is left.
    EXPECT_EQ(storedSpaces().size(), 1);
    EXPECT_TRUE(client->expired()) << "the message engine still runs";
    EXPECT_FALSE(SyncServiceImpl::getInstance(id).hasSyncTimer());
    // Whatever the engines had under way has ended without writing there.
    ASSERT_TRUE(waitUntil([] { return base::PendingWork::isIdle(); }, 10000))
        << base::PendingWork::pending().join(u',').toStdString();
    // Checked once pending work is idle and not right after the toast, because a late write could
    // bring the folder back.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// A space whose AI was used holds the agent's database, open with its -wal
// and -shm, and its skills. Deleted from its card once another space is
// current, nothing of the app stays: the folder goes, or, chosen by the
// person and holding a file of theirs, keeps only that file, also once the
// agent's database is closed.
TEST_F(SpaceDeletePane, DeletingASpaceWhoseAiWasUsedLeavesNothingOfTheAppInItsFolder)
{
    QTemporaryDir outside;
    // Takes over as the current space before the deletions, so that neither used space is current
    // when its card is pressed.
    const SpaceConfig other = addSpace(QStringLiteral("另一个"), generatedFolder());
    DeviceClientAdapter::install();
    // One used space: a label for failure messages, its folder, and the name of the person's file
    // in it. An empty name means the whole folder has to go.
    struct Row
    {
        const char *what;
        QString folder;
        // A file of the person's, kept; none when empty.
        QString theirs;
    };
    const std::vector<Row> rows = {
        {"the first space's folder in Documents",
         base::documentsDir() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces), QString()},
        {"a chosen folder with a file of the person's", outside.filePath(QStringLiteral("chosen")),
         QStringLiteral("我的文件.txt")},
    };
    QList<SpaceConfig> used;
    for (const Row &row : rows) {
        QDir().mkpath(row.folder);
        if (!row.theirs.isEmpty())
            touch(row.folder + u'/' + row.theirs);
        used << addSpace(QStringLiteral("用过 AI 的"), row.folder);
        const QString id = *used.last().uuid;
        makeCurrent(id);
        DeviceClientAdapter &ai = DeviceClientAdapter::forSpace(id);
        // The agent is given up to 20 seconds to come up; creating an employee before that would
        // not test a space in use.
        ASSERT_TRUE(waitUntil([&] { return ai.isInitialized(); }, 20000)) << row.what;
        agent::AiEmployeeEntity employee;
        employee.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        employee.name = QStringLiteral("助手");
        base::test::wait(ai.createEmployee(employee));
        // Reading the employee back proves that the agent has stored data for this space before
        // the files are examined.
        ASSERT_EQ(base::test::wait(ai.getEmployees(false)).size(), 1) << row.what;
        const QString skills = agent::DeviceClient::getInstance(id).skillsDir();
        // A precondition: if the skills lay outside the space's folder, the listings after the
        // deletion would say nothing about them.
        ASSERT_TRUE(QFileInfo(skills).absoluteFilePath().startsWith(row.folder)) << skills.toStdString();
        touch(skills + QStringLiteral("/整理笔记/SKILL.md"));
        const QStringList database =
            QDir(row.folder + QStringLiteral("/db")).entryList(QDir::Files | QDir::NoDotAndDotDot);
        // SQLite normally removes both side files when the last connection closes, so finding
        // exactly one of each indicates that the database is still open, which is the state the
        // deletion has to cope with.
        EXPECT_TRUE(database.filter(QStringLiteral("-wal")).size() == 1
                    && database.filter(QStringLiteral("-shm")).size() == 1)
            << row.what << ": " << database.join(u' ').toStdString();
    }
    makeCurrent(*other.uuid);

    SpaceSettingsView *pane = openPane();
    ASSERT_TRUE(pane);
    // The used spaces were appended in row order, so the same index pairs a row with its space.
    for (qsizetype i = 0; i < qsizetype(rows.size()); ++i) {
        const Row &row = rows[size_t(i)];
        ASSERT_TRUE(deleteFromItsCard(pane, *used[i].uuid)) << row.what;
        EXPECT_EQ(Toast::lastMessage(), QStringLiteral("删除成功")) << row.what;
        // A folder that is gone gives an empty list, so the listing can be taken before knowing
        // which outcome applies; for a deleted folder it serves only as the failure text.
        const QStringList left = QDir(row.folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (row.theirs.isEmpty())
            EXPECT_FALSE(QFileInfo::exists(row.folder)) << row.what << ": " << left.join(u' ').toStdString();
        else
            EXPECT_EQ(left, QStringList{row.theirs}) << row.what;
    }
    savePng(pane, QStringLiteral("space_pane_after_deleting_used_spaces"));
    // The agent's database closes as the app ends: nothing comes back.
    test::resetAgents();
    // Repeats the loop's expectations after the agents are reset, since closing a database can
    // still touch its files. The indexes rely on the order of the table: first the folder that
    // goes, then the one that keeps a file.
    EXPECT_FALSE(QFileInfo::exists(rows[0].folder));
    EXPECT_EQ(QDir(rows[1].folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{rows[1].theirs});
}
