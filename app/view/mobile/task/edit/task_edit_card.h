#pragma once

#include <QWidget>

namespace tavrio {

// One titled card of the edit page, drawn with the palette's card decoration.
class TaskEditCard final : public QWidget
{
    Q_OBJECT

public:
    TaskEditCard(const QString &title, QWidget *content, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrio
