/*
 * Builds the systems and devices that the validity tests check, and cuts the resulting reports
 * into lines. make_system turns a description into a record, registers a root type if none is
 * given, and stores the configuration function in a map, where configure_system finds it again by
 * the record's address. Records, types, texts and functions sit in containers that are created on
 * first use and only grow, so pointers to them stay valid between tests. single_run checks one
 * system while its capture collects the output.
 */
#include "validity_fixture.h"

#include <cstddef>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

// The last argument is the name that reports print before the word device, as in Validity Test
// Device device 'Dev', so changing it breaks expected texts.
DEFINE_DEVICE_TYPE(VT_DEVICE, vtest::vt_device, "vt_device", "Validity Test Device")
DEFINE_DEVICE_TYPE(VT_SOUND, vtest::vt_sound_device, "vt_sound", "Validity Sound Device")
DEFINE_DEVICE_TYPE(VT_CALLBACK, vtest::vt_callback_device, "vt_callback", "Validity Callback Device")
DEFINE_DEVICE_TYPE(VT_PORT_USER, vtest::vt_port_user_device, "vt_port_user", "Validity Port User")
DEFINE_DEVICE_TYPE(VT_SLOT, vtest::vt_slot_device, "vt_slot", "Validity Slot")
DEFINE_DEVICE_TYPE(VT_BOARD, vtest::vt_board_device, "vt_board", "Validity Board")

