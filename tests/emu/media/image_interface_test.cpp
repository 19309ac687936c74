// The image device interface over a temporary folder tree: names, hashes,
// battery files, and loading through folders and ZIP archives.
#include "emu/machine/device_fixture.h"
#include "emu/machine/machine_fixture.h"

#include "emu/emu_exception.h"
#include "emu/machine/config.h"
#include "emu/media/image.h"
#include "emu/media/image_interface.h"
#include "emu/media/softlist_dev.h"
#include "emu/memory/emumem.h"
#include "host/kit/vfs_init.h"
#include "util/archive/archive.h"
#include "util/archive/archive_test_writers.h"

#include "softlist_fixture.h"
#include "vfs_instrumented.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Stands in for a real image device. The answers to the interface's questions are public fields a
// test may change between calls, and the counters tell which calls came back. With the defaults
// the device can be read but neither written nor created, so a load opens its file read-only.
class test_image_device : public devtest::test_device, public device_image_interface
{
public:
	test_image_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	iodevice_t type = IO_CARTSLOT;
	bool readable = true;
	bool writeable = false;
	bool creatable = false;
	bool reset_on_load = false;
	// Number of bytes at the front of the file that the hash leaves out; returned by
	// unhashed_header_length().
	std::uint32_t header = 0;
	const char *extensions = "bin,rom";
	const char *custom_name = nullptr;
	const char *swinterface = nullptr;
	bool image_loader = false; // software parts open as the image

	// Returned by call_load() and call_create() alike. A failure set here shows up when the load
	// is finished, not when the file is opened, because the interface asks the device only at the
	// finish.
	image_load_result load_result = image_load_result::OK;
	// When set, call_load() records it as an INVALID_IMAGE error. It is independent of
	// load_result, so a test that wants a failure with a message sets both, and one that goes back
	// to success clears both.
	const char *load_message = nullptr;
	int loads = 0, creates = 0, unloads = 0;
	// Starts at -1 because 0 is a real format index. A test can thus tell "never created" from
	// "created in the first format".
	int last_create_format = -1;

	using device_image_interface::set_image_filename;
	using device_image_interface::init_phase;

	// refuses a file before the medium that is in gives way, when set
	std::function<std::error_condition (std::string_view, std::string &)> check;
	// An empty std::function accepts the file, since a default error_condition means no error. The
	// third argument is ignored, so a test's check can give back only a reason and a condition.
	std::error_condition call_check(std::string_view path, std::string &reason, std::string &) override
	{
		return check ? check(path, reason) : std::error_condition();
	}

	// The call is counted before anything else, so failing loads count as well. Tests rely on this
	// to show that a refused file or a failed hash never reached the device.
	image_load_result call_load() override
	{
		loads++;
		if (load_message)
			seterror(image_error_code::INVALID_IMAGE, load_message);
		return load_result;
	}
	// Unlike call_load() this leaves load_message alone; a test can make it fail through
	// load_result, but then without a text of its own.
	image_load_result call_create(int format_type, util::option_resolution *) override
	{
		creates++;
		last_create_format = format_type;
		return load_result;
	}
	void call_unload() override { unloads++; }
	// Runs inside device_reset(), so a test can load an image while the machine is resetting
	// rather than running.
	std::function<void (test_image_device &)> on_reset;
	// Runs at the end of device_start(), after the base class has started. Loads made here belong
	// to the init phase and stay unfinished until finish_load() or the image manager's
	// postdevice_init().
	std::function<void (test_image_device &)> on_start;
	std::uint32_t unhashed_header_length() const noexcept override { return header; }
	iodevice_t image_type() const noexcept override { return type; }
	bool is_readable() const noexcept override { return readable; }
	bool is_writeable() const noexcept override { return writeable; }
	bool is_creatable() const noexcept override { return creatable; }
	bool must_be_loaded() const noexcept override { return false; }
	bool is_reset_on_load() const noexcept override { return reset_on_load; }
	const char *file_extensions() const noexcept override { return extensions; }
	const char *custom_instance_name() const noexcept override { return custom_name; }
	const char *image_interface() const noexcept override { return swinterface; }
	// Chooses how a software part becomes an image. With image_loader set, the part's file is
	// opened as the image; otherwise the interface's default loader is used, and with it
	// load_software() ends in FAILED in these tests because no file gets opened.
	const software_list_loader &get_software_list_loader() const override
	{
		return image_loader ? image_software_list_loader::instance() : device_image_interface::get_software_list_loader();
	}

protected:
	void device_start() override
	{
		test_device::device_start();
		if (on_start)
			on_start(*this);
	}
	void device_reset() override
	{
		if (on_reset)
			on_reset(*this);
	}
};

} // namespace

// This stands at global scope, between two openings of the unnamed namespace. The constructor has
// to follow it, because it passes TEST_IMAGE to the base class.
DEFINE_DEVICE_TYPE(TEST_IMAGE, test_image_device, "test_image", "Test Image Device")

namespace {

test_image_device::test_image_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, TEST_IMAGE, tag, owner, clock),
	device_image_interface(mconfig, *this)
{
}

// A temporary folder that is the current directory, with host files going
// through the instrumented host file system.
struct image_files : ::testing::Test
{
	std::string root;
	std::string saved_cwd;
	// The table pointer is filled in by SetUp(). The structure is a member because its address is
	// handed to three separate init calls.
	retro_vfs_interface_info info{ 3, nullptr };
	devtest::tree tree;

	// The order matters: the old current directory is noted before chdir() replaces it, and the
	// instrumented table is reset before it is installed. Counts and planned failures left by an
	// earlier test thus cannot reach this one.
	void SetUp() override
	{
		// mkdtemp() writes the chosen name over the X characters, so this must be a writable
		// array, and root can be copied from it only after the call.
		char pattern[] = "/tmp/kiro_image_XXXXXX";
		ASSERT_NE(::mkdtemp(pattern), nullptr);
		root = pattern;
		char cwd[4096];
		ASSERT_NE(::getcwd(cwd, sizeof(cwd)), nullptr);
		saved_cwd = cwd;
		// Relative names such as "nothing.bin" or "new.bin" in the tests resolve inside the
		// temporary folder from here on.
		ASSERT_EQ(::chdir(root.c_str()), 0);
		testhost_vfs::reset();
		info.iface = testhost_vfs::table();
		filestream_vfs_init(&info);
		path_vfs_init(&info);
		dirent_vfs_init(&info);
	}

	void TearDown() override
	{
		// The cache is reached through a static call and so outlives the fixture. It is emptied
		// first, while the file system it read through is still installed and the folder still
		// exists.
		util::archive_file::cache_clear();
		filestream_vfs_init(nullptr);
		path_vfs_init(nullptr);
		dirent_vfs_init(nullptr);
		// The process leaves the folder before the folder is removed, so the next test does not
		// begin in a directory that is gone.
		EXPECT_EQ(::chdir(saved_cwd.c_str()), 0);
		fs::remove_all(root);
	}

