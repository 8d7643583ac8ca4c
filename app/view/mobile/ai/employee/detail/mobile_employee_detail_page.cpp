/*
 * Shows an employee as a summary card above a row of tabs, with a spinner until the controller has
 * the record. build() creates the lasting widgets, and rebuild() copies the controller's state
 * into them: title, summary, checked tab and visible view. Taps and swipes do not touch the tab
 * stack themselves; they ask the controller to switch, and rebuild() then shows the index it
 * reports.
 */
#include "app/view/mobile/ai/employee/detail/mobile_employee_detail_page.h"

#include "app/route/app_router.h"
#include "app/view/mobile/ai/employee/detail/config/mobile_employee_config_view.h"
#include "app/view/mobile/ai/employee/detail/permission/mobile_employee_permission_view.h"
#include "app/view/mobile/ai/employee/mobile_employee_avatar.h"
#include "app/view/mobile/ai/employee/mobile_employee_routes.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_status_pill.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// One tab of the bar: its label in the primary colour when selected.
class TabButton final : public DesktopPressable
{
public:
    explicit TabButton(const QString &text) : DesktopPressable(text)
    {
        setAccessibleName(text);
        setCheckable(true);
        setFixedHeight(38);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isChecked()) {
            QPainterPath pill;
            // Inset by 3 on each side, the pill is 32 high in a button of 38. The focus ring below
            // is inset by 2, so it runs just outside the pill.
            pill.addRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 6, 6);
            p.fillPath(pill, MobileKitStyle::withOpacity(k.primary, 0.10));
        }
        if (hasKeyboardFocus()) {
            p.setPen(QPen(k.primary, 1.5));
            p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6, 6);
        }
        p.setFont(MobileKitStyle::font(14, isChecked() ? QFont::DemiBold : QFont::Normal));
        p.setPen(isChecked() ? k.primary : k.onSurfaceVariant);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The rounded, bordered surface behind the tab bar.
class TabBar final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside
        // the widget; on the bare edge, half of its width would be cut off.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.fillPath(box, MobileKitStyle::withOpacity(k.surface, 0.98));
        p.setPen(QPen(k.outlineVariant, 1));
        p.drawPath(box);
    }
};

QWidget *placeholderTab(const QString &title)
{
    auto *box = new QWidget;
    box->setAccessibleName(title);
    auto *column = new QVBoxLayout(box);
    auto *text = new MobileText(MobileEmployeeDetailPage::kPlaceholder, MobileKitStyle::font(14),
                                &MobileKitStyle::onSurfaceVariant);
    text->setAlignment(Qt::AlignHCenter);
    // Stretches of 1 above and 2 below put the text a third of the way down the free space: 300
    // spare pixels split into 100 and 200.
    column->addStretch(1);
    column->addWidget(text);
    column->addStretch(2);
    return box;
}

} // namespace

// The order has to follow the controller's tab constants, since one index selects the title, the
// button and the view.
const std::array<QString, MobileEmployeeInfoController::kTabCount> &MobileEmployeeDetailPage::tabTitles()
{
    static const std::array<QString, MobileEmployeeInfoController::kTabCount> titles{
        QStringLiteral("配置"), QStringLiteral("技能"), QStringLiteral("MCP"), QStringLiteral("权限")};
    return titles;
}

MobileEmployeeDetailPage::MobileEmployeeDetailPage(MobileEmployeeInfoController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileEmployeeDetailPage"));
    setAccessibleName(kTitle);
    initialize();
}

