// Input recordings and their playback, frame interpolation, and the input
// block of host save states.
#include "emu/input/ioport.h"

#include "emu/emu_exception.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/system_time.h"
#include "emu/main.h"
#include "emu/media/fileio.h"
#include "emu/video/video.h"
#include "host/services/app_info.h"
#include "util/files/core_file.h"
#include "util/files/stream_filters.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

// the header of an input recording, 64 bytes
constexpr std::uint8_t INP_MAGIC[8] = { 'V', 'O', 'R', 'N', 'I', 'N', 'P', 0 };
// Playback demands exactly this major version; the minor version is written to the header but not
// compared.
constexpr std::uint8_t INP_MAJVERSION = 3;
constexpr std::uint8_t INP_MINVERSION = 0;
constexpr std::size_t INP_HEADER_SIZE = 64;
constexpr std::size_t INP_OFFS_BASETIME = 8;
constexpr std::size_t INP_OFFS_MAJVERSION = 16;
constexpr std::size_t INP_OFFS_MINVERSION = 17;
// The system name has the 12 bytes from 20 to 31, up to where the description starts.
constexpr std::size_t INP_OFFS_SYSNAME = 20;
// The description fills the remaining 32 bytes of the header. Moving an offset changes the file
// layout and calls for a new major version.
constexpr std::size_t INP_OFFS_APPDESC = 32;

constexpr std::uint8_t STATE_MAGIC[4] = { 'I', 'N', 'P', 'T' };
// read_state accepts this exact number and no other, so it must change whenever the walk in
// transfer_state changes its order or widths.
constexpr std::uint32_t STATE_VERSION = 1;

// one walk over the block: counts, stores or loads each value low byte first
class state_walker
{
public:
	// A null buffer makes the walk count bytes without touching memory. With check_only set, a
	// load reads the bytes but leaves the values alone.
	state_walker(std::uint8_t *buffer, bool load, bool check_only) noexcept :
		m_buffer(buffer), m_load(load), m_check_only(check_only)
	{
	}

	template <typename T>
	void item(T &value)
	{
		using U = std::make_unsigned_t<std::conditional_t<std::is_same_v<T, bool>, std::uint8_t, T>>;
		// The value is handled as an unsigned type of its own width so that the shifts work on
		// plain bits; bool goes through one byte, since it has no unsigned counterpart.
		constexpr std::size_t size = sizeof(U);
		if (m_buffer)
		{
			if (m_load)
			{
				U loaded = 0;
				// Building the value by shifts makes the block independent of the host's byte
				// order: the bytes 34 12 (hex) load as 0x1234 everywhere.
				for (std::size_t i = 0; i < size; ++i)
					loaded |= U(U(m_buffer[m_pos + i]) << (8 * i));
				if (!m_check_only)
				{
					if constexpr (std::is_same_v<T, bool>)
						value = loaded != 0;
					else
						value = T(loaded);
				}
			}
			else
			{
				const U stored = U(value);
				for (std::size_t i = 0; i < size; ++i)
					m_buffer[m_pos + i] = std::uint8_t(stored >> (8 * i));
			}
		}
		// The position moves in every mode, so counting, storing and loading agree on where each
		// value lies.
		m_pos += size;
	}

	std::size_t position() const noexcept { return m_pos; }

private:
	std::uint8_t *m_buffer;
	bool m_load;
	bool m_check_only;
	std::size_t m_pos = 0;
};

// Writes the low byte first, as the recording header needs; get_le64 is its exact reverse.
void put_le64(std::uint8_t *dest, std::uint64_t value)
{
	for (int i = 0; i < 8; ++i)
		dest[i] = std::uint8_t(value >> (8 * i));
}

std::uint64_t get_le64(const std::uint8_t *src)
{
	std::uint64_t value = 0;
	for (int i = 0; i < 8; ++i)
		value |= std::uint64_t(src[i]) << (8 * i);
	return value;
}

} // anonymous namespace


//**************************************************************************
//  the input state block
//**************************************************************************

