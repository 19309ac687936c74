// Input ports as the device model looks them up.
#ifndef KIRO_EMU_IOPORT_H
#define KIRO_EMU_IOPORT_H

#include <cstdint>
#include <ctime>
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

private:
	std::string m_tag;
	ioport_port_live m_live;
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
