#pragma once

#include <QString>

#include <optional>

namespace tavrio {

// The account forms' field checks: a message, or none when the text passes.
// Lengths are counted in UTF-16 code units, as the inputs limit them.
class AccountFieldRules final
{
public:
    static constexpr int kMinPasswordLength = 8;
    static constexpr int kMaxNickname = 20;
    static constexpr int kMaxSignature = 100;

    static std::optional<QString> validateCode(const QString &text);
    // Blankness is judged trimmed, the length on the text as it will be sent.
    static std::optional<QString> validatePassword(const QString &text);
    static std::optional<QString> validateNickname(const QString &text);
    static std::optional<QString> validateBio(const QString &text);
};

} // namespace tavrio
