#include "app/widgets/nav/breadcrumb_menu_model.h"

#include "app/service/doc/doc_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "base/date_time.h"

#include <algorithm>

namespace tavrio {

QCoro::Task<BreadcrumbMenuLists> BreadcrumbMenuLists::load(QString spaceId)
{
    BreadcrumbMenuLists lists;
    try {
        auto notes = co_await NoteServiceImpl::getInstance(spaceId).queryNoteList(QString(), {}, QString(),
                                                                                  std::nullopt);
        lists.notes = notes.mid(0, 10);
    } catch (const std::exception &) {
    }
    try {
        const auto response = co_await DocServiceImpl::getInstance(spaceId).queryDocRepositoryList(std::nullopt, 10);
        if (response.code == 200 && response.data && response.data->contains("data")
            && (*response.data)["data"].is_array())
            for (const auto &item : (*response.data)["data"])
                if (item.is_object())
                    lists.repositories << cloud_client::DuvuZirRepository::fromJson(item);
    } catch (const std::exception &) {
        lists.repositories.clear();
    }
    try {
        cloud_client::ZoltPageRequest request;
        request.pageSize = 10;
        cloud_client::ZoltPageFilter open;
        open.fn = QStringLiteral("isCompleted");
        open.fvList = base::Json::array({false});
        request.globalFilters = QList<cloud_client::ZoltPageFilter>{open};
        const auto response = co_await TaskServiceImpl::getInstance(spaceId).queryPage(request);
        if (response.code == 200 && response.data && response.data->contains("list")
            && (*response.data)["list"].is_array())
            for (const auto &item : (*response.data)["list"])
                if (item.is_object() && item.contains("uuid") && !item["uuid"].is_null())
                    lists.tasks << item;
        lists.tasks = lists.tasks.mid(0, 10);
    } catch (const std::exception &) {
        lists.tasks.clear();
    }
    co_return lists;
}

QString BreadcrumbTaskEntry::urgencyTag() const
{
    if (important && urgent)
        return QStringLiteral("重要紧急");
    if (important)
        return QStringLiteral("重要");
    if (urgent)
        return QStringLiteral("紧急");
    return QStringLiteral("普通");
}

BreadcrumbTaskEntry BreadcrumbTaskEntry::fromJson(const base::Json &json)
{
    BreadcrumbTaskEntry entry;
    auto text = [](const base::Json &v) {
        return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString::fromStdString(v.dump());
    };
    if (json.contains("uuid") && !json["uuid"].is_null())
        entry.uuid = text(json["uuid"]);
    if (json.contains("name") && !json["name"].is_null())
        entry.title = text(json["name"]);
    else if (json.contains("title") && !json["title"].is_null())
        entry.title = text(json["title"]);
    else
        entry.title = QStringLiteral("无标题");
    entry.important = json.value("importance", base::Json()) == base::Json(true);
    entry.urgent = json.value("urgency", base::Json()) == base::Json(true);
    if (json.contains("difficulty") && json["difficulty"].is_number())
        entry.difficulty = int(json["difficulty"].get<double>());
    if (json.contains("estimatedTime") && json["estimatedTime"].is_number())
        entry.estimate = qint64(json["estimatedTime"].get<double>());
    if (json.contains("createTime") && json["createTime"].is_string()) {
        if (auto parsed = base::DateTime::parse(QString::fromStdString(json["createTime"].get<std::string>())))
            entry.createTime = QDateTime::fromMSecsSinceEpoch(parsed->ms());
    }
    return entry;
}

SubMenuPosition SubMenuPosition::calculate(const QRectF &item, const QRectF &primary, const QSizeF &window,
                                           double height, const QMarginsF &insets)
{
    SubMenuPosition p;
    p.bridgeLeft = primary.right();
    p.left = primary.right() + 4 - 8;
    if (p.left + kWidth > window.width() - insets.right()) {
        p.left = primary.left() - 4 - kWidth;
        if (p.left < insets.left())
            p.left = std::max(insets.left(), window.width() - kWidth - insets.right());
    }
    height = std::clamp(height, 0.0, kMaxHeight);
    p.top = item.top() - 8;
    if (p.top + height > window.height() - insets.bottom())
        p.top = std::max(insets.top(), window.height() - height - insets.bottom());
    p.bridgeTop = item.top();
    p.bridgeWidth = p.left - p.bridgeLeft;
    p.bridgeHeight = item.height();
    return p;
}

} // namespace tavrio
