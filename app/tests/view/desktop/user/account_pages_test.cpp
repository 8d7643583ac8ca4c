/*
 * Drives the account pages and dialogs by mouse and keyboard against the loopback cloud server,
 * then checks the requests, the toasts, the stored login and the page or dialog left showing. The
 * tests build their own AccountPagesFixture, act on the widgets, and poll with waitFor where an
 * answer has to come back through the event loop. What the server received is read from its
 * recorded calls, which a test clears when it needs to see just the next request. Page and dialog
 * pointers hold only while that page is shown, so they are fetched again after navigation. The
 * avatar tests swap the page's picture source for scripted bytes through a static factory.
 */
#include "app/route/app_router.h"
#include "app/route/route_table.h"
#include "app/service/cloud_storage/cloud_storage_deployment.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/service/user/account_flows.h"
#include "app/service/user/account_texts.h"
#include "app/tests/view/desktop/user/account_pages_fixture.h"
#include "app/utils/cache_utils.h"
#include "app/view/desktop/user/account_dialog.h"
#include "app/view/desktop/user/avatar_crop_dialog.h"
#include "app/view/desktop/user/avatar_crop_view.h"
#include "app/view/desktop/user/avatar_preview.h"
#include "app/view/desktop/user/change_avatar_page.h"
#include "app/view/desktop/user/change_password_dialog.h"
#include "app/view/desktop/user/change_password_page.h"
#include "app/view/desktop/user/forgot_pass_page.h"
#include "app/view/desktop/user/login_dialog.h"
#include "app/view/desktop/user/login_page.h"
#include "app/view/desktop/user/modify_user_info_page.h"
#include "app/view/desktop/user/reset_password_page.h"
#include "app/view/desktop/user/sign_in_page.h"
#include "app/view/desktop/user/user_info_content.h"
#include "app/view/desktop/user/user_info_controller.h"
#include "app/view/desktop/user/user_info_dialog.h"
#include "app/view/desktop/user/user_info_page.h"
#include "app/view/desktop/user/user_popup_controller.h"
#include "app/view/desktop/user/user_popup_view.h"
#include "app/view/desktop/user/verify_page.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_auth_link_button.h"
#include "app/widgets/desktop/desktop_auth_primary_button.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/user_avatar_button.h"
#include "app/widgets/nav/zolt_app_bar.h"
#include "base/testing/wait.h"
#include "cloud_client/src/session_manager.h"
#include "cloud_client/src/user_service.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using cloud_client::test::FakeCloudServer;
namespace texts = account_texts;

// Flattens the recorded calls into "group/method" strings in the order they are stored, so a call
// with group auth.email and method authenticate becomes "auth.email/authenticate". Repeats are
// kept, which lets a test compare an exact sequence or count how often one request was made.
QStringList methodsOf(const FakeCloudServer &server)
{
    QStringList list;
    for (const auto &call : server.calls)
        list << call.group + u'/' + call.method;
    return list;
}

// Replaces the field's content instead of adding to it, so a second use in one test does not
// append to the first text. Spaces are entered as given, which the trimming tests depend on.
void type(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->clear();
    // Keys for what a keyboard types; Chinese arrives committed, as from an input method.
    bool ascii = true;
    // One character of 128 or above sends the whole string through insert: "  新昵称  " arrives in
    // one piece, its ASCII spaces included. An empty text counts as ASCII and just leaves the
    // field cleared.
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(field, text);
    else
        field->insert(text);
}

// Searches every widget of the application, because the popup need not be a child of the fixture's
// window. Returns null when none is visible, so the same call serves both to wait for the popup
// and to prove that it has closed.
QWidget *popupWidget()
{
    for (QWidget *w : QApplication::allWidgets()) {
        if (qobject_cast<ui_kit::PopupWindowWidget *>(w) && w->isVisible())
            return w;
    }
    return nullptr;
}

