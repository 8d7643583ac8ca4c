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

struct PasswordResetRules
{
    // The forgot-password page refuses an empty e-mail before asking.
    bool requireEmail = false;
};

inline constexpr PasswordResetRules kForgotPasswordRules{true};
inline constexpr PasswordResetRules kPasswordChangeRules{false};

enum class ResetTexts { resetPage, changeDialog };

struct NewPasswordRules
{
    // The code is sent without surrounding blanks; the password never is
    // trimmed, so the user signs in with exactly what was typed.
    bool trimCode = false;
    // The fields' rules (validateCode, validatePassword) run first.
    bool validate = false;
    ResetTexts texts = ResetTexts::resetPage;
};

inline constexpr NewPasswordRules kResetPageRules{false, false, ResetTexts::resetPage};
inline constexpr NewPasswordRules kChangePasswordRules{true, true, ResetTexts::changeDialog};

} // namespace tavrio
