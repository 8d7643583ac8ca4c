/*
 * Builds the widget tree for one wizard step from the state the core holds at that moment, and
 * gives the caller the means to tell when that tree has gone stale. Control enters through build,
 * which picks a step builder; the builders read the core while constructing, so their widgets are
 * snapshots. Typed text flows back into the core through signal lambdas, while button presses
 * leave through the action callbacks. After a change the caller can compare shapeOf with its
 * earlier result: a different text calls for a new build, an equal one leaves the tree in place,
 * with syncFieldTexts to refresh the key fields.
 */
#include "app/view/desktop/settings/space/wizard/space_wizard_steps.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/space/wizard/connection_test_box.h"
#include "app/view/desktop/settings/space/wizard/server_option_card.h"
#include "app/view/desktop/settings/space/wizard/space_wizard_core.h"
#include "app/view/desktop/settings/space/wizard/space_wizard_style.h"
#include "app/view/desktop/settings/space/wizard/wizard_glyph.h"
#include "app/view/desktop/settings/space/wizard/wizard_segmented_choice.h"
#include "app/view/desktop/settings/space/wizard/wizard_text_field.h"
#include "app/view/desktop/user/account_form.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "app/widgets/desktop/desktop_panel_style.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrio::SpaceWizardSteps {

namespace {

using Space = DesktopLayoutTokens::Space;

const DesktopLayoutTokens &tokens()
{
    return DesktopLayoutTokens::current();
}

// Plain text format matters because folder paths, account names and emails pass through here; with
// Qt's automatic detection, a name containing tags could be rendered as rich text. The label has
// no parent until a layout or panel takes it.
QLabel *text(const QString &content, const QFont &font, const QColor &colour, bool wrap = true)
{
    auto *label = new QLabel(content);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    // The palette is copied, changed in one role and set back, so the other colours stay as the
    // label had them.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// Passing the owner to the constructor installs the layout on it, and a widget can hold one
// layout, so call this once per widget. Margins are zero because padding comes from box where a
// frame is wanted.
QVBoxLayout *column(QWidget *owner, int spacing = Space::lg)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The heading and the line under it; an optional widget after the heading.
QWidget *heading(const QString &title, const QString &line, QWidget *trailing = nullptr)
{
    const auto style = SpaceWizardStyle::current();
    auto *w = new QWidget;
    auto *layout = column(w, Space::xs);
    auto *row = new QHBoxLayout;
    row->setSpacing(Space::xs);
    // Without wrapping the title keeps its one-line width, so the trailing widget sits right
    // beside it; the stretch after both takes up the rest of the row.
    row->addWidget(text(title, style.headingFont, style.text, false));
    if (trailing)
        row->addWidget(trailing);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addWidget(text(line, style.bodyFont, style.muted));
    return w;
}

// An empty callback still gives a visible button, but one with no connection, since calling an
// empty std::function would throw. The callback is copied into the lambda, so the actions struct
// need not outlive the build.
QPushButton *button(const QString &label, const QString &glyph, bool primary, const std::function<void()> &onClick)
{
    const auto &t = tokens();
    auto *b = new StyledPushButton(label, primary ? t.primaryButtonStyle() : t.secondaryButtonStyle());
    b->setIcon(AccountForm::glyphIcon(glyph, primary ? t.onPrimaryColor() : t.primaryColor()));
    b->setAccessibleName(label);
    b->setCursor(Qt::PointingHandCursor);
    if (onClick)
        QObject::connect(b, &QPushButton::clicked, b, [onClick] { onClick(); });
    return b;
}

// Wraps the child in a panel whose side padding is two pixels wider than its top and bottom
// padding. The highlighted look is used for the signed-in account and for the note on public mode.
QWidget *box(QWidget *child, bool highlighted = false)
{
    return new DesktopPanel(child, QMargins(Space::lg + 2, Space::lg, Space::lg + 2, Space::lg),
                            DesktopPanelStyle::authInfoBox(tokens(), highlighted));
}

// A row with a leading icon and a column of lines: the account box, the
// storage path box and the hint boxes.
QWidget *iconRow(const QString &glyph, const QColor &iconColour, QWidget *body, QWidget *trailing = nullptr)
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Space::lg);
    // Pinned to the top, the icon stays level with the first line when the body grows to several
    // lines; the body alone takes the spare width, and a trailing widget is centred against the
    // whole row.
    row->addWidget(WizardGlyph::label(glyph, 22, iconColour), 0, Qt::AlignTop);
    row->addWidget(body, 1);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    return w;
}

