#pragma once

#include <QWidget>

class QVBoxLayout;

namespace tavrio {

class TodoDetailController;

// One topic's tab: header with progress, description, its items.
class TodoDetailView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kMissing = QStringLiteral("Todo 不存在");

    explicit TodoDetailView(TodoDetailController *controller, QWidget *parent = nullptr);
    ~TodoDetailView() override;

private:
    void _rebuild();

    TodoDetailController *_controller;
    QVBoxLayout *_column;
};

} // namespace tavrio
