#include "app/view/desktop/note/import/import_markdown_controller.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/note/note_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/doc/import/markdown_file_conversion.h"
#include "app/widgets/file/file_dialog_service.h"
#include "base/error.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace note_import {

using doc_import::logLine;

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

void ImportMarkdownController::log(const QString &message)
{
    _logs << logLine(message);
}

void ImportMarkdownController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<ImportMarkdownController *>(old);
    if (!previous)
        return;
    _step = previous->_step;
    _files = previous->_files;
    _logs = previous->_logs;
    _results = previous->_results;
    _processedCount = previous->_processedCount;
    _totalFileCount = previous->_totalFileCount;
    _isImporting = previous->_isImporting;
    _listedPaths.unite(previous->_listedPaths);
}

int ImportMarkdownController::successCount() const
{
    return int(std::count_if(_results.begin(), _results.end(), [](const ImportResult &r) { return r.success; }));
}

int ImportMarkdownController::failCount() const
{
    return int(_results.size()) - successCount();
}

QCoro::Task<void> ImportMarkdownController::selectFiles()
{
    QPointer<ImportMarkdownController> self(this);
    const QStringList paths = co_await tavrio::FileDialogService::openFiles(
        context(), QStringLiteral("选择 Markdown 文件"), tavrio::FileFilter{QStringLiteral("Markdown 文件"), {QStringLiteral("md")}});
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
    const auto folder = co_await tavrio::FileDialogService::pickFolder(context(), QStringLiteral("选择文件夹"));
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
    if (_isImporting)
        co_return;
    QPointer<ImportMarkdownController> self(this);
    const QList<ImportFile> files = _files;
    const int n = int(files.size());
    _step = ImportMarkdownStep::importing;
    _totalFileCount = n;
    _processedCount = 0;
    _logs.clear();
    _results.clear();
    _isImporting = true;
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
        try {
            const auto converted = co_await doc_import::convertMarkdownFile(assets, file.path);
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
        _results << ImportResult{file.name, !error};
        if (error)
            log(QStringLiteral("✗ 导入失败: ") + file.name + QStringLiteral(" - ") + *error);
        else
            log(QStringLiteral("✓ 导入成功: ") + file.name);
        _processedCount = i;
        updateView();
    }
    _isImporting = false;
    _currentFileName.reset();
    _step = ImportMarkdownStep::completed;
    log(doc_import::kLogRule);
    log(QStringLiteral("导入完成！成功: ") + QString::number(successCount()) + QStringLiteral(", 失败: ")
        + QString::number(failCount()));
    log(doc_import::kLogRule);
    updateView();
    runEnded();
}

} // namespace note_import
