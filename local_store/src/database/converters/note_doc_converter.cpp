/*
 * Translates notes, note versions and the document tables (repositories, groups, nodes and node
 * contents) between database rows and records. Columns shared by several converters sit in list
 * macros that take the writer or reader macro as a parameter, so one list drives both directions.
 * The writers put an unset optional into the row as null and do not leave it out. The readers
 * start from a blank record and generate a uuid where the row has none.
 */
#include "local_store/src/database/converters/converter_support.h"
#include "local_store/src/database/model_converter.h"

namespace local_store {

using namespace cloud_client;

// T is applied to text columns and FL to flags, so passing W_ or R_ macros turns the same list
// into a writer or a reader.
#define NOTE_COLUMNS(T, I, FL, TM) \
    T(title) T(tags) T(noteType) T(noteContent) T(textContent) T(previewContent) FL(top) FL(favorite) T(images)

base::RowMap ModelConverter::noteToMap(const ZoltNote &r)
{
    base::RowMap m;
    // The row has 19 columns: 2 from the head, 9 from NOTE_COLUMNS, 7 audit columns and
    // serverMergeTime, so 20 avoids growing the map.
    m.reserve(20);
    W_HEAD NOTE_COLUMNS(W_TEXT, W_INT, W_FLAG, W_TIME) W_AUDIT W_INT(serverMergeTime)
    return m;
}

ZoltNote ModelConverter::noteFromMap(const base::RowMap &row)
{
    ZoltNote r = blankRecord<ZoltNote>();
    // serverMergeTime goes through the plain integer reader, so it gets no range check, unlike the
    // audit times.
    R_HEAD NOTE_COLUMNS(R_TEXT, R_INT, R_FLAG, R_TIME) R_AUDIT R_INT(serverMergeTime)
    return r;
}

base::RowMap ModelConverter::noteRecordToMap(const ZoltNoteRecord &r)
{
    base::RowMap m;
    W_HEAD W_UUID(noteId) W_TEXT(title) W_TEXT(tags) W_TEXT(noteType) W_TEXT(noteContent) W_TEXT(textContent)
        W_TEXT(images) W_AUDIT
    return m;
}

ZoltNoteRecord ModelConverter::noteRecordFromMap(const base::RowMap &row)
{
    // With a null noteId the generated one is new on every read, so it cannot be used to group
    // versions.
    ZoltNoteRecord r = blankRecord<ZoltNoteRecord>();
    // A version without its note still gets an id of its own kind.
    R_HEAD R_UUID(noteId)
    R_TEXT(title) R_TEXT(tags) R_TEXT(noteType) R_TEXT(noteContent) R_TEXT(textContent) R_TEXT(images) R_AUDIT
    return r;
}

#define REPO_COLUMNS(T, FL) \
    T(title) T(tags) T(author) T(cover) T(docId) T(docType) T(description) T(category) FL(top) FL(favorite) \
    T(gitUrl) T(gitWebUrl)

base::RowMap ModelConverter::docRepositoryToMap(const DuvuZirRepository &r)
{
    base::RowMap m;
    W_HEAD REPO_COLUMNS(W_TEXT, W_FLAG) W_AUDIT
    return m;
}

DuvuZirRepository ModelConverter::docRepositoryFromMap(const base::RowMap &row)
{
    DuvuZirRepository r = blankRecord<DuvuZirRepository>();
    R_HEAD REPO_COLUMNS(R_TEXT, R_FLAG) R_AUDIT
    return r;
}

base::RowMap ModelConverter::docGroupToMap(const DuvuZirGroup &r)
{
    base::RowMap m;
    W_HEAD W_TEXT(title) W_TEXT(docRepoId) W_INT(orderIndex) W_TEXT(description) W_AUDIT
    return m;
}

DuvuZirGroup ModelConverter::docGroupFromMap(const base::RowMap &row)
{
    DuvuZirGroup r = blankRecord<DuvuZirGroup>();
    R_HEAD R_TEXT(title) R_TEXT(docRepoId) R_INT(orderIndex) R_TEXT(description) R_AUDIT
    return r;
}

// These 12 columns are shared by three record types and expanded in five converters below. A name
// added here must exist as a member of all three and as a column of their tables.
#define CONTENT_COLUMNS(T, FL) \
    T(title) T(tags) T(docType) T(fileName) T(filePath) T(docNodeType) T(docNodeContent) T(textContent) \
    T(previewContent) FL(top) FL(favorite) T(images)

base::RowMap ModelConverter::docNodeToMap(const DuvuZirNode &r)
{
    base::RowMap m;
    // The position columns (docRepoId, docGroupId, orderIndex, puuid) belong to the node alone; a
    // content row has docNodeId in place of the last two.
    W_HEAD W_TEXT(docRepoId) W_TEXT(docGroupId) W_INT(orderIndex) W_TEXT(puuid) CONTENT_COLUMNS(W_TEXT, W_FLAG) W_AUDIT
    return m;
}

DuvuZirNode ModelConverter::docNodeFromMap(const base::RowMap &row)
{
    DuvuZirNode r = blankRecord<DuvuZirNode>();
    R_HEAD R_TEXT(docRepoId) R_TEXT(docGroupId) R_INT(orderIndex) R_TEXT(puuid) CONTENT_COLUMNS(R_TEXT, R_FLAG) R_AUDIT
    return r;
}

base::RowMap ModelConverter::docNodeContentFullToMap(const DuvuZirNodeContent &r)
{
    base::RowMap m;
    W_HEAD W_TEXT(docNodeId) W_TEXT(docRepoId) W_TEXT(docGroupId) CONTENT_COLUMNS(W_TEXT, W_FLAG) W_AUDIT
    return m;
}

DuvuZirNodeContent ModelConverter::docNodeContentFullFromMap(const base::RowMap &row)
{
    DuvuZirNodeContent r = blankRecord<DuvuZirNodeContent>();
    R_HEAD R_TEXT(docNodeId) R_TEXT(docRepoId) R_TEXT(docGroupId) CONTENT_COLUMNS(R_TEXT, R_FLAG) R_AUDIT
    return r;
}

// A content version adds docContentId and version to the columns of the content row.
base::RowMap ModelConverter::docNodeContentRecordToMap(const DuvuZirNodeContentRecord &r)
{
    base::RowMap m;
    W_HEAD W_TEXT(docNodeId) W_TEXT(docRepoId) W_TEXT(docGroupId) W_TEXT(docContentId) W_TEXT(version)
        CONTENT_COLUMNS(W_TEXT, W_FLAG) W_AUDIT
    return m;
}

} // namespace local_store