// Searches all descendants by object name and skips hidden ones, since rebuilt content can leave
// an old widget of the same name behind. A match also needs all its ancestors up to its window to
// be shown; otherwise the result is null.
QWidget *named(QWidget *root, const QString &name)
{
    for (QWidget *w : root->findChildren<QWidget *>(name)) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

// Encodes a plain one-colour picture in memory, so the avatar tests need no picture file and know
// the exact size they hand over.
QByteArray pictureBytes(int width, int height, const char *format = "PNG")
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Hands the avatar page scripted pictures, as a user would pick them.
class ScriptedSource final : public AvatarImageSource
{
public:
    explicit ScriptedSource(std::optional<QByteArray> bytes) : _bytes(std::move(bytes)) {}
    // Ignores the kind and the number it is asked with and finishes without waiting for anything,
    // so the picture is ready as soon as the page awaits it.
    QCoro::Task<std::optional<QByteArray>> pick(Kind, int) override
    {
        // A copy: clang moves from a member named in co_return.
        std::optional<QByteArray> bytes = _bytes;
        co_return bytes;
    }

private:
    // Left unchanged by pick, so repeated picks from one source give the same picture.
    std::optional<QByteArray> _bytes;
};

// Takes one new account through its whole life. Each step builds on the server state and the page
// left by the step before, so the steps cannot be reordered, and the assertions stop the test
// where going on would use a missing page.
TEST(AccountJourney, SignUpVerifySignInSeeTheAvatarAndSignOutFromThePopup)
{
    AccountPagesFixture f(false);
    NavigationHelper::navigateToLogin(f.page());
    // pageAs yields null unless the current page is of that type, so this waits for the navigation
    // and checks its target in one go.
    ASSERT_TRUE(f.waitFor([&] { return f.pageAs<LoginPage>(); }));
    auto *login = f.pageAs<LoginPage>();
    DesktopAuthLinkButton *signUpLink = nullptr;
    for (auto *link : login->findChildren<DesktopAuthLinkButton *>())
        if (link->text() == QStringLiteral("立即注册"))
            signUpLink = link;
    ASSERT_TRUE(signUpLink);
    EXPECT_EQ(signUpLink->accessibleName(), QStringLiteral("立即注册"));
    QTest::mouseClick(signUpLink, Qt::LeftButton);
    ASSERT_TRUE(f.waitFor([&] { return f.pageAs<SignInPage>(); }));

    auto *sign = f.pageAs<SignInPage>();
    type(sign->emailField(), "new@example.com");
    type(sign->passwordField(), "new password");
    QTest::mouseClick(sign->createButton(), Qt::LeftButton);
    // The first press is made with the agreement unticked. The toast is read without waiting, so
    // the refusal has to happen within the click itself.
    EXPECT_EQ(Toast::lastMessage(), texts::kAgreeFirst);
    EXPECT_FALSE(methodsOf(f.server).contains("auth.email/createAccountRequest"));
    sign->agreementBox()->setChecked(true);
    QTest::mouseClick(sign->createButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitFor([&] { return f.pageAs<VerifyPage>(); }));

    auto *verify = f.pageAs<VerifyPage>();
    // The address was typed on the sign-up page, so this shows that it travels along with the
    // navigation.
    EXPECT_EQ(verify->email(), QStringLiteral("new@example.com"));
    // This has to differ from the server's verificationCode, or the refusal waited for below would
    // not come.
    type(verify->codeField(), "111111");
    QTest::mouseClick(verify->verifyButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitFor([&] { return Toast::lastMessage() == texts::kCodeWrong; }));
    // Cleared just before the press, so that the list compared below holds the resend and nothing
    // from the sign-up or the wrong code.
    f.server.calls.clear();
    QTest::mouseClick(verify->resendButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitFor([&] { return Toast::lastMessage() == texts::kCodeResent; }));
    // Resending repeats createAccountRequest, and exactly once. The assertion on the whole list
    // also guarantees that calls[0] exists for the next check.
    ASSERT_EQ(methodsOf(f.server), QStringList{"auth.email/createAccountRequest"});
    EXPECT_EQ(f.server.calls[0].body["password"], "new password") << "the password typed on the sign-up page";
    type(verify->codeField(), f.server.verificationCode);
    QTest::mouseClick(verify->verifyButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitFor([&] { return f.pageAs<LoginPage>(); }));

    // The login page from the start of the test was left by navigating to sign-up, so the pointer
    // has to be taken again from the page now showing.
    login = f.pageAs<LoginPage>();
    type(login->emailField(), "new@example.com");
    type(login->passwordField(), "new password");
    login->agreementBox()->setChecked(true);
    QTest::mouseClick(login->loginButton(), Qt::LeftButton);
    // Waits for both effects, the stored login and the change of page, so the checks below do not
    // depend on which one comes first.
    ASSERT_TRUE(f.waitFor([&] { return !f.storedLogin().isEmpty() && !f.pageAs<LoginPage>(); }));
    const auto info = base::Json::parse(f.storedLogin().toStdString());
    EXPECT_EQ(info["email"], "new@example.com");
    // Only its presence is checked, since the value depends on when the test runs.
    EXPECT_TRUE(info.contains("loginTime"));

    // The title bar now shows the account's picture.
    auto *frame = f.page()->findChild<DesktopPageWrapper *>();
    ASSERT_TRUE(frame);
    // The button is looked up on each poll and may be null at first. It is fetched once more after
    // the wait, so the click goes to the button that is there now.
    ASSERT_TRUE(f.waitFor([&] {
        auto *avatar = frame->appBar()->avatarButton();
        return avatar && avatar->showsAvatar();
    }));
    UserAvatarButton *avatar = frame->appBar()->avatarButton();
    QTest::mouseClick(avatar, Qt::LeftButton);
    QWidget *popup = nullptr;
    // The lambda also assigns `popup`, so when the wait succeeds the pointer refers to the popup
    // whose name label was found.
    ASSERT_TRUE(f.waitFor([&] { return (popup = popupWidget()) && named(popup, "accountName"); }));
    // No profile is served in this test, so the popup has no nickname to show and the e-mail
    // address stands in its place.
    EXPECT_EQ(qobject_cast<QLabel *>(named(popup, "accountName"))->text(), QStringLiteral("new@example.com"));
    QWidget *logout = named(popup, UserPopupView::kLogout);
    ASSERT_TRUE(logout);
    QObject task;
    // Registered before the logout so that its removal can be seen: signing out has to leave
    // taskController() null. The object lives on the stack of this test and therefore outlasts the
    // sign-out.
    CacheUtils::setTaskController(&task);
    QTest::mouseClick(logout, Qt::LeftButton);
    DesktopConfirmDialog *confirm = f.waitForDialog<DesktopConfirmDialog>();
    ASSERT_TRUE(confirm);
    EXPECT_FALSE(popupWidget()) << "the popup closes before the question";
    QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitFor([&] { return f.storedLogin().isEmpty(); }));
    EXPECT_EQ(CacheUtils::taskController(), nullptr);
    // Checked without a wait, so the server must already have been told by the time the stored
    // login is empty.
    EXPECT_TRUE(methodsOf(f.server).contains("auth.status/signOutDevice"));
}

