/*
 * Lets the user pick a difficulty level with a slider and confirm it. _current is the value that
 * counts: slider moves update it and the label and report through onChange, and the button passes
 * it to onConfirm.
 */
#include "app/view/desktop/task/list/task_difficulty_popup.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_form_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace tavrio {

TaskDifficultyPopup::TaskDifficultyPopup(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options)), _current(_options.initial)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 8, 6);
    row->setSpacing(12);
    _slider = new QSlider(Qt::Horizontal, this);
    _slider->setRange(1, 5);
    _slider->setPageStep(1);
    _slider->setTickPosition(QSlider::NoTicks);
    // A stored level outside 1..5 shows at the nearest end until moved.
    _slider->setValue(std::clamp(_current, 1, 5));
    _slider->setAccessibleName(QStringLiteral("难度"));
    row->addWidget(_slider, 1);
    // The label shows the stored number unclamped. With 9 stored, the slider stands at 5, the
    // label reads 9, and confirming without a move passes 9.
    _value = new QLabel(QString::number(_current), this);
    _value->setFont(tokens.font(_options.valuePixels, QFont::Medium));
    QPalette pal = _value->palette();
    pal.setColor(QPalette::WindowText, tokens.neutralTextColor());
    _value->setPalette(pal);
    _value->setMinimumWidth(14);
    row->addWidget(_value);
    _confirm = docDialogButton(QStringLiteral("确定"), true, this);
    _confirm->setMinimumHeight(30);
    row->addWidget(_confirm);
    // Connected after setValue above, which would otherwise replace a stored 9 with 5 and call
    // onChange before the user did anything.
    connect(_slider, &QSlider::valueChanged, this, [this](int value) {
        _current = value;
        _value->setText(QString::number(value));
        if (_options.onChange)
            _options.onChange(value);
    });
    connect(_confirm, &QPushButton::clicked, this, [this] {
        // Either callback may be left empty, and calling an empty std::function throws.
        if (_options.onConfirm)
            _options.onConfirm(_current);
    });
}

} // namespace tavrio
