// The expression language of the cheat engine: symbol tables with memory
// access, a parser to postfix tokens and a stack evaluator. Values are
// unsigned 64-bit and wrap; names are case-insensitive because the parser
// lower-cases them.
#ifndef KIRO_FRONTEND_EXPRESS_H
#define KIRO_FRONTEND_EXPRESS_H

#include "emu/memory/emumem.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Evaluates text formulas over named values and memory. A symbol_table owns symbol_entry objects,
// and a parsed_expression resolves text against one table into parse_token objects, which it then
// runs on a token stack of its own. Tokens hold raw pointers: symbol tokens point to entries of a
// table, string and memory tokens to text kept elsewhere. The tables used must therefore outlive
// the expressions parsed against them. Failures are described by expression_error, which pairs a
// code with an offset and a number.
class address_space;
class device_memory_interface;
class device_t;
class memory_region;
class running_machine;
class symbol_table;

// what a memory operator reaches; the letters are those of the operator
enum expression_space
{
	EXPSPACE_INVALID,
	EXPSPACE_PROGRAM_LOGICAL,
	EXPSPACE_DATA_LOGICAL,
	EXPSPACE_IO_LOGICAL,
	EXPSPACE_OPCODE_LOGICAL,
	EXPSPACE_PROGRAM_PHYSICAL,
	EXPSPACE_DATA_PHYSICAL,
	EXPSPACE_IO_PHYSICAL,
	EXPSPACE_OPCODE_PHYSICAL,
	EXPSPACE_PRGDIRECT,
	EXPSPACE_OPDIRECT,
	EXPSPACE_REGION
};

class expression_error
{
public:
	enum error_code
	{
		NONE,
		NOT_LVAL,
		NOT_RVAL,
		SYNTAX,
		UNKNOWN_SYMBOL,
		INVALID_NUMBER,
		INVALID_TOKEN,
		STACK_OVERFLOW,
		STACK_UNDERFLOW,
		UNBALANCED_PARENS,
		DIVIDE_BY_ZERO,
		OUT_OF_MEMORY,
		INVALID_PARAM_COUNT,
		TOO_FEW_PARAMS,
		TOO_MANY_PARAMS,
		UNBALANCED_QUOTES,
		TOO_MANY_STRINGS,
		INVALID_MEMORY_SIZE,
		INVALID_MEMORY_SPACE,
		NO_SUCH_MEMORY_SPACE,
		INVALID_MEMORY_NAME,
		MISSING_MEMORY_NAME
	};

	// Not explicit on purpose of use: a bare error_code converts to a complete error with offset
	// and number 0, so a function returning expression_error can simply return NONE.
	expression_error(error_code code, int offset = 0, int num = 0) noexcept : m_code(code), m_offset(offset), m_num(num) { }

	error_code code() const noexcept { return m_code; }
	int offset() const noexcept { return m_offset; }
	int number() const noexcept { return m_num; }
	std::string code_string() const;

private:
	error_code m_code;
	int m_offset;
	int m_num;
};

class symbol_entry
{
public:
	enum symbol_type
	{
		SMT_INTEGER,
		SMT_FUNCTION
	};

	virtual ~symbol_entry() = default;

	symbol_table &table() const noexcept { return m_table; }
	symbol_type type() const noexcept { return m_type; }
	const std::string &name() const noexcept { return m_name; }
	const std::string &format() const noexcept { return m_format; }
	bool is_function() const noexcept { return m_type == SMT_FUNCTION; }

	virtual bool is_lval() const = 0;
	virtual std::uint64_t value() const = 0;
	virtual void set_value(std::uint64_t newvalue) = 0;

protected:
	// The name and format are copied into strings, so the caller's buffers may go away afterwards.
	// The table is held by reference and has to outlive the entry.
	symbol_entry(symbol_table &table, symbol_type type, std::string_view name, std::string_view format) :
		m_table(table), m_type(type), m_name(name), m_format(format)
	{
	}

private:
	symbol_table &m_table;
	symbol_type m_type;
	std::string m_name;
	std::string m_format;
};

// An integer symbol has two forms: one reads through m_ptr, the other through callables. An entry
// bound to its own m_value must stay at its address, because a copy would carry an m_ptr that
// still leads to the first entry's storage.
class integer_symbol_entry : public symbol_entry
{
public:
	using getter_func = std::function<std::uint64_t ()>;
	using setter_func = std::function<void (std::uint64_t)>;

