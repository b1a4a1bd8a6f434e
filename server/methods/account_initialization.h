#pragma once
// The initialization of an account set (Update_Initialization). Modes 1 to 3 clear every business
// record and set the balances the records made to zero (mode 3 keeps the stock and its open batches
// as opening stock); mode 4 clears the records of a period and books what they left in the balances
// as opening rows, so that every stored balance stays equal to the rows that remain.
#include "server/store/database.h"

#include <chrono>
#include <string>

namespace server::methods {

enum class InitializationMode : int {
    KeepMasterData = 1, // everything but the master data
    KeepAdminOnly = 2,  // everything but the operator admin
    KeepStock = 3,      // every business record; the stock stays as opening stock
    Period = 4,         // the business records dated from `from` to `to`
};

// What every other write of the account set is refused with while an initialization runs.
inline constexpr const char* kInitializationRunning = "账套正在进行系统初始化，暂时不能保存数据，请在初始化完成后再试";

// An initialization clears a whole ledger at once: it may run ten times a call's time limit (0: none).
inline std::chrono::milliseconds initializationTimeLimit(std::chrono::milliseconds statements) { return statements * 10; }

// Runs inside the caller's transaction; refuses an unknown mode or a period without valid dates.
void initializeAccountSet(store::Database& db, int mode, const std::string& from, const std::string& to);

} // namespace server::methods
