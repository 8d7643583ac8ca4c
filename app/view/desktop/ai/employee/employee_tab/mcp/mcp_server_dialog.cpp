/*
 * Builds the form for adding or editing an MCP server and runs it inside a modal-style dialog
 * host. The form creates the fields of both transport groups up front; setTransport() only decides
 * which group shows, and problem() and values() then look at that group alone. The primary button
 * checks the form, reads it, closes the host and passes the values to the controller, in that
 * order. The scroll area is fitted to the window once after opening and again whenever the form
 * reports that another transport is shown.
 */
#include "app/view/desktop/ai/employee/employee_tab/mcp/mcp_server_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/mcp/employee_mcp_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/mcp/employee_mcp_texts.h"
#include "app/view/desktop/ai/employee/employee_tab/mcp/mcp_transport_hint.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/field_glyph_icon.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/desktop/desktop_segmented_nav.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "ui_kit/popup/dialog_controls.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace text = employee_mcp_text;

namespace {

// Gives the form all of its height while the window has room for it, else all
// the room there is: a field then lies where it is drawn and where assistive
// tools report it, not below the fold of a short scroll area.
void fitToWindow(DesktopDialogHost *host, QWidget *frame, QScrollArea *scroll, QWidget *form)
{
    // Settles the pending layout first, so that the size hint read next counts the fields shown
    // now and not those of the transport left behind.
    form->layout()->activate();
    // The scroll area may squeeze its content to the least it could take: the
    // form keeps its own height and scrolls instead.
    form->setMinimumHeight(form->sizeHint().height());
    // The frame is settled after the form, whose new minimum it has to take in. From the second
    // call on, the scroll area carries the minimum set by the call before, which can exceed its
    // size hint; the larger of the two is therefore subtracted to find the frame's own share.
    frame->layout()->activate();
    // What the frame adds around the scroll area, as its layout sizes that.
    const int chrome = frame->sizeHint().height() - std::max(scroll->sizeHint().height(), scroll->minimumHeight());
    const int padding = 34; // the frame's content padding, inside its content height limit
    // The smaller of two limits: the dialog's own and what the window leaves. With a host 800
    // high, margins of 24 above and below and 150 of chrome, the window leaves 602, just under 640
    // - 34 = 606, so room is 602.
    const int room = std::min(McpServerDialog::kMaxContentHeight - padding,
                              host->height() - host->layout()->contentsMargins().top()
                                  - host->layout()->contentsMargins().bottom() - chrome);
    // With room 602, a form of 700 gets 602 and scrolls, while one of 400 gets 400. In a very low
    // window, where room may even be negative, 120 stays as the floor.
    scroll->setMinimumHeight(std::max(120, std::min(form->sizeHint().height(), room)));
}

// A wrapping label in one of two looks: semi-bold in the text colour for field labels, or normal
// weight in the muted colour for help. Font and colour are read from the current tokens once, at
// creation.
QLabel *caption(const QString &s, int px, bool muted, QWidget *parent)
{
    const auto &t = DesktopLayoutTokens::current();
    auto *l = new QLabel(s, parent);
    l->setFont(t.font(px, muted ? QFont::Normal : QFont::DemiBold));
    l->setWordWrap(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, muted ? t.neutralMutedColor() : t.neutralTextColor());
    l->setPalette(pal);
    return l;
}

QLineEdit *lineField(const QString &placeholder, const QString &accessible, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setPlaceholderText(placeholder);
    e->setAccessibleName(accessible);
    e->setMinimumHeight(DesktopLayoutTokens::Control::comfortable);
    ui_kit::styleDialogField(e);
    return e;
}

QPlainTextEdit *textField(const QString &placeholder, const QString &accessible, int lines, QWidget *parent)
{
    auto *e = new QPlainTextEdit(parent);
    e->setPlaceholderText(placeholder);
    e->setAccessibleName(accessible);
    // Tab moves on to the next field instead of typing a tab character, so the keyboard can leave
    // the editor.
    e->setTabChangesFocus(true);
    const int line = QFontMetrics(e->font()).lineSpacing();
    // Room for the given number of lines plus 18 for the edges: 4 lines of 16 make 82. Longer text
    // scrolls inside the editor.
    e->setFixedHeight(line * lines + 18);
    ui_kit::styleDialogField(e);
    return e;
}

// A labelled field with its help text under it.
void addField(QVBoxLayout *column, const QString &label, QWidget *field, const QString &help, QWidget *parent,
              QLabel **helpLabel = nullptr)
{
    auto *l = caption(label, 13, false, parent);
    // Ties the label to its field, so that assistive tools can relate the two.
    l->setBuddy(field);
    column->addWidget(l);
    column->addSpacing(6);
    column->addWidget(field);
    if (!help.isEmpty()) {
        column->addSpacing(4);
        auto *h = caption(help, 11, true, parent);
        column->addWidget(h);
        // Written only when there is help text; with empty help the caller's pointer keeps its old
        // value. The form depends on this for _urlHelp, which setTransport() uses without a null
        // check.
        if (helpLabel)
            *helpLabel = h;
    }
    column->addSpacing(14);
}

} // namespace

