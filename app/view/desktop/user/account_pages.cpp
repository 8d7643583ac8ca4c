/*
 * Fills the page registry with a factory for each account page, keyed by the page's class name.
 * Login, sign-in and forgot-password need nothing from the route and share one template. The
 * verify and reset pages read `email` from the route inputs when they are built.
 */
#include "app/view/desktop/user/account_pages.h"

#include "app/route/page_registry.h"
#include "app/view/desktop/user/forgot_pass_page.h"
#include "app/view/desktop/user/login_page.h"
#include "app/view/desktop/user/reset_password_page.h"
#include "app/view/desktop/user/sign_in_page.h"
#include "app/view/desktop/user/user_info_page.h"
#include "app/view/desktop/user/verify_page.h"

namespace tavrio {

namespace {

// `Page` must be constructible without arguments, and `name` is read as Latin-1.
template<typename Page>
void simplePage(const char *name)
{
    PageRegistry::registerPage(
        QString::fromLatin1(name),
        [](const RouteState &, const RouteInputs &, const RouteEntry &) -> QWidget * { return new Page; },
        // A repeated visit keeps the page and what was typed into it.
        [](QWidget *, const RouteState &, const RouteInputs &, const RouteEntry &) {});
}

} // namespace

void registerAccountPages()
{
    simplePage<LoginPage>("LoginPage");
    simplePage<SignInPage>("SignInPage");
    simplePage<ForgotPassPage>("ForgotPassPage");
    PageRegistry::registerPage(QStringLiteral("VerifyPage"),
                               [](const RouteState &, const RouteInputs &inputs, const RouteEntry &) -> QWidget * {
                                   // A missing `email` gives an invalid QVariant, whose toString()
                                   // is empty, so the page then gets an empty string.
                                   return new VerifyPage(inputs.inputs.value(QStringLiteral("email")).toString());
                               });
    PageRegistry::registerPage(QStringLiteral("ResetPasswordPage"),
                               [](const RouteState &, const RouteInputs &inputs, const RouteEntry &) -> QWidget * {
                                   // Here a missing `email` stays distinct from an empty one: no
                                   // entry gives nullopt, while "" gives an optional holding "".
                                   const QVariant email = inputs.inputs.value(QStringLiteral("email"));
                                   return new ResetPasswordPage(email.isValid() ? std::optional<QString>(email.toString())
                                                                                : std::nullopt);
                               });
    PageRegistry::registerPage(QStringLiteral("UserInfoPage"),
                               [](const RouteState &, const RouteInputs &, const RouteEntry &) -> QWidget * {
                                   return new UserInfoPage;
                               });
}

} // namespace tavrio
