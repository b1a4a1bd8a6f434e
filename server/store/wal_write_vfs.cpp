#include "server/store/wal_write_vfs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server::store {

namespace {

// The syncs a database file is owed: copies of its log made into it without one, and how many of them
// the syncs so far covered. Whoever settles them (the checkpointer's thread, or the first write of the
// log that finds them owed) syncs under `settling`, so a write arriving meanwhile waits for that sync
// instead of making another; a copy made during a sync is still owed after it.
struct OwedSync {
    std::atomic<std::uint64_t> copies{0};
    std::atomic<std::uint64_t> synced{0};
    std::mutex settling;

    bool owed() const { return synced.load(std::memory_order_acquire) < copies.load(std::memory_order_acquire); }
};

std::shared_ptr<OwedSync> owedSyncOf(const std::string& databasePath)
{
    static std::mutex guard;
    static std::unordered_map<std::string, std::shared_ptr<OwedSync>> byPath;
    std::lock_guard lock(guard);
    std::shared_ptr<OwedSync>& sync = byPath[databasePath];
    if (!sync) sync = std::make_shared<OwedSync>();
    return sync;
}

int settle(OwedSync& sync, const std::string& databasePath)
{
    if (!sync.owed()) return SQLITE_OK;
    std::lock_guard lock(sync.settling);
    if (!sync.owed()) return SQLITE_OK;
    const std::uint64_t upTo = sync.copies.load(std::memory_order_acquire);
    const int failed = syncFileData(databasePath);
    if (failed != 0 && failed != ENOENT) return SQLITE_IOERR_FSYNC; // a file that is gone keeps nothing
    sync.synced.store(upTo, std::memory_order_release);
    return SQLITE_OK;
}

constexpr std::string_view kLogSuffix = "-wal";

// The database file a log belongs to: its name without "-wal".
std::string databaseOfLog(const char* logName)
{
    std::string name = logName ? logName : "";
    if (name.size() > kLogSuffix.size() && name.compare(name.size() - kLogSuffix.size(), kLogSuffix.size(), kLogSuffix) == 0)
        name.resize(name.size() - kLogSuffix.size());
    return name;
}

// A log frame starts with a header of this size; its bytes 4 to 7 (big-endian) hold the database's
// size in pages after a commit, and 0 in every frame that is not a transaction's last.
constexpr int kFrameHeaderBytes = 24;
// What a log file gathers at most (its buffer, kept for the file's life): a larger transaction goes
// to the file a buffer at a time.
constexpr std::size_t kMostGathered = 256u << 10;
// SQLite's own layer writes at most 128 KiB less a byte in one call.
constexpr std::size_t kBytesPerWrite = 64u << 10;

bool isCommitFrameHeader(const void* data, int bytes)
{
    if (bytes != kFrameHeaderBytes) return false;
    const auto* b = static_cast<const unsigned char*>(data);
    return (b[4] | b[5] | b[6] | b[7]) != 0;
}

sqlite3_vfs* lower(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

// The log file as this layer holds it: the bytes written since the last write to the file, which
// follow each other from `gatheredAt`, and SQLite's own file after this record.
struct LogFile {
    sqlite3_file base;
    sqlite3_file* file;
    std::string database;
    std::shared_ptr<OwedSync> databaseSync; // of `database`
    std::string gathered;
    sqlite3_int64 gatheredAt = 0;
    bool commitPageNext = false; // the last write was a commit frame's header: its page ends the transaction

    static LogFile& of(sqlite3_file* f) { return *reinterpret_cast<LogFile*>(f); }

    // Before the log's bytes change on the disk: they may be all that holds what a copy wrote to the
    // database file without syncing it.
    int settleDatabase() { return settle(*databaseSync, database); }

    int writeGathered()
    {
        if (gathered.empty()) return SQLITE_OK;
        int rc = settleDatabase();
        for (std::size_t from = 0; from < gathered.size() && rc == SQLITE_OK; from += kBytesPerWrite) {
            const std::size_t bytes = std::min(kBytesPerWrite, gathered.size() - from);
            rc = file->pMethods->xWrite(file, gathered.data() + from, static_cast<int>(bytes), gatheredAt + static_cast<sqlite3_int64>(from));
        }
        gathered.clear();
        return rc;
    }
};

constexpr std::size_t kLogFileBytes = (sizeof(LogFile) + 15) / 16 * 16;

sqlite3_file* lowerFileOf(sqlite3_file* f) { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kLogFileBytes); }

int logClose(sqlite3_file* f)
{
    LogFile& log = LogFile::of(f);
    const int written = log.writeGathered();
    const int closed = log.file->pMethods->xClose(log.file);
    log.~LogFile();
    return written != SQLITE_OK ? written : closed;
}

int logRead(sqlite3_file* f, void* data, int bytes, sqlite3_int64 at)
{
    LogFile& log = LogFile::of(f);
    if (const int rc = log.writeGathered(); rc != SQLITE_OK) return rc;
    return log.file->pMethods->xRead(log.file, data, bytes, at);
}

// Gathers the frames of a transaction; they go to the file at once when its commit frame is complete
// (before SQLite publishes the commit to the other connections), when a write does not follow the last
// one, or when the buffer is full. A failed write of the gathered bytes fails the write that set it off.
int logWrite(sqlite3_file* f, const void* data, int bytes, sqlite3_int64 at)
{
    LogFile& log = LogFile::of(f);
    const bool follows = at == log.gatheredAt + static_cast<sqlite3_int64>(log.gathered.size());
    if (!log.gathered.empty() && (!follows || log.gathered.size() + static_cast<std::size_t>(bytes) > kMostGathered)) {
        if (const int rc = log.writeGathered(); rc != SQLITE_OK) return rc;
    }
    if (log.gathered.empty()) {
        log.gatheredAt = at;
        log.gathered.reserve(kMostGathered);
    }
    log.gathered.append(static_cast<const char*>(data), static_cast<std::size_t>(bytes));
    const bool endsCommit = log.commitPageNext;
    log.commitPageNext = isCommitFrameHeader(data, bytes);
    if (endsCommit) return log.writeGathered();
    return SQLITE_OK;
}

int logTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    LogFile& log = LogFile::of(f);
    if (const int rc = log.writeGathered(); rc != SQLITE_OK) return rc;
    if (const int rc = log.settleDatabase(); rc != SQLITE_OK) return rc;
    return log.file->pMethods->xTruncate(log.file, size);
}

