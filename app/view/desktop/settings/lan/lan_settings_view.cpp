#include "app/view/desktop/settings/lan/lan_settings_view.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/view/desktop/settings/blocks/settings_panel.h"
#include "app/view/desktop/settings/blocks/settings_scroll_area.h"
#include "app/view/desktop/settings/blocks/settings_tabs.h"
#include "app/view/desktop/settings/blocks/settings_text_pair.h"
#include "app/view/desktop/settings/lan/lan_client_list.h"
#include "app/view/desktop/settings/lan/lan_settings_controller.h"
#include "app/view/desktop/settings/lan/lan_state_banner.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;

namespace {

QLineEdit *field(const QString &label, QString *bound, QObject *owner)
{
    auto *edit = new QLineEdit(*bound);
    edit->setPlaceholderText(label);
    edit->setAccessibleName(label);
    edit->setProperty("tavrioVariant", "field");
    QObject::connect(edit, &QLineEdit::textChanged, owner, [bound](const QString &text) { *bound = text; });
    return edit;
}

QPushButton *button(const QString &text, const char *variant)
{
    auto *b = new QPushButton(text);
    b->setAccessibleName(text);
    b->setProperty("tavrioVariant", variant);
    return b;
}

QVBoxLayout *column(QWidget *box)
{
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Space::lg);
    return layout;
}

// A tab page scrolls on its own when the window is short.
QWidget *scrolling(QWidget *page)
{
    QScrollArea *scroll = settingsScrollArea();
    setScrollContent(scroll, page);
    return scroll;
}

