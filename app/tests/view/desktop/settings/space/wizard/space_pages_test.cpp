/*
 * Walks the first-run space pages and the key dialogs with real mouse, key and input-method
 * events, then checks what the space service has stored. The fixture hosts the router's view in a
 * window over a temporary home and a fake cloud server, and each test is instantiated for both
 * themes. Tests act on widgets found by accessible name, let the event queue settle, then read the
 * wizard core behind the page. Creation and routing are asynchronous, so outcomes are polled or
 * awaited. Settling can replace step widgets, so they are looked up again after it. The view must
 * leave the window before teardown ends.
 */
#include "app/route/app_router.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/user/cloud_config_store.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/theme/app_theme.h"
#include "app/view/desktop/settings/space/dialogs/create_space_dialog_controller.h"
#include "app/view/desktop/settings/space/pages/desktop_space_create_view.h"
#include "app/view/desktop/settings/space/pages/desktop_user_welcome_view.h"
#include "app/view/desktop/settings/space/wizard/connection_test_box.h"
#include "app/view/desktop/settings/space/wizard/key_config_dialog.h"
#include "app/view/desktop/settings/space/wizard/key_dialogs.h"
#include "app/view/desktop/settings/space/wizard/server_option_card.h"
#include "app/view/desktop/settings/space/wizard/space_wizard_core.h"
#include "app/view/desktop/settings/space/wizard/wizard_segmented_choice.h"
#include "app/view/desktop/settings/space/wizard/wizard_text_field.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_auth_primary_button.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/file_picker/file_picker_controller.h"
#include "app/widgets/file_picker/file_picker_dialog.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "backup/src/service/data/zoltbak_block_data_service_impl.h"
#include "backup/src/service/storage/webdav_storage_client.h"
#include "backup/tests/remote_peers.h"
#include "base/app_paths.h"
#include "base/reset_registry.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "cloud_client/src/user_service.h"
#include "cloud_client/tests/fakes/fake_cloud_server.h"
#include "ui_kit/tests/gallery.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tavrio;
using tavrio::test::waitUntil;

namespace {

// Runs four rounds because handling one event can post another, such as a rebuild that schedules
// deletions and a new layout. Deferred deletes are sent explicitly, since processEvents() alone
// does not deliver those posted at the current loop level. Widget pointers taken before this call
// may be dangling after it.
void settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// Returns the first exact match on the accessible name, or null for a null root or no match.
// Visibility is judged relative to root, so a leftover widget hidden inside it is passed over
// while root itself need not be on screen.
template <typename T>
T *named(QWidget *root, const QString &accessibleName)
{
    if (!root)
        return nullptr;
    for (T *w : root->findChildren<T *>()) {
        if (w->accessibleName() == accessibleName && w->isVisibleTo(root))
            return w;
    }
    return nullptr;
}

// Collects the visible hosts in the order Qt lists top-level widgets, which is not a promised
// stacking order. Hosts that are hidden but not yet deleted are left out.
QList<DesktopDialogHost *> shownHosts()
{
    QList<DesktopDialogHost *> hosts;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
            hosts << host;
    }
    return hosts;
}

