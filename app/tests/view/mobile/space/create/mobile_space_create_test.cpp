/*
 * Takes the mobile space wizard from the welcome page through name and folder, server choice,
 * server form and key to a created space, and checks what is stored along the way. Storage servers
 * are real local ones where installed, otherwise registered replacements, while the cloud is a
 * fake on the loopback. The fixture routes the background sync start into a list, so a test sees
 * which space would be started. Many settings used here are process-wide (services, router,
 * storage creators, an environment variable), so their setup and teardown order matters. Helpers
 * look up the wizard, its controller and its fields anew on each call, because navigation and step
 * changes replace them. The final test drives the controller alone, without any page.
 */
#include "app/route/app_router.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/user/cloud_config_store.h"
#include "app/tests/view/desktop/settings/space/wizard/wizard_test_support.h"
#include "app/tests/view/mobile/mobile_shell_fixture.h"
#include "app/view/desktop/settings/space/wizard/space_wizard_core.h"
#include "app/view/desktop/settings/space/wizard/storage_connection_test.h"
#include "app/view/desktop/settings/space/wizard/wizard_segmented_choice.h"
#include "app/view/desktop/settings/space/wizard/wizard_text_field.h"
#include "app/view/mobile/main/mobile_main_page.h"
#include "app/view/mobile/space/create/mobile_connection_test_box.h"
#include "app/view/mobile/space/create/mobile_key_dialogs.h"
#include "app/view/mobile/space/create/mobile_key_import_sheet.h"
#include "app/view/mobile/space/create/mobile_server_option_card.h"
#include "app/view/mobile/space/create/mobile_space_create_view.h"
#include "app/view/mobile/space/create/mobile_wizard_button.h"
#include "app/view/mobile/space/create/mobile_wizard_step_indicator.h"
#include "app/view/mobile/theme/mobile_theme_button.h"
#include "app/view/mobile/user/welcome/mobile_space_create_route.h"
#include "app/view/mobile/user/welcome/mobile_user_welcome_view.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "backup/src/service/data/zoltbak_block_data_service_impl.h"
#include "backup/src/service/storage/file_storage_client.h"
#include "backup/src/service/storage/minio_storage_client.h"
#include "backup/src/service/storage/s3_client.h"
#include "backup/src/service/storage/webdav_storage_client.h"
#include "backup/tests/remote_peers.h"
#include "base/app_paths.h"
#include "base/error.h"
#include "base/json_util.h"
#include "base/reset_registry.h"
#include "base/testing/wait.h"
#include "cloud_client/src/user_service.h"
#include "cloud_client/tests/fakes/fake_cloud_server.h"
#include "ui_kit/tests/gallery.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using base::test::wait;
using cloud_client::test::FakeCloudServer;

const QString kWelcome = QStringLiteral("/mobile/user/welcome");

// Runs as TAVRIO_PLATFORM=mobile starts it, so redirects lead to the mobile pages.
struct MobileRun
{
    // Set for the whole process, so it has to be in place before the shell is built and removed
    // after it is gone.
    MobileRun() { qputenv("TAVRIO_PLATFORM", "mobile"); }
    ~MobileRun() { qunsetenv("TAVRIO_PLATFORM"); }
};

// Finds a control the way assistive tools name it. Visibility is judged relative to `root`, so a
// control hidden inside it is skipped even if its name matches, and one in a window not yet shown
// still counts.
template <typename T>
T *named(QWidget *root, const QString &accessibleName)
{
    if (!root)
        return nullptr;
    for (T *w : root->findChildren<T *>()) {
        if (w->accessibleName() == accessibleName && w->isVisibleTo(root))
            return w;
    }
    // No match gives null, which callers either assert on or use to show that the control is
    // absent.
    return nullptr;
}

QList<DesktopDialogHost *> shownHosts()
{
    // The order of the result is not defined, so tests check that there is exactly one host before
    // they take the first.
    QList<DesktopDialogHost *> hosts;
    // On the phone a host is a layer of the window, not a window of its own.
    for (QWidget *w : QApplication::allWidgets()) {
        if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
            hosts << host;
    }
    return hosts;
}