// Ties a text field to one member of the core's server fields: value fills it at the start, and
// each edit runs store through editFields. The store functions passed in this document capture
// nothing, so they can be copied into the connection freely.
WizardTextField *field(SpaceWizardCore &core, const WizardTextField::Options &options, const QString &value,
                       std::function<void(SpaceServerFields &, const QString &)> store)
{
    auto *f = new WizardTextField(options, value);
    // QPointer turns null when the core is destroyed, so an edit arriving after that is dropped
    // instead of reaching a dangling reference. The field itself is the connection's context,
    // which ends the connection with it.
    QPointer<SpaceWizardCore> guard(&core);
    QObject::connect(f, &WizardTextField::textEdited, f, [guard, store](const QString &text) {
        // This inner lambda holds store and text by reference, so it is valid just for the
        // duration of the slot; editFields has to run it before returning and must not keep it.
        if (guard)
            guard->editFields([&](SpaceServerFields &fields) { store(fields, text); });
    });
    return f;
}

// Typing in the name field goes to the core but is not part of shapeOf, so the field keeps its
// focus; a new folder path is part of it and leads to a fresh path label.
QWidget *folderStep(SpaceWizardCore &core, const SpaceWizardStepActions &actions)
{
    const auto style = SpaceWizardStyle::current();
    auto *w = new QWidget;
    auto *layout = column(w, Space::xl);
    layout->addWidget(heading(kFolderHeading, QStringLiteral("选择或自动生成空间存储文件夹")));

    auto *name = new WizardTextField(
        {QStringLiteral("空间名称"), QStringLiteral("未命名空间"), QStringLiteral("folder")}, core.nameText());
    name->setObjectName(QStringLiteral("spaceNameField"));
    QPointer<SpaceWizardCore> guard(&core);
    QObject::connect(name, &WizardTextField::textEdited, name, [guard](const QString &t) {
        if (guard)
            guard->setNameText(t);
    });
    layout->addWidget(name);

    auto *lines = new QWidget;
    auto *linesLayout = column(lines, Space::xxs);
    linesLayout->addWidget(text(QStringLiteral("存储路径"), style.captionFont, style.muted));
    // A missing path and an empty one are treated alike: both show the prompt in the body font and
    // muted colour, while a real path gets the monospaced font and the normal text colour.
    const bool hasFolder = core.folderPath() && !core.folderPath()->isEmpty();
    auto *path = text(hasFolder ? *core.folderPath() : QStringLiteral("请选择文件夹"),
                      hasFolder ? style.monoFont : style.bodyFont, hasFolder ? style.text : style.muted);
    path->setObjectName(QStringLiteral("folderPathLabel"));
    // Caps the label at two lines of its own font plus two pixels: with a line spacing of 16 that
    // is 34 pixels. A path that wraps onto more lines is cut off in view, though the label still
    // holds the full text.
    path->setMaximumHeight(QFontMetrics(path->font()).lineSpacing() * 2 + 2);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path->setAccessibleName(QStringLiteral("存储路径"));
    linesLayout->addWidget(path);
    // Neither folder button touches the core here; the callbacks do the work, and the new path
    // becomes visible when the step is built again.
    auto *choose = button(QStringLiteral("选择"), QStringLiteral("folder_open"), false, actions.selectFolder);
    layout->addWidget(box(iconRow(QStringLiteral("folder"), style.primary, lines, choose)));
    auto *again = button(QStringLiteral("重新自动生成"), QStringLiteral("refresh"), false, actions.regenerateFolder);
    again->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(again);
    layout->addStretch(1);
    return w;
}

// One card of the server step. An absent value is a real choice, namely no synchronisation, and
// not a sign of incomplete data.
struct ServerChoice
{
    std::optional<QString> value;
    QString title;
    QString line;
    QString glyph;
};

