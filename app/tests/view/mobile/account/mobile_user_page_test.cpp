/*
 * Drives the mobile user page, the profile editor and the password dialog through
 * MobileAccountFixture and checks what they show, send and store. A case seeds a local space or a
 * served profile where it needs one, signs in if required, opens a path, then taps widgets and
 * reads them back. Pages react to services asynchronously, so names, figures and paths are polled
 * with waitFor; toasts, profile updates and recorded calls are read from the fixture afterwards.
 * The space, theme and login services are singletons reached through instance(), so pages see
 * changes that a test makes through them directly.
 */
#include "app/entity/space_config.h"
#include "app/service/ai/chat_service.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/service/user/account_texts.h"
#include "app/tests/view/mobile/account/mobile_account_fixture.h"
#include "app/view/mobile/main/mobile_main_page.h"
#include "app/view/mobile/main/mobile_tabs.h"
#include "app/view/mobile/theme/mobile_mode_chip.h"
#include "app/view/mobile/theme/mobile_theme_sheet.h"
#include "app/view/mobile/theme/mobile_theme_summary.h"
#include "app/view/mobile/user/edit_profile/mobile_edit_profile_page.h"
#include "app/view/mobile/user/kit/mobile_account_field.h"
#include "app/view/mobile/user/kit/mobile_busy_button.h"
#include "app/view/mobile/user/kit/mobile_link_button.h"
#include "app/view/mobile/user/mobile_change_password_dialog.h"
#include "app/view/mobile/user/mobile_user_action_item.h"
#include "app/view/mobile/user/mobile_user_avatar.h"
#include "app/view/mobile/user/mobile_user_confirm_dialog.h"
#include "app/view/mobile/user/mobile_user_page.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/testing/wait.h"
#include "cloud_client/src/session_manager.h"
#include "cloud_client/src/user_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

namespace texts = account_texts;

// Polls the top-level windows until a visible DesktopDialogHost holds a dialog of type T. The
// result is null when the wait ends without a match, so callers assert it before use. The inner
// loop does not stop at a hit: with two matching hosts in one pass, the later one in the list is
// returned.
template <typename T>
T *shownDialog()
{
    T *found = nullptr;
    MobileShellFixture::waitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *host = qobject_cast<DesktopDialogHost *>(w);
            if (host && host->isVisible()) {
                if (auto *dialog = qobject_cast<T *>(host->dialog()))
                    found = dialog;
            }
        }
        return found != nullptr;
    });
    return found;
}

// Serves as a waitFor condition after an action that closes a dialog. It goes by visibility, so a
// host that still exists but is hidden already counts as gone.
bool dialogsGone()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<DesktopDialogHost *>(w) && w->isVisible())
            return false;
    }
    return true;
}

// Two notes, one repository with one document and one chat session in a current local space.
void seedSpace(MobileAccountFixture &f)
{
    SpaceConfig space;
    space.uuid = QStringLiteral("sp");
    space.storagePath = f.shell.home.file(QStringLiteral("space"));
    base::test::wait(SpaceConfigService::instance().addConfig(space));
    // The switch names the space by uuid alone, so the config with that uuid has to be added
    // first. The notes, the repository and the chat session created below rely on this being the
    // current space.
    base::test::wait(SpaceConfigService::instance().updateCurrentSpace(QStringLiteral("sp")));
    auto &notes = NoteServiceImpl::getInstance(QStringLiteral("sp"));
    for (const char *title : {"一", "二"}) {
        cloud_client::ZoltNote note;
        note.title = QString::fromUtf8(title);
        note.noteContent = QStringLiteral("[]");
        // A failed assertion returns from this helper only. The calling test goes on, and its own
        // check of the figures then reports the missing note.
        ASSERT_TRUE(base::test::wait(notes.createNote(note)));
    }
    cloud_client::DuvuZirRepository repo;
    repo.title = QStringLiteral("仓库一");
    base::test::wait(DocServiceImpl::getInstance(QStringLiteral("sp")).createDocRepository(repo));
    // With this session the seeded figures read "2", "1", "1": notes first, then repositories,
    // then chat sessions. Tests that compare figures() depend on these counts and on that order.
    base::test::wait(ChatService::instance().createSession());
}

