// The registration both state fuzz targets load into: items of every shape
// on a machine-less save manager, whose system name is empty.
#ifndef KIRO_FUZZ_STATE_FIXTURE_H
#define KIRO_FUZZ_STATE_FIXTURE_H

#include "emu/state/save.h"

#include <cstdlib>
#include <cstring>

namespace statefuzz {

struct fixture
{
	std::uint8_t bytes[7];
	std::uint16_t words[3];
	std::uint32_t strided[6]; // 3 blocks of 4 bytes, stride 8
	std::uint64_t quad;
	attotime when;
	std::uint8_t snapshot[sizeof(bytes) + sizeof(words) + sizeof(strided) + sizeof(quad) + sizeof(when)];
	int postloads = 0;
	save_manager save;

	fixture()
	{
		save.save_item(nullptr, "fuzz", nullptr, 0, bytes, "bytes");
		save.save_item(nullptr, "fuzz", ":dev", 1, words, "words");
		save.save_memory(nullptr, "fuzz", nullptr, 0, "strided", strided, 4, 1, 3, 8);
		save.save_item(nullptr, "fuzz", nullptr, 10, quad, "quad");
		save.save_item(nullptr, "fuzz", nullptr, 0, when, "when");
		save.register_postload(save_manager::save_prepost_delegate([this] () { postloads++; }, "fixture::postload"));
		save.allow_registration(false);
	}

	void fill()
	{
		std::memset(bytes, 0xA5, sizeof(bytes));
		std::memset(words, 0xA5, sizeof(words));
		std::memset(strided, 0xA5, sizeof(strided));
		std::memset(&quad, 0xA5, sizeof(quad));
		when = attotime(7, 7);
		take(snapshot);
		postloads = 0;
	}

	void take(std::uint8_t *dest) const
	{
		std::memcpy(dest, bytes, sizeof(bytes));
		dest += sizeof(bytes);
		std::memcpy(dest, words, sizeof(words));
		dest += sizeof(words);
		std::memcpy(dest, strided, sizeof(strided));
		dest += sizeof(strided);
		std::memcpy(dest, &quad, sizeof(quad));
		dest += sizeof(quad);
		std::memcpy(dest, &when, sizeof(when));
	}

	// a failed load must leave every item as it was and run no postload
	void check(save_error result) const
	{
		if (result == STATERR_NONE)
		{
			if (postloads != 1)
				std::abort();
			return;
		}
		std::uint8_t now[sizeof(snapshot)];
		take(now);
		if (std::memcmp(now, snapshot, sizeof(now)) || postloads)
			std::abort();
	}
};

} // namespace statefuzz

#endif
