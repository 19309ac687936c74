// Generator of single-instruction cases. The encodings are built here from
// the 68000 instruction formats, not taken from the core's tables.
#include "devices/cpu/m68k/diff/diff_gen.h"

#include <bit>
#include <cstdio>
#include <stdexcept>

namespace m68kdiff {

namespace {

// Addressing modes, one bit each.
enum : unsigned
{
	// One bit per mode lets a family add modes with | and drop them with & ~. ea() scans bits 0 to
	// 11 and keeps a list of 12, so another mode means enlarging both.
	m_dn = 1u << 0,
	m_an = 1u << 1,
	m_ind = 1u << 2,
	m_post = 1u << 3,
	m_pre = 1u << 4,
	m_d16 = 1u << 5,
	m_idx = 1u << 6,
	m_absw = 1u << 7, // only where nothing is accessed: the data area is out of its reach
	m_absl = 1u << 8,
	m_pcd = 1u << 9,
	m_pcx = 1u << 10,
	m_imm = 1u << 11,
};
// Memory a case may write. PC-relative and immediate operands are left out because the 68000 does
// not let an instruction alter them.
constexpr unsigned mem_alt = m_ind | m_post | m_pre | m_d16 | m_idx | m_absl;
constexpr unsigned data_alt = m_dn | mem_alt;
constexpr unsigned alterable = data_alt | m_an;
constexpr unsigned data_all = data_alt | m_pcd | m_pcx | m_imm;
constexpr unsigned all_modes = data_all | m_an;
// Modes that yield an address without stepping a register, as LEA, PEA, JMP and JSR need.
constexpr unsigned control = m_ind | m_d16 | m_idx | m_absl | m_pcd | m_pcx;

// One past the last byte of the data area.
constexpr std::uint32_t area_end = area + area_size;

std::string hex(std::uint32_t v)
{
	char b[16];
	std::snprintf(b, sizeof(b), "$%x", v);
	return b;
}

std::string sdec(std::int32_t v)
{
	return std::to_string(v);
}

const char *size_name(unsigned size)
{
	return size == 1 ? ".B" : size == 2 ? ".W" : ".L";
}

// Size field of most instructions (bits 7-6).
std::uint16_t ss(unsigned size)
{
	// Sizes 1, 2 and 4 give 0, 1 and 2. MOVE has a different size code and builds it itself.
	return size == 1 ? 0 : size == 2 ? 1 : 2;
}

// Registers are numbered 0 to 15 throughout: 0-7 are D0-D7 and 8-15 are A0-A7, so 10 gives "A2"
// and 15 is the stack pointer.
std::string reg_name(int r)
{
	return (r < 8 ? "D" : "A") + std::to_string(r & 7);
}

// Indexed by the four-bit condition field of Scc, DBcc and Bcc.
const char *const cc_names[16] = { "T", "F", "HI", "LS", "CC", "CS", "NE", "EQ", "VC", "VS", "PL", "MI", "GE", "LT", "GT", "LE" };

// What ea() chose. value() and set() look at reg first, then at the immediate mode, and treat what
// is left as memory at addr.
struct operand
{
	unsigned mode = 0;
	std::uint16_t field = 0; // mode << 3 | reg
	// Stays -1 outside the two direct modes, and that is how value() and set() tell a register
	// from the rest.
	int reg = -1;            // register of the direct modes
	std::uint32_t addr = 0;  // memory address of the memory modes
	bool mem = false;
	// Index into the builder's word list, so that set() can rewrite the immediate after it has
	// been encoded.
	std::size_t imm_at = 0; // first word of an immediate
	std::string text;
};

// Working state of one case. batch() fills the registers and memory with random values, then a
// family draws operands through ea(), which pushes extension words and adjusts the registers so
// that each access lands in the data area. The family writes the opcode last, and batch() copies
// the result into a test_case.
struct builder
{
	generator &g;
	cpu_state s;
	// Set once a register's value matters to the case. Later draws skip such a register, so an
	// address already worked out is not spoiled.
	std::array<bool, 16> fixed{}; // value constrained (bases, indexes, checked operands)
	std::array<bool, 16> used{};
	// Starts with one empty word for the opcode. Extension words are pushed behind it in encoding
	// order, so the order of the ea(), immediate() and push() calls is part of the encoding.
	std::vector<std::uint16_t> w{ 0 };
	// Address of the opcode word. It has to be right before a PC-relative operand is drawn,
	// because pos() builds on it.
	std::uint32_t insn = 0;
	std::string text;
	// CCR bits that the family declares undefined for this case.
	std::uint8_t mask = 0;

	explicit builder(generator &gen) : g(gen) {}

	// Address of the next word to be pushed. For a PC-relative operand that is its extension word,
	// which the 68000 uses as the PC base: with only the opcode present it is insn + 2.
	std::uint32_t pos() const { return insn + 2 * std::uint32_t(w.size()); }

	std::uint32_t rand32() { return std::uint32_t(g.next() >> 16); }

	// Of 100 draws about 45 give a boundary value, 15 a number from -256 to 255 and 40 any 32-bit
	// value, so carries, overflows and sign changes turn up often.
	std::uint32_t biased()
	{
		static const std::uint32_t special[] = { 0, 1, 0xffffffff, 0x7f, 0x80, 0x7fff, 0x8000, 0x7fffffff, 0x80000000 };
		const unsigned k = g.below(100);
		if (k < 45)
			return special[g.below(9)];
		if (k < 60)
			return std::uint32_t(std::int32_t(g.below(512)) - 256);
		return rand32();
	}

	std::int16_t d16()
	{
		// Half the displacements are short, -128 to 127, and half span the full 16 bits.
		return g.chance(50) ? std::int16_t(std::int32_t(g.below(256)) - 128) : std::int16_t(rand32());
	}

	// A register for a plain operand: anything not value-constrained.
	int operand_reg(int first, int last)
	{
		// Repeats until it finds a free register, so the caller must leave at least one register
		// in the range that is not fixed. The result is not fixed either, so two plain operands
		// may share a register.
		for (;;)
		{
			const int r = first + int(g.below(unsigned(last - first + 1)));
			if (!fixed[std::size_t(r)])
			{
				used[std::size_t(r)] = true;
				return r;
			}
		}
	}

	// A register whose value this case sets: not constrained yet. It may be
	// a plain operand already (MOVE.L A0,-(A0)), which then reads that value.
	int constrained_reg(int first, int last)
	{
		// A register already used as a plain operand is accepted in only 30 percent of the draws
		// that hit it, which keeps such overlaps present but less common. The number of tries is
		// bounded, and running out throws.
		for (unsigned tries = 0; tries < 200; tries++)
		{
			const int r = first + int(g.below(unsigned(last - first + 1)));
			if (!fixed[std::size_t(r)] && (!used[std::size_t(r)] || g.chance(30)))
			{
				used[std::size_t(r)] = fixed[std::size_t(r)] = true;
				return r;
			}
		}
		throw std::logic_error("no free register");
	}

	// An address of `bytes` bytes in the data area.
	std::uint32_t pick(unsigned bytes, bool even)
	{
		// Offsets run from 0 to area_size - bytes, so the last byte still lies in the area.
		// Rounding down to even cannot leave it as long as the area starts on an even address.
		std::uint32_t a = area + g.below(area_size - bytes + 1);
		if (even)
			a &= ~1u;
		return a;
	}

	// Fixes A7 in the data area with `below` bytes under it and `above` at and over it.
	void fix_a7(unsigned below, unsigned above)
	{
		// Marking A7 as fixed keeps later ea() calls from taking it as a base or index, so
		// families call this before they draw their operand.
		used[15] = fixed[15] = true;
		// With above = 0, A7 may equal area_end: a push writes below it, so nothing outside the
		// area is touched.
		const std::uint32_t lo = area + below, hi = area_end - above;
		s.r[15] = (lo + g.below(hi - lo + 1)) & ~1u;
		// Rounding down may step below an odd lower bound; moving up by two restores the room
		// asked for.
		if (s.r[15] < lo)
			s.r[15] += 2;
	}

