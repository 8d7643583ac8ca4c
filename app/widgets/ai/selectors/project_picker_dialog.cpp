/*
 * Builds the project picker, one rounded panel with a list page of cards and a create page stacked
 * behind it. The dialog works on its own copy of the controller's projects, taken at construction
 * and again after a create or delete, and rebuildList turns that copy into cards. Creating,
 * deleting and browsing are coroutines that can outlive a closed dialog, so they hold QPointers
 * and test them after waiting. A choice goes through finish(), which stores the result and emits
 * finished; the host then closes, show() reads the result, and openProjectPicker hands it to the
 * controller.
 */
#include "app/widgets/ai/selectors/project_picker_dialog.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/selectors/project_picker_card.h"
#include "app/widgets/ai/selectors/project_selector_controller.h"
#include "app/widgets/ai/selectors/project_selector_peers.h"
#include "app/widgets/ai/selectors/project_selector_prompts.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_badge.h"
#include "app/widgets/ai/work_popups/work_popup_labels.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "app/widgets/nav/chrome_icon_button.h"

#include "base/clock.h"
#include "base/error.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

namespace tavrio {

using namespace work_popups;

namespace {

// The outlined box around a field's editor, primary while it has the focus.
class OutlinedField final : public QWidget
{
public:
    OutlinedField(const QString &glyph, QWidget *editor, QWidget *parent) : QWidget(parent), _editor(editor)
    {
        const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 6, 10, 6);
        row->setSpacing(8);
        row->addWidget(makeGlyph(glyph, 18, t.neutralMutedColor(), this), 0, Qt::AlignTop);
        // Takes ownership: the create page makes its editors without a parent, and this box
        // becomes it.
        editor->setParent(this);
        editor->setStyleSheet(
            QStringLiteral("background:transparent;border:none;color:%1;").arg(t.neutralTextColor().name()));
        editor->setFont(t.font(13));
        // A focus change in a child does not repaint its parent, so the box watches the editor and
        // schedules its own repaint to switch the outline.
        editor->installEventFilter(this);
        row->addWidget(editor, 1);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == _editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            update();
        // Passed on unconsumed, so the editor still handles its own focus events. The outline is
        // drawn later, when hasFocus() already gives the new state.
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent *) override
    {
        const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool focused = _editor->hasFocus();
        p.setPen(QPen(focused ? t.primaryColor() : t.neutralLineColor(0.2), focused ? 1.5 : 1));
        // Half of the pen's width falls outside the path, 0.75 for the focused outline, so an
        // inset of 1 keeps the line from being clipped at the widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }

private:
    QWidget *_editor;
};

// A field's label above its outlined box.
QWidget *labelledField(const QString &label, const QString &glyph, QWidget *editor, QWidget *parent)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *caption = makeLabel(label, 12, QFont::Medium, t.neutralMutedColor(), box);
    caption->setBuddy(editor);
    column->addWidget(caption);
    column->addWidget(new OutlinedField(glyph, editor, box));
    editor->setAccessibleName(label);
    return box;
}

// The title takes the spare width, which pushes the trailing widgets to the right edge in the
// order given. They are reparented to the header, so it owns them whatever parent they were made
// with.
QWidget *headerRow(const QString &glyph, const QString &title, std::vector<QWidget *> trailing, QWidget *parent)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    auto *header = new QWidget(parent);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 10, 12);
    row->setSpacing(8);
    row->addWidget(makeGlyph(glyph, 20, t.primaryColor(), header));
    auto *heading = makeLabel(title, 15, QFont::Bold, t.neutralTextColor(), header);
    heading->setObjectName(QStringLiteral("pickerTitle"));
    row->addWidget(heading, 1);
    for (QWidget *w : trailing) {
        w->setParent(header);
        row->addWidget(w);
    }
    return header;
}

// The button shows a glyph without text, so the tip doubles as its accessible label.
ChromeIconButton *iconButton(const QString &glyph, const QString &tip, QWidget *parent)
{
    auto *b = new ChromeIconButton(materialGlyph(glyph), 18, DesktopLayoutTokens::current().iconButtonStyle(), parent);
    b->setToolTip(tip);
    b->setAccessibleLabel(tip);
    return b;
}

