#pragma once

#include <QColor>

namespace mindmap {

// Stored colours are 32-bit ARGB integers.
struct IntColor
{
    static QColor toColor(qint64 argb)
    {
        const auto v = quint32(argb);
        return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF), int(v >> 24));
    }
};

inline const QColor kBlue(0x21, 0x96, 0xF3);

} // namespace mindmap
