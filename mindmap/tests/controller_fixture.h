#pragma once

#include "fake_measurer.h"

#include "mindmap/controller/mind_map_controller.h"

#include <gtest/gtest.h>

namespace mindmap::test {

// A controller over a small map, with fake text measuring, a fixed clock and
// manual frames.
struct ControllerFixture
{
    explicit ControllerFixture(const char *nodesJson = R"([{"uuid":"R","content":"R"},
        {"uuid":"A","parentId":"R","content":"A"},{"uuid":"B","parentId":"R","content":"B"},
        {"uuid":"C","parentId":"R","content":"C"},{"uuid":"D","parentId":"R","content":"D"},
        {"uuid":"A1","parentId":"A","content":"A1"},{"uuid":"A2","parentId":"A","content":"A2"}])")
    {
        MindMapOptions options;
        options.onChanged = [this] { ++changes; };
        options.clock = &clock;
        options.scheduler = &scheduler;
        options.readClipboardText = [this] { return clipboard; };
        options.writeClipboardText = [this](const QString &t) { clipboard = t; };
        controller = std::make_unique<MindMapController>(options);
        controller->textStyle.measurer = &measurer;
        controller->setContent(
            MindDocument::fromJson(base::Json::parse(std::string(R"({"nodes":)") + nodesJson + "}")), nullptr, true);
    }

    MindNodePtr node(const char *uuid) { return controller->getNodeByUuid(uuid); }
    std::string json() { return controller->getContent().toJson().dump(); }
    // Expanding a parent as a side effect of adding or moving nodes is not
    // part of the history, so comparisons across undo leave "expand" out.
    std::string jsonWithoutExpand()
    {
        auto j = controller->getContent().toJson();
        for (auto &n : j["nodes"])
            n.erase("expand");
        return j.dump();
    }
    // Children of a node as their contents, "A,B".
    QString kids(const char *uuid)
    {
        QStringList out;
        for (const auto &c : node(uuid)->children)
            out << c->info->content.value_or("?");
        return out.join(',');
    }

    FakeMeasurer measurer;
    base::FixedClock clock{1'000'000'000};
    ManualScheduler scheduler;
    QString clipboard;
    int changes = 0;
    std::unique_ptr<MindMapController> controller;
};

} // namespace mindmap::test
