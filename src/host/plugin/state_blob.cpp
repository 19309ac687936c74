/*
 * Packs a running machine into one flat buffer, applies such a buffer again, and picks the RAM the
 * host may look at. Saving and restoring go through the blocks interface and ask for the three
 * sizes first, since the offset of each block and of the trailer follows from them. A restore
 * checks the blocks and the trailer, lets the caller prepare, then applies input, machine and
 * sound in that order. The disc functions at the end judge the trailer, bring its disc back
 * beforehand and signal a disc change afterwards.
 */
#include "host/plugin/state_blob.h"

#include "host/plugin/content.h"
#include "host/plugin/host_globals.h"

#include "devices/imagedev/cdromimg.h"
#include "emu/machine/machine.h"
#include "emu/media/media_host.h"
#include "emu/memory/address_map.h"
#include "emu/memory/aspace.h"
#include "emu/memory/memory_interface.h"
#include "emu/sound/sound.h"
#include "emu/state/owner_record.h"
#include "emu/state/save.h"
#include "systems/drivers/cdi_media.h"
#include "util/text/strformat.h"

#include <cstring>
#include <vector>

namespace host_state {

std::uint64_t machine_blocks::machine_size()
{
	return ram_state::get_size(m_machine.save());
}

bool machine_blocks::check_machine(const void *buffer, std::size_t length)
{
	// the save manager's own checks and the machine's (the video standard,
	// an armed timer), each refusal logged with its reason
	return m_machine.save().check_buffer(buffer, length) == STATERR_NONE;
}

std::string machine_blocks::machine_refusal()
{
	return m_machine.save().refusal();
}

int machine_blocks::write_machine(void *buffer, std::size_t length)
{
	return m_machine.save().write_buffer(buffer, length);
}

int machine_blocks::read_machine(const void *buffer, std::size_t length)
{
	return m_machine.save().read_buffer(buffer, length);
}

std::uint64_t machine_blocks::sound_size()
{
	return m_machine.has_sound() ? m_machine.sound().state_size() : 0;
}

bool machine_blocks::write_sound(void *buffer, std::size_t length)
{
	// Without sound the block's size is 0, so an empty block counts as written and any other
	// length is refused.
	if (!m_machine.has_sound())
		return length == 0;
	// The length is tested before it is narrowed to 32 bits: 0x100000004 would otherwise reach the
	// sound manager as 4. The input block is guarded the same way.
	return length <= 0xffffffffu && m_machine.sound().write_state(buffer, std::uint32_t(length));
}

bool machine_blocks::read_sound(const void *buffer, std::size_t length, bool check_only)
{
	if (!m_machine.has_sound())
		return length == 0;
	return length <= 0xffffffffu && m_machine.sound().read_state(buffer, std::uint32_t(length), check_only);
}

bool machine_blocks::check_sound(const void *buffer, std::size_t length, const void *machine, std::size_t machine_length)
{
	if (!m_machine.has_sound())
		return length == 0;
	// a machine buffer that holds no time is refused when it is applied
	attotime resume;
	// Reads the resume time straight out of the unapplied machine buffer. When it finds none, a
	// null pointer is passed on below and the sound block is checked without a time.
	const bool timed = m_machine.sound().saved_last_update(machine, machine_length, resume);
	return length <= 0xffffffffu && m_machine.sound().read_state(buffer, std::uint32_t(length), true, timed ? &resume : nullptr);
}

std::uint64_t machine_blocks::input_size()
{
	return m_machine.ioport().state_size();
}

bool machine_blocks::write_input(void *buffer, std::size_t length)
{
	return length <= 0xffffffffu && m_machine.ioport().write_state(buffer, std::uint32_t(length));
}

bool machine_blocks::read_input(const void *buffer, std::size_t length, bool check_only)
{
	return length <= 0xffffffffu && m_machine.ioport().read_state(buffer, std::uint32_t(length), check_only);
}


std::uint64_t blob_size(blocks &b)
{
	return b.machine_size() + b.sound_size() + b.input_size() + TRAILER_SIZE;
}

void write_trailer(std::uint8_t *trailer, const media_host::owner &owner)
{
	// no time: two saves of one frame are the same bytes, as a host that
	// compares them (netplay, run-ahead) needs
	owner_record::write_trailer(owner, owner_record::stamp(), trailer, TRAILER_SIZE);
}

trailer_reading read_trailer(const std::uint8_t *trailer, std::size_t length, media_host::owner &owner, bool *of_game)
{
	const owner_record::reading read = owner_record::read_trailer(trailer, length, TRAILER_SIZE);
	// The owner and the flag are filled in whatever the outcome, so a caller must look at the
	// returned reading before it relies on them.
	owner = read.owner;
	if (of_game)
		*of_game = read.of_game;
	switch (read.what)
	{
	case owner_record::found::RECORD:
		return trailer_reading::DISC;
	case owner_record::found::DAMAGED:
		return trailer_reading::DAMAGED;
	case owner_record::found::CUT:
		return trailer_reading::CUT;
	// A trailer that could not be read is reported like one without a record; valid_state then
	// accepts it only if it is all zeros.
	case owner_record::found::NONE:
	case owner_record::found::UNREAD:
		break;
	}
	return trailer_reading::NONE;
}

bool save(blocks &b, void *buffer, std::size_t size, std::uint64_t identity)
{
	media_host::owner owner;
	owner.disc.identity = identity;
	return save(b, buffer, size, owner);
}

bool save(blocks &b, void *buffer, std::size_t size, const media_host::owner &owner)
{
	// The sizes stay 64 bits wide so that their sum is compared with the buffer before anything is
	// narrowed. With blocks of 1000, 200 and 50 bytes, sound starts at 1000, input at 1200 and the
	// trailer at 1250, and the buffer needs at least 1762 bytes.
	const std::uint64_t a = b.machine_size();
	const std::uint64_t s = b.sound_size();
	const std::uint64_t c = b.input_size();
	if (!buffer || std::uint64_t(size) < a + s + c + TRAILER_SIZE)
		return false;

	auto *const out = static_cast<std::uint8_t *>(buffer);
	// Clears the whole buffer, not just the blob, so that bytes behind the trailer do not vary
	// between two saves. From here on the old contents are gone, even if a block fails to write
	// and the result is false.
	std::memset(out, 0, size);
	write_trailer(out + a + s + c, owner);

	if (b.write_machine(out, std::size_t(a)) != 0)
		return false;
	if (!b.write_sound(out + a, std::size_t(s)))
		return false;
	return b.write_input(out + a + s, std::size_t(c));
}

bool restore(blocks &b, const void *data, std::size_t size, trailer_handler restored, std::string *why, trailer_check prepare)
{
	// the host says only that the load failed: every refusal gives its reason
	auto refuse = [why] (const std::string &reason, bool log = true) {
		// Logging is skipped for a machine buffer refused by its check, which has already logged
		// the reason; the caller still receives the text.
		if (log)
			host_log(RETRO_LOG_ERROR, "Save state refused: %s\n", reason.c_str());
		if (why)
			*why = reason;
		return false;
	};
	const std::uint64_t a = b.machine_size();
	if (!data)
		return refuse("the host gave no data");
	const std::uint64_t s = b.sound_size();
	const std::uint64_t c = b.input_size();
	const std::uint64_t full = a + s + c;
	// Only two shapes pass: exactly the machine block, or all three blocks with anything behind
	// them. With blocks of 1000, 200 and 50 bytes, 1000 is the short form, 1100 is refused, and
	// 1250 or more is the full form.
	const bool short_form = std::uint64_t(size) == a;
	if (!short_form && std::uint64_t(size) < full)
		return refuse(util::string_format("it is %u bytes, and this machine's is %u bytes (its machine state alone) or "
				"%u bytes or more (the whole state): it is cut short or of another build", std::uint64_t(size), a, full));

	const auto *const in = static_cast<const std::uint8_t *>(data);
	// the check logs its own reason
	if (!b.check_machine(in, std::size_t(a)))
	{
		const std::string reason = b.machine_refusal();
		return refuse(reason.empty() ? std::string("its machine state does not fit this machine") : reason, false);
	}
	const std::uint8_t *const sound_block = in + a;
	const std::uint8_t *const input_block = in + a + s;
	// The short form has no trailer: the pointer stands at the end of the data and goes with
	// length 0, so it must not be read through. In the full form the length covers all that is
	// left, such as 750 bytes of a 2000-byte buffer whose blocks take 1250.
	const std::uint8_t *const trailer = short_form ? in + a : in + full;
	const std::size_t trailer_length = short_form ? 0 : std::size_t(std::uint64_t(size) - full);

	// host thread only; reused so that rewinding every frame allocates nothing
	static std::vector<std::uint8_t> kept_input;
	if (!short_form)
	{
		if (!b.check_sound(sound_block, std::size_t(s), in, std::size_t(a)))
			return refuse("its sound block does not fit this machine");
		if (!b.read_input(input_block, std::size_t(c), true))
			return refuse("its input block does not fit this machine");
		if (!disk_control::valid_state(trailer, trailer_length))
			return refuse("its trailer is damaged");
		std::string reason;
		// The caller's step comes after the checks because it may itself change something, such as
		// the disc in the drive, and a state that does not fit must not get that far.
		if (prepare && !prepare(trailer, trailer_length, reason))
			return refuse(reason);
		// The input in force is kept before the new one replaces it, so that it can be put back if
		// the machine state is refused below.
		kept_input.resize(std::size_t(c));
		if (!b.write_input(kept_input.data(), kept_input.size()))
			return refuse("the input state in force could not be kept");
		// The result is not looked at, as the same bytes have just passed the check-only read.
		b.read_input(input_block, std::size_t(c), false);
	}

	if (const int error = b.read_machine(in, std::size_t(a)); error != 0)
	{
		// Puts the kept input back, so that the machine does not go on with the input of a state
		// that was refused.
		if (!short_form)
			b.read_input(kept_input.data(), kept_input.size(), false);
		return refuse(util::string_format("its machine state could not be applied (error %d)", error));
	}

	if (!short_form && !b.read_sound(sound_block, std::size_t(s), false))
	{
		host_log(RETRO_LOG_ERROR, "Save state: its sound block could not be applied after the machine state was\n");
		if (why)
			*why = "its sound block could not be applied after the machine state was";
		return false;
	}

	// Runs for the short form too, with length 0, so a handler must cope with an empty trailer.
	if (restored)
		restored(trailer, trailer_length);
	return true;
}


namespace {

// The RAM entry the host sees: the last plain RAM entry, else the last
// shared one, else the last read-only one.
struct ram_choice
{
	struct pick
	{
		std::uint64_t size = 0;
		void *memory = nullptr;
		std::uint64_t backing = 0;
	};
	pick plain, shared, other;

	// A size of 0 means that no entry of that kind was found, as a stored entry spans at least one
	// address. If none was found at all, the result is the empty pick, with size 0 and a null
	// pointer.
	const pick &best() const noexcept { return plain.size ? plain : shared.size ? shared : other; }
};

std::uint64_t entry_bytes(const address_space_config &config, const address_map_entry &entry)
{
	// Widened to 64 bits before the addition, so a range that ends at 0xffffffff does not wrap to
	// 0.
	const std::uint64_t units = std::uint64_t(entry.m_addrend) + 1 - std::uint64_t(entry.m_addrstart);
	const int shift = config.addr_shift();
	// A negative shift means that one address holds several bytes, a positive one that several
	// addresses share a byte. For 4096 addresses, a shift of -1 gives 8192 bytes and a shift of 3
	// gives 512.
	return (shift < 0) ? (units << -shift) : (units >> shift);
}

// A RAM entry that a later entry of the map covers is memory the machine no
// longer reads: the host would see bytes that never change.
bool live_ram(const address_space &space, const address_map_entry &entry)
{
	const auto *const base = static_cast<const std::uint8_t *>(entry.m_memory);
	if (!base)
		return false;
	const std::uint64_t bytes = entry_bytes(space.space_config(), entry);
	const auto *const first = static_cast<const std::uint8_t *>(space.get_read_ptr(entry.m_addrstart));
	const auto *const last = static_cast<const std::uint8_t *>(space.get_read_ptr(entry.m_addrend));
	// The first address must read from the very start of the entry's memory, while the last need
	// only fall inside it: for 4096 bytes, any offset from 0 to 4095 will do.
	return first == base && last && last >= base && std::uint64_t(last - base) < bytes;
}

ram_choice choose_ram(running_machine &machine)
{
	ram_choice choice;
	for (device_t &device : device_enumerator(machine.root_device()))
	{
		device_memory_interface *memory = nullptr;
		if (!device.interface(memory))
			continue;
		for (int spacenum = 0; spacenum < memory->space_slot_count(); ++spacenum)
		{
			if (!memory->has_space(spacenum))
				continue;
			address_space &space = memory->space(spacenum);
			const address_map *const map = space.map();
			if (!map)
				continue;
			for (const address_map_entry *entry = map->first(); entry; entry = entry->next())
			{
				if (entry->m_read.m_type != HANDLER_RAM || !live_ram(space, *entry))
					continue;
				// An entry not writable as RAM goes to the last-resort slot, shared or not. Each
				// match overwrites its slot, so the last one in device, space and map order wins.
				ram_choice::pick &slot = (entry->m_write.m_type != HANDLER_RAM) ? choice.other
						: entry->m_share ? choice.shared : choice.plain;
				// Counted in addresses, whereas the backing below is in bytes; the two differ when
				// the space has an address shift.
				slot.size = std::uint64_t(entry->m_addrend) - entry->m_addrstart + 1;
				slot.memory = entry->m_memory;
				slot.backing = entry_bytes(space.space_config(), *entry);
			}
		}
	}
	return choice;
}

} // namespace

std::size_t system_ram_size(running_machine &machine)
{
	return std::size_t(choose_ram(machine).best().size);
}

void *system_ram_data(running_machine &machine)
{
	// With 4096 addresses and 512 bytes behind them the pointer is withheld, since a host reading
	// 4096 bytes would run past the memory. With 8192 bytes behind them it is given.
	const ram_choice choice = choose_ram(machine);
	const ram_choice::pick &pick = choice.best();
	// the host reads the reported size at the pointer
	return (pick.memory && pick.backing >= pick.size) ? pick.memory : nullptr;
}

} // namespace host_state


