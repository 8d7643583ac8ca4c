#pragma once

#include "app/view/mobile/task/detail/task_detail_tokens.h"

#include <QWidget>

namespace tavrio {

// The detail page's card: a background and a 1-pixel border of palette
// roles, corner radius 8, no shadow.
class TaskDetailCard final : public QWidget
{
    Q_OBJECT

public:
    using Role = QColor TaskDetailPalette::*;

    explicit TaskDetailCard(Role background = &TaskDetailPalette::surface, Role border = &TaskDetailPalette::line,
                            QWidget *parent = nullptr);

    void setRoles(Role background, Role border);
    // Fixed colours instead of roles (the hero card's tone).
    void setColours(const QColor &background, const QColor &border);
    QColor background() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Role _background;
    Role _border;
    QColor _fixedBackground;
    QColor _fixedBorder;
};

} // namespace tavrio
