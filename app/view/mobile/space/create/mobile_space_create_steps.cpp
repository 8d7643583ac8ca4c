/*
 * Builds the page of each wizard step from the controller's present state and offers helpers for
 * keeping a standing page in line with that state. The pages hold no data of their own: a text
 * field starts with the core's value and writes each edit straight back, while buttons mostly run
 * callbacks handed in by the caller. build creates a page, shapeOf sums up what decides its
 * structure, and syncFieldTexts and testBoxOf reach into a page that already exists. Handlers that
 * write to the core hold it by a QPointer, because a page may outlive it.
 */
#include "app/view/mobile/space/create/mobile_space_create_steps.h"

#include "app/view/desktop/settings/space/wizard/space_wizard_core.h"
#include "app/view/desktop/settings/space/wizard/wizard_segmented_choice.h"
#include "app/view/desktop/settings/space/wizard/wizard_text_field.h"
#include "app/view/mobile/space/create/mobile_connection_test_box.h"
#include "app/view/mobile/space/create/mobile_server_option_card.h"
#include "app/view/mobile/space/create/mobile_space_create_controller.h"
#include "app/view/mobile/space/create/mobile_wizard_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrio::MobileSpaceCreateSteps {

namespace {

const QColor kOrange(0xFFFF9800);

// A Material icon of a fixed size.
class Icon final : public QWidget
{
public:
    Icon(QString icon, MobileRole colour, int size) : _icon(std::move(icon)), _colour(colour), _size(size)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The colour is resolved at each paint instead of once in the constructor, so an icon
        // given a role of the style is not tied to the colour that was current when it was built.
        MobileKitStyle::drawIcon(p, QRectF(rect()), _icon, _size, _colour.resolve());
    }

private:
    QString _icon;
    MobileRole _colour;
    int _size;
};

// A rounded tinted box around one child; optionally outlined.
class Tinted final : public QWidget
{
public:
    // The layout makes the box the parent of the child, so the caller gives up ownership. Without
    // a border only the fill is painted, though the inset below still follows borderWidth.
    Tinted(QWidget *child, MobileRole fill, std::optional<MobileRole> border, int borderWidth = 1)
        : _fill(fill), _border(border), _borderWidth(borderWidth)
    {
        auto *v = new QVBoxLayout(this);
        v->setContentsMargins(14, 12, 14, 12);
        v->addWidget(child);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The pen is centred on its path, so half its width would fall outside the widget without
        // this: a border of 2 needs an inset of 1, the default of 1 needs 0.5.
        const double inset = _borderWidth / 2.0;
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 12, 12);
        p.fillPath(box, _fill.resolve());
        if (_border) {
            p.setPen(QPen(_border->resolve(), _borderWidth));
            p.drawPath(box);
        }
    }

private:
    MobileRole _fill;
    std::optional<MobileRole> _border;
    int _borderWidth;
};

// One of the two key-type tiles: icon over a label, highlighted when chosen.
class KeyTypeTile final : public DesktopPressable
{
public:
    // The selection is fixed for the life of the tile. A click changes the core's public flag,
    // which changes the text shapeOf gives for the key step, and the highlight moves when the step
    // is built again.
    KeyTypeTile(QString icon, const QString &label, bool selected)
        : DesktopPressable(label), _icon(std::move(icon)), _selected(selected)
    {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(76);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    bool isSelected() const { return _selected; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double inset = _selected ? 1 : 0.5;
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 12, 12);
        p.fillPath(box, _selected ? MobileKitStyle::withOpacity(k.primary, 0.10)
                                  : MobileKitStyle::withOpacity(k.surface, k.dark ? 0.7 : 0.92));
        p.setPen(_selected ? QPen(k.primary, 2)
                           : QPen(hasKeyboardFocus() ? k.primary : k.outlineVariant, hasKeyboardFocus() ? 2 : 1));
        p.drawPath(box);
        const QColor ink = _selected ? k.primary : k.onSurfaceVariant;
        // Icon and label have fixed bands within the 76 pixels: the icon from 10 to 40, the label
        // from 44 to 66, which leaves 10 free at top and bottom. A change of the tile's height has
        // to move these as well.
        MobileKitStyle::drawIcon(p, QRectF(0, 10, width(), 30), _icon, 26, ink);
        p.setFont(MobileKitStyle::font(14, _selected ? QFont::Bold : QFont::Normal));
        p.setPen(_selected ? k.primary : k.onSurface);
        p.drawText(QRectF(0, 44, width(), 22), Qt::AlignCenter, text());
    }

private:
    QString _icon;
    bool _selected;
};

