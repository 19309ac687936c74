// Save-state registry and the state layout in its three carriers.
#include "emu/state/save.h"

#include "emu/emu_exception.h"
#include "emu/main.h"
#include "emu/machine/machine.h"
#include "emu/machine/emuopts.h"
#include "emu/media/fileio.h"
#include "emu/sound/sound.h"
#include "host/services/osdcore.h"
#include "util/files/core_file.h"
#include "util/corestr.h"
#include "util/le_bytes.h"
#include "util/files/stream_filters.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr bool NATIVE_MSB_FIRST = (std::endian::native == std::endian::big);
constexpr int FILE_COMPRESSION_LEVEL = 6;
constexpr std::size_t FILE_BUFFER_SIZE = 16384;

// loading a state written in the other byte order?
bool needs_flip(const std::uint8_t *header) noexcept
{
	return bool(header[9] & save_manager::SS_MSB_FIRST) != NATIVE_MSB_FIRST;
}

} // anonymous namespace


//**************************************************************************
//  entries
//**************************************************************************

void save_manager::state_entry::flip_data() noexcept
{
	auto *block = static_cast<std::uint8_t *>(address);
	for (std::uint32_t b = 0; b < blockcount; b++, block += stride)
	{
		std::uint8_t *elem = block;
		switch (valsize)
		{
		case 2:
			for (std::uint32_t i = 0; i < valcount; i++, elem += 2)
				std::swap(elem[0], elem[1]);
			break;
		case 4:
		case 8:
			for (std::uint32_t i = 0; i < valcount; i++, elem += valsize)
				std::reverse(elem, elem + valsize);
			break;
		default:
			return;
		}
	}
}

void save_manager::state_entry::settle_truth_values() noexcept
{
	if (!truth_values)
		return;
	auto *block = static_cast<std::uint8_t *>(address);
	for (std::uint32_t b = 0; b < blockcount; b++, block += stride)
		for (std::uint32_t i = 0; i < valcount; i++)
			block[i] = block[i] ? 1 : 0;
}


//**************************************************************************
//  registration
//**************************************************************************

save_manager::save_manager() :
	m_machine(nullptr),
	m_reg_allowed(true),
	m_illegal_regs(0)
{
	m_rewind = std::make_unique<rewinder>(*this);
}

save_manager::save_manager(running_machine &machine) :
	m_machine(&machine),
	m_reg_allowed(true),
	m_illegal_regs(0)
{
	m_rewind = std::make_unique<rewinder>(*this);
}

save_manager::~save_manager() = default;

const char *save_manager::system_name() const noexcept
{
	return m_machine ? m_machine->system().name : "";
}

std::uint32_t save_manager::system_flags() const noexcept
{
	return m_machine ? m_machine->system().flags : 0;
}

void save_manager::allow_registration(bool allowed)
{
	m_reg_allowed = allowed;
	if (allowed)
		return;

	// byte-wise order; std::string compares as unsigned char, shorter prefix first
	std::sort(m_entry_list.begin(), m_entry_list.end(),
			[] (const state_entry &a, const state_entry &b) { return a.fullname < b.fullname; });
	m_index_stale = true;

	int dupes = 0;
	for (std::size_t i = 1; i < m_entry_list.size(); i++)
	{
		if (m_entry_list[i].fullname == m_entry_list[i - 1].fullname)
		{
			osd_printf_error("Duplicate save state registration entry (%s)\n", m_entry_list[i].fullname);
			dupes++;
		}
	}
	if (dupes > 0)
		throw emu_fatalerror("%d duplicate save state entries found.\n", dupes);

	m_rewind->clamp_capacity();
}

const char *save_manager::indexed_item(int item, void *&base, std::uint32_t &valsize, std::uint32_t &valcount,
		std::uint32_t &blockcount, std::uint32_t &stride) const
{
	if (item < 0 || std::size_t(item) >= m_entry_list.size())
		return nullptr;
	const state_entry &entry = m_entry_list[std::size_t(item)];
	base = entry.address;
	valsize = entry.valsize;
	valcount = entry.valcount;
	blockcount = entry.blockcount;
	stride = entry.stride;
	return entry.fullname.c_str();
}

void save_manager::register_callback(std::vector<std::unique_ptr<state_callback> > &list, save_prepost_delegate &&func)
{
	if (!m_reg_allowed)
		throw emu_fatalerror("Attempt to register callback function after state registration is closed!\n");

	for (const auto &cb : list)
	{
		if (cb->m_func == func)
		{
			const char *oldname = cb->m_func.name();
			const char *newname = func.name();
			throw emu_fatalerror("Duplicate save state function (%s/%s)\n", oldname ? oldname : "", newname ? newname : "");
		}
	}
	list.push_back(std::make_unique<state_callback>(std::move(func)));
}

void save_manager::register_presave(save_prepost_delegate func)
{
	register_callback(m_presave_list, std::move(func));
}

void save_manager::register_postload(save_prepost_delegate func)
{
	register_callback(m_postload_list, std::move(func));
}

void save_manager::register_load_check(load_check_delegate func)
{
	m_load_checks.push_back(std::move(func));
}

void save_manager::dispatch_presave()
{
	for (const auto &cb : m_presave_list)
		cb->m_func();
}

void save_manager::dispatch_postload()
{
	for (const auto &cb : m_postload_list)
		cb->m_func();
}