// The wizard in a phone-sized window over the loopback cloud server, with
// the background start recorded instead of run.
class MobileSpaceCreate : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // The shell comes first, opened on the welcome page in the theme the parameter chooses;
        // the calls below then adjust the services it runs on.
        f = std::make_unique<MobileShellFixture>(GetParam(), kWelcome);
        // Turns a missing id and an empty one into the same nullopt, so the router has a single
        // form of "no space" to decide on.
        Routes::webRouter().setSpaceProvider([]() -> std::optional<QString> {
            const auto id = SpaceConfigService::instance().getCurrentSpaceId();
            return id && !id->isEmpty() ? id : std::nullopt;
        });
        server = std::make_unique<FakeCloudServer>();
        auto &users = cloud_client::UserServiceImpl::instance();
        // Login state needs somewhere to live; tests sign in through this service directly.
        users.setConfigStore(&CloudConfigStore::instance());
        users.setOfficialServerUrl(server->baseUrl());
        // Asset addresses are sent to the loopback server too, so no test reaches a real host.
        ConfigServiceImpl::instance().writeConfig(CloudStorageDeployment::kAssetHostKey,
                                                  QVariant(server->baseUrl() + QStringLiteral("files/")));
        // The account with which the tests sign in.
        server->addAccount("a@example.com", "secret-pw", 7);
        cloud.install(*server);
        // Replaces the sync that a new space with a server would begin. The id is noted and the
        // task ends at once, so tests can check that a start was asked for without any sync
        // running.
        MobileSpaceCreateController::setSyncStarterForTesting([this](QString id) -> QCoro::Task<void> {
            started << id;
            co_return;
        });
    }
    void TearDown() override
    {
        // Dialogs are closed while the window they lie over still exists, and settling then lets
        // their closing finish before the shell is destroyed.
        for (DesktopDialogHost *host : shownHosts())
            host->dismiss();
        MobileShellFixture::settle();
        // Creators are registered by type name for the whole process. One left behind by a test
        // that stopped early would otherwise serve the next test's WebDAV form.
        backup::ZoltbakStorageClientService::unregisterCreator("webdav");
        // The pages go before the server, so nothing that could still send a request outlives the
        // address it sends to.
        f.reset();
        server.reset();
    }

    // Null whenever another page is on top, so the tests also use it to ask whether the wizard is
    // open. Going through the current page each time avoids holding on to a closed one.
    MobileSpaceCreateView *wizard() const { return qobject_cast<MobileSpaceCreateView *>(f->page()); }
    MobileSpaceCreateController *controller() const { return wizard() ? wizard()->controller() : nullptr; }

    // Enters the wizard the way a new user does. A failed assertion ends just this helper, not the
    // calling test.
    void openFromWelcome()
    {
        auto *welcome = qobject_cast<MobileUserWelcomeView *>(f->page());
        ASSERT_TRUE(welcome);
        f->tap(welcome->createButton());
        ASSERT_TRUE(wizard());
    }
    // One button serves each step: it goes on, or creates the space on the last one. Which of the
    // two a tap does depends on the step and the chosen server.
    void tapMain() { f->tap(wizard()->mainButton()); }
    // Works while the server choice is showing, since it searches the content of the current step
    // for a card with that title.
    void chooseServer(const QString &title)
    {
        auto *card = named<MobileServerOptionCard>(wizard()->stepContent(), title);
        ASSERT_TRUE(card) << title.toStdString();
        f->tap(card);
    }
    // Null if the current step has no field of that name. The pointer belongs to that step, so it
    // has to be fetched again after moving to another one.
    QLineEdit *edit(const char *objectName) const
    {
        auto *field = wizard()->stepContent()->findChild<WizardTextField *>(QString::fromLatin1(objectName));
        return field ? field->edit() : nullptr;
    }
    // Clears the field and types the text, Chinese through the input method as from a phone keyboard.
    void type(const char *objectName, const QString &text)
    {
        QLineEdit *e = edit(objectName);
        ASSERT_TRUE(e) << objectName;
        // Focus comes first so that key presses and the committed text reach this field. Selecting
        // everything and pressing Backspace clears it, so an empty `text` means just that: clear
        // the field.
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        // A commit event carries the whole text in one go, so characters with no key of their own
        // arrive the way an input method delivers them.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(e, &commit);
        MobileShellFixture::settle();
        // Typing never rebuilds the field under the finger.
        EXPECT_EQ(edit(objectName), e) << objectName;
    }
    // Null when the step offers no test, such as the official form without an account.
    MobileConnectionTestBox *testBox() const { return wizard()->stepContent()->findChild<MobileConnectionTestBox *>(); }
    // Runs the connection test and waits up to 20 seconds for it to end. True says that it ended,
    // not that it passed, so callers look at the status next. False also covers a missing box and
    // a missing or disabled button.
    bool runTest()
    {
        MobileConnectionTestBox *box = testBox();
        if (!box || !box->testButton() || !box->testButton()->isEnabled())
            return false;
        f->tap(box->testButton());
        return MobileShellFixture::waitFor(
            [this] { return controller()->core()->connectionTestStatus() != ConnectionTestStatus::testing; }, 20000);
    }
    // The window with the sheet or dialog shown over it, as the user sees them.
    QString png(const QString &name)
    {
        MobileShellFixture::settle();
        QPixmap shot = f->window.grab();
        // Grabbing the window need not include the hosts above it, so each is painted on top at
        // its own place.
        QPainter painter(&shot);
        for (DesktopDialogHost *host : shownHosts())
            painter.drawPixmap(host->geometry().topLeft() - f->window.geometry().topLeft(), host->grab());
        // Painting has to be finished before the pixmap is saved.
        painter.end();
        // The suffix keeps the pictures of the two theme runs from overwriting each other.
        const QString path = ui_kit::test::galleryPath(name + (GetParam() ? "_dark" : "_light"));
        EXPECT_TRUE(shot.save(path)) << path.toStdString();
        return path;
    }
    // Waits for the stored configuration, so it may be called right after the main page has
    // appeared.
    std::optional<SpaceConfig> currentSpace() const { return wait(SpaceConfigService::instance().getCurrentSpace()); }
    QStringList shownTexts() const
    {
        // Texts hidden inside the wizard are left out, so a match means the user can see it, not
        // merely that the widget exists.
        QStringList out;
        for (auto *t : wizard()->findChildren<MobileText *>())
            if (t->isVisibleTo(wizard()))
                out << t->text();
        return out;
    }

    // Declared ahead of the shell, so it is constructed before SetUp builds that and destroyed
    // after it.
    MobileRun run;
    std::unique_ptr<MobileShellFixture> f;
    std::unique_ptr<FakeCloudServer> server;
    CloudObjects cloud;
    // Ids of the spaces whose background start was requested, in order.
    QStringList started;
};

