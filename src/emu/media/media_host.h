// The host's own view of the machine's disc drive, when it keeps one (a host
// front-end's disc list). The emulation tells it of every medium mounted or
// removed while the machine runs, asks it which disc a state records, and
// asks it to bring back a state's disc before that state is applied.
#ifndef KIRO_EMU_MEDIA_MEDIA_HOST_H
#define KIRO_EMU_MEDIA_MEDIA_HOST_H

#include <cstdint>
#include <string>

class device_image_interface;
class running_machine;

class media_host
{
public:
	// A disc as a state records it: its identity, 0 when the drive was
	// empty, the image's file name, which messages name, and where it lay:
	// its file name or its path from the content file's folder (opened only
	// to see whether it holds the recorded disc). The identity is what the
	// disc holds; a disc that could not be read whole is known by its place
	// alone. A state of the last build records a hash of the image's path
	// instead, its slots the path too, its host states the hash alone.
	struct disc
	{
		std::uint64_t identity = 0;
		bool path_hash = false;
		std::string name;
		std::string place = {};
		bool by_place = false;
		bool hash_alone = false;
	};

	virtual ~media_host() = default;

	// after a medium was mounted, failed to mount once the one in had gone
	// out, or was removed; a file the device refused changed nothing
	virtual void image_changed(device_image_interface &image) = 0;
	// the disc in the machine's drive; false when it has no drive
	virtual bool current_disc(running_machine &machine, disc &out) = 0;
	// Puts the state's disc in the drive when another one is in. False with
	// the reason, a clause ("it was saved with ..."), when the content does
	// not hold that disc or it cannot be mounted; the drive is as it was.
	virtual bool bring_back(running_machine &machine, const disc &wanted, std::string &why) = 0;
	// Whether the host checks, once the start returns, that the disc it
	// chose is in the drive: the start's own state load, which may bring
	// another disc back, then waits for the machine's first frame.
	virtual bool checks_start_disc() const { return false; }
};

#endif // KIRO_EMU_MEDIA_MEDIA_HOST_H
