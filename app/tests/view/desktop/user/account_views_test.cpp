/*
 * Opens the account pages, dialogs and popup in turn and saves a picture of each in both themes,
 * then checks the password change, the logout, the theme switch and the accessible names in tests
 * of their own. The long picture test uses one fixture and one window throughout, so it dismisses
 * each dialog or popup before it can get in the way of later steps. Content that depends on the
 * profile arrives later through the event loop, so tests wait for the data itself and not just for
 * the widget. Widgets in rebuilt rows are looked up by name each time instead of being kept.
 */
#include "app/route/app_router.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/service/user/account_flows.h"
#include "app/service/user/account_texts.h"
#include "app/tests/view/desktop/user/account_pages_fixture.h"
#include "app/view/desktop/user/account_dialog.h"
#include "app/view/desktop/user/avatar_crop_dialog.h"
#include "app/view/desktop/user/change_avatar_page.h"
#include "app/view/desktop/user/change_password_dialog.h"
#include "app/view/desktop/user/change_password_page.h"
#include "app/view/desktop/user/login_dialog.h"
#include "app/view/desktop/user/login_page.h"
#include "app/service/nav/navigation_helper.h"
#include "app/view/desktop/user/modify_user_info_page.h"
#include "app/view/desktop/user/user_info_content.h"
#include "app/view/desktop/user/user_info_controller.h"
#include "app/view/desktop/user/user_info_dialog.h"
#include "app/view/desktop/user/user_info_page.h"
#include "app/view/desktop/user/user_popup_controller.h"
#include "app/view/desktop/user/user_popup_view.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_auth_primary_button.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/image/network_avatar.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/zolt_app_bar.h"
#include "base/testing/wait.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <QAccessible>
#include <QToolButton>
#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using cloud_client::test::FakeCloudServer;
namespace texts = account_texts;

// Goes through all widgets because the popup is not looked for under a particular parent. Hidden
// popups are passed over, and null means that none is showing yet, which the waits below use as
// their signal to go on polling.
QWidget *shownPopup()
{
    for (QWidget *w : QApplication::allWidgets()) {
        if (qobject_cast<ui_kit::PopupWindowWidget *>(w) && w->isVisible())
            return w;
    }
    return nullptr;
}

// Finds a descendant by object name at any depth, taking the first that is really on screen.
// Rebuilt rows can leave a hidden namesake, and clicking that would do nothing useful. Null if
// none is visible.
QWidget *visibleChild(QWidget *root, const QString &name)
{
    for (QWidget *w : root->findChildren<QWidget *>(name)) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

// Clears the field first, so the rows of a table can reuse it one after another. An empty text is
// a valid input and simply leaves the field empty.
void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->clear();
    // Keys for what a keyboard types; Chinese arrives committed, as from an input method.
    bool ascii = true;
    // A single character outside ASCII switches the whole text to insert; plain codes and
    // passwords go in key by key.
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(field, text);
    else
        field->insert(text);
}

// The parameter is passed on as the fixture's `dark` flag.
class AccountViewsLook : public ::testing::TestWithParam<bool>
{
};

