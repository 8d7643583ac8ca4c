#pragma once

#include "agent/src/persistence/entities/skill_entity.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;

namespace tavrio {

class DesktopDialogHost;
class SkillTabController;

// Where the browse button takes a new skill folder from.
enum class GlobalFolderSource { folder, zip };

// The fields of the library's add and edit dialog: a name only browsing
// fills, a description and a path that may also be typed.
class GlobalFolderSkillForm final : public QWidget
{
    Q_OBJECT

public:
    explicit GlobalFolderSkillForm(const std::optional<agent::GlobalSkillEntity> &skill, QWidget *parent = nullptr);

    // The Chinese reason the form cannot be saved, or none.
    std::optional<QString> problem() const;
    // Sets both fields in one go.
    void fill(const QString &path, const QString &name);

    QLineEdit *nameField() const { return _name; }
    QPlainTextEdit *descriptionField() const { return _description; }
    QLineEdit *pathField() const { return _path; }
    QAbstractButton *browseButton() const { return _browse; }

private:
    QLineEdit *_name = nullptr;
    QPlainTextEdit *_description = nullptr;
    QLineEdit *_path = nullptr;
    QAbstractButton *_browse = nullptr;
};

class GlobalFolderSkillDialog final
{
public:
    static constexpr int kWidth = 520;

    // `skill` none adds a Folder skill, else edits that one.
    static DesktopDialogHost *open(QWidget *context, SkillTabController *controller,
                                   const std::optional<agent::GlobalSkillEntity> &skill);
    static GlobalFolderSkillForm *form(DesktopDialogHost *host);
    static QAbstractButton *primaryButton(DesktopDialogHost *host);

    // The "选择来源" dialog, made without showing it.
    static DesktopDialogHost *createSourceChoice(QWidget *context);
    // The source picked; none when dismissed.
    static QCoro::Task<std::optional<GlobalFolderSource>> showSourceChoice(QWidget *context);
    // The whole browse flow behind "浏览".
    static QCoro::Task<void> browse(QPointer<GlobalFolderSkillForm> form, QPointer<SkillTabController> controller);
    // The steps after a pick, each leaving a closed dialog alone.
    static QCoro::Task<void> importArchive(QPointer<GlobalFolderSkillForm> form,
                                           QPointer<SkillTabController> controller, QString archivePath);
    // The path and, once its entry file is read, the skill's own name; the
    // folder's name (or `folderName`) until then and when it gives none.
    static QCoro::Task<void> useFolder(QPointer<GlobalFolderSkillForm> form, QString path,
                                       std::optional<QString> folderName = std::nullopt);
    // The last non-empty part of a path split at "/" and "\"; empty when none.
    static QString folderNameOf(const QString &path);
};

} // namespace tavrio
