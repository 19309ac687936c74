/*
 * Drives the mounting flow for one image from its first page to the loaded, created or unloaded
 * medium. The flow is itself a menu on the stack: it puts a page such as the file selector, name
 * page or software browser above itself, and when that page closes it reads the answer and opens
 * the next page or pops. Tests choose entries by their text and then check the page on top, the
 * flow's state number and the load, create and unload counts of the image. Software audits are
 * answered by the test, so no real media are needed for them.
 */
#include "media_fixture.h"

#include "frontend/ui/media/filecreate.h"
#include "frontend/ui/media/filemngr.h"
#include "frontend/ui/media/imgcntrl.h"

#include "emu/media/softlist.h"

#include <gtest/gtest.h>

namespace {

using mediatest::media_rig;
using mediatest::popup;
using mediatest::texts;
using mediatest::write_file;

// Returns a reference to one static value, so a test changes the answer by assigning to the call.
// The value outlives a test, which is why the fixture sets it back to CORRECT each time.
media_auditor::summary &audit_answer()
{
	static media_auditor::summary answer = media_auditor::CORRECT;
	return answer;
}

// the flow with the audit answered by the test
class probe_control : public ui::menu_control_device_image
{
public:
	using ui::menu_control_device_image::menu_control_device_image;
	int audits = 0;

protected:
	// Replaces the real audit and counts the calls, which lets a test prove that a path ended
	// before the audit was reached.
	media_auditor::summary audit_software(software_list_device &, const software_info &) override
	{
		++audits;
		return audit_answer();
	}
};

struct mounting : ::testing::Test
{
	media_rig r;
	std::filesystem::path folder;
	menutest::test_menu *base = nullptr;

	void SetUp() override
	{
		audit_answer() = media_auditor::CORRECT;
		r.start();
		folder = r.scratch() / "media";
		write_file(folder / "game.bin");
		write_file(folder / "taken.img");
		// A folder with a name like an image file, for the case where the new image's path is
		// already taken by a folder.
		std::filesystem::create_directories(folder / "adir.img");
		// the flow stands on a menu, as on the file manager
		base = &r.open<menutest::test_menu>();
		r.image("disk").set_working_directory(folder.string());
		r.image("cart").set_working_directory(folder.string());
	}

