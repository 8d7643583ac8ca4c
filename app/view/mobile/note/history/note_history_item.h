#pragma once

#include "app/widgets/desktop/desktop_pressable.h"
#include "cloud_client/src/protocol/entity_records.h"

namespace tavrio {

class MobileIconButton;

// One version in the history list: a history icon, the title and the time,
// and a restore button; a tap elsewhere opens the version.
class NoteHistoryItem final : public DesktopPressable
{
    Q_OBJECT

public:
    explicit NoteHistoryItem(const cloud_client::ZoltNoteRecord &record, QWidget *parent = nullptr);

    const cloud_client::ZoltNoteRecord &record() const { return _record; }
    QString titleText() const { return _title; }
    QString timeText() const { return _time; }
    MobileIconButton *restoreButton() const { return _restore; }
    QSize sizeHint() const override { return {340, 68}; }

Q_SIGNALS:
    void restoreRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    cloud_client::ZoltNoteRecord _record;
    QString _title;
    QString _time;
    MobileIconButton *_restore;
};

} // namespace tavrio
