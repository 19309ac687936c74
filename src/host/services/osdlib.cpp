// Executable and reserved memory, and shared modules, over the C library.
#include "host/services/osdlib.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

// Failure is MAP_FAILED, not null, so a null test misses it; a size of 0 fails this way too. The
// caller must keep the size for osd_free_executable().
void *osd_alloc_executable(std::size_t size)
{
	return ::mmap(nullptr, size, PROT_EXEC | PROT_READ | PROT_WRITE, MAP_ANONYMOUS | MAP_SHARED, -1, 0);
}

void osd_free_executable(void *ptr, std::size_t size)
{
	::munmap(ptr, size);
}

namespace osd {

bool invalidate_instruction_cache(void const *start, std::size_t size) noexcept
{
	// The builtin takes plain char pointers, hence the cast, and an exclusive end. It reports no
	// result, so the answer is always true.
	char *const begin = const_cast<char *>(static_cast<char const *>(start));
	__builtin___clear_cache(begin, begin + size);
	return true;
}

// Each block is rounded up to whole pages by itself, so blocks can be given separate access. With
// 4096-byte pages, blocks of 100 and 5000 take 1 + 2 pages, 12288 bytes. The size outputs are
// written only on success.
void *virtual_memory_allocation::do_alloc(std::initializer_list<std::size_t> blocks, unsigned intent, std::size_t &size, std::size_t &page_size) noexcept
{
	(void)intent;
	long const p = ::sysconf(_SC_PAGESIZE);
	if (p <= 0)
		return nullptr;
	std::size_t const pagesize = std::size_t(p);
	std::size_t pages = 0;
	for (std::size_t const block : blocks)
	{
		// Dividing first avoids the wrap that adding pagesize - 1 could cause for a huge block.
		std::size_t const n = (block / pagesize) + ((block % pagesize) ? 1 : 0);
		if (__builtin_add_overflow(pages, n, &pages))
			return nullptr;
	}
	std::size_t total;
	// An empty list, or one of zero-sized blocks, reserves nothing.
	if (!pages || __builtin_mul_overflow(pages, pagesize, &total))
		return nullptr;
	void *const result = ::mmap(nullptr, total, PROT_NONE, MAP_ANONYMOUS | MAP_SHARED, -1, 0);
	if (result == MAP_FAILED)
		return nullptr;
	size = total;
	page_size = pagesize;
	return result;
}

void virtual_memory_allocation::do_free(void *start, std::size_t size) noexcept
{
	::munmap(start, size);
}

bool virtual_memory_allocation::do_set_access(void *start, std::size_t size, unsigned access) noexcept
{
	// The access given replaces the old one rather than adding to it; NONE takes all access away.
	int prot = PROT_NONE;
	if (access & READ)
		prot |= PROT_READ;
	if (access & WRITE)
		prot |= PROT_WRITE;
	if (access & EXECUTE)
		prot |= PROT_EXEC;
	return ::mprotect(start, size, prot) == 0;
}

namespace {

// Binds to the first listed library that has the first symbol found.
class dynamic_module_posix_impl : public dynamic_module
{
public:
	explicit dynamic_module_posix_impl(std::vector<std::string> &&libraries)
		: m_libraries(std::move(libraries))
	{
	}

	// Addresses handed out earlier must not be used after this.
	~dynamic_module_posix_impl() override
	{
		if (m_module)
			::dlclose(m_module);
	}

	generic_fptr_t get_symbol_address(char const *symbol) override
	{
		// Once bound, the other libraries are never tried, even if this one lacks the symbol.
		if (m_module)
			return reinterpret_cast<generic_fptr_t>(::dlsym(m_module, symbol));

		for (auto const &name : m_libraries)
		{
			void *const module = ::dlopen(name.c_str(), RTLD_LAZY);
			if (!module)
				continue;
			void *const address = ::dlsym(module, symbol);
			if (address)
			{
				// Kept only on a match, so a failed lookup leaves the object unbound and the next
				// call walks the list again.
				m_module = module;
				return reinterpret_cast<generic_fptr_t>(address);
			}
			::dlclose(module);
		}
		return nullptr;
	}

private:
	std::vector<std::string> m_libraries;
	void *m_module = nullptr;
};

} // anonymous namespace

// Loads nothing yet: a missing library shows only as a null from get_symbol_address().
dynamic_module::ptr dynamic_module::open(std::vector<std::string> &&libraries)
{
	return std::make_unique<dynamic_module_posix_impl>(std::move(libraries));
}

} // namespace osd
