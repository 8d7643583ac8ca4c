/*
 * Shows a loading view, an empty view, a project list and an edit form in one stack, and rebuild()
 * picks the visible one from the controller's state. Taps go to the controller (create, edit,
 * cancel, save, delete) or to finish() when a choice ends the page. The form writes each change
 * into the controller's fields, and these are copied back into the form only when editing starts.
 * open() pushes the page and waits for closed(), which is emitted once, by finish() or else by the
 * destructor, after the answer has been stored.
 */
#include "app/view/mobile/ai/employee/detail/project_config/mobile_project_config_page.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/theme/theme_notifier.h"
#include "app/view/mobile/doc/create/mobile_outlined_button.h"
#include "app/view/mobile/project/mobile_project_form_field.h"
#include "app/view/mobile/project/mobile_project_page_kit.h"
#include "app/view/mobile/settings/logs/mobile_full_screen_host.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_status_pill.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/view/mobile/widgets/page_ended.h"
#include "app/widgets/container/background_container.h"
#include "app/widgets/desktop/desktop_pressable.h"
#include "app/widgets/dialog/mobile_dialog.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace field = mobile_project_form_field;
namespace kit = mobile_project_page_kit;

namespace {

// A small icon and label in one colour: the card's actions.
class ActionChip final : public DesktopPressable
{
public:
    ActionChip(const QString &icon, const QString &label, MobileRole colour, QWidget *parent = nullptr)
        : DesktopPressable(label, parent), _icon(icon), _colour(colour)
    {
        // The chip paints its own text, so the label is also given as the accessible name.
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
    }

