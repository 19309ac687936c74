// The 6805 instruction set: one handler per opcode, built for the narrow
// (one-level) and the wide (two-level) accessors, and the family tables.
#include "devices/cpu/m6805/m6805.h"

#include "emu/emu_exception.h"

using u8 = std::uint8_t;
using u16 = std::uint16_t;

// ---------------------------------------------------------------------------
// memory

template <bool big> u8 m6805_base_device::rdop()
{
	// the cache masks the address; PC itself counts on in 16 bits
	const u8 data = m_cache.read_byte(m_pc);
	// A 16-bit counter, so the byte after 0xffff is fetched from 0x0000. Later steps rely on m_pc
	// already standing past each byte fetched: branch offsets and pushed return addresses are both
	// taken from it.
	m_pc++;
	return data;
}

// The accessor is chosen at compile time by the template argument, so a handler pays for no test
// on each access. The handler's big must therefore agree with the accessor the device really uses;
// nothing here checks it against m_is_narrow.
template <bool big> u8 m6805_base_device::rdmem(u16 address)
{
	if constexpr (big)
		return m_wide.read_byte(address);
	else
		return m_narrow.read_byte(address);
}

// The counterpart of rdmem, with the same rule: big picks the accessor and is not checked at run
// time.
template <bool big> void m6805_base_device::wrmem(u16 address, u8 data)
{
	if constexpr (big)
		m_wide.write_byte(address, data);
	else
		m_narrow.write_byte(address, data);
}

// Words are stored high byte first: 0x12 at address and 0x34 at address + 1 give 0x1234. The
// address comes in by value, so target may be m_pc itself, as in swi, without disturbing the
// reads.
template <bool big> void m6805_base_device::rm16(u16 address, u16 &target)
{
	target = 0;
	target = u16(rdmem<big>(address) << 8);
	// The cast wraps the second address to 16 bits, so a word at 0xffff takes its low byte from
	// 0x0000.
	target |= rdmem<big>(u16(address + 1));
}

// The stack grows downwards and m_s names the next free byte, hence the write before the
// decrement. pullbyte must stay the exact mirror of this.
template <bool big> void m6805_base_device::pushbyte(u8 data)
{
	wrmem<big>(m_s, data);
	// Stepping below sp_floor wraps to the top of the stack. With a floor of 0x60 and a mask of
	// 0x7f, a push at 0x60 stores there and leaves m_s at 0x7f, so a deep stack overwrites its
	// oldest bytes instead of running into lower memory.
	m_s--;
	if (m_s < m_params.sp_floor)
		m_s = u16(m_params.sp_mask);
}

// The low byte goes first, so the high byte ends at the lower address and the word lies in memory
// in the same order rm16 reads.
template <bool big> void m6805_base_device::pushword(u16 data)
{
	pushbyte<big>(u8(data));
	pushbyte<big>(u8(data >> 8));
}

// Undoes pushbyte: step up first, then read, because m_s points at the free byte below the last
// one pushed.
template <bool big> u8 m6805_base_device::pullbyte()
{
	// The wrap mirrors the one in pushbyte. With a floor of 0x60 and a mask of 0x7f, a pull at
	// 0x7f steps to 0x80, is sent back to 0x60 and reads there.
	m_s++;
	if (m_s > (m_params.sp_mask & 0xffff))
		m_s = u16(m_params.sp_floor);
	return rdmem<big>(m_s);
}

// Takes the high byte first, the reverse of pushword. The two pulls stand in separate statements
// because their order matters: each one moves m_s.
template <bool big> void m6805_base_device::pullword(u16 &target)
{
	target = 0;
	target = u16(pullbyte<big>() << 8);
	target |= pullbyte<big>();
}

// For callers that are not themselves instantiated on big: the accessor is picked at run time from
// m_is_narrow, then the same templated path is used as in the handlers.
u8 m6805_base_device::read_direct(u16 address)
{
	return m_is_narrow ? rdmem<false>(address) : rdmem<true>(address);
}

void m6805_base_device::write_direct(u16 address, u8 data)
{
	if (m_is_narrow)
		wrmem<false>(address, data);
	else
		wrmem<true>(address, data);
}

// Run-time choice between the two forms of rm16. The target is overwritten in full, high byte from
// address and low byte from the one after it.
void m6805_base_device::read_vector(u16 address, u16 &target)
{
	if (m_is_narrow)
		rm16<false>(address, target);
	else
		rm16<true>(address, target);
}

// Run-time choice between the two forms of pushbyte, so bytes stacked this way follow the same
// wrap rule and can be taken off again by rti or rts.
void m6805_base_device::push_direct(u8 data)
{
	if (m_is_narrow)
		pushbyte<false>(data);
	else
		pushbyte<true>(data);
}

// Run-time choice between the two forms of pullbyte. m_s moves on with each call, so bytes must be
// pulled in the reverse of the order they were pushed.
u8 m6805_base_device::pull_direct()
{
	return m_is_narrow ? pullbyte<false>() : pullbyte<true>();
}

// ---------------------------------------------------------------------------
// operands and flags

template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::fetch_ea()
{
	// Immediate data is the byte at m_pc itself, so fetch_operand handles it without coming here.
	// The check stops a store or a read-modify-write from being built with IMM, which would
	// otherwise fall into the final 16-bit offset case.
	static_assert(M != IMM, "an immediate operand has no address");
	if constexpr (M == DIR)
		m_ea = rdop<big>();
	else if constexpr (M == EXT)
	{
		// The high byte is read in its own statement because both reads advance m_pc; inside one
		// expression the compiler could take them in either order.
		const u8 hi = rdop<big>();
		m_ea = u16((hi << 8) | rdop<big>());
	}
	else if constexpr (M == IX)
		m_ea = m_x;
	else if constexpr (M == IX1)
		m_ea = u16(rdop<big>() + m_x);
	else
	{
		// Again two ordered reads, high byte first. The sum with m_x wraps at 16 bits: offset
		// 0xfff0 with X = 0x20 gives 0x0010. The 8-bit offset form above does carry past the first
		// page: 0xff with X = 0x02 gives 0x0101.
		const u8 hi = rdop<big>();
		m_ea = u16(((hi << 8) | rdop<big>()) + m_x);
	}
}

// Yields the operand's value for the instructions that only read. Except with IMM it leaves the
// address used in m_ea. It changes no flags, so a caller may still use the old carry afterwards.
template <bool big, m6805_base_device::addr_mode M> u8 m6805_base_device::fetch_operand()
{
	if constexpr (M == IMM)
		return rdop<big>();
	else
	{
		fetch_ea<big, M>();
		return rdmem<big>(m_ea);
	}
}

// The offset byte is consumed even when the branch is not taken, otherwise it would be run as the
// next opcode. It is signed and counts from the instruction that follows: in a two-byte branch,
// 0xfe (-2) jumps back to the branch itself.
template <bool big> void m6805_base_device::branch(bool taken)
{
	const u8 offset = rdop<big>();
	if (taken)
		m_pc = u16(m_pc + std::int8_t(offset));
}

// Replaces N and Z together and leaves the other flags as they were. 0x80 gives N set and Z clear,
// 0x00 gives N clear and Z set; both are never set at once.
void m6805_base_device::set_nz(u8 value) noexcept
{
	m_cc = u8((m_cc & ~(NFLAG | ZFLAG)) | ((value & 0x80) ? NFLAG : 0) | (value ? 0 : ZFLAG));
}

// C is the borrow of 0 - b, so it is clear only for b = 0. 0x01 becomes 0xff with C set, while
// 0x80 stays 0x80, also with C set.
u8 m6805_base_device::f_neg(u8 b) noexcept
{
	const u8 r = u8(0 - b);
	m_cc = u8((m_cc & ~CFLAG) | (b ? CFLAG : 0));
	set_nz(r);
	return r;
}

// Inverts all bits and sets C whatever the operand was.
u8 m6805_base_device::f_com(u8 b) noexcept
{
	const u8 r = u8(b ^ 0xff);
	m_cc |= CFLAG;
	set_nz(r);
	return r;
}

// Bit 0 drops into C, which works without a shift because C is the lowest bit of m_cc. A zero
// enters at the top, so N ends up clear: 0x01 gives 0x00 with C and Z set.
u8 m6805_base_device::f_lsr(u8 b) noexcept
{
	const u8 r = u8(b >> 1);
	m_cc = u8((m_cc & ~CFLAG) | (b & 1));
	set_nz(r);
	return r;
}

u8 m6805_base_device::f_ror(u8 b) noexcept
{
	// The old carry is moved into bit 7 before the next line replaces it; swapping the two would
	// rotate the operand's own low bit back in. With C set, 0x02 gives 0x81 and leaves C clear.
	const u8 r = u8(((m_cc & CFLAG) << 7) | (b >> 1));
	m_cc = u8((m_cc & ~CFLAG) | (b & 1));
	set_nz(r);
	return r;
}

// Bit 7 is copied back so the sign survives: 0x81 (-127) gives 0xc0 (-64) with C set from the lost
// bit.
u8 m6805_base_device::f_asr(u8 b) noexcept
{
	const u8 r = u8((b & 0x80) | (b >> 1));
	m_cc = u8((m_cc & ~CFLAG) | (b & 1));
	set_nz(r);
	return r;
}

// Bit 7 moves into C and a zero enters at the bottom: 0xc0 gives 0x80 with C and N set.
u8 m6805_base_device::f_lsl(u8 b) noexcept
{
	const u8 r = u8(b << 1);
	m_cc = u8((m_cc & ~CFLAG) | (b >> 7));
	set_nz(r);
	return r;
}

u8 m6805_base_device::f_rol(u8 b) noexcept
{
	// The old carry enters at bit 0 and has to be read before C is replaced below. With C set,
	// 0x80 gives 0x01 and C stays set, now from the operand's bit 7.
	const u8 r = u8((b << 1) | (m_cc & CFLAG));
	m_cc = u8((m_cc & ~CFLAG) | (b >> 7));
	set_nz(r);
	return r;
}

// C is deliberately absent here and in f_inc: 0x00 wraps to 0xff with N set but no borrow is
// recorded, so a loop counter can be stepped in the middle of a multi-byte add or subtract.
u8 m6805_base_device::f_dec(u8 b) noexcept
{
	const u8 r = u8(b - 1);
	set_nz(r);
	return r;
}

u8 m6805_base_device::f_inc(u8 b) noexcept
{
	const u8 r = u8(b + 1);
	set_nz(r);
	return r;
}