	// Takes a name relative to root, makes the folders above it, replaces a file already there and
	// returns the full path. It writes through the standard library and not the instrumented
	// table, so it adds nothing to the counts and is not hit by planned failures.
	std::string write(const std::string &name, const test::bytes &data)
	{
		const fs::path path = fs::path(root) / name;
		fs::create_directories(path.parent_path());
		// The stream is a temporary that closes at the end of the statement, so the data is
		// flushed before the path is returned.
		std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
		return path.string();
	}
	// A file that is missing or cannot be opened gives an empty result and no error. Like write(),
	// it goes round the instrumented table, so it shows what is really on disk even while failures
	// are planned.
	static test::bytes read(const std::string &path)
	{
		std::ifstream in(path, std::ios::binary);
		return test::bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

	// The tree owns the device; the reference stays good while the fixture lives. A device under
	// the root with the tag "cart" appears in the log as ":cart". Devices must be added before the
	// machine is started.
	test_image_device &image(const char *tag = "cart")
	{
		auto &dev = tree.add<test_image_device>(tree.root(), tag);
		return dev;
	}
};

using image_names = image_files;

TEST(image_interface, device_type_names)
{
	// 21 lies beyond the known types and gets "unknown" and "unk", while the real type IO_UNKNOWN
	// has a brief name of its own, "unkn". The lookup of a type outside the table gives null.
	EXPECT_STREQ(device_image_interface::device_typename(iodevice_t(21)), "unknown");
	EXPECT_STREQ(device_image_interface::device_brieftypename(iodevice_t(21)), "unk");
	EXPECT_STREQ(device_image_interface::device_brieftypename(IO_UNKNOWN), "unkn");
	EXPECT_STREQ(device_image_interface::device_typename(IO_CDROM), "cdrom");
	EXPECT_STREQ(device_image_interface::device_typename(IO_VIDEO), "vidfile");
	EXPECT_EQ(device_image_interface::find_device_type(iodevice_t(21)), nullptr);
	// The number returned is the type itself. Both the brief and the long name are taken, whatever
	// the case, and a name that matches neither gives -1.
	EXPECT_EQ(device_image_interface::device_typeid("CDRM"), 14);
	EXPECT_EQ(device_image_interface::device_typeid("FloppyDisk"), 2);
	EXPECT_EQ(device_image_interface::device_typeid("disc"), -1);
}

TEST(image_interface, error_category)
{
	const std::error_category &cat = image_category();
	EXPECT_STREQ(cat.name(), "image");
	const char *const messages[] = { "No error", "Internal error", "Unsupported operation", "Invalid image",
			"File already open", "Unspecified error", "Unknown error" };
	// Value 6 is the first past the known codes and value -1 lies before them; both must give
	// "Unknown error" rather than index outside the messages.
	for (int value = 0; value < 7; value++)
		EXPECT_EQ(cat.message(value), messages[value]) << value;
	EXPECT_EQ(cat.message(-1), "Unknown error");
	const std::error_condition err = image_error_code::INVALID_IMAGE;
	// Categories are compared by address, so the condition made from the enum has to refer to the
	// very object image_category() returns.
	EXPECT_EQ(&err.category(), &cat);
}

TEST(image_interface, formats_split_their_extensions)
{
	// The empty field between the two commas is kept as an empty extension, which gives four
	// entries and not three.
	const image_device_format format("chdcd", "CD-ROM drive", "chd,cue,,iso", "");
	EXPECT_EQ(format.extensions(), (std::vector<std::string>{ "chd", "cue", "", "iso" }));
}

TEST_F(image_names, file_names_and_extensions)
{
	auto &dev = image();
	dev.extensions = "chd,cue,toc,nrg,gdi,iso,cdr";
	// One leading dot is dropped and the case is ignored, so ".CHD" matches "chd". With "..chd" a
	// dot remains and nothing matches, and "ch" shows that a mere prefix of a listed extension
	// does not count.
	EXPECT_TRUE(dev.uses_file_extension(".CHD"));
	EXPECT_TRUE(dev.uses_file_extension("cdr"));
	EXPECT_FALSE(dev.uses_file_extension("..chd"));
	EXPECT_FALSE(dev.uses_file_extension("ch"));

	// A backslash separates folders here as a slash does. The file type is held in lower case, so
	// ".CUE" answers to "cue"; the argument of is_filetype() is compared as given, so "CUE" does
	// not match.
	dev.set_image_filename("C:\\games\\disc.CUE");
	EXPECT_STREQ(dev.basename(), "disc.CUE");
	EXPECT_STREQ(dev.basename_noext(), "disc");
	EXPECT_TRUE(dev.is_filetype("cue"));
	EXPECT_FALSE(dev.is_filetype("CUE"));

	dev.set_image_filename("images/noext");
	EXPECT_STREQ(dev.basename(), "noext");
	EXPECT_STREQ(dev.basename_noext(), "noext");
	EXPECT_EQ(dev.filetype(), "");
	// The folder keeps its trailing slash, so a file name can be put straight behind it.
	EXPECT_EQ(dev.working_directory(), "images/");
}

TEST_F(image_names, instance_names_count_devices_of_one_name)
{
	auto &one = image("cd1");
	one.type = IO_CDROM;
	auto &cart = image("cart");
	// Names are worked out from the devices in the tree at this moment. With one CD-ROM device the
	// name has no number, while the canonical name always has one: "cdrom" against "cdrom1".
	one.config_complete();
	cart.config_complete();
	EXPECT_EQ(one.instance_name(), "cdrom");
	EXPECT_EQ(one.brief_instance_name(), "cdrm");
	EXPECT_EQ(one.canonical_instance_name(), "cdrom1");
	EXPECT_EQ(cart.instance_name(), "cartridge");

	auto &two = image("cd2");
	two.type = IO_CDROM;
	auto &custom = image("custom");
	custom.type = IO_CDROM;
	custom.custom_name = "disc";
	// Names do not follow the tree by themselves, so every device is completed again after two
	// have been added. The first then changes from "cdrom" to "cdrom1". The device with a custom
	// name takes it without a number, and its brief name stays "cdrm", also without one.
	for (test_image_device *dev : { &one, &two, &custom })
		dev->config_complete();
	EXPECT_EQ(one.instance_name(), "cdrom1");
	EXPECT_EQ(one.brief_instance_name(), "cdrm1");
	EXPECT_EQ(two.instance_name(), "cdrom2");
	EXPECT_EQ(two.brief_instance_name(), "cdrm2");
	EXPECT_EQ(two.canonical_instance_name(), "cdrom2");
	EXPECT_EQ(custom.instance_name(), "disc");
	EXPECT_EQ(custom.brief_instance_name(), "cdrm");
}

TEST_F(image_files, cdrom_images_are_never_hashed)
{
	const std::string path = write("disc.iso", test::sample_data(3000));
	auto &cd = image();
	cd.type = IO_CDROM;
	ASSERT_EQ(cd.load(path), image_load_result::OK);
	ASSERT_EQ(cd.finish_load(), image_load_result::OK);
	// Counted after the load is finished, so the comparison below covers crc() alone: it must
	// answer 0 without reading the file.
	const unsigned reads = testhost_vfs::count(testhost_vfs::READ);
	EXPECT_EQ(cd.crc(), 0U);
	EXPECT_EQ(testhost_vfs::count(testhost_vfs::READ), reads);
}

TEST_F(image_files, crc_skips_the_unhashed_header)
{
	const test::bytes data = test::sample_data(20000, 7);
	const std::string path = write("game.bin", data);
	auto &cart = image();
	cart.header = 512;
	ASSERT_EQ(cart.load(path), image_load_result::OK);
	ASSERT_EQ(cart.finish_load(), image_load_result::OK);
	// Of the 20000 bytes the first 512 are left out, so the hash covers the remaining 19488.
	EXPECT_EQ(cart.crc(), test::crc_of(test::bytes(data.begin() + 512, data.end())));

	// a file shorter than its header hashes as empty
	util::core_file::ptr small;
	ASSERT_FALSE(util::core_file::open_ram_copy(data.data(), 100, OPEN_FLAG_READ, small));
	util::hash_collection hashes;
	ASSERT_TRUE(device_image_interface::run_hash(*small, 512, hashes, util::hash_collection::HASH_TYPES_ALL));
	// Starts at 1 so that the 0 below must have come from the hash. The CRC-32 of no data is 0,
	// which is the right answer when all 100 bytes lie within the 512-byte header.
	std::uint32_t crc = 1;
	ASSERT_TRUE(hashes.crc(crc));
	EXPECT_EQ(crc, 0U);
}

// Adds one device with a name but no open file, which is all the battery calls need, since they
// derive the file's place from the system and the image name.
struct battery_files : image_files
{
	test_image_device *dev = nullptr;

	void SetUp() override
	{
		// The base has to run first: root is empty before it, and both the folder option and the
		// device's tree depend on its set-up.
		image_files::SetUp();
		tree.options.set_value("nvram_directory", root + "/nvram");
		dev = &image();
		dev->set_image_filename("games/pinball.bin");
	}
	// The path is the nvram folder, then the system's short name, then the image's base name with
	// its extension replaced: "games/pinball.bin" gives "testroot/pinball.nv".
	std::string nv_path() const { return root + "/nvram/testroot/pinball.nv"; }
};

TEST_F(battery_files, load_fills_what_the_file_does_not_give)
{
	// The buffer starts with 0x11, a value that is neither the fill nor expected from the missing
	// file, so a byte left untouched would show. With no file, all 128 bytes must become 0xFF.
	std::vector<std::uint8_t> buffer(128, 0x11);
	dev->battery_load(buffer.data(), 128, 0xFF);
	EXPECT_EQ(buffer, std::vector<std::uint8_t>(128, 0xFF));

	const test::bytes data = test::sample_data(100, 3);
	write("nvram/testroot/pinball.nv", data);
	buffer.assign(128, 0x11);
	dev->battery_load(buffer.data(), 128, 0xFF);
	EXPECT_TRUE(std::equal(data.begin(), data.end(), buffer.begin()));
	// The file gives 100 of the 128 bytes, so exactly the last 28 must hold the fill value.
	EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin() + 100, buffer.end()), std::vector<std::uint8_t>(28, 0xFF));

	// never more than the buffer holds
	buffer.assign(128, 0x11);
	dev->battery_load(buffer.data(), 50, 0xFF);
	EXPECT_TRUE(std::equal(data.begin(), data.begin() + 50, buffer.begin()));
	// Only 50 bytes were offered although both the vector and the file are longer; byte 50 is the
	// first past the limit and must keep its old value.
	EXPECT_EQ(buffer[50], 0x11);
}

TEST_F(battery_files, default_data_when_the_file_is_missing)
{
	const std::vector<std::uint8_t> defaults(64, 0x5A);
	std::vector<std::uint8_t> buffer(64, 0);
	dev->battery_load(buffer.data(), 64, defaults.data());
	EXPECT_EQ(buffer, defaults);

	buffer.assign(64, 0);
	// The cast selects the overload that takes default data instead of a fill byte. With neither a
	// file nor defaults the buffer ends as zeros, which is also what it held before the call.
	dev->battery_load(buffer.data(), 64, static_cast<const void *>(nullptr));
	EXPECT_EQ(buffer, std::vector<std::uint8_t>(64, 0));

	// A file of 10 bytes is enough to switch the defaults off for the whole buffer: byte 9 comes
	// from the file, and byte 10 is 0 and not 0x5A.
	write("nvram/testroot/pinball.nv", test::bytes(10, 0x22));
	dev->battery_load(buffer.data(), 64, defaults.data());
	EXPECT_EQ(buffer[9], 0x22);
	EXPECT_EQ(buffer[10], 0); // a file was read: no defaults
}

TEST_F(battery_files, senseless_buffers_are_fatal)
{
	std::uint8_t byte = 0;
	// Gives the text of the fatal error, or an empty string if the call throws nothing, so a check
	// that fails to fire shows up as a mismatch. Any other kind of exception passes through to the
	// test framework.
	const auto message = [](auto &&call) -> std::string {
		try
		{
			call();
		}
		catch (const emu_fatalerror &err)
		{
			return err.what();
		}
		return "";
	};
	const std::string load_msg = "device_image_interface::battery_load: Must specify sensical buffer/length";
	// The literal 0 picks the fill-byte overload and &byte further down picks the one with default
	// data; both must refuse with the same text, for a null buffer as for a length of zero or
	// less.
	EXPECT_EQ(message([&] { dev->battery_load(nullptr, 4, 0); }), load_msg);
	EXPECT_EQ(message([&] { dev->battery_load(&byte, 0, 0); }), load_msg);
	EXPECT_EQ(message([&] { dev->battery_load(&byte, -1, &byte); }), load_msg);
	EXPECT_EQ(message([&] { dev->battery_save(nullptr, 1); }), "device_image_interface::battery_save: Must specify sensical buffer/length");
}

