#pragma once

#include "editor/block/block_factory.h"
#include "editor/block/element/pryx_image_element.h"
#include "editor/commons/service/copy_service.h"
#include "editor/commons/util/rich_clipboard.h"
#include "editor/crdt/doc_utils.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/utils/copy_utils.h"
#include "editor/widget/edit_surface.h"

#include "base/clock.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "crdt/utils/y_doc.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace editor::test {

// A document through the real controller on an offscreen surface, with an
// in-process clipboard, the copy cache under a fresh TAVRIO_HOME and a clock
// the test moves by hand.
struct ControllerFixture
{
    explicit ControllerFixture(const QString &json, QSize size = QSize(600, 800),
                               ZoltAssetsFileManager *assets = nullptr)
        : doc(jsonToYDoc(json)),
          controller(&copyService, doc, assets, QMarginsF(20, 20, 20, 20), options(), &clipboard, &clock)
    {
        clock.setMs(1'000'000);
        controller.setShiftPressed([this] { return shift; });
        surface.resize(size);
        surface.setController(&controller);
        frame();
    }

    EditControllerOptions options()
    {
        EditControllerOptions o;
        o.onContentChanged = [this] { ++contentChanges; };
        return o;
    }

    // One build of the surface and the callbacks after it.
    void frame()
    {
        controller.onLayoutBuild(QSizeF(surface.size()));
        controller.flushFrame();
    }

    CursorPosition at(qint64 block, qint64 offset)
    {
        auto &b = *controller.blockManager().blocks[size_t(block)];
        auto p = b.getCursorPosition(TextPosition{offset});
        p.blockIndex = int(block);
        return p;
    }
    void caret(qint64 block, qint64 offset) { controller.updateCursor(at(block, offset), true, true); }
    void select(qint64 b1, qint64 o1, qint64 b2, qint64 o2) { controller.setSelection(at(b1, o1), at(b2, o2)); }
    void type(const QString &text)
    {
        for (const QChar c : text) {
            controller.onInputText(TextEditingValue{QString(c), {}, std::nullopt});
            clock.advanceMs(10);
        }
    }
    std::optional<qint64> caretOffset() const
    {
        const auto &c = controller.cursorState().cursorPosition();
        return c && c->textPosition ? std::optional<qint64>(c->textPosition->offset) : std::nullopt;
    }
    std::optional<int> caretBlock() const
    {
        const auto &c = controller.cursorState().cursorPosition();
        return c ? c->blockIndex : std::nullopt;
    }
    QString json() { return yDocToJson(*doc); }
    // A paste or a copy run to its end; HTML is imported on a worker thread.
    void paste(PasteOptions options = {}) { base::test::wait(controller.paste(options)); }
    void copySelect() { base::test::wait(CopyUtils::copySelect(controller)); }

    base::test::TempHome home;
    base::FixedClock clock;
    MemoryClipboard clipboard;
    CopyService copyService;
    std::shared_ptr<crdt::YDoc> doc;
    int contentChanges = 0;
    bool shift = false;
    YsEditController controller;
    EditSurface surface;
};

inline QString para(const QString &text)
{
    return QStringLiteral(R"({"type":"text","level":0,"text":"%1"})").arg(text);
}

inline QString docOf(const QStringList &blocks)
{
    return yDocToJson(*jsonToYDoc(QLatin1Char('[') + blocks.join(QLatin1Char(',')) + QLatin1Char(']')));
}

inline QString paragraphs(int n, const QString &text = QStringLiteral("段落"))
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << para(text + QString::number(i));
    return QLatin1Char('[') + list.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace editor::test
