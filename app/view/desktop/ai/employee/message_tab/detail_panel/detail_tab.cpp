/*
 * Builds the four kinds of tab that have a factory, each pairing an id, a title and an icon with
 * the data its view needs. The constructor is private, so code outside the class gets tabs from
 * these factories or by copying.
 */
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_tab.h"

namespace tavrio {

namespace {
const QString kTodoIcon = QStringLiteral("checklist_rtl");
const QString kSpecIcon = QStringLiteral("description");
} // namespace

DetailTab::DetailTab(QString id, QString title, DetailTabType type, QString icon, Data data)
    : _id(std::move(id)), _title(std::move(title)), _type(type), _icon(std::move(icon)), _data(std::move(data))
{
}

DetailTab DetailTab::fromTodoList()
{
    return DetailTab(kTodoListId, kTodoListTitle, DetailTabType::todoList, kTodoIcon, TodoListData{});
}

DetailTab DetailTab::fromTodoTopicWithTasks(const TodoTopicData &topic, const QList<TodoItemData> &items)
{
    return DetailTab(todoTabId(topic.id), topic.title, DetailTabType::todoDetail, kTodoIcon,
                     TodoDetailData{topic, items});
}

DetailTab DetailTab::fromSpecList(const QList<SpecItemData> &specs)
{
    return DetailTab(kSpecListId, kSpecListTitle, DetailTabType::specList, kSpecIcon, specs);
}

DetailTab DetailTab::fromSpec(const SpecItemData &spec)
{
    return DetailTab(specTabId(spec.id), spec.title, DetailTabType::specDetail, kSpecIcon, spec);
}

DetailTab DetailTab::withData(Data data) const
{
    // The id stays the same, so controllers stored under it still belong to the tab. The title
    // stays too, even if the new data carries another one.
    return DetailTab(_id, _title, _type, _icon, std::move(data));
}

} // namespace tavrio