TEST_F(battery_files, save_only_when_asked_and_replacing_safely)
{
	const test::bytes first = test::sample_data(200000, 5);
	tree.options.set_int_value("nvram_save", 0); // the option is on by default
	dev->battery_save(first.data(), int(first.size()));
	EXPECT_FALSE(fs::exists(nv_path()));

	tree.options.set_int_value("nvram_save", 1);
	dev->battery_save(first.data(), int(first.size()));
	EXPECT_EQ(read(nv_path()), first);

	// a save failing in the write or in the final flush keeps the earlier file as it was
	const test::bytes second = test::sample_data(200000, 6);
	for (testhost_vfs::slot failing : { testhost_vfs::WRITE, testhost_vfs::FLUSH })
	{
		SCOPED_TRACE(testhost_vfs::slot_name(failing));
		// Plans the failure for the next call of this slot, counted from the calls already made.
		testhost_vfs::fail(failing, testhost_vfs::count(failing) + 1);
		dev->battery_save(second.data(), int(second.size()));
		EXPECT_EQ(read(nv_path()), first);
		// The new data is built up in a ".tmp" file beside the real one, so a failed save must
		// remove that file and leave the old one as it was.
		EXPECT_FALSE(fs::exists(nv_path() + ".tmp"));
		// Lifts the planned failure before the next round, and before the save after the loop,
		// which has to succeed.
		testhost_vfs::reset();
	}
	dev->battery_save(second.data(), int(second.size()));
	EXPECT_EQ(read(nv_path()), second);
}

TEST_F(image_files, missing_file_tries_read_write_then_read)
{
	auto &cart = image();
	// A device that can read and write gets two attempts, read-write with flags 3 and then
	// read-only with flags 1. That is why the log must hold exactly two lines.
	cart.writeable = true;
	devtest::capture_output out;
	EXPECT_EQ(cart.load("nothing.bin"), image_load_result::FAILED);
	EXPECT_EQ(cart.error_code(), std::errc::no_such_file_or_directory);
	const std::vector<std::string> verbose = out.on(OSD_OUTPUT_CHANNEL_VERBOSE);
	ASSERT_EQ(verbose.size(), 2U);
	// rfind() with position 0 tests how the line begins. The rest of it is the system's own error
	// text, which differs between platforms, while the number 2 is ENOENT.
	EXPECT_EQ(verbose[0].rfind(":cart: error opening image file nothing.bin with flags=00000003 (generic:2 ", 0), 0U) << verbose[0];
	EXPECT_EQ(verbose[1].rfind(":cart: error opening image file nothing.bin with flags=00000001 (generic:2 ", 0), 0U) << verbose[1];
	EXPECT_TRUE(out.on(OSD_OUTPUT_CHANNEL_ERROR).empty()); // the init phase prints nothing
	EXPECT_FALSE(cart.is_open());
	// A failed open does not leave the name behind either, so the device reports no image at all.
	EXPECT_FALSE(cart.exists());
	EXPECT_EQ(cart.loads, 0);
}

TEST_F(image_files, open_plans)
{
	auto &dev = image();
	struct
	{
		bool readable, writeable, creatable, create;
		// Open flags in the order they are tried: 1 is read, 2 is write and 4 is create, so 7 asks
		// for all three. An empty plan means that no open is attempted.
		std::vector<std::uint32_t> plan;
	} const cases[] = {
		{ true, true, true, true, { 7 } },
		{ true, false, true, true, {} },
		{ true, true, false, true, {} },
		{ true, true, false, false, { 3, 1 } },
		{ false, true, false, false, { 2 } },
		{ true, false, false, false, { 1 } },
		{ false, false, false, false, {} },
	};
	// The plan depends only on the device's answers and the argument, so no file is needed and one
	// device serves all rows. Rows two and three show that a create request without write or
	// create support gives an empty plan and does not turn into a plain open.
	for (const auto &c : cases)
	{
		dev.readable = c.readable;
		dev.writeable = c.writeable;
		dev.creatable = c.creatable;
		EXPECT_EQ(dev.determine_open_plan(c.create), c.plan) << c.readable << c.writeable << c.creatable << c.create;
	}
}

TEST_F(image_files, zip_member_falls_back_to_read_only)
{
	test::zip_writer zip;
	test::zip_member member;
	member.name = "disc.bin";
	member.data = test::sample_data(1000, 9);
	// Method 8 is deflate, so the member has to be unpacked before its CRC can match the data
	// given here.
	member.method = 8;
	zip.members.push_back(member);
	const std::string archive = write("media/pack.zip", zip.build());

	auto &cart = image();
	cart.writeable = true;
	devtest::capture_output out;
	// The path runs through the archive as if it were a folder, and the archive itself then counts
	// as the working directory.
	ASSERT_EQ(cart.load(archive + "/disc.bin"), image_load_result::OK);
	EXPECT_TRUE(cart.is_open());
	EXPECT_TRUE(cart.is_readonly());
	EXPECT_FALSE(cart.is_created());
	EXPECT_STREQ(cart.basename(), "disc.bin");
	EXPECT_EQ(cart.filetype(), "bin");
	EXPECT_EQ(cart.working_directory(), archive + "/");
	std::vector<std::string> verbose;
	// Other code may write to the verbose channel as well, so only the lines about opening the
	// image are kept.
	for (const std::string &line : out.on(OSD_OUTPUT_CHANNEL_VERBOSE))
		if (line.find("image file") != std::string::npos)
			verbose.push_back(line);
	ASSERT_EQ(verbose.size(), 2U);
	// The read-write attempt fails with error 13, EACCES, because a member of an archive cannot be
	// written; the read-only attempt that follows succeeds.
	EXPECT_NE(verbose[0].find("flags=00000003 (generic:13 "), std::string::npos) << verbose[0];
	EXPECT_EQ(verbose[1], ":cart: opened image file " + archive + "/disc.bin with flags=00000001\n");

	ASSERT_EQ(cart.finish_load(), image_load_result::OK);
	EXPECT_EQ(cart.crc(), test::crc_of(member.data));
}

TEST_F(image_files, create_needs_a_creatable_device)
{
	auto &cart = image();
	cart.writeable = true;
	// Without create support the open plan is empty. The count proves that the host was never
	// asked, and the error reported is "no such file".
	const unsigned opens = testhost_vfs::count(testhost_vfs::OPEN);
	EXPECT_EQ(cart.create("new.bin"), image_load_result::FAILED);
	EXPECT_EQ(cart.error_code(), std::errc::no_such_file_or_directory);
	EXPECT_EQ(testhost_vfs::count(testhost_vfs::OPEN), opens);
	EXPECT_FALSE(fs::exists(root + "/new.bin"));

	cart.creatable = true;
	cart.add_format("raw", "Raw image", "bin", "");
	cart.add_format("big", "Big image", "big", "");
	// The file is made at once, but the device hears of it only in finish_load(), through
	// call_create() and not call_load(). "big" was added second, so the device is given index 1.
	// Format names are matched with their case, so "Big" finds nothing.
	EXPECT_EQ(cart.create("new.bin", cart.device_get_named_creatable_format("big"), nullptr), image_load_result::OK);
	EXPECT_TRUE(cart.is_created());
	EXPECT_FALSE(cart.is_readonly());
	EXPECT_TRUE(fs::exists(root + "/new.bin"));
	ASSERT_EQ(cart.finish_load(), image_load_result::OK);
	EXPECT_EQ(cart.creates, 1);
	EXPECT_EQ(cart.last_create_format, 1);
	EXPECT_EQ(cart.loads, 0);
	EXPECT_EQ(cart.device_get_named_creatable_format("Big"), nullptr);
}

TEST_F(image_files, init_phase_load_finishes_later_once)
{
	const std::string path = write("game.bin", test::sample_data(64));
	auto &cart = image();
	// No machine is running, so load() only opens the file. The device's call_load() waits for
	// finish_load(), and is_loading() stays true in between.
	EXPECT_TRUE(cart.init_phase());
	EXPECT_EQ(cart.load(path), image_load_result::OK);
	EXPECT_EQ(cart.loads, 0);
	EXPECT_TRUE(cart.is_loading());
	EXPECT_EQ(cart.finish_load(), image_load_result::OK);
	// The second call finds nothing pending: it returns OK and does not load again.
	EXPECT_EQ(cart.finish_load(), image_load_result::OK);
	EXPECT_EQ(cart.loads, 1);
	EXPECT_FALSE(cart.is_loading());

	// a new load unloads the old image first
	EXPECT_EQ(cart.load(path), image_load_result::OK);
	EXPECT_EQ(cart.unloads, 1);
}

TEST_F(image_files, finishing_failures)
{
	const std::string path = write("game.bin", test::sample_data(64));
	auto &cart = image();

	// the device fails without saying why
	cart.load_result = image_load_result::FAILED;
	// Opening succeeds, so load() returns OK even though the device is going to refuse; the
	// refusal comes out of finish_load(). As the device set no error, the interface supplies
	// UNSPECIFIED.
	ASSERT_EQ(cart.load(path), image_load_result::OK);
	EXPECT_EQ(cart.finish_load(), image_load_result::FAILED);
	EXPECT_EQ(cart.error_code(), image_error_code::UNSPECIFIED);
	EXPECT_STREQ(cart.error(), "Unspecified error");

	// the device's own message stays
	cart.load_message = "bad header";
	ASSERT_EQ(cart.load(path), image_load_result::OK);
	EXPECT_EQ(cart.finish_load(), image_load_result::FAILED);
	EXPECT_EQ(cart.error_code(), image_error_code::INVALID_IMAGE);
	EXPECT_STREQ(cart.error(), "bad header");

	// a read error while hashing
	cart.load_result = image_load_result::OK;
	cart.load_message = nullptr;
	// Hashing comes before the device's own load. A read error there ends the finish early with
	// INVALID_IMAGE, and the count taken below must stay the same.
	ASSERT_EQ(cart.load(path), image_load_result::OK);
	testhost_vfs::fail(testhost_vfs::READ);
	const int loads = cart.loads;
	EXPECT_EQ(cart.finish_load(), image_load_result::FAILED);
	EXPECT_EQ(cart.error_code(), image_error_code::INVALID_IMAGE);
	EXPECT_EQ(cart.loads, loads); // the device is not asked
}