std::size_t ioport_manager::transfer_state(std::uint8_t *buffer, bool load, bool check_only) const
{
	// The sequence of item calls below is the format itself. Size, save and load share it, so a
	// value added or moved here changes all three together.
	state_walker walker(buffer, load, check_only);

	// the magic and version are checked before anything is loaded
	std::uint8_t magic[4] = { STATE_MAGIC[0], STATE_MAGIC[1], STATE_MAGIC[2], STATE_MAGIC[3] };
	// The magic and the version pass through local copies, so a load overwrites the copies and not
	// the constants.
	for (std::uint8_t &byte : magic)
		walker.item(byte);
	std::uint32_t version = STATE_VERSION;
	walker.item(version);

	// loading writes through these; the walk itself changes nothing else
	auto &self = const_cast<ioport_manager &>(*this);
	// The frame time is split into two locals because it needs a range check before it may replace
	// the member.
	std::int32_t seconds = m_last_frame_time.seconds();
	std::int64_t attoseconds = m_last_frame_time.attoseconds();
	walker.item(seconds);
	walker.item(attoseconds);
	walker.item(self.m_last_delta_nsec);
	if (load && buffer && !check_only)
	{
		// a frame time the machine cannot reach is taken as now, with no
		// interpolation over it
		if (seconds < 0 || seconds >= ATTOTIME_MAX_SECONDS || attoseconds < 0 || attoseconds >= ATTOSECONDS_PER_SECOND)
		{
			self.m_last_frame_time = m_machine.scheduler().time();
			self.m_last_delta_nsec = 0;
		}
		else
			self.m_last_frame_time = attotime(seconds, attoseconds);
		// The delta was loaded directly into the member above. A negative one becomes 0, which
		// frame_interpolate takes as "do not interpolate".
		if (m_last_delta_nsec < 0)
			self.m_last_delta_nsec = 0;
	}

	for (auto &entry : m_portlist)
	{
		// The block holds no names or counts, just values in list order. It fits a machine with
		// the same ports, fields and analog controls, and state_size changes with them.
		ioport_port_live &live = entry.second->live();
		walker.item(live.digital);
		walker.item(live.outputvalue);
		for (ioport_field &field : entry.second->fields())
		{
			ioport_field_live *const flive = field.live();
			// A field without live state still takes its place in the block: zeros are stored for
			// it and loaded values are dropped. This keeps the later values at the same positions.
			port_value_t value = flive ? flive->value : 0;
			std::uint8_t impulse = flive ? flive->impulse : 0;
			bool last = flive ? flive->last : false;
			walker.item(value);
			walker.item(impulse);
			walker.item(last);
			if (flive && load && buffer && !check_only)
			{
				flive->value = value;
				flive->impulse = impulse;
				flive->last = last;
			}
		}
		// The walker writes through the reference that oldval returns, so a load updates these in
		// place with no copy back.
		for (dynamic_field &dynfield : live.writelist)
			walker.item(dynfield.oldval());
		for (dynamic_field &dynfield : live.readlist)
			walker.item(dynfield.oldval());
		for (auto &analog : live.analoglist)
		{
			// The walk works on a copy, which goes back through set_state on a real load. A check
			// or a save leaves the control untouched.
			analog_field::state st = analog->get_state();
			walker.item(st.accum);
			walker.item(st.previous);
			walker.item(st.previousanalog);
			walker.item(st.prog);
			walker.item(st.lastdigital);
			walker.item(st.was_written);
			if (load && buffer && !check_only)
				analog->set_state(st);
		}
	}
	return walker.position();
}

std::uint32_t ioport_manager::state_size() const
{
	// Runs the whole walk without a buffer, so the size cannot drift from what write_state stores.
	return std::uint32_t(transfer_state(nullptr, false, false));
}

bool ioport_manager::write_state(void *buffer, std::uint32_t length) const
{
	// The length must match exactly; otherwise nothing is written at all.
	if (!buffer || length != state_size())
		return false;
	transfer_state(static_cast<std::uint8_t *>(buffer), false, false);
	return true;
}

bool ioport_manager::read_state(const void *buffer, std::uint32_t length, bool check_only)
{
	// The length test comes first. The counted size includes the 4 magic and 4 version bytes, so
	// reading those eight below stays inside the buffer.
	if (!buffer || length != state_size())
		return false;
	const auto *const bytes = static_cast<const std::uint8_t *>(buffer);
	if (std::memcmp(bytes, STATE_MAGIC, 4))
		return false;
	// Low byte first, as the walker stores it. The top byte is widened before its shift, since a
	// shift by 24 could reach the sign bit of an int.
	const std::uint32_t version = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (std::uint32_t(bytes[7]) << 24);
	if (version != STATE_VERSION)
		return false;
	// loading only reads from the buffer
	transfer_state(const_cast<std::uint8_t *>(bytes), true, check_only);
	return true;
}


//**************************************************************************
//  interpolation
//**************************************************************************

