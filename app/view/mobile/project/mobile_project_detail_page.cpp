/*
 * Shows one agent project on a mobile page, lets its text fields be edited in place and offers its
 * deletion. build() makes the widgets: a top bar over a stack with a spinner, a not-found notice
 * and the form. rebuild() then only picks the stack page and copies the controller's project into
 * those widgets, so it can run again after each change. Edits go the other way, through
 * saveField() on the controller. Going back and deleting both end in _leave(), which closes the
 * page once.
 */
#include "app/view/mobile/project/mobile_project_detail_page.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/mobile/project/mobile_inline_editable_text_style.h"
#include "app/view/mobile/project/mobile_project_form_field.h"
#include "app/view/mobile/project/mobile_project_page_kit.h"
#include "app/view/mobile/project/mobile_project_texts.h"
#include "app/view/mobile/settings/logs/mobile_full_screen_host.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/container/background_container.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "base/clock.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

using namespace mobile_project_texts;
namespace kit = mobile_project_page_kit;

namespace {

// An absent value becomes an empty string, so a field never set and one set to empty text look the
// same in the form.
QString fieldValue(const ZoltProject &p, agent_project_form::Field field)
{
    switch (field) {
    case agent_project_form::Field::title: return p.title.value_or(QString());
    case agent_project_form::Field::description: return p.description.value_or(QString());
    case agent_project_form::Field::workPath: return p.workPath.value_or(QString());
    case agent_project_form::Field::gitUrl: return p.gitUrl.value_or(QString());
    }
    return {};
}

} // namespace

MobileProjectDetailPage::MobileProjectDetailPage(MobileProjectDetailController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileProjectDetailPage"));
    setAccessibleName(kDetailTitle);
    initialize();
}

QString MobileProjectDetailPage::formatDateTime(const std::optional<base::DateTime> &time)
{
    if (!time)
        return kUnknown;
    return ZoltDateUtils::formatDateTime(QDateTime::fromMSecsSinceEpoch(time->ms(), base::Clock::current().zone()));
}

void MobileProjectDetailPage::build()
{
    // The callbacks test this pointer because it turns null when the page is destroyed, so a late
    // call does nothing.
    QPointer<MobileProjectDetailPage> self(this);
    const MobileKitStyle k = MobileKitStyle::current();
    QVBoxLayout *column = kit::pageColumn(this);

    // Made before the bar, which takes it in its list of actions; rebuild() hides it while there
    // is no project.
    _delete = new MobileIconButton(QStringLiteral("delete_outline"), kDeleteProject);
    _delete->setToolTip(kDeleteProject);
    _delete->setIconColour(k.error);
    connect(_delete, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->confirmDeleteProject();
    });
    _bar = new MobileTopBar({kDetailTitle,
                             {},
                             17,
                             [self] {
        if (self)
            self->_leave(false);
                             },
                             {_delete}});
    column->addWidget(_bar);

    _stack = new QStackedWidget;
    _loading = new QWidget;
    auto *spin = new QVBoxLayout(_loading);
    spin->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
    _stack->addWidget(_loading);

    _notFound = new QWidget;
    auto *missing = new QVBoxLayout(_notFound);
    missing->addStretch(1);
    missing->addWidget(kit::glyph(QStringLiteral("error_outline"), 48, k.error), 0, Qt::AlignHCenter);
    auto *missingText = new MobileText(kNotFound, MobileKitStyle::font(15), &MobileKitStyle::onSurfaceVariant);
    missingText->setAlignment(Qt::AlignHCenter);
    missing->addWidget(missingText);
    missing->addStretch(1);
    _stack->addWidget(_notFound);

    _form = new QWidget;
    _form->setAutoFillBackground(false);
    auto *fields = new QVBoxLayout(_form);
    fields->setContentsMargins(16, 16, 16, 24);
    fields->setSpacing(16);
    // The required flag only reaches labelRow(), so it draws the mark and checks nothing. The last
    // argument is the line limit, which is above one for the description alone.
    fields->addWidget(_buildEditableField(Field::title, QStringLiteral("label"), kNameLabel, kFieldHint, true, 1));
    fields->addWidget(_buildEditableField(Field::description, QStringLiteral("description"), kDescriptionLabel,
                                          kDescriptionHint, false, 3));
    fields->addWidget(
        _buildEditableField(Field::workPath, QStringLiteral("folder_open"), kWorkPathLabel, kWorkPathHint, false, 1));
    fields->addWidget(_buildEditableField(Field::gitUrl, QStringLiteral("link"), kGitUrlLabel, kGitUrlHint, false, 1));
    fields->addSpacing(4);
    fields->addWidget(
        new MobileText(kOtherInfo, MobileKitStyle::font(14, QFont::DemiBold), &MobileKitStyle::onSurface));
    fields->addWidget(_buildReadonlyMeta());
    fields->addStretch(1);
    QScrollArea *scroll = kit::scrollArea(_form);
    _stack->addWidget(scroll);
    column->addWidget(_stack, 1);
    rebuild();
}

QWidget *MobileProjectDetailPage::_buildEditableField(Field field, const QString &icon, const QString &label,
                                                      const QString &hint, bool required, int maxLines)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(mobile_project_form_field::labelRow(icon, label, required));
    InlineEditableTextOptions options;
    options.maxLines = maxLines;
    options.hintText = hint;
    // The callback carries the Field value, so one controller method serves all the fields and
    // decides there whether anything is written.
    options.onSave = [self = QPointer(this), field](const QString &text) {
        if (self)
            self->controller()->saveField(field, text);
    };
    auto *edit = new InlineEditableText(std::move(options), mobileInlineEditableTextStyle(), box);
    edit->setAccessibleName(label);
    _fields.insert(field, edit);
    column->addWidget(edit);
    return box;
}

