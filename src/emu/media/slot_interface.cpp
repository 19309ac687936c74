// Slots: their card options, checks and the default-card hook.
#include "emu/media/slot_interface.h"

#include "emu/emu_exception.h"
#include "host/services/osd_file.h"
#include "host/services/osdcore.h"
#include "util/archive/zip_path.h"


// Keeps a slot's options by name and opens the image that can decide its default card. Both ways
// of adding an option end in add_option, which copies the slot's default clock into the new
// option, so that clock has to be set first. For a null or unknown name config_option throws,
// while option gives null. The hook opens its image once, on construction, and its later answers
// rest on that file.
device_slot_interface::slot_option::slot_option(const char *name, device_type devtype, bool selectable) :
	m_name(name),
	m_devtype(devtype),
	m_selectable(selectable),
	m_default_bios(nullptr),
	m_machine_config(),
	m_input_device_defaults(nullptr),
	m_clock(0)
{
}

device_slot_interface::device_slot_interface(device_t &device) :
	device_interface(device, "slot"),
	m_default_clock(DERIVED_CLOCK(1, 1)),
	m_default_option(nullptr),
	m_fixed(false),
	m_card_device(nullptr)
{
}

device_slot_interface::~device_slot_interface() = default;

device_slot_interface::slot_option &device_slot_interface::add_option(const char *name, device_type devtype, bool selectable)
{
	if (!name || !*name)
		throw emu_fatalerror("slot '%s' attempt to add option without name\n", device().tag());
	// try_emplace leaves an existing entry untouched, so after a repeated name throws, the first
	// option still has its settings.
	auto [it, inserted] = m_options.try_emplace(name);
	if (!inserted)
		throw emu_fatalerror("slot '%s' duplicate option '%s'\n", device().tag(), name);
	it->second = std::make_unique<slot_option>(name, devtype, selectable);
	it->second->clock(m_default_clock);
	return *it->second;
}

device_slot_interface::slot_option &device_slot_interface::option_add(const char *name, device_type devtype)
{
	return add_option(name, devtype, true);
}

device_slot_interface::slot_option &device_slot_interface::option_add_internal(const char *name, device_type devtype)
{
	return add_option(name, devtype, false);
}

device_slot_interface::slot_option &device_slot_interface::config_option(const char *name)
{
	const auto found = name ? m_options.find(name) : m_options.end();
	if (found == m_options.end())
		throw emu_fatalerror("slot '%s' has no option '%s'\n", device().tag(), name ? name : "");
	return *found->second;
}

const device_slot_interface::slot_option *device_slot_interface::option(const char *name) const
{
	if (!name)
		return nullptr;
	const auto found = m_options.find(name);
	return (found != m_options.end()) ? found->second.get() : nullptr;
}

bool device_slot_interface::has_selectable_options() const
{
	// Being fixed outweighs the options. A slot whose options all came from option_add_internal
	// also ends in false.
	if (m_fixed)
		return false;
	for (const auto &entry : m_options)
		if (entry.second->selectable())
			return true;
	return false;
}

std::string device_slot_interface::get_default_card_software(get_default_card_software_hook &) const
{
	return std::string();
}

void device_slot_interface::interface_validity_check(validity_checker &) const
{
	// No default at all passes. An empty string is reported, because add_option refuses to
	// register that name.
	if (m_default_option && !option(m_default_option))
		osd_printf_error("Default option '%s' does not correspond to any configured option\n", m_default_option);
}


get_default_card_software_hook::get_default_card_software_hook(const std::string &path, extrainfo_getter &&get_hashfile_extrainfo) :
	m_get_hashfile_extrainfo(std::move(get_hashfile_extrainfo)),
	m_called_get_hashfile_extrainfo(false),
	m_has_hash_extrainfo(false)
{
	if (path.empty())
		return;
	std::string revised_path;
	// An error condition converts to true when it holds an error, hence the negation. The
	// extension comes from the path the open call reports back, not from the one passed in. After
	// a failure the pointer is null and the type stays empty.
	if (!util::zippath_fopen(path, OPEN_FLAG_READ, m_image_file, revised_path) && m_image_file)
		m_file_type = std::string(util::core_filename_extract_extension(revised_path, true));
	else
		m_image_file.reset();
}

bool get_default_card_software_hook::hashfile_extrainfo(std::string &extrainfo)
{
	if (!m_called_get_hashfile_extrainfo)
	{
		// Without a getter or an image the answer is false with an empty text, and that too is
		// remembered. The flag is set after the call, so a getter that throws is asked again next
		// time.
		if (m_get_hashfile_extrainfo && m_image_file)
			m_has_hash_extrainfo = m_get_hashfile_extrainfo(*m_image_file, m_hash_extrainfo);
		m_called_get_hashfile_extrainfo = true;
	}
	extrainfo = m_hash_extrainfo;
	return m_has_hash_extrainfo;
}

bool get_default_card_software_hook::is_filetype(std::string_view candidate_filetype) const
{
	// Only the stored type is folded to lower case: an image of type "BIN" matches "bin" but not
	// the candidate "BIN". With no image open, only an empty candidate matches.
	if (candidate_filetype.size() != m_file_type.size())
		return false;
	for (std::size_t i = 0; i < m_file_type.size(); i++)
	{
		const char c = m_file_type[i];
		const char lower = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
		if (lower != candidate_filetype[i])
			return false;
	}
	return true;
}