    // The width is the text's plus 38, measured in the same size 13 font paintEvent() draws with.
    // A text 26 wide gives a chip of 64: the icon takes 6 to 22, the text starts at 26, and its
    // rectangle of 64 - 28 = 36 ends at 62. Change the font or the offsets in both places
    // together.
    QSize sizeHint() const override
    {
        return {QFontMetrics(MobileKitStyle::font(13)).horizontalAdvance(text()) + 16 + 22, 30};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Resolved in each paint, so a repaint after a theme change picks up the new colour.
        const QColor colour = _colour.resolve();
        // The background shows only while pressed, hovered or focused. Keyboard focus wins and is
        // twice as strong (0.16 against 0.08), so it stays distinct from mere hovering.
        if (isDown() || underMouse() || hasKeyboardFocus()) {
            p.setPen(Qt::NoPen);
            p.setBrush(MobileKitStyle::withOpacity(colour, hasKeyboardFocus() ? 0.16 : 0.08));
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        }
        // Centred by height: at the hinted 30 the 16 high icon starts at y = 7.
        MobileKitStyle::drawIcon(p, QRectF(6, (height() - 16) / 2.0, 16, 16), _icon, 16, colour);
        p.setFont(MobileKitStyle::font(13));
        p.setPen(colour);
        p.drawText(QRect(26, 0, width() - 28, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    QString _icon;
    MobileRole _colour;
};

// Padding is the same for both kinds of card, so marking one as current changes its outline and
// not its layout.
MobileSurfaceCard::Options cardOptions(bool current)
{
    MobileSurfaceCard::Options options;
    options.padding = QMargins(14, 12, 14, 12);
    if (current)
        options.borderColor = MobileRole(&MobileKitStyle::primary, 0.5);
    return options;
}

// The current entry's card: its outline is drawn 1.5 wide.
class CurrentCard final : public MobileSurfaceCard
{
public:
    using MobileSurfaceCard::MobileSurfaceCard;

protected:
    // The base card paints first and the wider outline goes over it; the other way round the base
    // could cover the stroke.
    void paintEvent(QPaintEvent *event) override
    {
        MobileSurfaceCard::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(borderColour(), 1.5));
        p.setBrush(Qt::NoBrush);
        // A stroke lies half on each side of its path, so the path moves in by 0.75, half of 1.5,
        // and the whole outline stays within the card's rectangle.
        p.drawRoundedRect(QRectF(cardRect()).adjusted(0.75, 0.75, -0.75, -0.75), 8, 8);
    }
};

// Returns a card without a parent; the caller has to add it to a layout, as _buildProjectList()
// does, which then gives it one.
MobileSurfaceCard *card(QWidget *content, bool current, MobileSurfaceCard::Options options)
{
    if (current)
        return new CurrentCard(content, std::move(options));
    return new MobileSurfaceCard(content, std::move(options));
}

} // namespace

// The name goes in as it is, between straight quotes: for Shop the question reads 确定要删除项目"Shop"吗？
QString MobileProjectConfigPage::deleteText(const QString &name)
{
    return QStringLiteral("确定要删除项目\"") + name + QStringLiteral("\"吗？");
}

// initialize() is called in this body because only here, and not in the base constructor, do
// virtual calls reach this class's build() and rebuild().
MobileProjectConfigPage::MobileProjectConfigPage(MobileProjectConfigController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileProjectConfigPage"));
    setAccessibleName(kTitle);
    initialize();
}

// A page destroyed without finish(), for instance along with its window, still answers with no
// choice, so that a caller waiting in open() resumes. After finish() the flag is set and nothing
// is reported twice.
MobileProjectConfigPage::~MobileProjectConfigPage()
{
    if (_finished)
        return;
    _finished = true;
    // The answer is stored before closed() goes out, since closed() is what wakes the waiting
    // open().
    if (_onResult)
        _onResult(std::nullopt);
    Q_EMIT closed();
}

QCoro::Task<std::optional<MobileProjectConfigResult>> MobileProjectConfigPage::open(
    QWidget *context, std::optional<QString> currentProjectUuid)
{
    // A guarded pointer, because the page may be destroyed while this coroutine is suspended.
    QPointer<MobileProjectConfigPage> page = new MobileProjectConfigPage(
        new MobileProjectConfigController(std::move(currentProjectUuid)));
    // Shared with the callback and not kept in the page: the answer is read after the page has
    // ended and may be gone.
    auto result = std::make_shared<std::optional<MobileProjectConfigResult>>();
    auto done = std::make_shared<bool>(false);
    page->_onResult = [result, done](std::optional<MobileProjectConfigResult> r) {
        *result = std::move(r);
        *done = true;
    };
    if (!MobileFullScreenHost::push(context, page)) {
        // The page was not taken over, so it is deleted here. Its destructor still runs the
        // callback, which only writes to the shared state.
        delete page.data();
        co_return std::nullopt;
    }
    // Waiting is skipped if the page has already answered during push(), since its closed() would
    // have passed before anything was connected to it.
    if (!*done)
        co_await PageEnded(page.data(), [](QObject *p, auto end) {
            // The receiver is qApp and not the page, and the lambda holds only the end callback,
            // so this also works for a closed() emitted from the page's destructor.
            QObject::connect(static_cast<MobileProjectConfigPage *>(p), &MobileProjectConfigPage::closed, qApp,
                             [end] { end(true); });
        });
    co_return *result;
}

// Creates each widget once. Later changes of state go through rebuild(), which switches the stack
// and refills the list but leaves the form's widgets in place.
void MobileProjectConfigPage::build()
{
    QPointer<MobileProjectConfigPage> self(this);
    QVBoxLayout *column = kit::pageColumn(this);

    _add = new MobileIconButton(QStringLiteral("add"), kCreateTitle);
    _add->setToolTip(kCreateTitle);
    connect(_add, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->controller()->enterCreateMode();
    });
    _bar = new MobileTopBar({kTitle,
                             {},
                             17,
                             [self] {
        // The bar holds this as a plain callback, with no receiver whose destruction would
        // disconnect it, so the guarded pointer tells whether the page still exists.
        if (!self)
            return;
        // Back has two levels: from the form it returns to the list through cancelEdit(), and only
        // outside editing does it leave the page, with no choice made.
        if (self->controller()->isEditing())
            self->controller()->cancelEdit();
        else
            self->finish(std::nullopt);
                             },
                             {_add}});
    column->addWidget(_bar);

