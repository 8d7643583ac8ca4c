/*
 * Declares the read-only server settings page. build() creates the stacked pages once, and
 * rebuild() picks one and has rebuildItems() refill the rows when there are settings to show.
 */
#pragma once

#include "app/view/mobile/space/server/mobile_space_server_config_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QList>

class QStackedWidget;
class QVBoxLayout;

namespace tavrio {

class MobileInfoTile;
class MobileSettingsScaffold;

// "/mobile/space/server-config": the summary card, "连接信息" and one tile per setting.
class MobileSpaceServerConfigView final : public ui_kit::MvcView<MobileSpaceServerConfigController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("服务器配置");
    static inline const QString kEmptyTitle = QStringLiteral("未配置服务器");
    static inline const QString kEmptyText = QStringLiteral("当前空间没有可查看的同步服务器配置。");
    // Used by the summary card, and it promises that password and key fields are hidden; the
    // hiding itself is done in the controller's getServerConfig().
    static inline const QString kSummaryText = QStringLiteral("配置内容仅用于当前空间同步，密码和密钥字段已隐藏。");

    explicit MobileSpaceServerConfigView(MobileSpaceServerConfigController *controller, QWidget *parent = nullptr);

    QStackedWidget *body() const { return _stack; }
    QWidget *emptyState() const { return _empty; }
    // The server type tile comes first, then the settings; the pointers hold until the next
    // rebuildItems().
    const QList<MobileInfoTile *> &tiles() const { return _tiles; }

protected:
    void build() override;
    void rebuild() override;

private:
    void rebuildItems();

    MobileSettingsScaffold *_scaffold = nullptr;
    // Null until build() runs, which rebuild() uses as its sign to wait.
    QStackedWidget *_stack = nullptr;
    QWidget *_loading = nullptr;
    QWidget *_empty = nullptr;
    QVBoxLayout *_rows = nullptr;
    QList<MobileInfoTile *> _tiles;
};

} // namespace tavrio
