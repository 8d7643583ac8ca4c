#include "app/view/desktop/note/move_to_document_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/utils/space_util.h"
#include "base/error.h"
#include "cloud_client/shared/zolt_response.h"

#include <QDebug>
#include <QPointer>

namespace tavrio {

MoveToDocumentController::MoveToDocumentController(QObject *parent) : ui_kit::MvcContextController(parent) {}

void MoveToDocumentController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    ui_kit::MvcContextController::onInitState(context, state);
    content::startDetached(loadRepositories(), QStringLiteral("加载文档仓库失败"));
}

std::vector<base::Json> MoveToDocumentController::listOf(const cloud_client::ZoltResponse &response)
{
    std::vector<base::Json> items;
    if (!response.data || !response.data->is_object())
        return items;
    const base::Json &data = *response.data;
    const base::Json *list = nullptr;
    if (auto it = data.find("data"); it != data.end() && it->is_array())
        list = &*it;
    else if (auto it = data.find("list"); it != data.end() && it->is_array())
        list = &*it;
    if (list) {
        for (const auto &item : *list) {
            if (item.is_object())
                items.push_back(item);
        }
    }
    return items;
}

QCoro::Task<void> MoveToDocumentController::loadRepositories()
{
    QPointer<MoveToDocumentController> self(this);
    currentStep = 1;
    isLoadingList = true;
    updateView();
    QList<cloud_client::DuvuZirRepository> loaded;
    try {
        const auto response = co_await DocServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId())
                                  .queryDocRepositoryList(std::nullopt, 1000, std::nullopt);
        for (const auto &item : listOf(response))
            loaded << cloud_client::DuvuZirRepository::fromJson(item);
        qDebug().noquote() << "加载到" + QString::number(loaded.size()) + "个文档仓库";
    } catch (const std::exception &e) {
        qDebug().noquote() << "加载文档仓库失败: " + base::errorMessage(e);
        loaded.clear();
    }
    if (!self)
        co_return;
    repositories = loaded;
    isLoadingList = false;
    updateView();
}

QCoro::Task<void> MoveToDocumentController::selectRepository(cloud_client::DuvuZirRepository repository)
{
    QPointer<MoveToDocumentController> self(this);
    const QString uuid = repository.uuid.toString();
    selectedRepository = std::move(repository);
    selectedGroupId.reset();
    currentStep = 2;
    isLoadingList = true;
    groups.clear();
    updateView();
    QList<cloud_client::DuvuZirGroup> loaded;
    try {
        const auto response = co_await DocServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId())
                                  .queryDocGroupList(uuid, std::nullopt);
        for (const auto &item : listOf(response))
            loaded << cloud_client::DuvuZirGroup::fromJson(item);
    } catch (const std::exception &e) {
        qDebug().noquote() << "加载文档组失败: " + base::errorMessage(e);
        loaded.clear();
    }
    if (!self || !selectedRepository || selectedRepository->uuid.toString() != uuid)
        co_return;
    groups = loaded;
    isLoadingList = false;
    updateView();
}

void MoveToDocumentController::selectGroup(const QString &groupUuid)
{
    selectedGroupId = groupUuid;
    updateView();
}

void MoveToDocumentController::backToRepositories()
{
    currentStep = 1;
    selectedRepository.reset();
    selectedGroupId.reset();
    groups.clear();
    isLoadingList = false;
    updateView();
}

void MoveToDocumentController::confirm()
{
    if (selectedGroupId)
        Q_EMIT finished(selectedGroupId);
}

void MoveToDocumentController::cancel()
{
    Q_EMIT finished(std::nullopt);
}

} // namespace tavrio
