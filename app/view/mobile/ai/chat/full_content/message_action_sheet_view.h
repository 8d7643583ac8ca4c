#pragma once

#include "app/view/mobile/ai/chat/full_content/message_action_sheet.h"

#include <QList>
#include <QWidget>

class QAbstractButton;

namespace tavrio {
class MobileText;
}

namespace tavrio::mobile {

// The panel of the message action sheet: a drag handle, the title and the
// actions as a grid of four columns, each an icon box over its label.
class MessageActionSheetView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kColumns = 4;
    // A cell's width to its height.
    static constexpr double kCellAspect = 1.2;

    explicit MessageActionSheetView(QList<MessageActionSheet::ActionItem> items, QWidget *parent = nullptr);

    const QList<MessageActionSheet::ActionItem> &items() const { return _items; }
    // The action buttons, in the sheet's order.
    const QList<QAbstractButton *> &buttons() const { return _buttons; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void actionChosen(MessageAction action);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeButtons();

    QList<MessageActionSheet::ActionItem> _items;
    QList<QAbstractButton *> _buttons;
    MobileText *_title;
};

} // namespace tavrio::mobile
