/*
 * Defines the value type for a tab: a stable id, what the tab bar shows, and a variant with the
 * data for its type. The id decides whether two tabs are the same, and the type tells the reader
 * which alternative to ask dataAs() for.
 */
#pragma once

#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_detail_data.h"
#include "app/widgets/ai/work_popups/spec_item_data.h"

#include <QList>
#include <QString>

#include <variant>

namespace tavrio {

// The two content types both go with a QString in the variant, so the data alone does not tell
// them apart.
enum class DetailTabType { todoList, todoDetail, specList, specDetail, fileContent, markdownContent };

// One tab of the detail panel. Never changed in place: an update is a copy
// with new data at the same index.
class DetailTab
{
public:
    using Data = std::variant<std::monostate, TodoListData, TodoDetailData, QList<SpecItemData>, SpecItemData, QString>;

    // The list tabs have fixed ids, so opening a list again finds the tab that is already there.
    static inline const QString kTodoListId = QStringLiteral("todo_list");
    static inline const QString kSpecListId = QStringLiteral("spec_list");
    static inline const QString kTodoListTitle = QStringLiteral("待办任务");
    static inline const QString kSpecListTitle = QStringLiteral("规格说明");

    static DetailTab fromTodoList();
    static DetailTab fromTodoTopicWithTasks(const TodoTopicData &topic, const QList<TodoItemData> &items);
    static DetailTab fromSpecList(const QList<SpecItemData> &specs);
    static DetailTab fromSpec(const SpecItemData &spec);
    static QString todoTabId(const QString &topicId) { return QStringLiteral("todo_") + topicId; }
    static QString specTabId(const QString &specId) { return QStringLiteral("spec_") + specId; }

    const QString &id() const { return _id; }
    const QString &title() const { return _title; }
    DetailTabType type() const { return _type; }
    const QString &icon() const { return _icon; } // Material glyph name
    const Data &data() const { return _data; }
    DetailTab withData(Data data) const;

    // Null when the tab holds another alternative. The pointer refers into this tab and ends with
    // it.
    template <typename T>
    const T *dataAs() const
    {
        return std::get_if<T>(&_data);
    }

private:
    DetailTab(QString id, QString title, DetailTabType type, QString icon, Data data);

    QString _id;
    QString _title;
    DetailTabType _type;
    QString _icon;
    Data _data;
};

} // namespace tavrio
