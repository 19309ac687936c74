// What a host reads about the plug-in before loading it: the file names it
// looks for and the text of the information file beside the library, made
// from the tables the plug-in itself answers with.
#ifndef KIRO_HOST_PLUGIN_CORE_INFO_H
#define KIRO_HOST_PLUGIN_CORE_INFO_H

#include <string>
#include <vector>

// the extensions retro_get_system_info offers the host
extern const char core_valid_extensions[];   // "chd|iso|cue|nrg|m3u"

// hosts take the core's id from the library's name: "<id>_vazaziza.so"
// and read "<id>_vazaziza.info" from their information folder
extern const char core_library_file[];       // "kiro_cdi_vazaziza.so"
extern const char core_info_file[];          // "kiro_cdi_vazaziza.info"

// one BIOS file of the system the plug-in starts
struct core_firmware
{
	std::string name;           // file name in the system's ROM folder
	std::string path;           // under the host's system folder
	std::string description;
	bool optional = false;
	std::string checksums;      // "CRC-32 ..., SHA-1 ..."
};

// the files of cdimono1's ROM table, in table order
std::vector<core_firmware> core_firmware_files();

// the information file's text, "key = \"value\"" lines
std::string core_info_text();

#endif // KIRO_HOST_PLUGIN_CORE_INFO_H
