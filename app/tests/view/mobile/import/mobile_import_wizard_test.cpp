/*
 * Walks the mobile import wizard and its account form through taps and typed text. The fixture
 * replaces the loaders of local and space sources with its own lists and lets an importer factory
 * note each source that a batch starts, while server accounts go through the real
 * ImportAccountService. Tests therefore fill the lists and store accounts before openWizard, step
 * through local, space, server and confirm, and then compare the controller, the cards and the
 * stored data. The current page is looked up again for each check, because saving, editing and
 * starting a batch all change which page is on top.
 */
#include "app/route/app_router.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/import/base_importer.h"
#include "app/service/import/data_import_coordinator.h"
#include "app/service/import/import_account_service.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/tests/view/mobile/import/mobile_import_test_support.h"
#include "app/tests/view/mobile/mobile_shell_fixture.h"
#include "app/view/desktop/settings/space/wizard/wizard_text_field.h"
#include "app/view/mobile/import/account_config/import_account_config_page.h"
#include "app/view/mobile/import/progress/import_progress_page.h"
#include "app/view/mobile/import/source/import_selectable_card.h"
#include "app/view/mobile/import/source/import_source_page.h"
#include "app/view/mobile/import/source/mobile_import_step_indicator.h"
#include "app/view/mobile/space/create/mobile_server_option_card.h"
#include "app/view/mobile/user/kit/mobile_check_box.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/testing/wait.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using base::test::wait;
using mobile::ImportSourceStep;

// Remembers the sources a batch was started with and finishes at once.
class RecordingImporter final : public BaseImporter
{
public:
    QCoro::Task<void> prepare() override { co_return; }
    // Reports nothing imported and nothing failed, so the batch runs on to the next source. The
    // noting of sources is done by the factory in SetUp.
    QCoro::Task<ImportResult> import() override { co_return ImportResult::succeeded(0, {}, 0); }
};

