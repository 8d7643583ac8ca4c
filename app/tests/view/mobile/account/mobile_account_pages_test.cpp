/*
 * Drives the mobile login, sign-up, verification and password reset pages the way a user does,
 * with taps and typed keys against the fake server. Each test builds its own fixture, follows the
 * route from page to page, and checks three traces: the toasts shown, the current path and the
 * request bodies received. Toast lists are compared whole, so they are cleared between phases; a
 * leftover toast would also end a wait too early. The last part opens the pages in both themes,
 * saves pictures and checks that controls are named and can be reached by keyboard.
 */
#include "app/service/user/account_flows.h"
#include "app/service/user/account_texts.h"
#include "app/tests/view/mobile/account/mobile_account_fixture.h"
#include "app/view/mobile/user/forgot_pass/mobile_forgot_pass_page.h"
#include "app/view/mobile/user/kit/mobile_account_field.h"
#include "app/view/mobile/user/kit/mobile_agreement_row.h"
#include "app/view/mobile/user/kit/mobile_busy_button.h"
#include "app/view/mobile/user/kit/mobile_link_button.h"
#include "app/view/mobile/user/kit/mobile_theme_toggle.h"
#include "app/view/mobile/user/kit/mobile_tinted_box.h"
#include "app/view/mobile/user/login/mobile_login_page.h"
#include "app/view/mobile/user/reset_pass/mobile_reset_password_page.h"
#include "app/view/mobile/user/sign/mobile_sign_in_page.h"
#include "app/view/mobile/user/verify/mobile_verify_page.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "base/json_util.h"
#include "base/testing/wait.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

namespace texts = account_texts;

const QString kEmailGroup = QStringLiteral("auth.email");

// Typing alone appends, so a second attempt would otherwise send the old text and the new one
// joined.
void retype(QLineEdit *field, const QString &text)
{
    field->clear();
    MobileAccountFixture::type(field, text);
}

TEST(MobileAccountPages, LoginNeedsTheAgreementSendsTheEmailAsTypedAndStoresTheLogin)
{
    MobileAccountFixture f(false);
    f.open(QStringLiteral("/mobile/login"));
    auto *login = f.waitForPage<MobileLoginPage>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->serverLine(), QStringLiteral("官方服务器 (") + f.server.baseUrl() + QStringLiteral(")"));

    // Both fields are still blank here, so the single toast shows that the agreement is checked
    // before them.
    f.tap(login->loginButton());
    EXPECT_EQ(f.toasts, QStringList{texts::kAgreeFirst}) << "unticked, even with empty fields";
    EXPECT_TRUE(f.callsTo(kEmailGroup, "authenticate").isEmpty());

    f.tap(login->agreement()->checkBox());
    EXPECT_TRUE(login->controller()->agreed);
    f.type(login->emailField(), QStringLiteral(" a@example.com "));
    f.type(login->passwordField(), QStringLiteral("wrong"));
    // Drops the agreement toast; with it still listed, the wait below would end before the server
    // had answered.
    f.toasts.clear();
    f.tap(login->loginButton());
    ASSERT_TRUE(f.waitFor([&] { return !f.toasts.isEmpty(); }));
    EXPECT_EQ(f.toasts, QStringList{texts::kLoginRefused});
    const auto refused = f.callsTo(kEmailGroup, "authenticate");
    // Exactly one request also confirms that the tap without the agreement sent nothing.
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0].body["email"], " a@example.com ") << "the sign-in carries the address as typed";
    // The button must leave its busy state after a refusal, since the same button is used for the
    // next attempt.
    EXPECT_FALSE(login->loginButton()->isBusy());
    EXPECT_EQ(f.storedLogin(), QString());

    retype(login->emailField(), QStringLiteral("a@example.com"));
    retype(login->passwordField(), QStringLiteral("secret-pw"));
    f.tap(login->loginButton());
    ASSERT_TRUE(f.waitFor([&] { return f.path() == QStringLiteral("/mobile"); }));
    EXPECT_TRUE(f.backKeys().isEmpty()) << "the main screen replaces the stack";
    // The login is stored as JSON text, so it is parsed before its fields are compared.
    const base::Json stored = base::Json::parse(f.storedLogin().toStdString());
    EXPECT_EQ(stored["email"], "a@example.com");
    EXPECT_TRUE(stored.contains("loginTime"));
}

