#include "app/view/desktop/ai/employee/employee_tab/skill/folder_skill_dialog.h"

#include "app/service/ai/skill_folder.h"
#include "app/service/sync/device_manager_service.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/employee_skill_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/employee_skill_texts.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/skill_choice_dialog.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_badge_tone.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/file/file_dialog_service.h"
#include "app/widgets/file_picker/agent_proxy_file_system_adapter.h"
#include "app/widgets/file_picker/device_agent_file_proxy.h"
#include "app/widgets/file_picker/file_picker_dialog.h"
#include "ui_kit/popup/dialog_controls.h"

#include "agent/src/agent/client/agent_proxy.h"
#include "agent/src/agent/client/cached_agent_proxy.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

namespace text = employee_skill_text;

namespace {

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

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

QColor good()
{
    return employeeBadgeColors(DesktopLayoutTokens::current(), EmployeeBadgeTone::good).text;
}

QColor warn()
{
    return DesktopLayoutTokens::current().amberColor();
}

// The last non-empty part of a path split at "/" and "\".
QString folderNameOf(const QString &path)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList parts = path.split(separators, Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.constLast();
}

bool isRemoteWindows(const std::optional<QString> &deviceId)
{
    if (!deviceId)
        return false;
    for (const agent::LanDeviceInfo &device : DeviceManagerService::instance().cachedDevices())
        if (device.id == *deviceId)
            return device.platform && device.platform->toLower() == u"windows";
    return false;
}

QCoro::Task<void> browse(QPointer<FolderSkillForm> form, QPointer<EmployeeSkillController> controller)
{
    const std::optional<int> source = co_await SkillChoiceDialog::show(
        form, text::kSourceTitle, QStringLiteral("folder"),
        {{text::kSourceFolder, text::kSourceFolderText, QStringLiteral("folder"),
          [](const DesktopLayoutTokens &t) { return t.amberColor(); }},
         {text::kSourceZip, text::kSourceZipText, QStringLiteral("archive"),
          [](const DesktopLayoutTokens &t) { return t.blueColor(); }}});
    if (!source || !form || !controller)
        co_return;
    if (*source == 1) {
        const std::optional<QString> archive = co_await FileDialogService::openFile(
            form, text::kSourceZip, FileFilter{QStringLiteral("ZIP"), {QStringLiteral("zip")}});
        if (!archive || !form)
            co_return;
        co_await FolderSkillDialog::importArchive(form, controller, *archive);
        co_return;
    }
    std::vector<FileSystemAdapterPtr> sources;
    if (agent::CachedAgentProxy *proxy = controller->agentProxy(); proxy && !proxy->proxy().isLocalMode()) {
        const std::optional<agent::AiEmployeeEntity> &employee = controller->employee();
        sources.push_back(std::make_shared<AgentProxyFileSystemAdapter>(
            std::make_shared<DeviceAgentFileProxy>(*proxy), employee ? employee->name : text::kRemoteDevice,
            isRemoteWindows(employee ? employee->currentDeviceId : std::nullopt)));
    }
    const std::optional<QString> folder = co_await FilePickerService::pickDirectory(form, text::kPickFolderTitle,
                                                                                    std::move(sources));
    if (!folder || !form)
        co_return;
    co_await FolderSkillDialog::useFolder(form, controller, *folder);
}

} // namespace

