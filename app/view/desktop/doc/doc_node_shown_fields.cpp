#include "app/view/desktop/doc/doc_node_shown_fields.h"

namespace tavrio {

cloud_client::DuvuZirNode docNodeShownFields(const base::Json &json)
{
    namespace fields = cloud_client::fields;
    cloud_client::DuvuZirNode row;
    row.docGroupId = fields::Text::read(json, "docGroupId");
    row.puuid = fields::Text::read(json, "puuid");
    row.orderIndex = fields::Int::read(json, "orderIndex");
    row.title = fields::Text::read(json, "title");
    row.docNodeType = fields::Text::read(json, "docNodeType");
    row.updateTime = fields::Time::read(json, "updateTime");
    return row;
}

} // namespace tavrio
