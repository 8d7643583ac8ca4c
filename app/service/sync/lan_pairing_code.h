#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavrio {

// What a client needs to be let in by a host on another machine: the space
// group's pairing secret and the host certificate to pin, as one text.
struct LanPairingCode
{
    QByteArray secret;
    QString fingerprint; // lower-case hex SHA-256

    QString toText() const;
    // None for a text that is not a pairing code.
    static std::optional<LanPairingCode> parse(const QString &text);
    bool operator==(const LanPairingCode &) const = default;

    // Where the code of the host a space joined is kept, protected.
    static QString configKey(const QString &spaceId);
    // The stored code of that space, none when none is stored or it cannot be read.
    static std::optional<LanPairingCode> storedFor(const QString &spaceId);
    static void forget(const QString &spaceId);
};

} // namespace tavrio