	probe_control &open(const char *tag) { return r.open<probe_control>(r.image(tag)); }
	// Gives null when the page on top is of another type, so it serves as a test of which page the
	// flow has opened.
	template <typename T> T *top() { return dynamic_cast<T *>(r.menu.top()); }
	void choose(const char *text)
	{
		if (r.menu.top()->items().empty())
			r.menu.frame();
		r.select(text);
		r.menu.tap(ui::UI_SELECT);
		// the pop, the flow's next step, and the new menu's first pass
		r.menu.frames(3);
	}
	void type(std::u32string_view text)
	{
		for (char32_t ch : text)
		{
			r.menu.type_char(ch);
			r.menu.frame();
		}
	}
	void cancel()
	{
		r.menu.tap(ui::UI_CANCEL);
		r.menu.frames(3);
	}
};

TEST_F(mounting, AFileIsLoadedAndTheFlowPops)
{
	probe_control &c = open("disk");
	ASSERT_NE(top<ui::menu_file_selector>(), nullptr);
	// The state number goes with the page on top: in these tests 6 is the file selector, 9 the
	// name page, 8 the overwrite question, 11 the list chooser, 3 the browser, and 4 and 5 the
	// parts page.
	EXPECT_EQ(c.state(), 6);
	EXPECT_EQ(c.current_directory(), folder.string());
	choose("game.bin");
	EXPECT_EQ(r.menu.top(), base);
	EXPECT_STREQ(r.image("disk").filename(), (folder / "game.bin").c_str());
	EXPECT_EQ(r.image("disk").loads, 1);

	// mounted from a file, the next flow opens in its folder with its name
	probe_control &again = open("disk");
	EXPECT_EQ(again.current_file(), (folder / "game.bin").string());
	// This folder is cut from the path of the mounted file and keeps its slash, while the working
	// directory used above is taken as it was set.
	EXPECT_EQ(again.current_directory(), folder.string() + "/");
	EXPECT_EQ(r.menu.top()->selected_item()->text, "game.bin");
}

TEST_F(mounting, TheEmptySlotUnloadsAndPops)
{
	ASSERT_EQ(r.image("disk").load((folder / "game.bin").string()), image_load_result::OK);
	open("disk");
	choose("[empty slot]");
	EXPECT_EQ(r.menu.top(), base);
	// An empty image has a null file name, not an empty text.
	EXPECT_EQ(r.image("disk").filename(), nullptr);
	EXPECT_EQ(r.image("disk").unloads, 1);
}

TEST_F(mounting, CancellingTheFirstSubMenuPopsTheFlow)
{
	open("disk");
	cancel();
	EXPECT_EQ(r.menu.top(), base);
	EXPECT_EQ(r.image("disk").loads, 0);
}

TEST_F(mounting, OffersFollowTheDevice)
{
	// no software interface: no "[software list]"; not creatable: no "[create]"
	open("disk");
	EXPECT_EQ(r.find("[software list]"), -1);
	EXPECT_NE(r.find("[create]"), -1);
	cancel();
	open("cart");
	EXPECT_NE(r.find("[software list]"), -1);
	EXPECT_EQ(r.find("[create]"), -1);
}

TEST_F(mounting, AFolderThatCannotBeOpenedGivesTheCurrentFolder)
{
	r.image("disk").set_working_directory((folder / "gone").string());
	probe_control &c = open("disk");
	std::string here;
	// The folder that was asked for does not exist, so the flow falls back to the full path of the
	// process's current folder.
	osd_get_full_path(here, ".");
	EXPECT_EQ(c.current_directory(), here);
}

TEST_F(mounting, CreatingANewImage)
{
	probe_control &c = open("disk");
	choose("[create]");
	ASSERT_NE(top<ui::menu_file_create>(), nullptr);
	EXPECT_EQ(c.state(), 9);
	type(U"new.img");
	choose("Create");
	EXPECT_EQ(r.menu.top(), base);
	EXPECT_EQ(r.image("disk").creates, 1);
	EXPECT_STREQ(r.image("disk").filename(), (folder / "new.img").c_str());
}

TEST_F(mounting, OverwritingAsksFirst)
{
	struct row { const char *answer; bool created; };
	for (const row &rw : { row{ "Yes", true }, row{ "No", false } })
	{
		// The same image is used in both rounds, so its count starts again from zero.
		r.image("disk").creates = 0;
		probe_control &c = open("disk");
		choose("[create]");
		// After the first round the image is mounted from taken.img, and the name page can start
		// with those nine characters. Ten backspaces clear them, and a backspace on empty text
		// does nothing.
		type(U"\b\b\b\b\b\b\b\b\b\btaken.img");
		choose("Create");
		ASSERT_NE(top<ui::menu_confirm_save_as>(), nullptr) << rw.answer;
		EXPECT_EQ(c.state(), 8);
		choose(rw.answer);
		EXPECT_EQ(r.image("disk").creates, rw.created ? 1 : 0) << rw.answer;
		if (rw.created)
		{
			EXPECT_EQ(r.menu.top(), base);
		}
		else
		{
			// back to the file selector in the current folder
			EXPECT_NE(top<ui::menu_file_selector>(), nullptr);
			EXPECT_EQ(c.state(), 6);
			EXPECT_NE(r.find("taken.img"), -1);
			// Two menus are left after a "No": the selector and the flow below it, so it takes two
			// pops to get back to the base menu.
			r.menu.state().stack_pop();
			r.menu.state().stack_pop();
			r.menu.frame();
		}
	}
}

TEST_F(mounting, ACancelledNameGoesBackToTheSelector)
{
	probe_control &c = open("disk");
	choose("[create]");
	cancel();
	EXPECT_NE(top<ui::menu_file_selector>(), nullptr);
	EXPECT_EQ(c.state(), 6);
	EXPECT_EQ(r.image("disk").creates, 0);
}

TEST_F(mounting, AFolderAtTheNewPathIsRefused)
{
	probe_control &c = open("disk");
	choose("[create]");
	type(U"\b\b\b\b\b\b\b\b\b\badir.img");
	choose("Create");
	// A folder is refused outright, without the overwrite question. The flow goes back to the
	// selector, so another name can be tried.
	EXPECT_EQ(popup(), "Cannot save over directory");
	EXPECT_NEAR(double(std::int64_t(r.menu.ui().popup_end_time() - osd_ticks())) / double(osd_ticks_per_second()), 5.0, 0.3);
	EXPECT_NE(top<ui::menu_file_selector>(), nullptr);
	EXPECT_EQ(c.state(), 6);
	EXPECT_EQ(r.image("disk").creates, 0);
}

TEST_F(mounting, AFailingCreateReportsTheImagesErrorAndPops)
{
	r.image("disk").create_result = image_load_result::FAILED;
	open("disk");
	choose("[create]");
	type(U"bad.img");
	choose("Create");
	// A create that fails ends the flow, unlike a refused folder, and the message shown carries
	// the image's own error text.
	EXPECT_EQ(r.menu.top(), base);
	ASSERT_FALSE(r.popups().empty());
	EXPECT_EQ(r.popups().back(), "Error: the medium refuses");
}

struct from_list : mounting
{
	probe_control *c = nullptr;
	// Walks from the first page to the list of programs. ASSERT_NE can only be used in a function
	// returning void, so the flow is handed over in c and not returned.
	void to_browser()
	{
		c = &open("cart");
		choose("[software list]");
		ASSERT_NE(top<ui::menu_software>(), nullptr);
		EXPECT_EQ(c->state(), 11);
		choose("Cartridges");
		ASSERT_NE(top<ui::menu_software_list>(), nullptr);
		EXPECT_EQ(c->state(), 3);
	}
};

TEST_F(from_list, OneFittingPartIsLoadedAtOnce)
{
	to_browser();
	// This entry has a single part that fits the cartridge image, so the parts page is skipped.
	choose("Another");
	EXPECT_EQ(r.menu.top(), base);
	EXPECT_EQ(c == nullptr, false);
	ASSERT_NE(r.image("cart").part_entry(), nullptr);
	EXPECT_EQ(r.image("cart").part_entry()->info().shortname(), "zeta");
	EXPECT_STREQ(r.image("cart").basename(), "zeta");
}

TEST_F(from_list, TwoFittingPartsAskWhichAndAnImageFromAListStartsWithItsParts)
{
	to_browser();
	r.select("Same Title");
	r.menu.top()->set_selected_index(r.find("Same Title"));
	// The rows are found by title, which need not be unique, so the short name in the subtext
	// confirms that the right entry is selected.
	ASSERT_EQ(r.menu.top()->selected_item()->subtext, "alpha");
	r.menu.tap(ui::UI_SELECT);
	r.menu.frames(3);
	ASSERT_NE(top<ui::menu_software_parts>(), nullptr);
	EXPECT_EQ(c->state(), 4);
	EXPECT_EQ(texts(*r.menu.top()), (std::vector<std::string>{ "alpha|a", "alpha|b (Disk A)", "---", "Return to Previous Menu" }));
	// Index 1 is part b, as the rows just checked show.
	r.menu.top()->set_selected_index(1);
	r.menu.tap(ui::UI_SELECT);
	r.menu.frames(3);
	EXPECT_EQ(r.menu.top(), base);
	ASSERT_NE(r.image("cart").part_entry(), nullptr);
	EXPECT_EQ(r.image("cart").part_entry()->name(), "b");

	probe_control &again = open("cart");
	// An image mounted from a list opens on its parts at once. The page then also offers the empty
	// slot, file manager and software list, which were absent when it was reached from the
	// browser.
	EXPECT_EQ(again.state(), 5);
	EXPECT_EQ(texts(*r.menu.top()), (std::vector<std::string>{ "[empty slot]", "[file manager]", "[software list]",
			"alpha|a", "alpha|b (Disk A)", "---", "Return to Previous Menu" }));
	choose("[file manager]");
	EXPECT_NE(top<ui::menu_file_selector>(), nullptr);
	EXPECT_EQ(again.state(), 6);
	cancel();
	// Cancelling the file selector ends the whole flow, even though it was opened from the parts
	// page.
	EXPECT_EQ(r.menu.top(), base);

	open("cart");
	choose("[empty slot]");
	EXPECT_EQ(r.menu.top(), base);
	EXPECT_EQ(r.image("cart").part_entry(), nullptr);
}

TEST_F(from_list, AFailedAuditShowsTheBrowserAgain)
{
	for (media_auditor::summary answer : { media_auditor::INCORRECT, media_auditor::NOTFOUND })
	{
		audit_answer() = answer;
		to_browser();
		choose("Another");
		// Each round opens a new flow, so its count starts at 0 and one choice must give exactly
		// one audit.
		EXPECT_EQ(c->audits, 1);
		ASSERT_FALSE(r.popups().empty());
		EXPECT_EQ(r.popups().back(), "The software selected is missing one or more required ROM or CHD images.\n"
				"Please acquire the correct files or select a different one.");
		EXPECT_NE(top<ui::menu_software_list>(), nullptr);
		EXPECT_EQ(c->state(), 3);
		// The audit comes before loading, so a failed one leaves the image empty.
		EXPECT_EQ(r.image("cart").part_entry(), nullptr);
		// leaving the browser names nothing: the list chooser again, then out
		cancel();
		EXPECT_NE(top<ui::menu_software>(), nullptr);
		cancel();
		EXPECT_EQ(r.menu.top(), base) << int(answer);
	}
}

TEST_F(from_list, ANameTheListNoLongerFindsGoesBackToTheListChooser)
{
	to_browser();
	auto &list = dynamic_cast<devtest::test_software_list &>(*r.machine().root_device().subdevice("cart_list"));
	// The browser has already built its rows, so "Another" can still be chosen although the list
	// no longer holds its short name.
	list.remove_item("zeta");
	choose("Another");
	EXPECT_NE(top<ui::menu_software>(), nullptr);
	EXPECT_EQ(c->state(), 11);
	cancel();
	EXPECT_EQ(r.menu.top(), base);
}

TEST_F(from_list, AnEntryWithoutAFittingPartGoesBackToTheListChooser)
{
	to_browser();
	// the entry changes behind the browser: its only part is for discs now
	auto &list = dynamic_cast<devtest::test_software_list &>(*r.machine().root_device().subdevice("cart_list"));
	list.remove_item("zeta");
	// The same short name comes back with a part for another interface, so the lookup succeeds and
	// the search for a fitting part is what fails.
	list.add_item("zeta", "Another").add_part("cd", "cdi_disc");
	choose("Another");
	EXPECT_NE(top<ui::menu_software>(), nullptr);
	EXPECT_EQ(c->state(), 11);
	// Parts are matched before the audit, so with none that fits the audit is not run.
	EXPECT_EQ(c->audits, 0);
	EXPECT_EQ(r.image("cart").part_entry(), nullptr);
	cancel();
	EXPECT_EQ(r.menu.top(), base);
}

TEST(MountingFlow, ItsOwnListAndHandlerAreNeverReached)
{
	media_rig r;
	r.start();
	ui::menu_control_device_image control(r.menu.ui(), r.menu.container(), r.image("disk"));
	// Populate and handle are not public, so a derived type is needed to call them directly.
	struct reach : ui::menu_control_device_image
	{
		using ui::menu_control_device_image::menu_control_device_image;
		void call_populate() { float a = 0, b = 0; populate(a, b); }
		void call_handle() { handle(nullptr); }
	};
	reach m(r.menu.ui(), r.menu.container(), r.image("disk"));
	// The flow shows no list of its own and works through the pages above it. Calling either
	// method is therefore a fatal error and not a silent empty menu.
	EXPECT_THROW(m.call_populate(), emu_fatalerror);
	EXPECT_THROW(m.call_handle(), emu_fatalerror);
}

} // anonymous namespace
