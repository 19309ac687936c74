/*
 * Types text into the emulated machine by working its key fields, or hands the characters to a
 * device that takes them itself. The constructor has build_codes map characters to the fields and
 * shift keys that produce them. Posted text is checked against that map, or replaced through a
 * table of substitute texts, and goes into a ring queue. A timer, started when the first character
 * enters an empty queue, works through it until nothing is left. Delegates set by configure
 * replace the key fields as the target, and disabled keyboards are passed over in lookups.
 */
#include "emu/input/natkeyboard.h"

#include "emu/machine/device.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/schedule.h"
#include "host/services/osdcore.h"
#include "util/text/strformat.h"
#include "util/text/unicode.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

// a character no key produces and the text typed in its place
struct char_info
{
	char32_t ch;
	std::string alternate;
};

// Rows must be added in ascending code order, because find_alternate runs a binary search over the
// result. A row out of place could make itself or others impossible to find.
std::vector<char_info> build_charinfo()
{
	std::vector<char_info> table;
	auto add = [&table] (char32_t ch, std::string alternate) { table.push_back({ ch, std::move(alternate) }); };
	auto range = [&add] (char32_t first, char32_t last, const char *alternate) {
		for (char32_t ch = first; ch <= last; ++ch)
			add(ch, alternate);
	};
	auto utf8 = [] (char32_t ch) { return utf8_from_uchar(ch); };

	add(0x0009, "    ");
	// Lower-case letters fall back to capitals, for machines whose keys produce no lower case.
	for (char32_t ch = U'a'; ch <= U'z'; ++ch)
		add(ch, std::string(1, char(ch - U'a' + 'A')));
	add(0x00a0, " ");
	add(0x00a1, "!");
	add(0x00a6, "|");
	add(0x00a9, "(c)");
	add(0x00ab, "<<");
	add(0x00ae, "(r)");
	add(0x00bb, ">>");
	add(0x00bc, "1/4");
	add(0x00bd, "1/2");
	add(0x00be, "3/4");
	add(0x00bf, "?");
	range(0x00c0, 0x00c5, "A");
	add(0x00c6, "AE");
	add(0x00c7, "C");
	range(0x00c8, 0x00cb, "E");
	range(0x00cc, 0x00cf, "I");
	add(0x00d0, "D");
	add(0x00d1, "N");
	range(0x00d2, 0x00d6, "O");
	add(0x00d7, "X");
	add(0x00d8, "O");
	range(0x00d9, 0x00dc, "U");
	add(0x00dd, "Y");
	add(0x00df, "SS");
	range(0x00e0, 0x00e5, "a");
	add(0x00e6, "ae");
	add(0x00e7, "c");
	range(0x00e8, 0x00eb, "e");
	range(0x00ec, 0x00ef, "i");
	add(0x00f0, "d");
	add(0x00f1, "n");
	range(0x00f2, 0x00f6, "o");
	add(0x00f8, "o");
	range(0x00f9, 0x00fc, "u");
	add(0x00fd, "y");
	add(0x00ff, "y");
	range(0x2010, 0x2015, "-");
	range(0x2018, 0x201b, "'");
	range(0x201c, 0x201f, "\"");
	add(0x2024, ".");
	add(0x2025, "..");
	add(0x2026, "...");
	add(0x2047, "??");
	add(0x2048, "?!");
	add(0x2049, "!?");
	// The full-width forms lie 0xfee0 above their ASCII counterparts: 0xff01 - 0xfee0 is 0x21, the
	// exclamation mark.
	for (char32_t ch = 0xff01; ch <= 0xff5e; ++ch)
		add(ch, std::string(1, char(ch - 0xfee0)));
	add(0xff5f, "((");
	add(0xff60, "))");
	// A substitute may itself be a character outside ASCII. It is used if the machine can type it
	// directly; substitutes are not looked up a second time.
	add(0xffe0, utf8(0x00a2));
	add(0xffe1, utf8(0x00a3));
	add(0xffe4, utf8(0x00a4));
	add(0xffe5, utf8(0x00a5));
	add(0xffe6, utf8(0x20a9));
	const char32_t arrows[] = { 0x2190, 0x2191, 0x2192, 0x2193, 0x25aa, 0x25e6 };
	for (char32_t i = 0; i < 6; ++i)
		add(0xffe9 + i, utf8(arrows[i]));
	add(uchar_key(ITEM_ID_ESC), utf8(0x001b));
	add(uchar_key(ITEM_ID_DEL), utf8(0x0008));
	add(uchar_key(ITEM_ID_HOME), utf8(0x000c));
	// The ten keypad digits fall back to the plain digits "0" to "9".
	for (char32_t i = 0; i < 10; ++i)
		add(UCHAR_MAMEKEY_BEGIN + 84 + i, std::string(1, char('0' + i)));
	add(UCHAR_MAMEKEY_BEGIN + 94, "/");
	add(UCHAR_MAMEKEY_BEGIN + 95, "*");
	add(UCHAR_MAMEKEY_BEGIN + 96, "-");
	add(UCHAR_MAMEKEY_BEGIN + 97, "+");
	add(UCHAR_MAMEKEY_BEGIN + 98, ".");
	add(UCHAR_MAMEKEY_BEGIN + 99, utf8(0x000d));
	add(UCHAR_MAMEKEY_BEGIN + 100, utf8(0x0008));
	add(UCHAR_MAMEKEY_BEGIN + 101, utf8(0x0009));
	add(UCHAR_MAMEKEY_BEGIN + 102, "00");
	add(UCHAR_MAMEKEY_BEGIN + 103, "000");
	add(UCHAR_MAMEKEY_BEGIN + 104, ",");
	add(UCHAR_MAMEKEY_BEGIN + 105, "=");
	return table;
}