    _stack = new QStackedWidget;
    _loading = new QWidget;
    auto *spin = new QVBoxLayout(_loading);
    spin->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
    _stack->addWidget(_loading);

    _emptyBox = new QWidget;
    auto *empty = new QVBoxLayout(_emptyBox);
    // One part of the spare height goes above and two below, so the content sits above the middle:
    // of 300 spare pixels, 100 are above and 200 below.
    empty->addStretch(1);
    empty->addWidget(kit::glyph(QStringLiteral("folder"), 64,
                                MobileKitStyle::withOpacity(MobileKitStyle::current().onSurfaceVariant, 0.5)),
                     0, Qt::AlignHCenter);
    auto *emptyText = new MobileText(kEmpty, MobileKitStyle::font(15), &MobileKitStyle::onSurfaceVariant);
    emptyText->setAlignment(Qt::AlignHCenter);
    empty->addWidget(emptyText);
    empty->addSpacing(12);
    auto *tonal = new MobileFilledButton(kCreateTitle, &MobileKitStyle::secondaryContainer,
                                         &MobileKitStyle::onSecondaryContainer);
    tonal->setLeadingIcon(QStringLiteral("add"));
    tonal->setAccessibleName(kCreateTitle);
    connect(tonal, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->controller()->enterCreateMode();
    });
    _emptyCreate = tonal;
    empty->addWidget(tonal, 0, Qt::AlignHCenter);
    empty->addStretch(2);
    _stack->addWidget(_emptyBox);

    auto *rows = new QWidget;
    rows->setAutoFillBackground(false);
    _rows = new QVBoxLayout(rows);
    _rows->setContentsMargins(16, 12, 16, 16);
    _rows->setSpacing(8);
    QScrollArea *scroll = kit::scrollArea(rows);
    _listArea = scroll;
    _stack->addWidget(_listArea);

    // The footer is outside the form's scroll area, so Cancel and Save stay in view while the
    // fields scroll.
    _formArea = new QWidget;
    auto *formColumn = new QVBoxLayout(_formArea);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(0);
    formColumn->addWidget(_buildEditForm(), 1);
    formColumn->addWidget(_buildEditFooter());
    _stack->addWidget(_formArea);
    column->addWidget(_stack, 1);
    // The fields are restyled in place, without rebuild(), so the text typed so far is not
    // touched.
    followTheme(this, [self] {
        if (self)
            field::restyle(self);
    });
    // The first pass selects the view for the state the controller is already in; until then the
    // stack shows the first page added, the loading one.
    rebuild();
}

// Every field writes to the controller as it changes, so saveProject() needs no text from the
// widgets. A new field needs three things: its connection here, its line in _fillForm(), and its
// place in the tab order of showEvent().
QWidget *MobileProjectConfigPage::_buildEditForm()
{
    QPointer<MobileProjectConfigPage> self(this);
    auto *form = new QWidget;
    form->setAutoFillBackground(false);
    auto *fields = new QVBoxLayout(form);
    fields->setContentsMargins(16, 16, 16, 16);
    fields->setSpacing(0);
    // Adds one labelled field: 8 between label and input, and 16 after the input, which separates
    // it from the next one.
    const auto add = [fields](const QString &icon, const QString &label, QWidget *input) {
        fields->addWidget(field::labelRow(icon, label));
        fields->addSpacing(8);
        fields->addWidget(input);
        fields->addSpacing(16);
    };
    _name = field::line(kNameLabel, kNameHint, QStringLiteral("label"), false);
    connect(_name, &QLineEdit::textEdited, this, [self](const QString &text) {
        if (self)
            self->controller()->name = text;
    });
    add(QStringLiteral("label"), kNameLabel, _name);
    _description = field::area(kDescriptionLabel, kDescriptionHint, 2, 3);
    // This signal carries no text, unlike the line edits' one, so the text is read back from the
    // widget.
    connect(_description, &QPlainTextEdit::textChanged, this, [self] {
        if (self)
            self->controller()->description = self->_description->toPlainText();
    });
    add(QStringLiteral("description"), kDescriptionLabel, _description);
    // Their own clear buttons show while they hold text and empty them.
    _workPath = field::line(kWorkPathLabel, kWorkPathHint, QStringLiteral("folder"), true);
    // textChanged and not textEdited: the latter is left out for changes made in code, so a field
    // emptied by its button would keep its old value in the controller.
    connect(_workPath, &QLineEdit::textChanged, this, [self](const QString &text) {
        if (self)
            self->controller()->workPath = text;
    });
    add(QStringLiteral("folder"), kWorkPathLabel, _workPath);
    _gitUrl = field::line(kGitLabel, kGitHint, QStringLiteral("link"), true);
    connect(_gitUrl, &QLineEdit::textChanged, this, [self](const QString &text) {
        if (self)
            self->controller()->gitUrl = text;
    });
    add(QStringLiteral("link"), kGitLabel, _gitUrl);
    // Covers changes made to the name in code as well, which textEdited does not report.
    connect(_name, &QLineEdit::textChanged, this, [self](const QString &text) {
        if (self)
            self->controller()->name = text;
    });
    fields->addStretch(1);
    QScrollArea *scroll = kit::scrollArea(form);
    return scroll;
}

