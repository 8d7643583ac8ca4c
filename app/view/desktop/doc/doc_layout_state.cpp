#include "app/view/desktop/doc/doc_layout_state.h"

#include "base/json_util.h"

namespace tavrio {

namespace {

base::Json tabsJson(const QList<DocLayoutState::Tab> &tabs)
{
    base::Json list = base::Json::array();
    for (const auto &tab : tabs) {
        base::Json item = base::Json::object();
        item["id"] = base::toStd(tab.id);
        item["title"] = base::toStd(tab.title);
        item["type"] = base::toStd(DocLayoutState::kTabType);
        item["data"] = tab.node.toJson();
        list.push_back(std::move(item));
    }
    return list;
}

base::Json idOrNull(const std::optional<QString> &id)
{
    return id ? base::Json(base::toStd(*id)) : base::Json(nullptr);
}

// The tabs of one list, and which of them the selection names (the last such wins).
QList<DocLayoutState::Tab> readTabs(const base::Json &list, const QStringList &selected, std::optional<QString> &pick)
{
    QList<DocLayoutState::Tab> tabs;
    for (const auto &item : list) {
        if (!item.is_object() || base::stringMember(item, "type") != DocLayoutState::kTabType)
            continue;
        const auto data = item.find("data");
        if (data == item.end() || !data->is_object())
            continue;
        DocLayoutState::Tab tab;
        try {
            tab.node = cloud_client::DuvuZirNode::fromJson(*data);
        } catch (const std::exception &) {
            continue;
        }
        tab.id = tab.node.uuid.toString();
        tab.title = tab.node.title.value_or(QString());
        if (tab.id.isEmpty())
            continue;
        if (selected.contains(tab.id))
            pick = tab.id;
        tabs << tab;
    }
    return tabs;
}

} // namespace

QString DocLayoutState::toJsonText() const
{
    base::Json json = base::Json::object();
    json["splitPosition"] = splitPosition ? base::Json(*splitPosition) : base::Json(nullptr);
    json["primaryOpenItems"] = tabsJson(primaryOpenItems);
    json["secondaryOpenItems"] = tabsJson(secondaryOpenItems);
    json["selectItems"] = base::Json::array({idOrNull(primarySelected), idOrNull(secondarySelected)});
    return base::jsonToString(json);
}

std::optional<DocLayoutState> DocLayoutState::fromJsonText(const QString &text)
{
    const auto json = base::tryParseJson(text);
    if (!json || !json->is_object())
        return std::nullopt;
    for (const char *key : {"primaryOpenItems", "secondaryOpenItems", "selectItems"})
        if (!json->contains(key) || !(*json)[key].is_array())
            return std::nullopt;
    QStringList selected;
    for (const auto &id : (*json)["selectItems"])
        if (id.is_string())
            selected << base::fromStd(id.get<std::string>());
    DocLayoutState state;
    const auto split = json->find("splitPosition");
    if (split != json->end() && split->is_number())
        state.splitPosition = split->get<double>();
    state.primaryOpenItems = readTabs((*json)["primaryOpenItems"], selected, state.primarySelected);
    state.secondaryOpenItems = readTabs((*json)["secondaryOpenItems"], selected, state.secondarySelected);
    return state;
}

} // namespace tavrio