// The layout is installed on the owner at once, so each widget added through the returned pointer
// becomes a child of that page and is deleted with it.
QVBoxLayout *column(QWidget *owner, int spacing = 16)
{
    auto *v = new QVBoxLayout(owner);
    v->setContentsMargins(20, 20, 20, 24);
    v->setSpacing(spacing);
    return v;
}

// The returned box has no parent yet; the caller has to put it into a layout. A trailing widget
// goes to the right of the title and is owned by the box from then on.
QWidget *heading(const QString &title, const QString &line, QWidget *trailing = nullptr)
{
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 4);
    v->setSpacing(6);
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    auto *titleText = new MobileText(title, MobileKitStyle::font(20, QFont::Bold), &MobileKitStyle::onSurface, 0);
    titleText->setObjectName(QStringLiteral("stepHeading"));
    row->addWidget(titleText, 1, Qt::AlignVCenter);
    if (trailing)
        row->addWidget(trailing);
    v->addLayout(row);
    v->addWidget(new MobileText(line, MobileKitStyle::font(14), &MobileKitStyle::onSurfaceVariant, 0));
    return box;
}

MobileText *label(const QString &text)
{
    return new MobileText(text, MobileKitStyle::font(14, QFont::DemiBold), &MobileKitStyle::onSurface);
}

using FieldSetter = std::function<void(SpaceServerFields &, const QString &)>;

// Joins one field of the page to one member of the core's SpaceServerFields. An edit goes through
// editFields, with the setter naming the member to write, so the forms below need no handler of
// their own. The setter is copied into the connection, because it is used long after this function
// has returned. The object name is more than a label: syncFieldTexts finds the private address
// field by it.
WizardTextField *formField(SpaceWizardCore &core, const WizardTextField::Options &options, const QString &value,
                           const char *name, FieldSetter set)
{
    auto *field = new WizardTextField(options, value);
    field->setObjectName(QString::fromLatin1(name));
    QPointer<SpaceWizardCore> guard(&core);
    QObject::connect(field, &WizardTextField::textEdited, field, [guard, set](const QString &text) {
        if (guard)
            guard->editFields([&](SpaceServerFields &f) { set(f, text); });
    });
    return field;
}

QWidget *folderStep(MobileSpaceCreateController &c)
{
    SpaceWizardCore &core = *c.core();
    auto *page = new QWidget;
    auto *v = column(page);
    v->addWidget(heading(kFolderHeading, kFolderLine));
    auto *name = new WizardTextField(
        {QStringLiteral("空间名称"), SpaceWizardCore::kDefaultName, QStringLiteral("folder")}, core.nameText());
    name->setObjectName(QStringLiteral("spaceNameField"));
    QPointer<SpaceWizardCore> guard(&core);
    QObject::connect(name, &WizardTextField::textEdited, name, [guard](const QString &text) {
        if (guard)
            guard->setNameText(text);
    });
    v->addWidget(name);

    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("storagePathCard"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new Icon(QStringLiteral("folder_open"), &MobileKitStyle::primary, 26), 0, Qt::AlignVCenter);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(4);
    lines->addWidget(new MobileText(QStringLiteral("存储路径"), MobileKitStyle::font(13, QFont::DemiBold),
                                    &MobileKitStyle::onSurface));
    // A missing path and an empty one are treated alike: both show kNoFolder at half strength, in
    // the text and in the accessible description.
    const bool hasFolder = core.folderPath() && !core.folderPath()->isEmpty();
    auto *path = new MobileText(hasFolder ? *core.folderPath() : kNoFolder, MobileKitStyle::font(12),
                                hasFolder ? MobileRole(&MobileKitStyle::onSurfaceVariant)
                                          : MobileRole(&MobileKitStyle::onSurfaceVariant, 0.5),
                                2);
    path->setObjectName(QStringLiteral("folderPathText"));
    lines->addWidget(path);
    row->addLayout(lines, 1);
    row->addWidget(new Icon(QStringLiteral("chevron_right"), &MobileKitStyle::onSurfaceVariant, 22), 0,
                   Qt::AlignVCenter);
    auto *box = new Tinted(card, MobileRole(&MobileKitStyle::surface, 0.9),
                           MobileRole(&MobileKitStyle::outlineVariant));
    box->setAccessibleName(QStringLiteral("存储路径"));
    box->setAccessibleDescription(hasFolder ? *core.folderPath() : kNoFolder);
    v->addWidget(box);
    v->addStretch(1);
    return page;
}