class MobileImportWizard : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        f = std::make_unique<MobileShellFixture>(GetParam());
        // The loaders read local and spaces when they are called, not here, so a test can still
        // fill the lists before it opens the wizard.
        ImportSourceController::setSourceLoadersForTesting(
            [this]() -> QCoro::Task<QList<LocalImportSource>> { co_return local; },
            [this]() -> QCoro::Task<QList<SpaceImportSource>> { co_return spaces; });
        auto &coordinator = DataImportCoordinator::instance();
        coordinator.setSyncStarterForTesting([] {});
        // Called for each source of a batch, so started holds the sources in the order they were
        // run.
        coordinator.setImporterFactoryForTesting([this](const ImportSourcePtr &source) {
            started << source;
            return std::unique_ptr<BaseImporter>(std::make_unique<RecordingImporter>());
        });
    }
    void TearDown() override
    {
        // A failed assertion can leave a dialog open, so popups are closed before the fixture is
        // taken down.
        dismissPopups();
        // The factory writes into this fixture, so no batch may still be running when it goes.
        QTRY_VERIFY_WITH_TIMEOUT(!DataImportCoordinator::instance().isRunning(), 10000);
        // A page reached on the way back (the main screen) loads in the
        // background; let that end before the services go.
        for (int i = 0; i < 10; ++i) {
            // Ten rounds of 30 ms give background loading at least 300 ms to finish.
            QTest::qWait(30);
            MobileShellFixture::settle();
        }
        // Drops the loaders, which hold a pointer to this fixture, before it is destroyed.
        ImportSourceController::resetForTesting();
        f.reset();
    }

    ImportSourcePage *wizard() const { return qobject_cast<ImportSourcePage *>(f->page()); }
    ImportAccountConfigPage *accountPage() const { return qobject_cast<ImportAccountConfigPage *>(f->page()); }
    // Null while another page is on top, so a wait that spans a page change has to check wizard()
    // first.
    ImportSourceController *c() const { return wizard() ? wizard()->controller() : nullptr; }

    void openWizard()
    {
        GlobalRouteHistoryService::instance().push(nullptr,
                                                   NavigationHelper::createPageItem(ImportSourceController::kPath));
        MobileShellFixture::settle();
        ASSERT_TRUE(wizard());
        // The sources arrive asynchronously. Tapping before the load ends would find steps without
        // their cards.
        ASSERT_TRUE(MobileShellFixture::waitFor([this] { return wizard() && !c()->isLoading(); }, 10000));
        MobileShellFixture::settle();
    }
    void tapButton(const QString &name)
    {
        // Looks only under the top page, so buttons in dialogs need tapDialogButton. A missing
        // button fails the test with its name.
        QAbstractButton *button = buttonNamed(f->page(), name);
        ASSERT_TRUE(button) << name.toStdString();
        MobileShellFixture::tap(button);
    }
    QList<ImportSelectableCard *> cards() const
    {
        QList<ImportSelectableCard *> out;
        // Empty when the wizard is not on top or has no content. Tests call this again after each
        // step, because the cards belong to the step on show.
        if (!wizard() || !wizard()->content()->widget())
            return out;
        for (ImportSelectableCard *card : wizard()->content()->widget()->findChildren<ImportSelectableCard *>())
            out << card;
        return out;
    }
    QStringList contentTexts() const
    {
        QStringList out;
        // Needs the wizard on top with its content in place; unlike cards(), it does not check for
        // that.
        for (MobileText *text : wizard()->content()->widget()->findChildren<MobileText *>())
            out << text->text();
        return out;
    }
    QString headerTitle() const
    {
        // The title is the first text inside the header, so a text placed before it would be taken
        // instead.
        QWidget *header = wizard()->findChild<QWidget *>(QStringLiteral("importStepHeader"));
        return header ? header->findChildren<MobileText *>().value(0)->text() : QString();
    }
    // The step indicator fades for 180 ms: the picture shows where it ends.
    void shot(const QString &name)
    {
        // 260 ms leaves a margin over the 180 ms fade.
        QTest::qWait(260);
        f->savePng(&f->window, name);
    }
    ImportAccount storeAccount(const QString &user, const QString &password)
    {
        ImportAccount account;
        account.username = user;
        account.password = password;
        account.server = ImportAccount::officialServer();
        // Waits until the account is stored, so a wizard opened next already lists it.
        wait(ImportAccountService::instance().addAccount(account));
        return account;
    }

    std::unique_ptr<MobileShellFixture> f;
    QList<LocalImportSource> local;
    QList<SpaceImportSource> spaces;
    QList<ImportSourcePtr> started;
};

