/*
 * Drives the space settings pane from its cards through switching, creating, deleting questions
 * and importing, and checks the stored spaces, the open windows and the routes that result. A test
 * usually stores its spaces and picks the current one before openPane(), so the pane loads them,
 * then works through the cards or the pane's controller. Results arrive asynchronously, so clicks
 * are followed by bounded waits or a signal spy. Switching closes windows, so panes, cards and
 * hosts found earlier are looked up again or held in QPointers afterwards.
 */
#include "app/tests/view/desktop/settings/space/pane/space_pane_fixture.h"

#include "app/route/app_router.h"
#include "app/route/route_table.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/upgrade/app_upgrade_service_impl.h"
#include "app/utils/cache_utils.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_detail_controller.h"
#include "app/view/desktop/note/note_detail_page.h"
#include "app/view/desktop/note/note_sidebar_controller.h"
#include "app/view/desktop/settings/ai/widgets/ai_action_button.h"
#include "app/view/desktop/settings/blocks/settings_empty_state.h"
#include "app/view/desktop/settings/blocks/settings_text_pair.h"
#include "app/view/desktop/settings/settings_dialog.h"
#include "app/view/desktop/settings/settings_dialog_host.h"
#include "app/view/desktop/settings/settings_view.h"
#include "app/view/desktop/settings/space/dialogs/create_space_dialog.h"
#include "app/view/desktop/settings/space/pane/space_alerts.h"
#include "app/view/desktop/settings/space/pane/space_card.h"
#include "app/view/desktop/settings/space/pane/space_card_button.h"
#include "app/view/desktop/settings/space/pane/space_card_header.h"
#include "app/view/desktop/settings/space/pane/space_settings_controller.h"
#include "app/view/desktop/settings/space/pane/space_settings_view.h"
#include "app/view/desktop/settings/space/wizard/connection_test_box.h"
#include "app/view/desktop/settings/space/wizard/server_option_card.h"
#include "app/view/desktop/settings/space/wizard/wizard_segmented_choice.h"
#include "app/view/desktop/settings/space/wizard/wizard_step_indicator.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "backup/tests/remote_peers.h"
#include "base/app_paths.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace tavrio;
using namespace tavrio::test;

namespace {

// Cards are matched by uuid, so two spaces with the same name are told apart. The result is null
// when the space isn't listed, and it belongs to the pane.
SpaceCard *cardOf(SpaceSettingsView *pane, const SpaceConfig &space)
{
    for (SpaceCard *card : pane->cards())
        if (card->space().uuid == space.uuid)
            return card;
    return nullptr;
}

// Looks a widget up by type and accessible name, which also proves that assistive tools can find
// it. isVisibleTo(root) skips widgets hidden inside root but, unlike isVisible(), doesn't require
// root itself to be on screen.
template <typename T>
T *namedIn(QWidget *root, const QString &accessibleName)
{
    for (T *w : root->findChildren<T *>()) {
        if (w->accessibleName() == accessibleName && w->isVisibleTo(root))
            return w;
    }
    return nullptr;
}

// A plain modal window over the one below, standing for a dialog route.
DesktopDialogHost *openExtraRoute(QWidget *context, int n)
{
    // The layer number is shown in the label, so stacked windows can be told apart on screen.
    auto *frame = new DesktopDialogFrame(new QLabel(QStringLiteral("层 %1").arg(n)), {});
    auto *host = new DesktopDialogHost(context, frame, true);
    host->open();
    return host;
}

} // namespace

using SpacePane = SpacePaneTest;