// Creates every widget first and calls setTransport() last, because that call touches the switch,
// the hint, both groups, the URL field and its help label.
McpServerForm::McpServerForm(const std::optional<agent::AiEmployeeSkillEntity> &entry, QWidget *parent)
    : QWidget(parent)
{
    // An edited entry's stored config is parsed into field texts; a new server starts from the
    // default texts. Either way, texts.transportType decides which group shows first.
    const EmployeeMcpEntry::DialogTexts texts = entry ? EmployeeMcpEntry::dialogTexts(
                                                    EmployeeMcpEntry::parseMcpConfig(entry->config))
                                                      : EmployeeMcpEntry::DialogTexts{};
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _name = lineField(text::kNameHint, text::kName, this);
    _name->setObjectName(QStringLiteral("mcpNameField"));
    addField(column, text::kName, _name, {}, this);
    _description = textField(text::kDescriptionHint, text::kDescription, 2, this);
    addField(column, text::kDescription, _description, {}, this);
    // Name and description come from the entity itself, not from its config. A missing description
    // shows as an empty field.
    if (entry) {
        _name->setText(entry->name);
        _description->setPlainText(entry->description.value_or(QString()));
    }
    column->addWidget(caption(text::kTransportType, 13, false, this));
    column->addSpacing(6);
    const auto &t = DesktopLayoutTokens::current();
    std::vector<DesktopSegmentedNavItem::Options> items;
    // The order of these rows must match the list in setTransport(), which marks the selected
    // segment by position.
    const std::pair<const char *, std::pair<const char *, const char *>> kinds[] = {
        {"stdio", {"terminal", "Stdio"}}, {"sse", {"stream", "SSE"}}, {"http", {"http", "HTTP"}}};
    for (const auto &[key, look] : kinds) {
        const QString type = QString::fromLatin1(key);
        // The callback holds its own copy of the key, since the loop variable is gone by the time
        // a segment is clicked.
        items.push_back({QString::fromLatin1(look.second), QString::fromLatin1(look.first),
                         [this, type] { setTransport(type); }, false, std::nullopt});
    }
    _switch = new DesktopSegmentedNav(std::move(items), DesktopSegmentedNavStyle::fromTokens(t), this);
    column->addWidget(_switch);
    column->addSpacing(10);
    _hint = new McpTransportHint(QStringLiteral("stdio"), this);
    column->addWidget(_hint);
    column->addSpacing(14);

    // Each group sits in a container of its own, so a single visibility call switches all its
    // labels, fields and help texts.
    _stdio = new QWidget(this);
    auto *stdio = new QVBoxLayout(_stdio);
    stdio->setContentsMargins(0, 0, 0, 0);
    stdio->setSpacing(0);
    _command = lineField(text::kCommandHint, text::kCommandLabel, _stdio);
    _command->setText(texts.command);
    addField(stdio, text::kCommandLabel, _command, text::kCommandHelp, _stdio);
    _args = lineField(text::kArgsHint, text::kArgs, _stdio);
    _args->setText(texts.args);
    addField(stdio, text::kArgs, _args, text::kArgsHelp, _stdio);
    _env = textField(text::kEnvHint, text::kEnv, 4, _stdio);
    _env->setPlainText(texts.env);
    addField(stdio, text::kEnv, _env, text::kEnvHelp, _stdio);
    column->addWidget(_stdio);

    _remote = new QWidget(this);
    auto *remote = new QVBoxLayout(_remote);
    remote->setContentsMargins(0, 0, 0, 0);
    remote->setSpacing(0);
    _url = lineField(text::kHttpUrlHint, text::kUrl, _remote);
    _url->setText(texts.url);
    // The glyph's button is read with the field's label, not as a nameless button.
    _url->addAction(fieldGlyphIcon(QStringLiteral("link"), 16, t.neutralMutedColor()), QLineEdit::LeadingPosition)
        ->setText(text::kUrl);
    // The help label is kept because setTransport() rewrites it: SSE and HTTP share this URL field
    // but not its hint and help.
    addField(remote, text::kUrl, _url, text::kHttpUrlHelp, _remote, &_urlHelp);
    _headers = textField(text::kHeadersHint, text::kHeaders, 4, _remote);
    _headers->setPlainText(texts.headers);
    addField(remote, text::kHeaders, _headers, text::kHeadersHelp, _remote);
    column->addWidget(_remote);
    setTransport(texts.transportType);
}

