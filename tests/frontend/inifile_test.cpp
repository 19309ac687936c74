// The category index.
#include "frontend/inifile.h"

#include "emu/machine/system_list.h"
#include "frontend/ui_options.h"

#include "frontend_fixture.h"

#include <set>

namespace {

const game_driver *driver_ptr(const char *name) { return &driver_list::driver(driver_list::find(name)); }

class inifile_test : public fetest::temp_tree
{
protected:
	void use_path(const std::string &paths) { options.set_value("categorypath", paths.c_str(), 151); }

	std::vector<std::string> index(const inifile_manager &mgr)
	{
		std::vector<std::string> result;
		for (std::size_t f = 0; f < mgr.file_count(); ++f)
			for (std::size_t c = 0; c < mgr.category_count(f); ++c)
				result.push_back(mgr.file_name(f) + "/" + mgr.category_name(f, c));
		return result;
	}

	ui_options options;
};

TEST_F(inifile_test, which_files_and_sections_are_indexed)
{
	write("cat/a.INI", "[FOLDER_SETTINGS]\nRootFolderIcon mame\n[folder_settings]\ncdimono1\n");
	write("cat/b.txt", "[Other]\ncdimono1\n");
	write("cat/c.ini", "cdimono1\ncdimono2\n");
	write("cat/d.ini", "[FOLDER_SETTINGS]\nx\n");
	write("cat/e.ini", "[beta]\n[Alpha]\n[alpha]\n[beta]\n");
	use_path(path("cat"));
	inifile_manager mgr(options);
	EXPECT_EQ(index(mgr), (std::vector<std::string>{ "a.INI/folder_settings", "e.ini/Alpha", "e.ini/alpha", "e.ini/beta", "e.ini/beta" }));
}

TEST_F(inifile_test, loading_categories)
{
	write("cat/sys.ini",
			"[CDi]\r\ncdimono1\r\n\r\ncdimono2\r\nnosuch\r\n"
			"[Trailing]\ncdimono1 \n"
			"[Other]\ncdi910\n\ncdi490a\n"
			"[Other]\ncdimono2\n");
	use_path(path("cat"));
	inifile_manager mgr(options);
	ASSERT_EQ(mgr.file_count(), 1U);
	ASSERT_EQ(index(mgr), (std::vector<std::string>{ "sys.ini/CDi", "sys.ini/Other", "sys.ini/Other", "sys.ini/Trailing" }));

	std::unordered_set<const game_driver *> result;
	mgr.load_ini_category(0, 0, result);
	EXPECT_EQ(result, (std::unordered_set<const game_driver *>{ driver_ptr("cdimono1"), driver_ptr("cdimono2") }));

	result.clear();
	mgr.load_ini_category(0, 3, result);
	EXPECT_TRUE(result.empty());

	// the two "Other" sections keep their own offsets; loading both gives the union
	mgr.load_ini_category(0, 1, result);
	EXPECT_EQ(result, (std::unordered_set<const game_driver *>{ driver_ptr("cdi910"), driver_ptr("cdi490a") }));
	mgr.load_ini_category(0, 2, result);
	EXPECT_EQ(result, (std::unordered_set<const game_driver *>{ driver_ptr("cdi910"), driver_ptr("cdi490a"), driver_ptr("cdimono2") }));
}

TEST_F(inifile_test, header_edge_cases)
{
	const std::string longname(300, 'n');
	write("cat/h.ini", "[open\n[" + longname + "]\ncdimono1\n");
	use_path(path("cat"));
	inifile_manager mgr(options);
	ASSERT_EQ(mgr.file_count(), 1U);
	ASSERT_EQ(mgr.category_count(0), 2U);
	// the line end is stored as a carriage return
	EXPECT_EQ(mgr.category_name(0, 0), std::string(255, 'n'));
	EXPECT_EQ(mgr.category_name(0, 1), "open\r");

	// the rest of the long header is read as a further line, then cdimono1
	std::unordered_set<const game_driver *> result;
	mgr.load_ini_category(0, 0, result);
	EXPECT_EQ(result, (std::unordered_set<const game_driver *>{ driver_ptr("cdimono1") }));
}

TEST_F(inifile_test, a_name_in_two_folders_reads_the_first)
{
	write("one/x.ini", "[First]\ncdimono1\n");
	write("two/x.ini", "[Second]\ncdimono2\n");
	use_path(path("one") + ";" + path("two"));
	inifile_manager mgr(options);
	ASSERT_EQ(mgr.file_count(), 2U);
	EXPECT_EQ(mgr.file_name(0), "x.ini");
	EXPECT_EQ(mgr.file_name(1), "x.ini");
	EXPECT_EQ(mgr.category_name(0, 0), "First");
	EXPECT_EQ(mgr.category_name(1, 0), "First");
}

TEST_F(inifile_test, vanished_files_leave_the_set)
{
	write("cat/gone.ini", "[A]\ncdimono1\n");
	write("cat/short.ini", "[Padding padding padding]\ncdimono1\n[B]\ncdimono2\n");
	use_path(path("cat"));
	inifile_manager mgr(options);
	ASSERT_EQ(mgr.file_count(), 2U);
	std::unordered_set<const game_driver *> result{ driver_ptr("cdi910") };
	const auto before = result;

	std::filesystem::remove(root / "cat/gone.ini");
	{
		fetest::capture cap;
		mgr.load_ini_category(0, 0, result);
		EXPECT_EQ(cap.on(OSD_OUTPUT_CHANNEL_ERROR), (std::vector<std::string>{ "Failed to open category file gone.ini for reading\n" }));
	}
	// a file that shrank below a category's offset reads nothing for it
	write("cat/short.ini", "[B]\n");
	{
		fetest::capture cap;
		mgr.load_ini_category(1, 0, result);
		EXPECT_TRUE(cap.messages.empty());
	}
	EXPECT_EQ(result, before);
}

} // namespace