// Cancel does the same as the bar's back button while editing: both call cancelEdit() and leave
// the page open. The two buttons have equal stretch, so they share the row.
QWidget *MobileProjectConfigPage::_buildEditFooter()
{
    QPointer<MobileProjectConfigPage> self(this);
    auto *footer = new QWidget;
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 10, 16, 16);
    row->setSpacing(12);
    auto *cancel = new MobileOutlinedButton(kCancel);
    cancel->setAccessibleName(kCancel);
    connect(cancel, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->controller()->cancelEdit();
    });
    _cancel = cancel;
    _save = new MobileFilledButton(kSave);
    _save->setAccessibleName(kSave);
    connect(_save, &QAbstractButton::clicked, this, [self] {
        // A tap while a save is still running is ignored, so one form does not start two saves.
        if (self && !self->controller()->isSaving())
            self->controller()->saveProject(self);
    });
    row->addWidget(cancel, 1);
    row->addWidget(_save, 1);
    return footer;
}

// Sets the tab order on the first show only; later shows return early. The order runs name,
// description, work path, Git address, Cancel, Save, as the form reads from top to bottom.
void MobileProjectConfigPage::showEvent(QShowEvent *event)
{
    MvcView::showEvent(event);
    if (_ordered)
        return;
    // In the window it is shown in: a page pushed over another is reparented first.
    _ordered = true;
    setTabOrder(_name, _description);
    setTabOrder(_description, _workPath);
    setTabOrder(_workPath, _gitUrl);
    setTabOrder(_gitUrl, _cancel);
    setTabOrder(_cancel, _save);
}

// Brings the widgets in line with the controller and can be called any number of times. The first
// match decides the view: loading, then the form, then the empty view, then the list.
void MobileProjectConfigPage::rebuild()
{
    // Before build() has made the stack there is nothing to update.
    if (!_stack)
        return;
    MobileProjectConfigController *c = controller();
    const bool editing = c->isEditing();
    // Three titles: the page's own outside editing, the edit title when a project is being edited,
    // and the create title when editing without one.
    _bar->titleText()->setText(!editing ? kTitle : c->editingProject() ? kEditTitle : kCreateTitle);
    _add->setVisible(!editing);
    field::setBusy(_save, c->isSaving(), kSave);
    // The form is filled only on the step into editing. A rebuild in the middle of it, such as
    // when isSaving() changes, finds _wasEditing already true and leaves the typed text and the
    // cursor alone.
    if (editing && !_wasEditing)
        _fillForm();
    _wasEditing = editing;
    // Comes before the form, so loading hides it. The fill above has run by then, and the form has
    // its text when it appears.
    if (c->isLoading()) {
        _stack->setCurrentWidget(_loading);
        return;
    }
    if (editing) {
        _stack->setCurrentWidget(_formArea);
        return;
    }
    if (c->projects().isEmpty()) {
        // The empty view offers no cards, so cards() must not go on listing those of the previous
        // list.
        _cards.clear();
        _stack->setCurrentWidget(_emptyBox);
        return;
    }
    _buildProjectList();
    _stack->setCurrentWidget(_listArea);
}

