// A machine configuration: the device tree of one system, built before
// anything runs, and the current device while configuration code runs.
#ifndef KIRO_EMU_MACHINE_CONFIG_H
#define KIRO_EMU_MACHINE_CONFIG_H

#include "emu/device.h"
#include "emu/emu_exception.h"
#include "emu/system_list.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>

// Builds the device tree of one system from its record: the constructor adds the root device, each
// added device runs its own configuration code, and a last walk completes the devices not yet
// configured. device_add resolves the tag to an owner, creates the device and hands it to
// add_device, which stores it under that owner or as the root. Tags are resolved from the current
// device, which a token sets for a scope and then puts back.
class emu_options;

class machine_config
{
public:
	// Makes a device current for as long as it lives; restores the previous
	// one on every way out.
	class token
	{
	public:
		token(machine_config &config, device_t *device) noexcept : m_config(&config), m_device(device)
		{
			// After the swap m_device holds the previous device, which the destructor writes back.
			std::swap(m_config->m_current_device, m_device);
		}
		// The source loses its config, so only the new token restores the device.
		token(token &&that) noexcept : m_config(that.m_config), m_device(that.m_device) { that.m_config = nullptr; }
		token(const token &) = delete;
		token &operator=(const token &) = delete;
		token &operator=(token &&) = delete;
		~token()
		{
			if (m_config)
				m_config->m_current_device = m_device;
		}

	private:
		machine_config *m_config;
		device_t *m_device;
	};

	machine_config(const game_driver &gamedrv, emu_options &options) : m_gamedrv(gamedrv), m_options(options)
	{
		// No device is current yet, so the owner comes out null and add_device takes the root
		// branch.
		device_add("root", gamedrv.type, 0);
		for (device_t &device : device_enumerator(*m_root_device))
			if (!device.configured())
				device.config_complete();
	}

	machine_config(const machine_config &) = delete;
	machine_config &operator=(const machine_config &) = delete;
	~machine_config() = default;

	const game_driver &gamedrv() const noexcept { return m_gamedrv; }
	emu_options &options() const noexcept { return m_options; }
	device_t &root_device() const noexcept { return *m_root_device; }
	device_t *current_device() const noexcept { return m_current_device; }

	token begin_configuration(device_t &device) { return token(*this, &device); }

	device_t *device_add(const char *tag, device_type type, std::uint32_t clock)
	{
		const std::pair<const char *, device_t *> owner = resolve_owner(tag);
		return &add_device(type.create(*this, owner.first, owner.second, clock), owner.second);
	}

	device_t &add_device(std::unique_ptr<device_t> &&device, device_t *owner)
	{
		// Clears the current device while the new one is configured and restores it on return or
		// exception.
		token tok(*this, nullptr);
		if (owner)
		{
			device_t &result = owner->subdevices().append(std::move(device));
			result.add_machine_configuration(*this);
			return result;
		}
		m_root_device = std::move(device);
		m_root_device->add_machine_configuration(*this);
		return *m_root_device;
	}

	// Splits a tag into the owner it names and the base tag under it.
	std::pair<const char *, device_t *> resolve_owner(const char *tag) const
	{
		const char *const orig_tag = tag;
		device_t *owner = m_current_device;
		if (!tag || !*tag || *tag == ':' || *tag == '^')
			throw emu_fatalerror("Attempting to add device with tag containing parent references '%s'\n", orig_tag ? orig_tag : "");
		// Each part before a colon steps one level down: from the current device, "a:b:c" finds a,
		// then b under it, and returns "c" with b as owner. Without a current device the tag comes
		// back whole with a null owner.
		while (owner)
		{
			const char *const next = std::strchr(tag, ':');
			if (!next)
				break;
			const std::string_view part(tag, next - tag);
			device_t *const child = owner->subdevices().find(part);
			if (!child)
				throw emu_fatalerror("Could not find '%s' when looking up path for device '%s'\n", std::string(part), orig_tag);
			owner = child;
			// Points into the caller's string, so the returned tag lives only as long as that
			// string.
			tag = next + 1;
			if (*tag == '^')
				throw emu_fatalerror("Attempting to add device with tag containing parent references '%s'\n", orig_tag);
		}
		return std::make_pair(tag, owner);
	}

private:
	const game_driver &m_gamedrv;
	emu_options &m_options;
	std::unique_ptr<device_t> m_root_device;
	device_t *m_current_device = nullptr;
};

#endif // KIRO_EMU_MACHINE_CONFIG_H