// The order of this list is the order of the cards in the grid, filled row by row. A type added
// here also needs a branch in configStep and configTitle, or its configuration page shows a bare
// general heading.
QList<ServerChoice> serverChoices()
{
    return {
        {std::nullopt, QStringLiteral("不同步"), QStringLiteral("仅本地存储"), QStringLiteral("storage")},
        {SpaceServerType::official, QStringLiteral("官方同步"), QStringLiteral("Tavrio官方服务器"),
         QStringLiteral("cloud")},
        {SpaceServerType::privateServer, QStringLiteral("私有化部署"), QStringLiteral("私有化部署服务器"),
         QStringLiteral("business")},
        {SpaceServerType::s3, QStringLiteral("S3同步"), QStringLiteral("Amazon S3兼容存储"),
         QStringLiteral("cloud_queue")},
        {SpaceServerType::webdav, QStringLiteral("WebDAV同步"), QStringLiteral("WebDAV协议同步"),
         QStringLiteral("cloud_sync")},
    };
}

QWidget *serverStep(SpaceWizardCore &core, const SpaceWizardStepActions &actions)
{
    auto *w = new QWidget;
    auto *layout = column(w, Space::xl);
    layout->addWidget(heading(kServerHeading, QStringLiteral("选择数据同步方式（可选）")));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(Space::lg);
    grid->setVerticalSpacing(Space::lg);
    const auto choices = serverChoices();
    for (int i = 0; i < choices.size(); ++i) {
        const ServerChoice &c = choices[i];
        // Both sides are optionals, and two empty ones compare equal, so the first card is marked
        // as selected for as long as the core has no server type.
        auto *card = new ServerOptionCard(c.title, c.line, c.glyph, core.selectedServerType() == c.value);
        // The value and the callback are copied because c refers into the local list, which is
        // gone when the click arrives.
        const auto value = c.value;
        const auto select = actions.selectServerType;
        // A click just reports the choice. The marks on the cards were fixed at construction, so
        // the selection moves when the caller rebuilds the step, which the type in shapeOf
        // prompts.
        QObject::connect(card, &QAbstractButton::clicked, card, [select, value] {
            if (select)
                select(value);
        });
        // Two cards per row: index 3 lands in row 1, column 1, and the fifth card, index 4, stands
        // alone in row 2, column 0.
        grid->addWidget(card, i / 2, i % 2);
    }
    // Equal stretch on both columns shares the spare width evenly, whatever the length of the card
    // texts.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    return w;
}

// Status and message are read once here and are both part of shapeOf, so a new test result leads
// to a new box. The third value, canGoToStep3, is not part of it; testBoxOf lets the caller reach
// the existing box without a rebuild.
ConnectionTestBox *testBox(SpaceWizardCore &core, const SpaceWizardStepActions &actions)
{
    auto *b = new ConnectionTestBox(core.connectionTestStatus(), core.connectionTestMessage(), core.canGoToStep3());
    b->setObjectName(QStringLiteral("connectionTestBox"));
    const auto test = actions.testConnection;
    QObject::connect(b, &ConnectionTestBox::testRequested, b, [test] {
        if (test)
            test();
    });
    return b;
}

// Adds its own rows to the layout but returns the test box unadded, so that configStep can place
// it last as it does for the other types. The result is null when the login button takes the place
// of the box.
QWidget *officialForm(SpaceWizardCore &core, const SpaceWizardStepActions &actions,
                      const SpaceWizardStepOptions &options, QVBoxLayout *layout)
{
    const auto style = SpaceWizardStyle::current();
    const OfficialAccount account = core.officialAccount();
    if (account.signedIn) {
        auto *lines = new QWidget;
        auto *linesLayout = column(lines, Space::xxs);
        linesLayout->addWidget(text(QStringLiteral("当前账号"), style.captionFont, style.muted));
        // The displayed name falls back in order: user name, then email, then a fixed "unknown"
        // text. Each step tests for emptiness, so a present but empty user name falls through just
        // like a missing one.
        QString name = account.userName.value_or(QString());
        if (name.isEmpty())
            name = account.email.value_or(QString());
        if (name.isEmpty())
            name = QStringLiteral("未知");
        QFont bold = style.bodyFont;
        bold.setBold(true);
        linesLayout->addWidget(text(name, bold, style.text));
        if (account.email && !account.email->isEmpty())
            linesLayout->addWidget(text(*account.email, style.captionFont, style.muted));
        layout->addWidget(box(iconRow(QStringLiteral("account_circle"), style.primary, lines,
                                      WizardGlyph::label(QStringLiteral("check_circle"), 22, style.success)),
                              true));
        return testBox(core, actions);
    }
    auto *hint = text(QStringLiteral("请先登录以使用官方同步服务"), style.bodyFont, style.warning);
    layout->addWidget(hint);
    // With the login button there is nothing to test yet, so null is returned and testBoxOf finds
    // no box on this page. Without the button the hint is followed by the usual test box.
    if (options.loginButton) {
        auto *login = button(QStringLiteral("前往登录"), QStringLiteral("login"), true, actions.openLogin);
        login->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(login);
        return nullptr;
    }
    return testBox(core, actions);
}