// Three spaces cover the variants of a card: the current one without sync, another with sync, and
// one with neither name nor path. The whole check runs in both themes because it also saves the
// pictures.
TEST_F(SpacePane, CardsShowTheCurrentSpaceAndOfferWhatEachSpaceCan)
{
    for (bool darkTheme : {false, true}) {
        start(darkTheme);
        const SpaceConfig work = addSpace(QStringLiteral("工作空间"), generatedFolder());
        const SpaceConfig synced = addSpace(
            QStringLiteral("同步的空间"), generatedFolder(), QStringLiteral("webdav"),
            QStringLiteral(R"({"url":"http://127.0.0.1:1/","username":"u","password":"p"})"));
        const SpaceConfig unnamed = addSpace(QString(), QString());
        makeCurrent(*work.uuid);
        SpaceSettingsView *pane = openPane();
        ASSERT_TRUE(pane);
        // Cards are filled after the pane appears, so their number is waited for before any is
        // looked up.
        ASSERT_TRUE(waitUntil([&] { return pane->cards().size() == 3; }, 3000));

        SpaceCard *current = cardOf(pane, work);
        EXPECT_TRUE(current->highlighted());
        EXPECT_TRUE(current->header()->isCurrent());
        EXPECT_EQ(current->switchButton()->text(), QStringLiteral("当前空间"));
        // The current space can be neither switched to nor deleted, so both buttons must be off.
        EXPECT_FALSE(current->switchButton()->isEnabled());
        EXPECT_FALSE(current->deleteButton()->isEnabled());
        // The first action depends on the space: without a sync type it offers to set one up, with
        // one it offers an import.
        EXPECT_EQ(current->firstAction()->text(), QStringLiteral("配置同步"));

        SpaceCard *other = cardOf(pane, synced);
        EXPECT_FALSE(other->highlighted());
        EXPECT_EQ(other->switchButton()->text(), QStringLiteral("切换"));
        EXPECT_TRUE(other->switchButton()->isEnabled());
        EXPECT_TRUE(other->deleteButton()->isEnabled());
        // The import page fills the current space only.
        EXPECT_EQ(other->firstAction()->text(), QStringLiteral("导入数据"));
        EXPECT_FALSE(other->firstAction()->isEnabled());

        SpaceCard *bare = cardOf(pane, unnamed);
        EXPECT_EQ(bare->header()->name(), QStringLiteral("未命名空间"));
        EXPECT_TRUE(bare->header()->path().isEmpty());
        EXPECT_EQ(bare->header()->accessibleName(), QStringLiteral("未命名空间"));

        EXPECT_EQ(unnamedButtons(pane), QStringList());
        ASSERT_TRUE(savePng(openHosts().first(), QStringLiteral("space_pane")));
        // The two questions, for a space without a name or a path.
        QPointer<DesktopDialogHost> ask = SpaceAlerts::createSwitchHost(pane, unnamed);
        // The question is opened directly on a pane and a record, without a click on the card, so
        // its texts are checked apart from the switch itself.
        ask->open();
        const QStringList texts = labelsIn(ask);
        EXPECT_TRUE(texts.contains(QStringLiteral("空间名称：未命名空间")));
        EXPECT_TRUE(texts.contains(QStringLiteral("存储路径：未设置")));
        ASSERT_TRUE(savePng(ask->dialog(), QStringLiteral("space_switch_alert")));
        ask->dismiss();
        QPointer<DesktopDialogHost> del = SpaceAlerts::createDeleteHost(pane, synced);
        del->open();
        // The folder line is present because this space has a path. The bare space below has none,
        // and its question must leave the line out.
        EXPECT_TRUE(labelsIn(del).contains(QStringLiteral("文件夹路径：") + *synced.storagePath));
        ASSERT_TRUE(savePng(del->dialog(), QStringLiteral("space_delete_alert")));
        del->dismiss();
        QPointer<DesktopDialogHost> bareDelete = SpaceAlerts::createDeleteHost(pane, unnamed);
        bareDelete->open();
        for (const QString &text : labelsIn(bareDelete))
            EXPECT_FALSE(text.startsWith(QStringLiteral("文件夹路径："))) << text.toStdString();
        bareDelete->dismiss();
    }
}

// Runs on the state SetUp made, with no space stored, so the placeholder must exist and no card
// may.
TEST_F(SpacePane, AnEmptyListShowsOnlyTheHeadingAndThePlaceholder)
{
    SpaceSettingsView *pane = openPane();
    ASSERT_TRUE(pane);
    ASSERT_TRUE(pane->emptyState());
    EXPECT_TRUE(pane->cards().isEmpty());
    EXPECT_EQ(pane->emptyState()->texts()->title(), QStringLiteral("暂无空间配置"));
    QStringList titles;
    // Title and description are joined with a bar so that both are compared as one pair and can't
    // match from two different blocks.
    for (auto *pair : pane->findChildren<SettingsTextPair *>())
        titles << pair->title() + u'|' + pair->description();
    EXPECT_TRUE(titles.contains(QStringLiteral("空间配置|管理本地空间、同步服务和当前工作空间。")));
    ASSERT_TRUE(savePng(openHosts().first(), QStringLiteral("space_pane_empty")));
}

// Switching closes at most five routes above the main window and lands on "/".
TEST_F(SpacePane, SwitchingClosesFiveRoutesAndLandsOnTheStartPage)
{
    const SpaceConfig first = addSpace(QStringLiteral("一"), generatedFolder());
    const SpaceConfig second = addSpace(QStringLiteral("二"), generatedFolder());
    makeCurrent(*first.uuid);
    // Any QObject will do here: the test looks at whether the switch sets the cached pointer back
    // to null.
    QObject cachedTasks;
    CacheUtils::setTaskController(&cachedTasks);
    SpaceSettingsView *pane = openPane();
    ASSERT_TRUE(pane);
    ASSERT_TRUE(waitUntil([&] { return pane->cards().size() == 2; }, 3000));
    // Guarded, because the switch may close the window that holds the pane and its controller.
    QPointer<SpaceSettingsController> controller = pane->controller();
    SpaceCard *card = cardOf(pane, second);
    // Six routes over the settings window; the confirmation closes itself first.
    QList<QPointer<DesktopDialogHost>> extra;
    // Each route is opened over the one before, since topHost() is evaluated anew in every round.
    // That gives a stack and not six siblings.
    for (int i = 1; i <= 6; ++i)
        extra << openExtraRoute(topHost(), i);
    // The settings window plus six extra routes make seven.
    ASSERT_EQ(openHosts().size(), 7);
    // click() acts on the button directly. The modal windows above the settings window would keep
    // a real mouse click from reaching it.
    card->switchButton()->click();
    // The search is limited to the top window, so the card's own button with the same text can't
    // be taken for the one in the question.
    ASSERT_TRUE(waitUntil([] { return buttonIn(topHost(), QStringLiteral("切换")) != nullptr; }, 3000));
    EXPECT_TRUE(labelsIn(topHost()).contains(QStringLiteral("空间名称：二")));
    // The spy is set up before the confirming click, so a switch that finishes at once is still
    // recorded.
    QSignalSpy finished(controller.data(), &SpaceSettingsController::switchFinished);
    buttonIn(topHost(), QStringLiteral("切换"))->click();
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(5000));
    EXPECT_EQ(currentSpaceId(), *second.uuid);
    EXPECT_EQ(CacheUtils::taskController(), nullptr);
    // value() returns an empty string for an index out of range, so if nothing was navigated the
    // index is -1 and the check fails without a crash.
    EXPECT_EQ(navigator.locations.value(navigator.locations.size() - 1), QStringLiteral("/"));
    // With a space selected, the start page leads on to the notes.
    EXPECT_EQ(RouteTable::globalRedirect(QStringLiteral("/"), currentSpaceId()), QStringLiteral("/note"));
    // The settings window and the first extra route are left.
    settle();
    // Seven windows less the five closed leaves two: the settings window and layer 1. Layers 2 to
    // 6 are gone, of which layer 2 is checked as the nearest one.
    EXPECT_EQ(openHosts().size(), 2);
    EXPECT_TRUE(extra[0] && extra[0]->isVisible());
    // A deleted host makes the QPointer null, and a closed one is merely hidden. Both count as
    // gone.
    EXPECT_FALSE(extra[1] && extra[1]->isVisible());

    // And back: with only the settings window open, switching closes it.
    for (int i = 0; i < 2 && topHost(); ++i)
        if (!qobject_cast<SettingsDialogHost *>(topHost()))
            topHost()->dismiss();
    // Closing the remaining layer must leave exactly the settings window, from which the pane is
    // fetched again.
    settle();
    ASSERT_EQ(openHosts().size(), 1);
    pane = qobject_cast<SpaceSettingsView *>(
        qobject_cast<SettingsDialogHost *>(openHosts().first())->settingsDialog()->body()->pane());
    ASSERT_TRUE(pane);
    // The pane reloads its list after the switch, and the card is looked up afterwards, because a
    // reload can replace the cards.
    base::test::wait(pane->controller()->loadSpaces());
    settle();
    SpaceCard *back = cardOf(pane, first);
    ASSERT_TRUE(back);
    back->switchButton()->click();
    ASSERT_TRUE(waitUntil([] { return buttonIn(topHost(), QStringLiteral("切换")) != nullptr; }, 3000));
    buttonIn(topHost(), QStringLiteral("切换"))->click();
    // There are fewer than five windows to close this time, so none may be left. The space and the
    // windows are polled together because they needn't change at the same moment.
    ASSERT_TRUE(waitUntil([&] { return currentSpaceId() == *first.uuid && openHosts().isEmpty(); }, 5000));
}

// 创建配置 opens the dialog; a local space made there is listed, not current,
// and the pane switches to it and back.
TEST_F(SpacePane, ASpaceMadeInTheDialogIsListedAndCanBeSwitchedToAndBack)
{
    // A current space has to exist first, so the test can show that creating another doesn't
    // change which one is current.
    const SpaceConfig home = addSpace(QStringLiteral("原来的空间"), generatedFolder());
    makeCurrent(*home.uuid);
    SpaceSettingsView *pane = openPane();
    ASSERT_TRUE(pane);
    auto *settings = qobject_cast<SettingsDialogHost *>(openHosts().first());
    // The button belongs to the body of the settings dialog and not to the pane, so it is reached
    // through the host.
    QPushButton *create = settings->settingsDialog()->body()->createButton();
    ASSERT_TRUE(create && create->isVisible());
    // The floating button leads with the add icon.
    auto *withIcon = qobject_cast<AIActionButton *>(create);
    ASSERT_TRUE(withIcon);
    EXPECT_EQ(withIcon->glyph(), QStringLiteral("add"));
    ASSERT_TRUE(savePng(settings, QStringLiteral("space_pane_create_button")));
    QTest::mouseClick(create, Qt::LeftButton);
    ASSERT_TRUE(waitUntil(
        [] { return topHost() && qobject_cast<CreateSpaceDialog *>(topHost()->findChild<CreateSpaceDialog *>()); },
        3000));
    auto *dialog = topHost()->findChild<CreateSpaceDialog *>();
    // The dialog suggests a folder some time after it opens. It must be there before the path is
    // read and the next button is used.
    ASSERT_TRUE(waitUntil([&] { return dialog->controller()->core().folderPath().has_value(); }, 3000));
    const QString folder = *dialog->controller()->core().folderPath();
    EXPECT_TRUE(folder.startsWith(QDir::cleanPath(base::documentsDir() + QStringLiteral("/tavrio_spaces/"))));
    EXPECT_TRUE(dialog->nextButton()->isEnabled());
    dialog->nextButton()->click();
    settle();
    // Steps count from zero. On step 1 with no sync type chosen there is nothing more to ask, so
    // the button already reads 创建 and the next click creates the space.
    EXPECT_EQ(dialog->controller()->currentStep(), 1);
    EXPECT_EQ(dialog->nextButton()->text(), QStringLiteral("创建"));
    dialog->nextButton()->click();
    // The pane behind the dialog has to pick up the new space by itself; the test doesn't ask for
    // a reload.
    ASSERT_TRUE(waitUntil([&] { return pane->cards().size() == 2; }, 5000));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("创建成功"));
    EXPECT_EQ(currentSpaceId(), *home.uuid);
    SpaceConfig made;
    // With two spaces stored, the one that isn't home must be the new one.
    for (const SpaceConfig &space : storedSpaces())
        if (space.uuid != home.uuid)
            made = space;
    EXPECT_EQ(made.storagePath, folder);
    EXPECT_EQ(made.name, QStringLiteral("未命名空间"));
    // All three must be unset: an optional that holds an empty string would count as set and fail
    // here.
    EXPECT_FALSE(made.serverType || made.serverConfig || made.keyConfig);
    SpaceCard *card = cardOf(pane, made);
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->highlighted());

    // Calls the controller directly, so no question is asked. The call is waited for, and its
    // windows are closed by then.
    base::test::wait(pane->controller()->switchSpace(pane, made));
    EXPECT_EQ(currentSpaceId(), *made.uuid);
    EXPECT_TRUE(openHosts().isEmpty());
    // The earlier pane went with its window, so a new one is opened before the way back.
    pane = openPane();
    ASSERT_TRUE(pane);
    // The size check comes first, so a card is looked up after both have been listed.
    ASSERT_TRUE(waitUntil([&] { return pane->cards().size() == 2 && cardOf(pane, made)->highlighted(); }, 3000));
    base::test::wait(pane->controller()->switchSpace(pane, home));
    EXPECT_EQ(currentSpaceId(), *home.uuid);
    EXPECT_EQ(storedSpaces().size(), 2);
}

