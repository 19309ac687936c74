// Save states: the registry of saved items and callbacks, the one state
// layout written to files, streams and buffers, and in-memory snapshots.
#ifndef KIRO_EMU_STATE_SAVE_H
#define KIRO_EMU_STATE_SAVE_H

#include "emu/machine/attotime.h"
#include "emu/media/media_host.h"
#include "util/delegate.h"
#include "util/text/strformat.h"
#include "util/text/vecstream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <unordered_map>
#include <vector>

class device_t;
class running_machine;
class emu_file;
class rewinder;
namespace util { class core_file; }

// Passes a member as itself and its name: save_item(NAME(m_clock)).
#ifndef NAME
#define NAME(x) x, #x
#endif

// Result of every state read and write.
enum save_error : int
{
	STATERR_NONE = 0,
	STATERR_NOT_FOUND = 1,
	STATERR_ILLEGAL_REGISTRATIONS = 2,
	STATERR_INVALID_HEADER = 3,
	STATERR_READ_ERROR = 4,
	STATERR_WRITE_ERROR = 5
};

// A loaded time is outside input: malformed when a half lies outside its
// range (never is a time); a reason writes it as stored.
inline bool malformed_time(const attotime &t) noexcept
{
	return !t.is_never() && (t.seconds() < 0 || t.attoseconds() < 0 || t.attoseconds() >= ATTOSECONDS_PER_SECOND);
}
inline std::string stored_time(const attotime &t)
{
	return util::string_format("%d s and %d as", t.seconds(), t.attoseconds());
}

// What a refusal makes of the refused state's slot file where the session
// itself would write over it (its auto slot); any other slot stays as it is.
enum class refused_slot
{
	// damaged, of another layout or of another configuration: it moves
	// aside, to its home when the refusal names a free one
	MOVES_ASIDE,
	// sound, only not for this session (another game's): it stays; a save
	// that would write over it keeps it beside first
	STAYS,
	// this game's, or one that may be and cannot be told now (its disc
	// could not be read or mounted): it stays as it is, and the session's
	// saves of its slot go beside it
	STAYS_WHOLE,
	// this game's, whose disc is nowhere: it is kept aside under a name
	// that says what it waits for (the refusal's `home`, a tag), and the
	// session saves its own
	WAITS
};

class save_manager
{
public:
	using save_prepost_delegate = emu::named_delegate<void ()>;

	// Header layout shared by files, streams and buffers.
	static constexpr std::size_t HEADER_SIZE = 32;
	static constexpr std::uint8_t SAVE_VERSION = 2;
	static constexpr std::uint8_t SS_MSB_FIRST = 0x02;
	static constexpr char STATE_MAGIC[8] = { 'V', 'O', 'R', 'N', 'S', 'A', 'V', 'E' };
	// The name field's last byte, past the two zeros that end every system
	// name: the BIOS the state was saved on (the root device's, counted from
	// 1). 0 records none: an older state, or a system with no BIOS to choose.
	static constexpr std::size_t BIOS_RECORD_OFFSET = 27;

	// Message function of the static header checks (printf form).
	using message_func = void (*)(const char *fmt, ...);

	// One registered item: where it lives and how it is laid out.
	struct state_entry
	{
		device_t *device;
		std::string module;
		std::string tag;
		std::uint32_t index;
		std::string name;       // item name as registered
		std::string fullname;   // module/tag/index/name: the sort key and the signature's text
		void *address;
		std::uint32_t valsize;
		std::uint32_t valcount;
		std::uint32_t blockcount;
		std::uint32_t stride;
		bool truth_values = false; // bools: a loaded byte other than 0 or 1 reads as true

		// bytes this item occupies in a state
		std::uint64_t state_size() const noexcept { return std::uint64_t(valsize) * valcount * blockcount; }
		// reverses every element of every block (loading a state of the other byte order)
		void flip_data() noexcept;
		// makes loaded bools 0 or 1, so that no state can hold a bool of another value
		void settle_truth_values() noexcept;
	};

	// A state about to be loaded, read where it lies: the buffer form (the
	// header, then the items). Only a state of this manager's layout is
	// valid; values come in this machine's byte order, bools as 0 or 1.
	class incoming_state
	{
	public:
		incoming_state(const save_manager &save, const void *state, std::size_t length);