// Walks through the signed-out routes first and signs in only afterwards, because the first part
// expects a bar without an avatar and the second needs a profile and a picture.
TEST_P(AccountViewsLook, EveryPageDialogAndThePopup)
{
    AccountPagesFixture f(GetParam());
    struct Route
    {
        const char *path;
        QVariantMap extra;
        const char *png;
    };
    const Route routes[] = {
        {"/login", {}, "account_login_page"},
        {"/sign", {}, "account_sign_up_page"},
        {"/verify", {{"email", "new@example.com"}}, "account_verify_page"},
        {"/forgotPassword", {}, "account_forgot_page"},
        {"/resetPassword", {{"email", "a@example.com"}}, "account_reset_page"},
    };
    for (const auto &r : routes) {
        // An empty map is turned into an invalid QVariant, so a route without extras gets none at
        // all instead of an empty map.
        Routes::webRouter().goTo(r.path, r.extra.isEmpty() ? QVariant() : QVariant(r.extra));
        ASSERT_TRUE(f.page()) << r.path;
        // Fails a route that ended on the placeholder, which would otherwise be pictured as if it
        // were the page.
        EXPECT_NE(f.page()->objectName(), QStringLiteral("placeholderPage")) << r.path;
        auto *bar = f.page()->findChild<ZoltAppBar *>();
        ASSERT_TRUE(bar) << r.path;
        EXPECT_TRUE(bar->moduleTabs().empty()) << r.path;
        EXPECT_FALSE(bar->avatarButton()) << "no avatar on the account routes: " << r.path;
        f.savePng(&f.window, QString::fromLatin1(r.png));
    }
    auto *login = Routes::webRouter().view();
    Q_UNUSED(login);

    showLoginDialog(f.page());
    auto *dialog = f.waitForDialog<LoginDialog>();
    ASSERT_TRUE(dialog);
    f.savePng(dialog, QStringLiteral("account_login_dialog"));
    // Closed at once so that it does not cover the window pictures that follow.
    accountDialogHost(dialog)->dismiss();

    // Served before the sign-in, so that profile reads made from then on find the nickname and the
    // avatar.
    f.serveProfile(QStringLiteral("小明"), QStringLiteral("写代码，也写字。"), QStringLiteral("new.png"));
    f.signIn();
    Routes::webRouter().goTo("/user/info");
    auto *page = f.pageAs<UserInfoPage>();
    ASSERT_TRUE(page);
    ASSERT_TRUE(f.waitFor([&] { return page->controller()->profile().has_value(); }));
    // The page rebuilds its rows, so the avatar is looked up afresh each time.
    auto pageAvatar = [&] { return qobject_cast<NetworkAvatar *>(visibleChild(page, "pageAvatar")); };
    ASSERT_TRUE(pageAvatar());
    // The profile and the picture come in separate requests, so having the profile is not enough.
    // This waits until the avatar shows the image.
    EXPECT_TRUE(f.waitFor([&] { return pageAvatar() && pageAvatar()->showsImage(); })) << pageAvatar()->url().toStdString();
    EXPECT_FALSE(page->isWide());
    f.savePng(&f.window, QStringLiteral("account_user_info_page"));
    // The window and the routed view are both given the size, so the view's width does not depend
    // on the window passing it on. At 1500 the page switches to its wide layout, which the wait
    // confirms before the picture is taken.
    f.window.resize(1500, 820);
    Routes::webRouter().view()->setGeometry(0, 0, 1500, 820);
    ASSERT_TRUE(f.waitFor([&] { return page->isWide(); }));
    f.savePng(&f.window, QStringLiteral("account_user_info_page_wide"));
    // Back to a narrower window, so the remaining pictures are not taken at the wide size.
    f.window.resize(1100, 760);
    Routes::webRouter().view()->setGeometry(0, 0, 1100, 760);
    f.settle();

    auto *bar = page->findChild<ZoltAppBar *>();
    ASSERT_TRUE(bar && bar->avatarButton());
    QTest::mouseClick(bar->avatarButton(), Qt::LeftButton);
    QWidget *popup = nullptr;
    // Waits for the nickname and not just for the popup, since the popup can be up before the
    // profile has arrived. The lambda also leaves `popup` set for the lookups below.
    ASSERT_TRUE(f.waitFor([&] {
        popup = shownPopup();
        auto *name = popup ? qobject_cast<QLabel *>(visibleChild(popup, "accountName")) : nullptr;
        return name && name->text() == QStringLiteral("小明");
    }));
    auto popupAvatar = [&] { return qobject_cast<NetworkAvatar *>(visibleChild(popup, "popupAvatar")); };
    ASSERT_TRUE(popupAvatar());
    // The profile names just "new.png", and the address shown ends in
    // /files/user_7/avatar/new.png, so the popup has expanded the bare name into the account's own
    // folder.
    EXPECT_TRUE(popupAvatar()->url().endsWith(QStringLiteral("/files/user_7/avatar/new.png")));
    EXPECT_TRUE(f.waitFor([&] { return popupAvatar() && popupAvatar()->showsImage(); }));
    f.savePng(&f.window, QStringLiteral("account_popup"));
    // The popup has to be gone before the next click, which is meant for a row of the page beneath
    // it.
    ui_kit::hideDropMenu(popup);
    f.settle();

    QTest::mouseClick(visibleChild(page, "changePasswordRow"), Qt::LeftButton);
    auto *send = f.waitForDialog<ChangePasswordDialog>();
    ASSERT_TRUE(send);
    f.savePng(send, QStringLiteral("account_change_password_dialog"));
    accountDialogHost(send)->dismiss();

    UserInfoDialog::open(f.page());
    auto *info = f.waitForDialog<UserInfoDialog>();
    ASSERT_TRUE(info);
    ASSERT_TRUE(f.waitFor([&] { return info->controller()->profile().has_value(); }));
    EXPECT_FALSE(info->content()->isWide());
    f.settle();
    f.savePng(info, QStringLiteral("account_user_info_dialog"));

    runAccountDialog(f.page(), new ChangePasswordPage);
    auto *steps = f.waitForDialog<ChangePasswordPage>();
    ASSERT_TRUE(steps);
    f.savePng(steps, QStringLiteral("account_change_password_step1"));
    // Jumps to the second step without requesting a code, as only its look matters here.
    steps->setStep(2);
    // Confirms with both fields empty, so the picture shows the step with its error texts.
    QTest::mouseClick(steps->confirmButton(), Qt::LeftButton);
    f.savePng(steps, QStringLiteral("account_change_password_step2"));
    accountDialogHost(steps)->dismiss();

    runAccountDialog(f.page(), new ModifyUserInfoPage);
    auto *edit = f.waitForDialog<ModifyUserInfoPage>();
    ASSERT_TRUE(edit);
    // Without this wait the picture could show the form before the nickname is filled in.
    ASSERT_TRUE(f.waitFor([&] { return edit->nicknameField()->text() == QStringLiteral("小明"); }));
    f.savePng(edit, QStringLiteral("account_edit_profile"));
    accountDialogHost(edit)->dismiss();

    runAccountDialog(f.page(), new ChangeAvatarPage);
    auto *avatarPage = f.waitForDialog<ChangeAvatarPage>();
    ASSERT_TRUE(avatarPage);
    EXPECT_TRUE(f.waitFor([&] { return avatarPage->currentAvatar().endsWith("/avatar/new.png"); }));
    f.savePng(avatarPage, QStringLiteral("account_change_avatar"));
    accountDialogHost(avatarPage)->dismiss();

    // Wider than it is high, so a square selection cannot cover it all and the picture shows the
    // part left outside.
    QImage picture(640, 420, QImage::Format_RGB32);
    picture.fill(QColor(220, 140, 60));
    AvatarCropDialog::crop(f.page(), picture);
    auto *crop = f.waitForDialog<AvatarCropDialog>();
    ASSERT_TRUE(crop);
    f.savePng(crop, QStringLiteral("account_avatar_crop"));
    accountDialogHost(crop)->dismiss();
    // Lets the dismissed dialogs finish closing before the fixture and its window are destroyed.
    f.settle();
}

