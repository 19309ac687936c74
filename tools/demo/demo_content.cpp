/*
 * Builds the demo's ROM images and disc in memory, then writes them into a folder. bios_rom and
 * cartridge_rom return an empty vector for input they refuse, and write_rom_set turns that into an
 * error text. make_disc appends sectors and audio frames in order, and write_disc passes the
 * finished disc to the disc writer.
 */
#include "demo_content.h"

#include "demo_layout.h"
#include "support/xa_encoder.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace demo {

namespace {

constexpr double PI = 3.14159265358979323846;

bool write_file(const std::filesystem::path &path, const bytes &data, std::string &error)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
	// Closing flushes the buffer, so the one test below covers a failed open, write or flush.
	out.close();
	if (!out)
	{
		error = "cannot write " + path.string();
		return false;
	}
	return true;
}

// The phase comes from the absolute index `n`, so blocks computed separately join without a jump.
// At a rate of four times `hz`, samples 0 to 3 are 0, +amplitude, 0, -amplitude.
std::int16_t tone(double amplitude, double hz, double rate, std::size_t n)
{
	return std::int16_t(std::lround(amplitude * std::sin(2 * PI * hz * double(n) / rate)));
}

// One form 2 sector's XA audio: 18 sound groups of stereo 37.8 kHz 4-bit
// samples, continuing the tones where the previous sector stopped.
bytes xa_payload(xatest::xa_encoder &enc, std::size_t first_sample)
{
	constexpr std::size_t n = xatest::xa_encoder::STEREO_SAMPLES;
	std::int16_t left[n], right[n];
	for (std::size_t i = 0; i < n; ++i)
	{
		left[i] = tone(16000.0, DISC_XA_LEFT_HZ, 37800.0, first_sample + i);
		right[i] = tone(16000.0, DISC_XA_RIGHT_HZ, 37800.0, first_sample + i);
	}
	bytes out = enc.encode_4bit(left, right);
	// The sector builder gets a bare pointer without a length, so the buffer must hold all
	// FORM2_DATA bytes.
	out.resize(discw::FORM2_DATA, 0);
	return out;
}

} // anonymous namespace

bool read_file(const std::filesystem::path &path, bytes &out)
{
	// A file that cannot be opened leaves `out` untouched; an empty file succeeds with `out`
	// empty.
	std::ifstream in(path, std::ios::binary);
	if (!in)
		return false;
	out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	return !in.bad();
}

bytes bios_rom(const bytes &program, bool pad)
{
	// Programs under 8 bytes are refused too; one of exactly BIOS_SIZE passes and needs no
	// padding.
	if (program.size() < 8 || program.size() > BIOS_SIZE)
		return {};
	bytes out = program;
	if (pad)
		out.resize(BIOS_SIZE, 0);
	return out;
}

bytes placeholder()
{
	return bytes(PLACEHOLDER_SIZE, 0xff);
}

bytes cartridge_rom(const bytes &stream)
{
	// The limit is the window, not the image size; the unchecked copy below relies on DVC_WINDOW
	// being at most CARTRIDGE_SIZE.
	if (stream.size() > DVC_WINDOW - DVC_STREAM_OFFSET)
		return {};
	bytes out(CARTRIDGE_SIZE, 0);
	const std::uint32_t words[3] = { DVC_SIGNATURE_HI, DVC_SIGNATURE_LO, std::uint32_t(stream.size()) };
	// Stored high byte first: a length of 0x12345 becomes 00 01 23 45 at bytes 8 to 11.
	for (int w = 0; w < 3; ++w)
		for (int b = 0; b < 4; ++b)
			out[4 * w + b] = std::uint8_t(words[w] >> (24 - 8 * b));
	std::copy(stream.begin(), stream.end(), out.begin() + DVC_STREAM_OFFSET);
	return out;
}

