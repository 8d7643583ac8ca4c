#pragma once

#include "app/theme/desktop_layout_tokens.h"

#include <QWidget>

namespace tavrio {

// Paints the task field decoration around one borderless editor (a line,
// a text area or a drop-down): filled, outlined, the primary outline while
// the editor has the focus.
class TaskFieldFrame final : public QWidget
{
    Q_OBJECT

public:
    explicit TaskFieldFrame(QWidget *editor, QWidget *parent = nullptr);

    QWidget *editor() const { return _editor; }
    bool focusedLook() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *_editor;
};

} // namespace tavrio
