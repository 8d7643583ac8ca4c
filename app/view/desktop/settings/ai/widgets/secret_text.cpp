#include "app/view/desktop/settings/ai/widgets/secret_text.h"

namespace tavrio {

QString withoutSecret(const QString &message, const std::optional<QString> &secret)
{
    if (!secret)
        return message;
    const QString key = secret->trimmed();
    // A key this short would mask ordinary words.
    if (key.size() < 4)
        return message;
    QString out = message;
    out.replace(key, QStringLiteral("••••••••"));
    return out;
}

} // namespace tavrio
