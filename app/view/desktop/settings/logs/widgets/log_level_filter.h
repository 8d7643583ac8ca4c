#pragma once

#include "local_store/src/models/system_log.h"

#include <QWidget>

#include <optional>
#include <vector>

class QAbstractButton;
class QGridLayout;

namespace tavrio {

// 全部, DEBUG, INFO, WARN, ERROR: a segmented bar from 400 wide, wrapping chips below.
class LogLevelFilter final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSegmentedWidth = 400;
    static const std::vector<std::optional<local_store::LogLevel>> &choices();

    explicit LogLevelFilter(std::optional<local_store::LogLevel> selected, QWidget *parent = nullptr);

    bool isSegmented() const { return _segmented; }
    QAbstractButton *button(std::optional<local_store::LogLevel> level) const;

Q_SIGNALS:
    void levelChosen(std::optional<local_store::LogLevel> level);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();

    std::vector<QAbstractButton *> _buttons;
    QGridLayout *_grid;
    bool _segmented = true;
};

} // namespace tavrio
