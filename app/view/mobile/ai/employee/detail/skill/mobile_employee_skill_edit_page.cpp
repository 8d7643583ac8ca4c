/*
 * Builds the page for adding or editing one skill and stores it through the skill controller. A
 * folder comes from browse(), which leads to useFolder() for a directory or useArchive() for a
 * ZIP; both record the outcome in _testing, _tested and _valid, and showState() turns these into
 * the spinner, mark and hint. save() reads the fields, refuses a folder whose check failed, and
 * closes the page after storing. The coroutines hold a guarded pointer to the page and check it
 * after waiting, as the page can close meanwhile.
 */
#include "app/view/mobile/ai/employee/detail/skill/mobile_employee_skill_edit_page.h"

#include "app/service/ai/skill_folder.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/view/mobile/ai/employee/detail/config/mobile_employee_config_controller.h"
#include "app/view/mobile/ai/employee/detail/mcp/mobile_edit_page_parts.h"
#include "app/view/mobile/ai/employee/detail/skill/mobile_employee_skill_controller.h"
#include "app/view/mobile/ai/employee/detail/skill/mobile_skill_tab_texts.h"
#include "app/view/mobile/ai/skill/mobile_skill_path_field.h"
#include "app/view/mobile/ai/skill/mobile_skill_source_sheet.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_section_label.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/file/file_dialog_service.h"
#include "app/widgets/file_picker/agent_proxy_file_system_adapter.h"
#include "app/widgets/file_picker/device_agent_file_proxy.h"
#include "app/widgets/file_picker/file_picker_dialog.h"
#include "base/error.h"

#include "agent/src/agent/client/agent_proxy.h"
#include "agent/src/agent/client/cached_agent_proxy.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tavrio {

namespace text = mobile_skill_tab_texts;
using Parts = mobile::MobileEditPageParts;

namespace {

QWidget *card(QWidget *content)
{
    return new MobileSurfaceCard(content, MobileSurfaceCard::Options{});
}

} // namespace