	void push(std::uint16_t v) { w.push_back(v); }
	void push32(std::uint32_t v)
	{
		// High word first, as the 68000 stores longs.
		push(std::uint16_t(v >> 16));
		push(std::uint16_t(v));
	}

	// Brief extension word of the indexed modes; returns the index value.
	std::uint32_t index_word(std::int32_t displacement_wanted, std::string &itext, std::uint32_t &ext)
	{
		// Solves the address backwards: the displacement is random and the index register receives
		// whatever is left of the wanted distance from the base.
		const int x = constrained_reg(0, 15);
		const bool lng = g.chance(50);
		std::int8_t d8 = std::int8_t(g.below(256));
		std::int32_t idx = displacement_wanted - d8;
		// Keeps A7 even. For a wanted distance of 100 and d8 = 5 the index would be 95; d8 becomes
		// 4 and the index 96, with the same sum.
		if (x == 15 && (idx & 1))
		{
			d8 = std::int8_t(d8 ^ 1);
			idx = displacement_wanted - d8;
		}
		// The word form sign-extends the low half of the register, so the upper half can be
		// random. This relies on the index fitting in a signed 16-bit value.
		if (lng)
			s.r[std::size_t(x)] = std::uint32_t(idx);
		else
			s.r[std::size_t(x)] = (rand32() & 0xffff0000u) | (std::uint32_t(idx) & 0xffff);
		// Bit 15 selects an address register, bits 14-12 its number, bit 11 the long form, and the
		// low byte is the displacement. A2.L with -2 gives 0xa8fe.
		ext = std::uint32_t((x >= 8 ? 0x8000 : 0) | ((x & 7) << 12) | (lng ? 0x800 : 0) | std::uint8_t(d8));
		// The % stands for the base, which only the caller knows; it puts in a register name or
		// PC.
		itext = "(" + sdec(d8) + ",%," + reg_name(x) + (lng ? ".L)" : ".W)");
		return std::uint32_t(idx);
	}

	// An operand in one of `modes`, of `size` bytes, touching `bytes` bytes
	// (MOVEM, MOVEP); `target` forces the address (jumps).
	operand ea(unsigned modes, unsigned size, unsigned bytes = 0, std::uint32_t target = 0)
	{
		// size governs alignment and immediate width, while bytes is the span that has to fit in
		// the data area. They differ for MOVEM, where three longs pass size 4 and bytes 12.
		if (!bytes)
			bytes = size;
		// Gathers the permitted modes so that each is equally likely. At least one mode must be
		// passed.
		unsigned list[12];
		unsigned n = 0;
		for (unsigned b = 0; b < 12; b++)
			if (modes & (1u << b))
				list[n++] = 1u << b;
		operand o;
		o.mode = list[g.below(n)];
		// A word or long access at an odd address raises an address error on the 68000, so only
		// byte operands may lie at odd addresses.
		const bool even = size > 1;
		auto address = [&] { return target ? target : pick(bytes, even); };
		switch (o.mode)
		{
		case m_dn:
			o.reg = operand_reg(0, 7);
			o.field = std::uint16_t(o.reg);
			o.text = reg_name(o.reg);
			break;
		case m_an:
			o.reg = operand_reg(8, 15);
			o.field = std::uint16_t(0x08 | (o.reg & 7));
			o.text = reg_name(o.reg);
			break;
		case m_ind:
		case m_post:
		case m_pre:
		{
			// The base must be a constrained register, because its initial value is overwritten
			// below.
			const int r = constrained_reg(8, 15);
			o.mem = true;
			// A7 stays even even for a byte operand, and a byte step through A7 moves it by two,
			// so at least two bytes are reserved.
			if (r == 15 && !target)
				o.addr = pick(bytes < 2 ? 2 : bytes, true);
			else
				o.addr = address();
			std::uint32_t v = o.addr;
			// The processor subtracts before the access, so the register starts above the operand:
			// by the span, or by two for a byte through A7. A MOVEM of three longs starts at addr
			// + 12.
			if (o.mode == m_pre)
				v += (r == 15 && bytes == 1) ? 2 : bytes;
			s.r[std::size_t(r)] = v;
			o.field = std::uint16_t((o.mode == m_ind ? 0x10 : o.mode == m_post ? 0x18 : 0x20) | (r & 7));
			o.text = o.mode == m_ind ? "(" + reg_name(r) + ")" : o.mode == m_post ? "(" + reg_name(r) + ")+" : "-(" + reg_name(r) + ")";
			break;
		}
		case m_d16:
		{
			const int r = constrained_reg(8, 15);
			o.mem = true;
			o.addr = address();
			std::int16_t d = d16();
			// Flipping the low bit of the displacement changes the base by one, which makes it
			// even for A7.
			if (r == 15 && ((o.addr - std::uint32_t(std::int32_t(d))) & 1))
				d = std::int16_t(d ^ 1);
			s.r[std::size_t(r)] = o.addr - std::uint32_t(std::int32_t(d));
			o.field = std::uint16_t(0x28 | (r & 7));
			push(std::uint16_t(d));
			o.text = "(" + sdec(d) + "," + reg_name(r) + ")";
			break;
		}
		case m_idx:
		{
			const int r = constrained_reg(8, 15);
			o.mem = true;
			o.addr = address();
			// The base takes a random value; the index makes up the rest.
			std::uint32_t base = area - 0x2000 + (rand32() & 0x3ffe);
			// Only the final address has to be aligned, so an odd base is valid and the index
			// makes up for it. A7 is kept even.
			if (r != 15 && g.chance(50))
				base |= 1;
			std::string t;
			std::uint32_t ext;
			// The base register is already fixed here, so the index is sure to be a different
			// register.
			index_word(std::int32_t(o.addr - base), t, ext);
			s.r[std::size_t(r)] = base;
			push(std::uint16_t(ext));
			t.replace(t.find('%'), 1, reg_name(r));
			o.field = std::uint16_t(0x30 | (r & 7));
			o.text = t;
			break;
		}
		// The address is sign-extended, so 0x8000 means 0xffff8000. It may lie outside the data
		// area, so value() and set() must not be used on this operand; LEA and PEA, which ask for
		// this mode, only compute the address.
		case m_absw:
		{
			const std::uint16_t v = std::uint16_t(rand32());
			o.addr = std::uint32_t(std::int32_t(std::int16_t(v)));
			o.field = 0x38;
			push(v);
			o.text = "(" + hex(v) + ").W";
			break;
		}
		case m_absl:
			o.mem = true;
			o.addr = address();
			o.field = 0x39;
			push32(o.addr);
			o.text = "(" + hex(o.addr) + ").L";
			break;
		case m_pcd:
		{
			o.mem = true;
			o.addr = address();
			// Taken before the push, because pushing the displacement moves pos() on by two.
			const std::int32_t d = std::int32_t(o.addr - pos());
			if (d < -32768 || d > 32767)
				throw std::logic_error("d16(PC) out of reach");
			push(std::uint16_t(d));
			o.field = 0x3a;
			o.text = "(" + sdec(d) + ",PC)";
			break;
		}
		case m_pcx:
		{
			o.mem = true;
			o.addr = address();
			std::string t;
			std::uint32_t ext;
			index_word(std::int32_t(o.addr - pos()), t, ext);
			push(std::uint16_t(ext));
			t.replace(t.find('%'), 1, "PC");
			o.field = 0x3b;
			o.text = t;
			break;
		}
		case m_imm:
		{
			// The text is only a placeholder, since set() may still change the value. f_move
			// prints the real number.
			o.imm_at = w.size();
			const std::uint32_t v = biased();
			// A byte immediate still takes a whole word, with the value in the low half.
			if (size == 4)
				push32(v);
			else
				push(std::uint16_t(size == 1 ? (v & 0xff) : v));
			o.field = 0x3c;
			o.text = "#imm";
			break;
		}
		}
		return o;
	}

