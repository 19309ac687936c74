// Loading the user interface's translation.
#include "frontend/language.h"

#include "emu/machine/emuopts.h"
#include "emu/media/fileio.h"
#include "host/services/osdcore.h"
#include "util/corestr.h"
#include "util/language.h"

#include <string>

void load_translation(emu_options &options)
{
	util::unload_translation();

	std::string name = options.value("language");
	if (name.empty())
		return;
	// Turns the language name into its folder name: "Chinese (Simplified)" becomes
	// "Chinese_Simplified".
	strreplace(name, " ", "_");
	strreplace(name, "(", "");
	strreplace(name, ")", "");

	emu_file file(options.value("languagepath"), OPEN_FLAG_READ);
	// A nonzero result means the catalogue could not be opened. That is not reported, and the
	// texts stay untranslated.
	if (file.open(name + "/strings.mo"))
		return;
	osd_printf_verbose("Loading translation file %s\n", file.fullpath());
	util::load_translation(file.core_file());
}