namespace vtest {

vt_device::vt_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	vt_device(mconfig, VT_DEVICE, tag, owner, clock)
{
}

void vt_device::device_validity_check(validity_checker &valid) const
{
	// The hook runs before the stored messages are printed. Each text goes through %s, so a
	// percent sign in it is not taken as a format.
	if (hook)
		hook(valid, *this);
	for (const auto &[channel, text] : messages)
	{
		switch (channel)
		{
		case OSD_OUTPUT_CHANNEL_ERROR: osd_printf_error("%s", text); break;
		case OSD_OUTPUT_CHANNEL_WARNING: osd_printf_warning("%s", text); break;
		case OSD_OUTPUT_CHANNEL_INFO: osd_printf_info("%s", text); break;
		case OSD_OUTPUT_CHANNEL_VERBOSE: osd_printf_verbose("%s", text); break;
		default: osd_vprintf_debug(util::detail::make_format_argument_pack<std::ostream>("%s", text)); break;
		}
	}
}

vt_sound_device::vt_sound_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	vt_device(mconfig, VT_SOUND, tag, owner, clock),
	device_sound_interface(mconfig, *this)
{
}

vt_callback_device::vt_callback_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	vt_device(mconfig, VT_CALLBACK, tag, owner, clock)
{
}

vt_port_user_device::vt_port_user_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	vt_device(mconfig, VT_PORT_USER, tag, owner, clock)
{
}

// The object is also a device_slot_interface, so without the cast the interface's copy constructor
// would be a candidate too.
vt_slot_device::vt_slot_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	vt_device(mconfig, VT_SLOT, tag, owner, clock),
	device_slot_interface(static_cast<device_t &>(*this))
{
}

vt_board_device::vt_board_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	vt_device(mconfig, VT_BOARD, tag, owner, clock)
{
}

void vt_board_device::device_add_mconfig(machine_config &config)
{
	vt_slot_device &sub = *config.device_add("sub", VT_SLOT, 0);
	auto &option = sub.option_add("subcard", VT_DEVICE);
	// The function is static and is read while the board is being configured, so a test has to set
	// it before the machine is built. While it is empty, the card gets no extra configuration.
	if (subcard_config)
		option.machine_config(subcard_config);
	sub.set_default_option("subcard");
	sub.set_fixed(true);
}

namespace {

std::deque<std::unique_ptr<emu::detail::device_type_impl<vt_state>>> &root_types()
{
	static std::deque<std::unique_ptr<emu::detail::device_type_impl<vt_state>>> types;
	return types;
}

// A deque does not move its elements when it grows at the end. In a vector, short strings could
// move along with their characters, and the pointers returned by keep() would dangle.
std::deque<std::string> &texts()
{
	static std::deque<std::string> strings;
	return strings;
}

std::map<const game_driver *, configure_func> &configurations()
{
	static std::map<const game_driver *, configure_func> funcs;
	return funcs;
}

std::deque<game_driver> &systems()
{
	static std::deque<game_driver> records;
	return records;
}

const char *keep(const char *text)
{
	return text ? texts().emplace_back(text).c_str() : nullptr;
}

void configure_system(machine_config &config, device_t &root)
{
	// Every record uses this one function, so the address tells systems apart, even two with the
	// same name. A system described without a function has an empty entry, which is skipped.
	const auto found = configurations().find(&config.gamedrv());
	if (found != configurations().end() && found->second)
		found->second(config, root);
}

} // anonymous namespace

const emu::detail::device_type_impl_base &root_type(const char *fullname, const char *source,
		device_feature::type unemulated, device_feature::type imperfect,
		const emu::detail::device_type_impl_base *parent_rom)
{
	// The number of types so far makes the short name unique: vtroot0, vtroot1 and so on.
	const char *const shortname = keep(util::string_format("vtroot%d", int(root_types().size())).c_str());
	return *root_types().emplace_back(std::make_unique<emu::detail::device_type_impl<vt_state>>(
			&emu::detail::create_driver<vt_state>, typeid(vt_state), shortname, keep(fullname), keep(source),
			unemulated, imperfect, parent_rom));
}

const game_driver &make_system(const system_desc &desc)
{
	const std::string fullname = util::string_format("Validity System %s", desc.name);
	const emu::detail::device_type_impl_base &type = desc.type ? *desc.type : root_type(fullname.c_str());
	systems().push_back(game_driver{
			type, keep(desc.parent), keep(desc.year), "Test", &configure_system, desc.ipt, &driver_device::empty_init,
			desc.rom, keep(desc.compatible), nullptr, desc.flags, "" });
	game_driver &driver = systems().back();

	// the whole array may hold letters; the bytes after it are zeroed so
	// that a 17-letter name still ends
	std::memset(driver.name, 0, sizeof(driver.name));
	std::memcpy(driver.name, desc.name, std::min(std::strlen(desc.name), sizeof(driver.name)));
	const std::size_t after = std::size_t(reinterpret_cast<char *>(driver.name) - reinterpret_cast<char *>(&driver)) + sizeof(driver.name);
	std::memset(reinterpret_cast<char *>(&driver) + after, 0, sizeof(game_driver) - after);

	configurations()[&driver] = desc.configure;
	return driver;
}

// Each piece keeps its newline. Text after the last newline becomes a line of its own, and empty
// text gives no lines.
lines capture::split(const std::string &s)
{
	lines result;
	std::size_t start = 0;
	while (start < s.size())
	{
		std::size_t end = s.find('\n', start);
		end = (end == std::string::npos) ? s.size() : end + 1;
		result.push_back(s.substr(start, end - start));
		start = end;
	}
	return result;
}

// Takes the first block with this header and stops at the first line without the three-space
// indent, such as the blank line that closes a report. A message of several lines comes back as
// several entries, and a missing header gives an empty result.
lines block(const std::string &report, const std::string &header)
{
	lines result;
	const std::string head = header + ":\n";
	std::size_t pos = report.find(head);
	if (pos == std::string::npos)
		return result;
	pos += head.size();
	while (pos < report.size() && report.compare(pos, 3, "   ") == 0)
	{
		const std::size_t end = report.find('\n', pos);
		result.push_back(report.substr(pos + 3, end - pos - 3) + "\n");
		pos = end + 1;
	}
	return result;
}

std::pair<int, int> report_totals(const std::string &report)
{
	std::pair<int, int> totals{ 0, 0 };
	std::size_t pos = 0;
	while ((pos = report.find(" errors, ", pos)) != std::string::npos)
	{
		// Steps back from the match to the first digit of the number, so that sscanf can read both
		// counts. For '12 errors, 3 warnings' it moves two places left, then adds 12 and 3.
		std::size_t start = pos;
		while (start > 0 && report[start - 1] >= '0' && report[start - 1] <= '9')
			start--;
		int errors = 0, warnings = 0;
		if (std::sscanf(report.c_str() + start, "%d errors, %d warnings", &errors, &warnings) == 2)
		{
			totals.first += errors;
			totals.second += warnings;
		}
		pos += 9;
	}
	return totals;
}

single_run::single_run(const game_driver &driver, std::vector<const game_driver *> list)
{
	if (list.empty())
		list.push_back(&driver);
	// The members are constructed before this body runs, so the capture is already in place while
	// the checker is built and run.
	validity_checker checker(options, false, std::move(list));
	checker.check_driver(driver);
}

} // namespace vtest