TEST_P(MobileImportWizard, WalksTheStepsTicksInOrderAndStartsTheBatch)
{
    // Two users of one database file, told apart by their ids 1 and 7. The second has no name and
    // no data, which brings out the fallback title and the no-data line.
    local = {LocalImportSource(1, QStringLiteral("/tmp/old.db"), QStringLiteral("a@x.cn"), std::nullopt,
                               DataStats{3, 0, 1, 0, 0}),
             LocalImportSource(7, QStringLiteral("/tmp/old.db"), std::nullopt, std::nullopt, DataStats{})};
    spaces = {SpaceImportSource(QStringLiteral("s2"), QStringLiteral("旧空间"), QStringLiteral("/tmp/s2"),
                                DataStats{0, 2, 0, 1, 4}, std::nullopt)};
    const ImportAccount account = storeAccount(QStringLiteral("me@cloud.cn"), QStringLiteral("pw"));
    openWizard();

    EXPECT_EQ(headerTitle(), QStringLiteral("准备导入"));
    EXPECT_TRUE(buttonNamed(f->page(), QStringLiteral("开始")));
    // The first step has nothing before it, so it offers no way back.
    EXPECT_FALSE(buttonNamed(f->page(), ImportSourcePage::kPrevious));
    EXPECT_EQ(wizard()->indicator()->current(), 0);
    shot(QStringLiteral("import_wizard_intro"));

    tapButton(QStringLiteral("开始"));
    EXPECT_EQ(c()->step(), ImportSourceStep::local);
    EXPECT_EQ(headerTitle(), QStringLiteral("本地数据"));
    ASSERT_EQ(cards().size(), 2);
    EXPECT_EQ(cards()[0]->title(), QStringLiteral("a@x.cn"));
    EXPECT_EQ(cards()[1]->title(), QStringLiteral("用户 7"));
    EXPECT_EQ(cards()[1]->line(), QStringLiteral("无数据"));
    // Ticked, unticked and ticked again: the source moves to the end.
    MobileShellFixture::tap(cards()[0]);
    // Tapping the card and tapping its check box do the same. The selection goes from local_1 to
    // local_1, local_7, then to local_7 alone, and ends as local_7, local_1.
    MobileShellFixture::tap(cards()[1]->checkBox());
    MobileShellFixture::tap(cards()[0]);
    EXPECT_EQ(c()->selectedLocalIds(), (QStringList{QStringLiteral("local_7")}));
    MobileShellFixture::tap(cards()[0]);
    EXPECT_EQ(c()->selectedLocalIds(), (QStringList{QStringLiteral("local_7"), QStringLiteral("local_1")}));
    EXPECT_TRUE(cards()[0]->checkBox()->isChecked());
    shot(QStringLiteral("import_wizard_local"));

    // Skipping keeps what was ticked.
    tapButton(QStringLiteral("跳过本地数据"));
    // The skip button moves on just like the next button; both ticks are still there.
    EXPECT_EQ(c()->step(), ImportSourceStep::space);
    EXPECT_EQ(c()->selectedLocalIds().size(), 2);
    ASSERT_EQ(cards().size(), 1);
    MobileShellFixture::tap(cards()[0]);
    shot(QStringLiteral("import_wizard_space"));

    tapButton(QStringLiteral("下一步"));
    EXPECT_EQ(c()->step(), ImportSourceStep::server);
    ASSERT_EQ(cards().size(), 1);
    EXPECT_EQ(cards()[0]->title(), QStringLiteral("me@cloud.cn"));
    MobileShellFixture::tap(cards()[0]->checkBox());
    shot(QStringLiteral("import_wizard_server"));

    tapButton(QStringLiteral("下一步"));
    EXPECT_EQ(c()->step(), ImportSourceStep::confirm);
    // The indicator counts from 0: intro, local, space and server come before confirm, which makes
    // it 4.
    EXPECT_EQ(wizard()->indicator()->current(), 4);
    QStringList texts = contentTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("暂无统计数据")));
    EXPECT_TRUE(texts.contains(QStringLiteral("导入过程中请勿关闭应用。")));
    // A missing text gives -1, so the check for a first index of 0 or more and a strict rise also
    // proves that all three are there. The order is that of the ticks within a step, and local
    // sources come before spaces.
    const int first = int(texts.indexOf(QStringLiteral("用户 7")));
    const int second = int(texts.indexOf(QStringLiteral("a@x.cn")));
    const int third = int(texts.indexOf(QStringLiteral("旧空间")));
    EXPECT_TRUE(first >= 0 && first < second && second < third) << texts.join(u'|').toStdString();
    shot(QStringLiteral("import_wizard_confirm"));

    // Back and forth keeps every selection.
    tapButton(ImportSourcePage::kPrevious);
    EXPECT_EQ(c()->step(), ImportSourceStep::server);
    tapButton(QStringLiteral("下一步"));
    // Two local users, one space and one account make 4.
    EXPECT_EQ(c()->totalSelectedCount(), 4);

    tapButton(QStringLiteral("开始导入"));
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return qobject_cast<ImportProgressPage *>(f->page()); }, 10000));
    // The importers are made one after another, so the progress page can be up before all four
    // sources are noted.
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return started.size() == 4; }, 10000));
    // The batch keeps the order of the confirm step: local_7 before local_1 because it was ticked
    // first, then the space, then the server account.
    EXPECT_EQ(started[0]->sourceId(), QStringLiteral("local_7"));
    EXPECT_EQ(started[1]->sourceId(), QStringLiteral("local_1"));
    EXPECT_EQ(started[2]->sourceId(), QStringLiteral("space_s2"));
    EXPECT_EQ(started[3]->sourceType(), ImportSourceType::server);
    EXPECT_TRUE(started[3]->stats().isEmpty());
    // The wizard closed itself: it is no longer in the history.
    for (const PageItem &item : GlobalRouteHistoryService::instance().backList())
        EXPECT_FALSE(item.key.startsWith(QStringLiteral("/mobile/import/source")));
    (void)account;
}

