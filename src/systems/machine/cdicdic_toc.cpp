// The CDIC's views of the disc as a whole: the lead-in's table of contents,
// which images do not hold and so is built from the track table, and the
// check whether the RAM buffers could come from the mounted disc.
#include "systems/machine/cdicdic.h"

#include "systems/machine/cdicdic_bcd.h"

#include "host/services/osdcore.h"
#include "util/disc/cdrom.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

using cdicdic_detail::to_bcd;

// The low digit needs its own test, as 0x9a passes the first comparison and is still no BCD value.
bool valid_bcd(std::uint8_t value) noexcept
{
	return value <= 0x9f && (value & 0x0f) <= 9;
}

} // anonymous namespace

// Writes the lead-in table over the start of the sector and the entry
// shown by this sector into its Q frame.
void cdicdic_device::build_toc_entry(std::uint8_t *buffer, std::uint8_t *q)
{
	const cdrom_toc *toc = cdrom_get_toc(m_cd);
	// Without a table the count is 0, so toc is not dereferenced below and only the nine closing
	// entries are written.
	const std::uint32_t tracks = toc ? std::min<std::uint32_t>(toc->numtrks, CD_MAX_TRACKS) : 0;

	std::uint32_t audio_tracks = 0;
	std::uint32_t leadout = tracks ? toc->tracks[0].pregap : 0;
	std::uint8_t *entry = buffer;
	for (std::uint32_t t = 0; t < tracks; t++)
	{
		const cdrom_track_info &info = toc->tracks[t];
		if (info.track_type == CD_TRACK_AUDIO)
		{
			audio_tracks++;
			// Entries are five bytes long, control, point and three time bytes, and each is
			// written three times in a row.
			for (int copy = 0; copy < 3; copy++, entry += 5)
			{
				entry[0] = 0x01;
				entry[1] = to_bcd(audio_tracks);
				bcd_msf(info.logical_start, entry + 2);
			}
		}
		else
			leadout += info.frames + info.extra_frames;
	}

	const std::uint8_t control = audio_tracks ? 0x01 : 0x41;
	for (int copy = 0; copy < 3; copy++, entry += 5)
	{
		entry[0] = 0x01;
		entry[1] = 0xa0;
		entry[2] = 0x01;
		entry[3] = 0x00;
		entry[4] = 0x00;
	}
	for (int copy = 0; copy < 3; copy++, entry += 5)
	{
		entry[0] = control;
		entry[1] = 0xa1;
		entry[2] = audio_tracks ? to_bcd(audio_tracks - 1) : 0x00;
		entry[3] = 0x00;
		entry[4] = 0x00;
	}
	for (int copy = 0; copy < 3; copy++, entry += 5)
	{
		entry[0] = control;
		entry[1] = 0xa2;
		bcd_msf(leadout, entry + 2);
	}

	// Successive sectors step through the table and wrap. With two audio tracks there are 15
	// entries, so block 20 shows entry 5, the third copy of the second track, at byte 25.
	const std::uint32_t count = 3 * audio_tracks + 9;
	const std::uint8_t *shown = buffer + 5 * (m_curr_lba % count);
	std::uint8_t time[3];
	bcd_msf(m_curr_lba + 150, time);
	q[0] = shown[0];
	q[1] = 0x00;
	q[2] = shown[1];
	q[3] = 0xa0;
	q[4] = time[1];
	q[5] = time[2];
	q[6] = 0x00;
	q[7] = shown[2];
	q[8] = shown[3];
	q[9] = shown[4];
	// The check word covers the ten bytes before it and is stored inverted, high byte first, so it
	// must be computed last.
	const std::uint16_t crc = std::uint16_t(~crc16_ccitt(q, 10));
	q[10] = std::uint8_t(crc >> 8);
	q[11] = std::uint8_t(crc);
}