// The routed window of an empty data root, over the loopback cloud server.
class SpacePagesTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // Singletons outlive a single test within one process, so they are reset before the config
        // service opens its directory under this test's own home.
        base::resetAllForTesting();
        base::test::wait(ConfigServiceImpl::instance().init(home.file("config")));
        tavrio::test::useTheme(dark());
        // The page background reads the resolved theme, built lazily once.
        AppTheme::refreshCurrent();
        auto &users = cloud_client::UserServiceImpl::instance();
        users.setConfigStore(&CloudConfigStore::instance());
        // Points the official server at the loopback fake and registers the one account that the
        // official-server test logs in with.
        users.setOfficialServerUrl(server.baseUrl());
        server.addAccount("a@example.com", "secret-pw", 7);
        Routes::resetForTesting();
        GlobalRouteHistoryService::resetForTesting();
        DesktopPageWrapper::resetForTesting();
        auto &history = GlobalRouteHistoryService::instance();
        // The history and the router start on the same route, and the navigator links them, so a
        // later goBack() moves the page on show. With no space stored, this route ends on the
        // welcome page, where openCreatePage() begins.
        history.initializeWithRoute(QStringLiteral("/note"));
        history.setNavigator(&Routes::webRouter());
        QWidget *view = Routes::webRouter().view();
        // The router supplies this view and the window only borrows it as a child. TearDown()
        // detaches it again, because a QWidget deletes its remaining children when it is
        // destroyed.
        view->setParent(&window);
        view->setGeometry(0, 0, 1100, 820);
        window.resize(1100, 820);
        Routes::webRouter().goTo(QStringLiteral("/note"));
        window.show();
        // The result is dropped, so a platform that reports no exposure costs up to five seconds
        // here and the test still goes on.
        [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(&window, 5000);
        settle();
    }
    // Order matters: dialogs are dismissed and settled while their page still exists, the history
    // lets go of the router before the routes are reset, and the view is detached before the
    // window member is destroyed.
    void TearDown() override
    {
        for (DesktopDialogHost *host : shownHosts())
            host->dismiss();
        settle();
        GlobalRouteHistoryService::instance().setNavigator(nullptr);
        Routes::webRouter().view()->setParent(nullptr);
        Routes::resetForTesting();
        // Work the wizard started lands in this test's home before it goes.
        test::resetAppSingletonsForTesting();
    }

    // The test parameter is the theme: true for dark, false for light.
    bool dark() const { return GetParam(); }
    // Asked afresh on each call, because navigation changes which page is current.
    QWidget *page() const { return Routes::webRouter().currentPage(); }
    template <typename T>
    T *pageAs() const
    {
        return qobject_cast<T *>(page());
    }
    // The theme suffix keeps the two runs from overwriting each other: "welcome" becomes
    // "space_welcome_dark" in one and "space_welcome_light" in the other. Settling first keeps
    // half-built layouts out of the picture.
    void savePng(QWidget *widget, const QString &name) const
    {
        settle();
        EXPECT_TRUE(ui_kit::test::saveGallery(
            widget, QStringLiteral("space_") + name + (dark() ? QStringLiteral("_dark") : QStringLiteral("_light"))))
            << name.toStdString();
    }
    // Gives null on timeout, which callers assert against. Whatever host is visible satisfies the
    // wait, so an earlier dialog must be gone before a new one is awaited, or the old one would be
    // returned.
    DesktopDialogHost *waitForHost(int ms = 5000) const
    {
        DesktopDialogHost *found = nullptr;
        waitUntil(
            [&] {
            const auto hosts = shownHosts();
            found = hosts.isEmpty() ? nullptr : hosts.last();
            return found != nullptr;
            },
            ms);
        return found;
    }

    // From the welcome page onto the create page.
    DesktopSpaceCreateView *openCreatePage()
    {
        auto *welcome = pageAs<DesktopUserWelcomeView>();
        EXPECT_TRUE(welcome) << "the redirect shows the welcome page";
        // The ASSERT macros return without a value and cannot be used in a function that returns a
        // pointer, so the failure is recorded above and null is handed back for the caller to
        // assert on.
        if (!welcome)
            return nullptr;
        QTest::mouseClick(welcome->createButton(), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return pageAs<DesktopSpaceCreateView>() != nullptr; }, 5000));
        settle();
        return pageAs<DesktopSpaceCreateView>();
    }
    // A failed ASSERT in this helper leaves only the helper, not the calling test, which is why
    // callers check the step or the route afterwards.
    void clickNext(DesktopSpaceCreateView *view)
    {
        ASSERT_TRUE(view->nextButton()->isEnabled()) << view->nextButton()->text().toStdString();
        QTest::mouseClick(view->nextButton(), Qt::LeftButton);
        settle();
    }
    void chooseServer(DesktopSpaceCreateView *view, const QString &title)
    {
        auto *card = named<ServerOptionCard>(view->stepContent(), title);
        ASSERT_TRUE(card) << title.toStdString();
        QTest::mouseClick(card, Qt::LeftButton);
        settle();
    }
    // Replaces the whole text: everything is selected and erased, then the new text arrives as one
    // commit. sendEvent() delivers synchronously, so callers can read the core straight
    // afterwards. The final lookup catches a step that rebuilds its fields on each edit, which
    // would cost the user focus and cursor.
    void type(DesktopSpaceCreateView *view, const QString &label, const QString &text)
    {
        auto *edit = named<QLineEdit>(view->stepContent(), label);
        ASSERT_TRUE(edit) << label.toStdString();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Chinese comes through the input method, as from a real keyboard.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(edit, &commit);
        // The field being typed in stays the same widget.
        EXPECT_EQ(named<QLineEdit>(view->stepContent(), label), edit) << label.toStdString();
    }

    // A WebDAV folder where another device stored a block under key_shared
    // with the secret "对的密钥"; its address, or "" without rclone.
    QString seedEncryptedStorage()
    {
        auto *peer = backup::test::WebDavPeer::instance();
        if (!peer)
            return {};
        // The same user name and password are used here and typed by the joining tests, so both
        // sides reach the same folder.
        const QString url = peer->makeFolder("join").url;
        backup::ZoltbakConfig other;
        other.id = QStringLiteral("other-device");
        // A local root of its own keeps this device's files apart from the space under test; the
        // two meet only in the WebDAV folder.
        other.localRoot = home.file("other-device");
        other.storage = std::make_shared<backup::WebDAVStorageClient>(url, QStringLiteral("u"), QStringLiteral("p"));
        other.isPrivate = true;
        other.secretKey = QStringLiteral("key_shared");
        other.secret = QStringLiteral("对的密钥");
        backup::ZoltbakBlockDataServiceImpl blocks(other);
        // The row is added before the upload and both calls are awaited, so the encrypted block is
        // already in storage when the wizard starts.
        base::test::wait(blocks.addBackupDataList({{std::nullopt, QStringLiteral(R"({"uuid":"row-1"})")}}));
        base::test::wait(blocks.uploadBlockData(false));
        return url;
    }

    // Members are destroyed in reverse order: the window first, then the server, and the temporary
    // home last, so the directory outlasts both.
    base::test::TempHome home;
    cloud_client::test::FakeCloudServer server;
    QWidget window;
};

} // namespace

