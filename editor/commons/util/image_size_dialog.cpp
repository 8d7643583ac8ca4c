/*
 * Shows a small non-modal dialog for typing an image's width and height and hands the accepted
 * pair to a callback. While the lock is checked, typing in one field recomputes the other from the
 * natural aspect ratio. Nothing reaches the callback until Apply finds a number in both fields.
 * The dialog also dismisses itself when the user turns to the window it belongs to, noticed either
 * as a mouse press there or as that window becoming active.
 */
#include "editor/commons/util/image_size_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace editor {

namespace {

// Whole numbers, halves away from zero, as decimal text.
QString rounded(double value)
{
    return QString::number(qint64(std::round(value)));
}

// An empty field gives nullopt, not zero, which is how applyClicked tells a missing number.
std::optional<double> parse(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QLineEdit *field(const QString &placeholder, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setPlaceholderText(placeholder);
    // Digits only, so no sign or decimal point can be typed; the empty string still matches, which
    // lets the user clear the field before typing anew.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
    return edit;
}

QWidget *labelled(const QString &label, QLineEdit *edit, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The label names the field to assistive tools too.
    auto *name = new QLabel(label, box);
    name->setBuddy(edit);
    column->addWidget(name);
    column->addWidget(edit);
    return box;
}

} // namespace

// The natural size arrives in image pixels and is divided by pixelRatio for display: 800 × 600 at
// ratio 2 is offered as 400 × 300. The aspect ratio needs no such division, since it cancels out.
ImageSizeDialog::ImageSizeDialog(int naturalWidth, int naturalHeight, double shownWidth, double shownHeight,
                                 double pixelRatio, Apply onApply, QWidget *parent)
    : QDialog(parent), _ratio(double(naturalWidth) / double(naturalHeight)),
      _naturalShownWidth(naturalWidth / pixelRatio), _naturalShownHeight(naturalHeight / pixelRatio),
      _onApply(std::move(onApply))
{
    setWindowTitle(kTitle);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(0);
    auto *content = new QWidget(this);
    content->setFixedWidth(400);
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);

    auto *fields = new QHBoxLayout;
    fields->setSpacing(16);
    _width = field(QStringLiteral("宽度 (dp)"), content);
    _height = field(QStringLiteral("高度 (dp)"), content);
    _width->setText(rounded(shownWidth));
    _height->setText(rounded(shownHeight));
    fields->addWidget(labelled(QStringLiteral("宽度 (dp)"), _width, content));
    fields->addWidget(labelled(QStringLiteral("高度 (dp)"), _height, content));
    inner->addLayout(fields);
    inner->addSpacing(16);
    _lock = new QCheckBox(QStringLiteral("保持宽高比"), content);
    // Checked before the toggled signal is connected, so lockToggled doesn't run here and the
    // shown size stays as passed in, even if its proportions differ from the natural ones.
    _lock->setChecked(true);
    inner->addWidget(_lock);
    inner->addSpacing(8);
    auto *natural = new QHBoxLayout;
    _natural = new QLabel(QStringLiteral("原始尺寸: ") + rounded(_naturalShownWidth) + QStringLiteral(" × ")
                              + rounded(_naturalShownHeight),
                          content);
    _reset = new QPushButton(QStringLiteral("重置为原始尺寸"), content);
    _reset->setFlat(true);
    natural->addWidget(_natural);
    natural->addStretch(1);
    natural->addWidget(_reset);
    inner->addLayout(natural);
    _message = new QLabel(content);
    _message->setObjectName(QStringLiteral("imageSizeMessage"));
    _message->hide();
    inner->addWidget(_message);
    column->addWidget(content);
    column->addSpacing(16);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    _cancel = new QPushButton(QStringLiteral("取消"), this);
    _cancel->setFlat(true);
    _apply = new QPushButton(QStringLiteral("应用"), this);
    // Enter in either field triggers this button.
    _apply->setDefault(true);
    actions->addWidget(_cancel);
    actions->addSpacing(8);
    actions->addWidget(_apply);
    column->addLayout(actions);

