/*
 * Builds the LAN page: a two-way tab choice above a stack with the join form and the host form.
 * build() makes the lasting frame once, and rebuild() throws away both forms and creates them
 * again from the controller's state. Edits are written straight back to the controller, so the new
 * fields show the text that was typed. Buttons call the controller's coroutines through guarded
 * pointers, and their results come back as view updates.
 */
#include "app/view/mobile/lan/mobile_lan_settings_page.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/view/desktop/settings/space/wizard/wizard_segmented_choice.h"
#include "app/view/desktop/settings/space/wizard/wizard_text_field.h"
#include "app/view/mobile/lan/mobile_lan_card.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_status_pill.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

namespace {

using agent::DeviceConnectionState;

// Icon on the left, title above the explanatory text on the right. The widget is returned without
// a parent; the card it is placed in takes ownership through its layout.
QWidget *header(const QString &icon, const QString &title, const QString &text)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new MobileIconBox({icon, std::nullopt, std::nullopt, 40, 22}));
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(new MobileText(title, MobileKitStyle::font(16, QFont::DemiBold), &MobileKitStyle::onSurface));
    column->addWidget(new MobileText(text, MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant, 2));
    row->addLayout(column, 1);
    box->setAccessibleName(title);
    return box;
}

// A small dot in the primary colour before a status line.
class Dot final : public QWidget
{
public:
    Dot() { setFixedSize(10, 10); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(MobileKitStyle::current().primary);
        p.drawEllipse(rect());
    }
};

// The status text takes the spare width, which pushes the action button to the right edge. The
// caller creates the button and connects it.
QWidget *banner(const QString &status, QAbstractButton *action)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new Dot);
    auto *text = new MobileText(status, MobileKitStyle::font(14, QFont::DemiBold), &MobileKitStyle::onSurface);
    text->setAccessibleName(status);
    row->addWidget(text, 1);
    row->addWidget(action);
    return box;
}

QAbstractButton *dangerTextButton(const QString &icon, const QString &label)
{
    auto *button = new MobileFilledButton(label, MobileRole(&MobileKitStyle::error, 0.12), &MobileKitStyle::error);
    button->setLeadingIcon(icon);
    button->setAccessibleName(label);
    return button;
}

QScrollArea *scrolling(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so with the horizontal bar off the form scrolls
    // vertically only.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

// Creates a labelled input that passes user edits to the callback. The digits flag only asks for a
// numeric on-screen keyboard and does not reject other text, so the controller still has to parse
// the ports. With obscured set, the typed text is hidden.
WizardTextField *field(const QString &label, const QString &hint, const QString &glyph, const QString &text,
                       bool digits, std::function<void(const QString &)> edited, bool obscured = false)
{
    auto *f = new WizardTextField({label, hint, glyph, obscured, digits ? Qt::ImhDigitsOnly : Qt::ImhNone}, text);
    f->edit()->setAccessibleName(label);
    QObject::connect(f, &WizardTextField::textEdited, f, [edited](const QString &t) { edited(t); });
    return f;
}

} // namespace

MobileLanSettingsPage::MobileLanSettingsPage(MobileLanSettingsController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileLanSettingsPage"));
    setAccessibleName(kTitle);
    initialize();
}

void MobileLanSettingsPage::build()
{
    QPointer<MobileLanSettingsController> guard(controller());
    QPointer<MobileLanSettingsPage> self(this);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 8, 16, 0);
    column->setSpacing(12);
    // The tabs and the stack must exist before rebuild() at the end, which fills the stack and
    // compares the tab choice.
    _tabs = makeTabs();
    column->addWidget(_tabs);
    _views = new QStackedWidget;
    column->addWidget(_views, 1);

    MobileSettingsScaffold::Options options;
    options.title = kTitle;
    options.body = body;
    // The scaffold keeps this callback, so it holds the page through a guarded pointer instead of
    // a plain this.
    options.onBack = [self] {
        if (self)
            GlobalRouteHistoryService::instance().goBack(self);
    };
    _scaffold = new MobileSettingsScaffold(options);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);
    rebuild();
}

// Replaces both forms with new ones made from the controller's present state, and brings the tab
// choice in line with it.
void MobileLanSettingsPage::rebuild()
{
    // Until build() has created the stack there is nothing to refill.
    if (!_views)
        return;
    while (_views->count() > 0) {
        QWidget *w = _views->widget(0);
        _views->removeWidget(w);
        // removeWidget() does not delete the form. Deletion is deferred because a rebuild can be
        // started by a click on a button inside that very form, whose handler is then still
        // running.
        w->deleteLater();
    }
    // These two buttons exist only in some states. Without the reset, the pointers would keep
    // referring to buttons of the discarded forms.
    _leave = _stop = nullptr;
    // The order gives the stack its indexes: join is 0 and host is 1, matching the tab numbers in
    // the controller and the order in makeTabs().
    _views->addWidget(scrolling(buildJoinTab()));
    _views->addWidget(scrolling(buildHostTab()));
    _views->setCurrentIndex(controller()->tab());
    // Usually the choice already shows the right tab because the user has just tapped it. It
    // differs when the controller's tab was set another way, for example carried over as 1 while
    // the control still shows 0; a new control is then put in its place.
    if (_tabs->selected() != controller()->tab()) {
        auto *tabs = makeTabs();
        _tabs->parentWidget()->layout()->replaceWidget(_tabs, tabs);
        _tabs->deleteLater();
        _tabs = tabs;
    }
}