// Hands the value back unchanged to keep the same shape as the other one-operand helpers; C is not
// touched.
u8 m6805_base_device::f_tst(u8 b) noexcept
{
	set_nz(b);
	return b;
}

// r - b - carry: C is the borrow, H stays
u8 m6805_base_device::f_sub(u8 r, u8 b, unsigned carry) noexcept
{
	// Worked out in int so that a borrow shows as a negative number. 0x10 - 0x20 gives -16, stored
	// as 0xf0 with C and N set. The carry is part of the sum, so 0x00 - 0xff - 1 gives -256,
	// stored as 0x00 with both C and Z set.
	const int d = int(r) - int(b) - int(carry);
	const u8 result = u8(d);
	m_cc = u8((m_cc & ~CFLAG) | ((d < 0) ? CFLAG : 0));
	set_nz(result);
	return result;
}

// A + b + carry, with H from bit 4
u8 m6805_base_device::f_add(u8 b, unsigned carry) noexcept
{
	const unsigned sum = unsigned(m_a) + b + carry;
	const u8 result = u8(sum);
	// The xor of both inputs and the sum leaves in each bit the carry that came into it, so bit 4
	// tells whether the low nibble overflowed. 0x0f + 0x01 = 0x10 gives xor 0x1e, and H is set.
	// The sum must stay wider than 8 bits for the C test.
	m_cc = u8((m_cc & ~(CFLAG | HFLAG)) | ((sum > 0xff) ? CFLAG : 0) | ((m_a ^ b ^ sum) & HFLAG));
	set_nz(result);
	return result;
}

// The address is worked out once and used for both the read and the write, since working it out
// again would fetch further operand bytes. Op is a template argument, fixed for each opcode. The
// flags are set by Op before the result is stored.
template <bool big, m6805_base_device::addr_mode M, u8 (m6805_base_device::*Op)(u8)> void m6805_base_device::rmw()
{
	fetch_ea<big, M>();
	wrmem<big>(m_ea, (this->*Op)(rdmem<big>(m_ea)));
}

// ---------------------------------------------------------------------------
// bit test and branch, bit set and clear

template <bool big, unsigned bit> void m6805_base_device::brset()
{
	// Three bytes in all: opcode, direct address, offset. The address is fetched here and the
	// offset later by branch, so a branch counts from the byte after all three.
	fetch_ea<big, DIR>();
	const u8 b = rdmem<big>(m_ea);
	const bool set = (b >> bit) & 1;
	// The tested bit is also copied to C, whether or not the branch is taken, so the program can
	// go on to rotate it into a register.
	m_cc = u8((m_cc & ~CFLAG) | (set ? CFLAG : 0));
	branch<big>(set);
}

// Differs from brset only in the sense of the branch: C still receives the bit itself, not its
// inverse, so a taken branch leaves C clear.
template <bool big, unsigned bit> void m6805_base_device::brclr()
{
	fetch_ea<big, DIR>();
	const u8 b = rdmem<big>(m_ea);
	const bool set = (b >> bit) & 1;
	m_cc = u8((m_cc & ~CFLAG) | (set ? CFLAG : 0));
	branch<big>(!set);
}

// Reads the whole byte, sets one bit and writes all eight back, which matters when the address is
// a device register. No flags change.
template <bool big, unsigned bit> void m6805_base_device::bset()
{
	fetch_ea<big, DIR>();
	wrmem<big>(m_ea, u8(rdmem<big>(m_ea) | (1u << bit)));
}

// As bset with the bit cleared: a full read and write of the byte, flags untouched.
template <bool big, unsigned bit> void m6805_base_device::bclr()
{
	fetch_ea<big, DIR>();
	wrmem<big>(m_ea, u8(rdmem<big>(m_ea) & ~(1u << bit)));
}

// ---------------------------------------------------------------------------
// relative branches: the offset is fetched whether or not they branch

template <bool big, bool cond> void m6805_base_device::bra() { branch<big>(cond); }
// In this group cond selects an opcode or its opposite: the template tests the condition named and
// compares it with cond. bhi<true> branches when C and Z are both clear, as after a compare with A
// above the operand; bhi<false> branches when either is set.
template <bool big, bool cond> void m6805_base_device::bhi() { branch<big>(!(m_cc & (CFLAG | ZFLAG)) == cond); }
// The leading ! turns the masked flag into a bool before the comparison; without it a flag value
// such as that of Z or N would be compared with 0 or 1 and could match neither.
template <bool big, bool cond> void m6805_base_device::bcc() { branch<big>(!(m_cc & CFLAG) == cond); }
template <bool big, bool cond> void m6805_base_device::bne() { branch<big>(!(m_cc & ZFLAG) == cond); }
template <bool big, bool cond> void m6805_base_device::bhcc() { branch<big>(!(m_cc & HFLAG) == cond); }
template <bool big, bool cond> void m6805_base_device::bpl() { branch<big>(!(m_cc & NFLAG) == cond); }
template <bool big, bool cond> void m6805_base_device::bmc() { branch<big>(!(m_cc & IFLAG) == cond); }
// The one branch here whose condition is not in m_cc: it asks test_il() at the moment the
// instruction runs.
template <bool big, bool cond> void m6805_base_device::bil() { branch<big>(test_il() == cond); }

// ---------------------------------------------------------------------------
// read-modify-write

