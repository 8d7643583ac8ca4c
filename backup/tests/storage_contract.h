#pragma once

#include "backup/src/service/storage/zoltbak_storage_client_service.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace backup::test {

// One storage kind under contract test. `make` builds a client over a fresh,
// empty storage; it may return null to skip (a peer program is missing).
struct StorageClientKind
{
    std::string name;
    std::function<std::shared_ptr<ZoltbakStorageClientService>(const QString &scratchDir)> make;
    // WebDAV answers 404 to a listing of a folder that does not exist.
    bool missingFolderListIsError = false;
};

// The contract every storage client keeps. Another client joins by adding
//   INSTANTIATE_TEST_SUITE_P(WebDav, StorageContractTest, ::testing::Values(StorageClientKind{...}));
// in a test file of the same binary.
class StorageContractTest : public ::testing::TestWithParam<StorageClientKind>
{
protected:
    void SetUp() override;

    QTemporaryDir _scratch;
    std::shared_ptr<ZoltbakStorageClientService> _client;
};

inline std::string storageKindName(const ::testing::TestParamInfo<StorageClientKind> &info)
{
    return info.param.name;
}

} // namespace backup::test
