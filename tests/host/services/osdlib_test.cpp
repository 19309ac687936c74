// Executable and reserved memory, and the shared-module lookup.
#include "host/services/osdlib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

TEST(OsdMemory, ExecutableMapping)
{
	void *const p = osd_alloc_executable(4096);
	ASSERT_NE(MAP_FAILED, p);
	std::memset(p, 0xc3, 16); // writable
	EXPECT_TRUE(osd::invalidate_instruction_cache(p, 16));
	osd_free_executable(p, 4096);
	// An empty mapping fails, and failure is MAP_FAILED rather than null, so a caller must not
	// test the result against nullptr.
	EXPECT_EQ(MAP_FAILED, osd_alloc_executable(0));
}

TEST(OsdMemory, ReserveWholePages)
{
	std::size_t const page = std::size_t(::sysconf(_SC_PAGESIZE));
	std::size_t size = 0, page_size = 0;
	// Each block is rounded up by itself: 1 byte takes one page and page + 1 bytes take two, three
	// pages together.
	void *const p = osd::virtual_memory_allocation::do_alloc({ 1, page + 1 }, 0, size, page_size);
	ASSERT_NE(nullptr, p);
	EXPECT_EQ(3 * page, size); // 12,288 on 4096-byte pages
	EXPECT_EQ(page, page_size);
	// Access is granted before the store below touches the page.
	EXPECT_TRUE(osd::virtual_memory_allocation::do_set_access(p, page, osd::virtual_memory_allocation::READ_WRITE));
	static_cast<char *>(p)[page - 1] = 1;
	// An address that does not start on a page boundary is refused.
	EXPECT_FALSE(osd::virtual_memory_allocation::do_set_access(static_cast<char *>(p) + 1, page, osd::virtual_memory_allocation::READ));
	// The size to give back is the rounded one that do_alloc reported, not the sum of the
	// requests.
	osd::virtual_memory_allocation::do_free(p, size);

	size = page_size = 7;
	EXPECT_EQ(nullptr, osd::virtual_memory_allocation::do_alloc({ 0, 0 }, 0, size, page_size));
	// The 7 is still there, so a request for no bytes leaves size unwritten.
	EXPECT_EQ(7U, size);

	osd::virtual_memory_allocation block({ 2 * page }, 0);
	ASSERT_TRUE(block);
	EXPECT_TRUE(block.set_access(page, page, osd::virtual_memory_allocation::READ_WRITE));
	// Offset and length reach page 3 of a two-page block, so the call is refused and the second
	// page stays writable for the store below.
	EXPECT_FALSE(block.set_access(page, 2 * page, osd::virtual_memory_allocation::READ));
	static_cast<char *>(block.get())[page] = 2;
}

bool loaded(char const *path)
{
	// RTLD_NOLOAD yields a handle only if the library is already in the process. That handle adds
	// a reference, which must be closed or the library would stay loaded because of the check
	// itself.
	void *const h = ::dlopen(path, RTLD_LAZY | RTLD_NOLOAD);
	if (h)
		::dlclose(h);
	return h != nullptr;
}

TEST(OsdModule, KeepsTheFirstLibraryWithTheSymbol)
{
	ASSERT_FALSE(loaded(OSDLIB_TEST_FIRST));
	ASSERT_FALSE(loaded(OSDLIB_TEST_SECOND));
	{
		// The first name can't be opened and the second library lacks the symbol looked up first,
		// so the search ends at the third.
		auto module = osd::dynamic_module::open({ "kiro-no-such-library.so", OSDLIB_TEST_FIRST, OSDLIB_TEST_SECOND });
		EXPECT_FALSE(loaded(OSDLIB_TEST_FIRST)); // nothing before the first lookup

		auto const second_only = module->bind<int (*)()>("osdlib_test_second_only");
		ASSERT_NE(nullptr, second_only);
		EXPECT_EQ(42, second_only());
		EXPECT_FALSE(loaded(OSDLIB_TEST_FIRST));
		EXPECT_TRUE(loaded(OSDLIB_TEST_SECOND));

		// from now on only the kept library is searched
		auto const common = module->bind<int (*)()>("osdlib_test_common");
		ASSERT_NE(nullptr, common);
		// The two libraries return 1 and 2 for this symbol, so the value tells which one answered.
		EXPECT_EQ(2, common());
		EXPECT_EQ(nullptr, module->get_symbol_address("osdlib_test_missing"));
	}
	EXPECT_FALSE(loaded(OSDLIB_TEST_SECOND)); // closed with the handle

	auto none = osd::dynamic_module::open({ OSDLIB_TEST_FIRST });
	// A failed lookup settles nothing: the library is closed again, and the next lookup searches
	// anew and keeps it.
	EXPECT_EQ(nullptr, none->get_symbol_address("osdlib_test_second_only"));
	EXPECT_FALSE(loaded(OSDLIB_TEST_FIRST));
	EXPECT_NE(nullptr, none->get_symbol_address("osdlib_test_common"));
	EXPECT_TRUE(loaded(OSDLIB_TEST_FIRST));
}

} // namespace