// Covers two states of one open page. It starts with no login, then a login record for local mode
// is written while the page is up, and the exit entry must appear without reopening. Confirming
// the exit has to end on the login page.
TEST(MobileUserPage, SignedOutOffersLoginAndLocalModeOffersExit)
{
    MobileAccountFixture f(false);
    f.open(QStringLiteral("/mobile/user/info"));
    auto *me = f.waitForPage<MobileUserPage>();
    ASSERT_TRUE(me);
    EXPECT_EQ(me->nameText()->text(), MobileUserPage::kSignedOut);
    ASSERT_TRUE(me->lineText());
    EXPECT_EQ(me->lineText()->text(), MobileUserPage::kSignInHint);
    EXPECT_EQ(me->avatar()->letter(), QStringLiteral("?"));
    EXPECT_FALSE(me->avatar()->isEnabled()) << "no avatar change while signed out";
    EXPECT_TRUE(me->entry(MobileUserPage::kLogin));
    EXPECT_FALSE(me->entry(MobileUserPage::kEditProfile));
    EXPECT_FALSE(me->entry(MobileUserPage::kExit));
    EXPECT_TRUE(me->infoLabels().isEmpty());
    // The figures are loaded after the page appears, so they are polled. With nothing seeded they
    // must settle on three zeros, compared as text.
    ASSERT_TRUE(f.waitFor([&] { return me->figures() == QStringList{"0", "0", "0"}; }));

    base::test::wait(cloud_client::UserServiceImpl::instance().saveCurrentLoginInfo({{"isLocalStorage", true}}));
    // entry() gives null while a row is absent, which lets the presence of the row serve as the
    // condition. The lookup is repeated on each poll and again for the tap, so no pointer to a row
    // is kept across page updates.
    ASSERT_TRUE(f.waitFor([&] { return me->entry(MobileUserPage::kExit) != nullptr; }));
    EXPECT_TRUE(me->entry(MobileUserPage::kLogin)) << "local mode keeps the login card";
    f.tap(me->entry(MobileUserPage::kExit));
    auto *confirm = shownDialog<MobileUserConfirmDialog>();
    ASSERT_TRUE(confirm);
    f.tap(confirm->confirmButton());
    ASSERT_TRUE(f.waitFor([&] { return f.path() == QStringLiteral("/mobile/login"); }));
    // Qt treats a null and an empty QString as equal, so this accepts a cleared record in either
    // form.
    EXPECT_EQ(f.storedLogin(), QString());
    // The login page must be reached with an empty back stack, leaving no account page to go back
    // to.
    EXPECT_TRUE(f.backKeys().isEmpty());
}

// Follows one signed-in account from the served profile to logout. Space, profile and sign-in are
// prepared before the page opens, so its first load already finds them; the name is awaited first
// because the checks after it depend on the loaded profile.
TEST(MobileUserPage, SignedInShowsTheProfileTheFiguresAndLogsOut)
{
    MobileAccountFixture f(false);
    seedSpace(f);
    f.serveProfile(QStringLiteral("Xiao Ming"), QStringLiteral("hello there"));
    f.signIn();
    f.open(QStringLiteral("/mobile/user/info"));
    auto *me = f.waitForPage<MobileUserPage>();
    ASSERT_TRUE(me);
    ASSERT_TRUE(f.waitFor([&] { return me->nameText()->text() == QStringLiteral("Xiao Ming"); }));
    ASSERT_TRUE(me->lineText());
    EXPECT_EQ(me->lineText()->text(), QStringLiteral("hello there"));
    EXPECT_EQ(me->avatar()->letter(), QStringLiteral("X"));
    EXPECT_TRUE(me->avatar()->isEnabled());
    // Only the first two labels are pinned, with their order. Further rows may follow them without
    // failing the test.
    EXPECT_EQ(me->infoLabels().mid(0, 2), (QStringList{MobileUserPage::kUserName, MobileUserPage::kEmail}));
    EXPECT_FALSE(me->entry(MobileUserPage::kLogin));
    EXPECT_TRUE(me->entry(MobileUserPage::kChangePassword));
    ASSERT_TRUE(f.waitFor([&] {
        return me->figures() == QStringList{"2", "1", "1"};
    })) << me->figures().join(',').toStdString();

    // Logout goes through a confirm dialog, and the path changes only after the second tap. The
    // stored login and the session are therefore checked after the wait for the login path.
    f.tap(me->entry(MobileUserPage::kLogout));
    auto *confirm = shownDialog<MobileUserConfirmDialog>();
    ASSERT_TRUE(confirm);
    f.savePng(confirm, QStringLiteral("mobile_logout_confirm"));
    f.tap(confirm->confirmButton());
    ASSERT_TRUE(f.waitFor([&] { return f.path() == QStringLiteral("/mobile/login"); }));
    EXPECT_EQ(f.storedLogin(), QString()) << "logout writes the empty text";
    const auto session = cloud_client::UserServiceImpl::instance().getCurrentSessionManager();
    // Having no session manager counts as signed out, as does a manager without a user. The null
    // test has to stay first because it guards the call after it.
    EXPECT_TRUE(!session || !session->signedInUser());
}