int logSync(sqlite3_file* f, int flags)
{
    LogFile& log = LogFile::of(f);
    if (const int rc = log.writeGathered(); rc != SQLITE_OK) return rc;
    return log.file->pMethods->xSync(log.file, flags);
}

int logFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    LogFile& log = LogFile::of(f);
    if (const int rc = log.writeGathered(); rc != SQLITE_OK) return rc;
    return log.file->pMethods->xFileSize(log.file, size);
}

int logLock(sqlite3_file* f, int level) { return LogFile::of(f).file->pMethods->xLock(LogFile::of(f).file, level); }
int logUnlock(sqlite3_file* f, int level) { return LogFile::of(f).file->pMethods->xUnlock(LogFile::of(f).file, level); }
int logCheckReservedLock(sqlite3_file* f, int* out)
{
    return LogFile::of(f).file->pMethods->xCheckReservedLock(LogFile::of(f).file, out);
}
int logFileControl(sqlite3_file* f, int op, void* arg)
{
    LogFile& log = LogFile::of(f);
    if (const int rc = log.writeGathered(); rc != SQLITE_OK) return rc;
    return log.file->pMethods->xFileControl(log.file, op, arg);
}
int logSectorSize(sqlite3_file* f) { return LogFile::of(f).file->pMethods->xSectorSize(LogFile::of(f).file); }
int logDeviceCharacteristics(sqlite3_file* f)
{
    return LogFile::of(f).file->pMethods->xDeviceCharacteristics(LogFile::of(f).file);
}

// The log has no shared memory and no memory map of its own: the database file carries both.
const sqlite3_io_methods kLogMethods = {
    1, logClose, logRead, logWrite, logTruncate, logSync, logFileSize, logLock, logUnlock, logCheckReservedLock,
    logFileControl, logSectorSize, logDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

int layerOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    sqlite3_vfs* below = lower(vfs);
    if ((flags & SQLITE_OPEN_WAL) == 0) return below->xOpen(below, name, f, flags, outFlags);
    LogFile* log = new (f) LogFile{};
    log->file = lowerFileOf(f);
    log->database = databaseOfLog(name);
    log->databaseSync = owedSyncOf(log->database);
    const int rc = below->xOpen(below, name, log->file, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (log->file->pMethods) log->file->pMethods->xClose(log->file);
        log->~LogFile();
        f->pMethods = nullptr;
        return rc;
    }
    log->base.pMethods = &kLogMethods;
    return SQLITE_OK;
}

