/*
 * Builds 7z archives in memory, opens them through the r7z functions and compares the listed
 * entries and extracted bytes with what went in. Ordinary archives come from test::sevenz_writer;
 * unusual headers are put together byte by byte with correct CRCs, so that the reader gets past
 * the checksums to the counts, sizes and coders behind them. open() replaces the archive held by
 * an archive_ptr, and extract() copies an entry out and frees the library's buffer. In these tests
 * damage to the container shows up on opening, while wrong contents and unknown coders show up on
 * extraction.
 */
#include "host/kit/sevenz.h"

#include "util/archive/archive_test_writers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using test::bytes;

// The archive reads from its data: the handle keeps its own copy alive.
struct archive_ptr
{
	bytes data;
	r7z_archive *archive = nullptr;
	// The destructor's body runs before the members are destroyed, so the archive is closed while
	// the bytes it reads from still exist.
	~archive_ptr() { reset(); }
	// Setting the pointer to null keeps a later reset, or the destructor after it, from closing
	// the same archive twice.
	void reset() { if (archive) r7z_archive_close(archive); archive = nullptr; }
	r7z_archive *get() const { return archive; }
};

// Copies the bytes into result first and opens that copy, which lets callers pass a temporary such
// as w.build().
int open(bytes const &data, archive_ptr &result)
{
	// The old archive has to go before data is replaced, because it still reads from the old
	// bytes.
	result.reset();
	result.data = data;
	return r7z_archive_open(&result.archive, result.data.data(), result.data.size());
}

// On success the library hands over a buffer that the caller must release with std::free. On an
// error out keeps its old contents.
int extract(r7z_archive *a, std::uint32_t index, bytes &out)
{
	void *data = nullptr;
	std::size_t size = 0;
	int const err = r7z_archive_extract(a, index, &data, &size);
	if (!err)
	{
		out.assign(static_cast<std::uint8_t *>(data), static_cast<std::uint8_t *>(data) + size);
		std::free(data);
	}
	return err;
}

// The members cover a directory, two files with data and an empty file. Tests below use the
// positions: 1 and 3 have data, 2 is the empty file.
test::sevenz_writer three_members()
{
	test::sevenz_writer w;
	w.members.push_back({ u"dir", {}, true, true, std::nullopt });
	w.members.push_back({ u"dir/a.bin", test::sample_data(3000, 1), false, true, std::nullopt });
	w.members.push_back({ u"empty.txt", {}, false, true, std::nullopt });
	w.members.push_back({ u"b.bin", test::sample_data(5000, 2), false, true, std::nullopt });
	return w;
}

TEST(Sevenz, EveryLayoutListsAndExtracts)
{
	// Four choices of two values each make 16 archives. SCOPED_TRACE names the combination when
	// one of them fails.
	for (auto method : { test::sevenz_writer::coder::COPY, test::sevenz_writer::coder::LZMA })
		for (bool solid : { false, true })
			for (bool encoded : { false, true })
				for (bool folder_crc : { false, true })
				{
					SCOPED_TRACE(testing::Message() << "method " << int(method) << " solid " << solid << " encoded " << encoded << " folder crc " << folder_crc);
					test::sevenz_writer w = three_members();
					w.method = method;
					w.solid = solid;
					w.encode_header = encoded;
					w.folder_crc = folder_crc;
					archive_ptr a;
					ASSERT_EQ(R7Z_OK, open(w.build(), a));
					ASSERT_EQ(4u, r7z_archive_num_entries(a.get()));
					// 4 is the first index past the end and has to give null.
					EXPECT_EQ(nullptr, r7z_archive_entry(a.get(), 4));
					for (std::uint32_t i = 0; i < 4; ++i)
					{
						r7z_entry const *e = r7z_archive_entry(a.get(), i);
						ASSERT_NE(nullptr, e);
						EXPECT_EQ(w.members[i].name, std::u16string(e->name));
						EXPECT_EQ(w.members[i].directory, e->is_directory);
						EXPECT_EQ(w.members[i].data.size(), e->size);
						// Only members with bytes carry a CRC; the directory and the empty file do
						// not.
						EXPECT_EQ(!w.members[i].data.empty(), e->crc_defined);
						if (e->crc_defined)
						{
							EXPECT_EQ(test::crc_of(w.members[i].data), e->crc);
						}
						bytes out;
						// This runs for the directory and the empty file too: both extract without
						// error to zero bytes.
						ASSERT_EQ(R7Z_OK, extract(a.get(), i, out));
						EXPECT_EQ(w.members[i].data, out);
					}
				}
}

