#pragma once

#include "app/widgets/file_picker/file_picker_controller.h"
#include "app/widgets/file_picker/file_picker_style.h"

#include <QDialog>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace tavrio {

class AdaptiveFileListView;
class FileEntriesView;
class StorageSourceSelector;
class WrapLayout;

// The modal folder picker over a controller it owns for its lifetime.
class FilePickerDialog : public QDialog
{
    Q_OBJECT

public:
    // Below this window width the picker keeps only a small margin and lists its entries as cards.
    static constexpr int kNarrowWindow = 600;

    FilePickerDialog(std::vector<FileSystemAdapterPtr> adapters, PickerConfig config, QWidget *parent = nullptr,
                     std::optional<FilePickerStyle> style = std::nullopt);
    ~FilePickerDialog() override;

    FilePickerController &controller() { return *_controller; }
    FileEntriesView *entries() const;
    AdaptiveFileListView *fileArea() const { return _files; }
    // The path field's clear button, shown while a folder is: back to the roots.
    QAction *pathClearAction() const { return _clearPath; }
    QPushButton *confirmButton() const { return _confirm; }
    QToolButton *viewToggle() const { return _viewToggle; }
    QLineEdit *pathField() const { return _path; }
    StorageSourceSelector *sourceList() const { return _sources; }
    // Labels of the quick-access chips now shown; empty when the panel is.
    QStringList quickAccessLabels() const;
    QStringList crumbTexts() const;
    const std::optional<PickerResult> &pickerResult() const { return _result; }

    void onEntryTap(const FileItem &item);
    void onEntryDoubleTap(const FileItem &item);
    void confirm();
    // The new-folder dialog's "创建": true when it may close.
    QCoro::Task<bool> createFolder(QString name);
    void openNewFolderDialog();
    QDialog *newFolderDialog() const { return _newFolder; }
    QLineEdit *newFolderField() const { return _newFolderName; }
    QString toastText() const;

    // Yields the confirmed result, or none when the dialog closed otherwise.
    static QCoro::Task<std::optional<PickerResult>> showModal(std::vector<FileSystemAdapterPtr> adapters,
                                                              PickerConfig config, QWidget *context);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void updateWindowWidth();
    QWidget *buildHeader();
    QWidget *buildPathBar();
    QWidget *buildFooter();
    void rebuild();
    void rebuildCrumbs();
    void rebuildQuickAccess();
    void submitPath();
    QToolButton *iconButton(const QString &icon, const QString &tooltip, QWidget *parent);
    // Colours `widget`'s text with a role of the style, again after a theme change.
    void tint(QWidget *widget, QColor FilePickerStyle::*role);
    void restyle();

    FilePickerStyle _style;
    std::vector<std::pair<QPointer<QWidget>, QColor FilePickerStyle::*>> _tinted;
    FilePickerController *_controller;
    AdaptiveFileListView *_files = nullptr;
    QLabel *_status = nullptr;
    QLabel *_selection = nullptr;
    QPushButton *_confirm = nullptr;
    QPushButton *_retry = nullptr;
    QToolButton *_viewToggle = nullptr;
    QToolButton *_up = nullptr;
    QToolButton *_back = nullptr;
    QToolButton *_forward = nullptr;
    QLineEdit *_path = nullptr;
    StorageSourceSelector *_sources = nullptr;
    QAction *_clearPath = nullptr;
    QWidget *_crumbs = nullptr;
    QWidget *_quick = nullptr;
    QLabel *_quickTitle = nullptr;
    QWidget *_quickChips = nullptr;
    WrapLayout *_quickRow = nullptr;
    QScrollArea *_crumbScroll = nullptr;
    QHBoxLayout *_crumbRow = nullptr;
    QPointer<QDialog> _newFolder;
    QPointer<QLineEdit> _newFolderName;
    QLabel *_toast = nullptr;
    bool _editing = false;
    std::optional<PickerResult> _result;
};

// The entry other pages call: the first chosen folder, or none.
class FilePickerService
{
public:
    static QCoro::Task<std::optional<QString>> pickDirectory(QWidget *context, QString title,
                                                             std::vector<FileSystemAdapterPtr> adapters = {});
};

} // namespace tavrio