	integer_symbol_entry(symbol_table &table, std::string_view name, getter_func getter, setter_func setter, std::string_view format);
	// bound to the caller's variable, or to its own storage without one
	integer_symbol_entry(symbol_table &table, std::string_view name, bool writable, std::uint64_t *ptr);
	// a read-only constant
	integer_symbol_entry(symbol_table &table, std::string_view name, std::uint64_t constval);

	// Either route makes the symbol assignable: a setter that is not empty, or a pointer marked
	// writable. A pointer alone is not enough, so a read-only variable can still be read through
	// m_ptr.
	bool is_lval() const override { return bool(m_setter) || m_writable_ptr; }
	// The pointer wins over the getter. An entry without m_ptr needs a getter, since calling an
	// empty std::function throws std::bad_function_call.
	std::uint64_t value() const override { return m_ptr ? *m_ptr : m_getter(); }
	void set_value(std::uint64_t newvalue) override;

private:
	getter_func m_getter;
	setter_func m_setter;
	std::uint64_t m_value = 0;
	// the plain variable forms skip the callables, so that evaluation
	// calls nothing
	std::uint64_t *m_ptr = nullptr;
	// Kept apart from m_ptr because a read-only variable has a pointer too; is_lval() tests this
	// flag and not the pointer.
	bool m_writable_ptr = false;
};

// A symbol that is called with a parameter array instead of read. It implements value() and
// set_value() because the base class declares them pure, while is_lval() keeps it from counting as
// an assignment target.
class function_symbol_entry : public symbol_entry
{
public:
	using execute_func = std::function<std::uint64_t (int numparams, const std::uint64_t *paramlist)>;

	function_symbol_entry(symbol_table &table, std::string_view name, int minparams, int maxparams, execute_func execute);

	std::uint16_t minparams() const noexcept { return m_minparams; }
	std::uint16_t maxparams() const noexcept { return m_maxparams; }

	bool is_lval() const override { return false; }
	std::uint64_t value() const override;
	void set_value(std::uint64_t newvalue) override;
	std::uint64_t execute(int numparams, const std::uint64_t *paramlist);

private:
	// The limits arrive as int but are stored in 16 bits, so they have to lie between 0 and 65535;
	// 65536 would become 0.
	std::uint16_t m_minparams;
	std::uint16_t m_maxparams;
	execute_func m_execute;
};

// Owns its entries, while the machine, the parent table and the memory interface are borrowed and
// must outlive it. Copying is deleted, which also rules out implicit moves: each entry refers back
// to its table, and that reference would go on naming the old one.
class symbol_table
{
public:
	enum read_write
	{
		READ_ONLY = 0,
		READ_WRITE
	};

	symbol_table(running_machine &machine, symbol_table *parent = nullptr, device_t *device = nullptr);
	symbol_table(const symbol_table &) = delete;
	symbol_table &operator=(const symbol_table &) = delete;

	running_machine &machine() const noexcept { return m_machine; }
	symbol_table *parent() const noexcept { return m_parent; }
	device_memory_interface *memintf() const noexcept { return m_memintf; }

	// Holds a single callback; a second call replaces the first.
	void set_memory_modified_func(std::function<void ()> modified) { m_memory_modified = std::move(modified); }

	// The read_write argument selects this overload. A plain integer does not convert to that
	// enum, so add("x", 1) makes a constant with the value 1, whereas add("x", READ_WRITE) makes a
	// variable.
	void add(const char *name, read_write rw, std::uint64_t *ptr = nullptr);
	void add(const char *name, std::uint64_t constvalue);
	// Leaving out the setter makes the symbol read-only, because is_lval() sees an empty function.
	void add(const char *name, integer_symbol_entry::getter_func getter, integer_symbol_entry::setter_func setter = nullptr, const std::string &format = std::string());
	void add(const char *name, int minparams, int maxparams, function_symbol_entry::execute_func execute);

	symbol_entry *find(const char *name) const;
	symbol_entry *find(std::string_view name) const;
	symbol_entry *find_deep(const char *name);
	symbol_entry *find_deep(std::string_view name);

	std::uint64_t value(const char *name);
	void set_value(const char *name, std::uint64_t value);

	// memory services of the evaluator and the parser
	expression_error::error_code memory_valid(const char *name, int space);
	// Addresses are 32 bits wide although expression values have 64, so the upper half of a
	// computed address is lost: 0x100000010 reaches memory as 0x10.
	std::uint64_t memory_value(const char *name, int space, std::uint32_t address, int size, bool disable_se);
	void set_memory_value(const char *name, int space, std::uint32_t address, int size, std::uint64_t data, bool disable_se);

	void notify_memory_modified();

