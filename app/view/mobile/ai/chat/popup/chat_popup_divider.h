#pragma once

#include <QWidget>

namespace tavrio {

// A one-pixel line in the chat popups' plain border colour.
class ChatPopupDivider final : public QWidget
{
    Q_OBJECT

public:
    explicit ChatPopupDivider(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrio
