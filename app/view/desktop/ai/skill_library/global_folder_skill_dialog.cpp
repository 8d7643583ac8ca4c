/*
 * Builds the dialog that adds or edits a folder skill and runs the coroutines behind its browse
 * button. A browse click asks for a source, then picks a folder or unpacks a ZIP, and both ways
 * end in useFolder, which fills path and name. The primary button checks the form, closes the
 * dialog and hands the values to the controller. The dialog may close during a wait, so the browse
 * steps hold QPointers and test them again after a co_await.
 */
#include "app/view/desktop/ai/skill_library/global_folder_skill_dialog.h"

#include "app/service/ai/skill_folder.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/skill_choice_dialog.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/view/desktop/ai/skill_library/skill_library_texts.h"
#include "app/view/desktop/ai/skill_library/skill_tab_controller.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/file/file_dialog_service.h"
#include "app/widgets/file_picker/file_picker_dialog.h"
#include "app/widgets/file_picker/local_file_system_adapter.h"
#include "ui_kit/popup/dialog_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace text = skill_library_texts;

namespace {

// The styling sits in a lambda that looks up the current tokens on each call, so the same code
// serves the first paint and later theme changes. A muted caption also gets the normal weight, the
// others demi-bold.
QLabel *caption(const QString &s, int px, bool muted, QWidget *parent)
{
    auto *l = new QLabel(s, parent);
    l->setWordWrap(true);
    auto restyle = [l, px, muted] {
        const auto &t = DesktopLayoutTokens::current();
        l->setFont(t.font(px, muted ? QFont::Normal : QFont::DemiBold));
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, muted ? t.neutralMutedColor() : t.neutralTextColor());
        l->setPalette(pal);
    };
    restyle();
    followTheme(l, restyle);
    return l;
}

// The order is part of the contract with showSourceChoice, which reads the answer as an index: 0
// is the folder, 1 the ZIP. Reordering these entries without changing that test would swap the two
// flows.
QList<SkillChoice> sourceChoices()
{
    return {{text::kSourceFolder, text::kSourceFolderText, QStringLiteral("folder"),
             [](const DesktopLayoutTokens &t) { return t.amberColor(); }},
            {text::kSourceZip, text::kSourceZipText, QStringLiteral("archive"),
             [](const DesktopLayoutTokens &t) { return t.blueColor(); }}};
}

} // namespace

GlobalFolderSkillForm::GlobalFolderSkillForm(const std::optional<agent::GlobalSkillEntity> &skill, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // With a `row`, the field already sits in that layout, so the row is added in its place; the
    // label is tied to the field itself in both cases.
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
    // Only browsing names a skill.
    _name->setReadOnly(true);
    _name->setAccessibleName(text::kNameLabel);
    _name->setMinimumHeight(DesktopLayoutTokens::Control::comfortable);
    ui_kit::styleDialogField(_name);
    addLabelled(text::kNameLabel, _name);
    column->addSpacing(12);

    _description = new QPlainTextEdit(this);
    _description->setPlaceholderText(text::kDescriptionHint);
    _description->setAccessibleName(text::kDescriptionLabel);
    // Tab moves on to the next field instead of putting a tab character into the text.
    _description->setTabChangesFocus(true);
    // Room for two lines of the field's font plus 18 pixels: a line spacing of 16 gives 16 * 2 +
    // 18 = 50.
    _description->setFixedHeight(QFontMetrics(_description->font()).lineSpacing() * 2 + 18);
    ui_kit::styleDialogField(_description);
    addLabelled(text::kDescriptionLabel, _description);
    column->addSpacing(12);

    _path = new QLineEdit(this);
    _path->setPlaceholderText(text::kPathHint);
    _path->setAccessibleName(text::kPathLabel);
    _path->setMinimumHeight(DesktopLayoutTokens::Control::comfortable);
    ui_kit::styleDialogField(_path);
    auto *browse = EmployeeDetailStyle::secondaryButton(text::kBrowse, this);
    browse->setGlyph(QStringLiteral("folder_open"));
    browse->setAccessibleName(text::kBrowse);
    _browse = browse;
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(_path, 1);
    row->addWidget(browse);
    addLabelled(text::kPathLabel, _path, row);
    column->addSpacing(6);
    column->addWidget(caption(text::kEntryNote, 11, true, this));

    // Without a skill the three fields stay blank. A skill with no description shows an empty
    // field, the same as one whose description is an empty string.
    if (skill) {
        _name->setText(skill->name);
        _description->setPlainText(skill->description.value_or(QString()));
        _path->setText(SkillTabController::folderPathOf(*skill));
    }
}

// Checks the name before the path, so a blank form reports the missing name. Text made of spaces
// counts as missing, in line with the trimming done on save. As the name field is read-only, a
// path typed into a new form does not pass until browsing has set a name.
std::optional<QString> GlobalFolderSkillForm::problem() const
{
    if (_name->text().trimmed().isEmpty())
        return text::kNameMissing;
    if (_path->text().trimmed().isEmpty())
        return text::kPathMissing;
    return std::nullopt;
}

// Replaces path and name whatever they held; the description is left as the user wrote it.
void GlobalFolderSkillForm::fill(const QString &path, const QString &name)
{
    _path->setText(path);
    _name->setText(name);
}

QString GlobalFolderSkillDialog::folderNameOf(const QString &path)
{
    return skill_folder::folderNameOf(path);
}

DesktopDialogHost *GlobalFolderSkillDialog::createSourceChoice(QWidget *context)
{
    return SkillChoiceDialog::create(context, text::kSourceTitle, QStringLiteral("folder"), sourceChoices());
}

// The answer is the index of the picked entry. A dismissed dialog gives no answer and is passed on
// as none, so callers can tell it from picking the folder at index 0.
QCoro::Task<std::optional<GlobalFolderSource>> GlobalFolderSkillDialog::showSourceChoice(QWidget *context)
{
    const std::optional<QVariant> answer = co_await showDesktopDialog(createSourceChoice(context));
    if (!answer)
        co_return std::nullopt;
    co_return answer->toInt() == 1 ? GlobalFolderSource::zip : GlobalFolderSource::folder;
}

// Takes its pointers by value, because the coroutine outlives the click handler that starts it. A
// dismissed choice or file picker ends the flow with the form unchanged.
QCoro::Task<void> GlobalFolderSkillDialog::browse(QPointer<GlobalFolderSkillForm> form,
                                                  QPointer<SkillTabController> controller)
{
    const std::optional<GlobalFolderSource> source = co_await showSourceChoice(form);
    // The form or the controller may have gone while the choice was open, so both are tested
    // before the next step.
    if (!source || !form || !controller)
        co_return;
    if (*source == GlobalFolderSource::zip) {
        const std::optional<QString> archive = co_await FileDialogService::openFile(
            form, text::kSourceZip, FileFilter{QStringLiteral("ZIP"), {QStringLiteral("zip")}});
        if (archive && form)
            co_await importArchive(form, controller, *archive);
        co_return;
    }
    std::vector<FileSystemAdapterPtr> local{std::make_shared<LocalFileSystemAdapter>()};
    const std::optional<QString> folder = co_await FilePickerService::pickDirectory(form, text::kPickFolderTitle,
                                                                                    std::move(local));
    if (folder && form)
        co_await useFolder(form, *folder);
}

// Unpacks the archive through the controller and then treats the result like a picked folder. The
// name from the result is passed along, so the name shown first does not depend on the folder it
// was unpacked to.
QCoro::Task<void> GlobalFolderSkillDialog::importArchive(QPointer<GlobalFolderSkillForm> form,
                                                         QPointer<SkillTabController> controller, QString archivePath)
{
    if (!form || !controller)
        co_return;
    const std::optional<SkillArchiveResult> result = co_await controller->extractSkillZip(archivePath);
    if (!result) {
        // A failed unpacking is reported even when the form has closed meanwhile, with null as the
        // context then.
        Toast::show(form ? form.data() : nullptr, text::kUnpackFailed);
        co_return;
    }
    if (form)
        co_await useFolder(form, result->path, result->name);
}

// Fills the form in two steps: at once with a name taken from the path or the caller, then with
// the skill's own name when it has been read. For "/home/a/pdf-tools" the field first shows
// "pdf-tools" and keeps it if the entry file gives no name.
QCoro::Task<void> GlobalFolderSkillDialog::useFolder(QPointer<GlobalFolderSkillForm> form, QString path,
                                                     std::optional<QString> folderName)
{
    if (!form)
        co_return;
    form->fill(path, folderName.value_or(folderNameOf(path)));
    // The model knows the skill by the name its entry file gives; the list shows that one.
    const QString name = co_await skill_folder::skillNameOf(path);
    // The path must still be the one this call filled in. If the user browses to a second folder
    // or types another path while the first is being read, the late name of the first would
    // otherwise land beside the wrong path.
    if (form && form->pathField()->text() == path && !name.isEmpty())
        form->nameField()->setText(name);
}

// Returns as soon as the dialog is open; saving happens later in the click handler. `skill` is a
// reference used during this call, so the handlers keep copies and guarded pointers instead.
DesktopDialogHost *GlobalFolderSkillDialog::open(QWidget *context, SkillTabController *controller,
                                                 const std::optional<agent::GlobalSkillEntity> &skill)
{
    auto *body = new GlobalFolderSkillForm(skill);
    auto *cancel = EmployeeDetailStyle::secondaryButton(text::kCancel);
    cancel->setAccessibleName(text::kCancel);
    auto *primary = EmployeeDetailStyle::primaryButton(skill ? text::kSave : text::kAdd);
    primary->setObjectName(QStringLiteral("globalSkillDialogPrimary"));
    primary->setAccessibleName(primary->text());
    // Clears both flags, so neither button offers itself as the default one that Enter would press
    // in a QDialog.
    for (QPushButton *b : {static_cast<QPushButton *>(cancel), static_cast<QPushButton *>(primary)}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    DesktopDialogFrameOptions options;
    options.title = skill ? text::kEditTitle : text::kAddTitle;
    options.icon = QStringLiteral("extension");
    options.width = kWidth;
    options.actions = {cancel, primary};
    auto *frame = new DesktopDialogFrame(body, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    // The host deletes itself on close, and the form goes with it as its child. This is why the
    // handlers below work through QPointers.
    host->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<DesktopDialogHost> guard(host);
    QPointer<SkillTabController> owner(controller);
    QPointer<GlobalFolderSkillForm> form(body);
    // An id means editing and no id means adding; the primary button's handler chooses the
    // controller call by it.
    const std::optional<QString> id = skill ? std::optional(skill->uuid) : std::nullopt;
    QObject::connect(body->browseButton(), &QAbstractButton::clicked, body, [form, owner] { browse(form, owner); });
    QObject::connect(primary, &QPushButton::clicked, host, [guard, owner, body, id] {
        if (!guard)
            return;
        // A problem is shown as a toast and the dialog stays open with the input kept.
        if (const auto problem = body->problem()) {
            Toast::show(guard, *problem);
            return;
        }
        // The values are copied out before closeWith, since closing leads to the deletion of the
        // fields they come from.
        const QString name = body->nameField()->text().trimmed();
        const QString path = body->pathField()->text().trimmed();
        const QString description = body->descriptionField()->toPlainText().trimmed();
        guard->closeWith(true);
        if (!owner)
            return;
        id ? owner->updateFolderSkill(name, description, path, *id) : owner->addFolderSkill(name, description, path);
    });
    QObject::connect(cancel, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    host->open();
    // Waits for the next turn of the event loop, after the dialog has opened. With the field as
    // context object, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, body->descriptionField(), [body] { body->descriptionField()->setFocus(); });
    return host;
}

GlobalFolderSkillForm *GlobalFolderSkillDialog::form(DesktopDialogHost *host)
{
    return host ? host->findChild<GlobalFolderSkillForm *>() : nullptr;
}

// Searches by the object name that open sets on the button, so the two strings must stay equal. A
// null host gives null, as in form.
QAbstractButton *GlobalFolderSkillDialog::primaryButton(DesktopDialogHost *host)
{
    return host ? host->findChild<QAbstractButton *>(QStringLiteral("globalSkillDialogPrimary")) : nullptr;
}

} // namespace tavrio