// Takes the shortest route: name and folder on step 0, no sync on step 1, then creation. The
// generated folder path is kept from the start so the end can show that choosing another folder
// left nothing behind.
TEST_P(SpacePagesTest, TheWelcomePageLeadsToAFirstLocalSpaceAndTheNotes)
{
    savePng(page(), "welcome");
    auto *view = openCreatePage();
    ASSERT_TRUE(view);
    SpaceWizardCore &core = *view->controller()->core();
    EXPECT_EQ(core.spaceName(), "未命名空间");
    const QString generated = core.folderPath().value_or(QString());
    EXPECT_TRUE(generated.startsWith(base::documentsDir() + "/tavrio_spaces/")) << generated.toStdString();
    // Offered, not made: the folder is made with the space.
    EXPECT_FALSE(QFileInfo::exists(generated));
    EXPECT_FALSE(view->backButton()->isVisible());
    savePng(page(), "create_step1_folder");

    // A cleared name still reads as the default; the next button stays.
    type(view, "空间名称", " ");
    EXPECT_EQ(core.spaceName(), "未命名空间");
    EXPECT_TRUE(view->nextButton()->isEnabled());
    type(view, "空间名称", "我的空间");

    // The folder comes from the app's folder picker.
    const QString chosen = home.file("picked");
    // Made before the picker opens, so that navigateTo() has an existing directory to enter.
    QDir().mkpath(chosen);
    QTest::mouseClick(named<QPushButton>(view->stepContent(), "选择"), Qt::LeftButton);
    // Assigned inside the condition below, so when the wait succeeds it holds the visible picker.
    // The assertion ends the test before the pointer is used otherwise.
    FilePickerDialog *picker = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if ((picker = qobject_cast<FilePickerDialog *>(w)) && picker->isVisible())
                return true;
        return false;
        },
        5000));
    base::test::wait(picker->controller().navigateTo(chosen));
    settle();
    ASSERT_TRUE(picker->confirmButton()->isEnabled());
    picker->confirmButton()->click();
    // The result is read before the event loop runs again, because a confirmed dialog may be
    // deleted once events are processed.
    ASSERT_TRUE(picker->pickerResult());
    ASSERT_EQ(picker->pickerResult()->firstPath(), chosen);
    // The page takes the picked path over asynchronously, so the core is polled instead of being
    // read once.
    ASSERT_TRUE(waitUntil([&] { return core.folderPath() == chosen; }, 5000))
        << core.folderPath()->toStdString() << " toast: " << Toast::lastMessage().toStdString();
    settle();
    EXPECT_EQ(named<QLabel>(view->stepContent(), "存储路径")->text(), chosen);

    clickNext(view);
    // Steps count from zero: 0 is name and folder, 1 the server choice, 2 the connection, 3 the
    // key. Without sync, steps 2 and 3 fall away, so the button on step 1 already reads as create.
    EXPECT_EQ(view->controller()->currentStep(), 1);
    EXPECT_TRUE(named<ServerOptionCard>(view->stepContent(), "不同步")->isSelected());
    EXPECT_EQ(view->nextButton()->text(), "创建");
    savePng(page(), "create_step2_server");
    clickNext(view);

    // Arrival at the notes route is the sign that creation has finished; querying the stored
    // spaces earlier could find none.
    ASSERT_TRUE(waitUntil([] { return Routes::currentPath() == "/note"; }, 5000))
        << Routes::currentPath().toStdString();
    const auto spaces = base::test::wait(SpaceConfigService::instance().queryAllConfigs());
    ASSERT_EQ(spaces.size(), 1);
    EXPECT_EQ(spaces[0].name, "我的空间");
    EXPECT_EQ(spaces[0].storagePath, chosen);
    // The space lives in the chosen folder; none was left among the generated ones.
    EXPECT_FALSE(QFileInfo::exists(generated));
    EXPECT_TRUE(QDir(base::documentsDir() + "/tavrio_spaces").isEmpty());
    // An unsynced space stores absent values for server and key, not empty strings or empty JSON.
    EXPECT_EQ(spaces[0].serverType, std::nullopt);
    EXPECT_EQ(spaces[0].serverConfig, std::nullopt);
    EXPECT_EQ(spaces[0].keyConfig, std::nullopt);
    EXPECT_EQ(SpaceConfigService::instance().getCurrentSpaceId(), spaces[0].uuid);
}

