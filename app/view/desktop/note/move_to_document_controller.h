#pragma once

#include "cloud_client/src/protocol/doc_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QList>

#include <optional>

namespace cloud_client {
struct ZoltResponse;
}

namespace tavrio {

// The two steps of choosing where a note moves: a repository, then one of
// its groups. It only chooses; the caller does the move.
class MoveToDocumentController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    explicit MoveToDocumentController(QObject *parent = nullptr);

    int currentStep = 1;
    QList<cloud_client::DuvuZirRepository> repositories;
    QList<cloud_client::DuvuZirGroup> groups;
    std::optional<cloud_client::DuvuZirRepository> selectedRepository;
    std::optional<QString> selectedGroupId;
    bool isLoadingList = true;

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    QCoro::Task<void> loadRepositories();
    QCoro::Task<void> selectRepository(cloud_client::DuvuZirRepository repository);
    void selectGroup(const QString &groupUuid);
    void backToRepositories();
    void confirm();
    void cancel();

    // The list a query answered: "data" of a map answer, else its "list".
    static std::vector<base::Json> listOf(const cloud_client::ZoltResponse &response);

Q_SIGNALS:
    void finished(std::optional<QString> groupId);
};

} // namespace tavrio
