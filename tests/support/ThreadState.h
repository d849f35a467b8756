// ThreadState: what /proc tells about one thread of a process, for tests of sleeping and waking.
#pragma once

#include <sys/types.h>

// The calling thread's id (the main thread's equals the process id).
pid_t currentThreadId();

// The scheduler state letter of thread tid of process pid ('R' running, 'S' asleep, ...), or 0
// when the thread cannot be read.
char threadState(pid_t pid, pid_t tid);

// Waits, up to timeoutMs, until thread tid of process pid sleeps; false when it never did.
bool waitUntilThreadSleeps(pid_t pid, pid_t tid, int timeoutMs);

// How often thread tid of process pid gave up the processor of its own accord so far: its
// wake-ups, as the kernel counts them. Negative when the thread cannot be read.
long voluntarySwitches(pid_t pid, pid_t tid);

// The same summed over every thread process pid has now: the process's wake-ups (those of
// threads that already ended are not counted). Negative when the process cannot be read.
long processVoluntarySwitches(pid_t pid);
