// Counts heap allocations while a test asks for it; the program's operator
// new goes to the C library as usual otherwise.
#ifndef KIRO_TESTS_EMU_ALLOC_COUNTER_H
#define KIRO_TESTS_EMU_ALLOC_COUNTER_H

namespace alloc_counter {

void start() noexcept;
// stops counting and returns the allocations since start
long stop() noexcept;
long count() noexcept;

} // namespace alloc_counter

#endif // KIRO_TESTS_EMU_ALLOC_COUNTER_H