// The shortest way through: without a server there is neither a form nor a key step, so the second
// step already creates.
TEST_P(MobileSpaceCreate, AFirstRunCreatesALocalSpaceFromTheChoiceStep)
{
    openFromWelcome();
    MobileSpaceCreateView *view = wizard();
    EXPECT_EQ(view->scaffold()->topBar()->titleText()->text(), "创建工作空间 - 步骤1");
    // The indicator and currentStep() count from 0 while the title counts from 1, so step 0 here
    // is 步骤1 there.
    EXPECT_EQ(view->stepIndicator()->current(), 0);
    EXPECT_FALSE(view->previousButton()->isVisible());
    // The folder is proposed as the page opens, under the documents folder, and made with the space.
    const QString folder = controller()->core()->folderPath().value_or(QString());
    // A UUID written with hyphens has 32 hex digits and 4 hyphens, 36 characters in all.
    static const QRegularExpression uuidFolder(QStringLiteral("/tavrio_spaces/[0-9a-f-]{36}$"));
    EXPECT_TRUE(uuidFolder.match(folder).hasMatch()) << folder.toStdString();
    EXPECT_TRUE(folder.startsWith(base::documentsDir()));
    // Merely proposed so far; the folder must not exist until the space is created.
    EXPECT_FALSE(QDir(folder).exists());
    EXPECT_TRUE(view->mainButton()->isEnabled());
    EXPECT_EQ(view->mainButton()->accessibleName(), "下一步");
    EXPECT_TRUE(shownTexts().contains(folder));
    for (const QString &t : {QStringLiteral("配置文件夹"), QStringLiteral("文件夹已自动生成，使用UUID作为路径"),
                             QStringLiteral("存储路径")})
        EXPECT_TRUE(shownTexts().contains(t)) << t.toStdString();
    // An emptied name is the default one, and the step stays complete.
    type("spaceNameField", QString());
    EXPECT_EQ(controller()->core()->spaceName(), "未命名空间");
    EXPECT_TRUE(view->mainButton()->isEnabled());
    type("spaceNameField", QStringLiteral(" 我的空间 "));
    // The blanks around the name are trimmed in the state, although the field was given them.
    EXPECT_EQ(controller()->core()->spaceName(), "我的空间");
    png("mobile_space_create_folder");

    tapMain();
    EXPECT_EQ(view->scaffold()->topBar()->titleText()->text(), "创建工作空间 - 步骤2");
    EXPECT_TRUE(view->previousButton()->isVisible());
    // No sync is the preselected choice, so someone who just keeps tapping the main button gets a
    // local space.
    auto *none = named<MobileServerOptionCard>(view->stepContent(), "不同步");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isSelected());
    EXPECT_EQ(view->mainButton()->accessibleName(), "创建");
    png("mobile_space_create_server");
    // Picking a server and going back to none flips the button between next and create, because
    // the choice decides whether more steps follow.
    chooseServer("WebDAV同步");
    EXPECT_EQ(view->mainButton()->accessibleName(), "下一步");
    EXPECT_TRUE(named<MobileServerOptionCard>(view->stepContent(), "WebDAV同步")->isSelected());
    chooseServer("不同步");
    EXPECT_EQ(view->mainButton()->accessibleName(), "创建");

    // Reached from the keyboard: Tab to the button, Space presses it.
    view->mainButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view->mainButton(), Qt::Key_Space);
    // Creation is asynchronous; the main page appears once it has succeeded.
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return f->mainPage() != nullptr; }));
    EXPECT_EQ(Routes::webRouter().currentState().path, "/mobile");
    EXPECT_EQ(Toast::lastMessage(), "创建成功");
    const auto space = currentSpace();
    ASSERT_TRUE(space);
    EXPECT_EQ(space->name, "我的空间");
    EXPECT_EQ(space->storagePath, folder);
    EXPECT_TRUE(QDir(folder).exists());
    // Absent, not empty: a local space stores no server type, no server text and no key.
    EXPECT_EQ(space->serverType, std::nullopt);
    EXPECT_EQ(space->serverConfig, std::nullopt);
    EXPECT_EQ(space->keyConfig, std::nullopt);
    // Lets queued work run first, so a sync start that was merely pending would show up in the
    // list.
    MobileShellFixture::settle();
    EXPECT_TRUE(started.isEmpty());
    // With the welcome page and the wizard gone from the history, going back from the main page
    // cannot reopen them.
    for (const PageItem &item : GlobalRouteHistoryService::instance().backList()) {
        EXPECT_NE(item.key, kWelcome);
        EXPECT_NE(item.key, MobileSpaceCreateRoute::kPath);
    }
}

