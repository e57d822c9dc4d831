#pragma once

class QObject;

// How the till's process keeps its memory from growing over a day of work.
namespace ProcessMemory {
// First thing in main(), before any database is opened:
// - glibc hands blocks from 256 KB up (window backing stores, long lists) mappings of their
//   own, which go back to the system when freed. Left to itself it raises that threshold
//   each time such a block is freed, up to 32 MB, and then takes them from the heap, which a
//   process running all day does not hand back.
// - Each SQLite connection takes its page cache (2 MB) as one block of its own instead of page
//   by page from the heap: the login opens the business database anew at every sign-on, and
//   the pages of each new cache would otherwise settle all over the heap between the other
//   allocations and keep it from shrinking.
void configure();
// Hands the free pages inside the heap back to the system; at moments the till is idle
// anyway, such as one main window replacing another.
void release();
// release() once the object is destroyed: for windows that held long lists.
void releaseWhenGone(QObject* object);
} // namespace ProcessMemory
