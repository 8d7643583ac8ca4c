#pragma once

#include "app/view/desktop/doc/import/import_log.h"
#include "app/view/desktop/doc/import/import_run_controller.h"
#include "app/view/desktop/note/import/import_file.h"
#include "cloud_client/src/protocol/entity_records.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

namespace tavrio {
class NoteService;
}

namespace note_import {

enum class ImportMarkdownStep { selectFiles, importing, completed };

using ImportResult = doc_import::ImportResult;

// Markdown files into rich-text notes of the current space, one note per file.
class ImportMarkdownController final : public doc_import::ImportRunController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static inline const QString kNoFiles = QStringLiteral("请先选择要导入的文件");
    static inline const QString kUntitled = QStringLiteral("未命名笔记");

    explicit ImportMarkdownController(QObject *parent = nullptr);
    ~ImportMarkdownController() override;

    void onInit(QWidget *, ui_kit::MvcViewBase *) override {}
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    QCoro::Task<void> selectFiles();
    QCoro::Task<void> selectFolder();
    // The pickers' work for paths or a folder already chosen.
    void addPickedFiles(const QStringList &paths);
    QCoro::Task<void> addPickedFolder(QString folder);
    void removeFile(int index);
    void clearFiles();
    QCoro::Task<void> startImport();
    void finish() { closeDialog(); }

    ImportMarkdownStep currentStep() const { return _step; }
    const QList<ImportFile> &files() const { return _files; }
    int processedCount() const { return _processedCount; }
    int totalFileCount() const { return _totalFileCount; }
    const std::optional<QString> &currentFileName() const { return _currentFileName; }
    bool canStartImport() const { return !_files.isEmpty() && !isImporting(); }

    // Tests stand in for the note service's answer to a new note.
    using CreateNote = std::function<QCoro::Task<std::optional<cloud_client::ZoltNote>>(cloud_client::ZoltNote)>;
    void setCreateNoteForTesting(CreateNote create) { _createNote = std::move(create); }

private:
    tavrio::NoteService &noteService();
    void _addFile(const QString &path);

    tavrio::NoteService *_noteService = nullptr;
    CreateNote _createNote;
    ImportMarkdownStep _step = ImportMarkdownStep::selectFiles;
    QList<ImportFile> _files;
    int _processedCount = 0;
    int _totalFileCount = 0;
    std::optional<QString> _currentFileName;
    QSet<QString> _listedPaths;
};

// Every file below a folder at any depth, sorted by path. Blocking.
QStringList filesBelow(const QString &folder);

} // namespace note_import
