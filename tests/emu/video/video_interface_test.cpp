// Binding drawing devices to their screen: validation lines, start errors and start order.
#include "emu/machine/device_fixture.h"

#include "emu/emu_exception.h"
#include "emu/validity/validity.h"
#include "emu/video/palette_interface.h"
#include "emu/video/screen.h"
#include "emu/video/video_interface.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

class drawing_device : public devtest::test_device, public device_video_interface
{
public:
	drawing_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
};

class optional_screen_device : public devtest::test_device, public device_video_interface
{
public:
	optional_screen_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
};

// a palette device that also draws on the screen it colours
class drawing_palette_device : public devtest::test_device, public device_palette_interface, public device_video_interface
{
public:
	drawing_palette_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	std::uint32_t palette_entries() const noexcept override { return 2; }
};

class plain_palette_device : public devtest::test_device, public device_palette_interface
{
public:
	plain_palette_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	std::uint32_t palette_entries() const noexcept override { return 2; }
};

} // namespace

DEFINE_DEVICE_TYPE(TEST_PLAIN_PALETTE, plain_palette_device, "test_plainpal", "Test Palette Without Screen")
DEFINE_DEVICE_TYPE(TEST_DRAWING, drawing_device, "test_drawing", "Test Drawing Device")
DEFINE_DEVICE_TYPE(TEST_OPTIONAL_SCREEN, optional_screen_device, "test_optscreen", "Test Device With Optional Screen")
DEFINE_DEVICE_TYPE(TEST_DRAWING_PALETTE, drawing_palette_device, "test_drawpal", "Test Drawing Palette")

namespace {

drawing_device::drawing_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, TEST_DRAWING, tag, owner, clock),
	device_video_interface(mconfig, *this, true)
{
}

optional_screen_device::optional_screen_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, TEST_OPTIONAL_SCREEN, tag, owner, clock),
	device_video_interface(mconfig, *this, false)
{
}

drawing_palette_device::drawing_palette_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, TEST_DRAWING_PALETTE, tag, owner, clock),
	device_palette_interface(mconfig, *this),
	device_video_interface(mconfig, *this, true)
{
}

// a configuration, its machine and the start passes
plain_palette_device::plain_palette_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, TEST_PLAIN_PALETTE, tag, owner, clock),
	device_palette_interface(mconfig, *this)
{
}

struct video_rig
{
	devtest::tree tree;
	std::optional<running_machine> machine;

	screen_device &add_screen(const char *tag) { return tree.add<screen_device>(tree.root(), tag); }

	std::vector<std::string> validate(device_t &dev)
	{
		devtest::capture_output out;
		validity_checker checker(tree.options);
		dev.config_complete();
		dev.validity_check(checker);
		return out.on(OSD_OUTPUT_CHANNEL_ERROR);
	}

	// starts the root's children in passes, retrying those that wait, as the machine does
	std::vector<std::string> start_all()
	{
		machine.emplace(tree.config);
		std::vector<device_t *> pending;
		for (device_t &dev : device_enumerator(tree.root()))
			if (&dev != &tree.root())
			{
				dev.set_machine(*machine);
				dev.config_complete();
				pending.push_back(&dev);
			}
		// objects are found before anything starts, as the machine does
		for (device_t *dev : pending)
			dev->resolve_post_map();
		std::vector<std::string> order;
		while (!pending.empty())
		{
			std::vector<device_t *> waiting;
			for (device_t *dev : pending)
			{
				try
				{
					dev->start();
					order.push_back(dev->basetag());
				}
				catch (const device_missing_dependencies &)
				{
					waiting.push_back(dev);
				}
			}
			if (waiting.size() == pending.size())
				throw std::runtime_error("circular dependency");
			pending.swap(waiting);
		}
		return order;
	}

	std::string start_error()
	{
		try
		{
			start_all();
		}
		catch (const emu_fatalerror &err)
		{
			return err.what();
		}
		return "";
	}
};

struct video_interface_test : ::testing::Test, video_rig
{
};

