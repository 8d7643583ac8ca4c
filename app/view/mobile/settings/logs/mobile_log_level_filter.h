#pragma once

#include "local_store/src/models/system_log.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace tavrio {

// The level chips of the log viewer in a horizontally scrolling row: the
// chip of the given level is selected; selecting a chip hands on its level,
// deselecting the selected one hands on none.
class MobileLogLevelFilter final : public QWidget
{
    Q_OBJECT

public:
    using Change = std::function<void(std::optional<local_store::LogLevel>)>;

    MobileLogLevelFilter(std::optional<local_store::LogLevel> selected, Change onChange, QWidget *parent = nullptr);

    void setSelected(std::optional<local_store::LogLevel> level);
    QAbstractButton *chip(local_store::LogLevel level) const;

private:
    QList<QAbstractButton *> _chips;
    std::optional<local_store::LogLevel> _selected;
    Change _onChange;
};

} // namespace tavrio
