#include "app/view/desktop/settings/lan/lan_pairing_code.h"

#include <QRegularExpression>

namespace tavrio {

QString LanPairingCode::toText() const
{
    return QString::fromLatin1(secret.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
           + u'.' + fingerprint;
}

std::optional<LanPairingCode> LanPairingCode::parse(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^([A-Za-z0-9_-]{16,})\\.([0-9a-fA-F]{64})$"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(match.captured(1).toLatin1(),
                                                        QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return LanPairingCode{decoded.decoded, match.captured(2).toLower()};
}

} // namespace tavrio
