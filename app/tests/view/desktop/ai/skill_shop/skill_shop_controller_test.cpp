/*
 * Runs the shop controller without its view, against a fake shop server, a skills folder and a
 * skill library. SetUp plays the view's part: it listens for toasts, calls onInit and waits for
 * the first list. Tests then put skills or files into the fake shop, await the controller's tasks
 * and compare the requests sent, the files on disk, the library records, the toasts and the
 * broadcasts. The first list is loaded before a test adds skills, so such a test calls
 * loadSkills() again to see them.
 */
#include "app/tests/view/desktop/ai/skill_shop/skill_shop_fixture.h"

#include "agent/src/agent/client/http_client_error.h"

#include "base/outside_json.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QUuid>

using namespace tavrio;
using namespace tavrio::test;
using agent::HttpClientError;
using base::test::wait;

namespace {

class SkillShopControllerTest : public SkillShopFixture
{
protected:
    void SetUp() override
    {
        SkillShopFixture::SetUp();
        // Passes the hub, so the search delay runs when a test fires it and not by the clock.
        controller = std::make_unique<SkillShopController>(environment(&hub));
        connect();
    }
    void connect()
    {
        // Connected before onInit, so a toast from the first load is kept too. The controller is
        // also the context object, which ends the connection when it is destroyed.
        QObject::connect(controller.get(), &SkillShopController::toastShown, controller.get(),
                         [this](const QString &m) { toasts << m; });
        // What the view would do when it starts.
        controller->onInit(nullptr, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !controller->isListLoading(); }));
    }
    // Finds a skill on the page now loaded, or gives null. The pointer leads into the controller's
    // own list, so tests ask again after a step instead of keeping it.
    const SkillShopItem *item(qint64 id) const
    {
        for (const SkillShopItem &i : controller->skills())
            if (i.id == id)
                return &i;
        return nullptr;
    }

    // Declared before the controller and so destroyed after it, since the controller uses its
    // timers.
    agent::test::FakeTimerHub hub;
    std::unique_ptr<SkillShopController> controller;
    QStringList toasts;
};

TEST_F(SkillShopControllerTest, TypingSearchesOnceHalfASecondAfterTheLastKeyAndEmptyTextListsAtOnce)
{
    // onInit has already listed once, so later counts are taken relative to this number.
    const int lists = int(shop.requestsTo(QStringLiteral("/api/skills")).size());
    controller->setSearchKeyword(QStringLiteral("网"));
    controller->setSearchKeyword(QStringLiteral("网页"));
    // The second key restarts the same timer instead of adding another: one timer, two starts, and
    // no search request until it fires.
    ASSERT_EQ(hub.timers.size(), 1u);
    EXPECT_EQ(hub.timers[0]->lastDelayMs, SkillShopController::kSearchDebounceMs);
    EXPECT_EQ(hub.timers[0]->starts, 2);
    EXPECT_TRUE(shop.requestsTo(QStringLiteral("/api/skills/search")).isEmpty());
    ASSERT_TRUE(hub.fire(0));
    ASSERT_TRUE(waitUntil([&] { return !shop.requestsTo(QStringLiteral("/api/skills/search")).isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return !controller->isListLoading(); }));
    EXPECT_EQ(shop.requestsTo(QStringLiteral("/api/skills/search")).size(), 1);
    // One request was sent, and it carries the last text, not the first key. The keyword travels
    // percent-encoded, so it is decoded before the comparison.
    EXPECT_EQ(shop.requestsTo(QStringLiteral("/api/skills/search"))
                  .last()
                  .query.queryItemValue(QStringLiteral("keyword"), QUrl::FullyDecoded),
              QStringLiteral("网页"));
    EXPECT_TRUE(controller->isSearching());
    EXPECT_FALSE(hub.fire(0)) << "one search per pause";

    // Blanks list everything at once and travel as the keyword; no timer runs.
    controller->setSearchKeyword(QStringLiteral("  "));
    // The pending callback is gone, so no late search can replace the full list. The request goes
    // to /api/skills and not to the search address.
    EXPECT_FALSE(hub.timers[0]->fire);
    ASSERT_TRUE(waitUntil([&] { return shop.requestsTo(QStringLiteral("/api/skills")).size() == lists + 1; }));
    EXPECT_EQ(shop.requestsTo(QStringLiteral("/api/skills"))
                  .last()
                  .query.queryItemValue(QStringLiteral("keyword"), QUrl::FullyDecoded),
              QStringLiteral("  "));
    EXPECT_FALSE(controller->isSearching());
}