TEST_F(image_files, unload_keeps_error_formats_names_and_folder)
{
	const std::string path = write("sub/game.bin", test::sample_data(64));
	auto &cart = image();
	cart.add_format("raw", "Raw image", "bin", "");
	cart.config_complete();
	ASSERT_EQ(cart.load(path), image_load_result::OK);
	// Planted by hand on a good load, so that an error is there for clear() to keep.
	cart.seterror(image_error_code::UNSUPPORTED, "kept");

	// clear() drops the file and its name but does not call the device's call_unload(), which is
	// why the count after the later unload() is 1 and not 2.
	cart.clear();
	EXPECT_FALSE(cart.is_open());
	EXPECT_FALSE(cart.exists());
	EXPECT_EQ(cart.filetype(), "");
	EXPECT_EQ(cart.error_code(), image_error_code::UNSUPPORTED);
	EXPECT_EQ(cart.formatlist().size(), 1U);
	EXPECT_EQ(cart.instance_name(), "cartridge");
	EXPECT_EQ(cart.working_directory(), root + "/sub/");

	ASSERT_EQ(cart.load(path), image_load_result::OK);
	// Unlike clear() above, this tells the device, and no error is left afterwards. Both keep the
	// working directory, so the next file dialog can open in the same folder.
	cart.unload();
	EXPECT_EQ(cart.unloads, 1);
	EXPECT_FALSE(cart.error_code());
	EXPECT_EQ(cart.working_directory(), root + "/sub/");
}

TEST_F(image_files, reopen_for_write_creates_and_marks_writable)
{
	const std::string path = write("game.bin", test::sample_data(64));
	auto &cart = image();
	ASSERT_EQ(cart.load(path), image_load_result::OK);
	EXPECT_TRUE(cart.is_readonly());
	// The call returns an error condition, so false means success. It succeeds although this
	// device answers false to is_writeable(); the new file takes over the name and the state of
	// the image.
	EXPECT_FALSE(cart.reopen_for_write(root + "/copy.bin"));
	EXPECT_FALSE(cart.is_readonly());
	EXPECT_TRUE(cart.is_created());
	EXPECT_STREQ(cart.basename(), "copy.bin");
	EXPECT_TRUE(fs::exists(root + "/copy.bin"));
}

// The same devices on a started machine with a front end that records pop-ups.
struct running_images : image_files
{
	mtest::test_osd osd;
	std::unique_ptr<mtest::test_manager> manager;
	std::optional<running_machine> machine;
	std::vector<std::string> errors;

	// Starts the machine once with the devices already in the tree; add devices and set options
	// before calling it. It returns void because the ASSERT macros need that, and a failed one
	// leaves only this function, not the test that called it.
	void run_machine()
	{
		// a selected system would have made one for each image device
		for (device_image_interface &dev : image_interface_enumerator(tree.root()))
			if (!dev.instance_name().empty())
				tree.options.add_image_option(dev.instance_name());
		manager = std::make_unique<mtest::test_manager>(tree.options, osd);
		machine.emplace(tree.config, *manager);
		devtest::capture_output out;
		ASSERT_EQ(machine->run(true), 0);
		// Output made during the start is kept here, because the capture ends with this function
		// and a test could not look at it otherwise.
		errors = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		ASSERT_EQ(machine->phase(), machine_phase::RUNNING);
	}
	// Keeps the order of the pop-ups and drops the number stored with each text.
	std::vector<std::string> popups() const
	{
		std::vector<std::string> texts;
		for (const auto &popup : manager->ui->popups)
			texts.push_back(popup.second);
		return texts;
	}
};

TEST_F(running_images, load_while_running_finishes_at_once)
{
	const std::string path = write("game.bin", test::sample_data(64));
	auto &cart = image();
	run_machine();
	// Outside the init phase load() runs straight through to the device's call_load(), so no
	// finish_load() is needed and is_loading() is false at once.
	EXPECT_FALSE(cart.init_phase());
	EXPECT_EQ(cart.load(path), image_load_result::OK);
	EXPECT_EQ(cart.loads, 1);
	EXPECT_FALSE(cart.is_loading());
	EXPECT_FALSE(cart.error_code());
	EXPECT_TRUE(popups().empty());
}

TEST_F(running_images, failures_while_running_pop_up)
{
	const std::string path = write("game.bin", test::sample_data(64));
	auto &cart = image();
	run_machine();
	devtest::capture_output out;

	EXPECT_EQ(cart.load("missing.bin"), image_load_result::FAILED);
	EXPECT_EQ(cart.create("new.bin"), image_load_result::FAILED); // not creatable

	// finishing failures become internal errors; a message the device gave stays
	cart.load_result = image_load_result::FAILED;
	// The same refusal that gives UNSPECIFIED in the init phase ends as INTERNAL here, and the
	// file that was opened is closed again.
	EXPECT_EQ(cart.load(path), image_load_result::FAILED);
	EXPECT_EQ(cart.error_code(), image_error_code::INTERNAL);
	EXPECT_FALSE(cart.is_open());
	EXPECT_FALSE(cart.exists());
	cart.load_message = "bad header";
	EXPECT_EQ(cart.load(path), image_load_result::FAILED);
	// The code becomes INTERNAL even when the device gave INVALID_IMAGE. Only the text survives,
	// as the pop-up "bad header" below shows.
	EXPECT_EQ(cart.error_code(), image_error_code::INTERNAL);

	cart.load_result = image_load_result::OK;
	cart.load_message = nullptr;
	testhost_vfs::fail(testhost_vfs::READ);
	const int loads = cart.loads;
	EXPECT_EQ(cart.load(path), image_load_result::FAILED);
	EXPECT_EQ(cart.error_code(), image_error_code::INTERNAL);
	EXPECT_EQ(cart.loads, loads);
	testhost_vfs::reset();

	// The system supplies this text, so the test asks for it instead of spelling it out.
	const std::string enoent = std::make_error_condition(std::errc::no_such_file_or_directory).message();
	// One pop-up for each failure, in order, naming just the file. The last one is the read error
	// while hashing, where the device had no say.
	EXPECT_EQ(popups(), (std::vector<std::string>{
			"Error: Unable to load image 'missing.bin': " + enoent,
			"Error: Unable to create image 'new.bin': " + enoent,
			"Error: Unable to load image 'game.bin': Internal error",
			"Error: Unable to load image 'game.bin': bad header",
			"Error: Unable to load image 'game.bin': Internal error" }));
	// the log keeps each of them, with the whole path
	EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), (std::vector<std::string>{
			"Error: Unable to load image 'missing.bin': " + enoent + "\n",
			"Error: Unable to create image 'new.bin': " + enoent + "\n",
			"Error: Unable to load image '" + path + "': Internal error\n",
			"Error: Unable to load image '" + path + "': bad header\n",
			"Error: Unable to load image '" + path + "': Internal error\n" }));
}

// A file the device refuses changes nothing: the medium that was in stays
// open and the host hears of no change; the refusal names the file on
// screen and in the log, each time. The pop-up shows the file's name and
// is the one place on screen that shows the event; the log keeps the path.
TEST_F(running_images, a_refused_file_leaves_the_medium_in)
{
	// Counts the changes of medium the host is told of. The other two overrides give fixed
	// answers: there is no owner, and bringing a medium back succeeds.
	struct change_count : media_host
	{
		int changes = 0;
		void image_changed(device_image_interface &) override { ++changes; }
		bool current_owner(running_machine &, owner &) override { return false; }
		bool bring_back(running_machine &, const owner &, refusal &) override { return true; }
	};
	// outlives the machine, whichever way the test ends
	static change_count host;
	// The object is static and keeps its count when the test is repeated in one process.
	host.changes = 0;
	osd.media_answer = &host;
	const std::string first = write("first.bin", test::sample_data(64));
	// a folder as the host's File Manager gives it, spaces and all
	const std::string second = write("Games/CD-i/Some Game (Europe)/second.bin", test::sample_data(64, 2));
	auto &cart = image();
	run_machine();
	ASSERT_EQ(cart.load(first), image_load_result::OK);
	ASSERT_EQ(host.changes, 1);

	std::vector<std::string> checked;
	// Notes each path the check is given. The list compared later must hold the full path twice,
	// since a refusal is not remembered and the second attempt asks again.
	cart.check = [&checked] (std::string_view path, std::string &reason) {
		checked.emplace_back(path);
		reason = "not a cartridge";
		return std::error_condition(image_error_code::INVALID_IMAGE);
	};
	devtest::capture_output out;
	for (int attempt = 0; attempt < 2; ++attempt)
	{
		EXPECT_EQ(cart.load(second), image_load_result::FAILED);
		EXPECT_STREQ(cart.error(), "not a cartridge");
		// The name, the open file and the counts must all still belong to the first image: the
		// check runs before the old medium is unloaded.
		EXPECT_EQ(cart.filename(), first);
		EXPECT_TRUE(cart.is_open());
		EXPECT_EQ(cart.loads, 1);
		EXPECT_EQ(cart.unloads, 0);
		EXPECT_EQ(host.changes, 1);
	}
	EXPECT_EQ(checked, (std::vector<std::string>{ second, second }));
	const std::string refusal = "Error: Unable to load image 'second.bin': not a cartridge";
	EXPECT_EQ(popups(), (std::vector<std::string>{ refusal, refusal }));
	for (const std::string &popup : popups())
		EXPECT_EQ(popup.find("Games"), std::string::npos) << popup;
	const std::string logged = "Error: Unable to load image '" + second + "': not a cartridge\n";
	EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), (std::vector<std::string>{ logged, logged }));
	// where no pop-up is drawn, the screen has the short form in its stead
	EXPECT_TRUE(out.shown_on(OSD_OUTPUT_CHANNEL_ERROR).empty());
	EXPECT_EQ(out.popped_on(OSD_OUTPUT_CHANNEL_ERROR), (std::vector<std::string>{
			"Unable to load second.bin: not a cartridge", "Unable to load second.bin: not a cartridge" }));

	// a reason too long for one screen line leaves the file's name there
	const std::string extensions = "takes only " + std::string(120, 'x');
	cart.check = [&extensions] (std::string_view, std::string &reason) {
		reason = extensions;
		return std::error_condition(image_error_code::INVALID_IMAGE);
	};
	// A fresh capture starts empty, so only the lines of this one refusal are compared.
	devtest::capture_output longer;
	EXPECT_EQ(cart.load(second), image_load_result::FAILED);
	EXPECT_EQ(popups().back(), "Error: Unable to load image 'second.bin': " + extensions);
	EXPECT_EQ(longer.on(OSD_OUTPUT_CHANNEL_ERROR), (std::vector<std::string>{
			"Error: Unable to load image '" + second + "': " + extensions + "\n" }));
	EXPECT_TRUE(longer.shown_on(OSD_OUTPUT_CHANNEL_ERROR).empty());
	EXPECT_EQ(longer.popped_on(OSD_OUTPUT_CHANNEL_ERROR), (std::vector<std::string>{ "Unable to load second.bin" }));

	// a name too long for the line loses its middle, and why stays
	cart.check = [] (std::string_view, std::string &reason) {
		reason = "not a cartridge";
		return std::error_condition(image_error_code::INVALID_IMAGE);
	};
	// No such file is written. The check answers before anything is opened, so the reason is "not
	// a cartridge" and not a missing file.
	const std::string long_name = (fs::path(second).parent_path() / ("Castle Quest - The Lost Kingdom of the Northern Isles (Europe) (En,Fr,De,Es,It) (Rev 1).bin")).string();
	devtest::capture_output named;
	EXPECT_EQ(cart.load(long_name), image_load_result::FAILED);
	// The bytes are an ellipsis in UTF-8. The literal is split behind it because the D that
	// follows is a hexadecimal digit and would otherwise be read as part of the escape.
	EXPECT_EQ(named.popped_on(OSD_OUTPUT_CHANNEL_ERROR), (std::vector<std::string>{
			"Unable to load Castle Quest - The Lost Kingdom of the North\xe2\x80\xa6" "De,Es,It) (Rev 1).bin: not a cartridge" }));

	// a file the device takes replaces the one in
	cart.check = nullptr;
	ASSERT_EQ(cart.load(second), image_load_result::OK);
	EXPECT_EQ(cart.filename(), second);
	EXPECT_EQ(cart.unloads, 1);
	EXPECT_EQ(host.changes, 2);
}

