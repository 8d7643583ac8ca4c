#pragma once

#include "app/view/desktop/settings/pane/settings_pane_view.h"

#include <QList>

class QVBoxLayout;

namespace tavrio {

class SettingsEmptyState;
class SpaceCard;
class SpaceSettingsController;

// The 空间 pane: the heading, then a card per space or the empty state.
class SpaceSettingsView final : public SettingsPaneView
{
    Q_OBJECT

public:
    explicit SpaceSettingsView(SpaceSettingsController *controller, QWidget *parent = nullptr);

    SpaceSettingsController *controller() const;
    const QList<SpaceCard *> &cards() const { return _cards; }
    SettingsEmptyState *emptyState() const { return _empty; }

protected:
    void build() override;
    void refresh() override;

private:
    void wire(SpaceCard *card);

    QVBoxLayout *_list = nullptr;
    QList<SpaceCard *> _cards;
    SettingsEmptyState *_empty = nullptr;
};

} // namespace tavrio
