/*
 * Builds the form for a tag and ties its fields to the page's controller, which holds the values.
 * Typing writes straight into the controller, and a click on a colour or icon goes there too,
 * coming back through its changed signal to set the marks. Confirming only checks the name and
 * emits accepted; createHost connects that to closing the dialog and starting the create or
 * update. The save therefore reads nothing from the widgets and can go on after they are gone.
 */
#include "app/view/desktop/tag/tag_edit_dialog.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_form_field.h"
#include "app/view/desktop/tag/tag_color.h"
#include "app/view/desktop/tag/tag_manage_controller.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/desktop/desktop_pressable.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// A colour circle or an icon square of the dialog; selected draws the mark.
class ChoiceButton final : public DesktopPressable
{
public:
    // The value is what the controller stores and compares; the glyph is drawn only for a square
    // button, since a round one paints its value as a colour.
    ChoiceButton(QString value, QString glyph, bool round, QWidget *parent)
        : DesktopPressable(QString(), parent), _value(std::move(value)), _glyph(std::move(glyph)), _round(round)
    {
        setFixedSize(32, 32);
        setCursor(Qt::PointingHandCursor);
        setToolTip(round ? _value : QString());
        setAccessibleName(_value);
        // A click flips a checkable button, even the one already chosen. The mark is put right by
        // syncChoices, which follows the controller's selection rather than the button's own
        // state.
        setCheckable(true);
    }
    const QString &value() const { return _value; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &t = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The insets keep three layers apart. In the 32-pixel button the disc is 24 across, the
        // checked ring covers diameters 25 to 29, and the focus outline 29 to 32.
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        const auto state = controlState();
        if (_round) {
            p.setPen(Qt::NoPen);
            p.setBrush(tagColor(_value));
            p.drawEllipse(box.adjusted(2, 2, -2, -2));
            if (isChecked()) {
                p.setPen(QPen(t.neutralTextColor(), 2));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
                desktop_kit::drawGlyph(p, box, QStringLiteral("check"), 16, Qt::white);
            }
        } else {
            p.setPen(QPen(isChecked() ? t.primaryColor() : t.neutralLineColor(0.14), isChecked() ? 1.5 : 1));
            // Checked wins over hovered, so pointing at the chosen icon does not hide its mark.
            p.setBrush(isChecked()     ? t.primarySoft(0.16)
                       : state.hovered ? t.neutralSurfaceHoverColor()
                                       : Qt::transparent);
            p.drawRoundedRect(box, 7, 7);
            desktop_kit::drawGlyph(p, box, _glyph, 18, isChecked() ? t.primaryColor() : t.neutralMutedColor());
        }
        if (hasKeyboardFocus()) {
            p.setPen(QPen(t.primaryColor(), 1.5));
            p.setBrush(Qt::NoBrush);
            if (_round)
                p.drawEllipse(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
            else
                p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 8, 8);
        }
    }

private:
    QString _value;
    QString _glyph;
    bool _round;
};

QLabel *sectionLabel(const QString &text, QWidget *parent)
{
    const auto &t = DesktopLayoutTokens::current();
    auto *label = new QLabel(text, parent);
    label->setFont(t.font(13, QFont::Medium));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, t.neutralTextColor());
    label->setPalette(pal);
    return label;
}

} // namespace

// Static because it runs before the dialog exists: the base class needs the finished body and
// buttons as constructor arguments. The body starts without a parent, and the fields and rows are
// its children.
TagEditDialog::Parts TagEditDialog::makeParts(bool isEdit)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *name = new DocFormField(kNameLabel, kNameHint, 1, body);
    column->addWidget(name);
    column->addWidget(sectionLabel(kColorLabel, body));
    auto *colors = new QWidget(body);
    column->addWidget(colors);
    column->addWidget(sectionLabel(kIconLabel, body));
    auto *icons = new QWidget(body);
    column->addWidget(icons);
    auto *description = new DocFormField(kDescriptionLabel, kDescriptionHint, 2, body);
    column->addWidget(description);
    return {body,
            name,
            description,
            colors,
            icons,
            docDialogButton(kCancel, false),
            docDialogButton(isEdit ? kSave : kCreate, true)};
}

// Delegates so that one set of parts reaches both the base class and the members; calling
// makeParts separately for each would give the members widgets that are not on show.
TagEditDialog::TagEditDialog(TagManageController *controller, bool isEdit, QWidget *parent)
    : TagEditDialog(controller, isEdit, makeParts(isEdit), parent)
{
}

// The controller is kept as a plain pointer and used by the handlers below, so it must outlive the
// dialog.
TagEditDialog::TagEditDialog(TagManageController *controller, bool isEdit, Parts parts, QWidget *parent)
    : DesktopDialogFrame(
        parts.body,
        [&] {
    DesktopDialogFrameOptions options;
    options.title = isEdit ? kEditTitle : kCreateTitle;
    options.width = kWidth;
    options.actions = {parts.cancel, parts.confirm};
    return options;
        }(),
        parent),
