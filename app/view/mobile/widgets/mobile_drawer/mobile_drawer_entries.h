#pragma once

#include <QList>
#include <QString>

namespace tavrio {

// One entry of the drawer's menus; an empty label is a section label or,
// with an empty title too, a divider.
struct MobileDrawerEntry
{
    enum class Kind { push, replace, messagesTab, section, divider };
    Kind kind = Kind::push;
    QString icon;
    QString label;
    QString route;
};

struct MobileDrawerEntries
{
    static QList<MobileDrawerEntry> messageMenu();
    static QList<MobileDrawerEntry> meMenu();
};

} // namespace tavrio