		bool valid() const noexcept { return m_items != nullptr; }
		// the BIOS the state records it was saved on; 0 when it records none
		std::uint8_t saved_bios() const noexcept { return m_items ? m_items[BIOS_RECORD_OFFSET] : 0; }
		// every block of the entry, one after another (entry.state_size() bytes)
		bool read(const state_entry &entry, void *out) const { return read(entry, out, std::size_t(entry.state_size())); }
		// the incoming value of a registered scalar or attotime
		template <typename T>
		bool value(const T &item, T &out) const
		{
			static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>, "not a saved scalar");
			const state_entry *const entry = m_save.find_entry(&item);
			return entry && entry->state_size() == sizeof(T) && read(*entry, &out);
		}
		bool value(const attotime &item, attotime &out) const;
		// the incoming value of the entry's first element, whose size is T's
		template <typename T>
		bool first(const state_entry &entry, T &out) const
		{
			static_assert(std::is_arithmetic_v<T>, "not a saved scalar");
			if (entry.valsize != sizeof(T) || !entry.valcount || !entry.blockcount)
				return false;
			return read(entry, &out, sizeof(T));
		}

		// Refuses the state: the reason (a clause, "its ... is ...") is kept
		// for the carrier to log and show; returns the error.
		template <typename... Params>
		save_error refuse(save_error error, const char *format, Params &&... args) const
		{
			m_save.note_refusal(util::string_format(format, std::forward<Params>(args)...), true);
			return error;
		}
		// Refuses a state that belongs to another configuration of the
		// machine (the other video standard): a refused auto slot moves to
		// `home`, that configuration's auto slot, when it is free.
		template <typename... Params>
		save_error refuse_for(std::string home, save_error error, const char *format, Params &&... args) const
		{
			m_save.note_refusal(util::string_format(format, std::forward<Params>(args)...), true, refused_slot::MOVES_ASIDE, std::move(home));
			return error;
		}
		// The same for a configuration the user may not know runs (another
		// BIOS): a start that passes over such a slot says so on screen,
		// `passed_over` saying why (a clause).
		template <typename... Params>
		save_error refuse_for(std::string home, std::string passed_over, save_error error, const char *format, Params &&... args) const
		{
			refuse_for(std::move(home), error, format, std::forward<Params>(args)...);
			m_save.m_refusal_passed_over = std::move(passed_over);
			return error;
		}
		// Refuses a sound state that is not this session's to load (another
		// game's): its slot stays where it is, even the auto slot; with
		// `whole` (one that may be this game's, which cannot be told or
		// mounted now) the session's saves of that slot go beside it.
		template <typename... Params>
		save_error refuse_keeping(bool whole, save_error error, const char *format, Params &&... args) const
		{
			m_save.note_refusal(util::string_format(format, std::forward<Params>(args)...), true,
					whole ? refused_slot::STAYS_WHOLE : refused_slot::STAYS);
			return error;
		}
		// Refuses a state of this game whose disc is nowhere: a refused auto
		// slot is kept aside under a name tagged `waiting` ("NAME.TAG.sta"),
		// which says what it waits for.
		template <typename... Params>
		save_error refuse_waiting(std::string waiting, save_error error, const char *format, Params &&... args) const
		{
			m_save.note_refusal(util::string_format(format, std::forward<Params>(args)...), true, refused_slot::WAITS, std::move(waiting));
			return error;
		}

	private:
		friend class save_manager;
		struct trusted {};
		incoming_state(const save_manager &save, const std::uint8_t *state, trusted) noexcept;
		// the entry's first `size` bytes (whole elements)
		bool read(const state_entry &entry, void *out, std::size_t size) const;