// Covers all four steps with a server that really answers, including the gates on the next button:
// a passed connection test on step 2 and a complete key on step 3.
TEST_P(SpacePagesTest, AWebDavSpaceWithAGeneratedKeyPassesEveryStep)
{
    auto *peer = backup::test::WebDavPeer::instance();
    if (!peer)
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    auto *view = openCreatePage();
    ASSERT_TRUE(view);
    SpaceWizardCore &core = *view->controller()->core();
    clickNext(view);
    chooseServer(view, "WebDAV同步");
    // Choosing a server adds the connection and key steps, so the same button now moves on instead
    // of creating.
    EXPECT_EQ(view->nextButton()->text(), "下一步");
    clickNext(view);
    ASSERT_EQ(view->controller()->currentStep(), 2);
    auto *box = view->stepContent()->findChild<ConnectionTestBox *>();
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->testButton()->isEnabled());
    EXPECT_FALSE(view->nextButton()->isEnabled());
    savePng(page(), "create_step3_webdav_empty");

    // A folder of its own keeps this test away from data that others put on the shared peer. The
    // address typed here is rebuilt piece by piece in the expected server config below.
    const QString folder = peer->makeFolder("pages").name;
    type(view, "服务器地址", peer->server->baseUrl() + "/" + folder);
    type(view, "用户名", "u");
    type(view, "密码", "p");
    // The box is searched for again, not reused from above, since the step's content may have been
    // rebuilt as the fields were filled in.
    EXPECT_TRUE(view->stepContent()->findChild<ConnectionTestBox *>()->testButton()->isEnabled());
    EXPECT_FALSE(view->nextButton()->isEnabled()) << "only a passed test opens the next step";
    QTest::mouseClick(view->stepContent()->findChild<ConnectionTestBox *>()->testButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return core.connectionTestStatus() == ConnectionTestStatus::success; }, 20000))
        << core.connectionTestMessage().value_or(QString()).toStdString();
    settle();
    EXPECT_EQ(view->stepContent()->findChild<ConnectionTestBox *>()->messageLabel()->text(),
              "连接测试成功！服务器配置正确。");
    savePng(page(), "create_step3_webdav_passed");

    clickNext(view);
    ASSERT_EQ(view->controller()->currentStep(), 3);
    EXPECT_EQ(view->nextButton()->text(), "创建");
    savePng(page(), "create_step4_key_public");
    auto *kind = view->stepContent()->findChild<WizardSegmentedChoice *>();
    // Segment 1 is the private choice. It shuts the next button until both key fields are filled,
    // which the generate button then does in one click.
    QTest::mouseClick(kind->segment(1), Qt::LeftButton);
    settle();
    EXPECT_FALSE(view->nextButton()->isEnabled());
    QTest::mouseClick(named<QPushButton>(view->stepContent(), "自动生成密钥"), Qt::LeftButton);
    settle();
    // The generated secret cannot be known in advance, so it is taken from the core and compared
    // first with the masked field and later with the stored config.
    const QString key = core.secret();
    EXPECT_EQ(named<QLineEdit>(view->stepContent(), "密钥 *")->text(), key);
    EXPECT_EQ(named<QLineEdit>(view->stepContent(), "密钥 *")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(named<QLineEdit>(view->stepContent(), "密钥标识 *")->text().startsWith("key_"));
    EXPECT_TRUE(view->nextButton()->isEnabled());
    savePng(page(), "create_step4_key_private");
    // Copied before the click, because creation leaves this page and the core may go with its
    // controller.
    const QString keyId = core.secretKey();
    clickNext(view);

    ASSERT_TRUE(waitUntil([] { return Routes::currentPath() == "/note"; }, 5000));
    const auto spaces = base::test::wait(SpaceConfigService::instance().queryAllConfigs());
    ASSERT_EQ(spaces.size(), 1);
    EXPECT_EQ(spaces[0].serverType, "webdav");
    // Compared as an exact string, which fixes the field order and the absence of whitespace: url,
    // username, password.
    EXPECT_EQ(spaces[0].serverConfig,
              R"({"url":")" + peer->server->baseUrl() + "/" + folder + R"(","username":"u","password":"p"})");
    EXPECT_EQ(spaces[0].keyConfig, R"({"isPublic":false,"secretKey":")" + keyId + R"(","secret":")" + key + "\"}");
    // At rest the key is not in the clear.
    const QString stored = ConfigServiceImpl::instance()
                               .readConfig<QString>(SpaceConfigServiceImpl::kConfigListKey, QString())
                               .value_or(QString());
    EXPECT_FALSE(stored.contains(key));
    EXPECT_FALSE(stored.contains("\"password\""));
}

