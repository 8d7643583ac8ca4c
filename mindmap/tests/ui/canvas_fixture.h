/*
 * Builds a controller and a shown canvas from a few rows, with the scheduler, clock and clipboard
 * replaced by ones the test holds. Tests then act on the public members and read selections and
 * boxes through the helpers.
 */
#pragma once

#include "ui_kit/tests/gallery.h"
#include "../fake_measurer.h"

#include "mindmap/widgets/mind_map_widget.h"

#include <QDir>
#include <QJsonArray>

#include <memory>

namespace mindmap::test {

// A canvas over a map given as (uuid, parent, label) rows, laid out with the
// platform's fonts at a fixed size.
struct CanvasFixture
{
    struct Row
    {
        const char *uuid;
        // Null marks a root.
        const char *parent;
        const char *label;
    };

    // The opening placement is off unless asked for: most tests read offsets from zero.
    explicit CanvasFixture(std::vector<Row> rows, QSize size = {600, 400}, bool placeOnOpen = false)
    {
        MindMapOptions options;
        options.placeOnOpen = placeOnOpen;
        // The options keep pointers to members, and the clipboard functions capture this, so a
        // fixture must not be moved once built.
        options.scheduler = &scheduler;
        options.clock = &clock;
        options.readClipboardText = [this] { return clipboard; };
        options.writeClipboardText = [this](const QString &t) { clipboard = t; };
        controller = std::make_unique<MindMapController>(options);
        base::Json nodes = base::Json::array();
        for (const auto &r : rows) {
            base::Json n = {{"uuid", r.uuid}, {"content", r.label}};
            // A root gets no parentId key at all. List a parent before its children, since loading
            // roots drops a child that comes first.
            if (r.parent)
                n["parentId"] = r.parent;
            nodes.push_back(n);
        }
        controller->setContent(MindDocument::fromJson(base::Json{{"nodes", nodes}}), nullptr, true);
        canvas = std::make_unique<MindMap>(*controller);
        canvas->resize(size);
        canvas->show();
        // Nothing posted during set-up has run yet; this runs one batch, and frames posted by that
        // batch wait for the next call.
        scheduler.runFrames();
    }

    MindNodePtr node(const char *uuid) { return controller->getNodeByUuid(uuid); }
    // Gives an empty string when no node is selected. The multiple selection is separate and comes
    // from selection().
    QString selected()
    {
        auto s = controller->selectState().selectNode();
        return s ? s->uuid() : QString();
    }
    QStringList selection()
    {
        QStringList out;
        for (const auto &n : controller->selectState().selectNodes)
            out << n->uuid();
        return out;
    }
    // Uses the current scroll and scale, so ask again after either changes.
    QRectF boxOf(const char *uuid)
    {
        auto c = canvas->xAxis().pixels(), r = canvas->yAxis().pixels();
        return node(uuid)->getStackRect(canvas->size(), c, r, controller->scale);
    }
    bool save(const QString &name)
    {
        return canvas->grab().save(ui_kit::test::galleryPath(name));
    }

    // Declared before the controller and canvas that use them, so these members are destroyed
    // after both.
    ManualScheduler scheduler;
    base::FixedClock clock{1'000'000'000};
    QString clipboard;
    std::unique_ptr<MindMapController> controller;
    std::unique_ptr<MindMap> canvas;
};

inline std::vector<CanvasFixture::Row> smallMap()
{
    return {{"R", nullptr, "中心主题"}, {"A", "R", "分支一"}, {"B", "R", "分支二"}, {"A1", "A", "子项"}};
}

} // namespace mindmap::test
