#pragma once

namespace lapline {

// Hands the free pages of the C heap back to the system. glibc keeps what is freed in each
// thread's arena for later allocations, so after a scene goes (its objects, meshes, the GL
// driver's copies and its binned frames, freed from the main thread and the rasteriser threads)
// the process stays as large as at the scene's peak: race after race, a session grows by what
// each freed and kept. Costs a walk over the heap (a millisecond or two); for the moment after a
// scene load, not for every frame. Does nothing where the allocator has no such call.
void giveBackFreedMemory();

}  // namespace lapline
