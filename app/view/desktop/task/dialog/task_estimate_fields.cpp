#include "app/view/desktop/task/dialog/task_estimate_fields.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/task/dialog/task_field_frame.h"
#include "app/view/desktop/task/dialog/task_form_controller.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tavrio {

namespace {

QString levelText(int level)
{
    return QString::number(level) + QStringLiteral("级");
}

} // namespace

TaskEstimateFields::TaskEstimateFields(TaskFormController *controller, const QString &name, const QString &hint,
                                       QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    _number = new QLineEdit;
    _number->setPlaceholderText(hint);
    _number->setFont(tokens.font(13));
    _number->setAccessibleName(name);
    _number->setText(controller->estimate.number);
    row->addWidget(new TaskFieldFrame(_number, this), 1);
    _unit = new QComboBox(this);
    _unit->addItems(TaskEstimate::units());
    _unit->setAccessibleName(name + QStringLiteral("单位"));
    _unit->setMinimumHeight(DesktopLayoutTokens::Control::textButton);
    row->addWidget(_unit);
    column->addLayout(row);
    _error = new QLabel(this);
    _error->setFont(tokens.font(12));
    QPalette pal = _error->palette();
    pal.setColor(QPalette::WindowText, tokens.errorColor());
    _error->setPalette(pal);
    _error->hide();
    column->addWidget(_error);
    connect(_number, &QLineEdit::textEdited, this,
            [this](const QString &text) { _controller->estimate.number = text; });
    connect(_unit, &QComboBox::activated, this,
            [this](int index) { _controller->updateUnit(TaskEstimate::units().value(index, TaskEstimate::kMinute)); });
    connect(controller, &ui_kit::MvcController::changed, this, &TaskEstimateFields::sync);
    sync();
}

void TaskEstimateFields::sync()
{
    if (_number->text() != _controller->estimate.number)
        _number->setText(_controller->estimate.number);
    const QSignalBlocker block(_unit);
    _unit->setCurrentIndex(std::max<qsizetype>(0, TaskEstimate::units().indexOf(_controller->estimate.unit)));
    _error->setText(_controller->estimateError);
    _error->setVisible(!_controller->estimateError.isEmpty());
}

TaskDifficultyBox::TaskDifficultyBox(TaskFormController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller), _box(new QComboBox(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_box);
    _box->setAccessibleName(QStringLiteral("难度等级"));
    _box->setMinimumHeight(DesktopLayoutTokens::Control::textButton);
    connect(_box, &QComboBox::activated, this,
            [this](int index) { _controller->updateDifficulty(_box->itemData(index).toInt()); });
    connect(controller, &ui_kit::MvcController::changed, this, &TaskDifficultyBox::sync);
    sync();
}

void TaskDifficultyBox::sync()
{
    const QSignalBlocker block(_box);
    _box->clear();
    const int current = _controller->difficulty;
    for (int level = 1; level <= 5; ++level)
        _box->addItem(levelText(level), level);
    if (current < 1 || current > 5)
        _box->addItem(levelText(current), current);
    _box->setCurrentIndex(_box->findData(current));
}

} // namespace tavrio