const std::vector<char_info> &charinfo()
{
	// Built on first use and unchanged afterwards, so the text pointers that find_alternate
	// returns stay valid.
	static const std::vector<char_info> table = build_charinfo();
	return table;
}

// the named keys of coded text, tried in this order
struct named_key
{
	const char *name;
	char32_t ch;
};

// Names must be in capitals, since the comparison folds the typed text but not the name. Shared
// prefixes do no harm: "INS" does not match "{INSERT}" because post_coded also wants the closing
// brace right after the name.
const named_key s_codes[] = {
	{ "BACKSPACE", 0x08 }, { "BS", 0x08 }, { "BKSP", 0x08 },
	{ "DEL", uchar_key(ITEM_ID_DEL) }, { "DELETE", uchar_key(ITEM_ID_DEL) },
	{ "END", uchar_key(ITEM_ID_END) }, { "ENTER", 0x0d }, { "ESC", 0x1b },
	{ "HOME", uchar_key(ITEM_ID_HOME) }, { "INS", uchar_key(ITEM_ID_INSERT) }, { "INSERT", uchar_key(ITEM_ID_INSERT) },
	{ "PGDN", uchar_key(ITEM_ID_PGDN) }, { "PGUP", uchar_key(ITEM_ID_PGUP) },
	{ "SPACE", 0x20 },
	{ "TAB", 0x09 },
	{ "F1", uchar_key(ITEM_ID_F1) }, { "F2", uchar_key(ITEM_ID_F2) }, { "F3", uchar_key(ITEM_ID_F3) },
	{ "F4", uchar_key(ITEM_ID_F4) }, { "F5", uchar_key(ITEM_ID_F5) }, { "F6", uchar_key(ITEM_ID_F6) },
	{ "F7", uchar_key(ITEM_ID_F7) }, { "F8", uchar_key(ITEM_ID_F8) }, { "F9", uchar_key(ITEM_ID_F9) },
	{ "F10", uchar_key(ITEM_ID_F10) }, { "F11", uchar_key(ITEM_ID_F11) }, { "F12", uchar_key(ITEM_ID_F12) },
	{ "QUOTE", 0x22 },
};

bool ascii_iequal_prefix(const char *text, std::size_t avail, const char *name, std::size_t namelen)
{
	// A name longer than the remaining text cannot match, and this test keeps the loop from
	// reading past the end.
	if (namelen > avail)
		return false;
	for (std::size_t i = 0; i < namelen; ++i)
	{
		char a = text[i];
		if (a >= 'a' && a <= 'z')
			a = char(a - 'a' + 'A');
		if (a != name[i])
			return false;
	}
	return true;
}

// Calls the action with each character of UTF-8 text while it answers
// true; false when it refused one or the text does not decode.
template <typename Action>
bool for_each_uchar(const char *text, Action &&action)
{
	std::size_t remaining = std::strlen(text);
	while (remaining)
	{
		char32_t uchar;
		const int used = uchar_from_utf8(&uchar, text, remaining);
		if (used <= 0 || !action(uchar))
			return false;
		text += used;
		remaining -= std::size_t(used);
	}
	return true;
}

} // anonymous namespace


const char *natural_keyboard::find_alternate(char32_t ch) noexcept
{
	const std::vector<char_info> &table = charinfo();
	// lower_bound gives the first row not below ch, which may belong to a higher code, hence the
	// equality test after it.
	auto found = std::lower_bound(table.begin(), table.end(), ch, [] (const char_info &info, char32_t c) { return info.ch < c; });
	return (found != table.end() && found->ch == ch) ? found->alternate.c_str() : nullptr;
}

natural_keyboard::natural_keyboard(running_machine &machine) :
	m_machine(machine)
{
	// The codes come first: whether any keyboard was found decides if the queue and the timer are
	// created, and set_in_use below walks the same list.
	build_codes();
	if (!m_keyboards.empty())
	{
		m_buffer.resize(QUEUE_GROWTH);
		m_timer = machine.scheduler().timer_alloc(&natural_keyboard::timer_thunk, "natural_keyboard::timer", this);
	}
	set_in_use(machine.options().bool_value("natural"));
}

natural_keyboard::~natural_keyboard() = default;

void natural_keyboard::configure(queue_chars_delegate queue_chars, accept_char_delegate accept_char, charqueue_empty_delegate charqueue_empty)
{
	m_queue_chars = std::move(queue_chars);
	m_accept_char = std::move(accept_char);
	m_charqueue_empty = std::move(charqueue_empty);

	// a device that takes characters itself needs the queue and the timer
	// even where no keyboard fields exist
	if (m_queue_chars)
	{
		// Storage and timer made by the constructor are kept; just what is lacking is added.
		if (m_buffer.empty())
			m_buffer.resize(QUEUE_GROWTH);
		if (!m_timer)
			m_timer = m_machine.scheduler().timer_alloc(&natural_keyboard::timer_thunk, "natural_keyboard::timer", this);
	}
}

void natural_keyboard::set_in_use(bool usage)
{
	if (m_in_use == usage)
		return;
	m_in_use = usage;
	// The option is written back so that it agrees with the state in force here.
	m_machine.options().set_value("natural", usage ? 1 : 0, emu_options::PRIORITY_CMDLINE);

	for (kbd_dev_info &devinfo : m_keyboards)
	{
		for (ioport_field &field : devinfo.keyfields)
		{
			// While natural typing is on, keyboard fields are locked out so that the host's keys
			// do not work them as well. Keypad fields are locked out just when their device is
			// disabled.
			const bool is_keyboard = field.type() == IPT_KEYBOARD;
			if (field.live())
				field.live()->lockout = !devinfo.enabled || (is_keyboard && m_in_use);
			// no key stays held when typing stops
			if (is_keyboard && !m_in_use)
				field.set_value(0);
		}
	}
}

void natural_keyboard::set_keyboard_enabled(std::size_t n, bool enable)
{
	// The index is not checked; n must be below the number of keyboards.
	kbd_dev_info &devinfo = m_keyboards[n];
	if (devinfo.enabled == enable)
		return;
	devinfo.enabled = enable;
	// The lockout rule is the same as in set_in_use, and the two must stay in step.
	for (ioport_field &field : devinfo.keyfields)
		if (field.live())
			field.live()->lockout = !enable || (field.type() == IPT_KEYBOARD && m_in_use);
}

