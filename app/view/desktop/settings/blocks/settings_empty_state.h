#pragma once

#include <QWidget>

namespace tavrio {

class SettingsIconTile;
class SettingsTextPair;

// A centred column: the icon on a tile, the title, then the description and
// the action button when given.
class SettingsEmptyState : public QWidget
{
    Q_OBJECT

public:
    SettingsEmptyState(const QString &icon, const QString &title, const QString &description = {},
                       QWidget *action = nullptr, QWidget *parent = nullptr);

    SettingsTextPair *texts() const { return _texts; }
    QWidget *action() const { return _action; }

private:
    SettingsIconTile *_tile;
    SettingsTextPair *_texts;
    QWidget *_action;
};

} // namespace tavrio
