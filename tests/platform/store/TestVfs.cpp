// The test file layer: each file SQLite opens through it wraps the system layer's file, and every
// change is passed on after being checked (a full disk) or written down (a power cut to come).
#include "platform/store/TestVfs.h"

#include <sys/stat.h>

#include <cassert>
#include <cstring>
#include <map>

#include "platform/store/SqliteMemory.h"

namespace dd::test {
namespace {

// File methods get only an sqlite3_file and no layer pointer, so they reach the living TestVfs
// through this. It is null outside a TestVfs's lifetime, and then they only pass calls on.
TestVfs* gCurrent = nullptr;

// SQLite allocates this block and sees only base, which must stay the first member for the casts
// to hold. The system layer's own file record sits right behind the struct, where real points.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
    char path[1024];
    bool main;  // the save file itself or its log, not a temporary file
};

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<ShimFile*>(f)->real;
}
ShimFile* shim(sqlite3_file* f) {
    return reinterpret_cast<ShimFile*>(f);
}
// Only the database and its write-ahead log count. Another file under the recorded prefix, such as
// a rollback journal, has main false and its writes are left out.
bool recorded(sqlite3_file* f) {
    return gCurrent != nullptr && shim(f)->main && gCurrent->recording(shim(f)->path);
}

int shimClose(sqlite3_file* f) {
    const int rc = real(f)->pMethods != nullptr ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
    return rc;
}
int shimRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    return real(f)->pMethods->xRead(real(f), out, amount, offset);
}
int shimWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    if (gCurrent != nullptr && gCurrent->diskFull) {
        sqlite3_int64 size = 0;
        real(f)->pMethods->xFileSize(real(f), &size);
        // Only growth is refused. In a 4096-byte file, 4096 bytes at offset 0 pass, while the same
        // write at offset 4096 would end at 8192 and gets SQLITE_FULL.
        if (offset + amount > size) {
            return SQLITE_FULL;
        }
    }
    if (recorded(f)) {
        // The bytes are copied, since the buffer belongs to SQLite and is only lent for this call.
        gCurrent->add(
            {VfsOp::Kind::Write, shim(f)->path, offset,
             std::string(static_cast<const char*>(data), static_cast<std::size_t>(amount))});
    }
    return real(f)->pMethods->xWrite(real(f), data, amount, offset);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (gCurrent != nullptr && gCurrent->diskFull) {
        sqlite3_int64 now = 0;
        real(f)->pMethods->xFileSize(real(f), &now);
        if (size > now) {
            return SQLITE_FULL;
        }
    }
    if (recorded(f)) {
        gCurrent->add({VfsOp::Kind::Truncate, shim(f)->path, size, {}});
    }
    return real(f)->pMethods->xTruncate(real(f), size);
}
int shimSync(sqlite3_file* f, int flags) {
    // Runs before the sync itself and even when skipSyncs is set, but only for the database and
    // its log.
    if (gCurrent != nullptr && gCurrent->onSync && shim(f)->main) {
        gCurrent->onSync(shim(f)->path);
    }
    const bool skip = gCurrent != nullptr && gCurrent->skipSyncs;
    const int rc = skip ? SQLITE_OK : real(f)->pMethods->xSync(real(f), flags);
    // A skipped sync counts as a successful one here, so a replay treats the data before it as
    // lasting.
    if (rc == SQLITE_OK && recorded(f)) {
        gCurrent->add({VfsOp::Kind::Sync, shim(f)->path, 0, {}});
    }
    return rc;
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int shimLock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
int shimUnlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int shimCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int shimSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int shimDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int shimShmMap(sqlite3_file* f, int region, int regionSize, int extend, void volatile** out) {
    if (gCurrent != nullptr && gCurrent->diskFull && extend != 0) {
        // The index beside the log cannot grow past what it already holds.
        struct stat st {};
        const std::string shm = std::string(shim(f)->path) + "-shm";
        const long long have = ::stat(shm.c_str(), &st) == 0 ? st.st_size : 0;
        // Region numbers start at 0, so region 1 of 32768 bytes needs a 65536-byte file. A missing
        // file counts as 0 bytes, which refuses even the first region.
        if (static_cast<long long>(region + 1) * regionSize > have) {
            return SQLITE_IOERR_SHMSIZE;
        }
    }
    return real(f)->pMethods->xShmMap(real(f), region, regionSize, extend, out);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void shimShmBarrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int shimShmUnmap(sqlite3_file* f, int deleteFlag) {
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int shimFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int shimUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), offset, p);
}

// The entries are positional and must follow the order of sqlite3_io_methods. Version 3 promises
// the shared memory and fetch calls, which are forwarded unchecked, so the wrapped file has to
// supply them too.
const sqlite3_io_methods kMethods = {
    3,
    shimClose,
    shimRead,
    shimWrite,
    shimTruncate,
    shimSync,
    shimFileSize,
    shimLock,
    shimUnlock,
    shimCheckReservedLock,
    shimFileControl,
    shimSectorSize,
    shimDeviceCharacteristics,
    shimShmMap,
    shimShmLock,
    shimShmBarrier,
    shimShmUnmap,
    shimFetch,
    shimUnfetch,
};

int shimOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* self = static_cast<TestVfs*>(vfs->pAppData);
    ShimFile* s = shim(f);
    // The constructor's szOsFile reserves the room for this second record.
    s->real = reinterpret_cast<sqlite3_file*>(s + 1);
    s->main = name != nullptr && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL)) != 0;
    s->path[0] = '\0';
    if (name != nullptr) {
        std::strncpy(s->path, name, sizeof s->path - 1);
        s->path[sizeof s->path - 1] = '\0';
    }
    struct stat st {};
    // Must be asked before xOpen, which may create the file and so hide that it is new.
    const bool existed = name != nullptr && ::stat(name, &st) == 0;
    // The system layer gets its own sqlite3_vfs, because pAppData in the copy now holds the
    // TestVfs.
    const int rc = self->base()->xOpen(self->base(), name, s->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // Null methods tell SQLite that there is no open file here to close.
        f->pMethods = nullptr;
        return rc;
    }
    f->pMethods = &kMethods;
    if (!existed && recorded(f)) {
        self->add({VfsOp::Kind::Create, s->path, 0, {}});
    }
    return rc;
}

int shimDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    auto* self = static_cast<TestVfs*>(vfs->pAppData);
    // There is no open file to ask for its kind, so the path alone decides. A journal's deletion
    // can thus be noted though its writes were not; the replay's erase ignores unknown names.
    if (name != nullptr && self->recording(name)) {
        self->add({VfsOp::Kind::Delete, name, 0, {}});
    }
    return self->base()->xDelete(self->base(), name, syncDir);
}

int shimSleep(sqlite3_vfs* vfs, int microseconds) {
    auto* self = static_cast<TestVfs*>(vfs->pAppData);
    ++self->sleeps;
    return self->base()->xSleep(self->base(), microseconds);
}

// Takes only Write and Truncate changes. A write past the end fills the gap with zeros: 4 bytes at
// offset 20 of a 10-byte content make it 24 long, with zeros from 10 to 19.
void writeAt(std::string& content, const VfsOp& op) {
    if (op.kind == VfsOp::Kind::Truncate) {
        content.resize(static_cast<std::size_t>(op.offset));
        return;
    }
    const auto end = static_cast<std::size_t>(op.offset) + op.bytes.size();
    if (content.size() < end) {
        content.resize(end, '\0');
    }
    content.replace(static_cast<std::size_t>(op.offset), op.bytes.size(), op.bytes);
}

}  // namespace

TestVfs::TestVfs() {
    assert(gCurrent == nullptr && "one test file layer at a time");
    // Has to come before sqlite3_vfs_find, which itself starts SQLite.
    useSqliteMemoryPool();  // SQLite takes its allocator only before it first starts
    base_ = sqlite3_vfs_find(nullptr);
    // Starting from a copy keeps the system layer's functions for all but the three replaced
    // below.
    vfs_ = *base_;
    vfs_.iVersion = base_->iVersion;
    vfs_.szOsFile = static_cast<int>(sizeof(ShimFile)) + base_->szOsFile;
    vfs_.zName = "deepdash-test";
    vfs_.pNext = nullptr;
    vfs_.pAppData = this;
    vfs_.xOpen = shimOpen;
    vfs_.xDelete = shimDelete;
    vfs_.xSleep = shimSleep;
    gCurrent = this;
    sqlite3_vfs_register(&vfs_, 1);
}

// Connections opened through this layer must be closed by now, since they still point at vfs_. In
// a test, declare the TestVfs before its stores.
TestVfs::~TestVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
    gCurrent = nullptr;
}

TestVfs* TestVfs::current() {
    return gCurrent;
}

// Replays the first `cut` changes onto empty files, so a recording should start before its files
// exist. Each file carries both its current bytes and those of its last sync; `how` picks between
// them at the end.
std::vector<std::pair<std::string, std::string>> filesAfterStop(const std::vector<VfsOp>& ops,
                                                                std::size_t cut, Stop how,
                                                                std::mt19937& chance) {
    struct File {
        std::string current;
        bool lasting = false;  // its name is on the disk
        std::string synced;
        // Changes since the last sync, in order. They point into ops, which stays untouched during
        // the call.
        std::vector<const VfsOp*> pending;
    };
    std::map<std::string, File> files;
    for (std::size_t i = 0; i < cut && i < ops.size(); ++i) {
        const VfsOp& op = ops[i];
        switch (op.kind) {
            case VfsOp::Kind::Mark:
                break;
            case VfsOp::Kind::Create:
                files.try_emplace(op.file);
                break;
            case VfsOp::Kind::Write:
            case VfsOp::Kind::Truncate: {
                File& f = files[op.file];
                writeAt(f.current, op);
                f.pending.push_back(&op);
                break;
            }
            case VfsOp::Kind::Sync: {
                File& f = files[op.file];
                f.synced = f.current;
                f.pending.clear();
                // The first sync of a new log syncs its folder too: every name in it lasts.
                for (auto& [name, other] : files) {
                    other.lasting = true;
                }
                break;
            }
            case VfsOp::Kind::Delete:
                // A deletion lasts at once, even for a power cut with no sync after it.
                files.erase(op.file);
                break;
        }
    }
    std::vector<std::pair<std::string, std::string>> out;
    // The map is walked in path order, so an equally seeded generator gives the same outcome
    // again.
    const auto coin = [&chance]() { return (chance() & 1u) != 0; };
    for (auto& [name, f] : files) {
        if (how == Stop::Killed) {
            out.emplace_back(name, f.current);
            continue;
        }
        const bool someKept = how == Stop::PowerCutSomeKept;
        // A name no sync has covered is lost in a plain power cut and kept by a coin toss in the
        // other. A lasting file never synced itself comes out empty in a plain cut.
        if (!f.lasting && !(someKept && coin())) {
            continue;
        }
        std::string content = f.synced;
        if (someKept) {
            for (const VfsOp* op : f.pending) {
                // Each change is tossed for on its own. With "AAAA" synced and "BB" at 0 and "CC"
                // at 2 pending, the result is AAAA, BBAA, AACC or BBCC.
                if (coin()) {
                    writeAt(content, *op);
                }
            }
        }
        out.emplace_back(name, std::move(content));
    }
    return out;
}

}  // namespace dd::test