namespace disk_control {

legacy_check legacy_media_check = &cdi_legacy_media_mismatch;

namespace {

// What a trailer records, when it records anything; a damaged one of
// before the game is left out with a warning, as if the trailer named none.
bool trailer_owner(const std::uint8_t *trailer, std::size_t length, media_host::owner &owner)
{
	const host_state::trailer_reading read = host_state::read_trailer(trailer, length, owner);
	if (read == host_state::trailer_reading::DAMAGED)
		host_log(RETRO_LOG_WARN, "Save state: its disc record is damaged and was left out\n");
	return read == host_state::trailer_reading::DISC;
}

} // namespace

bool valid_state(const std::uint8_t *trailer, std::size_t length)
{
	if (length == 0)
		return true;
	media_host::owner owner;
	bool of_game = false;
	const host_state::trailer_reading read = host_state::read_trailer(trailer, length, owner, &of_game);
	if (read == host_state::trailer_reading::CUT)
		return false;
	// what a state belongs to is its guard: a damaged record of it is no state to load
	if (read == host_state::trailer_reading::DAMAGED && of_game)
		return false;
	// A damaged record of an older form passes here too; trailer_owner later leaves it out with a
	// warning.
	if (read != host_state::trailer_reading::NONE)
		return true;
	// Bytes without a record must all be zero: a single other value means this is not a trailer
	// known here.
	for (std::size_t i = 0; i < length; ++i)
		if (trailer[i])
			return false;
	return true;
}

bool bring_back_state_disc(const std::uint8_t *trailer, std::size_t length, std::string &why)
{
	media_host::owner wanted;
	// Without a usable record, or without a machine, there is nothing to bring back. That counts
	// as success, so the restore goes on with the drive as it is.
	if (!trailer_owner(trailer, length, wanted))
		return true;
	running_machine *const machine = current_machine();
	if (!machine)
		return true;
	media_host::refusal refused;
	if (machine->bring_back_disc(host_media(), wanted, refused))
		return true;
	why = refused.why;
	return false;
}

void restored(const std::uint8_t *trailer, std::size_t length)
{
	running_machine *const machine = current_machine();
	device_image_interface *const drive = find_drive();
	if (!machine || !drive)
		return;

	bool differs;
	media_host::owner saved;
	// A record names its disc, which is compared with the mounted one. Any other reading, a
	// damaged record included, leaves the question to the disc controller's check, and without
	// that controller nothing is signalled.
	if (host_state::read_trailer(trailer, length, saved) == host_state::trailer_reading::DISC)
		differs = !mounted_is(saved.disc);
	else
	{
		device_t *const cdic = machine->root_device().subdevice("cdic");
		if (!cdic)
			return;
		differs = legacy_media_check(*cdic);
	}
	if (!differs)
		return;

	auto *const cdrom = dynamic_cast<cdrom_image_device *>(&drive->device());
	if (!cdrom)
		return;
	// The change is signalled as 0 and then 1 when a disc is mounted; an empty drive gets only the
	// 0.
	cdrom->write_media_change(0);
	if (cdrom->disc_file())
		cdrom->write_media_change(1);
}

} // namespace disk_control