	expression_error expression_get_space(const char *tag, int &spacenum, device_memory_interface *&memory);
	std::uint64_t read_memory(address_space &space, offs_t address, int size, bool apply_translation);
	void write_memory(address_space &space, offs_t address, std::uint64_t data, int size, bool apply_translation);
	std::uint64_t read_program_direct(address_space &space, int opcode, offs_t address, int size);
	void write_program_direct(address_space &space, int opcode, offs_t address, int size, std::uint64_t data);
	std::uint64_t read_memory_region(const char *rgntag, offs_t address, int size);
	void write_memory_region(const char *rgntag, offs_t address, int size, std::uint64_t data);

private:
	void insert(std::unique_ptr<symbol_entry> &&entry);
	device_t &own_device() const;
	memory_region *find_region(const char *name) const;
	// Carries both directions in one signature: write selects the direction, and data has a
	// meaning for writes alone.
	std::uint64_t memory_access(const char *name, int space, std::uint32_t address, int size, bool disable_se, bool write, std::uint64_t data);

	running_machine &m_machine;
	symbol_table *m_parent;
	// Entries are held through unique_ptr, so a rehash of the map moves the pointers and not the
	// entries. The raw pointers given out by find() and kept in symbol tokens rely on this; they
	// die with the entry.
	std::unordered_map<std::string, std::unique_ptr<symbol_entry>> m_symlist;
	// Null until a memory interface is set, so users of memintf() have to allow for null.
	device_memory_interface *m_memintf = nullptr;
	std::function<void ()> m_memory_modified;
};

class parsed_expression
{
public:
	// the operator description of an operator token
	static constexpr std::uint32_t TIN_OPTYPE_MASK = 0x000000ff;
	// The fields share one 32-bit word: operator code in bits 0-7, right-to-left in 16, function
	// separator in 17, memory size in 18-19, memory space in 20-23, precedence in 24-28 and side
	// effect in 29. For example, code 42 with precedence 3, size 1 and space 2 gives 0x0324002a. A
	// new flag must use a bit outside these ranges.
	static constexpr std::uint32_t TIN_RIGHT_TO_LEFT = 0x00010000;
	static constexpr std::uint32_t TIN_FUNCTION = 0x00020000;
	static constexpr int TIN_MEMORY_SIZE_SHIFT = 18;
	// Two bits hold a size code from 0 to 3, not a byte count.
	static constexpr std::uint32_t TIN_MEMORY_SIZE_MASK = 3U << TIN_MEMORY_SIZE_SHIFT;
	static constexpr int TIN_MEMORY_SPACE_SHIFT = 20;
	// Four bits hold 0 to 15; expression_space runs from 0 to 11, so new spaces fit up to 15.
	static constexpr std::uint32_t TIN_MEMORY_SPACE_MASK = 0xfU << TIN_MEMORY_SPACE_SHIFT;
	static constexpr int TIN_PRECEDENCE_SHIFT = 24;
	static constexpr std::uint32_t TIN_PRECEDENCE_MASK = 0x1fU << TIN_PRECEDENCE_SHIFT;
	static constexpr std::uint32_t TIN_SIDE_EFFECT = 0x20000000;

	// Codes are stored in the low eight bits of the flags, so they must stay below 256; the last
	// one here is 43.
	enum
	{
		TVL_LPAREN,
		TVL_RPAREN,
		// The doubled signs have a neutral code beside their prefix and postfix forms, because the
		// text alone does not tell which is meant; normalize_operator() is given the neighbouring
		// tokens to decide by.
		TVL_PLUSPLUS,
		TVL_MINUSMINUS,
		TVL_PREINCREMENT,
		TVL_PREDECREMENT,
		TVL_POSTINCREMENT,
		TVL_POSTDECREMENT,
		TVL_NOT,
		TVL_COMPLEMENT,
		TVL_UPLUS,
		TVL_UMINUS,
		TVL_MULTIPLY,
		TVL_DIVIDE,
		TVL_MODULO,
		TVL_ADD,
		TVL_SUBTRACT,
		TVL_LSHIFT,
		TVL_RSHIFT,
		TVL_LESS,
		TVL_LESSOREQUAL,
		TVL_GREATER,
		TVL_GREATEROREQUAL,
		TVL_EQUAL,
		TVL_NOTEQUAL,
		TVL_BAND,
		TVL_BXOR,
		TVL_BOR,
		TVL_LAND,
		TVL_LOR,
		TVL_ASSIGN,
		TVL_ASSIGNMULTIPLY,
		TVL_ASSIGNDIVIDE,
		TVL_ASSIGNMODULO,
		TVL_ASSIGNADD,
		TVL_ASSIGNSUBTRACT,
		TVL_ASSIGNLSHIFT,
		TVL_ASSIGNRSHIFT,
		TVL_ASSIGNBAND,
		TVL_ASSIGNBXOR,
		TVL_ASSIGNBOR,
		TVL_COMMA,
		TVL_MEMORYAT,
		TVL_EXECUTEFUNC
	};

