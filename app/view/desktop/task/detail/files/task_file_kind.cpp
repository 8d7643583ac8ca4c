/*
 * Picks the icon and colour for a file by looking up its lower-cased suffix in a fixed table, with
 * a generic pair for the rest.
 */
#include "app/view/desktop/task/detail/files/task_file_kind.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/utils/file_utils.h"

#include <array>

namespace tavrio {

namespace {

struct Row
{
    std::initializer_list<const char *> suffixes;
    const char *glyph;
    QRgb colour;
};

using FileTypeColor = DesktopLayoutTokens::FileTypeColor;

const std::array<Row, 7> kRows = {{
    {{".pdf"}, "picture_as_pdf", FileTypeColor::pdf},
    {{".png", ".gif", ".jpg", ".jpeg", ".webp"}, "image", FileTypeColor::image},
    {{".excel"}, "table_chart", 0xFF69F0AE},
    {{".ppt"}, "description", 0xFFFF9800},
    {{".doc"}, "description", FileTypeColor::document},
    {{".txt"}, "text_snippet", 0xFF9E9E9E},
    {{".zip"}, "archive", 0xFFFFEB3B},
}};

constexpr QRgb kGeneric = 0xFF607D8B;

} // namespace

QString TaskFileKind::suffixOf(const QString &fileName)
{
    return FileUtils::getFileSuffix(fileName).toLower();
}

TaskFileKind TaskFileKind::of(const QString &fileName)
{
    const QString suffix = suffixOf(fileName);
    // An entry has to equal the suffix as a whole, dot included. No suffix stands in two rows, so
    // their order does not affect the result.
    for (const Row &row : kRows)
        for (const char *s : row.suffixes)
            if (suffix == QLatin1String(s))
                return {QString::fromLatin1(row.glyph), QColor::fromRgba(row.colour)};
    // Reached by a suffix found in no row, an empty one included, so callers get a usable icon for
    // any name.
    return {QStringLiteral("insert_drive_file"), QColor::fromRgba(kGeneric)};
}

} // namespace tavrio
