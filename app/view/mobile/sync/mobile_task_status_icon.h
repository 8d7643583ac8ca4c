#pragma once

#include "app/service/sync/sync_task.h"

#include <QWidget>

class QVariantAnimation;

namespace tavrio {

// A task's 20-point status icon: a clock, spinning arrows while running, a
// green check, a red cross or a grey minus.
class MobileTaskStatusIcon final : public QWidget
{
    Q_OBJECT

public:
    explicit MobileTaskStatusIcon(SyncTaskStatus status, QWidget *parent = nullptr);

    SyncTaskStatus status() const { return _status; }
    void setStatus(SyncTaskStatus status);
    bool isSpinning() const;
    static QString iconName(SyncTaskStatus status);
    static QColor colour(SyncTaskStatus status);
    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SyncTaskStatus _status;
    QVariantAnimation *_controller;
};

} // namespace tavrio
