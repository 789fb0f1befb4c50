#pragma once

// The process's heap as the system sees it.
namespace Memory {

// Hands the heap's free pages back to the system. The C library keeps what a large text
// leaves behind for later use otherwise, and the process stays as large as at its peak.
void giveBack();

} // namespace Memory