	// Reads the operand as the instruction will find it, from the initial state or the encoded
	// words, so call it after the registers and memory it depends on are set. Memory operands must
	// lie in the data area.
	std::uint32_t value(const operand &o, unsigned size) const
	{
		if (o.reg >= 0)
			return s.r[std::size_t(o.reg)] & (size == 4 ? 0xffffffffu : size == 2 ? 0xffffu : 0xffu);
		if (o.mode == m_imm)
			return size == 4 ? (std::uint32_t(w[o.imm_at]) << 16 | w[o.imm_at + 1]) : w[o.imm_at] & (size == 2 ? 0xffffu : 0xffu);
		std::uint32_t v = 0;
		// Big-endian: bytes 0x12, 0x34 give 0x1234.
		for (unsigned i = 0; i < size; i++)
			v = v << 8 | s.mem[o.addr - area + i];
		return v;
	}

	// Counterpart of value(): changes the initial state or the immediate words, not the chosen
	// mode or address.
	void set(const operand &o, unsigned size, std::uint32_t v)
	{
		if (o.reg >= 0)
		{
			const std::uint32_t m = size == 4 ? 0xffffffffu : size == 2 ? 0xffffu : 0xffu;
			// Only the operand's low bits change: writing byte 0xff to 0x11223344 leaves
			// 0x112233ff.
			s.r[std::size_t(o.reg)] = (s.r[std::size_t(o.reg)] & ~m) | (v & m);
		}
		else if (o.mode == m_imm)
		{
			if (size == 4)
			{
				w[o.imm_at] = std::uint16_t(v >> 16);
				w[o.imm_at + 1] = std::uint16_t(v);
			}
			else
				w[o.imm_at] = std::uint16_t(size == 1 ? (v & 0xff) : (v & 0xffff));
		}
		else
			for (unsigned i = 0; i < size; i++)
				s.mem[o.addr - area + i] = std::uint8_t(v >> (8 * (size - 1 - i)));
	}

	unsigned size3() { return 1u << g.below(3); }
	unsigned size_wl() { return g.chance(50) ? 2 : 4; }

	// Immediate of an xxxI instruction, encoded after the opcode.
	std::uint32_t immediate(unsigned size)
	{
		// Call this before ea(): the instruction's own immediate precedes the extension words of
		// its operand, and PC-relative distances count from there.
		const std::uint32_t v = biased();
		if (size == 4)
			push32(v);
		else
			push(std::uint16_t(size == 1 ? (v & 0xff) : v));
		return v & (size == 4 ? 0xffffffffu : size == 2 ? 0xffffu : 0xffu);
	}

