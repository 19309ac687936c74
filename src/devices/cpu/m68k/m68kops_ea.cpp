// The two operand reads of the effective-address helpers kept out of line.
#include "devices/cpu/m68k/m68kops_ea.h"

std::uint32_t m68000_base_device::OPER_PCIX_16()
{
	// The displacement counts from the extension word's own address, so m_pc is saved before the
	// read advances it.
	const std::uint32_t p = m_pc;
	const std::uint32_t w = m68ki_read_imm_16();
	return m68k_ea::read_pcrelative<m68k_ea::W>(*this, m68k_ea::ea_index(*this, p, w));
}

std::uint32_t m68000_base_device::m68k_read_pcrelative_32(std::uint32_t a)
{
	if (!(a & 1))
	{
		const std::uint32_t high = m_read_imm16(a);
		return (high << 16) | m_read_imm16(a + 2);
	}
	// For a = 0x1001 the words at 0x1000, 0x1002 and 0x1004 supply one, two and one bytes.
	const std::uint32_t first = m_read_imm16(a - 1);
	const std::uint32_t second = m_read_imm16(a + 1);
	const std::uint32_t third = m_read_imm16(a + 3);
	return ((first & 0xff) << 24) | (second << 8) | (third >> 8);
}
