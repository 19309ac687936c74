// The emu tests replace the global allocator with one that counts while a
// test asks for it (see scheduler_workload_test.cpp).
#ifndef KIRO_TESTS_EMU_ALLOC_COUNTER_H
#define KIRO_TESTS_EMU_ALLOC_COUNTER_H

#include <atomic>

namespace alloctest {

extern std::atomic<bool> g_counting;
extern std::atomic<long> g_allocations;

} // namespace alloctest

#endif // KIRO_TESTS_EMU_ALLOC_COUNTER_H