discw::disc make_disc(const disc_options &opts)
{
	discw::disc d;
	discw::track data;
	data.kind = discw::track_kind::mode2;
	// Shared by all the data sectors below. The system sectors must come first, while it is still
	// all zeros.
	std::uint8_t user[discw::FORM2_DATA] = {};

	for (std::uint32_t lba = 0; lba < DISC_SYSTEM_SECTORS; ++lba)
	{
		const std::uint8_t sub[4] = { 0, 0, 0x08, 0 };
		data.frames.push_back(discw::mode2_form1_sector(lba, sub, user));
	}
	for (std::uint32_t i = 0; i < DISC_FORM1_SECTORS; ++i)
	{
		// The fill depends on the address, so neighbouring sectors differ: at lba 0x123, byte 5 is
		// 0x28 here, and 0x26 with the XOR of the form 2 filler.
		const std::uint32_t lba = DISC_FORM1_LBA + i;
		for (std::size_t k = 0; k < discw::FORM1_DATA; ++k)
			user[k] = std::uint8_t(lba + k);
		const std::uint8_t sub[4] = { DISC_FILE, 0, 0x08, 0 };
		data.frames.push_back(discw::mode2_form1_sector(lba, sub, user));
	}
	xatest::xa_encoder enc;
	std::size_t xa_samples = 0;
	for (std::uint32_t i = 0; i < DISC_FORM2_SECTORS; ++i)
	{
		const std::uint32_t lba = DISC_FORM2_LBA + i;
		const bool last = i + 1 == DISC_FORM2_SECTORS;
		if (i % DISC_XA_EVERY == 0)
		{
			const bytes audio = xa_payload(enc, xa_samples);
			// Advances only for XA sectors, so the tones run on unbroken across the data sectors
			// between them.
			xa_samples += xatest::xa_encoder::STEREO_SAMPLES;
			// Bit 0x80 goes on the final form 2 sector alone, whichever branch builds it: 0x64
			// becomes 0xe4, or 0x08 becomes 0x88.
			const std::uint8_t sub[4] = { DISC_FILE, DISC_XA_CHANNEL, std::uint8_t(0x64 | (last ? 0x80 : 0)), opts.xa_coding };
			data.frames.push_back(discw::mode2_form2_sector(lba, sub, audio.data()));
		}
		else
		{
			for (std::size_t k = 0; k < discw::FORM2_DATA; ++k)
				user[k] = std::uint8_t(lba ^ k);
			const std::uint8_t sub[4] = { DISC_FILE, DISC_DATA_CHANNEL, std::uint8_t(0x08 | (last ? 0x80 : 0)), 0 };
			data.frames.push_back(discw::mode2_form2_sector(lba, sub, user));
		}
	}
	d.tracks.push_back(std::move(data));

	// -12 dBFS; a frame never starts FF 00, which would read as pair-swapped
	const double level = 32767.0 * std::pow(10.0, -12.0 / 20.0);
	discw::track audio;
	audio.kind = discw::track_kind::audio;
	std::int16_t samples[2 * 588];
	for (std::uint32_t f = 0; f < DISC_AUDIO_FRAMES; ++f)
	{
		for (std::size_t i = 0; i < 588; ++i)
		{
			// Counted from the start of the track; 588 stereo pairs are 1/75 second at 44.1 kHz.
			const std::size_t n = std::size_t(f) * 588 + i;
			samples[2 * i] = tone(level, DISC_CDDA_LEFT_HZ, 44100.0, n);
			samples[2 * i + 1] = tone(level, DISC_CDDA_RIGHT_HZ, 44100.0, n);
		}
		// Only -256 (0xff00) matches, and it becomes -255 (0xff01).
		if (std::uint16_t(samples[0]) >> 8 == 0xff && (std::uint16_t(samples[0]) & 0xff) == 0)
			samples[0] = std::int16_t(samples[0] + 1);
		audio.frames.push_back(discw::audio_frame(samples));
	}
	const std::int16_t silence[2 * 588] = {};
	for (std::uint32_t f = 0; f < opts.padding; ++f)
		audio.frames.push_back(discw::audio_frame(silence));
	d.tracks.push_back(std::move(audio));
	return d;
}

bool write_rom_set(const std::filesystem::path &folder, const bytes &bios, const bytes &stream,
		bool with_placeholders, bool with_cartridge, std::string &error)
{
	std::error_code ec;
	std::filesystem::create_directories(folder, ec);
	// Checked before any file is written; a later failure leaves the files already written in
	// place.
	if (bios.empty())
	{
		error = "the demo program does not fit the BIOS";
		return false;
	}
	if (!write_file(folder / BIOS_NAME, bios, error))
		return false;
	if (with_placeholders && (!write_file(folder / SERVO_NAME, placeholder(), error)
			|| !write_file(folder / SLAVE_NAME, placeholder(), error)))
		return false;
	if (with_cartridge)
	{
		// Even an empty stream gives a full-size image, so an empty result can only mean that the
		// stream did not fit.
		const bytes rom = cartridge_rom(stream);
		if (rom.empty())
		{
			error = "the stream does not fit the cartridge window";
			return false;
		}
		if (!write_file(folder / CARTRIDGE_NAME, rom, error))
			return false;
	}
	return true;
}

std::string write_disc(const std::filesystem::path &folder, discw::container form, const disc_options &opts,
		std::string &error)
{
	std::error_code ec;
	std::filesystem::create_directories(folder, ec);
	discw::options o;
	o.form = form;
	return discw::write_disc(make_disc(opts), folder, opts.name, o, error);
}

} // namespace demo