TEST_F(SkillShopControllerTest, PagingStaysWithinThePagesAndAFailedPageKeepsItsNumber)
{
    // With 20 skills to a page, 45 make three pages of 20, 20 and 5.
    for (int i = 1; i <= 45; ++i)
        shop.skills << FakeSkillShop::skill(i, QStringLiteral("技能%1").arg(i), QStringLiteral("a.zip"), {});
    wait(controller->loadSkills());
    EXPECT_EQ(controller->totalPages(), 3);
    wait(controller->loadPreviousPage());
    EXPECT_EQ(controller->currentPage(), 1);
    wait(controller->loadNextPage());
    wait(controller->loadNextPage());
    EXPECT_EQ(controller->currentPage(), 3);
    EXPECT_EQ(controller->skills().size(), 5);
    // The page number alone would not show a needless request, so the requests are counted as
    // well.
    const qsizetype sent = shop.requests.size();
    wait(controller->loadNextPage());
    EXPECT_EQ(shop.requests.size(), sent) << "no page past the last";

    wait(controller->loadPreviousPage());
    // Makes the list address answer with an error until answers is cleared. The toast below is put
    // together from the status 500 and the body's msg.
    shop.answers.insert(QStringLiteral("/api/skills"), {500, "application/json", R"({"msg":"坏了"})", true, false});
    wait(controller->loadNextPage());
    // The number moves on to 3 although the page failed and the list is empty. Going back
    // therefore leads to page 2 with its 20 skills, not to page 1.
    EXPECT_EQ(controller->currentPage(), 3);
    EXPECT_TRUE(controller->skills().isEmpty());
    EXPECT_EQ(toasts.last(), QStringLiteral("加载技能商店失败: [500] 坏了"));
    shop.answers.clear();
    wait(controller->loadPreviousPage());
    EXPECT_EQ(controller->currentPage(), 2);
    EXPECT_EQ(controller->skills().size(), 20);
}

TEST_F(SkillShopControllerTest, EachHttpFailureKindHasItsText)
{
    using Kind = HttpClientError::Kind;
    const QString p = QStringLiteral("下载技能失败");
    // For a bad response the body decides: a message in the JSON or a plain text is shown after
    // the status, while JSON without a message, or no body, gives the general text with the
    // status. Both timeouts share one text, and a certificate error shows its own message. The
    // paging test covers the msg key.
    const std::pair<HttpClientError, QString> cases[] = {
        {HttpClientError(Kind::connectionTimeout, "x"), p + ": 连接超时，请检查网络"},
        {HttpClientError(Kind::receiveTimeout, "x"), p + ": 连接超时，请检查网络"},
        {HttpClientError(Kind::badResponse, "x", 502, R"({"message":"忙"})"), p + ": [502] 忙"},
        {HttpClientError(Kind::badResponse, "x", 404, R"({"other":1})"), p + ": 服务器返回错误 [404]"},
        {HttpClientError(Kind::badResponse, "x", 500, std::nullopt), p + ": 服务器返回错误 [500]"},
        {HttpClientError(Kind::badResponse, "x", 500, QStringLiteral("纯文本")), p + ": [500] 纯文本"},
        {HttpClientError(Kind::cancel, "x"), p + ": 请求已取消"},
        {HttpClientError(Kind::connectionError, "x"), p + ": 网络连接失败，请检查网络或服务器地址"},
        {HttpClientError(Kind::badCertificate, "证书不受信任"), p + ": 证书不受信任"},
    };
    for (const auto &[error, text] : cases)
        EXPECT_EQ(SkillShopController::formatHttpError(error, p), text);
}

