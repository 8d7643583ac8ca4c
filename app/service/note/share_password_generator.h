#pragma once

#include <QString>

namespace tavrio {

// Access passwords of note shares, for the desktop share dialog and the mobile
// share page alike. Passwords stored before (4 characters) stay valid: the
// server compares whatever text the share holds.
class SharePasswordGenerator final
{
public:
    static inline const QString kAlphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    // 36^8 is about 41 bits: a link guessed at random stays out of reach.
    static constexpr int kLength = 8;

    // The mobile share page proposes this shorter one, typed by hand on a phone.
    static constexpr int kMobileLength = 4;

    // Drawn from the system's cryptographic source.
    static QString generate();
    static QString generate(int length);
};

} // namespace tavrio