_controller(controller), _isEdit(isEdit), _name(parts.name), _description(parts.description), _cancel(parts.cancel),
_confirm(parts.confirm)
{
    auto *colorRow = new QHBoxLayout(parts.colors);
    colorRow->setContentsMargins(0, 0, 0, 0);
    colorRow->setSpacing(8);
    for (const QString &color : TagManageController::kColors) {
        auto *button = new ChoiceButton(color, QString(), true, parts.colors);
        connect(button, &QAbstractButton::clicked, this, [this, color] { _controller->onSelectColor(color); });
        colorRow->addWidget(button);
        _colors << button;
    }
    colorRow->addStretch(1);
    auto *iconRow = new QHBoxLayout(parts.icons);
    iconRow->setContentsMargins(0, 0, 0, 0);
    iconRow->setSpacing(8);
    for (const auto &[id, glyph] : TagManageController::kIcons) {
        auto *button = new ChoiceButton(id, glyph, false, parts.icons);
        // The copy "id = id" is needed because a structured binding cannot be captured directly
        // before C++20.
        connect(button, &QAbstractButton::clicked, this, [this, id = id] { _controller->onSelectIcon(id); });
        iconRow->addWidget(button);
        _icons << button;
    }
    iconRow->addStretch(1);

    // Both texts are filled in before the handlers are connected, so opening the dialog does not
    // write back to the controller.
    _name->setText(controller->nameText);
    _description->setText(controller->descriptionText);
    // Keeps the controller in step on each change, which submit relies on when it asks the
    // controller about the name. Blanks alone do not clear the error, since the name is still
    // empty once trimmed.
    connect(_name->lineEdit(), &QLineEdit::textChanged, this, [this](const QString &text) {
        _controller->nameText = text;
        if (!text.trimmed().isEmpty())
            _name->errorLabel()->hide();
    });
    connect(_name->lineEdit(), &QLineEdit::returnPressed, this, &TagEditDialog::submit);
    // This signal carries no text, so the handler reads it back from the field.
    connect(_description->textArea(), &QPlainTextEdit::textChanged, this,
            [this] { _controller->descriptionText = _description->text(); });
    connect(_confirm, &QPushButton::clicked, this, &TagEditDialog::submit);
    connect(controller, &ui_kit::MvcController::changed, this, &TagEditDialog::syncChoices);
    syncChoices();
    // The focus is set on the next turn of the event loop, once the caller has had the chance to
    // place the dialog in its host. If the field is gone by then, nothing happens.
    QPointer<QLineEdit> edit(_name->lineEdit());
    QTimer::singleShot(0, edit, [edit] {
        if (edit)
            edit->setFocus();
    });
}

// Runs once at construction and again whenever the controller changes. Setting a check mark does
// not emit clicked, so this cannot loop back into the controller. The casts hold because both
// lists are filled only with ChoiceButton objects.
void TagEditDialog::syncChoices()
{
    // A colour or icon outside the offered ones marks none.
    for (auto *button : std::as_const(_colors))
        button->setChecked(static_cast<ChoiceButton *>(button)->value() == _controller->selectedColor());
    for (auto *button : std::as_const(_icons))
        button->setChecked(static_cast<ChoiceButton *>(button)->value() == _controller->selectedIcon());
}

// Shared by the confirm button and Enter in the name field, so both pass the same check.
void TagEditDialog::submit()
{
    // Checked here, before the dialog closes, so a blank name keeps the input.
    if (!_controller->hasValidName()) {
        _name->errorLabel()->setText(kNameHint);
        _name->errorLabel()->show();
        Toast::show(this, TagManageController::kNameEmpty);
        // Focus returns to the name so the user can type at once; the other fields keep what they
        // had.
        _name->lineEdit()->setFocus();
        return;
    }
    Q_EMIT accepted();
}

// Wires a new dialog to a new host. Both ways of cancelling go to dismiss and never start a save,
// though the texts typed so far remain in the controller until it resets them.
DesktopDialogHost *TagEditDialog::createHost(QWidget *context, TagManageController *controller, bool isEdit)
{
    auto *dialog = new TagEditDialog(controller, isEdit);
    auto *host = new DesktopDialogHost(context, dialog, true);
    // The handler holds guarded pointers, as closing may destroy the host and the page may take
    // the controller with it.
    QPointer<DesktopDialogHost> guard(host);
    QPointer<TagManageController> owner(controller);
    // The dialog closes at once; the save and the reload run on after it.
    connect(dialog, &TagEditDialog::accepted, host, [guard, owner, isEdit] {
        if (guard)
            guard->closeWith(true);
        // Checked after the close: without a controller there is nothing left to save from.
        // Otherwise isEdit picks the update or the create, whose task runs detached because no one
        // here waits for it.
        if (owner)
            content::startDetached(isEdit ? owner->onUpdateTag() : owner->onCreateTag(),
                                   QStringLiteral("[TagEditDialog] save"));
    });
    connect(dialog, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    connect(dialog->cancelButton(), &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    return host;
}

QCoro::Task<void> TagEditDialog::show(QWidget *context, TagManageController *controller, bool isEdit)
{
    // Waits for the dialog only. Its end says nothing about whether a tag was saved; the
    // controller reports that with its own messages.
    co_await showDesktopDialog(createHost(context, controller, isEdit));
}

} // namespace tavrio
