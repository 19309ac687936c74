// The validity checker: inspects the static descriptions of the systems
// (records, tags, ROM definitions, device trees, device types) and runs
// self-tests of core types. Every problem is one counted error or warning
// line; the lines of one system are printed together as one report.
#ifndef KIRO_EMU_VALIDITY_VALIDITY_H
#define KIRO_EMU_VALIDITY_VALIDITY_H

#include "emu/machine/emuopts.h"
#include "host/services/osdcore.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class device_slot_interface;
class device_t;
class ioport_condition;
class ioport_field;
class machine_config;
class rgbaint_t;
struct game_driver;

class validity_checker : public osd_output
{
public:
	// Checks the program's system list.
	explicit validity_checker(emu_options &options, bool quick = false);
	// Checks another list of systems (tests and tools); it is sorted here
	// like the program's list.
	validity_checker(emu_options &options, bool quick, std::vector<const game_driver *> systems);
	~validity_checker() override;

	// the three runs
	void check_driver(const game_driver &driver);
	void check_shared_source(const game_driver &driver);
	bool check_all_matching(const char *string = nullptr);

	// settings and results
	bool quick() const noexcept { return m_quick; }
	bool checking_card() const noexcept { return m_checking_card; }
	void set_verbose(bool verbose) noexcept { m_print_verbose = verbose; }
	int errors() const noexcept { return m_errors; }
	int warnings() const noexcept { return m_warnings; }
	emu_options &options() const noexcept { return m_options; }

	// helpers for the device, address-map and configuration checks
	void validate_tag(const char *tag);
	std::uint32_t region_length(const std::string &tag) const;
	bool ioport_missing(const std::string &tag) const;
	bool already_checked(const std::string &string);

	// The colour self-test's comparison: one error line per lane that
	// differs from the expected value.
	static void check_rgbaint(const char *name, const rgbaint_t &value, std::int32_t a, std::int32_t r, std::int32_t g, std::int32_t b);
	// The arithmetic self-test over given raw operands (the full run draws
	// them from rand()).
	static void check_arithmetic(std::uint64_t u64, std::int64_t s64, std::uint32_t u32a, std::uint32_t u32b, std::int32_t s32a, std::int32_t s32b);

	void output_callback(osd_output_channel channel, const pack &args) override;

private:
	// the systems checked, sorted by short name
	class system_list
	{
	public:
		explicit system_list(std::vector<const game_driver *> systems);
		std::size_t size() const noexcept { return m_systems.size(); }
		const game_driver &operator[](std::size_t index) const noexcept { return *m_systems[index]; }
		const game_driver *find(const char *name) const noexcept;

	private:
		std::vector<const game_driver *> m_systems;
	};

	void validate_begin();
	void validate_end();
	void validate_one(const game_driver &driver);

	void validate_core();
	void validate_rgb();
	void validate_delegates_mfp();
	void validate_delegates_latebind();
	void validate_delegates_functoid();

	void validate_driver(device_t &root);
	void validate_roms(device_t &root);
	void validate_analog_input_field(const ioport_field &field);
	void validate_dip_settings(const ioport_field &field);
	void validate_condition(const ioport_condition &condition, device_t &device);
	void validate_inputs(device_t &root);
	void validate_devices(machine_config &config);
	void validate_card(machine_config &config, device_slot_interface &slot, const char *option_name);
	void validate_device_types();
	void check_device(device_t &device);

	int get_defstr_index(const char *string, bool suppress_error = false);

	void build_output_prefix(std::string &str) const;
	void output_core_blocks();
	void output_indented_errors(std::string &text, const char *header);
	template <typename Format, typename... Params>
	void output_via_delegate(osd_output_channel channel, const Format &fmt, const Params &... args);

	emu_options &m_options;
	system_list m_systems;
	emu_options m_blank_options;
	int m_errors = 0;
	int m_warnings = 0;
	bool m_print_verbose;
	std::string m_error_text;
	std::string m_warning_text;
	std::string m_verbose_text;

	std::unordered_map<std::string, const game_driver *> m_names_map;
	std::unordered_map<std::string, const game_driver *> m_descriptions_map;
	// default strings by text, for the whole life of the checker
	std::unordered_map<std::string, int> m_defstr_map;

	const game_driver *m_current_driver = nullptr;
	const device_t *m_current_device = nullptr;
	const char *m_current_ioport = nullptr;
	std::unordered_map<std::string, std::uint32_t> m_region_map;
	std::unordered_set<std::string> m_ioport_set;
	std::unordered_set<std::string> m_already_checked;
	bool m_checking_card = false;
	const bool m_quick;
};

#endif // KIRO_EMU_VALIDITY_VALIDITY_H