// A note and a repository made while the page is up show in its figures at
// once, and the theme row follows a switch of the theme.
TEST(MobileUserPage, FiguresAndThemeRowFollowChangesWithoutAReopen)
{
    MobileAccountFixture f(false);
    seedSpace(f);
    f.open(QStringLiteral("/mobile/user/info"));
    auto *me = f.waitForPage<MobileUserPage>();
    ASSERT_TRUE(me);
    ASSERT_TRUE(f.waitFor([&] {
        // mid(0, 2) keeps notes and repositories and leaves the chat figure out of the comparison.
        // Waiting for the starting values first makes sure that the later "3", "2" comes from the
        // two additions.
        return me->figures().mid(0, 2) == QStringList{"2", "1"};
    })) << me->figures().join(',').toStdString();
    cloud_client::ZoltNote note;
    note.title = QStringLiteral("三");
    note.noteContent = QStringLiteral("[]");
    ASSERT_TRUE(base::test::wait(NoteServiceImpl::getInstance(QStringLiteral("sp")).createNote(note)));
    cloud_client::DuvuZirRepository repo;
    repo.title = QStringLiteral("仓库二");
    base::test::wait(DocServiceImpl::getInstance(QStringLiteral("sp")).createDocRepository(repo));
    EXPECT_TRUE(f.waitFor([&] {
        return me->figures().mid(0, 2) == QStringList{"3", "2"};
    })) << me->figures().join(',').toStdString();

    // Taken before the switch so that the ASSERT_NE below can show that the summary really
    // changed. Without that, the row check could pass on a row that was never updated.
    const QString before = mobileThemeSummary();
    // Flips the mode relative to the current one, so the test does not depend on the theme it
    // starts with: "dark" becomes "light", and any other value becomes "dark".
    base::test::wait(ThemeServiceImpl::instance().setBrightness(
        ThemeServiceImpl::instance().brightness() == QStringLiteral("dark") ? QStringLiteral("light")
                                                                            : QStringLiteral("dark")));
    ASSERT_NE(mobileThemeSummary(), before);
    EXPECT_TRUE(f.waitFor([&] {
        // The row is fetched again on each poll, and both the row and its subtitle are tested for
        // null, so a poll that catches the page between two states simply counts as not yet.
        MobileUserActionItem *row = me->entry(QStringLiteral("配色主题"));
        return row && row->subtitleText() && row->subtitleText()->text() == mobileThemeSummary();
    }));
}