FolderSkillForm::FolderSkillForm(const std::optional<agent::AiEmployeeSkillEntity> &skill, QWidget *parent)
    : QWidget(parent)
{
    const auto &t = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto addLabelled = [&](const QString &label, QWidget *field, QLayout *row = nullptr) {
        auto *l = caption(label, 13, false, this);
        l->setBuddy(field);
        column->addWidget(l);
        column->addSpacing(6);
        if (row)
            column->addLayout(row);
        else
            column->addWidget(field);
    };

    _name = new QLineEdit(this);
    _name->setAccessibleName(text::kNameLabel);
    _name->setObjectName(QStringLiteral("skillNameField"));
    _name->setMinimumHeight(DesktopLayoutTokens::Control::comfortable);
    ui_kit::styleDialogField(_name);
    addLabelled(text::kNameLabel, _name);
    column->addSpacing(12);

    _description = new QPlainTextEdit(this);
    _description->setPlaceholderText(text::kDescriptionHint);
    _description->setAccessibleName(text::kDescriptionLabel);
    _description->setTabChangesFocus(true);
    _description->setFixedHeight(QFontMetrics(_description->font()).lineSpacing() * 2 + 18);
    ui_kit::styleDialogField(_description);
    addLabelled(text::kDescriptionLabel, _description);
    column->addSpacing(12);

    _path = new QLineEdit(this);
    _path->setPlaceholderText(text::kPathHint);
    _path->setAccessibleName(text::kPathLabel);
    _path->setObjectName(QStringLiteral("skillPathField"));
    _path->setMinimumHeight(DesktopLayoutTokens::Control::comfortable);
    ui_kit::styleDialogField(_path);
    _status = new QStackedWidget(this);
    _status->setFixedSize(18, 18);
    _status->addWidget(new QWidget(_status));
    auto *ring = new ProgressRing(_status);
    ring->setFixedSize(16, 16);
    _status->addWidget(ring);
    _statusGlyph = new QLabel(_status);
    _statusGlyph->setObjectName(QStringLiteral("skillPathStatus"));
    _status->addWidget(_statusGlyph);
    auto *browse = EmployeeDetailStyle::secondaryButton(text::kBrowse, this);
    browse->setAccessibleName(text::kBrowse);
    browse->setObjectName(QStringLiteral("skillBrowse"));
    _browse = browse;
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(_path, 1);
    row->addWidget(_status);
    row->addWidget(browse);
    addLabelled(text::kPathLabel, _path, row);
    column->addSpacing(4);
    _hint = caption(QString(), 11, true, this);
    _hint->setObjectName(QStringLiteral("skillPathHint"));
    column->addWidget(_hint);
    Q_UNUSED(t);

    if (skill) {
        _name->setText(skill->name);
        _description->setPlainText(skill->description.value_or(QString()));
        _path->setText(EmployeeSkillController::folderPathOf(*skill));
        // A stored folder counts as chosen, unchecked until browsed again.
        _selected = !_path->text().isEmpty();
    }
    refreshStatus();
}

void FolderSkillForm::setValidating(bool on)
{
    _validating = on;
    refreshStatus();
}

void FolderSkillForm::setChecked(bool hasEntryFile)
{
    _validating = false;
    _selected = true;
    _hasEntryFile = hasEntryFile;
    refreshStatus();
}

std::optional<QString> FolderSkillForm::problem() const
{
    if (_name->text().trimmed().isEmpty())
        return text::kNameMissing;
    if (_path->text().trimmed().isEmpty())
        return text::kPathMissing;
    if (_selected && _hasEntryFile == false)
        return text::kEntryMissing;
    return std::nullopt;
}

void FolderSkillForm::refreshStatus()
{
    const auto &t = DesktopLayoutTokens::current();
    const bool missing = _selected && _hasEntryFile == false;
    if (_validating) {
        _status->setCurrentIndex(1);
    } else if (_selected) {
        const bool found = _hasEntryFile == true;
        _statusGlyph->setPixmap(
            EmployeeDetailStyle::glyphIcon(found ? QStringLiteral("check_circle") : QStringLiteral("warning"), 18,
                                           found ? good() : warn())
                .pixmap(18, 18));
        _status->setCurrentIndex(2);
    } else {
        _status->setCurrentIndex(0);
    }
    _hint->setText(missing ? text::kEntryMissingHint : text::kNeedsEntry);
    setTextColour(_hint, missing ? warn() : t.neutralMutedColor());
}

QCoro::Task<void> FolderSkillDialog::importArchive(QPointer<FolderSkillForm> form,
                                                   QPointer<EmployeeSkillController> controller, QString archivePath)
{
    if (!form || !controller)
        co_return;
    form->setValidating(true);
    const std::optional<SkillArchiveResult> result = co_await controller->extractSkillZip(archivePath);
    if (!result) {
        if (form)
            form->setValidating(false);
        Toast::show(form ? form.data() : nullptr, text::kUnpackFailed);
        co_return;
    }
    if (!form)
        co_return;
    // The unpacked folder is taken as it is.
    form->setChecked(true);
    form->pathField()->setText(result->path);
    form->nameField()->setText(result->name);
    co_await nameFromEntryFile(form, result->path);
}