// Copies the controller's fields into the form, the opposite way to the connections made in
// _buildEditForm().
void MobileProjectConfigPage::_fillForm()
{
    MobileProjectConfigController *c = controller();
    // Keeps the four fields from writing to the controller while they are being filled from it.
    // The blockers end with this function, so typing is reported again afterwards.
    const QSignalBlocker a(_name), b(_description), d(_workPath), e(_gitUrl);
    _name->setText(c->name);
    _description->setPlainText(c->description);
    _workPath->setText(c->workPath);
    _gitUrl->setText(c->gitUrl);
    // rebuild() makes the form the current view only after this returns, so focus is set on the
    // next turn of the event loop. With the field as the timer's context, the call is dropped if
    // the field has been destroyed by then.
    QTimer::singleShot(0, _name, qOverload<>(&QWidget::setFocus));
}

// Builds the list anew each time instead of updating cards. With three projects the layout ends up
// with five items: the no-project card, three project cards and the stretch that keeps them at the
// top.
void MobileProjectConfigPage::_buildProjectList()
{
    // Cleared before the widgets are deleted, so the list holds no pointers to deleted cards.
    _cards.clear();
    // takeAt() hands over the item but deleting it does not delete its widget, so both are
    // deleted. For the stretch, widget() is null and the first delete does nothing.
    while (QLayoutItem *item = _rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    _cards.append(_buildNoProjectCard());
    _rows->addWidget(_cards.last());
    for (const agent::ProjectEntity &project : controller()->projects()) {
        _cards.append(_buildProjectCard(project));
        _rows->addWidget(_cards.last());
    }
    _rows->addStretch(1);
}

MobileSurfaceCard *MobileProjectConfigPage::_buildNoProjectCard()
{
    QPointer<MobileProjectConfigPage> self(this);
    const bool current = controller()->isCurrent(std::nullopt);
    // Used by both the chip and the card's own tap. NoProjectResult is a real answer, distinct
    // from the nullopt that stands for leaving without a choice.
    const auto choose = [self] {
        if (self)
            self->finish(MobileProjectConfigResult(NoProjectResult{}));
    };
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(kit::glyph(QStringLiteral("folder_off"), 22, MobileKitStyle::current().onSurfaceVariant));
    row->addWidget(new MobileText(kNoProject, MobileKitStyle::font(15, QFont::DemiBold), &MobileKitStyle::onSurface), 0,
                   Qt::AlignVCenter);
    if (current)
        row->addWidget(new MobileStatusPill(kCurrent, MobileKitStyle::current().primary));
    row->addStretch(1);
    // The current entry has the pill in place of the chip, but a tap on its card still answers
    // with it.
    if (!current) {
        auto *chip = new ActionChip(QStringLiteral("check_circle_outline"), kChoose, &MobileKitStyle::primary);
        connect(chip, &QAbstractButton::clicked, this, choose);
        row->addWidget(chip);
    }
    MobileSurfaceCard::Options options = cardOptions(current);
    options.onTap = choose;
    options.accessibleName = kNoProject;
    return card(content, current, options);
}

// The upper part opens the form, and the chips below choose, edit or delete. The outer card has no
// tap handler of its own, so a tap between the chips does not choose the project.
MobileSurfaceCard *MobileProjectConfigPage::_buildProjectCard(const agent::ProjectEntity &project)
{
    QPointer<MobileProjectConfigPage> self(this);
    const MobileKitStyle k = MobileKitStyle::current();
    const bool current = controller()->isCurrent(project.uuid);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *upper = new QWidget;
    // Mouse events pass through the icon and texts to the card around them, which handles the tap
    // for the whole upper part.
    upper->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *head = new QHBoxLayout(upper);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(10);
    head->addWidget(kit::glyph(QStringLiteral("folder"), 22, k.primary), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    nameRow->addWidget(
        new MobileText(project.title, MobileKitStyle::font(15, QFont::DemiBold), &MobileKitStyle::onSurface, 1), 1);
    if (current)
        nameRow->addWidget(new MobileStatusPill(kCurrent, k.primary));
    texts->addLayout(nameRow);
    const QString description = project.description.value_or(QString());
    const QString workPath = project.workPath.value_or(QString());
    // One line at most below the title: the description if there is one, otherwise the work path
    // in a fixed-width font. A project with both shows only its description, and one with neither
    // shows the title alone.
    if (!description.isEmpty()) {
        texts->addWidget(new MobileText(description, MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant, 1));
    } else if (!workPath.isEmpty()) {
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(12);
        texts->addWidget(new MobileText(workPath, mono, &MobileKitStyle::onSurfaceVariant, 1));
    }
    head->addLayout(texts, 1);
    head->addWidget(kit::glyph(QStringLiteral("chevron_right"), 20, k.onSurfaceVariant));
    MobileSurfaceCard::Options upperOptions;
    upperOptions.padding = QMargins(0, 0, 0, 0);
    upperOptions.color = MobileRole(Qt::transparent);
    upperOptions.borderColor = MobileRole(Qt::transparent);
    upperOptions.accessibleName = project.title;
    // The handlers capture the entity by value, although it came in as a reference, so they do not
    // depend on the controller's list staying unchanged.
    upperOptions.onTap = [self, project] {
        if (self)
            self->controller()->enterEditMode(project);
    };
    column->addWidget(new MobileSurfaceCard(upper, upperOptions));

    auto *divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, k.outlineVariant);
    divider->setPalette(line);
    column->addWidget(divider);

    auto *chips = new QHBoxLayout;
    chips->setSpacing(4);
    if (!current) {
        auto *choose = new ActionChip(QStringLiteral("check_circle_outline"), kChoose, &MobileKitStyle::primary);
        connect(choose, &QAbstractButton::clicked, this, [self, project] {
            if (self)
                self->finish(MobileProjectConfigResult(project));
        });
        chips->addWidget(choose);
    }
    auto *edit = new ActionChip(QStringLiteral("edit"), kEdit, &MobileKitStyle::primary);
    connect(edit, &QAbstractButton::clicked, this, [self, project] {
        if (self)
            self->controller()->enterEditMode(project);
    });
    chips->addWidget(edit);
    chips->addStretch(1);
    auto *remove = new ActionChip(QStringLiteral("delete_outline"), kDelete, &MobileKitStyle::error);
    connect(remove, &QAbstractButton::clicked, this, [self, project] {
        if (self)
            self->confirmDelete(project);
    });
    chips->addWidget(remove);
    column->addLayout(chips);
    return card(content, current, cardOptions(current));
}

// Takes the project by value, so the coroutine owns it across the dialog; the card it was tapped
// on may have been rebuilt meanwhile.
QCoro::Task<void> MobileProjectConfigPage::confirmDelete(agent::ProjectEntity project)
{
    QPointer<MobileProjectConfigPage> self(this);
    const std::optional<bool> answer = co_await MobileDialog::showDeleteConfirm(this, deleteText(project.title));
    // The page may have gone while the dialog was open, so it is checked before any member is
    // used. A dialog closed without an answer counts as no.
    if (!self || !answer.value_or(false))
        co_return;
    co_await controller()->deleteProject(project, this);
}

// Ends the page with an answer. Only the first call counts, so a second tap while the page is
// leaving changes nothing.
void MobileProjectConfigPage::finish(std::optional<MobileProjectConfigResult> result)
{
    if (_finished)
        return;
    // Set before anything else runs, so that neither the destructor nor a call made from a
    // closed() handler can answer again.
    _finished = true;
    if (_onResult)
        _onResult(result);
    // Follows the stored answer, because open() reads it on resuming; leaving the page comes last.
    Q_EMIT closed();
    kit::leavePage(this);
}

} // namespace tavrio