template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::neg() { rmw<big, M, &m6805_base_device::f_neg>(); }
template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::com() { rmw<big, M, &m6805_base_device::f_com>(); }
template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::lsr() { rmw<big, M, &m6805_base_device::f_lsr>(); }
template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::ror() { rmw<big, M, &m6805_base_device::f_ror>(); }
template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::asr() { rmw<big, M, &m6805_base_device::f_asr>(); }
template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::lsl() { rmw<big, M, &m6805_base_device::f_lsl>(); }
template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::rol() { rmw<big, M, &m6805_base_device::f_rol>(); }
template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::dec() { rmw<big, M, &m6805_base_device::f_dec>(); }
template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::inc() { rmw<big, M, &m6805_base_device::f_inc>(); }

// tst only reads, clr only writes
template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::tst()
{
	fetch_ea<big, M>();
	set_nz(rdmem<big>(m_ea));
}

// The location is not read first, so a device register there sees just the write. The flags are
// those of a zero result, and C is kept.
template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::clr()
{
	fetch_ea<big, M>();
	m_cc = u8((m_cc & ~NFLAG) | ZFLAG);
	wrmem<big>(m_ea, 0);
}

// big has no effect in the register forms; the parameter is there so that the opcode map can name
// every handler in the same way.
template <bool big> void m6805_base_device::nega() { m_a = f_neg(m_a); }
template <bool big> void m6805_base_device::coma() { m_a = f_com(m_a); }
template <bool big> void m6805_base_device::lsra() { m_a = f_lsr(m_a); }
template <bool big> void m6805_base_device::rora() { m_a = f_ror(m_a); }
template <bool big> void m6805_base_device::asra() { m_a = f_asr(m_a); }
template <bool big> void m6805_base_device::lsla() { m_a = f_lsl(m_a); }
template <bool big> void m6805_base_device::rola() { m_a = f_rol(m_a); }
template <bool big> void m6805_base_device::deca() { m_a = f_dec(m_a); }
template <bool big> void m6805_base_device::inca() { m_a = f_inc(m_a); }
template <bool big> void m6805_base_device::tsta() { f_tst(m_a); }
// Writes the flags of a zero result directly: N clear, Z set, the rest kept.
template <bool big> void m6805_base_device::clra() { m_a = 0; m_cc = u8((m_cc & ~NFLAG) | ZFLAG); }

template <bool big> void m6805_base_device::negx() { m_x = f_neg(m_x); }
template <bool big> void m6805_base_device::comx() { m_x = f_com(m_x); }
template <bool big> void m6805_base_device::lsrx() { m_x = f_lsr(m_x); }
template <bool big> void m6805_base_device::rorx() { m_x = f_ror(m_x); }
template <bool big> void m6805_base_device::asrx() { m_x = f_asr(m_x); }
template <bool big> void m6805_base_device::lslx() { m_x = f_lsl(m_x); }
template <bool big> void m6805_base_device::rolx() { m_x = f_rol(m_x); }
template <bool big> void m6805_base_device::decx() { m_x = f_dec(m_x); }
template <bool big> void m6805_base_device::incx() { m_x = f_inc(m_x); }
template <bool big> void m6805_base_device::tstx() { f_tst(m_x); }
template <bool big> void m6805_base_device::clrx() { m_x = 0; m_cc = u8((m_cc & ~NFLAG) | ZFLAG); }

// ---------------------------------------------------------------------------
// register and memory

template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::suba() { m_a = f_sub(m_a, fetch_operand<big, M>(), 0); }
// Subtracts for the flags alone and drops the result. A = 0x20 against 0x20 sets Z and clears C;
// against 0x21 it sets C and N.
template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::cmpa() { f_sub(m_a, fetch_operand<big, M>(), 0); }
template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::sbca()
{
	// Fetched first and in its own statement; the carry then used is the one the previous
	// instruction left, as fetching does not touch m_cc.
	const u8 b = fetch_operand<big, M>();
	m_a = f_sub(m_a, b, m_cc & CFLAG);
}
// The compare of cmpa, made with X in place of A.
template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::cpx() { f_sub(m_x, fetch_operand<big, M>(), 0); }
// The logical operations and loads touch only N and Z, so a carry kept for a longer sum survives
// them.
template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::anda() { m_a &= fetch_operand<big, M>(); set_nz(m_a); }
template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::bita() { set_nz(u8(m_a & fetch_operand<big, M>())); }
template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::lda() { m_a = fetch_operand<big, M>(); set_nz(m_a); }
template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::eora() { m_a ^= fetch_operand<big, M>(); set_nz(m_a); }
template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::adca()
{
	// The chained form of adda. For 0x01ff + 0x0001, adda gives 0x00 with C set for the low byte,
	// then adca gives 0x01 + 0x00 + 1 = 0x02 for the high one.
	const u8 b = fetch_operand<big, M>();
	m_a = f_add(b, m_cc & CFLAG);
}
template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::ora() { m_a |= fetch_operand<big, M>(); set_nz(m_a); }
template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::adda() { m_a = f_add(fetch_operand<big, M>(), 0); }
// With an indexed mode the address is worked out from the old X before X is replaced.
template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::ldx() { m_x = fetch_operand<big, M>(); set_nz(m_x); }

