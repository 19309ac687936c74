// Devices and the machine rig of the state and NVRAM tests.
#include "emu/state/save_machine_fixture.h"

#include "util/files/core_file.h"

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace savetest {

image_dev::image_dev(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	image_dev(mconfig, SAVE_TEST_IMAGE, tag, owner, clock)
{
}

// Takes the device type as a parameter so that a derived device can register under its own type
// while sharing this set-up.
image_dev::image_dev(const machine_config &mconfig, device_type type, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, type, tag, owner, clock),
	device_image_interface(mconfig, *this)
{
}

// The name is kept in a member because custom_instance_name() hands out a pointer into it. It is
// built after the base class, which basetag() needs; tag "d" gives "disc_d".
tag_named_image_dev::tag_named_image_dev(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	image_dev(mconfig, SAVE_TEST_TAG_NAMED_IMAGE, tag, owner, clock),
	m_instance_name(std::string("disc_") + basetag())
{
}

line_probe::line_probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, SAVE_TEST_LINE_PROBE, tag, owner, clock)
{
	// Inherited, so it is set in the body and not in the initializer list.
	record = false;
}

nvram_dev::nvram_dev(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, SAVE_TEST_NVRAM, tag, owner, clock),
	device_nvram_interface(mconfig, *this)
{
}

rtc_dev::rtc_dev(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, SAVE_TEST_RTC, tag, owner, clock),
	device_rtc_interface(mconfig, *this)
{
}

// Lowers only the soft limit, for the whole process. The hard limit stays, so the destructor may
// raise the soft one again without special rights.
file_size_limit::file_size_limit(std::uint64_t bytes)
{
	rlimit limit{};
	if (getrlimit(RLIMIT_FSIZE, &limit))
		return;
	saved_current = limit.rlim_cur;
	limit.rlim_cur = rlim_t(bytes);
	// Ignored before the limit takes effect, so that a write past it returns an error instead of
	// ending the process.
	std::signal(SIGXFSZ, SIG_IGN);
	// Stays false if either call failed; a test should check it before relying on the limit.
	set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

file_size_limit::~file_size_limit()
{
	rlimit limit{};
	// Reads the limits again so that only the soft one changes, and skips this when none was set.
	if (set && !getrlimit(RLIMIT_FSIZE, &limit))
	{
		limit.rlim_cur = rlim_t(saved_current);
		setrlimit(RLIMIT_FSIZE, &limit);
	}
	std::signal(SIGXFSZ, SIG_DFL);
}

// The process id and a counter make the name, so parallel test processes and several folders
// within one do not collide. The old working directory is noted before the change, for the way
// back.
scratch_dir::scratch_dir()
{
	static int counter = 0;
	previous = std::filesystem::current_path();
	path = std::filesystem::temp_directory_path() / ("save_machine_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
	// A folder left by an earlier process with the same id would bring old files into the test.
	std::filesystem::remove_all(path);
	std::filesystem::create_directories(path);
	std::filesystem::current_path(path);
}

scratch_dir::~scratch_dir()
{
	// Leaves the folder before it is deleted.
	std::filesystem::current_path(previous);
	std::error_code ec;
	// With the error code a failed removal does not throw out of the destructor.
	std::filesystem::remove_all(path, ec);
}

// A failed load also gives an empty result, never part of a file, so a missing file and an empty
// one look alike.
std::vector<std::uint8_t> file_bytes(const std::filesystem::path &path)
{
	std::vector<std::uint8_t> bytes;
	if (util::core_file::load(path.string(), bytes))
		bytes.clear();
	return bytes;
}

machine_rig::machine_rig(game_driver::machine_creator_wrapper creator, std::uint32_t flags, const char *system,
		const std::function<void (emu_options &)> &setup) :
	t(creator, flags)
{
	// Must run before the machine exists, since it reads some options while it is built.
	if (setup)
		setup(t.options);
	// the configuration keeps a reference to the record, so the name can change before the machine exists
	std::memset(t.driver.name, 0, sizeof(t.driver.name));
	// The cleared last byte stays as the terminator, so a name that is too long is cut.
	std::strncpy(t.driver.name, system, sizeof(t.driver.name) - 1);
	// The manager comes first because the machine takes a reference to it; only then can it be
	// told of the machine.
	manager = std::make_unique<mtest::test_manager>(t.options, osd);
	machine = std::make_unique<running_machine>(t.config, *manager);
	manager->set_machine(machine.get());
}

machine_rig::~machine_rig()
{
	// The machine goes while the manager, the OSD and the configuration it was built on are still
	// there.
	machine.reset();
}

bool machine_rig::start()
{
	return machine->run(false) == 0;
}

// Only the texts, in the order held; empty as long as there is no front end.
std::vector<std::string> machine_rig::popups() const
{
	std::vector<std::string> result;
	if (manager->ui)
		for (const auto &p : manager->ui->popups)
			result.push_back(p.second);
	return result;
}

void machine_rig::clear_popups()
{
	if (manager->ui)
		manager->ui->popups.clear();
}

} // namespace savetest

// Outside the namespace, to match the header's extern declarations.
DEFINE_DEVICE_TYPE(SAVE_TEST_IMAGE, savetest::image_dev, "save_test_image", "Save Test Image")
DEFINE_DEVICE_TYPE(SAVE_TEST_TAG_NAMED_IMAGE, savetest::tag_named_image_dev, "save_test_tag_named_image", "Save Test Tag-Named Image")
DEFINE_DEVICE_TYPE(SAVE_TEST_NVRAM, savetest::nvram_dev, "save_test_nvram", "Save Test NVRAM")
DEFINE_DEVICE_TYPE(SAVE_TEST_RTC, savetest::rtc_dev, "save_test_rtc", "Save Test Clock")
DEFINE_DEVICE_TYPE(SAVE_TEST_LINE_PROBE, savetest::line_probe, "save_test_line_probe", "Line Probe")