// The longest way through: login in between, form, connection test and private key. It also covers
// each way into and out of the key dialogs, checking that none of them changes the key unless it
// should.
TEST_P(MobileSpaceCreate, TheOfficialServerSignsInOnTheWayAndTheKeyStepCreates)
{
    openFromWelcome();
    type("spaceNameField", QStringLiteral("云空间"));
    tapMain();
    chooseServer("官方同步服务");
    tapMain();
    // Not signed in: the login page, told to come back, and the wizard keeps what was entered.
    ASSERT_EQ(Routes::webRouter().currentState().path, "/mobile/login");
    EXPECT_TRUE(Routes::webRouter().currentState().extraIsTrue(QStringLiteral("createSpace")));
    // Signs in through the service, standing in for the login page, since the wizard looks at the
    // account and not at how it came about.
    ASSERT_TRUE(wait(cloud_client::UserServiceImpl::instance().login("a@example.com", "secret-pw")));
    f->back();
    ASSERT_TRUE(wizard());
    // Back on the server choice with the entries intact: the detour must not restart the wizard.
    EXPECT_EQ(controller()->currentStep(), 1);
    EXPECT_EQ(controller()->core()->spaceName(), "云空间");
    EXPECT_EQ(controller()->core()->selectedServerType(), "official");
    // The same tap that led to the login now goes on, because an account is present.
    tapMain();
    ASSERT_EQ(controller()->currentStep(), 2);
    EXPECT_EQ(wizard()->scaffold()->topBar()->titleText()->text(), "创建工作空间 - 步骤3");
    EXPECT_TRUE(shownTexts().contains("配置官方同步服务"));
    EXPECT_TRUE(shownTexts().contains("当前账号"));
    EXPECT_TRUE(shownTexts().contains("a@example.com"));
    ASSERT_TRUE(testBox());
    // The form needs no typing here, yet the way on stays closed until a connection test has
    // passed.
    EXPECT_FALSE(wizard()->mainButton()->isEnabled());
    png("mobile_space_create_official");
    ASSERT_TRUE(runTest());
    EXPECT_EQ(controller()->core()->connectionTestStatus(), ConnectionTestStatus::success)
        << controller()->core()->connectionTestMessage().value_or(QString()).toStdString();
    EXPECT_TRUE(shownTexts().contains("连接测试成功！服务器配置正确。"));
    // The test cleans up after itself: no object of its trial is left in the cloud.
    EXPECT_TRUE(cloud.objects.isEmpty());
    EXPECT_TRUE(wizard()->mainButton()->isEnabled());
    png("mobile_space_create_official_passed");

    tapMain();
    ASSERT_EQ(controller()->currentStep(), 3);
    EXPECT_EQ(wizard()->mainButton()->accessibleName(), "创建");
    EXPECT_TRUE(shownTexts().contains("公开模式无需配置密钥，可直接创建空间"));
    png("mobile_space_create_key_public");
    // Private mode needs a key id and a secret, so switching to it disables the button until both
    // are there.
    f->tap(named<QAbstractButton>(wizard()->stepContent(), "非公开"));
    EXPECT_FALSE(wizard()->mainButton()->isEnabled());
    // Typed with blanks on purpose. The field goes on showing them, and the stored key further
    // down has them trimmed to "key_mine".
    type("secretKeyField", QStringLiteral("  key_mine "));
    auto *generate = named<MobileWizardButton>(wizard()->stepContent(), "自动生成密钥");
    f->tap(generate);
    // 64 hex digits stand for 32 bytes.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    const QString first = edit("secretField")->text();
    EXPECT_TRUE(hex.match(first).hasMatch()) << first.toStdString();
    EXPECT_EQ(edit("secretField")->echoMode(), QLineEdit::Password);
    // Generating again must give a different secret but leave the typed key id alone.
    f->tap(generate);
    EXPECT_NE(edit("secretField")->text(), first);
    EXPECT_EQ(edit("secretKeyField")->text(), "  key_mine ");
    EXPECT_TRUE(wizard()->mainButton()->isEnabled());
    png("mobile_space_create_key_private");

    // The import sheet: blanks do nothing; a pasted key comes in trimmed.
    f->tap(named<MobileWizardButton>(wizard()->stepContent(), "导入密钥"));
    ASSERT_EQ(shownHosts().size(), 1);
    auto *sheet = shownHosts().first()->findChild<MobileKeyImportSheet *>();
    ASSERT_TRUE(sheet);
    // Waits for the input to take focus, because the key presses that follow are meant for a ready
    // field.
    EXPECT_TRUE(MobileShellFixture::waitFor([sheet] { return sheet->input()->hasFocus(); }));
    QTest::keyClicks(sheet->input(), QStringLiteral("   "));
    f->tap(sheet->okButton());
    ASSERT_EQ(shownHosts().size(), 1);
    // Set as a whole, since it contains a line break, as copied text often does.
    sheet->input()->setPlainText(QStringLiteral("  pasted-key-1 \n"));
    png("mobile_space_create_import_sheet");
    f->tap(sheet->okButton());
    ASSERT_TRUE(MobileShellFixture::waitFor([] { return shownHosts().isEmpty(); }));
    // The state and the field are checked separately, because the import has to update both.
    EXPECT_EQ(controller()->core()->secret(), "pasted-key-1");
    EXPECT_EQ(edit("secretField")->text(), "pasted-key-1");

    // Scanning ends in the notice; the key stays.
    f->tap(named<MobileWizardButton>(wizard()->stepContent(), "导入密钥"));
    ASSERT_EQ(shownHosts().size(), 1);
    // Fetched again: the earlier sheet closed with its host, and each opening starts with an empty
    // input.
    sheet = shownHosts().first()->findChild<MobileKeyImportSheet *>();
    EXPECT_TRUE(sheet->input()->toPlainText().isEmpty());
    f->tap(sheet->scanButton());
    // One dialog replaces another. Asking for exactly one host that holds the scan notice covers
    // both the sheet having gone and the notice having come.
    ASSERT_TRUE(MobileShellFixture::waitFor([] {
        const auto hosts = shownHosts();
        return hosts.size() == 1 && hosts.first()->findChild<QWidget *>(QStringLiteral("mobileKeyScanDialog"));
    }));
    png("mobile_space_create_scan_dialog");
    f->tap(shownHosts().first()->findChild<MobileWizardButton *>(QStringLiteral("scanCloseButton")));
    ASSERT_TRUE(MobileShellFixture::waitFor([] { return shownHosts().isEmpty(); }));
    // The secret imported earlier is still there after the detour through the scan notice.
    EXPECT_EQ(controller()->core()->secret(), "pasted-key-1");

    // The sheet's help button closes it and opens the help; its close button only closes.
    f->tap(named<MobileWizardButton>(wizard()->stepContent(), "导入密钥"));
    ASSERT_EQ(shownHosts().size(), 1);
    f->tap(shownHosts().first()->findChild<MobileKeyImportSheet *>()->helpButton());
    ASSERT_TRUE(MobileShellFixture::waitFor([] {
        const auto hosts = shownHosts();
        return hosts.size() == 1 && hosts.first()->findChild<QWidget *>(QStringLiteral("mobileKeyHelpDialog"));
    }));
    // Closed through the host here; the dialog's own button is tried further down.
    shownHosts().first()->dismiss();
    ASSERT_TRUE(MobileShellFixture::waitFor([] { return shownHosts().isEmpty(); }));
    f->tap(named<MobileWizardButton>(wizard()->stepContent(), "导入密钥"));
    ASSERT_EQ(shownHosts().size(), 1);
    f->tap(shownHosts().first()->findChild<MobileKeyImportSheet *>()->closeButton());
    ASSERT_TRUE(MobileShellFixture::waitFor([] { return shownHosts().isEmpty(); }));
    EXPECT_EQ(controller()->core()->secret(), "pasted-key-1");

    // The help, from the heading's button.
    f->tap(wizard()->stepContent()->findChild<MobileIconButton *>(QStringLiteral("keyHelpButton")));
    ASSERT_EQ(shownHosts().size(), 1);
    auto *help = shownHosts().first()->findChild<QWidget *>(QStringLiteral("mobileKeyHelpDialog"));
    ASSERT_TRUE(help);
    // Gathered without asking for visibility, so the expected passages are found wherever they sit
    // in the dialog.
    QStringList helpTexts;
    for (auto *t : help->findChildren<MobileText *>())
        helpTexts << t->text();
    for (const QString &t : {MobileKeyDialogs::kHelpKeyTitle, MobileKeyDialogs::kHelpKeyText,
                             MobileKeyDialogs::kHelpSecretTitle, MobileKeyDialogs::kHelpWarning})
        EXPECT_TRUE(helpTexts.contains(t)) << t.toStdString();
    png("mobile_space_create_key_help");
    f->tap(named<MobileWizardButton>(help, MobileKeyDialogs::kHelpOk));
    ASSERT_TRUE(MobileShellFixture::waitFor([] { return shownHosts().isEmpty(); }));

    // On the key step this tap creates the space.
    tapMain();
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return f->mainPage() != nullptr; }));
    const auto space = currentSpace();
    ASSERT_TRUE(space);
    EXPECT_EQ(space->name, "云空间");
    EXPECT_EQ(space->serverType, "official");
    // Compared as text, so the order of the keys counts too. The address and the account come from
    // the login, and the password stays empty.
    EXPECT_EQ(space->serverConfig,
              QString(R"({"serverUrl":")" + server->baseUrl() + R"(","email":"a@example.com","password":""})"));
    EXPECT_EQ(space->keyConfig, R"({"isPublic":false,"secretKey":"key_mine","secret":"pasted-key-1"})");
    // The key reaches the space list, which keeps it out of the stored text.
    const QString stored = ConfigServiceImpl::instance()
                               .readConfig<QString>(SpaceConfigServiceImpl::kConfigListKey, QString())
                               .value_or(QString());
    // The secret as pasted must not be readable in the stored list, although currentSpace() gives
    // it back above.
    EXPECT_FALSE(stored.contains("pasted-key-1"));
    // The start follows creation in the background, so it may come after the main page is already
    // showing.
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return !started.isEmpty(); }));
    // Exactly one start, and for the new space's own id.
    EXPECT_EQ(started, QStringList{space->uuid.value_or(QString())});
}