	// A small tagged value: m_type says which of the other fields count. The configure methods set
	// the type and their own fields and leave the rest as it was, so a reused token can carry old
	// flags or pointers that its new type does not use.
	class parse_token
	{
	public:
		enum token_type
		{
			INVALID = 0,
			NUMBER,
			STRING,
			MEMORY,
			SYMBOL,
			OPERATOR
		};

		explicit parse_token(int offset = 0) noexcept : m_offset(offset) { }

		token_type type() const noexcept { return m_type; }
		int offset() const noexcept { return m_offset; }
		std::uint64_t value() const noexcept { return m_value; }
		std::uint32_t flags() const noexcept { return m_flags; }
		// Borrowed text, valid as long as the string it points into; the token does not free it.
		const char *string() const noexcept { return m_string; }
		symbol_entry *symbol() const noexcept { return m_symbol; }

		bool is_number() const noexcept { return m_type == NUMBER; }
		bool is_string() const noexcept { return m_type == STRING; }
		bool is_memory() const noexcept { return m_type == MEMORY; }
		bool is_symbol() const noexcept { return m_type == SYMBOL; }
		bool is_operator() const noexcept { return m_type == OPERATOR; }
		// The type test has to come first: a memory token keeps the flags of the operator it came
		// from, so its optype() still reads as that operator's code.
		bool is_operator(int type) const noexcept { return m_type == OPERATOR && optype() == type; }
		// Memory counts as a target without further test, while a symbol is asked, which leaves
		// out constants, read-only variables and functions.
		bool is_lval() const noexcept { return (m_type == SYMBOL && m_symbol->is_lval()) || m_type == MEMORY; }

		int optype() const noexcept { return int(m_flags & TIN_OPTYPE_MASK); }
		int precedence() const noexcept { return int((m_flags & TIN_PRECEDENCE_MASK) >> TIN_PRECEDENCE_SHIFT); }
		bool right_to_left() const noexcept { return m_flags & TIN_RIGHT_TO_LEFT; }
		bool is_function_separator() const noexcept { return m_flags & TIN_FUNCTION; }
		int memory_size() const noexcept { return int((m_flags & TIN_MEMORY_SIZE_MASK) >> TIN_MEMORY_SIZE_SHIFT); }
		int memory_space() const noexcept { return int((m_flags & TIN_MEMORY_SPACE_MASK) >> TIN_MEMORY_SPACE_SHIFT); }
		bool memory_side_effects() const noexcept { return m_flags & TIN_SIDE_EFFECT; }

		parse_token &set_offset(int offset) noexcept { m_offset = offset; return *this; }
		parse_token &set_offset(const parse_token &src) noexcept { m_offset = src.m_offset; return *this; }
		// Takes the leftmost of two positions, so a result built from operands at 7 and 3 reports
		// 3.
		parse_token &set_offset(const parse_token &src1, const parse_token &src2) noexcept { m_offset = (src1.m_offset < src2.m_offset) ? src1.m_offset : src2.m_offset; return *this; }
		parse_token &configure_number(std::uint64_t value) noexcept { m_type = NUMBER; m_value = value; return *this; }
		parse_token &configure_string(const char *str) noexcept { m_type = STRING; m_string = str; return *this; }
		// Turns a computed address into a target that can be read or assigned later. Size, space
		// and side-effect bits come along with the operator's flags, and the name pointer with its
		// string, so the access needs nothing but this token.
		parse_token &configure_memory(std::uint32_t address, const parse_token &memoryat) noexcept
		{
			m_type = MEMORY;
			m_value = address;
			m_flags = memoryat.m_flags;
			m_string = memoryat.m_string;
			return *this;
		}
		parse_token &configure_symbol(symbol_entry &symbol) noexcept { m_type = SYMBOL; m_symbol = &symbol; return *this; }
		// Overwrites all flags, so the setters for direction, separator, space and size have to be
		// called after it. The precedence is shifted without a mask and must stay within 0 to 31:
		// 32 would land on the side-effect bit.
		parse_token &configure_operator(std::uint32_t type, std::uint8_t precedence) noexcept
		{
			m_type = OPERATOR;
			m_flags = (type & TIN_OPTYPE_MASK) | (std::uint32_t(precedence) << TIN_PRECEDENCE_SHIFT);
			return *this;
		}
		// Only adds bits and cannot clear any; the space and size setters below replace their
		// field instead.
		parse_token &set_flags(std::uint32_t flags) noexcept { m_flags |= flags; return *this; }
		parse_token &set_function_separator() noexcept { m_flags |= TIN_FUNCTION; return *this; }
		parse_token &set_right_to_left() noexcept { m_flags |= TIN_RIGHT_TO_LEFT; return *this; }
		parse_token &set_memory_space(int space) noexcept { m_flags = (m_flags & ~TIN_MEMORY_SPACE_MASK) | ((std::uint32_t(space) << TIN_MEMORY_SPACE_SHIFT) & TIN_MEMORY_SPACE_MASK); return *this; }
		// Takes the size code, not bytes: 4 shifted into place falls outside the mask and would be
		// stored as 0.
		parse_token &set_memory_size(int size) noexcept { m_flags = (m_flags & ~TIN_MEMORY_SIZE_MASK) | ((std::uint32_t(size) << TIN_MEMORY_SIZE_SHIFT) & TIN_MEMORY_SIZE_MASK); return *this; }
		parse_token &set_memory_source(const char *string) noexcept { m_string = string; return *this; }