// Enters through the main screen instead of the page's own path, and takes the page object from
// the tab container. The second half checks that coming back to the tab triggers a new account
// read, not just a redisplay.
TEST(MobileUserPage, IsTheMainScreensFourthTabAndReadsTheAccountOnEveryVisit)
{
    MobileAccountFixture f(false);
    f.serveProfile(QStringLiteral("Xiao Ming"), QString());
    f.signIn();
    f.shell.go(QStringLiteral("/mobile"));
    MobileMainPage *main = f.shell.mainPage();
    ASSERT_TRUE(main);
    auto *me = qobject_cast<MobileUserPage *>(main->tabPage(MobileTabs::user));
    ASSERT_TRUE(me);
    // Counts afresh at each call, so a stored result is a snapshot that later counts can be
    // compared with.
    const auto reads = [&] { return f.callsTo("zoltUser", "getUserInfo").size(); };
    main->controller()->setIndex(MobileTabs::user);
    // The page object was obtained before its tab was selected, so a loaded name alone would not
    // show that the tab is on screen. Visibility is part of the condition for that reason.
    ASSERT_TRUE(f.waitFor([&] { return me->isVisible() && me->nameText()->text() == QStringLiteral("Xiao Ming"); }));
    // Taken once the first visit has shown the name. The later comparison is "greater than", so a
    // visit that reads the account more than once is accepted too.
    const auto before = reads();
    main->controller()->setIndex(MobileTabs::note);
    main->controller()->setIndex(MobileTabs::user);
    EXPECT_TRUE(f.waitFor([&] { return reads() > before; })) << "a tab switch reads the account again";
}

// The figures and the theme entry follow what happens elsewhere while the tab
// stays on show: no tab switch, pull or restart.
TEST(MobileUserPage, FiguresAndTheThemeEntryFollowChangesAtOnce)
{
    MobileAccountFixture f(false);
    seedSpace(f);
    // Fixes the starting mode, because the theme entry is first expected to end in 浅色 and to
    // change to 深色 after the tap. A dark start would break the first check.
    base::test::wait(ThemeServiceImpl::instance().setBrightness(QStringLiteral("light")));
    f.shell.go(QStringLiteral("/mobile"));
    MobileMainPage *main = f.shell.mainPage();
    ASSERT_TRUE(main);
    main->controller()->setIndex(MobileTabs::user);
    auto *me = qobject_cast<MobileUserPage *>(main->tabPage(MobileTabs::user));
    ASSERT_TRUE(me);
    ASSERT_TRUE(f.waitFor([&] {
        return me->figures() == QStringList{"2", "1", "1"};
    })) << me->figures().join(',').toStdString();

    const QString sp = QStringLiteral("sp");
    cloud_client::ZoltNote note;
    note.title = QStringLiteral("三");
    note.noteContent = QStringLiteral("[]");
    ASSERT_TRUE(base::test::wait(NoteServiceImpl::getInstance(sp).createNote(note)));
    DocService::Repo repo;
    repo.uuid = cloud_client::UuidValue(QStringLiteral("r2"));
    repo.title = QStringLiteral("第二个仓库");
    base::test::wait(DocServiceImpl::getInstance(sp).createDocRepository(repo));
    base::test::wait(ChatService::instance().createSession());
    EXPECT_TRUE(f.waitFor([&] {
        return me->figures() == QStringList{"3", "2", "2"};
    })) << me->figures().join(',').toStdString();

    // A document inside a repository is no repository.
    cloud_client::DuvuZirNodeContent content;
    content.docNodeId = QStringLiteral("node-2");
    content.docNodeType = QStringLiteral("richtext");
    content.docNodeContent = QStringLiteral("[]");
    base::test::wait(DocServiceImpl::getInstance(sp).updateDocNodeContent(content));
    // Polling would prove nothing here, since the figure already reads "2" and a wait would
    // succeed at once. Letting pending work finish first gives a wrong increase the time to show
    // up.
    f.shell.settle();
    EXPECT_EQ(me->figures().value(1), QStringLiteral("2"));

    // The theme entry names the mode chosen in the sheet it opens.
    ASSERT_TRUE(me->entry(QStringLiteral("配色主题")));
    EXPECT_TRUE(me->entry(QStringLiteral("配色主题"))->subtitleText()->text().endsWith(QStringLiteral("浅色")));
    f.tap(me->entry(QStringLiteral("配色主题")));
    auto *sheet = shownDialog<MobileThemeSheet>();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->modeChips().size(), 3);
    // The size assertion above keeps index 2 in range. Choosing this last chip must turn the
    // ending of the entry's subtitle into 深色, the dark mode.
    f.tap(sheet->modeChips()[2]);
    EXPECT_TRUE(f.waitFor([&] {
        auto *entry = me->entry(QStringLiteral("配色主题"));
        return entry && entry->subtitleText()->text().endsWith(QStringLiteral("深色"));
    }));
    // Closes whichever dialog host is still on show, so that the picture taken next has the tab in
    // view and no sheet lies over it.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
            host->close();
    f.shell.settle();
    f.savePng(&f.shell.window, QStringLiteral("mobile_me_tab_followed"));
    // Puts back the light mode set at the start, so the dark choice does not carry over into tests
    // that run later in the same process.
    base::test::wait(ThemeServiceImpl::instance().setBrightness(QStringLiteral("light")));
}