    // textEdited fires for the user's typing only, so filling the other
    // field from here never counts as an edit of it.
    connect(_width, &QLineEdit::textEdited, this, &ImageSizeDialog::widthEdited);
    connect(_height, &QLineEdit::textEdited, this, &ImageSizeDialog::heightEdited);
    connect(_lock, &QCheckBox::toggled, this, &ImageSizeDialog::lockToggled);
    // Sets both fields directly, whether or not the lock is on; setText emits no textEdited, so
    // neither value is recomputed from the other.
    connect(_reset, &QPushButton::clicked, this, [this] {
        _width->setText(rounded(_naturalShownWidth));
        _height->setText(rounded(_naturalShownHeight));
    });
    connect(_apply, &QPushButton::clicked, this, &ImageSizeDialog::applyClicked);
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Filtering on the application lets eventFilter see presses meant for other windows' widgets.
    // Qt drops the filter when the dialog is destroyed.
    qApp->installEventFilter(this);
}

ImageSizeDialog *ImageSizeDialog::open(QWidget *context, int naturalWidth, int naturalHeight, double shownWidth,
                                       double shownHeight, Apply onApply)
{
    // Without a context the ratio is 1 and the dialog has no parent, which also turns off closing
    // by a click or activation elsewhere, as both checks need parentWidget().
    const double ratio = context ? context->devicePixelRatioF() : 1.0;
    auto *dialog = new ImageSizeDialog(naturalWidth, naturalHeight, shownWidth, shownHeight, ratio, std::move(onApply),
                                       context ? context->window() : nullptr);
    // The dialog deletes itself once closed, so the returned pointer must not be used after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Not modal: a click beside it reaches the window behind, which a modal
    // dialog would keep from it, and closes the dialog on its way.
    dialog->show();
    // A window shown so is not given the keyboard by every window system: it
    // asks for it, with the caret in its first field, so Escape and the keys
    // typed next reach it and not the page behind.
    dialog->_width->setFocus(Qt::OtherFocusReason);
    // With the width selected, the first digit typed replaces the old value.
    dialog->_width->selectAll();
    dialog->activateWindow();
    return dialog;
}

void showImageSizeAdjustmentDialog(QWidget *context, int naturalWidth, int naturalHeight, double shownWidth,
                                   double shownHeight, ImageSizeDialog::Apply onApply)
{
    ImageSizeDialog::open(context, naturalWidth, naturalHeight, shownWidth, shownHeight, std::move(onApply));
}

// Closes on a press in the parent's window only; presses in the dialog itself or in other
// top-level windows leave it open. The press is passed on, so it still acts on what was clicked.
// The same press may be seen again for a parent widget, but isVisible() is false by then and
// reject() isn't repeated.
bool ImageSizeDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && isVisible() && watched->isWidgetType() && parentWidget()) {
        QWidget *window = static_cast<QWidget *>(watched)->window();
        if (window != this && window == parentWidget()->window())
            reject();
    }
    return QDialog::eventFilter(watched, event);
}

void ImageSizeDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isVisible() || isActiveWindow() || !parentWidget())
        return;
    // Null when another application has taken over, so switching away and back keeps the dialog
    // and what was typed.
    QWidget *active = QApplication::activeWindow();
    if (active && active == parentWidget()->window())
        reject();
}

// For an 800 × 600 image the ratio is 1.333, so typing 200 sets the height to 150. Clearing the
// field leaves the other one as it was.
void ImageSizeDialog::widthEdited(const QString &text)
{
    if (!_lock->isChecked() || text.isEmpty())
        return;
    if (auto width = parse(text)) {
        const double height = *width / _ratio;
        // A natural width of 0 makes the ratio 0 and this quotient infinite or NaN, which has no
        // whole-number text; the height is then left alone.
        if (std::isfinite(height))
            _height->setText(rounded(height));
    }
}

// Mirror of widthEdited, multiplying instead: a height of 150 at ratio 1.333 gives 200.
void ImageSizeDialog::heightEdited(const QString &text)
{
    if (!_lock->isChecked() || text.isEmpty())
        return;
    if (auto height = parse(text)) {
        const double width = *height * _ratio;
        if (std::isfinite(width))
            _width->setText(rounded(width));
    }
}

// Turning the lock on lets the width win: the height is recomputed from it, and an empty width
// changes nothing. Turning it off keeps both values.
void ImageSizeDialog::lockToggled(bool on)
{
    if (on)
        widthEdited(_width->text());
}

void ImageSizeDialog::applyClicked()
{
    const auto width = parse(_width->text());
    const auto height = parse(_height->text());
    if (!width || !height) {
        _message->setText(kInvalid);
        _message->show();
        return;
    }
    // The callback runs while the dialog is still open, and may be empty, in which case Apply
    // merely closes it.
    if (_onApply)
        _onApply(*width, *height);
    accept();
}

} // namespace editor
