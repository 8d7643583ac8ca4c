#pragma once

#include "mindmap/controller/mind_map_controller.h"

namespace tavrio {

// Where each map opened by the note pages was scrolled to, kept in the
// configuration store so a map opened again returns there.
class ConfigMindMapStateHolder final : public mindmap::MindMapStateHolder
{
public:
    static ConfigMindMapStateHolder &instance();

    static QString key(const mindmap::MindDocument &document, const char *axis);

    void readState(mindmap::MindDocument &document, std::function<void()> done) override;
    void writeState(const mindmap::MindDocument &document) override;
};

} // namespace tavrio
