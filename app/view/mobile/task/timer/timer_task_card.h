#pragma once

#include "cloud_client/src/protocol/entity_records.h"

#include <QWidget>

namespace tavrio {

class MobileText;

// The task's summary on the timer page: name, state, description, tags,
// the estimate and the time used.
class TimerTaskCard final : public QWidget
{
    Q_OBJECT

public:
    explicit TimerTaskCard(const cloud_client::ZoltTask &task, QWidget *parent = nullptr);

    MobileText *nameText() const { return _name; }
    QString stateText() const { return _state; }
    QStringList tagTexts() const { return _tags; }
    QString timesText() const { return _times; }

private:
    MobileText *_name = nullptr;
    QString _state;
    QStringList _tags;
    QString _times;
};

} // namespace tavrio
