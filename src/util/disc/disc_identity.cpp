#include "util/disc/disc_identity.h"

#include "util/disc/chd.h"
#include "util/files/core_file.h"
#include "util/hash_values.h"
#include "util/text/strformat.h"

#include <cstring>
#include <memory>

namespace util {

namespace {

constexpr std::uint32_t RAW_BY_MODE = ~0u;

// Where the 2048 bytes of user data lie in a stored frame of each track
// type: a form 1 sector's, or the first 2048 of another's; none for audio.
bool user_data_offset(std::uint32_t type, std::uint32_t &offset)
{
	switch (type)
	{
	case CD_TRACK_MODE1:
	case CD_TRACK_MODE2_FORM1:
	case CD_TRACK_MODE2_FORM2:
		offset = 0;
		return true;
	case CD_TRACK_MODE1_RAW:
	case CD_TRACK_MODE2_RAW:
		// by the sector's own mode byte: a raw image may be typed either way
		offset = RAW_BY_MODE;
		return true;
	case CD_TRACK_MODE2:
	case CD_TRACK_MODE2_FORM_MIX:
		offset = 8;
		return true;
	default:
		return false;
	}
}

void append_word(sha1_creator &hash, std::uint32_t value)
{
	std::uint8_t const bytes[4] = { std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16), std::uint8_t(value >> 24) };
	hash.append(bytes, sizeof(bytes));
}

// Whether an image that did not open is there to be read again: not one
// that is not there, is no file or is no image of a disc.
bool open_may_pass(std::error_condition const &err)
{
	if (!err || err.category() == chd_category())
		return false;
	return err != std::errc::no_such_file_or_directory && err != std::errc::not_a_directory && err != std::errc::is_a_directory
			&& err != std::errc::invalid_argument;
}

std::uint64_t identity_of(sha1_creator &hash)
{
	sha1_t const digest = hash.finish();
	std::uint64_t identity = 0;
	for (int i = 0; i < 8; i++)
		identity |= std::uint64_t(digest.m_raw[std::size_t(i)]) << (8 * i);
	return identity ? identity : 1;
}

} // anonymous namespace

disc_identity_read read_disc_identity(cdrom_file *disc)
{
	disc_identity_read out;
	cdrom_toc const *const toc = disc ? cdrom_get_toc(disc) : nullptr;
	if (!toc || !toc->numtrks || toc->numtrks > CD_MAX_TRACKS)
	{
		out.why = "it holds no track";
		return out;
	}

	// Only what every container of the disc keeps: a track's kind, not
	// the form its frames are stored in, and its frames without a pregap
	// that one container stores and another leaves out.
	sha1_creator hash, contents;
	hash.append("CDIDISC", 7);
	contents.append("CDITOC", 6);
	append_word(hash, toc->numtrks);
	append_word(contents, toc->numtrks);
	// the label is read from the first data track that holds frames: one
	// of no length before it would leave the disc known by its lengths alone
	int data_track = -1, first_data = -1;
	for (std::uint32_t t = 0; t < toc->numtrks; t++)
	{
		cdrom_track_info const &track = toc->tracks[t];
		std::uint32_t offset;
		bool const data = user_data_offset(track.track_type, offset);
		if (data && first_data < 0)
			first_data = int(t);
		if (data && data_track < 0 && track.logical_frames)
			data_track = int(t);
		append_word(hash, data ? 1 : 2);
		append_word(hash, track.logical_frames);
		append_word(contents, data ? 1 : 2);
		append_word(contents, track.logical_frames);
	}
	if (data_track < 0)
		data_track = first_data;
	out.toc = identity_of(contents);

	if (data_track >= 0)
	{
		cdrom_track_info const &track = toc->tracks[data_track];
		std::uint32_t offset = 0;
		user_data_offset(track.track_type, offset);
		// room for any stored frame the reader hands out
		std::uint8_t frame[CD_FRAME_SIZE] = {};
		for (std::uint32_t s = DISC_IDENTITY_FIRST_SECTOR; s < DISC_IDENTITY_FIRST_SECTOR + DISC_IDENTITY_SECTORS && s < track.logical_frames; s++)
		{
			std::error_condition err;
			cdrom_frame_read const read = cdrom_read_data_checked(disc, track.logical_start + s, frame, CD_TRACK_RAW_DONTCARE, err);
			// a read that failed is no sector the image lacks: the disc
			// is not known until it is read whole
			if (read == cdrom_frame_read::FAILED)
			{
				out.unread = true;
				out.error = err;
				out.why = string_format("its sector %u cannot be read: %s", track.logical_start + s, err.message());
				return out;
			}
			// a sector the image lacks counts as one: a damaged image is
			// not the disc it was made of
			std::uint32_t const from = offset != RAW_BY_MODE ? offset : frame[15] == 1 ? 16 : 24;
			bool const whole = read == cdrom_frame_read::READ && track.data_size >= from + 2048;
			std::uint8_t const mark = whole ? 1 : 0;
			hash.append(&mark, 1);
			if (whole)
				hash.append(frame + from, 2048);
		}
	}
	out.identity = identity_of(hash);
	return out;
}

disc_identity_read read_disc_identity_of_image(std::string const &path)
{
	disc_identity_read out;
	struct closer { void operator()(cdrom_file *f) const { cdrom_close(f); } };
	if (core_filename_ends_with(path, ".chd"))
	{
		chd_file chd;
		if (std::error_condition const err = chd.open(path))
		{
			out.unread = open_may_pass(err);
			out.error = err;
			out.why = err.message();
			return out;
		}
		std::unique_ptr<cdrom_file, closer> const disc(cdrom_open(&chd));
		if (!disc)
		{
			out.why = "it is no CD image";
			return out;
		}
		return read_disc_identity(disc.get());
	}
	std::error_condition err;
	std::string why;
	std::unique_ptr<cdrom_file, closer> const disc(cdrom_open(path.c_str(), err, why));
	if (!disc)
	{
		out.unread = open_may_pass(err);
		out.error = err;
		out.why = !why.empty() ? why : err ? err.message() : std::string("it cannot be read");
		return out;
	}
	return read_disc_identity(disc.get());
}

std::uint64_t disc_identity(cdrom_file *disc)
{
	return read_disc_identity(disc).identity;
}

std::uint64_t disc_identity_of_image(std::string const &path, std::string &why)
{
	disc_identity_read read = read_disc_identity_of_image(path);
	why = std::move(read.why);
	return read.identity;
}

} // namespace util
