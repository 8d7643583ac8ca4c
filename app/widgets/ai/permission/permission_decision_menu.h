#pragma once

#include "app/widgets/ai/permission/permission_menu_model.h"

#include <QWidget>

namespace tavrio {

// The permission card's drop-down: its entries on the popup panel, each item
// pressable; section headers and dividers only show.
class PermissionDecisionMenu : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 320;

    PermissionDecisionMenu(QList<PermissionMenuEntry> entries, bool enabled, QWidget *parent = nullptr);
    const QList<PermissionMenuEntry> &entries() const { return _entries; }

Q_SIGNALS:
    void entryChosen(int index);

private:
    QWidget *buildItem(int index);
    QWidget *buildSectionHeader(const PermissionMenuEntry &entry);

    QList<PermissionMenuEntry> _entries;
    bool _enabled;
};

} // namespace tavrio
