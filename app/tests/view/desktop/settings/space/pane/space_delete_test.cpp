#include "app/tests/view/desktop/settings/space/pane/space_pane_fixture.h"

#include "app/view/desktop/settings/space/pane/space_card.h"
#include "app/view/desktop/settings/space/pane/space_card_button.h"
#include "app/view/desktop/settings/space/pane/space_folder_removal.h"
#include "app/view/desktop/settings/space/pane/space_settings_controller.h"
#include "app/view/desktop/settings/space/pane/space_settings_view.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/app_paths.h"
#include "base/error.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace tavrio;
using namespace tavrio::test;

namespace {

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
    touch(folder + QStringLiteral("/my notes.txt"));
}

using Kind = SpaceFolderRemoval::Kind;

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
    struct Row
    {
        const char *what;
        QString path;
        QStringList others;
        Kind kind;
    };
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
        if (row.kind == Kind::refused) {
            EXPECT_THROW(base::test::wait(plan.run()), base::Error) << row.what;
        }
    }
    // Refusals touched nothing.
    EXPECT_TRUE(QDir(base::documentsDir()).exists());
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
    QDir(picked + QStringLiteral("/public")).removeRecursively();
    ASSERT_TRUE(QFile::link(elsewhere, picked + QStringLiteral("/public")));

    base::test::wait(SpaceFolderRemoval::plan(picked, {}).run());
    EXPECT_TRUE(QFile::exists(picked + QStringLiteral("/my notes.txt")));
    EXPECT_EQ(QDir(picked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("my notes.txt")});
    EXPECT_TRUE(QFile::exists(elsewhere + QStringLiteral("/holiday.jpg")));

    const QString generated = generatedFolder();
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
    const SpaceConfig current = addSpace(QStringLiteral("当前"), generatedFolder());
    makeCurrent(*current.uuid);
    const QString generated = generatedFolder();
    fillSpaceFolder(generated);
    const QString picked = outside.filePath(QStringLiteral("picked"));
    fillSpaceFolder(picked);
    const QString holder = outside.filePath(QStringLiteral("holder"));
    QDir().mkpath(holder + QStringLiteral("/inner"));
    const SpaceConfig inner = addSpace(QStringLiteral("里面的空间"), holder + QStringLiteral("/inner"));
    struct Row
    {
        SpaceConfig space;
        QString toastStart;
        bool recordKept;
        QString folderKept; // empty: the folder is gone
    };
    const std::vector<Row> rows = {
        {addSpace(QStringLiteral("生成的"), generated), QStringLiteral("删除成功"), false, QString()},
        {addSpace(QStringLiteral("选的"), picked), QStringLiteral("删除成功"), false,
         picked + QStringLiteral("/my notes.txt")},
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
        ASSERT_TRUE(card->deleteButton()->isEnabled());
        card->deleteButton()->click();
        ASSERT_TRUE(waitUntil([] { return topHost() && buttonIn(topHost(), QStringLiteral("确认删除")); }, 3000));
        const QStringList texts = labelsIn(topHost());
        EXPECT_TRUE(texts.contains(QStringLiteral("确定要删除工作空间\"") + spaceDisplayName(row.space)
                                   + QStringLiteral("\"吗？")));
        EXPECT_TRUE(texts.contains(QStringLiteral("此操作将同时删除本地文件夹，不可恢复！")));
        QSignalSpy finished(pane->controller(), &SpaceSettingsController::deleteFinished);
        buttonIn(topHost(), QStringLiteral("确认删除"))->click();
        ASSERT_TRUE(!finished.isEmpty() || finished.wait(5000));
        EXPECT_TRUE(Toast::lastMessage().startsWith(row.toastStart)) << Toast::lastMessage().toStdString();
        bool listed = false;
        for (const SpaceConfig &s : storedSpaces())
            listed = listed || s.uuid == row.space.uuid;
        EXPECT_EQ(listed, row.recordKept) << row.space.name.value_or(QString()).toStdString();
        if (row.folderKept.isEmpty())
            EXPECT_FALSE(QFileInfo::exists(row.space.storagePath.value_or(QStringLiteral("/nonexistent-x"))));
        else
            EXPECT_TRUE(QFileInfo::exists(row.folderKept));
    }
    EXPECT_TRUE(QFileInfo::exists(holder + QStringLiteral("/inner")));
    EXPECT_FALSE(QFileInfo::exists(picked + QStringLiteral("/tavrio_local.db")));
    Q_UNUSED(inner);
}