void natural_keyboard::build_codes()
{
	for (const auto &port : m_machine.ioport().ports())
	{
		device_t *const device = port.second->device();
		if (!device)
			continue;
		for (ioport_field &field : port.second->fields())
		{
			const bool is_keyboard = field.type() == IPT_KEYBOARD;
			if (!is_keyboard && field.type() != IPT_KEYPAD)
				continue;
			// Fields are gathered per device, whatever number of ports it spreads them over. The
			// first key field of a device creates its record.
			auto found = std::find_if(m_keyboards.begin(), m_keyboards.end(), [device] (const kbd_dev_info &info) { return &info.device.get() == device; });
			if (found == m_keyboards.end())
				found = m_keyboards.emplace(m_keyboards.end(), *device);
			found->keyfields.emplace_back(field);
			(is_keyboard ? found->keyboard : found->keypad) = true;
		}
	}
	// Sorting by tag makes the choice of the first keyboard below independent of the order of the
	// ports.
	std::sort(m_keyboards.begin(), m_keyboards.end(),
			[] (const kbd_dev_info &a, const kbd_dev_info &b) { return std::strcmp(a.device.get().tag(), b.device.get().tag()) < 0; });

	// the first keyboard and every keypad-only device take part
	bool have_keyboard = false;
	for (kbd_dev_info &devinfo : m_keyboards)
	{
		// For a keyboard, a keypad and a second keyboard in this order, the flags become true,
		// true and false. A later device with both kinds of key counts as a keyboard and is
		// disabled.
		devinfo.enabled = !(devinfo.keyboard && have_keyboard);
		have_keyboard |= devinfo.keyboard;
	}

	for (kbd_dev_info &devinfo : m_keyboards)
	{
		// the shift keys: the last field declaring each one wins
		ioport_field *shift[KEY_SHIFT_COUNT] = { };
		for (ioport_field &field : devinfo.keyfields)
		{
			if (field.type() != IPT_KEYBOARD)
				continue;
			for (char32_t code : field.keyboard_codes(0))
				if (code == UCHAR_SHIFT_1 || code == UCHAR_SHIFT_2)
					shift[code - UCHAR_SHIFT_1] = &field;
		}

		for (ioport_field &field : devinfo.keyfields)
		{
			if (field.live())
				field.live()->lockout = !devinfo.enabled;
			if (field.type() != IPT_KEYBOARD)
				continue;
			// The state is a bit mask: bit 0 stands for the first shift key, bit 1 for the second,
			// and 3 for both held together.
			for (unsigned state = 0; state < SHIFT_STATES; ++state)
			{
				// Codes that need a shift key this device does not declare cannot be typed, so the
				// whole state is skipped.
				if (((state & 1) && !shift[0]) || ((state & 2) && !shift[1]))
					continue;
				for (char32_t code : field.keyboard_codes(int(state)))
				{
					// Empty codes and the shift keys themselves are not characters to type.
					if (code == 0 || code == UCHAR_SHIFT_1 || code == UCHAR_SHIFT_2)
						continue;
					m_have_charkeys = true;
					keycode_map_entry entry;
					// Shift keys take the first slots and the key itself the next. State 2 gives
					// shift[1], key; state 3 gives shift[0], shift[1], key. timer relies on this
					// order to hold the shift before it presses the key.
					std::size_t slot = 0;
					for (std::size_t s = 0; s < KEY_SHIFT_COUNT; ++s)
						if (state & (1U << s))
							entry.field[slot++] = shift[s];
					entry.field[slot] = &field;
					entry.shift = state;
					// Kept with the entry so that find_code can evaluate it at each lookup; a key
					// may count or not depending on the current configuration.
					entry.condition = field.condition();
					devinfo.codemap[code].push_back(entry);
				}
			}
		}

		// the fewest shift keys first
		for (auto &code : devinfo.codemap)
			std::stable_sort(code.second.begin(), code.second.end(), [] (const keycode_map_entry &a, const keycode_map_entry &b) { return a.shift < b.shift; });
	}
}