// Creates the choice with the controller's tab preselected. A tap goes to setTab(), so the
// controller holds the selection and the stack follows at the next rebuild.
WizardSegmentedChoice *MobileLanSettingsPage::makeTabs()
{
    QPointer<MobileLanSettingsController> guard(controller());
    auto *tabs = new WizardSegmentedChoice({{kJoinTab, QStringLiteral("login")}, {kHostTab, QStringLiteral("router")}},
                                           controller()->tab());
    connect(tabs, &WizardSegmentedChoice::chosen, this, [guard](int index) {
        if (guard)
            guard->setTab(index);
    });
    return tabs;
}

// Builds the join form for the present connection state. Disconnected gives editable fields and an
// enabled join button. In any other state the fields are locked and a second card offers to leave:
// connected reads "已加入", while connecting and reconnecting read "连接中...".
QWidget *MobileLanSettingsPage::buildJoinTab()
{
    MobileLanSettingsController *c = controller();
    QPointer<MobileLanSettingsController> guard(c);
    const DeviceConnectionState state = c->joinState();
    const bool idle = state == DeviceConnectionState::disconnected;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 4, 0, 16);
    column->setSpacing(12);

    // The edit is stored in the controller at once, since this field is destroyed at the next
    // rebuild. The guard covers an edit arriving after the controller is gone.
    auto *ip = field(QStringLiteral("Host IP"), QStringLiteral("例如 192.168.1.5"), QStringLiteral("lan"),
                     c->joinHostIpText, false, [guard](const QString &t) {
                         if (guard)
                             guard->joinHostIpText = t;
                     });
    auto *port = field(QStringLiteral("端口"), QStringLiteral("9090"), QStringLiteral("tag"), c->joinPortText, true,
                       [guard](const QString &t) {
        if (guard)
            guard->joinPortText = t;
    });
    // The port stays narrow so that the address beside it gets the remaining width.
    port->setFixedWidth(110);
    auto *pair = new QWidget;
    auto *pairRow = new QHBoxLayout(pair);
    pairRow->setContentsMargins(0, 0, 0, 0);
    pairRow->setSpacing(10);
    pairRow->addWidget(ip, 1);
    pairRow->addWidget(port);
    auto *topic = field(QStringLiteral("Topic（分组标识）"), QStringLiteral("相同 Topic 的客户端属于同一组"),
                        QStringLiteral("group_work"), c->joinTopicText, false, [guard](const QString &t) {
                            if (guard)
                                guard->joinTopicText = t;
                        });
    // The code holds the space's pairing secret: never drawn, nor learned by the keyboard.
    auto *code = field(
        QStringLiteral("配对码"), QStringLiteral("在 Host 的“创建局域网”页查看"), QStringLiteral("key"), c->pairingText,
        false,
        [guard](const QString &t) {
        if (guard)
            guard->pairingText = t;
        },
        true);
    _joinIp = ip->edit();
    _joinPort = port->edit();
    _joinTopic = topic->edit();
    _pairing = code->edit();
    // Locked unless disconnected, so the fields keep showing the values of the running attempt.
    // leaveLan() also saves the address, port and topic from them.
    for (QLineEdit *e : {_joinIp, _joinPort, _joinTopic, _pairing})
        e->setEnabled(idle);
    const QString label = idle                                        ? QStringLiteral("加入")
                          : state == DeviceConnectionState::connected ? QStringLiteral("已加入")
                                                                      : QStringLiteral("连接中...");
    auto *join = new MobileFilledButton(label);
    join->setLeadingIcon(QStringLiteral("login"));
    join->setAccessibleName(label);
    join->setEnabled(idle);
    join->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The returned task is not awaited; joinLan() reports through a toast and view updates
    // instead.
    connect(join, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->joinLan();
    });
    _join = join;
    column->addWidget(
        new MobileLanCard({header(QStringLiteral("login"), kJoinTab, QStringLiteral("输入 Host IP 加入已有局域网")),
                           pair, topic, code, join}));
    // Offered while connecting and reconnecting too, so an attempt can be given up before it
    // succeeds.
    if (!idle) {
        _leave = dangerTextButton(QStringLiteral("link_off"), QStringLiteral("离开"));
        connect(_leave, &QAbstractButton::clicked, this, [guard] {
            if (guard)
                guard->leaveLan();
        });
        column->addWidget(new MobileLanCard({banner(c->joinStatusText(), _leave)}));
    }
    // The stretch takes the spare height, which keeps the cards at the top.
    column->addStretch(1);
    return content;
}