// Runs the test once with false and once with true. The name generator makes the runs end in
// "light" and "dark" instead of an index.
INSTANTIATE_TEST_SUITE_P(LightAndDark, AccountViewsLook, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

// Checks the local field rules first, then that going back loses nothing, and last what is sent:
// the code is trimmed, the password is not.
TEST(ChangePasswordPageTest, TwoStepsSendExactlyWhatWasTyped)
{
    AccountPagesFixture f(false);
    f.signIn();
    runAccountDialog(f.page(), new ChangePasswordPage);
    auto *page = f.waitForDialog<ChangePasswordPage>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->email(), QStringLiteral("a@example.com"));
    QTest::mouseClick(page->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitFor([&] { return page->step() == 2; }));
    EXPECT_EQ(Toast::lastMessage(), texts::kCodeSent);

    struct Case
    {
        const char *code;
        const char *password;
        QString codeError;
        QString passwordError;
    };
    // Seven characters are too short, while the eight of "abcdefgh" raise no error. A blank
    // password asks for a new one instead of reporting its length, so the blank check comes first.
    // The last row shows that both fields are judged in one press and the first error does not
    // hide the second.
    const Case invalid[] = {
        {"   ", "abcdefgh", texts::kEnterCode, {}},
        {"246810", "abcdefg", {}, texts::kPasswordTooShort},
        {"", "   ", texts::kEnterCode, texts::kEnterNewPassword},
    };
    // Drops the sign-in and the code request, so that an empty list after the loop means these
    // rows sent nothing.
    f.server.calls.clear();
    for (const auto &c : invalid) {
        typeInto(page->codeField(), c.code);
        typeInto(page->passwordField(), c.password);
        QTest::mouseClick(page->confirmButton(), Qt::LeftButton);
        // The empty expectations matter too: the first row leaves an error on the code, and the
        // second passes only if a valid code clears it again.
        EXPECT_EQ(page->codeError()->text(), c.codeError) << c.code;
        EXPECT_EQ(page->passwordError()->text(), c.passwordError) << c.password;
    }
    EXPECT_TRUE(f.server.calls.isEmpty()) << "nothing is sent while a field is invalid";

    typeInto(page->codeField(), " 246810 ");
    // Six letters and four spaces make ten characters. If the page trimmed the password it would
    // be six, which is under the minimum, and the confirm would be refused.
    typeInto(page->passwordField(), "  abcdef  ");
    // Goes back and sends the code a second time with both fields filled, to show that changing
    // steps does not reset them.
    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    EXPECT_EQ(page->step(), 1);
    QTest::mouseClick(page->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitFor([&] { return page->step() == 2; }));
    EXPECT_EQ(page->passwordField()->text(), QStringLiteral("  abcdef  ")) << "going back keeps the fields";
    // Removes the second code request, so the calls that remain come from the confirm, and the
    // last one can be read as the password change.
    f.server.calls.clear();
    QTest::mouseClick(page->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitFor([&] { return !f.topDialog<ChangePasswordPage>(); }));
    EXPECT_EQ(Toast::lastMessage(), texts::kChangeDone);
    ASSERT_FALSE(f.server.calls.isEmpty());
    EXPECT_EQ(f.server.calls.last().body["verificationCode"], "246810");
    EXPECT_EQ(f.server.calls.last().body["password"], "  abcdef  ");
    EXPECT_TRUE(base::test::wait(AccountFlows::instance().signIn(kLoginDialogRules, "a@example.com", "  abcdef  ", false)).ok)
        << "the user signs in with the password as typed";
}

