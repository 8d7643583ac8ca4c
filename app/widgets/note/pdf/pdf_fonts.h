#pragma once

#include <QString>

namespace tavrio {

// The family names of the two Noto Sans SC faces of a PDF: the application's
// assets "assets/fonts/noto-sans-sc-regular.ttf" and "…-bold.ttf" beside the
// program, else the same faces of the system's Noto CJK package.
struct PdfFonts
{
    QString regular;
    QString bold;

    // Loaded into the application's fonts once; throws when a face is missing.
    static PdfFonts load();
};

} // namespace tavrio
