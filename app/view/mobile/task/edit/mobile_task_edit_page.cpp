/*
 * Builds the full-screen form that edits one task and tells the caller whether it was saved.
 * build() creates the widgets once and wires the editors to the controller's fields; rebuild()
 * goes the other way and copies those fields back into the widgets. save() checks the name, awaits
 * the controller's submit() and passes success to finish(), while the top bar and the cancel
 * button call finish(false). finish() emits closed, which ends the wait in open(). The tag
 * selection lives in the tag popup controller, which both the picker sheet and the pill area use.
 */
#include "app/view/mobile/task/edit/mobile_task_edit_page.h"

#include "app/view/desktop/settings/blocks/settings_switch.h"
#include "app/view/mobile/task/edit/task_edit_card.h"
#include "app/view/mobile/task/edit/task_edit_drop_down.h"
#include "app/view/mobile/task/edit/task_edit_field.h"
#include "app/view/mobile/task/edit/task_edit_palette.h"
#include "app/view/mobile/task/edit/task_edit_switch_tile.h"
#include "app/view/mobile/task/edit/task_selected_tag_pill.h"

#include "app/service/content/content_support.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/mobile/settings/logs/mobile_full_screen_host.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/view/mobile/widgets/page_ended.h"
#include "app/view/mobile/widgets/tag_picker_sheet.h"
#include "app/widgets/container/background_container.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QApplication>

#include <algorithm>

namespace tavrio {

namespace {

const QString kTitle = QStringLiteral("编辑任务");
const QString kNameHint = QStringLiteral("请输入任务名称");

MobileText *label(const QString &text, double pixels = 13, int weight = QFont::Normal)
{
    return new MobileText(text, MobileKitStyle::font(pixels, weight), &MobileKitStyle::onSurfaceVariant);
}

// Returns the widget under its own type, so a new editor can be named and assigned to a typed
// member in one expression.
template <typename W>
W *named(W *widget, const QString &name)
{
    widget->setAccessibleName(name);
    return widget;
}

} // namespace

MobileTaskEditPage::MobileTaskEditPage(MobileTaskEditController *controller, QWidget *parent)
    : ui_kit::MvcView<MobileTaskEditController>(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileTaskEditPage"));
    initialize();
}

QCoro::Task<bool> MobileTaskEditPage::open(QWidget *context, cloud_client::ZoltTask task)
{
    QPointer<MobileTaskEditPage> page = new MobileTaskEditPage(new MobileTaskEditController(std::move(task)));
    // The QPointer turns null by itself if the page is destroyed elsewhere, so after a failed push
    // the delete gets either the live page or null.
    if (!MobileFullScreenHost::push(context, page)) {
        delete page.data();
        co_return false;
    }
    const QVariant saved = co_await PageEnded(page.data(), [](QObject *p, auto end) {
        QObject::connect(static_cast<MobileTaskEditPage *>(p), &MobileTaskEditPage::closed, qApp,
                         [end](bool value) { end(value); });
    });
    // An invalid QVariant converts to false, so a wait that ends without a value counts as not
    // saved.
    co_return saved.toBool();
}

SettingsSwitch *MobileTaskEditPage::urgentSwitch() const
{
    return _urgent ? _urgent->toggle() : nullptr;
}

SettingsSwitch *MobileTaskEditPage::importantSwitch() const
{
    return _important ? _important->toggle() : nullptr;
}

// The box has no parent here; it gets one through the layout the caller adds it to, and it owns
// both the label and the field.
QWidget *MobileTaskEditPage::labeledField(const QString &text, QWidget *field)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(label(text));
    column->addWidget(field);
    return box;
}