		// the value of a target: memory or symbol, 0 for anything else
		std::uint64_t get_lval_value(symbol_table *symtable);
		void set_lval_value(symbol_table *symtable, std::uint64_t value);

	private:
		token_type m_type = INVALID;
		int m_offset;
		std::uint64_t m_value = 0;
		std::uint32_t m_flags = 0;
		const char *m_string = nullptr;
		symbol_entry *m_symbol = nullptr;
	};

	parsed_expression(symbol_table &symtable);
	parsed_expression(symbol_table &symtable, std::string_view expression, int default_base = 16);
	// Copying is written out because a memberwise copy would leave the new tokens pointing into
	// the source's m_stringlist, and dangling once the source is gone. Assignment goes through
	// copy() for the same reason.
	parsed_expression(const parsed_expression &src);
	parsed_expression &operator=(const parsed_expression &src) { copy(src); return *this; }

	bool is_empty() const noexcept { return m_tokenlist.empty(); }
	const std::string &original_string() const noexcept { return m_original_string; }
	symbol_table &symbols() const noexcept { return *m_symtable; }
	int default_base() const noexcept { return m_default_base; }
	const std::vector<parse_token> &tokens() const noexcept { return m_tokenlist; }

	// Swaps the table pointer alone. Tokens parsed earlier keep the entries they were resolved to,
	// so the text has to be parsed again to use the new table's symbols.
	void set_symbols(symbol_table &symtable) noexcept { m_symtable = &symtable; }
	// Takes effect for later parsing; numbers already held in tokens do not change.
	void set_default_base(int base) noexcept { m_default_base = base; }

	void parse(std::string_view expression);
	void copy(const parsed_expression &src);
	// Not const even when the formula changes nothing, as evaluation works on the member stack.
	// One object must therefore not be executed from two threads at once.
	std::uint64_t execute() { return execute_tokens(); }
	void print_tokens() const { }

private:
	void parse_string_into_tokens();
	void parse_symbol_or_number(parse_token &token, std::size_t &pos);
	void parse_number(parse_token &token, std::string_view string, int base, expression_error::error_code errcode);
	void parse_quoted_char(parse_token &token, std::size_t &pos);
	void parse_quoted_string(parse_token &token, std::size_t &pos);
	void parse_memory_operator(parse_token &token, std::string_view string, bool disable_se);
	void normalize_operator(parse_token &thistoken, const parse_token *prevtoken, const parse_token *nexttoken, const std::vector<parse_token> &stack, bool was_rparen);
	void infix_to_postfix();

	void push_token(const parse_token &token);
	void pop_token(parse_token &token);
	void pop_token_lval(parse_token &token, int offset);
	void pop_token_rval(parse_token &token, int offset);
	std::uint64_t execute_tokens();
	void execute_function(const parse_token &token);

	// A pointer and not a reference, so that set_symbols() and assignment can rebind it; the
	// constructors take a reference, which keeps it from being null.
	symbol_table *m_symtable;
	int m_default_base;
	std::string m_original_string;
	std::vector<parse_token> m_tokenlist;
	// the texts tokens point into; a list keeps them in place
	std::list<std::string> m_stringlist;
	// Working space of the evaluator, apart from m_tokenlist, which holds the parsed form and can
	// be run again.
	std::vector<parse_token> m_token_stack;
};

#endif // KIRO_FRONTEND_EXPRESS_H