// A store sets N and Z from the value written, unlike on processors whose stores leave the flags
// alone. C is kept.
template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::sta()
{
	fetch_ea<big, M>();
	wrmem<big>(m_ea, m_a);
	set_nz(m_a);
}

template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::stx()
{
	fetch_ea<big, M>();
	wrmem<big>(m_ea, m_x);
	set_nz(m_x);
}

// The address itself is the target; nothing is read from it.
template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::jmp()
{
	fetch_ea<big, M>();
	m_pc = m_ea;
}

template <bool big, m6805_base_device::addr_mode M> void m6805_base_device::jsr()
{
	// The operand bytes must be consumed before the push, so that the saved m_pc is the address of
	// the next instruction. With EXT that is three bytes past the opcode's own address.
	fetch_ea<big, M>();
	pushword<big>(m_pc);
	m_pc = m_ea;
}

// ---------------------------------------------------------------------------
// control and inherent

template <bool big> void m6805_base_device::rti()
{
	m_cc = pullbyte<big>();
	m_a = pullbyte<big>();
	m_x = pullbyte<big>();
	pullword<big>(m_pc);
}

template <bool big> void m6805_base_device::rts() { pullword<big>(m_pc); }

template <bool big> void m6805_base_device::swi()
{
	// m_pc already stands past the one-byte opcode, so rti resumes at the next instruction. Five
	// bytes are stacked in all.
	pushword<big>(m_pc);
	pushbyte<big>(m_x);
	pushbyte<big>(m_a);
	pushbyte<big>(m_cc);
	// Set only after CC has been pushed: the stacked copy keeps the old I, and rti then restores
	// it.
	m_cc |= IFLAG;
	// The vector address is cut down by vector_mask before use, and m_pc is loaded from the word
	// found there, high byte first.
	rm16<big>(u16(m_params.vector_mask & m_params.swi_vector), m_pc);
}

// branch is not used here because the return address has to be pushed between fetching the offset
// and applying it. An offset of 0x10 at 0x0100 saves 0x0102 and goes to 0x0112.
template <bool big> void m6805_base_device::bsr()
{
	const u8 offset = rdop<big>();
	pushword<big>(m_pc);
	m_pc = u16(m_pc + std::int8_t(offset));
}

// The transfers leave every flag alone, unlike lda and ldx.
template <bool big> void m6805_base_device::tax() { m_x = m_a; }
template <bool big> void m6805_base_device::txa() { m_a = m_x; }
template <bool big> void m6805_base_device::clc() { m_cc &= ~CFLAG; }
template <bool big> void m6805_base_device::sec() { m_cc |= CFLAG; }
template <bool big> void m6805_base_device::cli() { m_cc &= ~IFLAG; }
template <bool big> void m6805_base_device::sei() { m_cc |= IFLAG; }
// Puts the pointer back to the top of the stack, the same place a push wraps to. The bytes in
// memory are not changed.
template <bool big> void m6805_base_device::rsp() { m_s = u16(m_params.sp_mask); }
template <bool big> void m6805_base_device::nop() {}

// The 16-bit product goes to X (high) and A (low): 0x12 * 0x34 = 0x03a8 leaves X = 0x03 and A =
// 0xa8. H and C are cleared, while N and Z keep their earlier values. The product is held apart
// because both inputs are overwritten.
template <bool big> void m6805_base_device::mul()
{
	const unsigned product = unsigned(m_x) * m_a;
	m_x = u8(product >> 8);
	m_a = u8(product);
	m_cc &= ~(HFLAG | CFLAG);
}

template <bool big> void m6805_base_device::stop() { fatalerror("m6805[%s]: unimplemented STOP", tag()); }
template <bool big> void m6805_base_device::wait() { fatalerror("m6805[%s]: unimplemented WAIT", tag()); }
// Changes no state and takes no operand byte, so the byte after such an opcode is treated as the
// next opcode.
template <bool big> void m6805_base_device::illegal() {}

// ---------------------------------------------------------------------------
// opcode tables: the 68HC05 map, with the three cells where the families differ

