// The identity a state names its disc by, read from a crafted image at a
// path, as the host's disc list reads it. The first byte picks the image:
// a CHD (the rest is a list of CD metadata entries, as the cd_metadata
// target reads them, in an image of 40 frames made by the tests' CHD
// writer), or a CUE sheet, a cdrdao TOC file, a GDI file, a Nero image or a
// single-track image (the rest is the file). Two track files lie beside it,
// raw and of 2048-byte sectors, so that descriptions naming them read them.
// Nothing fails to read here: an image has an identity and no reason, or a
// reason and none; never a read to try again; the same at a second read;
// and a CHD's is the one of its disc opened as a drive opens it.
#include "util/disc/cdrom.h"
#include "util/disc/chd.h"
#include "util/disc/chd_writer.h"
#include "util/disc/disc_identity.h"

#include "../scratch_folder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct identity_folder
{
	fuzzsupport::scratch_folder scratch{ "kiro_fuzz_disc_identity" };

	identity_folder()
	{
		write("t.bin", track(2352, 40));
		write("d.iso", track(2048, 40));
	}

	static std::vector<std::uint8_t> track(std::size_t sector, std::size_t count)
	{
		std::vector<std::uint8_t> bytes(sector * count);
		for (std::size_t i = 0; i < bytes.size(); i++)
			bytes[i] = std::uint8_t(i * 7 + i / sector);
		return bytes;
	}

	std::string write(const char *name, const std::vector<std::uint8_t> &bytes) const
	{
		const std::filesystem::path path = scratch.path / name;
		std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
		return path.string();
	}
};

const identity_folder &folder()
{
	static const identity_folder f;
	return f;
}

std::vector<std::uint8_t> chd_of(const std::uint8_t *data, std::size_t size)
{
	using chdtest::tag;
	static const std::vector<std::uint32_t> tags = { tag("CHTR"), tag("CHT2"), tag("CHGT"), tag("CHGD"), tag("CHCD") };
	const chdtest::v5_image image = chdtest::cd_image_of_entries(data, size, tags, 40, 100);
	return chdtest::write_v5(image).file;
}

void check(const util::disc_identity_read &read)
{
	if (read.unread || (read.identity != 0) == !read.why.empty())
		__builtin_trap();
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	if (!size)
		return 0;
	static const char *const names[] = { "disc.chd", "disc.cue", "disc.toc", "disc.gdi", "disc.nrg", "disc.iso" };
	const char *const name = names[data[0] % (sizeof(names) / sizeof(names[0]))];
	const bool chd = name == names[0];
	const std::vector<std::uint8_t> body = chd ? chd_of(data + 1, size - 1) : std::vector<std::uint8_t>(data + 1, data + size);
	const std::string path = folder().write(name, body);

	const util::disc_identity_read first = util::read_disc_identity_of_image(path);
	check(first);
	const util::disc_identity_read again = util::read_disc_identity_of_image(path);
	if (again.identity != first.identity || again.why != first.why)
		__builtin_trap();

	if (chd)
	{
		chd_file file;
		if (file.open(path))
			return 0;
		cdrom_file *const disc = cdrom_open(&file);
		if (!disc)
			return 0;
		const util::disc_identity_read mounted = util::read_disc_identity(disc);
		check(mounted);
		if (mounted.identity != first.identity)
			__builtin_trap();
		cdrom_close(disc);
	}
	return 0;
}