// Takes one editor page through three refusals made on the page, one refusal by the server and one
// successful save. The fields keep their contents between these stages, so the order of the steps
// matters.
TEST(MobileEditProfile, LengthsRefusalsAndASavedProfile)
{
    MobileAccountFixture f(false);
    f.serveProfile(QStringLiteral("old"), QString());
    f.signIn();
    // Opened first so that the editor has the user page beneath it; the successful save at the end
    // is expected to land on this path.
    f.open(QStringLiteral("/mobile/user/info"));
    f.open(QStringLiteral("/mobile/user/editProfile"));
    auto *edit = f.waitForPage<MobileEditProfilePage>();
    ASSERT_TRUE(edit);
    // The stored nickname arrives after the page is built. Waiting for it keeps a late load from
    // replacing the text that the cases below put into the field.
    ASSERT_TRUE(f.waitFor([&] { return edit->nicknameField()->text() == QStringLiteral("old"); }));

    // One attempt to save, with the message expected at each field. An empty expected message
    // means that no error text may be showing there.
    struct Case
    {
        const char *name;
        QString nickname;
        QString signature;
        QString nicknameError;
        QString signatureError;
    };
    // Both strings sit exactly on their limits, 20 and 100 characters. One more character is
    // refused in the cases below, while these two lengths go through in the saves that follow.
    const QString twenty(20, QLatin1Char('n'));
    const QString hundred(100, QLatin1Char('s'));
    // The third case has 100 letters and one blank, 101 in total, and is refused: the signature is
    // measured with its trailing blank. The nickname is treated differently, as three blanks count
    // as empty.
    for (const Case &c : {Case{"21 characters", twenty + "n", "", texts::kNicknameTooLong, ""},
                          Case{"blank nickname", "   ", "", texts::kNicknameEmpty, ""},
                          Case{"101 with a trailing blank", twenty, hundred + " ", "", texts::kBioTooLong}}) {
        edit->nicknameField()->setText(c.nickname);
        edit->signatureField()->setPlainText(c.signature);
        f.tap(edit->saveButton());
        // A hidden label may still hold the text of an earlier case, so the text counts only while
        // the label is visible. isVisibleTo asks about visibility relative to the page and does
        // not need the window itself to be on screen.
        EXPECT_EQ(edit->nicknameError()->isVisibleTo(edit) ? edit->nicknameError()->text() : QString(), c.nicknameError)
            << c.name;
        EXPECT_EQ(edit->signatureError()->isVisibleTo(edit) ? edit->signatureError()->text() : QString(),
                  c.signatureError)
            << c.name;
        EXPECT_EQ(f.path(), QStringLiteral("/mobile/user/editProfile")) << c.name;
    }
    // The last case left its 101 characters in the field, which shows that the field accepts text
    // over the limit and that the refusal comes on saving.
    EXPECT_EQ(edit->signatureCounter()->text(), QStringLiteral("101/100")) << "the counter is no limit";
    // None of the three refusals above may reach the server, so the record of updates is still
    // empty.
    EXPECT_TRUE(f.updates.isEmpty());

    f.updateAnswer = {{"code", 500}, {"message", "昵称已被占用"}};
    // The field holds 24 characters here, yet the nickname passes the limit of 20 because the two
    // blanks on each side are dropped first. The field itself keeps them, as the check after the
    // refusal shows.
    edit->nicknameField()->setText(QStringLiteral("  ") + twenty + QStringLiteral("  "));
    edit->signatureField()->setPlainText(hundred);
    f.toasts.clear();
    f.tap(edit->saveButton());
    // One refusal gives two toasts: the server's message alone, then the same message behind the
    // failure prefix. Waiting for both avoids comparing a half-filled list.
    ASSERT_TRUE(f.waitFor([&] { return f.toasts.size() == 2; }));
    EXPECT_EQ(f.toasts, (QStringList{"昵称已被占用", texts::kProfileFailedPrefix + "昵称已被占用"}));
    // Gives a mistaken navigation time to happen before the path is compared.
    f.shell.settle();
    EXPECT_EQ(f.path(), QStringLiteral("/mobile/user/editProfile")) << "a refused update keeps the page and the edits";
    EXPECT_EQ(edit->nicknameField()->text(), QStringLiteral("  ") + twenty + QStringLiteral("  "));

    f.updateAnswer = {{"code", 200}};
    f.toasts.clear();
    // Saves again without touching the fields, so success also shows that the refused attempt lost
    // none of the input.
    f.tap(edit->saveButton());
    ASSERT_TRUE(f.waitFor([&] { return f.path() == QStringLiteral("/mobile/user/info"); }));
    EXPECT_EQ(f.toasts, QStringList{texts::kProfileSaved});
    // Two updates are on record, the refused one and the accepted one. The local refusals added
    // nothing.
    ASSERT_EQ(f.updates.size(), 2);
    EXPECT_EQ(f.updates.last()["nickname"], twenty.toStdString()) << "sent without the blanks";
    EXPECT_EQ(f.updates.last()["signature"], hundred.toStdString());
    EXPECT_EQ(f.updates.last()["userId"], 7);
}

