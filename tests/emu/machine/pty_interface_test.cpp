// The pseudo-terminal interface of devices: on this host every open fails;
// with a fake master handed in, reads and writes reach it at offset 0.
#include "emu/machine/dipty.h"

#include "emu/machine/device_fixture.h"
#include "util/files/fake_osd_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Runs device_pty_interface on a device whose open_master() either falls back to the host's own
// version or hands out a fake file. The test and the fake file share one state object, so a test
// can script errors and look at writes while the interface holds the file, and can still read that
// state after close(). pty_rig builds a tree with one such device in it, and each test starts from
// a new rig.
class pty_device : public device_t, public device_pty_interface
{
public:
	pty_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	// null: ask the host
	std::shared_ptr<test::fake_file_state> fake;
	int opens = 0;

protected:
	void device_start() override {}
	std::error_condition open_master(osd_file::ptr &file, std::string &name) override
	{
		// Counted before the choice below, so a failed host open counts as well; a second open
		// that keeps its master never gets here.
		++opens;
		if (!fake)
			return device_pty_interface::open_master(file, name);
		file = std::make_unique<test::fake_osd_file>(fake);
		name = "/dev/pts/7";
		return std::error_condition();
	}
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(PTY_TEST_DEVICE, pty_device, "pty_test", "Pseudo-Terminal Test Device")

namespace {

pty_device::pty_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, PTY_TEST_DEVICE, tag, owner, clock),
	device_pty_interface(mconfig, *this)
{
}

struct pty_rig
{
	pty_rig()
	{
		// Held until the constructor ends, so that device_add() runs while the root is the device
		// being configured.
		auto tok = t.config.begin_configuration(t.root());
		dev = dynamic_cast<pty_device *>(t.config.device_add("serial", PTY_TEST_DEVICE, 0));
	}
	devtest::tree t;
	pty_device *dev = nullptr;
};

TEST(PtyInterface, TheHostOffersNoPseudoTerminal)
{
	pty_rig rig;
	pty_device &d = *rig.dev;
	EXPECT_FALSE(d.open());
	EXPECT_EQ(d.opens, 1);
	EXPECT_FALSE(d.is_open());
	EXPECT_FALSE(d.is_slave_connected());
	std::uint8_t buf[4];
	EXPECT_EQ(d.read(buf, sizeof(buf)), -1);
	d.write(0x41);
	d.close();
	d.close();
	EXPECT_FALSE(d.is_open());
}

TEST(PtyInterface, AFakeMasterCarriesTheBytes)
{
	pty_rig rig;
	pty_device &d = *rig.dev;
	d.fake = std::make_shared<test::fake_file_state>();
	d.fake->data = { 'h', 'i', '!' };
	ASSERT_TRUE(d.open());
	EXPECT_TRUE(d.is_open());
	EXPECT_TRUE(d.is_slave_connected());
	EXPECT_STREQ(d.slave_name(), "/dev/pts/7");
	// a second open keeps the master it has
	EXPECT_TRUE(d.open());
	EXPECT_EQ(d.opens, 1);

	std::uint8_t buf[8] = {};
	EXPECT_EQ(d.read(buf, sizeof(buf)), 3);
	EXPECT_EQ(std::string(reinterpret_cast<char *>(buf), 3), "hi!");
	d.fake->read_script.push_back(std::errc::io_error);
	EXPECT_EQ(d.read(buf, sizeof(buf)), -1);

	d.write(0x41);
	// The failing write is still logged, hence two entries in writes, but it must not reach data.
	d.fake->write_script.push_back(std::errc::io_error);
	d.write(0x42);
	ASSERT_EQ(d.fake->writes.size(), 2u);
	EXPECT_EQ(d.fake->writes[0].offset, 0u);
	EXPECT_EQ(d.fake->writes[0].length, 1u);
	// The file held "hi!" and had been read to its third byte; 0x41 replaces the 'h', so the write
	// ignores how far the reads got.
	EXPECT_EQ(d.fake->data[0], 0x41);

	d.close();
	EXPECT_FALSE(d.is_open());
	EXPECT_FALSE(d.is_slave_connected());
	EXPECT_TRUE(d.fake->destroyed);
	EXPECT_EQ(d.read(buf, sizeof(buf)), -1);
}

TEST(PtyInterface, TheEnumeratorFindsTheDevice)
{
	pty_rig rig;
	int count = 0;
	for (device_pty_interface &p : pty_interface_enumerator(rig.t.root()))
	{
		// The cast moves the pointer to the interface part of the device, the same subobject the
		// enumerator yields.
		EXPECT_EQ(&p, static_cast<device_pty_interface *>(rig.dev));
		++count;
	}
	EXPECT_EQ(count, 1);
}

} // anonymous namespace
