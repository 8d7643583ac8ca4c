#include "app/service/config/config_service_impl.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/tests/widgets/status_bar/pictures_fixture.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "app/widgets/status_bar/sync_list_popup.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <QRandomGenerator>
#include <QTest>
#include <QUrl>

#include <tuple>
#include <vector>

namespace tavrio::test {

using base::test::wait;
using Request = backup::test::ScriptedHttpServer::Request;
using Reply = backup::test::ScriptedHttpServer::Reply;

namespace {

// What mends the page: the sync's rounds with nothing pressed, 重试 in the
// sync list, or the rounds after B restarted and showed the page again.
enum class Mend { rounds, retry, restart };

const char *mendName(Mend mend)
{
    switch (mend) {
    case Mend::rounds: return "Rounds";
    case Mend::retry: return "Retry";
    case Mend::restart: return "Restart";
    }
    return "";
}

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(169);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

} // namespace

class PictureFailedOnShownPageTest : public PicturesOnTheirWayTest,
                                     public ::testing::WithParamInterface<std::tuple<Surface, Mend>>
{
};

// A stored picture the storage answers with random bytes: the page B shows
// it on keeps the box and B's status bar reads why. Once the storage gives
// it again, the page that stayed open shows it, fetched by the sync's rounds
// or by 重试, and the failure settles; nothing is reopened. B restarted
// while it still failed reads the one failure again once the page shows,
// and its rounds fetch it the same.
TEST_P(PictureFailedOnShownPageTest, ShowsOnceMendedWithoutAReopen)
{
    const Surface surface = std::get<0>(GetParam());
    const Mend mend = std::get<1>(GetParam());
    if (!setUpHomes())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    // Only 重试 may fetch it here: no round comes meanwhile.
    if (mend == Mend::retry)
        ConfigServiceImpl::instance().writeConfig(QStringLiteral("tavrio.sync.realTimeInterval"), 3600);
    const QString asset = pictureOnA(false);
    ASSERT_FALSE(asset.isEmpty());
    const QString id = contentOnA(surface, asset);
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(driveUntil([&] { return !messagesPending(a); }));
    ASSERT_EQ(runTask(b, SyncOperation::download).status, SyncTaskStatus::completed);
    ASSERT_TRUE(arrivedOnB(surface, id, asset));
    const auto record = wait(ZoltFileServiceImpl::getInstance(b).queryFile(asset));
    ASSERT_TRUE(record && !record->url.value_or(QString()).isEmpty()) << "B never read where A stored the picture";
    const QByteArray noise = randomBytes(4000);
    proxy->setFault([noise](const Request &request) -> std::optional<Reply> {
        if (asksForAsset(request) && !request.target.endsWith(".sha256"))
            return Reply{200, noise, {{"Content-Type", "application/octet-stream"}}};
        return std::nullopt;
    });

    showOnB(surface, id);
    ASSERT_TRUE(driveUntil([&] { return !failureOnB().isEmpty(); }));
    EXPECT_TRUE(failureOnB().contains(record->name.value_or(QString()) + QStringLiteral(" 未能下载：内容与校验值不符")))
        << failureOnB().toStdString();
    EXPECT_FALSE(showsPicture(surface, asset));
    EXPECT_EQ(failedRows(b), 1);
    if (mend == Mend::retry) {
        QTest::mouseClick(shown->bar->syncButton(), Qt::LeftButton);
        ASSERT_TRUE(driveUntil([&] { return failedListRow() != nullptr; }));
    }
    ui_kit::test::saveGallery(&shown->window, QStringLiteral("picture_failed_shown_") + surfaceName(surface));
    if (mend == Mend::restart) {
        restartHomes();
        startHome(b);
        EXPECT_EQ(failedRows(b), 1) << "the failure did not outlive the restart";
        showOnB(surface, id);
        ASSERT_TRUE(driveUntil([&] { return !failureOnB().isEmpty(); }));
        EXPECT_TRUE(failureOnB().contains(QStringLiteral(" 未能下载：内容与校验值不符"))) << failureOnB().toStdString();
        EXPECT_EQ(failedRows(b), 1);
    }

    proxy->setFault({});
    const int asked = assetGets();
    if (mend == Mend::retry)
        QTest::mouseClick(failedListRow()->retryButton(), Qt::LeftButton);
    EXPECT_TRUE(driveUntil([&] { return showsPicture(surface, asset) && failureOnB().isEmpty(); }))
        << "the open page kept the box once the storage gave the picture: " << failureOnB().toStdString();
    EXPECT_GT(assetGets(), asked);
    EXPECT_EQ(failedRows(b), 0);
    ui_kit::test::saveGallery(&shown->window, QStringLiteral("picture_fetched_again_") + surfaceName(surface)
                                                  + u'_' + QString::fromLatin1(mendName(mend)).toLower());
}

// Each page with each mend; a restart forgets what the rounds held on any
// page alike, so one page stands for them.
std::vector<std::tuple<Surface, Mend>> shownPageCases()
{
    std::vector<std::tuple<Surface, Mend>> cases;
    for (const Surface surface : {Surface::note, Surface::document, Surface::map, Surface::phone}) {
        for (const Mend mend : {Mend::rounds, Mend::retry})
            cases.emplace_back(surface, mend);
    }
    cases.emplace_back(Surface::note, Mend::restart);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(WebDav, PictureFailedOnShownPageTest, ::testing::ValuesIn(shownPageCases()),
                         [](const auto &info) {
    return std::string(surfaceName(std::get<0>(info.param))) + mendName(std::get<1>(info.param));
});

namespace {

// Where B stands when its sender sends a picture the storage lost again:
// its page still showing the failure, the page closed, or B restarted since.
enum class Receiver { showing, closed, restarted };

const char *receiverName(Receiver receiver)
{
    switch (receiver) {
    case Receiver::showing: return "Showing";
    case Receiver::closed: return "Closed";
    case Receiver::restarted: return "Restarted";
    }
    return "";
}

} // namespace

class PictureSentAgainTest : public PicturesOnTheirWayTest, public ::testing::WithParamInterface<Receiver>
{
};

// The storage loses a picture A had stored: B's open note reads it failed.
// A's next full sync finds it missing and sends it again, and tells B so:
// B's failed row settles and B's page shows it, the page left open, closed
// meanwhile, or after both homes restarted; no round fetches it for B.
TEST_P(PictureSentAgainTest, TellsTheReceiversSoTheirFailureSettles)
{
    const Receiver receiver = GetParam();
    if (!setUpHomes())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    // What reaches B is what A tells: no round looks the picture up again.
    ConfigServiceImpl::instance().writeConfig(QStringLiteral("tavrio.sync.realTimeInterval"), 3600);
    const QString asset = pictureOnA(false);
    ASSERT_FALSE(asset.isEmpty());
    const QString id = contentOnA(Surface::note, asset);
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(driveUntil([&] { return !messagesPending(a); }));
    ASSERT_EQ(runTask(b, SyncOperation::download).status, SyncTaskStatus::completed);
    const QString remote = remoteOf(a, asset);
    ASSERT_EQ(wait(ZoltFileServiceImpl::getInstance(b).queryFile(asset))->url.value_or(QString()), remote);
    loseFromStorage(remote);

    showOnB(Surface::note, id);
    ASSERT_TRUE(driveUntil([&] { return !failureOnB().isEmpty(); }));
    EXPECT_TRUE(failureOnB().contains(remote.section(u'/', -1) + QStringLiteral(" 未能下载：")))
        << failureOnB().toStdString();
    EXPECT_EQ(failedRows(b), 1);
    ui_kit::test::saveGallery(&shown->window, QStringLiteral("picture_lost_") + receiverName(receiver));

    if (receiver == Receiver::closed) {
        page = nullptr;
        editorOfPage = [] { return nullptr; };
        shown.reset();
    }
    if (receiver == Receiver::restarted) {
        restartHomes();
        startHome(a);
    } else {
        wait(SyncServiceImpl::getInstance(a).fullSync());
        ASSERT_TRUE(driveUntil(
            [&] { return wait(SyncServiceImpl::getInstance(a).getPendingTasks()).isEmpty() && !messagesPending(a); }));
    }
    ASSERT_EQ(wait(storage->readFile(remote)).value_or(QByteArray()), picturePng()) << "A never sent it again";
    if (receiver == Receiver::restarted)
        startHome(b);
    else
        ASSERT_EQ(runTask(b, SyncOperation::download).status, SyncTaskStatus::completed);

    if (receiver == Receiver::showing) {
        EXPECT_TRUE(driveUntil([&] { return showsPicture(Surface::note, asset) && failureOnB().isEmpty(); }))
            << "B's open page kept the box: " << failureOnB().toStdString();
    } else {
        EXPECT_TRUE(driveUntil([&] { return failedRows(b) == 0; })) << "B's failed row stayed";
        // Fetched when A told B, not when the page asks again.
        const int asked = assetGets();
        showOnB(Surface::note, id);
        EXPECT_TRUE(driveUntil([&] { return showsPicture(Surface::note, asset); }));
        EXPECT_EQ(assetGets(), asked);
        EXPECT_TRUE(failureOnB().isEmpty()) << failureOnB().toStdString();
    }
    EXPECT_EQ(failedRows(b), 0);
    ui_kit::test::saveGallery(&shown->window, QStringLiteral("picture_sent_again_") + receiverName(receiver));
}

INSTANTIATE_TEST_SUITE_P(WebDav, PictureSentAgainTest,
                         ::testing::Values(Receiver::showing, Receiver::closed, Receiver::restarted),
                         [](const auto &info) { return std::string(receiverName(info.param)); });

} // namespace tavrio::test
