// Text typed into the emulated keyboards: characters, UTF-8 text, named keys
// in braces or the host clipboard become presses and releases of the key
// fields that produce them, one step per timer expiry.
#ifndef KIRO_EMU_INPUT_NATKEYBOARD_H
#define KIRO_EMU_INPUT_NATKEYBOARD_H

#include "emu/input/ioport.h"
#include "emu/machine/attotime.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class device_t;
class emu_timer;
class running_machine;

// Code points from here up name keys rather than characters.
constexpr char32_t UCHAR_PRIVATE = 0x100000;
// The two shift codes come before the key codes, so keys start at 0x100002 and a shift code never
// equals a key code.
constexpr char32_t UCHAR_SHIFT_1 = UCHAR_PRIVATE + 0;
constexpr char32_t UCHAR_SHIFT_2 = UCHAR_PRIVATE + 1;
constexpr char32_t UCHAR_MAMEKEY_BEGIN = UCHAR_PRIVATE + 2;

// Offsets the item id from the base without a range check: id 5 becomes 0x100007.
constexpr char32_t uchar_key(input_item_id id) noexcept { return UCHAR_MAMEKEY_BEGIN + char32_t(id); }

class natural_keyboard
{
public:
	// a machine device that takes characters itself (count accepted back)
	using queue_chars_delegate = std::function<std::uint32_t (const char32_t *, std::size_t)>;
	using accept_char_delegate = std::function<bool (char32_t)>;
	using charqueue_empty_delegate = std::function<bool ()>;

	// Sizes both the field array of an entry and SHIFT_STATES: two shift keys give 1 << 2 = 4
	// combinations of held and released.
	static constexpr std::size_t KEY_SHIFT_COUNT = 2;
	static constexpr std::size_t SHIFT_STATES = 1U << KEY_SHIFT_COUNT;
	static constexpr std::size_t QUEUE_GROWTH = 4096;

	// one way of typing a character: shift keys first, the key last
	struct keycode_map_entry
	{
		// Room for both shift keys plus the key itself, three slots in all; slots nobody fills
		// stay null.
		ioport_field *field[KEY_SHIFT_COUNT + 1] = { };
		unsigned shift = 0;
		ioport_condition condition;
	};
	using keycode_map_list = std::vector<keycode_map_entry>;
	using keycode_map = std::unordered_map<char32_t, keycode_map_list>;

	// one device with keyboard or keypad fields
	struct kbd_dev_info
	{
		explicit kbd_dev_info(device_t &dev) noexcept : device(dev) { }

		// Reference wrappers, unlike plain references, can be reassigned, so this struct can be
		// moved around inside a vector. They own nothing: the device and its fields must outlive
		// the entry.
		std::reference_wrapper<device_t> device;
		std::vector<std::reference_wrapper<ioport_field>> keyfields;
		keycode_map codemap;
		bool keyboard = false;
		bool keypad = false;
		bool enabled = false;
	};

	explicit natural_keyboard(running_machine &machine);
	// A copy would share the raw timer and current-entry pointers with its source, so copying is
	// ruled out.
	natural_keyboard(const natural_keyboard &) = delete;
	natural_keyboard &operator=(const natural_keyboard &) = delete;
	~natural_keyboard();

	running_machine &machine() const noexcept { return m_machine; }

	// what the user interface asks
	bool empty() const noexcept { return m_bufbegin == m_bufend; }
	// One slot stays free so that a full ring differs from an empty one: 4096 slots hold 4095
	// characters. An unallocated buffer counts as full, and that test must come first because the
	// modulo would otherwise divide by zero.
	bool full() const noexcept { return m_buffer.empty() || ((m_bufend + 1) % m_buffer.size()) == m_bufbegin; }
	bool can_post() const noexcept { return m_have_charkeys || bool(m_queue_chars); }
	// An empty buffer is not the end of posting: a device that takes characters itself may still
	// hold some, so its own queue is asked too when that delegate is set.
	bool is_posting() const noexcept { return !empty() || (m_charqueue_empty && !m_charqueue_empty()); }
	bool in_use() const noexcept { return m_in_use; }
	std::size_t keyboard_count() const noexcept { return m_keyboards.size(); }
	// The index is not checked here or in the three queries below; n must be less than
	// keyboard_count().
	device_t &keyboard_device(std::size_t n) const noexcept { return m_keyboards[n].device; }
	bool keyboard_is_keyboard(std::size_t n) const noexcept { return m_keyboards[n].keyboard; }
	bool keyboard_is_keypad(std::size_t n) const noexcept { return m_keyboards[n].keypad; }
	bool keyboard_enabled(std::size_t n) const noexcept { return m_keyboards[n].enabled; }
	// The number of slots allocated, not of characters waiting.
	std::size_t queue_size() const noexcept { return m_buffer.size(); }
	bool has_timer() const noexcept { return m_timer != nullptr; }

	void configure(queue_chars_delegate queue_chars, accept_char_delegate accept_char, charqueue_empty_delegate charqueue_empty);
	void set_in_use(bool usage);
	void set_keyboard_enabled(std::size_t n, bool enable);

	// posting
	void post_char(char32_t ch, bool normalize_crlf = false);
	void post(const char32_t *text, std::size_t length = 0, const attotime &rate = attotime::zero);
	void post_utf8(const char *text, std::size_t length = 0, const attotime &rate = attotime::zero);
	void post_utf8(std::string_view text, const attotime &rate = attotime::zero);
	void post_coded(const char *text, std::size_t length = 0, const attotime &rate = attotime::zero);
	void post_coded(std::string_view text, const attotime &rate = attotime::zero);
	void paste();

	// debugging
	void dump(std::ostream &str) const;
	std::string dump() const;
	std::string unicode_to_string(char32_t ch) const;

	// the replacement text typed for a character no key produces, or none
	static const char *find_alternate(char32_t ch) noexcept;

private:
	// Being static it has no object of its own, so anything it needs must arrive through ptr.
	static void timer_thunk(void *ptr, std::int32_t param);

	void build_codes();
	void timer();
	void internal_post(char32_t ch);
	bool can_post_directly(char32_t ch) const;
	bool can_post_alternate(char32_t ch) const;
	const keycode_map_entry *find_code(char32_t ch) const;
	attotime choose_delay(char32_t ch) const;
	void post_text_utf8(std::string_view text);

	std::vector<kbd_dev_info> m_keyboards;
	running_machine &m_machine;
	bool m_have_charkeys = false;
	bool m_in_use = false;
	// Read and write positions in m_buffer; equal means empty. With 4096 slots, begin 10 and end 9
	// is full, since (9 + 1) % 4096 is 10.
	std::uint32_t m_bufbegin = 0;
	std::uint32_t m_bufend = 0;
	std::vector<char32_t> m_buffer;
	// Non-owning pointer to a map entry. Growing or clearing the list that holds the entry would
	// leave it dangling, so it has to be dropped before such a change.
	const keycode_map_entry *m_current_code = nullptr;
	unsigned m_fieldnum = 0;
	bool m_status_keydown = false;
	bool m_last_cr = false;
	emu_timer *m_timer = nullptr;
	attotime m_current_rate;
	// Any of these three may be unset, and calling an empty std::function throws, so test before
	// calling, as is_posting() does.
	queue_chars_delegate m_queue_chars;
	accept_char_delegate m_accept_char;
	charqueue_empty_delegate m_charqueue_empty;
};

#endif // KIRO_EMU_INPUT_NATKEYBOARD_H