TEST_P(MobileImportWizard, EveryStepShowsItsEmptyStateAndNothingSelectedIsRefused)
{
    // No list is filled and no account is stored, so each step has nothing to offer.
    openWizard();
    const std::pair<ImportSourceStep, const char *> steps[] = {{ImportSourceStep::local, "暂无本地用户数据"},
                                                               {ImportSourceStep::space, "暂无其它空间"},
                                                               {ImportSourceStep::server, "暂无服务器账户"}};
    tapButton(QStringLiteral("开始"));
    // Each turn checks one step and then moves on, so the table must follow the order of the
    // wizard. Moving on works with nothing ticked; the third tap leads to the confirm step.
    for (const auto &[step, empty] : steps) {
        EXPECT_EQ(c()->step(), step);
        EXPECT_TRUE(contentTexts().contains(QString::fromUtf8(empty))) << empty;
        if (step == ImportSourceStep::server) {
            EXPECT_TRUE(buttonNamed(f->page(), QStringLiteral("添加账户")));
            shot(QStringLiteral("import_wizard_server_empty"));
        }
        tapButton(QStringLiteral("下一步"));
    }
    EXPECT_EQ(c()->step(), ImportSourceStep::confirm);
    EXPECT_TRUE(contentTexts().contains(QStringLiteral("未选择任何数据源")));
    // With nothing ticked, exactly three of the texts read 0.
    EXPECT_EQ(contentTexts().count(QStringLiteral("0")), 3);
    shot(QStringLiteral("import_wizard_confirm_empty"));
    tapButton(QStringLiteral("开始导入"));
    // The refusal comes only here, when the batch is to start: a toast, no change of step, and no
    // importer made.
    EXPECT_EQ(Toast::lastMessage(), ImportSourceController::kNothingSelected);
    EXPECT_EQ(c()->step(), ImportSourceStep::confirm);
    EXPECT_TRUE(started.isEmpty());
}