// Builds the host form. The port field and create button are always present but locked while the
// host runs. The stop button, the pairing code and the client list are added only for a running
// host, because they have no content otherwise.
QWidget *MobileLanSettingsPage::buildHostTab()
{
    MobileLanSettingsController *c = controller();
    QPointer<MobileLanSettingsController> guard(c);
    const bool running = c->hostRunning();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 4, 0, 16);
    column->setSpacing(12);
    // Depends on the address alone, not on whether the host is running.
    if (!c->hostIp().isEmpty()) {
        auto *row = new QWidget;
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(10);
        h->addWidget(new MobileIconBox({QStringLiteral("public"), std::nullopt, std::nullopt, 32, 18}));
        h->addWidget(
            new MobileText(QStringLiteral("本机 IP"), MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant));
        auto *ip = new QLabel(c->hostIp());
        // Selectable, so the address can be copied for entry on another device.
        ip->setTextInteractionFlags(Qt::TextSelectableByMouse);
        ip->setFont(MobileKitStyle::font(15, QFont::DemiBold));
        ip->setAccessibleName(QStringLiteral("本机 IP"));
        h->addWidget(ip, 1, Qt::AlignRight);
        column->addWidget(new MobileLanCard({row}));
    }
    auto *port = field(QStringLiteral("端口"), QStringLiteral("9090"), QStringLiteral("tag"), c->hostPortText, true,
                       [guard](const QString &t) {
        if (guard)
            guard->hostPortText = t;
    });
    _hostPort = port->edit();
    // A port change would not reach a host that is already listening, so the field opens again
    // after a stop.
    _hostPort->setEnabled(!running);
    const QString label = running ? QStringLiteral("已创建") : QStringLiteral("创建");
    auto *create = new MobileFilledButton(label);
    create->setLeadingIcon(QStringLiteral("router"));
    create->setAccessibleName(label);
    create->setEnabled(!running);
    create->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(create, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->createLan();
    });
    _create = create;
    column->addWidget(new MobileLanCard(
        {header(QStringLiteral("router"), kHostTab, QStringLiteral("本机作为 Host，其他设备可连接")), port, create}));
    if (running) {
        _stop = dangerTextButton(QStringLiteral("stop"), QStringLiteral("停止"));
        connect(_stop, &QAbstractButton::clicked, this, [guard] {
            if (guard)
                guard->stopLan();
        });
        // The code is one long word: let it wrap anywhere instead of widening the card.
        auto *code = new QLabel(c->pairingCode().split(QString()).join(QChar(0x200B)));
        code->setWordWrap(true);
        // The label's own width hint is ignored, so it takes the width the card gives it and wraps
        // there.
        code->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        code->setTextInteractionFlags(Qt::TextSelectableByMouse);
        code->setFont(MobileKitStyle::font(12));
        code->setAccessibleName(QStringLiteral("配对码"));
        column->addWidget(
            new MobileLanCard({banner(c->hostStatusText(), _stop),
                               new MobileText(QStringLiteral("配对码（加入的设备需要填写）"), MobileKitStyle::font(12),
                                              &MobileKitStyle::onSurfaceVariant),
                               code}));
        // The first row is the header with the client count; either a placeholder or one row per
        // client follows.
        QList<QWidget *> rows{header(QStringLiteral("devices"),
                                     QStringLiteral("在线客户端 (") + QString::number(c->clients().size()) + u')',
                                     QStringLiteral("已连接到本局域网的设备"))};
        if (c->clients().empty())
            rows << new MobileText(kNoClients, MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant);
        for (const agent::LanClient &client : c->clients()) {
            auto *row = new QWidget;
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(10);
            h->addWidget(new MobileIconBox({QStringLiteral("computer"), std::nullopt, std::nullopt, 32, 18}));
            // A missing name and an empty one are treated alike: the first 8 characters of the id
            // stand in, so id "a1b2c3d4e5" shows as "a1b2c3d4". The name is dereferenced only when
            // it is known to be present.
            const QString name = client.name.value_or(QString()).isEmpty() ? client.id.left(8) : *client.name;
            const QString ip = client.ip.value_or(QString()).isEmpty() ? QStringLiteral("...") : *client.ip;
            auto *text = new MobileText(name + QStringLiteral(" · ") + ip, MobileKitStyle::font(14),
                                        &MobileKitStyle::onSurface);
            text->setAccessibleName(text->text());
            h->addWidget(text, 1);
            // The pill shows the topic if there is one, otherwise the device id. With neither, the
            // row gets no pill.
            const QString tag = !client.topic.value_or(QString()).isEmpty() ? *client.topic
                                                                            : client.deviceId.value_or(QString());
            if (!tag.isEmpty())
                h->addWidget(new MobileStatusPill(tag));
            rows << row;
        }
        column->addWidget(new MobileLanCard(rows));
    }
    column->addStretch(1);
    return content;
}

} // namespace tavrio