std::vector<std::string> save_manager::callback_names(bool postload) const
{
	std::vector<std::string> names;
	for (const auto &cb : postload ? m_postload_list : m_presave_list)
		names.emplace_back(cb->m_func.name() ? cb->m_func.name() : "");
	return names;
}

void save_manager::save_memory(device_t *device, const char *module, const char *tag, std::uint32_t index, const char *name,
		void *val, std::uint32_t valsize, std::uint32_t valcount, std::uint32_t blockcount, std::uint32_t stride, bool truth_values)
{
	if (!module)
		module = "";
	if (!name)
		name = "";

	if (!m_reg_allowed)
	{
		if (system_flags() & machine_flags::SUPPORTS_SAVE)
			throw emu_fatalerror("Attempt to register save state entry after state registration is closed!\nModule %s tag %s name %s\n",
					module, tag ? tag : "", name);
		m_illegal_regs++;
		return;
	}

	std::string fullname = (tag && *tag) ?
			util::string_format("%s/%s/%X/%s", module, tag, index, name) :
			util::string_format("%s/%X/%s", module, index, name);
	m_entry_list.push_back(state_entry{ device, module, tag ? tag : "", index, name, std::move(fullname),
			val, valsize, valcount, blockcount, stride, truth_values && valsize == 1 });
	m_index_stale = true;
}

void save_manager::save_attotime(device_t *device, const char *module, const char *tag, int index, attotime *base,
		std::uint32_t count, std::uint32_t blocks, const char *valname, std::uint32_t stride)
{
	// one element per block: the halves are 16 bytes apart in every attotime
	if (count > 1)
	{
		blocks = count;
		stride = std::uint32_t(sizeof(attotime));
	}
	const std::string attos = std::string(valname) + ".attoseconds";
	const std::string secs = std::string(valname) + ".seconds";
	save_memory(device, module, tag, std::uint32_t(index), attos.c_str(), &base->m_attoseconds,
			std::uint32_t(sizeof(base->m_attoseconds)), 1, blocks, stride);
	save_memory(device, module, tag, std::uint32_t(index), secs.c_str(), &base->m_seconds,
			std::uint32_t(sizeof(base->m_seconds)), 1, blocks, stride);
}


//**************************************************************************
//  layout
//**************************************************************************

std::uint64_t save_manager::state_size() const noexcept
{
	std::uint64_t total = HEADER_SIZE;
	for (const state_entry &entry : m_entry_list)
		total += entry.state_size();
	return total;
}

void save_manager::index_entries() const
{
	if (!m_index_stale)
		return;
	m_offsets.resize(m_entry_list.size());
	m_by_address.clear();
	std::uint64_t offset = HEADER_SIZE;
	for (std::size_t i = 0; i < m_entry_list.size(); i++)
	{
		m_offsets[i] = offset;
		offset += m_entry_list[i].state_size();
		m_by_address.emplace(m_entry_list[i].address, i);
	}
	m_index_stale = false;
}

const save_manager::state_entry *save_manager::find_entry(const void *address) const
{
	index_entries();
	const auto found = m_by_address.find(address);
	return (found != m_by_address.end()) ? &m_entry_list[found->second] : nullptr;
}

const save_manager::state_entry *save_manager::find_entry(const device_t *device, std::string_view name) const
{
	for (const state_entry &entry : m_entry_list)
		if (entry.device == device && entry.name == name)
			return &entry;
	return nullptr;
}

std::uint32_t save_manager::signature() const
{
	std::uint32_t crc = 0;
	for (const state_entry &entry : m_entry_list)
	{
		crc = core_crc32(crc, reinterpret_cast<const std::uint8_t *>(entry.fullname.data()), std::uint32_t(entry.fullname.size()));
		std::uint8_t record[16];
		put_u32le(&record[0], entry.valsize);
		put_u32le(&record[4], entry.valcount);
		put_u32le(&record[8], entry.blockcount);
		put_u32le(&record[12], entry.stride);
		crc = core_crc32(crc, record, sizeof(record));
	}
	return crc;
}

void save_manager::make_header(std::uint8_t *header) const
{
	std::memset(header, 0, HEADER_SIZE);
	std::memcpy(&header[0], STATE_MAGIC, sizeof(STATE_MAGIC));
	header[8] = SAVE_VERSION;
	header[9] = NATIVE_MSB_FIRST ? SS_MSB_FIRST : 0;
	std::strncpy(reinterpret_cast<char *>(&header[10]), system_name(), 18);
	if (m_machine && std::strlen(system_name()) <= 16)
		header[BIOS_RECORD_OFFSET] = m_machine->running_bios();
	put_u32le(&header[28], signature());
}

save_error save_manager::check_header(const std::uint8_t *header) const
{
	return validate_header(header, system_name(), signature(), nullptr, "");
}

namespace {

// where the header check of a read puts its reason (host thread only)
thread_local std::string *t_header_refusal = nullptr;

void keep_header_refusal(const char *format, ...)
{
	char text[256];
	va_list args;
	va_start(args, format);
	std::vsnprintf(text, sizeof(text), format, args);
	va_end(args);
	if (t_header_refusal)
		*t_header_refusal = text;
}

} // anonymous namespace

save_error save_manager::read_header_check(const std::uint8_t *header) const
{
	std::string reason;
	t_header_refusal = &reason;
	const save_error err = validate_header(header, system_name(), signature(), &keep_header_refusal, "");
	t_header_refusal = nullptr;
	if (err != STATERR_NONE)
		note_refusal(std::move(reason), false);
	return err;
}

