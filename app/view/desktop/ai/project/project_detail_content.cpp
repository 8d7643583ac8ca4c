/*
 * Shows one project as editable fields and read-only rows, and passes edits and deletion to the
 * controller. The widget works on its own copy of the project: the constructor builds the fields
 * from it, and a saved text is merged into it to form the record sent to updateProject(). The copy
 * itself changes in setProject() alone, which also refreshes the header, the fields and the info
 * rows. Label texts serve as keys for the info rows, so building and filling them must use the
 * same constants.
 */
#include "app/view/desktop/ai/project/project_detail_content.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/ai/employee/employee_tab/inline_edit/inline_editable_text.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_box.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/view/desktop/ai/project/project_tab_controller.h"
#include "app/view/desktop/ai/project/project_tab_texts.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

using namespace project_tab_texts;

namespace {

ButtonStyle roseIconStyle(const DesktopLayoutTokens &t)
{
    ButtonStyle style = t.iconButtonStyle();
    const QColor rose = t.roseColor();
    // The state is ignored, so the icon keeps the same rose when hovered or pressed. The colour is
    // captured by value and would stay that of the old theme without the rederive function below,
    // which builds the style again from other tokens.
    style.foreground = [rose](const ControlState &) -> std::optional<QColor> { return rose; };
    style.rederive = t.rederive<ButtonStyle>([](const DesktopLayoutTokens &n) { return roseIconStyle(n); });
    return style;
}

QString fieldValue(const agent::ProjectEntity &p, ProjectDetailContent::Field field)
{
    switch (field) {
    case ProjectDetailContent::Field::title: return p.title;
    // An absent optional is shown as empty text, so the field displays its hint.
    case ProjectDetailContent::Field::description: return p.description.value_or(QString());
    case ProjectDetailContent::Field::workPath: return p.workPath.value_or(QString());
    case ProjectDetailContent::Field::gitUrl: return p.gitUrl.value_or(QString());
    }
    return {};
}

// Reads the current tokens at each call, so calling it again after a theme change is enough to
// recolour the label. Muted text is for captions, normal text for values.
void styleLabel(QLabel *label, bool muted)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    label->setFont(t.font(12, muted ? QFont::DemiBold : QFont::Normal));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, muted ? t.neutralMutedColor() : t.neutralTextColor());
    label->setPalette(palette);
}

} // namespace

ProjectDetailContent::ProjectDetailContent(ProjectTabController *controller, const agent::ProjectEntity &project,
                                           QWidget *parent)
    : QWidget(parent), _controller(controller), _project(project)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 12);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(EmployeeDetailStyle::glyph(
        QStringLiteral("folder"), 24, [](const DesktopLayoutTokens &k) { return k.primaryColor(); }, this));
    _title = EmployeeDetailStyle::text(
        project.title, 17, QFont::Bold, [](const DesktopLayoutTokens &k) { return k.neutralTextColor(); }, 1, 0, this);
    header->addWidget(_title, 1);
    _delete = new DesktopIconButton(QStringLiteral("delete_outline"), 18, roseIconStyle(t), kDelete, this);
    _delete->setAccessibleName(kDelete);
    connect(_delete, &QAbstractButton::clicked, this, [this] { _confirmDelete(); });
    header->addWidget(_delete);
    column->addLayout(header);

    // The body has no parent here; the scroll area takes ownership of it in setWidget().
    auto *body = new QWidget;
    auto *fields = new QVBoxLayout(body);
    fields->setContentsMargins(0, 0, 8, 0);
    fields->setSpacing(14);
    fields->addWidget(_buildField(Field::title, kNameLabel, true, 1));
    fields->addWidget(_buildField(Field::description, kDescriptionLabel, false, 3));
    fields->addWidget(_buildField(Field::workPath, kWorkPathLabel, false, 1));
    fields->addWidget(_buildField(Field::gitUrl, kGitUrlLabel, false, 1));
    fields->addSpacing(6);
    fields->addWidget(EmployeeDetailStyle::text(
        kOtherInfo, 13, QFont::Bold, [](const DesktopLayoutTokens &k) { return k.neutralTextColor(); }, 1, 0, body));
    fields->addWidget(_buildInfo());
    fields->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    // setWidget() turns the background fill on for its widget, so this has to come after it or the
    // body would cover what lies behind.
    body->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    // Needs the labels and the space row that _buildInfo() has stored.
    _fillInfo();
}

ProjectDetailContent::~ProjectDetailContent()
{
    // A field removed mid-edit saves through this object, so it goes while the
    // project and controller are still here.
    const QList<InlineEditableText *> fields = _fields.values();
    // Emptied before the deletions, so no map entry points at a deleted field while a last save
    // runs. The QPointer in onSave is still set at this point, because the QWidget base destructor
    // has not started, and such a save therefore gets through.
    _fields.clear();
    qDeleteAll(fields);
}

