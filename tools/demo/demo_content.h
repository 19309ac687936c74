// The built-in demo content of cdimono1: the BIOS image from the assembled
// demo program, the two placeholder files of the servo and slave, our own
// cartridge image around an MPEG-1 system stream, and the demo disc. The
// layout both the program and the builder follow is demo_layout.inc.
#ifndef KIRO_TOOLS_DEMO_DEMO_CONTENT_H
#define KIRO_TOOLS_DEMO_DEMO_CONTENT_H

#include "demo_result.h"
#include "support/disc_writer.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace demo {

inline constexpr std::size_t BIOS_SIZE = 0x80000;
inline constexpr std::size_t PLACEHOLDER_SIZE = 0x2000;
inline constexpr std::size_t CARTRIDGE_SIZE = 0x40000;

inline constexpr const char *BIOS_NAME = "cdi200.rom";
inline constexpr const char *SERVO_NAME = "zx405037p__cdi_servo_2.1__b43t__llek9215.mc68hc705c8a_withtestrom.7201";
inline constexpr const char *SLAVE_NAME = "zx405042p__cdi_slave_2.0__b43t__zzmk9213.mc68hc705c8a_withtestrom.7206";
inline constexpr const char *CARTRIDGE_NAME = "vmpega.rom";

// The program padded with zeros to the BIOS size (unchanged when `pad` is
// false); empty when the program does not fit.
bytes bios_rom(const bytes &program, bool pad = true);
// 8,192 bytes of 0xFF.
bytes placeholder();
// Signature, stream length, the stream, zeros to the cartridge size; empty
// when the stream does not fit the window the board shows.
bytes cartridge_rom(const bytes &stream);

struct disc_options
{
	std::uint8_t xa_coding = 0x01;  // the coding byte of the XA sectors
	// silent frames after the tones: another disc that plays the same
	std::uint32_t padding = 0;
	std::string name = "demo";      // the files' name
};

// Track 1: system area, the form 1 sectors of file 1, the form 2 sectors
// with XA audio every fourth; track 2: the CD-DA tones.
discw::disc make_disc(const disc_options &opts = {});

// Writes the ROM files into `folder`: every one unless `with_placeholders`
// or `with_cartridge` is false. False with a reason on failure.
bool write_rom_set(const std::filesystem::path &folder, const bytes &bios, const bytes &stream,
		bool with_placeholders, bool with_cartridge, std::string &error);
// Writes "demo.cue" (or another container, or another name) into `folder`; the path to open,
// or empty with a reason.
std::string write_disc(const std::filesystem::path &folder, discw::container form, const disc_options &opts,
		std::string &error);

bool read_file(const std::filesystem::path &path, bytes &out);

} // namespace demo

#endif