TEST(Sevenz, BadDataAndUnsupportedCoders)
{
	test::sevenz_writer w = three_members();
	// The data stays right and only its recorded CRC is wrong. Opening does not look at the
	// contents, so the mismatch appears on extraction.
	w.members[1].crc = 0x12345678;
	archive_ptr a;
	ASSERT_EQ(R7Z_OK, open(w.build(), a));
	bytes out;
	EXPECT_EQ(R7Z_ERROR_DATA, extract(a.get(), 1, out));
	EXPECT_EQ(R7Z_OK, extract(a.get(), 3, out)) << "the folder stays usable";

	w = three_members();
	w.coder_id = { 0x04, 0x01, 0x08 };   // a coder we do not decode
	ASSERT_EQ(R7Z_OK, open(w.build(), a));
	EXPECT_EQ(R7Z_ERROR_UNSUPPORTED, extract(a.get(), 1, out));
	EXPECT_EQ(R7Z_OK, extract(a.get(), 2, out)) << "empty members need no coder";
	EXPECT_TRUE(out.empty());

	// corrupt compressed bytes: a decoder failure, never a crash
	w = three_members();
	bytes data = w.build();
	// Packed data starts behind the 32-byte start header, so bytes 40 to 59 hit the first packed
	// stream. The headers and their CRCs stay intact and the archive still opens.
	for (std::size_t i = 40; i < 60; ++i)
		data[i] ^= 0x5a;
	ASSERT_EQ(R7Z_OK, open(data, a));
	EXPECT_EQ(R7Z_ERROR_DATA, extract(a.get(), 1, out));
}

TEST(Sevenz, MalformedContainersAreRefused)
{
	bytes const good = three_members().build();
	archive_ptr a;
	EXPECT_EQ(R7Z_ERROR_ARCHIVE, open(bytes(), a));
	// 31 bytes are one fewer than the start header needs.
	EXPECT_EQ(R7Z_ERROR_ARCHIVE, open(bytes(good.begin(), good.begin() + 31), a));

	bytes bad = good;
	bad[0] = 'X';
	EXPECT_EQ(R7Z_ERROR_ARCHIVE, open(bad, a)) << "signature";
	bad = good;
	// Bytes 8 to 11 hold the CRC of the 20 bytes that follow them, so a change in byte 13 no
	// longer matches it.
	bad[13] ^= 1;
	EXPECT_EQ(R7Z_ERROR_ARCHIVE, open(bad, a)) << "start header CRC";
	bad = good;
	// The next header is the last thing in the archive, so its CRC covers the last byte.
	bad.back() ^= 1;
	EXPECT_EQ(R7Z_ERROR_ARCHIVE, open(bad, a)) << "next header CRC";

	// every truncation fails cleanly
	for (std::size_t n = 0; n < good.size(); n += 7)
		EXPECT_NE(R7Z_OK, open(bytes(good.begin(), good.begin() + n), a)) << n;

	// an empty archive has no entries
	test::sevenz_writer empty;
	bytes e = empty.build();
	ASSERT_EQ(R7Z_OK, open(e, a));
	EXPECT_EQ(0u, r7z_archive_num_entries(a.get()));
}

// A header whose CRC is right but whose counts claim more than the bytes hold.
TEST(Sevenz, HugeCountsAndSizesAreRefusedBeforeAllocating)
{
	// Writes 8 bytes of signature and version, the CRC of the start block, the 20-byte start
	// block, then body and h. The first number in the start block is the distance from byte 32 to
	// h, which is the body's length.
	auto with_header = [] (bytes const &h, bytes const &body = bytes())
	{
		bytes out = { '7', 'z', 0xbc, 0xaf, 0x27, 0x1c, 0, 4 };
		bytes start;
		test::put64(start, body.size());
		test::put64(start, h.size());
		test::put32(start, test::crc_of(h));
		test::put32(out, test::crc_of(start));
		test::append(out, start);
		test::append(out, body);
		test::append(out, h);
		return out;
	};
	archive_ptr a;
	bytes h = { 0x01, 0x05 };
	// 2^40 files are claimed while only two more bytes follow, so the count can be refused by
	// comparing it with what is left.
	test::put_number(h, 1ull << 40);   // files
	h.push_back(0);
	h.push_back(0);
	EXPECT_EQ(R7Z_ERROR_ARCHIVE, open(with_header(h), a));

	// one copy folder claiming to unpack 1 GiB from 4 bytes
	h = { 0x01, 0x04, 0x06, 0x00, 0x01, 0x09, 0x04, 0x00, 0x07, 0x0b, 0x01, 0x00, 0x01, 0x01, 0x00, 0x0c };
	// A copy folder gives out as many bytes as it takes in, so 2^30 cannot come from a 4-byte
	// body. The mismatch is visible before any memory is reserved.
	test::put_number(h, 1ull << 30);
	h.push_back(0);
	h.push_back(0);
	h.push_back(0);
	EXPECT_EQ(R7Z_ERROR_ARCHIVE, open(with_header(h, bytes(4, 0)), a));

	// the same folder with a 4-byte unpack size opens
	h = { 0x01, 0x04, 0x06, 0x00, 0x01, 0x09, 0x04, 0x00, 0x07, 0x0b, 0x01, 0x00, 0x01, 0x01, 0x00, 0x0c, 0x04, 0x00, 0x00,
			0x05, 0x01, 0x11, 0x05, 0x00, 'a', 0, 0, 0, 0x00, 0x00 };
	ASSERT_EQ(R7Z_OK, open(with_header(h, bytes{ 1, 2, 3, 4 }), a));
	bytes out;
	ASSERT_EQ(R7Z_OK, extract(a.get(), 0, out));
	EXPECT_EQ((bytes{ 1, 2, 3, 4 }), out);

	// an encoded header whose packed data is itself an encoded header
	bytes inner = { 0x17 };
	h = { 0x17, 0x06, 0x00, 0x01, 0x09, 0x01, 0x00, 0x07, 0x0b, 0x01, 0x00, 0x01, 0x01, 0x00, 0x0c, 0x01, 0x00 };
	EXPECT_EQ(R7Z_ERROR_ARCHIVE, open(with_header(h, inner), a));
}

} // anonymous namespace

