#include "app/utils/sql_row_json.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include <QByteArray>

namespace tavrio {

base::Json sqlRowToJson(SQLite::Statement &st)
{
    base::Json row = base::Json::object();
    for (int i = 0; i < st.getColumnCount(); ++i) {
        const SQLite::Column c = st.getColumn(i);
        const std::string name = st.getColumnName(i);
        if (c.isNull())
            row[name] = nullptr;
        else if (c.isInteger())
            row[name] = c.getInt64();
        else if (c.isFloat())
            row[name] = c.getDouble();
        else if (c.isBlob())
            row[name] = QByteArray(static_cast<const char *>(c.getBlob()), c.getBytes()).toBase64().toStdString();
        else
            row[name] = c.getString();
    }
    return row;
}

} // namespace tavrio
