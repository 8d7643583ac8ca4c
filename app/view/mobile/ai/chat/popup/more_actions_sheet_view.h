#pragma once

#include "app/view/mobile/ai/chat/popup/chat_popup_sheet_view.h"
#include "app/view/mobile/ai/chat/popup/more_action_item.h"
#include "app/view/mobile/ai/chat/popup/more_actions_sheet_controller.h"

#include <QList>

namespace tavrio {
class ChatPopupRow;
} // namespace tavrio

namespace tavrio::mobile {

// "更多操作": employee detail, stop task, switch device, model configuration
// and clear session; "中断任务" is faded while nothing can be stopped.
class MoreActionsSheetView final : public ChatPopupSheetView<MoreActionsSheetController>
{
    Q_OBJECT

public:
    static constexpr double kMaxShare = 0.82;
    static inline const QString kTitle = QStringLiteral("更多操作");
    static inline const QString kDetail = QStringLiteral("员工详情");
    static inline const QString kStop = QStringLiteral("中断任务");
    static inline const QString kSwitch = QStringLiteral("切换设备");
    static inline const QString kModel = QStringLiteral("AI模型配置");
    static inline const QString kClear = QStringLiteral("清空会话");

    explicit MoreActionsSheetView(MoreActionsSheetController *controller, QWidget *parent = nullptr);

    // Taken when the sheet is built.
    QList<MoreActionItem> items() const;
    const QList<ChatPopupRow *> &rows() const { return _rows; }

    static ChatPopupRow *moreActionRow(const MoreActionItem &item);

protected:
    void build() override;

private:
    QList<ChatPopupRow *> _rows;
};

} // namespace tavrio::mobile
