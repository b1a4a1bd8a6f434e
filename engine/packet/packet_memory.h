#pragma once
// Large packets are made of a great many small allocations. Freed, the C library hands that memory back
// to the system and the next large packet faults it in again page by page, which costs a large query
// about a quarter of its time. A process that moves large packets keeps what it freed instead, up to a
// bound, for the next one. Called once by the server at start and by the programs' connection.
namespace engine {

void keepFreedPacketMemory();
// Gives the memory kept that way back to the system (an idle server calls it).
void releaseFreedPacketMemory();
// Bounds the heaps the C library keeps, one per group of threads: what each keeps for reuse is
// bounded, and so then is their sum. For a process of many threads (the server), before they start.
void boundHeapArenas(int arenas);

} // namespace engine