TEST_F(SkillShopControllerTest, InstallDownloadsUnpacksRegistersAndBroadcasts)
{
    publish(1, QStringLiteral("网页摘要"));
    wait(controller->loadSkills());
    ASSERT_TRUE(item(1));
    // Collects the progress at each change while the download is marked as running. The last value
    // being 1.0 means that full progress is reported before the mark is taken off.
    QList<double> seen;
    QObject::connect(controller.get(), &ui_kit::MvcController::changed, controller.get(), [&] {
        if (controller->isDownloading(1))
            seen << controller->getDownloadProgress(1);
    });
    // A second press while the first runs starts nothing.
    auto first = controller->downloadSkill(*item(1));
    EXPECT_TRUE(controller->isDownloading(1));
    wait(controller->downloadSkill(*item(1)));
    wait(std::move(first));
    EXPECT_EQ(shop.requestsTo(QStringLiteral("/files/skill1.zip")).size(), 1);
    EXPECT_FALSE(controller->isDownloading(1));
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_DOUBLE_EQ(seen.last(), 1.0);

    // The folder is named after the skill, not after the archive skill1.zip.
    const QString folder = QDir(skillsDir).absoluteFilePath(QStringLiteral("网页摘要"));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/SKILL.md")).isFile());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/scripts/run.sh")).isFile());
    // The archive is downloaded to the temp folder first and must be gone after the install.
    EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + QStringLiteral("/skill_1.zip")));

    const QList<agent::GlobalSkillEntity> stored = wait(library().getAllSkills());
    ASSERT_EQ(stored.size(), 1);
    const agent::GlobalSkillEntity &skill = stored.first();
    EXPECT_EQ(skill.name, QStringLiteral("网页摘要"));
    EXPECT_EQ(skill.description, QStringLiteral("网页摘要 的说明"));
    EXPECT_EQ(skill.skillType, QStringLiteral("folder"));
    EXPECT_EQ(skill.enabled, 1);
    EXPECT_EQ(QUuid(skill.uuid).version(), QUuid::Random);
    // Beside the path, the config keeps the shop's id. The hand-made record in the next test has
    // no such key and does not count as installed.
    const base::Json config = base::parseOutsideJson(skill.config.value_or(QString()));
    EXPECT_EQ(base::fromStd(config["folder_path"].get<std::string>()), folder);
    EXPECT_EQ(config["shop_skill_id"], 1);
    EXPECT_EQ(broadcasts, QStringList{kSpace});
    EXPECT_EQ(toasts.last(), QStringLiteral("技能「网页摘要」已下载并安装"));
    EXPECT_TRUE(controller->showsInstalled(*item(1)));
    EXPECT_EQ(controller->installedSkillIds().value(1), skill.uuid);

    // A fresh controller recognises it from the library.
    SkillShopController again(environment());
    again.onInit(nullptr, nullptr);
    // Waits for the shop list and for the installed ids, since showsInstalled needs a skill to ask
    // about and the library to answer from.
    ASSERT_TRUE(waitUntil([&] { return !again.skills().isEmpty() && again.isInstalled(1); }));
    EXPECT_TRUE(again.showsInstalled(again.skills().first()));
}

TEST_F(SkillShopControllerTest, UninstallRemovesOnlyWhatTheShopInstalled)
{
    // A hand-made skill and folder that share a shop skill's name.
    agent::GlobalSkillEntity own;
    own.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    own.name = QStringLiteral("摘要");
    own.skillType = QStringLiteral("folder");
    // The config has no shop_skill_id and points elsewhere, so nothing but the name links this
    // record to the shop skill.
    own.config = QStringLiteral(R"({"folder_path":"/opt/own"})");
    wait(library().createSkill(own));
    QDir().mkpath(skillsDir + QStringLiteral("/摘要"));
    publish(2, QStringLiteral("摘要"));
    publish(3, QStringLiteral("翻译"));
    wait(controller->loadSkills());
    ASSERT_TRUE(waitUntil([&] { return item(2) && item(3); }));
    // Neither the folder nor the record of the same name makes the skill count as installed.
    // Uninstalling it must therefore leave both in place.
    EXPECT_FALSE(item(2)->isDownloaded);
    EXPECT_FALSE(controller->isInstalled(2));
    wait(controller->uninstallSkill(*item(2)));
    EXPECT_TRUE(QFileInfo(skillsDir + QStringLiteral("/摘要")).isDir());
    EXPECT_TRUE(wait(library().getSkill(own.uuid)).has_value());

    wait(controller->downloadSkill(*item(3)));
    ASSERT_TRUE(controller->isInstalled(3));
    // Read before uninstalling, because the entry for id 3 goes away with the skill.
    const QString uuid = controller->installedSkillIds().value(3);
    // The install has sent a broadcast of its own; without this the list below would hold two.
    broadcasts.clear();
    wait(controller->uninstallSkill(*item(3)));
    EXPECT_FALSE(QFileInfo::exists(skillsDir + QStringLiteral("/翻译")));
    EXPECT_FALSE(wait(library().getSkill(uuid)).has_value());
    // Deleting marks the record and keeps the row: getSkill no longer finds it, but it can still
    // be read with deleted set to 1.
    EXPECT_EQ(wait(library().getSkillIncludingDeleted(uuid))->deleted, 1);
    EXPECT_FALSE(controller->isInstalled(3));
    EXPECT_FALSE(item(3)->isDownloaded);
    EXPECT_EQ(broadcasts, QStringList{kSpace});
    EXPECT_EQ(toasts.last(), QStringLiteral("技能「翻译」已卸载"));
    EXPECT_TRUE(wait(library().getSkill(own.uuid)).has_value());
    EXPECT_TRUE(QFileInfo(skillsDir + QStringLiteral("/摘要")).isDir());
}

