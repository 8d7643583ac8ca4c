#pragma once

#include "local_store/src/models/system_log.h"

#include <QWidget>

namespace tavrio {

// One log row: a 40-high table row when wide, a card when narrow. A click,
// Enter or Space opens it.
class LogListItem final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTableHeight = 40;
    static constexpr int kCardHeight = 64;
    // Column widths of the table form; the message takes the rest.
    static constexpr int kTimeWidth = 118;
    static constexpr int kLevelWidth = 94;
    static constexpr int kModuleWidth = 176;
    static constexpr int kArrowWidth = 28;

    LogListItem(local_store::SystemLog row, bool wide, bool last, QWidget *parent = nullptr);

    const local_store::SystemLog &row() const { return _row; }
    bool isWide() const { return _wide; }
    QString moduleText() const;
    QString timeText() const;

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void paintRow(QPainter &p);
    void paintCard(QPainter &p);

    local_store::SystemLog _row;
    bool _wide;
    bool _last;
    bool _hovered = false;
};

} // namespace tavrio
