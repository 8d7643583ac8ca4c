#pragma once

#include "app/view/mobile/ai/chat/popup/device_switch_dialog_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

class QAbstractButton;
class QVBoxLayout;

namespace tavrio {
class ChatPopupRow;
class MobileText;
} // namespace tavrio

namespace tavrio::mobile {

// "切换运行设备": "本机" and the other online devices, the current one checked.
class DeviceSwitchDialogView final : public ui_kit::MvcView<DeviceSwitchDialogController>
{
    Q_OBJECT

public:
    static constexpr int kContentWidth = 400;
    static inline const QString kTitle = QStringLiteral("切换运行设备");
    static inline const QString kThisDevice = QStringLiteral("本机");
    static inline const QString kOnline = QStringLiteral("在线设备");
    static inline const QString kNone = QStringLiteral("未发现其他在线设备");
    static inline const QString kCancel = QStringLiteral("取消");

    explicit DeviceSwitchDialogView(DeviceSwitchDialogController *controller, QWidget *parent = nullptr);

    static QString hint(const QString &employeeName);

    // "本机" first, then the other devices in list order; none while loading.
    const QList<ChatPopupRow *> &options() const { return _options; }
    // The "未发现其他在线设备" box, when shown.
    QWidget *noneBox() const { return _none; }
    QWidget *spinner() const { return _spinner; }
    QAbstractButton *cancelButton() const { return _cancel; }

protected:
    void build() override;
    void rebuild() override;

private:
    ChatPopupRow *option(const QString &id, const QString &label);

    QVBoxLayout *_body = nullptr;
    QList<ChatPopupRow *> _options;
    QWidget *_none = nullptr;
    QWidget *_spinner = nullptr;
    QAbstractButton *_cancel = nullptr;
};

} // namespace tavrio::mobile
