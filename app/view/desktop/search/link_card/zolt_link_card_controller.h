#pragma once

#include "cloud_client/src/protocol/entity_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

// One link of a link set: loads its target (a note, a document node's
// content or a task) once; a target that is gone or fails to load leaves all
// three empty.
class ZoltLinkCardController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    static inline const QString kTaskLoadFailed = QStringLiteral("加载任务失败: ");
    static inline const QString kTaskMissing = QStringLiteral("任务不存在");

    explicit ZoltLinkCardController(cloud_client::ZoltLink link, QObject *parent = nullptr);

    cloud_client::ZoltLink link;
    const std::optional<cloud_client::ZoltNote> &note() const { return _note; }
    const std::optional<cloud_client::DuvuZirNodeContent> &docContent() const { return _docContent; }
    const std::optional<cloud_client::ZoltTask> &task() const { return _task; }
    bool loaded() const { return _loaded; }
    bool loading() const { return _loading; }
    QString type() const { return link.type.value_or(QString()); }
    std::optional<QString> description() const { return link.description; }
    // The load finished and found nothing to show.
    bool missing() const;

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    // A rebuilt card keeps what the old controller loaded.
    void onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old) override;

    QCoro::Task<void> loadOriginalContent();
    // The task of a tapped task card, looked up afresh; none after a toast.
    QCoro::Task<std::optional<cloud_client::ZoltTask>> lookupTask();

Q_SIGNALS:
    void toastRequested(const QString &text);

private:
    std::optional<cloud_client::ZoltNote> _note;
    std::optional<cloud_client::DuvuZirNodeContent> _docContent;
    std::optional<cloud_client::ZoltTask> _task;
    bool _loading = false;
    bool _loaded = false;
};

} // namespace tavrio
