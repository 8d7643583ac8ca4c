#pragma once

#include "app/view/mobile/space/detail/mobile_space_detail_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tavrio {

class MobileInfoTile;
class MobilePullToRefresh;
class MobileSettingsScaffold;
class MobileSpaceNameCard;

// "/mobile/space/detail": the summary card, the basic information with the
// name renamed in place, the server, key and import entries and the key facts.
class MobileSpaceDetailView final : public ui_kit::MvcView<MobileSpaceDetailController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("空间详情");
    static inline const QString kMissingText = QStringLiteral("当前空间可能已被删除，请返回空间列表重新选择。");
    static inline const QString kModifyTitle = QStringLiteral("修改同步模式");
    static inline const QString kModifyText = QStringLiteral("修改同步模式功能开发中，请稍后再试。");

    explicit MobileSpaceDetailView(MobileSpaceDetailController *controller, QWidget *parent = nullptr);

    MobileSettingsScaffold *scaffold() const { return _scaffold; }
    QStackedWidget *body() const { return _stack; }
    QWidget *emptyState() const { return _empty; }
    QScrollArea *list() const { return _list; }
    MobileSpaceNameCard *nameCard() const { return _nameCard; }
    MobileInfoTile *serverTile() const { return _serverTile; }
    MobilePullToRefresh *pullToRefresh() const { return _pull; }

    QCoro::Task<void> showModifySyncModeDialog();

protected:
    void build() override;
    void rebuild() override;

private:
    void rebuildContent();

    MobileSettingsScaffold *_scaffold = nullptr;
    QStackedWidget *_stack = nullptr;
    QWidget *_loading = nullptr;
    QWidget *_empty = nullptr;
    QScrollArea *_list = nullptr;
    QVBoxLayout *_rows = nullptr;
    MobileSpaceNameCard *_nameCard = nullptr;
    MobileInfoTile *_serverTile = nullptr;
    MobilePullToRefresh *_pull = nullptr;
    QString _shape;
};

} // namespace tavrio