// Joining a space whose storage holds another device's data: a secret that
// cannot read it is told at 创建 and nothing is made until it is right.
TEST_P(MobileSpaceCreate, AJoinWithASecretThatCannotReadTheStorageIsToldAndMakesNothing)
{
    // Shared server process, null if the tool behind it is missing; the test has nothing to join
    // without it.
    auto *peer = backup::test::WebDavPeer::instance();
    if (!peer)
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    const QString url = peer->makeFolder("mobile-join").url;
    {
        // Plays the other device: its own local root, the same storage folder, private mode and
        // the right secret. The block ends before the wizard opens, so what remains is the
        // uploaded data.
        backup::ZoltbakConfig other;
        other.id = QStringLiteral("other-device");
        other.localRoot = f->home.file("other-device");
        other.storage = std::make_shared<backup::WebDAVStorageClient>(url, QStringLiteral("u"), QStringLiteral("p"));
        other.isPrivate = true;
        other.secretKey = QStringLiteral("key_shared");
        other.secret = QStringLiteral("对的密钥");
        backup::ZoltbakBlockDataServiceImpl blocks(other);
        // One row is enough, since the wizard's check needs some encrypted data to try the secret
        // on.
        wait(blocks.addBackupDataList({{std::nullopt, QStringLiteral(R"({"uuid":"row-1"})")}}));
        // Without the upload the storage would be empty, and a guessed secret would have nothing
        // to contradict it.
        wait(blocks.uploadBlockData(false));
    }

    openFromWelcome();
    tapMain();
    chooseServer("WebDAV同步");
    tapMain();
    type("webdavUrlField", url);
    type("webdavUsernameField", QStringLiteral("u"));
    type("webdavPasswordField", QStringLiteral("p"));
    ASSERT_TRUE(runTest());
    // The connection test passes because it is run before a key is entered; a wrong secret can
    // show itself only later, at creation.
    ASSERT_EQ(controller()->core()->connectionTestStatus(), ConnectionTestStatus::success)
        << controller()->core()->connectionTestMessage().value_or(QString()).toStdString();
    tapMain();
    ASSERT_EQ(controller()->currentStep(), 3);
    f->tap(named<QAbstractButton>(wizard()->stepContent(), "非公开"));
    type("secretKeyField", QStringLiteral("key_shared"));
    // Right key id, wrong secret, so the refusal can only come from the secret.
    type("secretField", QStringLiteral("猜的密钥"));
    tapMain();
    const QString refused = QStringLiteral("创建失败: 空间密钥错误：无法解密此空间已有的数据，请检查密钥");
    // The whole message is compared, which tells this refusal apart from other reasons for a
    // failed creation. Checking goes over the network, hence the longer wait.
    ASSERT_TRUE(MobileShellFixture::waitFor([&] { return Toast::lastMessage() == refused; }, 20000))
        << Toast::lastMessage().toStdString();
    ASSERT_TRUE(wizard());
    // Still on the key step with the id filled in, so the user has one field to correct.
    EXPECT_EQ(controller()->currentStep(), 3);
    EXPECT_EQ(edit("secretKeyField")->text(), "key_shared");
    // Neither a stored space nor a sync start may remain from the refused attempt.
    EXPECT_TRUE(wait(SpaceConfigService::instance().queryAllConfigs()).isEmpty());
    EXPECT_TRUE(started.isEmpty());
    png("mobile_space_create_key_refused");

    // Only the secret is replaced; the server form and its passed test are reused as they are.
    type("secretField", QStringLiteral("对的密钥"));
    tapMain();
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return f->mainPage() != nullptr; }, 20000))
        << Toast::lastMessage().toStdString();
    const auto space = currentSpace();
    ASSERT_TRUE(space);
    EXPECT_EQ(space->keyConfig, R"({"isPublic":false,"secretKey":"key_shared","secret":"对的密钥"})");
}

