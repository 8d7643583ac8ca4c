// The block-map form of each element kind.
#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"
#include "editor/block/element/pryx_code_element.h"
#include "editor/block/element/pryx_table_element.h"
#include "editor/block/element/pryx_text_element.h"
#include "editor/commons/util/pasted_paragraph.h"
#include "editor/crdt/any_values.h"

#include "crdt/utils/small_pool.h"

namespace editor {

using crdt::Any;

namespace {

// Runs with this item type are stored as embeds in the CRDT text; runs with another item type go
// in as plain text.
const QString kFormula = QStringLiteral("formula");

// `length` characters of `whole` from `at`, sharing its buffer: the runs of
// one pasted paragraph then keep one heap chunk for all their characters,
// where a copy each took one per run. A run typed into later detaches.
QString sharedSlice(const QString &whole, qsizetype at, qsizetype length)
{
    // An empty slice returns early so that it does not keep the whole buffer alive.
    if (length == 0)
        return QString();
    // Copying the data pointer adds a reference to the buffer, and only the start and size are
    // then moved. The range is not checked: the caller has to keep at + length within the string.
    QString::DataPointer part = whole.data_ptr();
    part.ptr += at;
    part.size = length;
    return QString(std::move(part));
}

} // namespace

// The general form, for kinds without their own: the top-level keys of the element's JSON become
// the map's entries. Kinds whose text must be a CRDT type build their map themselves below.
std::shared_ptr<crdt::YMap> PryxElement::getYMap() const
{
    auto map = crdt::makePooledShared<crdt::YMap>();
    const base::Json json = toJson();
    for (auto it = json.begin(); it != json.end(); ++it)
        map->set(QString::fromStdString(it.key()), any_values::fromJson(it.value()));
    return map;
}

// The element's attributes become map entries and its runs become one CRDT text, the shape that
// applyTextMap reads back.
std::shared_ptr<crdt::YMap> PryxTextElement::getYMap() const
{
    auto map = crdt::makePooledShared<crdt::YMap>();
    for (const auto &[key, value] : any_values::allAttributes(*this))
        map->set(key, value);
    auto text = crdt::makePooledShared<crdt::YText>(QString());
    map->set(QStringLiteral("text"), text);
    // The runs getElements would give, read in place instead of copied.
    qint64 position = 0;
    // Inserts at the running position, which counts UTF-16 units for text and 1 for an embed
    // whatever its text. The runs "ab", a formula and "cd" go in at 0, 2 and 3, leaving the
    // position at 5.
    const auto insertRun =
        [&](const std::optional<QString> &runText, const std::optional<QString> &itemType, crdt::AnyMap attributes) {
        // A run without an item type never equals the formula type, so it takes the text path.
        if (itemType == kFormula) {
            crdt::AnyMap embed;
            embed.set(QStringLiteral("itemType"), kFormula);
            embed.set(QStringLiteral("text"), runText ? Any(any_values::ownedCopy(*runText)) : Any());
            text->insertEmbed(position, Any(std::move(embed)));
            position += 1;
            return;
        }
        const QString piece = runText ? any_values::ownedCopy(*runText) : QString();
        text->insert(position, piece, std::move(attributes));
        position += piece.size();
    };
    // The element's own text goes in before its children, and with no item type, so it is never
    // stored as an embed.
    if (this->text)
        insertRun(this->text, std::nullopt, any_values::textAttributes(*this));
    if (children) {
        for (const auto &child : *children)
            insertRun(child->text, child->itemType, any_values::textAttributes(*child, this));
    }
    return map;
}

// Writes the same shape as a text element's map, straight from the pasted runs. A run holds only a
// length and an index into the shared styles; where it starts follows from the lengths of the runs
// before it.
std::shared_ptr<crdt::YMap> PastedParagraph::getYMap() const
{
    auto map = crdt::makePooledShared<crdt::YMap>();
    map->set(QStringLiteral("type"), quote ? QStringLiteral("quote") : QStringLiteral("text"));
    if (indent)
        map->set(QStringLiteral("indent"), *indent);
    if (itemType)
        map->set(QStringLiteral("itemType"), any_values::ownedCopy(*itemType));
    auto text = crdt::makePooledShared<crdt::YText>(QString());
    map->set(QStringLiteral("text"), text);
    qint64 position = 0;
    // Position in the pasted text, kept apart from the position in the CRDT text because a formula
    // moves them by different amounts. For "ab", the formula "x^2" and "c", the runs start at 0, 2
    // and 5 here but at 0, 2 and 3 there.
    qsizetype at = 0;
    // A fresh copy: the paragraph's text was made on the import's worker,
    // whose freed pages a kept chunk of it would pin.
    const QString own(_text.constData(), _text.size());
    for (const PastedRun &run : _runs) {
        const PastedRunStyle &s = _styles->at(run.style);
        const QString piece = sharedSlice(own, at, run.length);
        // Moves on before the skip below, since a skipped run still takes up its characters in the
        // paragraph.
        at += run.length;
        if (!s.hasText || piece.isEmpty())
            continue;
        if (s.itemType == kFormula) {
            crdt::AnyMap embed;
            embed.set(QStringLiteral("itemType"), kFormula);
            embed.set(QStringLiteral("text"), Any(piece));
            text->insertEmbed(position, Any(std::move(embed)));
            position += 1;
            continue;
        }
        // Only the attributes the style sets are added, so an unstyled run is inserted with an
        // empty map.
        crdt::AnyMap attributes;
        if (s.color)
            attributes.append(QStringLiteral("color"), Any(*s.color));
        if (s.background)
            attributes.append(QStringLiteral("background"), Any(*s.background));
        if (s.bold)
            attributes.append(QStringLiteral("bold"), Any(*s.bold));
        if (s.italic)
            attributes.append(QStringLiteral("italic"), Any(*s.italic));
        if (s.lineThrough)
            attributes.append(QStringLiteral("lineThrough"), Any(*s.lineThrough));
        if (s.underline)
            attributes.append(QStringLiteral("underline"), Any(*s.underline));
        if (s.url)
            attributes.append(QStringLiteral("url"), Any(any_values::ownedCopy(*s.url)));
        text->insert(position, piece, std::move(attributes));
        position += piece.size();
    }
    return map;
}

std::shared_ptr<crdt::YMap> PryxCodeElement::getYMap() const
{
    auto map = crdt::makePooledShared<crdt::YMap>();
    map->set(QStringLiteral("type"), QStringLiteral("code"));
    // The code is stored as a CRDT text rather than a string; the readers cast it to one and would
    // take a plain string for no code.
    map->set(QStringLiteral("code"), crdt::makePooledShared<crdt::YText>(code));
    map->set(QStringLiteral("language"), language);
    return map;
}

std::shared_ptr<crdt::YMap> PryxTableElement::getYMap() const
{
    auto alignmentMap = crdt::makePooledShared<crdt::YMap>();
    // The alignments map is written even when the table has none, so the key is present in a map
    // made here.
    if (alignments) {
        for (const auto &[column, value] : *alignments)
            alignmentMap->set(QString::number(column), value);
    }
    auto map = crdt::makePooledShared<crdt::YMap>();
    map->set(QStringLiteral("type"), QStringLiteral("table"));
    map->set(QStringLiteral("alignments"), alignmentMap);
    crdt::AnyList rowList;
    if (rows) {
        // Built from the inside out: cell maps, then an array for the row, then the array of rows.
        // A row without cells still gets its empty array and so keeps its place among the rows.
        for (const auto &row : *rows) {
            crdt::AnyList cells;
            for (const auto &cell : row)
                cells.push_back(Any(cell->getYMap()));
            auto rowArray = crdt::makePooledShared<crdt::YArray>();
            rowArray->insert(0, cells);
            rowList.push_back(Any(rowArray));
        }
    }
    auto rowsArray = crdt::makePooledShared<crdt::YArray>();
    rowsArray->insert(0, rowList);
    map->set(QStringLiteral("rows"), rowsArray);
    return map;
}

} // namespace editor
