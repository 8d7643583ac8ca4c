#pragma once

#include "cloud_client/src/protocol/entity_records.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

class TaskNodeFilePrompts;
class TaskService;

// The files of the open task item (tab "当前") or of every item of its task
// (tab "全部"): upload of picked files as files of the space, download of a
// copy, rename and delete. It holds no widget: the view puts the prompts.
class TaskNodeFileController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TaskNodeFileController)

public:
    using Item = cloud_client::ZoltTaskNode;
    using File = cloud_client::ZoltTaskNodeFile;

    static constexpr int kCurrentTab = 0;
    static constexpr int kAllTab = 1;

    explicit TaskNodeFileController(QObject *parent = nullptr);
    ~TaskNodeFileController() override;

    void setPrompts(TaskNodeFilePrompts *prompts) { _prompts = prompts; }

    // Opens the item; an older generation than the last one is ignored, and
    // a list answered for an older item is dropped.
    void openTaskNode(const Item &node, quint64 generation);
    QCoro::Task<void> setTaskNodeId(QString uuid);

    const std::optional<QString> &taskNodeId() const { return _taskNodeId; }
    const QList<File> &files() const { return _files; }
    int tabIndex() const { return _tabIndex; }
    // A tapped tab reloads the list; the tab stays when another item opens.
    void setTabIndex(int index);
    bool isLoading() const { return _isLoading; }

    QCoro::Task<void> refresh();
    QCoro::Task<void> fetchFileList();
    QCoro::Task<void> uploadFile();
    QCoro::Task<void> downloadFile(File file);
    // Each asks about the file as stored now; one deleted meanwhile is said to be.
    void renameFile(File file);
    void deleteFile(File file);
    // The file as stored now, so a choice made on the list shown changes only
    // what it changes; none when it was deleted meanwhile, which is told.
    QCoro::Task<std::optional<File>> storedFile(File file);
    // A choice met a file the list no longer holds: deleted meanwhile.
    void tellGone();

    // What the rename and delete dialogs run; they throw when the service fails.
    QCoro::Task<void> applyRename(File file, QString name);
    QCoro::Task<void> applyDelete(File file);

    static QString uploadMessage(int count);
    static QString deleteMessage(const File &file);
    // "Directory: '/a/b'" as some rows store it gives "/a/b".
    static QString plainPath(const QString &path);

Q_SIGNALS:
    void updateView();

private:
    void setLoading(bool loading);
    void toast(const QString &message);
    QCoro::Task<bool> attach(QString itemId, QString path);
    QCoro::Task<std::optional<cloud_client::ZoltFile>> queryRemoteFileInfo(QString fileId);
    QCoro::Task<void> saveRemote(cloud_client::ZoltFile record);
    QCoro::Task<void> saveLocal(File file, QString local, QString managerName);

    TaskService &_taskService;
    QString _spaceId;
    TaskNodeFilePrompts *_prompts = nullptr;
    std::optional<QString> _taskNodeId;
    QList<File> _files;
    int _tabIndex = kCurrentTab;
    bool _isLoading = false;
    quint64 _generation = 0;
    quint64 _loads = 0;
};

} // namespace tavrio