void cdicdic_device::warn_of_cooked_sectors() const
{
	const cdrom_toc *const toc = m_cd ? cdrom_get_toc(m_cd) : nullptr;
	if (!toc)
		return;
	// One warning per call is enough: the loop returns at the first data track with short sectors.
	for (std::uint32_t t = 0; t < toc->numtrks && t < std::size(toc->tracks); t++)
	{
		const cdrom_track_info &track = toc->tracks[t];
		// raw 2352 and 2336 (sync and header rebuilt) keep the subheader
		if (track.track_type == CD_TRACK_AUDIO || track.data_size >= 2336)
			continue;
		const char *const name = m_cdrom_dev ? m_cdrom_dev->filename() : nullptr;
		osd_printf_warning("%s: the disc image has %u-byte sectors; CD-i needs raw 2352-byte sectors (CHD, or BIN/CUE with MODE2/2352 tracks)\n",
				name ? name : "(disc)", unsigned(track.data_size));
		return;
	}
}

bool cdicdic_device::legacy_media_mismatch()
{
	// only a drive's disc can have changed under a loaded state
	cdrom_file *const disc = m_cdrom_dev ? m_cdrom_dev->disc_file() : nullptr;
	if (!disc)
		return false;

	const std::uint32_t leadout = cdrom_get_track_start(disc, CD_LEADOUT_TRACK);
	// The two sector buffers start at RAM bytes 0x0000 and 0x0a00. The answer is true only if both
	// hold a plausible sector and neither belongs to the disc.
	for (const std::uint32_t base : { 0x0000u, 0x0a00u })
	{
		std::uint8_t held[2352] = {};
		const std::uint16_t *words = &m_ram[base >> 1];
		// RAM holds a sector without its 12 sync bytes: 1170 words are the remaining 2340 bytes,
		// placed from offset 12 on.
		for (std::uint32_t i = 0; i < 1170; i++)
		{
			held[12 + 2 * i] = std::uint8_t(words[i] >> 8);
			held[13 + 2 * i] = std::uint8_t(words[i]);
		}

		// A buffer that does not look like a mode 2 sector proves nothing, so this and the
		// following checks answer false.
		if (held[15] != 2)
			return false;
		for (int i = 12; i < 15; i++)
			if (!valid_bcd(held[i]))
				return false;
		const std::uint32_t minutes = (held[12] >> 4) * 10 + (held[12] & 0x0f);
		const std::uint32_t seconds = (held[13] >> 4) * 10 + (held[13] & 0x0f);
		const std::uint32_t frames = (held[14] >> 4) * 10 + (held[14] & 0x0f);
		if (seconds > 59 || frames > 74)
			return false;
		// Time 00:02:16 gives 2 * 75 + 16 = 166, which is block 16 once the 150 lead frames are
		// taken off; smaller times would wrap below zero.
		const std::uint32_t time = (minutes * 60 + seconds) * 75 + frames;
		if (time < 150)
			return false;
		// A mode 2 sector carries its subheader twice, so unequal copies mean that this is not an
		// intact sector.
		if (std::memcmp(held + 16, held + 20, 4) != 0)
			return false;

		const std::uint32_t lba = time - 150;
		// A block beyond the end of the mounted disc cannot have come from it, so this buffer
		// counts as foreign and the other one decides.
		if (lba >= leadout)
			continue;

		std::uint8_t sector[WORK_SIZE] = {};
		if (!read_raw_sector(disc, lba, sector))
			return false;
		if (is_swapped_sync(sector))
			swap_sector_pairs(sector, WORK_SIZE);
		// The image may hold the sector scrambled, so it is descrambled once and tried again; if
		// it is still invalid, no comparison is possible.
		if (!is_valid_sector(sector, lba))
		{
			descramble_sector(sector);
			if (!is_valid_sector(sector, lba))
				return false;
		}
		// One matching buffer settles it. The comparison skips the sync bytes, which were left
		// zero in the held copy.
		if (std::memcmp(sector + 12, held + 12, 2352 - 12) == 0)
			return false;
	}
	return true;
}
