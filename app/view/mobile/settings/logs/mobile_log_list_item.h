#pragma once

#include "app/widgets/desktop/desktop_pressable.h"
#include "local_store/src/models/system_log.h"

namespace tavrio {

// One row of the log list: the level icon on its tinted tile, the message
// (three lines at most), the time and the module, and a chevron.
class MobileLogListItem final : public DesktopPressable
{
    Q_OBJECT

public:
    MobileLogListItem(local_store::SystemLog row, QWidget *parent = nullptr);

    const local_store::SystemLog &row() const { return _row; }
    QString timeText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    local_store::SystemLog _row;
};

} // namespace tavrio