std::int32_t ioport_manager::frame_interpolate(std::int32_t oldval, std::int32_t newval) const
{
	// Covers the time before a frame length is known and also keeps zero out of the division
	// below.
	if (m_last_delta_nsec <= 0)
		return newval;

	// at most a second since the frame (as_attoseconds saturates), so the
	// product fits 64 bits; the result is held to 32
	const attotime curtime = m_machine.scheduler().time();
	const std::int64_t nsec_since_last = (curtime - m_last_frame_time).as_attoseconds() / ATTOSECONDS_PER_NANOSECOND;
	// Moves from oldval towards newval by the share of the frame that has passed. From 100 to 200
	// with a frame of 16000000 ns and 4000000 ns gone, the result is 100 + 100 * 4 / 16 = 125.
	// Once more time than one frame has passed, the result runs beyond newval, which is why it is
	// clamped.
	const std::int64_t value = oldval + ((std::int64_t(newval) - oldval) * nsec_since_last) / m_last_delta_nsec;
	return std::int32_t(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}


//**************************************************************************
//  playback and recording
//**************************************************************************

template <typename T>
T ioport_manager::playback_read(T &result)
{
	// With no playback running the result is 0, so callers get a defined value even after a
	// failure partway through a group of reads.
	if (!m_playback_stream)
	{
		result = T(0);
		return result;
	}

	using U = std::make_unsigned_t<std::conditional_t<std::is_same_v<T, bool>, std::uint8_t, T>>;
	std::uint8_t bytes[sizeof(U)];
	std::size_t actual = 0;
	const std::error_condition err = m_playback_stream->read(bytes, sizeof(bytes), actual);
	// A short read counts as the end of the file. playback_end drops the stream, so the following
	// reads of the same frame take the early exit above and yield 0.
	if (err || actual != sizeof(bytes))
	{
		playback_end("End of file");
		result = T(0);
		return result;
	}

	U value = 0;
	// Reverses the byte order of record_write; both must change together.
	for (std::size_t i = 0; i < sizeof(U); ++i)
		value |= U(U(bytes[i]) << (8 * i));
	if constexpr (std::is_same_v<T, bool>)
		result = value != 0;
	else
		result = T(value);
	return result;
}

template <typename T>
void ioport_manager::record_write(T value)
{
	// After record_end has dropped the stream in the middle of a frame, the remaining writes of
	// that frame do nothing.
	if (!m_record_stream)
		return;

	using U = std::make_unsigned_t<std::conditional_t<std::is_same_v<T, bool>, std::uint8_t, T>>;
	const U stored = U(value);
	std::uint8_t bytes[sizeof(U)];
	for (std::size_t i = 0; i < sizeof(U); ++i)
		bytes[i] = std::uint8_t(stored >> (8 * i));
	std::size_t actual = 0;
	const std::error_condition err = m_record_stream->write(bytes, sizeof(bytes), actual);
	if (err || actual != sizeof(bytes))
		record_end("Out of space");
}

std::time_t ioport_manager::playback_init()
{
	const char *const filename = machine().options().value("playback");
	// No file name means no playback; the caller then gets 0 as the base time.
	if (!filename || !*filename)
		return 0;

	m_playback_file = std::make_unique<emu_file>(machine().options().value("input_directory"), OPEN_FLAG_READ);
	const std::error_condition filerr = m_playback_file->open(filename);
	if (filerr == std::errc::no_such_file_or_directory)
		throw emu_fatalerror("Input file %s not found\n", filename);
	if (filerr)
		throw emu_fatalerror("Failed to open file %s for playback (%s:%d %s)\n", filename, filerr.category().name(), filerr.value(), filerr.message());

	// The 64 header bytes are read straight from the file, because the compressed data starts
	// after them.
	std::uint8_t header[INP_HEADER_SIZE];
	if (m_playback_file->read(header, sizeof(header)) != sizeof(header))
		throw emu_fatalerror("Input file is corrupt or invalid (missing header)\n");
	if (std::memcmp(header, INP_MAGIC, sizeof(INP_MAGIC)))
		throw emu_fatalerror("Input file invalid or in an older, unsupported format\n");
	if (header[INP_OFFS_MAJVERSION] != INP_MAJVERSION)
		throw emu_fatalerror("Input file format version mismatch\n");

	// The stream is created once all checks have passed, and the other playback methods take its
	// presence as the sign that playback is on. It reads through the file object, which must
	// therefore stay alive as long as the stream.
	m_playback_stream = util::zlib_read(m_playback_file->core_file(), 16386);
	// Hands back the time stored by record_init, so that the caller can start the machine from the
	// recorded date.
	return std::time_t(get_le64(header + INP_OFFS_BASETIME));
}

void ioport_manager::record_init()
{
	const char *const filename = machine().options().value("record");
	if (!filename || !*filename)
		return;

	m_record_file = std::make_unique<emu_file>(machine().options().value("input_directory"), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS);
	const std::error_condition filerr = m_record_file->open(filename);
	if (filerr)
		throw emu_fatalerror("ioport_manager::record_init: Failed to open file for recording (%s:%d %s)", filerr.category().name(), filerr.value(), filerr.message());

	system_time systime;
	machine().base_datetime(systime);

	// The header starts as zeros, so unused bytes and the rest of a short text field have a fixed
	// content.
	std::uint8_t header[INP_HEADER_SIZE] = { };
	std::memcpy(header, INP_MAGIC, sizeof(INP_MAGIC));
	put_le64(header + INP_OFFS_BASETIME, std::uint64_t(systime.time));
	header[INP_OFFS_MAJVERSION] = INP_MAJVERSION;
	header[INP_OFFS_MINVERSION] = INP_MINVERSION;
	// fixed-width text fields: cut to the field, no terminator needed
	const auto put_text = [&header] (std::size_t offset, std::size_t field, const char *text) {
		// The system name field takes 12 bytes: a name of 3 characters leaves 9 zeros behind it,
		// and one of 12 or more fills the field without a terminator.
		std::memcpy(header + offset, text, std::min(std::strlen(text), field));
	};
	put_text(INP_OFFS_SYSNAME, INP_OFFS_APPDESC - INP_OFFS_SYSNAME, machine().system().name);
	const std::string appdesc = util::string_format("%s %s", emulator_info::get_appname(), build_version);
	put_text(INP_OFFS_APPDESC, INP_HEADER_SIZE - INP_OFFS_APPDESC, appdesc.c_str());
	if (m_record_file->write(header, sizeof(header)) != sizeof(header))
	{
		// The write reports just a byte count, so a short one is turned into a "no space" error
		// for the message.
		const std::error_condition full = std::make_error_condition(std::errc::no_space_on_device);
		throw emu_fatalerror("ioport_manager::record_init: Failed to open file for recording (%s:%d %s)", full.category().name(), full.value(), full.message());
	}

	// Compression begins after the plain header has been written. This order lets playback_init
	// check the header before it unpacks anything.
	m_record_stream = util::zlib_write(m_record_file->core_file(), 6, 16384);
}

void ioport_manager::playback_end(const char *message)
{
	if (!m_playback_stream)
		return;

	// The stream uses the file, so it goes first. Its absence also makes a second call return at
	// once.
	m_playback_stream.reset();
	m_playback_file.reset();

	if (message)
		machine().popup_message("Playback Ended\nReason: %s", message);

	// This applies to every end of a running playback, with or without a message.
	if (machine().options().int_value("exit_after_playback"))
		machine().schedule_exit();
}

void ioport_manager::record_end(const char *message)
{
	if (!m_record_stream)
		return;

	// The compressed data has to be completed while the file is still open; releasing the file
	// first would leave the stream without its target.
	m_record_stream->finalize();
	m_record_stream.reset();
	m_record_file.reset();

	if (message)
		machine().popup_message("Recording Ended\nReason: %s", message);
}

void ioport_manager::playback_frame(const attotime &curtime)
{
	if (!m_playback_stream)
		return;

	std::int32_t seconds;
	std::int64_t attoseconds;
	playback_read(seconds);
	playback_read(attoseconds);
	// The recorded time must equal the machine's time to the attosecond, since inputs applied at
	// another moment would lead to a different run. The stream is tested again because a failed
	// read above has already ended playback.
	if (m_playback_stream && (seconds != curtime.seconds() || attoseconds != curtime.attoseconds()))
		playback_end("Out of sync");

	// The speed is read and dropped. Skipping the read would shift all later values by four bytes.
	std::uint32_t speed;
	playback_read(speed);
}

void ioport_manager::record_frame(const attotime &curtime)
{
	if (!m_record_stream)
		return;

	record_write(std::int32_t(curtime.seconds()));
	record_write(std::int64_t(curtime.attoseconds()));
	// The ratio is stored as fixed point with 20 fractional bits: 1.0 becomes 1048576 and 1.5
	// becomes 1572864. A machine without video records 1.0.
	const double ratio = machine().has_video() ? machine().video().speed_ratio() : 1.0;
	record_write(std::uint32_t(ratio * double(1 << 20)));
}

void ioport_manager::playback_port(ioport_port &port)
{
	if (!m_playback_stream)
		return;

	// The reads follow the order of the writes in record_port value for value; nothing in the
	// stream marks where a port begins.
	ioport_port_live &live = port.live();
	playback_read(live.defvalue);
	playback_read(live.digital);
	for (auto &analog : live.analoglist)
	{
		// These types set the widths read per control: three times 4 bytes and one byte for the
		// flag, 13 in all.
		std::int32_t accum, previous, sensitivity;
		bool reverse;
		playback_read(accum);
		playback_read(previous);
		playback_read(sensitivity);
		playback_read(reverse);
		analog->set_recorded(accum, previous, sensitivity, reverse);
	}
}

void ioport_manager::record_port(ioport_port &port)
{
	if (!m_record_stream)
		return;

	const ioport_port_live &live = port.live();
	record_write(live.defvalue);
	record_write(live.digital);
	for (const auto &analog : live.analoglist)
	{
		// The written width comes from the return type of each accessor, so changing such a type
		// changes the file format and must be matched in playback_port.
		record_write(analog->accum());
		record_write(analog->previous());
		record_write(analog->sensitivity());
		record_write(analog->reverse());
	}
}