// A plain QWidget paints no background of its own; auto-fill with the Window colour is what makes
// this 1-pixel strip visible. The palette is read once, when the divider is made.
QWidget *line(QWidget *parent)
{
    auto *divider = new QWidget(parent);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, DesktopLayoutTokens::current().neutralLineColor());
    divider->setPalette(palette);
    return divider;
}

// A button on a soft primary fill: a glyph and its text in the strong primary colour.
class TonalButton final : public QPushButton
{
public:
    TonalButton(QString glyph, const QString &text, QWidget *parent)
        : QPushButton(text, parent), _glyph(std::move(glyph))
    {
        setAccessibleName(text);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint on mouse enter and leave. The fill in paintEvent depends on
        // underMouse(), so without this it would lag behind the pointer.
        setAttribute(Qt::WA_Hover);
        setMinimumHeight(36);
    }
    QSize sizeHint() const override
    {
        const QFont f = DesktopLayoutTokens::current().font(13, QFont::Medium);
        // Left padding, glyph, gap, text and right padding: a text 60 wide gives 16 + 18 + 6 + 60
        // + 16 = 116. The numbers and the font must stay in step with paintEvent, which lays out
        // the same parts by hand.
        return {16 + 18 + 6 + QFontMetrics(f).horizontalAdvance(text()) + 16, 36};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.fillPath(path, t.primarySoft(underMouse() || isDown() ? 0.2 : 0.12));
        if (hasFocus()) {
            p.setPen(QPen(t.primaryColor(), 1));
            p.drawPath(path);
        }
        const QFont f = t.font(13, QFont::Medium);
        const int textWidth = QFontMetrics(f).horizontalAdvance(text());
        // Centres glyph, gap and text as one block. At width 116 with a text 60 wide, x is (116 -
        // 84) / 2 = 16, and the text starts 24 further on, at 40. A wider button, such as the
        // browse button stretched by its form, gets equal extra space on both sides.
        int x = (width() - (18 + 6 + textWidth)) / 2;
        p.setPen(t.primaryStrongColor());
        p.setFont(materialIconFont(18));
        p.drawText(QRect(x, 0, 18, height()), Qt::AlignCenter, materialGlyph(_glyph));
        p.setFont(f);
        p.drawText(QRect(x + 24, 0, textWidth + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    QString _glyph;
};

QPushButton *tonalButton(const QString &glyph, const QString &text, QWidget *parent)
{
    return new TonalButton(glyph, text, parent);
}

} // namespace

// The order matters: the projects are copied first, the pages create the layouts and fields, and
// rebuildList comes last because it fills _listColumn and measures through fitHeight. A null
// controller is allowed and gives an empty list. The dialog does not follow later updateView
// signals.
ProjectPickerDialog::ProjectPickerDialog(ProjectSelectorController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    setObjectName(QStringLiteral("projectPickerDialog"));
    setAccessibleName(QStringLiteral("选择项目"));
    if (_controller)
        _projects = _controller->projects();
    _pages = new QStackedLayout(this);
    // The list page is index 0 and the create page index 1; enterCreateMode, leaveCreateMode and
    // fitHeight address them by these numbers.
    _pages->addWidget(buildListPage());
    _pages->addWidget(buildCreatePage());
    setFixedWidth(kWidth);
    rebuildList();
}

QWidget *ProjectPickerDialog::buildListPage()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *add = iconButton(QStringLiteral("add"), QStringLiteral("新建项目"), page);
    add->setObjectName(QStringLiteral("addProject"));
    connect(add, &QAbstractButton::clicked, this, &ProjectPickerDialog::enterCreateMode);
    auto *close = iconButton(QStringLiteral("close"), QStringLiteral("关闭"), page);
    close->setObjectName(QStringLiteral("closePicker"));
    connect(close, &QAbstractButton::clicked, this, [this] { finish(ProjectPickerCancel{}); });
    column->addWidget(headerRow(QStringLiteral("folder"), QStringLiteral("选择项目"), {add, close}, page));
    column->addWidget(line(page));
    // Made without a parent because the scroll area takes ownership in setWidget below.
    // rebuildList later empties and refills this body's column, while the body itself stays.
    _listBody = new QWidget;
    _listBody->setAutoFillBackground(false);
    _listColumn = new QVBoxLayout(_listBody);
    _listColumn->setContentsMargins(12, 12, 12, 12);
    _listColumn->setSpacing(4);
    auto *scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(_listBody);
    scroll->viewport()->setAutoFillBackground(false);
    // The second selector reaches the list body inside the viewport, so the rounded background
    // painted by the dialog shows through behind the cards.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    column->addWidget(scroll, 1);
    return page;
}

// The close and cancel buttons both lead back to the list and do not close the dialog. The fields
// made here live as long as the dialog and are cleared on the next enterCreateMode.
QWidget *ProjectPickerDialog::buildCreatePage()
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *close = iconButton(QStringLiteral("close"), QStringLiteral("关闭"), page);
    close->setObjectName(QStringLiteral("closeCreate"));
    connect(close, &QAbstractButton::clicked, this, &ProjectPickerDialog::leaveCreateMode);
    column->addWidget(headerRow(QStringLiteral("add_circle_outline"), QStringLiteral("新建项目"), {close}, page));
    auto *form = new QVBoxLayout;
    form->setContentsMargins(16, 8, 16, 16);
    form->setSpacing(12);
    _name = new QLineEdit;
    _name->setPlaceholderText(QStringLiteral("输入项目名称"));
    form->addWidget(labelledField(QStringLiteral("项目名称"), QStringLiteral("label_outline"), _name, page));
    _description = new QPlainTextEdit;
    _description->setPlaceholderText(QStringLiteral("输入项目描述（可选）"));
    _description->setAccessibleName(QStringLiteral("描述"));
    // Tab moves on to the next field instead of typing a tab character, which keeps the form
    // usable from the keyboard.
    _description->setTabChangesFocus(true);
    _description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for two lines of the 13-size font plus 10 for the margins: a line spacing of 18 gives
    // 18 * 2 + 10 = 46. Longer text scrolls without a scroll bar.
    _description->setFixedHeight(QFontMetrics(t.font(13)).lineSpacing() * 2 + 10);
    form->addWidget(labelledField(QStringLiteral("描述"), QStringLiteral("description"), _description, page));
    _workPath = new QLineEdit;
    _workPath->setPlaceholderText(QStringLiteral("项目工作目录路径（可选）"));
    form->addWidget(labelledField(QStringLiteral("工作路径"), QStringLiteral("folder"), _workPath, page));
    _browse = tonalButton(QStringLiteral("folder"), QStringLiteral("浏览文件夹..."), page);
    _browse->setObjectName(QStringLiteral("browseFolder"));
    // The returned task is dropped. A QCoro task starts at once and runs on without its handle, so
    // browse() has to guard against the dialog being gone.
    connect(_browse, &QAbstractButton::clicked, this, [this] { browse(); });
    form->addWidget(_browse);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto *cancel = new StyledPushButton(QStringLiteral("取消"), t.secondaryButtonStyle(), page);
    cancel->setAccessibleName(cancel->text());
    connect(cancel, &QAbstractButton::clicked, this, &ProjectPickerDialog::leaveCreateMode);
    _create = new StyledPushButton(QStringLiteral("创建"), t.primaryButtonStyle(), page);
    _create->setObjectName(QStringLiteral("createProject"));
    _create->setAccessibleName(_create->text());
    connect(_create, &QAbstractButton::clicked, this, [this] { save(); });
    // Enter in the name field saves too and does not pass through the create button, so disabling
    // that button is not enough to stop a second save; save() tests _isSaving for this.
    connect(_name, &QLineEdit::returnPressed, this, [this] { save(); });
    // A child of the button, so it is drawn over it. setSaving positions it, because the button
    // has no final size yet.
    _createSpinner = new ToolCallSpinner(14, Qt::white, _create);
    _createSpinner->hide();
    buttons->addWidget(cancel, 1);
    buttons->addWidget(_create, 1);
    form->addLayout(buttons);
    column->addLayout(form);
    column->addStretch(1);
    return page;
}