TEST(MobileAccountPages, LoginOpenedByTheWizardReturnsToIt)
{
    MobileAccountFixture f(false);
    // Opened first so that it lies under the login page. With the `createSpace` flag a successful
    // login goes back to it, where a plain login goes to /mobile.
    f.open(QStringLiteral("/mobile/privacy"));
    f.open(QStringLiteral("/mobile/login"), {{QStringLiteral("createSpace"), true}});
    auto *login = f.waitForPage<MobileLoginPage>();
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->controller()->createSpace);
    f.tap(login->agreement()->checkBox());
    f.type(login->emailField(), QStringLiteral("a@example.com"));
    f.type(login->passwordField(), QStringLiteral("secret-pw"));
    f.tap(login->loginButton());
    ASSERT_TRUE(f.waitFor([&] { return f.path() == QStringLiteral("/mobile/privacy"); }));
    EXPECT_FALSE(f.storedLogin().isEmpty());
}

TEST(MobileAccountPages, SignUpWrongCodeResendWithTheTypedPasswordAndVerify)
{
    MobileAccountFixture f(false);
    f.open(QStringLiteral("/mobile/login"));
    auto *login = f.waitForPage<MobileLoginPage>();
    ASSERT_TRUE(login);
    f.tap(login->signUpLink());
    auto *sign = f.waitForPage<MobileSignInPage>();
    ASSERT_TRUE(sign);

    f.type(sign->emailField(), QStringLiteral("new@example.com"));
    // The spaces and the short length are deliberate: trimming or a length check on the page would
    // change or stop the request. The same password is looked for again in the resend and in the
    // final sign-in.
    f.type(sign->passwordField(), QStringLiteral(" short "));
    f.tap(sign->createButton());
    EXPECT_EQ(f.toasts, QStringList{texts::kAgreeFirst});
    EXPECT_TRUE(f.callsTo(kEmailGroup, "createAccountRequest").isEmpty());

    // The fields keep their text after the refusal, so ticking the box is all that the second tap
    // needs.
    f.tap(sign->agreement()->checkBox());
    f.tap(sign->createButton());
    auto *verify = f.waitForPage<MobileVerifyPage>();
    ASSERT_TRUE(verify);
    EXPECT_EQ(f.path(), QStringLiteral("/mobile/verify"));
    const auto requests = f.callsTo(kEmailGroup, "createAccountRequest");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].body["password"], " short ") << "a short password is the server's to refuse";
    EXPECT_EQ(verify->sentBox()->textItem()->text(), QStringLiteral("验证码已发送至 new@example.com"));

    // From here two toasts are due. The blank code is answered at once by the page itself, the
    // wrong code by the server, which is why the wait below is for a count of two.
    f.toasts.clear();
    f.tap(verify->verifyButton());
    EXPECT_EQ(f.toasts, QStringList{texts::kEnterCode});
    f.type(verify->codeField(), QStringLiteral("000000"));
    f.tap(verify->verifyButton());
    ASSERT_TRUE(f.waitFor([&] { return f.toasts.size() == 2; }));
    EXPECT_EQ(f.toasts.last(), QStringLiteral("验证码错误或已过期"));
    EXPECT_EQ(f.path(), QStringLiteral("/mobile/verify"));

    f.toasts.clear();
    f.tap(verify->resendLink());
    ASSERT_TRUE(f.waitFor([&] { return !f.toasts.isEmpty(); }));
    EXPECT_EQ(f.toasts, QStringList{QStringLiteral("验证码已重新发送")});
    const auto resent = f.callsTo(kEmailGroup, "createAccountRequest");
    // The list holds the first sign-up request as well, so the resend is entry 1.
    ASSERT_EQ(resent.size(), 2);
    EXPECT_EQ(resent[1].body["password"], " short ") << "the resend repeats the typed password, not an empty one";
    EXPECT_EQ(resent[1].body["email"], "new@example.com");

    f.toasts.clear();
    // The code is read from the server after the resend, so it is the one now in force, and it
    // replaces the wrong code still in the field.
    retype(verify->codeField(), f.server.verificationCode);
    f.tap(verify->verifyButton());
    ASSERT_TRUE(f.waitFor([&] { return f.path() == QStringLiteral("/mobile/login"); }));
    EXPECT_EQ(f.toasts, QStringList{QStringLiteral("验证成功")});
    EXPECT_EQ(f.storedLogin(), QString()) << "verifying does not sign in";
    // Signing in with the padded password shows that the account now works and that the password
    // was kept with its spaces.
    EXPECT_TRUE(base::test::wait(AccountFlows::instance().signIn(kMobileLoginRules, QStringLiteral("new@example.com"),
                                                                 QStringLiteral(" short "), true))
                    .ok);
}