// Order matters in two places. An editor's initial text goes in through its constructor, before
// its change signal is connected, so filling the form does not write back to the controller. The
// closing rebuild() call then sets what the constructors do not: the unit, the difficulty and the
// tags.
void MobileTaskEditPage::build()
{
    MobileTaskEditController *c = controller();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget;
    outer->addWidget(new BackgroundContainer(inner));
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new MobileTopBar({kTitle, {}, 17, [this] { finish(false); }, {}}));

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    auto *cards = new QVBoxLayout(body);
    cards->setContentsMargins(16, 16, 16, 16);
    cards->setSpacing(14);

    // Content.
    auto *content = new QWidget;
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(8);
    _name = named(new QLineEdit(c->name), QStringLiteral("任务名称"));
    _nameFrame = new TaskEditField(_name, kNameHint);
    // The handler uses _nameError, which is created only a few lines below; that works because
    // nothing changes the text in between. Any edit clears the error look at once, and save()
    // decides again whether the name is blank.
    connect(_name, &QLineEdit::textChanged, this, [this](const QString &text) {
        controller()->name = text;
        _nameError->setVisible(false);
        _nameFrame->setError(false);
    });
    _nameError = new MobileText(kNameHint, MobileKitStyle::font(12), &MobileKitStyle::error);
    _nameError->setVisible(false);
    _description = named(new QPlainTextEdit(c->description), QStringLiteral("任务描述"));
    // The wrapper must come before the height is set: TaskEditField gives the editor its size 14
    // font, and the three lines are measured from that font. A line spacing of 20 gives 3 * 20 + 6
    // = 66 pixels.
    auto *descriptionFrame = new TaskEditField(_description, QStringLiteral("请输入任务描述（可选）"));
    // Three lines of text.
    _description->setFixedHeight(3 * QFontMetrics(_description->font()).lineSpacing() + 6);
    _description->setTabChangesFocus(true);
    connect(_description, &QPlainTextEdit::textChanged, this,
            [this] { controller()->description = _description->toPlainText(); });
    contentColumn->addWidget(_nameFrame);
    contentColumn->addWidget(_nameError);
    contentColumn->addWidget(descriptionFrame);
    cards->addWidget(new TaskEditCard(QStringLiteral("任务内容"), content));

    // Tags.
    auto *tags = new QWidget;
    auto *tagRow = new QHBoxLayout(tags);
    tagRow->setContentsMargins(0, 0, 0, 0);
    tagRow->setSpacing(10);
    _tagButton = new MobileIconButton(QStringLiteral("sell"), QStringLiteral("选择标签"));
    connect(_tagButton, &QAbstractButton::clicked, this,
            [this] { content::startDetached(showTagSheet(), QStringLiteral("打开标签失败")); });
    tagRow->addWidget(_tagButton, 0, Qt::AlignTop);
    _tagArea = new QWidget;
    _tagArea->installEventFilter(this);
    _tagRows = new QVBoxLayout(_tagArea);
    _tagRows->setContentsMargins(0, 0, 0, 0);
    _tagRows->setSpacing(6);
    tagRow->addWidget(_tagArea, 1);
    cards->addWidget(new TaskEditCard(QStringLiteral("标签"), tags));

    // Attributes.
    auto *attrs = new QWidget;
    auto *attrColumn = new QVBoxLayout(attrs);
    attrColumn->setContentsMargins(0, 0, 0, 0);
    attrColumn->setSpacing(12);
    auto *switches = new QHBoxLayout;
    switches->setSpacing(12);
    _urgent = new TaskEditSwitchTile(
        QStringLiteral("紧急"), [this](bool on) { controller()->updateUrgency(on); }, c->urgent);
    _important = new TaskEditSwitchTile(
        QStringLiteral("重要"), [this](bool on) { controller()->updateImportance(on); }, c->important);
    switches->addWidget(_urgent, 1);
    switches->addWidget(_important, 1);
    attrColumn->addLayout(switches);
    auto *fields = new QHBoxLayout;
    fields->setSpacing(12);
    _difficulty = named(new TaskEditDropDown, QStringLiteral("难度等级"));
    for (int level = 1; level <= 5; ++level)
        _difficulty->addItem(QStringLiteral("%1级").arg(level), level);
    // activated fires only when the user picks an item, so setCurrentIndex() in rebuild() does not
    // come back here. The level is read from the item data, not from the index, which is one
    // lower.
    connect(_difficulty, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { controller()->updateDifficulty(_difficulty->itemData(index).toInt()); });
    fields->addWidget(labeledField(QStringLiteral("难度等级"), new TaskEditField(_difficulty)), 1);
    auto *estimate = new QWidget;
    auto *estimateRow = new QHBoxLayout(estimate);
    estimateRow->setContentsMargins(0, 0, 0, 0);
    estimateRow->setSpacing(8);
    _estimate = named(new QLineEdit(c->estimateValue), QStringLiteral("预估时间"));
    // An empty box is an intermediate state for the validator, so the text handed to the
    // controller can be empty as well as a number.
    _estimate->setValidator(new QIntValidator(0, 1'000'000, _estimate));
    connect(_estimate, &QLineEdit::textChanged, this,
            [this](const QString &text) { controller()->estimateValue = text; });
    _unit = named(new TaskEditDropDown, QStringLiteral("时间单位"));
    _unit->addItems({task_estimate::kMinute, task_estimate::kHour, task_estimate::kDay});
    connect(_unit, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        controller()->estimateUnit = _unit->itemText(index);
        controller()->updateView();
    });
    estimateRow->addWidget(new TaskEditField(_estimate, QStringLiteral("时间")), 1);
    estimateRow->addWidget(new TaskEditField(_unit));
    fields->addWidget(labeledField(QStringLiteral("预估时间"), estimate), 1);
    attrColumn->addLayout(fields);
    cards->addWidget(new TaskEditCard(QStringLiteral("任务属性"), attrs));
    cards->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    // The fixed bar under the form.
    _bar = new QWidget;
    // Painted by the event filter: the page background, a border line on top.
    _bar->installEventFilter(this);
    auto *bar = _bar;
    auto *actions = new QHBoxLayout(bar);
    actions->setContentsMargins(16, 10, 16, 16);
    actions->setSpacing(12);
    _cancel = new MobileFilledButton(QStringLiteral("取消"), &MobileKitStyle::surfaceContainerHighest,
                                     &MobileKitStyle::onSurface);
    _save = new MobileFilledButton(QStringLiteral("保存"));
    connect(_cancel, &QAbstractButton::clicked, this, [this] { finish(false); });
    connect(_save, &QAbstractButton::clicked, this,
            [this] { content::startDetached(save(), QStringLiteral("保存任务失败")); });
    actions->addWidget(_cancel, 1);
    actions->addWidget(_save, 2);
    column->addWidget(bar);

    setTabOrder(_name, _description);
    _name->setFocus();
    rebuild();
}

