// The emulator's option set.
#ifndef KIRO_EMU_EMUOPTS_H
#define KIRO_EMU_EMUOPTS_H

#include <map>
#include <string>
#include <string_view>
#include <utility>

// The card chosen for one slot, and whether the user chose it.
class slot_option
{
public:
	explicit slot_option(std::string default_value = std::string()) : m_default_value(std::move(default_value)) {}

	const std::string &value() const noexcept { return m_specified ? m_specified_value : m_default_value; }
	bool specified() const noexcept { return m_specified; }
	void specify(std::string value)
	{
		m_specified_value = std::move(value);
		m_specified = true;
	}
	// the BIOS of the card in the slot; empty leaves the card's default
	const std::string &bios() const noexcept { return m_specified_bios; }
	void set_bios(std::string bios) { m_specified_bios = std::move(bios); }

private:
	std::string m_default_value;
	std::string m_specified_value;
	std::string m_specified_bios;
	bool m_specified = false;
};

// The image file an image device loads at the next machine start.
class image_option
{
public:
	const std::string &value() const noexcept { return m_value; }
	bool specified() const noexcept { return m_specified; }
	void specify(std::string_view value, bool peg_priority = true)
	{
		m_value = value;
		m_specified = peg_priority;
	}

private:
	std::string m_value;
	bool m_specified = false;
};

class emu_options
{
public:
	emu_options() = default;

	// slot options by slot name (the slot's full tag without its colon)
	slot_option *find_slot_option(std::string_view name)
	{
		const auto found = m_slot_options.find(name);
		return (found != m_slot_options.end()) ? &found->second : nullptr;
	}
	const slot_option *find_slot_option(std::string_view name) const
	{
		const auto found = m_slot_options.find(name);
		return (found != m_slot_options.end()) ? &found->second : nullptr;
	}
	slot_option &add_slot_option(std::string name, std::string default_value = std::string())
	{
		return m_slot_options.insert_or_assign(std::move(name), slot_option(std::move(default_value))).first->second;
	}

	// integer options by name; an option never set reads as 0
	int int_value(std::string_view name) const
	{
		const auto found = m_ints.find(name);
		return (found != m_ints.end()) ? found->second : 0;
	}
	void set_int_value(std::string_view name, int value) { m_ints[std::string(name)] = value; }
	bool bool_value(std::string_view name) const { return int_value(name) != 0; }

	// text options by name; an option never set reads as empty
	const char *value(std::string_view name) const
	{
		const auto found = m_texts.find(name);
		return (found != m_texts.end()) ? found->second.c_str() : "";
	}
	void set_value(std::string_view name, std::string value) { m_texts[std::string(name)] = std::move(value); }

	// the image option of a device by its instance name
	::image_option &image_option(std::string_view device_name)
	{
		const auto found = m_image_options.find(device_name);
		return (found != m_image_options.end()) ? found->second : m_image_options[std::string(device_name)];
	}
	const ::image_option *find_image_option(std::string_view device_name) const
	{
		const auto found = m_image_options.find(device_name);
		return (found != m_image_options.end()) ? &found->second : nullptr;
	}

private:
	std::map<std::string, int, std::less<>> m_ints;
	std::map<std::string, std::string, std::less<>> m_texts;
	std::map<std::string, slot_option, std::less<>> m_slot_options;
	std::map<std::string, ::image_option, std::less<>> m_image_options;
};

#endif // KIRO_EMU_EMUOPTS_H