// Joining a space whose storage already holds another device's data: a secret
// that cannot read it is told at 创建, and nothing is made until it is right.
TEST_P(SpacePagesTest, AJoinWithASecretThatCannotReadTheStorageIsToldAndMakesNothing)
{
    // The other device's data has to be in storage before the wizard gets there; an empty folder
    // would give the secret nothing to be checked against.
    const QString url = seedEncryptedStorage();
    if (url.isEmpty())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";

    auto *view = openCreatePage();
    ASSERT_TRUE(view);
    SpaceWizardCore &core = *view->controller()->core();
    clickNext(view);
    chooseServer(view, "WebDAV同步");
    clickNext(view);
    type(view, "服务器地址", url);
    type(view, "用户名", "u");
    type(view, "密码", "p");
    QTest::mouseClick(view->stepContent()->findChild<ConnectionTestBox *>()->testButton(), Qt::LeftButton);
    // The connection test passes here although the right secret has not been entered. It covers
    // the server settings, while the secret is checked against stored data at creation.
    ASSERT_TRUE(waitUntil([&] { return core.connectionTestStatus() == ConnectionTestStatus::success; }, 20000))
        << core.connectionTestMessage().value_or(QString()).toStdString();
    settle();
    clickNext(view);
    ASSERT_EQ(view->controller()->currentStep(), 3);
    QTest::mouseClick(view->stepContent()->findChild<WizardSegmentedChoice *>()->segment(1), Qt::LeftButton);
    settle();
    // The key identifier already matches the other device's, so the secret is the only thing that
    // changes between the refused and the accepted attempt.
    type(view, "密钥标识 *", "key_shared");
    type(view, "密钥 *", "猜的密钥");
    clickNext(view);
    const QString refused = QStringLiteral("创建失败: 空间密钥错误：无法解密此空间已有的数据，请检查密钥");
    // A refusal changes no route, so the toast is what the test waits for.
    ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == refused; }, 20000))
        << Toast::lastMessage().toStdString();
    settle();
    // Step and entered fields survive the refusal, so correcting the secret alone is enough for
    // the retry below.
    EXPECT_EQ(view->controller()->currentStep(), 3);
    EXPECT_EQ(named<QLineEdit>(view->stepContent(), "密钥标识 *")->text(), "key_shared");
    EXPECT_TRUE(base::test::wait(SpaceConfigService::instance().queryAllConfigs()).isEmpty());
    savePng(&window, "create_step4_key_refused");

    type(view, "密钥 *", "对的密钥");
    clickNext(view);
    ASSERT_TRUE(waitUntil([] { return Routes::currentPath() == "/note"; }, 20000))
        << Toast::lastMessage().toStdString();
    const auto spaces = base::test::wait(SpaceConfigService::instance().queryAllConfigs());
    ASSERT_EQ(spaces.size(), 1);
    EXPECT_EQ(spaces[0].keyConfig, R"({"isPublic":false,"secretKey":"key_shared","secret":"对的密钥"})");
}

// The settings window's create-space dialog joins the same way.
TEST_P(SpacePagesTest, TheCreateSpaceDialogRefusesASecretThatCannotReadTheStorage)
{
    if (dark())
        GTEST_SKIP() << "behaviour only; the light run covers it";
    const QString url = seedEncryptedStorage();
    if (url.isEmpty())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    // The controller is driven without its dialog, so name and folder, which are otherwise set up
    // for the user, are supplied by hand before the first step.
    CreateSpaceDialogController c;
    SpaceWizardCore &core = c.core();
    core.setNameText(SpaceWizardCore::kDefaultName);
    core.offerGeneratedFolder();
    c.goToNextStep();
    c.selectServerType(SpaceServerType::webdav);
    c.goToNextStep();
    core.editFields([&](SpaceServerFields &f) {
        f.webdavUrl = url;
        f.webdavUsername = "u";
        f.webdavPassword = "p";
    });
    // goToNextStep() reaches the key step with no connection test run; the tested gate sits on the
    // page's next button.
    c.goToNextStep();
    ASSERT_EQ(c.currentStep(), CreateSpaceDialogController::kKeyStep);
    core.setPublic(false);
    core.setSecretKey("key_shared");
    // One attempt: the secret to try, the toast it should leave, and the number of stored spaces
    // afterwards.
    struct Join
    {
        QString secret;
        QString toast;
        int spaces;
    };
    for (const Join &join : {Join{"猜的密钥", "创建失败: 空间密钥错误：无法解密此空间已有的数据，请检查密钥", 0},
                             Join{"对的密钥", "创建成功", 1}}) {
        // Both attempts share one controller and the wrong secret comes first, so the count goes
        // from 0 to 1 and a refusal is shown to leave the controller usable.
        core.setSecret(join.secret);
        base::test::wait(c.createSpace());
        EXPECT_EQ(Toast::lastMessage(), join.toast) << join.secret.toStdString();
        EXPECT_EQ(base::test::wait(SpaceConfigService::instance().queryAllConfigs()).size(), join.spaces);
    }
}

