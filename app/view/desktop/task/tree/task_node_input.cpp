/*
 * Hosts a frameless line edit that turns typed names into new items through the list controller.
 * Text flows both ways between field and controller, while Enter and Tab start different creation
 * coroutines. The hint and icon depend on the controller's selection and change only when
 * refresh() runs, so the owner calls it after the selection changes.
 */
#include "app/view/desktop/task/tree/task_node_input.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/task/tree/task_node_list_controller.h"
#include "app/view/desktop/task/tree/task_node_texts.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace tavrio {

namespace text = task_node_text;

TaskNodeInput::TaskNodeInput(TaskNodeListController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    const auto &tokens = DesktopLayoutTokens::current();
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    // The left margin clears the icon painted from 12 to 32, and the top margin of 1 leaves room
    // for the separator line.
    row->setContentsMargins(38, 1, 12, 0);
    _field = new QLineEdit(this);
    _field->setObjectName(QStringLiteral("taskNodeInput"));
    _field->setFrame(false);
    _field->setFont(tokens.font(14));
    QPalette pal = _field->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, tokens.neutralTextColor());
    pal.setColor(QPalette::PlaceholderText, tokens.neutralFaintColor());
    _field->setPalette(pal);
    _field->installEventFilter(this);
    row->addWidget(_field);
    // textEdited fires for user edits only, so a setText coming from the controller is not sent
    // back to it.
    connect(_field, &QLineEdit::textEdited, controller, &TaskNodeListController::setInputText);
    connect(controller, &TaskNodeListController::inputTextChanged, this, [this](const QString &value) {
        // While the user types, the controller echoes the same text. Setting it again would move
        // the cursor to the end, which would disturb an edit in the middle of a word.
        if (_field->text() != value)
            _field->setText(value);
    });
    connect(controller, &TaskNodeListController::focusInputRequested, _field, [this] { _field->setFocus(); });
    connect(_field, &QLineEdit::returnPressed, this, [this] {
        content::startDetached(_controller->createTaskNodeFromInput(_field->text()),
                               QStringLiteral("[TaskNodeInput] enter"));
    });
    refresh();
}

void TaskNodeInput::refresh()
{
    // currentSelection() looks the item up in the present tree, so a selected item that has since
    // gone gives the plain hint.
    const bool selected = _controller->currentSelection() != nullptr;
    const QString hint = selected ? text::kInputHintSelected : text::kInputHint;
    _glyph = selected ? QStringLiteral("subdirectory_arrow_right") : QStringLiteral("add");
    if (_field->placeholderText() != hint) {
        _field->setPlaceholderText(hint);
        _field->setAccessibleName(hint);
    }
    update();
}

bool TaskNodeInput::eventFilter(QObject *watched, QEvent *event)
{
    // Tab is caught in a filter because the field would otherwise use it to move the focus before
    // any key handler of its own saw it.
    if (watched == _field && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Masking leaves out flags such as the keypad one, so only a held Shift, Alt, Control or
        // Meta stops Tab from creating a child.
        const auto mods = key->modifiers()
                          & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
        if (key->key() == Qt::Key_Tab && mods == Qt::NoModifier) {
            const QString name = _field->text().trimmed();
            // With nothing to add Tab goes on as everywhere else: the keyboard is never held here.
            if (name.isEmpty())
                return false;
            content::startDetached(_controller->createTaskNodeAsChild(name), QStringLiteral("[TaskNodeInput] tab"));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TaskNodeInput::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    // A floating input leaves its background unpainted, so what lies behind it shows through; the
    // separator is drawn either way.
    if (!_floating)
        p.fillRect(rect(), tokens.surfaceMixColor());
    p.fillRect(QRect(0, 0, width(), 1), tokens.neutralLineColor());
    desktop_kit::drawGlyph(p, QRectF(12, (height() - 20) / 2.0, 20, 20), _glyph, 18,
                           _field->hasFocus() ? tokens.primaryColor() : tokens.neutralMutedColor());
}

} // namespace tavrio