struct ServerChoice
{
    std::optional<QString> value;
    QString title;
    QString line;
    QString icon;
};

// The list is built on the first call and then shared, so references into it stay valid. Its order
// is the order of the cards, and its titles also serve configTitle. The entry without a value
// stands for a space that is not synchronised.
const QList<ServerChoice> &serverChoices()
{
    static const QList<ServerChoice> choices = {
        {std::nullopt, QStringLiteral("不同步"), QStringLiteral("仅本地存储，不进行云端同步"),
         QStringLiteral("storage")},
        {SpaceServerType::official, QStringLiteral("官方同步服务"), QStringLiteral("使用Tavrio官方服务器同步"),
         QStringLiteral("cloud")},
        {SpaceServerType::privateServer, QStringLiteral("私有化部署服务"),
         QStringLiteral("使用私有化部署的Tavrio服务器"), QStringLiteral("business")},
        {SpaceServerType::s3, QStringLiteral("S3同步"), QStringLiteral("使用Amazon S3或兼容S3的存储服务"),
         QStringLiteral("cloud_queue")},
        {SpaceServerType::webdav, QStringLiteral("WebDAV同步"), QStringLiteral("使用WebDAV协议同步"),
         QStringLiteral("cloud_sync")},
    };
    return choices;
}

QWidget *serverStep(MobileSpaceCreateController &c, const MobileSpaceCreateStepActions &actions)
{
    auto *page = new QWidget;
    auto *v = column(page, 12);
    v->addWidget(heading(kServerHeading, kServerLine));
    const std::optional<QString> chosen = c.core()->selectedServerType();
    for (const ServerChoice &choice : serverChoices()) {
        // Two empty optionals compare equal, so with no server selected the first card, the one
        // without a value, is highlighted. With S3 selected only the S3 card matches.
        auto *card = new MobileServerOptionCard(choice.icon, choice.title, choice.line, choice.value == chosen);
        // The callback is copied into the connection, since actions is only a reference lent for
        // this call while the card goes on living.
        const auto select = actions.selectServerType;
        const std::optional<QString> value = choice.value;
        QObject::connect(card, &QAbstractButton::clicked, card, [select, value] { select(value); });
        v->addWidget(card);
    }
    v->addStretch(1);
    return page;
}

// The box receives status, message and readiness as they are at this moment. shapeOf covers the
// first two but not the result of canGoToStep3, which may change with each typed character; for
// such a change testBoxOf gives access to the box already on the page.
MobileConnectionTestBox *testBox(MobileSpaceCreateController &c, const MobileSpaceCreateStepActions &actions)
{
    const SpaceWizardCore &core = *c.core();
    auto *box = new MobileConnectionTestBox(core.connectionTestStatus(), core.connectionTestMessage(),
                                            c.canGoToStep3());
    QObject::connect(box, &MobileConnectionTestBox::testRequested, box, actions.testConnection);
    return box;
}