#define M6805_MAP(B, OP42, OP8E, OP8F) { \
	/* 0x00 */ &m6805_base_device::brset<B, 0>, &m6805_base_device::brclr<B, 0>, &m6805_base_device::brset<B, 1>, &m6805_base_device::brclr<B, 1>, \
	           &m6805_base_device::brset<B, 2>, &m6805_base_device::brclr<B, 2>, &m6805_base_device::brset<B, 3>, &m6805_base_device::brclr<B, 3>, \
	           &m6805_base_device::brset<B, 4>, &m6805_base_device::brclr<B, 4>, &m6805_base_device::brset<B, 5>, &m6805_base_device::brclr<B, 5>, \
	           &m6805_base_device::brset<B, 6>, &m6805_base_device::brclr<B, 6>, &m6805_base_device::brset<B, 7>, &m6805_base_device::brclr<B, 7>, \
	/* 0x10 */ &m6805_base_device::bset<B, 0>, &m6805_base_device::bclr<B, 0>, &m6805_base_device::bset<B, 1>, &m6805_base_device::bclr<B, 1>, \
	           &m6805_base_device::bset<B, 2>, &m6805_base_device::bclr<B, 2>, &m6805_base_device::bset<B, 3>, &m6805_base_device::bclr<B, 3>, \
	           &m6805_base_device::bset<B, 4>, &m6805_base_device::bclr<B, 4>, &m6805_base_device::bset<B, 5>, &m6805_base_device::bclr<B, 5>, \
	           &m6805_base_device::bset<B, 6>, &m6805_base_device::bclr<B, 6>, &m6805_base_device::bset<B, 7>, &m6805_base_device::bclr<B, 7>, \
	/* 0x20 */ &m6805_base_device::bra<B, true>, &m6805_base_device::bra<B, false>, &m6805_base_device::bhi<B, true>, &m6805_base_device::bhi<B, false>, \
	           &m6805_base_device::bcc<B, true>, &m6805_base_device::bcc<B, false>, &m6805_base_device::bne<B, true>, &m6805_base_device::bne<B, false>, \
	           &m6805_base_device::bhcc<B, true>, &m6805_base_device::bhcc<B, false>, &m6805_base_device::bpl<B, true>, &m6805_base_device::bpl<B, false>, \
	           &m6805_base_device::bmc<B, true>, &m6805_base_device::bmc<B, false>, &m6805_base_device::bil<B, true>, &m6805_base_device::bil<B, false>, \
	/* 0x30 */ &m6805_base_device::neg<B, DIR>, &m6805_base_device::illegal<B>, &m6805_base_device::illegal<B>, &m6805_base_device::com<B, DIR>, \
	           &m6805_base_device::lsr<B, DIR>, &m6805_base_device::illegal<B>, &m6805_base_device::ror<B, DIR>, &m6805_base_device::asr<B, DIR>, \
	           &m6805_base_device::lsl<B, DIR>, &m6805_base_device::rol<B, DIR>, &m6805_base_device::dec<B, DIR>, &m6805_base_device::illegal<B>, \
	           &m6805_base_device::inc<B, DIR>, &m6805_base_device::tst<B, DIR>, &m6805_base_device::illegal<B>, &m6805_base_device::clr<B, DIR>, \
	/* 0x40 */ &m6805_base_device::nega<B>, &m6805_base_device::illegal<B>, OP42, &m6805_base_device::coma<B>, \
	           &m6805_base_device::lsra<B>, &m6805_base_device::illegal<B>, &m6805_base_device::rora<B>, &m6805_base_device::asra<B>, \
	           &m6805_base_device::lsla<B>, &m6805_base_device::rola<B>, &m6805_base_device::deca<B>, &m6805_base_device::illegal<B>, \
	           &m6805_base_device::inca<B>, &m6805_base_device::tsta<B>, &m6805_base_device::illegal<B>, &m6805_base_device::clra<B>, \
	/* 0x50 */ &m6805_base_device::negx<B>, &m6805_base_device::illegal<B>, &m6805_base_device::illegal<B>, &m6805_base_device::comx<B>, \
	           &m6805_base_device::lsrx<B>, &m6805_base_device::illegal<B>, &m6805_base_device::rorx<B>, &m6805_base_device::asrx<B>, \
	           &m6805_base_device::lslx<B>, &m6805_base_device::rolx<B>, &m6805_base_device::decx<B>, &m6805_base_device::illegal<B>, \
	           &m6805_base_device::incx<B>, &m6805_base_device::tstx<B>, &m6805_base_device::illegal<B>, &m6805_base_device::clrx<B>, \
	/* 0x60 */ &m6805_base_device::neg<B, IX1>, &m6805_base_device::illegal<B>, &m6805_base_device::illegal<B>, &m6805_base_device::com<B, IX1>, \
	           &m6805_base_device::lsr<B, IX1>, &m6805_base_device::illegal<B>, &m6805_base_device::ror<B, IX1>, &m6805_base_device::asr<B, IX1>, \
	           &m6805_base_device::lsl<B, IX1>, &m6805_base_device::rol<B, IX1>, &m6805_base_device::dec<B, IX1>, &m6805_base_device::illegal<B>, \
	           &m6805_base_device::inc<B, IX1>, &m6805_base_device::tst<B, IX1>, &m6805_base_device::illegal<B>, &m6805_base_device::clr<B, IX1>, \
	/* 0x70 */ &m6805_base_device::neg<B, IX>, &m6805_base_device::illegal<B>, &m6805_base_device::illegal<B>, &m6805_base_device::com<B, IX>, \
	           &m6805_base_device::lsr<B, IX>, &m6805_base_device::illegal<B>, &m6805_base_device::ror<B, IX>, &m6805_base_device::asr<B, IX>, \
	           &m6805_base_device::lsl<B, IX>, &m6805_base_device::rol<B, IX>, &m6805_base_device::dec<B, IX>, &m6805_base_device::illegal<B>, \
	           &m6805_base_device::inc<B, IX>, &m6805_base_device::tst<B, IX>, &m6805_base_device::illegal<B>, &m6805_base_device::clr<B, IX>, \
	/* 0x80 */ &m6805_base_device::rti<B>, &m6805_base_device::rts<B>, &m6805_base_device::illegal<B>, &m6805_base_device::swi<B>, \
	           &m6805_base_device::illegal<B>, &m6805_base_device::illegal<B>, &m6805_base_device::illegal<B>, &m6805_base_device::illegal<B>, \
	           &m6805_base_device::illegal<B>, &m6805_base_device::illegal<B>, &m6805_base_device::illegal<B>, &m6805_base_device::illegal<B>, \
	           &m6805_base_device::illegal<B>, &m6805_base_device::illegal<B>, OP8E, OP8F, \
	/* 0x90 */ &m6805_base_device::illegal<B>, &m6805_base_device::illegal<B>, &m6805_base_device::illegal<B>, &m6805_base_device::illegal<B>, \
	           &m6805_base_device::illegal<B>, &m6805_base_device::illegal<B>, &m6805_base_device::illegal<B>, &m6805_base_device::tax<B>, \
	           &m6805_base_device::clc<B>, &m6805_base_device::sec<B>, &m6805_base_device::cli<B>, &m6805_base_device::sei<B>, \
	           &m6805_base_device::rsp<B>, &m6805_base_device::nop<B>, &m6805_base_device::illegal<B>, &m6805_base_device::txa<B>, \
	/* 0xA0 */ &m6805_base_device::suba<B, IMM>, &m6805_base_device::cmpa<B, IMM>, &m6805_base_device::sbca<B, IMM>, &m6805_base_device::cpx<B, IMM>, \
	           &m6805_base_device::anda<B, IMM>, &m6805_base_device::bita<B, IMM>, &m6805_base_device::lda<B, IMM>, &m6805_base_device::illegal<B>, \
	           &m6805_base_device::eora<B, IMM>, &m6805_base_device::adca<B, IMM>, &m6805_base_device::ora<B, IMM>, &m6805_base_device::adda<B, IMM>, \
	           &m6805_base_device::illegal<B>, &m6805_base_device::bsr<B>, &m6805_base_device::ldx<B, IMM>, &m6805_base_device::illegal<B>, \
	M6805_MEMORY_ROW(B, DIR) M6805_MEMORY_ROW(B, EXT) M6805_MEMORY_ROW(B, IX2) M6805_MEMORY_ROW(B, IX1) M6805_MEMORY_ROW(B, IX) }

