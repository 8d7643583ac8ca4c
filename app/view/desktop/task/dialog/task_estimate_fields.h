#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

namespace tavrio {

class TaskFormController;

// The estimate of a task dialog: the number field and the unit drop-down,
// with the message under them while the number does not parse.
class TaskEstimateFields final : public QWidget
{
    Q_OBJECT

public:
    TaskEstimateFields(TaskFormController *controller, const QString &name, const QString &hint,
                       QWidget *parent = nullptr);

    QLineEdit *numberField() const { return _number; }
    QComboBox *unitBox() const { return _unit; }
    QLabel *errorLabel() const { return _error; }
    void sync();

private:
    TaskFormController *_controller;
    QLineEdit *_number;
    QComboBox *_unit;
    QLabel *_error;
};

// The difficulty drop-down: "1级" to "5级"; a stored level outside them is
// offered too, so opening a dialog never changes it.
class TaskDifficultyBox final : public QWidget
{
    Q_OBJECT

public:
    explicit TaskDifficultyBox(TaskFormController *controller, QWidget *parent = nullptr);

    QComboBox *box() const { return _box; }
    void sync();

private:
    TaskFormController *_controller;
    QComboBox *_box;
};

} // namespace tavrio
