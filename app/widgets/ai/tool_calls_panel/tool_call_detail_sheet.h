#pragma once

#include "app/service/employee_chat/message_group.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace tavrio {

class DesktopDialogHost;

// Everything about one tool call: its names and state, its arguments and,
// once it completed, its result or error, each with a copy button.
class ToolCallDetailSheet : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDialogMaxWidth = 600;
    static constexpr int kDialogMaxHeight = 700;
    static constexpr double kSheetShare = 0.7;
    static constexpr double kSheetMinShare = 0.5;
    static constexpr double kSheetMaxShare = 0.95;

    ToolCallDetailSheet(ToolCallEntry entry, bool asSheet, QWidget *parent = nullptr);

    // A dialog on the desktop, the draggable bottom sheet in the mobile layout;
    // completes when it closes.
    static QCoro::Task<void> show(QWidget *context, ToolCallEntry entry);
    // The host that show opens, not yet open.
    static DesktopDialogHost *createHost(QWidget *context, const ToolCallEntry &entry);

    const ToolCallEntry &entry() const { return _entry; }
    // The height that shows every section at this width without scrolling.
    int contentHeight(int width) const;
    bool isSheet() const { return _asSheet; }

Q_SIGNALS:
    void closeRequested();
    // The sheet's handle moved by dy pixels.
    void handleDragged(int dy);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildFunctionInfo();

    ToolCallEntry _entry;
    bool _asSheet;
    QWidget *_header = nullptr;
    QWidget *_list = nullptr;
    std::optional<int> _dragY;
};

} // namespace tavrio