// Follows the hand-over from the dialog to the page: the dialog closes on its own after sending,
// and then the reset page opens.
TEST(ChangePasswordDialogTest, ClosesAfterTheSendAndOpensTheResetPage)
{
    AccountPagesFixture f(false);
    f.signIn();
    Routes::webRouter().goTo("/user/info");
    auto *page = f.pageAs<UserInfoPage>();
    ASSERT_TRUE(page);
    // The row is clicked only after the account has loaded and the layout has settled, since
    // loading can rebuild the rows and replace the widget.
    ASSERT_TRUE(f.waitFor([&] { return page->controller()->account().has_value(); }));
    f.settle();
    QTest::mouseClick(visibleChild(page, "changePasswordRow"), Qt::LeftButton);
    auto *dialog = f.waitForDialog<ChangePasswordDialog>();
    ASSERT_TRUE(dialog);
    QTest::mouseClick(dialog->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitFor([&] { return !f.topDialog<ChangePasswordDialog>(); }));
    // The page may be missing for a moment during the change of route, so it is tested for null
    // before its name is read.
    ASSERT_TRUE(f.waitFor([&] { return f.page() && f.page()->objectName() == QStringLiteral("ResetPasswordPage"); }));
    EXPECT_EQ(Toast::lastMessage(), texts::kCodeSent);
}