QWidget *s3Help(bool schemes)
{
    const auto style = SpaceWizardStyle::current();
    const QString scheme = schemes ? QStringLiteral("https://") : QString();
    auto *lines = new QWidget;
    auto *layout = column(lines, Space::xxs);
    QFont bold = style.bodyFont;
    bold.setBold(true);
    layout->addWidget(text(QStringLiteral("如何选择？"), bold, style.text));
    layout->addWidget(
        text(QStringLiteral("• S3/OSS/COS：Endpoint 路径中已包含 bucket 名称"), style.captionFont, style.text));
    layout->addWidget(text(QStringLiteral("  例如：") + scheme + QStringLiteral("my-bucket.s3.us-east-1.amazonaws.com"),
                           style.monoFont, style.muted));
    layout->addWidget(
        text(QStringLiteral("  例如：") + scheme + QStringLiteral("my-bucket.oss-cn-hangzhou.aliyuncs.com"),
             style.monoFont, style.muted));
    layout->addWidget(
        text(QStringLiteral("• MinIO：Endpoint 不包含 bucket，需单独填写 Bucket 名称"), style.captionFont, style.text));
    layout->addWidget(text(QStringLiteral("  例如：http://minio.example.com:9000"), style.monoFont, style.muted));
    return box(iconRow(QStringLiteral("help_outline"), style.primary, lines));
}

// Adds its rows straight to the caller's layout and leaves the test box to configStep. The same
// fields appear for both storage kinds; the choice at the top changes the stored sub type, not the
// set of fields.
void s3Form(SpaceWizardCore &core, const SpaceWizardStepOptions &options, QVBoxLayout *layout)
{
    const auto style = SpaceWizardStyle::current();
    // A reference into the core, used just while building; the connected lambdas go through the
    // guarded pointer and do not capture it.
    const SpaceServerFields &f = core.fields();
    QFont bold = style.bodyFont;
    bold.setBold(true);
    layout->addWidget(text(QStringLiteral("存储类型"), bold, style.text));
    // Segment 0 stands for S3 and segment 1 for MinIO, and the handler below maps the index back
    // the same way, so the two must change together. A sub type other than MinIO, an empty one
    // included, shows as segment 0.
    auto *kind = new WizardSegmentedChoice(
        {{QStringLiteral("S3/OSS/COS"), QStringLiteral("cloud")}, {QStringLiteral("MinIO"), QStringLiteral("storage")}},
        f.s3SubType == SpaceServerType::minio ? 1 : 0);
    QPointer<SpaceWizardCore> guard(&core);
    QObject::connect(kind, &WizardSegmentedChoice::chosen, kind, [guard](int index) {
        if (guard)
            guard->setS3SubType(index == 1 ? SpaceServerType::minio : SpaceServerType::s3);
    });
    layout->addWidget(kind);
    layout->addWidget(s3Help(options.endpointSchemes));
    const QString scheme = options.endpointSchemes ? QStringLiteral("https://") : QString();
    // The fourth option is spelled out as false merely to reach the fifth, the input method hint
    // for URLs. The secret key field further down sets that fourth one to true.
    layout->addWidget(field(core,
                            {QStringLiteral("Endpoint"),
                             scheme + QStringLiteral("my-bucket.s3.us-east-1.amazonaws.com 或 ") + scheme
                                 + QStringLiteral("my-bucket.oss-cn-hangzhou.aliyuncs.com"),
                             QStringLiteral("link"), false, Qt::ImhUrlCharactersOnly},
                            f.s3Endpoint, [](SpaceServerFields &s, const QString &t) { s.s3Endpoint = t; }));
    layout->addWidget(
        field(core, {QStringLiteral("Access Key ID"), QStringLiteral("请输入Access Key ID"), QStringLiteral("key")},
              f.s3AccessKey, [](SpaceServerFields &s, const QString &t) { s.s3AccessKey = t; }));
    layout->addWidget(field(
        core,
        {QStringLiteral("Secret Access Key"), QStringLiteral("请输入Secret Access Key"), QStringLiteral("lock"), true},
        f.s3SecretKey, [](SpaceServerFields &s, const QString &t) { s.s3SecretKey = t; }));
    layout->addWidget(
        field(core, {QStringLiteral("Bucket名称"), QStringLiteral("请输入Bucket名称"), QStringLiteral("inventory_2")},
              f.s3Bucket, [](SpaceServerFields &s, const QString &t) { s.s3Bucket = t; }));
    layout->addWidget(field(
        core,
        {QStringLiteral("Region (可选)"), QStringLiteral("us-east-1 或 oss-cn-hangzhou"), QStringLiteral("public")},
        f.s3Region, [](SpaceServerFields &s, const QString &t) { s.s3Region = t; }));
}