// rows 0xB to 0xF: direct, extended, 16-bit offset, 8-bit offset, indexed
#define M6805_MEMORY_ROW(B, M) \
	&m6805_base_device::suba<B, M>, &m6805_base_device::cmpa<B, M>, &m6805_base_device::sbca<B, M>, &m6805_base_device::cpx<B, M>, \
	&m6805_base_device::anda<B, M>, &m6805_base_device::bita<B, M>, &m6805_base_device::lda<B, M>, &m6805_base_device::sta<B, M>, \
	&m6805_base_device::eora<B, M>, &m6805_base_device::adca<B, M>, &m6805_base_device::ora<B, M>, &m6805_base_device::adda<B, M>, \
	&m6805_base_device::jmp<B, M>, &m6805_base_device::jsr<B, M>, &m6805_base_device::ldx<B, M>, &m6805_base_device::stx<B, M>,

// Indexed by opcode. M6805_MAP is expanded here, after M6805_MEMORY_ROW is defined, which is why
// it may name that macro earlier. The map must give exactly 256 entries: a missing one would shift
// those after it and leave a null handler at the end.
const m6805_base_device::op_handler m6805_base_device::s_hmos_s_ops[256] =
	M6805_MAP(false, &m6805_base_device::illegal<false>, &m6805_base_device::illegal<false>, &m6805_base_device::illegal<false>);
// The same instructions as s_hmos_s_ops, built for the wide accessor. A table has to go with the
// accessor its handlers were built for.
const m6805_base_device::op_handler m6805_base_device::s_hmos_b_ops[256] =
	M6805_MAP(true, &m6805_base_device::illegal<true>, &m6805_base_device::illegal<true>, &m6805_base_device::illegal<true>);
// Adds handlers at 0x8e and 0x8f, while 0x42 remains illegal.
const m6805_base_device::op_handler m6805_base_device::s_cmos_b_ops[256] =
	M6805_MAP(true, &m6805_base_device::illegal<true>, &m6805_base_device::stop<true>, &m6805_base_device::wait<true>);
// Fills all three variable cells, with mul at 0x42.
const m6805_base_device::op_handler m6805_base_device::s_hc_s_ops[256] =
	M6805_MAP(false, &m6805_base_device::mul<false>, &m6805_base_device::stop<false>, &m6805_base_device::wait<false>);
const m6805_base_device::op_handler m6805_base_device::s_hc_b_ops[256] =
	M6805_MAP(true, &m6805_base_device::mul<true>, &m6805_base_device::stop<true>, &m6805_base_device::wait<true>);

#undef M6805_MEMORY_ROW
#undef M6805_MAP

// ---------------------------------------------------------------------------
// cycle tables