// Shows one transport throughout the form. For "sse", the second segment is selected, the stdio
// group hides, the remote group shows, and the URL field takes the SSE hint and help. Typed texts
// are not touched.
void McpServerForm::setTransport(const QString &transportType)
{
    _transport = transportType;
    const QStringList order{QStringLiteral("stdio"), QStringLiteral("sse"), QStringLiteral("http")};
    for (int i = 0; i < int(_switch->items().size()); ++i)
        _switch->items()[i]->setSelected(order[i] == transportType);
    _hint->setTransport(transportType);
    // A value other than "sse" or "http" shows the stdio fields. problem() and values() use the
    // same test, so what is checked and read matches what is shown.
    const bool remote = transportType == u"sse" || transportType == u"http";
    _stdio->setVisible(!remote);
    _remote->setVisible(remote);
    const bool sse = transportType == u"sse";
    _url->setPlaceholderText(sse ? text::kSseUrlHint : text::kHttpUrlHint);
    _urlHelp->setText(sse ? text::kSseUrlHelp : text::kHttpUrlHelp);
    // Sent on every call, even if the transport is the same as before. The constructor's call
    // comes before anyone can connect, which is why open() does a first fit itself.
    Q_EMIT transportShown();
}

// Returns the first failing rule only, the name before the command or URL. Text made of spaces
// alone counts as empty, and the hidden group is not checked.
std::optional<QString> McpServerForm::problem() const
{
    if (_name->text().trimmed().isEmpty())
        return text::kNameRequired;
    const bool remote = _transport == u"sse" || _transport == u"http";
    if (!remote && _command->text().trimmed().isEmpty())
        return text::kCommandRequired;
    if (remote && _url->text().trimmed().isEmpty())
        return text::kUrlRequired;
    return std::nullopt;
}

// Does no checking of its own: call problem() first. A blank description stays unset instead of
// becoming an empty string.
EmployeeMcpForm McpServerForm::values() const
{
    EmployeeMcpForm form;
    form.name = _name->text().trimmed();
    const QString description = _description->toPlainText().trimmed();
    if (!description.isEmpty())
        form.description = description;
    form.transportType = _transport;
    // Only the chosen group is read. A command typed before switching to HTTP stays in its field
    // but does not reach the result.
    if (_transport == u"sse" || _transport == u"http") {
        form.url = _url->text().trimmed();
        form.headers = EmployeeMcpEntry::parseHeaders(_headers->toPlainText());
    } else {
        form.command = _command->text().trimmed();
        form.args = EmployeeMcpEntry::parseArgs(_args->text());
        form.env = EmployeeMcpEntry::parseEnv(_env->toPlainText());
    }
    return form;
}

