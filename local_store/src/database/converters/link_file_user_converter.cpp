/*
 * Translates link sets, links, files and users between database rows and records. The column
 * macros use the member name as the column name, so renaming a record member changes the column
 * that is read or written.
 */
#include "local_store/src/database/converters/converter_support.h"
#include "local_store/src/database/model_converter.h"

namespace local_store {

using namespace cloud_client;

// One list serves both directions: C is W_COUNT when writing and R_COUNT when reading, so the two
// cannot drift apart. A null count reads as 0.
#define LINK_SET_COUNTS(C) \
    C(linkCount) C(noteCount) C(docCount) C(docNodeCount) C(taskCount) C(taskNodeCount) C(fileCount) C(urlCount)

base::RowMap ModelConverter::linkSetToMap(const ZoltLinkSet &r)
{
    base::RowMap m;
    W_HEAD W_TEXT(title) W_TEXT(description) W_TEXT(tags) W_FLAG(top) W_FLAG(favorite) LINK_SET_COUNTS(W_COUNT) W_AUDIT
    return m;
}

ZoltLinkSet ModelConverter::linkSetFromMap(const base::RowMap &row)
{
    ZoltLinkSet r = blankRecord<ZoltLinkSet>();
    R_HEAD R_TEXT(title) R_TEXT(description) R_TEXT(tags) R_FLAG(top) R_FLAG(favorite) LINK_SET_COUNTS(R_COUNT) R_AUDIT
    return r;
}

base::RowMap ModelConverter::linkToMap(const ZoltLink &r)
{
    base::RowMap m;
    W_HEAD W_TEXT(linkSetId) W_TEXT(targetUuid) W_TEXT(type) W_TEXT(title) W_TEXT(description) W_INT(orderIndex)
        W_AUDIT
    return m;
}

ZoltLink ModelConverter::linkFromMap(const base::RowMap &row)
{
    ZoltLink r = blankRecord<ZoltLink>();
    R_HEAD R_TEXT(linkSetId) R_TEXT(targetUuid) R_TEXT(type) R_TEXT(title) R_TEXT(description) R_INT(orderIndex)
        R_AUDIT
    return r;
}

ZoltFile ModelConverter::fileFromMap(const base::RowMap &row)
{
    // The blank copy has an empty uuid; R_HEAD then fills it from the row, or with a fresh one if
    // the column is null.
    ZoltFile r = blankRecord<ZoltFile>();
    R_HEAD
    r.name = row.requireText(LS_KEY(name));
    // Path and size, like name, use the require readers, while the columns below may be null.
    r.path = row.requireText(LS_KEY(path));
    r.size = row.requireInt(LS_KEY(size));
    R_TEXT(mimeType) R_TEXT(hash) R_TEXT(usage) R_TEXT(associationId) R_TEXT(storageType) R_TEXT(url)
        R_FLAG(deleted) R_TIME(deletedTime) R_TEXT(deletedBy)
    if (auto created = kinds::readTime(row, LS_KEY(createdOn)))
        r.createdOn = *created;
    else
        r.createdOn = base::DateTime::now();
    // A row without createdOn has just been given the present time, so two reads of it can differ.
    R_TEXT(createdBy) R_TIME(modifiedOn) R_TEXT(modifiedBy)
    return r;
}

UserRow ModelConverter::userFromMap(const base::RowMap &row)
{
    // Built directly, without blankRecord or R_HEAD, since a user row is keyed by integers and has
    // no uuid column here.
    UserRow r;
    R_INT(id) R_TEXT(email) R_TEXT(session) R_INT(userId) R_TEXT(serverUrl) R_FLAG(isLocal) R_TIME(createTime)
        R_TIME(updateTime)
    return r;
}

} // namespace local_store