// Copies the controller's fields into the widgets. The texts are compared first because setting
// them moves the cursor and, for the description, drops the undo history. After a keystroke the
// controller already holds the same text, so the field being typed in is left alone.
void MobileTaskEditPage::rebuild()
{
    MobileTaskEditController *c = controller();
    if (_name->text() != c->name)
        _name->setText(c->name);
    if (_description->toPlainText() != c->description)
        _description->setPlainText(c->description);
    if (_estimate->text() != c->estimateValue)
        _estimate->setText(c->estimateValue);
    _unit->setCurrentText(c->estimateUnit);
    // Levels 1 to 5 sit at indexes 0 to 4, so level 3 selects index 2. A level outside the range
    // shows the nearest end: 0 shows level 1 and 9 shows level 5. The controller's value is not
    // changed by this.
    _difficulty->setCurrentIndex(std::clamp(c->difficulty, 1, 5) - 1);
    _urgent->setValue(c->urgent);
    _important->setValue(c->important);
    rebuildTags();
}

void MobileTaskEditPage::rebuildTags()
{
    while (QLayoutItem *item = _tagRows->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    _pills.clear();
    const QStringList selected = controller()->tagPopupController()->selectTags;
    if (selected.isEmpty()) {
        // The hint is text; the whole area around it takes the tap (the event filter).
        auto *empty = new MobileText(QStringLiteral("点击选择标签"), MobileKitStyle::font(14),
                                     &MobileKitStyle::onSurfaceVariant);
        empty->setObjectName(QStringLiteral("mobileTaskEditTagHint"));
        _tagRows->addWidget(empty);
        // While no tag is selected the area acts as a button, so it takes keyboard focus and has a
        // name for screen readers; with pills shown both are withdrawn.
        _tagArea->setCursor(Qt::PointingHandCursor);
        _tagArea->setFocusPolicy(Qt::StrongFocus);
        _tagArea->setAccessibleName(QStringLiteral("点击选择标签"));
        return;
    }
    _tagArea->unsetCursor();
    _tagArea->setFocusPolicy(Qt::NoFocus);
    _tagArea->setAccessibleName(QString());
    // Three pills a line keeps them readable at phone width.
    QHBoxLayout *line = nullptr;
    for (int i = 0; i < selected.size(); ++i) {
        // Starts a new row at indexes 0, 3, 6 and so on: seven tags give rows of 3, 3 and 1.
        if (i % 3 == 0) {
            line = new QHBoxLayout;
            line->setSpacing(6);
            _tagRows->addLayout(line);
        }
        const QString tag = selected.at(i);
        auto *pill = new TaskSelectedTagPill(
            tag, [] { return TaskEditPalette::of(); }, [this, tag] { controller()->removeTag(tag); });
        line->addWidget(pill);
        _pills << pill;
        // Each row ends with a stretch, also a short last one, so the pills stay left instead of
        // spreading over the width.
        if (i % 3 == 2 || i == selected.size() - 1)
            line->addStretch(1);
    }
}

bool MobileTaskEditPage::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the bar's own paint handling from running; its buttons are separate
    // widgets and paint themselves.
    if (watched == _bar && event->type() == QEvent::Paint) {
        const TaskEditPalette colours = TaskEditPalette::of();
        QPainter p(_bar);
        p.fillRect(_bar->rect(), colours.pageBackground);
        p.fillRect(QRect(0, 0, _bar->width(), 1), colours.border);
        return true;
    }
    if (watched == _tagArea && controller()->tagPopupController()->selectTags.isEmpty()) {
        const bool tapped = event->type() == QEvent::MouseButtonRelease
                            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        const bool pressed = event->type() == QEvent::KeyPress
                             && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return
                                 || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space);
        if (tapped || pressed) {
            content::startDetached(showTagSheet(), QStringLiteral("打开标签失败"));
            return true;
        }
        // The press is consumed too, so it does not travel on to the widgets behind the area while
        // the release is awaited.
        if (event->type() == QEvent::MouseButtonPress)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The page may be destroyed while the sheet is open, so the QPointer is checked before any member
// is touched. The refresh shows whatever selection the sheet left in the tag popup controller.
QCoro::Task<void> MobileTaskEditPage::showTagSheet()
{
    QPointer<MobileTaskEditPage> self(this);
    co_await showMobileTagPickerSheet(this, controller()->tagPopupController(), TagPickerStyle::Task);
    if (self)
        self->rebuild();
}

// Names made only of spaces count as blank, as trimmed() removes them. Checking here, ahead of
// submit(), lets the page show the error beside the field. When submit() returns false the page
// stays open with the edits in place.
QCoro::Task<void> MobileTaskEditPage::save()
{
    QPointer<MobileTaskEditPage> self(this);
    if (controller()->name.trimmed().isEmpty()) {
        _nameError->setVisible(true);
        _nameFrame->setError(true);
        co_return;
    }
    const bool saved = co_await controller()->submit();
    if (self && saved)
        self->finish(true);
}

// Runs once; later calls do nothing. The flag is set before the signal so that a slot calling back
// into finish() returns at once. closed goes out before the host closes, so open() has its result
// by then even if closing destroys the page. Without a host only the signal is sent.
void MobileTaskEditPage::finish(bool saved)
{
    if (_finished)
        return;
    _finished = true;
    Q_EMIT closed(saved);
    if (MobileFullScreenHost *host = MobileFullScreenHost::of(this))
        host->close();
}

} // namespace tavrio
