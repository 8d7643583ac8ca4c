/*
 * Registers the user pages by name, each with a function that creates the controller and the page
 * around it. The "me" page is set up twice, as a tab of the main screen and as a page of its own,
 * with separate controllers. Route inputs are read here and handed to the controllers as plain
 * values. registerMobileUserPages() has to run before any of these names is opened.
 */
#include "app/view/mobile/user/mobile_user_pages.h"

#include "app/route/page_registry.h"
#include "app/view/mobile/main/mobile_tabs.h"
#include "app/view/mobile/user/edit_profile/mobile_edit_profile_page.h"
#include "app/view/mobile/user/forgot_pass/mobile_forgot_pass_page.h"
#include "app/view/mobile/user/login/mobile_login_page.h"
#include "app/view/mobile/user/mobile_user_page.h"
#include "app/view/mobile/user/reset_pass/mobile_reset_password_page.h"
#include "app/view/mobile/user/sign/mobile_sign_in_page.h"
#include "app/view/mobile/user/verify/mobile_verify_page.h"

namespace tavrio {

namespace {

// build is copied into the registered lambda, which is called long after this function has
// returned.
void page(const char *name, std::function<QWidget *(const RouteInputs &)> build)
{
    // No updaters: every visit builds a new controller and page.
    PageRegistry::registerPage(
        QString::fromLatin1(name),
        [build](const RouteState &, const RouteInputs &in, const RouteEntry &) -> QWidget * { return build(in); });
}

} // namespace

void registerMobileUserPages()
{
    // The main screen's fourth tab keeps its controller as long as the main screen lives.
    MobileTabs::installDefault(MobileTabs::user,
                               {[]() -> ui_kit::MvcController * { return new MobileUserController; },
                                [](ui_kit::MvcController *controller) -> QWidget * {
                                    // The unchecked cast relies on the factory just above making a
                                    // MobileUserController; change the two together.
                                    return new MobileUserPage(static_cast<MobileUserController *>(controller));
                                }});
    page("MobileUserPage",
         [](const RouteInputs &) -> QWidget * { return new MobileUserPage(new MobileUserController); });
    page("MobileEditProfilePage",
         [](const RouteInputs &) -> QWidget * { return new MobileEditProfilePage(new MobileEditProfileController); });
    // Without a "createSpace" input the value reads as false.
    page("MobileLoginPage", [](const RouteInputs &in) -> QWidget * {
        return new MobileLoginPage(new MobileLoginController(in.inputs.value(QStringLiteral("createSpace")).toBool()));
    });
    page("MobileSignInPage",
         [](const RouteInputs &) -> QWidget * { return new MobileSignInPage(new MobileSignInController); });
    // A missing "email" arrives as an empty string here, unlike in the reset page below.
    page("MobileVerifyPage", [](const RouteInputs &in) -> QWidget * {
        return new MobileVerifyPage(new MobileVerifyController(in.inputs.value(QStringLiteral("email")).toString()));
    });
    page("MobileForgotPassPage",
         [](const RouteInputs &) -> QWidget * { return new MobileForgotPassPage(new MobileForgotPassController); });
    page("MobileResetPasswordPage", [](const RouteInputs &in) -> QWidget * {
        const QString key = QStringLiteral("email");
        std::optional<QString> email;
        // Keeps "not given" apart from "given but empty": without the key the controller gets
        // nullopt, with an empty value it gets an empty string.
        if (in.inputs.contains(key))
            email = in.inputs.value(key).toString();
        return new MobileResetPasswordPage(new MobileResetPasswordController(email));
    });
}

} // namespace tavrio
