#pragma once

#include "cloud_client/src/protocol/uuid_value.h"
#include "local_store/src/database/converters/row_kinds.h"

// Column writers and readers shared by the converter files; `m` is the row
// being written, `r` the record, `row` the row being read.
#define LS_KEY(name) QStringLiteral(#name)
#define W_TEXT(name) m.append(LS_KEY(name), ::local_store::kinds::text(r.name));
#define W_INT(name) m.append(LS_KEY(name), ::local_store::kinds::integer(r.name));
#define W_FLAG(name) m.append(LS_KEY(name), ::local_store::kinds::flag(r.name));
#define W_OPTFLAG(name) m.append(LS_KEY(name), ::local_store::kinds::optFlag(r.name));
#define W_TIME(name) m.append(LS_KEY(name), ::local_store::kinds::time(r.name));
#define W_UUID(name) m.append(LS_KEY(name), r.name.toString());
#define W_COUNT(name) m.append(LS_KEY(name), qint64(r.name));

#define R_TEXT(name) r.name = ::local_store::kinds::readText(row, LS_KEY(name));
#define R_INT(name) r.name = ::local_store::kinds::readInt(row, LS_KEY(name));
#define R_FLAG(name) r.name = ::local_store::kinds::readFlag(row, LS_KEY(name));
#define R_TIME(name) r.name = ::local_store::kinds::readTime(row, LS_KEY(name));
#define R_UUID(name) \
    if (auto text_ = ::local_store::kinds::readUuidText(row, LS_KEY(name))) \
        r.name = ::cloud_client::UuidValue(*text_); \
    else \
        r.name = ::cloud_client::UuidValue::generate();
#define R_COUNT(name) r.name = ::local_store::kinds::readInt(row, LS_KEY(name)).value_or(0);

// A record to decode into, copied from one made once: building a record draws a
// fresh uuid, which is wasted on every row that has its own.
template<typename Record>
Record blankRecord()
{
    static const Record proto = [] {
        Record r;
        r.uuid = ::cloud_client::UuidValue();
        return r;
    }();
    return proto;
}

#define W_HEAD W_UUID(uuid) W_INT(userId)
#define R_HEAD R_UUID(uuid) R_INT(userId)
#define W_AUDIT \
    W_FLAG(deleted) W_TEXT(deleteBy) W_TIME(deleteTime) W_TEXT(createBy) W_TIME(createTime) \
    W_TEXT(updateBy) W_TIME(updateTime)
#define R_AUDIT \
    R_FLAG(deleted) R_TEXT(deleteBy) R_TIME(deleteTime) R_TEXT(createBy) R_TIME(createTime) \
    R_TEXT(updateBy) R_TIME(updateTime)
