#include "agent/src/persistence/migrations/all_migrations.h"

namespace agent::agentdb {

const std::vector<const Migration *> &allMigrations()
{
    static const V1Migration v1; static const V2Migration v2; static const V3Migration v3;
    static const V4Migration v4; static const V5Migration v5; static const V6Migration v6;
    static const V7Migration v7; static const V8Migration v8; static const V9Migration v9;
    static const V10Migration v10; static const V11Migration v11; static const V12Migration v12;
    static const V13Migration v13; static const V14Migration v14; static const V15Migration v15;
    static const V16Migration v16; static const V17Migration v17; static const V18Migration v18;
    static const V19Migration v19; static const V20Migration v20; static const V21Migration v21;
    static const V22Migration v22; static const V23Migration v23;
    static const std::vector<const Migration *> chain{&v1, &v2, &v3, &v4, &v5, &v6, &v7, &v8, &v9, &v10, &v11,
                                                       &v12, &v13, &v14, &v15, &v16, &v17, &v18, &v19, &v20,
                                                       &v21, &v22, &v23};
    return chain;
}

} // namespace agent::agentdb