// Every branch fills the layout from the top and leaves its test box, if it has one, in a shared
// variable, so the box and the closing stretch are added at one place for all types.
QWidget *configStep(SpaceWizardCore &core, const SpaceWizardStepActions &actions, const SpaceWizardStepOptions &options)
{
    auto *w = new QWidget;
    // Without a chosen type there is nothing to configure, and the caller gets an empty widget
    // with no layout instead of a null pointer.
    const auto &type = core.selectedServerType();
    if (!type)
        return w;
    auto *layout = column(w, Space::lg);
    layout->addWidget(heading(configTitle(type), QStringLiteral("请填写服务器配置信息")));
    const SpaceServerFields &f = core.fields();
    // Stays null for an official account that still has to log in through the button, and for a
    // type that matches no branch; the page then ends without a test box.
    QWidget *test = nullptr;
    if (*type == SpaceServerType::official) {
        test = officialForm(core, actions, options, layout);
    } else if (*type == SpaceServerType::privateServer) {
        layout->addWidget(field(core,
                                {QStringLiteral("服务器地址"), QStringLiteral("例如：https://your-server.example.com"),
                                 QStringLiteral("dns"), false, Qt::ImhUrlCharactersOnly},
                                f.privateUrl, [](SpaceServerFields &s, const QString &t) { s.privateUrl = t; }));
        layout->addWidget(field(core,
                                {QStringLiteral("邮箱地址"), QStringLiteral("请输入邮箱地址"), QStringLiteral("email"),
                                 false, Qt::ImhEmailCharactersOnly},
                                f.privateEmail, [](SpaceServerFields &s, const QString &t) { s.privateEmail = t; }));
        layout->addWidget(
            field(core, {QStringLiteral("密码"), QStringLiteral("请输入密码"), QStringLiteral("lock"), true},
                  f.privatePassword, [](SpaceServerFields &s, const QString &t) { s.privatePassword = t; }));
        test = testBox(core, actions);
    } else if (*type == SpaceServerType::s3) {
        // The sub type does not matter for this branch: MinIO is a variant kept in s3SubType,
        // while the selected server type remains S3.
        s3Form(core, options, layout);
        test = testBox(core, actions);
    } else if (*type == SpaceServerType::webdav) {
        layout->addWidget(field(core,
                                {QStringLiteral("服务器地址"), QStringLiteral("例如：https://dav.example.com/webdav"),
                                 QStringLiteral("link"), false, Qt::ImhUrlCharactersOnly},
                                f.webdavUrl, [](SpaceServerFields &s, const QString &t) { s.webdavUrl = t; }));
        layout->addWidget(
            field(core, {QStringLiteral("用户名"), QStringLiteral("请输入用户名"), QStringLiteral("person")},
                  f.webdavUsername, [](SpaceServerFields &s, const QString &t) { s.webdavUsername = t; }));
        layout->addWidget(
            field(core, {QStringLiteral("密码"), QStringLiteral("请输入密码"), QStringLiteral("lock"), true},
                  f.webdavPassword, [](SpaceServerFields &s, const QString &t) { s.webdavPassword = t; }));
        test = testBox(core, actions);
    }
    if (test)
        layout->addWidget(test);
    layout->addStretch(1);
    return w;
}