TEST_F(running_images, failure_during_reset_is_printed)
{
	auto &cart = image();
	// The load happens during the reset that belongs to the start, before the machine counts as
	// running. The failure therefore goes to the error channel and no pop-up is made.
	cart.on_reset = [] (test_image_device &dev) { dev.load("missing.bin"); };
	run_machine();
	const std::string enoent = std::make_error_condition(std::errc::no_such_file_or_directory).message();
	EXPECT_EQ(errors, (std::vector<std::string>{ "Error: Unable to load image 'missing.bin': " + enoent + "\n" }));
	EXPECT_TRUE(popups().empty());
}

TEST_F(running_images, reset_on_load_schedules_a_hard_reset)
{
	const std::string first = write("first.bin", test::sample_data(64));
	const std::string second = write("second.bin", test::sample_data(64, 2));
	auto &cart = image();
	// Gives the device its instance name before the start, because run_machine() adds an image
	// option only for devices that have one. The new path is stored in that option further down.
	cart.config_complete();
	run_machine();
	ASSERT_EQ(cart.load(first), image_load_result::OK);

	// Switched on only after the first image is in. From here load() opens nothing: it puts the
	// path into the image option, asks for a hard reset and returns OK, leaving the mounting to
	// the restart.
	cart.reset_on_load = true;
	EXPECT_EQ(cart.load(second), image_load_result::OK);
	EXPECT_EQ(cart.filename(), first); // the current image stays until the reset
	EXPECT_EQ(cart.loads, 1);
	EXPECT_TRUE(cart.is_reset_and_loading());
	EXPECT_TRUE(machine->hard_reset_pending());
	EXPECT_EQ(tree.options.image_option("cartridge").value(), second);
}

TEST_F(running_images, message_names_the_image)
{
	const std::string path = write("game.bin", test::sample_data(64));
	auto &cart = image();
	cart.config_complete();
	run_machine();
	// With no image in, the text is headed by the instance name; once one is loaded, the file's
	// base name takes its place.
	cart.message("%d lives left", 3);
	ASSERT_EQ(cart.load(path), image_load_result::OK);
	cart.message("%s", std::string(300, 'x').c_str()); // cut at 255 characters
	ASSERT_EQ(manager->ui->popups.size(), 2U);
	EXPECT_EQ(manager->ui->popups[0], std::make_pair(5, std::string("cartridge: 3 lives left")));
	// The limit of 255 applies to the formatted text alone; the heading "game.bin: " comes on top
	// of it.
	EXPECT_EQ(manager->ui->popups[1], std::make_pair(5, "game.bin: " + std::string(255, 'x')));
}


// A list "cdi" beside a CD-ROM device taking "cdi_cdrom" parts, whose files
// sit in roms/cdi/<item>/.
struct software_images : image_files
{
	devtest::test_software_list *list = nullptr;
	test_image_device *cd = nullptr;

	void SetUp() override
	{
		image_files::SetUp();
		// The first folder does not exist, so finding a file shows that the search goes on to the
		// next entry of the path.
		tree.options.set_value("rompath", root + "/elsewhere;" + root + "/roms");
		cd = &software_device("cdrom");
		list = &tree.add<devtest::test_software_list>(tree.root(), "cd_list");
		list->set_list_name("cdi");
	}

	// Makes a device that takes parts with the interface "cdi_cdrom" and opens a part's file as
	// its image. The tests compare this interface name with that of the parts.
	test_image_device &software_device(const char *tag)
	{
		test_image_device &dev = image(tag);
		dev.type = IO_CDROM;
		dev.swinterface = "cdi_cdrom";
		dev.image_loader = true;
		return dev;
	}

	static util::hash_collection hashes_of(const test::bytes &data)
	{
		util::hash_collection hashes;
		hashes.compute(data.data(), data.size());
		return hashes;
	}

	// an item with one part whose file is listed with the size and hashes of
	// `listed`, while `stored` is what the folder holds
	software_part &add_game(const std::string &name, const test::bytes &listed, const test::bytes &stored, const std::string &flags = "")
	{
		// The stored bytes may differ from the listed ones, which is how the tests make files of
		// the wrong length or content. The flags are appended to the hash string: "^" marks a dump
		// that needs redoing and "!" one of which no good dump is known.
		write("roms/cdi/" + name + "/" + name + ".bin", stored);
		return devtest::add_file_part(list->add_item(name), "cdrom", "cdi_cdrom", name + ".bin",
				hashes_of(listed).internal_string() + flags, std::uint32_t(listed.size()));
	}

	// Reads the whole image by position. The calls return error conditions, so false is the good
	// answer.
	static std::string content(test_image_device &dev)
	{
		std::uint64_t length = 0;
		EXPECT_FALSE(dev.image_core_file().length(length));
		std::string text(std::size_t(length), '\0');
		std::size_t actual = 0;
		EXPECT_FALSE(dev.image_core_file().read_at(0, text.data(), text.size(), actual));
		return text;
	}
};

TEST_F(software_images, load_software_finds_the_item_whichever_way_the_parser_reads_it)
{
	const test::bytes data = test::sample_data(300, 4);
	const software_part &part = add_game("game", data, data);
	list->add_item("other"); // no parts

	// cdi:game reads as item cdi and part game; the list name is then taken as such
	for (const char *identifier : { "cdi:game", "cdi:game:cdrom", "game", "game:cdrom", "GAME" })
	{
		SCOPED_TRACE(identifier);
		devtest::capture_output out;
		const int loads = cd->loads;
		ASSERT_EQ(cd->load_software(identifier), image_load_result::OK);
		// The machine is not running, so even a software load is only opened here and needs
		// finish_load() to reach the device.
		EXPECT_TRUE(cd->is_loading());
		EXPECT_EQ(cd->finish_load(), image_load_result::OK);
		EXPECT_EQ(cd->loads, loads + 1);
		// Compared by address: the device has to point at the list's own part and not at an equal
		// copy.
		EXPECT_EQ(cd->part_entry(), &part);
		EXPECT_EQ(cd->software_entry(), &part.info());
		EXPECT_STREQ(cd->filename(), "game");
		EXPECT_STREQ(cd->basename(), "game");
		EXPECT_STREQ(cd->basename_noext(), "game");
		EXPECT_EQ(cd->full_software_name(), "game");
		EXPECT_STREQ(cd->software_list_name(), "cdi");
		EXPECT_EQ(cd->filetype(), "bin");
		EXPECT_TRUE(cd->loaded_through_softlist());
		ASSERT_TRUE(cd->is_open());
		EXPECT_EQ(content(*cd), std::string(data.begin(), data.end()));
		EXPECT_EQ(cd->crc(), 0U); // never hashed: the list has its hashes
		EXPECT_TRUE(out.on(OSD_OUTPUT_CHANNEL_ERROR).empty());
		cd->unload();
		EXPECT_FALSE(cd->loaded_through_softlist());
		EXPECT_FALSE(cd->is_open());
	}

	// names that find no part: the near matches are listed and nothing stays loading
	for (const char *identifier : { "CDI:game", "other:game:cdrom", "game:disc2", "cdi:other" })
	{
		// "GAME" is found above although the item is "game", but the list name "CDI" has to match
		// its case. The others name a list that does not exist, a part the item lacks, and an item
		// that has no parts.
		SCOPED_TRACE(identifier);
		devtest::capture_output out;
		EXPECT_EQ(cd->load_software(identifier), image_load_result::FAILED);
		EXPECT_FALSE(cd->is_loading());
		EXPECT_FALSE(cd->is_open());
		EXPECT_EQ(cd->part_entry(), nullptr);
		const std::vector<std::string> errors = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		ASSERT_FALSE(errors.empty());
		EXPECT_EQ(errors[0], util::string_format("\n\"%s\" approximately matches the following\nsupported software items (best match first):\n\n", identifier));
	}
}