// Takes the page's own logout button through the confirmation to the login route.
TEST(UserInfoPageTest, ConfirmedLogoutSignsOutAndOpensLogin)
{
    AccountPagesFixture f(false);
    f.signIn();
    Routes::webRouter().goTo("/user/info");
    auto *page = f.pageAs<UserInfoPage>();
    ASSERT_TRUE(page);
    ASSERT_TRUE(f.waitFor([&] { return page->controller()->account().has_value(); }));
    f.settle();
    // Fetched after settling, so the pointer belongs to the final set of rows and not to one that
    // is about to be replaced.
    auto *logout = qobject_cast<QPushButton *>(visibleChild(page, "logoutButton"));
    ASSERT_TRUE(logout);
    QTest::mouseClick(logout, Qt::LeftButton);
    QWidget *confirmation = nullptr;
    // Any dialog built on this frame type would match, so the object name is needed to be sure
    // that it is the logout question.
    ASSERT_TRUE(f.waitFor([&] {
        confirmation = f.topDialog<DesktopDialogFrame>();
        return confirmation && confirmation->objectName() == QStringLiteral("logoutConfirmation");
    }));
    f.savePng(confirmation, QStringLiteral("account_logout_confirmation"));
    QPushButton *confirm = nullptr;
    for (auto *b : confirmation->findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("确定退出"))
            confirm = b;
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm, Qt::LeftButton);
    // The cleared login and the new route are waited for together, so the order in which they
    // happen does not matter.
    ASSERT_TRUE(f.waitFor([&] { return f.storedLogin().isEmpty() && f.currentKey() == QStringLiteral("/login"); }));
}

TEST(UserPopupTest, TheSwitchFollowsTheThemeAndSignedOutHasNoLogout)
{
    AccountPagesFixture f(false);
    // Shown directly on the avatar button, without signing in, so the popup starts in its
    // signed-out state.
    UserPopupView::show(f.page()->findChild<ZoltAppBar *>()->avatarButton());
    QWidget *popup = nullptr;
    ASSERT_TRUE(f.waitFor([&] { return (popup = shownPopup()) && visibleChild(popup, "themeText"); }));
    EXPECT_EQ(qobject_cast<QLabel *>(visibleChild(popup, "themeText"))->text(), UserPopupView::kLight);
    EXPECT_FALSE(visibleChild(popup, UserPopupView::kLogout)) << "no logout row while signed out";
    EXPECT_EQ(qobject_cast<QLabel *>(visibleChild(popup, "accountName"))->text(), UserPopupController::kSignedOut);

    // A change made elsewhere moves the switch and the text.
    base::test::wait(ThemeServiceImpl::instance().setBrightness(QStringLiteral("dark")));
    ASSERT_TRUE(f.waitFor([&] {
        auto *text = qobject_cast<QLabel *>(visibleChild(popup, "themeText"));
        return text && text->text() == UserPopupView::kDark;
    }));
    auto *toggle = qobject_cast<QAbstractButton *>(visibleChild(popup, "themeSwitch"));
    ASSERT_TRUE(toggle);
    // The text and the switch are separate widgets, so the switch is checked on its own after the
    // text has changed.
    EXPECT_TRUE(toggle->isChecked());
    QTest::mouseClick(toggle, Qt::LeftButton);
    // Asks the theme service and not the popup, which shows that the switch also sets the theme
    // and does not merely follow it. It also puts the theme back to light.
    ASSERT_TRUE(f.waitFor([&] { return ThemeServiceImpl::instance().brightness() == QStringLiteral("light"); }));
    ui_kit::hideDropMenu(popup);
}

