#include "emu/state/owner_record.h"

#include "util/files/core_file.h"
#include "util/files/streams.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <cstring>

namespace owner_record {

namespace {

constexpr char DISC_MAGIC[8] = { 'C', 'D', 'I', 'D', 'I', 'S', 'C', '2' };
constexpr char PLACE_MAGIC[8] = { 'C', 'D', 'I', 'P', 'L', 'A', 'C', 'E' };
constexpr char OLD_DISC_MAGIC[8] = { 'C', 'D', 'I', 'D', 'I', 'S', 'C', '1' };
constexpr char PATH_HASH_MAGIC[8] = { 'C', 'D', 'I', 'M', 'E', 'D', 'I', 'A' };

// the game's footer in a slot: the record's length and the magic
constexpr std::uint32_t GAME_FOOTER = 12;
// the older footer: a magic, an identity and the place's length
constexpr std::uint32_t OLD_FOOTER = 20;
// the older trailers: 16 bytes, or 20 and the place
constexpr std::size_t OLD_TRAILER = 16;
constexpr std::size_t PLACE_TRAILER_HEAD = 20;

std::uint64_t le(const std::uint8_t *p, int bytes)
{
	std::uint64_t value = 0;
	for (int i = 0; i < bytes; i++)
		value |= std::uint64_t(p[i]) << (8 * i);
	return value;
}

void put(std::vector<std::uint8_t> &out, std::uint64_t value, int bytes)
{
	for (int i = 0; i < bytes; i++)
		out.push_back(std::uint8_t(value >> (8 * i)));
}

// The file layer's whole read; false with `error` set when the file failed
// or ended before the size it was given
bool read_whole(util::random_read &file, std::uint64_t at, void *buffer, std::size_t length, std::error_condition &error)
{
	std::size_t got = 0;
	error = util::core_file::read_whole_at(file, at, buffer, length, got);
	if (!error && got != length)
		error = std::errc::io_error;
	return !error;
}

// Which of the records of before the game a magic opens.
struct older_magic
{
	bool disc, place, old_disc, path_hash;

