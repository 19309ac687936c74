// Network settings of the devices with a network port.
#include "emu/machine/network.h"

#include "emu/machine/config.h"
#include "emu/machine/dinetwork.h"
#include "emu/machine/machine.h"
#include "util/text/strformat.h"
#include "util/xml.h"

#include <cstring>

namespace {

// Gives -1 for anything that is not a digit, the terminating zero included, which is how parse_mac
// stops at the end of a short text.
int hex_digit(char c) noexcept
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

// Reads the 17-character "xx:xx:xx:xx:xx:xx" form, each field one or two
// hexadecimal digits of either case; true only when all six were read.
bool parse_mac(const char *text, std::uint8_t (&mac)[6]) noexcept
{
	const char *p = text;
	for (int field = 0; field < 6; field++)
	{
		// No colon is expected before the first field, and the pointer does not move then.
		if (field && *p++ != ':')
			return false;
		int value = hex_digit(*p);
		if (value < 0)
			return false;
		p++;
		// The second digit is optional: "0a" gives 0 * 16 + 10 = 10, while "a:" gives 10 and
		// leaves the pointer on the colon.
		const int second = hex_digit(*p);
		if (second >= 0)
		{
			value = value * 16 + second;
			p++;
		}
		mac[field] = std::uint8_t(value);
	}
	return true;
}

} // anonymous namespace

network_manager::network_manager(running_machine &machine) : m_machine(machine)
{
	// Both delegates are bound to this object, so it has to stay alive for as long as the
	// configuration may call them.
	machine.configuration().config_register("network",
			configuration_manager::load_delegate(&network_manager::config_load, this),
			configuration_manager::save_delegate(&network_manager::config_save, this));
}

void network_manager::config_load(config_type cfg_type, config_level, const util::xml::data_node *parentnode)
{
	if (cfg_type != config_type::SYSTEM || !parentnode)
		return;

	for (const util::xml::data_node *node = parentnode->get_child("device"); node; node = node->get_next_sibling("device"))
	{
		const char *const tag = node->get_attribute_string("tag", nullptr);
		if (!tag || !*tag)
			continue;

		for (device_network_interface &network : network_interface_enumerator(machine().root_device()))
		{
			// Tags are compared as whole texts. A node whose tag matches no device changes
			// nothing.
			if (std::strcmp(tag, network.device().tag()))
				continue;

			// A node without the attribute selects interface 0.
			network.set_interface(int(node->get_attribute_int("interface", 0)));

			// a text that does not give all six fields leaves the address alone
			const char *const mac_addr = node->get_attribute_string("mac", nullptr);
			// parse_mac stores fields as it reads them, so a local buffer keeps a half-read
			// address away from the device.
			std::uint8_t mac[6];
			if (mac_addr && std::strlen(mac_addr) == 17 && parse_mac(mac_addr, mac))
				network.set_mac(mac);
		}
	}
}

void network_manager::config_save(config_type cfg_type, util::xml::data_node *parentnode)
{
	if (cfg_type != config_type::SYSTEM || !parentnode)
		return;

	for (device_network_interface &network : network_interface_enumerator(machine().root_device()))
	{
		util::xml::data_node *const node = parentnode->add_child("device", nullptr);
		if (!node)
			continue;
		node->set_attribute("tag", network.device().tag());
		node->set_attribute_int("interface", network.get_interface());
		const std::uint8_t *const mac = network.get_mac();
		// Six pairs of digits and five colons make 17 characters, the exact length config_load
		// insists on.
		node->set_attribute("mac", util::string_format("%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]).c_str());
	}
}
