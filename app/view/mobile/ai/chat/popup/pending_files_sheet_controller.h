#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

#include <functional>

namespace tavrio::mobile {

class ChatViewController;

// The pending-files sheet's logic over the chat's list of files waiting for
// the next send.
class PendingFilesSheetController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    PendingFilesSheetController(ChatViewController *chat, std::function<void()> pickFiles, QObject *parent = nullptr);

    QList<QVariantMap> files() const;
    void removeFile(const QString &fileId);
    void clearFiles();
    void pickFile();

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;

private:
    QPointer<ChatViewController> _chat;
    std::function<void()> _pickFiles;
};

} // namespace tavrio::mobile
