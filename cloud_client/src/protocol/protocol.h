#pragma once

#include "base/date_time.h"
#include "base/json_util.h"
#include "cloud_client/shared/unified_query_request.h"
#include "cloud_client/shared/zolt_page_request.h"
#include "cloud_client/shared/zolt_response.h"
#include "cloud_client/src/protocol/entity_records.h"
#include "cloud_client/src/runtime/auth_records.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <any>
#include <chrono>
#include <functional>
#include <optional>

namespace cloud_client {

// The type name under which the protocol reads a C++ type: "ZoltNote",
// "ZoltNote?" for std::optional, "List<ZoltNote>" for QList, "int", "String" ...
template<typename T>
struct ProtocolType;

#define CC_PROTOCOL_TYPE(Type, text) \
    template<> \
    struct ProtocolType<Type> \
    { \
        static QString name() { return QStringLiteral(text); } \
    };
#define CC_PROTOCOL_RECORD_TYPE(Name) CC_PROTOCOL_TYPE(Name, #Name)
CC_ENTITY_RECORDS(CC_PROTOCOL_RECORD_TYPE)
CC_PROTOCOL_RECORD_TYPE(ZoltResponse)
CC_PROTOCOL_RECORD_TYPE(ZoltPageRequest)
CC_PROTOCOL_RECORD_TYPE(UnifiedQueryRequest)
CC_PROTOCOL_RECORD_TYPE(UserInfo)
CC_PROTOCOL_RECORD_TYPE(AuthenticationResponse)
CC_PROTOCOL_TYPE(base::Json, "Map<String, dynamic>")
CC_PROTOCOL_TYPE(qint64, "int")
CC_PROTOCOL_TYPE(double, "double")
CC_PROTOCOL_TYPE(QString, "String")
CC_PROTOCOL_TYPE(bool, "bool")
CC_PROTOCOL_TYPE(base::DateTime, "DateTime")
CC_PROTOCOL_TYPE(QByteArray, "ByteData")
CC_PROTOCOL_TYPE(std::chrono::milliseconds, "Duration")
CC_PROTOCOL_TYPE(UuidValue, "UuidValue")
CC_PROTOCOL_TYPE(QUrl, "Uri")

template<typename T>
struct ProtocolType<std::optional<T>>
{
    static QString name() { return ProtocolType<T>::name() + QLatin1Char('?'); }
};

template<typename T>
struct ProtocolType<QList<T>>
{
    static QString name() { return QStringLiteral("List<") + ProtocolType<T>::name() + QLatin1Char('>'); }
};

// The serialisation manager of the cloud protocol: builds records, lists and
// standard values from the JSON the server sends, by type or from a
// {"className", "data"} envelope. The program itself never writes envelopes.
class Protocol final
{
public:
    static Protocol &instance();

    // Throws FormatError "No deserialization found for type <name>" for an
    // unknown type, and the record errors for data that does not read.
    std::any deserialize(const base::Json &data, const QString &typeName) const;

    template<typename T>
    T deserialize(const base::Json &data) const
    {
        return std::any_cast<T>(deserialize(data, ProtocolType<T>::name()));
    }

    // Always asks for the non-null type, so null data of a record fails.
    // A name with the authentication module's prefix is shortened in place.
    std::any deserializeByClassName(base::Json &envelope) const;

    static QString authModulePrefix() { return QStringLiteral("auth."); }

private:
    Protocol();
    using Reader = std::function<std::any(const base::Json &)>;

    template<typename T>
    void addRecord();
    template<typename T>
    void addList();
    template<typename T>
    void addShared();

    std::any readAuthModule(const base::Json &data, const QString &typeName) const;

    QHash<QString, Reader> _readers;
    QHash<QString, Reader> _authReaders;
    QStringList _classNames;
};

} // namespace cloud_client