// Presses three times while one slow request is under way and expects a single request, a refusal
// toast and an unchanged form.
TEST(LoginPageTest, ASecondPressWhileSigningInIsIgnored)
{
    AccountPagesFixture f(false);
    // The 300 ms delay keeps the first request open during the two further attempts. With an
    // instant answer they could arrive after the page was free again and count as new sign-ins.
    f.server.on("auth.email", "authenticate", [](const FakeCloudServer::Call &) {
        FakeCloudServer::Answer answer = FakeCloudServer::json(base::Json{{"success", false}});
        answer.delayMs = 300;
        return answer;
    });
    NavigationHelper::navigateToLogin(f.page());
    auto *login = f.pageAs<LoginPage>();
    ASSERT_TRUE(login);
    type(login->emailField(), "a@example.com");
    type(login->passwordField(), "pw");
    login->agreementBox()->setChecked(true);
    QTest::mouseClick(login->loginButton(), Qt::LeftButton);
    EXPECT_TRUE(login->loginButton()->isLoading());
    QTest::mouseClick(login->loginButton(), Qt::LeftButton);
    // Calls login() directly, past the button. The guard therefore has to sit in login() too; a
    // button that merely ignores clicks while loading would let this attempt through.
    login->login();
    ASSERT_TRUE(f.waitFor([&] { return !login->isBusy(); }));
    EXPECT_EQ(methodsOf(f.server).count("auth.email/authenticate"), 1);
    EXPECT_EQ(Toast::lastMessage(), texts::kLoginRefused);
    EXPECT_EQ(f.storedLogin(), QString());
    EXPECT_TRUE(f.pageAs<LoginPage>()) << "a refusal leaves the user on the page";
    EXPECT_EQ(login->emailField()->text(), QStringLiteral("a@example.com"));
}