void save_manager::note_refusal(std::string &&reason, bool by_check, refused_slot slot, std::string &&home) const
{
	m_refusal = std::move(reason);
	m_refused_by_check = by_check;
	m_refusal_slot = slot;
	m_refusal_home = std::move(home);
	m_refusal_passed_over.clear();
}

save_error save_manager::refused(save_error error, const char *reason) const
{
	note_refusal(reason, false);
	return error;
}

save_error save_manager::unreadable(const std::error_condition &err) const
{
	m_unread = err;
	note_refusal(util::string_format("the file could not be read (%s)", err.message()), false);
	return STATERR_READ_ERROR;
}

// one error line for a refusal, none for a state that was taken
save_error save_manager::logged(save_error error, const char *file, const refusal_note *after) const
{
	if (error == STATERR_NONE)
	{
		m_refusal.clear();
		m_refused_by_check = false;
		m_refusal_slot = refused_slot::MOVES_ASIDE;
		m_refusal_home.clear();
		m_refusal_passed_over.clear();
	}
	else if (file && after && after->quiet)
		osd_printf_info("State file %s refused: %s%s\n", file, m_refusal, after->logged);
	else if (file)
	{
		// the request's pop-up says it on screen, once
		osd_printf_error_popped(util::string_format("State file %s refused: %s", util::core_filename_leaf(file), m_refusal),
				"State file %s refused: %s%s\n", file, m_refusal, after ? after->logged : std::string());
	}
	else
		osd_printf_error("Save state refused: %s\n", m_refusal);
	return error;
}

save_error save_manager::refuse_state(save_error error, const std::string &reason) const
{
	note_refusal(std::string(reason), false);
	return logged(error);
}

save_error save_manager::validate_header(const std::uint8_t *header, const char *gamename, std::uint32_t signature,
		message_func errormsg, const char *error_prefix)
{
	if (!error_prefix)
		error_prefix = "";
	if (std::memcmp(header, STATE_MAGIC, sizeof(STATE_MAGIC)))
	{
		if (errormsg)
			errormsg("%sThis is not a %s save file", error_prefix, emulator_info::get_appname());
		return STATERR_INVALID_HEADER;
	}
	if (header[8] != SAVE_VERSION)
	{
		if (errormsg)
			errormsg("%sWrong version in save file (version %d, expected %d)", error_prefix, int(header[8]), int(SAVE_VERSION));
		return STATERR_INVALID_HEADER;
	}
	if (gamename && std::strncmp(gamename, reinterpret_cast<const char *>(&header[10]), 18))
	{
		if (errormsg)
			errormsg("%s'File is not a valid savestate file for game '%s'.", error_prefix, gamename);
		return STATERR_INVALID_HEADER;
	}
	const std::uint32_t stored = get_u32le(&header[28]);
	if (signature && stored != signature)
	{
		if (errormsg)
			errormsg("%sIncompatible save file (signature %08x, expected %08x)", error_prefix, stored, signature);
		return STATERR_INVALID_HEADER;
	}
	return STATERR_NONE;
}

save_manager::incoming_state::incoming_state(const save_manager &save, const void *state, std::size_t length) :
	m_save(save)
{
	const auto *const bytes = static_cast<const std::uint8_t *>(state);
	if (bytes && length >= HEADER_SIZE && std::uint64_t(length) == save.state_size() && save.check_header(bytes) == STATERR_NONE)
	{
		m_items = bytes;
		m_flip = needs_flip(bytes);
	}
}

save_manager::incoming_state::incoming_state(const save_manager &save, const std::uint8_t *state, trusted) noexcept :
	m_save(save),
	m_items(state),
	m_flip(needs_flip(state))
{
}

bool save_manager::incoming_state::read(const state_entry &entry, void *out, std::size_t size) const
{
	if (!m_items || size > entry.state_size())
		return false;
	m_save.index_entries();
	const std::size_t index = std::size_t(&entry - m_save.m_entry_list.data());
	if (index >= m_save.m_entry_list.size())
		return false;
	auto *const dest = static_cast<std::uint8_t *>(out);
	std::memcpy(dest, m_items + m_save.m_offsets[index], size);
	if (m_flip && entry.valsize > 1)
		for (std::size_t at = 0; at + entry.valsize <= size; at += entry.valsize)
			std::reverse(dest + at, dest + at + entry.valsize);
	if (entry.truth_values)
		for (std::size_t at = 0; at < size; at++)
			dest[at] = dest[at] ? 1 : 0;
	return true;
}

bool save_manager::incoming_state::value(const attotime &item, attotime &out) const
{
	attotime result;
	if (!value(item.m_seconds, result.m_seconds) || !value(item.m_attoseconds, result.m_attoseconds))
		return false;
	out = result;
	return true;
}

// the state is a whole buffer-form state whose header has been checked
save_error save_manager::run_load_checks(const std::uint8_t *state) const
{
	const incoming_state incoming(*this, state, incoming_state::trusted{});
	for (const load_check_delegate &check : m_load_checks)
	{
		const save_error err = check(incoming);
		if (err != STATERR_NONE)
			return err;
	}
	return STATERR_NONE;
}

void save_manager::finish_load(const std::uint8_t *buffer_state, std::size_t size)
{
	dispatch_postload();
	if (buffer_state)
		m_rewind->loaded(buffer_state, size);
	else
		m_rewind->end_path();
}

