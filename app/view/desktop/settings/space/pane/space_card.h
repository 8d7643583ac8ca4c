#pragma once

#include "app/entity/space_config.h"
#include "app/view/desktop/settings/blocks/settings_panel.h"

namespace tavrio {

class SpaceCardButton;
class SpaceCardHeader;

// One space of the pane: its head, then the sync or import action, the
// switch action and the delete action, of equal width.
class SpaceCard final : public SettingsPanel
{
    Q_OBJECT

public:
    SpaceCard(const SpaceConfig &space, bool current, bool hasSync, QWidget *parent = nullptr);

    const SpaceConfig &space() const { return _space; }
    SpaceCardHeader *header() const { return _header; }
    // 导入数据 or 配置同步.
    SpaceCardButton *firstAction() const { return _first; }
    SpaceCardButton *switchButton() const { return _switch; }
    SpaceCardButton *deleteButton() const { return _delete; }

Q_SIGNALS:
    void detailRequested();
    void importRequested();
    void configureSyncRequested();
    void switchRequested();
    void deleteRequested();

private:
    SpaceConfig _space;
    SpaceCardHeader *_header;
    SpaceCardButton *_first;
    SpaceCardButton *_switch;
    SpaceCardButton *_delete;
};

// The name a space shows: its own, or 未命名空间.
QString spaceDisplayName(const SpaceConfig &space);

} // namespace tavrio