	std::uint8_t bcd()
	{
		// Two decimal digits, so no nibble exceeds 9: 4 and 7 give 0x47.
		return std::uint8_t(g.below(10) << 4 | g.below(10));
	}
};

std::string imm_text(std::uint32_t v)
{
	return "#" + hex(v);
}

// Each family fills the builder; control-flow families return the address of
// their taken report and may move the instruction (branch displacements).
using family_fn = std::uint32_t (*)(builder &b, std::uint32_t start);

// The zero returned here and by most families means that the case has no taken path.
std::uint32_t f_move(builder &b, std::uint32_t)
{
	const unsigned size = b.size3();
	// Byte operations cannot read an address register. The source is drawn first because its
	// extension words come first.
	const operand src = b.ea(size == 1 ? all_modes & ~m_an : all_modes, size);
	const operand dst = b.ea(data_alt, size);
	// MOVE codes byte, word and long as 1, 3 and 2.
	const std::uint16_t msz = size == 1 ? 1 : size == 2 ? 3 : 2;
	// The destination field has register and mode swapped. MOVE.W D1,(A2) has destination field
	// 0x12 and becomes 0x3481.
	b.w[0] = std::uint16_t(msz << 12 | (dst.field & 7) << 9 | (dst.field >> 3) << 6 | src.field);
	b.text = std::string("MOVE") + size_name(size) + " " + (src.mode == m_imm ? imm_text(b.value(src, size)) : src.text) + "," + dst.text;
	return 0;
}

std::uint32_t f_movea(builder &b, std::uint32_t)
{
	const unsigned size = b.size_wl();
	const operand src = b.ea(all_modes, size);
	// A plain register draw skips fixed ones, so the destination is not a base or index of the
	// source.
	const int n = b.operand_reg(8, 15);
	b.w[0] = std::uint16_t((size == 2 ? 3 : 2) << 12 | (n & 7) << 9 | 1 << 6 | src.field);
	b.text = std::string("MOVEA") + size_name(size) + " " + src.text + "," + reg_name(n);
	return 0;
}

std::uint32_t f_moveq(builder &b, std::uint32_t)
{
	const int n = b.operand_reg(0, 7);
	// Only the low byte is encoded and the processor sign-extends it, so 0x80 prints as -128.
	const std::uint8_t v = std::uint8_t(b.biased());
	b.w[0] = std::uint16_t(0x7000 | n << 9 | v);
	b.text = "MOVEQ #" + sdec(std::int8_t(v)) + "," + reg_name(n);
	return 0;
}

std::uint32_t f_movem(builder &b, std::uint32_t)
{
	const unsigned size = b.size_wl();
	const bool load = b.g.chance(50);
	std::uint16_t regs = std::uint16_t(b.rand32());
	if (b.g.chance(40))
		regs &= std::uint16_t(b.rand32()); // fewer registers
	// An empty register list is replaced by one random register, so the transfer moves something.
	if (!regs)
		regs = std::uint16_t(1u << b.g.below(16));
	const unsigned count = unsigned(std::popcount(regs));
	// The mask word sits between the opcode and the operand's extension words. Reserving it now
	// also gives PC-relative operands the right pos().
	b.push(0); // the mask, set when the mode is known
	// Loads may use postincrement and PC-relative modes, stores predecrement; the remaining modes
	// serve both.
	const operand o = b.ea(load ? (m_ind | m_post | m_d16 | m_idx | m_absl | m_pcd | m_pcx) : (m_ind | m_pre | m_d16 | m_idx | m_absl),
		size, count * size);
	std::uint16_t mask = regs;
	if (o.mode == m_pre)
	{
		// With predecrement the mask is reversed: D0 moves from bit 0 to bit 15 and A7 from bit 15
		// to bit 0. The text keeps the normal order.
		mask = 0;
		for (int i = 0; i < 16; i++)
			if (regs & (1u << i))
				mask |= std::uint16_t(1u << (15 - i));
	}
	b.w[1] = mask;
	b.w[0] = std::uint16_t((load ? 0x4c80 : 0x4880) | (size == 4 ? 0x40 : 0) | o.field);
	char t[16];
	std::snprintf(t, sizeof(t), "%04x", regs);
	b.text = std::string("MOVEM") + size_name(size) + (load ? " " + o.text + ",<" + t + ">" : std::string(" <") + t + ">," + o.text);
	return 0;
}

std::uint32_t f_movep(builder &b, std::uint32_t)
{
	const unsigned size = b.size_wl();
	const bool to_mem = b.g.chance(50);
	const int d = b.operand_reg(0, 7);
	const int a = b.constrained_reg(8, 15);
	// MOVEP transfers every other byte: a word touches offsets 0 and 2, a long 0, 2, 4 and 6.
	// These are byte accesses, so the address may be odd.
	const unsigned span = size == 2 ? 3 : 7;
	const std::uint32_t addr = area + b.g.below(area_size - span);
	std::int16_t disp = b.d16();
	if (a == 15 && ((addr - std::uint32_t(std::int32_t(disp))) & 1))
		disp = std::int16_t(disp ^ 1);
	b.s.r[std::size_t(a)] = addr - std::uint32_t(std::int32_t(disp));
	// 4 and 5 load a word or long from memory, 6 and 7 store one.
	const unsigned opmode = (to_mem ? 6 : 4) + (size == 4 ? 1 : 0);
	b.w[0] = std::uint16_t(d << 9 | opmode << 6 | 0x08 | (a & 7));
	b.push(std::uint16_t(disp));
	const std::string m = "(" + sdec(disp) + "," + reg_name(a) + ")";
	b.text = std::string("MOVEP") + size_name(size) + " " + (to_mem ? reg_name(d) + "," + m : m + "," + reg_name(d));
	return 0;
}

std::uint32_t f_lea(builder &b, std::uint32_t)
{
	// Size 4 asks for an even address here; LEA itself reads no memory.
	const operand o = b.ea(control | m_absw, 4);
	const int n = b.operand_reg(8, 15);
	b.w[0] = std::uint16_t(0x41c0 | (n & 7) << 9 | o.field);
	b.text = "LEA " + o.text + "," + reg_name(n);
	return 0;
}

std::uint32_t f_pea(builder &b, std::uint32_t)
{
	// PEA pushes four bytes below A7, so that room is reserved before the operand is drawn.
	b.fix_a7(4, 0);
	const operand o = b.ea(control | m_absw, 4);
	b.w[0] = std::uint16_t(0x4840 | o.field);
	b.text = "PEA " + o.text;
	return 0;
}

std::uint32_t f_exg(builder &b, std::uint32_t)
{
	// 0 exchanges two data registers, 1 two address registers, and 2 a data with an address
	// register. EXG D1,A2 comes out as 0xc38a.
	const unsigned k = b.g.below(3);
	const int x = b.operand_reg(k == 1 ? 8 : 0, k == 1 ? 15 : 7);
	const int y = b.operand_reg(k == 0 ? 0 : 8, k == 0 ? 7 : 15);
	b.w[0] = std::uint16_t(0xc100 | (x & 7) << 9 | (k == 0 ? 0x40 : k == 1 ? 0x48 : 0x88) | (y & 7));
	b.text = "EXG " + reg_name(x) + "," + reg_name(y);
	return 0;
}

std::uint32_t f_swap_ext(builder &b, std::uint32_t)
{
	const int n = b.operand_reg(0, 7);
	const unsigned k = b.g.below(3);
	b.w[0] = std::uint16_t((k == 0 ? 0x4840 : k == 1 ? 0x4880 : 0x48c0) | n);
	b.text = std::string(k == 0 ? "SWAP " : k == 1 ? "EXT.W " : "EXT.L ") + reg_name(n);
	return 0;
}

std::uint32_t f_link(builder &b, std::uint32_t)
{
	b.fix_a7(4, 0);
	// A7 is left out because LINK already uses it as the stack pointer.
	const int n = b.operand_reg(8, 14);
	// The displacement is added to A7 after the push, so it is made even. It may carry A7 out of
	// the data area, where the instruction accesses nothing.
	const std::int16_t d = std::int16_t(b.d16() & ~1);
	b.w[0] = std::uint16_t(0x4e50 | (n & 7));
	b.push(std::uint16_t(d));
	b.text = "LINK " + reg_name(n) + ",#" + sdec(d);
	return 0;
}

std::uint32_t f_unlk(builder &b, std::uint32_t)
{
	const int n = b.constrained_reg(8, 14);
	// UNLK loads A7 from this register and pops a long there, so the register, not the initial A7,
	// must point into the data area.
	b.s.r[std::size_t(n)] = b.pick(4, true);
	b.w[0] = std::uint16_t(0x4e58 | (n & 7));
	b.text = "UNLK " + reg_name(n);
	return 0;
}

// ADD/SUB (both directions), ADDA/SUBA, ADDI/SUBI, ADDQ/SUBQ, ADDX/SUBX.
std::uint32_t f_addsub(builder &b, std::uint32_t)
{
	const bool sub = b.g.chance(50);
	const char *name = sub ? "SUB" : "ADD";
	// Seven draws for five kinds: the general form and the quick form each take two, so they come
	// up twice as often as the others.
	const unsigned form = b.g.below(7);
	if (form == 0 || form == 1) // <ea>,Dn and Dn,<ea>
	{
		const unsigned size = b.size3();
		const bool to_ea = form == 1;
		// The direction bit with a register operand encodes ADDX or SUBX, so results go to memory
		// here.
		const operand o = b.ea(to_ea ? mem_alt : (size == 1 ? all_modes & ~m_an : all_modes), size);
		const int n = b.operand_reg(0, 7);
		b.w[0] = std::uint16_t((sub ? 0x9000 : 0xd000) | n << 9 | (to_ea ? 0x100 : 0) | ss(size) << 6 | o.field);
		b.text = std::string(name) + size_name(size) + " " + (to_ea ? reg_name(n) + "," + o.text : o.text + "," + reg_name(n));
	}
	else if (form == 2) // ADDA/SUBA
	{
		const unsigned size = b.size_wl();
		const operand o = b.ea(all_modes, size);
		const int n = b.operand_reg(8, 15);
		b.w[0] = std::uint16_t((sub ? 0x9000 : 0xd000) | (n & 7) << 9 | (size == 4 ? 0x1c0 : 0xc0) | o.field);
		b.text = std::string(name) + "A" + size_name(size) + " " + o.text + "," + reg_name(n);
	}
	else if (form == 3) // ADDI/SUBI
	{
		const unsigned size = b.size3();
		const std::uint32_t v = b.immediate(size);
		const operand o = b.ea(data_alt, size);
		b.w[0] = std::uint16_t((sub ? 0x0400 : 0x0600) | ss(size) << 6 | o.field);
		b.text = std::string(name) + "I" + size_name(size) + " " + imm_text(v) + "," + o.text;
	}
	else if (form == 4 || form == 5) // ADDQ/SUBQ
	{
		const unsigned size = b.size3();
		// The count is 1 to 8 and the field has three bits: q & 7 stores 8 as 0.
		const unsigned q = 1 + b.g.below(8);
		// Address registers are valid for word and long only.
		const operand o = b.ea(size == 1 ? data_alt : alterable, size);
		b.w[0] = std::uint16_t((sub ? 0x5100 : 0x5000) | (q & 7) << 9 | ss(size) << 6 | o.field);
		b.text = std::string(name) + "Q" + size_name(size) + " #" + sdec(std::int32_t(q)) + "," + o.text;
	}
	else // ADDX/SUBX
	{
		const unsigned size = b.size3();
		const std::uint16_t base = std::uint16_t((sub ? 0x9100 : 0xd100) | ss(size) << 6);
		if (b.g.chance(50))
		{
			const int y = b.operand_reg(0, 7), x = b.operand_reg(0, 7);
			b.w[0] = std::uint16_t(base | x << 9 | y);
			b.text = std::string(name) + "X" + size_name(size) + " " + reg_name(y) + "," + reg_name(x);
		}
		else
		{
			// qemu-m68k 7.2 steps A7 by 1 in the byte form; the 68000 by 2.
			if (size == 1)
				b.fixed[15] = true;
			// The first draw fixes its register, so the two operands use different address
			// registers. y is the source and is drawn first.
			const operand y = b.ea(m_pre, size), x = b.ea(m_pre, size);
			b.w[0] = std::uint16_t(base | (x.field & 7) << 9 | 0x08 | (y.field & 7));
			b.text = std::string(name) + "X" + size_name(size) + " " + y.text + "," + x.text;
		}
	}
	return 0;
}

std::uint32_t f_cmp(builder &b, std::uint32_t)
{
	const unsigned form = b.g.below(4);
	if (form == 0)
	{
		const unsigned size = b.size3();
		const operand o = b.ea(size == 1 ? all_modes & ~m_an : all_modes, size);
		const int n = b.operand_reg(0, 7);
		b.w[0] = std::uint16_t(0xb000 | n << 9 | ss(size) << 6 | o.field);
		b.text = std::string("CMP") + size_name(size) + " " + o.text + "," + reg_name(n);
	}
	else if (form == 1)
	{
		const unsigned size = b.size_wl();
		const operand o = b.ea(all_modes, size);
		// CMPA compares the full address register, so any value will do and the register needs no
		// constraint.
		const int n = b.operand_reg(8, 15);
		b.w[0] = std::uint16_t(0xb000 | (n & 7) << 9 | (size == 4 ? 0x1c0 : 0xc0) | o.field);
		b.text = std::string("CMPA") + size_name(size) + " " + o.text + "," + reg_name(n);
	}
	else if (form == 2)
	{
		const unsigned size = b.size3();
		const std::uint32_t v = b.immediate(size);
		const operand o = b.ea(data_alt, size);
		b.w[0] = std::uint16_t(0x0c00 | ss(size) << 6 | o.field);
		b.text = std::string("CMPI") + size_name(size) + " " + imm_text(v) + "," + o.text;
	}
	else
	{
		const unsigned size = b.size3();
		// Both operands lie in the data area, and the registers start on them because the step
		// comes after the access.
		const operand y = b.ea(m_post, size), x = b.ea(m_post, size);
		// Sometimes equal operands, so Z is set.
		if (b.g.chance(30))
			b.set(x, size, b.value(y, size));
		b.w[0] = std::uint16_t(0xb108 | (x.field & 7) << 9 | ss(size) << 6 | (y.field & 7));
		b.text = std::string("CMPM") + size_name(size) + " " + y.text + "," + x.text;
	}
	return 0;
}

std::uint32_t f_unary(builder &b, std::uint32_t)
{
	// k indexes both arrays, so their order has to match.
	static const std::uint16_t ops[] = { 0x4400, 0x4000, 0x4200, 0x4600, 0x4a00 };
	static const char *const names[] = { "NEG", "NEGX", "CLR", "NOT", "TST" };
	const unsigned k = b.g.below(5);
	const unsigned size = b.size3();
	const operand o = b.ea(data_alt, size);
	b.w[0] = std::uint16_t(ops[k] | ss(size) << 6 | o.field);
	b.text = std::string(names[k]) + size_name(size) + " " + o.text;
	return 0;
}

std::uint32_t f_mul(builder &b, std::uint32_t)
{
	const bool sign = b.g.chance(50);
	// Size 2 for both forms: the source is a word and only the product is 32 bits.
	const operand o = b.ea(data_all, 2);
	const int n = b.operand_reg(0, 7);
	b.w[0] = std::uint16_t((sign ? 0xc1c0 : 0xc0c0) | n << 9 | o.field);
	b.text = std::string(sign ? "MULS.W " : "MULU.W ") + o.text + "," + reg_name(n);
	return 0;
}

std::uint32_t f_div(builder &b, std::uint32_t)
{
	const bool sign = b.g.chance(50);
	const operand o = b.ea(data_all, 2);
	// Constrained because the dividend is chosen below. It may still be the source's own data
	// register, which the following lines have to allow for.
	const int n = b.constrained_reg(0, 7);
	b.s.r[std::size_t(n)] = b.biased();
	// Signed dividends are a 16-bit value times at most 29999, which fits in 32 bits. Unsigned
	// ones are shifted right by up to 16 bits.
	if (b.g.chance(40)) // mostly quotients that fit
		b.s.r[std::size_t(n)] = sign ? std::uint32_t(std::int32_t(std::int16_t(b.rand32())) * std::int32_t(b.g.below(30000))) : b.rand32() >> b.g.below(17);
	std::uint16_t divisor = std::uint16_t(b.value(o, 2));
	if (o.reg == n)
		divisor = std::uint16_t(b.s.r[std::size_t(n)]);
	// A zero divisor would raise an exception instead of giving a result to compare.
	if (divisor == 0)
		divisor = std::uint16_t(1 + b.g.below(0xfffe));
	if (sign && b.s.r[std::size_t(n)] == 0x80000000u && divisor == 0xffff)
		divisor = 0xfffe; // the reference cannot run this pair
	b.set(o, 2, divisor);
	// Read again after set(): if source and destination are the same register, storing the divisor
	// has changed the low word of the dividend.
	const std::uint32_t dividend = b.s.r[std::size_t(n)];
	bool overflow;
	if (sign)
	{
		// In 64 bits, where even the most negative dividend divided by -1 has a representable
		// quotient.
		const std::int64_t q = std::int64_t(std::int32_t(dividend)) / std::int16_t(divisor);
		overflow = q < -32768 || q > 32767;
	}
	else
		overflow = dividend / divisor > 0xffff;
	if (overflow)
		b.mask = 0x0c; // N and Z are undefined after an overflow
	b.w[0] = std::uint16_t((sign ? 0x81c0 : 0x80c0) | n << 9 | o.field);
	b.text = std::string(sign ? "DIVS.W " : "DIVU.W ") + o.text + "," + reg_name(n);
	return 0;
}

std::uint32_t f_bcd(builder &b, std::uint32_t)
{
	const unsigned k = b.g.below(3);
	b.mask = 0x0a; // N and V are undefined
	if (k == 2)
	{
		const operand o = b.ea(data_alt, 1);
		if (o.reg >= 0)
			b.fixed[std::size_t(o.reg)] = true;
		// Replaces the random byte with two valid decimal digits; results for other nibbles are
		// not defined.
		b.set(o, 1, b.bcd());
		b.w[0] = std::uint16_t(0x4800 | o.field);
		b.text = "NBCD " + o.text;
		return 0;
	}
	const std::uint16_t base = k == 0 ? 0xc100 : 0x8100;
	const char *name = k == 0 ? "ABCD " : "SBCD ";
	if (b.g.chance(50))
	{
		const int y = b.constrained_reg(0, 7), x = b.constrained_reg(0, 7);
		// Only the low byte takes part, so the other 24 bits stay random and must come through
		// unchanged.
		b.s.r[std::size_t(y)] = (b.s.r[std::size_t(y)] & ~0xffu) | b.bcd();
		b.s.r[std::size_t(x)] = (b.s.r[std::size_t(x)] & ~0xffu) | b.bcd();
		b.w[0] = std::uint16_t(base | x << 9 | y);
		b.text = std::string(name) + reg_name(y) + "," + reg_name(x);
	}
	else
	{
		const operand y = b.ea(m_pre, 1), x = b.ea(m_pre, 1);
		// If both operands lie at the same address, the second set() wins and the byte still holds
		// valid digits.
		b.set(y, 1, b.bcd());
		b.set(x, 1, b.bcd());
		b.w[0] = std::uint16_t(base | (x.field & 7) << 9 | 0x08 | (y.field & 7));
		b.text = std::string(name) + y.text + "," + x.text;
	}
	return 0;
}

std::uint32_t f_logic(builder &b, std::uint32_t)
{
	const unsigned k = b.g.below(3); // AND, OR, EOR
	static const char *const names[] = { "AND", "OR", "EOR" };
	const unsigned size = b.size3();
	const unsigned form = b.g.below(3);
	if (form == 2) // ANDI/ORI/EORI
	{
		static const std::uint16_t iops[] = { 0x0200, 0x0000, 0x0a00 };
		const std::uint32_t v = b.immediate(size);
		const operand o = b.ea(data_alt, size);
		b.w[0] = std::uint16_t(iops[k] | ss(size) << 6 | o.field);
		b.text = std::string(names[k]) + "I" + size_name(size) + " " + imm_text(v) + "," + o.text;
		return 0;
	}
	// EOR exists only with a data register as source, so it writes to the operand whichever form
	// was drawn.
	const bool to_ea = k == 2 || form == 1;
	static const std::uint16_t ops[] = { 0xc000, 0x8000, 0xb000 };
	// EOR may target a data register. For AND and OR that bit pattern belongs to other
	// instructions such as ABCD and SBCD, so they get memory only.
	const operand o = b.ea(to_ea ? (k == 2 ? data_alt : mem_alt) : data_all, size);
	const int n = b.operand_reg(0, 7);
	b.w[0] = std::uint16_t(ops[k] | n << 9 | (to_ea ? 0x100 : 0) | ss(size) << 6 | o.field);
	b.text = std::string(names[k]) + size_name(size) + " " + (to_ea ? reg_name(n) + "," + o.text : o.text + "," + reg_name(n));
	return 0;
}

std::uint32_t f_bit(builder &b, std::uint32_t)
{
	static const char *const names[] = { "BTST", "BCHG", "BCLR", "BSET" };
	const unsigned type = b.g.below(4);
	if (b.g.chance(50)) // bit number in a register
	{
		const int n = b.operand_reg(0, 7);
		// BTST only reads, so it also accepts PC-relative and immediate operands. Size 1 fits
		// memory; on a data register the instruction works on all 32 bits.
		const operand o = b.ea(type == 0 ? data_all : data_alt, 1);
		b.w[0] = std::uint16_t(0x0100 | n << 9 | type << 6 | o.field);
		b.text = std::string(names[type]) + " " + reg_name(n) + "," + o.text;
	}
	else
	{
		// Numbers past the operand width are intended: the processor takes them modulo 32 in a
		// register and modulo 8 in memory, so 45 means bit 13 or bit 5.
		const std::uint16_t bit = std::uint16_t(b.g.below(256) & (b.g.chance(60) ? 0x1f : 0xff));
		b.push(bit);
		const operand o = b.ea(type == 0 ? data_all & ~m_imm : data_alt, 1);
		b.w[0] = std::uint16_t(0x0800 | type << 6 | o.field);
		b.text = std::string(names[type]) + " #" + sdec(bit) + "," + o.text;
	}
	return 0;
}

std::uint32_t f_shift(builder &b, std::uint32_t)
{
	// The order is the two-bit type code of the encoding. The memory form puts it in bits 10-9,
	// the register forms in bits 4-3.
	static const char *const names[] = { "AS", "LS", "ROX", "RO" };
	const unsigned type = b.g.below(4);
	const bool left = b.g.chance(50);
	const std::string name = std::string(names[type]) + (left ? "L" : "R");
	if (type >= 2 && b.g.chance(40)) // memory, one bit
	{
		// Only the rotates: qemu-m68k 7.2 takes ASx/LSx in memory from
		// the wrong opcode bit and leaves V of ASL clear.
		const operand o = b.ea(mem_alt, 2);
		b.w[0] = std::uint16_t(0xe0c0 | type << 9 | (left ? 0x100 : 0) | o.field);
		b.text = name + ".W " + o.text;
		return 0;
	}
	const unsigned size = b.size3();
	const int r = b.operand_reg(0, 7);
	if (b.g.chance(50))
	{
		// As with ADDQ, a count of 8 is encoded as 0.
		const unsigned count = 1 + b.g.below(8);
		b.w[0] = std::uint16_t(0xe000 | (count & 7) << 9 | (left ? 0x100 : 0) | ss(size) << 6 | type << 3 | r);
		b.text = name + size_name(size) + " #" + sdec(std::int32_t(count)) + "," + reg_name(r);
	}
	else
	{
		const int c = b.operand_reg(0, 7);
		// The processor uses the count modulo 64, so only the low six bits are replaced. The count
		// register may be the shifted one, and then its value changes too.
		if (b.g.chance(50)) // counts that matter: near the width and past it
			b.s.r[std::size_t(c)] = (b.s.r[std::size_t(c)] & ~63u) | b.g.below(64);
		b.w[0] = std::uint16_t(0xe000 | c << 9 | (left ? 0x100 : 0) | ss(size) << 6 | 0x20 | type << 3 | r);
		b.text = name + size_name(size) + " " + reg_name(c) + "," + reg_name(r);
	}
	return 0;
}

std::uint32_t f_tas_scc(builder &b, std::uint32_t)
{
	const bool tas = b.g.chance(30);
	if (tas) // qemu-m68k 7.2 steps A7 by 1 in TAS (A7)+ and -(A7)
		b.fixed[15] = true;
	// Byte size lets the operand lie at an odd address.
	const operand o = b.ea(data_alt, 1);
	if (tas)
	{
		b.w[0] = std::uint16_t(0x4ac0 | o.field);
		b.text = "TAS " + o.text;
	}
	else
	{
		// All 16 conditions are valid for Scc, including T and F.
		const unsigned cc = b.g.below(16);
		b.w[0] = std::uint16_t(0x50c0 | cc << 8 | o.field);
		b.text = std::string("S") + cc_names[cc] + " " + o.text;
	}
	return 0;
}

// Bcc, BRA, BSR and DBcc: the taken report lies at the displacement, ahead of
// the fall-through report or before the prologue.
std::uint32_t f_branch(builder &b, std::uint32_t start)
{
	const unsigned kind = b.g.below(4); // Bcc, BRA, BSR, DBcc
	// In the branch encoding conditions 0 and 1 mean BRA and BSR, so Bcc draws from 2 to 15. DBcc
	// may use all 16.
	unsigned cc = kind == 0 ? 2 + b.g.below(14) : kind == 1 ? 0 : kind == 2 ? 1 : b.g.below(16);
	const bool wide = kind == 3 || b.g.chance(40);
	const std::uint32_t len = wide ? 4 : 2;
	std::int32_t d;
	if (b.g.chance(50))
	{
		// Displacements count from insn + 2. The smallest forward one lands right behind the
		// fall-through report, which starts at insn + len.
		const std::int32_t lo = std::int32_t(len) - 2 + std::int32_t(tail_size);
		const std::int32_t hi = wide ? 1000 : 126;
		d = lo + std::int32_t(b.g.below(std::uint32_t(hi - lo + 1)));
	}
	else
	{
		// The largest backward displacement still lets the taken report end before the prologue,
		// which begins prologue_size ahead of the instruction.
		const std::int32_t hi = -std::int32_t(prologue_size + tail_size + 2);
		const std::int32_t lo = wide ? -1000 : -128;
		d = lo + std::int32_t(b.g.below(std::uint32_t(hi - lo + 1)));
	}
	d &= ~1;
	// Moves the instruction so that the taken report begins exactly at start: for d = -100 the
	// instruction goes to start + 98, and start + 98 + 2 - 100 is start again.
	if (d < 0)
		b.insn = start + std::uint32_t(-d) - 2;
	// BSR pushes a four-byte return address, so A7 needs that much room below it.
	if (kind == 2)
		b.fix_a7(4, 0);
	if (kind == 3)
	{
		const int n = b.operand_reg(0, 7);
		// DBcc counts in the low word only. A count of 0 runs out at once, while 1 and 2 still
		// branch if the condition is false.
		if (b.g.chance(50))
			b.s.r[std::size_t(n)] = (b.s.r[std::size_t(n)] & ~0xffffu) | b.g.below(3); // expires soon
		b.w[0] = std::uint16_t(0x50c8 | cc << 8 | n);
		b.push(std::uint16_t(d));
		b.text = std::string("DB") + cc_names[cc] + " " + reg_name(n) + "," + sdec(d);
	}
	else
	{
		// A zero low byte announces a displacement word. The byte form cannot produce zero, since
		// both ranges stay clear of it.
		b.w[0] = std::uint16_t(0x6000 | cc << 8 | (wide ? 0 : std::uint8_t(d)));
		if (wide)
			b.push(std::uint16_t(d));
		const std::string name = kind == 1 ? "BRA" : kind == 2 ? "BSR" : std::string("B") + cc_names[cc];
		b.text = name + (wide ? ".W " : ".B ") + sdec(d);
	}
	return b.insn + 2 + std::uint32_t(d);
}

std::uint32_t f_jump(builder &b, std::uint32_t)
{
	const bool call = b.g.chance(50);
	if (call)
		b.fix_a7(4, 0);
	// The gap leaves room for the longest jump, six bytes, and the fall-through report behind it.
	const std::uint32_t target = b.insn + 48 + 2 * b.g.below(16);
	// The forced target replaces a data address: registers and displacements are solved so that
	// the operand points at the report.
	const operand o = b.ea(control, 2, 2, target);
	b.w[0] = std::uint16_t((call ? 0x4e80 : 0x4ec0) | o.field);
	b.text = std::string(call ? "JSR " : "JMP ") + o.text;
	return target;
}

std::uint32_t f_return(builder &b, std::uint32_t)
{
	const bool rtr = b.g.chance(40);
	// Behind the two-byte instruction and its fall-through report, plus up to 30 bytes.
	const std::uint32_t target = b.insn + 2 + tail_size + 2 * b.g.below(16);
	// The frame lies at and above A7: four bytes of return address, preceded by a CCR word for
	// RTR.
	b.fix_a7(0, rtr ? 6 : 4);
	const std::uint32_t off = b.s.r[15] - area;
	if (rtr)
	{
		const std::uint16_t ccr = std::uint16_t(b.rand32());
		b.s.mem[off] = std::uint8_t(ccr >> 8);
		b.s.mem[off + 1] = std::uint8_t(ccr);
	}
	const std::uint32_t at = off + (rtr ? 2 : 0);
	// Writes the return address big-endian, the top byte first.
	for (unsigned i = 0; i < 4; i++)
		b.s.mem[at + i] = std::uint8_t(target >> (24 - 8 * i));
	b.w[0] = rtr ? 0x4e77 : 0x4e75;
	b.text = rtr ? "RTR" : "RTS";
	return target;
}

std::uint32_t f_misc(builder &b, std::uint32_t)
{
	const unsigned k = b.g.below(6);
	switch (k)
	{
	case 0:
		b.w[0] = 0x4e71;
		b.text = "NOP";
		break;
	case 1:
		// With V clear TRAPV falls through; with V set it would raise an exception.
		b.s.ccr &= std::uint8_t(~0x02);
		b.w[0] = 0x4e76;
		b.text = "TRAPV";
		break;
	case 2:
	{
		// The source is a word although only its low byte reaches the CCR.
		const operand o = b.ea(data_all, 2);
		b.w[0] = std::uint16_t(0x44c0 | o.field);
		b.text = "MOVE " + o.text + ",CCR";
		break;
	}
	case 3:
	{
		const operand o = b.ea(data_alt, 2);
		b.w[0] = std::uint16_t(0x40c0 | o.field);
		b.text = "MOVE SR," + o.text;
		break;
	}
	// Draws 4 and 5 both land here, so the CCR logic forms are twice as likely as each other
	// entry.
	default:
	{
		static const std::uint16_t ops[] = { 0x023c, 0x003c, 0x0a3c };
		static const char *const names[] = { "ANDI", "ORI", "EORI" };
		const unsigned i = b.g.below(3);
		const std::uint16_t v = std::uint16_t(b.g.below(256));
		b.w[0] = ops[i];
		b.push(v);
		b.text = std::string(names[i]) + " #" + hex(v) + ",CCR";
		break;
	}
	}
	return 0;
}

std::uint32_t f_chk(builder &b, std::uint32_t)
{
	// Drawn before the operand, so that a register operand cannot be the checked register.
	const int n = b.constrained_reg(0, 7);
	const operand o = b.ea(data_all, 2);
	if (o.reg >= 0)
		b.fixed[std::size_t(o.reg)] = true;
	std::uint16_t bound = std::uint16_t(b.biased() & 0x7fff);
	b.set(o, 2, bound);
	// The value lies between 0 and the bound, both included, so CHK does not trap. A bound of 0
	// forces the low word to 0.
	b.s.r[std::size_t(n)] = (b.s.r[std::size_t(n)] & 0xffff0000u) | b.g.below(std::uint32_t(bound) + 1);
	b.mask = 0x0f; // N, Z, V and C are undefined
	b.w[0] = std::uint16_t(0x4180 | n << 9 | o.field);
	b.text = "CHK.W " + o.text + "," + reg_name(n);
	return 0;
}

struct family
{
	family_fn fn;
	// Relative share. The weights add up to 110, so MOVE with 10 makes up one case in eleven.
	unsigned weight;
};

const family families[] = {
	{ f_move, 10 }, { f_movea, 3 }, { f_moveq, 1 }, { f_movem, 5 }, { f_movep, 2 }, { f_lea, 2 }, { f_pea, 2 },
	{ f_exg, 1 }, { f_swap_ext, 2 }, { f_link, 1 }, { f_unlk, 1 }, { f_addsub, 12 }, { f_cmp, 6 }, { f_unary, 6 },
	{ f_mul, 3 }, { f_div, 5 }, { f_bcd, 4 }, { f_logic, 8 }, { f_bit, 6 }, { f_shift, 10 }, { f_tas_scc, 3 },
	{ f_branch, 6 }, { f_jump, 3 }, { f_return, 2 }, { f_misc, 4 }, { f_chk, 2 },
};

} // namespace

// Each call advances the state, so adding, removing or reordering a draw changes the rest of the
// sequence for the same seed. The arithmetic relies on unsigned 64-bit wraparound.
std::uint64_t generator::next()
{
	// splitmix64: the same sequence everywhere.
	std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
	z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
	z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
	return z ^ (z >> 31);
}

// Lays out cases one after another until max_cases is reached, the initial-state records run out
// of room or the code would pass cases_limit. The result can therefore be shorter than requested,
// and the caller should go by its size.
std::vector<test_case> generator::batch(std::uint32_t first, unsigned max_cases)
{
	static unsigned total_weight = [] {
		unsigned t = 0;
		for (const family &f : families)
			t += f.weight;
		return t;
	}();
	std::vector<test_case> out;
	std::uint32_t start = cases_start;
	// Holds back the space of one record at the end of the image.
	const std::uint32_t init_limit = image_limit - init_size;
	while (out.size() < max_cases && init_base + std::uint32_t(out.size() + 1) * init_size <= init_limit)
	{
		builder b(*this);
		for (unsigned i = 0; i < 8; i++)
			b.s.r[i] = b.biased();
		// Address registers start with any value, odd ones included; a family that uses one as a
		// pointer sets it itself.
		for (unsigned i = 8; i < 16; i++)
			b.s.r[i] = b.rand32();
		// A7 starts even and inside the data area unless the family changes it.
		b.s.r[15] = b.pick(2, true);
		b.s.ccr = std::uint8_t(below(32));
		// About a tenth of the bytes are 0x00 and a tenth 0xff, the rest random.
		for (auto &m : b.s.mem)
			m = std::uint8_t(chance(20) ? (chance(50) ? 0 : 0xff) : next());
		// Must be set before the family runs, since PC-relative operands and targets are measured
		// from it.
		b.insn = start + prologue_size;
		unsigned pickw = below(total_weight);
		const family *f = families;
		// Walks the weights: a draw of 9 stays on the first entry, and 10 becomes 0 at the second.
		while (pickw >= f->weight)
			pickw -= (f++)->weight;
		test_case c;
		// b.insn is read only after this call, because a backward branch moves it and the entry
		// with it.
		c.taken = f->fn(b, start);
		c.number = first + std::uint32_t(out.size());
		c.text = b.text;
		c.words = b.w;
		c.init = b.s;
		c.start = start;
		c.insn = b.insn;
		c.entry = b.insn - prologue_size;
		c.ccr_mask = b.mask;
		c.end = c.insn + 2 * std::uint32_t(c.words.size()) + tail_size;
		// A forward target lies beyond the fall-through report, so the case ends after the taken
		// one.
		if (c.taken && c.taken + tail_size > c.end)
			c.end = c.taken + tail_size;
		// The case that does not fit is dropped, but its random draws are spent, so the next batch
		// continues with a different case.
		if (c.end > cases_limit)
			break;
		start = (c.end + 1) & ~1u;
		out.push_back(std::move(c));
	}
	return out;
}

namespace {

// Writes one report: it saves SR and the registers in the block, adds an identifier and jumps to
// the shared output code.
void tail(std::string &s, const test_case &c, unsigned mark, std::uint32_t next, std::uint32_t report)
{
	char b[512];
	// Order matters: SR is stored first because the later immediate move changes the flags, and A5
	// is loaded with the next case only after the registers are saved. The identifier is number *
	// 4 + mark, so case 5 taken gives 21. The .if stops assembly when the code and tail_size
	// disagree.
	std::snprintf(b, sizeof(b),
		"t%u_%u:\n"
		"\tmove.w %%sr,(0x%x).l\n"
		"\tmovem.l %%d0-%%d7/%%a0-%%a7,(0x%x).l\n"
		"\tmove.l #0x%x,(0x%x).l\n"
		"\tlea (0x%x).l,%%a5\n"
		"\tjmp (0x%x).l\n"
		"\t.if . - t%u_%u - %u\n\t.error \"tail size\"\n\t.endif\n",
		c.number, mark, block_addr + 6, block_addr + 8, c.number * 4 + mark, block_addr, next, report, c.number, mark,
		tail_size);
	s += b;
}

void org(std::string &s, std::uint32_t address)
{
	// .org counts from the start of the section and cannot go backwards, so callers must emit
	// their blocks in ascending address order.
	char b[32];
	std::snprintf(b, sizeof(b), "\t.org 0x%x\n", address - code_base);
	s += b;
}

} // namespace

// Builds one assembly source: start jump, output routine, exit, then the cases and last their
// initial states. At run time each report passes on to the next case's entry, so a single run goes
// through the whole batch.
std::string batch_source(const std::vector<test_case> &cases)
{
	const std::uint32_t report = code_base + 0x10, finish = code_base + 0x40;
	std::string s = "\t.section .case,\"awx\"\n\t.globl _start\n_start:\n";
	char b[512];
	// An empty batch goes straight to the exit code.
	std::snprintf(b, sizeof(b), "\tjmp (0x%x).l\n", cases.empty() ? finish : cases[0].entry);
	s += b;
	org(s, report);
	// Linux system call 4, write, to standard output with the block as buffer. Each report leaves
	// its continuation address in A5, where the last jump goes.
	std::snprintf(b, sizeof(b),
		"\tmoveq #4,%%d0\n\tmoveq #1,%%d1\n\tmove.l #0x%x,%%d2\n\tmove.l #%u,%%d3\n\ttrap #0\n\tjmp (%%a5)\n",
		block_addr, block_size);
	s += b;
	org(s, finish);
	// System call 1, exit, with status 0. This text does not pass through snprintf, so its percent
	// signs are single.
	s += "\tmoveq #1,%d0\n\tmoveq #0,%d1\n\ttrap #0\n0:\tbra.s 0b\n";

	for (std::size_t i = 0; i < cases.size(); i++)
	{
		const test_case &c = cases[i];
		const std::uint32_t next = i + 1 < cases.size() ? cases[i + 1].entry : finish;
		const std::uint32_t init = init_base + std::uint32_t(i) * init_size;
		// Decides the emission order: a taken report before the instruction is written first, one
		// after it last.
		const bool backward = c.taken && c.taken < c.insn;
		if (backward)
		{
			org(s, c.taken);
			tail(s, c, 1, next, report);
		}
		org(s, c.entry);
		// The prologue copies the data area, then loads A7, the CCR and the other registers. The
		// CCR comes after the copy loop, which changes the flags, and MOVEM comes last because it
		// overwrites the A0 it reads through and leaves the flags alone. DBF runs count + 1 times,
		// hence the - 1.
		std::snprintf(b, sizeof(b),
			"c%u:\n"
			"\tlea (0x%x).l,%%a0\n"
			"\tlea (0x%x).l,%%a1\n"
			"\tmoveq #%u,%%d0\n"
			"0:\tmove.l (%%a0)+,(%%a1)+\n"
			"\t.word 0x51c8,0xfffc | dbf d0 back to the move\n"
			"\tmovea.l (%%a0)+,%%a7\n"
			"\tmove.w (%%a0)+,%%ccr\n"
			"\tmovem.l (%%a0),%%d0-%%d7/%%a0-%%a6\n"
			"\t.if . - c%u - %u\n\t.error \"prologue size\"\n\t.endif\n"
			"| %s\n\t.word ",
			c.number, init, area, area_size / 4 - 1, c.number, prologue_size, c.text.c_str());
		s += b;
		// The instruction is emitted as raw words, so the assembler cannot pick another encoding;
		// the text is only a comment.
		for (std::size_t k = 0; k < c.words.size(); k++)
		{
			std::snprintf(b, sizeof(b), "%s0x%04x", k ? "," : "", c.words[k]);
			s += b;
		}
		s += "\n";
		tail(s, c, 0, next, report);
		if (c.taken && !backward)
		{
			org(s, c.taken);
			tail(s, c, 1, next, report);
		}
	}

	// The records follow in the order the prologue reads them: data area, A7, CCR, then D0-D7 and
	// A0-A6. Changing one side requires changing the other and init_size.
	for (std::size_t i = 0; i < cases.size(); i++)
	{
		const cpu_state &st = cases[i].init;
		org(s, init_base + std::uint32_t(i) * init_size);
		s += "\t.byte ";
		for (std::size_t k = 0; k < st.mem.size(); k++)
		{
			std::snprintf(b, sizeof(b), "%s%u", k ? "," : "", st.mem[k]);
			s += b;
		}
		std::snprintf(b, sizeof(b), "\n\t.long 0x%x\n\t.word 0x%x\n\t.long ", st.r[15], st.ccr);
		s += b;
		// Stops before A7, which is already written ahead of the CCR.
		for (unsigned k = 0; k < 15; k++)
		{
			std::snprintf(b, sizeof(b), "%s0x%x", k ? "," : "", st.r[k]);
			s += b;
		}
		s += "\n";
	}
	return s;
}

std::string linker_script()
{
	char b[512];
	// The section has to start at code_base, because org() turns absolute addresses into offsets
	// from there.
	std::snprintf(b, sizeof(b),
		"OUTPUT_FORMAT(\"elf32-m68k\")\n"
		"ENTRY(_start)\n"
		"SECTIONS\n{\n"
		"\t.case 0x%x : { *(.case) }\n"
		"\t/DISCARD/ : { *(.comment) *(.note*) }\n"
		"}\n",
		code_base);
	return b;
}

std::string describe(const cpu_state &s)
{
	std::string out;
	char b[64];
	for (unsigned i = 0; i < 16; i++)
	{
		// Breaks the line before D0 and A0, giving two rows of eight registers.
		std::snprintf(b, sizeof(b), "%s%s=%08x", i % 8 ? " " : (i ? "\n  " : "  "), reg_name(int(i)).c_str(), s.r[i]);
		out += b;
	}
	std::snprintf(b, sizeof(b), "\n  CCR=%02x\n  data", s.ccr);
	out += b;
	for (std::size_t i = 0; i < s.mem.size(); i++)
	{
		// Prints 32 bytes per line, with a gap after every four.
		std::snprintf(b, sizeof(b), "%s%02x", i % 32 ? (i % 4 ? "" : " ") : "\n    ", s.mem[i]);
		out += b;
	}
	return out;
}

} // namespace m68kdiff