// copies a complete data part into the items; the caller has checked its length
void save_manager::load_data(const std::uint8_t *data, bool flip)
{
	for (state_entry &entry : m_entry_list)
	{
		const std::size_t blocksize = std::size_t(entry.valsize) * entry.valcount;
		if (!blocksize)
			continue; // an empty growable array may have no storage at all
		auto *dest = static_cast<std::uint8_t *>(entry.address);
		for (std::uint32_t b = 0; b < entry.blockcount; b++, dest += entry.stride, data += blocksize)
			std::memcpy(dest, data, blocksize);
		if (flip)
			entry.flip_data();
		entry.settle_truth_values();
	}
}


//**************************************************************************
//  buffers
//**************************************************************************

save_error save_manager::write_buffer(void *buf, std::size_t size)
{
	if (m_illegal_regs > 0)
		return STATERR_ILLEGAL_REGISTRATIONS;
	if (std::uint64_t(size) != state_size())
		return STATERR_WRITE_ERROR;

	auto *dest = static_cast<std::uint8_t *>(buf);
	make_header(dest);
	dest += HEADER_SIZE;

	dispatch_presave();
	for (const state_entry &entry : m_entry_list)
	{
		const std::size_t blocksize = std::size_t(entry.valsize) * entry.valcount;
		if (!blocksize)
			continue;
		const auto *src = static_cast<const std::uint8_t *>(entry.address);
		for (std::uint32_t b = 0; b < entry.blockcount; b++, src += entry.stride, dest += blocksize)
			std::memcpy(dest, src, blocksize);
	}
	m_rewind->handed_out(buf, size);
	return STATERR_NONE;
}

save_error save_manager::read_buffer(const void *buf, std::size_t size)
{
	return logged(read_buffer_quiet(buf, size));
}

save_error save_manager::read_buffer_quiet(const void *buf, std::size_t size)
{
	if (m_illegal_regs > 0)
		return refused(STATERR_ILLEGAL_REGISTRATIONS, "items were offered after registration closed");
	if (!buf || std::uint64_t(size) != state_size())
	{
		note_refusal(util::string_format("its machine state is %u bytes, this machine's is %u", std::uint64_t(size), state_size()), false);
		return STATERR_READ_ERROR;
	}

	const auto *src = static_cast<const std::uint8_t *>(buf);
	save_error err = read_header_check(src);
	if (err == STATERR_NONE)
		err = run_load_checks(src);
	if (err != STATERR_NONE)
		return err;

	load_data(src + HEADER_SIZE, needs_flip(src));
	finish_load(src, size);
	return STATERR_NONE;
}

save_error save_manager::check_buffer(const void *buf, std::size_t size) const
{
	if (m_illegal_regs > 0)
		return logged(refused(STATERR_ILLEGAL_REGISTRATIONS, "items were offered after registration closed"));
	const auto *const src = static_cast<const std::uint8_t *>(buf);
	if (!src || std::uint64_t(size) != state_size())
	{
		note_refusal(util::string_format("its machine state is %u bytes, this machine's is %u", std::uint64_t(size), state_size()), false);
		return logged(STATERR_READ_ERROR);
	}
	save_error err = read_header_check(src);
	if (err == STATERR_NONE)
		err = run_load_checks(src);
	return logged(err);
}


//**************************************************************************
//  streams
//**************************************************************************

save_error save_manager::write_stream(std::ostream &str)
{
	if (m_illegal_regs > 0)
		return STATERR_ILLEGAL_REGISTRATIONS;

	std::uint8_t header[HEADER_SIZE];
	make_header(header);
	str.write(reinterpret_cast<const char *>(header), HEADER_SIZE);
	if (!str)
		return STATERR_WRITE_ERROR;

	dispatch_presave();
	for (const state_entry &entry : m_entry_list)
	{
		const std::streamsize blocksize = std::streamsize(entry.valsize) * entry.valcount;
		const auto *src = static_cast<const char *>(entry.address);
		for (std::uint32_t b = 0; b < entry.blockcount; b++, src += entry.stride)
		{
			str.write(src, blocksize);
			if (!str)
				return STATERR_WRITE_ERROR;
		}
	}
	return STATERR_NONE;
}

save_error save_manager::read_stream(std::istream &str)
{
	return logged(read_stream_quiet(str));
}

