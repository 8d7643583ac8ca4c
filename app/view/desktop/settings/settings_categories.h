#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tavrio::settings_categories {

// The category names, in the order the window accepts them.
const QStringList &all();

struct Group
{
    QString heading;
    QStringList categories;
};
// The sidebar's groups in display order.
const std::vector<Group> &groups();

// The one-line description searched with the name; empty for an unknown name.
QString description(const QString &category);
// The icon glyph; the general-settings one for a name not in the table.
QString icon(const QString &category);

inline const QString kDefault = QStringLiteral("外观");

} // namespace tavrio::settings_categories
