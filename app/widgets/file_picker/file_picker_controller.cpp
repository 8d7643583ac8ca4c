#include "app/widgets/file_picker/file_picker_controller.h"

namespace tavrio {

QString failureText(const std::exception &error)
{
    if (const auto *fs = dynamic_cast<const FileSystemError *>(&error))
        return fs->message() + QStringLiteral(", path = '") + fs->path() + QLatin1Char('\'');
    return QString::fromUtf8(error.what());
}

FilePickerController::FilePickerController(std::vector<FileSystemAdapterPtr> adapters, PickerConfig config,
                                           QObject *parent)
    : QObject(parent), _adapters(std::move(adapters)), _config(std::move(config))
{
}

FilePickerController::~FilePickerController()
{
    *_alive = false;
    _cache.clear();
    _history.clear();
}

QStringList FilePickerController::breadcrumbs() const
{
    if (_currentPath.isEmpty())
        return {};
    if (!_current)
        return {_currentPath};
    return _current->getBreadcrumbs(_currentPath);
}

void FilePickerController::setLoading(bool loading)
{
    if (_loading == loading)
        return;
    _loading = loading;
    Q_EMIT changed();
}

void FilePickerController::record(const QString &path)
{
    if (_historyIndex < _history.size() - 1)
        _history = _history.mid(0, _historyIndex + 1);
    _history << path;
    _historyIndex = int(_history.size()) - 1;
}

QCoro::Task<void> FilePickerController::initialize()
{
    if (_initialized || _adapters.empty())
        co_return;
    _current = _adapters.front();
    for (const auto &a : _adapters)
        if (a->isSupported()) {
            _current = a;
            break;
        }
    auto alive = _alive;
    co_await loadRootPaths();
    if (!*alive)
        co_return;
    _grid = false;
    _initialized = true;
    Q_EMIT changed();
}

QCoro::Task<void> FilePickerController::switchAdapter(FileSystemAdapterPtr adapter)
{
    if (!adapter || adapter == _current)
        co_return;
    _current = std::move(adapter);
    _selected.clear();
    _history.clear();
    _historyIndex = -1;
    _cache.clear();
    co_await loadRootPaths();
}

QCoro::Task<void> FilePickerController::loadRootPaths()
{
    if (!_current)
        co_return;
    auto alive = _alive;
    auto source = _current;
    _currentPath.clear();
    _items.clear();
    setLoading(true);
    std::optional<std::vector<FileItem>> result;
    std::optional<QString> failure;
    try {
        result = co_await source->getRootPaths();
    } catch (const std::exception &e) {
        failure = failureText(e);
    }
    if (!*alive)
        co_return;
    if (result) {
        _cache[QString()] = *result;
        // A later navigation may already show another folder.
        if (_current == source && _currentPath.isEmpty()) {
            _items = *result;
            _error.reset();
        }
        record(QString());
    } else if (_current == source && _currentPath.isEmpty()) {
        _error = QStringLiteral("无法加载根路径: ") + *failure;
        _items.clear();
    }
    setLoading(false);
    Q_EMIT changed();
}

QCoro::Task<void> FilePickerController::navigateTo(QString path)
{
    if (!_current)
        co_return;
    if (path.isEmpty()) {
        co_await loadRootPaths();
        co_return;
    }
    if (auto hit = _cache.find(path); hit != _cache.end()) {
        _items = hit->second;
        _currentPath = path;
        _error.reset();
        record(path);
        Q_EMIT changed();
        co_return;
    }
    auto alive = _alive;
    auto source = _current;
    _items.clear();
    _currentPath = path;
    setLoading(true);
    std::optional<std::vector<FileItem>> result;
    std::optional<QString> failure;
    try {
        result = co_await source->listDirectory(path);
    } catch (const std::exception &e) {
        failure = failureText(e);
    }
    if (!*alive)
        co_return;
    const bool stillShown = _current == source && _currentPath == path;
    if (result) {
        _cache[path] = *result;
        if (stillShown) {
            _items = *result;
            _error.reset();
        }
        record(path);
    } else if (stillShown) {
        _error = QStringLiteral("无法访问路径: ") + *failure;
        _items.clear();
    }
    setLoading(false);
    Q_EMIT changed();
}

QCoro::Task<void> FilePickerController::showWithoutRecording(QString path)
{
    _currentPath = path;
    auto hit = _cache.find(path);
    _items = hit != _cache.end() ? hit->second : std::vector<FileItem>{};
    _error.reset();
    Q_EMIT changed();
    if (hit != _cache.end() || !_current)
        co_return;
    auto alive = _alive;
    auto source = _current;
    setLoading(true);
    std::optional<std::vector<FileItem>> result;
    std::optional<QString> failure;
    try {
        result = path.isEmpty() ? co_await source->getRootPaths() : co_await source->listDirectory(path);
    } catch (const std::exception &e) {
        failure = failureText(e);
    }
    if (!*alive)
        co_return;
    const bool stillShown = _current == source && _currentPath == path;
    if (result) {
        _cache[path] = *result;
        if (stillShown) {
            _items = *result;
            _error.reset();
        }
    } else if (stillShown) {
        _error = (path.isEmpty() ? QStringLiteral("无法加载根路径: ") : QStringLiteral("无法访问路径: ")) + *failure;
        _items.clear();
    }
    setLoading(false);
    Q_EMIT changed();
}

QCoro::Task<void> FilePickerController::goBack()
{
    if (_historyIndex <= 0)
        co_return;
    --_historyIndex;
    co_await showWithoutRecording(_history[_historyIndex]);
}

QCoro::Task<void> FilePickerController::goForward()
{
    if (_historyIndex >= _history.size() - 1)
        co_return;
    ++_historyIndex;
    co_await showWithoutRecording(_history[_historyIndex]);
}

QCoro::Task<void> FilePickerController::goUp()
{
    if (_currentPath.isEmpty() || !_current)
        co_return;
    const QString parent = _current->getParentPath(_currentPath);
    if (parent != _currentPath)
        co_await navigateTo(parent);
}

QCoro::Task<void> FilePickerController::refresh()
{
    _cache.erase(_currentPath);
    if (!_currentPath.isEmpty())
        co_await navigateTo(_currentPath);
    else
        co_await loadRootPaths();
}

void FilePickerController::toggleViewMode()
{
    _grid = !_grid;
    Q_EMIT changed();
}

void FilePickerController::toggleSelection(const FileItem &item)
{
    if (!item.isDirectory)
        return;
    if (_selected.contains(item.path)) {
        _selected.removeAll(item.path);
    } else {
        _selected.clear();
        _selected << item.path;
    }
    Q_EMIT changed();
}

void FilePickerController::clearSelection()
{
    _selected.clear();
    Q_EMIT changed();
}

std::optional<PickerResult> FilePickerController::getResult() const
{
    if (_selected.isEmpty())
        return std::nullopt;
    return PickerResult{_selected};
}

QCoro::Task<bool> FilePickerController::createNewDirectory(QString name)
{
    if (!_current || name.isEmpty())
        co_return false;
    const QChar separator = _currentPath.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
    const QString base = _currentPath.endsWith(separator) ? _currentPath : _currentPath + separator;
    auto alive = _alive;
    auto source = _current;
    const bool created = co_await source->createDirectory(base + name);
    if (created && *alive)
        co_await refresh();
    co_return created;
}

} // namespace tavrio