save_error save_manager::read_stream_quiet(std::istream &str)
{
	if (m_illegal_regs > 0)
		return refused(STATERR_ILLEGAL_REGISTRATIONS, "items were offered after registration closed");

	std::uint8_t header[HEADER_SIZE];
	str.read(reinterpret_cast<char *>(header), HEADER_SIZE);
	if (!str)
		return refused(STATERR_READ_ERROR, "it is shorter than its header");
	const save_error err = read_header_check(header);
	if (err != STATERR_NONE)
		return err;

	const std::uint64_t datasize = state_size() - HEADER_SIZE;
	const bool flip = needs_flip(header);

	// a seekable stream must hold the whole data part before any item is
	// written; the load checks read the state before anything is written
	const std::istream::pos_type here = m_load_checks.empty() ? str.tellg() : std::istream::pos_type(-1);
	bool direct = false;
	if (here != std::istream::pos_type(-1))
	{
		str.seekg(0, std::ios_base::end);
		const std::istream::pos_type end = str.tellg();
		str.clear();
		str.seekg(here);
		if (end == std::istream::pos_type(-1) || !str)
			return refused(STATERR_READ_ERROR, "its stream cannot be read");
		if (std::uint64_t(end - here) < datasize)
			return refused(STATERR_READ_ERROR, "it ends before its last item");
		direct = true;
	}

	if (direct)
	{
		for (state_entry &entry : m_entry_list)
		{
			const std::streamsize blocksize = std::streamsize(entry.valsize) * entry.valcount;
			auto *dest = static_cast<char *>(entry.address);
			for (std::uint32_t b = 0; b < entry.blockcount; b++, dest += entry.stride)
			{
				str.read(dest, blocksize);
				if (!str)
					return refused(STATERR_READ_ERROR, "its stream failed while its items were read");
			}
			if (flip)
				entry.flip_data();
			entry.settle_truth_values();
		}
	}
	else
	{
		std::vector<std::uint8_t> scratch(HEADER_SIZE + datasize);
		std::memcpy(scratch.data(), header, HEADER_SIZE);
		str.read(reinterpret_cast<char *>(scratch.data() + HEADER_SIZE), std::streamsize(datasize));
		if (!str)
			return refused(STATERR_READ_ERROR, "it ends before its last item");
		const save_error checked = run_load_checks(scratch.data());
		if (checked != STATERR_NONE)
			return checked;
		load_data(scratch.data() + HEADER_SIZE, flip);
	}

	finish_load();
	return STATERR_NONE;
}


//**************************************************************************
//  files: header, then the data as one zlib stream
//**************************************************************************

save_error save_manager::write_file(emu_file &file)
{
	if (!file.is_open())
		return STATERR_WRITE_ERROR;
	return write_file(file.core_file());
}

save_error save_manager::read_file(emu_file &file, const std::function<refusal_note ()> &after_refusal)
{
	m_unread.clear();
	if (!file.is_open())
		return logged(refused(STATERR_READ_ERROR, "the file is not open"));
	const std::string path = file.fullpath();
	// an archive's member is read when first asked for
	if (const std::error_condition err = file.seek(0, SEEK_SET))
		return unreadable(err);
	const save_error err = read_file_quiet(file.core_file());
	// one that could not be read is refused for nothing it holds: the
	// caller says what becomes of it
	if (m_unread)
		return err;
	// a machine that takes no state refuses none for what it holds
	const bool state_refused = err != STATERR_NONE && err != STATERR_ILLEGAL_REGISTRATIONS;
	const refusal_note after = (state_refused && after_refusal) ? after_refusal() : refusal_note();
	return logged(err, path.c_str(), &after);
}

save_error save_manager::check_file(running_machine &machine, emu_file &file, const char *gamename, message_func errormsg)
{
	const std::uint32_t signature = machine.save().signature();
	std::uint8_t header[HEADER_SIZE];
	if (!file.is_open() || file.seek(0, SEEK_SET) || file.read(header, HEADER_SIZE) != HEADER_SIZE)
	{
		if (errormsg)
			errormsg("Could not read %s save file header", emulator_info::get_appname());
		return STATERR_READ_ERROR;
	}
	return validate_header(header, gamename, signature, errormsg, "");
}

save_error save_manager::write_file(util::core_file &file)
{
	m_write_failure.clear();
	if (m_illegal_regs > 0)
		return STATERR_ILLEGAL_REGISTRATIONS;
	// what the file said when a write failed, for the message
	auto failed = [this] (std::error_condition err) {
		m_write_failure = osd_failure(err);
		return STATERR_WRITE_ERROR;
	};

	std::uint8_t header[HEADER_SIZE];
	make_header(header);
	if (const std::error_condition err = file.seek(0, SEEK_SET))
		return failed(err);

	util::write_stream::ptr zlib;
	{
		util::core_file::ptr proxy;
		if (const std::error_condition err = util::core_file::open_proxy(file, proxy); err || !proxy)
			return failed(err);
		std::size_t written = 0;
		if (const std::error_condition err = proxy->write(header, HEADER_SIZE, written); err || written != HEADER_SIZE)
			return failed(err);
		zlib = util::zlib_write(std::unique_ptr<util::write_stream>(std::move(proxy)), FILE_COMPRESSION_LEVEL, FILE_BUFFER_SIZE);
	}
	if (!zlib)
		return failed(std::make_error_condition(std::errc::not_enough_memory));

	// an empty write starts the stream, so that a state without items still
	// carries a complete (empty) zlib stream
	std::size_t written = 0;
	const std::uint8_t none = 0;
	if (const std::error_condition err = zlib->write(&none, 0, written))
		return failed(err);

	dispatch_presave();
	for (const state_entry &entry : m_entry_list)
	{
		const std::size_t blocksize = std::size_t(entry.valsize) * entry.valcount;
		const auto *src = static_cast<const std::uint8_t *>(entry.address);
		for (std::uint32_t b = 0; b < entry.blockcount; b++, src += entry.stride)
		{
			if (const std::error_condition err = zlib->write(src, blocksize, written); err || written != blocksize)
				return failed(err);
		}
	}
	if (const std::error_condition err = zlib->finalize())
		return failed(err);
	return STATERR_NONE;
}

save_error save_manager::read_file(util::core_file &file)
{
	return logged(read_file_quiet(file));
}

