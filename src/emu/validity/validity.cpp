// The validity checker: runs, message capture and reports; the checks of
// system records, tags, ROM definitions, devices and device types; the
// self-tests of the arithmetic helpers, the colour type and delegates.
#include "emu/validity/validity.h"

#include "emu/emu_exception.h"
#include "emu/input/ioport.h"
#include "emu/machine/device.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/media/romentry.h"
#include "emu/media/romload.h"
#include "emu/media/slot_interface.h"
#include "emu/sound/sound_interface.h"
#include "util/arith.h"
#include "util/corestr.h"
#include "util/delegate.h"
#include "util/files/core_file.h"
#include "util/hash_collection.h"
#include "util/picture/rgb.h"
#include "util/text/unicode.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>

// Builds the configuration of each chosen system and checks its record, ROM rows, input ports,
// devices and slot cards; a run without a pattern goes on to the registered device types. Between
// validate_begin() and validate_end() the checker sits on the output stack, so output_callback()
// counts and stores what the checks print, and a report follows each system. Order matters:
// validate_roms() and validate_inputs() fill the region and port sets that device checks query,
// and the device type pass compares against names the system pass collected. The self-tests report
// through the same capture.
extern const game_driver driver____empty;

namespace {

// The low 21 bits, 0 to 20. A feature bit defined above bit 20 needs this mask widened, or each
// system and device type that uses it is reported as invalid.
constexpr std::uint32_t FEATURE_MASK = 0x001fffff;
// The messages that report these limits spell 16 and 32 as text, so they have to be changed
// together with the constants.
constexpr int MAX_DRIVER_NAME_CHARS = 16;
constexpr int MAX_DEVICE_NAME_CHARS = 32;
constexpr int MIN_TAG_LENGTH = 1;

// exit code of a run whose pattern matched no system
constexpr int EXIT_NO_SUCH_SYSTEM = 5;

// the short name as text; the record's array need not hold a terminator
std::string driver_name(const game_driver &driver)
{
	// The length is bounded by the array. A name that fills all 17 bytes comes back with 17
	// characters, which validate_driver() then reports as over the limit.
	return std::string(driver.name, strnlen(driver.name, sizeof(driver.name)));
}

std::string source_base(const char *source)
{
	// A null path is replaced by an empty text, so types without a source can still be named in
	// reports.
	return std::string(util::core_filename_extract_base(source ? source : "", false));
}

std::string driver_source(const game_driver &driver)
{
	return source_base(driver.type.source());
}

bool is_set(const char *text) noexcept
{
	return text && *text;
}

// rand() gives at least 15 bits; operands mix several draws
std::uint32_t random_u32()
{
	// Each draw has its own statement, which fixes the order of the calls; inside one expression
	// the order would be left to the compiler. With 15-bit draws the first covers bits 0 to 14 and
	// the second bits 15 to 29, and bits 30 and 31 stay clear.
	const std::uint32_t r1 = std::uint32_t(std::rand());
	const std::uint32_t r2 = std::uint32_t(std::rand());
	return r1 ^ (r2 << 15);
}

std::int32_t random_i32()
{
	return std::int32_t(random_u32());
}

std::uint64_t random_u64()
{
	// Four draws, each moved 15 bits further, so that even 15-bit draws reach up to bit 59. Where
	// rand() gives more bits, neighbouring draws overlap and are mixed by the XOR.
	const std::uint64_t r1 = std::uint64_t(std::rand());
	const std::uint64_t r2 = std::uint64_t(std::rand());
	const std::uint64_t r3 = std::uint64_t(std::rand());
	const std::uint64_t r4 = std::uint64_t(std::rand());
	return r1 ^ (r2 << 15) ^ (r3 << 30) ^ (r4 << 45);
}

std::int64_t random_i64()
{
	return std::int64_t(random_u64());
}

} // anonymous namespace


//**************************************************************************
//  construction and the system list
//**************************************************************************

validity_checker::system_list::system_list(std::vector<const game_driver *> systems) : m_systems(std::move(systems))
{
	// find() searches by halves and depends on this order, so both must compare names in the same
	// way, without regard to case. The sort is stable: of several systems with equal names the one
	// given first stays in front, and that is the one find() returns.
	std::stable_sort(m_systems.begin(), m_systems.end(),
			[] (const game_driver *a, const game_driver *b) { return core_stricmp(driver_name(*a), driver_name(*b)) < 0; });
}

const game_driver *validity_checker::system_list::find(const char *name) const noexcept
{
	if (!name)
		return nullptr;
	// The search yields the first name that is not less than the wanted one, which need not be
	// equal. Looking for "abd" among "abc" and "abe" lands on "abe", so the name is compared once
	// more before it counts as found.
	const auto found = std::lower_bound(m_systems.begin(), m_systems.end(), name,
			[] (const game_driver *driver, const char *n) { return core_stricmp(driver_name(*driver), n) < 0; });
	if (found != m_systems.end() && !core_stricmp(driver_name(**found), name))
		return *found;
	return nullptr;
}

namespace {

std::vector<const game_driver *> program_systems()
{
	std::vector<const game_driver *> result;
	result.reserve(driver_list::total());
	for (std::size_t index = 0; index < driver_list::total(); index++)
		result.push_back(&driver_list::driver(index));
	return result;
}

} // anonymous namespace

// Takes the whole list of systems built into the program; the other constructor accepts a list of
// the caller's choice.
validity_checker::validity_checker(emu_options &options, bool quick) :
	validity_checker(options, quick, program_systems())
{
}

validity_checker::validity_checker(emu_options &options, bool quick, std::vector<const game_driver *> systems) :
	m_options(options),
	m_systems(std::move(systems)),
	m_print_verbose(options.int_value("verbose") != 0),
	m_quick(quick)
{
	// Maps the text of each default string back to its token number for get_defstr_index(). Tokens
	// are small numbers passed in place of a text pointer, hence the cast. Token 0 is left out
	// because 0 is the answer for "not a default string". If two tokens had the same text, the
	// lower one would keep the entry.
	for (std::uintptr_t token = 1; token <= INPUT_STRING_COUNT; token++)
	{
		const char *const string = ioport_configurer::string_from_token(reinterpret_cast<const char *>(token));
		if (string)
			m_defstr_map.emplace(string, int(token));
	}
}

validity_checker::~validity_checker()
{
	// Takes the checker off the output stack before it is destroyed, also when an exception left a
	// run before that run's own validate_end().
	validate_end();
}


//**************************************************************************
//  runs
//**************************************************************************

void validity_checker::check_driver(const game_driver &driver)
{
	// The maps of names and descriptions start empty, so a run over a single system cannot find
	// duplicates of other systems. Parent and compatibility lookups still see the full list in
	// m_systems.
	validate_begin();
	validate_one(driver);
	validate_end();
}

void validity_checker::check_shared_source(const game_driver &driver)
{
	// Compares the full source paths, not the base names that reports show. A missing path counts
	// as empty text, so systems without a source are treated as sharing one. The given system is
	// reached through the list like the others and has to be in it to be checked.
	const char *const source = driver.type.source() ? driver.type.source() : "";
	validate_begin();
	for (std::size_t index = 0; index < m_systems.size(); index++)
	{
		const char *const other = m_systems[index].type.source();
		if (!std::strcmp(source, other ? other : ""))
			validate_one(m_systems[index]);
	}
	validate_end();
}

bool validity_checker::check_all_matching(const char *string)
{
	validate_begin();

	validate_core();
	validate_rgb();
	validate_delegates_mfp();
	validate_delegates_latebind();
	validate_delegates_functoid();

	// The report of the self-tests must come out before the first system, because validate_one()
	// clears the stored texts. The counts are kept, so an error found here still makes the whole
	// run return false.
	if (m_errors > 0 || m_warnings > 0 || !m_verbose_text.empty())
	{
		output_via_delegate(OSD_OUTPUT_CHANNEL_ERROR, "Core: %d errors, %d warnings\n", m_errors, m_warnings);
		output_core_blocks();
	}

	bool matched = false;
	for (std::size_t index = 0; index < m_systems.size(); index++)
	{
		const game_driver &driver = m_systems[index];
		const std::string name = driver_name(driver);
		if (driver_list::matches(string, name.c_str()))
		{
			matched = true;
			validate_one(driver);
		}
	}

	// With a pattern the run is ended before the exception is thrown, so the checker is already
	// off the output stack when the caller handles it. Device types are checked only without a
	// pattern, after the loop above has collected the system names and descriptions they are
	// compared with.
	if (string)
	{
		validate_end();
		if (!matched)
			throw emu_fatalerror(EXIT_NO_SUCH_SYSTEM, "No matching systems found for '%s'", string);
	}
	else
	{
		validate_device_types();
		validate_end();
	}

	// A warning alone is enough for a false result.
	return !m_errors && !m_warnings;
}

void validity_checker::validate_begin()
{
	// Pushed first, so that whatever is printed from here on reaches output_callback(). The name
	// and description maps and m_already_checked live for the whole run; the region and port sets
	// and the texts are also emptied for each system.
	osd_output::push(this);
	m_names_map.clear();
	m_descriptions_map.clear();
	m_region_map.clear();
	m_ioport_set.clear();
	m_already_checked.clear();
	m_error_text.clear();
	m_warning_text.clear();
	m_verbose_text.clear();
	m_errors = 0;
	m_warnings = 0;
}

void validity_checker::validate_end()
{
	osd_output::pop(this);
}

void validity_checker::validate_one(const game_driver &driver)
{
	const std::string name = driver_name(driver);
	const std::string source = driver_source(driver);
	if (m_print_verbose)
		output_via_delegate(OSD_OUTPUT_CHANNEL_ERROR, "Validating driver %s (%s)...\n", name, source);

	// validate_driver() reads the system from this member, and the device and port pointers feed
	// the prefix of each message. The totals run on across systems, so the report uses
	// differences: 5 errors before and 7 after are shown as 2.
	m_current_driver = &driver;
	m_current_device = nullptr;
	m_current_ioport = nullptr;
	m_region_map.clear();
	m_ioport_set.clear();
	const int start_errors = m_errors;
	const int start_warnings = m_warnings;
	m_checking_card = false;
	m_error_text.clear();
	m_warning_text.clear();
	m_verbose_text.clear();

	try
	{
		// The order of these steps is a dependency. Device checks ask region_length() and
		// ioport_missing(), which answer from the sets that validate_roms() and validate_inputs()
		// fill, so validate_devices() comes last. The configuration lives inside the try block and
		// is destroyed when the block is left, by an exception too.
		machine_config config(driver, m_blank_options);
		validate_driver(config.root_device());
		validate_roms(config.root_device());
		validate_inputs(config.root_device());
		validate_devices(config);
	}
	catch (emu_fatalerror &err)
	{
		// the configuration is gone by now: no device may be named
		m_current_device = nullptr;
		m_current_ioport = nullptr;
		m_checking_card = false;
		// Goes through the capture like any other error, so the system counts as failed and the
		// run continues with the next one. What was found before the exception stays in the
		// report.
		osd_printf_error("Fatal error %s", err.what());
	}

	// Verbose text alone also produces a report; it is collected only in verbose runs.
	if (m_errors > start_errors || m_warnings > start_warnings || !m_verbose_text.empty())
	{
		// A verbose run has already printed the name of the system above.
		if (!m_print_verbose)
			output_via_delegate(OSD_OUTPUT_CHANNEL_ERROR, "Driver %s (file %s): ", name, source);
		output_via_delegate(OSD_OUTPUT_CHANNEL_ERROR, "%d errors, %d warnings\n", m_errors - start_errors, m_warnings - start_warnings);
		if (m_errors > start_errors)
			output_indented_errors(m_error_text, "Errors");
		if (m_warnings > start_warnings)
			output_indented_errors(m_warning_text, "Warnings");
		if (!m_verbose_text.empty())
			output_indented_errors(m_verbose_text, "Messages");
		output_via_delegate(OSD_OUTPUT_CHANNEL_ERROR, "\n");
	}

	// The configuration these pointers led into is gone, and messages printed between systems must
	// not carry the prefix of the last one.
	m_current_driver = nullptr;
	m_current_device = nullptr;
	m_current_ioport = nullptr;
	m_region_map.clear();
	m_ioport_set.clear();
	m_checking_card = false;
}


//**************************************************************************
//  queries for device checks
//**************************************************************************

std::uint32_t validity_checker::region_length(const std::string &tag) const
{
	// A tag that was not seen gives 0, the same answer as a region of length 0.
	const auto found = m_region_map.find(tag);
	return (found != m_region_map.end()) ? found->second : 0;
}

bool validity_checker::ioport_missing(const std::string &tag) const
{
	// While a card is checked no port is reported missing: validate_card() runs the ROM checks on
	// the card but not the input checks, so the card's own ports are not in the set.
	return !m_checking_card && !m_ioport_set.count(tag);
}

bool validity_checker::already_checked(const std::string &string)
{
	// Answers false for the first call with a text and true for later ones, because insert()
	// reports whether the text was new. The memory lasts for the whole run, so a costly or
	// repeated check can be done once across systems.
	return !m_already_checked.insert(string).second;
}


//**************************************************************************
//  message capture and reports
//**************************************************************************

void validity_checker::output_callback(osd_output_channel channel, const pack &args)
{
	// Errors and warnings are counted and stored instead of printed; validate_one() and the other
	// reports print them later. Each message gets its device and port prefix now, while the
	// current pointers are still set.
	std::string *target = nullptr;
	switch (channel)
	{
	case OSD_OUTPUT_CHANNEL_ERROR:
		m_errors++;
		target = &m_error_text;
		break;
	case OSD_OUTPUT_CHANNEL_WARNING:
		m_warnings++;
		target = &m_warning_text;
		break;
	case OSD_OUTPUT_CHANNEL_VERBOSE:
		// Dropped here without being stored, which is why m_verbose_text stays empty in a run that
		// is not verbose.
		if (!m_print_verbose)
			return;
		target = &m_verbose_text;
		break;
	default:
		// Channels the checker has no use for go on to the next output on the stack.
		chain_output(channel, args);
		return;
	}
	build_output_prefix(*target);
	target->append(util::string_format(args));
}

