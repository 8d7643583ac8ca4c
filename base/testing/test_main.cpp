#include "base/reset_registry.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // What the last test left goes while the application object still stands,
    // not in static destruction.
    base::resetAllForTesting();
    return status;
}