// Replaces the whole content of the list column from _projects and the controller's current
// selection, then fits the height. It can run while the create page is showing.
void ProjectPickerDialog::rebuildList()
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    while (QLayoutItem *item = _listColumn->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Deletion is deferred because a card or button may still be handling the signal that
            // led here. Hiding it at once keeps it from showing over the new cards until then.
            w->hide();
            w->deleteLater();
        }
        // A layout item taken out belongs to the caller, and deleting it does not delete its
        // widget. The stretch at the end has an item but no widget.
        delete item;
    }
    // With no projects, the empty state replaces all cards, including "无项目", and offers its own
    // way to the create page.
    if (_projects.isEmpty()) {
        auto *empty = new QWidget(_listBody);
        empty->setObjectName(QStringLiteral("emptyState"));
        auto *column = new QVBoxLayout(empty);
        column->setContentsMargins(0, 32, 0, 32);
        column->setSpacing(12);
        QColor faded = t.neutralMutedColor();
        faded.setAlphaF(0.4F);
        column->addWidget(makeGlyph(QStringLiteral("folder_open"), 40, faded, empty), 0, Qt::AlignHCenter);
        column->addWidget(makeLabel(QStringLiteral("暂无项目"), 13, QFont::Normal, t.neutralMutedColor(), empty), 0,
                          Qt::AlignHCenter);
        auto *add = tonalButton(QStringLiteral("add"), QStringLiteral("新建项目"), empty);
        add->setObjectName(QStringLiteral("emptyAdd"));
        connect(add, &QAbstractButton::clicked, this, &ProjectPickerDialog::enterCreateMode);
        column->addWidget(add, 0, Qt::AlignHCenter);
        _listColumn->addWidget(empty);
        _listColumn->addStretch(1);
        fitHeight();
        return;
    }
    const std::optional<QString> selected = _controller ? _controller->selectedProjectUuid() : std::nullopt;
    const QHash<QString, QString> paths = _controller ? _controller->workPaths() : QHash<QString, QString>();
    // Marked current when nothing is selected, and also when the selected uuid is an empty string.
    auto *none = new ProjectPickerCard({QStringLiteral("无项目"), {}, false, !selected || selected->isEmpty(), true},
                                       _listBody);
    none->setObjectName(QStringLiteral("noneCard"));
    connect(none, &ProjectPickerCard::picked, this, [this] { finish(ProjectPickerSelectNone{}); });
    _listColumn->addWidget(none);
    for (const agent::ProjectEntity &project : _projects) {
        const QString path = paths.value(project.uuid);
        ProjectPickerCard::Fields fields;
        fields.title = project.title;
        // The work path wins over the description and is shown in monospace. A project with path
        // "/work/demo" and description "Demo" shows "/work/demo"; without a path it shows "Demo",
        // and with neither the subtitle is empty.
        fields.subtitle = !path.isEmpty() ? path : project.description.value_or(QString());
        fields.monospaceSubtitle = !path.isEmpty();
        // An empty uuid is not marked current, so it cannot light up together with the "无项目" card.
        fields.current = !project.uuid.isEmpty() && selected && project.uuid == *selected;
        auto *card = new ProjectPickerCard(fields, _listBody);
        card->setObjectName(QStringLiteral("project_") + project.uuid);
        // The project is captured by value: _projects is replaced after a create or delete, and a
        // reference into it would dangle.
        connect(card, &ProjectPickerCard::picked, this, [this, project] { finish(project); });
        connect(card, &ProjectPickerCard::deleteRequested, this, [this, project] { deleteProject(project); });
        _listColumn->addWidget(card);
    }
    _listColumn->addStretch(1);
    fitHeight();
}