TEST_P(MobileImportWizard, AccountFormStoresTheAccountProtectedAndTheWizardListsIt)
{
    openWizard();
    // One tap leaves the intro and two more pass the empty local and space steps.
    tapButton(QStringLiteral("开始"));
    tapButton(QStringLiteral("下一步"));
    tapButton(QStringLiteral("下一步"));
    ASSERT_EQ(c()->step(), ImportSourceStep::server);
    tapButton(QStringLiteral("添加账户"));
    ASSERT_TRUE(accountPage());
    ImportAccountConfigPage *page = accountPage();
    EXPECT_TRUE(page->officialCard()->isSelected());
    // The field is hidden for the official server but already holds its address.
    EXPECT_FALSE(page->serverField()->isVisible());
    EXPECT_EQ(page->serverField()->edit()->text(), ImportAccount::officialServer());
    EXPECT_EQ(page->passwordEdit()->echoMode(), QLineEdit::Password);
    f->savePng(&f->window, QStringLiteral("import_account_form"));

    // Checks in order: the e-mail, then the password.
    MobileShellFixture::tap(page->saveButton());
    EXPECT_EQ(Toast::lastMessage(), ImportAccountConfigController::kNeedEmail);
    // The blanks around the address are dropped on saving, as the stored name shows further down.
    QTest::keyClicks(page->emailEdit(), QStringLiteral("  u@x.cn "));
    MobileShellFixture::tap(page->saveButton());
    EXPECT_EQ(Toast::lastMessage(), ImportAccountConfigController::kNeedPassword);
    // A private server of blanks is refused.
    MobileShellFixture::tap(page->privateCard());
    page = accountPage();
    EXPECT_TRUE(page->serverField()->isVisible());
    // Switching to a private server shows the field with the official address still in it, so it
    // has to be cleared before typing.
    EXPECT_EQ(page->serverField()->edit()->text(), ImportAccount::officialServer());
    page->serverField()->edit()->clear();
    QTest::keyClicks(page->serverField()->edit(), QStringLiteral("   "));
    // The password is filled in before saving, so the blank server is the only thing left to
    // refuse. Its outer and inner blanks belong to it and must come back unchanged.
    QTest::keyClicks(page->passwordEdit(), QStringLiteral(" p w "));
    MobileShellFixture::tap(page->saveButton());
    EXPECT_EQ(Toast::lastMessage(), ImportAccountConfigController::kNeedServer);
    // Back to the official server: its address again, whatever the field held.
    MobileShellFixture::tap(page->officialCard());
    EXPECT_EQ(page->serverField()->edit()->text(), ImportAccount::officialServer());
    // Turns the password from hidden to readable, which the picture below records.
    page->eyeAction()->trigger();
    MobileShellFixture::settle();
    EXPECT_EQ(page->passwordEdit()->echoMode(), QLineEdit::Normal);
    f->savePng(&f->window, QStringLiteral("import_account_form_filled"));
    MobileShellFixture::tap(page->saveButton());
    // Saving closes the form and the wizard loads its accounts again. The three conditions stand
    // in this order because c() is null until the wizard is back on top.
    ASSERT_TRUE(MobileShellFixture::waitFor(
        [this] { return wizard() && !c()->isLoading() && !c()->accounts().isEmpty(); }, 10000));
    EXPECT_EQ(Toast::lastMessage(), ImportAccountConfigController::kAdded);
    // Back on the wizard's server step, which lists the new account.
    EXPECT_EQ(c()->step(), ImportSourceStep::server);
    ASSERT_EQ(cards().size(), 1);
    EXPECT_EQ(cards()[0]->title(), QStringLiteral("u@x.cn"));

    const QList<ImportAccount> stored = wait(ImportAccountService::instance().getAllAccounts());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].username, QStringLiteral("u@x.cn"));
    EXPECT_EQ(stored[0].password, QStringLiteral(" p w "));
    EXPECT_TRUE(stored[0].isOfficial);
    EXPECT_EQ(stored[0].server, ImportAccount::officialServer());
    // At rest the password is sealed, and the list carries none.
    auto &config = ConfigServiceImpl::instance();
    // Read straight from the configuration, past the account service, to see what is really
    // stored.
    const QString list =
        config.readConfig<QString>(QString::fromLatin1(ImportAccountServiceImpl::kAccountListKey)).value_or(QString());
    EXPECT_FALSE(list.contains(QStringLiteral(" p w ")));
    // The password has a key of its own, made from the account's uuid. Only the prefix of the
    // stored text is checked, not how it was sealed.
    const QString sealed =
        config.readConfig<QString>(ImportAccountServiceImpl::passwordKey(*stored[0].uuid)).value_or(QString());
    EXPECT_TRUE(sealed.startsWith(QStringLiteral("enc:v1:"))) << sealed.toStdString();

    // Editing keeps the uuid and the creation time.
    MobileShellFixture::tap(buttonNamed(cards()[0], QStringLiteral("编辑")));
    // The form opens first and loads the account afterwards, so its fields may be read only once
    // loading has ended.
    ASSERT_TRUE(MobileShellFixture::waitFor(
        [this] { return accountPage() && !accountPage()->controller()->isLoading(); }, 10000));
    page = accountPage();
    EXPECT_EQ(page->emailEdit()->text(), QStringLiteral("u@x.cn"));
    MobileShellFixture::tap(page->privateCard());
    page->serverField()->edit()->clear();
    // The outer blanks are dropped but the slash at the end stays, as the stored address shows.
    QTest::keyClicks(page->serverField()->edit(), QStringLiteral(" https://own.example/ "));
    MobileShellFixture::tap(page->saveButton());
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return wizard() && !c()->isLoading(); }, 10000));
    EXPECT_EQ(Toast::lastMessage(), ImportAccountConfigController::kUpdated);
    const QList<ImportAccount> edited = wait(ImportAccountService::instance().getAllAccounts());
    // Still one account: the edit replaced it instead of adding a second.
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited[0].uuid, stored[0].uuid);
    EXPECT_EQ(edited[0].createdAt, stored[0].createdAt);
    EXPECT_EQ(edited[0].server, QStringLiteral("https://own.example/"));
    EXPECT_FALSE(edited[0].isOfficial);

    // Deleting asks first; "取消" keeps it, "确定" removes it and its tick.
    ASSERT_EQ(cards().size(), 1);
    MobileShellFixture::tap(cards()[0]);
    // Ticked first, so that the deletion has a selection to clear as well.
    EXPECT_EQ(c()->selectedAccountIds().size(), 1);
    MobileShellFixture::tap(buttonNamed(cards()[0], QStringLiteral("删除")));
    ASSERT_TRUE(MobileShellFixture::waitFor([] { return !shownDialogs().isEmpty(); }, 10000));
    f->savePng(shownDialogs().last(), QStringLiteral("import_account_delete_dialog"));
    // Refusing must leave the account in the store; the same dialog is then opened again and
    // confirmed.
    ASSERT_TRUE(tapDialogButton(QStringLiteral("取消")));
    EXPECT_EQ(wait(ImportAccountService::instance().getAllAccounts()).size(), 1);
    MobileShellFixture::tap(buttonNamed(cards()[0], QStringLiteral("删除")));
    ASSERT_TRUE(MobileShellFixture::waitFor([] { return !shownDialogs().isEmpty(); }, 10000));
    ASSERT_TRUE(tapDialogButton(QStringLiteral("确定")));
    // The removal may end after the tap, so it is polled before the selection and the store are
    // checked.
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return c()->accounts().isEmpty(); }, 10000));
    EXPECT_TRUE(c()->selectedAccountIds().isEmpty());
    EXPECT_TRUE(wait(ImportAccountService::instance().getAllAccounts()).isEmpty());
}