// 创建配置 opened and closed leaves no folder behind, however often; the
// space made in the end has the one folder it uses, made when it is.
TEST_F(SpacePane, TheCreateDialogMakesOnlyTheFolderOfTheSpaceItCreates)
{
    const QString spacesFolder = base::documentsDir() + QStringLiteral("/tavrio_spaces");
    // Hidden folders are listed too, so a leftover whose name starts with a dot would also be
    // noticed.
    const auto folders = [&spacesFolder] {
        return QDir(spacesFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    };
    const SpaceConfig home = addSpace(QStringLiteral("原来的空间"), generatedFolder());
    makeCurrent(*home.uuid);
    SpaceSettingsView *pane = openPane();
    ASSERT_TRUE(pane);
    // Taken after the home space got its folder, so that folder is in both lists and doesn't show
    // up as a difference.
    const QStringList before = folders();
    auto *settings = qobject_cast<SettingsDialogHost *>(openHosts().first());
    QPushButton *create = settings->settingsDialog()->body()->createButton();
    ASSERT_TRUE(create);
    // Opens the dialog with a real click and waits for the suggested folder. It returns null on
    // either timeout, as ASSERT can't be used in a lambda that returns a pointer; callers assert
    // on the result.
    const auto openDialog = [&]() -> CreateSpaceDialog * {
        QTest::mouseClick(create, Qt::LeftButton);
        if (!waitUntil([] { return topHost() && topHost()->findChild<CreateSpaceDialog *>(); }, 3000))
            return nullptr;
        auto *dialog = topHost()->findChild<CreateSpaceDialog *>();
        return waitUntil([&] { return dialog->controller()->core().folderPath().has_value(); }, 3000) ? dialog
                                                                                                      : nullptr;
    };
    QStringList offered;
    for (int i = 0; i < 3; ++i) {
        CreateSpaceDialog *dialog = openDialog();
        ASSERT_TRUE(dialog) << i;
        // The path is copied before the dialog closes, so it can be checked on disk afterwards.
        offered << *dialog->controller()->core().folderPath();
        auto *close = namedIn<QToolButton>(topHost(), QStringLiteral("关闭"));
        ASSERT_TRUE(close);
        QTest::mouseClick(close, Qt::LeftButton);
        // The settings window stays open beneath, so topHost() still finds a host once the create
        // dialog is gone.
        ASSERT_TRUE(waitUntil([] { return !topHost()->findChild<CreateSpaceDialog *>(); }, 3000));
    }
    // Three dialogs opened and cancelled must leave the directory as it was. The loop below names
    // the path at fault if one was created.
    EXPECT_EQ(folders(), before);
    for (const QString &folder : offered)
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();

    CreateSpaceDialog *dialog = openDialog();
    ASSERT_TRUE(dialog);
    const QString folder = *dialog->controller()->core().folderPath();
    // Even on the final attempt the path is merely a suggestion until the space is created.
    EXPECT_FALSE(QFileInfo::exists(folder));
    // The first click goes from the folder step to the sync step, the second creates the space, as
    // no sync type is chosen.
    dialog->nextButton()->click();
    settle();
    dialog->nextButton()->click();
    ASSERT_TRUE(waitUntil([&] { return pane->cards().size() == 2; }, 5000));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The expected list is the old one plus exactly one name, so an additional folder fails the
    // test as much as a missing one. Both lists are sorted because the new name is appended at the
    // end.
    QStringList expected = before;
    expected << QFileInfo(folder).fileName();
    expected.sort();
    QStringList after = folders();
    after.sort();
    EXPECT_EQ(after, expected);
}

// The note page on show before a switch belongs to the old space: switching
// builds the page again, so a note made there lands in the new space.
TEST_F(SpacePane, AfterASwitchTheNotePageWritesToTheNewSpace)
{
    const SpaceConfig first = addSpace(QStringLiteral("一"), generatedFolder());
    const SpaceConfig second = addSpace(QStringLiteral("二"), generatedFolder());
    makeCurrent(*first.uuid);
    AppRouter &router = Routes::webRouter();
    // This test needs real pages, so the app's router replaces the fixture's recorder, which would
    // just note the location.
    GlobalRouteHistoryService::instance().setNavigator(&router);
    QWidget *window = router.view();
    window->resize(1000, 700);
    window->show();
    router.goTo(QStringLiteral("/"));
    // Guarded, as the switch may delete the old page.
    QPointer<QWidget> before = router.currentPage();
    ASSERT_TRUE(qobject_cast<NoteDetailPage *>(before.data()));

    SpaceSettingsView *pane = openPane();
    ASSERT_TRUE(pane);
    ASSERT_TRUE(waitUntil([&] { return pane->cards().size() == 2; }, 3000));
    QPointer<SpaceSettingsController> controller = pane->controller();
    // Prepared before the clicks, and through a guarded controller, because the pane closes during
    // the switch.
    QSignalSpy finished(controller.data(), &SpaceSettingsController::switchFinished);
    QTest::mouseClick(cardOf(pane, second)->switchButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return buttonIn(topHost(), QStringLiteral("切换")) != nullptr; }, 3000));
    QTest::mouseClick(buttonIn(topHost(), QStringLiteral("切换")), Qt::LeftButton);
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(5000));
    settle();
    EXPECT_EQ(currentSpaceId(), *second.uuid);

    auto *after = qobject_cast<NoteDetailPage *>(router.currentPage());
    ASSERT_TRUE(after);
    // If the old page is deleted, its QPointer is null and differs from the new page. If it still
    // exists, the addresses must differ. Finding the same page again fails.
    EXPECT_NE(after, before.data());
    ASSERT_TRUE(savePng(window, QStringLiteral("space_switch_note_page")));
    // The note is made through the page's own sidebar controller, so it goes to whichever space
    // the page was built for. Writing through a service picked by uuid would prove nothing about
    // the page.
    base::test::wait(after->controller().noteListSidebarController().createRichTextNote(after));
    const auto inSecond = base::test::wait(
        NoteServiceImpl::getInstance(*second.uuid).queryNoteList({}, {}, {}, std::nullopt));
    const auto inFirst = base::test::wait(
        NoteServiceImpl::getInstance(*first.uuid).queryNoteList({}, {}, {}, std::nullopt));
    // One note in the second space and none in the first: a page still tied to the old space would
    // turn these numbers round.
    EXPECT_EQ(inSecond.size(), 1);
    EXPECT_TRUE(inFirst.isEmpty());
    // The recorder is put back before the router is reset, so the history service doesn't keep a
    // pointer to the router.
    GlobalRouteHistoryService::instance().setNavigator(&navigator);
    Routes::resetForTesting();
}

