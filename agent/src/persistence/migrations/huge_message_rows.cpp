#include "agent/src/persistence/migrations/huge_message_rows.h"
#include "agent/src/persistence/migrations/migration.h"

#include "agent/src/agent/tool/tool_answer_bound.h"
#include "agent/src/shared/tool_call.h"
#include "agent/src/utils/logger.h"
#include "base/error.h"
#include "base/json_util.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace agent::agentdb {

namespace {

constexpr int kPieceBytes = 1 << 20;

const Logger &log()
{
    static const Logger logger(QStringLiteral("DatabaseManager"));
    return logger;
}

// One TEXT value of a row, read a piece at a time.
class StoredText
{
public:
    StoredText(SQLite::Database &db, const char *column, sqlite3_int64 rowid)
    {
        if (sqlite3_blob_open(db.getHandle(), "main", "messages", column, rowid, 0, &_blob) != SQLITE_OK) {
            sqlite3_blob_close(_blob);
            _blob = nullptr;
        }
        _size = _blob ? sqlite3_blob_bytes(_blob) : 0;
    }
    ~StoredText() { sqlite3_blob_close(_blob); }
    StoredText(const StoredText &) = delete;
    StoredText &operator=(const StoredText &) = delete;

    bool isOpen() const { return _blob != nullptr; }
    int size() const { return _size; }
    void rewind()
    {
        _offset = 0;
        _piece.clear();
        _at = 0;
    }
    // The next byte, or -1 at the end.
    int next()
    {
        if (_at == _piece.size()) {
            const int count = std::min(kPieceBytes, _size - _offset);
            if (count <= 0)
                return -1;
            _piece.resize(std::size_t(count));
            if (sqlite3_blob_read(_blob, _piece.data(), count, _offset) != SQLITE_OK)
                throw base::Error(QStringLiteral("读取消息失败"));
            _offset += count;
            _at = 0;
        }
        return uchar(_piece[_at++]);
    }

private:
    sqlite3_blob *_blob = nullptr;
    int _size = 0;
    int _offset = 0;
    std::string _piece;
    std::size_t _at = 0;
};

// The characters (UTF-16 units) one piece of a JSON string's text stands
// for: an escape one, a surrogate pair's second escape one more, a UTF-8
// sequence one and a four-byte one two.
int widthOfLead(int byte)
{
    return byte >= 0xF0 ? 2 : 1;
}

// Reads one item of a JSON string after its opening quote into `raw`: a
// character with its continuation bytes or one escape. Returns its width, 0
// at the closing quote, -1 when the text ends inside the string.
int readItem(StoredText &text, std::string &raw)
{
    raw.clear();
    int c = text.next();
    if (c < 0)
        return -1;
    if (c == '"')
        return 0;
    raw.push_back(char(c));
    if (c == '\\') {
        const int escaped = text.next();
        if (escaped < 0)
            return -1;
        raw.push_back(char(escaped));
        if (escaped == 'u')
            for (int i = 0; i < 4; ++i) {
                const int hex = text.next();
                if (hex < 0)
                    return -1;
                raw.push_back(char(hex));
            }
        return 1;
    }
    const int width = (c & 0xC0) == 0x80 ? 0 : widthOfLead(c);
    // Continuation bytes go with their lead: a cut never splits a character.
    if (c >= 0xC0) {
        const int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        for (int i = 0; i < more; ++i) {
            const int next = text.next();
            if (next < 0)
                return -1;
            raw.push_back(char(next));
        }
    }
    return std::max(width, 1);
}

struct HugeString
{
    qsizetype ordinal;
    qsizetype total;
};

// The string values (keys aside) of the JSON text past `bound` characters,
// by their place among its strings; nothing when the text ends inside one.
std::optional<std::vector<HugeString>> findHugeStrings(StoredText &text, qsizetype bound)
{
    std::vector<HugeString> huge;
    std::optional<HugeString> pending;
    qsizetype ordinal = 0;
    std::string raw;
    for (int c = text.next(); c >= 0; c = text.next()) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        // What follows a string tells a key from a value.
        if (pending && c != ':')
            huge.push_back(*pending);
        pending.reset();
        if (c != '"')
            continue;
        qsizetype units = 0;
        for (;;) {
            const int width = readItem(text, raw);
            if (width < 0)
                return std::nullopt;
            if (width == 0)
                break;
            units += width;
        }
        if (units > bound)
            pending = HugeString{ordinal, units};
        ++ordinal;
    }
    if (pending)
        huge.push_back(*pending);
    return huge;
}

// The JSON text again with each huge string cut as one tool answer is cut.
std::string cutStrings(StoredText &text, const std::vector<HugeString> &huge, qsizetype bound)
{
    std::string out;
    std::string raw;
    qsizetype ordinal = 0;
    auto next = huge.begin();
    text.rewind();
    for (int c = text.next(); c >= 0; c = text.next()) {
        out.push_back(char(c));
        if (c != '"')
            continue;
        const bool cut = next != huge.end() && next->ordinal == ordinal;
        const qsizetype keep = cut ? toolAnswerKept(next->total, bound) : 0;
        qsizetype units = 0;
        bool keeping = true;
        for (;;) {
            int width = readItem(text, raw);
            if (width <= 0)
                break;
            if (cut && keeping && raw.size() == 6 && raw[1] == 'u') {
                // A surrogate pair written as two escapes is one character of two units.
                const uint code = QByteArray::fromStdString(raw.substr(2)).toUInt(nullptr, 16);
                if (code >= 0xD800 && code < 0xDC00) {
                    std::string low;
                    if (readItem(text, low) <= 0)
                        break;
                    raw += low;
                    width = 2;
                }
            }
            if (cut && keeping && units + width > keep)
                keeping = false;
            if (!cut || keeping) {
                out += raw;
                units += width;
            }
        }
        if (cut) {
            const std::string note = base::Json(base::toStd(toolAnswerCutNote(next->total, units))).dump();
            out.append(note, 1, note.size() - 2);
            ++next;
        }
        out.push_back('"');
        ++ordinal;
    }
    return out;
}

