/*
 * Translates tasks, task nodes and the notes, files, issues, links and event records attached to
 * nodes between database rows and records. Writers list the columns by kind and readers repeat the
 * list with the matching R_ macros, so a new column has to be added to both. Most pairs mirror
 * each other exactly; taskNodeToMap differs by leaving some unset columns out of the row. Reading
 * a time outside the allowed range throws, which fails the whole record and not just that column.
 */
#include "local_store/src/database/converters/converter_support.h"
#include "local_store/src/database/model_converter.h"

namespace local_store {

using namespace cloud_client;

base::RowMap ModelConverter::taskToMap(const ZoltTask &r)
{
    // urgency and importance are optional in the record, but unset is written as 0. It reads back
    // as false, so the difference between unset and false is lost.
    base::RowMap m;
    W_HEAD W_TEXT(name) W_TEXT(description) W_TEXT(tags) W_INT(difficulty) W_OPTFLAG(urgency) W_OPTFLAG(importance)
        W_INT(estimatedTime) W_INT(actualTime) W_TEXT(relationTask) W_TEXT(relationPlan) W_FLAG(isCompleted)
            W_TIME(completeDate) W_AUDIT
    return m;
}

ZoltTask ModelConverter::taskFromMap(const base::RowMap &row)
{
    ZoltTask r = blankRecord<ZoltTask>();
    R_HEAD R_TEXT(name) R_TEXT(description) R_TEXT(tags) R_INT(difficulty) R_FLAG(urgency) R_FLAG(importance)
        R_INT(estimatedTime) R_INT(actualTime) R_TEXT(relationTask) R_TEXT(relationPlan) R_FLAG(isCompleted)
            R_TIME(completeDate) R_AUDIT
    return r;
}

base::RowMap ModelConverter::taskNodeToMap(const ZoltTaskNode &r)
{
    // The first 12 columns are always present, with unset texts and numbers as null and an unset
    // isCompleted as 0. The seven tested below join only when set: a node with just completeDate
    // gives 13 columns, a fully set one 19. It follows that this map cannot carry a null for those
    // seven, so it cannot be used to clear a completeDate.
    base::RowMap m;
    W_HEAD W_TEXT(taskId) W_TEXT(puuid) W_INT(orderIndex) W_TEXT(name) W_TEXT(description) W_INT(difficulty)
        W_INT(estimatedTime) W_INT(actualTime) W_OPTFLAG(isCompleted) W_FLAG(deleted)
    // An item update must not clear what the caller did not set.
    if (r.completeDate)
        W_TIME(completeDate)
    if (r.deleteBy)
        W_TEXT(deleteBy)
    if (r.deleteTime)
        W_TIME(deleteTime)
    if (r.createBy)
        W_TEXT(createBy)
    if (r.createTime)
        W_TIME(createTime)
    if (r.updateBy)
        W_TEXT(updateBy)
    if (r.updateTime)
        W_TIME(updateTime)
    return m;
}

ZoltTaskNode ModelConverter::taskNodeFromMap(const base::RowMap &row)
{
    // Columns that taskNodeToMap may leave out are read here like the rest and come back as none
    // when null.
    ZoltTaskNode r = blankRecord<ZoltTaskNode>();
    R_HEAD R_TEXT(taskId) R_TEXT(puuid) R_INT(orderIndex) R_TEXT(name) R_TEXT(description) R_INT(difficulty)
        R_INT(estimatedTime) R_INT(actualTime) R_FLAG(isCompleted) R_TIME(completeDate) R_AUDIT
    return r;
}

base::RowMap ModelConverter::taskNodeNoteToMap(const ZoltTaskNodeNote &r)
{
    base::RowMap m;
    W_HEAD W_TEXT(taskNodeId) W_TEXT(recordId) W_TEXT(textContent) W_AUDIT
    return m;
}

ZoltTaskNodeNote ModelConverter::taskNodeNoteFromMap(const base::RowMap &row)
{
    ZoltTaskNodeNote r = blankRecord<ZoltTaskNodeNote>();
    R_HEAD R_TEXT(taskNodeId) R_TEXT(recordId) R_TEXT(textContent) R_AUDIT
    return r;
}

base::RowMap ModelConverter::taskNodeNoteRecordToMap(const ZoltTaskNodeNoteRecord &r)
{
    // The same taskNodeId, type and content shape holds for different kinds of entry; type and
    // fileId are plain text and are not checked here.
    base::RowMap m;
    W_HEAD W_TEXT(type) W_TEXT(fileId) W_TEXT(taskNodeId) W_TEXT(content) W_AUDIT
    return m;
}

ZoltTaskNodeNoteRecord ModelConverter::taskNodeNoteRecordFromMap(const base::RowMap &row)
{
    ZoltTaskNodeNoteRecord r = blankRecord<ZoltTaskNodeNoteRecord>();
    R_HEAD R_TEXT(type) R_TEXT(fileId) R_TEXT(taskNodeId) R_TEXT(content) R_AUDIT
    return r;
}

base::RowMap ModelConverter::taskNodeFileToMap(const ZoltTaskNodeFile &r)
{
    // fileName, filePath and fileUrl are stored beside fileId in the row itself, so nothing is
    // looked up from the file table when reading.
    base::RowMap m;
    W_HEAD W_TEXT(taskNodeId) W_TEXT(fileId) W_TEXT(fileName) W_TEXT(filePath) W_TEXT(fileUrl) W_AUDIT
    return m;
}

ZoltTaskNodeFile ModelConverter::taskNodeFileFromMap(const base::RowMap &row)
{
    ZoltTaskNodeFile r = blankRecord<ZoltTaskNodeFile>();
    R_HEAD R_TEXT(taskNodeId) R_TEXT(fileId) R_TEXT(fileName) R_TEXT(filePath) R_TEXT(fileUrl) R_AUDIT
    return r;
}

base::RowMap ModelConverter::taskNodeIssueToMap(const ZoltTaskNodeIssue &r)
{
    base::RowMap m;
    W_HEAD W_TEXT(taskNodeId) W_TEXT(title) W_TEXT(answer) W_AUDIT
    return m;
}

ZoltTaskNodeIssue ModelConverter::taskNodeIssueFromMap(const base::RowMap &row)
{
    ZoltTaskNodeIssue r = blankRecord<ZoltTaskNodeIssue>();
    R_HEAD R_TEXT(taskNodeId) R_TEXT(title) R_TEXT(answer) R_AUDIT
    return r;
}

base::RowMap ModelConverter::taskNodeLinkToMap(const ZoltTaskNodeLink &r)
{
    base::RowMap m;
    W_HEAD W_TEXT(taskNodeId) W_TEXT(title) W_TEXT(type) W_TEXT(link) W_AUDIT
    return m;
}

ZoltTaskNodeLink ModelConverter::taskNodeLinkFromMap(const base::RowMap &row)
{
    ZoltTaskNodeLink r = blankRecord<ZoltTaskNodeLink>();
    R_HEAD R_TEXT(taskNodeId) R_TEXT(title) R_TEXT(type) R_TEXT(link) R_AUDIT
    return r;
}

base::RowMap ModelConverter::taskNodeRecordToMap(const ZoltTaskNodeRecord &r)
{
    // eventTime is stored as milliseconds, while eventData is passed as text without being parsed.
    base::RowMap m;
    W_HEAD W_TEXT(taskId) W_TEXT(taskNodeId) W_TEXT(eventType) W_TIME(eventTime) W_TEXT(eventData)
        W_TEXT(eventSource) W_INT(actualTime) W_AUDIT
    return m;
}

ZoltTaskNodeRecord ModelConverter::taskNodeRecordFromMap(const base::RowMap &row)
{
    // eventTime is optional here: a null column gives none and not the present time, unlike
    // createdOn in fileFromMap.
    ZoltTaskNodeRecord r = blankRecord<ZoltTaskNodeRecord>();
    R_HEAD R_TEXT(taskId) R_TEXT(taskNodeId) R_TEXT(eventType) R_TIME(eventTime) R_TEXT(eventData)
        R_TEXT(eventSource) R_INT(actualTime) R_AUDIT
    return r;
}

} // namespace local_store