void natural_keyboard::post_char(char32_t ch, bool normalize_crlf)
{
	if (normalize_crlf)
	{
		// A line end of either style types one Enter. In "\r\n" the first character sets m_last_cr
		// and the second is swallowed here. A lone "\n" becomes "\r" without setting the flag, so
		// "\n\n" types two.
		if (ch == U'\n' && m_last_cr)
		{
			m_last_cr = false;
			return;
		}
		if (ch == U'\n')
			ch = U'\r';
		else
			m_last_cr = ch == U'\r';
	}

	// A direct key is preferred to a substitute. A character that has neither is dropped without
	// notice.
	if (can_post_directly(ch))
	{
		internal_post(ch);
	}
	else if (can_post_alternate(ch))
	{
		// can_post_alternate has tested the whole substitute beforehand, so it is queued complete
		// or not at all. The lambda answers true to keep the loop going.
		for_each_uchar(find_alternate(ch), [this] (char32_t uchar) { internal_post(uchar); return true; });
	}
}

void natural_keyboard::post(const char32_t *text, std::size_t length, const attotime &rate)
{
	// The rate belongs to the whole queue, so it also applies to characters still waiting from an
	// earlier call. Zero leaves the choice to choose_delay.
	m_current_rate = rate;
	// A length of 0 means that the text ends with a zero character, which must then be present.
	if (length == 0)
		while (text[length])
			++length;
	for (std::size_t i = 0; i < length && !full(); ++i)
		post_char(text[i], true);
}

void natural_keyboard::post_text_utf8(std::string_view text)
{
	while (!text.empty())
	{
		char32_t uchar;
		int used = uchar_from_utf8(&uchar, text.data(), text.size());
		if (used <= 0)
		{
			// an undecodable byte types as a question mark
			uchar = U'?';
			// Moving on by one byte ensures progress and lets decoding pick up again at the next
			// valid character.
			used = 1;
		}
		post_char(uchar, true);
		text.remove_prefix(std::size_t(used));
	}
}

void natural_keyboard::post_utf8(const char *text, std::size_t length, const attotime &rate)
{
	m_current_rate = rate;
	if (length == 0)
		length = std::strlen(text);
	post_text_utf8(std::string_view(text, length));
}

void natural_keyboard::post_utf8(std::string_view text, const attotime &rate)
{
	// An empty view must stop here: passed on as length 0 to the pointer version, it would be
	// taken as zero-terminated text. post_coded guards its view version in the same way.
	if (!text.empty())
	{
		m_current_rate = rate;
		post_text_utf8(text);
	}
}

void natural_keyboard::post_coded(const char *text, std::size_t length, const attotime &rate)
{
	m_current_rate = rate;
	if (length == 0)
		length = std::strlen(text);

	std::size_t curpos = 0;
	while (curpos < length)
	{
		// Each byte is taken as a code of its own, with no UTF-8 decoding. The cast to unsigned
		// keeps bytes above 127 from turning into huge values where char is signed.
		char32_t ch = char32_t(static_cast<unsigned char>(text[curpos]));
		std::size_t increment = 1;
		// A brace that opens no known name is typed as it stands, and the text after it follows as
		// ordinary characters.
		if (text[curpos] == '{')
		{
			for (const named_key &code : s_codes)
			{
				const std::size_t namelen = std::strlen(code.name);
				// the name and both braces must lie within the text
				if (curpos + namelen + 2 <= length
						&& ascii_iequal_prefix(text + curpos + 1, length - curpos - 1, code.name, namelen)
						&& text[curpos + namelen + 1] == '}')
				{
					ch = code.ch;
					// Counts the name and both braces: "{F1}" has a name of 2 characters, so 4 are
					// passed over.
					increment = namelen + 2;
					break;
				}
			}
		}
		if (ch)
			post_char(ch);
		curpos += increment;
	}
}

void natural_keyboard::post_coded(std::string_view text, const attotime &rate)
{
	if (!text.empty())
		post_coded(text.data(), text.size(), rate);
}

void natural_keyboard::paste()
{
	const std::string text = osd_get_clipboard_text();
	if (!text.empty())
	{
		// Clears a rate left by an earlier post, so pasted text runs at the default speed.
		m_current_rate = attotime::zero;
		post_text_utf8(text);
	}
}