save_error save_manager::read_file_quiet(util::core_file &file)
{
	m_unread.clear();
	if (m_illegal_regs > 0)
		return refused(STATERR_ILLEGAL_REGISTRATIONS, "items were offered after registration closed");

	// Every error of the file itself (a read or a seek the host's files
	// refused) is one of a file that could not be read, whatever it holds:
	// only what was read can be damaged.
	std::uint8_t header[HEADER_SIZE];
	if (const std::error_condition err = file.seek(0, SEEK_SET))
		return unreadable(err);

	util::read_stream::ptr zlib;
	{
		util::core_file::ptr proxy;
		if (util::core_file::open_proxy(file, proxy) || !proxy)
			return refused(STATERR_READ_ERROR, "the file cannot be read");
		std::size_t got = 0;
		if (const std::error_condition err = proxy->read(header, HEADER_SIZE, got))
			return unreadable(err);
		if (got != HEADER_SIZE)
			return refused(STATERR_READ_ERROR, "it is shorter than its header");
		const save_error err = read_header_check(header);
		if (err != STATERR_NONE)
			return err;
		zlib = util::zlib_read(std::unique_ptr<util::random_read>(std::move(proxy)), FILE_BUFFER_SIZE);
	}
	if (!zlib)
		return refused(STATERR_READ_ERROR, "its items' stream cannot be opened");

	// inflate everything first: a short or corrupt stream must change nothing
	std::vector<std::uint8_t> scratch(static_cast<std::size_t>(state_size()));
	std::memcpy(scratch.data(), header, HEADER_SIZE);
	std::size_t filled = HEADER_SIZE;
	while (filled < scratch.size())
	{
		std::size_t got = 0;
		const std::error_condition err = zlib->read(scratch.data() + filled, scratch.size() - filled, got);
		if (err && util::zlib_read_target_failed(*zlib))
			return unreadable(err);
		if (err || !got)
			return refused(STATERR_READ_ERROR, "its items' stream is damaged or ends before its last item");
		filled += got;
	}

	// to the stream's end, whose check value covers the last items too;
	// whatever follows the stream in the file is not its business
	std::uint8_t more = 0;
	std::size_t extra = 0;
	const std::error_condition err = zlib->read(&more, 1, extra);
	if (err && util::zlib_read_target_failed(*zlib))
		return unreadable(err);
	if (err || extra || !util::zlib_read_complete(*zlib))
		return refused(STATERR_READ_ERROR, "its items' stream is damaged, or holds more than this machine's items");

	const save_error checked = run_load_checks(scratch.data());
	if (checked != STATERR_NONE)
		return checked;
	load_data(scratch.data() + HEADER_SIZE, needs_flip(header));
	finish_load();
	return STATERR_NONE;
}


//**************************************************************************
//  in-memory states
//**************************************************************************

ram_state::ram_state(save_manager &save) :
	m_save(save),
	m_data(std::ios_base::in | std::ios_base::out | std::ios_base::binary)
{
	m_data.reserve(get_size(save));
	m_data.clear();
	m_data.rdbuf()->clear();
	m_data.seekp(0);
	m_data.seekg(0);
}

std::size_t ram_state::get_size(const save_manager &save)
{
	return std::size_t(save.state_size());
}

namespace {

attotime machine_time_of(const save_manager &save) noexcept
{
	running_machine *const machine = save.machine();
	return machine ? machine->scheduler().time() : attotime::zero;
}

// A digest of a state's bytes, to know one this session handed out: four
// lanes of multiply and shift over 8-byte words, then the tail and the size.
std::uint64_t state_digest(const void *data, std::size_t size) noexcept
{
	constexpr std::uint64_t K = 0x9e3779b97f4a7c15ULL;
	const auto *const bytes = static_cast<const std::uint8_t *>(data);
	std::uint64_t lane[4] = { K, K ^ 1, K ^ 2, K ^ 3 };
	auto mix = [] (std::uint64_t h, std::uint64_t word) noexcept {
		h = (h ^ word) * K;
		return h ^ (h >> 29);
	};
	std::size_t at = 0;
	for (; at + 32 <= size; at += 32)
		for (int i = 0; i < 4; i++)
		{
			std::uint64_t word;
			std::memcpy(&word, bytes + at + 8 * i, 8);
			lane[i] = mix(lane[i], word);
		}
	std::uint64_t tail = 0;
	for (int shift = 0; at < size; at++, shift = (shift + 8) & 63)
	{
		tail ^= std::uint64_t(bytes[at]) << shift;
		if (shift == 56)
		{
			lane[0] = mix(lane[0], tail);
			tail = 0;
		}
	}
	std::uint64_t h = mix(lane[0], tail);
	for (int i = 1; i < 4; i++)
		h = mix(h, lane[i]);
	return mix(h, std::uint64_t(size));
}

sound_manager *sound_of(save_manager &save) noexcept
{
	running_machine *const machine = save.machine();
	return (machine && machine->has_sound()) ? &machine->sound() : nullptr;
}

} // anonymous namespace

save_error ram_state::save()
{
	m_data.clear();
	m_data.seekp(0);
	const save_error err = m_save.write_stream(m_data);
	if (err != STATERR_NONE)
		return err;
	m_time = machine_time_of(m_save);
	m_has_owner = false;
	if (running_machine *const machine = m_save.machine())
		if (media_host *const host = machine->host_media())
			m_has_owner = host->current_owner(*machine, m_owner);
	// sized once: the graph fixes the block's size
	if (sound_manager *const sound = sound_of(m_save))
	{
		m_sound.resize(sound->state_size());
		if (!sound->write_state(m_sound.data(), std::uint32_t(m_sound.size())))
			return STATERR_WRITE_ERROR;
	}
	return STATERR_NONE;
}