// With a skill the page edits it, otherwise it adds one of skillType, where an empty type counts
// as folder. Only the folder type gets the source fields, so _folder, _mark, _line and the others
// belonging to them must be tested before use outside that case.
MobileEmployeeSkillEditPage::MobileEmployeeSkillEditPage(std::optional<agent::AiEmployeeSkillEntity> skill,
                                                         QString skillType, mobile::EmployeeSkillController *controller,
                                                         QWidget *parent)
    : QWidget(parent), _skill(std::move(skill)), _skillType(skillType.isEmpty() ? QStringLiteral("folder") : skillType),
      _controller(controller)
{
    setObjectName(QStringLiteral("mobileEmployeeSkillEditPage"));
    setAccessibleName(pageTitle());
    // The detail page that handed the controller over goes once this page shows.
    if (_controller) {
        // Reparenting makes the controller live as long as this page, and its toasts then appear
        // over this page too.
        _controller->setParent(this);
        _controller->setToastContext(this);
    }
    // Written with this-> because the constructor's parameter of the same name hides the method.
    // The method also gives an existing skill's own type, which the parameter may not match.
    const bool folder = this->skillType() == u"folder";

    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(10);

    auto *typeRow = new QWidget;
    auto *typeLine = new QHBoxLayout(typeRow);
    typeLine->setContentsMargins(0, 0, 0, 0);
    typeLine->setSpacing(12);
    typeLine->addWidget(new MobileIconBox({folder ? QStringLiteral("folder") : QStringLiteral("description")}), 0,
                        Qt::AlignTop);
    typeLine->addWidget(new MobileText(folder ? text::kFolderTypeText : text::kConfigTypeText, MobileKitStyle::font(13),
                                       &MobileKitStyle::onSurfaceVariant, 3),
                        1, Qt::AlignVCenter);
    column->addWidget(card(typeRow));

    column->addWidget(new MobileSectionLabel(text::kBasics));
    auto *basics = new QWidget;
    auto *basicsColumn = new QVBoxLayout(basics);
    basicsColumn->setContentsMargins(0, 0, 0, 0);
    basicsColumn->setSpacing(12);
    _name = new MobileSkillPathField({text::kName, text::kNameHint, QStringLiteral("extension")});
    basicsColumn->addWidget(Parts::labelled(text::kName, _name));
    _description = Parts::textArea(text::kDescription, text::kDescriptionHint, 2);
    basicsColumn->addWidget(Parts::labelled(text::kDescription, _description));
    column->addWidget(card(basics));

    column->addWidget(new MobileSectionLabel(text::kSource));
    auto *source = new QWidget;
    auto *sourceColumn = new QVBoxLayout(source);
    sourceColumn->setContentsMargins(0, 0, 0, 0);
    sourceColumn->setSpacing(8);
    QPointer<MobileEmployeeSkillEditPage> self(this);
    if (folder) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        _folder = new MobileSkillPathField({text::kFolderPath, text::kFolderHint, QStringLiteral("folder_open"), 2});
        row->addWidget(_folder, 1);
        _testSpinner = new MobileSpinner(16);
        // Spinner and mark start hidden; from here on only showState() decides when they appear.
        _testSpinner->hide();
        row->addWidget(_testSpinner, 0, Qt::AlignVCenter);
        _mark = new MobileIconBox({QStringLiteral("check_circle"), std::nullopt, MobileRole(Qt::transparent), 24, 20});
        _mark->hide();
        row->addWidget(_mark, 0, Qt::AlignVCenter);
        _browse = new MobileFilledButton(text::kBrowse, &MobileKitStyle::secondaryContainer,
                                         &MobileKitStyle::onSecondaryContainer);
        _browse->setAccessibleName(text::kBrowse);
        row->addWidget(_browse, 0, Qt::AlignVCenter);
        sourceColumn->addWidget(new MobileText(text::kFolderPath, MobileKitStyle::font(13, QFont::Medium),
                                               &MobileKitStyle::onSurfaceVariant));
        sourceColumn->addLayout(row);
        _line = new MobileText(text::kNeedsEntry, MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant, 2);
        sourceColumn->addWidget(_line);
        connect(_browse, &QAbstractButton::clicked, this, [self] {
            if (self)
                self->browse();
        });
    }
    column->addWidget(card(source));
    column->addStretch(1);

    const Parts::Frame frame = Parts::frame(
        this, pageTitle(), form, isEdit() ? text::kSave : text::kAdd,
        [self] {
            // A second tap during a running save is ignored, so a new skill is not added twice.
            if (self && !self->_saving)
                self->save();
        },
        [self] {
            if (self)
                self->closePage();
        });
    _saveButton = frame.save;
    _spinner = frame.spinner;

    // Fills in the stored values when editing. Setting the path here starts no check; that happens
    // only for a folder picked with browse().
    if (_skill) {
        _name->setText(_skill->name);
        _description->setPlainText(_skill->description.value_or(QString()));
        if (_folder)
            _folder->setText(skill_folder::folderPathOf(_skill->config, true));
    }
    showState();
}

MobileEmployeeSkillEditPage::~MobileEmployeeSkillEditPage() = default;

// An existing skill's type comes first; the type given to the constructor counts only when adding.
QString MobileEmployeeSkillEditPage::skillType() const
{
    return _skill ? _skill->skillType : _skillType;
}

QString MobileEmployeeSkillEditPage::pageTitle() const
{
    const QString type = skillType();
    // Folder and config have their own titles, and any other type falls through to the general
    // one.
    if (type == u"folder")
        return isEdit() ? QStringLiteral("编辑 Folder 技能") : QStringLiteral("添加 Folder 技能");
    if (type == u"config")
        return isEdit() ? QStringLiteral("编辑 Config 技能") : QStringLiteral("添加 Config 技能");
    return isEdit() ? QStringLiteral("编辑技能") : QStringLiteral("添加技能");
}

// Empty for types without a folder field, as these have no hint line.
QString MobileEmployeeSkillEditPage::folderLine() const
{
    return _line ? _line->text() : QString();
}