// Has two separate outcomes. A signed-in user sees the account and the connection test; otherwise
// there is a notice and a login button, and no test box at all. It adds its own test box for that
// reason, while configStep adds one for the other server types.
void officialForm(MobileSpaceCreateController &c, const MobileSpaceCreateStepActions &actions, QVBoxLayout *v)
{
    if (c.isOfficialLoggedIn()) {
        const auto email = c.officialUserEmail();
        const auto userName = c.officialUserName();
        // The user name comes first, then the email, then the word for unknown. Empty strings
        // count as missing. If there is an email but no user name, the email appears twice: as the
        // name and in the line under it.
        QString name = QStringLiteral("未知");
        if (userName && !userName->isEmpty())
            name = *userName;
        else if (email && !email->isEmpty())
            name = *email;
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        row->addWidget(new Icon(QStringLiteral("account_circle"), &MobileKitStyle::primary, 36), 0, Qt::AlignVCenter);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(2);
        lines->addWidget(
            new MobileText(QStringLiteral("当前账号"), MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant));
        auto *nameText = new MobileText(name, MobileKitStyle::font(16, QFont::Bold), &MobileKitStyle::primary);
        nameText->setObjectName(QStringLiteral("officialUserName"));
        lines->addWidget(nameText);
        if (email && !email->isEmpty())
            lines->addWidget(new MobileText(*email, MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant));
        row->addLayout(lines, 1);
        row->addWidget(new Icon(QStringLiteral("check_circle"), QColor(0xFF4CAF50), 24), 0, Qt::AlignVCenter);
        auto *card = new Tinted(content, MobileRole(&MobileKitStyle::primary, 0.08),
                                MobileRole(&MobileKitStyle::primary, 0.5), 2);
        card->setObjectName(QStringLiteral("officialAccountCard"));
        card->setAccessibleName(QStringLiteral("当前账号 ") + name);
        v->addWidget(card);
        v->addWidget(testBox(c, actions));
        return;
    }
    auto *notice = new QWidget;
    auto *row = new QHBoxLayout(notice);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new Icon(QStringLiteral("info"), kOrange, 22), 0, Qt::AlignTop);
    // The text takes a darker shade of the notice's orange to stand out from the pale tint behind
    // it: darker(125) divides the brightness by 1.25, so 255 becomes 204.
    row->addWidget(new MobileText(kNeedLogin, MobileKitStyle::font(14), kOrange.darker(125), 0), 1);
    auto *box = new Tinted(notice, MobileRole(MobileKitStyle::withOpacity(kOrange, 0.12)),
                           MobileRole(MobileKitStyle::withOpacity(kOrange, 0.5)));
    box->setObjectName(QStringLiteral("officialLoginNotice"));
    box->setAccessibleName(kNeedLogin);
    v->addWidget(box);
    auto *login = new MobileWizardButton(QStringLiteral("login"), kGoLogin, MobileWizardButton::Kind::filled);
    login->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QObject::connect(login, &QAbstractButton::clicked, login, actions.openLogin);
    v->addWidget(login);
}

void privateForm(MobileSpaceCreateController &c, QVBoxLayout *v)
{
    SpaceWizardCore &core = *c.core();
    // Has to run before the address is read below, or the field would be created with the value
    // from before the filling. The wizard's options switch off filling at the moment of choice, so
    // this form asks for it itself.
    core.prefillPrivateUrl();
    const SpaceServerFields &f = core.fields();
    v->addWidget(formField(core,
                           {QStringLiteral("服务器地址"), QStringLiteral("例如: https://tavrio.example.com"),
                            QStringLiteral("dns"), false, Qt::ImhUrlCharactersOnly},
                           f.privateUrl, "privateUrlField",
                           [](SpaceServerFields &s, const QString &t) { s.privateUrl = t; }));
    v->addWidget(formField(core,
                           {QStringLiteral("邮箱地址"), QStringLiteral("请输入邮箱地址"), QStringLiteral("email"),
                            false, Qt::ImhEmailCharactersOnly},
                           f.privateEmail, "privateEmailField",
                           [](SpaceServerFields &s, const QString &t) { s.privateEmail = t; }));
    v->addWidget(formField(core, {QStringLiteral("密码"), QStringLiteral("请输入密码"), QStringLiteral("lock"), true},
                           f.privatePassword, "privatePasswordField",
                           [](SpaceServerFields &s, const QString &t) { s.privatePassword = t; }));
}