// Step one of the dialog sends a code to the account's address, and step two takes the code and
// the new password. Blanks are handled differently in the two fields: they are removed from the
// code but kept in the password.
TEST(MobileChangePassword, SendsTheCodeThenTheNewPasswordExactlyAsTyped)
{
    MobileAccountFixture f(false);
    f.signIn();
    f.open(QStringLiteral("/mobile/user/info"));
    auto *me = f.waitForPage<MobileUserPage>();
    ASSERT_TRUE(me);
    ASSERT_TRUE(f.waitFor([&] { return me->entry(MobileUserPage::kChangePassword) != nullptr; }));
    f.tap(me->entry(MobileUserPage::kChangePassword));
    auto *dialog = shownDialog<MobileChangePasswordDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->email(), QStringLiteral("a@example.com"));

    f.tap(dialog->sendButton());
    ASSERT_TRUE(f.waitFor([&] { return dialog->step() == 2; }));
    EXPECT_EQ(f.toasts, QStringList{QStringLiteral("验证码已发送到您的邮箱")});
    // The blank on each side imitates a sloppy paste. The request checked at the end must carry
    // the code without them.
    f.type(dialog->codeField(), QStringLiteral(" ") + f.server.verificationCode + QStringLiteral(" "));
    f.type(dialog->passwordField(), QStringLiteral("        "));
    f.tap(dialog->confirmButton());
    EXPECT_EQ(dialog->passwordError()->text(), texts::kEnterNewPassword) << "eight blanks are no password";
    // setText replaces the eight blanks from the previous attempt, so the value tested is exactly
    // this one.
    dialog->passwordField()->setText(QStringLiteral(" pw-1 "));
    f.tap(dialog->confirmButton());
    EXPECT_EQ(dialog->passwordError()->text(), texts::kPasswordTooShort);
    // Both refusals above have to be made in the dialog, before any request goes out.
    EXPECT_TRUE(f.callsTo("auth.email", "resetPassword").isEmpty());

    dialog->passwordField()->setText(QStringLiteral(" pw-12345 "));
    f.toasts.clear();
    f.tap(dialog->confirmButton());
    // The dialog closes itself after a successful reset, so its disappearance marks the point
    // where the toast and the recorded request can be read.
    ASSERT_TRUE(f.waitFor(dialogsGone));
    EXPECT_EQ(f.toasts, QStringList{texts::kChangeDone});
    const auto resets = f.callsTo("auth.email", "resetPassword");
    ASSERT_EQ(resets.size(), 1);
    EXPECT_EQ(resets[0].body["password"], " pw-12345 ") << "the password sent is the one typed";
    EXPECT_EQ(resets[0].body["verificationCode"], f.server.verificationCode.toStdString());
}