// Builds a label and value pair and files the value widget in _meta under its label. The label is
// therefore a key: of two rows with the same label only the later one would be updated. With an
// empty onTap the bare row is returned; otherwise a transparent card around it takes the tap.
QWidget *MobileProjectDetailPage::_buildMetaRow(const QString &label, std::function<void()> onTap)
{
    auto *row = new QWidget;
    // Qt skips such a widget and its children when it looks for the target of a click, so the tap
    // lands on the card around the row.
    row->setAttribute(Qt::WA_TransparentForMouseEvents, bool(onTap));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(8);
    auto *name = new MobileText(label, MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant);
    name->setFixedWidth(72);
    line->addWidget(name);
    auto *value = new MobileText(QString(), MobileKitStyle::font(13), &MobileKitStyle::onSurface, 1);
    value->setAccessibleName(label);
    line->addWidget(value, 1);
    _meta.insert(label, value);
    if (!onTap)
        return row;
    line->addWidget(kit::glyph(QStringLiteral("content_copy"), 16, MobileKitStyle::current().onSurfaceVariant));
    MobileSurfaceCard::Options options;
    options.onTap = std::move(onTap);
    options.padding = QMargins(0, 0, 0, 0);
    options.color = MobileRole(Qt::transparent);
    options.borderColor = MobileRole(Qt::transparent);
    options.accessibleName = label;
    return new MobileSurfaceCard(row, options);
}

QWidget *MobileProjectDetailPage::_buildReadonlyMeta()
{
    QPointer<MobileProjectDetailPage> self(this);
    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // The uuid is read at the moment of the tap, so the copy matches the project held then and not
    // the one at build time.
    _idRow = _buildMetaRow(kIdLabel, [self] {
        if (self && self->controller()->project())
            self->copyToClipboard(self->controller()->project()->uuid);
    });
    column->addWidget(_idRow);
    column->addWidget(_buildMetaRow(kCreateTimeLabel, {}));
    column->addWidget(_buildMetaRow(kUpdateTimeLabel, {}));
    MobileSurfaceCard::Options options;
    options.padding = QMargins(14, 10, 14, 10);
    return new MobileSurfaceCard(rows, options);
}

void MobileProjectDetailPage::rebuild()
{
    // An update that comes before build() has made the stack finds nothing to fill.
    if (!_stack)
        return;
    MobileProjectDetailController *c = controller();
    const std::optional<ZoltProject> &project = c->project();
    if (!project) {
        _bar->titleText()->setText(kDetailTitle);
        _delete->setVisible(false);
        // No project means either a load still running or one that ended without a result, and
        // isLoading() tells them apart.
        _stack->setCurrentWidget(c->isLoading() ? _loading : _notFound);
        return;
    }
    const QString title = project->title.value_or(QString());
    _bar->titleText()->setText(title.isEmpty() ? kDetailTitle : title);
    _delete->setVisible(true);
    // An editor in use is skipped, or an update arriving in the middle of an edit would overwrite
    // the text being typed. It takes the stored value at the next rebuild after editing ends.
    for (auto it = _fields.cbegin(); it != _fields.cend(); ++it)
        if (!it.value()->isEditing())
            it.value()->setValue(fieldValue(*project, it.key()));
    // value() gives null for an unknown label, so the labels here must be the ones
    // _buildReadonlyMeta() used.
    _meta.value(kIdLabel)->setText(project->uuid);
    _meta.value(kCreateTimeLabel)->setText(formatDateTime(project->createTime));
    _meta.value(kUpdateTimeLabel)->setText(formatDateTime(project->updateTime));
    // A scroll area puts its content inside a viewport, so the form's parent is the viewport and
    // the parent of that is the page the stack knows. Wrapping the form in another widget would
    // break this climb.
    _stack->setCurrentWidget(_form->parentWidget()->parentWidget());
}

void MobileProjectDetailPage::copyToClipboard(const QString &text)
{
    QApplication::clipboard()->setText(text);
    Toast::show(this, kCopied);
}

QCoro::Task<void> MobileProjectDetailPage::confirmDeleteProject()
{
    // The page and the controller can each be destroyed while the dialog is open, so both are held
    // by guarded pointers and tested after the wait.
    QPointer<MobileProjectDetailPage> self(this);
    QPointer<MobileProjectDetailController> c = controller();
    if (!c->project())
        co_return;
    const QString title = c->project()->title.value_or(QString());
    const std::optional<bool> answer = co_await DesktopConfirmDialog::show(
        this, kDeleteProject, dialogDeleteText(title.isEmpty() ? kUnnamed : title), kDelete, kCancel, true,
        QStringLiteral("delete_outline"));
    // An answer without a value counts as a refusal, just like false.
    if (!self || !c || !answer.value_or(false))
        co_return;
    co_await c->deleteProject();
    if (self)
        self->_leave(true);
}

// Ends the page at most once. If the user goes back while a deletion is still running,
// closed(false) is sent and the later _leave(true) does nothing, so listeners get one result.
void MobileProjectDetailPage::_leave(bool result)
{
    if (_left)
        return;
    // Set before the signal, so a slot that leads back here returns at once.
    _left = true;
    Q_EMIT closed(result);
    kit::leavePage(this);
}

} // namespace tavrio