void natural_keyboard::internal_post(char32_t ch)
{
	// a queue without storage takes nothing
	if (m_buffer.empty())
		return;

	// This has to happen before the character is stored, while the queue still shows as empty.
	// With characters waiting, the timer is already running, and resetting the key state would
	// break off a press in progress.
	if (empty())
	{
		if (m_timer)
			m_timer->adjust(choose_delay(ch));
		m_fieldnum = 0;
		m_status_keydown = false;
	}

	m_buffer[m_bufend++] = ch;
	const std::size_t size = m_buffer.size();
	// The ring grows while one slot is still free, because equal indices mean an empty queue. With
	// 8 slots and m_bufbegin at 0, the seventh character sets m_bufend to 7, and (7 + 1) % 8
	// equals 0, so it grows.
	if (((m_bufend + 1) % size) == m_bufbegin)
	{
		// grow keeping the order: unwrap the ring into the larger one
		std::vector<char32_t> grown(size + QUEUE_GROWTH);
		std::size_t count = 0;
		for (std::uint32_t i = m_bufbegin; i != (m_bufend % size); i = std::uint32_t((i + 1) % size))
			grown[count++] = m_buffer[i];
		m_buffer = std::move(grown);
		m_bufbegin = 0;
		m_bufend = std::uint32_t(count);
	}
	// Brings an index that has reached the end back to 0, so the next call can store at m_bufend
	// without a check.
	m_bufend = std::uint32_t(m_bufend % m_buffer.size());
}

void natural_keyboard::timer_thunk(void *ptr, std::int32_t)
{
	static_cast<natural_keyboard *>(ptr)->timer();
}

void natural_keyboard::timer()
{
	if (m_queue_chars)
	{
		while (!empty())
		{
			// A return of 0 means that the device took nothing. The character stays at the head
			// and is offered again at the next timer call.
			if (m_queue_chars(&m_buffer[m_bufbegin], 1) == 0)
				break;
			m_bufbegin = std::uint32_t((m_bufbegin + 1) % m_buffer.size());
			// With a set rate one character goes out per call; at rate zero the loop continues
			// until the device refuses or the queue is empty.
			if (!m_current_rate.is_zero())
				break;
		}
	}
	else if (!empty())
	{
		// The entry is looked up when a press or a release starts, and kept while the shift keys
		// and the key are worked through over several calls.
		if (m_fieldnum == 0)
			m_current_code = find_code(m_buffer[m_bufbegin]);
		if (m_current_code)
		{
			bool more;
			do
			{
				// A press handles one field per call, a release handles all of them in one. For a
				// shifted character the first call presses the shift, the second the key, and the
				// third releases both.
				ioport_field *const field = m_current_code->field[m_fieldnum];
				more = false;
				if (field)
				{
					// A toggle field is flipped on the press and left alone on the release, since
					// a second change would undo the first.
					if (!field->live() || !field->live()->toggle)
						field->set_value(!m_status_keydown);
					else if (!m_status_keydown)
						field->set_value(!field->digital_value());
					++m_fieldnum;
					more = m_status_keydown && m_fieldnum <= KEY_SHIFT_COUNT;
				}
			}
			while (more);
		}

		// The bound is tested before the array is read, because m_fieldnum can pass the last slot
		// when all are in use. A character without a code gets an empty press and an empty release
		// and then leaves the queue.
		if (!m_current_code || m_fieldnum > KEY_SHIFT_COUNT || !m_current_code->field[m_fieldnum])
		{
			m_fieldnum = 0;
			m_status_keydown = !m_status_keydown;
			// The character stays at the head through press and release and is removed once the
			// keys are up.
			if (!m_status_keydown)
				m_bufbegin = std::uint32_t((m_bufbegin + 1) % m_buffer.size());
		}
	}

	// The timer is not set again on an empty queue; internal_post starts it with the next
	// character.
	if (!empty())
		m_timer->adjust(choose_delay(m_buffer[m_bufbegin]));
}