	explicit older_magic(const std::uint8_t *magic)
		: disc(!std::memcmp(magic, DISC_MAGIC, 8)), place(!std::memcmp(magic, PLACE_MAGIC, 8)),
		  old_disc(!std::memcmp(magic, OLD_DISC_MAGIC, 8)), path_hash(!std::memcmp(magic, PATH_HASH_MAGIC, 8))
	{
	}
	bool any() const { return disc || place || old_disc || path_hash; }
};

reading damaged(reading out, const char *why)
{
	out.what = found::DAMAGED;
	out.why = why;
	return out;
}

reading unread(reading out)
{
	out.what = found::UNREAD;
	out.why = "its record of what it belongs to cannot be read";
	return out;
}

// Whether a magic opens the game's record: today's, or the last builds'
// without the time, the count and the discs (`old`).
bool game_magic(const std::uint8_t *magic, bool &old)
{
	old = !std::memcmp(magic, OLD_GAME_MAGIC, 8);
	return old || !std::memcmp(magic, GAME_MAGIC, 8);
}

// The game's record at `bytes`, `available` of them there. With `exact`
// the record is all of them (a slot's, whose footer gave its length).
reading parse_game(const std::uint8_t *bytes, std::size_t available, bool exact, reading out)
{
	out.of_game = true;
	bool old = false;
	game_magic(bytes, old);
	const std::size_t head = old ? OLD_HEAD : HEAD;
	if (available < head)
		return damaged(out, "its game record is cut short");
	const std::uint64_t length = le(bytes + 8, 4);
	const std::uint32_t name = std::uint32_t(le(bytes + 44, 2)), place = std::uint32_t(le(bytes + 46, 2)), lay = std::uint32_t(le(bytes + 48, 2));
	const std::uint32_t discs = old ? 0 : std::uint32_t(le(bytes + 74, 2));
	const std::size_t names_at = head + DISC_ENTRY * discs;
	if (length > available || (exact && length != available) || length != names_at + name + place + lay)
		return damaged(out, "its game record's lengths do not fit it");
	if (name > MAX_NAME || place > MAX_PLACE || lay > MAX_PLACE || discs > MAX_DISCS)
		return damaged(out, "its game record's lengths do not fit it");
	media_host::owner &o = out.owner;
	o.game.identity = le(bytes + 12, 8);
	o.game.toc = le(bytes + 20, 8);
	o.disc.identity = le(bytes + 28, 8);
	o.disc.toc = le(bytes + 36, 8);
	if (!old)
	{
		out.stamp.saved = le(bytes + 50, 8);
		out.stamp.count = le(bytes + 58, 8);
		out.stamp.seen = le(bytes + 66, 8);
	}
	for (std::uint32_t i = 0; i < discs; i++)
	{
		const media_host::held held{ le(bytes + head + DISC_ENTRY * i, 8), le(bytes + head + DISC_ENTRY * i + 8, 8) };
		// what tells a disc is its table of contents
		if (!held.toc)
			return damaged(out, "its game record names a disc but not what it holds");
		o.game.discs.push_back(held);
	}
	const char *const text = reinterpret_cast<const char *>(bytes + names_at);
	if (std::memchr(text, 0, name + place + lay))
		return damaged(out, "its game record's names hold a NUL");
	// what tells a game or a disc is its table of contents; an empty drive
	// lay nowhere
	if (!o.game.toc && (o.game.identity || name || discs))
		return damaged(out, "its game record names a game but not what it holds");
	if (!o.disc.toc && o.disc.identity)
		return damaged(out, "its game record names a disc but not what it holds");
	if (!o.disc.toc && (place || lay))
		return damaged(out, "its game record places an empty drive");
	o.game.name = shown_name(std::string_view(text, name));
	o.disc.place.assign(text + name, place);
	o.disc.lay.assign(text + name + place, lay);
	o.disc.name = shown_name(o.disc.place);
	out.what = found::RECORD;
	return out;
}

} // anonymous namespace

std::string shown_name(std::string_view recorded)
{
	std::string name(util::core_filename_leaf(recorded));
	for (char &c : name)
		if (std::uint8_t(c) < 0x20 || c == 0x7f)
			c = '?';
	return name;
}

std::string told_apart(const media_host::owner &owner, std::string_view ours)
{
	const media_host::disc &disc = owner.disc;
	if (disc.none())
		return " (its drive empty)";
	const std::string &game = owner.game.name;
	std::string text;
	// its disc where the game's own name does not say it
	if (disc.name != game)
		text = "its disc " + disc.name;
	const std::string &lay = disc.lay.empty() ? disc.place : disc.lay;
	if (disc.name == shown_name(ours) && !lay.empty())
	{
		// where a disc of this one's name lay: the folder, by its name alone
		std::string_view folder = std::string_view(lay).substr(0, lay.size() - util::core_filename_leaf(lay).size());
		while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
			folder.remove_suffix(1);
		if (!folder.empty())
			text += (text.empty() ? "in " : " in ") + shown_name(folder);
	}
	return text.empty() ? std::string() : " (" + text + ")";
}

reading read(util::random_read &file, std::uint64_t size, std::uint64_t header)
{
	reading out;
	out.start = size;
	if (size < header + GAME_FOOTER)
		return out;
	std::uint8_t footer[OLD_FOOTER];
	const std::uint32_t tail = size >= header + OLD_FOOTER ? OLD_FOOTER : GAME_FOOTER;
	if (!read_whole(file, size - tail, footer, tail, out.error))
		return unread(out);
	const std::uint8_t *const game_footer = footer + tail - GAME_FOOTER;
	bool old_game = false;
	if (game_magic(game_footer + 4, old_game))
	{
		const std::uint64_t length = le(game_footer, 4);
		out.of_game = true;
		if (length < (old_game ? OLD_HEAD : HEAD) || length > size - header - GAME_FOOTER)
			return damaged(out, "its game record's lengths do not fit it");
		std::vector<std::uint8_t> record(static_cast<std::size_t>(length));
		if (!read_whole(file, size - GAME_FOOTER - length, record.data(), record.size(), out.error))
			return unread(out);
		if (std::memcmp(record.data(), game_footer + 4, 8))
			return damaged(out, "its game record is cut short");
		out = parse_game(record.data(), record.size(), true, out);
		if (out.what == found::RECORD)
			out.start = size - GAME_FOOTER - length;
		return out;
	}
	if (tail < OLD_FOOTER)
		return out;

	const older_magic magic(footer);
	if (!magic.any())
		return out;
	const bool disc = magic.disc, place = magic.place, old_disc = magic.old_disc, path_hash = magic.path_hash;
	const std::uint64_t identity = le(footer + 8, 8);
	const std::uint64_t length = le(footer + 16, 4);
	if (length > MAX_PLACE || length > size - header - OLD_FOOTER)
		return damaged(out, "its disc record is damaged");
	std::string recorded(std::size_t(length), '\0');
	if (length && !read_whole(file, size - OLD_FOOTER - length, recorded.data(), std::size_t(length), out.error))
		return unread(out);
	// only a damaged record names a disc of no identity, or a disc known
	// by its place at no place
	if ((disc || old_disc) && !identity && length)
		return damaged(out, "its disc record names a disc but no identity");
	if (place && (identity || !length))
		return damaged(out, "its disc record is damaged");
	if (path_hash && !identity)
		return damaged(out, "its disc record is damaged");
	media_host::disc &d = out.owner.disc;
	out.what = found::RECORD;
	d.identity = identity;
	d.path_hash = path_hash;
	d.by_place = place;
	d.name = shown_name(recorded);
	// the first records held the file name alone: a place in the content's folder
	d.place = std::move(recorded);
	out.start = size - OLD_FOOTER - length;
	return out;
}

reading read_trailer(const std::uint8_t *trailer, std::size_t length, std::size_t whole)
{
	reading out;
	if (!trailer || length < OLD_TRAILER)
		return out;
	bool old_game = false;
	if (game_magic(trailer, old_game))
	{
		// today's trailer is always whole: a shorter one was cut
		if (length < whole)
		{
			out.what = found::CUT;
			out.of_game = true;
			return out;
		}
		return parse_game(trailer, length, false, out);
	}
	const older_magic magic(trailer);
	if (!magic.any())
		return out;
	const bool current = magic.disc, place = magic.place, old = magic.old_disc, path_hash = magic.path_hash;
	media_host::disc &d = out.owner.disc;
	d.identity = le(trailer + 8, 8);
	if (old || path_hash)
	{
		// the last build's hash of a path it did not keep
		d.path_hash = path_hash;
		d.hash_alone = path_hash;
		out.what = found::RECORD;
		return out;
	}
	if (length < whole)
	{
		out.what = found::CUT;
		return out;
	}
	const std::uint64_t size = le(trailer + 16, 4);
	if (size > length - PLACE_TRAILER_HEAD || std::memchr(trailer + PLACE_TRAILER_HEAD, 0, std::size_t(size)))
		return damaged(out, "its disc record is damaged");
	const std::string recorded(reinterpret_cast<const char *>(trailer + PLACE_TRAILER_HEAD), std::size_t(size));
	// only a damaged trailer names a disc of no identity, or a disc known by
	// its place at no place
	if ((current && !d.identity && size) || (place && (d.identity || !size)))
		return damaged(out, "its disc record is damaged");
	d.by_place = place;
	d.place = recorded;
	d.name = shown_name(recorded);
	out.what = found::RECORD;
	return out;
}

namespace {

// The record of `owner` saved at `when` in at most `limit` bytes. Where
// there is no room, where the disc lay (the one place a disc not read
// whole is taken from) is kept first: the place names its file alone, then
// the game's name goes; only then where it lay, the place whole again if it
// fits so. The game's discs are cut first, from the end of the list, but
// the first of them goes only where no name fits beside it.
std::vector<std::uint8_t> record_of(const media_host::owner &owner, const stamp &when, std::size_t limit)
{
	const media_host::disc &d = owner.disc;
	// a disc known by its identity alone (a caller that read no more) is
	// told by it in either field
	const std::uint64_t toc = d.toc ? d.toc : d.identity;
	const bool disc = toc != 0;
	const bool game = owner.game.toc != 0;
	// a file name is a place too: in the content's folder
	const std::string whole_place = !disc ? std::string() : !d.place.empty() ? d.place : std::string(util::core_filename_leaf(d.name));
	std::string whole_name = game ? owner.game.name : std::string();
	if (whole_name.size() > MAX_NAME)
		whole_name = std::string(util::core_filename_leaf(whole_name)).substr(0, MAX_NAME);
	const std::string whole_lay = (disc && d.lay.size() <= MAX_PLACE) ? d.lay : std::string();
	const std::string leaf = std::string(util::core_filename_leaf(whole_place)).substr(0, MAX_PLACE);
	const std::string &long_place = whole_place.size() > MAX_PLACE ? leaf : whole_place;
	// the game's discs that tell anything, as many as a record holds
	std::vector<media_host::held> discs;
	if (game)
		for (const media_host::held &held : owner.game.discs)
			if (held.toc && discs.size() < MAX_DISCS)
				discs.push_back(held);
	struct choice { const std::string &name, &place, &lay; };
	const std::string none;
	const choice choices[] = {
		{ whole_name, long_place, whole_lay },
		{ whole_name, leaf, whole_lay },
		{ none, leaf, whole_lay },
		{ whole_name, long_place, none },
		{ whole_name, leaf, none },
	};
	std::string name, place = leaf, lay;
	bool fitted = false;
	// each choice with as many of the discs as fit, its first kept longest
	const std::size_t fewest = std::min<std::size_t>(discs.size(), 1);
	for (std::size_t least : { fewest, std::size_t(0) })
		for (const choice &c : choices)
		{
			const std::size_t names = c.name.size() + c.place.size() + c.lay.size();
			if (fitted || HEAD + DISC_ENTRY * least + names > limit)
				continue;
			name = c.name;
			place = c.place;
			lay = c.lay;
			fitted = true;
			discs.resize(std::min(discs.size(), (limit - HEAD - names) / DISC_ENTRY));
		}
	// a file name longer than the room left: cut
	if (!fitted)
	{
		discs.clear();
		place.resize(std::min(place.size(), limit > HEAD ? limit - HEAD : 0));
	}
	std::vector<std::uint8_t> out(GAME_MAGIC, GAME_MAGIC + 8);
	put(out, HEAD + DISC_ENTRY * discs.size() + name.size() + place.size() + lay.size(), 4);
	put(out, game ? owner.game.identity : 0, 8);
	put(out, owner.game.toc, 8);
	put(out, disc ? d.identity : 0, 8);
	put(out, toc, 8);
	put(out, name.size(), 2);
	put(out, place.size(), 2);
	put(out, lay.size(), 2);
	put(out, when.saved, 8);
	put(out, when.count, 8);
	put(out, when.seen, 8);
	put(out, discs.size(), 2);
	for (const media_host::held &held : discs)
	{
		put(out, held.identity, 8);
		put(out, held.toc, 8);
	}
	out.insert(out.end(), name.begin(), name.end());
	out.insert(out.end(), place.begin(), place.end());
	out.insert(out.end(), lay.begin(), lay.end());
	return out;
}

} // anonymous namespace

std::vector<std::uint8_t> bytes_of(const media_host::owner &owner, const stamp &when)
{
	std::vector<std::uint8_t> out = record_of(owner, when, HEAD + DISC_ENTRY * MAX_DISCS + MAX_NAME + 2 * MAX_PLACE);
	const std::size_t length = out.size();
	put(out, length, 4);
	out.insert(out.end(), GAME_MAGIC, GAME_MAGIC + 8);
	return out;
}

void write_trailer(const media_host::owner &owner, const stamp &when, std::uint8_t *trailer, std::size_t length)
{
	std::memset(trailer, 0, length);
	const std::vector<std::uint8_t> record = record_of(owner, when, length);
	std::memcpy(trailer, record.data(), std::min(record.size(), length));
}

} // namespace owner_record