// Opens the create dialog directly over the page, without the settings window, and saves a picture
// of its first three steps in both themes.
TEST_F(SpacePane, TheCreateDialogLooksLikeThePageInItsOwnFrame)
{
    for (bool darkTheme : {false, true}) {
        start(darkTheme);
        QPointer<DesktopDialogHost> host = CreateSpaceDialog::createHost(page.get());
        host->open();
        auto *dialog = host->findChild<CreateSpaceDialog *>();
        ASSERT_TRUE(waitUntil([&] { return dialog->controller()->core().folderPath().has_value(); }, 3000));
        ASSERT_TRUE(savePng(host->dialog(), QStringLiteral("create_space_dialog_step1")));
        dialog->nextButton()->click();
        settle();
        // Choosing a sync type adds the configuration step, so the next click moves on instead of
        // creating the space.
        dialog->controller()->selectServerType(QStringLiteral("s3"));
        settle();
        ASSERT_TRUE(savePng(host->dialog(), QStringLiteral("create_space_dialog_step2")));
        dialog->nextButton()->click();
        settle();
        EXPECT_EQ(dialog->controller()->currentStep(), 2);
        // The configuration fields are still empty, so the dialog must not let the user continue.
        EXPECT_FALSE(dialog->nextButton()->isEnabled());
        ASSERT_TRUE(savePng(host->dialog(), QStringLiteral("create_space_dialog_step3")));
        host->dismiss();
        settle();
    }
}

