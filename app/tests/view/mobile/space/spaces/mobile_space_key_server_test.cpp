/*
 * Checks the phone's key detail page and server configuration page, above all for what they must
 * hold back. Each test adds spaces through addSpace(), opens a page by route with the uuid in a
 * map, waits until its controller has finished loading and then reads the labels. The QR picture
 * is judged from outside by running zbarimg on it, and the delayed clearing of the clipboard is
 * fired by hand through a replaced scheduler. That scheduler is static state, so TearDown resets
 * it before the shell goes.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/tests/view/mobile/mobile_shell_fixture.h"
#include "app/view/mobile/space/key/mobile_key_info_card.h"
#include "app/view/mobile/space/key/mobile_key_qr_card.h"
#include "app/view/mobile/space/key/mobile_sensitive_clipboard.h"
#include "app/view/mobile/space/key/mobile_space_key_detail_view.h"
#include "app/view/mobile/space/server/mobile_space_server_config_view.h"
#include "app/view/mobile/widgets/mobile_info_tile.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/qr/qr_code_widget.h"
#include "base/app_paths.h"
#include "base/json_util.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

// 64 characters long, the same number as the bullets expected on the key card.
const QString kSecret = QStringLiteral("9f8f60264a92a01d2fe69c38d4d41e0760795e47a187fcc9762d21e1f6ef75f2");

// Adds the space through the real service, so its secrets are kept protected at rest.
void addSpace(const QString &uuid, std::optional<QString> keyConfig, std::optional<QString> serverType = std::nullopt,
              std::optional<QString> serverConfig = std::nullopt)
{
    // Arguments left at nullopt stay unset in the record, which is how the tests get a space
    // without a key or without a server.
    SpaceConfig s;
    s.uuid = uuid;
    s.name = QStringLiteral("密钥空间");
    s.storagePath = base::documentsDir() + u'/' + uuid;
    s.keyConfig = std::move(keyConfig);
    s.serverType = std::move(serverType);
    s.serverConfig = std::move(serverConfig);
    // Waits for the service, so the record is written before a page is opened on it.
    base::test::wait(SpaceConfigService::instance().addConfig(s));
}

// Strips zero-width spaces (U+200B) so that a label compares as the user reads it. The copy is
// needed because remove() edits in place.
QString plain(const QString &text)
{
    QString out = text;
    return out.remove(QChar(0x200B));
}

QStringList tileTexts(QWidget *root)
{
    QStringList out;
    for (auto *t : root->findChildren<MobileText *>())
        if (t->isVisibleTo(root))
            out << t->text();
    return out;
}

// zbarimg's reading of a picture, or an empty text.
QString decodeQr(const QImage &image)
{
    // Removes itself with the picture when the function returns, on the early exits too.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.png"));
    if (!image.save(path))
        return {};
    QProcess zbar;
    // With --raw the output lacks the QR-Code: prefix, and trimmed() below drops the closing
    // newline, so the result can be compared directly with the encoded text.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), path});
    // False after 20 s, and also when zbarimg cannot be started; either way the caller sees an
    // empty text and so a mismatch.
    if (!zbar.waitForFinished(20000))
        return {};
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

class MobileSpaceKeyServer : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override { f = std::make_unique<MobileShellFixture>(GetParam()); }
    void TearDown() override
    {
        // A test's scheduler captures that test's locals by reference, so it must not stay
        // installed once the test body has returned.
        MobileSensitiveClipboard::resetForTesting();
        f.reset();
    }

    // Null when the shell shows another page; openKey() asserts on it before the test goes on to
    // use it.
    MobileSpaceKeyDetailView *keyPage() const { return qobject_cast<MobileSpaceKeyDetailView *>(f->page()); }
    MobileSpaceServerConfigView *serverPage() const { return qobject_cast<MobileSpaceServerConfigView *>(f->page()); }
    void openKey(const QString &uuid)
    {
        f->go(QStringLiteral("/mobile/space/key-detail"), QVariantMap{{QStringLiteral("uuid"), uuid}});
        ASSERT_TRUE(keyPage());
        // The record is loaded after the page appears; reading the cards before that would find
        // them missing or unfilled.
        ASSERT_TRUE(MobileShellFixture::waitFor([this] { return !keyPage()->controller()->isLoading(); }));
        MobileShellFixture::settle();
    }
    // Takes the raw route argument instead of a uuid, so a test can also pass nothing or a map
    // without a uuid.
    void openServer(const QVariant &extra)
    {
        f->go(QStringLiteral("/mobile/space/server-config"), extra);
        ASSERT_TRUE(serverPage());
        ASSERT_TRUE(MobileShellFixture::waitFor([this] { return !serverPage()->controller()->isLoading(); }));
        MobileShellFixture::settle();
    }

    std::unique_ptr<MobileShellFixture> f;
};

// The steps build on one another: the QR code exists only after the reveal, and the page is hidden
// last because that undoes the reveal.
TEST_P(MobileSpaceKeyServer, KeyQrOnlyAfterTheWarningAndTheClipboardClearsItself)
{
    const QString key = base::jsonToString(
        base::Json{{"isPublic", false}, {"secretKey", "space-key-01"}, {"secret", kSecret.toStdString()}});
    addSpace(QStringLiteral("k"), key);
    // Stored protected, never in the clear.
    const QString stored = ConfigServiceImpl::instance()
                               .readConfig<QString>(QString::fromLatin1(SpaceConfigServiceImpl::kConfigListKey))
                               .value_or(QString());
    // stored is the raw list from the config store, read beneath the space service, where a key in
    // the clear would be seen.
    EXPECT_FALSE(stored.contains(kSecret));

    openKey(QStringLiteral("k"));
    MobileSpaceKeyDetailView *page = keyPage();
    ASSERT_TRUE(page->identifierCard() && page->keyCard() && page->qrCard());
    EXPECT_EQ(plain(page->identifierCard()->valueLabel()->text()), QStringLiteral("space-key-01"));
    // One bullet for each of the 64 characters of kSecret. A space without a secret shows three
    // instead.
    EXPECT_EQ(plain(page->keyCard()->valueLabel()->text()), QString(64, QChar(0x2022)));
    EXPECT_FALSE(page->qrCard()->code()) << "no code before the user asks for it";
    ASSERT_TRUE(page->qrCard()->revealButton());
    f->savePng(&f->window, QStringLiteral("mobile_space_key_detail"));

    f->tap(page->qrCard()->revealButton());
    // Looks page and card up again on each poll and allows for a missing card, so a card replaced
    // by the reveal does no harm.
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return keyPage()->qrCard() && keyPage()->qrCard()->code(); }));
    QrCodeWidget *code = keyPage()->qrCard()->code();
    EXPECT_EQ(code->size(), QSize(200, 200));
    // grab() paints the widget as it is shown, so a correct reading proves that the 200 by 200
    // picture itself can be scanned and holds the whole key.
    EXPECT_EQ(decodeQr(code->grab().toImage()), kSecret);
    f->savePng(&f->window, QStringLiteral("mobile_space_key_detail_qr"));

    // The key on the clipboard is marked sensitive and goes after the delay.
    std::function<void()> fire;
    int delay = 0;
    // Takes the place of the timer: it keeps the delay and the callback, so the test can run the
    // clearing itself without waiting a minute.
    MobileSensitiveClipboard::setSchedulerForTesting([&](int ms, std::function<void()> run) {
        delay = ms;
        fire = std::move(run);
    });
    ASSERT_TRUE(keyPage()->keyCard()->copyButton());
    f->tap(keyPage()->keyCard()->copyButton());
    EXPECT_EQ(Toast::lastMessage(), MobileSpaceKeyDetailController::kCopied);
    QClipboard *clipboard = QGuiApplication::clipboard();
    EXPECT_EQ(clipboard->text(), kSecret);
    ASSERT_TRUE(clipboard->mimeData());
    // The KDE convention by which clipboard managers know to keep an entry out of their history.
    EXPECT_EQ(clipboard->mimeData()->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
    // In milliseconds, so one minute.
    EXPECT_EQ(delay, 60'000);
    ASSERT_TRUE(fire);
    fire();
    EXPECT_TRUE(clipboard->text().isEmpty());

    // Something copied later is left alone.
    f->tap(keyPage()->keyCard()->copyButton());
    clipboard->setText(QStringLiteral("别的内容"));
    // The callback now belongs to the second copy. It finds a text other than the one that copy
    // put there and leaves it.
    fire();
    EXPECT_EQ(clipboard->text(), QStringLiteral("别的内容"));

    // The identifier is no secret: copied plainly, with no clearing scheduled.
    fire = {};
    f->tap(keyPage()->identifierCard()->copyButton());
    EXPECT_EQ(clipboard->text(), QStringLiteral("space-key-01"));
    // fire was emptied before the tap, so its still being empty shows that this copy never called
    // the scheduler.
    EXPECT_FALSE(fire);

    // The code is hidden again once the page goes out of sight.
    QPointer<MobileSpaceKeyDetailController> controller = keyPage()->controller();
    // The controller is held by a QPointer, which turns null if hiding the page deletes it; the
    // assertion below then fails instead of a dead object being read.
    keyPage()->hide();
    MobileShellFixture::settle();
    ASSERT_TRUE(controller);
    EXPECT_FALSE(controller->isQrShown());
}

TEST_P(MobileSpaceKeyServer, KeyPageWithoutSecretOrKey)
{
    // hasCards false means the page's no-key state. The two identifier fields are not read in that
    // case, because the loop continues before it reaches them.
    struct Case
    {
        const char *uuid;
        std::optional<QString> keyConfig;
        bool hasCards;
        const char *identifier;
        bool identifierCopy;
    };
    // A config that parses brings the cards, even one holding nothing but isPublic, and a missing
    // identifier reads 未设置. Text that is not JSON is treated like no config at all.
    const Case cases[] = {
        {"only-id", QStringLiteral(R"({"secretKey":"id-7"})"), true, "id-7", true},
        {"public", QStringLiteral(R"({"isPublic":true})"), true, "未设置", false},
        {"bad", QStringLiteral("not json"), false, "", false},
        {"none", std::nullopt, false, "", false},
    };
    for (const Case &c : cases) {
        addSpace(QString::fromLatin1(c.uuid), c.keyConfig);
        openKey(QString::fromLatin1(c.uuid));
        MobileSpaceKeyDetailView *page = keyPage();
        if (!c.hasCards) {
            EXPECT_EQ(page->body()->currentWidget(), page->noKeyState()) << c.uuid;
            continue;
        }
        ASSERT_TRUE(page->identifierCard()) << c.uuid;
        EXPECT_EQ(plain(page->identifierCard()->valueLabel()->text()), QString::fromUtf8(c.identifier)) << c.uuid;
        // The placeholder is nothing worth copying, so the button is absent and not merely
        // disabled.
        EXPECT_EQ(page->identifierCard()->copyButton() != nullptr, c.identifierCopy) << c.uuid;
        // A fixed three bullets stand for a missing secret, and with it go the copy button and the
        // whole QR card.
        EXPECT_EQ(plain(page->keyCard()->valueLabel()->text()), QString(3, QChar(0x2022))) << c.uuid;
        EXPECT_FALSE(page->keyCard()->copyButton()) << c.uuid;
        EXPECT_FALSE(page->qrCard()) << c.uuid;
    }
    // Pictures the last case of the table, the space without any key config.
    f->savePng(&f->window, QStringLiteral("mobile_space_key_detail_none"));
}

TEST_P(MobileSpaceKeyServer, ServerPageMasksSecretsInStoredOrder)
{
    addSpace(QStringLiteral("s"), std::nullopt, QStringLiteral("s3"),
             QStringLiteral(R"({"endpoint":"http://127.0.0.1:9000/a/very/long/path/that/wraps/over/lines/of/the/tile",)"
                            R"("accessKey":"AKIAEXAMPLE","secretKey":"wJalrXUtnFEMI","bucket":"notes",)"
                            R"("region":"us-east-1","s3SubType":"minio","password":"","port":9000,"tls":false})"));
    openServer(QVariantMap{{QStringLiteral("uuid"), QStringLiteral("s")}});
    MobileSpaceServerConfigView *page = serverPage();
    QStringList labels;
    QStringList values;
    for (MobileInfoTile *tile : page->tiles()) {
        labels << tile->accessibleName();
        values << tile->valueText()->text();
    }
    // The first tile is the server type, which comes from the record; the rest follow the keys of
    // the JSON in their stored order. Keys without a label of their own, such as s3SubType and
    // port, appear as they are.
    EXPECT_EQ(labels, (QStringList{"服务器类型", "Endpoint", "Access Key", "Secret Key", "Bucket", "Region",
                                   "s3SubType", "密码", "port", "tls"}));
    // mid(1) skips the server type, so the values line up with the JSON keys. Secrets become eight
    // asterisks whatever their length: the 13 characters of secretKey and the empty password look
    // the same, so the mask gives away neither. The number 9000 and the boolean false are shown as
    // text.
    EXPECT_EQ(values.mid(1),
              (QStringList{"http://127.0.0.1:9000/a/very/long/path/that/wraps/over/lines/of/the/tile", "AKIAEXAMPLE",
                           "********", "notes", "us-east-1", "minio", "********", "9000", "false"}));
    EXPECT_EQ(values.first(), QStringLiteral("S3同步"));
    // Searches the whole page and not only the tiles, so the secret may not turn up in a heading
    // or summary either.
    EXPECT_FALSE(tileTexts(page).contains(QStringLiteral("wJalrXUtnFEMI")));
    EXPECT_TRUE(tileTexts(page).contains(MobileSpaceServerConfigView::kSummaryText));
    f->savePng(&f->window, QStringLiteral("mobile_space_server_config"));

    // Two ways to arrive without a uuid, no argument at all and a map that lacks the key, have to
    // end in the same empty state.
    for (const QVariant &extra : {QVariant(), QVariant(QVariantMap{{QStringLiteral("other"), 1}})}) {
        openServer(extra);
        EXPECT_EQ(serverPage()->body()->currentWidget(), serverPage()->emptyState());
    }
    f->savePng(&f->window, QStringLiteral("mobile_space_server_config_none"));
}

INSTANTIATE_TEST_SUITE_P(Themes, MobileSpaceKeyServer, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