// Goes through the WebDAV, S3, MinIO and private forms in one wizard. The order matters: the
// failed WebDAV result at the end of the first part is what the S3 form must still show.
TEST_P(MobileSpaceCreate, TheFormsTestTheirServersAndKeepTheLastResult)
{
    openFromWelcome();
    tapMain();
    chooseServer("WebDAV同步");
    tapMain();
    ASSERT_EQ(controller()->currentStep(), 2);
    EXPECT_TRUE(shownTexts().contains("配置WebDAV同步"));
    ASSERT_TRUE(testBox());
    // Nothing can be tested until the address, user and password are filled in.
    EXPECT_FALSE(testBox()->testButton()->isEnabled());
    EXPECT_EQ(edit("webdavPasswordField")->echoMode(), QLineEdit::Password);
    png("mobile_space_create_webdav");

    auto *peer = backup::test::WebDavPeer::instance();
    if (peer) {
        // A fresh name per run, because the server is shared and the parameter runs this test
        // twice.
        const QString folder = backup::test::uniqueName("mobile-wizard");
        backup::WebDAVStorageClient top(peer->server->baseUrl(), QStringLiteral("u"), QStringLiteral("p"));
        wait(top.createFolder(folder));
        // A "tavrio_test" of the user's, with a file in it.
        wait(top.createFolder(folder + "/tavrio_test"));
        // The connection test uses names of its own in the user's folder, so its cleanup must be
        // shown not to take a file that was there before.
        wait(top.writeFile(folder + "/tavrio_test/mine.txt", "keep me"));
        // Blanks around the address must not spoil it; the test below succeeds with them typed.
        type("webdavUrlField", " " + peer->server->baseUrl() + "/" + folder + " ");
        type("webdavUsernameField", QStringLiteral("u"));
        type("webdavPasswordField", QStringLiteral("p"));
        EXPECT_TRUE(testBox()->testButton()->isEnabled());
        // A complete form allows the test but not the next step.
        EXPECT_FALSE(wizard()->mainButton()->isEnabled());
        // A fast server may have answered by the time the tap returns. The checks of the running
        // state are therefore made only if the status still says so.
        f->tap(testBox()->testButton());
        // While it runs: no button, a bar, the orange line.
        if (controller()->core()->connectionTestStatus() == ConnectionTestStatus::testing) {
            EXPECT_FALSE(testBox()->testButton());
            EXPECT_TRUE(testBox()->progressBar());
            png("mobile_space_create_webdav_testing");
        }
        ASSERT_TRUE(MobileShellFixture::waitFor(
            [this] { return controller()->core()->connectionTestStatus() != ConnectionTestStatus::testing; }, 20000));
        EXPECT_EQ(controller()->core()->connectionTestStatus(), ConnectionTestStatus::success)
            << controller()->core()->connectionTestMessage().value_or(QString()).toStdString();
        EXPECT_EQ(wait(top.readFile(folder + "/tavrio_test/mine.txt")), QByteArray("keep me"));
        // Reading a missing file gives nullopt, so this shows that the trial file has been
        // removed.
        EXPECT_EQ(wait(top.readFile(folder + "/" + StorageConnectionTest::kFile)), std::nullopt);
        EXPECT_TRUE(wizard()->mainButton()->isEnabled());
        png("mobile_space_create_webdav_passed");
        // Edits that keep the form complete keep the way on.
        type("webdavUsernameField", QStringLiteral("u2"));
        // A passed test is not withdrawn by a later edit, even if the new value has not been
        // tried.
        EXPECT_TRUE(wizard()->mainButton()->isEnabled());
        type("webdavUsernameField", QStringLiteral("u"));
    } else {
        ADD_FAILURE() << "rclone is not installed: no WebDAV server to test against";
    }

    // A read-back that differs fails, shown in red.
    const QString root = f->home.file("bent");
    // A local folder takes the place of the WebDAV storage for the failing case.
    QDir().mkpath(root);
    // From here the form's settings no longer matter: the creator ignores them and returns a
    // client on the local folder.
    backup::ZoltbakStorageClientService::registerCreator("webdav", [root](const base::Json &) {
        // The file client's read-back with one byte more.
        class Longer final : public backup::ZoltbakStorageClientService
        {
        public:
            // Wraps a file client and passes each call on unchanged apart from reading.
            explicit Longer(const QString &r) : _files(r) {}
            QCoro::Task<void> createFolder(QString p) override { return _files.createFolder(p); }
            QCoro::Task<void> deleteFile(QString p) override { return _files.deleteFile(p); }
            QCoro::Task<void> deleteFolder(QString p) override { return _files.deleteFolder(p); }
            QCoro::Task<QList<backup::ZoltbakStorageFile>> listFiles(QString p) override { return _files.listFiles(p); }
            QCoro::Task<void> downloadFile(QString r, QString l) override { return _files.downloadFile(r, l); }
            QCoro::Task<void> uploadFile(QString r, QString l) override { return _files.uploadFile(r, l); }
            QCoro::Task<void> writeFile(QString p, QByteArray b) override { return _files.writeFile(p, b); }
            // Bytes written as "abc" come back as "abc!", so the comparison in the connection test
            // must fail. A missing file stays missing, so it is not mistaken for content.
            QCoro::Task<std::optional<QByteArray>> readFile(QString p) override
            {
                auto bytes = co_await _files.readFile(p);
                if (bytes)
                    bytes->append('!');
                co_return bytes;
            }

        private:
            // The client that does the real work in the folder.
            backup::FileStorageClient _files;
        };
        return std::make_shared<Longer>(root);
    });
    // With a peer the fields are filled already. Otherwise they need some values, because an
    // incomplete form keeps the test button disabled; this address is never contacted, since the
    // creator above ignores it.
    if (!peer) {
        type("webdavUrlField", QStringLiteral("http://127.0.0.1:9/dav"));
        type("webdavUsernameField", QStringLiteral("u"));
        type("webdavPasswordField", QStringLiteral("p"));
    }
    ASSERT_TRUE(runTest());
    EXPECT_EQ(controller()->core()->connectionTestStatus(), ConnectionTestStatus::failed);
    EXPECT_EQ(controller()->core()->connectionTestMessage(), "连接测试失败: Exception: 数据一致性校验失败");
    EXPECT_EQ(Toast::lastMessage(), "连接测试失败: Exception: 数据一致性校验失败");
    // The trial folder is removed after a failed test as well as after a passed one.
    EXPECT_FALSE(QDir(root).exists(StorageConnectionTest::kFolder));
    // The failure closes the way on that the earlier pass had opened.
    EXPECT_FALSE(wizard()->mainButton()->isEnabled());
    ASSERT_TRUE(testBox()->messageText());
    png("mobile_space_create_webdav_failed");
    // Removed before the other forms are tried, so no later use of this type gets the altered
    // client.
    backup::ZoltbakStorageClientService::unregisterCreator("webdav");

    // Another server type keeps the last result; S3 starts as S3, MinIO is its subtype.
    f->tap(wizard()->previousButton());
    chooseServer("S3同步");
    tapMain();
    // The result belongs to the wizard and not to the form, so the WebDAV failure is still there
    // although nothing has been tested for S3.
    EXPECT_EQ(controller()->core()->connectionTestStatus(), ConnectionTestStatus::failed);
    EXPECT_TRUE(shownTexts().contains("如何选择？"));
    EXPECT_EQ(edit("s3SecretKeyField")->echoMode(), QLineEdit::Password);
    png("mobile_space_create_s3");
    auto *choice = wizard()->stepContent()->findChild<WizardSegmentedChoice *>();
    ASSERT_TRUE(choice);
    // Segment 0 is S3 and segment 1 is MinIO, as the subtype read next shows.
    f->tap(choice->segment(1));
    EXPECT_EQ(controller()->core()->fields().s3SubType, "minio");
    auto *s3 = backup::test::S3Peer::instance();
    if (s3) {
        const QString bucket = backup::test::uniqueName("mwizard");
        // Creates the bucket before the form is tested, and later serves to look inside it.
        backup::MinioStorageClient maker(s3->endpoint(), "test", "test", bucket, std::nullopt);
        wait(maker.s3().createBucket());
        type("s3EndpointField", s3->endpoint());
        type("s3AccessKeyField", QStringLiteral("test"));
        type("s3SecretKeyField", QStringLiteral("test"));
        type("s3BucketField", bucket);
        ASSERT_TRUE(runTest());
        EXPECT_EQ(controller()->core()->connectionTestStatus(), ConnectionTestStatus::success)
            << controller()->core()->connectionTestMessage().value_or(QString()).toStdString();
        // The passed test has left the bucket empty.
        EXPECT_TRUE(wait(maker.listFiles(QString())).isEmpty());
        // The region was never entered and is written as an empty text, not left out.
        EXPECT_EQ(controller()->core()->serverConfigJson(),
                  QString(R"({"endpoint":")" + s3->endpoint() + R"(","accessKey":"test","secretKey":"test","bucket":")"
                          + bucket + R"(","region":"","s3SubType":"minio"})"));
    }
    png("mobile_space_create_minio");
    // Choosing the S3 card again resets the subtype: it was "minio" a moment ago and must be "s3"
    // afterwards.
    f->tap(wizard()->previousButton());
    chooseServer("S3同步");
    EXPECT_EQ(controller()->core()->fields().s3SubType, "s3");

    // The private form takes the selected saved server's address while its field is empty.
    auto &config = ConfigServiceImpl::instance();
    // Written straight into the configuration, in the list and as the selected one, so no server
    // is needed for the address to be found.
    const base::Json saved = {{"uuid", "s1"}, {"address", "https://saved.example/"}, {"type", "server"}};
    config.writeConfig(cloud_client::UserServiceImpl::kServerListKey, base::jsonToString(base::Json::array({saved})));
    config.writeConfig(cloud_client::UserServiceImpl::kSelectedServerKey, base::jsonToString(saved));
    chooseServer("私有化部署服务");
    tapMain();
    EXPECT_EQ(edit("privateUrlField")->text(), "https://saved.example/");
    png("mobile_space_create_private");
    // Clearing the field brings the saved address back at once, so it never stays empty while a
    // server is selected.
    type("privateUrlField", QString());
    EXPECT_EQ(edit("privateUrlField")->text(), "https://saved.example/");
    // Everything else ran; only the S3 server's test had no server to ask.
    if (!s3)
        GTEST_SKIP() << "moto_server is not installed: the S3 connection test was left out";
}