bool natural_keyboard::can_post_directly(char32_t ch) const
{
	// A device without an accept delegate is taken to accept every character, and the key map is
	// not consulted.
	if (m_queue_chars)
		return !m_accept_char || m_accept_char(ch);
	const keycode_map_entry *const code = find_code(ch);
	return code && code->field[0];
}

bool natural_keyboard::can_post_alternate(char32_t ch) const
{
	const char *alternate = find_alternate(ch);
	// One character that cannot be typed rules out the whole substitute. On a machine with
	// capitals alone, U+00E9 is refused, as its substitute "e" has no key and is not replaced
	// again.
	return alternate && for_each_uchar(alternate, [this] (char32_t uchar) { return can_post_directly(uchar); });
}

const natural_keyboard::keycode_map_entry *natural_keyboard::find_code(char32_t ch) const
{
	for (const kbd_dev_info &devinfo : m_keyboards)
	{
		if (!devinfo.enabled)
			continue;
		auto found = devinfo.codemap.find(ch);
		if (found == devinfo.codemap.end())
			continue;
		// Entries are sorted by shift state, so the first one whose condition holds is the one
		// with the lowest state. The pointer refers into the code map, which timer relies on
		// between calls.
		for (const keycode_map_entry &entry : found->second)
			if (entry.condition.eval())
				return &entry;
	}
	return nullptr;
}

attotime natural_keyboard::choose_delay(char32_t ch) const
{
	// A rate given by the caller overrides the defaults below, for Enter too.
	if (!m_current_rate.is_zero())
		return m_current_rate;
	if (m_queue_chars)
		return attotime::from_msec(10);
	return attotime::from_msec(ch == U'\r' ? 200 : 50);
}

std::string natural_keyboard::unicode_to_string(char32_t ch) const
{
	switch (ch)
	{
	case 0: return "\\0";
	case 9: return "\\t";
	case 10: return "\\n";
	case 13: return "\\r";
	default: break;
	}
	if (ch >= 32 && ch <= 127)
		return std::string(1, char(ch));
	// Codes above the shift keys stand for host keys. Their low 12 bits give the item whose name
	// the input system supplies; without a name the code is shown as a number.
	if (ch > UCHAR_SHIFT_2)
	{
		const input_item_id id = input_item_id((ch - UCHAR_MAMEKEY_BEGIN) & 0xfff);
		std::string name = m_machine.input().code_name(keycode(id, 0));
		if (!name.empty())
			return name;
	}
	return util::string_format("U+%04X", unsigned(ch));
}

void natural_keyboard::dump(std::ostream &str) const
{
	constexpr int left_column_width = 24;
	bool first = true;
	for (const kbd_dev_info &devinfo : m_keyboards)
	{
		if (!first)
			str << '\n';
		first = false;
		// The format ends in "%sabled", which "en" or "dis" completes. The slash appears when a
		// device has both a keyboard and a keypad.
		util::stream_format(str, "%s(%s) - %s%s%s %sabled\n",
				devinfo.device.get().type().shortname(), devinfo.device.get().tag(),
				devinfo.keyboard ? "keyboard" : "", (devinfo.keyboard && devinfo.keypad) ? "/" : "",
				devinfo.keypad ? "keypad" : "", devinfo.enabled ? "en" : "dis");
		for (const auto &code : devinfo.codemap)
		{
			const std::string left = util::string_format("%08X (%s) ", unsigned(code.first), unicode_to_string(code.first));
			// The code is printed once, padded to 24 characters; further entries for the same code
			// follow on lines of their own without it.
			util::stream_format(str, "%-*s", left_column_width, left);
			for (const keycode_map_entry &entry : code.second)
			{
				const char *prefix = "";
				for (ioport_field *field : entry.field)
				{
					// Slots beyond the key are empty and skipped, so a plain key shows one name
					// and a shifted one the shift key's name first.
					if (!field)
						continue;
					util::stream_format(str, "%s'%s'", prefix, field->name());
					prefix = ", ";
				}
				str << '\n';
			}
		}
	}
}

std::string natural_keyboard::dump() const
{
	std::ostringstream buffer;
	dump(buffer);
	return std::move(buffer).str();
}
