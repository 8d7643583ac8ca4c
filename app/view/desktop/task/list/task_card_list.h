#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace tavrio {

class TaskCard;
class TaskController;

// The card view: one scrolling column of the given head rows, then a card per
// row of the current page (no page bar), 8 apart.
class TaskCardList final : public QScrollArea
{
    Q_OBJECT

public:
    static inline const QString kEmpty = QStringLiteral("暂无任务");

    TaskCardList(TaskController *controller, QList<QWidget *> head, QWidget *parent = nullptr);

    QList<TaskCard *> cards() const;
    void setInsets(int left, int right);
    void rebuildCards();

private:
    TaskController *_controller;
    QWidget *_content;
    QVBoxLayout *_column;
    QWidget *_cards;
    QVBoxLayout *_cardColumn;
};

} // namespace tavrio