// Opens the verify page with an e-mail address alone, as after a restart. Resending repeats the
// sign-up request, which needs the password, so without one the page returns to sign-up and sends
// nothing.
TEST(VerifyPageTest, ResendAfterARestartGoesBackToSignUp)
{
    AccountPagesFixture f(false);
    Routes::webRouter().goTo("/verify", QVariantMap{{"email", "new@example.com"}});
    auto *verify = f.pageAs<VerifyPage>();
    ASSERT_TRUE(verify);
    QTest::mouseClick(verify->resendButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitFor([&] { return f.pageAs<SignInPage>(); }));
    EXPECT_TRUE(f.server.calls.isEmpty());
}

// Covers the reset page twice: opened on its own, where it has no address to work with, and opened
// from the forgot page, where the address comes along.
TEST(ResetPagesTest, ForgotThenResetWithTheMailedCode)
{
    AccountPagesFixture f(false);
    Routes::webRouter().goTo("/resetPassword");
    auto *reset = f.pageAs<ResetPasswordPage>();
    ASSERT_TRUE(reset);
    // The route was opened without an address, so confirming is refused within the click, before
    // the empty code and password matter.
    QTest::mouseClick(reset->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(Toast::lastMessage(), texts::kEmailMissing);

    Routes::webRouter().goTo("/forgotPassword");
    auto *forgot = f.pageAs<ForgotPassPage>();
    ASSERT_TRUE(forgot);
    type(forgot->emailField(), "a@example.com");
    QTest::mouseClick(forgot->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitFor([&] { return f.pageAs<ResetPasswordPage>(); }));
    // The reset page opened at the start was left when the forgot page opened, so the new one is
    // fetched here.
    reset = f.pageAs<ResetPasswordPage>();
    EXPECT_EQ(reset->email(), QString("a@example.com"));
    type(reset->codeField(), "000000");
    type(reset->passwordField(), "another-pw");
    QTest::mouseClick(reset->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitFor([&] { return Toast::lastMessage() == texts::kResetRefused; }));
    // Only the code is typed again. The refusal must have kept the password field, because the
    // second confirm relies on "another-pw" still being there.
    type(reset->codeField(), f.server.verificationCode);
    QTest::mouseClick(reset->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitFor([&] { return f.pageAs<LoginPage>(); }));
    EXPECT_EQ(Toast::lastMessage(), texts::kResetDone);
    // Signs in through the flows rather than the page, which shows that the server really holds
    // the new password and not just that the toast said so.
    EXPECT_TRUE(base::test::wait(AccountFlows::instance().signIn(kLoginDialogRules, "a@example.com", "another-pw", false)).ok);
}

TEST(AccountRoutesTest, AccountPagesOpenBeforeAnySpaceExists)
{
    // With an empty second argument the account paths get no redirect, while /user/info below is
    // sent to the welcome page. The contrast shows that the exemption belongs to these paths and
    // is not general.
    for (const char *path : {"/login", "/sign", "/verify", "/forgotPassword", "/resetPassword"})
        EXPECT_EQ(RouteTable::globalRedirect(path, QString()), std::nullopt) << path;
    EXPECT_EQ(RouteTable::globalRedirect("/user/info", QString()), QString("/desktop/user/welcome"));

    AccountPagesFixture f(false);
    // Set after the fixture is built and before goTo, so the navigation itself runs with no space.
    Routes::webRouter().setSpaceProvider([] { return QString(); });
    Routes::webRouter().goTo("/sign");
    EXPECT_TRUE(f.pageAs<SignInPage>()) << "a first-run user who picks official sync can sign up";
}

TEST(LoginDialogTest, SignsInWithTheTrimmedEmailAndCloses)
{
    AccountPagesFixture f(false);
    showLoginDialog(f.page());
    auto *dialog = f.waitForDialog<LoginDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->emailField()->text().isEmpty());
    type(dialog->emailField(), "  a@example.com ");
    type(dialog->passwordField(), "secret-pw");
    QTest::mouseClick(dialog->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitFor([&] { return !f.topDialog<LoginDialog>(); }));
    EXPECT_EQ(Toast::lastMessage(), texts::kLoginDone);
    EXPECT_NE(f.storedLogin(), QString());

    // The first dialog has closed and its pointer is done with. This opening differs from the
    // first only in that a login is now stored, which is why the field starts filled.
    showLoginDialog(f.page());
    dialog = f.waitForDialog<LoginDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->emailField()->text(), QStringLiteral("a@example.com")) << "the stored e-mail is filled in";
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(f.waitFor([&] { return !f.topDialog<LoginDialog>(); }));
}

// Sends the same dialog through three saves: a blank name stopped locally, a name refused by the
// server, and the same edits accepted.
TEST(EditProfileTest, ARefusedUpdateKeepsTheDialogAndTheEdits)
{
    AccountPagesFixture f(false);
    f.serveProfile("旧昵称", "", "");
    f.signIn();
    UserInfoDialog::open(f.page());
    auto *info = f.waitForDialog<UserInfoDialog>();
    ASSERT_TRUE(info);
    ASSERT_TRUE(f.waitFor([&] {
        auto *name = qobject_cast<QLabel *>(named(info, "profileName"));
        return name && name->text() == QStringLiteral("旧昵称");
    }));
    QTest::mouseClick(qobject_cast<QPushButton *>(named(info, "editProfile")), Qt::LeftButton);
    auto *edit = f.waitForDialog<ModifyUserInfoPage>();
    ASSERT_TRUE(edit);
    // Typing starts only after the served nickname has reached the field, so that the late fill
    // cannot replace the edits.
    ASSERT_TRUE(f.waitFor([&] { return edit->nicknameField()->text() == QStringLiteral("旧昵称"); }));

    // Three spaces trim to nothing, so this counts as an empty name although the field has text.
    type(edit->nicknameField(), "   ");
    QTest::mouseClick(edit->saveButton(), Qt::LeftButton);
    EXPECT_EQ(edit->nicknameError()->text(), texts::kNicknameEmpty);
    EXPECT_TRUE(f.updates.isEmpty()) << "nothing is sent";

    // The refusal travels as a code in the JSON answer. The fixture's updateAnswer is changed
    // between presses to choose the outcome.
    f.updateAnswer = {{"code", 500}, {"message", "昵称已被占用"}};
    type(edit->nicknameField(), "  新昵称  ");
    edit->signatureField()->setPlainText(QStringLiteral("你好"));
    QTest::mouseClick(edit->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitFor([&] { return f.updates.size() == 1 && Toast::lastMessage().startsWith(texts::kProfileFailedPrefix); }));
    // Gives a dialog that was about to close the time to do so; without it the check below could
    // pass too early.
    f.settle();
    EXPECT_EQ(f.topDialog<ModifyUserInfoPage>(), edit) << "the dialog stays open";
    EXPECT_EQ(edit->nicknameField()->text(), QStringLiteral("  新昵称  "));
    // The field keeps its surrounding spaces while the request carries the trimmed name, so
    // trimming happens on the way out and does not touch what the user sees.
    EXPECT_EQ(f.updates[0]["nickname"], "新昵称");

    f.updateAnswer = {{"code", 200}};
    QTest::mouseClick(edit->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitFor([&] { return !f.topDialog<ModifyUserInfoPage>(); }));
    EXPECT_EQ(Toast::lastMessage(), texts::kProfileSaved);
    // `info` stayed open under the edit dialog. Its label is looked up on every poll because the
    // content may be rebuilt when the profile is read again.
    ASSERT_TRUE(f.waitFor([&] {
        auto *name = qobject_cast<QLabel *>(named(info, "profileName"));
        return name && name->text() == QStringLiteral("新昵称");
    })) << "the opener reads the profile again";
}

