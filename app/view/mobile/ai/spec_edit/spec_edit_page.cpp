/*
 * Shows one spec for reading or for editing, from the state its controller holds. rebuild() makes
 * the title, the action buttons and the body afresh and swaps the scaffold, so typed text must not
 * live in the widgets alone: the field copies each change into the controller, and a new field is
 * filled from there. Button callbacks hold guarded pointers, and saving and deleting run as
 * detached coroutines.
 */
#include "app/view/mobile/ai/spec_edit/spec_edit_page.h"

#include "app/service/content/content_support.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_detail_controller.h"
#include "app/view/mobile/ai/spec_read/spec_page_parts.h"
#include "app/view/mobile/ai/todo_detail/work_confirm_dialog.h"
#include "app/view/mobile/ai/todo_detail/work_edit_fields.h"
#include "app/view/mobile/ai/todo_detail/work_page_parts.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tavrio {

namespace {
// Starts the labels of the detached coroutines, such as "[SpecEdit] save".
const QString kTag = QStringLiteral("[SpecEdit] ");
}

SpecEditPage::SpecEditPage(SpecEditController *controller, QWidget *parent) : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("specEditPage"));
    setAccessibleName(kTitle);
    initialize();
}

void SpecEditPage::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void SpecEditPage::rebuild()
{
    // Without the layout that build() installs there is nowhere to put a scaffold, so an early
    // call does nothing.
    if (!layout())
        return;
    QPointer<SpecEditPage> self(this);
    MobileSettingsScaffold::Options options;
    options.title = controller()->isEditing() ? kEditTitle : kTitle;
    options.actions = _buildActions();
    options.body = _buildBody();
    work_pages::replaceScaffold(this, _scaffold, options);
    // _buildBody() sets the field in edit mode only, so view mode asks for no focus. This comes
    // last, once the new body has gone into the scaffold.
    if (_contentField)
        _contentField->setFocus(Qt::OtherFocusReason);
}

// The editing branch needs no check for a spec, since enterEditMode() refuses to start without
// one.
QList<QWidget *> SpecEditPage::_buildActions()
{
    SpecEditController *c = controller();
    QPointer<SpecEditController> guard(c);
    QPointer<SpecEditPage> self(this);
    if (c->isEditing()) {
        return work_pages::editActions(
            c->isSaving(),
            [guard] {
            if (guard)
                guard->cancelEdit();
            },
            [guard] {
            if (guard)
                content::startDetached(guard->save(), kTag + QStringLiteral("save"));
        });
    }
    if (!c->spec())
        return {};
    return work_pages::viewActions(
        [self] {
        if (self)
            content::startDetached(self->_showDeleteConfirm(), kTag + QStringLiteral("delete"));
        },
        [guard] {
        if (guard)
            guard->enterEditMode();
    });
}

QWidget *SpecEditPage::_buildBody()
{
    SpecEditController *c = controller();
    // Cleared first, so that the early returns below leave no field of a past edit mode for
    // rebuild() to focus.
    _contentField = nullptr;
    if (c->isLoading())
        return spec_page::spinner();
    if (!c->spec())
        return _buildEmptyState();
    const SpecItemData spec = *c->spec();
    auto *head = new QWidget;
    auto *headColumn = new QVBoxLayout(head);
    headColumn->setContentsMargins(0, 0, 0, 0);
    headColumn->setSpacing(4);
    auto *title = new MobileText(c->titleText(), MobileKitStyle::font(20, QFont::DemiBold), &MobileKitStyle::onSurface,
                                 0);
    title->setObjectName(QStringLiteral("specTitle"));
    title->setAccessibleName(c->titleText());
    headColumn->addWidget(title);
    if (!c->isEditing()) {
        QWidget *meta = spec_page::metaRow(spec, SpecDetailController::formatDateTime(spec.createTime));
        // markdownArea() already has a margin of 16; with the row's own 16 the badge would start
        // 32 from the edge, out of line with the title.
        meta->layout()->setContentsMargins(0, 0, 0, 0);
        headColumn->addWidget(meta);
        if (SpecDetailController::hasOwnContent(spec) && c->markdownController())
            return spec_page::markdownArea(c->markdownController(), head);
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(16);
        column->addWidget(head);
        auto *none = new MobileText(kNoContent, MobileKitStyle::font(14), &MobileKitStyle::onSurfaceVariant);
        none->setAlignment(Qt::AlignHCenter);
        column->addWidget(none);
        column->addStretch(1);
        return box;
    }
    auto *fixed = new MobileText(kTitleFixed, MobileKitStyle::font(12),
                                 MobileRole(&MobileKitStyle::onSurfaceVariant, 0.8));
    headColumn->addWidget(fixed);
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(head);
    QPointer<SpecEditController> guard(c);
    auto *field = work_fields::textArea(c->contentText(), kContentHint, 0);
    // The field is filled before this connection, so only later edits reach the controller. The
    // raw field pointer is good inside the lambda because the field itself sends the signal.
    connect(field, &QPlainTextEdit::textChanged, this, [guard, field] {
        if (guard)
            guard->setContentText(field->toPlainText());
    });
    _contentField = field;
    column->addWidget(field, 1);
    return box;
}

QWidget *SpecEditPage::_buildEmptyState()
{
    return spec_page::notFound();
}

QCoro::Task<void> SpecEditPage::_showDeleteConfirm()
{
    QPointer<SpecEditPage> self(this);
    const bool confirmed = co_await work_confirm::askDelete(this, kDeleteMessage);
    // The page may have closed while the question was open, so self is tested before controller()
    // is used.
    if (!self || !confirmed)
        co_return;
    co_await controller()->deleteSpec();
}

} // namespace tavrio