		const save_manager &m_save;
		const std::uint8_t *m_items = nullptr;
		bool m_flip = false;
	};

	// Runs before a state is loaded, with nothing changed yet: STATERR_NONE,
	// or the error that refuses it, with the reason given through
	// incoming_state::refuse (the carrier logs it).
	using load_check_delegate = emu::named_delegate<save_error (const incoming_state &)>;

	// A machine-less manager: no system name, no save support, no rewinder
	// options; what the device model's small tests use.
	save_manager();
	explicit save_manager(running_machine &machine);
	~save_manager();
	save_manager(const save_manager &) = delete;
	save_manager &operator=(const save_manager &) = delete;

	running_machine *machine() const noexcept { return m_machine; }
	rewinder *rewind() noexcept { return m_rewind.get(); }

	// registration
	void allow_registration(bool allowed = true);
	bool registration_allowed() const noexcept { return m_reg_allowed; }
	int illegal_registrations() const noexcept { return m_illegal_regs; }
	const char *indexed_item(int item, void *&base, std::uint32_t &valsize, std::uint32_t &valcount,
			std::uint32_t &blockcount, std::uint32_t &stride) const;

	void register_presave(save_prepost_delegate func);
	void register_postload(save_prepost_delegate func);
	void register_load_check(load_check_delegate func);
	void dispatch_presave();
	void dispatch_postload();
	// names of the callbacks in the order they run (for diagnostics)
	std::vector<std::string> callback_names(bool postload) const;

	void save_memory(device_t *device, const char *module, const char *tag, std::uint32_t index, const char *name,
			void *val, std::uint32_t valsize, std::uint32_t valcount = 1, std::uint32_t blockcount = 1, std::uint32_t stride = 0,
			bool truth_values = false);

	// typed forms for managers: scalars, arrays of any rank, attotimes
	template <typename ItemType>
	void save_item(device_t *device, const char *module, const char *tag, int index, ItemType &value, const char *valname)
	{
		using element = std::remove_all_extents_t<ItemType>;
		constexpr std::uint32_t count = std::uint32_t(sizeof(ItemType) / sizeof(element));
		if constexpr (std::is_same_v<element, attotime>)
			save_attotime(device, module, tag, index, reinterpret_cast<attotime *>(&value), count, 1, valname);
		else
		{
			static_assert(std::is_arithmetic_v<element> || std::is_enum_v<element>, "this type cannot be saved");
			save_memory(device, module, tag, std::uint32_t(index), valname, &value, std::uint32_t(sizeof(element)), count, 1, 0,
					std::is_same_v<element, bool>);
		}
	}

	// a growable array: its current elements
	template <typename T, typename A>
	void save_item(device_t *device, const char *module, const char *tag, int index, std::vector<T, A> &value, const char *valname)
	{
		save_pointer(device, module, tag, index, value.data(), valname, std::uint32_t(value.size()));
	}

	// one member of every element of an array of structures
	template <typename ItemType, typename StructType, std::size_t N>
	void save_item(device_t *device, const char *module, const char *tag, int index, StructType (&value)[N],
			ItemType StructType::*member, const char *valname)
	{
		using element = std::remove_all_extents_t<ItemType>;
		constexpr std::uint32_t count = std::uint32_t(sizeof(ItemType) / sizeof(element));
		ItemType &first = value[0].*member;
		if constexpr (std::is_same_v<element, attotime>)
			save_attotime(device, module, tag, index, reinterpret_cast<attotime *>(&first), 1, std::uint32_t(N), valname,
					std::uint32_t(sizeof(StructType)));
		else
		{
			static_assert(std::is_arithmetic_v<element> || std::is_enum_v<element>, "this type cannot be saved");
			save_memory(device, module, tag, std::uint32_t(index), valname, &first, std::uint32_t(sizeof(element)), count,
					std::uint32_t(N), std::uint32_t(sizeof(StructType)), std::is_same_v<element, bool>);
		}
	}

	template <typename ItemType>
	void save_pointer(device_t *device, const char *module, const char *tag, int index, ItemType *value, const char *valname,
			std::uint32_t count)
	{
		using element = std::remove_all_extents_t<ItemType>;
		constexpr std::uint32_t per_item = std::uint32_t(sizeof(ItemType) / sizeof(element));
		if constexpr (std::is_same_v<element, attotime>)
			save_attotime(device, module, tag, index, reinterpret_cast<attotime *>(value), per_item * count, 1, valname);
		else
		{
			static_assert(std::is_arithmetic_v<element> || std::is_enum_v<element>, "this type cannot be saved");
			save_memory(device, module, tag, std::uint32_t(index), valname, value, std::uint32_t(sizeof(element)), per_item * count, 1, 0,
					std::is_same_v<element, bool>);
		}
	}

	template <typename ItemType>
	void save_pointer(device_t *device, const char *module, const char *tag, int index, const std::unique_ptr<ItemType[]> &value,
			const char *valname, std::uint32_t count)
	{
		save_pointer(device, module, tag, index, value.get(), valname, count);
	}

	// the entries as registered (sorted by full name once registration closed)
	int registration_count() const noexcept { return int(m_entry_list.size()); }
	const std::vector<state_entry> &entries() const noexcept { return m_entry_list; }
	// the entry of the item registered at this address, or of this device's item of this name
	const state_entry *find_entry(const void *address) const;
	const state_entry *find_entry(const device_t *device, std::string_view name) const;

	// state size: header plus every item's bytes
	std::uint64_t state_size() const noexcept;
	std::uint32_t signature() const;

	// What the caller adds to a slot file's refusal line: where the file
	// went, with its whole path (the request's pop-up says it on screen). A quiet
	// refusal is no fault (a slot left for another configuration): its
	// line is an information line, and nothing is shown.
	struct refusal_note
	{
		std::string logged;
		bool quiet = false;
	};

	// the state carriers
	save_error write_file(emu_file &file);
	// a refusal's line ends with what after_refusal returns (it runs once
	// the file's state is refused, before the line is logged; not when the
	// machine takes none, for its illegal registrations)
	save_error read_file(emu_file &file, const std::function<refusal_note ()> &after_refusal = nullptr);
	save_error write_file(util::core_file &file);
	save_error read_file(util::core_file &file);
	save_error write_stream(std::ostream &str);
	save_error read_stream(std::istream &str);
	save_error write_buffer(void *buf, std::size_t size);
	save_error read_buffer(const void *buf, std::size_t size);
	// what read_buffer checks before it loads (size, header, the load
	// checks), loading nothing
	save_error check_buffer(const void *buf, std::size_t size) const;

	// Why the last read or check refused its state, empty when it took it.
	// Every refusal is logged as one error line: "Save state refused: " and
	// the reason, or for a slot file "State file PATH refused: " and it
	// (on screen with the file's name alone).
	const std::string &refusal() const noexcept { return m_refusal; }
	// the refusal was a load check's (the machine's own reason, not the
	// layout's)
	bool refused_by_check() const noexcept { return m_refused_by_check; }
	// The file error that kept the last file read from reading its state
	// whole (a read or a seek that failed), empty when none did: the file
	// could not be read, which says nothing of what it holds. Such a read
	// of an emu_file logs nothing; its caller says what becomes of it.
	const std::error_condition &read_failure() const noexcept { return m_unread; }
	// The file's error that kept the last file write from writing the state
	// whole, empty when none did (what a message gives as the reason).
	const std::error_condition &write_failure() const noexcept { return m_write_failure; }
	// what the refusal makes of the state's auto slot, and the auto slot of
	// the configuration the state belongs to (empty when it named none; for
	// a state that waits, the tag of its name aside)
	refused_slot refusal_slot() const noexcept { return m_refusal_slot; }
	const std::string &refusal_home() const noexcept { return m_refusal_home; }
	// why a start that passes over the refused slot says so on screen, empty
	// when it says nothing (a slot left for a configuration the user chose)
	const std::string &refusal_passed_over() const noexcept { return m_refusal_passed_over; }
	// refuses a state for a reason found outside the save manager (the
	// sound block beside a snapshot, say): logged and kept as the others
	save_error refuse_state(save_error error, const std::string &reason) const;

	// header checks that load nothing
	static save_error validate_header(const std::uint8_t *header, const char *gamename, std::uint32_t signature,
			message_func errormsg, const char *error_prefix);
	static save_error check_file(running_machine &machine, emu_file &file, const char *gamename, message_func errormsg);

