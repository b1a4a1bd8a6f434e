#pragma once
// Copies an account set's write-ahead log back into its database file on a thread of its own, so that a
// committing call neither waits for that copy nor for its flush. SQLite would otherwise run the copy
// inside the commit that first takes the log past its size, holding up every writer queued behind it.
#include "server/store/database.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace server::store {

class WalCheckpointer {
public:
    struct Limits {
        // A commit that leaves at least this many pages in the log has them copied in the background,
        // and the next one copies what came in meanwhile.
        int backgroundFrames = 4000;
        // When earlier commits left this many pages in the log, the committing connection copies it
        // itself (the bound).
        int inlineFrames = 20'000;
        // A background copy goes over the log again while its last pass had more than this to copy.
        int catchUpFrames = 256;
    };

    WalCheckpointer(std::string path, const ConnectionSettings* settings, Limits limits);
    ~WalCheckpointer(); // lets a running copy end and joins the thread
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Makes the commits of this connection report the log's size here instead of copying it themselves.
    void watch(Database& db);

    bool copying() const; // a background copy is running
    std::uint64_t backgroundCheckpoints() const;
    std::uint64_t catchUpCopies() const;

private:
    static int onCommit(void* self, sqlite3* db, const char* schema, int frames);
    void catchUp(sqlite3* db, const char* schema);
    bool takeCopied(); // true once after each background copy
    void startThread(); // under mutex_
    void wake();
    void run();
    void copyInBackground();
    bool stopping() const;

    const std::string path_;
    const ConnectionSettings* settings_;
    const Limits limits_;
    mutable std::mutex mutex_;
    std::condition_variable wakeUp_;
    enum class State { Idle, Copying, Copied } state_ = State::Idle;
    bool stopping_ = false;
    std::string owedSync_; // the database file whose sync a catch-up left to the thread, or empty
    std::uint64_t background_ = 0;
    std::uint64_t catchUps_ = 0;
    std::thread thread_; // started by the first commit that needs it
};

} // namespace server::store
