#include "local_store/src/services/note_list_order.h"

#include <QStringList>

#include <algorithm>

namespace local_store {

namespace {

const QString kUntitled = QStringLiteral("未命名笔记");

// Every character QChar::isSpace takes as white space, so SQLite's trim()
// cuts what QString::trimmed cuts (its own default is the ASCII space only).
constexpr char16_t kWhiteSpace[] = {9,    10,   11,   12,   13,   32,   133,  160,  5760, 8192, 8193, 8194, 8195,
                                    8196, 8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288};

QString whiteSpaceSql()
{
    QStringList codes;
    for (char16_t c : kWhiteSpace)
        codes << QString::number(int(c));
    return QStringLiteral("char(") + codes.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Moves UTF-16 units so that comparing them compares code points: surrogates
// (characters above U+FFFF) go after U+E000..U+FFFF, where full-width
// punctuation such as "（" lies.
int codePointRank(char16_t unit)
{
    if (unit >= 0xE000)
        return unit - 0x800;
    if (unit >= 0xD800)
        return unit + 0x2000;
    return unit;
}

} // namespace

QString noteTitleSortKey(const std::optional<QString> &title)
{
    const QString trimmed = title.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? kUntitled : trimmed;
}

bool noteTitleKeyLess(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x != y)
            return codePointRank(x) < codePointRank(y);
    }
    return a.size() < b.size();
}

QString noteTitleSortSql(const QString &column)
{
    const QString spaces = whiteSpaceSql();
    return QStringLiteral("CASE WHEN trim(COALESCE(") + column + QStringLiteral(", ''), ") + spaces
           + QStringLiteral(") = '' THEN '") + kUntitled + QStringLiteral("' ELSE trim(") + column
           + QStringLiteral(", ") + spaces + QStringLiteral(") END");
}

} // namespace local_store
