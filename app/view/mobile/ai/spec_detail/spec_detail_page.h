/*
 * Declares the page that shows the specs and asks before it clears the completed ones. Its
 * accessors hand out the widgets of the latest rebuild, and every rebuild replaces them, so a
 * caller should fetch them again after an update instead of keeping them.
 */
#pragma once

#include "app/view/mobile/ai/spec_detail/spec_detail_controller.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QList>
#include <QPointer>
#include <QSet>

class QAbstractButton;

namespace tavrio {

namespace mobile {
class SpecExpandableCard;
}

// "/mobile/ai/spec-detail": an employee's specs grouped by status, each an
// expandable card; the completed group opens on a tap.
class SpecDetailPage final : public ui_kit::MvcView<mobile::SpecDetailController>
{
    Q_OBJECT

public:
    static inline const QString kRefresh = QStringLiteral("刷新");
    static inline const QString kEmpty = QStringLiteral("暂无规格说明");
    static inline const QString kInProgress = QStringLiteral("进行中");
    static inline const QString kPaused = QStringLiteral("暂停");
    static inline const QString kNotStarted = QStringLiteral("未开始");
    static inline const QString kCompleted = QStringLiteral("已完成");
    static inline const QString kClearAll = QStringLiteral("清除全部历史");
    static inline const QString kClearMessage = QStringLiteral("确定要清除全部已完成的规格说明吗？此操作不可撤销。");
    static inline const QString kClear = QStringLiteral("清除");

    explicit SpecDetailPage(mobile::SpecDetailController *controller, QWidget *parent = nullptr);

    QAbstractButton *refreshButton() const { return _refresh; }
    // Null when there are no completed specs.
    QAbstractButton *completedHeader() const { return _completedHeader; }
    // Null unless the completed group is open and the controller has a proxy.
    QAbstractButton *clearAllButton() const { return _clearAll; }
    // In display order: in progress, paused, not started, then the completed ones if their group
    // is open.
    const QList<mobile::SpecExpandableCard *> &cards() const { return _cards; }
    mobile::SpecExpandableCard *card(const QString &specId) const;

    // Waits for the answer in a dialog, and ends without a change if it is declined or the page
    // has gone.
    QCoro::Task<void> confirmClearAll();

protected:
    void build() override;
    void rebuild() override;

private:
    QWidget *_buildContent();
    QWidget *_sectionHeader(const QString &label, int count, const QString &icon, const QColor &colour);
    QWidget *_buildCompletedHeader(int count);
    QWidget *_buildSpecCard(const SpecItemData &spec);

    // The scaffold is replaced on each rebuild; weak pointers turn null by themselves when their
    // widgets are destroyed.
    QPointer<MobileSettingsScaffold> _scaffold;
    QPointer<QAbstractButton> _refresh;
    QPointer<QAbstractButton> _completedHeader;
    QPointer<QAbstractButton> _clearAll;
    // Raw pointers that do not clear themselves, so _buildContent() empties the list before it
    // fills it again.
    QList<mobile::SpecExpandableCard *> _cards;
    // Which cards are open, by spec id, across the rebuilds after a reload.
    QSet<QString> _expanded;
};

} // namespace tavrio