qsizetype charactersOf(StoredText &text)
{
    qsizetype units = 0;
    text.rewind();
    for (int c = text.next(); c >= 0; c = text.next())
        if ((c & 0xC0) != 0x80)
            units += widthOfLead(c);
    return units;
}

// The row's metadata whole, for one none of whose texts is past the bound:
// what any read of the row holds.
std::optional<std::string> wholeMetadata(SQLite::Database &db, sqlite3_int64 rowid)
{
    StoredText text(db, "metadata", rowid);
    if (!text.isOpen())
        return std::nullopt;
    std::string whole;
    whole.reserve(std::size_t(text.size()));
    for (int c = text.next(); c >= 0; c = text.next())
        whole.push_back(char(c));
    return whole;
}

// A result group's text joins its results: one longer than them and than the
// bound is joined again from them, as a read does.
std::optional<std::string> joinedResults(SQLite::Database &db, sqlite3_int64 rowid, const std::string &metadata,
                                         qsizetype bound)
{
    const std::optional<base::Json> map = base::tryParseJson(QString::fromStdString(metadata));
    if (!map || !map->is_object() || !map->contains("toolResults"))
        return std::nullopt;
    const QList<ToolResult> results = ToolResult::parseList((*map)["toolResults"]);
    if (results.isEmpty())
        return std::nullopt;
    QStringList parts;
    qsizetype joined = results.size() - 1;
    for (const ToolResult &r : results) {
        parts.append(r.content);
        joined += r.content.size();
    }
    const qsizetype longest = std::max(joined, bound);
    StoredText content(db, "content", rowid);
    // Bytes are never fewer than characters: most rows need no count.
    if (!content.isOpen() || content.size() <= longest || charactersOf(content) <= longest)
        return std::nullopt;
    return parts.join(u'\n').toStdString();
}

void cutRow(SQLite::Database &db, sqlite3_int64 rowid, bool isToolGroup, qsizetype bound)
{
    std::optional<std::string> metadata;
    {
        StoredText text(db, "metadata", rowid);
        if (text.isOpen() && text.size() > bound) {
            const auto huge = findHugeStrings(text, bound);
            // Text that is no JSON is left as it is: a read takes it as no metadata.
            if (huge && !huge->empty())
                metadata = cutStrings(text, *huge, bound);
        }
    }
    std::optional<std::string> content;
    if (isToolGroup) {
        const std::optional<std::string> read = metadata ? metadata : wholeMetadata(db, rowid);
        if (read)
            content = joinedResults(db, rowid, *read, bound);
    }
    // One statement for both: a column left out of it is read whole to write the row again.
    QStringList sets;
    if (metadata)
        sets << QStringLiteral("metadata = ?");
    if (content)
        sets << QStringLiteral("content = ?");
    if (sets.isEmpty())
        return;
    const QString text = QStringLiteral("UPDATE messages SET ") + sets.join(QStringLiteral(", "))
                         + QStringLiteral(" WHERE rowid = ?");
    SQLite::Statement update(db, text.toStdString());
    int index = 0;
    for (const std::optional<std::string> *value : {&metadata, &content})
        if (*value)
            update.bind(++index, **value);
    update.bind(++index, static_cast<int64_t>(rowid));
    update.exec();
}

} // namespace

void cutHugeMessageRows(SQLite::Database &db)
{
    const qsizetype bound = kToolAnswerMaxChars;
    struct Row
    {
        sqlite3_int64 rowid;
        bool isToolGroup;
    };
    std::vector<Row> rows;
    {
        // typeof() and the blob's size read no value: a scan of every row
        // costs its header, not its text.
        SQLite::Statement scan(db, "SELECT rowid, typeof(metadata) = 'text', typeof(content) = 'text', role = 'tool' "
                                   "FROM messages");
        while (scan.executeStep()) {
            const sqlite3_int64 rowid = scan.getColumn(0).getInt64();
            bool big = false;
            for (const auto &[column, isText] : {std::pair{"metadata", scan.getColumn(1).getInt() != 0},
                                                 std::pair{"content", scan.getColumn(2).getInt() != 0}})
                if (isText && !big) {
                    const StoredText text(db, column, rowid);
                    big = text.size() > bound;
                }
            if (big)
                rows.push_back({rowid, scan.getColumn(3).getInt() != 0});
        }
    }
    for (const Row &row : rows) {
        // A row that cannot be cut stays as it is: a read still cuts it.
        try {
            cutRow(db, row.rowid, row.isToolGroup, bound);
        } catch (const std::exception &e) {
            log().warn(QStringLiteral("消息行未能截断: ") + base::errorMessage(e));
        }
    }
}

// Rows an older build stored with a tool's whole huge answer are cut once,
// when the file opens, rather than read whole at the first open of their chat.
void V23Migration::onUpgrade(SQLite::Database &db) const
{
    cutHugeMessageRows(db);
}

} // namespace agent::agentdb
