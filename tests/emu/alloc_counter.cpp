/*
 * Replaces the global operator new and delete with versions built on malloc and free. The plain
 * and nothrow forms share one helper, which adds to an atomic tally while a flag is up. The tally
 * is one for the whole process, so allocations from other threads count too.
 */
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_counting{ false };
std::atomic<long> g_allocations{ 0 };

void *counted_alloc(std::size_t size)
{
	if (g_counting.load(std::memory_order_relaxed))
		g_allocations.fetch_add(1, std::memory_order_relaxed);
	// malloc may return null for zero bytes, which would pass for a failure here, so one byte is
	// requested.
	if (void *const p = std::malloc(size ? size : 1))
		return p;
	throw std::bad_alloc();
}
} // anonymous namespace

void *operator new(std::size_t size) { return counted_alloc(size); }
void *operator new[](std::size_t size) { return counted_alloc(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
	try { return counted_alloc(size); } catch (...) { return nullptr; }
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
	try { return counted_alloc(size); } catch (...) { return nullptr; }
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }

namespace alloc_counter {

void start() noexcept
{
	// Cleared before the flag goes up, so no allocation counted afterwards is wiped.
	g_allocations = 0;
	g_counting = true;
}

long stop() noexcept
{
	g_counting = false;
	return g_allocations.load();
}

long count() noexcept
{
	return g_allocations.load();
}

} // namespace alloc_counter