namespace {

// A folder of two coders, the x86 branch filter bound to LZMA's output.
TEST(Sevenz, BranchFilterChain)
{
	bytes data = test::sample_data(20000, 9);
	// 0xe8 is the x86 call opcode and is followed by a four-byte address. The bound i + 5 < size
	// leaves room for that address behind the last opcode.
	for (std::size_t i = 0; i + 5 < data.size(); i += 97)
		data[i] = 0xe8;   // calls for the filter to rewrite

	lzma_options_lzma opts{};
	lzma_lzma_preset(&opts, 1);
	opts.dict_size = 1 << 16;
	std::uint8_t props[5];
	lzma_filter pf = { LZMA_FILTER_LZMA1, &opts };
	ASSERT_EQ(LZMA_OK, lzma_properties_encode(&pf, props));
	// liblzma applies the filters in this order when encoding, first x86 and then LZMA, so the
	// reader has to undo LZMA first.
	lzma_filter filters[3] = { { LZMA_FILTER_X86, nullptr }, { LZMA_FILTER_LZMA1, &opts }, { LZMA_VLI_UNKNOWN, nullptr } };
	lzma_stream s = LZMA_STREAM_INIT;
	ASSERT_EQ(LZMA_OK, lzma_raw_encoder(&s, filters));
	bytes packed(data.size() * 2 + 1024);
	s.next_in = data.data();
	s.avail_in = data.size();
	s.next_out = packed.data();
	s.avail_out = packed.size();
	while (lzma_code(&s, LZMA_FINISH) == LZMA_OK) { }
	packed.resize(s.total_out);
	lzma_end(&s);

	bytes h = { 0x01, 0x04, 0x06, 0x00, 0x01, 0x09 };
	test::put_number(h, packed.size());
	test::append(h, bytes{ 0x00, 0x07, 0x0b, 0x01, 0x00, 0x02, 0x04, 0x03, 0x03, 0x01, 0x03, 0x23, 0x03, 0x01, 0x01, 0x05 });
	h.insert(h.end(), props, props + 5);
	test::append(h, bytes{ 0x00, 0x01, 0x0c });
	// Each of the two coders has its own unpacked size. They are equal because the branch filter
	// rewrites bytes without changing the length.
	test::put_number(h, data.size());
	test::put_number(h, data.size());
	test::append(h, bytes{ 0x00, 0x08, 0x0a, 0x01 });
	// The CRC covers the data after both coders, so output that had only been through LZMA would
	// not match if the filter had changed anything.
	test::put32(h, test::crc_of(data));
	test::append(h, bytes{ 0x00, 0x00, 0x05, 0x01, 0x11, 0x05, 0x00, 'x', 0, 0, 0, 0x00, 0x00 });

	bytes out = { '7', 'z', 0xbc, 0xaf, 0x27, 0x1c, 0, 4 };
	bytes start;
	test::put64(start, packed.size());
	test::put64(start, h.size());
	test::put32(start, test::crc_of(h));
	test::put32(out, test::crc_of(start));
	test::append(out, start);
	test::append(out, packed);
	test::append(out, h);

	archive_ptr a;
	ASSERT_EQ(R7Z_OK, open(out, a));
	ASSERT_EQ(1u, r7z_archive_num_entries(a.get()));
	bytes got;
	ASSERT_EQ(R7Z_OK, extract(a.get(), 0, got));
	EXPECT_EQ(data, got);
}

} // anonymous namespace
