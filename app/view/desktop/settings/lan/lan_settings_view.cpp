#include "app/view/desktop/settings/lan/lan_settings_view.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/view/desktop/settings/blocks/settings_panel.h"
#include "app/view/desktop/settings/blocks/settings_tabs.h"
#include "app/view/desktop/settings/blocks/settings_text_pair.h"
#include "app/view/desktop/settings/lan/lan_settings_controller.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
    joinForm->addWidget(_pairingField);
    _join = button(Texts::join, "filled");
    connect(_join, &QPushButton::clicked, this, [this] { controller()->joinLan(); });
    joinForm->addWidget(_join, 0, Qt::AlignRight);
    joinColumn->addWidget(new SettingsPanel(joinBox));
    joinColumn->addStretch(1);
    _pages->addWidget(joinPage);

    auto *hostPage = new QWidget;
    auto *hostColumn = column(hostPage);
    auto *hostBox = new QWidget;
    auto *hostForm = column(hostBox);
    hostForm->addWidget(new SettingsTextPair({Texts::hostTab, Texts::hostHint}));
    auto *storageRow = new QHBoxLayout;
    _storage = new QLabel;
    _storage->setWordWrap(true);
    storageRow->addWidget(new QLabel(Texts::storage));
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
    auto *statusRow = new QHBoxLayout;
    _status = new QLabel;
    statusRow->addWidget(_status, 1);
    _stop = button(Texts::stop, "danger");
    connect(_stop, &QPushButton::clicked, this, [this] { controller()->stopLan(); });
    statusRow->addWidget(_stop);
    bannerColumn->addLayout(statusRow);
    bannerColumn->addWidget(new SettingsTextPair({Texts::pairing, Texts::pairingHint}));
    _pairing = new QLabel;
    _pairing->setWordWrap(true);
    _pairing->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    _pairing->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    _pairing->setAccessibleName(Texts::pairing);
    bannerColumn->addWidget(_pairing);
    hostColumn->addWidget(new SettingsPanel(_banner, {16, 14, 16, 14}, true));
    hostColumn->addStretch(1);
    _pages->addWidget(hostPage);
    refresh();
}

void LanSettingsView::refresh()
{
    LanSettingsController *c = controller();
    const auto &t = settings_paint::tokens();
    const bool running = c->hostRunning();
    _storage->setText(c->hostStorageDir().isEmpty() ? Texts::noStorage + QStringLiteral("  ") + Texts::required
                                                    : c->hostStorageDir());
    QPalette palette = _storage->palette();
    palette.setColor(QPalette::WindowText, c->hostStorageDir().isEmpty() ? t.errorColor() : t.textColor());
    _storage->setPalette(palette);
    _choose->setEnabled(!running);
    _hostPort->setEnabled(!running);
    if (_hostPort->text() != c->hostPortText)
        _hostPort->setText(c->hostPortText);
    _create->setEnabled(c->canCreate() && !c->isBusy());
    _banner->parentWidget()->setVisible(running);
    _status->setText(c->hostStatusText());
    _pairing->setText(c->pairingCode());
    if (_hostIp->text() != c->hostIpText)
        _hostIp->setText(c->hostIpText);
}

} // namespace tavrio