void validity_checker::build_output_prefix(std::string &str) const
{
	// The root device has no owner and gets no prefix. One character of the full tag is skipped,
	// the leading ':', so ":sub:cpu" is shown as "sub:cpu".
	if (m_current_device && m_current_device->owner())
		str.append(util::string_format("%s device '%s': ", m_current_device->name(), m_current_device->tag() + 1));
	if (m_current_ioport)
		str.append(util::string_format("ioport '%s': ", m_current_ioport));
}

// Prints past the checker's own capture, straight to the next output on the stack. The text is
// neither stored nor counted, so reports can use the error channel without raising m_errors.
// Printing them with osd_printf_error() instead would feed the report back into the stored texts.
template <typename Format, typename... Params>
void validity_checker::output_via_delegate(osd_output_channel channel, const Format &fmt, const Params &... args)
{
	chain_output(channel, util::detail::make_format_argument_pack<std::ostream>(fmt, args...));
}

void validity_checker::output_indented_errors(std::string &text, const char *header)
{
	// The last line break goes first, or the replacement would leave an indented empty line at the
	// end: "a\nb\n" becomes "a\n   b". The caller's text is changed in place, so it must be
	// cleared before new messages are collected in it.
	if (!text.empty() && text.back() == '\n')
		text.pop_back();
	strreplace(text, "\n", "\n   ");
	output_via_delegate(OSD_OUTPUT_CHANNEL_ERROR, "%s:\n   %s\n", header, text);
}

// the blocks of the core report, then the empty line; the core's counts are
// the run's counts so far
void validity_checker::output_core_blocks()
{
	if (m_errors > 0)
		output_indented_errors(m_error_text, "Errors");
	if (m_warnings > 0)
		output_indented_errors(m_warning_text, "Warnings");
	if (!m_verbose_text.empty())
		output_indented_errors(m_verbose_text, "Messages");
	output_via_delegate(OSD_OUTPUT_CHANNEL_ERROR, "\n");
}


//**************************************************************************
//  tags
//**************************************************************************

void validity_checker::validate_tag(const char *tag)
{
	// A null tag is checked as an empty one and ends in the 0-length message.
	if (!tag)
		tag = "";

	// The whole tag has to equal one of these words; "main" is reported, but "maincpu" and
	// "sub:main" are not.
	static const char *const generic[] = { "main", "audio", "sound", "left", "right" };
	for (const char *name : generic)
		if (!std::strcmp(tag, name))
			osd_printf_error("Invalid generic tag '%s' used\n", tag);

	// The loop stops at the first bad character, so a tag gets at most one message from it. Upper
	// case and spaces are tested before the general list because they have messages of their own.
	// The path characters ':', '.' and '^' are allowed since a tag may name a place elsewhere in
	// the device tree.
	static const char validchars[] = "abcdefghijklmnopqrstuvwxyz0123456789_.:^$";
	for (const char *p = tag; *p; p++)
	{
		if (*p >= 'A' && *p <= 'Z')
		{
			osd_printf_error("Tag '%s' contains upper-case characters\n", tag);
			break;
		}
		if (*p == ' ')
		{
			osd_printf_error("Tag '%s' contains spaces\n", tag);
			break;
		}
		if (!std::strchr(validchars, *p))
		{
			osd_printf_error("Tag '%s' contains invalid character '%c'\n", tag, *p);
			break;
		}
	}

	// Only the part after the last ':' is measured: for "sub:cpu" that is "cpu", and "sub:" has an
	// empty last part and is reported.
	const char *const colon = std::strrchr(tag, ':');
	const char *const last = colon ? colon + 1 : tag;
	if (!*last)
		osd_printf_error("Found 0-length tag\n");
	if (std::strlen(last) < std::size_t(MIN_TAG_LENGTH))
		osd_printf_error("Tag '%s' is too short (must be at least %d characters)\n", tag, MIN_TAG_LENGTH);
}


//**************************************************************************
//  system records
//**************************************************************************

void validity_checker::validate_driver(device_t &root)
{
	// validate_one() must have set the current system; it is read here without a test.
	const game_driver &driver = *m_current_driver;
	const std::string name = driver_name(driver);

	// duplicates across the run; the first system keeps the key
	const auto byname = m_names_map.emplace(name, &driver);
	if (!byname.second)
		osd_printf_error("Driver name is a duplicate of %s(%s)\n", driver_name(*byname.first->second), driver_source(*byname.first->second));
	// Systems without a full name share the empty key, so from the second one on they are reported
	// as duplicates.
	const char *const fullname = driver.type.fullname() ? driver.type.fullname() : "";
	const auto bydesc = m_descriptions_map.emplace(fullname, &driver);
	if (!bydesc.second)
		osd_printf_error("Driver description is a duplicate of %s(%s)\n", driver_name(*bydesc.first->second), driver_source(*bydesc.first->second));

	// parent
	const char *const parentname = driver.parent ? driver.parent : "0";
	// Both a null pointer and the text "0" mean that the system has no parent.
	const bool has_parent = std::strcmp(parentname, "0") != 0;
	const game_driver *const parent = has_parent ? m_systems.find(parentname) : nullptr;
	// In a list of 100 systems or fewer the parent may just have been left out, so a missing one
	// is not reported there. Without a parent record the tests below that need one are skipped.
	if (has_parent && !parent && m_systems.size() > 100)
		osd_printf_error("Driver is a clone of nonexistent driver %s\n", parentname);
	// Tested before the grandparent: a system that names itself would otherwise also be its own
	// grandparent and raise a second, misleading message.
	if (parent == &driver)
	{
		osd_printf_error("Driver is a clone of itself\n");
	}
	else if (parent)
	{
		// One more level is allowed if it is a BIOS root: a clone of a game whose parent is a BIOS
		// system passes, but a clone of a game that is itself a clone of another game is reported.
		// A parent without a parent of its own normally finds nothing here.
		const game_driver *const grandparent = m_systems.find(parent->parent);
		if (grandparent && !(grandparent->flags & machine_flags::IS_BIOS_ROOT))
			osd_printf_error("Driver is a clone of a clone\n");
	}
	if (driver.type.parent_rom_device_type())
		osd_printf_error("Driver has parent ROM device type '%s'\n", driver.type.parent_rom_device_type()->shortname());

	// short name
	const bool is_clone = has_parent && !(parent && (parent->flags & machine_flags::IS_BIOS_ROOT));
	// Being a clone changes just the wording; the limit is the same. A system whose parent is a
	// BIOS root is worded as a parent, while one whose parent was not found is worded as a clone.
	if (name.length() > std::size_t(MAX_DRIVER_NAME_CHARS))
		osd_printf_error(is_clone ? "Clone driver name must be 16 characters or less\n" : "Parent driver name must be 16 characters or less\n");
	for (const char c : name)
	{
		// One message per name is enough, so the loop ends at the first bad character.
		if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '_'))
		{
			osd_printf_error("Driver name contains invalid characters\n");
			break;
		}
	}

	// year: digits, with "?" for unknown digits and a trailing "+"
	const char *const year = driver.year ? driver.year : "";
	for (const char *p = year; *p; p++)
	{
		// Examples that pass are "1985", "198?" and "1990+". An empty year has no characters to
		// test and raises nothing here.
		if (!((*p >= '0' && *p <= '9') || *p == '?' || *p == '+'))
		{
			osd_printf_error("Driver has an invalid year '%s'\n", year);
			break;
		}
	}

	// compatibility
	const bool has_compat = driver.compatible_with && std::strcmp(driver.compatible_with, "0");
	// As with the parent, null and "0" both mean that nothing is set.
	if (has_compat)
	{
		if (!m_systems.find(driver.compatible_with))
			osd_printf_error("Driver is listed as compatible with nonexistent driver %s\n", driver.compatible_with);
		if (parent)
			osd_printf_error("Driver cannot be both a clone and listed as compatible with another system\n");

		// a chain that loops elsewhere ends after one step per system
		const game_driver *current = &driver;
		// Follows the compatibility links from record to record until one leads nowhere or returns
		// to the start. If A names B and B names A, the first step reaches B and the second
		// reaches A again, which is reported.
		for (std::size_t step = 0; step < m_systems.size(); step++)
		{
			current = m_systems.find(current->compatible_with);
			if (!current)
				break;
			if (current == &driver)
			{
				osd_printf_error("Driver is recursively compatible with itself\n");
				break;
			}
		}
	}

	// sound: a flag, the unemulated feature, or a device with sound
	const device_feature::type unemulated = driver.type.unemulated_features();
	const device_feature::type imperfect = driver.type.imperfect_features();
	// The search for a sound device is skipped for systems that declare no sound hardware, for
	// BIOS roots and for systems that list sound as unemulated. In the remaining cases one device
	// with a sound interface is enough.
	if (!(driver.flags & (machine_flags::NO_SOUND_HW | machine_flags::IS_BIOS_ROOT)) && !(unemulated & device_feature::SOUND))
	{
		if (!sound_interface_enumerator(root).first())
			osd_printf_error("Driver is missing MACHINE_NO_SOUND or MACHINE_NO_SOUND_HW flag\n");
	}

	// feature words
	if (std::uint32_t(unemulated) & ~FEATURE_MASK)
		osd_printf_error("Driver has invalid unemulated feature flags (0x%08X)\n", std::uint32_t(unemulated) & ~FEATURE_MASK);
	if (std::uint32_t(imperfect) & ~FEATURE_MASK)
		osd_printf_error("Driver has invalid imperfect feature flags (0x%08X)\n", std::uint32_t(imperfect) & ~FEATURE_MASK);
	// A feature may be listed in one word or the other. The message prints the shared bits: 0x5
	// and 0x4 give 0x4.
	if (std::uint32_t(unemulated) & std::uint32_t(imperfect))
		osd_printf_error("Driver cannot have features that are both unemulated and imperfect (0x%08X)\n", std::uint32_t(unemulated) & std::uint32_t(imperfect));
	// The flag says that there is no sound to emulate, so a sound entry in either feature word
	// contradicts it.
	if ((driver.flags & machine_flags::NO_SOUND_HW) && ((std::uint32_t(unemulated) | std::uint32_t(imperfect)) & device_feature::SOUND))
		osd_printf_error("Machine without sound hardware cannot have unemulated/imperfect sound\n");
}


//**************************************************************************
//  ROM definitions
//**************************************************************************

