/*
 * Declares the state behind the folder picker and the coroutines that change it. The dialog reads
 * through the inline getters, calls the navigation methods and redraws itself when `changed`
 * fires. An empty path stands for the roots of the current source, so the path, the history and
 * the cache all use plain strings as keys. Adapters are shared pointers because callers may keep a
 * list of them for longer than one picker lives.
 */
#pragma once

#include "app/widgets/file_picker/file_system_adapter.h"
#include "app/widgets/file_picker/picker_result.h"

#include <QObject>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tavrio {

using FileSystemAdapterPtr = std::shared_ptr<FileSystemAdapter>;

// Browsing state of one open folder picker: source, shown folder, history,
// per-path cache, selection and view mode. Emits `changed` on every change.
class FilePickerController : public QObject
{
    Q_OBJECT

public:
    FilePickerController(std::vector<FileSystemAdapterPtr> adapters, PickerConfig config, QObject *parent = nullptr);
    ~FilePickerController() override;

    // The getters below return references or pointers into the controller, so what they show moves
    // on with the next navigation. Copy a value that has to outlast it.
    const std::vector<FileSystemAdapterPtr> &adapters() const { return _adapters; }
    const PickerConfig &config() const { return _config; }
    FileSystemAdapter *currentAdapter() const { return _current.get(); }
    const QString &currentPath() const { return _currentPath; }
    const std::vector<FileItem> &items() const { return _items; }
    const QStringList &selectedPaths() const { return _selected; }
    bool isLoading() const { return _loading; }
    const std::optional<QString> &error() const { return _error; }
    bool isGridView() const { return _grid; }
    const QStringList &history() const { return _history; }
    int historyIndex() const { return _historyIndex; }
    bool isCached(const QString &path) const { return _cache.count(path) > 0; }
    bool isInitialized() const { return _initialized; }

    // At the roots the path is empty and nothing lies above.
    bool canGoUp() const { return !_currentPath.isEmpty(); }
    bool canGoBack() const { return _historyIndex >= 1; }
    // With three entries and index 1, 1 < 2 allows forward; at index 2 it does not.
    bool canGoForward() const { return _historyIndex < _history.size() - 1; }
    int selectedCount() const { return int(_selected.size()); }
    QStringList breadcrumbs() const;

    QCoro::Task<void> initialize();
    QCoro::Task<void> switchAdapter(FileSystemAdapterPtr adapter);
    QCoro::Task<void> loadRootPaths();
    QCoro::Task<void> navigateTo(QString path);
    QCoro::Task<void> goBack();
    QCoro::Task<void> goForward();
    QCoro::Task<void> goUp();
    QCoro::Task<void> refresh();
    void toggleViewMode();
    void toggleSelection(const FileItem &item);
    void clearSelection();
    // May be empty in two ways, no value or a value without paths; the dialog's confirm handles
    // both.
    std::optional<PickerResult> getResult() const;
    // Throws what the source throws; false for an empty name or a failed creation.
    QCoro::Task<bool> createNewDirectory(QString name);

Q_SIGNALS:
    void changed();

private:
    void setLoading(bool loading);
    void record(const QString &path);
    QCoro::Task<void> showWithoutRecording(QString path);

    std::vector<FileSystemAdapterPtr> _adapters;
    PickerConfig _config;
    FileSystemAdapterPtr _current;
    QString _currentPath;
    std::vector<FileItem> _items;
    QStringList _selected;
    bool _loading = false;
    std::optional<QString> _error;
    bool _grid = false;
    QStringList _history;
    // -1 goes with an empty history: back fails on -1 >= 1 and forward on -1 < -1.
    int _historyIndex = -1;
    std::map<QString, std::vector<FileItem>> _cache;
    bool _initialized = false;
    // Readings that finish after the dialog closed find it gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The text a failed reading shows after its prefix.
QString failureText(const std::exception &error);

} // namespace tavrio
