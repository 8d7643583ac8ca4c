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

namespace tavrio::test {

using base::test::wait;
using Request = backup::test::ScriptedHttpServer::Request;
using Reply = backup::test::ScriptedHttpServer::Reply;

namespace {

// What mends the page: the sync's rounds with nothing pressed, or 重试 in the sync list.
enum class Mend { rounds, retry };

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
// or by 重试, and the failure settles; nothing is reopened.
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

    proxy->setFault({});
    const int asked = assetGets();
    if (mend == Mend::retry)
        QTest::mouseClick(failedListRow()->retryButton(), Qt::LeftButton);
    EXPECT_TRUE(driveUntil([&] { return showsPicture(surface, asset) && failureOnB().isEmpty(); }))
        << "the open page kept the box once the storage gave the picture: " << failureOnB().toStdString();
    EXPECT_GT(assetGets(), asked);
    EXPECT_EQ(failedRows(b), 0);
    ui_kit::test::saveGallery(&shown->window, QStringLiteral("picture_fetched_again_") + surfaceName(surface)
                                                  + (mend == Mend::retry ? "_retry" : "_rounds"));
}

INSTANTIATE_TEST_SUITE_P(WebDav, PictureFailedOnShownPageTest,
                         ::testing::Combine(::testing::Values(Surface::note, Surface::document, Surface::map,
                                                              Surface::phone),
                                            ::testing::Values(Mend::rounds, Mend::retry)),
                         [](const auto &info) {
    return std::string(surfaceName(std::get<0>(info.param)))
           + (std::get<1>(info.param) == Mend::retry ? "Retry" : "Rounds");
});

} // namespace tavrio::test