// The account disappears between two steps, a state that the normal way in rules out, since the
// choice step asks for a login first.
TEST_P(MobileSpaceCreate, TheOfficialFormWithoutAnAccountOnlyLeadsToTheLogin)
{
    openFromWelcome();
    tapMain();
    chooseServer("官方同步服务");
    // Signed in at the choice, signed out by the time the form shows.
    ASSERT_TRUE(wait(cloud_client::UserServiceImpl::instance().login("a@example.com", "secret-pw")));
    tapMain();
    ASSERT_EQ(controller()->currentStep(), 2);
    // Signing out happens behind the wizard's back, so the view is refreshed by hand in the next
    // line.
    wait(cloud_client::UserServiceImpl::instance().logout());
    controller()->updateView();
    MobileShellFixture::settle();
    // Without an account there is nothing to test; the form offers the way to the login instead.
    EXPECT_FALSE(testBox());
    EXPECT_FALSE(wizard()->mainButton()->isEnabled());
    EXPECT_TRUE(shownTexts().contains("请先登录以使用官方同步服务"));
    png("mobile_space_create_official_signed_out");
    f->tap(named<MobileWizardButton>(wizard()->stepContent(), "前往登录"));
    ASSERT_EQ(Routes::webRouter().currentState().path, "/mobile/login");
    EXPECT_TRUE(Routes::webRouter().currentState().extraIsTrue(QStringLiteral("createSpace")));
    f->back();
    ASSERT_TRUE(wizard());
    // Unlike the detour from the choice step, this one returns to the form, the step it left from.
    EXPECT_EQ(controller()->currentStep(), 2);
    // Back at the first step, the title bar's back closes the wizard without a space.
    for (int i = 0; i < 2; ++i)
        f->tap(wizard()->scaffold()->topBar()->backButton());
    // Two taps took it from step 2 to 0; on the first step the same button leaves the wizard.
    EXPECT_EQ(controller()->currentStep(), 0);
    // Read while the wizard is open, as the controller is no longer reachable once the page has
    // closed.
    const QString offered = controller()->core()->folderPath().value_or(QString());
    f->tap(wizard()->scaffold()->topBar()->backButton());
    EXPECT_EQ(Routes::webRouter().currentState().path, kWelcome);
    // An absent id and an empty one both count as no space here.
    EXPECT_EQ(SpaceConfigService::instance().getCurrentSpaceId().value_or(QString()), QString());
    // A wizard left without a space leaves no folder behind.
    EXPECT_FALSE(offered.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(offered));
}

// Forces a refusal at the very last moment and checks that the wizard neither moves nor loses its
// place.
TEST_P(MobileSpaceCreate, ARefusedSpaceKeepsTheWizardAsItWas)
{
    openFromWelcome();
    // Another space already keeps its data in the generated folder.
    SpaceConfig other;
    // Stored directly through the service, not through a wizard; sharing the folder path is what
    // makes the next creation fail.
    other.uuid = QStringLiteral("other");
    other.name = QStringLiteral("别的");
    other.storagePath = controller()->core()->folderPath();
    wait(SpaceConfigService::instance().addConfig(other));
    // The first tap leads to the server choice, the second creates with the preselected no sync.
    tapMain();
    tapMain();
    MobileShellFixture::settle();
    ASSERT_TRUE(wizard());
    EXPECT_TRUE(Toast::lastMessage().startsWith("创建失败: ")) << Toast::lastMessage().toStdString();
    // Longer than the bare prefix, so a reason has been given after it.
    EXPECT_GT(Toast::lastMessage().size(), QStringLiteral("创建失败: ").size());
    EXPECT_EQ(controller()->currentStep(), 1);
    // The one configuration is the space added above; the refused one left no entry.
    EXPECT_EQ(wait(SpaceConfigService::instance().queryAllConfigs()).size(), 1);
}

