// A machine configuration: the device tree of one system, built before
// anything runs, and the current device while configuration code runs.
#ifndef KIRO_EMU_MACHINE_MACHINE_CONFIG_H
#define KIRO_EMU_MACHINE_MACHINE_CONFIG_H

#include "emu/emu_exception.h"
#include "emu/machine/attotime.h"
#include "emu/machine/crystal.h"
#include "emu/machine/device.h"
#include "emu/machine/system_list.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

class device_slot_interface;
class emu_options;
struct internal_layout;

namespace emu::detail {

// true when the first argument of a typed device_add is a crystal value
template <typename... Params> inline constexpr bool starts_with_xtal = false;
// The primary template answers for an empty argument list. This specialisation looks at the first
// type alone, with reference and const stripped, so a const XTAL & counts just as a plain XTAL
// does.
template <typename First, typename... Rest>
inline constexpr bool starts_with_xtal<First, Rest...> = std::is_same_v<std::remove_cvref_t<First>, XTAL>;

} // namespace emu::detail

// The typed ways of adding a device share one path: resolve_owner splits the tag, the device type
// builds the object under that owner, and add_device receives the finished object. The crystal
// overloads validate and unwrap the clock, then join the same path.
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
			// The member carries the new device in and the previous one out. With A current and B
			// passed in, the configuration ends up holding B and the token holding A.
			std::swap(m_config->m_current_device, m_device);
		}
		// The source loses its configuration pointer, so its destructor does nothing. Otherwise
		// the previous device would be restored while the new token is still alive.
		token(token &&that) noexcept : m_config(that.m_config), m_device(that.m_device) { that.m_config = nullptr; }
		token(const token &) = delete;
		token &operator=(const token &) = delete;
		token &operator=(token &&) = delete;
		~token()
		{
			// Each token writes back the device it displaced, so nested tokens have to end in the
			// reverse order of their creation.
			if (m_config)
				m_config->m_current_device = m_device;
		}

	private:
		machine_config *m_config;
		device_t *m_device;
	};

	machine_config(const game_driver &gamedrv, emu_options &options);
	machine_config(const machine_config &) = delete;
	machine_config &operator=(const machine_config &) = delete;
	~machine_config();

	const game_driver &gamedrv() const noexcept { return m_gamedrv; }
	emu_options &options() const noexcept { return m_options; }
	// Dereferences without a check, so m_root_device has to be set before the first call.
	device_t &root_device() const noexcept { return *m_root_device; }
	device_t *current_device() const noexcept { return m_current_device; }

	// Keep the result in a named variable. A discarded token ends with the full expression and
	// puts the previous device back at once.
	token begin_configuration(device_t &device) { return token(*this, &device); }

	// settings kept per device
	void set_default_layout(const internal_layout &layout);
	void set_maximum_quantum(const attotime &quantum);
	void set_perfect_quantum(device_t &device, std::string tag);
	attotime maximum_quantum(const attotime &default_quantum) const;
	device_execute_interface *perfect_quantum_device() const;
	const std::map<const char *, const internal_layout *, bool (*)(const char *, const char *)> &default_layouts() const noexcept { return m_default_layouts; }

	// adding, replacing and removing devices
	device_t *device_add(const char *tag, device_type type, std::uint32_t clock);
	device_t *device_add(const char *tag, device_type type, const XTAL &clock)
	{
		// Validation comes before the value is used, and the text names the tag so that a bad
		// crystal can be traced to its device.
		clock.validate(std::string("Instantiating device ") + tag);
		return device_add(tag, type, clock.value());
	}
	// The constraint leaves crystal clocks to the overload below. Without it, a non-const XTAL
	// argument would bind more closely to the forwarding reference than to const XTAL &, and the
	// validation would be skipped.
	template <class DeviceClass, typename... Params>
	DeviceClass *device_add(const char *tag, const emu::detail::device_type_impl<DeviceClass> &type, Params &&... args)
		requires (!emu::detail::starts_with_xtal<Params...>)
	{
		// The owner is resolved first because both the constructor and add_device need it. The
		// downcast relies on type.create building a DeviceClass.
		const std::pair<const char *, device_t *> owner = resolve_owner(tag);
		return &static_cast<DeviceClass &>(add_device(type.create(*this, owner.first, owner.second, std::forward<Params>(args)...), owner.second));
	}
	template <class DeviceClass, typename... Params>
	DeviceClass *device_add(const char *tag, const emu::detail::device_type_impl<DeviceClass> &type, const XTAL &clock, Params &&... args)
	{
		clock.validate(std::string("Instantiating device ") + tag);
		return device_add(tag, type, clock.value(), std::forward<Params>(args)...);
	}
	device_t &add_device(std::unique_ptr<device_t> &&device, device_t *owner);
	device_t *device_replace(const char *tag, device_type type, std::uint32_t clock);
	void device_remove(const char *tag);

	// Splits a tag into the owner it names and the base tag under it.
	std::pair<const char *, device_t *> resolve_owner(const char *tag) const;

private:
	using tag_compare = bool (*)(const char *, const char *);
	// Orders keys by their text, so equal tags at different addresses meet in one entry. The maps
	// store the pointers alone, so the strings must outlive the entries.
	static bool tag_less(const char *a, const char *b) noexcept { return std::strcmp(a, b) < 0; }

	std::tuple<const char *, device_t *, device_t *> prepare_replace(const char *tag);
	void fill_slot(device_slot_interface &slot);
	void remove_references(device_t &device);

	const game_driver &m_gamedrv;
	emu_options &m_options;
	std::unique_ptr<device_t> m_root_device;
	// The comparison is a function pointer, so the constructor has to supply one. A default-built
	// map would hold a null pointer and call it at the first comparison.
	std::map<const char *, const internal_layout *, tag_compare> m_default_layouts;
	// Not owned. It starts out null, and finder_base::set_tag tests for that before using it.
	device_t *m_current_device = nullptr;
	std::map<const char *, attotime, tag_compare> m_maximum_quanta;
	// The tag is a string of its own here, unlike the map keys above.
	std::pair<device_t *, std::string> m_perfect_quantum_device;
};

#endif // KIRO_EMU_MACHINE_MACHINE_CONFIG_H
