/*
 * Holds the state behind the space list page: the loaded spaces and the uuid of the current one.
 * The view reads both and passes taps on to the methods here. Work that may wait is a QCoro task,
 * so a caller can await it or let it run on.
 */
#pragma once

#include "app/entity/space_config.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tavrio {

// "/mobile/space/list": every space newest first, the current one marked;
// switches, deletes and leads to creation, detail and import.
class MobileSpaceListController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    // The failure texts end in a colon and a space, so the error detail can follow directly.
    static inline const QString kLoadFailed = QStringLiteral("加载空间列表失败: ");
    static inline const QString kSwitched = QStringLiteral("切换成功");
    static inline const QString kSwitchFailed = QStringLiteral("切换失败: ");
    static inline const QString kDeleted = QStringLiteral("删除成功");
    static inline const QString kDeleteFailed = QStringLiteral("删除失败: ");
    static inline const QString kSyncFailed = QStringLiteral("同步触发失败: ");
    static inline const QString kDetailPath = QStringLiteral("/mobile/space/detail");
    static inline const QString kImportPath = QStringLiteral("/mobile/import/source");
    static inline const QString kWelcomePath = QStringLiteral("/mobile/user/welcome");

    // The background start after a switch (the upgrade, then a full sync).
    using SyncStarter = std::function<QCoro::Task<void>(QString spaceId)>;

    explicit MobileSpaceListController(QObject *parent = nullptr);

    // Returns a reference to the member, so don't keep it, or an iterator into it, across a
    // co_await that may change the list.
    const QList<SpaceConfig> &spaces() const { return _spaces; }
    const QString &currentUuid() const { return _currentUuid; }

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old) override;

    QCoro::Task<void> refresh();
    bool isCurrentSpace(const SpaceConfig &space) const;
    // The space is taken by value because a coroutine keeps its parameters in its own frame: a
    // reference could dangle once the task suspends and the list is replaced.
    QCoro::Task<void> switchSpace(SpaceConfig space);
    QCoro::Task<void> deleteSpace(SpaceConfig space);
    void navigateToDetail(const SpaceConfig &space) const;
    void navigateToCreate();
    QCoro::Task<void> navigateToImport(SpaceConfig space);

    static void setSyncStarterForTesting(SyncStarter starter);
    static void resetForTesting();

private:
    void toast(const QString &message) const;
    bool attached() const;
    void _triggerSync(const SpaceConfig &space) const;
    QCoro::Task<void> moveOffDeleted();

    QList<SpaceConfig> _spaces;
    QString _currentUuid;
};

} // namespace tavrio