// Everything else is SQLite's own layer's, called with that layer (it keeps its state there).
int layerDelete(sqlite3_vfs* v, const char* name, int syncDir)
{
    const std::string database = databaseOfLog(name);
    if (database.size() != std::strlen(name)) // a log: it goes only once its database file holds what it held
        if (const int rc = settle(*owedSyncOf(database), database); rc != SQLITE_OK) return rc;
    return lower(v)->xDelete(lower(v), name, syncDir);
}
int layerAccess(sqlite3_vfs* v, const char* name, int flags, int* out) { return lower(v)->xAccess(lower(v), name, flags, out); }
int layerFullPathname(sqlite3_vfs* v, const char* name, int size, char* out)
{
    return lower(v)->xFullPathname(lower(v), name, size, out);
}
void* layerDlOpen(sqlite3_vfs* v, const char* name) { return lower(v)->xDlOpen(lower(v), name); }
void layerDlError(sqlite3_vfs* v, int size, char* out) { lower(v)->xDlError(lower(v), size, out); }
void (*layerDlSym(sqlite3_vfs* v, void* handle, const char* symbol))(void) { return lower(v)->xDlSym(lower(v), handle, symbol); }
void layerDlClose(sqlite3_vfs* v, void* handle) { lower(v)->xDlClose(lower(v), handle); }
int layerRandomness(sqlite3_vfs* v, int size, char* out) { return lower(v)->xRandomness(lower(v), size, out); }
int layerSleep(sqlite3_vfs* v, int microseconds) { return lower(v)->xSleep(lower(v), microseconds); }
int layerCurrentTime(sqlite3_vfs* v, double* out) { return lower(v)->xCurrentTime(lower(v), out); }
int layerGetLastError(sqlite3_vfs* v, int size, char* out) { return lower(v)->xGetLastError(lower(v), size, out); }
int layerCurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* out) { return lower(v)->xCurrentTimeInt64(lower(v), out); }
int layerSetSystemCall(sqlite3_vfs* v, const char* name, sqlite3_syscall_ptr call)
{
    return lower(v)->xSetSystemCall(lower(v), name, call);
}
sqlite3_syscall_ptr layerGetSystemCall(sqlite3_vfs* v, const char* name) { return lower(v)->xGetSystemCall(lower(v), name); }
const char* layerNextSystemCall(sqlite3_vfs* v, const char* name) { return lower(v)->xNextSystemCall(lower(v), name); }

constexpr const char* kLayerName = "dk-wal-writes";

// Registered once, over the default layer; null where that layer lacks a call this one passes on.
sqlite3_vfs* registeredLayer()
{
    static sqlite3_vfs* const layer = []() -> sqlite3_vfs* {
        sqlite3_vfs* below = sqlite3_vfs_find(nullptr);
        if (!below || below->iVersion < 3) return nullptr;
        static sqlite3_vfs v{};
        v.iVersion = 3;
        v.szOsFile = static_cast<int>(kLogFileBytes) + below->szOsFile;
        v.mxPathname = below->mxPathname;
        v.zName = kLayerName;
        v.pAppData = below;
        v.xOpen = layerOpen;
        v.xDelete = layerDelete;
        v.xAccess = layerAccess;
        v.xFullPathname = layerFullPathname;
        v.xDlOpen = layerDlOpen;
        v.xDlError = layerDlError;
        v.xDlSym = layerDlSym;
        v.xDlClose = layerDlClose;
        v.xRandomness = layerRandomness;
        v.xSleep = layerSleep;
        v.xCurrentTime = layerCurrentTime;
        v.xGetLastError = layerGetLastError;
        v.xCurrentTimeInt64 = layerCurrentTimeInt64;
        v.xSetSystemCall = layerSetSystemCall;
        v.xGetSystemCall = layerGetSystemCall;
        v.xNextSystemCall = layerNextSystemCall;
        return sqlite3_vfs_register(&v, 0) == SQLITE_OK ? &v : nullptr;
    }();
    return layer;
}

} // namespace

const char* walWriteVfsName()
{
    sqlite3_vfs* layer = registeredLayer();
    return layer ? layer->zName : nullptr;
}

int syncFileData(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    int failed = 0;
    while (::fdatasync(fd) != 0) {
        if (errno == EINTR) continue;
        failed = errno;
        break;
    }
    ::close(fd);
    return failed;
}

void oweDatabaseSync(const std::string& databasePath) { owedSyncOf(databasePath)->copies.fetch_add(1, std::memory_order_acq_rel); }

int settleDatabaseSync(const std::string& databasePath) { return settle(*owedSyncOf(databasePath), databasePath); }

bool databaseSyncOwed(const std::string& databasePath) { return owedSyncOf(databasePath)->owed(); }

} // namespace server::store
