// A started test machine for the state requests, NVRAM files, clocks and the
// host-blob round trip: fake image, NVRAM and clock devices, a front end
// that records pop-ups, and a scratch folder that is the working directory.
#ifndef KIRO_TESTS_EMU_SAVE_MACHINE_FIXTURE_H
#define KIRO_TESTS_EMU_SAVE_MACHINE_FIXTURE_H

#include "emu/machine/machine_fixture.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/nvram_interface.h"
#include "emu/machine/rtc_interface.h"
#include "emu/media/fileio.h"
#include "emu/media/image_interface.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace savetest {

class image_dev : public devtest::test_device, public device_image_interface
{
public:
	image_dev(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	void mount(std::string_view name) { set_image_filename(name); }

	iodevice_t image_type() const noexcept override { return IO_CDROM; }
	bool is_readable() const noexcept override { return true; }
	bool is_writeable() const noexcept override { return false; }
	bool is_creatable() const noexcept override { return false; }
	bool must_be_loaded() const noexcept override { return false; }
	bool is_reset_on_load() const noexcept override { return false; }
	const char *file_extensions() const noexcept override { return "chd"; }
	const char *custom_brief_instance_name() const noexcept override { return "cdrm"; }

protected:
	image_dev(const machine_config &mconfig, device_type type, const char *tag, device_t *owner, std::uint32_t clock);
};

// An image device whose brief name is its tag, for names that also stand in
// the file name patterns ("d", "g", "i").
class tag_named_image_dev : public image_dev
{
public:
	tag_named_image_dev(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	// an instance name of its own, or sharing the CD type would number them all
	const char *custom_instance_name() const noexcept override { return m_instance_name.c_str(); }
	const char *custom_brief_instance_name() const noexcept override { return basetag(); }

private:
	std::string m_instance_name;
};

// Sixteen bytes of memory; defaults are 0xDD, a short file leaves defaults for the rest.
class nvram_dev : public devtest::test_device, public device_nvram_interface
{
public:
	nvram_dev(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	std::uint8_t data[16] = {};
	bool writable = true;
	// a byte a read takes from elsewhere, as a clock's, or -1
	int unread_byte = -1;
	std::vector<std::string> log;

protected:
	void nvram_default() override
	{
		std::memset(data, 0xDD, sizeof(data));
		log.push_back("default");
	}
	void nvram_read(emu_file &file) override
	{
		const std::uint32_t got = file.read(data, sizeof(data));
		std::memset(data + got, 0xDD, sizeof(data) - got);
		log.push_back("read " + std::to_string(got));
	}
	void nvram_write(emu_file &file) override
	{
		file.write(data, sizeof(data));
		log.push_back("write");
	}
	bool nvram_can_write() override { return writable; }
	void nvram_unread(std::vector<std::uint8_t> &contents) const override
	{
		if (unread_byte >= 0 && std::size_t(unread_byte) < contents.size())
			contents[std::size_t(unread_byte)] = 0;
	}
};

class rtc_dev : public devtest::test_device, public device_rtc_interface
{
public:
	rtc_dev(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	bool battery = true;
	std::vector<int> updated; // year, month, day, weekday, hour, minute, second

protected:
	bool rtc_battery_backed() const override { return battery; }
	bool rtc_feature_y2k() const override { return true; }
	void rtc_clock_updated(int year, int month, int day, int day_of_week, int hour, int minute, int second) override
	{
		updated = { year, month, day, day_of_week, hour, minute, second };
	}
};

// Records every write of a line it is bound to (a drive's media-change
// line, for example).
class line_probe : public devtest::test_device
{
public:
	line_probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	void changed(int state) { states.push_back(state); }

	std::vector<int> states;
};

// Makes a fresh folder and works inside it for the test's life.
struct scratch_dir
{
	scratch_dir();
	~scratch_dir();
	std::filesystem::path path;
	std::filesystem::path previous;
};

// For its life a file may grow to `bytes` only, as on a full disk: a write
// past it fails, without the signal that would end the process.
struct file_size_limit
{
	explicit file_size_limit(std::uint64_t bytes);
	~file_size_limit();
	file_size_limit(const file_size_limit &) = delete;
	file_size_limit &operator=(const file_size_limit &) = delete;
	std::uint64_t saved_current = 0;
	bool set = false;
};

// Reads a whole file; empty when missing.
std::vector<std::uint8_t> file_bytes(const std::filesystem::path &path);

// A machine named after the given system, started through run() with a
// recording front end. The configuration function adds the devices.
struct machine_rig
{
	// options that the machine reads at construction are set by setup
	machine_rig(game_driver::machine_creator_wrapper creator, std::uint32_t flags, const char *system = "cdimono1",
			const std::function<void (emu_options &)> &setup = nullptr);
	~machine_rig();

	// runs the start; false when run() failed
	bool start();
	std::vector<std::string> popups() const;
	void clear_popups();

	template <class T>
	T &device(const char *tag) { return dynamic_cast<T &>(*t.root().subdevice(tag)); }

	devtest::tree t;
	mtest::test_osd osd;
	std::unique_ptr<mtest::test_manager> manager;
	std::unique_ptr<running_machine> machine;
};

} // namespace savetest

extern const emu::detail::device_type_impl<savetest::image_dev> SAVE_TEST_IMAGE;
extern const emu::detail::device_type_impl<savetest::tag_named_image_dev> SAVE_TEST_TAG_NAMED_IMAGE;
extern const emu::detail::device_type_impl<savetest::nvram_dev> SAVE_TEST_NVRAM;
extern const emu::detail::device_type_impl<savetest::rtc_dev> SAVE_TEST_RTC;
extern const emu::detail::device_type_impl<savetest::line_probe> SAVE_TEST_LINE_PROBE;

#endif