// 导入密钥 and 自动生成密钥 show the key they keep in the dialog's 密钥 field,
// and 创建 stores the key shown.
TEST_F(SpacePane, TheDialogsKeyButtonsFillTheKeyField)
{
    // The connection test needs a WebDAV server to answer, so without rclone the test is skipped
    // and doesn't fail.
    auto *peer = backup::test::WebDavPeer::instance();
    if (!peer)
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    const SpaceConfig home = addSpace(QStringLiteral("原来的空间"), generatedFolder());
    makeCurrent(*home.uuid);
    SpaceSettingsView *pane = openPane();
    ASSERT_TRUE(pane);
    auto *settings = qobject_cast<SettingsDialogHost *>(openHosts().first());
    QTest::mouseClick(settings->settingsDialog()->body()->createButton(), Qt::LeftButton);
    CreateSpaceDialog *dialog = nullptr;
    // The dialog is assigned inside the condition, so it is set as soon as the wait succeeds.
    ASSERT_TRUE(waitUntil([&] { return topHost() && (dialog = topHost()->findChild<CreateSpaceDialog *>()); }, 3000));
    // Kept to tell this window from the import window that opens over it later.
    QPointer<DesktopDialogHost> dialogHost = topHost();
    ASSERT_TRUE(waitUntil([&] { return dialog->controller()->core().folderPath().has_value(); }, 3000));
    // Checks that the button is on before clicking, and prints its text if it isn't. A failed
    // assertion here leaves the lambda, not the test, so the step number is asserted after the
    // later calls.
    const auto next = [&] {
        ASSERT_TRUE(dialog->nextButton()->isEnabled()) << dialog->nextButton()->text().toStdString();
        QTest::mouseClick(dialog->nextButton(), Qt::LeftButton);
        settle();
    };
    next();
    QTest::mouseClick(namedIn<ServerOptionCard>(dialog->stepContent(), QStringLiteral("WebDAV同步")), Qt::LeftButton);
    settle();
    next();
    ASSERT_EQ(dialog->controller()->currentStep(), CreateSpaceDialogController::kConfigStep);
    // The peer supplies the address of a folder of its own for this test. The first of each pair
    // is the accessible name of the field.
    const QList<std::pair<QString, QString>> typed = {{QStringLiteral("服务器地址"), peer->makeFolder("dialog").url},
                                                      {QStringLiteral("用户名"), QStringLiteral("u")},
                                                      {QStringLiteral("密码"), QStringLiteral("p")}};
    for (const auto &[label, text] : typed) {
        QLineEdit *edit = namedIn<QLineEdit>(dialog->stepContent(), label);
        ASSERT_TRUE(edit) << label.toStdString();
        // The click gives the field the focus, and the key events then count as typing. That is
        // why textEdited needn't be emitted by hand here.
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClicks(edit, text);
    }
    settle();
    auto *box = dialog->stepContent()->findChild<ConnectionTestBox *>();
    ASSERT_TRUE(box && box->testButton()->isEnabled());
    QTest::mouseClick(box->testButton(), Qt::LeftButton);
    // A real server is contacted, hence the long limit. If the test fails, the dialog's own
    // message is printed.
    ASSERT_TRUE(waitUntil(
        [&] { return dialog->controller()->core().connectionTestStatus() == ConnectionTestStatus::success; }, 20000))
        << dialog->controller()->core().connectionTestMessage().value_or(QString()).toStdString();
    settle();
    next();
    ASSERT_EQ(dialog->controller()->currentStep(), CreateSpaceDialogController::kKeyStep);
    // Segments count from zero, so this picks the second choice, after which the key fields are
    // looked up.
    QTest::mouseClick(dialog->stepContent()->findChild<WizardSegmentedChoice *>()->segment(1), Qt::LeftButton);
    settle();
    QLineEdit *keyField = namedIn<QLineEdit>(dialog->stepContent(), QStringLiteral("密钥 *"));
    QLineEdit *keyIdField = namedIn<QLineEdit>(dialog->stepContent(), QStringLiteral("密钥标识 *"));
    ASSERT_TRUE(keyField && keyIdField);
    EXPECT_TRUE(keyField->text().isEmpty());

    QTest::mouseClick(namedIn<QPushButton>(dialog->stepContent(), QStringLiteral("导入密钥")), Qt::LeftButton);
    // Waits for a top window other than the create dialog, which is the import window.
    ASSERT_TRUE(waitUntil([&] { return topHost() && topHost() != dialogHost.data(); }, 3000));
    QPointer<DesktopDialogHost> importHost = topHost();
    auto *pasted = importHost->findChild<QPlainTextEdit *>(QStringLiteral("importKeyField"));
    ASSERT_TRUE(pasted);
    // Typed with spaces on both sides; the two checks below expect them to be trimmed from the
    // stored key and from the field.
    QTest::keyClicks(pasted, QStringLiteral("  imported-key-0123  "));
    QTest::mouseClick(qobject_cast<QPushButton *>(buttonIn(importHost, QStringLiteral("确定"))), Qt::LeftButton);
    // The import window may be deleted or merely hidden by the time of the check, and both mean it
    // has closed.
    ASSERT_TRUE(waitUntil([&] { return !importHost || !importHost->isVisible(); }, 3000));
    settle();
    EXPECT_EQ(dialog->controller()->core().secret(), QStringLiteral("imported-key-0123"));
    EXPECT_EQ(keyField->text(), QStringLiteral("imported-key-0123"));
    // The field shows dots to the user, while text() still returns the real key, so the comparison
    // above works.
    EXPECT_EQ(keyField->echoMode(), QLineEdit::Password);
    // A key id of one's own, then a generated key: the id typed stays.
    QTest::mouseClick(keyIdField, Qt::LeftButton);
    QTest::keyClicks(keyIdField, QStringLiteral("key_mine"));
    QTest::mouseClick(namedIn<QPushButton>(dialog->stepContent(), QStringLiteral("自动生成密钥")), Qt::LeftButton);
    settle();
    const QString generated = dialog->controller()->core().secret();
    // The generated key has 64 characters and must replace the imported one in the model and in
    // the field alike.
    EXPECT_EQ(generated.size(), 64);
    EXPECT_EQ(keyField->text(), generated);
    EXPECT_EQ(keyIdField->text(), QStringLiteral("key_mine"));
    ASSERT_TRUE(savePng(dialogHost->dialog(), QStringLiteral("create_space_dialog_step4_key")));

    next();
    ASSERT_TRUE(waitUntil([&] { return storedSpaces().size() == 2; }, 5000));
    for (const SpaceConfig &space : storedSpaces()) {
        // The record is compared as text, so the order of its members matters too. The literal
        // ends in an open quote, after which the generated key and the two closing characters
        // follow: {"isPublic":false,"secretKey":"key_mine","secret":"..."}.
        if (space.uuid != home.uuid)
            EXPECT_EQ(space.keyConfig, QStringLiteral(R"({"isPublic":false,"secretKey":"key_mine","secret":")")
                                           + generated + u'"' + u'}');
    }
}

