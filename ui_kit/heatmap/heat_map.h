#pragma once

#include "ui_kit/heatmap/heat_map_config.h"
#include "ui_kit/heatmap/heat_map_style.h"

#include <QScrollArea>

namespace ui_kit {

class HeatMapPage;

// The last year as a calendar heat map, opened on the latest weeks.
class HeatMap final : public QScrollArea
{
    Q_OBJECT

public:
    explicit HeatMap(HeatMapConfig config, const HeatMapStyle &style = {}, QWidget *parent = nullptr);

    // Recomputes the dates from the clock with the owner's current inputs.
    void rebuild(HeatMapConfig config);
    HeatMapPage *page() const { return _page; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void scrollToLatest();
    void fitTrailingSpace();

    HeatMapStyle _style;
    HeatMapPage *_page = nullptr;
};

} // namespace ui_kit