QWidget *s3Help()
{
    auto *content = new QWidget;
    auto *lines = new QVBoxLayout(content);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    auto *title = new QHBoxLayout;
    title->setSpacing(6);
    title->addWidget(new Icon(QStringLiteral("info"), &MobileKitStyle::primary, 18));
    title->addWidget(
        new MobileText(QStringLiteral("如何选择？"), MobileKitStyle::font(13, QFont::Bold), &MobileKitStyle::primary),
        1);
    lines->addLayout(title);
    // Adds one line of the help text. A rule goes straight into the column in the stronger colour;
    // an example gets the paler one and a row of its own. The references it captures are good only
    // within this function, where all its calls are made.
    const auto line = [&](const QString &text, bool example) {
        auto *t = new MobileText(
            text, MobileKitStyle::font(12),
            example ? MobileRole(&MobileKitStyle::onSurfaceVariant) : MobileRole(&MobileKitStyle::onSurface), 0);
        if (!example) {
            lines->addWidget(t);
            return;
        }
        // The example's leading blanks read as an indent.
        auto *indented = new QHBoxLayout;
        indented->setContentsMargins(12, 0, 0, 0);
        indented->addWidget(t);
        lines->addLayout(indented);
    };
    line(QStringLiteral("• S3/OSS/COS：Endpoint 路径中已包含 bucket 名称"), false);
    line(QStringLiteral("  例如：https://my-bucket.s3.us-east-1.amazonaws.com"), true);
    line(QStringLiteral("• MinIO：Endpoint 不包含 bucket，需单独填写"), false);
    line(QStringLiteral("  例如：https://minio.example.com:9000"), true);
    auto *box = new Tinted(content, MobileRole(&MobileKitStyle::primary, 0.06),
                           MobileRole(&MobileKitStyle::primary, 0.25));
    box->setObjectName(QStringLiteral("s3HelpBox"));
    box->setAccessibleName(QStringLiteral("如何选择？"));
    return box;
}

void s3Form(MobileSpaceCreateController &c, QVBoxLayout *v)
{
    SpaceWizardCore &core = *c.core();
    const SpaceServerFields &f = core.fields();
    v->addWidget(label(QStringLiteral("存储类型")));
    // The position of a segment carries its meaning: index 1 is MinIO, and a stored type other
    // than MinIO selects index 0. The handler below maps back in the same way, so the two entries
    // cannot be swapped without changing both places.
    auto *choice = new WizardSegmentedChoice(
        {{QStringLiteral("S3/OSS/COS"), QStringLiteral("cloud")}, {QStringLiteral("MinIO"), QStringLiteral("storage")}},
        f.s3SubType == SpaceServerType::minio ? 1 : 0);
    choice->setObjectName(QStringLiteral("s3SubTypeChoice"));
    QPointer<SpaceWizardCore> guard(&core);
    QObject::connect(choice, &WizardSegmentedChoice::chosen, choice, [guard](int index) {
        if (guard)
            guard->setS3SubType(index == 1 ? SpaceServerType::minio : SpaceServerType::s3);
    });
    v->addWidget(choice);
    v->addWidget(s3Help());
    // The endpoint and the fields after it are the same for both storage types. Switching the type
    // changes the stored subtype and leaves the typed values in the core.
    v->addWidget(formField(
        core,
        {QStringLiteral("Endpoint"), QStringLiteral("例如: s3.us-east-1.amazonaws.com 或 oss-cn-hangzhou.aliyuncs.com"),
         QStringLiteral("link"), false, Qt::ImhUrlCharactersOnly},
        f.s3Endpoint, "s3EndpointField", [](SpaceServerFields &s, const QString &t) { s.s3Endpoint = t; }));
    v->addWidget(formField(
        core, {QStringLiteral("Access Key ID"), QStringLiteral("请输入Access Key ID"), QStringLiteral("key")},
        f.s3AccessKey, "s3AccessKeyField", [](SpaceServerFields &s, const QString &t) { s.s3AccessKey = t; }));
    v->addWidget(formField(
        core,
        {QStringLiteral("Secret Access Key"), QStringLiteral("请输入Secret Access Key"), QStringLiteral("lock"), true},
        f.s3SecretKey, "s3SecretKeyField", [](SpaceServerFields &s, const QString &t) { s.s3SecretKey = t; }));
    v->addWidget(formField(
        core, {QStringLiteral("Bucket名称"), QStringLiteral("请输入Bucket名称"), QStringLiteral("inventory_2")},
        f.s3Bucket, "s3BucketField", [](SpaceServerFields &s, const QString &t) { s.s3Bucket = t; }));
    v->addWidget(formField(core,
                           {QStringLiteral("Region (可选)"), QStringLiteral("例如: us-east-1 或 oss-cn-hangzhou"),
                            QStringLiteral("public")},
                           f.s3Region, "s3RegionField",
                           [](SpaceServerFields &s, const QString &t) { s.s3Region = t; }));
}