TEST_F(SkillShopControllerTest, SkillsWithoutArchiveOrFolderNameInstallNothing)
{
    base::Json noUrl = FakeSkillShop::skill(4, QStringLiteral("无地址"), QStringLiteral("x.zip"), {});
    // This attachment has an address of its own, yet the download is refused below, so it does not
    // stand in for x.zip.
    noUrl["attachments"].push_back(
        {{"id", 41}, {"file_name", "y.zip"}, {"download_url", base::toStd(shop.fileUrl("y"))}});
    shop.skills << noUrl;
    shop.files.insert(QStringLiteral("dots.zip"), skillArchive(QStringLiteral("x")));
    // The archive itself can be downloaded; it is the skill's name that gives no folder. Joined to
    // the skills folder, ".." would mean its parent, whose listing is compared before and after.
    shop.skills << FakeSkillShop::skill(5, QStringLiteral(".."), QStringLiteral("dots.zip"),
                                        shop.fileUrl(QStringLiteral("dots.zip")));
    wait(controller->loadSkills());
    wait(controller->downloadSkill(*item(4)));
    EXPECT_EQ(toasts.last(), QStringLiteral("该技能暂无可下载的附件"));

    const QString parent = QFileInfo(skillsDir).absolutePath();
    const QStringList before = QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    wait(controller->downloadSkill(*item(5)));
    EXPECT_EQ(toasts.last(), QStringLiteral("解压技能失败"));
    // The temp archive is removed after a failed install too.
    EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + QStringLiteral("/skill_5.zip")));
    EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_TRUE(QDir(skillsDir).isEmpty());
    EXPECT_TRUE(wait(library().getAllSkills()).isEmpty());
}

TEST_F(SkillShopControllerTest, AnAttachmentIsFetchedOnceIntoTheShopFolderAndShown)
{
    shop.files.insert(QStringLiteral("guide.pdf"), QByteArray("pdf"));
    SkillShopAttachment a;
    a.id = 77;
    // Only the last part of the name is used for saving, so docs/ does not become a folder below
    // skill_shop. The toast still shows the full name.
    a.fileName = QStringLiteral("docs/guide.pdf");
    a.downloadUrl = shop.fileUrl(QStringLiteral("guide.pdf"));
    const QString path = skillsDir + QStringLiteral("/skill_shop/guide.pdf");
    EXPECT_EQ(controller->getAttachmentSavePath(a), path);
    EXPECT_FALSE(controller->isAttachmentDownloaded(a.id, path));
    wait(controller->openAttachmentFile(a));
    EXPECT_EQ(toasts.first(), QStringLiteral("正在下载 docs/guide.pdf..."));
    EXPECT_EQ(shownInFolder, QStringList{path});
    EXPECT_TRUE(controller->isAttachmentDownloaded(a.id, path));
    // The file is on disk, so it is shown again without a second request.
    wait(controller->openAttachmentFile(a));
    EXPECT_EQ(shop.requestsTo(QStringLiteral("/files/guide.pdf")).size(), 1);
    // Deleted from disk: fetched again.
    QFile::remove(path);
    wait(controller->openAttachmentFile(a));
    EXPECT_EQ(shop.requestsTo(QStringLiteral("/files/guide.pdf")).size(), 2);
    // Three calls show the file three times but fetch it twice: at first, and after it was
    // deleted.
    EXPECT_EQ(shownInFolder.size(), 3);

    // The last part is "..", which is no file name, so the save path is empty and opening ends in
    // a toast.
    a.fileName = QStringLiteral("a/..");
    EXPECT_EQ(controller->getAttachmentSavePath(a), QString());
    wait(controller->openAttachmentFile(a));
    EXPECT_TRUE(toasts.last().startsWith(QStringLiteral("打开附件失败: ")));
}

} // namespace
