#include "engine/common/password.h"

#include <gtest/gtest.h>

#include <csignal>

// The HTTP client library writes to its sockets without MSG_NOSIGNAL: a request the server has
// already refused and closed must give the test an error to check, not kill the test process.
int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    engine::SetPasswordHashCost(engine::PasswordHashCost::TestMinimum); // the hashing tests switch back
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
