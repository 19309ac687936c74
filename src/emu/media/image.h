// The image manager: mounts the images the options name when a machine
// starts, finishes those loads once every device has started, keeps each
// image device's working folder and unloads every image at exit.
#ifndef KIRO_EMU_MEDIA_IMAGE_H
#define KIRO_EMU_MEDIA_IMAGE_H

#include <string>
#include <string_view>

class emu_options;
class running_machine;
struct game_driver;
enum class config_type : int;
enum class config_level : int;
namespace util::xml { class data_node; }

class image_manager
{
public:
	// mounts every user-loadable device's start-up image; a failure is fatal
	explicit image_manager(running_machine &machine);

	running_machine &machine() const noexcept { return m_machine; }

	// finishes the image loads once every other device has started; a
	// failure unloads every image and is fatal
	void postdevice_init();
	// writes the mounted images into the options, then unloads them all
	void unload_all();
	// writes the mounted images into the image options, and the system's
	// ini file when "writeconfig" is on and `write_ini`; the end of the
	// machine writes it only when nothing did before
	void options_extract(bool write_ini = true);

	// writes the whole option set as ini text to "<system>.ini", or to the
	// file name when no system is given, on "inipath"; 0 on success, 1 when
	// the file could not be written or was kept: a file there that this
	// session neither read nor wrote, or that cannot be read, is the user's;
	// the error line says why, and `shown`, when given, gets its screen form
	static int write_config(emu_options &options, const char *filename, const game_driver *system, std::string *shown = nullptr);

	// where an image's file browser starts when the image has no folder yet
	std::string setup_working_directory();
	// goes into the subfolder (any case) when it exists
	static bool try_change_working_directory(std::string &working_directory, const std::string &subdir);

	// how often the loads were finished (once per start)
	int postdevice_init_calls() const noexcept { return m_postdevice_init_calls; }

	// Before settings replace the ini at path: one that the parser could not
	// take whole when it was read has a copy kept beside it, whose path
	// `kept` gets (the file itself stays until the write replaces it);
	// false when it could not be read or copied, with why ("it could not be
	// read (...)", "it is damaged and could not be kept aside (...)"): then
	// nothing may be written over it.
	static bool keep_damaged_ini(const emu_options &options, std::string_view name, const std::string &path, std::string &why, std::string &kept);
	// A copy of what a damaged ini at path held (`held`, as read), byte for
	// byte, as NAME.damaged.ini (the first free of those names; for a link,
	// beside the file it leads to), or one of those copies that holds it
	// already. Its path, or empty with why not.
	static std::string keep_damaged_copy(const std::string &path, std::string_view held, std::string &why);
	// What became of a damaged ini the settings were written over, or the
	// end of a line that says they were not: where its copy is.
	static void tell_damaged_ini_replaced(const std::string &path, const std::string &kept);
	static std::string what_the_file_keeps(const std::string &kept);

private:
	// whether the file at path may be replaced by the settings; why not, when
	// not, for the log and in short for the screen
	static bool may_replace_ini(const emu_options &options, std::string_view name, const std::string &path, std::string &why,
			std::string &why_shown);

	void config_load(config_type cfg_type, config_level cfg_level, const util::xml::data_node *parentnode);
	void config_save(config_type cfg_type, util::xml::data_node *parentnode);

	running_machine &m_machine;
	int m_postdevice_init_calls = 0;
	bool m_ini_written = false;
};

#endif // KIRO_EMU_MEDIA_IMAGE_H
