/*
 * Lays out the form for a folder skill and takes it from picking a source to storing it through
 * the controller. Picking a folder or a ZIP fills both fields at once, and the name is then
 * replaced if the entry file gives one. Saving checks the fields, locks the button, awaits the
 * controller and then closes the page. The coroutines can outlast the page, so each holds a
 * QPointer to it and tests that after waiting, before touching members again.
 */
#include "app/view/mobile/ai/skill/mobile_global_skill_edit_page.h"

#include "app/service/ai/skill_folder.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/view/mobile/ai/skill/mobile_skill_list_controller.h"
#include "app/view/mobile/ai/skill/mobile_skill_path_field.h"
#include "app/view/mobile/ai/skill/mobile_skill_source_sheet.h"
#include "app/view/mobile/ai/skill/mobile_skill_texts.h"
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
#include "app/widgets/file_picker/file_picker_dialog.h"
#include "app/widgets/file_picker/local_file_system_adapter.h"
#include "base/error.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace text = mobile_skill_texts;

namespace {

MobileText *fieldTitle(const QString &title)
{
    return new MobileText(title, MobileKitStyle::font(13, QFont::DemiBold), &MobileKitStyle::onSurface, 1);
}

QWidget *card(QWidget *content)
{
    return new MobileSurfaceCard(content, MobileSurfaceCard::Options{});
}

} // namespace

// An owned controller becomes a child of the page and dies with it; one that is not owned is only
// watched through the QPointer and may vanish earlier.
MobileGlobalSkillEditPage::MobileGlobalSkillEditPage(bool isEdit, std::optional<agent::GlobalSkillEntity> skill,
                                                     MobileSkillListController *controller, bool ownsController,
                                                     QWidget *parent)
    : QWidget(parent), _isEdit(isEdit), _skill(std::move(skill)), _controller(controller)
{
    setObjectName(QStringLiteral("mobileGlobalSkillEditPage"));
    setAccessibleName(pageTitle());
    if (!_controller) {
        _controller = new MobileSkillListController;
        // Nobody else holds the controller made here, so the page has to own it whatever the
        // caller passed.
        ownsController = true;
    }
    if (ownsController) {
        _controller->setParent(this);
        // Messages from an owned controller need a widget to appear over, and this page is the one
        // still on screen.
        _controller->setToastContext(this);
    }

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(10);

    auto *typeRow = new QWidget;
    auto *typeLine = new QHBoxLayout(typeRow);
    typeLine->setContentsMargins(0, 0, 0, 0);
    typeLine->setSpacing(12);
    typeLine->addWidget(new MobileIconBox({QStringLiteral("folder"), MobileRole(&MobileKitStyle::orange)}), 0,
                        Qt::AlignTop);
    typeLine->addWidget(new MobileText(text::kTypeText, MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant, 3),
                        1, Qt::AlignVCenter);
    column->addWidget(card(typeRow));

    column->addWidget(new MobileSectionLabel(text::kBasics));
    auto *basics = new QWidget;
    auto *basicsColumn = new QVBoxLayout(basics);
    basicsColumn->setContentsMargins(0, 0, 0, 0);
    basicsColumn->setSpacing(8);
    basicsColumn->addWidget(fieldTitle(text::kName));
    _name = new MobileSkillPathField({text::kName, text::kNameHint, QStringLiteral("extension")});
    basicsColumn->addWidget(_name);
    column->addWidget(card(basics));

    column->addWidget(new MobileSectionLabel(text::kSource));
    auto *source = new QWidget;
    auto *sourceColumn = new QVBoxLayout(source);
    sourceColumn->setContentsMargins(0, 0, 0, 0);
    sourceColumn->setSpacing(8);
    sourceColumn->addWidget(fieldTitle(text::kFolderPath));
    _folder = new MobileSkillPathField({text::kFolderPath, text::kFolderHint, QStringLiteral("folder_open"), 2});
    sourceColumn->addWidget(_folder);
    _source = new MobileFilledButton(text::kPickSource, &MobileKitStyle::secondaryContainer,
                                     &MobileKitStyle::onSecondaryContainer);
    _source->setLeadingIcon(QStringLiteral("folder_open"));
    _source->setAccessibleName(text::kPickSource);
    sourceColumn->addWidget(_source);
    sourceColumn->addWidget(
        new MobileText(text::kNeedsEntry, MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant, 2));
    column->addWidget(card(source));
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the width of the viewport, so long texts wrap instead of running off to the
    // side, where the scroll bar is switched off. The stretch at the end of the column takes up
    // spare height.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    scroll->setWidget(body);

    auto *bottom = new QWidget;
    auto *bottomLine = new QVBoxLayout(bottom);
    bottomLine->setContentsMargins(16, 8, 16, 16);
    _saveButton = new MobileFilledButton(_isEdit ? text::kSave : text::kAdd);
    _saveButton->setAccessibleName(_saveButton->text());
    bottomLine->addWidget(_saveButton);
    // A child of the button but in no layout, so showSaving has to place it by hand.
    _spinner = new MobileSpinner(18, _saveButton);
    _spinner->hide();

    QPointer<MobileGlobalSkillEditPage> self(this);
    MobileSettingsScaffold::Options options;
    options.title = pageTitle();
    options.body = scroll;
    options.bottom = bottom;
    // The callback is stored in the scaffold's options, so it holds a weak pointer rather than a
    // bare this.
    options.onBack = [self] {
        if (self)
            self->closePage();
    };
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new MobileSettingsScaffold(options));

    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    connect(_source, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->pickSkillSource();
    });
    connect(_saveButton, &QAbstractButton::clicked, this, [self] {
        // Guards against a second click while a save is waiting; save itself does not test the
        // flag.
        if (self && !self->_saving)
            self->save();
    });

    // Runs after the fields exist. The folder path is not stored as a field of the record but is
    // read out of its config.
    if (_isEdit && _skill) {
        _name->setText(_skill->name);
        _folder->setText(skill_folder::folderPathOf(_skill->config));
    }
}

