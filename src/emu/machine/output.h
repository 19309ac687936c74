// Named outputs: signed 32-bit values known by name, watched by notifiers
// and kept in save states in name order.
#ifndef KIRO_EMU_MACHINE_OUTPUT_H
#define KIRO_EMU_MACHINE_OUTPUT_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class device_t;
class running_machine;

class output_manager
{
public:
	using notifier_func = void (*)(const char *outname, std::int32_t value, void *param);

	// m_param is handed back untouched at every call, so one function can serve several
	// registrations.
	struct output_notify
	{
		notifier_func m_notifier;
		void *m_param;
	};

	class output_item
	{
	public:
		output_item(output_manager &manager, std::string &&name, std::uint32_t id, std::int32_t value);
		output_item(const output_item &) = delete;
		output_item &operator=(const output_item &) = delete;

		const std::string &name() const noexcept { return m_name; }
		std::uint32_t id() const noexcept { return m_id; }
		std::int32_t get() const noexcept { return m_value; }

		// one comparison unless the value changed
		void set(std::int32_t value)
		{
			if (m_value != value)
				notify(value);
		}
		// stores the value and calls the item's notifiers, then the global ones
		void notify(std::int32_t value);
		void set_notifier(notifier_func callback, void *param);

	private:
		// Reached by notify() for the global callbacks.
		output_manager &m_manager;
		// Const, so the c_str() pointers passed to notifiers and returned by id_to_name() stay
		// valid while the item lives.
		const std::string m_name;
		const std::uint32_t m_id;
		std::int32_t m_value;
		std::vector<output_notify> m_notifylist;
	};

	// A handle that layouts and callbacks bind once and then use directly.
	class item_proxy
	{
	public:
		item_proxy() = default;
		void resolve(device_t &device, std::string_view name);
		explicit operator bool() const noexcept { return m_item != nullptr; }
		// Dereferences without a check, as set() does, so resolve() has to come first; operator
		// bool tells whether it has.
		std::int32_t get() const noexcept { return m_item->get(); }
		void set(std::int32_t value) { m_item->set(value); }
		output_item *item() const noexcept { return m_item; }

	private:
		output_item *m_item = nullptr;
	};

	// Ids count up from here in order of creation, which leaves 0 free as name_to_id()'s answer
	// for an unknown name.
	static constexpr std::uint32_t FIRST_ID = 12345;

	explicit output_manager(running_machine &machine);
	output_manager(const output_manager &) = delete;
	output_manager &operator=(const output_manager &) = delete;
	~output_manager();

	running_machine &machine() const noexcept { return m_machine; }

	output_item *find_item(std::string_view name);
	output_item &create_new_item(std::string_view name, std::int32_t value);
	output_item &find_or_create_item(std::string_view name, std::int32_t value);

	void set_value(std::string_view name, std::int32_t value);
	// An unknown name reads as 0, just like an output that holds 0; find_item() tells them apart.
	std::int32_t get_value(std::string_view name);
	void set_notifier(std::string_view name, notifier_func callback, void *param);
	void set_global_notifier(notifier_func callback, void *param);
	std::uint32_t name_to_id(std::string_view name);
	const char *id_to_name(std::uint32_t id);

	// The pause state is an ordinary output, so a repeated pause() notifies nobody, while a
	// resume() with no such output yet creates it at 0 and reports it.
	void pause() { set_value("pause", 1); }
	void resume() { set_value("pause", 0); }

	void register_save();
	void presave();
	void postload();

	// Stays 0 until register_save() has run.
	std::size_t saved_count() const noexcept { return m_save_order.size(); }

private:
	// Lets find() take a string_view without building a std::string; that needs is_transparent
	// here and in the equal_to<> comparison.
	struct name_hash
	{
		using is_transparent = void;
		std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
	};

	running_machine &m_machine;
	// items live in their own allocations so that their addresses never move
	std::unordered_map<std::string, std::unique_ptr<output_item>, name_hash, std::equal_to<> > m_itemtable;
	std::vector<output_notify> m_global_notifylist;
	// Borrowed pointers to items that m_itemtable owns; entry i pairs with m_save_data[i].
	std::vector<output_item *> m_save_order;
	std::unique_ptr<std::int32_t[]> m_save_data;
	std::uint32_t m_uniqueid;
};

#endif // KIRO_EMU_MACHINE_OUTPUT_H