save_error ram_state::load()
{
	m_data.clear();
	m_data.seekg(0);
	if (m_save.illegal_registrations() > 0)
		return m_save.refuse_state(STATERR_ILLEGAL_REGISTRATIONS, "items were offered after registration closed");
	// the block is checked first, against the time the snapshot resumes
	// from, so that one that does not fit changes nothing
	sound_manager *const sound = m_sound.empty() ? nullptr : sound_of(m_save);
	if (sound)
	{
		attotime resume;
		const bool timed = sound->saved_last_update(data().data(), data().size(), resume);
		if (!sound->read_state(m_sound.data(), std::uint32_t(m_sound.size()), true, timed ? &resume : nullptr))
			return m_save.refuse_state(STATERR_READ_ERROR, "its sound block does not fit this machine");
	}
	// the load's last check brings the snapshot's disc back, once every
	// other check took the snapshot
	running_machine *const machine = m_has_owner ? m_save.machine() : nullptr;
	if (machine)
		machine->expect_state_owner(&m_owner);
	const save_error err = m_save.read_stream(m_data);
	if (machine)
		machine->expect_state_owner(nullptr);
	if (err != STATERR_NONE)
		return err;
	if (sound && !sound->read_state(m_sound.data(), std::uint32_t(m_sound.size()), false))
		return m_save.refuse_state(STATERR_READ_ERROR, "its sound block could not be applied after its items were");
	return STATERR_NONE;
}


//**************************************************************************
//  rewinding
//**************************************************************************

rewinder::rewinder(save_manager &save) :
	m_save(save),
	m_enabled(false),
	m_capacity(0),
	m_current_index(-1),
	m_first_invalid_index(-1),
	m_first_time_warning(true)
{
	if (running_machine *machine = save.machine())
	{
		m_enabled = machine->options().int_value("rewind") != 0;
		m_capacity = machine->options().int_value("rewind_capacity");
	}
}

void rewinder::popup(const std::string &text) const
{
	if (running_machine *machine = m_save.machine())
		machine->popup_message("%s", text);
}

void rewinder::refuse(const std::string &reason)
{
	osd_printf_error("Rewind error: %s\n", reason);
	popup("Rewind error occured. See error.log for details.");
}

attotime rewinder::machine_time() const noexcept
{
	return machine_time_of(m_save);
}

// no frame has run since the machine came to its origin
bool rewinder::stands_on_origin() const noexcept
{
	return m_origin >= 0 && machine_time() == m_origin_time;
}

// what one snapshot holds: the state and the sound block beside it
std::uint64_t rewinder::snapshot_size() const
{
	const sound_manager *const sound = sound_of(m_save);
	return std::uint64_t(m_save.state_size()) + (sound ? sound->state_size() : 0U);
}

std::uint64_t rewinder::budget() const noexcept
{
	return std::uint64_t(std::max(m_capacity, 0)) * 1'048'576U;
}

void rewinder::clamp_capacity()
{
	if (!m_enabled)
		return;
	if (snapshot_size() > budget())
	{
		m_enabled = false;
		m_over_budget = true;
		osd_printf_error("Rewind has been disabled: one state takes %u bytes, more than the rewind capacity of %d MB\n",
				snapshot_size(), m_capacity);
		popup("Rewind has been disabled. See error.log for details");
	}
}

void rewinder::invalidate()
{
	if (!m_enabled || at_last())
		return;
	m_first_invalid_index = m_current_index;
}

void rewinder::end_path()
{
	if (m_stepping)
		return;
	if (!m_state_list.empty() && !m_spare)
		m_spare = std::move(m_state_list.back());
	m_state_list.clear();
	m_current_index = -1;
	m_first_invalid_index = -1;
	m_origin = -1;
	m_handed.clear();
}

void rewinder::handed_out(const void *state, std::size_t size)
{
	if (!m_enabled)
		return;
	const attotime now = machine_time();
	// the machine never goes back in time on one path; a later state that
	// says otherwise comes from elsewhere
	while (!m_handed.empty() && m_handed.back().time > now)
		m_handed.pop_back();
	m_handed.push_back({ state_digest(state, size), now });
	if (m_handed.size() > HANDED_KEPT)
		m_handed.pop_front();
}

void rewinder::loaded(const void *state, std::size_t size)
{
	if (m_stepping)
		return;
	if (m_enabled && !m_handed.empty())
	{
		const std::uint64_t digest = state_digest(state, size);
		const attotime now = machine_time();
		for (auto it = m_handed.rbegin(); it != m_handed.rend(); ++it)
			if (it->digest == digest && it->time == now)
			{
				keep_up_to(now);
				return;
			}
	}
	end_path();
}

void rewinder::keep_up_to(const attotime &time)
{
	// what was handed out later lies ahead of the machine now
	while (!m_handed.empty() && m_handed.back().time > time)
		m_handed.pop_back();
	// A step forgets what was handed out before it, so a state handed out
	// while stepped back lies after the snapshot stepped to: the snapshots
	// stay as they are. At the present, the snapshots captured after the
	// state are ahead of the machine now.
	if (!at_last())
		return;
	bool dropped = false;
	while (!m_state_list.empty() && m_state_list.back()->time() > time)
	{
		if (!m_spare)
			m_spare = std::move(m_state_list.back());
		m_state_list.pop_back();
		dropped = true;
	}
	if (!dropped)
		return;
	m_current_index = int(m_state_list.size()) - 1;
	m_first_invalid_index = -1;
	m_origin = m_current_index;
	if (m_origin >= 0)
		m_origin_time = m_state_list.back()->time();
}

