// Save-state registration: the device model registers every saved item here.
#ifndef KIRO_EMU_SAVE_H
#define KIRO_EMU_SAVE_H

#include <cstdint>
#include <string>
#include <vector>

class device_t;

// Passes a member as itself and its name: save_item(NAME(m_clock)).
#ifndef NAME
#define NAME(x) x, #x
#endif

class save_manager
{
public:
	// One registered item: where it lives and how it is laid out.
	struct state_entry
	{
		device_t *device;
		std::string module;
		std::string tag;
		std::uint32_t index;
		std::string name;
		void *address;
		std::uint32_t valsize;
		std::uint32_t valcount;
		std::uint32_t blockcount;
		std::uint32_t stride;
	};

	save_manager() = default;

	void save_memory(device_t *device, const char *module, const char *tag, std::uint32_t index, const char *name,
			void *val, std::uint32_t valsize, std::uint32_t valcount = 1, std::uint32_t blockcount = 1, std::uint32_t stride = 0)
	{
		m_entry_list.push_back(state_entry{ device, module ? module : "", tag ? tag : "", index, name ? name : "",
				val, valsize, valcount, blockcount, stride });
	}

	int registration_count() const noexcept { return int(m_entry_list.size()); }
	const std::vector<state_entry> &entries() const noexcept { return m_entry_list; }

private:
	std::vector<state_entry> m_entry_list;
};

#endif // KIRO_EMU_SAVE_H