void webdavForm(MobileSpaceCreateController &c, QVBoxLayout *v)
{
    SpaceWizardCore &core = *c.core();
    // A reference into the core, used only to give the fields their first text. The setters get
    // the structure to write from editFields and never go through this one.
    const SpaceServerFields &f = core.fields();
    v->addWidget(formField(core,
                           {QStringLiteral("服务器地址"), QStringLiteral("例如: https://dav.example.com/webdav"),
                            QStringLiteral("link"), false, Qt::ImhUrlCharactersOnly},
                           f.webdavUrl, "webdavUrlField",
                           [](SpaceServerFields &s, const QString &t) { s.webdavUrl = t; }));
    v->addWidget(formField(core, {QStringLiteral("用户名"), QStringLiteral("请输入用户名"), QStringLiteral("person")},
                           f.webdavUsername, "webdavUsernameField",
                           [](SpaceServerFields &s, const QString &t) { s.webdavUsername = t; }));
    v->addWidget(formField(core, {QStringLiteral("密码"), QStringLiteral("请输入密码"), QStringLiteral("lock"), true},
                           f.webdavPassword, "webdavPasswordField",
                           [](SpaceServerFields &s, const QString &t) { s.webdavPassword = t; }));
}

// Without a chosen server the page holds nothing but its heading. The official service brings its
// own test box, or none when signed out; the other types get their form first and then the shared
// test box. A type matching none of the forms would still get the box, so a new server type needs
// a branch here as well as an entry in serverChoices.
QWidget *configStep(MobileSpaceCreateController &c, const MobileSpaceCreateStepActions &actions)
{
    auto *page = new QWidget;
    auto *v = column(page, 14);
    const std::optional<QString> type = c.core()->selectedServerType();
    v->addWidget(heading(configTitle(type), kConfigLine));
    if (type == SpaceServerType::official) {
        officialForm(c, actions, v);
    } else if (type) {
        if (type == SpaceServerType::privateServer)
            privateForm(c, v);
        else if (type == SpaceServerType::s3)
            s3Form(c, v);
        else if (type == SpaceServerType::webdav)
            webdavForm(c, v);
        v->addSpacing(4);
        v->addWidget(testBox(c, actions));
    }
    v->addStretch(1);
    return page;
}