// The one place that turns the three flags into widgets, so call it after changing any of them.
// Testing shows only the spinner. A passed check shows the green check mark, a failed one the
// orange warning with the no-entry line. With no check made there is no mark, just the neutral
// hint.
void MobileEmployeeSkillEditPage::showState()
{
    if (!_folder)
        return;
    _testSpinner->setVisible(_testing);
    _mark->setVisible(!_testing && _tested);
    // False during a check, because both callers clear _tested first, so an earlier warning does
    // not stay beside the spinner.
    const bool missing = _tested && !_valid;
    _mark->setIcon(_valid ? QStringLiteral("check_circle") : QStringLiteral("warning"));
    _mark->setColours(MobileRole(_valid ? &MobileKitStyle::green : &MobileKitStyle::orange),
                      MobileRole(Qt::transparent));
    _line->setText(missing ? text::kNoEntryLine : text::kNeedsEntry);
    _line->setColour(missing ? MobileRole(&MobileKitStyle::orange) : MobileRole(&MobileKitStyle::onSurfaceVariant));
}

// Asks for the kind of source, then for the archive or directory itself. Cancelling either
// question ends it with the form unchanged.
QCoro::Task<void> MobileEmployeeSkillEditPage::browse()
{
    QPointer<MobileEmployeeSkillEditPage> self(this);
    const std::optional<MobileFolderSource> source = co_await showMobileFolderSourceChoice(
        this, MobileFolderSourceSubtitles::employeeSkill());
    // Tested before any member is touched: the page may have been closed while the choice was
    // open.
    if (!self || !source)
        co_return;
    if (*source == MobileFolderSource::zip) {
        const std::optional<QString> archive = co_await FileDialogService::openFile(
            this, text::kPickArchiveTitle, FileFilter{QStringLiteral("ZIP"), {QStringLiteral("zip")}});
        if (self && archive)
            co_await self->useArchive(*archive);
        co_return;
    }
    // An agent on another device: its folders are the ones to pick from.
    std::vector<FileSystemAdapterPtr> sources;
    if (QPointer<mobile::EmployeeSkillController> c = _controller) {
        // A proxy in local mode adds no source, and neither does a missing one; the picker then
        // gets an empty list.
        if (agent::CachedAgentProxy *proxy = c->agentProxy(); proxy && !proxy->proxy().isLocalMode()) {
            // This reference is used only before the next co_await, so a change of employee during
            // the picking cannot affect it. Without an employee, a general device name is shown
            // and no device id is passed on.
            const std::optional<agent::AiEmployeeEntity> &employee = c->employee();
            sources.push_back(std::make_shared<AgentProxyFileSystemAdapter>(
                std::make_shared<DeviceAgentFileProxy>(*proxy), employee ? employee->name : text::kRemoteDevice,
                mobile::EmployeeConfigController::isRemoteDeviceWindows(employee ? employee->currentDeviceId
                                                                                 : std::nullopt)));
        }
    }
    const std::optional<QString> folder = co_await FilePickerService::pickDirectory(this, text::kPickFolderTitle,
                                                                                    std::move(sources));
    if (self && folder)
        co_await self->useFolder(*folder);
}

// Shows the path and a first name at once, then checks the folder. A folder that fails stays in
// the field with the warning, and save() refuses it.
QCoro::Task<void> MobileEmployeeSkillEditPage::useFolder(QString path)
{
    QPointer<MobileEmployeeSkillEditPage> self(this);
    _folder->setText(path);
    _name->setText(skill_folder::folderNameOf(path));
    _testing = true;
    // Cleared along with the start of the check, so the result of the previous folder is not shown
    // for this one.
    _tested = false;
    showState();
    // Stays false if the controller is gone, so the folder is then marked as failed and not left
    // without a result.
    bool valid = false;
    if (QPointer<mobile::EmployeeSkillController> c = _controller)
        valid = co_await c->validateSkillFolder(path);
    if (!self)
        co_return;
    _testing = false;
    _tested = true;
    _valid = valid;
    showState();
    // A folder on the agent's other device keeps its folder's name.
    QPointer<mobile::EmployeeSkillController> c = _controller;
    agent::CachedAgentProxy *proxy = c ? c->agentProxy() : nullptr;
    // The entry file is read on this machine, so only for a valid folder that is here: with no
    // proxy, or with one in local mode.
    if (valid && (!proxy || proxy->proxy().isLocalMode()))
        co_await nameFromEntryFile(path);
}

