/*
 * Lets the user add or edit one MCP server and sends the result to the tab's controller. The
 * constructor takes over the controller, builds the fields for every transport at once, fills them
 * from the given server and shows those that suit the transport. _transport is the state that
 * links the parts: the segments set it, showTransport() displays it, and save() uses it to decide
 * which fields to read. Saving validates first, then waits for the controller and goes back, and
 * the page may be destroyed during that wait.
 */
#include "app/view/mobile/ai/employee/detail/mcp/mobile_mcp_server_edit_page.h"

#include "app/service/ai/employee_mcp_entry.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/view/mobile/ai/employee/detail/mcp/mobile_edit_page_parts.h"
#include "app/view/mobile/ai/employee/detail/mcp/mobile_employee_mcp_controller.h"
#include "app/view/mobile/ai/employee/detail/mcp/mobile_mcp_texts.h"
#include "app/view/mobile/user/kit/mobile_account_field.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_section_label.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_pressable.h"
#include "base/error.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

namespace text = mobile_mcp_texts;
using Parts = mobile::MobileEditPageParts;

namespace {

// One segment of the transport choice: icon and label, filled when chosen.
class SegmentButton final : public DesktopPressable
{
public:
    SegmentButton(const QString &icon, const QString &label) : DesktopPressable(label), _icon(icon)
    {
        setAccessibleName(label);
        setCheckable(true);
        // Exclusivity works among buttons with the same parent, so the segments must share one row
        // widget; tapping the chosen one leaves it chosen.
        setAutoExclusive(true);
        setFixedHeight(40);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // Inset by a pixel so that the outline, up to 1.5 wide, is not cut off at the widget's
        // edge.
        box.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        if (isChecked())
            p.fillPath(box, k.secondaryContainer);
        p.setPen(QPen(hasKeyboardFocus() ? k.primary : k.outlineVariant, hasKeyboardFocus() ? 1.5 : 1));
        p.drawPath(box);
        const QColor colour = isChecked() ? k.onSecondaryContainer : k.onSurfaceVariant;
        const QFont font = MobileKitStyle::font(13, isChecked() ? QFont::DemiBold : QFont::Normal);
        const int textWidth = QFontMetrics(font).horizontalAdvance(text());
        // Icon, gap and text are centred as one block: in a width of 120 with a text of 50, the
        // block is 74 wide, the icon starts at 23 and the text at 47.
        const int start = (width() - (18 + 6 + textWidth)) / 2;
        MobileKitStyle::drawIcon(p, QRectF(start, (height() - 18) / 2.0, 18, 18), _icon, 18, colour);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(QRect(start + 24, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    QString _icon;
};

// Falls back to a general entry for a type the table lacks, so a stored server with an unfamiliar
// transport still gets an icon and an explanation.
const text::Transport &transportInfo(const QString &type)
{
    for (const text::Transport &t : text::kTransports)
        if (t.value == type)
            return t;
    return text::kOtherTransport;
}

QWidget *card(QWidget *content)
{
    return new MobileSurfaceCard(content, MobileSurfaceCard::Options{});
}

// Each widget becomes a child of the returned box, which itself has no parent until the caller
// places it.
QWidget *stacked(std::initializer_list<QWidget *> widgets, int spacing = 12)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    for (QWidget *w : widgets)
        column->addWidget(w);
    return box;
}

} // namespace

MobileMcpServerEditPage::MobileMcpServerEditPage(std::optional<agent::AiEmployeeSkillEntity> server,
                                                 mobile::EmployeeMcpController *controller, QWidget *parent)
    : QWidget(parent), _server(std::move(server)), _controller(controller)
{
    setObjectName(QStringLiteral("mobileMcpServerEditPage"));
    // pageTitle() depends on _server, which the initialiser list has already set.
    setAccessibleName(pageTitle());
    // The detail page that handed the controller over goes once this page shows.
    if (_controller) {
        // Ownership moves to this page: the controller is no longer deleted with its former parent
        // and goes with the page instead.
        _controller->setParent(this);
        _controller->setToastContext(this);
    }

    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(10);

    auto *intro = new QWidget;
    auto *introRow = new QHBoxLayout(intro);
    introRow->setContentsMargins(0, 0, 0, 0);
    introRow->setSpacing(12);
    introRow->addWidget(new MobileIconBox({QStringLiteral("hub")}), 0, Qt::AlignTop);
    introRow->addWidget(new MobileText(text::kIntro, MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant, 3), 1,
                        Qt::AlignVCenter);
    column->addWidget(card(intro));

    column->addWidget(new MobileSectionLabel(text::kBasics));
    _name = new MobileAccountField({text::kName, text::kNameHint, QStringLiteral("plumbing")});
    _description = Parts::textArea(text::kDescription, text::kDescriptionHint, 2);
    column->addWidget(
        card(stacked({Parts::labelled(text::kName, _name), Parts::labelled(text::kDescription, _description)})));

    column->addWidget(new MobileSectionLabel(text::kConnection));
    auto *segments = new QWidget;
    auto *segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(6);
    QPointer<MobileMcpServerEditPage> self(this);
    for (size_t i = 0; i < _segments.size(); ++i) {
        // Segment i stands for entry i of the table; transportButton() and showTransport() rely on
        // the same order.
        const text::Transport &t = text::kTransports[i];
        auto *segment = new SegmentButton(t.icon, t.label);
        _segments[i] = segment;
        segmentRow->addWidget(segment, 1);
        // Listens to clicked and not toggled, because showTransport() calls setChecked() and would
        // otherwise lead back into setTransportType().
        connect(segment, &QAbstractButton::clicked, this, [self, value = t.value] {
            if (self)
                self->setTransportType(value);
        });
    }
    auto *hint = new QWidget;
    auto *hintRow = new QHBoxLayout(hint);
    hintRow->setContentsMargins(0, 0, 0, 0);
    hintRow->setSpacing(10);
    _hintIcon = new MobileIconBox({QStringLiteral("terminal"), std::nullopt, std::nullopt, 32, 18});
    hintRow->addWidget(_hintIcon, 0, Qt::AlignTop);
    _hintTitle = new MobileText(QString(), MobileKitStyle::font(13, QFont::DemiBold), &MobileKitStyle::primary);
    _hintText = new MobileText(QString(), MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant, 3);
    hintRow->addWidget(stacked({_hintTitle, _hintText}, 2), 1);
    column->addWidget(card(stacked({segments, hint})));

    column->addWidget(new MobileSectionLabel(text::kParams));
    _command = new MobileAccountField({text::kCommand, text::kCommandHint, QStringLiteral("terminal")});
    _args = Parts::textArea(text::kArgs, text::kArgsHint, 2);
    _env = Parts::textArea(text::kEnv, text::kEnvHint, 3);
    _url = new MobileAccountField({text::kUrl, text::kSseUrlHint, QStringLiteral("link")});
    _headers = Parts::textArea(text::kHeaders, text::kHeadersHint, 3);
    // Index 0 holds the command fields and index 1 the URL fields, as showTransport() expects.
    // Both sets exist all the time, so text typed for one transport is still there after switching
    // away and back.
    _params = new QStackedWidget;
    _params->addWidget(
        stacked({Parts::labelled(text::kCommand, _command), Parts::labelled(text::kArgs, _args, text::kArgsHelp),
                 Parts::labelled(text::kEnv, _env, text::kEnvHelp)}));
    _params->addWidget(
        stacked({Parts::labelled(text::kUrl, _url), Parts::labelled(text::kHeaders, _headers, text::kHeadersHelp)}));
    column->addWidget(card(_params));
    column->addStretch(1);

    // The handlers can only run from the event loop, after the members assigned below have been
    // set.
    const Parts::Frame frame = Parts::frame(
        this, pageTitle(), form, isEdit() ? text::kSave : text::kAdd,
        [self] {
            // A further click is ignored while a save is still waiting for the controller.
            if (self && !self->_saving)
                self->save();
        },
        [self] {
            if (self)
                self->closePage();
        });
    _saveButton = frame.save;
    _spinner = frame.spinner;

    // Filling comes first because it can change _transport, which showTransport() then displays.
    fillFromServer();
    showTransport();
    _name->setFocus();
}

MobileMcpServerEditPage::~MobileMcpServerEditPage() = default;

QString MobileMcpServerEditPage::pageTitle() const
{
    return isEdit() ? text::kEditTitle : text::kAddMcp;
}

// Returns null for a type that has no segment.
QAbstractButton *MobileMcpServerEditPage::transportButton(const QString &type) const
{
    for (size_t i = 0; i < _segments.size(); ++i)
        if (text::kTransports[i].value == type)
            return _segments[i];
    return nullptr;
}

QString MobileMcpServerEditPage::hintTitle() const
{
    return _hintTitle->text();
}

// Leaves the form empty for a new server. When the stored config cannot be parsed, the name and
// description are still filled in, while the transport and its parameters keep their initial
// state.
void MobileMcpServerEditPage::fillFromServer()
{
    if (!_server)
        return;
    _name->setText(_server->name);
    _description->setPlainText(_server->description.value_or(QString()));
    const std::optional<base::Json> config = mobile::EmployeeMcpController::parseMcpConfig(_server->config);
    if (!config)
        return;
    const EmployeeMcpEntry::DialogTexts texts = EmployeeMcpEntry::dialogTexts(config);
    _transport = texts.transportType;
    _command->setText(texts.command);
    _args->setPlainText(texts.args);
    _env->setPlainText(texts.env);
    _url->setText(texts.url);
    _headers->setPlainText(texts.headers);
}

void MobileMcpServerEditPage::setTransportType(const QString &type)
{
    _transport = type;
    showTransport();
}

void MobileMcpServerEditPage::showTransport()
{
    for (size_t i = 0; i < _segments.size(); ++i)
        _segments[i]->setChecked(text::kTransports[i].value == _transport);
    const text::Transport &info = transportInfo(_transport);
    _hintIcon->setIcon(info.icon);
    _hintTitle->setText(info.title);
    _hintText->setText(info.explanation);
    // Whatever is neither "sse" nor "http" counts as command based, so "ws" would show index 0.
    // save() repeats this test and the two have to agree, or it would read fields the user cannot
    // see.
    const bool stdio = _transport != u"sse" && _transport != u"http";
    _params->setCurrentIndex(stdio ? 0 : 1);
    _url->setPlaceholderText(_transport == u"sse" ? text::kSseUrlHint : text::kHttpUrlHint);
}

// Everything up to the controller call runs without a wait. The checks return before _saving is
// set, so after a missing name, command or URL the button stays usable.
QCoro::Task<void> MobileMcpServerEditPage::save()
{
    QPointer<MobileMcpServerEditPage> self(this);
    const QString name = _name->text().trimmed();
    if (name.isEmpty()) {
        Toast::show(this, text::kNameRequired);
        co_return;
    }
    const bool stdio = _transport != u"sse" && _transport != u"http";
    EmployeeMcpForm form;
    form.name = name;
    // Kept exactly as stored or chosen, so an unfamiliar transport survives an edit.
    form.transportType = _transport;
    // Only the fields of the visible set go into the form; text left in the other set is not
    // saved.
    if (stdio) {
        const QString command = _command->text().trimmed();
        if (command.isEmpty()) {
            Toast::show(this, text::kCommandRequired);
            co_return;
        }
        form.command = command;
        form.args = EmployeeMcpEntry::parseArgs(_args->toPlainText());
        form.env = EmployeeMcpEntry::parseEnv(_env->toPlainText());
    } else {
        const QString url = _url->text().trimmed();
        if (url.isEmpty()) {
            Toast::show(this, text::kUrlRequired);
            co_return;
        }
        form.url = url;
        form.headers = EmployeeMcpEntry::parseHeaders(_headers->toPlainText());
    }
    // A blank description leaves the form's field at its default.
    if (const QString description = _description->toPlainText().trimmed(); !description.isEmpty())
        form.description = description;
    // Set before the first wait, so that a click arriving during it finds the flag.
    _saving = true;
    Parts::showBusy(_saveButton, _spinner, true, QString());
    try {
        QPointer<mobile::EmployeeMcpController> controller = _controller;
        // Thrown so that a missing controller takes the same way as a failed save: a toast, then
        // the button restored below.
        if (!controller)
            throw base::Error(text::kNoController);
        // The controller reports its own outcome; the page closes either way.
        if (_server)
            co_await controller->updateMcpServer(_server->uuid, std::move(form));
        else
            co_await controller->addMcpServer(std::move(form));
        // Going back need not destroy the page at once, so control continues to the test below.
        if (self)
            self->closePage();
    } catch (const std::exception &e) {
        if (self)
            Toast::show(self, text::kSaveFailed + base::errorMessage(e));
    }
    // After the wait the page may be gone, and writing its members would then touch freed memory.
    if (!self)
        co_return;
    // Reached after success and failure alike, so a page that stays open can save again.
    _saving = false;
    Parts::showBusy(_saveButton, _spinner, false, isEdit() ? text::kSave : text::kAdd);
}

// Both the back action and a finished save leave through here.
void MobileMcpServerEditPage::closePage()
{
    GlobalRouteHistoryService::instance().goBack(this);
}

} // namespace tavrio