// There is no sign-in here and so no address to send a code to. The dialog is opened by a direct
// call instead of through an entry on the page.
TEST(MobileChangePassword, WithoutAnAddressStaysOnTheFirstStep)
{
    MobileAccountFixture f(false);
    f.open(QStringLiteral("/mobile/user/info"));
    auto *me = f.waitForPage<MobileUserPage>();
    ASSERT_TRUE(me);
    me->showChangePasswordDialog();
    auto *dialog = shownDialog<MobileChangePasswordDialog>();
    ASSERT_TRUE(dialog);
    f.tap(dialog->sendButton());
    // The toast is compared without polling, so the refusal has to be there by the time the tap
    // returns.
    EXPECT_EQ(f.toasts, QStringList{MobileChangePasswordDialog::kNoEmail});
    EXPECT_EQ(dialog->step(), 1);
}

// The parameter is handed to the fixture and chooses the theme of the run: true for dark, false
// for light.
class MobileUserPictures : public ::testing::TestWithParam<bool>
{
};

// Takes pictures of the user page, both dialog steps and the editor, and on the way checks that
// the page's controls can be named by assistive tools and reached by keyboard.
TEST_P(MobileUserPictures, MePageAndProfile)
{
    MobileAccountFixture f(GetParam());
    seedSpace(f);
    f.serveProfile(QStringLiteral("Xiao Ming"), QStringLiteral("写代码的人"));
    f.signIn();
    f.open(QStringLiteral("/mobile/user/info"));
    auto *me = f.waitForPage<MobileUserPage>();
    ASSERT_TRUE(me);
    ASSERT_TRUE(f.waitFor([&] { return me->figures() == QStringList{"2", "1", "1"}; }));
    f.savePng(f.page(), QStringLiteral("mobile_me"));
    // findChildren searches the whole widget tree below the page, so buttons nested inside cards
    // and rows are checked as well.
    for (auto *button : me->findChildren<QAbstractButton *>()) {
        if (auto *card = qobject_cast<MobileSurfaceCard *>(button); card && !card->isTappable())
            continue; // a frame, not a control
        EXPECT_FALSE(button->accessibleName().isEmpty()) << button->metaObject()->className();
        // Focus policies are bit masks in Qt. Testing the TabFocus bit also accepts StrongFocus
        // and WheelFocus, which include it.
        EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus) << button->accessibleName().toStdString();
    }
    // Scrolls to the end so that the second picture shows the part of the page below the first
    // screen.
    me->scrollArea()->verticalScrollBar()->setValue(me->scrollArea()->verticalScrollBar()->maximum());
    f.savePng(f.page(), QStringLiteral("mobile_me_bottom"));

    me->showChangePasswordDialog();
    auto *dialog = shownDialog<MobileChangePasswordDialog>();
    ASSERT_TRUE(dialog);
    f.savePng(dialog, QStringLiteral("mobile_password_dialog_step1"));
    f.tap(dialog->sendButton());
    ASSERT_TRUE(f.waitFor([&] { return dialog->step() == 2; }));
    f.type(dialog->codeField(), f.server.verificationCode);
    // Only the code is filled in, so confirming leaves the dialog open on its second step for the
    // picture.
    f.tap(dialog->confirmButton());
    f.savePng(dialog, QStringLiteral("mobile_password_dialog_step2"));
    f.tap(dialog->closeButton());
    ASSERT_TRUE(f.waitFor(dialogsGone));
    f.open(QStringLiteral("/mobile/user/editProfile"));
    auto *edit = f.waitForPage<MobileEditProfilePage>();
    ASSERT_TRUE(edit);
    ASSERT_TRUE(f.waitFor([&] { return edit->nicknameField()->text() == QStringLiteral("Xiao Ming"); }));
    f.savePng(f.page(), QStringLiteral("mobile_edit_profile"));
}

// The generator turns the parameter into a readable suffix, so the run with false ends in /light
// and the one with true in /dark.
INSTANTIATE_TEST_SUITE_P(Themes, MobileUserPictures, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