// A space with sync gets its upgrades, then an upload and a download task;
// one without gets none.
TEST_F(SpacePane, SwitchingToASynchronisedSpaceQueuesItsUploadThenDownload)
{
    const SpaceConfig local = addSpace(QStringLiteral("本地"), generatedFolder());
    const SpaceConfig synced = addSpace(
        QStringLiteral("同步"), generatedFolder(), QStringLiteral("webdav"),
        QStringLiteral(R"({"url":"http://127.0.0.1:9/","username":"u","password":"p"})"));
    // Tasks a space of an earlier test left queued may run meanwhile: only this space's count.
    auto bridge = std::make_shared<RecordingBridge>();
    auto others = std::make_shared<RecordingBridge>();
    // The factory is asked with a space id and returns the checked bridge for this one id, so
    // foreign tasks end up in the other recorder. The shared pointers are captured by value and
    // stay alive as long as the factory does.
    SyncBridge::setFactoryForTesting(
        [bridge, others, id = *synced.uuid](const QString &space) { return space == id ? bridge : others; });
    makeCurrent(*local.uuid);
    SpaceSettingsView *pane = openPane();
    ASSERT_TRUE(pane);
    base::test::wait(pane->controller()->switchSpace(pane, synced));
    EXPECT_EQ(currentSpaceId(), *synced.uuid);
    // The queue runs after the switch returns, so the calls are waited for. The exact comparison
    // then checks their order and that no third call came along.
    ASSERT_TRUE(waitUntil([&] { return bridge->calls.size() >= 2; }, 15000)) << bridge->calls.join(u',').toStdString();
    EXPECT_EQ(bridge->calls, (QStringList{QStringLiteral("upload"), QStringLiteral("download")}));
    // A version above zero shows that the upgrades have run for this space.
    EXPECT_GT(AppUpgradeServiceImpl::getInstance(*synced.uuid).getCurrentVersion(), 0);
    // The queue must be idle before the recorder is cleared below, otherwise a late call would
    // look as if the second switch had caused it.
    ASSERT_TRUE(waitUntil([&] { return !SyncServiceImpl::getInstance(*synced.uuid).isRunning(); }, 15000));

    pane = openPane();
    ASSERT_TRUE(pane);
    bridge->calls.clear();
    base::test::wait(pane->controller()->switchSpace(pane, local));
    settle();
    // Both ends are checked: no task is queued for the local space, and nothing new reaches the
    // synchronised one.
    EXPECT_TRUE(base::test::wait(SyncServiceImpl::getInstance(*local.uuid).getAllTasks()).isEmpty());
    EXPECT_TRUE(bridge->calls.isEmpty());
    // Removes this test's factory, so later tests don't get its recorders.
    SyncBridge::setFactoryForTesting({});
}

// The single space is current and has a sync type, the combination in which the import action is
// enabled.
TEST_F(SpacePane, ImportOpensTheImportPageOverTheMainWindow)
{
    const SpaceConfig synced = addSpace(
        QStringLiteral("同步"), generatedFolder(), QStringLiteral("webdav"),
        QStringLiteral(R"({"url":"http://127.0.0.1:9/","username":"u","password":"p"})"));
    makeCurrent(*synced.uuid);
    SpaceSettingsView *pane = openPane();
    ASSERT_TRUE(pane);
    ASSERT_TRUE(waitUntil([&] { return pane->cards().size() == 1; }, 3000));
    SpaceCard *card = pane->cards().first();
    ASSERT_EQ(card->firstAction()->text(), QStringLiteral("导入数据"));
    ASSERT_TRUE(card->firstAction()->isEnabled());
    card->firstAction()->click();
    settle();
    // The import page belongs to the main window, so the settings window must close and not cover
    // it.
    EXPECT_TRUE(openHosts().isEmpty());
    // The route carries the space's uuid, so the page knows which space to fill.
    EXPECT_EQ(navigator.locations.value(navigator.locations.size() - 1),
              QStringLiteral("/desktop/import?space=") + *synced.uuid);
}
