#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace tavrio {

// The module matrix of a QR code of one text (libqrencode, error correction
// level M, 8-bit mode so any UTF-8 text fits). An empty or too long text gives
// an empty code.
class QrCode final
{
public:
    static QrCode encode(const QString &text);

    bool isEmpty() const { return _size == 0; }
    // Modules per side, without the quiet zone.
    int size() const { return _size; }
    bool isDark(int x, int y) const { return _modules[std::size_t(y) * std::size_t(_size) + std::size_t(x)]; }

private:
    int _size = 0;
    std::vector<bool> _modules;
};

} // namespace tavrio
