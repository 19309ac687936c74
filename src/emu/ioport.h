// Input ports as the device model looks them up.
#ifndef KIRO_EMU_IOPORT_H
#define KIRO_EMU_IOPORT_H

#include <cstdint>
#include <ctime>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class device_t;

// Input-port default overrides a slot option attaches to a card device.
struct input_defaults_table;

using ioport_value = std::uint32_t;

// What a port holds while the machine runs: the digital state its fields
// report and the output bits written to it.
struct ioport_port_live
{
	ioport_value defvalue = 0;
	ioport_value digital = 0;
	ioport_value outputvalue = 0;
};

// Which screen axis an aiming field drives.
enum crosshair_axis_t
{
	CROSSHAIR_AXIS_NONE = 0,
	CROSSHAIR_AXIS_X,
	CROSSHAIR_AXIS_Y
};

// One field of a port, as far as the crosshairs read it: its player, its
// aiming axis and the position it reports. The input system grows it into
// the full field with its type, mask, settings and analog state.
class ioport_field
{
public:
	ioport_field() = default;

	std::uint8_t player() const noexcept { return m_player; }
	crosshair_axis_t crosshair_axis() const noexcept { return m_crosshair_axis; }
	float crosshair_altaxis() const noexcept { return m_crosshair_altaxis; }
	// whether the field's condition holds
	bool enabled() const noexcept { return m_enabled; }
	// the aiming position, 0.0 to 1.0 across the screen
	float crosshair_read() const noexcept { return m_crosshair_value; }

	ioport_field &set_player(std::uint8_t player) noexcept { m_player = player; return *this; }
	ioport_field &set_crosshair(crosshair_axis_t axis, float altaxis = 0.0f) noexcept
	{
		m_crosshair_axis = axis;
		m_crosshair_altaxis = altaxis;
		return *this;
	}
	ioport_field &set_enabled(bool enabled) noexcept { m_enabled = enabled; return *this; }
	ioport_field &set_crosshair_value(float value) noexcept { m_crosshair_value = value; return *this; }

private:
	std::uint8_t m_player = 0;
	crosshair_axis_t m_crosshair_axis = CROSSHAIR_AXIS_NONE;
	float m_crosshair_altaxis = 0.0f;
	bool m_enabled = true;
	float m_crosshair_value = 0.0f;
};

class ioport_port
{
public:
	explicit ioport_port(std::string tag) : m_tag(std::move(tag)) {}
	const std::string &tag() const noexcept { return m_tag; }

	ioport_port_live &live() noexcept { return m_live; }
	const ioport_port_live &live() const noexcept { return m_live; }

	// The current value: the digital state against the default value.
	ioport_value read() const noexcept { return m_live.digital ^ m_live.defvalue; }
	// Replaces the output bits that mem_mask selects.
	void write(ioport_value data, ioport_value mem_mask = ~ioport_value(0)) noexcept
	{
		m_live.outputvalue = (m_live.outputvalue & ~mem_mask) | (data & mem_mask);
	}
	ioport_value output_value() const noexcept { return m_live.outputvalue; }

	// fields in declaration order
	std::list<ioport_field> &fields() noexcept { return m_fieldlist; }
	const std::list<ioport_field> &fields() const noexcept { return m_fieldlist; }
	ioport_field &field_append() { return m_fieldlist.emplace_back(); }

private:
	std::string m_tag;
	ioport_port_live m_live;
	std::list<ioport_field> m_fieldlist;
};

class ioport_list : public std::map<std::string, std::unique_ptr<ioport_port>, std::less<>>
{
};

class ioport_manager
{
public:
	ioport_manager() = default;

	ioport_port *port_add(std::string tag)
	{
		auto port = std::make_unique<ioport_port>(tag);
		ioport_port *const result = port.get();
		m_portlist[std::move(tag)] = std::move(port);
		return result;
	}

	ioport_port *port(std::string_view tag) const
	{
		const auto found = m_portlist.find(tag);
		return (found != m_portlist.end()) ? found->second.get() : nullptr;
	}

	const ioport_list &ports() const noexcept { return m_portlist; }

	// builds the ports and opens playback and recording; returns the start
	// time stored in a playback file, or 0
	std::time_t initialize() { ++m_initialize_calls; return m_playback_basetime; }
	int initialize_calls() const noexcept { return m_initialize_calls; }
	// stands for a playback file until input playback exists
	void set_playback_basetime(std::time_t basetime) noexcept { m_playback_basetime = basetime; }

private:
	ioport_list m_portlist;
	int m_initialize_calls = 0;
	std::time_t m_playback_basetime = 0;
};

#endif // KIRO_EMU_IOPORT_H
