/*
 * Builds the fixed colours from 0xAARRGGBB values. The background lists are made once and handed
 * out by reference, while the pattern colours are built anew per call, since the last of them is
 * the primary colour passed in.
 */
#include "app/view/mobile/note/export/note_export_palette.h"

namespace tavrio {

namespace {

QList<QColor> colours(std::initializer_list<QRgb> values)
{
    QList<QColor> out;
    // fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb would ignore.
    for (const QRgb v : values)
        out << QColor::fromRgba(v);
    return out;
}

QColor at(QColor colour, double opacity)
{
    // Replaces the alpha instead of scaling it: 0.4 gives 40 % opacity whatever the colour had
    // before.
    colour.setAlphaF(opacity);
    return colour;
}

} // namespace

const QList<QColor> &NoteExportPalette::backgrounds(bool dark)
{
    // Static, so the returned reference stays valid after the call.
    static const QList<QColor> light = colours({0xFFFFFFFF, 0xFFF8F9FA, 0xFFF0F4F8, 0xFFFFF8E1, 0xFFF3E5F5, 0xFFE8F5E9,
                                                0xFFE3F2FD, 0xFFFBE9E7, 0xFFE8EAF6, 0xFFE0F7FA, 0xFFFFF3E0, 0xFFE8B7EF,
                                                0xFFE1F5FE, 0xFFF1F8E9, 0xFFFCE4EC});
    static const QList<QColor> darkColours = colours({0xFF121212, 0xFF1E1E1E, 0xFF2D2D2D, 0xFF263238, 0xFF1A237E,
                                                      0xFF1B5E20, 0xFF311B92, 0xFF880E4F, 0xFF004D40, 0xFF0D47A1,
                                                      0xFF4A148C, 0xFF1B5E20, 0xFF263238, 0xFF3E2723, 0xFF212121});
    return dark ? darkColours : light;
}

QColor NoteExportPalette::defaultGridColor(bool dark)
{
    return dark ? at(QColor::fromRgba(0xFF757575), 0.4) : at(QColor::fromRgba(0xFFBDBDBD), 0.3);
}

QList<QColor> NoteExportPalette::gridColors(const QColor &primary)
{
    return {QColor::fromRgba(0xFFBDBDBD), QColor::fromRgba(0xFF9E9E9E), QColor::fromRgba(0xFF757575),
            at(Qt::black, 0.87),          at(Qt::white, 0.7),           primary};
}

} // namespace tavrio