TEST_F(video_interface_test, screenless_system_starts_a_device_that_needs_no_screen)
{
	auto &dev = tree.add<optional_screen_device>(tree.root(), "drawer");
	EXPECT_TRUE(validate(dev).empty());
	EXPECT_EQ(start_all(), (std::vector<std::string>{ "drawer" }));
	EXPECT_FALSE(dev.has_screen());
}

TEST_F(video_interface_test, the_only_screen_is_taken_when_none_is_named)
{
	auto &dev = tree.add<drawing_device>(tree.root(), "drawer");
	screen_device &screen = add_screen("screen");
	EXPECT_TRUE(validate(dev).empty());
	start_all();
	EXPECT_EQ(dev.screen_ptr(), &screen);
}

TEST_F(video_interface_test, two_screens_and_no_tag)
{
	auto &dev = tree.add<drawing_device>(tree.root(), "drawer");
	add_screen("lscreen");
	add_screen("rscreen");
	EXPECT_EQ(validate(dev), (std::vector<std::string>{ "No screen specified for device ':drawer', but multiple screens found\n" }));
	EXPECT_EQ(start_error(), "No screen specified for device ':drawer', but multiple screens found");
}

TEST(video_interface, required_screen_reports)
{
	struct
	{
		const char *screen_tag;
		bool add_screen;
		std::vector<std::string> lines;
		const char *start_error;
	} const cases[] = {
		{ nullptr, true, { "Device ':drawer' requires a screen\n" }, "Device ':drawer' requires a screen" },
		{ "^nothing", true,
				{ "Screen '^nothing' not found, explicitly set for device ':drawer'\n", "Device ':drawer' requires a screen\n" },
				"Screen '^nothing' not found, explicitly set for device ':drawer'" },
		{ "^screen", true, {}, "" },
		{ device_video_interface::s_unconfigured_screen_tag, false, { "Device ':drawer' requires a screen\n" },
				"Device ':drawer' requires a screen" },
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.screen_tag ? c.screen_tag : "(null)");
		video_rig r;
		auto &dev = r.tree.add<drawing_device>(r.tree.root(), "drawer");
		if (c.add_screen)
			r.add_screen("screen");
		dev.set_screen(c.screen_tag);
		EXPECT_EQ(r.validate(dev), c.lines);
		EXPECT_EQ(r.start_error(), c.start_error);
	}
}

TEST_F(video_interface_test, set_screen_resolves_relative_to_the_current_device)
{
	auto &dev = tree.add<drawing_device>(tree.root(), "drawer");
	screen_device &screen = add_screen("screen");
	{
		// configuring the root: the tag is the root's child
		machine_config::token tok = tree.config.begin_configuration(tree.root());
		dev.set_screen("screen");
	}
	EXPECT_TRUE(validate(dev).empty());
	start_all();
	EXPECT_EQ(dev.screen_ptr(), &screen);
}

TEST_F(video_interface_test, drawing_device_configured_first_starts_after_its_screen)
{
	tree.add<drawing_device>(tree.root(), "drawer");
	add_screen("screen");
	EXPECT_EQ(start_all(), (std::vector<std::string>{ "screen", "drawer" }));
}

TEST_F(video_interface_test, palette_device_used_by_its_screen_starts_first)
{
	auto &pal = tree.add<drawing_palette_device>(tree.root(), "palette");
	add_screen("screen").set_palette(pal);
	EXPECT_EQ(start_all(), (std::vector<std::string>{ "palette", "screen" }));
	EXPECT_TRUE(pal.has_screen());
}

TEST_F(video_interface_test, palette_device_cannot_draw_on_a_screen_with_another_palette)
{
	tree.add<drawing_palette_device>(tree.root(), "drawpal");
	auto &other = tree.add<plain_palette_device>(tree.root(), "otherpal");
	screen_device &screen = add_screen("screen");
	screen.set_palette(other);
	EXPECT_EQ(start_error(), "Device ':drawpal' cannot control screen ':screen' with palette ':otherpal'");
}

} // namespace
