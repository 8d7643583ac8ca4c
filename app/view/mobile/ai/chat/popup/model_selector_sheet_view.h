#pragma once

#include "app/service/ai/ai_config_info.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tavrio {
class ChatPopupRow;
class ChatPopupSheet;
class ModelSelectorController;
} // namespace tavrio

namespace tavrio::mobile {

// "选择模型": the chat's model configurations, one tap switching, and the
// entry to their management; follows the selector's view updates.
class ModelSelectorSheetView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kMaxShare = 0.62;
    static inline const QString kTitle = QStringLiteral("选择模型");
    static inline const QString kManage = QStringLiteral("管理AI配置");
    static inline const QString kManageHint = QStringLiteral("添加、编辑或删除模型配置");
    static inline const QString kNoModel = QStringLiteral("未指定");

    // `manage` runs with the sheet's context.
    ModelSelectorSheetView(ModelSelectorController *selector, std::function<void(QWidget *)> manage,
                           QWidget *parent = nullptr);

    static QString providerLabel(AIProviderType type);
    static QString providerIcon(AIProviderType type);
    static QString _getModelSubtitle(const AIConfigInfo &config);

    ChatPopupSheet *sheet() const { return _sheet; }
    // One per configuration, in the selector's order.
    const QList<ChatPopupRow *> &options() const { return _options; }
    ChatPopupRow *manageRow() const { return _manage; }
    QWidget *spinner() const { return _spinner; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

private:
    void rebuild();
    void choose(const AIConfigInfo &config);

    QPointer<ModelSelectorController> _selector;
    std::function<void(QWidget *)> _manageAction;
    ChatPopupSheet *_sheet;
    QList<ChatPopupRow *> _options;
    ChatPopupRow *_manage = nullptr;
    QWidget *_spinner = nullptr;
};

} // namespace tavrio::mobile
