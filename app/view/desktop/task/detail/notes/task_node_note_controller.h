#pragma once

#include "cloud_client/src/protocol/entity_records.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace editor {
class YsEditController;
}
namespace ui_kit {
class SplitLayoutController;
}

namespace tavrio {

class OutlineController;
class TaskNoteDocument;
class TaskService;

// The rich-text note of the selected task item: loads it (or its unsaved
// copy) into a fresh editor per item, caches every edit and stores it on save.
class TaskNodeNoteController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TaskNodeNoteController)

public:
    static inline const QString kCachePrefix = QStringLiteral("note");
    static constexpr int kOutlineWidth = 300;

    explicit TaskNodeNoteController(QObject *parent = nullptr);
    ~TaskNodeNoteController() override;

    // Answers for an older generation than the last one seen are dropped.
    void openTaskNode(const cloud_client::ZoltTaskNode &node, quint64 generation);
    void setTaskNodeId(const QString &uuid);

    const std::optional<QString> &taskNodeId() const { return _taskNodeId; }
    TaskNoteDocument &document() const { return *_document; }
    editor::YsEditController *editController() const;
    bool unsaved() const;
    ui_kit::SplitLayoutController *splitController() const { return _split; }
    OutlineController &outlineController() const { return *_outline; }

    QCoro::Task<void> fetchNote();
    QCoro::Task<void> saveNote();
    void toggleOutline();

Q_SIGNALS:
    void updateView();
    void toastRequested(const QString &text);

private:
    static QCoro::Task<QString> storedContent(TaskService *service, QString uuid);
    static QCoro::Task<bool> storeNote(TaskService *service, QString uuid, QString json);

    QString _spaceId;
    TaskService *_taskService;
    std::optional<QString> _taskNodeId;
    quint64 _generation = 0;
    TaskNoteDocument *_document;
    ui_kit::SplitLayoutController *_split;
    OutlineController *_outline;
};

} // namespace tavrio