void ProjectPickerDialog::fitHeight()
{
    // As tall as the list, up to the dialog's greatest height.
    const int header = 53;
    // The create page is measured as a whole; for the list, the constant covers the part above the
    // scroll area. A list 100 high wants 153 and is raised to 220, one 300 high gets 353, and one
    // 600 high wants 653, is cut to kMaxHeight and scrolls.
    const int wanted = _isCreateMode ? _pages->widget(1)->sizeHint().height()
                                     : header + _listColumn->sizeHint().height();
    setFixedHeight(std::clamp(wanted, 220, kMaxHeight));
}

// Starts from empty fields each time. The flag and the width are set before fitHeight, which picks
// the page to measure by the flag. Focus comes last, when the name field's page is the current
// one.
void ProjectPickerDialog::enterCreateMode()
{
    _isCreateMode = true;
    _name->clear();
    _description->clear();
    _workPath->clear();
    setFixedWidth(kCreateWidth);
    _pages->setCurrentIndex(1);
    fitHeight();
    _name->setFocus();
}

// Returns to the list without touching the fields or a save in progress; a running save() carries
// on and updates the list when it ends.
void ProjectPickerDialog::leaveCreateMode()
{
    _isCreateMode = false;
    setFixedWidth(kWidth);
    _pages->setCurrentIndex(0);
    fitHeight();
}

