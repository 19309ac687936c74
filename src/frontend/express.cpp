// Symbol tables, the parser and the evaluator of the expression language.
#include "frontend/express.h"

#include "emu/emu_exception.h"
#include "emu/machine/device.h"
#include "emu/machine/machine.h"
#include "emu/memory/aspace.h"
#include "emu/memory/memory_interface.h"
#include "util/corestr.h"
#include "util/text/strformat.h"

#include <cctype>
#include <cstring>

namespace {

// Lower case only: the scanner lowers each character before it looks it up here. The dot and colon
// belong to the set so that a device tag and a memory operator, as in "maincpu.pb", are read as
// one run.
constexpr std::string_view NAME_CHARS = "abcdefghijklmnopqrstuvwxyz0123456789_$#.:";

inline char lower(char c) noexcept
{
	return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

inline bool is_space(char c) noexcept
{
	return c == ' ' || (c >= 9 && c <= 13);
}

// The size is in bytes, so 2 gives 0xffff. From 8 bytes up the full mask is returned directly,
// because shifting a 64-bit value by 64 is undefined.
inline std::uint64_t size_ones(int size) noexcept
{
	return (size >= 8) ? ~std::uint64_t(0) : ((std::uint64_t(1) << (size * 8)) - 1);
}

// C++ leaves a 64-bit shift by 64 or more undefined, so those counts are answered with 0 here. The
// plain shift and the assigning shift both go through this helper and therefore agree.
inline std::uint64_t shift_left(std::uint64_t value, std::uint64_t count) noexcept
{
	const std::uint32_t n = std::uint32_t(count);
	return (n >= 64) ? 0 : (value << n);
}

inline std::uint64_t shift_right(std::uint64_t value, std::uint64_t count) noexcept
{
	const std::uint32_t n = std::uint32_t(count);
	return (n >= 64) ? 0 : (value >> n);
}

// An operator spelled as a word. A smaller precedence number binds tighter, the same scale the
// punctuation operators use.
struct word_operator
{
	const char *name;
	int type;
	int precedence;
};

// Each precedence has to match that of the punctuation form in parse_string_into_tokens(),
// otherwise "a band b" and "a & b" would group differently. The table is searched before the
// symbol tables, so a symbol with one of these names cannot be reached from an expression.
constexpr word_operator WORD_OPERATORS[] = {
	{ "not", parsed_expression::TVL_NOT, 2 },
	{ "bnot", parsed_expression::TVL_COMPLEMENT, 2 },
	{ "times", parsed_expression::TVL_MULTIPLY, 3 },
	{ "mul", parsed_expression::TVL_MULTIPLY, 3 },
	{ "div", parsed_expression::TVL_DIVIDE, 3 },
	{ "mod", parsed_expression::TVL_MODULO, 3 },
	{ "plus", parsed_expression::TVL_ADD, 4 },
	{ "minus", parsed_expression::TVL_SUBTRACT, 4 },
	{ "lshift", parsed_expression::TVL_LSHIFT, 5 },
	{ "rshift", parsed_expression::TVL_RSHIFT, 5 },
	{ "lt", parsed_expression::TVL_LESS, 6 },
	{ "le", parsed_expression::TVL_LESSOREQUAL, 6 },
	{ "gt", parsed_expression::TVL_GREATER, 6 },
	{ "ge", parsed_expression::TVL_GREATEROREQUAL, 6 },
	{ "eq", parsed_expression::TVL_EQUAL, 7 },
	{ "ne", parsed_expression::TVL_NOTEQUAL, 7 },
	{ "band", parsed_expression::TVL_BAND, 8 },
	{ "bxor", parsed_expression::TVL_BXOR, 9 },
	{ "bor", parsed_expression::TVL_BOR, 10 },
	{ "and", parsed_expression::TVL_LAND, 11 },
	{ "or", parsed_expression::TVL_LOR, 12 },
};

// prefix operators nest as in C: an equal precedence does not pop them
bool prefix_operator(int type) noexcept
{
	switch (type)
	{
	case parsed_expression::TVL_PREINCREMENT:
	case parsed_expression::TVL_PREDECREMENT:
	case parsed_expression::TVL_NOT:
	case parsed_expression::TVL_COMPLEMENT:
	case parsed_expression::TVL_UPLUS:
	case parsed_expression::TVL_UMINUS:
	// The address follows the operator, so it behaves as a prefix. In "b@b@10" the second operator
	// must not push out the first, which has no operand yet; the output is 10, inner read, outer
	// read.
	case parsed_expression::TVL_MEMORYAT:
		return true;
	default:
		return false;
	}
}

} // namespace

//**************************************************************************
//  errors
//**************************************************************************

std::string expression_error::code_string() const
{
	switch (m_code)
	{
	case NOT_LVAL: return "not an lvalue";
	case NOT_RVAL: return "not an rvalue";
	case SYNTAX: return "syntax error";
	case UNKNOWN_SYMBOL: return "unknown symbol";
	case INVALID_NUMBER: return "invalid number";
	case INVALID_TOKEN: return "invalid token";
	case STACK_OVERFLOW: return "stack overflow";
	case STACK_UNDERFLOW: return "stack underflow";
	case UNBALANCED_PARENS: return "unbalanced parentheses";
	case DIVIDE_BY_ZERO: return "divide by zero";
	case OUT_OF_MEMORY: return "out of memory";
	case INVALID_PARAM_COUNT: return "invalid number of parameters";
	// This message and the next are the two that use m_num, which execute_function() fills with
	// the limit that was broken.
	case TOO_FEW_PARAMS: return util::string_format("too few parameters (at least %d required)", m_num);
	case TOO_MANY_PARAMS: return util::string_format("too many parameters (no more than %d accepted)", m_num);
	case UNBALANCED_QUOTES: return "unbalanced quotes";
	case TOO_MANY_STRINGS: return "too many strings";
	case INVALID_MEMORY_SIZE: return "invalid memory size (b/w/d/q expected)";
	case INVALID_MEMORY_SPACE: return "invalid memory space (p/d/i/o/r/m expected)";
	case NO_SUCH_MEMORY_SPACE: return "non-existent memory space";
	case INVALID_MEMORY_NAME: return "invalid memory name";
	case MISSING_MEMORY_NAME: return "missing memory name";
	default: return "unknown error";
	}
}

//**************************************************************************
//  symbols
//**************************************************************************

integer_symbol_entry::integer_symbol_entry(symbol_table &table, std::string_view name, getter_func getter, setter_func setter, std::string_view format) :
	symbol_entry(table, SMT_INTEGER, name, format),
	m_getter(std::move(getter)),
	m_setter(std::move(setter))
{
}

// A null pointer makes the entry use its own m_value as storage. A pointer that is given is kept
// and not owned, so the variable must outlive the symbol.
integer_symbol_entry::integer_symbol_entry(symbol_table &table, std::string_view name, bool writable, std::uint64_t *ptr) :
	symbol_entry(table, SMT_INTEGER, name, ""),
	m_ptr(ptr ? ptr : &m_value),
	m_writable_ptr(writable)
{
}

// The constant lives inside the entry and m_ptr refers to it, so the entry must stay at its
// address. The table holds entries through unique_ptr, which keeps them in place when the map
// grows.
integer_symbol_entry::integer_symbol_entry(symbol_table &table, std::string_view name, std::uint64_t constval) :
	symbol_entry(table, SMT_INTEGER, name, ""),
	m_value(constval),
	m_ptr(&m_value)
{
}

// The pointer decides first: an entry with one never consults the setter. An entry built from a
// getter alone has neither way to write and throws as read-only.
void integer_symbol_entry::set_value(std::uint64_t newvalue)
{
	if (m_ptr && m_writable_ptr)
		*m_ptr = newvalue;
	else if (!m_ptr && m_setter)
		m_setter(newvalue);
	else
		throw emu_fatalerror("Symbol '%s' is read-only", name());
}

// The limits are narrowed to 16 bits, so both must lie between 0 and 65535.
function_symbol_entry::function_symbol_entry(symbol_table &table, std::string_view name, int minparams, int maxparams, execute_func execute) :
	symbol_entry(table, SMT_FUNCTION, name, ""),
	m_minparams(std::uint16_t(minparams)),
	m_maxparams(std::uint16_t(maxparams)),
	m_execute(std::move(execute))
{
}

// The evaluator refuses a function symbol in pop_token_rval() before it asks for a value, so this
// throw answers direct callers such as symbol_table::value().
std::uint64_t function_symbol_entry::value() const
{
	throw emu_fatalerror("Symbol '%s' is a function and cannot be used in this context", name());
}

void function_symbol_entry::set_value(std::uint64_t)
{
	throw emu_fatalerror("Symbol '%s' is a function and cannot be written", name());
}

// execute_function() has already checked the count and reported it with a text position. The
// checks are repeated here for code that calls the entry directly.
std::uint64_t function_symbol_entry::execute(int numparams, const std::uint64_t *paramlist)
{
	if (numparams < m_minparams)
		throw emu_fatalerror("Function '%s' requires at least %d parameters", name(), m_minparams);
	if (numparams > m_maxparams)
		throw emu_fatalerror("Function '%s' accepts no more than %d parameters", name(), m_maxparams);
	return m_execute(numparams, paramlist);
}

//**************************************************************************
//  symbol tables
//**************************************************************************

symbol_table::symbol_table(running_machine &machine, symbol_table *parent, device_t *device) :
	m_machine(machine),
	m_parent(parent)
{
	// What is kept is the memory interface, not the device. It serves lookups without a tag and,
	// through own_device(), relative tags.
	if (device)
		device->interface(m_memintf);
}

// Adding a name that exists replaces it. The erase is needed because emplace would keep the old
// entry. It also destroys that entry, and parsed tokens hold plain pointers to their symbols, so
// an expression that used the old one must be parsed again before it runs.
void symbol_table::insert(std::unique_ptr<symbol_entry> &&entry)
{
	// The name is copied first, since the entry that supplies it is moved away below.
	std::string name = entry->name();
	m_symlist.erase(name);
	m_symlist.emplace(std::move(name), std::move(entry));
}

// A null ptr is allowed and gives a symbol with storage of its own.
void symbol_table::add(const char *name, read_write rw, std::uint64_t *ptr)
{
	insert(std::make_unique<integer_symbol_entry>(*this, name, rw == READ_WRITE, ptr));
}

void symbol_table::add(const char *name, std::uint64_t constvalue)
{
	insert(std::make_unique<integer_symbol_entry>(*this, name, constvalue));
}

// An empty setter makes the symbol read-only; writing it then throws.
void symbol_table::add(const char *name, integer_symbol_entry::getter_func getter, integer_symbol_entry::setter_func setter, const std::string &format)
{
	insert(std::make_unique<integer_symbol_entry>(*this, name, std::move(getter), std::move(setter), format));
}

void symbol_table::add(const char *name, int minparams, int maxparams, function_symbol_entry::execute_func execute)
{
	insert(std::make_unique<function_symbol_entry>(*this, name, minparams, maxparams, std::move(execute)));
}

symbol_entry *symbol_table::find(const char *name) const
{
	return name ? find(std::string_view(name)) : nullptr;
}

symbol_entry *symbol_table::find(std::string_view name) const
{
	// heterogeneous lookup needs a transparent hash; names are short
	const auto found = m_symlist.find(std::string(name));
	return (found != m_symlist.end()) ? found->second.get() : nullptr;
}

symbol_entry *symbol_table::find_deep(const char *name)
{
	return name ? find_deep(std::string_view(name)) : nullptr;
}

// The walk starts at this table and goes outward, so a name defined here hides the same name in a
// parent.
symbol_entry *symbol_table::find_deep(std::string_view name)
{
	for (symbol_table *table = this; table; table = table->m_parent)
		if (symbol_entry *const entry = table->find(name))
			return entry;
	return nullptr;
}

// An unknown name reads as 0, which a caller cannot tell from a symbol whose value is 0; use
// find_deep() where that matters.
std::uint64_t symbol_table::value(const char *name)
{
	symbol_entry *const entry = find_deep(name);
	return entry ? entry->value() : 0;
}

// An unknown name is ignored, while a read-only symbol or a function throws from the entry.
void symbol_table::set_value(const char *name, std::uint64_t value)
{
	if (symbol_entry *const entry = find_deep(name))
		entry->set_value(value);
}

// Every table up the chain is told, not just the nearest one with a callback, because a parent may
// watch memory that was changed through a child.
void symbol_table::notify_memory_modified()
{
	for (symbol_table *table = this; table; table = table->m_parent)
		if (table->m_memory_modified)
			table->m_memory_modified();
}

// The device that relative tags start from: the one behind the table's memory interface, or the
// root device when there is none.
device_t &symbol_table::own_device() const
{
	return m_memintf ? m_memintf->device() : m_machine.root_device();
}

// Turns a tag into a memory interface and a space number. On entry spacenum is the wanted space,
// or negative for the first one that exists; a space named in the tag overrides it. On each
// failure memory is left null, and memory_access() relies on that instead of on the returned
// error.
expression_error symbol_table::expression_get_space(const char *tag, int &spacenum, device_memory_interface *&memory)
{
	device_t *device = nullptr;
	std::string spacename;
	if (!tag)
	{
		memory = m_memintf;
		if (!memory)
			return expression_error(expression_error::INVALID_MEMORY_NAME);
		device = &memory->device();
	}
	else
	{
		std::string_view name(tag);
		device_t *base;
		// A lone dot, or a dot before '^' or ':', makes the tag relative to the table's own
		// device. The dot and a colon after it are dropped, but '^' stays for subdevice() to
		// resolve: ".:sub" becomes "sub" and ".^sub" becomes "^sub". Other dots are part of the
		// name and leave the tag relative to the root.
		if (!name.empty() && name[0] == '.' && (name.size() == 1 || name[1] == '^' || name[1] == ':'))
		{
			base = &own_device();
			name.remove_prefix(1);
			if (!name.empty() && name[0] == ':')
				name.remove_prefix(1);
		}
		else if (!name.empty() && name[0] == '^' && m_memintf)
		{
			base = &m_memintf->device();
		}
		else
		{
			base = &m_machine.root_device();
		}

		// This string must live as long as devpart below, which is only a view into it.
		const std::string lowered = strmakelower(name);
		// The whole tag is tried as a device first. Only when that fails is its last part taken as
		// the name of an address space, so a device wins over a space of the same name.
		device = base->subdevice(lowered);
		if (!device)
		{
			const std::string_view::size_type split = lowered.find_last_of("^:");
			// What follows '^' can only be a device, and the lookup above did not find it, so
			// there is no space name to split off.
			if (split != std::string_view::npos && lowered[split] == '^')
			{
				memory = nullptr;
				return expression_error(expression_error::INVALID_MEMORY_NAME);
			}
			std::string_view devpart;
			if (split != std::string_view::npos)
			{
				spacename = lowered.substr(split + 1);
				// For "maincpu:program" this gives the device "maincpu" and the space "program".
				// With the colon at position 0, as in ":program", the colon itself is kept, so
				// that the device part still names a path and is not empty.
				devpart = std::string_view(lowered).substr(0, split ? split : 1);
				device = devpart.empty() ? base : base->subdevice(devpart);
			}
			else
			{
				// Without a separator the word can only be a space of the table's own device, even
				// though the device lookup above started from the root.
				spacename = lowered;
				device = &own_device();
			}
			if (!device)
			{
				memory = nullptr;
				return expression_error(expression_error::INVALID_MEMORY_NAME);
			}
		}
	}

	if (!device->interface(memory))
	{
		memory = nullptr;
		return expression_error(expression_error::NO_SUCH_MEMORY_SPACE);
	}

	// With a name the first space that carries it is taken; without one a negative number accepts
	// the first space present. Either way spacenum is rewritten, so the caller must use the value
	// that comes back.
	if (!spacename.empty() || spacenum < 0)
	{
		for (int i = 0; i < memory->max_space_count(); ++i)
		{
			// Space numbers may have gaps, so has_space() is asked before space() is used.
			if (memory->has_space(i) && (spacename.empty() || spacename == memory->space(i).name()))
			{
				spacenum = i;
				return expression_error(expression_error::NONE);
			}
		}
		memory = nullptr;
		return expression_error(expression_error::NO_SUCH_MEMORY_SPACE);
	}
	if (!memory->has_space(spacenum))
	{
		memory = nullptr;
		return expression_error(expression_error::NO_SUCH_MEMORY_SPACE);
	}
	return expression_error(expression_error::NONE);
}

// Reads the relative prefixes the same way as expression_get_space(), but passes the rest on
// without lowering it. A null name stays at the table's own device with an empty tag. The result
// can be null, and callers test for it.
memory_region *symbol_table::find_region(const char *name) const
{
	device_t *base = &own_device();
	std::string_view tag = name ? std::string_view(name) : std::string_view();
	if (!tag.empty() && tag[0] == '.' && (tag.size() == 1 || tag[1] == '^' || tag[1] == ':'))
	{
		tag.remove_prefix(1);
		if (!tag.empty() && tag[0] == ':')
			tag.remove_prefix(1);
	}
	else if (name && !(!tag.empty() && tag[0] == '^' && m_memintf))
	{
		base = &m_machine.root_device();
	}
	return base->memregion(tag);
}

// The check made while parsing, so that a bad memory name is reported with its position in the
// text. memory_access() repeats the lookup at run time but stays silent on failure.
expression_error::error_code symbol_table::memory_valid(const char *name, int space)
{
	device_memory_interface *memory = nullptr;
	int spacenum;
	switch (space)
	{
	case EXPSPACE_PROGRAM_LOGICAL:
	case EXPSPACE_DATA_LOGICAL:
	case EXPSPACE_IO_LOGICAL:
	case EXPSPACE_OPCODE_LOGICAL:
		// The subtraction needs the four logical constants to be consecutive and in the order of
		// the space numbers 0 to 3. The physical group below depends on the same thing.
		spacenum = space - EXPSPACE_PROGRAM_LOGICAL;
		return expression_get_space(name, spacenum, memory).code();

	case EXPSPACE_PROGRAM_PHYSICAL:
	case EXPSPACE_DATA_PHYSICAL:
	case EXPSPACE_IO_PHYSICAL:
	case EXPSPACE_OPCODE_PHYSICAL:
		spacenum = space - EXPSPACE_PROGRAM_PHYSICAL;
		return expression_get_space(name, spacenum, memory).code();

	case EXPSPACE_PRGDIRECT:
		spacenum = 0;
		return expression_get_space(name, spacenum, memory).code();

	case EXPSPACE_OPDIRECT:
		spacenum = 3;
		return expression_get_space(name, spacenum, memory).code();

	case EXPSPACE_REGION:
	{
		if (!name)
			return expression_error::MISSING_MEMORY_NAME;
		memory_region *const region = find_region(name);
		// A region without data behind it is refused too, because the region accessors index
		// straight into base().
		if (!region || !region->base())
			return expression_error::INVALID_MEMORY_NAME;
		return expression_error::NONE;
	}

	default:
		return expression_error::NO_SUCH_MEMORY_SPACE;
	}
}

// The one path for reads and writes of all memory kinds. It maps the expression space to a space
// number and an access style, finds the device, then hands over to the helper for that style. When
// the device or space cannot be found, a read gives 0 and a write is dropped, both without an
// error.
std::uint64_t symbol_table::memory_access(const char *name, int space, std::uint32_t address, int size, bool disable_se, bool write, std::uint64_t data)
{
	int spacenum;
	bool logical = false;
	bool direct = false;
	int opcode = 0;
	switch (space)
	{
	case EXPSPACE_PROGRAM_LOGICAL:
	case EXPSPACE_DATA_LOGICAL:
	case EXPSPACE_IO_LOGICAL:
	case EXPSPACE_OPCODE_LOGICAL:
		spacenum = space - EXPSPACE_PROGRAM_LOGICAL;
		logical = true;
		break;
	case EXPSPACE_PROGRAM_PHYSICAL:
	case EXPSPACE_DATA_PHYSICAL:
	case EXPSPACE_IO_PHYSICAL:
	case EXPSPACE_OPCODE_PHYSICAL:
		spacenum = space - EXPSPACE_PROGRAM_PHYSICAL;
		break;
	case EXPSPACE_PRGDIRECT:
		spacenum = 0;
		direct = true;
		break;
	case EXPSPACE_OPDIRECT:
		spacenum = 3;
		direct = true;
		opcode = 1;
		break;
	// Region bytes are reached without an address space, so this case returns before the device
	// lookup and leaves the side effect count alone.
	case EXPSPACE_REGION:
		if (!name)
			return 0;
		if (write)
		{
			write_memory_region(name, address, size, data);
			return 0;
		}
		return read_memory_region(name, address, size);
	default:
		return 0;
	}

	device_memory_interface *memory = nullptr;
	// The returned error is not needed, as a null memory says the same. A tag that names a space
	// may have changed spacenum here, so space() has to come after this call.
	expression_get_space(name, spacenum, memory);
	if (!memory)
		return 0;
	address_space &aspace = memory->space(spacenum);

	// the count goes down again also when the access throws
	struct side_effect_guard
	{
		running_machine *machine;
		~side_effect_guard() { if (machine) machine->disable_side_effects(false); }
	} guard{ disable_se ? &m_machine : nullptr };
	// Raised only after the guard exists. The guard's destructor runs once the return value has
	// been computed, so the whole access happens with side effects disabled.
	if (disable_se)
		m_machine.disable_side_effects(true);

	if (direct)
	{
		if (write)
		{
			write_program_direct(aspace, opcode, address, size, data);
			return 0;
		}
		return read_program_direct(aspace, opcode, address, size);
	}
	if (write)
	{
		write_memory(aspace, address, data, size, logical);
		return 0;
	}
	return read_memory(aspace, address, size, logical);
}

std::uint64_t symbol_table::memory_value(const char *name, int space, std::uint32_t address, int size, bool disable_se)
{
	return memory_access(name, space, address, size, disable_se, false, 0);
}

void symbol_table::set_memory_value(const char *name, int space, std::uint32_t address, int size, std::uint64_t data, bool disable_se)
{
	memory_access(name, space, address, size, disable_se, true, data);
}

// Reads through the bus handlers. A failed translation or a size other than 1, 2, 4 or 8 gives all
// ones for the size, for instance 0xffff for a word. Physical accesses skip the masking and the
// translation.
std::uint64_t symbol_table::read_memory(address_space &space, offs_t address, int size, bool apply_translation)
{
	const std::uint64_t result = size_ones(size);
	if (apply_translation)
	{
		address &= space.logaddrmask();
		if (!space.device().memory().memory_translate(space.spacenum(), 8, address))
			return result;
	}
	switch (size)
	{
	case 1: return space.read_byte(address);
	case 2: return space.read_word_unaligned(address);
	case 4: return space.read_dword_unaligned(address);
	case 8: return space.read_qword_unaligned(address);
	default: return result;
	}
}

// The counterpart of read_memory(). A failed translation drops the write and returns before anyone
// is notified, since nothing was changed.
void symbol_table::write_memory(address_space &space, offs_t address, std::uint64_t data, int size, bool apply_translation)
{
	if (apply_translation)
	{
		address &= space.logaddrmask();
		if (!space.device().memory().memory_translate(space.spacenum(), 9, address))
			return;
	}
	switch (size)
	{
	case 1: space.write_byte(address, std::uint8_t(data)); break;
	case 2: space.write_word_unaligned(address, std::uint16_t(data)); break;
	case 4: space.write_dword_unaligned(address, std::uint32_t(data)); break;
	case 8: space.write_qword_unaligned(address, data); break;
	default: break;
	}
	notify_memory_modified();
}

namespace {

// Turns an address in the space's own units into a byte address. With a shift of -1 a unit is two
// bytes, so 0x100 becomes 0x200; with a shift of 3 units are bits, so 0x80 becomes 0x10. Bit 1 of
// opcode says the address is in bytes already.
offs_t direct_byte_address(const address_space &space, int opcode, offs_t address) noexcept
{
	if (opcode & 2)
		return address;
	const int shift = space.addr_shift();
	return (shift < 0) ? (address << -shift) : (address >> shift);
}

// where the byte at a byte address lies inside its data unit
inline std::uint32_t unit_index(std::uint32_t bytewidth, bool big, offs_t address) noexcept
{
	// The width must be a power of two for the mask to work. Units are held with their low byte
	// first, so a big-endian space counts backwards: in a 4-byte unit address 0 gives 7 & 3 = 3
	// and address 1 gives 6 & 3 = 2. A little-endian address is only masked.
	return (bytewidth - 1) & (big ? (address ^ 7) : address);
}

} // namespace

// Reads memory behind the space without its handlers. A larger size is halved until single bytes
// are left, which makes unaligned addresses and accesses across two units work with no extra code.
// The size has to be a power of two.
std::uint64_t symbol_table::read_program_direct(address_space &space, int opcode, offs_t address, int size)
{
	address = direct_byte_address(space, opcode, address);
	if (size > 1)
	{
		const int half = size / 2;
		// Or-ing in 2 marks the address as converted. Without it each level of the recursion would
		// shift the address again.
		const std::uint64_t r0 = read_program_direct(space, opcode | 2, address, half);
		const std::uint64_t r1 = read_program_direct(space, opcode | 2, address + half, half);
		// The half at the lower address is the low one in a little-endian space and the high one
		// otherwise: bytes 12 34 read as 0x3412 or 0x1234.
		return (space.endianness() == ENDIANNESS_LITTLE) ? (r0 | (r1 << (8 * half))) : (r1 | (r0 << (8 * half)));
	}
	const std::uint32_t bytewidth = std::uint32_t(space.data_width() / 8);
	// The pointer is fetched for the start of the unit, and unit_index() then picks the byte
	// within it. A byte with no memory behind it reads as 0.
	const std::uint8_t *const base = static_cast<const std::uint8_t *>(space.get_read_ptr(address & ~(bytewidth - 1)));
	if (!base)
		return 0;
	return base[unit_index(bytewidth, space.endianness() != ENDIANNESS_LITTLE, address)];
}

// Splits the value in the same way read_program_direct() joins it, so a value written here reads
// back unchanged. For 0x1234 the low half is 0x34, and it goes to the lower address only in a
// little-endian space.
void symbol_table::write_program_direct(address_space &space, int opcode, offs_t address, int size, std::uint64_t data)
{
	address = direct_byte_address(space, opcode, address);
	if (size > 1)
	{
		const int half = size / 2;
		const std::uint64_t low = data & size_ones(half);
		const std::uint64_t high = (half >= 8) ? 0 : (data >> (8 * half));
		const bool little = space.endianness() == ENDIANNESS_LITTLE;
		write_program_direct(space, opcode | 2, address, half, little ? low : high);
		write_program_direct(space, opcode | 2, address + half, half, little ? high : low);
		return;
	}
	const std::uint32_t bytewidth = std::uint32_t(space.data_width() / 8);
	// The pointer used for reading is written through, so the change lands in the bytes that
	// direct reads return. A byte without such a pointer is skipped.
	std::uint8_t *const base = static_cast<std::uint8_t *>(space.get_read_ptr(address & ~(bytewidth - 1)));
	if (!base)
		return;
	base[unit_index(bytewidth, space.endianness() != ENDIANNESS_LITTLE, address)] = std::uint8_t(data);
	// Sent for each byte stored, so a quadword write can notify eight times.
	notify_memory_modified();
}

// Reads region data byte by byte, with the same halving as the direct reads but without address
// conversion. A missing region gives all ones for the size, and a byte past the end gives 0xff, so
// a word that straddles the end still returns its valid half.
std::uint64_t symbol_table::read_memory_region(const char *rgntag, offs_t address, int size)
{
	memory_region *const region = find_region(rgntag);
	if (!region)
		return size_ones(size);
	if (size > 1)
	{
		const int half = size / 2;
		const std::uint64_t r0 = read_memory_region(rgntag, address, half);
		const std::uint64_t r1 = read_memory_region(rgntag, address + half, half);
		return (region->endianness() == ENDIANNESS_LITTLE) ? (r0 | (r1 << (8 * half))) : (r1 | (r0 << (8 * half)));
	}
	// A width of 0 is treated as 1; otherwise the mask built from bytewidth - 1 would be
	// meaningless.
	const std::uint32_t bytewidth = region->bytewidth() ? region->bytewidth() : 1;
	// the index, not the address, is checked: a big-endian unit cut short
	// by an odd length would otherwise be read past the end
	const std::uint32_t index = (address & ~(bytewidth - 1)) + unit_index(bytewidth, region->endianness() != ENDIANNESS_LITTLE, address);
	// Take a big-endian region of 5 bytes with 2-byte units: address 4 is below the length, but
	// its index is 4 + 1 = 5, so it is answered with 0xff.
	if (index >= region->bytes() || index < (address & ~(bytewidth - 1)))
		return 0xff;
	return region->base()[index];
}

// Mirrors read_memory_region(). Range is checked for each byte, so a write across the end stores
// the part that fits and drops the rest.
void symbol_table::write_memory_region(const char *rgntag, offs_t address, int size, std::uint64_t data)
{
	memory_region *const region = find_region(rgntag);
	if (!region)
		return;
	if (size > 1)
	{
		const int half = size / 2;
		const std::uint64_t low = data & size_ones(half);
		const std::uint64_t high = (half >= 8) ? 0 : (data >> (8 * half));
		const bool little = region->endianness() == ENDIANNESS_LITTLE;
		write_memory_region(rgntag, address, half, little ? low : high);
		write_memory_region(rgntag, address + half, half, little ? high : low);
		return;
	}
	const std::uint32_t bytewidth = region->bytewidth() ? region->bytewidth() : 1;
	const std::uint32_t index = (address & ~(bytewidth - 1)) + unit_index(bytewidth, region->endianness() != ENDIANNESS_LITTLE, address);
	if (index >= region->bytes() || index < (address & ~(bytewidth - 1)))
		return;
	region->base()[index] = std::uint8_t(data);
	notify_memory_modified();
}

//**************************************************************************
//  parsed expressions
//**************************************************************************

parsed_expression::parsed_expression(symbol_table &symtable) :
	m_symtable(&symtable),
	m_default_base(16)
{
}

// The base applies to numbers without a prefix. A text that does not parse throws out of the
// constructor, so no object comes into being.
parsed_expression::parsed_expression(symbol_table &symtable, std::string_view expression, int default_base) :
	m_symtable(&symtable),
	m_default_base(default_base)
{
	parse(expression);
}

// The tokens are not copied, since they point into the string list of the object that parsed them.
// copy() builds new ones from the text.
parsed_expression::parsed_expression(const parsed_expression &src) :
	m_symtable(src.m_symtable),
	m_default_base(src.m_default_base)
{
	copy(src);
}

void parsed_expression::copy(const parsed_expression &src)
{
	// Without this test copying an object onto itself would clear its lists and parse for nothing.
	if (&src == this)
		return;
	m_symtable = src.m_symtable;
	m_default_base = src.m_default_base;
	m_original_string = src.m_original_string;
	m_tokenlist.clear();
	m_stringlist.clear();
	if (!m_original_string.empty())
	{
		// parse() assigns to m_original_string, so it is given a separate copy and not a view of
		// the string it is about to overwrite.
		const std::string text = m_original_string;
		parse(text);
	}
}

// Works in two passes: the first fills m_tokenlist in text order, the second rewrites it in
// postfix order for execute_tokens(). Symbols are resolved here, so they must be in the table
// before the text is parsed. After a failure the text stays stored although the tokens are gone.
void parsed_expression::parse(std::string_view expression)
{
	m_original_string.assign(expression);
	m_tokenlist.clear();
	m_stringlist.clear();
	try
	{
		parse_string_into_tokens();
		infix_to_postfix();
	}
	catch (const expression_error &)
	{
		// a failed text leaves nothing that could be run by mistake
		m_tokenlist.clear();
		m_stringlist.clear();
		throw;
	}
}

void parsed_expression::parse_string_into_tokens()
{
	const std::string &text = m_original_string;
	std::size_t pos = 0;
	while (true)
	{
		while (pos < text.size() && is_space(text[pos]))
			++pos;
		if (pos >= text.size())
			break;

		// The token is added before its kind is known and filled in through this reference.
		// Anything that appends to m_tokenlist ends the life of the reference, so that may only be
		// the last step for a token.
		m_tokenlist.emplace_back(int(pos));
		parse_token &token = m_tokenlist.back();
		const char c = lower(text[pos]);
		const char n1 = (pos + 1 < text.size()) ? text[pos + 1] : '\0';
		const char n2 = (pos + 2 < text.size()) ? text[pos + 2] : '\0';
		const auto op = [&] (int type, int precedence, std::size_t length) {
			token.configure_operator(type, std::uint8_t(precedence));
			// only the assignments group from the right
			if (precedence == 13)
				token.set_right_to_left();
			pos += length;
		};
		// Within each case the longer spellings are told apart by the next one or two characters,
		// so "<<=" is one token and not "<<" followed by "=". Names, numbers and unknown
		// characters all go to the default case.
		switch (c)
		{
		case '(': op(TVL_LPAREN, 0, 1); break;
		case ')': op(TVL_RPAREN, 0, 1); break;
		case '~': op(TVL_COMPLEMENT, 2, 1); break;
		case ',': op(TVL_COMMA, 14, 1); break;
		case '!':
			if (n1 == '=') op(TVL_NOTEQUAL, 7, 2);
			else op(TVL_NOT, 2, 1);
			break;
		case '%':
			if (n1 == '=') op(TVL_ASSIGNMODULO, 13, 2);
			else op(TVL_MODULO, 3, 1);
			break;
		case '&':
			if (n1 == '=') op(TVL_ASSIGNBAND, 13, 2);
			else if (n1 == '&') op(TVL_LAND, 11, 2);
			else op(TVL_BAND, 8, 1);
			break;
		case '*':
			if (n1 == '=') op(TVL_ASSIGNMULTIPLY, 13, 2);
			else op(TVL_MULTIPLY, 3, 1);
			break;
		case '+':
			if (n1 == '=') op(TVL_ASSIGNADD, 13, 2);
			else if (n1 == '+') op(TVL_PLUSPLUS, 1, 2);
			else op(TVL_ADD, 4, 1);
			break;
		case '-':
			if (n1 == '=') op(TVL_ASSIGNSUBTRACT, 13, 2);
			else if (n1 == '-') op(TVL_MINUSMINUS, 1, 2);
			else op(TVL_SUBTRACT, 4, 1);
			break;
		case '/':
			if (n1 == '=') op(TVL_ASSIGNDIVIDE, 13, 2);
			else op(TVL_DIVIDE, 3, 1);
			break;
		case '<':
			if (n1 == '=') op(TVL_LESSOREQUAL, 6, 2);
			else if (n1 == '<' && n2 == '=') op(TVL_ASSIGNLSHIFT, 13, 3);
			else if (n1 == '<') op(TVL_LSHIFT, 5, 2);
			else op(TVL_LESS, 6, 1);
			break;
		case '=':
			if (n1 == '=') op(TVL_EQUAL, 7, 2);
			else op(TVL_ASSIGN, 13, 1);
			break;
		case '>':
			if (n1 == '=') op(TVL_GREATEROREQUAL, 6, 2);
			else if (n1 == '>' && n2 == '=') op(TVL_ASSIGNRSHIFT, 13, 3);
			else if (n1 == '>') op(TVL_RSHIFT, 5, 2);
			else op(TVL_GREATER, 6, 1);
			break;
		case '^':
			if (n1 == '=') op(TVL_ASSIGNBXOR, 13, 2);
			else op(TVL_BXOR, 9, 1);
			break;
		case '|':
			if (n1 == '=') op(TVL_ASSIGNBOR, 13, 2);
			else if (n1 == '|') op(TVL_LOR, 12, 2);
			else op(TVL_BOR, 10, 1);
			break;
		case '"':
			parse_quoted_string(token, pos);
			break;
		case '\'':
			parse_quoted_char(token, pos);
			break;
		default:
			parse_symbol_or_number(token, pos);
			break;
		}
	}
}

// Reads a run of name characters and tries its meanings in a fixed order: memory operator, word
// operator, number with a prefix, symbol, and last a number in the default base. A symbol named
// "a" therefore hides the hexadecimal digit, while "$a" or "0xa" still gives 10.
void parsed_expression::parse_symbol_or_number(parse_token &token, std::size_t &pos)
{
	const std::string &text = m_original_string;
	std::string buffer;
	while (pos < text.size() && NAME_CHARS.find(lower(text[pos])) != std::string_view::npos)
		buffer.push_back(lower(text[pos++]));

	// a memory operator: an operand that does not parse as one is read as a name instead
	if (pos < text.size() && (text[pos] == '@' || text[pos] == '!') && !buffer.empty())
	{
		// In "foo!=1" the run "foo" is followed by '!' but is no memory operator. The exception is
		// swallowed, pos stays at the '!', and the next round reads "!=" as usual.
		try
		{
			parse_memory_operator(token, buffer, text[pos] == '@');
			++pos;
			return;
		}
		catch (const expression_error &)
		{
			token = parse_token(token.offset());
		}
	}

	// The current character can neither continue a name nor start another token.
	if (buffer.empty())
		throw expression_error(expression_error::INVALID_TOKEN, token.offset());

	for (const word_operator &word : WORD_OPERATORS)
	{
		if (buffer == word.name)
		{
			token.configure_operator(word.type, std::uint8_t(word.precedence));
			return;
		}
	}

	const std::string_view digits(buffer);
	if (digits[0] == '#')
		return parse_number(token, digits.substr(1), 10, expression_error::INVALID_NUMBER);
	if (digits[0] == '$')
		return parse_number(token, digits.substr(1), 16, expression_error::INVALID_NUMBER);
	if (digits.size() >= 2 && digits[0] == '0')
	{
		switch (digits[1])
		{
		case 'x':
			return parse_number(token, digits.substr(2), 16, expression_error::INVALID_NUMBER);
		case 'o':
			return parse_number(token, digits.substr(2), 8, expression_error::INVALID_NUMBER);
		// In base 16 this spelling is ambiguous, so binary is tried first: "0b1" is 1, while
		// "0b12" fails on the 2 and is read again as 0xb12. In the other bases the binary error
		// stands.
		case 'b':
			try
			{
				return parse_number(token, digits.substr(2), 2, expression_error::INVALID_NUMBER);
			}
			catch (const expression_error &)
			{
				if (m_default_base != 16)
					throw;
				token = parse_token(token.offset());
				return parse_number(token, digits, 16, expression_error::INVALID_NUMBER);
			}
		default:
			break;
		}
	}

	// The run has been lowered, so the lookup is made with a lower-case name whatever the spelling
	// in the text.
	if (symbol_entry *const symbol = m_symtable->find_deep(digits))
	{
		token.configure_symbol(*symbol);
		// The call gets a token of its own right after the name. It waits on the operator stack
		// while the parameters are put out, so "f(1,2)" becomes f, 1, 2, separator, call.
		if (symbol->is_function())
		{
			parse_token call{ int(pos) };
			call.configure_operator(TVL_EXECUTEFUNC, 0);
			// the reference to token dies with the growth of the list
			m_tokenlist.push_back(call);
		}
		return;
	}

	// A bare word that is no number in this base is most likely a misspelled name, so the error
	// says unknown symbol.
	parse_number(token, digits, m_default_base, expression_error::UNKNOWN_SYMBOL);
}

// The caller picks the error to report, since the same bad digit means different things with and
// without a prefix. The bases go up to 16, the length of DIGITS.
void parsed_expression::parse_number(parse_token &token, std::string_view string, int base, expression_error::error_code errcode)
{
	constexpr std::string_view DIGITS = "0123456789abcdef";
	std::uint64_t value = 0;
	for (const char ch : string)
	{
		const std::size_t digit = DIGITS.find(lower(ch));
		if (digit == std::string_view::npos || int(digit) >= base)
			throw expression_error(errcode, token.offset());
		// Unsigned arithmetic wraps, so a number too long for 64 bits keeps its low 64 bits and
		// raises no error.
		value = value * std::uint64_t(base) + digit;
	}
	token.configure_number(value);
}

// Packs the characters into a number with the first one highest, so 'ab' is 0x6162. Beyond eight
// characters the first ones are shifted out. Case is kept, as the raw text is read here.
void parsed_expression::parse_quoted_char(parse_token &token, std::size_t &pos)
{
	const std::string &text = m_original_string;
	std::uint64_t value = 0;
	++pos;
	while (true)
	{
		if (pos >= text.size())
			throw expression_error(expression_error::UNBALANCED_QUOTES, token.offset());
		if (text[pos] == '\'')
		{
			// A doubled quote stands for one quote character: four quotes in a row give 0x27.
			if (pos + 1 < text.size() && text[pos + 1] == '\'')
				++pos;
			else
				break;
		}
		value = (value << 8) | std::uint8_t(text[pos++]);
	}
	++pos;
	token.configure_number(value);
}

void parsed_expression::parse_quoted_string(parse_token &token, std::size_t &pos)
{
	const std::string &text = m_original_string;
	std::string buffer;
	++pos;
	while (true)
	{
		if (pos >= text.size())
			throw expression_error(expression_error::UNBALANCED_QUOTES, token.offset());
		if (text[pos] == '"')
		{
			if (pos + 1 < text.size() && text[pos + 1] == '"')
				++pos;
			else
				break;
		}
		buffer.push_back(text[pos++]);
	}
	++pos;
	// The token keeps only a pointer to these characters, so strings already in m_stringlist must
	// not move when another is added, and they must stay there as long as the tokens do.
	m_stringlist.push_back(std::move(buffer));
	token.configure_string(m_stringlist.back().c_str());
}

// Decodes an optional name and dot, then a code of one to three letters that ends in the size. "b"
// is a byte of logical program space, "dw" a word of data space, "pdw" the same at a physical
// address, and "maincpu.pb" a program byte of that device. Failures throw, and the caller then
// tries the run as a name.
void parsed_expression::parse_memory_operator(parse_token &token, std::string_view string, bool disable_se)
{
	std::string_view code = string;
	std::string_view name;
	bool has_name = false;
	// The last dot is the divider, so dots further left remain part of the name.
	const std::string_view::size_type dot = string.rfind('.');
	if (dot != std::string_view::npos)
	{
		name = string.substr(0, dot);
		code = string.substr(dot + 1);
		has_name = true;
	}

	int space = EXPSPACE_PROGRAM_LOGICAL;
	bool physical = false;
	// Captures physical by reference, so that flag has to be set before the call.
	const auto space_of = [&] (char letter) -> int {
		switch (letter)
		{
		case 'p': return physical ? EXPSPACE_PROGRAM_PHYSICAL : EXPSPACE_PROGRAM_LOGICAL;
		case 'd': return physical ? EXPSPACE_DATA_PHYSICAL : EXPSPACE_DATA_LOGICAL;
		case 'i': return physical ? EXPSPACE_IO_PHYSICAL : EXPSPACE_IO_LOGICAL;
		case '3': return physical ? EXPSPACE_OPCODE_PHYSICAL : EXPSPACE_OPCODE_LOGICAL;
		case 'r': return EXPSPACE_PRGDIRECT;
		case 'o': return EXPSPACE_OPDIRECT;
		case 'm': return EXPSPACE_REGION;
		default: throw expression_error(expression_error::INVALID_MEMORY_SPACE, token.offset());
		}
	};
	switch (code.size())
	{
	case 1:
		break;
	case 2:
		space = space_of(code[0]);
		break;
	case 3:
		// In a three-letter code the first letter chooses between logical and physical; in a
		// two-letter code the same 'p' means program space.
		if (code[0] == 'l')
			physical = false;
		else if (code[0] == 'p')
			physical = true;
		else
			throw expression_error(expression_error::INVALID_MEMORY_SPACE, token.offset());
		// The remaining spaces have no logical and physical variants, so a prefix before them is
		// refused.
		if (std::string_view("dip3").find(code[1]) == std::string_view::npos)
			throw expression_error(expression_error::INVALID_MEMORY_SPACE, token.offset());
		space = space_of(code[1]);
		break;
	default:
		throw expression_error(expression_error::INVALID_TOKEN, token.offset());
	}

	int size;
	// The size is stored as a power of two, and the accessors turn it back into bytes with 1 <<
	// size.
	switch (code.back())
	{
	case 'b': size = 0; break;
	case 'w': size = 1; break;
	case 'd': size = 2; break;
	case 'q': size = 3; break;
	default: throw expression_error(expression_error::INVALID_MEMORY_SIZE, token.offset());
	}

	const std::string namestr(name);
	// A null name means none was written and is not the same as an empty one: ".b" has a name,
	// which is empty.
	const expression_error::error_code err = m_symtable->memory_valid(has_name ? namestr.c_str() : nullptr, space);
	if (err != expression_error::NONE)
		throw expression_error(err, token.offset());

	const char *source = nullptr;
	if (has_name)
	{
		// Stored only after the check has passed, so a failed attempt leaves nothing behind in the
		// list. The list keeps the characters alive for the token.
		m_stringlist.push_back(namestr);
		source = m_stringlist.back().c_str();
	}
	token.configure_operator(TVL_MEMORYAT, 2).set_memory_size(size).set_memory_space(space).set_memory_source(source);
	// Set for '@' and left clear for '!'. It is handed on as disable_se, so the flag means that
	// side effects are off.
	if (disable_se)
		token.set_flags(TIN_SIDE_EFFECT);
}

// Settles what a token means from its neighbours in the text, just before it is placed. The type
// and precedence can change here, so this must run before precedences are compared.
void parsed_expression::normalize_operator(parse_token &thistoken, const parse_token *prevtoken, const parse_token *nexttoken, const std::vector<parse_token> &stack, bool was_rparen)
{
	const auto symbol_or_memory = [] (const parse_token *token) {
		return token && (token->is_symbol() || token->is_operator(TVL_MEMORYAT));
	};
	switch (thistoken.optype())
	{
	case TVL_LPAREN:
		if (prevtoken && prevtoken->is_operator(TVL_EXECUTEFUNC))
			thistoken.set_function_separator();
		break;

	case TVL_PLUSPLUS:
	case TVL_MINUSMINUS:
	{
		const bool plus = thistoken.optype() == TVL_PLUSPLUS;
		// The next token is tried first. It may be a memory operator, as in "++b@10", where the
		// prefix form then waits for the read to its right. A number on both sides is a syntax
		// error, as it cannot be written.
		if (symbol_or_memory(nexttoken))
			thistoken.configure_operator(plus ? TVL_PREINCREMENT : TVL_PREDECREMENT, 2);
		else if (symbol_or_memory(prevtoken))
			thistoken.configure_operator(plus ? TVL_POSTINCREMENT : TVL_POSTDECREMENT, 1);
		else
			throw expression_error(expression_error::SYNTAX, thistoken.offset());
		break;
	}

	case TVL_ADD:
	case TVL_SUBTRACT:
		// With no value before it, the sign belongs to what follows: in "3-2" it subtracts, in
		// "-2" and "3*-2" it negates. The flag is needed for "(1)-2", where the previous token is
		// a parenthesis and not a value.
		if (!prevtoken || (!was_rparen && !prevtoken->is_number() && !prevtoken->is_symbol()))
			thistoken.configure_operator(thistoken.optype() == TVL_ADD ? TVL_UPLUS : TVL_UMINUS, 2);
		break;

	case TVL_COMMA:
		// A call token or a marked parenthesis still waiting on the stack makes this comma a
		// separator, which leaves both values in place instead of dropping the left one.
		for (const parse_token &token : stack)
		{
			if (token.is_operator(TVL_EXECUTEFUNC) || (token.is_operator(TVL_LPAREN) && token.is_function_separator()))
			{
				thistoken.set_function_separator();
				break;
			}
		}
		break;

	default:
		break;
	}
	// Comes after the switch, because some prefix operators get their type only there.
	if (prefix_operator(thistoken.optype()))
		thistoken.set_right_to_left();
}

// Orders tokens with an operator stack: values go straight out, and an operator waits until a
// weaker one or the end arrives. "1+2*3" becomes 1 2 3 * +. The input is swapped into origlist,
// since m_tokenlist is refilled while the neighbours in the input are still being read.
void parsed_expression::infix_to_postfix()
{
	std::vector<parse_token> stack;
	std::vector<parse_token> origlist;
	origlist.swap(m_tokenlist);
	m_tokenlist.reserve(origlist.size());

	bool was_rparen = false;
	for (std::size_t i = 0; i < origlist.size(); ++i)
	{
		parse_token &token = origlist[i];
		if (token.is_number() || token.is_symbol() || token.is_string())
		{
			m_tokenlist.push_back(token);
			was_rparen = false;
			continue;
		}

		const parse_token *const prev = i ? &origlist[i - 1] : nullptr;
		const parse_token *const next = (i + 1 < origlist.size()) ? &origlist[i + 1] : nullptr;
		normalize_operator(token, prev, next, stack, was_rparen);
		was_rparen = false;

		if (token.is_operator(TVL_LPAREN))
		{
			stack.push_back(token);
		}
		else if (token.is_operator(TVL_RPAREN))
		{
			// Everything since the opening parenthesis is complete and goes out; the parenthesis
			// itself is dropped. An empty pair puts out nothing, which lets a function be called
			// without parameters.
			while (!stack.empty() && !stack.back().is_operator(TVL_LPAREN))
			{
				m_tokenlist.push_back(stack.back());
				stack.pop_back();
			}
			if (stack.empty())
				throw expression_error(expression_error::UNBALANCED_PARENS, token.offset());
			stack.pop_back();
			was_rparen = true;
		}
		else
		{
			const int precedence = token.precedence();
			while (!stack.empty())
			{
				const parse_token &peek = stack.back();
				if (peek.is_operator(TVL_LPAREN))
					break;
				// Tighter operators on the stack go out first. On a tie the grouping decides:
				// "8-3-2" puts out the first minus, giving 3, while in "a=b=1" the first
				// assignment stays and runs last.
				if (!(peek.precedence() < precedence || (peek.precedence() == precedence && !peek.right_to_left())))
					break;
				// peek refers to the top of the stack, so it has to be copied out before the pop.
				m_tokenlist.push_back(peek);
				stack.pop_back();
			}
			stack.push_back(token);
		}
	}

	while (!stack.empty())
	{
		// An opening parenthesis left over was never closed; the error points at it and not at the
		// end of the text.
		if (stack.back().is_operator(TVL_LPAREN))
			throw expression_error(expression_error::UNBALANCED_PARENS, stack.back().offset());
		m_tokenlist.push_back(stack.back());
		stack.pop_back();
	}
}

//**************************************************************************
//  evaluation
//**************************************************************************

std::uint64_t parsed_expression::parse_token::get_lval_value(symbol_table *table)
{
	// For a memory token the value field holds the address, and the stored power of two becomes a
	// byte count here. Without a table a memory token reads as 0.
	if (is_memory() && table)
		return table->memory_value(m_string, memory_space(), std::uint32_t(m_value), 1 << memory_size(), memory_side_effects());
	if (is_symbol())
		return m_symbol->value();
	return 0;
}

void parsed_expression::parse_token::set_lval_value(symbol_table *table, std::uint64_t value)
{
	// A token that is neither memory nor a symbol is ignored, so callers make sure they hold an
	// lvalue first.
	if (is_memory() && table)
		table->set_memory_value(m_string, memory_space(), std::uint32_t(m_value), 1 << memory_size(), value, memory_side_effects());
	else if (is_symbol())
		m_symbol->set_value(value);
}

void parsed_expression::push_token(const parse_token &token)
{
	try
	{
		m_token_stack.push_back(token);
	}
	catch (const std::bad_alloc &)
	{
		throw expression_error(expression_error::STACK_OVERFLOW, token.offset());
	}
}

// Does not test for an empty stack; callers must do that first.
void parsed_expression::pop_token(parse_token &token)
{
	token = m_token_stack.back();
	m_token_stack.pop_back();
}

// The offset passed in is that of the operator, as an empty stack has no operand to point at. A
// wrong kind of operand is reported at its own position.
void parsed_expression::pop_token_lval(parse_token &token, int offset)
{
	if (m_token_stack.empty())
		throw expression_error(expression_error::STACK_UNDERFLOW, offset);
	pop_token(token);
	if (!token.is_lval())
		throw expression_error(expression_error::NOT_LVAL, token.offset());
}

// Turns the top operand into a plain number. Symbols and memory are read only here, when an
// operator needs the value, which is why the target of a plain assignment is never read.
void parsed_expression::pop_token_rval(parse_token &token, int offset)
{
	if (m_token_stack.empty())
		throw expression_error(expression_error::STACK_UNDERFLOW, offset);
	pop_token(token);
	if (token.is_number())
		return;
	// a function reached by an operator other than its call has no value
	if ((token.is_symbol() && !token.symbol()->is_function()) || token.is_memory())
	{
		const std::uint64_t value = token.get_lval_value(m_symtable);
		token = parse_token(token.offset());
		token.configure_number(value);
		return;
	}
	throw expression_error(expression_error::NOT_RVAL, token.offset());
}

// Runs the postfix list on m_token_stack. The list is not changed, so the same expression can run
// again and see new values. The stack is cleared first, because a run that threw may have left
// operands on it.
std::uint64_t parsed_expression::execute_tokens()
{
	m_token_stack.clear();
	parse_token t1, t2, result;

	for (const parse_token &token : m_tokenlist)
	{
		if (token.is_number() || token.is_string() || token.is_symbol())
		{
			push_token(token);
			continue;
		}

		const int at = token.offset();
		const auto number = [&result] (std::uint64_t value, const parse_token &src) {
			result = parse_token(src.offset());
			result.configure_number(value);
		};
		const auto binary = [&] () {
			// The right operand comes off first and is therefore read first: in "b!0 + b!4"
			// address 4 is accessed before address 0.
			pop_token_rval(t2, at);
			pop_token_rval(t1, at);
		};
		const auto assignment = [&] (bool divide) -> std::uint64_t {
			pop_token_rval(t2, at);
			pop_token_lval(t1, at);
			// Tested before the target is read, so a division by zero touches neither the target's
			// value nor its side effects.
			if (divide && t2.value() == 0)
				throw expression_error(expression_error::DIVIDE_BY_ZERO, t2.offset());
			return t1.get_lval_value(m_symtable);
		};
		// The result is the computed value and is not read back: storing 0x1ff with a byte
		// operator writes 0xff, but the expression yields 0x1ff.
		const auto store = [&] (std::uint64_t value) {
			number(value, t2);
			push_token(result);
			t1.set_lval_value(m_symtable, value);
		};

		switch (token.optype())
		{
		case TVL_PREINCREMENT:
		case TVL_PREDECREMENT:
		case TVL_POSTINCREMENT:
		case TVL_POSTDECREMENT:
		{
			pop_token_lval(t1, at);
			const std::uint64_t old = t1.get_lval_value(m_symtable);
			const std::uint64_t updated = (token.optype() == TVL_PREINCREMENT || token.optype() == TVL_POSTINCREMENT) ? old + 1 : old - 1;
			const bool pre = token.optype() == TVL_PREINCREMENT || token.optype() == TVL_PREDECREMENT;
			// From 5, both increments store 6; the prefix form yields 6 and the postfix form 5. A
			// decrement from 0 wraps to all ones.
			number(pre ? updated : old, t1);
			push_token(result);
			t1.set_lval_value(m_symtable, updated);
			break;
		}

		case TVL_NOT:
			pop_token_rval(t1, at);
			number(t1.value() == 0, t1);
			push_token(result);
			break;
		case TVL_COMPLEMENT:
			pop_token_rval(t1, at);
			number(~t1.value(), t1);
			push_token(result);
			break;
		case TVL_UPLUS:
			pop_token_rval(t1, at);
			push_token(t1);
			break;
		case TVL_UMINUS:
			pop_token_rval(t1, at);
			number(std::uint64_t(0) - t1.value(), t1);
			push_token(result);
			break;

		case TVL_MULTIPLY:
		case TVL_DIVIDE:
		case TVL_MODULO:
		case TVL_ADD:
		case TVL_SUBTRACT:
		case TVL_LSHIFT:
		case TVL_RSHIFT:
		case TVL_LESS:
		case TVL_LESSOREQUAL:
		case TVL_GREATER:
		case TVL_GREATEROREQUAL:
		case TVL_EQUAL:
		case TVL_NOTEQUAL:
		case TVL_BAND:
		case TVL_BXOR:
		case TVL_BOR:
		case TVL_LAND:
		case TVL_LOR:
		{
			// All of these work on unsigned 64-bit values that wrap. -1 is the largest value, so
			// "-1 > 1" is 1, and "-4 / 2" is 0x7ffffffffffffffe.
			binary();
			const std::uint64_t a = t1.value();
			const std::uint64_t b = t2.value();
			std::uint64_t value = 0;
			switch (token.optype())
			{
			case TVL_MULTIPLY: value = a * b; break;
			case TVL_DIVIDE:
			case TVL_MODULO:
				if (b == 0)
					throw expression_error(expression_error::DIVIDE_BY_ZERO, t2.offset());
				value = (token.optype() == TVL_DIVIDE) ? a / b : a % b;
				break;
			case TVL_ADD: value = a + b; break;
			case TVL_SUBTRACT: value = a - b; break;
			case TVL_LSHIFT: value = shift_left(a, b); break;
			case TVL_RSHIFT: value = shift_right(a, b); break;
			case TVL_LESS: value = a < b; break;
			case TVL_LESSOREQUAL: value = a <= b; break;
			case TVL_GREATER: value = a > b; break;
			case TVL_GREATEROREQUAL: value = a >= b; break;
			case TVL_EQUAL: value = a == b; break;
			case TVL_NOTEQUAL: value = a != b; break;
			case TVL_BAND: value = a & b; break;
			case TVL_BXOR: value = a ^ b; break;
			case TVL_BOR: value = a | b; break;
			// There is no short circuit: both operands have been evaluated by now, including
			// memory reads and function calls on the right.
			case TVL_LAND: value = (a != 0) && (b != 0); break;
			case TVL_LOR: value = (a != 0) || (b != 0); break;
			default: break;
			}
			number(value, t1);
			result.set_offset(t1, t2);
			push_token(result);
			break;
		}

		case TVL_ASSIGN:
			// Does not use the assignment helper, because that reads the old value, and such a
			// read could have side effects in memory.
			pop_token_rval(t2, at);
			pop_token_lval(t1, at);
			store(t2.value());
			break;
		case TVL_ASSIGNMULTIPLY: { const std::uint64_t v = assignment(false); store(v * t2.value()); break; }
		case TVL_ASSIGNDIVIDE: { const std::uint64_t v = assignment(true); store(v / t2.value()); break; }
		case TVL_ASSIGNMODULO: { const std::uint64_t v = assignment(true); store(v % t2.value()); break; }
		case TVL_ASSIGNADD: { const std::uint64_t v = assignment(false); store(v + t2.value()); break; }
		case TVL_ASSIGNSUBTRACT: { const std::uint64_t v = assignment(false); store(v - t2.value()); break; }
		case TVL_ASSIGNLSHIFT: { const std::uint64_t v = assignment(false); store(shift_left(v, t2.value())); break; }
		case TVL_ASSIGNRSHIFT: { const std::uint64_t v = assignment(false); store(shift_right(v, t2.value())); break; }
		case TVL_ASSIGNBAND: { const std::uint64_t v = assignment(false); store(v & t2.value()); break; }
		case TVL_ASSIGNBXOR: { const std::uint64_t v = assignment(false); store(v ^ t2.value()); break; }
		case TVL_ASSIGNBOR: { const std::uint64_t v = assignment(false); store(v | t2.value()); break; }

		case TVL_COMMA:
			// A separator leaves its values on the stack for execute_function() to collect. An
			// ordinary comma still reads the left value before dropping it.
			if (!token.is_function_separator())
			{
				pop_token_rval(t2, at);
				pop_token_rval(t1, at);
				push_token(t2);
			}
			break;

		case TVL_MEMORYAT:
			// Only the address is worked out here, cut to 32 bits. The memory is not touched yet,
			// so the token can still serve as the target of an assignment.
			pop_token_rval(t1, at);
			result = parse_token(t1.offset());
			result.configure_memory(std::uint32_t(t1.value()), token);
			push_token(result);
			break;

		case TVL_EXECUTEFUNC:
			execute_function(token);
			break;

		default:
			throw expression_error(expression_error::SYNTAX, token.offset());
		}
	}

	// Here a lone symbol or memory operand is finally read. An empty expression ends in
	// STACK_UNDERFLOW, and a second value left over, as in "1 2", is a syntax error.
	pop_token_rval(result, 0);
	if (!m_token_stack.empty())
		throw expression_error(expression_error::SYNTAX, 0);
	return result.value();
}

// Pops parameters until the function's own symbol appears, which postfix order has placed below
// them. In "f(g(1))" the call of g has already replaced its symbol with a number, so the search
// for f does not stop at g.
void parsed_expression::execute_function(const parse_token &token)
{
	constexpr int MAX_FUNCTION_PARAMS = 16;
	std::uint64_t funcparams[MAX_FUNCTION_PARAMS];
	int paramcount = 0;
	function_symbol_entry *function = nullptr;
	while (true)
	{
		if (m_token_stack.empty())
			throw expression_error(expression_error::INVALID_PARAM_COUNT, token.offset());
		const parse_token &peek = m_token_stack.back();
		if (peek.is_symbol() && peek.symbol()->is_function())
		{
			function = static_cast<function_symbol_entry *>(peek.symbol());
			m_token_stack.pop_back();
			break;
		}
		parse_token param;
		pop_token_rval(param, token.offset());
		// Parameters come off last one first, so the array is filled from its end: for "f(1,2)"
		// slot 15 gets 2 and slot 14 gets 1, and the pointer to slot 14 shows them in written
		// order.
		funcparams[MAX_FUNCTION_PARAMS - ++paramcount] = param.value();
		// Stops the index from going below 0 in the next round. It means a call can carry at most
		// 15 parameters, whatever limit the function declares.
		if (paramcount == MAX_FUNCTION_PARAMS)
			throw expression_error(expression_error::INVALID_PARAM_COUNT, token.offset());
	}

	// Checked before execute() so that the error carries the position in the text and the limit
	// for the message.
	if (paramcount < function->minparams())
		throw expression_error(expression_error::TOO_FEW_PARAMS, token.offset(), function->minparams());
	if (paramcount > function->maxparams())
		throw expression_error(expression_error::TOO_MANY_PARAMS, token.offset(), function->maxparams());

	parse_token result(token.offset());
	result.configure_number(function->execute(paramcount, &funcparams[MAX_FUNCTION_PARAMS - paramcount]));
	push_token(result);
}