QString MobileGlobalSkillEditPage::pageTitle() const
{
    return _isEdit ? text::kEditTitle : text::kAddTitle;
}

// Setting the folder here matters beyond display: nameFromEntryFile compares against this text to
// see whether its answer is still wanted.
void MobileGlobalSkillEditPage::fill(const QString &path, const QString &name)
{
    _folder->setText(path);
    _name->setText(name);
}

// Each wait can end with the page gone or the user cancelling, and both end the coroutine without
// changing the form.
QCoro::Task<void> MobileGlobalSkillEditPage::pickSkillSource()
{
    QPointer<MobileGlobalSkillEditPage> self(this);
    const std::optional<MobileFolderSource> source = co_await showMobileFolderSourceChoice(
        this, MobileFolderSourceSubtitles::globalSkill());
    if (!self || !source)
        co_return;
    if (*source == MobileFolderSource::zip) {
        const std::optional<QString> archive = co_await FileDialogService::openFile(
            this, text::kSourceZip, FileFilter{QStringLiteral("ZIP"), {QStringLiteral("zip")}});
        // The controller is tested as well, because one the page does not own may have gone while
        // the file dialog was open.
        if (!self || !archive || !_controller)
            co_return;
        const std::optional<SkillArchiveResult> result = co_await _controller->extractSkillZip(*archive);
        if (!self)
            co_return;
        if (!result) {
            Toast::show(this, text::kUnpackFailed);
            co_return;
        }
        // The name that comes with the unpacked archive fills the form right away, and stays if
        // the entry file yields none.
        fill(result->path, result->name);
        co_await nameFromEntryFile(result->path);
        co_return;
    }
    const std::optional<QString> folder = co_await FilePickerService::pickDirectory(
        this, text::kPickFolderTitle, {std::make_shared<LocalFileSystemAdapter>()});
    if (!self || !folder)
        co_return;
    // The folder's own name is the first proposal, so the name field is filled even when no entry
    // file can be read.
    fill(*folder, skill_folder::folderNameOf(*folder));
    co_await nameFromEntryFile(*folder);
}

// The path is taken by value, since a reference might not outlive the wait.
QCoro::Task<void> MobileGlobalSkillEditPage::nameFromEntryFile(QString path)
{
    QPointer<MobileGlobalSkillEditPage> self(this);
    // The model knows the skill by the name its entry file gives; the list shows that one.
    const QString name = co_await skill_folder::skillNameOf(path);
    // A late answer for an earlier choice is dropped. If the user picks folder A and then B, the
    // name read from A arrives while the field shows B, so the paths differ and B's name stays.
    if (self && _folder->text() == path && !name.isEmpty())
        _name->setText(name);
}

// Derives the whole look of the button from _saving, so it has to be called after each change of
// that flag.
void MobileGlobalSkillEditPage::showSaving()
{
    _saveButton->setEnabled(!_saving);
    _saveButton->setText(_saving ? QString() : (_isEdit ? text::kSave : text::kAdd));
    // Centred anew on each call because the button's size may have changed. In a button of 320 by
    // 44, an 18 pixel spinner goes to 151, 13.
    _spinner->move((_saveButton->width() - _spinner->width()) / 2, (_saveButton->height() - _spinner->height()) / 2);
    _spinner->setVisible(_saving);
}

// Both values are trimmed before the test, so a field with nothing but spaces counts as empty.
// These early returns come before the flag is set and leave the button usable.
QCoro::Task<void> MobileGlobalSkillEditPage::save()
{
    QPointer<MobileGlobalSkillEditPage> self(this);
    const QString name = _name->text().trimmed();
    if (name.isEmpty()) {
        Toast::show(this, text::kNameMissing);
        co_return;
    }
    const QString folder = _folder->text().trimmed();
    if (folder.isEmpty()) {
        Toast::show(this, text::kFolderMissing);
        co_return;
    }
    // Set before the first wait, so a click that arrives during the save already finds it.
    _saving = true;
    showSaving();
    try {
        QPointer<MobileSkillListController> controller = _controller;
        // Thrown inside the try so that a vanished controller is reported through the same toast
        // as other errors caught here.
        if (!controller)
            throw base::Error(text::kDeviceMissing);
        // An update needs the record as well as the edit mode, because the uuid comes from it.
        if (_isEdit && _skill)
            co_await controller->updateFolderSkill(folder, name, _skill->uuid);
        else
            co_await controller->addFolderSkill(folder, name);
        if (self)
            self->closePage();
    } catch (const std::exception &e) {
        if (self)
            Toast::show(self, text::kSaveFailed + base::errorMessage(e));
    }
    // Closing may have destroyed the page, so the flag and the button are touched only if it still
    // exists.
    if (!self)
        co_return;
    _saving = false;
    showSaving();
}

void MobileGlobalSkillEditPage::closePage()
{
    // Listeners hear of the closing before the route changes.
    Q_EMIT closed();
    GlobalRouteHistoryService::instance().goBack(this);
}

} // namespace tavrio
