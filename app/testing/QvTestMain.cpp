// The main of every test program of the client: the client is set up as the
// app sets it up, then the tests run.

#include <gtest/gtest.h>

#include "app/QvClientSetup.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qvSetUpClient();
    return RUN_ALL_TESTS();
}
