#pragma once

#include "app/view/mobile/task/progress/progress_record_line.h"
#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// One record on the timeline: a round badge with the kind's icon, the bold
// title line and the muted detail line. A tap asks for the record's actions.
class ProgressTimelineEntry final : public DesktopPressable
{
    Q_OBJECT

public:
    explicit ProgressTimelineEntry(ProgressRecordLine line, QWidget *parent = nullptr);

    const ProgressRecordLine &line() const { return _line; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ProgressRecordLine _line;
};

} // namespace tavrio
