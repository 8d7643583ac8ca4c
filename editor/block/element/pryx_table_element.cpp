#include "editor/block/element/pryx_table_element.h"

#include "editor/block/element/element_json.h"

#include <algorithm>

namespace editor {

using namespace element_json;

base::Json PryxTableElement::toJson() const
{
    base::Json out = PryxElement::toJson();
    if (alignments) {
        base::Json map = base::Json::object();
        for (const auto &[column, value] : *alignments)
            map[std::to_string(column)] = base::toStd(value);
        out["alignments"] = std::move(map);
    }
    if (rows) {
        base::Json list = base::Json::array();
        for (const auto &row : *rows) {
            base::Json cells = base::Json::array();
            for (const auto &cell : row)
                cells.push_back(cell->toJson());
            list.push_back(std::move(cells));
        }
        out["rows"] = std::move(list);
    }
    return out;
}

std::shared_ptr<PryxTableElement> PryxTableElement::fromJson(const base::Json &map)
{
    auto plain = PryxElement::fromJson(map);
    auto table = std::make_shared<PryxTableElement>();
    auto alignIt = map.find("alignments");
    if (alignIt != map.end() && !alignIt->is_null()) {
        if (!alignIt->is_object())
            throw ElementJsonError("element key \"alignments\" is not an object");
        std::map<qint64, QString> parsed;
        for (auto it = alignIt->begin(); it != alignIt->end(); ++it) {
            bool ok = false;
            const qint64 column = QString::fromStdString(it.key()).toLongLong(&ok, 10);
            if (!ok)
                throw ElementJsonError("table alignment key is not a column number");
            if (!it->is_string())
                throw ElementJsonError("table alignment is not a string");
            parsed[column] = base::fromStd(it->get<std::string>());
        }
        table->alignments = std::move(parsed);
    }
    auto rowsIt = map.find("rows");
    if (rowsIt != map.end() && !rowsIt->is_null()) {
        if (!rowsIt->is_array())
            throw ElementJsonError("element key \"rows\" is not a list");
        std::vector<TableRow> rows;
        for (const auto &row : *rowsIt) {
            if (!row.is_array())
                throw ElementJsonError("a table row is not a list");
            TableRow cells;
            for (const auto &cell : row)
                cells.push_back(PryxElement::parseJson(cell));
            rows.push_back(std::move(cells));
        }
        table->rows = std::move(rows);
    }
    table->copyProperties(*plain);
    return table;
}

qsizetype PryxTableElement::columnCount() const
{
    qsizetype n = 0;
    if (rows) {
        for (const auto &row : *rows)
            n = std::max(n, qsizetype(row.size()));
    }
    return n;
}

QString PryxTableElement::getText() const
{
    if (!rows)
        return QString();
    QStringList lines;
    for (const auto &row : *rows) {
        QStringList cells;
        for (const auto &cell : row)
            cells << cell->getText();
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

QString PryxTableElement::getMarkDown(const MarkdownOptions &options) const
{
    if (!rows || rows->empty())
        return QString();
    const qsizetype n = columnCount();
    if (n == 0)
        return QString();
    auto cellMarkdown = [&](const TableRow &row, qsizetype i) {
        return i < qsizetype(row.size())
                   ? row[size_t(i)]->getMarkDown({options.filePathBuilder, true, true, options.escapeText})
                   : QString();
    };
    QString out = QStringLiteral("|");
    for (qsizetype i = 0; i < n; ++i)
        out += cellMarkdown(rows->front(), i) + QLatin1Char('|');
    out += QStringLiteral("\n|");
    for (qsizetype i = 0; i < n; ++i) {
        QString align;
        if (alignments) {
            auto it = alignments->find(i);
            if (it != alignments->end())
                align = it->second;
        }
        if (align == QStringLiteral("right"))
            out += QStringLiteral("---:|");
        else if (align == QStringLiteral("center"))
            out += QStringLiteral(":---:|");
        else
            out += QStringLiteral(":---|");
    }
    out += QLatin1Char('\n');
    // Each body row opens with its "|" as the header does: without it a row whose first
    // cell is empty reads back with its cells one column to the left.
    for (size_t r = 1; r < rows->size(); ++r) {
        out += QLatin1Char('|');
        for (qsizetype i = 0; i < n; ++i)
            out += cellMarkdown((*rows)[r], i) + QLatin1Char('|');
        out += QLatin1Char('\n');
    }
    return out;
}

QString PryxTableElement::getHtml(bool) const
{
    if (!rows || rows->empty())
        return QString();
    const qsizetype n = columnCount();
    QString out = QStringLiteral("<table>");
    for (size_t r = 0; r < rows->size(); ++r) {
        const auto &row = (*rows)[r];
        const QString open = r == 0 ? QStringLiteral("<th>") : QStringLiteral("<td>");
        const QString close = r == 0 ? QStringLiteral("</th>") : QStringLiteral("</td>");
        out += QStringLiteral("<tr>");
        for (qsizetype i = 0; i < n; ++i)
            out += open + (i < qsizetype(row.size()) ? row[size_t(i)]->getHtml(true) : QString()) + close;
        out += QStringLiteral("</tr>");
    }
    return out;
}

} // namespace editor