void validity_checker::validate_roms(device_t &root)
{
	// Walks the ROM rows of each device from the given one down; the locals below start afresh for
	// each. The region map is a member and keeps collecting, since device checks look regions up
	// later.
	for (device_t &device : device_enumerator(root))
	{
		m_current_device = &device;

		std::string last_region_name = "???";
		std::string last_name = "???";
		std::uint32_t current_length = 0;
		// Starts at 1 and not 0, so that the first region does not raise the "empty" warning for a
		// region before it that never existed.
		int items_since_region = 1;
		bool in_region = false;
		// BIOS numbers in the rows start at 1, so 0 means that none was seen yet and the first
		// BIOS row is expected to carry 1.
		int last_bios = 0;
		int max_bios = 0;
		const char *defbios = nullptr;
		std::unordered_map<std::string, int> bios_names;
		std::unordered_map<std::string, std::string> bios_descs;

		const tiny_rom_entry *romp = device.rom_region();
		// A device without ROM rows gives a null pointer and skips the loop. Otherwise the table
		// has to end with an END row, since nothing else stops the walk.
		for (; romp && (romp->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END; romp++)
		{
			const std::uint32_t kind = romp->flags & ROMENTRY_TYPEMASK;
			if (kind == ROMENTRYTYPE_REGION)
			{
				// Whether a region is empty is known only when the next one starts, so this
				// warning concerns the previous region. The last region is tested after the loop.
				if (items_since_region == 0)
					osd_printf_warning("Empty ROM region '%s' (warning)\n", last_region_name);
				// Regions that are erased, or that belong to disks, may have no rows of their own;
				// counting one item in advance keeps them from being reported as empty.
				items_since_region = (romp->flags & (ROMREGION_ERASE | ROMREGION_DATATYPEDISK)) ? 1 : 0;
				last_region_name = romp->name ? romp->name : "???";
				if (!romp->name)
				{
					// Without a name there is no tag to build, so the remaining region checks are
					// skipped for this row.
					osd_printf_error("ROM_REGION tag with nullptr name\n");
					continue;
				}
				validate_tag(romp->name);
				// The size limit concerns memory regions; disk regions are exempt.
				if (!(romp->flags & ROMREGION_DATATYPEDISK) && romp->length > ROM_REGION_MAX_LENGTH)
					osd_printf_error("ROM region '%s' of %u bytes is larger than the %u bytes a region may have\n", romp->name, romp->length, ROM_REGION_MAX_LENGTH);
				current_length = romp->length;
				in_region = true;
				// The key is the full tag, so two devices may each have a region with the same
				// short name. region_length() has to be asked with the full tag too. On a
				// duplicate the length of the first region stays in the map.
				const std::string fulltag = device.subtag(romp->name);
				if (!m_region_map.emplace(fulltag, romp->length).second)
					osd_printf_error("Multiple ROM_REGIONs with the same tag '%s' defined\n", fulltag);
			}
			else if (kind == ROMENTRYTYPE_SYSTEM_BIOS)
			{
				const char *const biosname = romp->name ? romp->name : "";
				// The rows count from 1 while messages count from 0, hence the subtractions. After
				// BIOS row 1, a row with number 3 is printed as "specified as 2, expected to be
				// 1".
				const int bios = int((romp->flags & ROM_BIOSFLAGSMASK) >> ROM_BIOSFLAGSSHIFT);
				if (bios != last_bios + 1)
					osd_printf_error("Non-sequential BIOS %s (specified as %d, expected to be %d)\n", biosname, bios - 1, last_bios);
				// Taken over even after a gap, so one wrong number raises one message and the rows
				// after it are judged from the new number.
				last_bios = bios;

				if (std::strlen(biosname) > 16)
					osd_printf_error("BIOS name %s exceeds maximum 16 characters\n", biosname);
				for (const char *s = biosname; *s; s++)
				{
					if (!((*s >= '0' && *s <= '9') || (*s >= 'a' && *s <= 'z') || *s == '.' || *s == '_' || *s == '-'))
					{
						osd_printf_error("BIOS name %s contains invalid characters\n", biosname);
						break;
					}
				}

				const auto byname = bios_names.emplace(biosname, bios);
				if (!byname.second)
					osd_printf_error("Duplicate BIOS name %s specified (%d and %d)\n", biosname, byname.first->second - 1, bios - 1);
				// BIOS rows carry their description in the field that holds the hash text for ROM
				// rows. Each description has to be unique within the device, as the name has to
				// be.
				const char *const description = romp->hashdata ? romp->hashdata : "";
				const auto bydesc = bios_descs.emplace(description, biosname);
				if (!bydesc.second)
					osd_printf_error("BIOS %s has duplicate description '%s' (was %s)\n", biosname, description, bydesc.first->second);
			}
			else if (kind == ROMENTRYTYPE_DEFAULT_BIOS)
			{
				// Just remembered here, because the BIOS rows it refers to may come later; it is
				// looked up after the loop. If there are several such rows, the last one counts.
				defbios = romp->name ? romp->name : "";
			}
			else if (kind == ROMENTRYTYPE_ROM)
			{
				const char *const filename = romp->name ? romp->name : "";
				last_name = filename;
				// Keeps the highest BIOS number a file asks for, to be compared with the highest
				// one defined once all rows are read. Files with number 0 leave it unchanged.
				max_bios = std::max<int>(max_bios, int((romp->flags & ROM_BIOSFLAGSMASK) >> ROM_BIOSFLAGSSHIFT));

				if (std::strlen(filename) > 127)
					osd_printf_error("ROM label %s exceeds maximum 127 characters\n", filename);
				for (const char *s = filename; *s; s++)
				{
					// File labels allow more than BIOS names do, among them spaces, commas and
					// '@', but upper case is refused in both.
					if (!((*s >= '0' && *s <= '9') || (*s >= 'a' && *s <= 'z') || *s == ' ' || *s == '@' || *s == '.' || *s == ',' || *s == '_' || *s == '-' || *s == '+' || *s == '='))
					{
						osd_printf_error("ROM label %s contains invalid characters\n", filename);
						break;
					}
				}

				util::hash_collection hashes;
				const char *const hashdata = romp->hashdata ? romp->hashdata : "";
				// The text is parsed as a whole into a local collection that is then dropped; what
				// matters is whether it can be read. A missing text is parsed as an empty one.
				if (!hashes.from_internal_string(hashdata))
					osd_printf_error("ROM '%s' has an invalid hash string '%s'\n", filename, hashdata);
			}

			// the loader would take the first such row as a region
			if (!in_region && kind != ROMENTRYTYPE_REGION && kind != ROMENTRYTYPE_SYSTEM_BIOS && kind != ROMENTRYTYPE_DEFAULT_BIOS && kind != ROMENTRYTYPE_PARAMETER)
			{
				osd_printf_error("ROM '%s' is not inside a ROM region\n", romp->name ? romp->name : "???");
				// Set although no region has begun, so that a table without a region raises this
				// message once and not for each of its rows.
				in_region = true;
			}

			// Rows before the first region have no length to be measured against and are passed
			// over. Rows of other kinds are named by the last ROM row seen, as they may have no
			// name themselves. The end is offset plus length: 0xfffffff0 + 0x20 is 0x100000010 in
			// 64 bits and fails, where a 32-bit sum of 0x10 would pass.
			if (kind != ROMENTRYTYPE_REGION && kind != ROMENTRYTYPE_PARAMETER && current_length > 0)
			{
				items_since_region++;
				// summed in 64 bits so that a wrapped end cannot pass
				if (kind != ROMENTRYTYPE_IGNORE && std::uint64_t(romp->offset) + romp->length > current_length)
					osd_printf_error("ROM '%s' extends past the defined memory region\n", last_name);
			}
		}

		// Looked up after the loop, when the names of all the device's BIOS rows are known.
		if (defbios && !bios_names.count(defbios))
			osd_printf_error("Default BIOS '%s' not found\n", defbios);
		// This name comes from the configuration and not from the ROM rows; add_card(), for one,
		// sets it from the slot option.
		if (!device.default_bios_tag().empty() && !bios_names.count(device.default_bios_tag()))
			osd_printf_error("Configured BIOS '%s' not found\n", device.default_bios_tag());
		// Both numbers are printed counting from 0. With two BIOS rows, a file marked for number 3
		// is reported as BIOS 2 above the maximum of 1.
		if (max_bios > last_bios)
			osd_printf_error("BIOS %d set on file is higher than maximum system BIOS number %d\n", max_bios - 1, last_bios - 1);
		// The region that ends the table has no next region to trigger the test inside the loop.
		if (items_since_region == 0)
			osd_printf_warning("Empty ROM region '%s' (warning)\n", last_region_name);

		m_current_device = nullptr;
	}
}


//**************************************************************************
//  input ports
//**************************************************************************

namespace {

// The reverse of m_defstr_map: turns a token number into the pointer form the configurer expects
// and gets the shared default text back.
const char *token_text(std::uint32_t token) noexcept
{
	return ioport_configurer::string_from_token(reinterpret_cast<const char *>(std::uintptr_t(token)));
}

// Depends on the coinage tokens lying next to each other, from 9C_1C up to 1C_9C. The order of the
// tokens is also the sort order that validate_dip_settings() demands.
bool is_coinage(int token) noexcept
{
	return token >= int(INPUT_STRING_9C_1C) && token <= int(INPUT_STRING_1C_9C);
}

const char *text_or_empty(const char *text) noexcept
{
	return text ? text : "";
}

} // anonymous namespace

int validity_checker::get_defstr_index(const char *string, bool suppress_error)
{
	// The result is the token number of the default string with the same text, or 0 if there is
	// none; a null name counts as none. Callers compare the result with the INPUT_STRING values,
	// so 0 must not be one of those they test for.
	if (!string)
		return 0;
	const auto found = m_defstr_map.find(string);
	if (found == m_defstr_map.end())
		return 0;

	// an equal copy works but hides the default string from translation
	if (!suppress_error && string != token_text(std::uint32_t(found->second)))
		osd_printf_error("Must use DEF_STR( %s )\n", string);
	return found->second;
}

void validity_checker::validate_analog_input_field(const ioport_field &field)
{
	// A sensitivity of 0 would scale each movement down to nothing.
	if (field.sensitivity() == 0)
		osd_printf_error("Analog port with zero sensitivity\n");

	// Leaves the bits of the default that lie outside the mask: with mask 0x0f a default of 0x10
	// is reported and 0x08 passes.
	if (field.defvalue() & ~field.mask())
		osd_printf_error("Analog port with a default value (%X) out of the bitmask range (%X)\n", field.defvalue(), field.mask());

	const ioport_type type = field.type();
	if (type == IPT_POSITIONAL || type == IPT_POSITIONAL_V)
	{
		// The number of positions must fit into the mask. Mask 0x70 is moved down by 4 to 7 and
		// has room for 8 positions, so a maximum of 8 passes and 9 is reported. An empty mask
		// gives a count of 32, and shifting a 32-bit value that far is undefined, hence the second
		// test.
		const int shift = field.mask() ? std::countr_zero(field.mask()) : 32;
		const port_value_t shifted = (shift < 32) ? (field.mask() >> shift) : 0;
		if (port_value_t(shifted + 1) < field.maxval())
			osd_printf_error("Analog port with a positional port size bigger then the mask size\n");
		// The tests below for ranges, resets and wrapping do not apply to positional ports.
		return;
	}

	// Relies on the absolute types forming one unbroken run in the enumeration; a new type placed
	// inside it is treated as absolute as well.
	const bool absolute = type >= IPT_AD_STICK_X && type <= IPT_LIGHTGUN_Y;
	if (absolute)
	{
		// a minimum above the maximum is a signed range through 0; 64 bits
		// so that negating the most negative value stays defined
		std::int64_t analog_min = std::int32_t(field.minval());
		const std::int64_t analog_max = std::int32_t(field.maxval());
		std::int64_t analog_default = std::int32_t(field.defvalue());
		// For example a minimum of 0x80 with a maximum of 0x7f: 128 is above 127, so the minimum
		// becomes -128 and the range -128 to 127, in which a default of 0 passes.
		if (analog_min > analog_max)
		{
			analog_min = -analog_min;
			if (analog_default > analog_max)
				analog_default = -analog_default;
		}

		if (analog_default < analog_min || analog_default > analog_max)
			osd_printf_error("Analog port with a default value (%X) out of PORT_MINMAX range (%X-%X)\n", field.defvalue(), field.minval(), field.maxval());
		// Tests the raw values, not the signed range worked out above, since it is their bits that
		// must fit into the mask.
		if ((field.minval() & ~field.mask()) || (field.maxval() & ~field.mask()))
			osd_printf_error("Analog port with a PORT_MINMAX (%X-%X) value out of the bitmask range (%X)\n", field.minval(), field.maxval(), field.mask());
		if (field.analog_reset())
			osd_printf_error("Absolute analog port using PORT_RESET\n");
	}
	else
	{
		// A relative port has no end positions, so its range must still be the full one: minimum 0
		// and maximum equal to the mask.
		if (field.minval() != 0 || field.maxval() != field.mask())
			osd_printf_error("Relative port using PORT_MINMAX\n");
		if (field.defvalue() != 0)
			osd_printf_error("Relative port using non-0 default value\n");
	}

	if (field.analog_wraps())
		osd_printf_error("Absolute analog port using PORT_WRAPS\n");
}

void validity_checker::validate_dip_settings(const ioport_field &field)
{
	// only the default strings themselves name these switches
	const char *const demo_sounds = token_text(INPUT_STRING_Demo_Sounds);
	const char *const flip_screen = token_text(INPUT_STRING_Flip_Screen);
	const bool is_demo_sounds = field.specific_name() == demo_sounds;
	const bool is_flip_screen = field.specific_name() == flip_screen;
	const char *const field_name = text_or_empty(field.specific_name());

	// One mark for each coinage token, indexed by its distance from the first. Only the hint at
	// the end of the method reads it.
	bool coin_list[INPUT_STRING_1C_9C + 1 - INPUT_STRING_9C_1C] = { };
	bool coin_error = false;

	const std::vector<ioport_setting> &settings = field.settings();
	for (std::size_t index = 0; index < settings.size(); index++)
	{
		const ioport_setting &setting = settings[index];
		// This call also reports a setting that uses an equal copy of a default string. The
		// look-ahead below suppresses that report, so each setting raises it once, when its own
		// turn comes.
		const int strindex = get_defstr_index(setting.name());

		if (is_coinage(strindex))
		{
			coin_list[strindex - INPUT_STRING_9C_1C] = true;
		}
		else if (strindex == INPUT_STRING_On && is_demo_sounds)
		{
			// The setting named On must hold the default value of the field, otherwise the machine
			// would start with the demo sounds off.
			if (setting.value() != field.defvalue())
				osd_printf_error("Demo Sounds must default to On\n");
		}
		else if ((strindex == INPUT_STRING_No || strindex == INPUT_STRING_Yes) && is_demo_sounds)
		{
			osd_printf_error("Demo Sounds option must be Off/On, not %s\n", text_or_empty(setting.name()));
		}

		if ((strindex == INPUT_STRING_No || strindex == INPUT_STRING_Yes) && is_flip_screen)
			osd_printf_error("Flip Screen option must be Off/On, not %s\n", text_or_empty(setting.name()));

		// The order is judged by neighbouring pairs, so the last setting has nothing to be
		// compared with. Off/On, No/Yes and Upright/Cocktail are reported only if the two stand
		// next to each other in reverse.
		if (index + 1 < settings.size())
		{
			const ioport_setting &next = settings[index + 1];
			const int nextindex = get_defstr_index(next.name(), true);

			if (strindex == INPUT_STRING_On && nextindex == INPUT_STRING_Off)
				osd_printf_error("%s option must have Off/On options in the order: Off, On\n", field_name);
			else if (strindex == INPUT_STRING_Yes && nextindex == INPUT_STRING_No)
				osd_printf_error("%s option must have Yes/No options in the order: No, Yes\n", field_name);
			else if (strindex == INPUT_STRING_Cocktail && nextindex == INPUT_STRING_Upright)
				osd_printf_error("%s option must have Upright/Cocktail options in the order: Upright, Cocktail\n", field_name);
			else if (is_coinage(strindex) && is_coinage(nextindex) && strindex >= nextindex && setting.condition() == next.condition())
			{
				// Coinage has to rise strictly in token order, so the same coinage twice in a row
				// is reported too. Neighbours with different conditions are not compared, because
				// they belong to separate lists that each start over.
				osd_printf_error("%s option has unsorted coinage %s > %s\n", field_name, text_or_empty(setting.name()), text_or_empty(next.name()));
				coin_error = true;
			}
		}
	}

	// a hint for the author, not counted
	if (coin_error)
	{
		output_via_delegate(OSD_OUTPUT_CHANNEL_ERROR, "   Note proper coin sort order should be:\n");
		// Walking the marks by index prints the coinages that were used in token order, which is
		// the order asked for.
		for (std::size_t entry = 0; entry < std::size(coin_list); entry++)
			if (coin_list[entry])
				output_via_delegate(OSD_OUTPUT_CHANNEL_ERROR, "      %s\n", token_text(std::uint32_t(INPUT_STRING_9C_1C + entry)));
	}
}

void validity_checker::validate_condition(const ioport_condition &condition, device_t &device)
{
	// The tag is taken relative to the device that owns the field. The port it names must already
	// be in m_ioport_set when this is called.
	const std::string porttag = device.subtag(text_or_empty(condition.tag()));
	if (!m_ioport_set.count(porttag))
		osd_printf_error("Condition referencing non-existent ioport tag '%s'\n", text_or_empty(condition.tag()));
}

void validity_checker::validate_inputs(device_t &root)
{
	for (device_t &device : device_enumerator(root))
	{
		if (!device.input_ports())
			continue;

		m_current_device = &device;
		ioport_list portlist;
		std::string errorbuf;
		// Builds the ports from the device's definition. Problems met on the way are gathered as
		// text and reported as one error, after which the ports that were built are still checked.
		portlist.append(device, errorbuf);
		if (!errorbuf.empty())
			osd_printf_error("I/O port error during construction:\n%s\n", errorbuf);

		// The tags of all ports of the device go into the set before any field is looked at. A
		// condition may name a port that is defined further down, and checking in a single pass
		// would report it as missing.
		for (const auto &port : portlist)
			if (!m_ioport_set.insert(port.second->tag()).second)
				osd_printf_error("Multiple I/O ports with the same tag '%s' defined\n", port.second->tag());

		for (const auto &port : portlist)
		{
			// Points into a tag owned by the local port list, so it is valid only while that list
			// exists.
			m_current_ioport = port.second->tag().c_str();

			// port tags, unlike device tags, may use upper case and '-'
			const std::string &tag = port.second->tag();
			if (tag.find(' ') != std::string::npos)
			{
				osd_printf_error("Tag '%s' contains spaces\n", tag);
			}
			else
			{
				static const char validchars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.:^$";
				const std::string::size_type bad = tag.find_first_not_of(validchars);
				if (bad != std::string::npos)
					osd_printf_error("Tag '%s' contains invalid character '%c'\n", tag, tag[bad]);
			}

			for (const ioport_field &field : port.second->fields())
			{
				const char *const name = field.specific_name();
				const ioport_type type = field.type();

				// Relies on the analog types being one run in the enumeration, from
				// IPT_ANALOG_FIRST to IPT_ANALOG_LAST.
				if (type >= IPT_ANALOG_FIRST && type <= IPT_ANALOG_LAST)
					validate_analog_input_field(field);
				if (type == IPT_INVALID)
					osd_printf_error("Field has an invalid type (0); use IPT_OTHER instead\n");
				if (type == IPT_SPECIAL)
					osd_printf_error("Field has an invalid type IPT_SPECIAL\n");
				if (type == IPT_DIPSWITCH)
				{
					// The settings are checked even if the name is missing; messages about them
					// then show an empty name.
					if (!name)
						osd_printf_error("DIP switch has no specific name\n");
					validate_dip_settings(field);
				}
				if (type == IPT_CONFIG && !name)
					osd_printf_error("Config switch has no specific name\n");

				if (name)
				{
					const std::size_t length = std::strlen(name);
					// The empty name must be handled first, because name[length - 1] would read in
					// front of the text.
					if (!length)
						osd_printf_error("Field name is an empty string\n");
					else if (name[length - 1] == ' ')
						osd_printf_error("Field '%s' has trailing spaces\n", name);
					if (!utf8_is_valid_string(name))
						osd_printf_error("Field '%s' has invalid characters\n", name);
				}

				// A field and each of its settings can carry its own condition, and both kinds are
				// resolved against the same device.
				if (!field.condition().none())
					validate_condition(field.condition(), device);
				for (const ioport_setting &setting : field.settings())
					if (!setting.condition().none())
						validate_condition(setting.condition(), device);

				// Each field has four groups of character codes, numbered 0 to 3, and each code
				// must be a valid Unicode character. The name may be missing, so the message falls
				// back to an empty one.
				for (int which = 0; which < 4; which++)
					for (char32_t code : field.keyboard_codes(which))
						if (!uchar_isvalid(code))
							osd_printf_error("Field '%s' has non-character U+%04X in PORT_CHAR(%d)\n", text_or_empty(name), unsigned(code), int(code));
			}

			// Cleared before the port list is destroyed at the end of the device's turn; a later
			// message would otherwise read freed memory for its prefix.
			m_current_ioport = nullptr;
		}

		m_current_device = nullptr;
	}
}


//**************************************************************************
//  devices and device types
//**************************************************************************

// the checks of one device; the caller names it current and tests its tag
void validity_checker::check_device(device_t &device)
{
	device.findit(this);
	// Tests the device's own part of the tag. The parts that come from its owners are tested when
	// those devices have their turn.
	validate_tag(device.basetag());
}

void validity_checker::validate_devices(machine_config &config)
{
	// Full tags seen so far. A device with a repeated tag still gets its own checks, but its slot
	// cards are skipped because they would clash with those of the first one.
	std::unordered_set<std::string> device_map;
	for (device_t &device : device_enumerator(config.root_device()))
	{
		m_current_device = &device;
		check_device(device);
		const bool isnew = device_map.insert(device.tag()).second;
		if (!isnew)
			osd_printf_error("Multiple devices with the same tag defined\n");
		// The device's own checks may ask this checker about regions and ports, so the ROM and
		// input passes over the whole tree must have run before.
		device.validity_check(*this);
		m_current_device = nullptr;

		// every selectable card other than the default, which the
		// configuration holds already
		device_slot_interface *slot = nullptr;
		// A fixed slot offers no choice: its card is part of the configuration and is reached by
		// this loop like any other device.
		if (isnew && device.interface(slot) && !slot->fixed())
		{
			// the slot keeps its options hashed; check them by name
			std::vector<const device_slot_interface::slot_option *> options;
			for (const auto &entry : slot->option_list())
				options.push_back(entry.second.get());
			std::sort(options.begin(), options.end(),
					[] (const device_slot_interface::slot_option *a, const device_slot_interface::slot_option *b) { return std::strcmp(a->name(), b->name()) < 0; });

			for (const device_slot_interface::slot_option *option : options)
			{
				if (slot->default_option() && !std::strcmp(option->name(), slot->default_option()))
					continue;
				// Adds the card, checks it and removes it again, all while the loop over the tree
				// is still running. The tree must therefore look the same afterwards as it did
				// before.
				validate_card(config, *slot, option->name());
			}
		}
	}
}

namespace {

// adds a slot option's card under the current device as configuration does
device_t &add_card(machine_config &config, const device_slot_interface::slot_option &option)
{
	// The caller must hold a configuration token for the slot's device, which makes that device
	// the owner of the new card. The option's BIOS name and its own configuration step are applied
	// after the card exists, in that order, so the step can override the BIOS.
	device_t &card = *config.device_add(option.name(), option.devtype(), option.clock());
	if (option.default_bios())
		card.set_default_bios_tag(option.default_bios());
	if (option.machine_config())
		option.machine_config()(card);
	return card;
}

} // anonymous namespace

void validity_checker::validate_card(machine_config &config, device_slot_interface &slot, const char *option_name)
{
	// The option is used without a test, so the name must come from the slot's own list, as it
	// does in validate_devices().
	const device_slot_interface::slot_option &option = *slot.option(option_name);
	// Silences ioport_missing() until the card is done. If a fatal error leaves this method early,
	// validate_one() resets the flag.
	m_checking_card = true;
	// Makes the slot's device the current owner. The token lives to the end of the method, since
	// device_remove() below names the card relative to the same device.
	machine_config::token tok(config.begin_configuration(slot.device()));
	device_t &card = add_card(config, option);

	// fixed slots inside the card hold their default cards
	for (device_slot_interface &subslot : slot_interface_enumerator(card))
	{
		// Slots that can be changed are left empty here; a fixed slot without a default, or whose
		// default is not among its options, stays empty as well.
		if (subslot.fixed() && subslot.default_option())
		{
			const device_slot_interface::slot_option *const suboption = subslot.option(subslot.default_option());
			if (suboption)
			{
				// A second token in its own scope: the sub-card is added below its own slot, and
				// when the scope ends the outer slot is the current owner again.
				machine_config::token subtok(config.begin_configuration(subslot.device()));
				add_card(config, *suboption);
			}
		}
	}
	// Comes after the sub-cards, so devices are completed with the tree of the card in place.
	// Those that are already complete must not be completed twice.
	for (device_t &dev : device_enumerator(card))
		if (!dev.configured())
			dev.config_complete();

	// Enters the card's regions into the map before the device checks below ask for them. They
	// stay there until the system is finished; the full tags contain the option name, which keeps
	// the cards of one slot apart.
	validate_roms(card);
	for (device_t &dev : device_enumerator(card))
	{
		m_current_device = &dev;
		check_device(dev);
		dev.validity_check(*this);
		m_current_device = nullptr;
	}

	// Leaves the slot as it was found, so the next option starts from the same configuration.
	config.device_remove(option.name());
	m_checking_card = false;
}

void validity_checker::validate_device_types()
{
	// The texts may still hold messages of the last system and would be printed a second time. The
	// counts are not reset but remembered, so the report shows the difference.
	m_error_text.clear();
	m_warning_text.clear();
	m_verbose_text.clear();
	const int start_errors = m_errors;
	const int start_warnings = m_warnings;

	try
	{
		// Device types need an owner and a configuration to be created in, so the empty system
		// serves as the host. The token keeps its root the current owner for all devices added
		// below.
		machine_config config(driver____empty, m_options);
		machine_config::token tok(config.begin_configuration(config.root_device()));
		device_t &root = config.root_device();

		std::unordered_map<std::string, const emu::detail::device_type_impl_base *> device_name_map;
		std::unordered_map<std::string, const emu::detail::device_type_impl_base *> device_description_map;

		for (const emu::detail::device_type_impl_base &type : registered_device_types)
		{
			// a tag the empty system does not use already
			std::string tag = is_set(type.shortname()) ? type.shortname() : "_nameless";
			// Underscores are added until the tag is free: if "_nameless" is taken, "_nameless_"
			// is tried next.
			while (root.subdevices().find(tag))
				tag.append("_");

			// The registry holds the systems' root types too; their devices
			// take no owner and configure a whole system, so they are not
			// checked as devices.
			std::unique_ptr<device_t> created;
			const std::pair<const char *, device_t *> owner = config.resolve_owner(tag.c_str());
			try
			{
				// The device is created first and added to the tree in a separate step. If
				// creation fails, nothing has been added, so there is nothing to remove and the
				// loop goes on with the next type.
				created = type.create(config, owner.first, owner.second, 0);
			}
			catch (emu_fatalerror &err)
			{
				osd_printf_error("Device %s(%s) could not be created: %s", source_base(type.source()), is_set(type.shortname()) ? type.shortname() : type.type().name(), err.what());
				continue;
			}
			if (!created->owner())
				continue;

			// A type without a short name is described by its C++ type name, so that its messages
			// can still be told apart.
			const bool has_shortname = is_set(type.shortname());
			const std::string shortname = has_shortname ? std::string(type.shortname()) : std::string(type.type().name());
			const std::string description = is_set(type.source())
					? util::string_format("%s(%s)", source_base(type.source()), shortname)
					: shortname;

			if (m_print_verbose)
				output_via_delegate(OSD_OUTPUT_CHANNEL_ERROR, "Validating device %s...\n", description);

			device_t *dev = nullptr;
			try
			{
				dev = &config.add_device(std::move(created), owner.second);
			}
			catch (emu_fatalerror &err)
			{
				osd_printf_error("Device %s could not be created: %s", description, err.what());
				// Adding may fail after the device has entered the tree. It is removed if it is
				// there, or its tag would stay taken for the types that follow.
				if (root.subdevices().find(tag))
					config.device_remove(tag.c_str());
				continue;
			}
			// From here on messages carry this device's name and tag as their prefix.
			m_current_device = dev;

			if (has_shortname)
			{
				if (std::strlen(type.shortname()) > std::size_t(MAX_DEVICE_NAME_CHARS))
					osd_printf_error("Device short name must be 32 characters or less\n");
				for (const char *s = type.shortname(); *s; s++)
				{
					if (!((*s >= '0' && *s <= '9') || (*s >= 'a' && *s <= 'z') || *s == '_'))
					{
						osd_printf_error("Device %s short name contains invalid characters\n", description);
						break;
					}
				}

				// Devices and systems share one set of short names. The map holds the systems
				// validated earlier in the same run, so this comparison needs the full system pass
				// before it.
				const auto system = m_names_map.find(type.shortname());
				if (system != m_names_map.end())
				{
					osd_printf_error("Device %s short name is a duplicate of %s(%s)\n", description, driver_name(*system->second), driver_source(*system->second));
				}
				else
				{
					// The first type with a name keeps the entry, and later ones are reported
					// against it.
					const auto ins = device_name_map.emplace(type.shortname(), &type);
					if (!ins.second)
					{
						const emu::detail::device_type_impl_base &earlier = *ins.first->second;
						std::string duptag = "_dup";
						while (root.subdevices().find(duptag))
							duptag.append("_");
						try
						{
							// An instance of the earlier type is built just to report the name and
							// source that the device itself gives. It needs a free tag of its own,
							// as the device under test is still in the tree. If it cannot be
							// built, the handler reports what the type record says instead.
							device_t *const dup = config.device_add(duptag.c_str(), earlier, 0);
							osd_printf_error("Device %s short name is a duplicate of %s(%s)\n", description, dup->shortname(), source_base(dup->source()));
							config.device_remove(duptag.c_str());
						}
						catch (emu_fatalerror &)
						{
							osd_printf_error("Device %s short name is a duplicate of %s(%s)\n", description, earlier.shortname(), source_base(earlier.source()));
						}
					}
				}
			}
			else
			{
				osd_printf_error("Device %s does not have short name defined\n", description);
			}

			if (is_set(type.fullname()))
			{
				const auto system = m_descriptions_map.find(type.fullname());
				if (system != m_descriptions_map.end())
				{
					osd_printf_error("Device %s name '%s' is a duplicate of %s(%s)\n", description, type.fullname(), driver_name(*system->second), driver_source(*system->second));
				}
				else
				{
					const auto ins = device_description_map.emplace(type.fullname(), &type);
					if (!ins.second)
						osd_printf_error("Device %s name '%s' is a duplicate of %s(%s)\n", description, type.fullname(), ins.first->second->shortname() ? ins.first->second->shortname() : "", source_base(ins.first->second->source()));
				}
			}
			else
			{
				osd_printf_error("Device %s does not have name defined\n", description);
			}

			if (!is_set(type.source()))
				osd_printf_error("Device %s does not have source defined\n", description);

			// Catches a device class that hands another type to its base constructor than the one
			// it was created from.
			if (dev->type().type() != type.type())
				osd_printf_error("Device %s reports type '%s' (created with '%s')\n", description, dev->type().type().name(), type.type().name());

			const std::uint32_t unemulated = type.unemulated_features();
			const std::uint32_t imperfect = type.imperfect_features();
			if (unemulated & ~FEATURE_MASK)
				osd_printf_error("Device has invalid unemulated feature flags (0x%08X)\n", unemulated & ~FEATURE_MASK);
			if (imperfect & ~FEATURE_MASK)
				osd_printf_error("Device has invalid imperfect feature flags (0x%08X)\n", imperfect & ~FEATURE_MASK);
			if (unemulated & imperfect)
				osd_printf_error("Device cannot have features that are both unemulated and imperfect (0x%08X)\n", unemulated & imperfect);

			if (const emu::detail::device_type_impl_base *const parent = type.parent_rom_device_type())
			{
				// A type may not name itself as the source of parent ROMs, either as the same
				// record or as another record with the same short name. Names are compared only if
				// both exist.
				if (parent == &type || (parent->shortname() && type.shortname() && !std::strcmp(parent->shortname(), type.shortname())))
					osd_printf_error("Device has parent ROM set that identical to its type\n");
				// One level of parent ROMs is allowed; a parent that has a parent itself is
				// reported.
				if (const emu::detail::device_type_impl_base *const grandparent = parent->parent_rom_device_type())
					osd_printf_error("Device has parent ROM set '%s' which has parent ROM set '%s'\n", parent->shortname(), grandparent->shortname());
			}

			// Cleared because the two passes below name each device themselves, starting with this
			// one.
			m_current_device = nullptr;
			validate_roms(*dev);
			validate_inputs(*dev);

			// The sets hold regions and ports of this one type. They are emptied so that the next
			// type, which may sit at the same tag, does not collide with them.
			m_current_device = nullptr;
			m_current_ioport = nullptr;
			m_region_map.clear();
			m_ioport_set.clear();
			// Frees the tag and returns the tree to the bare root for the next type.
			config.device_remove(tag.c_str());
		}
	}
	catch (emu_fatalerror &err)
	{
		// The configuration is already destroyed at this point, so the pointers must be cleared
		// before the error is printed with its prefix. Types that had not been reached yet stay
		// unchecked.
		m_current_device = nullptr;
		m_current_ioport = nullptr;
		osd_printf_error("Fatal error %s", err.what());
	}

	if (m_errors > start_errors || m_warnings > start_warnings || !m_verbose_text.empty())
	{
		output_via_delegate(OSD_OUTPUT_CHANNEL_ERROR, "%d errors, %d warnings\n", m_errors - start_errors, m_warnings - start_warnings);
		if (m_errors > start_errors)
			output_indented_errors(m_error_text, "Errors");
		if (m_warnings > start_warnings)
			output_indented_errors(m_warning_text, "Warnings");
		if (!m_verbose_text.empty())
			output_indented_errors(m_verbose_text, "Messages");
		output_via_delegate(OSD_OUTPUT_CHANNEL_ERROR, "\n");
	}
}


//**************************************************************************
//  self-tests: arithmetic helpers
//**************************************************************************

void validity_checker::validate_core()
{
	const std::uint64_t u64 = random_u64();
	const std::int64_t s64 = random_i64();
	const std::uint32_t u32a = random_u32();
	const std::uint32_t u32b = random_u32();
	const std::int32_t s32a = random_i32();
	const std::int32_t s32b = random_i32();
	// The operands are drawn here and passed as arguments, so the same tests can also be run with
	// chosen values. The messages print the operands, which makes a failure of one random run
	// reproducible.
	check_arithmetic(u64, s64, u32a, u32b, s32a, s32b);
}

void validity_checker::check_arithmetic(std::uint64_t testu64a, std::int64_t tests64a, std::uint32_t testu32a, std::uint32_t testu32b, std::int32_t tests32a, std::int32_t tests32b)
{
	// no zero operands, and signed ones taken by magnitude; negated in
	// unsigned arithmetic, so the most negative value keeps its pattern
	if (testu64a == 0) testu64a = 1;
	// Zero is excluded because these values serve as divisors and dividends below. Negation in
	// unsigned arithmetic turns -5, stored as ...fffb, into 5 without signed overflow.
	if (tests64a == 0) tests64a = 1;
	else if (tests64a < 0) tests64a = std::int64_t(std::uint64_t(0) - std::uint64_t(tests64a));
	if (testu32a == 0) testu32a = 1;
	if (testu32b == 0) testu32b = 1;
	if (tests32a == 0) tests32a = 1;
	else if (tests32a < 0) tests32a = std::int32_t(std::uint32_t(0) - std::uint32_t(tests32a));
	if (tests32b == 0) tests32b = 1;
	else if (tests32b < 0) tests32b = std::int32_t(std::uint32_t(0) - std::uint32_t(tests32b));

	// multiplications
	{
		// Widening both operands before the multiplication gives the full 64-bit product as the
		// reference.
		const std::int64_t expected = std::int64_t(tests32a) * std::int64_t(tests32b);
		const std::int64_t got = mul_32x32(tests32a, tests32b);
		if (got != expected)
			osd_printf_error("Error testing mul_32x32 (%08X x %08X) = %16X (expected %16X)\n", tests32a, tests32b, got, expected);
	}
	{
		const std::uint64_t expected = std::uint64_t(testu32a) * std::uint64_t(testu32b);
		const std::uint64_t got = mulu_32x32(testu32a, testu32b);
		if (got != expected)
			osd_printf_error("Error testing mulu_32x32 (%08X x %08X) = %16X (expected %16X)\n", testu32a, testu32b, got, expected);
	}
	{
		// The upper half of the product: 0x10000 times 0x10000 is 0x100000000, whose upper half is
		// 1.
		const std::int32_t expected = std::int32_t(std::uint64_t(std::int64_t(tests32a) * std::int64_t(tests32b)) >> 32);
		const std::int32_t got = mul_32x32_hi(tests32a, tests32b);
		if (got != expected)
			osd_printf_error("Error testing mul_32x32_hi (%08X x %08X) = %08X (expected %08X)\n", tests32a, tests32b, got, expected);
	}
	{
		const std::uint32_t expected = std::uint32_t((std::uint64_t(testu32a) * std::uint64_t(testu32b)) >> 32);
		const std::uint32_t got = mulu_32x32_hi(testu32a, testu32b);
		if (got != expected)
			osd_printf_error("Error testing mulu_32x32_hi (%08X x %08X) = %08X (expected %08X)\n", testu32a, testu32b, got, expected);
	}
	{
		// The shift is applied to the full 64-bit product, and only then is the result cut to 32
		// bits: 0x100 times 0x100 is 0x10000, and shifted by 7 that is 0x200.
		const std::int32_t expected = std::int32_t((std::int64_t(tests32a) * std::int64_t(tests32b)) >> 7);
		const std::int32_t got = mul_32x32_shift(tests32a, tests32b, 7);
		if (got != expected)
			osd_printf_error("Error testing mul_32x32_shift (%08X x %08X) >> 7 = %08X (expected %08X)\n", tests32a, tests32b, got, expected);
	}
	{
		const std::uint32_t expected = std::uint32_t((std::uint64_t(testu32a) * std::uint64_t(testu32b)) >> 7);
		const std::uint32_t got = mulu_32x32_shift(testu32a, testu32b, 7);
		if (got != expected)
			osd_printf_error("Error testing mulu_32x32_shift (%08X x %08X) >> 7 = %08X (expected %08X)\n", testu32a, testu32b, got, expected);
	}

	// the quotients must fit in 32 bits; the loops also end for the one
	// negative operand pattern left (the most negative value)
	while (tests64a > 1 && tests64a > std::int64_t(tests32a) * 0x7fffffff)
		tests64a >>= 1;
	// Halves the dividend until the quotient is at most 0xffffffff. With divisor 1 a dividend of
	// 0x100000000 is too large by one and becomes 0x80000000. Without this the helpers would be
	// tested outside the range in which a 32-bit quotient exists.
	while (testu64a > std::uint64_t(testu32a) * 0xffffffffU)
		testu64a >>= 1;

	{
		const std::int32_t expected = std::int32_t(tests64a / std::int64_t(tests32a));
		const std::int32_t got = div_64x32(tests64a, tests32a);
		if (got != expected)
			osd_printf_error("Error testing div_64x32 (%16X / %08X) = %08X (expected %08X)\n", tests64a, tests32a, got, expected);
	}
	{
		const std::uint32_t expected = std::uint32_t(testu64a / std::uint64_t(testu32a));
		const std::uint32_t got = divu_64x32(testu64a, testu32a);
		if (got != expected)
			osd_printf_error("Error testing divu_64x32 (%16X / %08X) = %08X (expected %08X)\n", testu64a, testu32a, got, expected);
	}
	{
		const std::int32_t expected = std::int32_t(tests64a / std::int64_t(tests32a));
		const std::int32_t expected_rem = std::int32_t(tests64a % std::int64_t(tests32a));
		// Passed by reference and set by the helper. Quotient and remainder are compared together,
		// so an error in either raises the message with both pairs.
		std::int32_t rem = 0;
		const std::int32_t got = div_64x32_rem(tests64a, tests32a, rem);
		if (got != expected || rem != expected_rem)
			osd_printf_error("Error testing div_64x32_rem (%16X / %08X) = %08X,%08X (expected %08X,%08X)\n", tests64a, tests32a, got, rem, expected, expected_rem);
	}
	{
		const std::uint32_t expected = std::uint32_t(testu64a / std::uint64_t(testu32a));
		const std::uint32_t expected_rem = std::uint32_t(testu64a % std::uint64_t(testu32a));
		std::uint32_t rem = 0;
		const std::uint32_t got = divu_64x32_rem(testu64a, testu32a, rem);
		if (got != expected || rem != expected_rem)
			osd_printf_error("Error testing divu_64x32_rem (%16X / %08X) = %08X,%08X (expected %08X,%08X)\n", testu64a, testu32a, got, rem, expected, expected_rem);
	}
	{
		const std::int32_t expected = std::int32_t(tests64a % std::int64_t(tests32a));
		const std::int32_t got = mod_64x32(tests64a, tests32a);
		if (got != expected)
			osd_printf_error("Error testing mod_64x32 (%16X / %08X) = %08X (expected %08X)\n", tests64a, tests32a, got, expected);
	}
	{
		const std::uint32_t expected = std::uint32_t(testu64a % std::uint64_t(testu32a));
		const std::uint32_t got = modu_64x32(testu64a, testu32a);
		if (got != expected)
			osd_printf_error("Error testing modu_64x32 (%16X / %08X) = %08X (expected %08X)\n", testu64a, testu32a, got, expected);
	}

	// again for the shifted 32-bit divisions
	while (tests64a > 1 && tests64a > std::int64_t(tests32a) * 0x7fffffff)
		tests64a >>= 1;
	// Now the dividend is cut to 32 bits and moved up by 3 before the division, so it has to be
	// smaller still. With divisor 1 a dividend of 0x7fffffff is halved down to 0x0fffffff, since
	// 0x0fffffff << 3 is 0x7ffffff8 and fits, while twice as much does not.
	while (tests64a > 1 && std::int64_t(std::uint64_t(std::uint32_t(tests64a)) << 3) > std::int64_t(tests32a) * 0x7fffffff)
		tests64a >>= 1;
	while (testu64a > std::uint64_t(testu32a) * 0xffffffffU)
		testu64a >>= 1;
	// The unsigned limit is twice as high: with divisor 1, 0x1fffffff << 3 is 0xfffffff8 and still
	// fits.
	while ((std::uint64_t(std::uint32_t(testu64a)) << 3) > std::uint64_t(testu32a) * 0xffffffffU)
		testu64a >>= 1;

	{
		const std::int32_t dividend = std::int32_t(tests64a);
		// Sign-extended first and then shifted as an unsigned value, so that a negative dividend
		// keeps its sign without a signed left shift.
		const std::int32_t expected = std::int32_t(std::int64_t(std::uint64_t(std::int64_t(dividend)) << 3) / std::int64_t(tests32a));
		const std::int32_t got = div_32x32_shift(dividend, tests32a, 3);
		if (got != expected)
			osd_printf_error("Error testing div_32x32_shift (%08X << 3) / %08X = %08X (expected %08X)\n", dividend, tests32a, got, expected);
	}
	{
		const std::uint32_t dividend = std::uint32_t(testu64a);
		const std::uint32_t expected = std::uint32_t((std::uint64_t(dividend) << 3) / std::uint64_t(testu32a));
		const std::uint32_t got = divu_32x32_shift(dividend, testu32a, 3);
		if (got != expected)
			osd_printf_error("Error testing divu_32x32_shift (%08X << 3) / %08X = %08X (expected %08X)\n", dividend, testu32a, got, expected);
	}

	// bit counts: the top set bit walks down, then the value 0
	for (int i = 0; i <= 32; i++)
	{
		// Setting the top bit makes the expected count equal to i: for i = 4 the highest set bit
		// is bit 27, below 4 zeros. Shifting a 32-bit value by 32 is undefined, so the last round
		// uses 0 directly, for which the count is 32. The complement of the same value has as many
		// leading ones.
		const std::uint32_t t = (i < 32) ? ((testu32a | 0x80000000U) >> i) : 0;
		const std::uint8_t zeros = count_leading_zeros_32(t);
		if (zeros != i)
			osd_printf_error("Error testing count_leading_zeros_32 %08x=%02x (expected %02x)\n", t, zeros, i);
		const std::uint8_t ones = count_leading_ones_32(~t);
		if (ones != i)
			osd_printf_error("Error testing count_leading_ones_32 %08x=%02x (expected %02x)\n", ~t, ones, i);
	}
}


//**************************************************************************
//  self-tests: colour arithmetic
//**************************************************************************

void validity_checker::check_rgbaint(const char *name, const rgbaint_t &rgb, std::int32_t a, std::int32_t r, std::int32_t g, std::int32_t b)
{
	// Compares the full 32-bit lanes without clamping and reports each lane on its own, so a
	// failure shows which lane is wrong.
	std::int32_t actual = rgb.get_a32();
	if (actual != a)
		osd_printf_error("Error testing %s get_a32() = %d (expected %d)\n", name, actual, a);
	actual = rgb.get_r32();
	if (actual != r)
		osd_printf_error("Error testing %s get_r32() = %d (expected %d)\n", name, actual, r);
	actual = rgb.get_g32();
	if (actual != g)
		osd_printf_error("Error testing %s get_g32() = %d (expected %d)\n", name, actual, g);
	actual = rgb.get_b32();
	if (actual != b)
		osd_printf_error("Error testing %s get_b32() = %d (expected %d)\n", name, actual, b);
}

namespace {

// plain per-lane references, wrapping like the lanes do
std::int32_t ref_add(std::int32_t x, std::int32_t y) { return std::int32_t(std::uint32_t(x) + std::uint32_t(y)); }
std::int32_t ref_sub(std::int32_t x, std::int32_t y) { return std::int32_t(std::uint32_t(x) - std::uint32_t(y)); }
// Reversed subtraction, operand minus start value: for a start of 3 and an operand of 10 the
// result is 7.
std::int32_t ref_subr(std::int32_t x, std::int32_t y) { return ref_sub(y, x); }
std::int32_t ref_mul(std::int32_t x, std::int32_t y) { return std::int32_t(std::uint32_t(x) * std::uint32_t(y)); }
// Clears the bits that are set in the operand: 0xff with 0x0f leaves 0xf0.
std::int32_t ref_andnot(std::int32_t x, std::int32_t y) { return x & ~y; }
std::int32_t ref_or(std::int32_t x, std::int32_t y) { return x | y; }
std::int32_t ref_and(std::int32_t x, std::int32_t y) { return x & y; }
std::int32_t ref_xor(std::int32_t x, std::int32_t y) { return x ^ y; }
std::int32_t ref_shl(std::int32_t x, std::uint32_t n) { return std::int32_t(std::uint32_t(x) << n); }
std::int32_t ref_shr(std::int32_t x, std::uint32_t n) { return std::int32_t(std::uint32_t(x) >> n); }
// Copies the sign into the free bits, where ref_shr() fills them with zeros: -16 shifted by 2 is
// -4 here and 0x3ffffffc there.
std::int32_t ref_sra(std::int32_t x, std::uint32_t n) { return x >> n; }
// A true comparison sets all bits of the lane, which reads as -1.
std::int32_t ref_cmp(bool c) { return c ? -1 : 0; }

} // anonymous namespace

void validity_checker::validate_rgb()
{
	rgbaint_t rgb, rgb2;
	std::int32_t expected_a, expected_r, expected_g, expected_b;
	std::int32_t actual_a, actual_r, actual_g, actual_b;
	std::int32_t imm;

	// The lambdas work on the locals above by reference. In the tests with operands, actual_ holds
	// the start lanes, while expected_ first holds the operand and is then overwritten with the
	// result that check() compares.
	const auto random_lanes = [&] ()
	{
		expected_a = random_i32();
		expected_r = random_i32();
		expected_g = random_i32();
		expected_b = random_i32();
	};
	const auto random_actual = [&] ()
	{
		actual_a = random_i32();
		actual_r = random_i32();
		actual_g = random_i32();
		actual_b = random_i32();
	};
	const auto check = [&] (const char *name) { check_rgbaint(name, rgb, expected_a, expected_r, expected_g, expected_b); };

	// setters and assignment
	random_lanes();
	rgb.set(expected_a, expected_r, expected_g, expected_b);
	check("rgbaint_t::set(a, r, g, b)");

	random_lanes();
	rgb.set(rgbaint_t(expected_a, expected_r, expected_g, expected_b));
	check("rgbaint_t::set(rgbaint_t)");

	random_lanes();
	// This form carries one byte per lane, so the values are cut to 8 bits first; larger ones
	// could not come back unchanged.
	expected_a &= 0xff; expected_r &= 0xff; expected_g &= 0xff; expected_b &= 0xff;
	rgb.set(rgb_t(std::uint8_t(expected_a), std::uint8_t(expected_r), std::uint8_t(expected_g), std::uint8_t(expected_b)));
	check("rgbaint_t::set(const rgb_t& rgb)");

	random_lanes();
	rgb = rgbaint_t(expected_a, expected_r, expected_g, expected_b);
	check("rgbaint_t assignment");

	// Each setter changes one lane, and the other expected values are carried over from the check
	// before. So the four steps also prove that a setter leaves the remaining lanes alone, and
	// they depend on being run in this order.
	expected_a = random_i32();
	rgb.set_a(expected_a);
	check("rgbaint_t::set_a");
	expected_r = random_i32();
	rgb.set_r(expected_r);
	check("rgbaint_t::set_r");
	expected_g = random_i32();
	rgb.set_g(expected_g);
	check("rgbaint_t::set_g");
	expected_b = random_i32();
	rgb.set_b(expected_b);
	check("rgbaint_t::set_b");

	random_lanes();
	rgb.set(expected_a, expected_r, expected_g, expected_b);
	expected_a = random_i32();
	// The other three lanes of the operand are random values that must not show up in the result.
	rgb.merge_alpha(rgbaint_t(expected_a, random_i32(), random_i32(), random_i32()));
	check("rgbaint_t::merge_alpha");

	// Operations with a second value, as a register, as four immediates or
	// as one immediate for all lanes: random start lanes meet the operand,
	// and ref(start, operand) is each lane's result.
	const auto expect = [&] (auto &&ref, auto a, auto r, auto g, auto b)
	{
		// Works lane by lane on the start values. The operands arrive as copies, so writing the
		// results into expected_ does not disturb them.
		expected_a = ref(actual_a, a); expected_r = ref(actual_r, r);
		expected_g = ref(actual_g, g); expected_b = ref(actual_b, b);
	};
	const auto with_reg = [&] (const char *name, auto &&op, auto &&ref)
	{
		random_lanes();
		random_actual();
		rgb.set(actual_a, actual_r, actual_g, actual_b);
		// std::invoke accepts member function pointers as well as lambdas, which lets named
		// methods and operators share these helpers.
		std::invoke(op, rgb, rgbaint_t(expected_a, expected_r, expected_g, expected_b));
		expect(ref, expected_a, expected_r, expected_g, expected_b);
		check(name);
	};
	const auto with_rgba = [&] (const char *name, auto &&op, auto &&ref)
	{
		random_lanes();
		random_actual();
		rgb.set(actual_a, actual_r, actual_g, actual_b);
		std::invoke(op, rgb, expected_a, expected_r, expected_g, expected_b);
		expect(ref, expected_a, expected_r, expected_g, expected_b);
		check(name);
	};
	const auto with_imm = [&] (const char *name, auto &&op, auto &&ref)
	{
		random_actual();
		// One value meets four different start lanes, so no operand lanes are drawn here.
		imm = random_i32();
		rgb.set(actual_a, actual_r, actual_g, actual_b);
		std::invoke(op, rgb, imm);
		expect(ref, imm, imm, imm, imm);
		check(name);
	};

	// addition
	with_reg("rgbaint_t::add", &rgbaint_t::add, ref_add);
	with_reg("rgbaint_t::operator+=", [] (rgbaint_t &v, const rgbaint_t &o) { v += o; }, ref_add);
	with_imm("rgbaint_t::add_imm", &rgbaint_t::add_imm, ref_add);
	with_imm("rgbaint_t::operator+=", [] (rgbaint_t &v, std::int32_t i) { v += i; }, ref_add);
	with_rgba("rgbaint_t::add_imm_rgba", &rgbaint_t::add_imm_rgba, ref_add);

	// subtraction
	with_reg("rgbaint_t::sub", &rgbaint_t::sub, ref_sub);
	with_reg("rgbaint_t::operator-=", [] (rgbaint_t &v, const rgbaint_t &o) { v -= o; }, ref_sub);
	with_imm("rgbaint_t::sub_imm", &rgbaint_t::sub_imm, ref_sub);
	with_rgba("rgbaint_t::sub_imm_rgba", &rgbaint_t::sub_imm_rgba, ref_sub);
	with_reg("rgbaint_t::subr", &rgbaint_t::subr, ref_subr);
	with_imm("rgbaint_t::subr_imm", &rgbaint_t::subr_imm, ref_subr);
	with_rgba("rgbaint_t::subr_imm_rgba", &rgbaint_t::subr_imm_rgba, ref_subr);

	// multiplication
	with_reg("rgbaint_t::mul", &rgbaint_t::mul, ref_mul);
	with_reg("rgbaint_t::operator*=", [] (rgbaint_t &v, const rgbaint_t &o) { v *= o; }, ref_mul);
	with_imm("rgbaint_t::mul_imm", &rgbaint_t::mul_imm, ref_mul);
	with_imm("rgbaint_t::operator*=", [] (rgbaint_t &v, std::int32_t i) { v *= i; }, ref_mul);
	with_rgba("rgbaint_t::mul_imm_rgba", &rgbaint_t::mul_imm_rgba, ref_mul);

	// multiplication by one lane of another value
	{
		// Ties each select method to the position of its lane in the order alpha, red, green,
		// blue, used as an index below.
		struct selector
		{
			const char *name;
			rgbaint_t (rgbaint_t::*select)() const noexcept;
			int lane;
		};
		static const selector selectors[] = {
			{ "rgbaint_t::mul(select_alpha32)", &rgbaint_t::select_alpha32, 0 },
			{ "rgbaint_t::mul(select_red32)", &rgbaint_t::select_red32, 1 },
			{ "rgbaint_t::mul(select_green32)", &rgbaint_t::select_green32, 2 },
			{ "rgbaint_t::mul(select_blue32)", &rgbaint_t::select_blue32, 3 },
		};
		for (const selector &sel : selectors)
		{
			random_lanes();
			random_actual();
			rgb.set(actual_a, actual_r, actual_g, actual_b);
			rgb2.set(expected_a, expected_r, expected_g, expected_b);
			// The factor has to be read before the expected values are overwritten with the
			// products.
			const std::int32_t lanes[] = { expected_a, expected_r, expected_g, expected_b };
			const std::int32_t factor = lanes[sel.lane];
			rgb.mul((rgb2.*sel.select)());
			expected_a = ref_mul(actual_a, factor); expected_r = ref_mul(actual_r, factor);
			expected_g = ref_mul(actual_g, factor); expected_b = ref_mul(actual_b, factor);
			check(sel.name);
		}
	}

	// logical operations on registers
	with_reg("rgbaint_t::andnot_reg", &rgbaint_t::andnot_reg, ref_andnot);
	with_reg("rgbaint_t::or_reg", &rgbaint_t::or_reg, ref_or);
	with_reg("rgbaint_t::and_reg", &rgbaint_t::and_reg, ref_and);
	with_reg("rgbaint_t::xor_reg", &rgbaint_t::xor_reg, ref_xor);

	// logical operations with immediates
	with_imm("rgbaint_t::or_imm", &rgbaint_t::or_imm, ref_or);
	with_imm("rgbaint_t::and_imm", &rgbaint_t::and_imm, ref_and);
	with_imm("rgbaint_t::xor_imm", &rgbaint_t::xor_imm, ref_xor);
	with_rgba("rgbaint_t::or_imm_rgba", &rgbaint_t::or_imm_rgba, ref_or);
	with_rgba("rgbaint_t::and_imm_rgba", &rgbaint_t::and_imm_rgba, ref_and);
	with_rgba("rgbaint_t::xor_imm_rgba", &rgbaint_t::xor_imm_rgba, ref_xor);

	// the 8-bit getters
	random_lanes();
	// Byte values are used so that the 8-bit getters can return each lane without loss.
	expected_a &= 0xff; expected_r &= 0xff; expected_g &= 0xff; expected_b &= 0xff;
	rgb.set(expected_a, expected_r, expected_g, expected_b);
	if (rgb.get_a() != expected_a)
		osd_printf_error("Error testing rgbaint_t::get_a() = %d (expected %d)\n", int(rgb.get_a()), expected_a);
	if (rgb.get_r() != expected_r)
		osd_printf_error("Error testing rgbaint_t::get_r() = %d (expected %d)\n", int(rgb.get_r()), expected_r);
	if (rgb.get_g() != expected_g)
		osd_printf_error("Error testing rgbaint_t::get_g() = %d (expected %d)\n", int(rgb.get_g()), expected_g);
	if (rgb.get_b() != expected_b)
		osd_printf_error("Error testing rgbaint_t::get_b() = %d (expected %d)\n", int(rgb.get_b()), expected_b);

	// packed colours in and out
	{
		const std::uint32_t packed = random_u32();
		// Alpha sits in the top byte, then red, green and blue: 0x80402010 gives 0x80, 0x40, 0x20
		// and 0x10. Packing the lanes again must give the same word.
		expected_a = std::int32_t(packed >> 24); expected_r = std::int32_t((packed >> 16) & 0xff);
		expected_g = std::int32_t((packed >> 8) & 0xff); expected_b = std::int32_t(packed & 0xff);
		rgb.set(packed);
		check("rgbaint_t::set(u32)");
		if (std::uint32_t(rgb.to_rgba()) != packed)
			osd_printf_error("Error testing rgbaint_t::to_rgba() = %08x (expected %08x)\n", std::uint32_t(rgb.to_rgba()), packed);
	}
	{
		const std::uint32_t packed = random_u32();
		expected_a = std::int32_t(packed >> 24); expected_r = std::int32_t((packed >> 16) & 0xff);
		expected_g = std::int32_t((packed >> 8) & 0xff); expected_b = std::int32_t(packed & 0xff);
		rgb = rgbaint_t(packed);
		check("rgbaint_t(u32)");
		if (std::uint32_t(rgb.to_rgba()) != packed)
			osd_printf_error("Error testing rgbaint_t::to_rgba() = %08x (expected %08x)\n", std::uint32_t(rgb.to_rgba()), packed);
	}
	for (int i = 0; i < 2; i++)
	{
		const std::uint32_t packed = random_u32();
		expected_a = std::int32_t(packed >> 24); expected_r = std::int32_t((packed >> 16) & 0xff);
		expected_g = std::int32_t((packed >> 8) & 0xff); expected_b = std::int32_t(packed & 0xff);
		rgb.set(rgb_t(packed));
		check("rgbaint_t::set(rgba_t)");
	}

	// clamping: below, inside and above the byte range
	{
		struct clamp_case
		{
			std::int32_t in[4];
			std::int32_t out[4];
		};
		// Values such as 256 and 0x10000 have a low byte of 0, so code that cuts instead of
		// clamping would give 0 for them and not 255. The extreme values of a lane are covered as
		// well.
		static const clamp_case cases[] = {
			{ { -1, 0, -300, 1 }, { 0, 0, 0, 1 } },
			{ { 254, 255, 256, 0x7fffffff }, { 254, 255, 255, 255 } },
			{ { 300, std::int32_t(0x80000000U), 1000, -2 }, { 255, 0, 255, 0 } },
			{ { -255, 0x10000, 1, 254 }, { 0, 255, 1, 254 } },
		};
		for (const clamp_case &c : cases)
		{
			rgb.set(c.in[0], c.in[1], c.in[2], c.in[3]);
			rgb.clamp_to_uint8();
			expected_a = c.out[0]; expected_r = c.out[1]; expected_g = c.out[2]; expected_b = c.out[3];
			check("rgbaint_t::clamp_to_uint8");
		}
	}

	// shifts, by a count per lane or one for all lanes; counts stay in range
	// so the references are plain shifts. Negative start lanes, where
	// logical and arithmetic shifts differ, are forced on request.
	const auto random_shifted = [&] (bool negative)
	{
		random_actual();
		if (negative)
		{
			// Sets the sign bit and keeps the other bits random, so the lane is certain to be
			// negative.
			actual_a |= std::int32_t(0x80000000U); actual_r |= std::int32_t(0x80000000U);
			actual_g |= std::int32_t(0x80000000U); actual_b |= std::int32_t(0x80000000U);
		}
	};
	const auto shift_lanes = [&] (const char *name, auto &&op, auto &&ref, bool negative)
	{
		random_shifted(negative);
		// Counts from 0 to 31, one per lane. A plain shift by 32 or more is undefined in C++, so
		// the references could not supply an expected value for it.
		const std::uint32_t na = random_u32() & 31, nr = random_u32() & 31, ng = random_u32() & 31, nb = random_u32() & 31;
		rgb.set(actual_a, actual_r, actual_g, actual_b);
		std::invoke(op, rgb, rgbaint_t(std::int32_t(na), std::int32_t(nr), std::int32_t(ng), std::int32_t(nb)));
		expect(ref, na, nr, ng, nb);
		check(name);
	};
	const auto shift_imm = [&] (const char *name, auto &&op, auto &&ref, bool negative)
	{
		random_shifted(negative);
		const std::uint32_t n = random_u32() & 31;
		rgb.set(actual_a, actual_r, actual_g, actual_b);
		std::invoke(op, rgb, n);
		expect(ref, n, n, n, n);
		check(name);
	};
	shift_lanes("rgbaint_t::shl", &rgbaint_t::shl, ref_shl, false);
	shift_imm("rgbaint_t::shl_imm", &rgbaint_t::shl_imm, ref_shl, false);
	// The first pass uses the lanes as drawn and the second makes all of them negative. The same
	// pair of passes is run for the other right shifts.
	for (int pass = 0; pass < 2; pass++)
		shift_lanes("rgbaint_t::shr", &rgbaint_t::shr, ref_shr, pass != 0);
	for (int pass = 0; pass < 2; pass++)
		shift_imm("rgbaint_t::shr_imm", &rgbaint_t::shr_imm, ref_shr, pass != 0);
	for (int pass = 0; pass < 2; pass++)
		shift_lanes("rgbaint_t::sra", &rgbaint_t::sra, ref_sra, pass != 0);
	for (int pass = 0; pass < 2; pass++)
		shift_imm("rgbaint_t::sra_imm", &rgbaint_t::sra_imm, ref_sra, pass != 0);
	for (int pass = 0; pass < 2; pass++)
		shift_imm("rgbaint_t::operator>>=", [] (rgbaint_t &v, std::uint32_t n) { v >>= n; }, ref_sra, pass != 0);

	// comparisons: random operands, then operands made equal in some lanes
	const auto compare_rgba = [&] (const char *name, void (rgbaint_t::*op)(const rgbaint_t &) noexcept, auto &&ref, bool force_equal)
	{
		random_lanes();
		random_actual();
		if (force_equal)
		{
			// Random 32-bit values are hardly ever equal, so two lanes are made equal here while
			// the other two stay random. This also shows that strict comparisons answer false on
			// equal values, and that lanes are judged separately.
			expected_a = actual_a;
			expected_g = actual_g;
		}
		rgb.set(actual_a, actual_r, actual_g, actual_b);
		(rgb.*op)(rgbaint_t(expected_a, expected_r, expected_g, expected_b));
		expected_a = ref_cmp(ref(actual_a, expected_a)); expected_r = ref_cmp(ref(actual_r, expected_r));
		expected_g = ref_cmp(ref(actual_g, expected_g)); expected_b = ref_cmp(ref(actual_b, expected_b));
		check(name);
	};
	const auto compare_imm = [&] (const char *name, void (rgbaint_t::*op)(std::int32_t) noexcept, auto &&ref, int variant)
	{
		random_actual();
		// variants pick the immediate so that lanes equal it, lie above it
		// or below it, not only at random
		switch (variant)
		{
		// Cases 1 to 4 make the immediate equal to one lane each. The most negative value has no
		// lane below it, and the largest has no lane above it, which tests the ends of the signed
		// range.
		case 0: imm = random_i32(); break;
		case 1: imm = actual_a; break;
		case 2: imm = actual_r; break;
		case 3: imm = actual_g; break;
		case 4: imm = actual_b; break;
		case 5: imm = std::int32_t(0x80000000U); break;
		default: imm = 0x7fffffff; break;
		}
		rgb.set(actual_a, actual_r, actual_g, actual_b);
		(rgb.*op)(imm);
		expected_a = ref_cmp(ref(actual_a, imm)); expected_r = ref_cmp(ref(actual_r, imm));
		expected_g = ref_cmp(ref(actual_g, imm)); expected_b = ref_cmp(ref(actual_b, imm));
		check(name);
	};
	const auto compare_imm_rgba = [&] (const char *name, void (rgbaint_t::*op)(std::int32_t, std::int32_t, std::int32_t, std::int32_t) noexcept, auto &&ref, bool force_equal)
	{
		random_lanes();
		random_actual();
		if (force_equal)
		{
			// Red and blue are made equal here, the lanes that compare_rgba() leaves random.
			expected_r = actual_r;
			expected_b = actual_b;
		}
		rgb.set(actual_a, actual_r, actual_g, actual_b);
		(rgb.*op)(expected_a, expected_r, expected_g, expected_b);
		expected_a = ref_cmp(ref(actual_a, expected_a)); expected_r = ref_cmp(ref(actual_r, expected_r));
		expected_g = ref_cmp(ref(actual_g, expected_g)); expected_b = ref_cmp(ref(actual_b, expected_b));
		check(name);
	};
	const auto eq = [] (std::int32_t x, std::int32_t y) { return x == y; };
	const auto gt = [] (std::int32_t x, std::int32_t y) { return x > y; };
	const auto lt = [] (std::int32_t x, std::int32_t y) { return x < y; };

	for (int i = 0; i < 2; i++)
		compare_rgba("rgbaint_t::cmpeq", &rgbaint_t::cmpeq, eq, i != 0);
	for (int i = 0; i < 7; i++)
		compare_imm("rgbaint_t::cmpeq_imm", &rgbaint_t::cmpeq_imm, eq, i);
	for (int i = 0; i < 2; i++)
		compare_imm_rgba("rgbaint_t::cmpeq_imm_rgba", &rgbaint_t::cmpeq_imm_rgba, eq, i != 0);
	for (int i = 0; i < 2; i++)
		compare_rgba("rgbaint_t::cmpgt", &rgbaint_t::cmpgt, gt, i != 0);
	for (int i = 0; i < 7; i++)
		compare_imm("rgbaint_t::cmpgt_imm", &rgbaint_t::cmpgt_imm, gt, i);
	for (int i = 0; i < 2; i++)
		compare_imm_rgba("rgbaint_t::cmpgt_imm_rgba", &rgbaint_t::cmpgt_imm_rgba, gt, i != 0);
	for (int i = 0; i < 2; i++)
		compare_rgba("rgbaint_t::cmplt", &rgbaint_t::cmplt, lt, i != 0);
	for (int i = 0; i < 7; i++)
		compare_imm("rgbaint_t::cmplt_imm", &rgbaint_t::cmplt_imm, lt, i);
	for (int i = 0; i < 2; i++)
		compare_imm_rgba("rgbaint_t::cmplt_imm_rgba", &rgbaint_t::cmplt_imm_rgba, lt, i != 0);

	// bilinear filtering, against a per-channel reference
	{
		const std::uint32_t c00 = random_u32(), c01 = random_u32(), c10 = random_u32(), c11 = random_u32();
		// Weights from 0 to 255. The second colour of a pair gets the weight and the first gets
		// 256 minus the weight, so the two sum to 256 and the shift by 8 divides them out.
		const std::uint32_t u = random_u32() & 0xff, v = random_u32() & 0xff;
		std::int32_t lanes[4];
		for (int lane = 0; lane < 4; lane++)
		{
			// Lane 0 is alpha at bit 24 and lane 3 is blue at bit 0.
			const int shift = 24 - lane * 8;
			const std::int32_t p00 = std::int32_t((c00 >> shift) & 0xff), p01 = std::int32_t((c01 >> shift) & 0xff);
			const std::int32_t p10 = std::int32_t((c10 >> shift) & 0xff), p11 = std::int32_t((c11 >> shift) & 0xff);
			// The pairs are blended along u first and the two results along v, each step dropping
			// its fraction. For 100 and 200 with u = 64 this is (100 * 192 + 200 * 64) >> 8 = 125.
			// Another order of steps could round differently and no longer match.
			const std::int32_t top = (p00 * std::int32_t(256 - u) + p01 * std::int32_t(u)) >> 8;
			const std::int32_t bottom = (p10 * std::int32_t(256 - u) + p11 * std::int32_t(u)) >> 8;
			lanes[lane] = (top * std::int32_t(256 - v) + bottom * std::int32_t(v)) >> 8;
		}
		expected_a = lanes[0]; expected_r = lanes[1]; expected_g = lanes[2]; expected_b = lanes[3];
		rgb.set(rgbaint_t::bilinear_filter(c00, c01, c10, c11, u, v));
		check("rgbaint_t::bilinear_filter");
		// Wipes the result of the first form, so that the second check cannot pass on values left
		// over from it.
		rgb.set(0, 0, 0, 0);
		rgb.bilinear_filter_rgbaint(c00, c01, c10, c11, u, v);
		check("rgbaint_t::bilinear_filter_rgbaint");
	}
}


//**************************************************************************
//  self-tests: delegates
//**************************************************************************

namespace {

using test_delegate = delegate<char (void const *&)>;

// Each member stores the this pointer it was called with and returns a letter of its own. A test
// can so tell a call of the wrong function from a call of the right one with a wrong address.
class base_a
{
public:
	virtual ~base_a() = default;
	char get_a(void const *&p) { p = this; return 'a'; }
	virtual char get_a_v(void const *&p) { p = this; return 'A'; }
	int m_base_a_data = 0;
};

class base_b
{
public:
	virtual ~base_b() = default;
	char get_b(void const *&p) { p = this; return 'b'; }
	virtual char get_b_v(void const *&p) { p = this; return 'B'; }
	int m_base_b_data = 0;
};

// Both bases have content, so they lie at different addresses inside the object. A call of a
// base_b member through a pointer to this class works only if the pointer is moved to the base_b
// part.
class multiple_inheritance : public base_a, public base_b
{
public:
	~multiple_inheritance() override = default;
};

// The overrides return other letters than the bases and report the address of the whole object,
// not of the base through which they were called.
class overridden : public base_a, public base_b
{
public:
	~overridden() override = default;
	char get_a_v(void const *&p) override { p = this; return 'x'; }
	char get_b_v(void const *&p) override { p = this; return 'y'; }
};

// Shared base for the diamond below, inherited virtually by both of its sides.
class virtual_base
{
public:
	virtual ~virtual_base() = default;
	int m_virtual_data = 0;
};

class virtual_derived_a : public virtual virtual_base
{
public:
	char get_derived_a(void const *&p) { p = this; return 'a'; }
	int m_a_data = 0;
};

class virtual_derived_b : public virtual virtual_base
{
public:
	char get_derived_b(void const *&p) { p = this; return 'b'; }
	int m_b_data = 0;
};

// Declared only here: the delegates below are made while it is incomplete.
class diamond_inheritance;
using diamond_member = char (diamond_inheritance::*)(void const *&);

// Must stay above the definition of diamond_inheritance. Here the compiler does not know the bases
// of the class, and a member pointer has to work all the same.
test_delegate make_incomplete_delegate(diamond_member member, diamond_inheritance *object)
{
	return test_delegate(member, object);
}

// Gives the late binding tests a function to name without an object to call it on. The derived
// classes decide what is called once one of them is bound.
class pure_virtual_base
{
public:
	virtual ~pure_virtual_base() = default;
	virtual char operator()(void const *&p) const = 0;
};

// Deriving from delegate_late_bind as well allows an object to be given to late_bind(), which has
// to find the pure_virtual_base part in it.
class derived_a : public pure_virtual_base, public delegate_late_bind
{
public:
	char operator()(void const *&p) const override { p = this; return 'a'; }
};

class derived_b : public pure_virtual_base, public delegate_late_bind
{
public:
	char operator()(void const *&p) const override { p = this; return 'b'; }
};

// Has a matching call operator and can be offered for binding, but does not derive from
// pure_virtual_base, so binding has to be refused.
class unrelated : public delegate_late_bind
{
public:
	char operator()(void const *&p) const { p = this; return 'l'; }
};

// Its call operator is const, so it can be called whether the delegate holds it as const or not.
struct const_only
{
	char operator()(void const *&p) const { p = this; return 'C'; }
};

// The letter shows which overload was chosen: 'n' for a call on a non-const object and 'c' for a
// const one.
struct const_or_not
{
	char operator()(void const *&p) { p = this; return 'n'; }
	char operator()(void const *&p) const { p = this; return 'c'; }
};

// Cannot be copied into a delegate, so it has to be passed through std::ref; an attempt to hold it
// by value would not compile.
struct noncopyable
{
	noncopyable() = default;
	noncopyable(const noncopyable &) = delete;
	noncopyable &operator=(const noncopyable &) = delete;
	char operator()(void const *&p) { p = this; return '*'; }
};

// calls a delegate; true when it answered the character and the address
bool answers(const test_delegate &cb, char expected, const void *expected_address, const void *&reported)
{
	// Reset before each call, so an address left by an earlier call cannot pass as the answer.
	reported = nullptr;
	const char result = cb(reported);
	return result == expected && reported == expected_address;
}

// Has to stay below make_incomplete_delegate(); moved above it, the class would be complete there
// and the test would lose its point.
class diamond_inheritance : public virtual_derived_a, public virtual_derived_b
{
};

} // anonymous namespace

void validity_checker::validate_delegates_mfp()
{
	multiple_inheritance inheritance;
	overridden overridden_obj;
	diamond_inheritance diamond;
	using mi_member = char (multiple_inheritance::*)(void const *&);
	const void *addr = nullptr;

	// Tests the letter and the address separately, each with a message from the caller. The first
	// says that the wrong function ran, the second that the right one may have got the wrong
	// object address.
	const auto test = [&] (const test_delegate &cb, char expected, const void *object, const void *expected_address, const char *dispatch_msg, const char *adjust_msg)
	{
		addr = nullptr;
		const char result = cb(addr);
		if (result != expected)
			osd_printf_error(dispatch_msg);
		if (addr != expected_address)
			osd_printf_error(adjust_msg, object, addr, expected_address);
	};

	// The casts let the compiler work out where the two base parts lie; these are the addresses
	// the members must report.
	const void *const inh = &inheritance;
	const void *const inh_a = static_cast<base_a *>(&inheritance);
	const void *const inh_b = static_cast<base_b *>(&inheritance);

	// non-virtual members through the this adjustment of the pointer
	test_delegate cb1(static_cast<mi_member>(&base_a::get_a), &inheritance);
	// The cast turns a pointer to a base_b member into one of the derived class, and the way to
	// the base_b part is then recorded in the member pointer itself. The delegate has to apply
	// that adjustment to the object address it is given.
	test_delegate cb2(static_cast<mi_member>(&base_b::get_b), &inheritance);
	test(cb1, 'a', inh, inh_a,
			"Error testing delegate non-virtual member function dispatch\n",
			"Error testing delegate this pointer adjustment %p -> %p (expected %p)\n");
	test(cb2, 'b', inh, inh_b,
			"Error testing delegate non-virtual member function dispatch\n",
			"Error testing delegate this pointer adjustment %p -> %p (expected %p)\n");

	{
		test_delegate copy1(cb1);
		test_delegate copy2(cb2);
		test(copy1, 'a', inh, inh_a,
				"Error testing copy constructed delegate non-virtual member function dispatch\n",
				"Error testing copy constructed delegate this pointer adjustment %p -> %p (expected %p)\n");
		test(copy2, 'b', inh, inh_b,
				"Error testing copy constructed delegate non-virtual member function dispatch\n",
				"Error testing copy constructed delegate this pointer adjustment %p -> %p (expected %p)\n");
	}
	{
		test_delegate assigned1, assigned2;
		// Assigned crosswise to empty delegates, so both adjustments are tested through assignment
		// too.
		assigned1 = cb2;
		assigned2 = cb1;
		test(assigned1, 'b', inh, inh_b,
				"Error testing assigned delegate non-virtual member function dispatch\n",
				"Error testing assigned delegate this pointer adjustment %p -> %p (expected %p)\n");
		test(assigned2, 'a', inh, inh_a,
				"Error testing assigned delegate non-virtual member function dispatch\n",
				"Error testing assigned delegate this pointer adjustment %p -> %p (expected %p)\n");
	}

	// virtual members
	test_delegate vcb1(static_cast<mi_member>(&base_a::get_a_v), &inheritance);
	// A virtual member has to be found through the object's table after the address was adjusted,
	// so both steps are tested at once.
	test_delegate vcb2(static_cast<mi_member>(&base_b::get_b_v), &inheritance);
	test(vcb1, 'A', inh, inh_a,
			"Error testing delegate virtual member function dispatch\n",
			"Error testing delegate this pointer adjustment for virtual member function %p -> %p (expected %p)\n");
	test(vcb2, 'B', inh, inh_b,
			"Error testing delegate virtual member function dispatch\n",
			"Error testing delegate this pointer adjustment for virtual member function %p -> %p (expected %p)\n");
	{
		test_delegate copy1(vcb1);
		test_delegate copy2(vcb2);
		test(copy1, 'A', inh, inh_a,
				"Error testing copy constructed delegate virtual member function dispatch\n",
				"Error testing copy constructed delegate this pointer adjustment for virtual member function %p -> %p (expected %p)\n");
		test(copy2, 'B', inh, inh_b,
				"Error testing copy constructed delegate virtual member function dispatch\n",
				"Error testing copy constructed delegate this pointer adjustment for virtual member function %p -> %p (expected %p)\n");
	}

	// overrides reached through pointers of the base types
	{
		// The delegates get base pointers, but the overrides run on the whole object. For base_b
		// the call has to move the address back to the start, so both must report the address of
		// overridden_obj.
		const void *const ovr = &overridden_obj;
		test_delegate ocb1(&base_a::get_a_v, static_cast<base_a *>(&overridden_obj));
		test_delegate ocb2(&base_b::get_b_v, static_cast<base_b *>(&overridden_obj));
		test(ocb1, 'x', ovr, ovr,
				"Error testing delegate virtual member function dispatch through base class pointer\n",
				"Error testing delegate this pointer adjustment for virtual member function through base class pointer %p -> %p (expected %p)\n");
		test(ocb2, 'y', ovr, ovr,
				"Error testing delegate virtual member function dispatch through base class pointer\n",
				"Error testing delegate this pointer adjustment for virtual member function through base class pointer %p -> %p (expected %p)\n");
	}

	// members of a class that was incomplete where the delegates were made
	{
		const void *const dia = &diamond;
		// The member pointers are converted here, where the class is complete; only the delegates
		// are made in the place where it is not.
		test_delegate dcb1 = make_incomplete_delegate(static_cast<diamond_member>(&virtual_derived_a::get_derived_a), &diamond);
		test_delegate dcb2 = make_incomplete_delegate(static_cast<diamond_member>(&virtual_derived_b::get_derived_b), &diamond);
		test(dcb1, 'a', dia, static_cast<virtual_derived_a *>(&diamond),
				"Error testing delegate non-virtual member function dispatch for incomplete class\n",
				"Error testing delegate this pointer adjustment for incomplete class %p -> %p (expected %p)\n");
		test(dcb2, 'b', dia, static_cast<virtual_derived_b *>(&diamond),
				"Error testing delegate non-virtual member function dispatch for incomplete class\n",
				"Error testing delegate this pointer adjustment for incomplete class %p -> %p (expected %p)\n");
	}
}

void validity_checker::validate_delegates_latebind()
{
	derived_a a;
	derived_b b;
	unrelated u;
	const void *addr = nullptr;

	// Names a function but no object, so it must be bound before it is called. The tests below
	// build on each other: cb1 is first a bare template, then bound to b, and then to a.
	test_delegate cb1(&pure_virtual_base::operator(), static_cast<pure_virtual_base *>(nullptr));

	test_delegate cb2(cb1, a);
	if (!answers(cb2, 'a', &a, addr))
		osd_printf_error("Error testing delegate late bind on construction\n");

	cb1.late_bind(b);
	if (!answers(cb1, 'b', &b, addr))
		osd_printf_error("Error testing delegate explicit late bind\n");

	cb1.late_bind(a);
	if (!answers(cb1, 'a', &a, addr))
		osd_printf_error("Error testing delegate explicit late bind when object is set\n");

	// cb1 is bound to a at this point. The new delegate takes over the function, but its object
	// must be b.
	test_delegate cb3(cb1, b);
	if (!answers(cb3, 'b', &b, addr))
		osd_printf_error("Error testing delegate late bind on construction using template with object set\n");

	try
	{
		// Has to throw; if the next line is reached, the wrong type was accepted.
		cb1.late_bind(u);
		osd_printf_error("Error testing delegate late bind type error\n");
	}
	catch (const binding_type_exception &e)
	{
		// The exception has to name the type that was offered and the type that was needed, since
		// a caller's message depends on both.
		if (e.actual_type() != typeid(unrelated) || e.target_type() != typeid(pure_virtual_base))
			osd_printf_error("Error testing delegate late bind type error %s -> %s (expected %s -> %s)\n",
					e.actual_type().name(), e.target_type().name(), typeid(unrelated).name(), typeid(pure_virtual_base).name());
	}
}

void validity_checker::validate_delegates_functoid()
{
	const void *addr = nullptr;

	// held function objects: const only, and const and non-const overloads
	{
		// The extra parentheses are needed: without them the line would declare a function instead
		// of a variable.
		test_delegate cb1((const_only()));
		test_delegate cb2((const_or_not()));
		addr = nullptr;
		const char r1 = cb1(addr);
		addr = nullptr;
		const char r2 = cb2(addr);
		// The held object is not const, so the non-const overload has to be chosen where there are
		// two.
		if (r1 != 'C' || r2 != 'n')
			osd_printf_error("Error testing delegate functoid dispatch\n");
	}

	// a counter held by value: each copy counts on its own
	{
		// Supplies an address that the function object captures and hands back, which proves that
		// captured data survives copying.
		int anchor = 0;
		const void *const p = &anchor;
		static const char *const messages[] = {
			"Error testing delegate functoid %c (expected 0)\n",
			"Error testing delegate functoid %c (expected 1)\n",
			"Error testing delegate functoid %c (expected 2)\n",
			"Error testing delegate functoid %c (expected 3)\n",
			"Error testing delegate functoid %c (expected 4)\n",
			"Error testing delegate functoid %c (expected 5)\n",
		};
		const auto expect = [&] (const test_delegate &cb, int digit)
		{
			addr = nullptr;
			const char result = cb(addr);
			if (result != char('0' + digit) || addr != p)
				osd_printf_error(messages[digit], result);
		};

		// Returns the current digit and then raises it. Being mutable, it changes the copy held
		// inside the delegate.
		test_delegate x([p, count = '0'] (void const *&q) mutable { q = p; return count++; });
		expect(x, 0);
		expect(x, 1);
		// The copy is made after two calls and takes the count of 2 along. It goes on to 2 and 3,
		// while x still answers 2 on its own. The assignment then gives x the count of 4, so x
		// answers 4 and 5, and y is not affected and answers 4.
		test_delegate y(x);
		expect(y, 2);
		expect(y, 3);
		expect(x, 2);
		x = y;
		expect(x, 4);
		expect(x, 5);
		expect(y, 4);
	}

	// a function object held by reference
	{
		noncopyable n;
		const void *const expected = &n;
		// The delegate holds a reference, so copies and assigned delegates all call the same
		// object and report its address. The object must outlive them.
		test_delegate cb(std::ref(n));
		const auto check_ref = [&] (const test_delegate &d)
		{
			addr = nullptr;
			const char result = d(addr);
			if (result != '*' || addr != expected)
				osd_printf_error("Error testing delegate with functoid reference wrapper %p (expected %p)\n", addr, expected);
		};
		check_ref(cb);
		test_delegate copy(cb);
		check_ref(copy);
		test_delegate assigned;
		assigned = cb;
		check_ref(assigned);
	}

	// delegates that return nothing over function objects that do
	{
		int anchor = 0;
		const void *const p = &anchor;
		delegate<void (void const *&)> cb1([p] (void const *&q) { q = p; });
		noncopyable n;
		// The call operator returns a char, but the signature returns nothing, so the delegate has
		// to adapt the call and drop the result. Whether the call took place is seen from the
		// reported address.
		delegate<void (void const *&)> cb2(std::ref(n));
		addr = nullptr;
		cb1(addr);
		if (addr != p)
			osd_printf_error("Error testing delegate with functoid requiring adapter %p (expected %p)\n", addr, p);
		addr = nullptr;
		cb2(addr);
		if (addr != &n)
			osd_printf_error("Error testing delegate with functoid requiring adapter %p (expected %p)\n", addr, static_cast<const void *>(&n));
	}
}