QWidget *keyStep(MobileSpaceCreateController &c, const MobileSpaceCreateStepActions &actions)
{
    SpaceWizardCore &core = *c.core();
    auto *page = new QWidget;
    auto *v = column(page, 14);
    auto *help = new MobileIconButton(QStringLiteral("help_outline"), kKeyHelp);
    help->setObjectName(QStringLiteral("keyHelpButton"));
    help->setToolTip(kKeyHelp);
    // Help, key generation and key import are left to the caller's callbacks, while the tiles and
    // text fields write to the core directly.
    QObject::connect(help, &QAbstractButton::clicked, help, actions.showKeyHelp);
    v->addWidget(heading(kKeyHeading, kKeyLine, help));
    v->addWidget(label(QStringLiteral("密钥类型")));
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    QPointer<SpaceWizardCore> guard(&core);
    // Both tiles come from one flag, so exactly one is selected: when the core is public, the
    // first pass compares true with true and the second true with false.
    for (const bool isPublic : {true, false}) {
        auto *tile = new KeyTypeTile(isPublic ? QStringLiteral("public") : QStringLiteral("lock"),
                                     isPublic ? QStringLiteral("公开") : QStringLiteral("非公开"),
                                     core.isPublic() == isPublic);
        QObject::connect(tile, &QAbstractButton::clicked, tile, [guard, isPublic] {
            if (guard)
                guard->setPublic(isPublic);
        });
        tiles->addWidget(tile);
    }
    v->addLayout(tiles);
    // The fields for the key and its identifier exist only for a key that is not public. On a
    // public page syncFieldTexts does not find them and passes over them.
    if (core.isPublic()) {
        auto *row = new QWidget;
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(10);
        h->addWidget(new Icon(QStringLiteral("info"), &MobileKitStyle::primary, 20), 0, Qt::AlignTop);
        h->addWidget(new MobileText(kPublicNotice, MobileKitStyle::font(14), &MobileKitStyle::onSurface, 0), 1);
        auto *notice = new Tinted(row, MobileRole(&MobileKitStyle::primary, 0.08), std::nullopt);
        notice->setObjectName(QStringLiteral("publicNotice"));
        notice->setAccessibleName(kPublicNotice);
        v->addWidget(notice);
    } else {
        auto *id = new WizardTextField(
            {QStringLiteral("密钥标识 *"), QStringLiteral("请输入密钥标识"), QStringLiteral("vpn_key")},
            core.secretKey());
        // This name and "secretField" below are the ones syncFieldTexts searches for. If one were
        // renamed here alone, nothing would fail visibly, but a value changed in the core from
        // elsewhere would no longer reach its field.
        id->setObjectName(QStringLiteral("secretKeyField"));
        QObject::connect(id, &WizardTextField::textEdited, id, [guard](const QString &t) {
            if (guard)
                guard->setSecretKey(t);
        });
        v->addWidget(id);
        auto *key = new WizardTextField({QStringLiteral("密钥 *"), QStringLiteral("请输入密钥或点击下方按钮生成/导入"),
                                         QStringLiteral("lock"), true},
                                        core.secret());
        key->setObjectName(QStringLiteral("secretField"));
        QObject::connect(key, &WizardTextField::textEdited, key, [guard](const QString &t) {
            if (guard)
                guard->setSecret(t);
        });
        v->addWidget(key);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(12);
        auto *generate = new MobileWizardButton(QStringLiteral("autorenew"), QStringLiteral("自动生成密钥"),
                                                MobileWizardButton::Kind::outlined);
        auto *import = new MobileWizardButton(QStringLiteral("upload"), QStringLiteral("导入密钥"),
                                              MobileWizardButton::Kind::outlined);
        // Neither button touches the text fields. What their callbacks change in the core's key
        // gets into the fields through syncFieldTexts, without a new page.
        QObject::connect(generate, &QAbstractButton::clicked, generate, actions.generateKey);
        QObject::connect(import, &QAbstractButton::clicked, import, actions.importKey);
        buttons->addWidget(generate, 1);
        buttons->addWidget(import, 1);
        v->addLayout(buttons);
    }
    v->addStretch(1);
    return page;
}

} // namespace