void MobileEmployeeDetailPage::build()
{
    QPointer<MobileEmployeeDetailPage> self(this);
    MobileEmployeeInfoController *c = controller();
    _send = new MobileIconButton(QStringLiteral("send"), kSend);
    _send->setToolTip(kSend);
    // Read once, while the page is built; rebuild() does not update the button if the answer
    // changes later.
    _send->setEnabled(!c->fromChat());
    // The task that sendMessage() returns is dropped here and the coroutine runs on by itself,
    // which is why it guards against the page going away.
    connect(_send, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->sendMessage();
    });

    // Index 0 is the spinner and index 1 the content; rebuild() and isShowingContent() depend on
    // that order.
    _body = new QStackedWidget;
    auto *loading = new QWidget;
    auto *spin = new QVBoxLayout(loading);
    spin->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
    _body->addWidget(loading);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(10, 10, 10, 0);
    column->setSpacing(8);
    // A lasting slot in the column, so that rebuildSummary() can replace the card without
    // disturbing the tabs below it.
    _summaryHost = new QWidget;
    auto *summaryLayout = new QVBoxLayout(_summaryHost);
    summaryLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_summaryHost);

    auto *bar = new TabBar;
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(2, 2, 2, 2);
    barRow->setSpacing(0);
    _tabs = new QStackedWidget;
    // A pass adds exactly one widget to the stack, with or without a real view, so stack positions
    // stay equal to tab indices.
    for (int i = 0; i < MobileEmployeeInfoController::kTabCount; ++i) {
        auto *tab = new TabButton(tabTitles()[size_t(i)]);
        _tabButtons[size_t(i)] = tab;
        barRow->addWidget(tab, 1);
        connect(tab, &QAbstractButton::clicked, this, [self, i] {
            if (self)
                self->controller()->switchInfoTab(i);
        });
        QWidget *view = nullptr;
        // A built-in tab whose controller is null falls through to a registered provider, and
        // without a usable one to the placeholder.
        if (i == MobileEmployeeInfoController::configTab && c->configController())
            view = new mobile::EmployeeConfigView(c->configController());
        else if (i == MobileEmployeeInfoController::permissionTab && c->permissionController())
            view = new mobile::EmployeePermissionView(c->permissionController());
        else if (const MobileEmployeeTabProvider *provider = MobileEmployeeInfoController::tabProvider(i);
                 provider && provider->createView && c->tabController(i))
            view = provider->createView(c->tabController(i));
        _tabs->addWidget(view ? view : placeholderTab(tabTitles()[size_t(i)]));
    }
    column->addWidget(bar);
    column->addWidget(_tabs, 1);
    _body->addWidget(content);
    // Swipes start on whatever child lies under the finger.
    qApp->installEventFilter(this);

    MobileSettingsScaffold::Options options;
    options.title = kTitle;
    options.body = _body;
    options.actions = {_send};
    options.onBack = [] { MobileEmployeeRoutes::pop(); };
    _scaffold = new MobileSettingsScaffold(options);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);
    rebuild();
}

void MobileEmployeeDetailPage::rebuild()
{
    // The tabs made inside build may report before the frame is whole.
    if (!_scaffold)
        return;
    MobileEmployeeInfoController *c = controller();
    const auto &employee = c->employee();
    _scaffold->topBar()->titleText()->setText(title());
    // Until there is a record, the summary and tabs are left alone, as rebuildSummary()
    // dereferences the employee without a check of its own.
    if (!employee) {
        _body->setCurrentIndex(0);
        return;
    }
    rebuildSummary();
    const int index = c->infoTabIndex();
    // The buttons are in no exclusive group, so the controller's index sets the checked state of
    // them all.
    for (int i = 0; i < MobileEmployeeInfoController::kTabCount; ++i)
        _tabButtons[size_t(i)]->setChecked(i == index);
    _tabs->setCurrentIndex(index);
    _body->setCurrentIndex(1);
}