// Assistive tools meet the popup's rows and the login form's links and icons
// as named controls: buttons that take the keyboard and can be pressed.
TEST(AccountAccessibility, PopupRowsLinksAndFieldIconsAreNamedButtons)
{
    AccountPagesFixture f(false);
    UserPopupView::show(f.page()->findChild<ZoltAppBar *>()->avatarButton());
    QWidget *popup = nullptr;
    ASSERT_TRUE(f.waitFor([&] { return (popup = shownPopup()) && visibleChild(popup, "accountCard"); }));
    // Each row must be reachable with Tab, report the button role, have a name that is not blank
    // and offer a press action. The trace names the row in a failure, as the checks are the same
    // for all three.
    for (const QString &row : {QStringLiteral("accountCard"), UserPopupView::kUserInfo, UserPopupView::kSpaces}) {
        SCOPED_TRACE(row.toStdString());
        QWidget *widget = visibleChild(popup, row);
        ASSERT_TRUE(widget);
        EXPECT_NE(widget->focusPolicy() & Qt::TabFocus, 0);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->role(), QAccessible::Button);
        EXPECT_FALSE(face->text(QAccessible::Name).trimmed().isEmpty());
        ASSERT_TRUE(face->actionInterface());
        EXPECT_TRUE(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    // Pressing the account row as a screen reader would opens what a click opens.
    QAccessible::queryAccessibleInterface(visibleChild(popup, UserPopupView::kUserInfo))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    auto *info = f.waitForDialog<UserInfoDialog>();
    ASSERT_TRUE(info);
    // Asks the dialog to close through its own signal, so that the login page opened next is not
    // left under it.
    Q_EMIT info->closeRequested();

    NavigationHelper::navigateToLogin(f.page());
    ASSERT_TRUE(f.waitFor([&] { return f.pageAs<LoginPage>(); }));
    auto *login = f.pageAs<LoginPage>();
    for (const char *name : {"privacyLink", "termsLink"}) {
        SCOPED_TRACE(name);
        auto *link = login->findChild<QAbstractButton *>(QString::fromLatin1(name));
        ASSERT_TRUE(link);
        EXPECT_NE(link->focusPolicy() & Qt::TabFocus, 0);
        // The accessible name has to start with the opening title mark, so a screen reader
        // announces the document's title.
        EXPECT_TRUE(link->accessibleName().startsWith(u'《')) << link->accessibleName().toStdString();
    }
    // The fields' leading icons are tool buttons: each carries its field's name.
    int icons = 0;
    for (auto *button : login->findChildren<QToolButton *>()) {
        // QLineEdit shows its actions as tool buttons that are its direct children, so the parent
        // tells field icons from other tool buttons. Hidden ones are skipped because they would
        // raise the count.
        if (!button->isVisible() || !qobject_cast<QLineEdit *>(button->parentWidget()))
            continue;
        ++icons;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty());
    }
    // Guards the loop itself: if no icon were found, its checks would never run and the test would
    // pass without having looked at anything.
    EXPECT_EQ(icons, 2);
    QTest::mouseClick(login->findChild<QAbstractButton *>(QStringLiteral("privacyLink")), Qt::LeftButton);
    // The document opens in a window of its own, so it is searched for in the visible top-level
    // windows and not under the login page.
    ASSERT_TRUE(f.waitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->findChild<QWidget *>(QStringLiteral("legalDocumentDialog")))
                return true;
        return false;
    }));
}

} // namespace
} // namespace tavrio::test