private:
	struct state_callback
	{
		explicit state_callback(save_prepost_delegate callback) : m_func(std::move(callback)) {}
		save_prepost_delegate m_func;
	};

	void save_attotime(device_t *device, const char *module, const char *tag, int index, attotime *base,
			std::uint32_t count, std::uint32_t blocks, const char *valname, std::uint32_t stride = sizeof(attotime));
	void register_callback(std::vector<std::unique_ptr<state_callback> > &list, save_prepost_delegate &&func);

	const char *system_name() const noexcept;
	std::uint32_t system_flags() const noexcept;
	void make_header(std::uint8_t *header) const;
	save_error check_header(const std::uint8_t *header) const;
	save_error run_load_checks(const std::uint8_t *state) const;
	save_error read_header_check(const std::uint8_t *header) const;
	void note_refusal(std::string &&reason, bool by_check, refused_slot slot = refused_slot::MOVES_ASIDE, std::string &&home = std::string()) const;
	save_error refused(save_error error, const char *reason) const;
	save_error unreadable(const std::error_condition &err) const;
	save_error logged(save_error error, const char *file = nullptr, const refusal_note *after = nullptr) const;
	save_error read_buffer_quiet(const void *buf, std::size_t size);
	save_error read_stream_quiet(std::istream &str);
	save_error read_file_quiet(util::core_file &file);
	void load_data(const std::uint8_t *data, bool flip);
	// after a state was taken: the postload callbacks, and the way back ends
	// unless the state is a host state handed out on it (the buffer form)
	void finish_load(const std::uint8_t *buffer_state = nullptr, std::size_t size = 0);
	void index_entries() const;

	running_machine *m_machine;
	std::unique_ptr<rewinder> m_rewind;
	bool m_reg_allowed;
	int m_illegal_regs;
	std::vector<state_entry> m_entry_list;
	std::vector<std::unique_ptr<state_callback> > m_presave_list;
	std::vector<std::unique_ptr<state_callback> > m_postload_list;
	std::vector<load_check_delegate> m_load_checks;
	// where each entry's data lies in a state, and the entries by address;
	// rebuilt after the entry list changed
	mutable std::vector<std::uint64_t> m_offsets;
	mutable std::unordered_map<const void *, std::size_t> m_by_address;
	mutable bool m_index_stale = true;
	mutable std::string m_refusal;
	mutable bool m_refused_by_check = false;
	mutable refused_slot m_refusal_slot = refused_slot::MOVES_ASIDE;
	mutable std::string m_refusal_home;
	mutable std::string m_refusal_passed_over;
	mutable std::error_condition m_unread;
	std::error_condition m_write_failure;
};