// Replaces the name taken from the folder with the one in the entry file, if it has one.
QCoro::Task<void> MobileEmployeeSkillEditPage::nameFromEntryFile(QString path)
{
    QPointer<MobileEmployeeSkillEditPage> self(this);
    // The model knows the skill by the name its entry file gives; the tab lists that one.
    const QString name = co_await skill_folder::skillNameOf(path);
    // Reading takes time and another folder may have been picked meanwhile. If A is still being
    // read when the field already shows B, A's name is dropped and does not overwrite B's. An
    // empty name leaves the field as it is.
    if (self && _folder && _folder->text() == path && !name.isEmpty())
        _name->setText(name);
}

// Unpacks a ZIP and then treats the resulting folder like a picked one, with its path and name put
// in the form.
QCoro::Task<void> MobileEmployeeSkillEditPage::useArchive(QString archivePath)
{
    QPointer<MobileEmployeeSkillEditPage> self(this);
    _testing = true;
    _tested = false;
    showState();
    std::optional<SkillArchiveResult> result;
    if (QPointer<mobile::EmployeeSkillController> c = _controller)
        result = co_await c->extractSkillZip(archivePath);
    if (!self)
        co_return;
    _testing = false;
    // A failed unpacking ends the spinner and reports it; path and name keep what they held
    // before.
    if (!result) {
        showState();
        Toast::show(this, text::kUnpackFailed);
        co_return;
    }
    // A successful extraction counts as a passed check, so validateSkillFolder() is not called
    // again for the unpacked folder.
    _tested = true;
    _valid = true;
    _folder->setText(result->path);
    _name->setText(result->name);
    showState();
    co_await nameFromEntryFile(result->path);
}

// Stores the form and closes the page. Input that is refused gets a toast and leaves the page open
// for correction.
QCoro::Task<void> MobileEmployeeSkillEditPage::save()
{
    QPointer<MobileEmployeeSkillEditPage> self(this);
    const QString name = _name->text().trimmed();
    // Returns before the busy state is set, so there is nothing to undo here.
    if (name.isEmpty()) {
        Toast::show(this, text::kNameMissing);
        co_return;
    }
    // Set before the first wait, so the button's handler already sees it on the next tap.
    _saving = true;
    Parts::showBusy(_saveButton, _spinner, true, QString());
    try {
        if (skillType() == u"folder") {
            const QString folder = _folder->text().trimmed();
            // Passed on as a value even when empty, so a description that was cleared arrives as
            // an empty text and not as a missing one.
            const QString description = _description->toPlainText().trimmed();
            // An empty path is refused, then one whose check failed. Anything else is stored,
            // including the path of an existing skill that was not checked in this session.
            if (folder.isEmpty()) {
                Toast::show(this, text::kFolderMissing);
            } else if (_tested && !_valid) {
                Toast::show(this, text::kNoEntry);
            } else {
                // Guarded, since the controller can go separately from the page. If it is gone,
                // the throw below lands in this function's own catch and becomes the failure
                // toast.
                QPointer<mobile::EmployeeSkillController> controller = _controller;
                if (!controller)
                    throw base::Error(text::kNoController);
                // The controller reports its own outcome; the page closes either way.
                if (_skill)
                    co_await controller->updateFolderSkill(_skill->uuid, name, folder, description);
                else
                    co_await controller->addFolderSkill(name, folder, description);
                // The page may have been closed by hand while the skill was being stored.
                if (self)
                    self->closePage();
            }
        } else {
            // No operation stores another type: nothing is written.
            closePage();
        }
    } catch (const std::exception &e) {
        if (self)
            Toast::show(self, text::kSaveFailed + base::errorMessage(e));
    }
    // Checked once more, because waiting or closing may have destroyed the page, and the lines
    // below use its members.
    if (!self)
        co_return;
    // Needed for the cases that leave the page open, a refused folder or a failed save: the button
    // gets its label back and can be tapped again.
    _saving = false;
    Parts::showBusy(_saveButton, _spinner, false, isEdit() ? text::kSave : text::kAdd);
}

void MobileEmployeeSkillEditPage::closePage()
{
    // Leaves through the route history, so the page before this one comes back.
    GlobalRouteHistoryService::instance().goBack(this);
}

} // namespace tavrio