// Sets the guard that save() tests and shows the state on the create button. Cancel and close stay
// enabled.
void ProjectPickerDialog::setSaving(bool saving)
{
    _isSaving = saving;
    _create->setEnabled(!saving);
    // The text is blanked because the spinner takes its place in the middle of the button.
    _create->setText(saving ? QString() : QStringLiteral("创建"));
    // Centred anew on each call, since the layout decides the button's size: a button 200 wide
    // with a spinner 14 wide puts it at x = 93.
    _createSpinner->move((_create->width() - _createSpinner->width()) / 2,
                         (_create->height() - _createSpinner->height()) / 2);
    _createSpinner->setVisible(saving);
}

// Creates the project, reloads the controller, then shows the new list. On failure the create page
// stays open with the typed text, so the user can try again.
QCoro::Task<void> ProjectPickerDialog::save()
{
    if (_isSaving || !_controller)
        co_return;
    // A name of blanks counts as missing, and "  Demo  " is stored as "Demo". The check comes
    // before setSaving, so this early return leaves the button enabled.
    const QString name = _name->text().trimmed();
    if (name.isEmpty()) {
        Toast::show(this, QStringLiteral("请输入项目名称"));
        co_return;
    }
    QPointer<ProjectPickerDialog> self(this);
    QPointer<ProjectSelectorController> controller = _controller;
    setSaving(true);
    try {
        agent::ProjectEntity project;
        project.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        project.spaceId = controller->peers().spaceId();
        project.title = name;
        // A blank description or path is stored as an empty string rather than nullopt; readers of
        // the work path therefore test for empty as well.
        project.description = _description->toPlainText().trimmed();
        project.workPath = _workPath->text().trimmed();
        // Read once, so the create and update times of a new project are equal.
        const qint64 now = base::Clock::current().nowMs();
        project.audit.createTime = now;
        project.audit.updateTime = now;
        co_await controller->peers().createProject(project);
        // The reload comes before the test of self: even if the dialog was closed meanwhile, the
        // controller learns of the new project. loadProjects handles its own errors, so a failed
        // reload does not show up as a failed create.
        if (controller)
            co_await controller->loadProjects();
        if (!self)
            co_return;
        if (controller)
            _projects = controller->projects();
        // _isCreateMode is still set here, so rebuildList measures the create page;
        // leaveCreateMode then fits the height to the new list.
        rebuildList();
        leaveCreateMode();
        setSaving(false);
        Toast::show(this, QStringLiteral("项目创建成功"));
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        Toast::show(this, QStringLiteral("创建项目失败: ") + base::errorMessage(e));
        setSaving(false);
    }
}