QWidget *ProjectDetailContent::_buildField(Field field, const QString &label, bool required, int lines)
{
    auto *shell = new QWidget;
    auto *column = new QVBoxLayout(shell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *title = new QLabel;
    // Captures by value, since it outlives this call as the theme callback. The whole text is set
    // again and not just the palette, because the colour of the required mark is written into the
    // HTML.
    auto restyle = [title, label, required] {
        styleLabel(title, true);
        // The required mark is rose, the label muted.
        title->setTextFormat(Qt::RichText);
        // The label is escaped because it is read as rich text; a "<" in it would otherwise start
        // a tag. A required label becomes the label followed by a span holding the mark, an
        // optional one just the label.
        title->setText(label.toHtmlEscaped()
                       + (required ? QStringLiteral("<span style=\"color:%1\">%2</span>")
                                         .arg(DesktopLayoutTokens::current().roseColor().name(), kRequiredMark)
                                   : QString()));
    };
    restyle();
    followTheme(title, restyle);
    column->addWidget(title);
    InlineEditableTextOptions options;
    options.value = fieldValue(_project, field);
    options.maxLines = lines;
    options.hintText = required ? kFieldHint : kOptionalHint;
    // The guard covers a save that arrives once this widget is gone. The field is captured by
    // value, so one handler body serves all four controls.
    options.onSave = [self = QPointer(this), field](const QString &text) {
        if (self)
            self->_save(field, text);
    };
    auto *edit = new InlineEditableText(std::move(options), InlineEditableTextStyle::fromTheme(), shell);
    edit->setAccessibleName(label);
    // This map is what setProject() and the destructor walk; a field left out would neither be
    // refreshed nor be deleted in time.
    _fields.insert(field, edit);
    column->addWidget(edit);
    return shell;
}

QWidget *ProjectDetailContent::_buildInfo()
{
    auto *box = new EmployeeDetailBox({[](const DesktopLayoutTokens &k) { return k.neutralSurfaceSoftColor(); },
                                       [](const DesktopLayoutTokens &k) { return k.line(); }, QMargins(14, 12, 14, 12),
                                       0, 8});
    auto *rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    // Each label is both caption and key in _info. _fillInfo() uses the looked-up pointers without
    // a check, so a label it reads must be in this list, and two equal labels would overwrite one
    // another.
    for (const QString &label : {kIdLabel, kSpaceIdLabel, kCreateTimeLabel, kUpdateTimeLabel}) {
        auto *row = new QWidget(box);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto *name = new QLabel(label, row);
        name->setFixedWidth(80);
        auto *value = new QLabel(row);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        value->setAccessibleName(label);
        auto restyle = [name, value] {
            styleLabel(name, true);
            styleLabel(value, false);
        };
        restyle();
        followTheme(row, restyle);
        line->addWidget(name);
        line->addWidget(value, 1);
        rows->addWidget(row);
        _info.insert(label, value);
        // This row is remembered because it is the one that can be hidden as a whole, caption
        // included.
        if (label == kSpaceIdLabel)
            _spaceRow = row;
    }
    return box;
}

void ProjectDetailContent::_fillInfo()
{
    _info.value(kIdLabel)->setText(_project.uuid);
    _info.value(kSpaceIdLabel)->setText(_project.spaceId.value_or(QString()));
    // Visibility follows whether an id is present, not its text: a present but empty id still
    // shows its row.
    _spaceRow->setVisible(_project.spaceId.has_value());
    _info.value(kCreateTimeLabel)->setText(formatTime(_project.audit.createTime));
    _info.value(kUpdateTimeLabel)->setText(formatTime(_project.audit.updateTime));
}

void ProjectDetailContent::setProject(const agent::ProjectEntity &project)
{
    // Stored first, because _fillInfo() and later saves read the member and not the parameter.
    _project = project;
    _title->setText(project.title);
    for (auto it = _fields.cbegin(); it != _fields.cend(); ++it)
        it.value()->setValue(fieldValue(project, it.key()));
    _fillInfo();
}

std::optional<agent::ProjectEntity> ProjectDetailContent::edited(const agent::ProjectEntity &project, Field field,
                                                                 const QString &text)
{
    return agent_project_form::edited(project, field, text);
}

QString ProjectDetailContent::formatTime(qint64 ms)
{
    // The value counts milliseconds from 1970 in UTC and is shown in local time: 0 reads
    // "1970-01-01 08:00:00" on a machine at UTC+8.
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void ProjectDetailContent::_save(Field field, const QString &text)
{
    // No result means there is nothing to write, and no update is sent. The returned task is
    // dropped, as a QCoro task runs on without its handle; the controller reports failures by
    // itself.
    if (const std::optional<agent::ProjectEntity> next = edited(_project, field, text))
        _controller->updateProject(*next);
}

void ProjectDetailContent::_confirmDelete()
{
    // The lambda is a coroutine and its closure dies at the end of this statement, so everything
    // is passed as parameters, which live in the coroutine frame; captures would dangle after the
    // first suspension. The uuid and title are copies, so a setProject() while the dialog is open
    // does not change which project is deleted.
    [](QPointer<ProjectDetailContent> self, QPointer<ProjectTabController> controller, QString uuid,
       QString title) -> QCoro::Task<void> {
        const std::optional<bool> answer = co_await DesktopConfirmDialog::show(
            self, kConfirmTitle, confirmDeleteText(title), kDelete, kCancel, true, QStringLiteral("delete_outline"));
        // A dialog that ends without an answer counts as no. The controller is checked because it
        // may be destroyed while the dialog is open; this widget is no longer needed, so the
        // deletion goes ahead even if it is gone.
        if (answer.value_or(false) && controller)
            co_await controller->deleteProject({uuid});
    }(this, _controller, _project.uuid, _project.title);
}

} // namespace tavrio