TEST(ChangeAvatarTest, PickCropAndUploadTheSquarePng)
{
    AccountPagesFixture f(false);
    f.serveProfile("n", "", "");
    f.signIn();
    QList<QByteArray> uploads;
    int status = 401;
    // The body is recorded before the answer is made, so refused uploads are counted as well.
    // `status` is captured by reference, which lets the test turn the refusal into a success
    // between two presses.
    f.server.on(CloudStorageDeployment::kStorageRoute, "uploadAvatar", [&](const FakeCloudServer::Call &call) {
        uploads << call.rawBody;
        FakeCloudServer::Answer answer;
        answer.status = status;
        return answer;
    });
    std::optional<QByteArray> picked = pictureBytes(300, 200);
    // Installed before the page is created, so it takes effect whether the page asks for its
    // source at construction or on the click.
    ChangeAvatarPage::setSourceFactoryForTesting([&](QWidget *) { return std::make_unique<ScriptedSource>(picked); });
    auto done = [] { ChangeAvatarPage::setSourceFactoryForTesting({}); };

    UserInfoDialog::open(f.page());
    auto *info = f.waitForDialog<UserInfoDialog>();
    ASSERT_TRUE(info);
    QTest::mouseClick(named(info, "avatarButton"), Qt::LeftButton);
    auto *page = f.waitForDialog<ChangeAvatarPage>();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->saveButton()->isVisible()) << "保存 only after a crop";
    EXPECT_EQ(page->caption()->text(), QStringLiteral("当前头像"));

    QTest::mouseClick(page->galleryButton(), Qt::LeftButton);
    auto *crop = f.waitForDialog<AvatarCropDialog>();
    ASSERT_TRUE(crop);
    // The start selection is the largest centred square. For 300 x 200 the side is 200 and the
    // left edge (300 - 200) / 2 = 50.
    EXPECT_EQ(crop->view()->selection(), QRect(50, 0, 200, 200));
    // Touches the selection before cancelling, so the cancel is tested on a crop that was worked
    // on.
    QTest::keyClick(crop->view(), Qt::Key_Right);
    QTest::mouseClick(crop->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitFor([&] { return !f.topDialog<AvatarCropDialog>(); }));
    f.settle();
    EXPECT_FALSE(page->selection()) << "a cancelled crop leaves the preview";

    QTest::mouseClick(page->galleryButton(), Qt::LeftButton);
    crop = f.waitForDialog<AvatarCropDialog>();
    ASSERT_TRUE(crop);
    QTest::mouseClick(crop->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitFor([&] { return page->selection().has_value(); }));
    QImage square;
    // The format is named so that decoding fails if the page holds anything but PNG. The size
    // below then shows that the 200 pixel square was kept at its own scale.
    ASSERT_TRUE(square.loadFromData(*page->selection(), "PNG"));
    EXPECT_EQ(square.size(), QSize(200, 200));
    EXPECT_TRUE(page->preview()->showsNewPicture());
    EXPECT_EQ(page->caption()->text(), QStringLiteral("已选择新头像"));
    f.savePng(page, QStringLiteral("account_avatar_selected"));

    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitFor([&] { return !uploads.isEmpty() && Toast::lastMessage().startsWith(texts::kAvatarFailedPrefix); }));
    // Leaves time for a second request to arrive, so the count of one means that no retry follows.
    f.settle();
    EXPECT_EQ(uploads.size(), 1) << "401 is not retried";
    EXPECT_EQ(f.topDialog<ChangeAvatarPage>(), page) << "a refused upload keeps the dialog";
    EXPECT_EQ(uploads[0], *page->selection()) << "the exact PNG of the crop";

    // The handler sees the new value at once, and the same selection is sent again without another
    // pick or crop.
    status = 200;
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitFor([&] { return !f.topDialog<ChangeAvatarPage>(); }));
    EXPECT_EQ(Toast::lastMessage(), texts::kAvatarSaved);
    done();
}