// Takes the project by value, because the card that asked for it and the list it came from may be
// gone before the confirmation is answered.
QCoro::Task<void> ProjectPickerDialog::deleteProject(agent::ProjectEntity project)
{
    QPointer<ProjectPickerDialog> self(this);
    const std::optional<bool> yes = co_await DesktopConfirmDialog::show(
        this, QStringLiteral("确认删除"), QStringLiteral("确定要删除项目\"") + project.title + QStringLiteral("\"吗？"),
        QStringLiteral("删除"), QStringLiteral("取消"), true);
    // self is tested first, since the later terms read members. A dismissed confirmation has no
    // value and counts as "no".
    if (!self || !yes.value_or(false) || project.uuid.isEmpty() || !_controller)
        co_return;
    QPointer<ProjectSelectorController> controller = _controller;
    try {
        co_await controller->peers().deleteProjectWithSync(project.uuid);
        // As in save(), the controller is reloaded even when the dialog is gone; the list and the
        // toast need the dialog.
        if (controller)
            co_await controller->loadProjects();
        if (!self)
            co_return;
        if (controller)
            _projects = controller->projects();
        rebuildList();
        Toast::show(this, QStringLiteral("项目已删除"));
    } catch (const std::exception &e) {
        if (self)
            Toast::show(this, QStringLiteral("删除项目失败: ") + base::errorMessage(e));
    }
}

// Needs a controller with prompts and does nothing without them. The chosen folder goes into the
// field as text, so it can still be edited and is not stored until save().
QCoro::Task<void> ProjectPickerDialog::browse()
{
    if (!_controller || !_controller->prompts())
        co_return;
    QPointer<ProjectPickerDialog> self(this);
    const std::optional<QString> path = co_await _controller->prompts()->pickFolder(QStringLiteral("选择项目工作路径"),
                                                                                    {});
    // No path means that nothing was chosen, and the text already in the field stays.
    if (self && path)
        _workPath->setText(*path);
}

// The result must be stored before the signal: finished closes the host, and show() reads the
// result after that.
void ProjectPickerDialog::finish(ProjectPickerResult result)
{
    _result = std::move(result);
    Q_EMIT finished();
}

void ProjectPickerDialog::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the 1-wide outline exactly on the edge pixels, so it stays sharp
    // and unclipped.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(shape, t.neutralBackgroundColor());
    p.setPen(QPen(t.neutralLineColor(), 1));
    p.drawPath(shape);
}

// Wires a dialog into a host without showing it. The connection has the host as its context, so it
// ends when the host does. The real answer lies in the dialog's result(); the value given to
// closeWith just says that there is one.
DesktopDialogHost *ProjectPickerDialog::createHost(QWidget *context, ProjectSelectorController *controller)
{
    auto *dialog = new ProjectPickerDialog(controller);
    auto *host = new DesktopDialogHost(context, dialog, true);
    connect(dialog, &ProjectPickerDialog::finished, host, [host] { host->closeWith(true); });
    return host;
}

QCoro::Task<ProjectPickerResult> ProjectPickerDialog::show(QWidget *context, ProjectSelectorController *controller)
{
    DesktopDialogHost *host = createHost(context, controller);
    // Held weakly, because the dialog may be destroyed by the time the wait below ends.
    QPointer<ProjectPickerDialog> dialog = qobject_cast<ProjectPickerDialog *>(host->dialog());
    const std::optional<QVariant> closed = co_await showDesktopDialog(host);
    // A close without a value, or a dialog already gone, gives monostate, which openProjectPicker
    // treats like a cancel.
    if (!closed || !dialog)
        co_return std::monostate{};
    co_return dialog->result();
}

QCoro::Task<void> openProjectPicker(QWidget *context, ProjectSelectorController *controller)
{
    QPointer<ProjectSelectorController> guard(controller);
    const ProjectPickerResult result = co_await ProjectPickerDialog::show(context, controller);
    if (!guard)
        co_return;
    // monostate and ProjectPickerCancel match neither branch, so the binding stays as it was.
    // "无项目" is a real choice and is passed on as nullopt.
    if (const auto *project = std::get_if<agent::ProjectEntity>(&result))
        co_await guard->onProjectSelected(*project);
    else if (std::holds_alternative<ProjectPickerSelectNone>(result))
        co_await guard->onProjectSelected(std::nullopt);
}

} // namespace tavrio