DesktopDialogHost *McpServerDialog::open(QWidget *context, EmployeeMcpController *controller,
                                         const std::optional<agent::AiEmployeeSkillEntity> &entry)
{
    auto *body = new McpServerForm(entry);
    auto *cancel = EmployeeDetailStyle::secondaryButton(text::kCancel);
    cancel->setAccessibleName(text::kCancel);
    auto *primary = EmployeeDetailStyle::primaryButton(entry ? text::kSave : text::kAdd);
    primary->setObjectName(QStringLiteral("mcpDialogPrimary"));
    primary->setAccessibleName(primary->text());
    // Keeps both buttons from acting as a default button, which Enter in a field could press. The
    // casts give the list a single element type.
    for (QPushButton *b : {static_cast<QPushButton *>(cancel), static_cast<QPushButton *>(primary)}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    DesktopDialogFrameOptions options;
    options.title = entry ? text::kEditServer : text::kAddServer;
    options.icon = QStringLiteral("hub");
    options.width = kWidth;
    options.scrollable = true;
    options.maxContentHeight = kMaxContentHeight;
    options.actions = {cancel, primary};
    auto *frame = new DesktopDialogFrame(body, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    // The host deletes itself on closing, so the pointer open() returns must not be kept beyond
    // that without a guard.
    host->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<DesktopDialogHost> guard(host);
    QPointer<EmployeeMcpController> owner(controller);
    // Copied out because entry is a reference that may be gone when the button is clicked. No id
    // means the click adds a server.
    const std::optional<QString> id = entry ? std::optional(entry->uuid) : std::nullopt;
    QObject::connect(primary, &QPushButton::clicked, host, [guard, owner, body, id] {
        if (!guard)
            return;
        // A problem is shown as a toast and the dialog stays open with its texts, so the user can
        // correct them.
        if (const auto problem = body->problem()) {
            Toast::show(guard, *problem);
            return;
        }
        // Read before closing, as the form goes away together with the host.
        const EmployeeMcpForm values = body->values();
        guard->closeWith(true);
        // The controller may have been destroyed while the dialog was open; the dialog then closes
        // without handing the values on.
        if (!owner)
            return;
        id ? owner->updateMcpServer(*id, values) : owner->addMcpServer(values);
    });
    QObject::connect(cancel, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    host->open();
    // Fitting and focus scrolling apply only if the frame holds a scroll area. This comes after
    // open() because the fit reads the host's height.
    if (auto *scroll = frame->findChild<QScrollArea *>()) {
        QPointer<QScrollArea> area(scroll);
        const auto fit = [guard, frame, area, body] {
            if (guard && area)
                fitToWindow(guard, frame, area, body);
        };
        fit();
        // After the form has laid out its other fields.
        QObject::connect(body, &McpServerForm::transportShown, host, [host, fit] { QTimer::singleShot(0, host, fit); });
        // A field reached by the keyboard scrolls into view with its label.
        QObject::connect(qApp, &QApplication::focusChanged, host, [area, body](QWidget *, QWidget *now) {
            // The signal reports focus changes of the whole application, with null when no widget
            // has focus; only widgets inside this form matter here.
            if (!area || !now || !body->isAncestorOf(now))
                return;
            // Once the layouts the focus change asked for are done.
            QTimer::singleShot(0, area, [area, field = QPointer<QWidget>(now)] {
                if (!area || !field || !area->widget())
                    return;
                // The whole field, not only its text cursor as a plain scroll to the focus would.
                const QRect box(field->mapTo(area->widget(), QPoint(0, 0)), field->size());
                // The box is in the content widget's coordinates, as ensureVisible() expects. A
                // field 40 high at y 200 has its centre near 220 and a margin of 32, so about 188
                // to 252 becomes visible: the field plus 12 on either side.
                area->ensureVisible(box.center().x(), box.center().y(), 0, box.height() / 2 + 12);
            });
        });
    }
    // Focus is set from the event loop, once open() has returned. With the field as context, the
    // call is dropped if the form is destroyed first.
    QTimer::singleShot(0, body->nameField(), [body] { body->nameField()->setFocus(); });
    return host;
}

// Finds the form among the host's descendants; null for a null host or one without such a form.
McpServerForm *McpServerDialog::form(DesktopDialogHost *host)
{
    return host ? host->findChild<McpServerForm *>() : nullptr;
}

// Relies on the object name that open() gives the primary button, so the two strings must stay the
// same.
QAbstractButton *McpServerDialog::primaryButton(DesktopDialogHost *host)
{
    return host ? host->findChild<QAbstractButton *>(QStringLiteral("mcpDialogPrimary")) : nullptr;
}

} // namespace tavrio
