#pragma once

#include "app/service/employee_chat/message_group.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <QWidget>

namespace tavrio {

class ElidedTextLabel;

// The card of a timeline row; a tap or Enter opens the call's detail view.
class ToolCallTimelineCard : public DesktopPressable
{
    Q_OBJECT

public:
    ToolCallTimelineCard(const ToolCallEntry &entry, QWidget *parent = nullptr);

    ElidedTextLabel *titleLabel() const { return _title; }
    ElidedTextLabel *argumentsLabel() const { return _arguments; }
    ElidedTextLabel *resultLabel() const { return _result; }
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ElidedTextLabel *_title = nullptr;
    ElidedTextLabel *_arguments = nullptr;
    ElidedTextLabel *_result = nullptr;
    QWidget *_footer = nullptr;
};

// One row of the tool-call timeline: the state circle on its line, and the card.
class ToolCallTimelineItem : public QWidget
{
    Q_OBJECT

public:
    ToolCallTimelineItem(ToolCallEntry entry, bool isLast, QWidget *parent = nullptr);

    const ToolCallEntry &entry() const { return _entry; }
    bool isLast() const { return _isLast; }
    ToolCallTimelineCard *card() const { return _card; }

private:
    ToolCallEntry _entry;
    bool _isLast;
    ToolCallTimelineCard *_card;
};

} // namespace tavrio
