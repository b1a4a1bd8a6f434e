/*
 * Hashes and verifies passwords at two costs, switching the shared current cost through a scoped
 * guard. A hash's text carries the cost it was made at, so verifying must work whichever cost is
 * current. Wrong passwords and an empty hash must be refused.
 */
#include "engine/common/password.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Hashes at the cost the programs use for the length of a test; the suites run at the test minimum.
class ProgramHashCost {
public:
    // The initialiser list runs before the body, so before_ holds the old cost and not the one set
    // here.
    ProgramHashCost() : before_(engine::CurrentPasswordHashCost()) { engine::SetPasswordHashCost(engine::PasswordHashCost::Interactive); }
    ~ProgramHashCost() { engine::SetPasswordHashCost(before_); }

private:
    engine::PasswordHashCost before_;
};

} // namespace

TEST(PasswordHash, TheProgramsHashWithArgon2idAtTheInteractiveCost)
{
    ProgramHashCost programs;
    const std::string hash = engine::hashPassword("母婴123");
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    EXPECT_NE(hash.find("m=65536,t=2"), std::string::npos) << hash;
    EXPECT_TRUE(engine::verifyPassword("母婴123", hash));
    EXPECT_FALSE(engine::verifyPassword("母婴124", hash));
    EXPECT_NE(engine::hashPassword("母婴123"), hash) << "every hash has a salt of its own";
}

TEST(PasswordHash, AHashOfEitherCostVerifiesWhateverTheCostNowIs)
{
    const std::string cheap = engine::hashPassword("8866");
    EXPECT_NE(cheap.find("t=1"), std::string::npos) << "the suites run at the test minimum: " << cheap;
    std::string dear;
    {
        ProgramHashCost programs;
        dear = engine::hashPassword("8866");
        EXPECT_TRUE(engine::verifyPassword("8866", cheap));
    }
    // The guard has ended, so the dearer hash is now checked while the test minimum is current
    // again.
    EXPECT_TRUE(engine::verifyPassword("8866", dear));
    EXPECT_FALSE(engine::verifyPassword("", dear));
    EXPECT_FALSE(engine::verifyPassword("8866", ""));
}
