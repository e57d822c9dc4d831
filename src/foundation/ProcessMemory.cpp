#include "foundation/ProcessMemory.h"

#include <QObject>

#include <malloc.h>
#include <sqlite3.h>

namespace {
constexpr int kOwnMappingFrom = 256 * 1024;
// As much as SQLite's default page cache of a connection (2,000 KiB), in KiB.
constexpr int kPageCacheKiB = 2048;
constexpr int kPageSize = 4096; // SQLite's default; larger pages fall back to the heap
} // namespace

void ProcessMemory::configure() {
    // Setting either value by hand also stops glibc from moving both by itself.
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
    mallopt(M_TRIM_THRESHOLD, 2 * kOwnMappingFrom);
    // Refused (and without effect) once SQLite has been used in this process.
    int header = 0;
    if (sqlite3_config(SQLITE_CONFIG_PCACHE_HDRSZ, &header) == SQLITE_OK)
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, kPageSize + header, -kPageCacheKiB);
}

void ProcessMemory::release() {
    malloc_trim(0);
}

void ProcessMemory::releaseWhenGone(QObject* object) {
    QObject::connect(object, &QObject::destroyed, [] { release(); });
}