namespace {

const char *save_error_text(save_error error) noexcept
{
	switch (error)
	{
	case STATERR_NONE: return "no error";
	case STATERR_NOT_FOUND: return "not found";
	case STATERR_ILLEGAL_REGISTRATIONS: return "items were offered after registration closed";
	case STATERR_INVALID_HEADER: return "invalid header";
	case STATERR_READ_ERROR: return "read error";
	case STATERR_WRITE_ERROR: return "write error";
	}
	return "unknown error";
}

} // anonymous namespace

bool rewinder::capture()
{
	if (!m_enabled)
		return false;

	// saved aside first: a failed save leaves every snapshot as it was
	std::unique_ptr<ram_state> state = m_spare ? std::move(m_spare) : std::make_unique<ram_state>(m_save);
	const save_error err = state->save();
	if (err != STATERR_NONE)
	{
		m_spare = std::move(state);
		refuse(util::string_format("the capture's save failed with error %d (%s)", int(err), save_error_text(err)));
		return false;
	}

	if (!at_last())
	{
		// Stepped back: the snapshots ahead of the present's origin no
		// longer lie on the path back from it. The origin stays once the
		// machine has run on from it; while it still stands there, the
		// capture takes the origin's place.
		const int origin = std::max(m_origin, m_current_index);
		const std::size_t kept = std::size_t(origin) + (stands_on_origin() ? 0 : 1);
		if (kept < m_state_list.size())
		{
			const auto first = m_state_list.begin() + std::ptrdiff_t(kept);
			if (!m_spare)
				m_spare = std::move(*first);
			m_state_list.erase(first, m_state_list.end());
		}
	}
	m_state_list.push_back(std::move(state));
	check_size();
	m_current_index = int(m_state_list.size()) - 1;
	m_first_invalid_index = -1;
	m_origin = m_current_index;
	m_origin_time = machine_time();
	report_error(STATERR_NONE, rewind_operation::CAPTURE);
	return true;
}

// Drops the oldest snapshots once the list is over the budget by a whole
// snapshot or more; both indexes move down with the list so each still names
// the snapshot it named. The newest snapshot is never dropped, and nothing is
// reordered.
void rewinder::check_size()
{
	if (!m_enabled)
		return;

	const std::uint64_t single = snapshot_size();
	const std::uint64_t total = std::uint64_t(m_state_list.size()) * single;
	if (single && total >= budget() + single)
	{
		const std::size_t drop = std::min<std::size_t>(std::size_t((total - budget()) / single), m_state_list.size() - 1);
		if (drop)
		{
			// one dropped snapshot keeps its storage for the next capture
			m_spare = std::move(m_state_list.front());
			m_state_list.erase(m_state_list.begin(), m_state_list.begin() + std::ptrdiff_t(drop));
			m_current_index -= int(drop);
			if (m_first_invalid_index >= 0)
				m_first_invalid_index = std::max(m_first_invalid_index - int(drop), 0);
		}
	}
}

bool rewinder::step()
{
	if (!m_enabled)
	{
		refuse(m_over_budget ? util::string_format("the rewinder is off: one state takes %u bytes, more than the rewind capacity of %d MB",
				snapshot_size(), m_capacity) : std::string("the rewinder is off (the option \"rewind\" is off)"));
		return false;
	}
	if (m_current_index < 1 || m_first_invalid_index == 0)
	{
		refuse("nothing older to step back to");
		return false;
	}

	if (std::uint32_t(m_first_invalid_index) < std::uint32_t(m_current_index))
		m_current_index = m_first_invalid_index;
	m_current_index--;

	// the step's own load keeps the path it steps along; a refused load
	// logs its reason and changes nothing, so the present keeps its origin
	struct stepping_guard
	{
		bool &flag;
		explicit stepping_guard(bool &f) : flag(f) { flag = true; }
		~stepping_guard() { flag = false; }
	} guard(m_stepping);
	const save_error err = m_state_list[std::size_t(m_current_index)]->load();
	if (err == STATERR_NONE)
	{
		m_origin = m_current_index;
		m_origin_time = machine_time();
		// the present left the path the host's states were handed out on
		m_handed.clear();
	}
	report_error(err, rewind_operation::LOAD);
	return err == STATERR_NONE;
}

void rewinder::report_error(save_error error, rewind_operation operation)
{
	if (error != STATERR_NONE)
	{
		popup("Rewind error occured. See error.log for details.");
		return;
	}

	running_machine *machine = m_save.machine();
	const bool supported = machine && (machine->system().flags & machine_flags::SUPPORTS_SAVE);
	const char *warning = (m_first_time_warning && !supported) ?
			"Rewind warning: Save states are not officially supported for this machine.\n" : "";
	popup(util::string_format("Rewind state %i %s.\n%s", m_current_index + 1,
			(operation == rewind_operation::LOAD) ? "loaded" : "captured", warning));
	if (operation == rewind_operation::LOAD && !supported)
		m_first_time_warning = false;
}
