#include "app/view/desktop/note/import/import_markdown_controller.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/note/note_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/doc/import/import_pickers.h"
#include "app/view/desktop/doc/import/markdown_file_conversion.h"
#include "base/error.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace note_import {

QStringList filesBelow(const QString &folder)
{
    QStringList paths;
    if (!QFileInfo(folder).isDir())
        return paths;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    // The same list on every machine, whatever order the file system lists.
    paths.sort();
    return paths;
}

ImportMarkdownController::ImportMarkdownController(QObject *parent) : ImportRunController(parent) {}

ImportMarkdownController::~ImportMarkdownController() = default;

tavrio::NoteService &ImportMarkdownController::noteService()
{
    if (!_noteService)
        _noteService = &tavrio::NoteServiceImpl::getInstance(tavrio::SpaceUtil::getCurrentSpaceId());
    return *_noteService;
}

void ImportMarkdownController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<ImportMarkdownController *>(old);
    if (!previous)
        return;
    takeOverRun(*previous);
    _step = previous->_step;
    _files = previous->_files;
    _processedCount = previous->_processedCount;
    _totalFileCount = previous->_totalFileCount;
    _listedPaths.unite(previous->_listedPaths);
}

QCoro::Task<void> ImportMarkdownController::selectFiles()
{
    QPointer<ImportMarkdownController> self(this);
    const QStringList paths = co_await doc_import::pickMarkdownFiles(context());
    if (!self || paths.isEmpty())
        co_return;
    addPickedFiles(paths);
}

void ImportMarkdownController::addPickedFiles(const QStringList &paths)
{
    for (const QString &path : paths)
        _addFile(path);
    updateView();
}

QCoro::Task<void> ImportMarkdownController::selectFolder()
{
    QPointer<ImportMarkdownController> self(this);
    const auto folder = co_await doc_import::pickImportFolder(context());
    if (!self || !folder)
        co_return;
    co_await addPickedFolder(*folder);
}

QCoro::Task<void> ImportMarkdownController::addPickedFolder(QString folder)
{
    QPointer<ImportMarkdownController> self(this);
    const QStringList paths = co_await QtConcurrent::run(filesBelow, folder);
    if (!self)
        co_return;
    addPickedFiles(paths);
}

void ImportMarkdownController::_addFile(const QString &path)
{
    if (_listedPaths.contains(path))
        return;
    const QFileInfo info(path);
    if (!info.isFile() || !path.toLower().endsWith(QStringLiteral(".md")))
        return;
    _files << ImportFile{path, info.fileName(), info.size()};
    _listedPaths.insert(path);
}

void ImportMarkdownController::removeFile(int index)
{
    if (index < 0 || index >= _files.size())
        return;
    _listedPaths.remove(_files.at(index).path);
    _files.removeAt(index);
    updateView();
}

void ImportMarkdownController::clearFiles()
{
    _files.clear();
    _listedPaths.clear();
    updateView();
}

QCoro::Task<void> ImportMarkdownController::startImport()
{
    if (_files.isEmpty()) {
        toast(kNoFiles);
        co_return;
    }
    if (isImporting())
        co_return;
    QPointer<ImportMarkdownController> self(this);
    const QList<ImportFile> files = _files;
    const int n = int(files.size());
    _step = ImportMarkdownStep::importing;
    _totalFileCount = n;
    _processedCount = 0;
    beginRun();
    updateView();
    log(QStringLiteral("开始导入 ") + QString::number(n) + QStringLiteral(" 个文件..."));
    tavrio::ZoltWebAssetsFileManager assets(tavrio::SpaceUtil::getCurrentSpaceId());
    for (int i = 1; i <= n; ++i) {
        const ImportFile &file = files.at(i - 1);
        log(QStringLiteral("正在导入 (") + QString::number(i) + QLatin1Char('/') + QString::number(n)
            + QStringLiteral("): ") + file.name);
        _currentFileName = file.name;
        updateView();
        std::optional<QString> error;
        QStringList cuts;
        try {
            const auto converted = co_await doc_import::convertMarkdownFile(assets, file.path);
            cuts = converted.cuts;
            cloud_client::ZoltNote note;
            const QString title = doc_import::titleOfFileName(file.name);
            note.title = title.isEmpty() ? kUntitled : title;
            note.noteType = QStringLiteral("rich");
            note.noteContent = converted.contentJson;
            note.textContent = converted.source;
            note.previewContent = converted.preview;
            note.createTime = base::DateTime::now();
            note.updateTime = note.createTime;
            const auto created = _createNote ? co_await _createNote(note) : co_await noteService().createNote(note);
            if (!created)
                error = QStringLiteral("创建笔记失败");
        } catch (const std::exception &e) {
            error = base::errorMessage(e);
        }
        if (!self)
            co_return;
        if (error)
            cuts.clear();
        addResult(file.name, !error, cuts);
        if (error)
            log(QStringLiteral("✗ 导入失败: ") + file.name + QStringLiteral(" - ") + *error);
        else
            log(QStringLiteral("✓ 导入成功: ") + file.name);
        for (const QString &cut : cuts)
            log(doc_import::cutLogLine(cut));
        _processedCount = i;
        updateView();
    }
    endRun();
    _currentFileName.reset();
    _step = ImportMarkdownStep::completed;
    logRunSummary();
    updateView();
}

} // namespace note_import
