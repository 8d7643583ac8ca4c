#pragma once

namespace tavrio {

// How one page runs a shared account flow. The desktop and mobile pages
// differ only in these choices, so each page is one row, not a copy.
struct SignInRules
{
    bool requireAgreement = true;
    // The client and the stored record always use the trimmed e-mail; some
    // pages send it to the sign-in as typed.
    bool sendTrimmedEmail = false;
    bool checkSessionManager = false;
    bool toastOnSuccess = false;
    // Prints the failure and the stack to the debug log.
    bool traceFailure = false;
};

inline constexpr SignInRules kLoginPageRules{true, false, false, false, false};
inline constexpr SignInRules kLoginDialogRules{false, true, true, true, true};
inline constexpr SignInRules kMobileLoginRules = kLoginPageRules;

struct PasswordResetRules
{
    // The forgot-password page refuses an empty e-mail before asking.
    bool requireEmail = false;
    // Blanks alone count as empty and the client is made for the trimmed
    // address; the request still carries the address as typed.
    bool trimForClient = false;
    // The short messages of the mobile password dialog.
    bool shortTexts = false;
};

inline constexpr PasswordResetRules kForgotPasswordRules{true, false, false};
inline constexpr PasswordResetRules kPasswordChangeRules{false, false, false};
inline constexpr PasswordResetRules kMobileForgotPasswordRules{true, true, false};
inline constexpr PasswordResetRules kMobilePasswordChangeRules{false, false, true};

enum class ResetTexts { resetPage, changeDialog };

struct NewPasswordRules
{
    // The code is sent without surrounding blanks; the password never is
    // trimmed, so the user signs in with exactly what was typed.
    bool trimCode = false;
    // The fields' rules (validateCode, validatePassword) run first.
    bool validate = false;
    ResetTexts texts = ResetTexts::resetPage;
    bool requireNonBlank = false;
};

inline constexpr NewPasswordRules kResetPageRules{false, false, ResetTexts::resetPage};
inline constexpr NewPasswordRules kChangePasswordRules{true, true, ResetTexts::changeDialog};
// Refuses a code or a password of blanks (the first one only), then sends both as typed.
inline constexpr NewPasswordRules kMobileResetPageRules{false, false, ResetTexts::resetPage, true};

struct VerifyRules
{
    bool toastOnSuccess = false;
};

inline constexpr VerifyRules kVerifyPageRules{false};
inline constexpr VerifyRules kMobileVerifyRules{true};

struct ResendRules
{
    // The mobile page's own messages for a resend.
    bool shortTexts = false;
};

inline constexpr ResendRules kVerifyPageResendRules{false};
inline constexpr ResendRules kMobileResendRules{true};

} // namespace tavrio