TEST_P(MobileImportWizard, EditingAnUnknownAccountAddsANewOne)
{
    // Goes straight to the form with an id that no account has, without the wizard below it.
    GlobalRouteHistoryService::instance().push(
        nullptr,
        NavigationHelper::createPageItem(ImportSourceController::kAccountPath + QStringLiteral("?account=nope")));
    MobileShellFixture::settle();
    ASSERT_TRUE(accountPage());
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return !accountPage()->controller()->isLoading(); }, 10000));
    ImportAccountConfigPage *page = accountPage();
    // The controller keeps the unknown id from the route, yet the form opens blank with the
    // official server chosen, as for a new account.
    EXPECT_EQ(page->controller()->accountId(), QStringLiteral("nope"));
    EXPECT_TRUE(page->emailEdit()->text().isEmpty());
    EXPECT_TRUE(page->officialCard()->isSelected());
    QTest::keyClicks(page->emailEdit(), QStringLiteral("new@x.cn"));
    QTest::keyClicks(page->passwordEdit(), QStringLiteral("secret"));
    MobileShellFixture::tap(page->saveButton());
    // The toast is the one for adding, not for updating, which shows the way the save took.
    ASSERT_TRUE(MobileShellFixture::waitFor(
        [] { return Toast::lastMessage() == ImportAccountConfigController::kAdded; }, 10000));
    const QList<ImportAccount> stored = wait(ImportAccountService::instance().getAllAccounts());
    ASSERT_EQ(stored.size(), 1);
    // The id from the route is not carried over; the new account gets another one.
    EXPECT_NE(stored[0].uuid, QStringLiteral("nope"));
    EXPECT_EQ(stored[0].password, QStringLiteral("secret"));
}

// False runs as Light and true as Dark, and the suffix appears in the test's name.
INSTANTIATE_TEST_SUITE_P(LightAndDark, MobileImportWizard, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? std::string("Dark") : std::string("Light"); });

} // namespace
} // namespace tavrio::test
