// Input recordings: the header, frame-exact playback, and how playback and
// recording end.
#include "input_machine.h"

#include "emu/main.h"
#include "host/plugin/host_globals.h"
#include "util/files/stream_filters.h"
#include "util/files/streams.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>

namespace record_test {

using namespace inputtest;

// Runs a machine on scripted pointer input while it records, then plays the file back in a second
// machine and compares the ports frame by frame. A recording is a 64-byte header followed by one
// zlib stream of records, so payload() and recording() take a file apart and rebuild it, which
// lets tests cut or alter single bytes. The recording machine lives in an inner block and is gone
// before read_all() opens its file. Other tests provoke refused headers, early ends and a failing
// write, judged by error text or popups.
std::vector<std::uint8_t> read_all(const std::filesystem::path &path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void write_all(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes)
{
	std::filesystem::create_directories(path.parent_path());
	std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
}

// Collects the compressor's output in a vector it only refers to, so that vector must outlive the
// stream. Bytes land there at once, which leaves flush() and finalize() nothing to do, and write()
// reports the full length so the caller sees no short write.
class vector_write : public util::write_stream
{
public:
	explicit vector_write(std::vector<std::uint8_t> &out) : m_out(out) {}
	std::error_condition finalize() noexcept override { return {}; }
	std::error_condition flush() noexcept override { return {}; }
	std::error_condition write(void const *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		const auto *bytes = static_cast<const std::uint8_t *>(buffer);
		m_out.insert(m_out.end(), bytes, bytes + length);
		actual = length;
		return {};
	}

private:
	std::vector<std::uint8_t> &m_out;
};

// the records of a recording, uncompressed
std::vector<std::uint8_t> payload(const std::vector<std::uint8_t> &file)
{
	// Only the part after the header is compressed; a file shorter than 64 bytes would make this
	// size wrap around.
	auto source = util::ram_read(file.data() + 64, file.size() - 64);
	auto inflate = util::zlib_read(*source, 4096);
	std::vector<std::uint8_t> result;
	std::uint8_t buffer[1024];
	std::size_t actual = 0;
	do
	{
		// A read that does not fill the buffer ends the loop. The 13266 bytes of 201 records take
		// 12 full reads and one of 978; an exact multiple of 1024 takes one more read that yields
		// nothing.
		inflate->read(buffer, sizeof(buffer), actual);
		result.insert(result.end(), buffer, buffer + actual);
	}
	while (actual == sizeof(buffer));
	return result;
}

// a recording with another header or payload
std::vector<std::uint8_t> recording(const std::vector<std::uint8_t> &header, const std::vector<std::uint8_t> &records)
{
	std::vector<std::uint8_t> result = header;
	{
		vector_write target(result);
		auto deflate = util::zlib_write(target, 6, 4096);
		std::size_t actual = 0;
		deflate->write(records.data(), records.size(), actual);
		// Pushes out what the compressor still holds; without it the stream in result would lack
		// its end.
		deflate->finalize();
	}
	return result;
}

// the ports of one frame: button port, then x and y
std::vector<port_value_t> port_values(input_machine &m)
{
	return { m.port(":slave:MOUSEBTN").read(), m.port(":slave:MOUSEX").read(), m.port(":slave:MOUSEY").read() };
}

// scripted input: the pointer moves and buttons change on a pattern
void script(input_machine &m, int frame)
{
	// The input depends on the frame number alone, so a run can be repeated. Frame 7 gives x (259
	// % 11 - 5) * 300 = 300 and y (91 % 7 - 3) * 512 = -1536, with button 1 held and button 3
	// released.
	m.item(DEVICE_CLASS_MOUSE, ITEM_ID_XAXIS) = ((frame * 37) % 11 - 5) * 300;
	m.item(DEVICE_CLASS_MOUSE, ITEM_ID_YAXIS) = ((frame * 13) % 7 - 3) * 512;
	m.item(DEVICE_CLASS_MOUSE, ITEM_ID_BUTTON1) = (frame / 5) % 2;
	m.item(DEVICE_CLASS_MOUSE, ITEM_ID_BUTTON3) = (frame / 3) % 2;
}

std::string start_error(const std::function<void (emu_options &)> &options)
{
	input_machine m(slave_setup(options));
	// Capturing begins before start(), since its messages are the ones wanted. The bracketed
	// results tell a machine that started from one that failed silently.
	devtest::capture_output out;
	if (m.start())
		return "(started)";
	const auto errors = out.on(OSD_OUTPUT_CHANNEL_ERROR);
	return errors.empty() ? "(no message)" : errors.front();
}

TEST(InputRecording, PlaybackRepeatsEveryFrame)
{
	savetest::scratch_dir outer;
	const std::string inp = (outer.path / "inp").string();
	std::vector<std::vector<port_value_t>> recorded;
	{
		input_machine m(slave_setup([&] (emu_options &o) { o.set_value("input_directory", inp); o.set_value("record", "run.inp"); }, "averylongsystem"));
		ASSERT_TRUE(m.start());
		EXPECT_TRUE(m.ioport().recording_active());
		for (int frame = 0; frame < 200; ++frame)
		{
			script(m, frame);
			m.frame();
			recorded.push_back(port_values(m));
		}
	}

	const std::vector<std::uint8_t> file = read_all(outer.path / "inp" / "run.inp");
	ASSERT_GE(file.size(), 64U);
	EXPECT_EQ(std::memcmp(file.data(), "VORNINP\0", 8), 0);
	EXPECT_EQ(file[16], 3);
	EXPECT_EQ(file[17], 0);
	EXPECT_EQ(std::string(reinterpret_cast<const char *>(file.data() + 20), 12), "averylongsys");
	const std::string appdesc = std::string(emulator_info::get_appname()) + " " + build_version;
	EXPECT_EQ(std::string(reinterpret_cast<const char *>(file.data() + 32)), appdesc.substr(0, 31));
	// 201 frames (one at the final configuration pass) of 16 + 8 + 21 + 21 bytes
	EXPECT_EQ(payload(file).size(), 201U * 66);

	// script() is not called here, so whatever the ports show must come from the file. start()
	// uses up the first of the 201 records and the 200 frames below use the rest, so no popup is
	// due yet after them.
	input_machine m(slave_setup([&] (emu_options &o) { o.set_value("input_directory", inp); o.set_value("playback", "run.inp"); }, "averylongsystem"));
	ASSERT_TRUE(m.start());
	for (int frame = 0; frame < 200; ++frame)
	{
		m.frame();
		ASSERT_EQ(port_values(m), recorded[frame]) << frame;
	}
	EXPECT_TRUE(m.popups().empty());
	// the recording is over: the next frame ends it
	m.frame();
	EXPECT_FALSE(m.ioport().playback_active());
	EXPECT_EQ(m.popups(), (std::vector<std::string>{ "Playback Ended\nReason: End of file" }));
}

TEST(InputRecording, PlaybackStartErrors)
{
	savetest::scratch_dir outer;
	std::vector<std::uint8_t> header(64, 0);
	std::memcpy(header.data(), "VORNINP\0", 8);
	header[16] = 3;
	const auto inp = outer.path / "inp";
	auto options = [&] (const char *name) {
		return [name, &inp] (emu_options &o) { o.set_value("input_directory", inp.string()); o.set_value("playback", name); };
	};

	write_all(inp / "short.inp", std::vector<std::uint8_t>(header.begin(), header.begin() + 63));
	std::vector<std::uint8_t> magic = header;
	magic[0] = 'M';
	write_all(inp / "magic.inp", magic);
	std::vector<std::uint8_t> major = header;
	major[16] = 2;
	write_all(inp / "major.inp", major);
	std::vector<std::uint8_t> minor = header;
	minor[17] = 5;
	// A differing minor version is accepted, and start() succeeds even though the stream holds no
	// records.
	write_all(inp / "minor.inp", recording(minor, {}));

	EXPECT_EQ(start_error(options("short.inp")), "Fatal error: Input file is corrupt or invalid (missing header)\n\n");
	EXPECT_EQ(start_error(options("magic.inp")), "Fatal error: Input file invalid or in an older, unsupported format\n\n");
	EXPECT_EQ(start_error(options("major.inp")), "Fatal error: Input file format version mismatch\n\n");
	EXPECT_EQ(start_error(options("missing.inp")), "Fatal error: Input file missing.inp not found\n\n");
	EXPECT_EQ(start_error(options("minor.inp")), "(started)");
}

TEST(InputRecording, PlaybackEnds)
{
	savetest::scratch_dir outer;
	const auto inp = outer.path / "inp";
	{
		input_machine m(slave_setup([&] (emu_options &o) { o.set_value("input_directory", inp.string()); o.set_value("record", "base.inp"); }));
		ASSERT_TRUE(m.start());
		for (int frame = 0; frame < 4; ++frame)
		{
			script(m, frame + 7);
			m.frame();
		}
	}
	const std::vector<std::uint8_t> file = read_all(inp / "base.inp");
	const std::vector<std::uint8_t> header(file.begin(), file.begin() + 64);
	const std::vector<std::uint8_t> records = payload(file);
	ASSERT_EQ(records.size(), 5U * 66);

	// cut in the x port record of the third frame: its default, digital and accumulated value are there
	std::vector<std::uint8_t> cut(records.begin(), records.begin() + 2 * 66 + 16 + 8 + 12);
	// The cut leaves 2 * 66 + 36 = 168 bytes. start() reads the first record and one frame the
	// second, so the next frame runs into the end with x's previous position, sensitivity and
	// direction and all of y unread.
	write_all(inp / "cut.inp", recording(header, cut));
	// one attosecond off in the second frame
	std::vector<std::uint8_t> sync = records;
	// A record opens with 4 bytes of seconds and then the attoseconds, lowest byte first, so this
	// flips their lowest bit in the second record.
	sync[66 + 4] ^= 1;
	write_all(inp / "sync.inp", recording(header, sync));

	for (const char *exit_after : { "0", "1" })
	{
		SCOPED_TRACE(exit_after);
		input_machine m(slave_setup([&] (emu_options &o) {
			o.set_value("input_directory", inp.string());
			o.set_value("playback", "cut.inp");
			o.set_value("exit_after_playback", exit_after);
		}));
		ASSERT_TRUE(m.start());
		m.frame();
		EXPECT_TRUE(m.ioport().playback_active());
		// live input moves y after the cut; x keeps what it read, the rest is zero
		const port_value_t ybefore = m.port(":slave:MOUSEY").read();
		// At 512 units a count this is 40 counts, which the y port must show on top of its earlier
		// value in the very frame playback ends.
		m.item(DEVICE_CLASS_MOUSE, ITEM_ID_YAXIS) = 512 * 40;
		m.frame();
		EXPECT_FALSE(m.ioport().playback_active());
		EXPECT_EQ(m.popups(), (std::vector<std::string>{ "Playback Ended\nReason: End of file" }));
		const analog_field &x = *m.field(":slave:MOUSEX", 0xffff).live()->analog;
		EXPECT_EQ(x.previous(), 0);
		// The sensitivity bytes lie past the cut as well, yet the field must read 100 here and not
		// zero.
		EXPECT_EQ(x.sensitivity(), 100);
		EXPECT_EQ(m.port(":slave:MOUSEY").read(), (ybefore + 40) & 0xffff);
		m.frame();
		EXPECT_EQ(m.popups().size(), 1U);
		EXPECT_EQ(m.machine().exit_pending(), exit_after[0] == '1');
	}

	{
		input_machine m(slave_setup([&] (emu_options &o) { o.set_value("input_directory", inp.string()); o.set_value("playback", "sync.inp"); }));
		ASSERT_TRUE(m.start());
		m.frame();
		EXPECT_FALSE(m.ioport().playback_active());
		EXPECT_EQ(m.popups(), (std::vector<std::string>{ "Playback Ended\nReason: Out of sync" }));
	}
}

TEST(InputRecording, FailingWriteEndsTheRecording)
{
	savetest::scratch_dir outer;
	const auto inp = outer.path / "inp";
	input_machine m(slave_setup([&] (emu_options &o) { o.set_value("input_directory", inp.string()); o.set_value("record", "full.inp"); }));
	ASSERT_TRUE(m.start());
	ASSERT_TRUE(m.ioport().recording_active());

	// files may not grow from here on: the compressed stream's first
	// hand-over to the file fails
	rlimit saved;
	ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
	// Writing past the limit raises SIGXFSZ, which by default kills the process; with the signal
	// ignored, the write just fails with an error.
	const auto previous = std::signal(SIGXFSZ, SIG_IGN);
	rlimit small = saved;
	// Only the soft limit drops, so it can be raised again afterwards. 64 bytes is the length of
	// the header, which leaves no room for compressed data.
	small.rlim_cur = 64;
	ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

	// movement that does not compress, so the stream's buffer fills soon
	std::uint32_t seed = 12345;
	for (int frame = 0; frame < 5000 && m.ioport().recording_active(); ++frame)
	{
		seed = seed * 1103515245 + 12345;
		m.item(DEVICE_CLASS_MOUSE, ITEM_ID_XAXIS) = std::int32_t(seed >> 8) & 0xfffff;
		m.item(DEVICE_CLASS_MOUSE, ITEM_ID_YAXIS) = std::int32_t(seed >> 4) & 0xfffff;
		m.ioport().frame_update();
	}
	// The result is kept and the process-wide limit and signal handler are restored before the
	// checks, as test output going to a file would hit the limit too.
	const bool still = m.ioport().recording_active();
	setrlimit(RLIMIT_FSIZE, &saved);
	std::signal(SIGXFSZ, previous);

	EXPECT_FALSE(still);
	EXPECT_EQ(m.popups(), (std::vector<std::string>{ "Recording Ended\nReason: Out of space" }));
}

} // namespace record_test
