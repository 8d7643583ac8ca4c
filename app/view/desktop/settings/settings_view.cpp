#include "app/view/desktop/settings/settings_view.h"

#include "app/service/nav/navigation_helper.h"
#include "app/view/desktop/settings/ai/widgets/ai_action_button.h"
#include "app/view/desktop/settings/blocks/settings_scroll_area.h"
#include "app/view/desktop/settings/pane/settings_pane_view.h"
#include "app/view/desktop/settings/settings_controller.h"
#include "app/view/desktop/settings/settings_dialog.h"
#include "app/view/desktop/settings/settings_dialog_host.h"
#include "app/view/desktop/settings/settings_pane_kind.h"
#include "app/view/desktop/settings/sidebar/settings_sidebar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace tavrio {

QCoro::Task<void> SettingsView::show(QWidget *context, std::optional<QString> initialCategory)
{
    auto *view = new SettingsView(new SettingsController(initialCategory));
    auto *dialog = new SettingsDialog(view);
    QPointer<DesktopDialogHost> host = new SettingsDialogHost(context, dialog);
    co_await showDesktopDialog(host);
}

void SettingsView::install()
{
    NavigationHelper::setSettingsOpener([](QObject *context, const std::optional<QString> &initialCategory) {
        QWidget *widget = qobject_cast<QWidget *>(context);
        show(widget ? widget : QApplication::activeWindow(), initialCategory);
    });
}

int SettingsView::sidebarWidthFor(int bodyWidth)
{
    return bodyWidth >= kWideBody ? kWideSidebar : kNarrowSidebar;
}

SettingsView::SettingsView(SettingsController *controller, QWidget *parent) : MvcViewBase(controller, {}, parent)
{
    initialize();
}

SettingsView::~SettingsView()
{
    // The pane's view goes first: its controller belongs to ours.
    dropPane();
}

SettingsController *SettingsView::controller() const
{
    return static_cast<SettingsController *>(controllerBase());
}

void SettingsView::build()
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    _sidebar = new SettingsSidebar(controller(), this);
    _sidebar->setFixedWidth(sidebarWidthFor(width()));
    row->addWidget(_sidebar);
    _content = new QWidget(this);
    _contentLayout = new QVBoxLayout(_content);
    _contentLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(_content, 1);
    _content->installEventFilter(this);

    _create = new AIActionButton(kCreateText, QStringLiteral("add"), AIActionButton::Variant::filled, _content);
    _create->setAccessibleName(kCreateText);
    _create->hide();
    connect(_create, &QPushButton::clicked, this, [this] { controller()->runCreateAction(this); });
    showSelectedPane();
}

void SettingsView::rebuild()
{
    _sidebar->refresh();
    if (controller()->selectedCategory() != _shownCategory)
        showSelectedPane();
}

void SettingsView::dropPane()
{
    // Deleting the view runs the pane controller's onDispose.
    delete _paneHolder.data();
    _pane = nullptr;
}

void SettingsView::showSelectedPane()
{
    dropPane();
    _shownCategory = controller()->selectedCategory();
    const SettingsPaneKind kind = settingsPaneKind(_shownCategory);
    SettingsPaneController *paneController = controller()->paneController(_shownCategory);
    if (kind.makeView && paneController) {
        if (kind.fillsArea) {
            _pane = kind.makeView(paneController, _content);
            _paneHolder = _pane;
        } else {
            QScrollArea *scroll = settingsScrollArea(_content);
            auto *margin = new QWidget;
            auto *column = new QVBoxLayout(margin);
            column->setContentsMargins(kContentMargin, kContentMargin, kContentMargin, kContentMargin);
            _pane = kind.makeView(paneController, margin);
            column->addWidget(_pane, 1);
            setScrollContent(scroll, margin);
            _paneHolder = scroll;
        }
        _contentLayout->addWidget(_paneHolder);
    }
    _create->setVisible(controller()->hasCreateAction(_shownCategory));
    _create->raise();
    placeCreateButton();
}

void SettingsView::placeCreateButton()
{
    const QSize hint = _create->sizeHint();
    _create->setGeometry(_content->width() - hint.width() - kContentMargin,
                         _content->height() - hint.height() - kContentMargin, hint.width(), hint.height());
}

void SettingsView::resizeEvent(QResizeEvent *event)
{
    MvcViewBase::resizeEvent(event);
    if (_sidebar)
        _sidebar->setFixedWidth(sidebarWidthFor(event->size().width()));
}

bool SettingsView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _content && event->type() == QEvent::Resize && _create)
        placeCreateButton();
    return MvcViewBase::eventFilter(watched, event);
}

} // namespace tavrio