void MobileEmployeeDetailPage::rebuildSummary()
{
    const agent::AiEmployeeEntity &e = *controller()->employee();
    // Deleting the card takes it out of the host's layout and destroys its labels and status pill
    // with it.
    delete _summary;
    auto *inner = new QWidget;
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    MobileEmployeeAvatar::Options avatar;
    avatar.size = 44;
    avatar.initialPixels = 18;
    row->addWidget(new MobileEmployeeAvatar(e.name, e.avatar.value_or(QString()), avatar), 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(new MobileText(e.name, MobileKitStyle::font(16, QFont::DemiBold), &MobileKitStyle::onSurface));
    const QString description = e.description.value_or(QString());
    // Cleared because the old label went with the card and an empty description creates no new
    // one; summaryDescription() would otherwise follow a dangling pointer.
    _description = nullptr;
    if (!description.isEmpty()) {
        _description = new MobileText(description, MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant, 2);
        column->addWidget(_description);
    }
    // An absent device id and an empty one both show as automatically assigned.
    const bool assigned = e.currentDeviceId && !e.currentDeviceId->isEmpty();
    _status = new MobileStatusPill(assigned ? kAssigned : kAutoAssigned, std::nullopt, QStringLiteral("devices"));
    column->addWidget(_status, 0, Qt::AlignLeft);
    row->addLayout(column, 1);
    MobileSurfaceCard::Options card;
    card.padding = QMargins(12, 12, 12, 12);
    _summary = new MobileSurfaceCard(inner, card);
    _summaryHost->layout()->addWidget(_summary);
}

// Recognises a sideways swipe from a press and the release that follows it. The filter sits on the
// application, so it sees mouse events meant for other widgets too and leaves alone those outside
// the tab stack.
bool MobileEmployeeDetailPage::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return MvcView::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !_tabs || !isVisible() || (widget != _tabs && !_tabs->isAncestorOf(widget)))
        return MvcView::eventFilter(watched, event);
    // Global coordinates stay comparable whichever child receives the event. An ignored press is
    // also offered to the parents, and recording it again stores the same point.
    const QPoint at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
    if (type == QEvent::MouseButtonPress) {
        _pressAt = at;
        // The press is passed on, so that the child under the finger still gets it.
        return false;
    }
    if (!_pressAt)
        return false;
    const QPoint moved = at - *_pressAt;
    // Cleared before the distance test, so one press serves at most one release and a failed swipe
    // leaves nothing behind.
    _pressAt.reset();
    // Besides the minimum distance, the move must be at least twice as wide as it is high: 120
    // across and 40 down passes this second test, 120 across and 70 down does not.
    if (std::abs(moved.x()) < kSwipe || std::abs(moved.x()) < 2 * std::abs(moved.y()))
        return false;
    // Moving left goes to the next tab. On tab 0 a move to the right gives -1, which switches
    // nothing, though the release is still consumed.
    const int next = controller()->infoTabIndex() + (moved.x() < 0 ? 1 : -1);
    if (next >= 0 && next < MobileEmployeeInfoController::kTabCount)
        controller()->switchInfoTab(next);
    // The release ends the swipe, not a tap on what lies under it.
    return true;
}

QString MobileEmployeeDetailPage::title() const
{
    const auto &employee = controller()->employee();
    // The fixed title stands in until the record arrives.
    return employee ? employee->name : kTitle;
}

bool MobileEmployeeDetailPage::isShowingContent() const
{
    return _body && _body->currentIndex() == 1;
}

int MobileEmployeeDetailPage::shownTab() const
{
    // -1 means that the tab stack has not been created.
    return _tabs ? _tabs->currentIndex() : -1;
}

QWidget *MobileEmployeeDetailPage::tabView(int index) const
{
    // An index outside the stack gives null; a tab without a view gives its placeholder widget.
    return _tabs ? _tabs->widget(index) : nullptr;
}

QString MobileEmployeeDetailPage::summaryDescription() const
{
    // Empty both before the first summary and for an employee without a description.
    return _description ? _description->text() : QString();
}

QString MobileEmployeeDetailPage::statusText() const
{
    return _status ? _status->accessibleName() : QString();
}

QCoro::Task<void> MobileEmployeeDetailPage::sendMessage()
{
    // Taken before the wait, because the page or the controller may be destroyed during it; both
    // are tested before a member is used again.
    QPointer<MobileEmployeeDetailPage> self(this);
    QPointer<MobileEmployeeInfoController> c(controller());
    const std::optional<QString> id = co_await c->createSessionAndReturnId();
    if (!self || !c)
        co_return;
    if (!id) {
        Toast::show(this, MobileEmployeeInfoController::kSessionFailed);
        co_return;
    }
    // If the page was hidden during the wait, the session exists but no chat opens over whatever
    // the person is looking at now.
    if (!isVisible())
        co_return;
    // Over this page: back from the chat comes back here, where the person was.
    MobileEmployeeRoutes::openChat(*id, c->employeeId(), MobileEmployeeRoutes::Close::none);
}

} // namespace tavrio