void tint(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace

LanSettingsView::LanSettingsView(LanSettingsController *controller, QWidget *parent)
    : SettingsPaneView(controller, parent)
{
    initialize();
}

LanSettingsController *LanSettingsView::controller() const
{
    return static_cast<LanSettingsController *>(paneController());
}

void LanSettingsView::build()
{
    LanSettingsController *c = controller();
    auto *root = column(this);
    _tabs = new SettingsTabs({{Texts::joinTab, QStringLiteral("login")}, {Texts::hostTab, QStringLiteral("router")}});
    root->addWidget(_tabs);
    _pages = new QStackedWidget;
    root->addWidget(_pages, 1);
    connect(_tabs, &QTabBar::currentChanged, _pages, &QStackedWidget::setCurrentIndex);

    auto *joinPage = new QWidget;
    auto *joinColumn = column(joinPage);
    joinColumn->setContentsMargins(Space::xxxl, Space::xl, Space::xxxl, Space::xl);
    auto *joinBox = new QWidget;
    auto *joinForm = column(joinBox);
    joinForm->addWidget(new SettingsTextPair({Texts::joinTab, Texts::joinHint}));
    auto *address = new QHBoxLayout;
    _hostIp = field(Texts::hostIp, &c->hostIpText, this);
    _joinPort = field(Texts::port, &c->joinPortText, this);
    _joinPort->setFixedWidth(100);
    address->addWidget(_hostIp, 1);
    address->addWidget(_joinPort);
    joinForm->addLayout(address);
    _topic = field(Texts::topic, &c->topicText, this);
    joinForm->addWidget(_topic);
    _pairingField = field(Texts::pairing, &c->pairingText, this);
    // The code holds the space's secret: shown only while it is typed.
    _pairingField->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    joinForm->addWidget(_pairingField);
    _join = button(Texts::join, "filled");
    connect(_join, &QPushButton::clicked, this, [this] { controller()->joinLan(); });
    joinForm->addWidget(_join, 0, Qt::AlignRight);
    joinColumn->addWidget(new SettingsPanel(joinBox));
    _joinBanner = new LanStateBanner(Texts::leave);
    connect(_joinBanner, &LanStateBanner::triggered, this, [this] { controller()->leaveLan(); });
    joinColumn->addWidget(new SettingsPanel(_joinBanner, {16, 10, 16, 10}, true));
    joinColumn->addStretch(1);
    _pages->addWidget(scrolling(joinPage));

    auto *hostPage = new QWidget;
    auto *hostColumn = column(hostPage);
    hostColumn->setContentsMargins(Space::xxxl, Space::xl, Space::xxxl, Space::xl);
    auto *ipBox = new QWidget;
    auto *ipRow = new QHBoxLayout(ipBox);
    ipRow->setContentsMargins(0, 0, 0, 0);
    auto *ipTitle = new QVBoxLayout;
    auto *ipCaption = new QLabel(Texts::localIp);
    QFont bold = ipCaption->font();
    bold.setBold(true);
    ipCaption->setFont(bold);
    ipTitle->addWidget(ipCaption);
    _localIpCaption = new QLabel;
    ipTitle->addWidget(_localIpCaption);
    ipRow->addLayout(ipTitle, 1);
    _localIp = new QLabel;
    _localIp->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    _localIp->setFocusPolicy(Qt::StrongFocus);
    _localIp->setFont(bold);
    ipRow->addWidget(_localIp);
    _localIpPanel = new SettingsPanel(ipBox);
    hostColumn->addWidget(_localIpPanel);

    auto *hostBox = new QWidget;
    auto *hostForm = column(hostBox);
    hostForm->addWidget(new SettingsTextPair({Texts::hostTab, Texts::hostHint}));
    auto *storageRow = new QHBoxLayout;
    _storage = new QLabel;
    _storage->setWordWrap(true);
    storageRow->addWidget(new QLabel(Texts::storage));
    _required = new QLabel(Texts::required);
    storageRow->addWidget(_required);
    storageRow->addWidget(_storage, 1);
    _choose = button(Texts::choose, "outlined");
    connect(_choose, &QPushButton::clicked, this, [this] { controller()->pickStorageDir(); });
    storageRow->addWidget(_choose);
    hostForm->addLayout(storageRow);
    auto *portRow = new QHBoxLayout;
    _hostPort = field(Texts::port, &c->hostPortText, this);
    _hostPort->setFixedWidth(120);
    portRow->addWidget(_hostPort);
    portRow->addStretch(1);
    _create = button(Texts::create, "filled");
    connect(_create, &QPushButton::clicked, this, [this] { controller()->createLan(); });
    portRow->addWidget(_create);
    hostForm->addLayout(portRow);
    hostColumn->addWidget(new SettingsPanel(hostBox));

    _banner = new QWidget;
    auto *bannerColumn = column(_banner);
    _hostBanner = new LanStateBanner(Texts::stop);
    connect(_hostBanner, &LanStateBanner::triggered, this, [this] { controller()->stopLan(); });
    bannerColumn->addWidget(_hostBanner);
    bannerColumn->addWidget(new SettingsTextPair({Texts::pairing, Texts::pairingHint}));
    // One read-only line: the code has no break points, and a label would
    // widen the pane past the window.
    _pairing = new QLineEdit;
    _pairing->setReadOnly(true);
    _pairing->setProperty("tavrioVariant", "field");
    _pairing->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    _pairing->setAccessibleName(Texts::pairing);
    bannerColumn->addWidget(_pairing);
    hostColumn->addWidget(new SettingsPanel(_banner, {16, 14, 16, 14}, true));

    auto *clientsBox = new QWidget;
    auto *clientsRow = new QHBoxLayout(clientsBox);
    clientsRow->setContentsMargins(0, 0, 0, 0);
    _clientsTitle = new SettingsTextPair({QString(), Texts::clientsHint});
    clientsRow->addWidget(_clientsTitle, 1, Qt::AlignTop);
    _clientList = new LanClientList;
    clientsRow->addWidget(_clientList, 1, Qt::AlignTop);
    _clientsPanel = new SettingsPanel(clientsBox);
    hostColumn->addWidget(_clientsPanel);
    hostColumn->addStretch(1);
    _pages->addWidget(scrolling(hostPage));
    refresh();
}

void LanSettingsView::refresh()
{
    LanSettingsController *c = controller();
    const auto &t = settings_paint::tokens();
    const bool running = c->hostRunning();
    const bool noFolder = c->hostStorageDir().isEmpty();
    _storage->setText(noFolder ? Texts::noStorage : c->hostStorageDir());
    tint(_storage, noFolder ? t.faintColor() : t.textColor());
    _required->setVisible(noFolder);
    tint(_required, t.errorColor());
    _choose->setEnabled(!running);
    _hostPort->setEnabled(!running);
    if (_hostPort->text() != c->hostPortText)
        _hostPort->setText(c->hostPortText);
    _create->setEnabled(c->canCreate() && !c->isBusy());
    _create->setText(running ? Texts::created : Texts::create);
    _create->setAccessibleName(_create->text());
    _banner->parentWidget()->setVisible(running);
    _hostBanner->setText(c->hostStatusText());
    _localIpPanel->setVisible(!c->localIp().isEmpty());
    _localIp->setText(c->localIp());
    _localIp->setAccessibleName(Texts::localIp + u' ' + c->localIp());
    tint(_localIp, t.primaryColor());
    _localIpCaption->setText(c->localIp());
    tint(_localIpCaption, t.mutedColor());
    _clientsPanel->setVisible(running);
    _clientsTitle->setTitle(QStringLiteral("在线客户端 (") + QString::number(c->clients().size()) + u')');
    _clientList->setClients(c->clients());

    using State = agent::DeviceConnectionState;
    const State join = c->joinState();
    const bool idle = join == State::disconnected;
    for (QWidget *w : {static_cast<QWidget *>(_hostIp), static_cast<QWidget *>(_joinPort),
                       static_cast<QWidget *>(_topic), static_cast<QWidget *>(_pairingField),
                       static_cast<QWidget *>(_join)})
        w->setEnabled(idle);
    _join->setText(idle ? Texts::join : join == State::connected ? Texts::joined : Texts::connecting);
    _join->setAccessibleName(_join->text());
    _joinBanner->parentWidget()->setVisible(!idle);
    _joinBanner->setText(c->joinStatusText());
    _pairing->setText(c->pairingCode());
    _pairing->setCursorPosition(0);
    for (auto [edit, text] : {std::pair{_hostIp, &c->hostIpText}, std::pair{_joinPort, &c->joinPortText},
                              std::pair{_topic, &c->topicText}})
        if (edit->text() != *text)
            edit->setText(*text);
}

QPushButton *LanSettingsView::stopButton() const
{
    return _hostBanner->action();
}

QLabel *LanSettingsView::statusLabel() const
{
    return _hostBanner->label();
}

} // namespace tavrio