// The sync start throws after the space has been made. The user must still see success, with the
// error going to the log as a warning.
TEST_P(MobileSpaceCreate, AFailedBackgroundStartIsOnlyAConsoleLine)
{
    // Static, because a Qt message handler is a plain function and its lambda can capture nothing.
    // It outlives a single run, so it is emptied at the start of each.
    static QStringList warnings;
    warnings.clear();
    // Installs the handler on construction and restores the previous one on leaving the test,
    // including when a failed assertion returns early.
    struct Capture
    {
        QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &, const QString &message) {
            if (type == QtWarningMsg)
                warnings << message;
        });
        ~Capture() { qInstallMessageHandler(previous); }
    } capture;
    // The co_return is never reached, but its presence makes the lambda a coroutine, so the
    // exception ends up in the task instead of escaping from the call itself.
    MobileSpaceCreateController::setSyncStarterForTesting([](QString) -> QCoro::Task<void> {
        throw base::Error(QStringLiteral("服务器不可达"));
        co_return;
    });
    // A WebDAV storage that is a plain folder here.
    const QString root = f->home.file("dav-folder");
    QDir().mkpath(root);
    // Any settings lead to the same folder, so the address typed below is stored but not
    // contacted.
    backup::ZoltbakStorageClientService::registerCreator(
        "webdav", [root](const base::Json &) { return std::make_shared<backup::FileStorageClient>(root); });
    openFromWelcome();
    tapMain();
    chooseServer("WebDAV同步");
    tapMain();
    type("webdavUrlField", QStringLiteral("http://127.0.0.1:9/dav"));
    type("webdavUsernameField", QStringLiteral("u"));
    type("webdavPasswordField", QStringLiteral("p"));
    ASSERT_TRUE(runTest());
    ASSERT_EQ(controller()->core()->connectionTestStatus(), ConnectionTestStatus::success);
    tapMain();
    ASSERT_EQ(controller()->currentStep(), 3);
    // The key step starts in public mode, which needs no key, so this tap creates straight away.
    tapMain();
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return f->mainPage() != nullptr; }));
    // The warning may come after the main page, as the start runs in the background.
    EXPECT_TRUE(MobileShellFixture::waitFor([] { return warnings.contains("同步触发失败: 服务器不可达"); }));
    // Still the success message: the failure did not raise a toast of its own.
    EXPECT_EQ(Toast::lastMessage(), "创建成功");
    const auto space = currentSpace();
    ASSERT_TRUE(space);
    EXPECT_EQ(space->serverType, "webdav");
    EXPECT_EQ(space->serverConfig, R"({"url":"http://127.0.0.1:9/dav","username":"u","password":"p"})");
    // Public mode stores no key text at all, even for a space with a server.
    EXPECT_EQ(space->keyConfig, std::nullopt);
}

// Runs each test in the light and the dark theme and names the runs accordingly.
INSTANTIATE_TEST_SUITE_P(Themes, MobileSpaceCreate, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

// The configuration texts the mobile wizard stores, built by its own rules.
TEST(MobileSpaceCreateRecords, EachServerTypeIsWrittenAsEveryWizardWritesIt)
{
    // There is no shell fixture here, so a temporary home, a reset and a configuration are set up
    // by hand, in that order, before a controller is made.
    base::test::TempHome home;
    base::resetAllForTesting();
    wait(ConfigServiceImpl::instance().init(home.file("config")));
    cloud_client::UserServiceImpl::instance().setConfigStore(&CloudConfigStore::instance());
    // The table of cases comes from the desktop wizard's test support, which holds the mobile
    // texts to the same expectations.
    for (const ServerConfigCase &c : serverConfigCases()) {
        MobileSpaceCreateController controller;
        controller.selectServerType(c.type);
        // The fields are put in as a whole after the type is selected, with no text boxes
        // involved.
        controller.core()->editFields([&](SpaceServerFields &fields) { fields = c.fields; });
        EXPECT_TRUE(controller.canGoToStep3()) << c.name;
        // Builds the text from the fields; until then selecting a type leaves none, as the check
        // below shows.
        controller.saveServerConfig();
        EXPECT_EQ(controller.core()->serverConfigJson(), c.expected) << c.name;
        // Choosing again drops the built text.
        controller.selectServerType(c.type);
        EXPECT_EQ(controller.core()->serverConfigJson(), std::nullopt) << c.name;
    }
    // Passwords count as typed, blanks too; the official type needs an account and no fields.
    MobileSpaceCreateController controller;
    controller.selectServerType(SpaceServerType::webdav);
    controller.core()->editFields([](SpaceServerFields &fields) {
        fields.webdavUrl = QStringLiteral("http://dav");
        fields.webdavUsername = QStringLiteral("u");
        fields.webdavPassword = QStringLiteral("  ");
    });
    // A password of two blanks is accepted, since blanks may be part of it, and so the form counts
    // as complete.
    EXPECT_TRUE(controller.canGoToStep3());
    controller.selectServerType(SpaceServerType::official);
    controller.core()->editFields([](SpaceServerFields &fields) {
        fields.officialEmail = QStringLiteral("typed@example.com");
        fields.officialPassword = QStringLiteral("pw");
    });
    // Typed official fields do not help: nobody is signed in, and the account is what counts.
    EXPECT_FALSE(controller.canGoToStep3());
    controller.saveServerConfig();
    // The typed address and password do not appear. Both values are empty because they are taken
    // from the missing account.
    EXPECT_EQ(controller.core()->serverConfigJson(),
              QString(R"({"serverUrl":")" + cloud_client::UserServiceImpl::instance().officialServerUrl()
                      + R"(","email":"","password":""})"));
    // 公开 writes no key; 非公开 writes both parts trimmed.
    controller.saveKeyConfig();
    EXPECT_EQ(controller.core()->keyConfigJson(), std::nullopt);
    controller.core()->setPublic(false);
    controller.core()->setSecretKey(QStringLiteral(" id "));
    controller.core()->setSecret(QStringLiteral(" secret "));
    // Private mode with both parts present is complete; the blanks around them are removed when
    // the text is built.
    EXPECT_TRUE(controller.canGoToStep4());
    controller.saveKeyConfig();
    EXPECT_EQ(controller.core()->keyConfigJson(), R"({"isPublic":false,"secretKey":"id","secret":"secret"})");
    // An empty key id becomes "key_" and the time; a typed one stays.
    MobileSpaceCreateController fresh;
    // A new controller, so the key id is still empty and has to be filled in along with the
    // secret.
    fresh.generateKey();
    // Thirteen digits fit a count of milliseconds since 1970, which keeps that length until the
    // year 2286.
    static const QRegularExpression keyId(QStringLiteral("^key_[0-9]{13}$"));
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    EXPECT_TRUE(keyId.match(fresh.core()->secretKey()).hasMatch()) << fresh.core()->secretKey().toStdString();
    EXPECT_TRUE(hex.match(fresh.core()->secret()).hasMatch());
    // Resets the services again, so the next test does not start with this one's configuration.
    base::resetAllForTesting();
}

} // namespace
} // namespace tavrio::test