// The page has two forms, chosen by isPublic while building: a note for public mode, or the two
// key fields with their buttons. Switching the kind changes shapeOf, which is what brings the
// other form up.
QWidget *keyStep(SpaceWizardCore &core, const SpaceWizardStepActions &actions, const SpaceWizardStepOptions &options)
{
    const auto style = SpaceWizardStyle::current();
    auto *w = new QWidget;
    auto *layout = column(w, Space::lg);
    // Stays null when the option is off, and heading then leaves out the trailing widget.
    QToolButton *help = nullptr;
    if (options.keyHelpButton) {
        help = new QToolButton;
        // The text is an icon name that the Material Icons font draws as a single glyph, so font
        // and text belong together. The accessible name below keeps screen readers from reading
        // out the raw icon name.
        help->setText(QStringLiteral("help_outline"));
        QFont glyph(QStringLiteral("Material Icons"));
        glyph.setPixelSize(20);
        help->setFont(glyph);
        help->setAutoRaise(true);
        help->setToolTip(QStringLiteral("密钥帮助"));
        help->setAccessibleName(QStringLiteral("密钥帮助"));
        help->setCursor(Qt::PointingHandCursor);
        const auto show = actions.showKeyHelp;
        QObject::connect(help, &QToolButton::clicked, help, [show] {
            if (show)
                show();
        });
    }
    layout->addWidget(heading(kKeyHeading, QStringLiteral("配置空间加密密钥（可选）"), help));
    QFont bold = style.bodyFont;
    bold.setBold(true);
    layout->addWidget(text(QStringLiteral("密钥类型"), bold, style.text));
    // Index 0 is public and index 1 is not, here and in the handler below; reordering the segments
    // without changing both would invert the stored setting.
    auto *kind = new WizardSegmentedChoice(
        {{QStringLiteral("公开"), QStringLiteral("public")}, {QStringLiteral("非公开"), QStringLiteral("lock")}},
        core.isPublic() ? 0 : 1);
    QPointer<SpaceWizardCore> guard(&core);
    QObject::connect(kind, &WizardSegmentedChoice::chosen, kind, [guard](int index) {
        if (guard)
            guard->setPublic(index == 0);
    });
    layout->addWidget(kind);
    if (core.isPublic()) {
        layout->addWidget(
            box(iconRow(QStringLiteral("info"), style.primary,
                        text(QStringLiteral("公开模式无需配置密钥，可直接创建空间"), style.bodyFont, style.text)),
                true));
    } else {
        auto *id = new WizardTextField(
            {QStringLiteral("密钥标识 *"), QStringLiteral("请输入密钥标识"), QStringLiteral("vpn_key")},
            core.secretKey());
        // syncFieldTexts looks this field up by its object name, as it does the one named
        // "secretField" below. Renaming one here alone would stop generated or imported texts from
        // appearing, without an error.
        id->setObjectName(QStringLiteral("secretKeyField"));
        QObject::connect(id, &WizardTextField::textEdited, id, [guard](const QString &t) {
            if (guard)
                guard->setSecretKey(t);
        });
        layout->addWidget(id);
        auto *key = new WizardTextField(
            {QStringLiteral("密钥 *"), QStringLiteral("请输入密钥或点击下方按钮生成"), QStringLiteral("lock"), true},
            core.secret());
        key->setObjectName(QStringLiteral("secretField"));
        QObject::connect(key, &WizardTextField::textEdited, key, [guard](const QString &t) {
            if (guard)
                guard->setSecret(t);
        });
        layout->addWidget(key);
        auto *row = new QHBoxLayout;
        row->setSpacing(Space::lg);
        // Neither button writes to the fields above. The callbacks change the core, and since key
        // texts are not part of shapeOf, they reach the fields through syncFieldTexts rather than
        // through a rebuild.
        auto *generate = button(QStringLiteral("自动生成密钥"), QStringLiteral("autorenew"), false,
                                actions.generateKey);
        auto *import = button(QStringLiteral("导入密钥"), QStringLiteral("upload"), false, actions.importKey);
        generate->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        import->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Equal stretch together with the expanding size policy gives both buttons the same share
        // of the row despite their different labels.
        row->addWidget(generate, 1);
        row->addWidget(import, 1);
        layout->addLayout(row);
    }
    layout->addStretch(1);
    return w;
}

} // namespace