TEST_F(software_images, a_part_without_its_file_fails_but_stays_recorded)
{
	const test::bytes data = test::sample_data(300, 4);
	const software_part &part = add_game("game", data, data);
	// The entry in the list stays valid and only the file is gone, so the part is found and the
	// failure comes from opening it.
	fs::remove(root + "/roms/cdi/game/game.bin");
	EXPECT_EQ(cd->load_software("game"), image_load_result::FAILED);
	EXPECT_FALSE(cd->is_loading());
	EXPECT_FALSE(cd->is_open());
	EXPECT_EQ(cd->part_entry(), &part); // until the next load or unload
	EXPECT_EQ(cd->loads, 0);
	cd->unload();
	EXPECT_EQ(cd->part_entry(), nullptr);

	// a later region whose file is missing leaves the earlier file as the image
	write("roms/cdi/game/game.bin", data);
	// Built by hand because two regions are needed. The first names a file that is written below,
	// the second one that is not there; the load still succeeds with the first file as the image.
	// The END entry closes the list of entries.
	software_part &two = list->add_item("two").add_part("cdrom", "cdi_cdrom");
	two.add_rom_entry("rom", "", 0, 300, ROMENTRYTYPE_REGION);
	two.add_rom_entry("game.bin", hashes_of(data).internal_string(), 0, 300, ROMENTRYTYPE_ROM);
	two.add_rom_entry("rom2", "", 0, 300, ROMENTRYTYPE_REGION);
	two.add_rom_entry("gone.bin", hashes_of(data).internal_string(), 0, 300, ROMENTRYTYPE_ROM);
	two.add_rom_entry("", "", 0, 0, ROMENTRYTYPE_END);
	write("roms/cdi/two/game.bin", data);
	ASSERT_EQ(cd->load_software("two"), image_load_result::OK);
	ASSERT_TRUE(cd->is_open());
	EXPECT_EQ(content(*cd), std::string(data.begin(), data.end()));
	EXPECT_EQ(cd->filetype(), "bin");
	cd->unload();

	// a device whose loader takes nothing
	cd->image_loader = false;
	EXPECT_EQ(cd->load_software("game"), image_load_result::FAILED);
	EXPECT_FALSE(cd->is_open());
}

TEST_F(software_images, wrong_files_still_open_and_warn_once)
{
	const test::bytes good = test::sample_data(300, 4);
	const test::bytes bad = test::sample_data(300, 5);
	const test::bytes short_file(good.begin(), good.begin() + 200);
	// The expected line comes from the listed hashes and the found line from the bytes on disk, in
	// the form the loader prints them.
	const std::string expected = "    EXPECTED: " + hashes_of(good).macro_string() + "\n";
	const auto found = [](const test::bytes &data) { return "       FOUND: " + hashes_of(data).macro_string() + "\n"; };
	const std::string closing = "WARNING: the software item might not run correctly.\n";

	// The list says 300 bytes and the folder holds 200, so the length warning and then the
	// checksum warning are both due.
	add_game("length", good, short_file);
	add_game("checksum", good, bad);
	// This file is right and still draws a warning, because of its flag. The next one has the
	// wrong content but draws only its own line, with no checksums. Neither leads to the closing
	// line.
	add_game("redump", good, good, "^");
	add_game("nodump", good, bad, "!");
	// two data areas, both wrong: one closing line for the item
	write("roms/cdi/twice/twice.bin", bad);
	software_part &twice = list->add_item("twice").add_part("cdrom", "cdi_cdrom");
	for (const char *region : { "rom", "rom2" })
	{
		twice.add_rom_entry(region, "", 0, 300, ROMENTRYTYPE_REGION);
		twice.add_rom_entry("twice.bin", hashes_of(good).internal_string(), 0, 300, ROMENTRYTYPE_ROM);
	}
	twice.add_rom_entry("", "", 0, 0, ROMENTRYTYPE_END);
	software_part &partial = devtest::add_file_part(list->add_item("partial", "P", "P", "1992", "", "partial"), "cdrom", "cdi_cdrom",
			"partial.bin", hashes_of(good).internal_string(), 300);
	(void)partial;
	write("roms/cdi/partial/partial.bin", good);

	struct
	{
		const char *item;
		std::size_t size;
		std::vector<std::string> lines;
	} const cases[] = {
		{ "length", 200, { "length.bin WRONG LENGTH (expected: 300 found: 200)\n", "length.bin WRONG CHECKSUMS:\n", expected, found(short_file), closing } },
		{ "checksum", 300, { "checksum.bin WRONG CHECKSUMS:\n", expected, found(bad), closing } },
		{ "redump", 300, { "redump.bin NEEDS REDUMP\n" } },
		{ "nodump", 300, { "nodump.bin NO GOOD DUMP KNOWN\n" } },
		{ "twice", 300, { "twice.bin WRONG CHECKSUMS:\n", expected, found(bad), "twice.bin WRONG CHECKSUMS:\n", expected, found(bad), closing } },
		{ "partial", 300, { "WARNING: support for software partial (in list cdi) is only partial\n" } },
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.item);
		devtest::capture_output out;
		// None of these faults stops the load. The image is the file as it lies in the folder, so
		// the first case gives 200 bytes and not the 300 listed.
		ASSERT_EQ(cd->load_software(c.item), image_load_result::OK);
		EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), c.lines);
		ASSERT_TRUE(cd->is_open());
		EXPECT_EQ(content(*cd).size(), c.size);
		EXPECT_EQ(cd->finish_load(), image_load_result::OK);
	}
}

TEST_F(software_images, list_entries_without_description_publisher_or_year_are_fatal)
{
	const test::bytes data = test::sample_data(64, 4);
	// Each row leaves out exactly one of the three fields, so each field is shown to be needed by
	// itself.
	struct
	{
		const char *name, *description, *publisher, *year;
	} const cases[] = {
		{ "nodesc", "", "Philips", "1992" },
		{ "nopub", "Game", "", "1992" },
		{ "noyear", "Game", "Philips", "" },
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		write(std::string("roms/cdi/") + c.name + "/" + c.name + ".bin", data);
		devtest::add_file_part(list->add_item(c.name, c.description, c.publisher, c.year), "cdrom", "cdi_cdrom",
				std::string(c.name) + ".bin", hashes_of(data).internal_string(), 64);
		try
		{
			cd->load_software(c.name);
			// Reached only if the load returns without throwing, which would otherwise let the
			// case pass unnoticed.
			ADD_FAILURE() << "no fatal error";
		}
		catch (const emu_fatalerror &err)
		{
			EXPECT_STREQ(err.what(), "Each entry in an XML list must have all of the following fields: description, publisher, year!\n");
		}
	}
}

TEST_F(software_images, features_slots_and_filters)
{
	const test::bytes data = test::sample_data(64, 4);
	software_part &game = add_game("game", data, data);
	game.add_feature("slot", "dvc");
	game.add_feature("compatibility", "DVC");
	software_part &plain = add_game("plain", data, data);
	plain.add_feature("incompatibility", "!DVC");
	// The list asks for "!DVC". The first item lists only "DVC" as compatible, so the filter is
	// missing there; the second lists "!DVC" as incompatible, so it clashes. Either way there is a
	// warning and the load goes on.
	list->set_filter("!DVC");
	cd->config_complete();
	ASSERT_EQ(cd->instance_name(), "cdrom");

	// the default slot follows the software named in the image option
	EXPECT_EQ(cd->software_get_default_slot("none"), "");
	tree.options.add_image_option("cdrom").specify("cdi:game");
	EXPECT_EQ(cd->software_get_default_slot("none"), "dvc");
	tree.options.image_option("cdrom").specify("plain");
	EXPECT_EQ(cd->software_get_default_slot("none"), "none");

	EXPECT_EQ(cd->get_feature("slot"), nullptr);
	{
		devtest::capture_output out;
		ASSERT_EQ(cd->load_software("game"), image_load_result::OK);
		EXPECT_STREQ(cd->get_feature("slot"), "dvc");
		EXPECT_EQ(cd->get_feature("requirement"), nullptr);
		EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_WARNING),
				(std::vector<std::string>{ "WARNING! the set game might not work on this system due to missing filter(s) '!DVC'\n" }));
	}
	{
		devtest::capture_output out;
		ASSERT_EQ(cd->load_software("plain"), image_load_result::OK);
		EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_WARNING),
				(std::vector<std::string>{ "WARNING: the set plain might not work on this system due to incompatible filter(s) '!DVC'\n" }));
	}
}

TEST_F(software_images, requirements_mount_in_a_free_device_once)
{
	test_image_device &cd2 = software_device("cdrom2");
	const test::bytes data = test::sample_data(64, 4);
	add_game("game", data, data).add_feature("requirement", "base");
	// the requirement asks for the first item again: no device is free for it
	add_game("base", data, data).add_feature("requirement", "game");

	// "game" takes the first device and asks for "base", which goes into the second. "base" asks
	// for "game" in turn, but no device is free, so the chain ends there and nothing already
	// mounted is pushed out.
	ASSERT_EQ(cd->load_software("game"), image_load_result::OK);
	EXPECT_EQ(cd->full_software_name(), "game");
	EXPECT_EQ(cd2.full_software_name(), "base");
	EXPECT_TRUE(cd2.is_open());
	EXPECT_EQ(cd->unloads, 0);
	EXPECT_EQ(cd2.unloads, 0);
}

TEST_F(software_images, image_manager_extracts_software_names_and_unloads)
{
	const test::bytes data = test::sample_data(64, 4);
	add_game("game", data, data);
	const std::string path = write("disc.bin", data);
	test_image_device &cart = image("cart");
	for (test_image_device *dev : { cd, &cart })
		dev->config_complete();
	// only options shown in the table take the mounted images
	for (const char *name : { "cdrom", "cartridge" })
		tree.options.add_entry(tree.options.add_image_option(name).setup_option_entry({ name }));

	// This device was added to the tree before the cartridge, so its load is already pending when
	// the cartridge starts; the hook below checks that.
	cd->on_start = [](test_image_device &dev) { EXPECT_EQ(dev.load_software("cdi:game"), image_load_result::OK); };
	// the last device to start finishes the loads, as the system's root device does
	cart.on_start = [path, this](test_image_device &dev) {
		EXPECT_EQ(dev.load(path), image_load_result::OK);
		EXPECT_TRUE(cd->is_loading());
		EXPECT_TRUE(dev.is_loading());
		dev.machine().image().postdevice_init();
	};
	// Declared in the order they depend on each other, as this fixture has no machine of its own:
	// the machine is destroyed first, then the manager, then the osd.
	mtest::test_osd osd;
	mtest::test_manager manager(tree.options, osd);
	running_machine machine(tree.config, manager);
	ASSERT_EQ(machine.run(true), 0);
	EXPECT_EQ(cd->loads, 1);
	EXPECT_EQ(cart.loads, 1);

	// On exit the mounted images are written back into the options and then unloaded. The software
	// name comes back in full, with its part: "cdi:game" has become "cdi:game:cdrom".
	machine.call_notifiers(MACHINE_NOTIFY_EXIT);
	EXPECT_EQ(tree.options.image_option("cdrom").value(), "cdi:game:cdrom");
	EXPECT_EQ(tree.options.image_option("cartridge").value(), path);
	EXPECT_FALSE(cd->is_open());
	EXPECT_FALSE(cart.is_open());
	EXPECT_EQ(cd->unloads, 1);
	EXPECT_EQ(cart.unloads, 1);
}