TEST(MobileAccountPages, ResendAfterARestartLeadsBackToSignUp)
{
    MobileAccountFixture f(false);
    f.open(QStringLiteral("/mobile/sign"));
    auto *sign = f.waitForPage<MobileSignInPage>();
    ASSERT_TRUE(sign);
    f.tap(sign->agreement()->checkBox());
    f.type(sign->emailField(), QStringLiteral("new@example.com"));
    f.type(sign->passwordField(), QStringLiteral("pw-123456"));
    f.tap(sign->createButton());
    auto *verify = f.waitForPage<MobileVerifyPage>();
    ASSERT_TRUE(verify);

    // The verify page stays open while the flows lose their state, including the password typed at
    // sign-up that a resend depends on.
    AccountFlows::resetForTesting(); // what a restart forgets
    // The sign-up above already made one request; without this the check for no requests would
    // fail.
    f.server.calls.clear();
    f.toasts.clear();
    f.tap(verify->resendLink());
    ASSERT_TRUE(f.waitFor([&] { return f.path() == QStringLiteral("/mobile/sign"); }));
    EXPECT_TRUE(f.callsTo(kEmailGroup, "createAccountRequest").isEmpty()) << "no request with an empty password";
    EXPECT_EQ(f.toasts, QStringList{texts::kSignUpAgain});
}

TEST(MobileAccountPages, ForgotAndResetCheckBlanksAndSendExactlyWhatWasTyped)
{
    MobileAccountFixture f(false);
    f.open(QStringLiteral("/mobile/login"));
    auto *login = f.waitForPage<MobileLoginPage>();
    ASSERT_TRUE(login);
    f.tap(login->forgotLink());
    auto *forgot = f.waitForPage<MobileForgotPassPage>();
    ASSERT_TRUE(forgot);

    // Three spaces are not an empty string, yet the page has to treat them as a missing address.
    f.type(forgot->emailField(), QStringLiteral("   "));
    f.tap(forgot->sendButton());
    EXPECT_EQ(f.toasts, QStringList{QStringLiteral("请输入邮箱地址")});
    EXPECT_TRUE(f.callsTo(kEmailGroup, "initiatePasswordReset").isEmpty());
    EXPECT_FALSE(forgot->sendButton()->isBusy());

    f.toasts.clear();
    retype(forgot->emailField(), QStringLiteral("a@example.com"));
    f.tap(forgot->sendButton());
    auto *reset = f.waitForPage<MobileResetPasswordPage>();
    ASSERT_TRUE(reset);
    EXPECT_EQ(f.toasts, QStringList{texts::kCodeSent});
    ASSERT_TRUE(reset->emailBox());
    EXPECT_EQ(reset->controller()->email, QStringLiteral("a@example.com"));

    // One refused attempt: what goes into the two fields and the toast it must bring.
    struct Case
    {
        QString code;
        QString password;
        QString toast;
    };
    // Each case leaves one field blank and fills the other, so the toast tells which check stopped
    // the attempt. The order matters too: the second case leaves the valid code in its field for
    // the successful reset below.
    for (const Case &c : {Case{"   ", "new-password", texts::kEnterCode},
                          Case{f.server.verificationCode, "   ", texts::kEnterNewPassword}}) {
        f.toasts.clear();
        retype(reset->codeField(), c.code);
        retype(reset->passwordField(), c.password);
        f.tap(reset->confirmButton());
        EXPECT_EQ(f.toasts, QStringList{c.toast});
    }
    // Neither blank attempt may reach the server.
    EXPECT_TRUE(f.callsTo(kEmailGroup, "resetPassword").isEmpty());

    f.toasts.clear();
    // Only the password is replaced; the code field still holds the valid code from the last case.
    retype(reset->passwordField(), QStringLiteral(" pw 1 "));
    f.tap(reset->confirmButton());
    ASSERT_TRUE(f.waitFor([&] { return f.path() == QStringLiteral("/mobile/login"); }));
    EXPECT_EQ(f.toasts, QStringList{texts::kResetDone});
    ASSERT_EQ(f.callsTo(kEmailGroup, "resetPassword").size(), 1);
    EXPECT_EQ(f.callsTo(kEmailGroup, "resetPassword")[0].body["password"], " pw 1 ")
        << "short and padded, sent as typed";
    auto &flows = AccountFlows::instance();
    // The trimmed form must fail and the padded one succeed. Together they show that the spaces
    // were lost neither on the way nor in the sign-in itself.
    EXPECT_FALSE(base::test::wait(flows.signIn(kMobileLoginRules, "a@example.com", "pw 1", true)).ok);
    EXPECT_TRUE(base::test::wait(flows.signIn(kMobileLoginRules, "a@example.com", " pw 1 ", true)).ok);
}

