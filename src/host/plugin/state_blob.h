// The host's save states: one blob of the machine's state buffer, the sound
// block and the input block, then a trailer naming the disc that was
// mounted. A restore checks the size, both blocks and the trailer before it
// changes anything. Also the host's view of the system RAM.
#ifndef KIRO_HOST_PLUGIN_STATE_BLOB_H
#define KIRO_HOST_PLUGIN_STATE_BLOB_H

#include "emu/media/media_host.h"

#include <cstddef>
#include <cstdint>
#include <string>

class device_t;
class running_machine;

namespace host_state {

// The trailer: what the state belongs to (the game and the mounted disc, as
// owner_record lays it out), zeros behind it. Older trailers still load:
// the two of the disc record are a magic, the disc's identity, the length of
// its place and the place; older still are 16 bytes, a magic and the
// identity: the first magic's is what the disc holds, the last build's a
// hash of the image's path.
constexpr std::size_t TRAILER_SIZE = 512;

// Writes the trailer of `owner` into TRAILER_SIZE bytes.
void write_trailer(std::uint8_t *trailer, const media_host::owner &owner);

enum class trailer_reading { NONE, DISC, DAMAGED, CUT };
// What a trailer records. DAMAGED: a magic, but what follows cannot be (a
// place past the trailer, a disc named with no identity); `of_game` says
// whether it is of today's form, whose damage refuses the state. CUT: one
// of the newer magics shorter than today's trailer, which is always whole:
// the blob was cut short.
trailer_reading read_trailer(const std::uint8_t *trailer, std::size_t length, media_host::owner &owner, bool *of_game = nullptr);

// The three blocks of a running machine. Each size is fixed while the
// machine runs; a check-only read changes nothing.
class blocks
{
public:
	virtual ~blocks() = default;

	virtual std::uint64_t machine_size() = 0;
	// whether the machine buffer may be applied to this machine at all,
	// checked before anything changes; a refusal is logged
	virtual bool check_machine(const void *buffer, std::size_t length)
	{
		(void)buffer;
		(void)length;
		return true;
	}
	// why the last check or read of a machine buffer refused it
	virtual std::string machine_refusal() { return std::string(); }
	// 0 when written or applied, otherwise the save manager's error
	virtual int write_machine(void *buffer, std::size_t length) = 0;
	virtual int read_machine(const void *buffer, std::size_t length) = 0;

	virtual std::uint64_t sound_size() = 0;
	virtual bool write_sound(void *buffer, std::size_t length) = 0;
	virtual bool read_sound(const void *buffer, std::size_t length, bool check_only) = 0;
	// the check of a sound block against the machine buffer it comes with
	virtual bool check_sound(const void *buffer, std::size_t length, const void *machine, std::size_t machine_length)
	{
		(void)machine;
		(void)machine_length;
		return read_sound(buffer, length, true);
	}

	virtual std::uint64_t input_size() = 0;
	virtual bool write_input(void *buffer, std::size_t length) = 0;
	virtual bool read_input(const void *buffer, std::size_t length, bool check_only) = 0;
};


// The blocks of a started machine: its save manager, sound manager and
// input block.
class machine_blocks : public blocks
{
public:
	explicit machine_blocks(running_machine &machine) : m_machine(machine) {}

	std::uint64_t machine_size() override;
	// refuses a buffer saved under the other video standard
	bool check_machine(const void *buffer, std::size_t length) override;
	std::string machine_refusal() override;
	int write_machine(void *buffer, std::size_t length) override;
	int read_machine(const void *buffer, std::size_t length) override;
	std::uint64_t sound_size() override;
	bool write_sound(void *buffer, std::size_t length) override;
	bool read_sound(const void *buffer, std::size_t length, bool check_only) override;
	// the buffers' ends against the time the machine buffer resumes from
	bool check_sound(const void *buffer, std::size_t length, const void *machine, std::size_t machine_length) override;
	std::uint64_t input_size() override;
	bool write_input(void *buffer, std::size_t length) override;
	bool read_input(const void *buffer, std::size_t length, bool check_only) override;

private:
	running_machine &m_machine;
};

// A + B + C + TRAILER_SIZE
std::uint64_t blob_size(blocks &b);

// Fills all `size` bytes: blocks, the trailer of the owner, zeros.
bool save(blocks &b, void *buffer, std::size_t size, const media_host::owner &owner);
// a disc known by its identity alone
bool save(blocks &b, void *buffer, std::size_t size, std::uint64_t identity);

// Called with the bytes after the blocks once a restore was applied.
using trailer_handler = void (*)(const std::uint8_t *trailer, std::size_t length);
// Called with them once every block and the trailer checked, before anything
// is applied; false with the reason refuses the state.
using trailer_check = bool (*)(const std::uint8_t *trailer, std::size_t length, std::string &why);

// Accepts the full form (A + B + C bytes or more) and the short form of
// exactly A bytes; nothing changes unless everything checks. Every refusal
// is logged with its reason, which `why` receives too.
bool restore(blocks &b, const void *data, std::size_t size, trailer_handler restored, std::string *why = nullptr,
		trailer_check prepare = nullptr);

// The system RAM the host may read: the size of the chosen RAM entry and,
// when plain memory backs all of it, its bytes; 0 and null otherwise.
std::size_t system_ram_size(running_machine &machine);
void *system_ram_data(running_machine &machine);

} // namespace host_state

namespace disk_control {

// A trailer is valid when empty, when it starts with a magic (today's
// whole and sound), or when it is all zero.
bool valid_state(const std::uint8_t *trailer, std::size_t length);

// After a restore: tells the drive of a disc change when the state was
// saved with another disc (by identity, or for old states by the disc
// controller's own check).
void restored(const std::uint8_t *trailer, std::size_t length);

// Before a host state is applied: the disc its trailer names goes back in
// the drive (and the disc list's index follows). False with the reason when
// it is another game's or the content lacks its disc; a trailer without an
// identity leaves the drive be.
bool bring_back_state_disc(const std::uint8_t *trailer, std::size_t length, std::string &why);

// The disc controller's check for old states; replaced in tests.
using legacy_check = bool (*)(device_t &cdic);
extern legacy_check legacy_media_check;

} // namespace disk_control

#endif // KIRO_HOST_PLUGIN_STATE_BLOB_H