TEST_F(running_images, finishing_failure_at_start_is_fatal)
{
	const std::string path = write("game.bin", test::sample_data(64));
	auto &cart = image();
	cart.load_result = image_load_result::FAILED;
	// load() still returns OK at this point, because opening works; the device's refusal comes out
	// in postdevice_init() and ends the start.
	cart.on_start = [path](test_image_device &dev) {
		EXPECT_EQ(dev.load(path), image_load_result::OK);
		dev.machine().image().postdevice_init();
	};
	// Started by hand, since run_machine() demands a result of 0 and this start has to end with 4.
	manager = std::make_unique<mtest::test_manager>(tree.options, osd);
	machine.emplace(tree.config, *manager);
	devtest::capture_output out;
	EXPECT_EQ(machine->run(true), 4);
	EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), (std::vector<std::string>{ "Fatal error: Device Test Image Device load failed: Unspecified error\n" }));
	EXPECT_FALSE(cart.is_open());
	EXPECT_EQ(cart.loads, 1);
	// The device is told to unload even though its load failed, so it can let go of whatever it
	// had set up.
	EXPECT_EQ(cart.unloads, 1);
}

TEST_F(running_images, software_regions_of_a_loaded_part)
{
	auto &cart = image();
	auto &list = tree.add<devtest::test_software_list>(tree.root(), "list");
	list.set_list_name("carts");
	software_info &item = list.add_item("game");
	item.add_part("cart", "");
	run_machine();

	// A region's full tag is the device's tag and the region name. It is allocated by hand here,
	// so its contents are known and no file is involved.
	std::uint8_t *const bytes = machine->memory().region_alloc(":cart:rom", 16, 1)->base();
	for (int i = 0; i < 16; i++)
		bytes[i] = std::uint8_t(i * 3);
	EXPECT_EQ(cart.get_software_region("rom"), nullptr); // nothing loaded
	// The length can be asked for without any software in, while the pointer above stays null
	// until a part is recorded.
	EXPECT_EQ(cart.get_software_region_length("rom"), 16U);

	// a part loaded while running is finished at once; regions need no file
	cart.image_loader = false;
	EXPECT_EQ(cart.load_software("game"), image_load_result::FAILED); // its loader opened nothing
	EXPECT_EQ(cart.get_software_region("rom"), bytes);
	// Receives a copy that belongs to the caller, unlike get_software_region(), which points into
	// the machine's own memory.
	std::unique_ptr<std::uint8_t[]> copy;
	ASSERT_TRUE(cart.load_software_region("rom", copy));
	EXPECT_EQ(std::vector<std::uint8_t>(copy.get(), copy.get() + 16), std::vector<std::uint8_t>(bytes, bytes + 16));
	EXPECT_EQ(cart.get_software_region("none"), nullptr);
	EXPECT_EQ(cart.get_software_region_length("none"), 0U);
	EXPECT_FALSE(cart.load_software_region("none", copy));
}

TEST_F(running_images, software_loads_while_running_finish_at_once)
{
	auto &cart = image();
	cart.image_loader = true;
	cart.swinterface = "cart";
	auto &list = tree.add<devtest::test_software_list>(tree.root(), "list");
	list.set_list_name("carts");
	list.set_filter("X");
	// The part lists no hashes, so its four bytes cannot draw a checksum warning. The only message
	// expected is the one about the filter.
	software_part &part = devtest::add_file_part(list.add_item("game"), "cart", "cart", "game.rom", "", 4);
	part.add_feature("compatibility", "Y");
	write("roms/carts/game/game.rom", test::bytes{ 1, 2, 3, 4 });
	tree.options.set_value("rompath", root + "/roms");
	run_machine();

	devtest::capture_output out;
	EXPECT_EQ(cart.load_software("game"), image_load_result::OK);
	EXPECT_EQ(cart.loads, 1);
	EXPECT_FALSE(cart.is_loading());
	EXPECT_EQ(cart.filetype(), "rom");
	// While the machine runs, the filter warning appears as a pop-up: the list wants "X" and the
	// item offers only "Y".
	EXPECT_EQ(popups(), (std::vector<std::string>{ "WARNING! the set game might not work on this system due to missing filter(s) 'X'\n" }));

	// a device that resets on load only records the name
	cart.reset_on_load = true;
	// Needed now because the name is going into the option "cartridge", which is found through the
	// device's instance name; the option itself is added on the next line.
	cart.config_complete();
	tree.options.add_image_option(cart.instance_name());
	EXPECT_EQ(cart.load_software("carts:game"), image_load_result::OK);
	EXPECT_EQ(cart.loads, 1);
	EXPECT_TRUE(machine->hard_reset_pending());
	EXPECT_EQ(tree.options.image_option("cartridge").value(), "carts:game");
}

} // namespace

namespace {

// The image manager of a started machine: start-up mounts, the system ini,
// the "image_directories" section and working folders.
struct managed_images : running_images
{
	test_image_device *cart = nullptr;

	// Points the ini and cfg folders into the temporary tree, so the files the tests read back are
	// the ones this machine wrote.
	void SetUp() override
	{
		running_images::SetUp();
		fs::create_directories(root + "/ini");
		tree.options.set_value("inipath", root + "/ini");
		tree.options.set_value("cfg_directory", root + "/cfg");
		cart = &image();
		cart->config_complete();
		// Ties the image option to an ordinary option entry, so that set_value() and the ini file
		// reach it under the name "cartridge".
		tree.options.add_entry(tree.options.add_image_option("cartridge").setup_option_entry({ "cartridge" }));
		// the last device to start finishes the loads, as a system's root does
		cart->on_start = [] (test_image_device &dev) { dev.machine().image().postdevice_init(); };
	}

	// Like run_machine(), but it returns the result and checks nothing, so tests can also look at
	// starts that fail. The errors are copied out because the capture ends here.
	int start(std::vector<std::string> *errors_out = nullptr)
	{
		manager = std::make_unique<mtest::test_manager>(tree.options, osd);
		machine.emplace(tree.config, *manager);
		devtest::capture_output out;
		const int result = machine->run(true);
		if (errors_out)
			*errors_out = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		return result;
	}

