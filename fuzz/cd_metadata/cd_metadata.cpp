// CD metadata of a CHD: the input is a list of entries (a byte choosing the
// tag, a 16-bit big-endian length, the data) stored in a small CD image made
// by the tests' CHD writer; the image is opened from memory and read as a CD,
// and its identity (what a state names the disc by) is taken.
#include "util/disc/cdrom.h"
#include "util/disc/disc_identity.h"
#include "util/disc/chd.h"
#include "util/disc/chd_writer.h"
#include "util/files/core_file.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size)
{
	using chdtest::tag;
	static std::vector<std::uint32_t> const tags = { tag("CHTR"), tag("CHT2"), tag("CHGT"), tag("CHGD"), tag("CHCD"), tag("GDDD") };
	chdtest::v5_image const image = chdtest::cd_image_of_entries(data, size, tags, 16, 200);
	chdtest::bytes const file = chdtest::write_v5(image).file;

	util::core_file::ptr f;
	if (util::core_file::open_ram_copy(file.data(), file.size(), OPEN_FLAG_READ, f))
		return 0;
	chd_file chd;
	if (chd.open(util::random_read_write::ptr(std::move(f))))
		return 0;
	cdrom_file *cd = cdrom_open(&chd);
	if (!cd)
		return 0;
	std::vector<std::uint8_t> buffer(CD_MAX_SECTOR_DATA + CD_MAX_SUBCODE_DATA);
	int const last = cdrom_get_last_track(cd);
	if (last < 0 || last > int(CD_MAX_TRACKS))
		__builtin_trap();
	for (int t = 0; t <= last; ++t)
	{
		std::uint32_t const start = cdrom_get_track_start(cd, std::uint32_t(t));
		std::uint32_t const next = t < last ? cdrom_get_track_start(cd, std::uint32_t(t + 1)) : start + 1;
		for (std::uint32_t frame : { start, next ? next - 1 : 0u })
		{
			cdrom_read_data(cd, frame, buffer.data(), CD_TRACK_RAW_DONTCARE);
			cdrom_read_data(cd, frame, buffer.data(), CD_TRACK_MODE1);
			cdrom_read_data(cd, frame, buffer.data(), CD_TRACK_MODE1, true);
			cdrom_read_subcode(cd, frame, buffer.data());
		}
		cdrom_get_adr_control(cd, t);
		cdrom_get_track_type(cd, t);
	}
	// what the disc holds, as a state names it: never the empty drive's 0
	if (last > 0 && !util::disc_identity(cd))
		__builtin_trap();
	cdrom_close(cd);
	return 0;
}
