/*
 * Shows a loaded spec read-only, with a menu to change its status, edit or delete it. rebuild()
 * makes the whole scaffold again from the controller's state, choosing between spinner, not-found
 * state, Markdown and an empty state that leads to the edit page. A menu tap goes through
 * _onMenuSelect(), which either opens the edit page or starts a coroutine that asks the user first
 * and then calls the controller.
 */
#include "app/view/mobile/ai/spec_read/spec_read_page.h"

#include "app/service/content/content_support.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_menu.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_detail_controller.h"
#include "app/view/mobile/ai/spec_read/spec_page_parts.h"
#include "app/view/mobile/ai/todo_detail/work_confirm_dialog.h"
#include "app/view/mobile/ai/todo_detail/work_page_parts.h"
#include "app/view/mobile/note/mobile_note_text_button.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/ai/work_popups/status_views.h"

#include <QVBoxLayout>

namespace tavrio {

namespace {
// Starts the labels of the detached coroutines, such as "[SpecRead] status".
const QString kTag = QStringLiteral("[SpecRead] ");
}

SpecReadPage::SpecReadPage(SpecReadController *controller, QWidget *parent) : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("specReadPage"));
    setAccessibleName(QStringLiteral("规格说明"));
    initialize();
}

// Empty until a spec is loaded, which is how _showMenu() knows to stay closed. The values are the
// ones _onMenuSelect() accepts.
QStringList SpecReadPage::menuValues() const
{
    if (!controller()->spec())
        return {};
    return {QStringLiteral("status"), QStringLiteral("edit"), QStringLiteral("delete")};
}

void SpecReadPage::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void SpecReadPage::rebuild()
{
    // build() installs the layout before it calls this; without one there is nothing to put the
    // scaffold into.
    if (!layout())
        return;
    QPointer<SpecReadPage> self(this);
    auto *menu = new MobileIconButton(QStringLiteral("more_vert"), kMenu);
    menu->setToolTip(kMenu);
    connect(menu, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->_showMenu();
    });
    // Each rebuild makes a new button, and _showMenu() opens the menu at the current one.
    _menu = menu;
    MobileSettingsScaffold::Options options;
    const auto &spec = controller()->spec();
    options.title = spec ? spec->title : QString();
    options.titlePixels = 16;
    options.actions = {menu};
    options.body = _buildContent();
    work_pages::replaceScaffold(this, _scaffold, options);
}

QWidget *SpecReadPage::_buildContent()
{
    SpecReadController *c = controller();
    if (c->isLoading())
        return spec_page::spinner();
    if (!c->spec())
        return spec_page::notFound();
    const SpecItemData spec = *c->spec();
    QWidget *meta = spec_page::metaRow(spec, c->formatTime());
    if (SpecDetailController::hasOwnContent(spec) && c->markdownController()) {
        // The scrolling area's margin of 16 takes over; with the row's own 16 added, the badge
        // would start 32 from the edge.
        meta->layout()->setContentsMargins(0, 0, 0, 0);
        return spec_page::markdownArea(c->markdownController(), meta);
    }
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    // This column has no margins, so the row keeps its own here.
    column->addWidget(meta);
    column->addWidget(_buildEmptyContentState(), 1);
    return box;
}

QWidget *SpecReadPage::_buildEmptyContentState()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("specNoContent"));
    auto *column = new QVBoxLayout(box);
    column->setSpacing(12);
    // Stretches of 1 here and 2 at the end keep the group above the middle: of 300 spare pixels,
    // about 100 go above it and 200 below.
    column->addStretch(1);
    column->addWidget(new MobileIconBox({QStringLiteral("article"), &MobileKitStyle::primary,
                                         MobileRole(&MobileKitStyle::primary, 0.08), 72, 32}),
                      0, Qt::AlignHCenter);
    auto *text = new MobileText(kNoContent, MobileKitStyle::font(14), &MobileKitStyle::onSurfaceVariant);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    auto *add = new MobileNoteTextButton(QStringLiteral("edit"), kAddContent);
    QPointer<SpecReadController> guard(controller());
    connect(add, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->openEditPage();
    });
    column->addWidget(add, 0, Qt::AlignHCenter);
    column->addStretch(2);
    return box;
}

void SpecReadPage::_showMenu()
{
    if (!_menu)
        return;
    const QStringList values = menuValues();
    if (values.isEmpty())
        return;
    const detail_menu::Look look{44, 150, 18, 14};
    QPointer<SpecReadPage> self(this);
    // Makes one callback per entry with its own copy of the value, since a tap can come after this
    // function has returned.
    const auto act = [self](QString value) {
        return [self, value] {
            if (self)
                self->_onMenuSelect(value);
        };
    };
    std::vector<ui_kit::DropMenu> entries;
    // The entries are written out one by one and have to keep the order and values of
    // menuValues().
    entries.push_back(
        detail_menu::entry(kChangeStatus, QStringLiteral("sync"), look, false, act(QStringLiteral("status"))));
    entries.push_back(detail_menu::entry(kEdit, QStringLiteral("edit"), look, false, act(QStringLiteral("edit"))));
    entries.push_back(detail_menu::entry(kDelete, QStringLiteral("delete"), look, true, act(QStringLiteral("delete"))));
    detail_menu::show(_menu, std::move(entries), look);
}

// A value other than these three does nothing.
void SpecReadPage::_onMenuSelect(const QString &value)
{
    if (value == QLatin1String("status"))
        content::startDetached(_showStatusPicker(), kTag + QStringLiteral("status"));
    else if (value == QLatin1String("edit"))
        controller()->openEditPage();
    else if (value == QLatin1String("delete"))
        content::startDetached(_showDeleteConfirm(), kTag + QStringLiteral("delete"));
}

QCoro::Task<void> SpecReadPage::_showStatusPicker()
{
    const auto &spec = controller()->spec();
    if (!spec)
        co_return;
    QPointer<SpecReadPage> self(this);
    // Copied before the wait, because spec refers into the controller and may change while the
    // picker is open.
    const QString before = spec->status;
    const std::optional<QString> picked = co_await showStatusPicker(this, before, kChangeStatus);
    // Nothing is sent without a pick or for an unchanged one: with "paused" before, picking
    // "paused" ends here, while picking "completed" calls toggleStatus("completed").
    if (!self || !picked || *picked == before)
        co_return;
    co_await controller()->toggleStatus(*picked);
}

QCoro::Task<void> SpecReadPage::_showDeleteConfirm()
{
    QPointer<SpecReadPage> self(this);
    const bool confirmed = co_await work_confirm::askDelete(this, kDeleteMessage);
    // The page can be destroyed while the question is open, so self is tested before any member is
    // used.
    if (!self || !confirmed)
        co_return;
    co_await controller()->deleteSpec();
}

} // namespace tavrio
