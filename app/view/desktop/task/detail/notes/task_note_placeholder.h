#pragma once

#include <QWidget>

namespace tavrio {

// The centred faint icon with a line of text under it, shown while a task
// pane has no item to show.
class TaskNotePlaceholder final : public QWidget
{
    Q_OBJECT

public:
    TaskNotePlaceholder(const QString &glyph, const QString &text, QWidget *parent = nullptr);
};

} // namespace tavrio
