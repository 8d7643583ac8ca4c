#include "app/service/user/account_field_rules.h"

#include "app/service/user/account_texts.h"

namespace tavrio {

namespace texts = account_texts;

std::optional<QString> AccountFieldRules::validateCode(const QString &text)
{
    if (text.trimmed().isEmpty())
        return texts::kEnterCode;
    return std::nullopt;
}

std::optional<QString> AccountFieldRules::validatePassword(const QString &text)
{
    if (text.trimmed().isEmpty())
        return texts::kEnterNewPassword;
    if (text.size() < kMinPasswordLength)
        return texts::kPasswordTooShort;
    return std::nullopt;
}

std::optional<QString> AccountFieldRules::validateNickname(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return texts::kNicknameEmpty;
    if (trimmed.size() > kMaxNickname)
        return texts::kNicknameTooLong;
    return std::nullopt;
}

std::optional<QString> AccountFieldRules::validateBio(const QString &text)
{
    if (text.size() > kMaxSignature)
        return texts::kBioTooLong;
    return std::nullopt;
}

} // namespace tavrio