// Leaves the wizard for the login page twice, once from the server choice and once from the
// connection step, and checks that each return lands on the step that was left.
TEST_P(SpacePagesTest, TheOfficialServerWaitsForALoginAndKeepsWhatWasEntered)
{
    auto *view = openCreatePage();
    ASSERT_TRUE(view);
    type(view, "空间名称", "云空间");
    clickNext(view);
    chooseServer(view, "官方同步");
    clickNext(view);
    // Without a login, the next button on step 1 leads to the login page instead of step 2.
    ASSERT_TRUE(waitUntil([] { return Routes::currentPath() == "/login"; }, 5000));
    ASSERT_TRUE(base::test::wait(cloud_client::UserServiceImpl::instance().login("a@example.com", "secret-pw")));
    // The login was made directly on the service, so the test itself goes back. At this moment
    // page() is the login page.
    GlobalRouteHistoryService::instance().goBack(page());
    ASSERT_TRUE(waitUntil([&] { return pageAs<DesktopSpaceCreateView>() != nullptr; }, 5000));
    settle();
    // Fetched anew because the page may have been built again on return; the pointer from before
    // the detour must not be used.
    view = pageAs<DesktopSpaceCreateView>();
    EXPECT_EQ(view->controller()->currentStep(), 1);
    EXPECT_EQ(view->controller()->core()->spaceName(), "云空间");
    EXPECT_EQ(view->controller()->core()->selectedServerType(), "official");
    clickNext(view);
    ASSERT_EQ(view->controller()->currentStep(), 2);
    EXPECT_TRUE(view->stepContent()->findChild<ConnectionTestBox *>());
    savePng(page(), "create_step3_official_account");

    // Signed out meanwhile: only the hint and the way to the login page, no test.
    base::test::wait(cloud_client::UserServiceImpl::instance().logout());
    // The update makes the page look at the login state again, and settling removes the old test
    // box before findChild() looks for it.
    view->controller()->updateView();
    settle();
    EXPECT_FALSE(view->stepContent()->findChild<ConnectionTestBox *>());
    EXPECT_FALSE(view->nextButton()->isEnabled());
    savePng(page(), "create_step3_official_signed_out");
    QTest::mouseClick(named<QPushButton>(view->stepContent(), "前往登录"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return Routes::currentPath() == "/login"; }, 5000));
    ASSERT_TRUE(base::test::wait(cloud_client::UserServiceImpl::instance().login("a@example.com", "secret-pw")));
    GlobalRouteHistoryService::instance().goBack(page());
    ASSERT_TRUE(waitUntil([&] { return pageAs<DesktopSpaceCreateView>() != nullptr; }, 5000));
    settle();
    view = pageAs<DesktopSpaceCreateView>();
    ASSERT_EQ(view->controller()->currentStep(), 2);

    // The other forms, as they first show.
    for (const auto &[title, name] : {std::pair{"S3同步", "create_step3_s3"}, {"私有化部署", "create_step3_private"}}) {
        // Each pass starts on step 2, steps back to the server choice, picks another card and
        // moves forward again, so it ends where the next pass begins.
        QTest::mouseClick(view->backButton(), Qt::LeftButton);
        settle();
        chooseServer(view, title);
        clickNext(view);
        savePng(page(), name);
    }
}