	// The ini is named after the system, "testroot". A missing file gives an empty string.
	std::string ini_text() { const test::bytes b = read(root + "/ini/testroot.ini"); return std::string(b.begin(), b.end()); }
};

// a started device is not started again, so each case gets a fresh machine
TEST_F(managed_images, empty_option_mounts_nothing)
{
	ASSERT_EQ(start(), 0);
	EXPECT_EQ(cart->loads, 0);
	EXPECT_FALSE(cart->exists());
	EXPECT_EQ(machine->image().postdevice_init_calls(), 1);
}

TEST_F(managed_images, start_up_image_mounts_and_finishes)
{
	const std::string path = write("game.bin", test::sample_data(64));
	// Set before the start, because the image manager mounts what the options name while the
	// machine is starting.
	tree.options.set_value("cartridge", path, 151);
	ASSERT_EQ(start(), 0);
	EXPECT_EQ(cart->loads, 1);
	EXPECT_STREQ(cart->filename(), path.c_str());
}

TEST_F(managed_images, software_name_in_no_list_is_tried_as_a_file)
{
	write("cdi:nosuch", test::sample_data(16));
	// The name has the form of a list and an item, but the tree has no software list. It is then
	// opened as a file in the current folder, and the device ends up with the full path.
	tree.options.set_value("cartridge", "cdi:nosuch", 151);
	ASSERT_EQ(start(), 0);
	EXPECT_EQ(cart->loads, 1);
	EXPECT_EQ(std::string(cart->filename()).substr(root.size()), "/cdi:nosuch");
}

TEST_F(managed_images, missing_start_up_image_is_fatal_and_forgotten)
{
	const std::string path = root + "/missing.chd";
	tree.options.set_value("cartridge", path, 151);
	// Lets the failing start write its ini, which the end of the test reads.
	tree.options.set_value("writeconfig", "1", 151);
	std::vector<std::string> errors;
	EXPECT_EQ(start(&errors), 4);
	const std::string enoent = std::make_error_condition(std::errc::no_such_file_or_directory).message();
	EXPECT_EQ(errors, (std::vector<std::string>{ "Fatal error: Device Test Image Device load (-cartridge " + path + ") failed: " + enoent + "\n" }));
	EXPECT_EQ(cart->creates, 0); // a cartridge is never made from the command line
	EXPECT_FALSE(cart->exists());
	// The option is emptied, so the path that could not be opened is not carried into the ini or
	// into the next start. The priority of the entry has gone from 151 to 255.
	EXPECT_EQ(tree.options.image_option("cartridge").value(), "");
	EXPECT_EQ(tree.options.get_entry("cartridge")->priority(), 255);

	// the ini written at the failure no longer names the image
	const std::string ini = ini_text();
	EXPECT_NE(ini.find("writeconfig"), std::string::npos);
	EXPECT_EQ(ini.find("missing.chd"), std::string::npos);
}

TEST_F(managed_images, exit_writes_the_mounted_image_into_the_ini)
{
	const std::string path = write("game.bin", test::sample_data(64));
	tree.options.set_value("writeconfig", "1", 151);
	ASSERT_EQ(start(), 0);
	// Mounted after the start, so the path can reach the option and the ini only through the exit
	// notifiers called next.
	ASSERT_EQ(cart->load(path), image_load_result::OK);
	machine->call_notifiers(MACHINE_NOTIFY_EXIT);
	EXPECT_EQ(tree.options.image_option("cartridge").value(), path);
	EXPECT_FALSE(cart->exists());

	// byte-order mark first; the INI reader takes it back
	const std::string ini = ini_text();
	ASSERT_GE(ini.size(), 3U);
	EXPECT_EQ(ini.substr(0, 3), "\xEF\xBB\xBF");
	emu_options reread;
	// A fresh set of options does not know "cartridge" until the entry is added, so this has to
	// come before the ini is parsed.
	reread.add_entry(reread.add_image_option("cartridge").setup_option_entry({ "cartridge" }));
	util::core_file::ptr file;
	ASSERT_FALSE(util::core_file::open(root + "/ini/testroot.ini", OPEN_FLAG_READ, file));
	reread.parse_ini_file(*file, 100, true, false);
	EXPECT_EQ(reread.image_option("cartridge").value(), path);
	EXPECT_TRUE(reread.bool_value("writeconfig"));

	EXPECT_EQ(image_manager::write_config(tree.options, nullptr, &tree.driver), 0);

	// a failed write keeps the previous ini byte for byte, leaves no
	// temporary file and says so, at every attempt
	tree.options.image_option("cartridge").specify("other.bin");
	{
		devtest::capture_output out;
		testhost_vfs::fail(testhost_vfs::WRITE);
		// Two writes are tried, this one directly and one through options_extract() on the next
		// line, and each must report its own error. That is why two lines are expected.
		EXPECT_EQ(image_manager::write_config(tree.options, nullptr, &tree.driver), 1);
		machine->image().options_extract();
		testhost_vfs::reset();
		const std::string failed = "The settings could not be written to " + root + "/ini/testroot.ini: ";
		const std::vector<std::string> errors = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		ASSERT_EQ(errors.size(), 2U);
		for (const std::string &line : errors)
			EXPECT_EQ(line.rfind(failed, 0), 0U) << line;
		EXPECT_NE(errors[0].find("; the file keeps what it held\n"), std::string::npos) << errors[0];
	}
	EXPECT_EQ(ini_text(), ini);
	// The ini is the only entry in the folder, so no temporary file was left behind.
	EXPECT_EQ(std::distance(fs::directory_iterator(root + "/ini"), fs::directory_iterator()), 1);

	// a missing folder is made, as on a fresh profile
	tree.options.set_value("inipath", root + "/fresh/ini", 151);
	EXPECT_EQ(image_manager::write_config(tree.options, "named.ini", nullptr), 0);
	EXPECT_TRUE(fs::exists(root + "/fresh/ini/named.ini"));

	// one that cannot be made, below a plain file
	write("plain", test::sample_data(4));
	tree.options.set_value("inipath", root + "/plain/ini", 151);
	devtest::capture_output out;
	EXPECT_EQ(image_manager::write_config(tree.options, "named.ini", nullptr), 1);
	const std::vector<std::string> errors = out.on(OSD_OUTPUT_CHANNEL_ERROR);
	ASSERT_EQ(errors.size(), 1U);
	EXPECT_EQ(errors[0].rfind("The settings could not be written to named.ini in " + root + "/plain/ini: ", 0), 0U) << errors[0];
}

// The settings go only over an ini this session read or wrote: one it did
// not read, one changed since, or one that cannot be read is kept byte for
// byte and the error says why; none there is written, and so is the
// session's own file at every later write.
TEST_F(managed_images, write_config_keeps_an_ini_the_session_did_not_read)
{
	const std::string mine = "# by hand\nsnapname mine\n";
	// "noted" is what the session remembers of the file: null for never read, "same" for its
	// present content, anything else for older content. A null "why" means that the write must go
	// through.
	struct keep_case { const char *name; bool there; const char *noted; bool read_config; bool unreadable; const char *why; };
	const keep_case cases[] = {
		{ "none there", false, nullptr, false, false, nullptr },
		{ "read", true, "same", true, false, nullptr },
		{ "not read, readconfig off", true, nullptr, false, false,
				"it was not read in this session, as \"readconfig\" (the host's \"Read configuration\") was off when it started" },
		{ "not read, readconfig on", true, nullptr, true, false, "it was not read in this session" },
		{ "changed since it was read", true, "# older\n", true, false, "it was changed since this session read it" },
		{ "cannot be read", true, "same", true, true, "it could not be read (" },
	};
	const std::string path = root + "/ini/named.ini";
	for (const keep_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		fs::remove(path);
		// The options outlive each round, so what an earlier case noted or wrote has to be
		// forgotten first.
		tree.options.forget_ini_contents();
		tree.options.set_value("readconfig", c.read_config ? "1" : "0", 151);
		if (c.there)
			write("ini/named.ini", test::bytes(mine.begin(), mine.end()));
		if (c.noted)
			tree.options.note_ini_content("named.ini", std::string(c.noted) == "same" ? mine : std::string(c.noted));

		devtest::capture_output out;
		if (c.unreadable)
			testhost_vfs::fail(testhost_vfs::READ);
		const int result = image_manager::write_config(tree.options, "named.ini", nullptr);
		// Lifts the planned read failure before the next case; the check below reads through the
		// standard library in any case.
		testhost_vfs::reset();
		const std::vector<std::string> warnings = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		const test::bytes now = read(path);
		if (c.why)
		{
			EXPECT_EQ(result, 1);
			EXPECT_EQ(std::string(now.begin(), now.end()), mine);
			ASSERT_EQ(warnings.size(), 1U);
			EXPECT_EQ(warnings[0].rfind("The settings were not written to " + path + ": " + c.why, 0), 0U) << warnings[0];
			EXPECT_NE(warnings[0].find("; the file keeps what it held\n"), std::string::npos) << warnings[0];
			EXPECT_EQ(std::distance(fs::directory_iterator(root + "/ini"), fs::directory_iterator()), 1) << "no temporary file is left";
			// The rest of the body is for the cases in which the settings were written.
			continue;
		}
		EXPECT_EQ(result, 0);
		EXPECT_TRUE(warnings.empty());
		EXPECT_NE(std::string(now.begin(), now.end()).find("writeconfig"), std::string::npos);
		// the session's own file, written again
		tree.options.set_value("snapname", "again", 151);
		// The first write leaves its own content noted, so this second one is not taken for a
		// write over a foreign file.
		EXPECT_EQ(image_manager::write_config(tree.options, "named.ini", nullptr), 0);
		const test::bytes again = read(path);
		EXPECT_NE(std::string(again.begin(), again.end()).find("again"), std::string::npos);
	}
}

TEST_F(managed_images, working_folders_go_through_the_system_file)
{
	ASSERT_EQ(start(), 0);
	cart->set_working_directory("/some/folder");
	machine->configuration().save_settings();
	const test::bytes saved = read(root + "/cfg/testroot.cfg");
	std::string text(saved.begin(), saved.end());
	ASSERT_NE(text.find("<image_directories>"), std::string::npos) << text;
	const std::string element = "<device instance=\"cartridge\" directory=\"/some/folder\" />";
	const std::string::size_type at = text.find(element);
	ASSERT_NE(at, std::string::npos) << text;
	// Searching on from the match finds a second element if there is one.
	EXPECT_EQ(text.find("<device ", at + 1), std::string::npos); // one element per device

	// an element for a device the machine lacks changes nothing
	text.replace(at, element.size(), "<device instance=\"cartridge\" directory=\"/other\" />"
			"<device instance=\"nosuch\" directory=\"/wrong\" /><device directory=\"/wrong\" />");
	write("cfg/testroot.cfg", test::bytes(text.begin(), text.end()));
	// Emptied first, so the "/other" found afterwards can only have come from the file.
	cart->set_working_directory("");
	machine->configuration().load_settings();
	EXPECT_EQ(cart->working_directory(), "/other");
}

TEST_F(managed_images, browsing_starts_in_the_software_folder_of_the_system)
{
	// Set before the start. It names the second choice when there is no software folder for
	// "testroot" itself.
	tree.driver.compatible_with = "cdimono1";
	ASSERT_EQ(start(), 0);
	image_manager &images = machine->image();
	std::string full_root;
	ASSERT_FALSE(osd_get_full_path(full_root, "."));

	// no software folder: the current folder as it is
	tree.options.set_value("swpath", root + "/a;" + root + "/b", 151);
	// Only the second folder of "swpath" exists here. It is not considered, and the answer stays
	// the current folder.
	fs::create_directories(root + "/b");
	EXPECT_EQ(images.setup_working_directory(), full_root);

	// a "software" folder, then the folder of the system or of a system it
	// is compatible with, whatever the case; a file of the name is no folder
	fs::create_directories(root + "/Software/CDIMONO1");
	// A plain file with the system's own name. It must be passed over, so the folder of the
	// compatible system is chosen, in the spelling it has on disk.
	write("Software/testroot", test::sample_data(4));
	EXPECT_EQ(images.setup_working_directory(), full_root + "/Software/CDIMONO1");
	fs::remove(root + "/Software/testroot");
	fs::create_directories(root + "/Software/TestRoot");
	EXPECT_EQ(images.setup_working_directory(), full_root + "/Software/TestRoot");

	// only the first folder of "swpath" counts, and it wins when it opens
	fs::create_directories(root + "/a");
	// The folder from "swpath" wins over the "Software" folder that still exists, even before it
	// has a subfolder for the system.
	EXPECT_EQ(images.setup_working_directory(), root + "/a");
	fs::create_directories(root + "/a/testroot");
	EXPECT_EQ(images.setup_working_directory(), root + "/a/testroot");

	std::string folder = root + "/nosuch";
	// On failure the folder passed in is left as it was, so a caller can go on and try another
	// name from the same place.
	EXPECT_FALSE(image_manager::try_change_working_directory(folder, "a"));
	EXPECT_EQ(folder, root + "/nosuch");
}

} // anonymous namespace
