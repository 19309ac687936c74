// Bound delegate calls beside a direct call.
#include "util/delegate.h"

#include <benchmark/benchmark.h>

namespace {

struct base
{
	virtual ~base() = default;
	virtual int step(int x) { return x + 1; }
	// Reads a member, so the call depends on the object it is bound to and not on x alone.
	int plain(int x) { return x + m_add; }
	int m_add = 1;
};

struct derived : base
{
	int step(int x) override { return x + 2; }
};

// noinline keeps a real call here; inlined, the baseline would shrink to a bare addition.
[[gnu::noinline]] int direct(base &obj, int x) { return obj.plain(x); }

void BM_DirectCall(benchmark::State &state)
{
	derived obj;
	int x = 0;
	for (auto _ : state)
	{
		// Each result is the next argument, so the calls form a chain and can't overlap freely.
		x = direct(obj, x);
		benchmark::DoNotOptimize(x);
	}
}

void BM_DelegateNonVirtual(benchmark::State &state)
{
	derived obj;
	delegate<int (int)> const d(&base::plain, &obj);
	int x = 0;
	for (auto _ : state)
	{
		x = d(x);
		benchmark::DoNotOptimize(x);
	}
}

void BM_DelegateVirtual(benchmark::State &state)
{
	derived obj;
	// Named through base but bound to a derived object, so virtual dispatch reaches derived::step
	// and x grows by 2 per call.
	delegate<int (int)> const d(&base::step, &obj);
	int x = 0;
	for (auto _ : state)
	{
		x = d(x);
		benchmark::DoNotOptimize(x);
	}
}

void BM_DelegateLambda(benchmark::State &state)
{
	// Captured by reference, so it has to outlive the delegate.
	int add = 1;
	delegate<int (int)> const d([&add] (int x) { return x + add; });
	int x = 0;
	for (auto _ : state)
	{
		x = d(x);
		benchmark::DoNotOptimize(x);
	}
}

} // anonymous namespace

BENCHMARK(BM_DirectCall);
BENCHMARK(BM_DelegateNonVirtual);
BENCHMARK(BM_DelegateVirtual);
BENCHMARK(BM_DelegateLambda);
BENCHMARK_MAIN();