// An empty optional compares unequal to every type and so keeps the general word, giving "配置服务器";
// an unknown type does the same. For S3 the result is "配置S3同步".
QString configTitle(const std::optional<QString> &type)
{
    QString name = QStringLiteral("服务器");
    if (type == SpaceServerType::official)
        name = QStringLiteral("官方同步服务");
    else if (type == SpaceServerType::privateServer)
        name = QStringLiteral("私有化部署服务");
    else if (type == SpaceServerType::s3)
        name = QStringLiteral("S3同步");
    else if (type == SpaceServerType::webdav)
        name = QStringLiteral("WebDAV同步");
    return QStringLiteral("配置") + name;
}

// Steps count from zero. The returned widget has no parent, so the caller has to place or delete
// it; a step outside 0 to 3 gives a blank widget, never null, which spares the caller a check.
QWidget *build(int step, SpaceWizardCore &core, const SpaceWizardStepActions &actions,
               const SpaceWizardStepOptions &options)
{
    switch (step) {
    case 0: return folderStep(core, actions);
    case 1: return serverStep(core, actions);
    case 2: return configStep(core, actions, options);
    case 3: return keyStep(core, actions, options);
    default: return new QWidget;
    }
}

// The search goes through all descendants, since the box may sit at any depth. Null content and
// pages without a box both give null, so callers must check the result.
ConnectionTestBox *testBoxOf(QWidget *content)
{
    return content ? content->findChild<ConnectionTestBox *>() : nullptr;
}

// Joins the step number and the state its widgets depend on with line breaks. Step 0 without a
// folder gives "0" and "-" on two lines, and step 3 in non-public mode gives "3" and "private".
// State that a builder newly reads to choose its widgets has to be added here too, or the page
// goes stale.
QString shapeOf(int step, const SpaceWizardCore &core)
{
    QStringList parts{QString::number(step)};
    switch (step) {
    case 0: parts << core.folderPath().value_or(QStringLiteral("-")); break;
    case 1: parts << core.selectedServerType().value_or(QStringLiteral("-")); break;
    case 2: {
        // The account is reduced to signed in or out plus the email, and it counts for every
        // server type, not just the official one. Of the server fields just the sub type is
        // included; adding a typed one would rebuild the page at each keystroke.
        const OfficialAccount account = core.officialAccount();
        parts << core.selectedServerType().value_or(QStringLiteral("-")) << core.fields().s3SubType
              << QString::number(int(core.connectionTestStatus())) << core.connectionTestMessage().value_or(QString())
              << (account.signedIn ? QStringLiteral("in:") + account.email.value_or(QString()) : QStringLiteral("out"));
        break;
    }
    // The key texts are left out on purpose of keeping the fields alive while typing; just the
    // switch between the two forms counts.
    case 3: parts << (core.isPublic() ? QStringLiteral("public") : QStringLiteral("private")); break;
    default: break;
    }
    return parts.join(u'\n');
}

// Fits a page whose shape is unchanged. On other steps and in public mode the named fields do not
// exist, so the lookups find nothing and the call has no effect.
void syncFieldTexts(QWidget *content, const SpaceWizardCore &core)
{
    if (!content)
        return;
    // The key buttons fill these fields; typing in them changes nothing here.
    const std::pair<const char *, QString> keyFields[] = {{"secretKeyField", core.secretKey()},
                                                          {"secretField", core.secret()}};
    for (const auto &[name, value] : keyFields) {
        // The comparison is needed because QLineEdit::setText moves the cursor to the end and
        // clears selection and undo history, even for equal text. While the user types, the core
        // already holds the same text and the field is left alone.
        if (auto *f = content->findChild<WizardTextField *>(QString::fromLatin1(name)); f && f->edit()->text() != value)
            f->edit()->setText(value);
    }
}

} // namespace tavrio::SpaceWizardSteps
