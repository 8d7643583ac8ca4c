#pragma once

#include "editor/crdt/doc_utils.h"
#include "editor/crdt/ys_tree.h"
#include "editor/widget/edit_surface.h"

#include "base/clock.h"
#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/y_doc.h"

#include <gtest/gtest.h>

#include <memory>

namespace editor::test {

// A document on an offscreen surface with its block tree and a clock the
// test moves by hand.
struct ModelFixture
{
    explicit ModelFixture(const QString &json)
        : doc(jsonToYDoc(json)), tree(surface, *doc, &clock)
    {
        surface.resize(600, 800);
        clock.setMs(1'000'000);
        tree.selectState = &selection;
        tree.init();
    }

    crdt::YText &text(qint64 block)
    {
        return *tree.blockMap(block)->get(QStringLiteral("text")).as<crdt::YText>();
    }
    QString json() { return yDocToJson(*doc); }

    base::FixedClock clock;
    EditSurface surface;
    std::shared_ptr<crdt::YDoc> doc;
    YsTree tree;
    SelectState selection{[this] { tree.onSelectChanged(); }};
};

inline QString para(const QString &text)
{
    return QStringLiteral(R"({"type":"text","level":0,"text":"%1"})").arg(text);
}

// The stored form of a document written by hand, for golden comparisons.
inline QString normalised(const QString &json)
{
    return yDocToJson(*jsonToYDoc(json));
}

inline QString blocksJson(const QStringList &blocks)
{
    return QLatin1Char('[') + blocks.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace editor::test