TEST_P(SpacePagesTest, TheKeyDialogsImportExplainAndShowAKey)
{
    auto *view = openCreatePage();
    ASSERT_TRUE(view);
    SpaceWizardCore &core = *view->controller()->core();
    clickNext(view);
    chooseServer(view, "WebDAV同步");
    // Called on the controller because the next button would stay disabled without a passed
    // connection test. The two calls lead from step 1 to step 3.
    view->controller()->goToNextStep();
    view->controller()->goToNextStep();
    settle();
    ASSERT_EQ(view->controller()->currentStep(), 3);
    core.setPublic(false);
    settle();

    QTest::mouseClick(named<QPushButton>(view->stepContent(), "导入密钥"), Qt::LeftButton);
    // The dialog is a top-level window of its own, so its widgets are searched from the host and
    // not from the step content.
    DesktopDialogHost *host = waitForHost();
    ASSERT_TRUE(host);
    auto *field = host->findChild<QPlainTextEdit *>("importKeyField");
    ASSERT_TRUE(field);
    savePng(host->dialog(), "import_key_dialog");
    field->setPlainText("   ");
    QTest::mouseClick(named<QPushButton>(host, "确定"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(host->isVisible()) << "blanks leave the dialog open";
    // The two blanks at each end are cut off while those inside stay, so the core receives "any
    // text, 任意长度".
    field->setPlainText("  any text, 任意长度  ");
    QTest::mouseClick(named<QPushButton>(host, "确定"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return core.secret() == "any text, 任意长度"; }, 3000));
    settle();
    EXPECT_EQ(named<QLineEdit>(view->stepContent(), "密钥 *")->text(), "any text, 任意长度");

    QTest::mouseClick(named<QToolButton>(view->stepContent(), "密钥帮助"), Qt::LeftButton);
    host = waitForHost();
    ASSERT_TRUE(host);
    savePng(host->dialog(), "key_help_dialog");
    QTest::mouseClick(named<QPushButton>(host, "我知道了"), Qt::LeftButton);
    // Waiting until no host is left keeps the next waitForHost() from returning this closing
    // dialog.
    ASSERT_TRUE(waitUntil([] { return shownHosts().isEmpty(); }, 3000));

    // The key dialog of stored spaces: one private, one without a key.
    SpaceConfig keyed;
    keyed.uuid = QStringLiteral("keyed");
    keyed.name = QStringLiteral("有密钥");
    keyed.storagePath = home.file("keyed");
    keyed.keyConfig = R"({"isPublic":false,"secretKey":"key_1","secret":"short"})";
    SpaceConfig plain;
    plain.uuid = QStringLiteral("plain");
    plain.storagePath = home.file("plain");
    // Stored directly through the service, since the key dialog looks a space up by its identifier
    // and does not need the wizard.
    base::test::wait(SpaceConfigService::instance().addConfig(keyed));
    base::test::wait(SpaceConfigService::instance().addConfig(plain));

    KeyConfigDialog::show(page(), "keyed");
    host = waitForHost();
    ASSERT_TRUE(host);
    settle();
    // The mask is 32 bullets while the secret "short" has 5 characters, so the label does not give
    // away the length. Copying still yields the real text.
    EXPECT_EQ(host->findChild<QLabel *>("secretValue")->text(), QString(32, QChar(0x2022)));
    EXPECT_EQ(host->findChild<QLabel *>("secretKeyValue")->text(), "key_1");
    savePng(host->dialog(), "key_config_dialog");
    QTest::mouseClick(named<QToolButton>(host, "复制密钥"), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "short");
    EXPECT_EQ(Toast::lastMessage(), "已复制到剪贴板");
    host->dismiss();
    settle();

    KeyConfigDialog::show(page(), "plain");
    host = waitForHost();
    ASSERT_TRUE(host);
    settle();
    // findChild() also sees hidden widgets, so this shows that the label was not built at all; the
    // lookup of the copy button only covers visible ones.
    EXPECT_FALSE(host->findChild<QLabel *>("secretValue"));
    EXPECT_FALSE(named<QToolButton>(host, "复制密钥"));
    savePng(host->dialog(), "key_config_dialog_no_key");
    host->dismiss();
    settle();

    KeyConfigDialog::show(page(), "missing");
    // An unknown identifier still opens a host, with the toast beside it. This last dialog is left
    // for TearDown() to dismiss.
    host = waitForHost();
    ASSERT_TRUE(host);
    settle();
    EXPECT_EQ(Toast::lastMessage(), "空间不存在");
    savePng(host->dialog(), "key_config_dialog_missing");
}

// Fills one controller with values that differ from the defaults, swaps in a new one and expects
// the step, the name, the server fields, the key choice and the folder to carry over.
TEST_P(SpacePagesTest, AFreshControllerTakesEverythingOver)
{
    if (dark())
        GTEST_SKIP() << "behaviour only; the light run covers it";
    auto *view = openCreatePage();
    ASSERT_TRUE(view);
    auto *old = view->controller();
    old->core()->setNameText("留下");
    old->goToNextStep();
    old->selectServerType(SpaceServerType::s3);
    old->core()->setS3SubType(SpaceServerType::minio);
    old->core()->editFields([](SpaceServerFields &f) { f.s3Bucket = "b"; });
    old->core()->setPublic(false);
    old->goToNextStep();
    // Copied out before the swap, so that the old controller need not be touched once it has been
    // replaced.
    const auto folder = old->core()->folderPath();
    ASSERT_TRUE(folder);
    auto *fresh = new DesktopSpaceCreateController;
    view->replaceController(fresh);
    settle();
    // The new controller was never stepped forward itself; its position comes from the old one,
    // which had gone from 0 to 1 to 2.
    EXPECT_EQ(fresh->currentStep(), 2);
    EXPECT_EQ(fresh->core()->spaceName(), "留下");
    EXPECT_EQ(fresh->core()->fields().s3SubType, "minio");
    EXPECT_EQ(fresh->core()->fields().s3Bucket, "b");
    EXPECT_FALSE(fresh->core()->isPublic());
    EXPECT_EQ(fresh->core()->folderPath(), folder);
}

TEST_P(SpacePagesTest, RefusedCreationsKeepThePageAndStoreNothing)
{
    if (dark())
        GTEST_SKIP() << "behaviour only; the light run covers it";
    auto *view = openCreatePage();
    ASSERT_TRUE(view);
    auto *c = view->controller();
    SpaceWizardCore &core = *c->core();
    // A copy, because the core's own path changes when a new folder is generated further down.
    const QString first = *core.folderPath();
    SpaceConfig other;
    other.uuid = QStringLiteral("other");
    // Another space already claims the offered path, which forces the duplicate-path refusal at
    // creation.
    other.storagePath = first;
    base::test::wait(SpaceConfigService::instance().addConfig(other));

    c->goToNextStep();
    base::test::wait(c->createSpace());
    EXPECT_EQ(Toast::lastMessage(), "创建失败: 相同存储路径的配置已存在: " + first);
    EXPECT_EQ(c->currentStep(), 1);
    EXPECT_EQ(base::test::wait(SpaceConfigService::instance().queryAllConfigs()).size(), 1);
    // The folder made for the refused space went with it.
    EXPECT_FALSE(QFileInfo::exists(first));

    // Each new folder is only offered; the last one counts.
    QTest::mouseClick(view->backButton(), Qt::LeftButton);
    settle();
    // Two clicks in a row discard one offered path in favour of the next; neither may leave a
    // directory on disk.
    QTest::mouseClick(named<QPushButton>(view->stepContent(), "重新自动生成"), Qt::LeftButton);
    QTest::mouseClick(named<QPushButton>(view->stepContent(), "重新自动生成"), Qt::LeftButton);
    settle();
    const QString spacesFolder = base::documentsDir() + "/tavrio_spaces";
    EXPECT_EQ(QDir(spacesFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 0);
    EXPECT_NE(core.folderPath(), first);

    c->goToNextStep();
    c->selectServerType(SpaceServerType::webdav);
    c->goToNextStep();
    // Calling createSpace() directly goes past the disabled button, so the checks inside it are
    // what refuses: first the empty server fields, later the missing secret.
    base::test::wait(c->createSpace());
    EXPECT_EQ(Toast::lastMessage(), "请完成服务器配置");
    core.editFields([](SpaceServerFields &f) {
        // No connection test is run against this address, yet the public space is created with it
        // later. The blanks around the password must reach the stored config unchanged.
        f.webdavUrl = "http://127.0.0.1:9/dav";
        f.webdavUsername = "u";
        f.webdavPassword = " p ";
    });
    c->goToNextStep();
    ASSERT_EQ(c->currentStep(), 3);
    core.setPublic(false);
    core.setSecretKey("key_1");
    base::test::wait(c->createSpace());
    EXPECT_EQ(Toast::lastMessage(), "请完成密钥配置");
    // The one remaining entry is the space added at the start, so none of the three refusals
    // stored anything.
    EXPECT_EQ(base::test::wait(SpaceConfigService::instance().queryAllConfigs()).size(), 1);

    // Public after all: the filled key fields are not stored.
    core.setSecret("s");
    core.setPublic(true);
    base::test::wait(c->createSpace());
    ASSERT_TRUE(waitUntil([] { return Routes::currentPath() == "/note"; }, 5000));
    const auto spaces = base::test::wait(SpaceConfigService::instance().queryAllConfigs());
    // The earlier space stays at index 0 and the new one follows it at index 1.
    ASSERT_EQ(spaces.size(), 2);
    EXPECT_EQ(spaces[1].serverConfig, R"({"url":"http://127.0.0.1:9/dav","username":"u","password":" p "})");
    EXPECT_EQ(spaces[1].keyConfig, std::nullopt);
    // Exactly one directory exists, named like the last part of the new space's path, so the
    // refused and the discarded folders left no trace.
    EXPECT_EQ(QDir(spacesFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(*spaces[1].storagePath).fileName()});
}

// The generator names the runs by theme instead of by index, so a test ends in "/light" for false
// and "/dark" for true. The behaviour-only tests skip themselves in the second.
INSTANTIATE_TEST_SUITE_P(Themes, SpacePagesTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });
