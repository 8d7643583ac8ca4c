// Random documents through the CRDT and back: the saved JSON equals the
// stored JSON except for what the block maps are documented to lose.
#include "crdt/utils/y_doc.h"
#include "editor/block/element/pryx_element.h"
#include "editor/crdt/doc_utils.h"

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <random>

namespace editor {
namespace {

using base::Json;

class Generator
{
public:
    explicit Generator(unsigned seed) : _rng(seed) {}

    Json document()
    {
        Json list = Json::array();
        const int blocks = pick(0, 6);
        for (int i = 0; i < blocks; ++i)
            list.push_back(block());
        return list;
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(_rng); }
    bool chance(int percent) { return pick(1, 100) <= percent; }

    std::string word()
    {
        static const char *const words[] = {"a", "bc", "中文", "x y", "<&>", "😀", "", "line\nbreak", "'q\""};
        return words[pick(0, 8)];
    }

    void style(Json &m)
    {
        if (chance(30))
            m["url"] = "https://e.x/" + std::to_string(pick(0, 3));
        if (chance(30))
            m["color"] = qint64(4278190080LL + pick(0, 2) * 255);
        if (chance(20))
            m["background"] = qint64(pick(1, 3));
        for (const char *key : {"bold", "italic", "lineThrough", "underline", "remark"}) {
            if (chance(25))
                m[key] = chance(50);
        }
    }

    Json textElement(bool cell)
    {
        static const char *const types[] = {"text", "quote", "title"};
        Json m = Json::object();
        if (chance(20))
            m["newLine"] = true;
        m["type"] = cell ? "text" : types[pick(0, 2)];
        m["level"] = cell ? 0 : pick(0, 3);
        if (chance(30))
            m["indent"] = pick(0, 3);
        if (chance(30))
            m["alignment"] = chance(50) ? "center" : "right";
        if (chance(20))
            m["childNote"] = "note";
        if (chance(80))
            m["text"] = word();
        style(m);
        if (chance(40)) {
            static const char *const items[] = {"li", "oli", "check"};
            m["itemType"] = items[pick(0, 2)];
            if (chance(50))
                m["checked"] = chance(50);
        }
        Json runs = Json::array();
        const int count = pick(0, 4);
        for (int i = 0; i < count; ++i) {
            Json r = {{"type", "text"}, {"level", 0}};
            if (chance(25)) {
                r["text"] = chance(85) ? "x^" + std::to_string(i) : "";
                r["itemType"] = "formula";
            } else {
                r["text"] = word();
                if (chance(15))
                    r["itemType"] = "image";
            }
            style(r);
            runs.push_back(std::move(r));
        }
        if (!runs.empty())
            m["children"] = std::move(runs);
        return m;
    }

    Json image(bool cell)
    {
        Json m = {{"type", "image"}, {"level", cell ? 0 : pick(0, 1)}};
        if (!cell && chance(30))
            m["indent"] = 1;
        if (chance(30))
            m["url"] = "u";
        m["id"] = "img" + std::to_string(pick(0, 9));
        m["file"] = "/tmp/f.png";
        m["width"] = pick(0, 800);
        m["height"] = pick(0, 600);
        m["showWidth"] = chance(50) ? Json(pick(1, 300) + 0.5) : Json(nullptr);
        m["showHeight"] = chance(50) ? Json(double(pick(1, 300))) : Json(nullptr);
        return m;
    }

    Json block()
    {
        switch (pick(0, 9)) {
        case 0: return image(false);
        case 1: return {{"type", "code"}, {"level", 0}, {"indent", 1}, {"code", word()}, {"language", chance(50) ? "python" : ""}};
        case 2: return {{"type", "line"}, {"level", 0}};
        case 3: return {{"type", "split"}, {"level", 0}};
        case 4: {
            Json t = {{"type", "table"}, {"level", 0}, {"indent", 2}};
            if (chance(70)) {
                Json a = Json::object();
                if (chance(50))
                    a["1"] = "center";
                t["alignments"] = a;
            }
            if (chance(80)) {
                Json rows = Json::array();
                for (int r = pick(0, 3); r > 0; --r) {
                    Json row = Json::array();
                    for (int c = pick(0, 3); c > 0; --c)
                        row.push_back(chance(20) ? image(true) : textElement(true));
                    rows.push_back(std::move(row));
                }
                t["rows"] = std::move(rows);
            }
            return t;
        }
        default: return textElement(false);
        }
    }

    std::mt19937 _rng;
};

// --- What saving is documented to give back for a stored map. ---

Json runAttributes(const Json &run, const Json &block)
{
    Json a = Json::object();
    for (const char *key : {"color", "background", "bold", "italic", "lineThrough", "underline", "url"}) {
        if (run.contains(key))
            a[key] = run[key];
        else if (block.contains(key))
            a[key] = block[key];
    }
    return a;
}

Json expectedRuns(const Json &m)
{
    struct Piece
    {
        bool formula;
        Json text;
        Json attributes;
    };
    std::vector<Piece> pieces;
    auto addText = [&](const std::string &text, const Json &attributes) {
        if (text.empty())
            return;
        // Adjacent characters with equal attributes come back as one run.
        if (!pieces.empty() && !pieces.back().formula && pieces.back().attributes == attributes)
            pieces.back().text = pieces.back().text.get<std::string>() + text;
        else
            pieces.push_back({false, text, attributes});
    };
    if (m.contains("text"))
        addText(m["text"].get<std::string>(), runAttributes(Json::object(), m));
    for (const Json &child : m.value("children", Json::array())) {
        if (child.value("text", std::string()).empty())
            continue; // empty runs are dropped on reading
        if (child.value("itemType", std::string()) == "formula")
            pieces.push_back({true, child["text"], Json::object()});
        else
            addText(child["text"].get<std::string>(), runAttributes(child, m));
    }
    Json runs = Json::array();
    for (const Piece &p : pieces) {
        Json r = {{"type", "text"}, {"level", 0}};
        if (p.attributes.contains("url"))
            r["url"] = p.attributes["url"];
        r["text"] = p.text;
        for (const char *key : {"color", "background", "bold", "italic", "lineThrough", "underline"}) {
            if (p.attributes.contains(key))
                r[key] = p.attributes[key];
        }
        if (p.formula)
            r["itemType"] = "formula";
        runs.push_back(std::move(r));
    }
    return runs;
}

Json expectedText(const Json &m)
{
    Json out = {{"type", m["type"]}, {"level", m["level"]}};
    for (const char *key : {"indent", "alignment"}) {
        if (m.contains(key))
            out[key] = m[key];
    }
    for (const char *key : {"itemType", "checked"}) {
        if (m.contains(key))
            out[key] = m[key];
    }
    Json runs = expectedRuns(m);
    if (!runs.empty())
        out["children"] = std::move(runs);
    return out;
}

Json expectedImage(const Json &m, bool cell)
{
    Json out = {{"type", "image"}, {"level", 0}};
    if (!cell && m.contains("indent"))
        out["indent"] = m["indent"];
    out["id"] = m["id"];
    out["file"] = m["id"];
    out["width"] = m["width"];
    out["height"] = m["height"];
    out["showWidth"] = m["showWidth"];
    out["showHeight"] = m["showHeight"];
    return out;
}

std::optional<Json> expectedBlock(const Json &m)
{
    const std::string type = m["type"];
    if (type == "image")
        return expectedImage(m, false);
    if (type == "code")
        return Json{{"type", "code"}, {"level", 0}, {"code", m["code"]}, {"language", m["language"]}};
    if (type == "line")
        return Json{{"type", "line"}, {"level", 0}};
    if (type == "table") {
        Json rows = Json::array();
        for (const Json &row : m.value("rows", Json::array())) {
            Json cells = Json::array();
            for (const Json &cell : row)
                cells.push_back(cell["type"] == "image" ? expectedImage(cell, true) : expectedText(cell));
            rows.push_back(std::move(cells));
        }
        return Json{{"type", "table"}, {"level", 0}, {"alignments", m.value("alignments", Json::object())}, {"rows", rows}};
    }
    if (type == "split")
        return std::nullopt;
    return expectedText(m);
}

TEST(RoundTripProperty, SavedJsonIsStoredJsonMinusDocumentedLosses)
{
    Generator generator(20261217);
    for (int i = 0; i < 300; ++i) {
        const Json stored = generator.document();
        Json expected = Json::array();
        for (const Json &block : stored) {
            if (auto e = expectedBlock(block))
                expected.push_back(*e);
        }
        const QString storedText = base::jsonToString(stored);
        const QString saved = yDocToJson(*jsonToYDoc(storedText));
        ASSERT_EQ(saved.toStdString(), expected.dump()) << "stored: " << storedText.toStdString();

        std::vector<PryxElementPtr> elements;
        for (const Json &block : stored)
            elements.push_back(PryxElement::parseJson(block));
        auto doc = QCoro::waitFor(elementsToYDoc(elements));
        ASSERT_EQ(yDocToJson(*doc), saved) << "stored: " << storedText.toStdString();
        // Saving what was saved changes nothing more.
        ASSERT_EQ(yDocToJson(*jsonToYDoc(saved)), saved);
    }
}

} // namespace
} // namespace editor
