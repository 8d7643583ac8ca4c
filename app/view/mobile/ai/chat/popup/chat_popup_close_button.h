#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// A cross in a small rounded box that closes a chat sheet.
class ChatPopupCloseButton final : public DesktopPressable
{
    Q_OBJECT

public:
    static inline const QString kName = QStringLiteral("关闭");

    explicit ChatPopupCloseButton(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {30, 30}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrio
