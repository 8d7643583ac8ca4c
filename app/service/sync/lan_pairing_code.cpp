/*
 * Turns a pairing code into text and back, and reads or clears the copy kept for a space. The text
 * is the secret in URL-safe Base64, a dot and the fingerprint; storedFor unprotects the kept value
 * and puts it through the same parse as typed input.
 */
#include "app/service/sync/lan_pairing_code.h"

#include "app/service/config/config_service_impl.h"
#include "base/protected_store.h"

#include <QRegularExpression>

namespace tavrio {

QString LanPairingCode::toText() const
{
    return QString::fromLatin1(secret.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
           + u'.' + fingerprint;
}

std::optional<LanPairingCode> LanPairingCode::parse(const QString &text)
{
    // Sixteen Base64 characters carry 12 bytes, the shortest secret accepted; 64 hex digits are
    // the 32 bytes of a SHA-256.
    static const QRegularExpression pattern(QStringLiteral("^([A-Za-z0-9_-]{16,})\\.([0-9a-fA-F]{64})$"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(match.captured(1).toLatin1(),
                                                        QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    // Lower-casing here lets the defaulted comparison match codes typed in either case.
    return LanPairingCode{decoded.decoded, match.captured(2).toLower()};
}

QString LanPairingCode::configKey(const QString &spaceId)
{
    return QStringLiteral("tavrio.lan.") + spaceId + QStringLiteral(".clientPairing");
}

std::optional<LanPairingCode> LanPairingCode::storedFor(const QString &spaceId)
{
    const QString kept = ConfigServiceImpl::instance().readValue(configKey(spaceId)).toString();
    if (kept.isEmpty())
        return std::nullopt;
    try {
        return parse(base::ProtectedStore::instance().unprotect(kept));
    } catch (const std::exception &) {
        // A value that cannot be unprotected counts as no code, so callers need no error path.
        return std::nullopt;
    }
}

void LanPairingCode::forget(const QString &spaceId)
{
    ConfigServiceImpl::instance().writeConfig(configKey(spaceId), QVariant());
}

} // namespace tavrio
