#pragma once

#include <QWidget>

namespace tavrio {

class SettingsIconTile;
class SettingsTextPair;

// The heading of a settings section: an icon tile, the title above its
// description, and an optional element at the right.
class SettingsSectionTitle : public QWidget
{
    Q_OBJECT

public:
    SettingsSectionTitle(const QString &title, const QString &description, const QString &icon,
                         QWidget *trailing = nullptr, QWidget *parent = nullptr);

    SettingsTextPair *texts() const { return _texts; }
    SettingsIconTile *iconTile() const { return _tile; }
    QWidget *trailing() const { return _trailing; }

private:
    SettingsIconTile *_tile;
    SettingsTextPair *_texts;
    QWidget *_trailing;
};

} // namespace tavrio