const std::uint8_t m6805_base_device::s_hmos_cycles[256] = {
	/*       0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F */
	/* 0 */ 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,
	/* 1 */  7,  7,  7,  7,  7,  7,  7,  7,  7,  7,  7,  7,  7,  7,  7,  7,
	/* 2 */  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
	/* 3 */  6,  0,  0,  6,  6,  0,  6,  6,  6,  6,  6,  0,  6,  6,  0,  6,
	/* 4 */  4,  0,  0,  4,  4,  0,  4,  4,  4,  4,  4,  0,  4,  4,  0,  4,
	/* 5 */  4,  0,  0,  4,  4,  0,  4,  4,  4,  4,  4,  0,  4,  4,  0,  4,
	/* 6 */  7,  0,  0,  7,  7,  0,  7,  7,  7,  7,  7,  0,  7,  7,  0,  7,
	/* 7 */  6,  0,  0,  6,  6,  0,  6,  6,  6,  6,  6,  0,  6,  6,  0,  6,
	/* 8 */  9,  6,  0, 11,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
	/* 9 */  0,  0,  0,  0,  0,  0,  0,  2,  2,  2,  2,  2,  2,  2,  0,  2,
	/* A */  2,  2,  2,  2,  2,  2,  2,  0,  2,  2,  2,  2,  0,  8,  2,  0,
	/* B */  4,  4,  4,  4,  4,  4,  4,  5,  4,  4,  4,  4,  3,  7,  4,  5,
	/* C */  5,  5,  5,  5,  5,  5,  5,  6,  5,  5,  5,  5,  4,  8,  5,  6,
	/* D */  6,  6,  6,  6,  6,  6,  6,  7,  6,  6,  6,  6,  5,  9,  6,  7,
	/* E */  5,  5,  5,  5,  5,  5,  5,  6,  5,  5,  5,  5,  4,  8,  5,  6,
	/* F */  4,  4,  4,  4,  4,  4,  4,  5,  4,  4,  4,  4,  3,  7,  4,  5
};

// Indexed by opcode like the handler tables, and the two must change together: a 0 stands in
// exactly those cells that s_cmos_b_ops maps to illegal. In the memory rows tst costs one cycle
// less than its neighbours, for example 4 against 5 at 0x3d.
const std::uint8_t m6805_base_device::s_cmos_cycles[256] = {
	/*       0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F */
	/* 0 */  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,
	/* 1 */  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,
	/* 2 */  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,
	/* 3 */  5,  0,  0,  5,  5,  0,  5,  5,  5,  5,  5,  0,  5,  4,  0,  5,
	/* 4 */  3,  0,  0,  3,  3,  0,  3,  3,  3,  3,  3,  0,  3,  3,  0,  3,
	/* 5 */  3,  0,  0,  3,  3,  0,  3,  3,  3,  3,  3,  0,  3,  3,  0,  3,
	/* 6 */  6,  0,  0,  6,  6,  0,  6,  6,  6,  6,  6,  0,  6,  5,  0,  6,
	/* 7 */  5,  0,  0,  5,  5,  0,  5,  5,  5,  5,  5,  0,  5,  4,  0,  5,
	/* 8 */  9,  6,  0, 10,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  2,  2,
	/* 9 */  0,  0,  0,  0,  0,  0,  0,  2,  2,  2,  2,  2,  2,  2,  0,  2,
	/* A */  2,  2,  2,  2,  2,  2,  2,  0,  2,  2,  2,  2,  0,  6,  2,  0,
	/* B */  3,  3,  3,  3,  3,  3,  3,  4,  3,  3,  3,  3,  2,  5,  3,  4,
	/* C */  4,  4,  4,  4,  4,  4,  4,  5,  4,  4,  4,  4,  3,  6,  4,  5,
	/* D */  5,  5,  5,  5,  5,  5,  5,  6,  5,  5,  5,  5,  4,  7,  5,  6,
	/* E */  4,  4,  4,  4,  4,  4,  4,  5,  4,  4,  4,  4,  3,  6,  4,  5,
	/* F */  3,  3,  3,  3,  3,  3,  3,  4,  3,  3,  3,  3,  2,  5,  3,  4
};

// Equal to s_cmos_cycles except at 0x42, where mul takes 11 cycles in place of the 0 of an illegal
// opcode.
const std::uint8_t m6805_base_device::s_hc_cycles[256] = {
	/*       0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F */
	/* 0 */  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,
	/* 1 */  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,
	/* 2 */  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,
	/* 3 */  5,  0,  0,  5,  5,  0,  5,  5,  5,  5,  5,  0,  5,  4,  0,  5,
	/* 4 */  3,  0, 11,  3,  3,  0,  3,  3,  3,  3,  3,  0,  3,  3,  0,  3,
	/* 5 */  3,  0,  0,  3,  3,  0,  3,  3,  3,  3,  3,  0,  3,  3,  0,  3,
	/* 6 */  6,  0,  0,  6,  6,  0,  6,  6,  6,  6,  6,  0,  6,  5,  0,  6,
	/* 7 */  5,  0,  0,  5,  5,  0,  5,  5,  5,  5,  5,  0,  5,  4,  0,  5,
	/* 8 */  9,  6,  0, 10,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  2,  2,
	/* 9 */  0,  0,  0,  0,  0,  0,  0,  2,  2,  2,  2,  2,  2,  2,  0,  2,
	/* A */  2,  2,  2,  2,  2,  2,  2,  0,  2,  2,  2,  2,  0,  6,  2,  0,
	/* B */  3,  3,  3,  3,  3,  3,  3,  4,  3,  3,  3,  3,  2,  5,  3,  4,
	/* C */  4,  4,  4,  4,  4,  4,  4,  5,  4,  4,  4,  4,  3,  6,  4,  5,
	/* D */  5,  5,  5,  5,  5,  5,  5,  6,  5,  5,  5,  5,  4,  7,  5,  6,
	/* E */  4,  4,  4,  4,  4,  4,  4,  5,  4,  4,  4,  4,  3,  6,  4,  5,
	/* F */  3,  3,  3,  3,  3,  3,  3,  4,  3,  3,  3,  3,  2,  5,  3,  4
};