// One complete state held uncompressed in memory, in the stream form, with
// the machine's sound block beside it (no saved item holds the streams'
// rings), so that stepping back sounds on as a slot load does.
class ram_state
{
public:
	explicit ram_state(save_manager &save);

	// size of a whole state (the block the host layer reserves for it)
	static std::size_t get_size(const save_manager &save);

	save_error save();
	save_error load();

	// the bytes of the last save
	const std::vector<char> &data() const noexcept { return m_data.vec(); }
	const std::vector<std::uint8_t> &sound_block() const noexcept { return m_sound; }
	// the machine's time at the last save
	const attotime &time() const noexcept { return m_time; }

private:
	save_manager &m_save;
	util::vectorstream m_data;
	std::vector<std::uint8_t> m_sound;
	attotime m_time;
	// what the last save belongs to (the game, the disc in the drive), when
	// the host keeps a disc list: a load brings that disc back, as a slot's
	// record does
	media_host::owner m_owner;
	bool m_has_owner = false;
};

// Snapshots to step the emulation back through, within a memory budget.
class rewinder
{
public:
	explicit rewinder(save_manager &save);

	bool enabled() const noexcept { return m_enabled; }
	int capacity() const noexcept { return m_capacity; }
	int current_index() const noexcept { return m_current_index; }
	int first_invalid_index() const noexcept { return m_first_invalid_index; }
	std::size_t snapshot_count() const noexcept { return m_state_list.size(); }
	const ram_state *snapshot(std::size_t index) const noexcept { return (index < m_state_list.size()) ? m_state_list[index].get() : nullptr; }

	void clamp_capacity();
	void invalidate();
	bool capture();
	bool step();
	// A load or a reset: the machine no longer comes from any snapshot held,
	// so none of them is on the way back. A step's own load keeps its path.
	void end_path();

	// The host's own states (the buffer form). One this session handed out
	// on the present's path brings the machine back to a point of that path:
	// its load keeps the snapshots up to it (a host that saves and restores
	// every frame, for its run-ahead, keeps the way back). Any other state's
	// load ends the way back. Known by a digest of its bytes and its time,
	// kept in memory while the present stays on that path: the state itself
	// holds nothing of the session, and its size stays.
	void handed_out(const void *state, std::size_t size);
	void loaded(const void *state, std::size_t size);

private:
	enum class rewind_operation
	{
		CAPTURE = 0,
		LOAD = 1
	};

	std::uint64_t snapshot_size() const;
	std::uint64_t budget() const noexcept;
	void check_size();
	void report_error(save_error error, rewind_operation operation);
	// the error popup, and the reason as one line of the log
	void refuse(const std::string &reason);
	void popup(const std::string &text) const;
	bool at_last() const noexcept { return m_current_index == int(m_state_list.size()) - 1; }
	bool stands_on_origin() const noexcept;
	attotime machine_time() const noexcept;

	save_manager &m_save;
	bool m_enabled;
	bool m_over_budget = false; // disabled by the capacity check
	int m_capacity;
	int m_current_index;
	int m_first_invalid_index;
	bool m_first_time_warning;
	// The snapshot the machine's present came from (the last captured or
	// stepped to; -1 when none), and the machine's time when it stood on
	// it, which tells whether it has run on since.
	int m_origin = -1;
	attotime m_origin_time;
	bool m_stepping = false; // inside a step's own load
	std::vector<std::unique_ptr<ram_state> > m_state_list;
	std::unique_ptr<ram_state> m_spare;

	// the machine came back to `time` on the present's path
	void keep_up_to(const attotime &time);
	struct handed_state
	{
		std::uint64_t digest;
		attotime time;
	};
	// The host states handed out on the present's path, in the order of
	// their times (the latest kept); forgotten when the present leaves it.
	static constexpr std::size_t HANDED_KEPT = 1024;
	std::deque<handed_state> m_handed;
};

#endif // KIRO_EMU_STATE_SAVE_H