QCoro::Task<void> FolderSkillDialog::nameFromEntryFile(QPointer<FolderSkillForm> form, QString path)
{
    // The model knows the skill by the name its entry file gives; the tab lists
    // that one. A folder on the agent's other device keeps its folder's name.
    const QString name = co_await skill_folder::skillNameOf(path);
    if (form && form->pathField()->text() == path && !name.isEmpty())
        form->nameField()->setText(name);
}

QCoro::Task<void> FolderSkillDialog::useFolder(QPointer<FolderSkillForm> form,
                                               QPointer<EmployeeSkillController> controller, QString path)
{
    if (!form || !controller)
        co_return;
    form->pathField()->setText(path);
    form->nameField()->setText(folderNameOf(path));
    form->setValidating(true);
    const bool found = co_await controller->validateSkillFolder(path);
    if (!form || !controller)
        co_return;
    form->setChecked(found);
    if (agent::CachedAgentProxy *proxy = controller->agentProxy(); found && (!proxy || proxy->proxy().isLocalMode()))
        co_await nameFromEntryFile(form, path);
}

DesktopDialogHost *FolderSkillDialog::open(QWidget *context, EmployeeSkillController *controller,
                                           const std::optional<agent::AiEmployeeSkillEntity> &skill)
{
    auto *body = new FolderSkillForm(skill);
    auto *cancel = EmployeeDetailStyle::secondaryButton(text::kCancel);
    cancel->setAccessibleName(text::kCancel);
    auto *primary = EmployeeDetailStyle::primaryButton(skill ? text::kSave : text::kAdd);
    primary->setObjectName(QStringLiteral("skillDialogPrimary"));
    primary->setAccessibleName(primary->text());
    for (QPushButton *b : {static_cast<QPushButton *>(cancel), static_cast<QPushButton *>(primary)}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    DesktopDialogFrameOptions options;
    options.title = skill ? text::kEditTitle : text::kAddTitle;
    options.icon = QStringLiteral("folder");
    options.width = kWidth;
    options.actions = {cancel, primary};
    auto *frame = new DesktopDialogFrame(body, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    host->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<DesktopDialogHost> guard(host);
    QPointer<EmployeeSkillController> owner(controller);
    QPointer<FolderSkillForm> form(body);
    const std::optional<QString> id = skill ? std::optional(skill->uuid) : std::nullopt;
    QObject::connect(body->browseButton(), &QAbstractButton::clicked, body, [form, owner] { browse(form, owner); });
    QObject::connect(primary, &QPushButton::clicked, host, [guard, owner, body, id] {
        if (!guard)
            return;
        if (const auto problem = body->problem()) {
            Toast::show(guard, *problem);
            return;
        }
        const QString name = body->nameField()->text().trimmed();
        const QString path = body->pathField()->text().trimmed();
        const QString description = body->descriptionField()->toPlainText().trimmed();
        const std::optional<QString> given = description.isEmpty() ? std::nullopt : std::optional(description);
        guard->closeWith(true);
        if (!owner)
            return;
        id ? owner->updateFolderSkill(*id, name, path, given) : owner->addFolderSkill(name, path, given);
    });
    QObject::connect(cancel, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    // The host gives the opening keyboard by the kit's rule; a focus asked
    // for later would take it from a field the person clicked meanwhile.
    host->open();
    return host;
}

FolderSkillForm *FolderSkillDialog::form(DesktopDialogHost *host)
{
    return host ? host->findChild<FolderSkillForm *>() : nullptr;
}

QAbstractButton *FolderSkillDialog::primaryButton(DesktopDialogHost *host)
{
    return host ? host->findChild<QAbstractButton *>(QStringLiteral("skillDialogPrimary")) : nullptr;
}

} // namespace tavrio