// Runs two bad inputs through the gallery button and expects a toast, no crop dialog and no
// selection. The first announces 60 million pixels, about 240 MB at four bytes each, so it has to
// be turned down from its header alone.
TEST(ChangeAvatarTest, OversizedOrBrokenPicturesAreRefusedBeforeDecoding)
{
    AccountPagesFixture f(false);
    f.signIn();
    // A PNG header announcing 10000 x 6000 pixels, with no picture behind it.
    QByteArray huge = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452") + QByteArray::fromHex("00002710") +
                      QByteArray::fromHex("00001770") + QByteArray::fromHex("0806000000") + QByteArray::fromHex("1ad9c82f") +
                      QByteArray::fromHex("0000000849444154789c030000000001480689d2");
    struct Case
    {
        QByteArray bytes;
        QString toastStart;
    };
    // The first case pins the reason as well, while the second expects just the prefix that both
    // failures share.
    const Case cases[] = {{huge, texts::kImageFailedPrefix + texts::kImageTooLarge},
                          {QByteArray("no picture at all"), texts::kImageFailedPrefix}};
    for (const auto &c : cases) {
        std::optional<QByteArray> picked = c.bytes;
        ChangeAvatarPage::setSourceFactoryForTesting([&](QWidget *) { return std::make_unique<ScriptedSource>(picked); });
        runAccountDialog(f.page(), new ChangeAvatarPage);
        auto *page = f.waitForDialog<ChangeAvatarPage>();
        ASSERT_TRUE(page);
        // Empties the last toast. Both cases share a prefix, so the message of the first would
        // otherwise satisfy the wait of the second before anything had happened.
        Toast::show(nullptr, QString());
        QTest::mouseClick(page->galleryButton(), Qt::LeftButton);
        ASSERT_TRUE(f.waitFor([&] { return Toast::lastMessage().startsWith(c.toastStart); })) << Toast::lastMessage().toStdString();
        EXPECT_FALSE(f.topDialog<AvatarCropDialog>());
        EXPECT_FALSE(page->selection());
        // The page is closed and gone before the next round; otherwise waitForDialog could return
        // this one instead of the new page.
        accountDialogHost(page)->dismiss();
        ASSERT_TRUE(f.waitFor([&] { return !f.topDialog<ChangeAvatarPage>(); }));
    }
    ChangeAvatarPage::setSourceFactoryForTesting({});
}

} // namespace
} // namespace tavrio::test