TEST(MobileAccountPages, ResetWithoutAnAddressAsksToStartAgain)
{
    MobileAccountFixture f(false);
    // No extra is passed, so the page knows no address and builds no box to show one.
    f.open(QStringLiteral("/mobile/resetPassword"));
    auto *reset = f.waitForPage<MobileResetPasswordPage>();
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->emailBox(), nullptr);
    // Both fields are filled so that the missing address is the one thing left to complain about.
    f.type(reset->codeField(), QStringLiteral("246810"));
    f.type(reset->passwordField(), QStringLiteral("new-password"));
    f.tap(reset->confirmButton());
    EXPECT_EQ(f.toasts, QStringList{texts::kEmailMissing});
}

// The parameter is the fixture's `dark` flag: true for the dark theme, false for the light one.
class MobileAccountPictures : public ::testing::TestWithParam<bool>
{
};

// Every control on show is named for assistive tools and reached with Tab.
void expectNamedAndReachable(QWidget *page)
{
    // Check boxes are covered by the first search, since QCheckBox derives from QAbstractButton.
    QList<QWidget *> controls;
    for (auto *button : page->findChildren<QAbstractButton *>())
        controls << button;
    for (auto *field : page->findChildren<QLineEdit *>())
        controls << field;
    for (QWidget *control : controls) {
        // Visibility is judged relative to the page, so controls the page itself hides are skipped
        // whether or not the page is on screen.
        if (!control->isVisibleTo(page))
            continue;
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->metaObject()->className();
        // Tests the Tab bit alone: a strong focus policy passes, one that takes focus by click
        // only does not.
        EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus) << control->accessibleName().toStdString();
    }
}

// The pages are opened over one another in a single fixture, and the wait before each picture
// makes sure the new page is the one on show.
TEST_P(MobileAccountPictures, EachAccountPage)
{
    MobileAccountFixture f(GetParam());
    f.open(QStringLiteral("/mobile/login"));
    auto *login = f.waitForPage<MobileLoginPage>();
    ASSERT_TRUE(login);
    f.type(login->emailField(), QStringLiteral("a@example.com"));
    f.savePng(f.page(), QStringLiteral("mobile_login"));
    expectNamedAndReachable(f.page());
    // The toggle is named after the theme it leads to, not the current one: in the dark theme it
    // offers the light mode.
    EXPECT_EQ(login->themeToggle()->accessibleName(),
              GetParam() ? QStringLiteral("切换到浅色模式") : QStringLiteral("切换到深色模式"));

    f.open(QStringLiteral("/mobile/sign"));
    ASSERT_TRUE(f.waitForPage<MobileSignInPage>());
    f.savePng(f.page(), QStringLiteral("mobile_sign_up"));
    expectNamedAndReachable(f.page());
    // No sign-up comes before this page here, so the address it shows is handed over in the extra.
    // The reset page below gets its address the same way.
    f.open(QStringLiteral("/mobile/verify"), {{QStringLiteral("email"), QStringLiteral("new@example.com")}});
    ASSERT_TRUE(f.waitForPage<MobileVerifyPage>());
    f.savePng(f.page(), QStringLiteral("mobile_verify"));
    expectNamedAndReachable(f.page());
    f.open(QStringLiteral("/mobile/forgotPassword"));
    ASSERT_TRUE(f.waitForPage<MobileForgotPassPage>());
    f.savePng(f.page(), QStringLiteral("mobile_forgot_password"));
    expectNamedAndReachable(f.page());
    f.open(QStringLiteral("/mobile/resetPassword"), {{QStringLiteral("email"), QStringLiteral("a@example.com")}});
    ASSERT_TRUE(f.waitForPage<MobileResetPasswordPage>());
    f.savePng(f.page(), QStringLiteral("mobile_reset_password"));
    expectNamedAndReachable(f.page());
}

// Runs the test once per theme; the lambda makes the names end in "light" and "dark" instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Themes, MobileAccountPictures, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