// For S3 the result is "配置S3同步". No type, or one that is not in the list, gives just "配置".
QString configTitle(const std::optional<QString> &type)
{
    for (const ServerChoice &choice : serverChoices()) {
        // The first test keeps an empty type from matching the entry without a value, which would
        // give the title "配置不同步".
        if (choice.value && choice.value == type)
            return QStringLiteral("配置") + choice.title;
    }
    return QStringLiteral("配置");
}

// The returned page has no parent, so the caller must place it or delete it. Steps 0 to 2 are
// matched exactly, and any other number yields the key step.
QWidget *build(int step, MobileSpaceCreateController &controller, const MobileSpaceCreateStepActions &actions)
{
    switch (step) {
    case 0: return folderStep(controller);
    case 1: return serverStep(controller, actions);
    case 2: return configStep(controller, actions);
    default: return keyStep(controller, actions);
    }
}

// Describes the structure of a step's page as text, so that two states can be compared: a
// different string calls for a different page. Step 1 without a server gives "1\n-", for example.
// Text typed by the user is left out on purpose; if it were included, the string would change with
// every key press, and a page rebuilt on that basis would lose its cursor and focus.
QString shapeOf(int step, const MobileSpaceCreateController &controller)
{
    const SpaceWizardCore &core = *controller.core();
    QStringList parts{QString::number(step)};
    switch (step) {
    case 0: parts << core.folderPath().value_or(QStringLiteral("-")); break;
    case 1: parts << core.selectedServerType().value_or(QStringLiteral("-")); break;
    case 2: {
        // The account is part of the shape because officialForm builds quite different widgets
        // when signed in and when signed out, and shows both the name and the email. The "in:"
        // prefix keeps an account without either apart from "out".
        const OfficialAccount account = core.officialAccount();
        parts << core.selectedServerType().value_or(QStringLiteral("-")) << core.fields().s3SubType
              << QString::number(int(core.connectionTestStatus())) << core.connectionTestMessage().value_or(QString())
              << (account.signedIn
                      ? QStringLiteral("in:") + account.email.value_or(QString()) + account.userName.value_or(QString())
                      : QStringLiteral("out"));
        break;
    }
    // Only the kind of key counts, as it decides whether the notice or the fields are shown. The
    // key and its identifier are carried over by syncFieldTexts instead.
    default: parts << (core.isPublic() ? QStringLiteral("public") : QStringLiteral("private")); break;
    }
    return parts.join(u'\n');
}

// Carries values that changed in the core into the fields of a page that stays in place. It covers
// the three fields listed below; a field the current page does not have is skipped, so the
// function can be called at any step, also without a page.
void syncFieldTexts(QWidget *content, MobileSpaceCreateController &controller)
{
    if (!content)
        return;
    SpaceWizardCore &core = *controller.core();
    // Runs before the table below takes its copies, so that a newly filled address is shown in the
    // same pass. It is limited to the private server's form, so other steps and types leave the
    // address untouched.
    if (controller.currentStep() == 2 && core.selectedServerType() == SpaceServerType::privateServer)
        core.prefillPrivateUrl();
    const std::pair<const char *, QString> fields[] = {{"secretKeyField", core.secretKey()},
                                                       {"secretField", core.secret()},
                                                       {"privateUrlField", core.fields().privateUrl}};
    for (const auto &[name, value] : fields) {
        // Text that already matches is left alone, because setText moves the cursor to the end and
        // clears the undo history. While the user types, the core already holds the same text, so
        // the field being edited is not disturbed.
        if (auto *f = content->findChild<WizardTextField *>(QString::fromLatin1(name)); f && f->edit()->text() != value)
            f->edit()->setText(value);
    }
}

// A page has at most one test box, so the first one found is the right one. The result is null
// without a page, at steps other than 2, and on the official form when signed out, so callers have
// to check it.
MobileConnectionTestBox *testBoxOf(QWidget *content)
{
    return content ? content->findChild<MobileConnectionTestBox *>() : nullptr;
}

} // namespace tavrio::MobileSpaceCreateSteps
