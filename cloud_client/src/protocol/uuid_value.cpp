#include "cloud_client/src/protocol/uuid_value.h"

#include "cloud_client/src/protocol/record_error.h"

#include <QUuid>

namespace cloud_client {

namespace {

bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

bool hasUuidForm(const QString &lower)
{
    if (lower.size() != 36)
        return false;
    for (int i = 0; i < 36; ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? lower[i] != u'-' : !isHex(lower[i]))
            return false;
    }
    return true;
}

} // namespace

UuidValue UuidValue::generate()
{
    return UuidValue(QUuid::createUuid().toString(QUuid::WithoutBraces));
}

bool UuidValue::isValid(const QString &text)
{
    const QString lower = text.toLower();
    if (!hasUuidForm(lower))
        return false;
    if (lower == QLatin1String("00000000-0000-0000-0000-000000000000")
        || lower == QLatin1String("ffffffff-ffff-ffff-ffff-ffffffffffff"))
        return true;
    const QChar version = lower[14];
    const QChar variant = lower[19];
    return version >= u'0' && version <= u'8'
           && (variant == u'8' || variant == u'9' || variant == u'a' || variant == u'b');
}

UuidValue UuidValue::parse(const QString &text)
{
    if (!isValid(text))
        throw FormatError(QStringLiteral("The provided UUID is invalid."));
    return UuidValue(text.toLower());
}

} // namespace cloud_client
